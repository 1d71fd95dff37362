#pragma once

// The pieces a deck is cut into: which of its slides each holds and the file name it is saved as.
// The cutter cuts by this plan and drennic-split reports from it (dry run, --skip-existing), so
// what is reported is what is cut. It reads no deck and touches no file.

#include "model/SlideCosts.h"
#include "split/PieceNames.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace drennic {

// The slides of one planned piece: first to last (1-based, inclusive), and a text put after the
// piece's number in its name ("-Results" gives Deck-0002-Results.pptx).
struct PlannedPiece {
    std::int32_t first = 1;
    std::int32_t last = 1;
    QString nameSuffix;
};

// One piece of a deck: its file name (without a folder) and the source slides it holds, first to
// last (1-based, inclusive).
struct Piece {
    QString name;
    std::int32_t first = 1;
    std::int32_t last = 1;

    std::int32_t slideCount() const { return last - first + 1; }
    bool operator==(const Piece&) const = default;
};

// How pieces are named when not <name>-0001<suffix>: a template, and what its {title} and
// {section} read from the deck's slides.
struct PieceNaming {
    std::optional<NameTemplate> nameTemplate;  // none: the default names
    std::vector<QString> titles;               // each slide's title, by position from 0; "" past the end
    std::vector<QString> sections;             // the section each slide is in, likewise
};

// The pieces of fileName, a deck of slideCount slides, numbered from 1 in their order:
// <name>-0001<suffix>.<ext>, or the naming's template filled for each, with pieceExtension for
// <ext> when it is not "". The planned pieces when there are any, else every slidesPerPiece
// slides, the last piece holding what is left (below 1: one piece of every slide). Throws a
// Failure (OutsideDeck) when a planned piece reaches past the deck's end, and one (CannotSave)
// naming both when two pieces would have the same name (letter case aside), before any is cut.
std::vector<Piece> PlanPieces(const QString& fileName, std::int32_t slideCount, std::int32_t slidesPerPiece,
                              const std::vector<PlannedPiece>& planned, const QString& pieceExtension,
                              const PieceNaming& naming = {});

// `pieces` pieces of a deck of slideCount slides, their slide counts as equal as can be, the first
// ones taking a slide more; a deck of fewer slides gives one piece a slide.
std::vector<PlannedPiece> EqualPieces(std::int32_t slideCount, std::int32_t pieces);

// The bytes a piece of slides first to last (1-based, inclusive) is estimated to take: what every
// piece carries, and each resource its slides need, once.
std::int64_t EstimatedBytes(const model::SlideCosts& costs, std::int32_t first, std::int32_t last);

// Pieces of consecutive slides, each estimated within maxBytes and as long as it can be, after the
// pieces already settled (which are kept as they are); a slide over maxBytes alone is a piece of its
// own. Each piece is the longest that fits, so no two neighbouring pieces fit in one. With
// chapters (pieces in slide order), no piece crosses from one into the next, and each takes its
// chapter's name suffix.
std::vector<PlannedPiece> PiecesBySize(const model::SlideCosts& costs, std::int64_t maxBytes,
                                       std::vector<PlannedPiece> settled = {},
                                       const std::vector<PlannedPiece>& chapters = {});

// Where a piece is saved in outFolder (which ends with its separator): doubled separators collapsed.
QString PiecePath(const QString& outFolder, const Piece& piece);

}  // namespace drennic
