#pragma once

// An OpenDocument deck's page headings: each page's title frame text and its layout's name.

#include "engine/opendocument/Document.h"
#include "model/FileDeck.h"

#include <vector>

namespace drennic::engine::opendocument {

// One heading a page, in their order: the text of the page's title frame (presentation:class
// "title"), and its master page's name, or its presentation page layout's when it names no master;
// names as written, with their encoded characters ("_20_") decoded.
std::vector<model::SlideHeading> ReadHeadings(const Document& document);

}  // namespace drennic::engine::opendocument
