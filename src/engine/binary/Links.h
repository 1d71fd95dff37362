#pragma once

// Links between the pieces of one PowerPoint 97-2003 source: each saved piece is recorded with its
// slides and how many jumps left it; once the source is closed its pieces are complete, and linking
// them writes every such piece still as saved again with those jumps leading to the sibling piece
// file that holds their slide.

#include "engine/decks/Route.h"
#include "engine/decks/SavedPieces.h"
#include "engine/binary/Document.h"

namespace drennic::engine::binary {

// Links the pieces of a Document to each other.
void LinkPieces(const CompletePieces& complete, const PieceOptions& options);

}  // namespace drennic::engine::binary
