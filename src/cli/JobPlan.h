#pragma once

// How drennic-split plans a job: the input files (folders walked, a run's share of a batch) and
// for each file the pieces it gives (every N slides, by section, by ranges), as the split plans them
// (split/PiecePlan.h).

#include "cli/CommandLine.h"
#include "core/Host.h"
#include "model/FileDeck.h"
#include "model/ObjectModel.h"
#include "split/CutFileByInterval.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drennic::cli {

// Longest section name kept in a piece's name.
inline constexpr int kSectionNameLimit = 60;
// A section's name made safe for a file name on Windows and Linux (SafeFileName), cut at
// kSectionNameLimit.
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
    std::int64_t plannedWithin = 0;          // the size its pieces were planned within,
    std::vector<PlannedPiece> chapters;      // and the chapters none of them crosses
    std::vector<model::SlideHeading> headings;  // each slide's, when the options need or show them
};

// Whether the options cut or name pieces by the slides' headings (a dry run and --json only show
// them, when they read).
bool NeedsHeadings(const Options& options);

// The plan of one file for the options: their ranges, one piece per section, a piece at each slide
// of a layout or with a matching title, K equal pieces, pieces within --max-size (from what the
// deck's slides cost; within each chapter of the chapter modes), or every N slides; all asked of
// the file's deck. Throws when the deck cannot answer what its plan needs.
FilePlan PlanFor(const Options& options, const QString& file, const model::FileDeck& deck);

// How the file's pieces are named: --name's template, with the titles and sections it reads.
PieceNaming NamingFor(const Options& options, const FilePlan& plan, const model::FileDeck& deck);

// With --max-size: the plan made again after a piece came out over the limit though it holds more
// than one slide. The pieces before it are kept, it takes a slide fewer, and the rest are planned
// anew within a size lowered by as much as that piece's estimate fell short; false when every
// piece is within the limit or a single slide.
bool PlanAgainForSizes(FilePlan& plan, std::int64_t maxSize, const std::vector<std::int64_t>& writtenSizes);

// The extension of a file's pieces: --format applies to the decks that are not packages already;
// "" for the file's own.
QString PieceExtensionFor(const model::FileDeck& deck, const QString& format);

// The pieces a split would give, as the split itself plans them, each with where it is saved; a
// Failure when the plan reaches past the deck's end or names two pieces alike.
std::vector<std::pair<QString, Piece>> PlacedPieces(const QString& file, const QString& outFolder, int slides,
                                                    const FilePlan& plan, const CutOptions& cut);

// The piece names a split would give, as the split itself names them; a Failure when the plan
// reaches past the deck's end.
QStringList PieceNames(const QString& file, const QString& outFolder, int slides, const FilePlan& plan,
                       const CutOptions& cut);

// With --skip-existing: whether the file's split is done: its last split in this output folder
// reported no failure (see SplitFailed), and every piece it would give is there, reads whole and
// holds as many slides as it would hold now (so pieces of another N are not taken for done). Gives the pieces when it is. Anything that cannot be read says no: the split
// then reports what is wrong.
std::optional<QStringList> PiecesAlreadyThere(model::Automation& automation, const model::FileDeck& deck,
                                              const QString& file, const QString& outArgument, const FilePlan& plan,
                                              const CutOptions& cut);

// The record, in the output folder, that the last split of `file` there reported failures though
// it saved pieces: written when one did, removed when one did not, so --skip-existing splits it
// again. A split that saved nothing needs none: its pieces are missing.
void RecordSplit(const QString& outArgument, const QString& file, bool failed, bool savedPieces);
bool SplitFailed(const QString& outArgument, const QString& file);

}  // namespace drennic::cli
