#pragma once

// What an OpenDocument presentation's pages cost in a piece, from the sizes the file stores. A
// package: each page its share of content.xml (by where its draw:page element lies in the part)
// and the entries only pages use that it refers to (pictures, media, embedded objects, with their
// ZIP headers); every piece the rest, the preview going with the first page only. A flat file:
// each page the bytes of its element, every piece the rest of the file.

#include "engine/opendocument/Document.h"
#include "model/SlideCosts.h"

namespace drennic::engine::opendocument {

model::SlideCosts ReadCosts(const Document& document);

}  // namespace drennic::engine::opendocument
