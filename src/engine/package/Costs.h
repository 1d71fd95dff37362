#pragma once

// What a package's slides cost in a piece, from the sizes its ZIP directory stores: each part a
// piece would copy counts its compressed bytes and its entry's headers. What every piece carries:
// the package and presentation-level parts (properties, notes and handout masters, the
// presentation itself). What each slide needs: its own part, its notes, and everything it reaches
// through relationships (layout, master, theme, pictures, media), but not the slides it jumps to.
// Rewritten parts are counted at their size in the source.

#include "engine/package/Document.h"
#include "model/SlideCosts.h"

namespace drennic::engine::package {

model::SlideCosts ReadCosts(const Document& package);

}  // namespace drennic::engine::package
