#pragma once

// A package's sections (--by-section), from its presentation part.

#include "engine/package/Document.h"
#include "model/FileDeck.h"

#include <vector>

namespace drennic::engine::package {

// The sections of the presentation, in their order; empty when the deck has none. Slide entries
// that name no slide of the deck are left out.
std::vector<model::DeckSection> ReadSections(const Document& package);

}  // namespace drennic::engine::package
