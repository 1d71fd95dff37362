#pragma once

// How drennic-split plans a job: the input files (folders walked, a run's share of a batch) and
// for each file the pieces it gives (every N slides, by section, by ranges), as the split plans them
// (split/PiecePlan.h).

#include "cli/CommandLine.h"
#include "core/Host.h"
#include "model/ObjectModel.h"
#include "model/SlideCosts.h"
#include "split/CutFileByInterval.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drennic::cli {

// A section of a deck: its name and the 1-based positions of its slides.
struct DeckSection {
    QString name;
    std::vector<int> slides;
};
// Reads a deck's sections; throws on a file it cannot read.
using SectionReader = std::function<std::vector<DeckSection>(const QString& file)>;
// Reads what a deck's slides cost in a piece (--max-size); throws when the pieces' sizes cannot be known.
using CostReader = std::function<model::SlideCosts(const QString& file)>;

// What plans read from a deck besides its slide count. Either may be missing where no plan needs it.
struct DeckReaders {
    SectionReader sections;
    CostReader costs;
};

// Longest section name kept in a piece's name.
inline constexpr int kSectionNameLimit = 60;
// A section's name made safe for a file name on Windows and Linux: characters that cannot appear
// there become "_", trailing dots and spaces go, and the name is cut at kSectionNameLimit.
QString SafeSectionName(const QString& name);

// The input files for the paths: files as given, folders walked level by level with the rules of a
// folder dropped on the list, keeping the presentation types (or only `extension`). Paths that do
// not exist are returned in `missing`.
QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension, QStringList& missing);

// The share of `files` a run takes: the files whose position in the list sorted by path (compared
// code unit by code unit, so every machine agrees) is shard.index modulo shard.count, kept in the
// order of `files`.
QStringList ShareOf(const QStringList& files, const Shard& shard);

// How one file is cut: the planned pieces, or every `every` slides when there is no plan.
struct FilePlan {
    std::vector<PlannedPiece> pieces;
    std::int32_t every = 1;
    std::optional<QStringList> sections;
    QString note;
    std::optional<model::SlideCosts> costs;  // with --max-size: what the plan was made from,
    std::int64_t plannedWithin = 0;          // and the size its pieces were planned within
};

// The plan of one file for the options: their ranges, one piece per section (read with the
// section reader), K equal pieces (of the slides countSlides counts), pieces within --max-size
// (from the slide costs read), or every N slides. Throws when the deck cannot be read for its plan.
FilePlan PlanFor(const Options& options, const QString& file, const DeckReaders& readers,
                 const std::function<int()>& countSlides = {});

// With --max-size: the plan made again after a piece came out over the limit though it holds more
// than one slide. The pieces before it are kept, it takes a slide fewer, and the rest are planned
// anew within a size lowered by as much as that piece's estimate fell short; false when every
// piece is within the limit or a single slide.
bool PlanAgainForSizes(FilePlan& plan, std::int64_t maxSize, const std::vector<std::int64_t>& writtenSizes);

// The slide count of a presentation, read through the object model without changing anything.
int CountSlides(model::Automation& automation, const QString& file, model::OpenedBy* openedBy = nullptr);

// The extension of a file's pieces: --format applies to the decks that are not packages already;
// "" for the file's own.
QString PieceExtensionFor(const QString& file, const QString& format);

// The piece names a split would give, as the split itself names them; a Failure when the plan
// reaches past the deck's end.
QStringList PieceNames(const QString& file, const QString& outFolder, int slides, const FilePlan& plan,
                       const CutOptions& cut);

// With --skip-existing: whether every piece the file would give is in the output folder already,
// each holding as many slides as it would hold now (read from the piece, so pieces of another N are
// not taken for done). Gives the deck's slide count and the pieces when they are. Anything that
// cannot be read says no: the split then reports what is wrong.
struct PiecesThere {
    int slides = 0;
    QStringList pieces;
};
std::optional<PiecesThere> PiecesAlreadyThere(model::Automation& automation, const QString& file,
                                              const QString& outArgument, const FilePlan& plan, const CutOptions& cut);

}  // namespace drennic::cli
