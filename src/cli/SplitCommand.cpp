// The job of drennic-split: files one after the other (or handed to the runner of several at once),
// each split as its plan says, and a job stopped from outside.
#include "cli/SplitCommand.h"

#include "cli/FilesAtOnce.h"
#include "cli/SplitAtOnce.h"
#include "cli/StopSignals.h"

#include "core/Failure.h"
#include "core/Interruption.h"
#include "core/Leftovers.h"
#include "split/CutFileByInterval.h"
#include "util/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <map>

namespace drennic::cli {

void Job::Write(const FileOutcome& outcome) {
    anyFailure = anyFailure || !outcome.failures.empty();
    progress.Clear();
    if (options.json)
        console.out << QJsonDocument(FileJson(outcome, options.dryRun)).toJson(QJsonDocument::Compact) << "\n";
    else
        PrintSummary(console.out, outcome, options.dryRun, options.verbose);
    console.out.flush();
}

void Job::SetFiles(QStringList inputs, QString outArgument) {
    inputs_ = std::move(inputs);
    outArgument_ = std::move(outArgument);
    unfinished.assign(inputs_.size(), 0);
}

void Job::Finish(FileOutcome& outcome) {
    host.EndSubject();
    outcome.failures = host.TakeReports();
    Write(outcome);
}

FileOutcome StartOutcome(const QString& path) {
    FileOutcome outcome;
    outcome.path = path;
    return outcome;
}

namespace {

std::vector<std::int64_t> SizesOf(const QStringList& files) {
    std::vector<std::int64_t> sizes;
    for (const QString& file : files) sizes.push_back(QFileInfo(file).size());
    return sizes;
}

// With --max-size: the pieces over the limit, each a single slide.
QStringList OverLimit(const QStringList& pieces, const std::vector<std::int64_t>& sizes, std::int64_t maxSize) {
    QStringList over;
    for (qsizetype i = 0; i < pieces.size() && std::size_t(i) < sizes.size(); ++i)
        if (sizes[std::size_t(i)] > maxSize) over << pieces[i];
    return over;
}

// The estimated size of each planned piece (a dry run with --max-size).
std::vector<std::int64_t> EstimatesOf(const FilePlan& plan) {
    std::vector<std::int64_t> estimates;
    if (plan.costs)
        for (const PlannedPiece& piece : plan.pieces)
            estimates.push_back(EstimatedBytes(*plan.costs, piece.first, piece.last));
    return estimates;
}

// Cuts and links the file by the plan; with --max-size, while a piece of several slides came out
// over the limit, plans again from that piece and cuts again.
CutResult CutWithinSize(const Options& options, model::Automation& automation, ConsoleHost& host, const QString& file,
                        const QString& outArgument, FilePlan& plan, const CutOptions& cut) {
    int cutsAgain = 0;
    const CutAgain again = [&](const CutResult& result, CutOptions& next) {
        if (options.maxSize <= 0 || !result.inputFound || cutsAgain++ >= result.slideCount || host.HasReports() ||
            !PlanAgainForSizes(plan, options.maxSize, SizesOf(result.piecesSaved)))
            return false;
        next.plan = plan.pieces;
        return true;
    };
    return SplitFileJob(host, automation, file, plan.every, outArgument, cut, again);
}

// Each listed piece's source slides and first slide's title, as the plan has them.
std::vector<PieceSlides> SlidesOfPieces(const FileOutcome& outcome, const QString& outArgument, const FilePlan& plan,
                                        const CutOptions& cut) {
    std::vector<PieceSlides> described;
    if (!outcome.slides) return described;
    try {
        std::map<QString, Piece> byLocation;
        for (auto& [location, piece] : PlacedPieces(outcome.path, outArgument, *outcome.slides, plan, cut))
            byLocation.emplace(location, piece);
        for (const QString& location : outcome.pieces) {
            const auto found = byLocation.find(location);
            if (found == byLocation.end()) return {};
            const Piece& piece = found->second;
            const std::size_t first = std::size_t(piece.first - 1);
            described.push_back({piece.first, piece.last,
                                 first < plan.headings.size() ? plan.headings[first].title : QString()});
        }
    } catch (const std::exception&) {
        return {};  // the plan's failure is the split's to report
    }
    return described;
}

}  // namespace

// Cuts one file (or, on a dry run, names its pieces) as the plan says. The file is opened once,
// first: a file that cannot be opened gives that one failure, whatever the mode.
void SplitFile(const Options& options, model::Automation& automation, ConsoleHost& host, const QString& outArgument,
               const QStringList& jobInputs, FileOutcome& outcome) {
    const QString& file = outcome.path;
    std::shared_ptr<const model::FileDeck> deck;
    FilePlan plan;
    try {
        deck = automation.OpenDeck(file);
        outcome.openedBy = deck->Opened();
        plan = PlanFor(options, file, *deck);
    } catch (const std::exception& e) {
        host.ShowFailure(e);
        return;
    }
    outcome.note = plan.note;
    outcome.sections = plan.sections;
    CutOptions cut;
    cut.plan = plan.pieces;
    cut.jobInputs = jobInputs;
    cut.pieceExtension = PieceExtensionFor(*deck, options.format);
    try {
        cut.naming = NamingFor(options, plan, *deck);
    } catch (const std::exception& e) {
        host.ShowFailure(e);
        return;
    }
    if (options.dryRun) {
        try {
            outcome.slides = deck->SlideCount();
            outcome.pieces = PieceNames(file, outArgument, *outcome.slides, plan, cut);
            outcome.estimatedSizes = EstimatesOf(plan);
            outcome.pieceSlides = SlidesOfPieces(outcome, outArgument, plan, cut);
            if (options.maxSize > 0)
                outcome.overLimit = OverLimit(outcome.pieces, outcome.estimatedSizes, options.maxSize);
        } catch (const std::exception& e) {
            host.ShowFailure(e);
        }
        return;
    }
    if (options.skipExisting) {
        if (const auto there = PiecesAlreadyThere(automation, *deck, file, outArgument, plan, cut)) {
            outcome.slides = deck->SlideCount();
            outcome.pieces = *there;
            outcome.skipped = true;
            outcome.pieceSlides = SlidesOfPieces(outcome, outArgument, plan, cut);
            return;
        }
    }
    const CutResult result = CutWithinSize(options, automation, host, file, outArgument, plan, cut);
    RecordSplit(outArgument, file, host.HasReports(), !result.piecesSaved.isEmpty());
    if (result.inputFound) outcome.slides = result.slideCount;
    if (!result.openedBy.route.isEmpty()) outcome.openedBy = result.openedBy;
    for (const QString& piece : result.piecesSaved) outcome.pieces << QDir::cleanPath(piece);
    if (outcome.pieces.isEmpty() && outcome.sections) outcome.sections->clear();
    if (options.maxSize > 0) outcome.overLimit = OverLimit(outcome.pieces, SizesOf(outcome.pieces), options.maxSize);
    outcome.pieceSlides = SlidesOfPieces(outcome, outArgument, plan, cut);
}

namespace {

// Collects the inputs, reports the paths that do not exist and makes the output folder; false
// (said on the error stream) when the folder cannot be made.
bool PrepareJob(Job& job) {
    QStringList missing;
    const QStringList inputs =
        ShareOf(CollectInputFiles(job.host, job.options.paths, job.options.extension, missing), job.options.shard);
    job.anyFailure = !job.host.TakeReports().empty();
    for (const QString& path : missing) {
        job.host.BeginSubject(QFileInfo(path).absoluteFilePath());
        job.host.ShowFailure(Failure(FailureKind::NotFound, QStringLiteral("No such file or folder"), path));
        FileOutcome outcome = StartOutcome(job.host.subject());
        job.Finish(outcome);
    }

    // QFileInfo, not QDir, gives a Windows folder named from its drive's root ("\\Out") its drive: a
    // piece path that begins with a separator would otherwise name a network share.
    const QString outFolder = QDir::cleanPath(
        QFileInfo(job.options.outFolder.isEmpty() ? QDir::currentPath() : job.options.outFolder).absoluteFilePath());
    if (!job.options.dryRun && !QDir().mkpath(outFolder)) {
        job.console.err << kProgramName << ": cannot create the output folder " << outFolder << "\n";
        return false;
    }
    QStringList absolute;
    for (const QString& file : inputs) absolute << QFileInfo(file).absoluteFilePath();
    // Pieces are named in the platform's separators, as the window names them.
    job.SetFiles(std::move(absolute), QDir::toNativeSeparators(outFolder) + QDir::separator());
    // What runs that were killed left: our private folders and hidden pieces whose lock is free.
    if (!job.options.dryRun) {
        RemoveStalePrivateFolders();
        RemoveStaleTemporaryFiles(outFolder);
    }
    return true;
}

// One line for a job stopped from outside: how far it came and the files it did not finish.
int ReportStopped(Job& job) {
    job.progress.Clear();
    QStringList names;
    for (std::size_t i = 0; i < job.unfinished.size(); ++i)
        if (job.unfinished[i]) names << GetFileName(job.inputs().at(qsizetype(i)));
    QString line = QStringLiteral("interrupted: %1 of %2 files split").arg(job.filesDone.load()).arg(job.total());
    if (!names.isEmpty())
        line += QStringLiteral("; %1 %2 not finished")
                    .arg(names.join(QStringLiteral(", ")),
                         names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    job.console.out.flush();
    job.console.err << kProgramName << ": " << line << "\n";
    job.console.err.flush();
    return ExitStatusForSignal(StopReason());
}

int RunJob(const Options& options, ConsoleHost& host, Console& console, const std::function<void(Job&)>& split) {
    Job job(options, host, console);
    SetFlushBeforeRename(options.sync);
    host.beforeWrite = [&] { job.progress.Clear(); };
    bool prepared = false;
    try {
        prepared = PrepareJob(job);
        if (prepared) split(job);
    } catch (const ProgramEnded&) {
        host.beforeWrite = nullptr;
        if (!StopRequested()) throw;
        return ReportStopped(job);
    }
    host.beforeWrite = nullptr;
    if (StopRequested()) return ReportStopped(job);
    if (!prepared) return kExitFileFailed;
    job.progress.Show(job.total(), job.total(), QString());
    job.progress.Clear();
    return job.anyFailure ? kExitFileFailed : kExitOk;
}

void SplitOneAtATime(Job& job, model::Automation& automation) {
    for (int i = 0; i < job.total(); ++i) {
        const QString& file = job.inputs().at(i);
        job.progress.Show(i, job.total(), GetFileName(file));
        job.host.BeginSubject(file);
        FileOutcome outcome = StartOutcome(file);
        try {
            SplitFile(job.options, automation, job.host, job.outArgument(), job.inputs(), outcome);
        } catch (const ProgramEnded&) {
            job.unfinished[std::size_t(i)] = 1;
            throw;
        }
        ++job.filesDone;
        job.Finish(outcome);
    }
    automation.EndJob();
}

// How the pieces of the job's files may come to share names.
NameSharing SharingOf(const Options& options) {
    if (!options.nameTemplate) return NameSharing::Stems;
    return options.nameTemplate->uses(NameTemplate::Placeholder::Stem) ? NameSharing::StemPrefixes : NameSharing::All;
}

}  // namespace

int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host, Console& console) {
    return RunJob(options, host, console, [&](Job& job) { SplitOneAtATime(job, automation); });
}

int RunSplitCommand(const Options& options, const Backend& backend, ConsoleHost& host, Console& console) {
    return RunJob(options, host, console, [&](Job& job) {
        std::vector<std::vector<int>> groups = SameNameGroups(job.inputs(), SharingOf(options));
        if (const int slots = SlotCount(options.jobs, groups.size()); slots > 1)
            return SplitAtOnce(job, backend, std::move(groups), slots);
        const auto automation = backend.makeAutomation(options, WritersAhead(options.jobs, 1));
        SplitOneAtATime(job, *automation);
    });
}

int RunCommandLine(const QStringList& arguments, Console& console, const Backend& backend) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        console.out << HelpText();
        return kExitOk;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        console.out << VersionText() << "\n";
        return kExitOk;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        console.err << UsageErrorText(*error) << "\n";
        return kExitUsage;
    }
    const Options& options = std::get<Options>(parsed);
    ConsoleHost host(console.err, options.verbose);
    try {
        return RunSplitCommand(options, backend, host, console);
    } catch (const ProgramEnded&) {
        return kExitFileFailed;
    }
}

}  // namespace drennic::cli
