#include "split/PiecePlan.h"

#include "core/Failure.h"
#include "util/Paths.h"

#include <algorithm>
#include <unordered_map>

namespace drennic {
namespace {

// The file name of piece pieceNumber of fileName: MakePieceName's, with pieceExtension when one is set.
QString PieceName(const QString& fileName, std::int32_t pieceNumber, const QString& nameSuffix,
                  const QString& pieceExtension) {
    if (pieceExtension.isEmpty()) return GetFileName(MakePieceName(fileName, pieceNumber, nameSuffix));
    return RemoveExtension(GetFileName(fileName)) + u'-' + ZeroPad(pieceNumber, 4) + nameSuffix + u'.' + pieceExtension;
}

QString SlideText(const std::vector<QString>& bySlide, std::int32_t slide) {
    return slide >= 1 && std::size_t(slide) <= bySlide.size() ? bySlide[std::size_t(slide - 1)] : QString();
}

// Longest file name Linux takes, in bytes (UTF-8).
constexpr qsizetype kNameBytesLimit = 255;

// The name's base shortened, a character at a time, until the whole name fits in kNameBytesLimit.
QString WithinNameBytes(QString base, const QString& extension) {
    while (base.size() > 1 && (base + u'.' + extension).toUtf8().size() > kNameBytesLimit) {
        base.chop(base.back().isLowSurrogate() ? 2 : 1);
        base = SafeFileName(base, base.size());
    }
    return base;
}

// The file name of a piece from the naming's template, with the input's extension or pieceExtension.
QString TemplatePieceName(const QString& fileName, const PlannedPiece& run, std::int32_t number, std::int32_t pieces,
                          const QString& pieceExtension, const PieceNaming& naming) {
    const QString name = GetFileName(fileName);
    const NameFields fields{RemoveExtension(name), number, pieces, run.first, run.last,
                            SlideText(naming.titles, run.first), SlideText(naming.sections, run.first)};
    const QString extension = pieceExtension.isEmpty() ? GetExtension(name) : pieceExtension;
    return WithinNameBytes(naming.nameTemplate->fill(fields), extension) + u'.' + extension;
}

QString SlidesText(const Piece& piece) {
    return piece.first == piece.last ? QStringLiteral("slide %1").arg(piece.first)
                                     : QStringLiteral("slides %1-%2").arg(piece.first).arg(piece.last);
}

// Two pieces of one file under one name would overwrite each other (on Windows and macOS also when
// they differ in letter case only): the file fails before any piece is cut.
void RequireDistinctNames(const std::vector<Piece>& pieces) {
    std::unordered_map<QString, std::size_t> byName;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto [found, added] = byName.try_emplace(pieces[i].name.toCaseFolded(), i);
        if (added) continue;
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("Pieces %1 (%2) and %3 (%4) would both be saved as \"%5\"; no piece is written.")
                          .arg(found->second + 1)
                          .arg(SlidesText(pieces[found->second]))
                          .arg(i + 1)
                          .arg(SlidesText(pieces[i]), pieces[i].name));
    }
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

// The resources a run of slides uses, each counted once: slides are added one at a time.
class ResourcesInUse {
public:
    explicit ResourcesInUse(const model::SlideCosts& costs) : costs_(costs), used_(costs.resourceBytes.size(), 0) {}

    // The bytes the run takes with slide (0-based) added to it.
    std::int64_t bytesWith(std::int32_t slide) const {
        std::int64_t bytes = bytes_;
        for (const int resource : resourcesOf(slide))
            if (!used_[std::size_t(resource)]) bytes += costs_.resourceBytes[std::size_t(resource)];
        return bytes;
    }
    std::int64_t bytes() const { return bytes_; }
    void add(std::int32_t slide) {
        bytes_ = bytesWith(slide);
        for (const int resource : resourcesOf(slide))
            if (!used_[std::size_t(resource)]) {
                used_[std::size_t(resource)] = 1;
                marked_.push_back(resource);
            }
    }
    void clear() {
        for (const int resource : marked_) used_[std::size_t(resource)] = 0;
        marked_.clear();
        bytes_ = costs_.shared;
    }

private:
    const std::vector<int>& resourcesOf(std::int32_t slide) const { return costs_.slideResources[std::size_t(slide)]; }

    const model::SlideCosts& costs_;
    std::vector<char> used_;
    std::vector<int> marked_;
    std::int64_t bytes_ = costs_.shared;
};

}  // namespace

std::int64_t EstimatedBytes(const model::SlideCosts& costs, std::int32_t first, std::int32_t last) {
    ResourcesInUse run(costs);
    for (std::int32_t slide = first; slide <= last; ++slide) run.add(slide - 1);
    return run.bytes();
}

std::vector<PlannedPiece> PiecesBySize(const model::SlideCosts& costs, std::int64_t maxBytes,
                                       std::vector<PlannedPiece> settled, const std::vector<PlannedPiece>& chapters) {
    ResourcesInUse run(costs);
    const std::vector<PlannedPiece> within =
        chapters.empty() ? std::vector<PlannedPiece>{{1, costs.slideCount(), QString()}} : chapters;
    std::int32_t next = settled.empty() ? 1 : settled.back().last + 1;
    for (const PlannedPiece& chapter : within) {
        for (std::int32_t first = std::max(next, chapter.first); first <= chapter.last;) {
            run.clear();
            run.add(first - 1);  // a slide over the limit alone is still a piece
            std::int32_t last = first;
            while (last < chapter.last && run.bytesWith(last) <= maxBytes) run.add(last++);
            settled.push_back({first, last, chapter.nameSuffix});
            first = last + 1;
        }
        next = std::max(next, chapter.last + 1);
    }
    return settled;
}

std::vector<Piece> PlanPieces(const QString& fileName, std::int32_t slideCount, std::int32_t slidesPerPiece,
                              const std::vector<PlannedPiece>& planned, const QString& pieceExtension,
                              const PieceNaming& naming) {
    RequireInsideDeck(planned, slideCount);
    const std::vector<PlannedPiece> runs = planned.empty() ? EveryNSlides(slideCount, slidesPerPiece) : planned;
    std::vector<Piece> pieces;
    pieces.reserve(runs.size());
    for (const PlannedPiece& run : runs) {
        const auto number = std::int32_t(pieces.size() + 1);
        const QString name =
            naming.nameTemplate
                ? TemplatePieceName(fileName, run, number, std::int32_t(runs.size()), pieceExtension, naming)
                : PieceName(fileName, number, run.nameSuffix, pieceExtension);
        pieces.push_back({name, run.first, run.last});
    }
    RequireDistinctNames(pieces);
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
