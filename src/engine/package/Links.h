#pragma once

// Links between the pieces of one source: what each saved piece holds, and, once every piece of
// the source is written (its presentation closed), the rewrite that turns its inert jumps to slides
// of other pieces into links to those pieces' files at those slides.

#include "engine/decks/SavedPieces.h"
#include "engine/package/Document.h"

#include <map>
#include <memory>
#include <vector>

namespace drennic::engine::package {

// Links the pieces of a package to each other, each piece that has jumps into others rewritten
// atomically. Later pieces win: a slide saved twice is found in the last file it went to.
void LinkPieces(const CompletePieces& complete);

}  // namespace drennic::engine::package
