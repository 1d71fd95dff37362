#pragma once

// Links between the pieces of one OpenDocument source: each saved piece is recorded with its pages
// and how many jumps left it; once the source is closed its pieces are complete, and linking them
// writes every such piece still as saved again with those jumps pointing at the piece that holds
// their page.

#include "engine/decks/SavedPieces.h"
#include "engine/opendocument/Document.h"

#include <QString>

namespace drennic::engine::opendocument {

// The reference a piece at `from` makes to page `pageName` of the piece file `to` (absolute paths):
// relative to the package (one level above its parts, hence "../") or, for a flat file, to the file.
QString LinkToPiece(const QString& from, const QString& to, const QString& pageName, Layout layout);

// Links the pieces of a Document to each other.
void LinkPieces(const CompletePieces& complete);

}  // namespace drennic::engine::opendocument
