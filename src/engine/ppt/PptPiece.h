#pragma once

// A piece of a PowerPoint 97-2003 deck: the source with only some of its slides, written as one
// full save. Every persist object but the left-out slides and their notes is copied byte for byte;
// the DocumentContainer is copied with its slide and notes lists cut to the piece; a new persist
// directory and user edit end the stream, and the Current User stream points at that edit. Every
// other stream and storage of the compound file is copied as it is.

#include "engine/ppt/PptDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace drennic::engine::ppt {

struct PieceStreams {
    QByteArray document;     // the PowerPoint Document stream
    QByteArray currentUser;  // the Current User stream
    // The Pictures stream with only the pictures the piece uses; none when it is copied as it is.
    std::optional<QByteArray> pictures;
};

// The piece's two rewritten streams; `slides` are source positions (0-based, increasing, at least
// one). Throws Failure when they are not.
PieceStreams MakePieceStreams(const PptDocument& source, const std::vector<int>& slides);

// Writes the piece to `target` atomically (a temporary file beside it, renamed into place).
void WritePptPiece(const PptDocument& source, const std::vector<int>& slides, const QString& target);

}  // namespace drennic::engine::ppt
