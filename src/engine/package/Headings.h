#pragma once

// A package's slide headings: each slide's title placeholder text and its layout's name.

#include "engine/package/Document.h"
#include "model/FileDeck.h"

#include <vector>

namespace drennic::engine::package {

// One heading a slide of the package's slide list, in its order. A slide without a title
// placeholder has an empty title; one without a layout (or a layout without a name) an empty layout.
std::vector<model::SlideHeading> ReadHeadings(const Document& package);

}  // namespace drennic::engine::package
