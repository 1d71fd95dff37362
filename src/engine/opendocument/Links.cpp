#include "engine/opendocument/Links.h"

#include "engine/opendocument/Piece.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace drennic::engine::opendocument {

QString LinkToPiece(const QString& from, const QString& to, const QString& pageName, Layout layout) {
    const QString relative = QDir(QFileInfo(from).absolutePath()).relativeFilePath(to);
    const QString path = QString::fromUtf8(QUrl::toPercentEncoding(relative, "/"));
    return (layout == Layout::Package ? QStringLiteral("../") : QString()) + path + u'#' + pageName;
}

void LinkPieces(const CompletePieces& complete) {
    const auto& source = complete.sourceAs<Document>();
    const auto holders = complete.holders(source.pages().size());
    for (const SavedPiece& piece : complete.pieces) {
        if (!piece.needsLinking()) continue;
        WritePiece(source, piece.positions, piece.path, [&](int page) {
            const SavedPiece* target = holders[std::size_t(page)].first;
            if (!target || target == &piece) return QString();
            return LinkToPiece(piece.path, target->path, source.pages()[std::size_t(page)].name, source.layout());
        });
    }
}

}  // namespace drennic::engine::opendocument
