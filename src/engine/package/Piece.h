#pragma once

// Writes a deck as a package piece: the presentation-level parts, the deck's slides and every part
// they reach through relationships, nothing else; lists that name slides rewritten for the piece,
// jumps out of it left inert (and reported, for linking), unchanged parts copied as their
// compressed bytes. The piece is written beside its target and moved into place when complete.

#include "engine/decks/Route.h"
#include "engine/decks/SavedPieces.h"
#include "engine/package/Deck.h"

namespace drennic::engine::package {

// Writes the deck as a package at `target`; reports what the piece holds. Fails with CannotSave for
// a deck without slides.
SavedPiece SaveDeck(Deck& deck, const QString& target, const PieceOptions& options = {});

// The same piece written beside `target`, moved into place when it is taken as a save.
std::unique_ptr<PieceWrittenAhead> WriteDeckBeside(Deck& deck, const QString& target, const PieceOptions& options);

}  // namespace drennic::engine::package
