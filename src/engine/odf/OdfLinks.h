#pragma once

// Links between the pieces of one OpenDocument source: each saved piece is recorded with its pages
// and how many jumps left it; once the source is closed its pieces are complete, and linking them
// writes every such piece still as saved again with those jumps pointing at the piece that holds
// their page.

#include "engine/odf/OdfDocument.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <vector>

namespace drennic::engine::odf {

// The reference a piece at `from` makes to page `pageName` of the piece file `to` (absolute paths):
// relative to the package (one level above its parts, hence "../") or, for a flat file, to the file.
QString LinkToPiece(const QString& from, const QString& to, const QString& pageName, Layout layout);

// A piece as saved: its file, the source pages it holds, how many jumps left it.
struct SavedPiece {
    QString path;
    std::vector<int> pages;
    int jumpsOutside = 0;
    qint64 size = -1;  // the file as written: a piece written over since is left alone
    QDateTime modified;
};

// The pieces of one source, complete: they are linked to each other as they are.
struct CompletePieces {
    std::shared_ptr<const Document> source;
    std::vector<SavedPiece> pieces;
};

// Links the pieces to each other.
void LinkPieces(const CompletePieces& complete);

class PieceLinks {
public:
    void record(const std::shared_ptr<const Document>& source, const QString& path, std::vector<int> pages,
                int jumpsOutside);
    // The pieces saved from `source`, forgotten here: its presentation was closed, so they are complete.
    CompletePieces take(const std::shared_ptr<const Document>& source);

private:
    std::map<const Document*, std::pair<std::weak_ptr<const Document>, std::vector<SavedPiece>>> pieces_;
};

}  // namespace drennic::engine::odf
