#pragma once

// Links between the pieces of one OpenDocument source: each saved piece is recorded with its pages
// and how many jumps left it; once the source is closed, every such piece still as saved is
// written again with those jumps pointing at the piece that holds their page.

#include "engine/odf/OdfDocument.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <vector>

namespace drennic::engine::odf {

// The reference a piece at `from` makes to page `pageName` of the piece file `to` (absolute paths):
// relative to the package (one level above its parts, hence "../") or, for a flat file, to the file.
QString LinkToPiece(const QString& from, const QString& to, const QString& pageName, Layout layout);

class PieceLinks {
public:
    void record(const std::shared_ptr<const Document>& source, const QString& path, std::vector<int> pages,
                int jumpsOutside);
    // Links the pieces of `source` to each other and forgets them.
    void linkPiecesOf(const Document& source);

private:
    struct Piece {
        QString path;
        std::vector<int> pages;
        int jumpsOutside = 0;
        qint64 size = -1;  // the file as written: a piece written over since is left alone
        QDateTime modified;
    };
    std::map<const Document*, std::pair<std::weak_ptr<const Document>, std::vector<Piece>>> pieces_;
};

}  // namespace drennic::engine::odf
