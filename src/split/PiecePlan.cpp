#include "split/PiecePlan.h"

#include "core/Failure.h"
#include "util/Paths.h"

#include <algorithm>

namespace drennic {
namespace {

// The file name of piece pieceNumber of fileName: MakePieceName's, with pieceExtension when one is set.
QString PieceName(const QString& fileName, std::int32_t pieceNumber, const QString& nameSuffix,
                  const QString& pieceExtension) {
    if (pieceExtension.isEmpty()) return GetFileName(MakePieceName(fileName, pieceNumber, nameSuffix));
    return RemoveExtension(GetFileName(fileName)) + u'-' + ZeroPad(pieceNumber, 4) + nameSuffix + u'.' + pieceExtension;
}

// A planned piece past the deck's end fails the deck as a whole, before any piece is cut.
void RequireInsideDeck(const std::vector<PlannedPiece>& planned, std::int32_t slideCount) {
    for (const PlannedPiece& piece : planned)
        if (piece.last > slideCount) {
            const QString slides = piece.first == piece.last
                                       ? QStringLiteral("Slide %1").arg(piece.first)
                                       : QStringLiteral("Slides %1-%2").arg(piece.first).arg(piece.last);
            throw Failure(FailureKind::OutsideDeck,
                          QStringLiteral("%1: past the end of the presentation, which has %2 slide(s)")
                              .arg(slides)
                              .arg(slideCount));
        }
}

// Runs of slidesPerPiece slides from the first, the last run shorter when the count does not divide.
std::vector<PlannedPiece> EveryNSlides(std::int32_t slideCount, std::int32_t slidesPerPiece) {
    const std::int64_t step = slidesPerPiece < 1 ? std::max<std::int64_t>(slideCount, 1) : slidesPerPiece;
    std::vector<PlannedPiece> runs;
    for (std::int64_t first = 1; first <= slideCount; first += step)
        runs.push_back({std::int32_t(first), std::int32_t(std::min<std::int64_t>(first + step - 1, slideCount)), {}});
    return runs;
}

}  // namespace

std::vector<Piece> PlanPieces(const QString& fileName, std::int32_t slideCount, std::int32_t slidesPerPiece,
                              const std::vector<PlannedPiece>& planned, const QString& pieceExtension) {
    RequireInsideDeck(planned, slideCount);
    const std::vector<PlannedPiece> runs = planned.empty() ? EveryNSlides(slideCount, slidesPerPiece) : planned;
    std::vector<Piece> pieces;
    pieces.reserve(runs.size());
    for (const PlannedPiece& run : runs) {
        const auto number = std::int32_t(pieces.size() + 1);
        pieces.push_back({PieceName(fileName, number, run.nameSuffix, pieceExtension), run.first, run.last});
    }
    return pieces;
}

QString PiecePath(const QString& outFolder, const Piece& piece) { return CollapseBackslashes(outFolder + piece.name); }

std::vector<PlannedPiece> EqualPieces(std::int32_t slideCount, std::int32_t pieces) {
    std::vector<PlannedPiece> planned;
    const std::int32_t count = std::min(slideCount, pieces);
    if (count <= 0) return planned;
    const std::int32_t base = slideCount / count, larger = slideCount % count;
    std::int32_t first = 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t slides = base + (i < larger ? 1 : 0);
        planned.push_back({first, first + slides - 1, QString()});
        first += slides;
    }
    return planned;
}

}  // namespace drennic
