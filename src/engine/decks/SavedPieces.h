#pragma once

// The pieces saved from each source document of a job, kept for the step that links them to each
// other: each piece with the source positions it holds and how many jumps left it. Once the source
// is closed its pieces are complete; a piece written over since it was saved is left alone.

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace drennic::engine {

template <class Document>
class SavedPieces {
public:
    struct Piece {
        QString path;  // absolute
        std::vector<int> positions;
        int jumpsOutside = 0;
        qint64 size = -1;  // the file as written
        QDateTime modified;

        // Whether the piece has jumps to link and its file is still as it was written.
        bool needsLinking() const {
            const QFileInfo info(path);
            return jumpsOutside > 0 && info.size() == size && info.lastModified() == modified;
        }
    };
    struct Complete {
        std::shared_ptr<const Document> source;
        std::vector<Piece> pieces;

        // For each of the source's `positions` positions, the first piece holding it and the
        // position's number there (1-based); null where no piece holds it.
        std::vector<std::pair<const Piece*, int>> holders(std::size_t positions) const {
            std::vector<std::pair<const Piece*, int>> holder(positions, {nullptr, 0});
            for (const Piece& piece : pieces)
                for (std::size_t i = 0; i < piece.positions.size(); ++i) {
                    const auto at = std::size_t(piece.positions[i]);
                    if (at < positions && !holder[at].first) holder[at] = {&piece, int(i) + 1};
                }
            return holder;
        }
    };

    void record(const std::shared_ptr<const Document>& source, const QString& path, std::vector<int> positions,
                int jumpsOutside) {
        auto& entry = pieces_[source.get()];
        entry.first = source;
        const QFileInfo info(path);
        entry.second.push_back(
            {info.absoluteFilePath(), std::move(positions), jumpsOutside, info.size(), info.lastModified()});
    }

    // The pieces saved from `source`, forgotten here: its presentation was closed, so they are complete.
    Complete take(const std::shared_ptr<const Document>& source) {
        Complete complete{source, {}};
        const auto found = pieces_.find(source.get());
        if (found == pieces_.end()) return complete;
        complete.pieces = std::move(found->second.second);
        pieces_.erase(found);
        return complete;
    }

private:
    std::map<const Document*, std::pair<std::weak_ptr<const Document>, std::vector<Piece>>> pieces_;
};

}  // namespace drennic::engine
