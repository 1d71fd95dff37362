#pragma once

// What the slides of a deck cost in a piece, in bytes of the piece's file, as its route reads them
// from the sizes stored in the source: what every piece carries once, and the resources each
// slide needs (its own parts or records, and the pictures, media, notes and masters it uses). A
// resource several slides of one piece use is carried once. The engine reads them; the split plans
// pieces by size with them; neither writes a trial piece.

#include <cstdint>
#include <vector>

namespace drennic::model {

struct SlideCosts {
    std::int64_t shared = 0;                       // carried by every piece
    std::vector<std::int64_t> resourceBytes;       // by resource number
    std::vector<std::vector<int>> slideResources;  // by slide (0-based): the resources it needs, each once

    int slideCount() const { return int(slideResources.size()); }
};

}  // namespace drennic::model
