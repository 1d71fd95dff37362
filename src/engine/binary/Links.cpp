#include "engine/binary/Links.h"

#include "engine/binary/Piece.h"

#include <QDir>
#include <QFileInfo>

namespace drennic::engine::binary {

void LinkPieces(const CompletePieces& complete, const PieceOptions& options) {
    const auto& source = complete.sourceAs<Document>();
    const auto holders = complete.holders(source.slides().size());
    for (const SavedPiece& piece : complete.pieces) {
        if (!piece.needsLinking()) continue;
        const QDir folder = QFileInfo(piece.path).absoluteDir();
        WritePiece(source, piece.positions, piece.path, options, [&](int position) -> std::optional<SiblingSlide> {
            const auto [target, number] = holders[size_t(position)];
            if (!target || target == &piece) return std::nullopt;
            return SiblingSlide{folder.relativeFilePath(target->path), number};
        });
    }
}

}  // namespace drennic::engine::binary
