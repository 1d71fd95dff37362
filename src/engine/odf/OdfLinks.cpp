#include "engine/odf/OdfLinks.h"

#include "engine/odf/OdfPiece.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace drennic::engine::odf {

QString LinkToPiece(const QString& from, const QString& to, const QString& pageName, Layout layout) {
    const QString relative = QDir(QFileInfo(from).absolutePath()).relativeFilePath(to);
    const QString path = QString::fromUtf8(QUrl::toPercentEncoding(relative, "/"));
    return (layout == Layout::Package ? QStringLiteral("../") : QString()) + path + u'#' + pageName;
}

void PieceLinks::record(const std::shared_ptr<const Document>& source, const QString& path, std::vector<int> pages,
                        int jumpsOutside) {
    auto& entry = pieces_[source.get()];
    entry.first = source;
    const QFileInfo info(path);
    entry.second.push_back({info.absoluteFilePath(), std::move(pages), jumpsOutside, info.size(), info.lastModified()});
}

CompletePieces PieceLinks::take(const std::shared_ptr<const Document>& source) {
    CompletePieces complete{source, {}};
    const auto found = pieces_.find(source.get());
    if (found == pieces_.end()) return complete;
    complete.pieces = std::move(found->second.second);
    pieces_.erase(found);
    return complete;
}

void LinkPieces(const CompletePieces& complete) {
    const Document& source = *complete.source;
    const std::vector<SavedPiece>& pieces = complete.pieces;
    std::vector<const SavedPiece*> holder(source.pages().size(), nullptr);
    for (const SavedPiece& piece : pieces)
        for (int page : piece.pages)
            if (!holder[std::size_t(page)]) holder[std::size_t(page)] = &piece;
    for (const SavedPiece& piece : pieces) {
        const QFileInfo info(piece.path);
        if (piece.jumpsOutside == 0 || info.size() != piece.size || info.lastModified() != piece.modified) continue;
        WritePiece(source, piece.pages, piece.path, [&](int page) {
            const SavedPiece* target = holder[std::size_t(page)];
            const QString& name = source.pages()[std::size_t(page)].name;
            if (!target || target == &piece) return QString();
            return LinkToPiece(piece.path, target->path, name, source.layout());
        });
    }
}

}  // namespace drennic::engine::odf
