#include "engine/ppt/PptLinks.h"

#include "engine/ppt/PptPiece.h"

#include <QDir>
#include <QFileInfo>

namespace drennic::engine::ppt {

void PieceLinks::record(const std::shared_ptr<const PptDocument>& source, const QString& path, std::vector<int> slides,
                        int jumpsOutside) {
    auto& entry = pieces_[source.get()];
    entry.first = source;
    const QFileInfo info(path);
    entry.second.push_back(
        {info.absoluteFilePath(), std::move(slides), jumpsOutside, info.size(), info.lastModified()});
}

CompletePieces PieceLinks::take(const std::shared_ptr<const PptDocument>& source) {
    CompletePieces complete{source, {}};
    const auto found = pieces_.find(source.get());
    if (found == pieces_.end()) return complete;
    complete.pieces = std::move(found->second.second);
    pieces_.erase(found);
    return complete;
}

void LinkPieces(const CompletePieces& complete) {
    const PptDocument& source = *complete.source;
    const std::vector<SavedPiece>& pieces = complete.pieces;
    // The first piece holding each source slide, and the slide's number there.
    std::vector<std::pair<const SavedPiece*, int>> holder(source.slides().size(), {nullptr, 0});
    for (const SavedPiece& piece : pieces)
        for (size_t i = 0; i < piece.slides.size(); ++i)
            if (!holder[size_t(piece.slides[i])].first) holder[size_t(piece.slides[i])] = {&piece, int(i) + 1};
    for (const SavedPiece& piece : pieces) {
        const QFileInfo info(piece.path);
        if (piece.jumpsOutside == 0 || info.size() != piece.size || info.lastModified() != piece.modified) continue;
        const QDir folder = info.absoluteDir();
        WritePptPiece(source, piece.slides, piece.path, [&](int position) -> std::optional<SiblingSlide> {
            const auto [target, number] = holder[size_t(position)];
            if (!target || target == &piece) return std::nullopt;
            return SiblingSlide{folder.relativeFilePath(target->path), number};
        });
    }
}

}  // namespace drennic::engine::ppt
