#pragma once

// Links between the pieces of one PowerPoint 97-2003 source: each saved piece is recorded with its
// slides and how many jumps left it; once the source is closed its pieces are complete, and linking
// them writes every such piece still as saved again with those jumps leading to the sibling piece
// file that holds their slide.

#include "engine/ppt/PptDocument.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <vector>

namespace drennic::engine::ppt {

// A piece as saved: its file, the source slides it holds, how many jumps left it.
struct SavedPiece {
    QString path;
    std::vector<int> slides;
    int jumpsOutside = 0;
    qint64 size = -1;  // the file as written: a piece written over since is left alone
    QDateTime modified;
};

struct CompletePieces {
    std::shared_ptr<const PptDocument> source;
    std::vector<SavedPiece> pieces;
};

// Links the pieces to each other.
void LinkPieces(const CompletePieces& complete);

class PieceLinks {
public:
    void record(const std::shared_ptr<const PptDocument>& source, const QString& path, std::vector<int> slides,
                int jumpsOutside);
    // The pieces saved from `source`, forgotten here: its presentation was closed, so they are complete.
    CompletePieces take(const std::shared_ptr<const PptDocument>& source);

private:
    std::map<const PptDocument*, std::pair<std::weak_ptr<const PptDocument>, std::vector<SavedPiece>>> pieces_;
};

}  // namespace drennic::engine::ppt
