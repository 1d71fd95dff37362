#pragma once

// A binary deck's slide headings: each slide's title, from the outline text the slide list keeps
// for its placeholders (or the slide's own text boxes), and its layout type by the name PowerPoint
// shows for it.

#include "engine/binary/Document.h"
#include "model/FileDeck.h"

#include <cstdint>
#include <vector>

namespace drennic::engine::binary {

// The name PowerPoint shows for a SlideLayoutType; "" for a value it does not define.
QString LayoutTypeName(std::uint32_t layoutType);

// One heading a slide of the slide list, in its order.
std::vector<model::SlideHeading> ReadHeadings(const Document& document);

}  // namespace drennic::engine::binary
