#pragma once

// A piece of a PowerPoint 97-2003 deck: the source with only some of its slides, written as one
// full save. Every persist object but the left-out slides and their notes is copied byte for byte;
// the DocumentContainer is copied with its slide and notes lists cut to the piece, and its custom
// shows and jumps to slides made to fit the piece (SlideJumps); a new persist
// directory and user edit end the stream, and the Current User stream points at that edit. Every
// other stream and storage of the compound file is copied as it is.

#include "engine/binary/Document.h"
#include "engine/binary/SlideJumps.h"
#include "engine/decks/Route.h"
#include "engine/decks/SubsetDeck.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace drennic::engine::binary {

struct PieceStreams {
    QByteArray document;     // the PowerPoint Document stream
    QByteArray currentUser;  // the Current User stream
    // The Pictures stream with only the pictures the piece uses; none when it is copied as it is.
    std::optional<QByteArray> pictures;
    // The document summary information rewritten (slide count, hyperlinks); none when it is copied.
    std::optional<QByteArray> summary;
    // The summary information without its thumbnail (it shows the source's first slide), for a
    // piece that does not start with that slide; none when it is copied.
    std::optional<QByteArray> summaryInformation;
    int jumpsOutside = 0;  // jumps to a slide the piece left out
};

// The piece's two rewritten streams; `slides` are source positions (0-based, increasing, at least
// one); a jump to a slide left out leads to `sibling`'s answer, or does nothing. Throws Failure when
// the slides are not so.
PieceStreams MakePieceStreams(const Document& source, const std::vector<int>& slides,
                              const PieceOptions& options = {}, const SiblingOf& sibling = {});

// Writes the piece to `target` atomically (a temporary file beside it, renamed into place); returns
// how many jumps left it.
int WritePiece(const Document& source, const std::vector<int>& slides, const QString& target,
               const PieceOptions& options = {}, const SiblingOf& sibling = {});

// The same piece in a temporary file beside `target`, not yet in place. Reads the document only:
// pieces are written so on several threads at once.
WrittenBeside WritePieceBeside(const Document& source, const std::vector<int>& slides, const QString& target,
                               const PieceOptions& options = {}, const SiblingOf& sibling = {});

}  // namespace drennic::engine::binary
