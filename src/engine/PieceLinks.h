#pragma once

// Links between the pieces of one source: what each saved piece holds, and, once every piece of
// the source is written (its presentation closed), the rewrite that turns its inert jumps to slides
// of other pieces into links to those pieces' files at those slides.

#include "engine/Package.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <vector>

namespace drennic::engine {

// A jump to a slide outside its piece, written as a link that does nothing: the position of the
// link among its part's hyperlink elements (see LinkRewrites.h), and the source slide it aimed at.
struct InertJump {
    QString part;  // as named in the piece
    int position = -1;
    int sourceSlide = -1;
};

// What the writer reports of a saved piece.
struct SavedPiece {
    QString path;                   // absolute
    std::vector<int> sourceSlides;  // the source slide (position in the source) of each slide, in order
    std::vector<InertJump> inertJumps;
    // The file as written; a piece written over since is left alone.
    qint64 size = -1;
    QDateTime modified;
};

// Reads size and time of the file at piece.path into the piece.
void StampSavedFile(SavedPiece& piece);

// The pieces of one source, complete: they are linked to each other as they are.
struct CompletePieces {
    std::shared_ptr<Package> source;
    std::vector<SavedPiece> pieces;
};

// Links the pieces to each other, each piece that has jumps into others rewritten atomically.
void LinkPieces(const CompletePieces& complete);

// The pieces saved from each source package of one job.
class PieceLinks {
public:
    void record(const std::shared_ptr<Package>& source, SavedPiece piece);
    // The pieces saved from `source`, forgotten here: its presentation was closed, so they are complete.
    CompletePieces take(const std::shared_ptr<Package>& source);

private:
    using SourceKey = std::weak_ptr<Package>;
    std::map<SourceKey, std::vector<SavedPiece>, std::owner_less<SourceKey>> pieces_;
};

}  // namespace drennic::engine
