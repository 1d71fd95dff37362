#pragma once

// The pieces saved from each source of a job, kept for the step that links them to each other:
// each piece with the source positions it holds and the jumps that left it. Once the source is
// closed its pieces are complete; the route that read the source links them (Route::linkPieces).
// A piece written over since it was saved is left alone. Every route records its pieces here.

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace drennic::engine {

// A jump to a slide outside its piece, written as a link that does nothing: where it is, for a
// route that rewrites it in place (the part as named in the piece and the link's position among
// its hyperlink elements), and the source slide it aimed at.
struct InertJump {
    QString part;
    int position = -1;
    int sourceSlide = -1;
};

struct SavedPiece {
    QString path;                // absolute
    std::vector<int> positions;  // the source position of each of its slides, in order
    int jumpsOutside = 0;        // jumps that left the piece
    std::vector<InertJump> inertJumps;  // where they are, for a route that says
    qint64 size = -1;                   // the file as written
    QDateTime modified;

    // A piece of the file at `path` as it is now.
    static SavedPiece Stamped(const QString& path, std::vector<int> positions, int jumpsOutside) {
        SavedPiece piece;
        const QFileInfo info(path);
        piece.path = info.absoluteFilePath();
        piece.positions = std::move(positions);
        piece.jumpsOutside = jumpsOutside;
        piece.size = info.size();
        piece.modified = info.lastModified();
        return piece;
    }

    // Whether the file is still as it was written.
    bool unchangedSinceSaved() const {
        const QFileInfo info(path);
        return info.exists() && info.size() == size && info.lastModified() == modified;
    }
    // Whether the piece has jumps to link and its file is still as it was written.
    bool needsLinking() const { return jumpsOutside > 0 && unchangedSinceSaved(); }
};

// The pieces of one source, complete: they are linked to each other as they are.
struct CompletePieces {
    std::shared_ptr<const void> source;  // the route's own document
    std::vector<SavedPiece> pieces;

    template <class Document>
    const Document& sourceAs() const {
        return *static_cast<const Document*>(source.get());
    }

    // For each of the source's `positions` positions, the first piece holding it and the
    // position's number there (1-based); null where no piece holds it.
    std::vector<std::pair<const SavedPiece*, int>> holders(std::size_t positions) const {
        std::vector<std::pair<const SavedPiece*, int>> holder(positions, {nullptr, 0});
        for (const SavedPiece& piece : pieces)
            for (std::size_t i = 0; i < piece.positions.size(); ++i) {
                const auto at = std::size_t(piece.positions[i]);
                if (at < positions && !holder[at].first) holder[at] = {&piece, int(i) + 1};
            }
        return holder;
    }
};

class SavedPieces {
public:
    // A piece saved again under the same path replaces the earlier one.
    void record(const std::shared_ptr<const void>& source, SavedPiece piece) {
        std::erase_if(pieces_, [](const auto& entry) { return entry.second.first.expired(); });
        auto& entry = pieces_[source.get()];
        entry.first = source;
        std::erase_if(entry.second, [&](const SavedPiece& earlier) { return earlier.path == piece.path; });
        entry.second.push_back(std::move(piece));
    }

    // The pieces saved from `source`, forgotten here: its presentation was closed, so they are complete.
    CompletePieces take(const std::shared_ptr<const void>& source) {
        CompletePieces complete{source, {}};
        const auto found = pieces_.find(source.get());
        if (found == pieces_.end()) return complete;
        complete.pieces = std::move(found->second.second);
        pieces_.erase(found);
        return complete;
    }

private:
    std::map<const void*, std::pair<std::weak_ptr<const void>, std::vector<SavedPiece>>> pieces_;
};

}  // namespace drennic::engine
