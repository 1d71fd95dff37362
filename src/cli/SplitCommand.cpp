#include "cli/SplitCommand.h"

#include "cli/FilesAtOnce.h"
#include "cli/StopSignals.h"

#include "core/Failure.h"
#include "core/ErrorReport.h"
#include "core/Interruption.h"
#include "core/Leftovers.h"
#include "folders/FolderTree.h"
#include "office/ContentSniff.h"
#include "office/Routes.h"
#include "split/CutFileByInterval.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTime>
#include <atomic>
#include <exception>
#include <algorithm>
#include <limits>
#include <optional>

namespace drennic::cli {
namespace {

bool HasExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

// The files of one folder tree, as a folder dropped on the list gives them, keeping those with one
// of the extensions. A folder that cannot be listed is reported and the walk goes on.
QStringList FolderTreeFilesWith(Host& host, const QString& folder, const QStringList& extensions) {
    Procedure walk(host, QStringLiteral("in drennic-split.FolderTreeFiles "));
    QStringList files;
    for (const QString& path : FolderTreeFiles(host, QDir::toNativeSeparators(folder), QStringLiteral("*.*"), &walk))
        if (HasExtension(GetFileName(path), extensions)) files << QDir::cleanPath(path);
    return files;
}

// What the job did with one input file.
struct FileOutcome {
    QString path;
    std::optional<int> slides;
    QStringList pieces;
    std::vector<ConsoleReport> failures;
    std::optional<QStringList> sections;  // with --by-section: the section of each piece
    QString note;                         // said after the summary, such as a deck without sections
    QString route;                        // how the deck was opened ("native", "LibreOffice"); "" unknown
    bool skipped = false;                 // with --skip-existing: its pieces were all there already
};

// How one file is cut: the planned pieces, or every `every` slides when there is no plan.
struct FilePlan {
    std::vector<PlannedPiece> pieces;
    std::int32_t every = 1;
    std::optional<QStringList> sections;
    QString note;
};

// One piece per section that holds slides, named after it; a deck without sections is one piece.
FilePlan SectionPlan(const std::vector<DeckSection>& sections) {
    FilePlan plan;
    plan.sections = QStringList();
    if (sections.empty()) {
        plan.every = std::numeric_limits<std::int32_t>::max();
        plan.note = QStringLiteral("the deck has no sections: one piece of every slide");
        return plan;
    }
    for (const DeckSection& section : sections) {
        if (section.slides.empty()) continue;
        const auto [first, last] = std::minmax_element(section.slides.begin(), section.slides.end());
        const QString safeName = SafeSectionName(section.name);
        plan.pieces.push_back({*first, *last, safeName.isEmpty() ? QString() : u'-' + safeName});
        plan.sections->append(section.name);
    }
    return plan;
}

// Throws when --by-section cannot read the deck's sections.
FilePlan PlanFor(const Options& options, const QString& file, const SectionReader& readSections) {
    if (!options.ranges.empty()) return FilePlan{options.ranges, 1, std::nullopt, QString()};
    if (!options.bySection) return FilePlan{{}, options.every, std::nullopt, QString()};
    if (!readSections) throw Failure(QStringLiteral("Sections cannot be read here."));
    return SectionPlan(readSections(file));
}

// The slide count of a presentation, read through the object model without changing anything.
int CountSlides(model::Automation& automation, const QString& file) {
    const auto app = automation.CreateObject(QString::fromLatin1(model::kPresentationClass));
    struct QuitAtEnd {
        std::shared_ptr<model::Application> app;
        ~QuitAtEnd() {
            try {
                app->Quit();
            } catch (const std::exception&) {
            }
        }
    } quit{app};
    const auto presentation = app->Presentations()->Open(file);
    const int count = presentation->Slides()->Count();
    presentation->Close();
    return count;
}

// --format applies to the decks that are not packages already.
QString PieceExtensionFor(const QString& file, const QString& format) {
    if (format.isEmpty() || !office::NeedsOffice(office::SniffPresentationFile(file))) return QString();
    return format;
}

QString PiecePath(const QString& file, const QString& outFolder, int number, const QString& nameSuffix,
                  const CutOptions& cut) {
    return QDir::cleanPath(CollapseBackslashes(outFolder + GetFileName(PieceName(file, number, nameSuffix, cut))));
}

// The piece names a split would give, as the split itself names them; a Failure when the plan
// reaches past the deck's end.
QStringList PieceNames(const QString& file, const QString& outFolder, int slides, const FilePlan& plan,
                       const CutOptions& cut) {
    QStringList names;
    if (plan.pieces.empty()) {
        const int pieces = slides == 0 ? 0 : int((std::int64_t(slides) + plan.every - 1) / plan.every);
        for (int i = 1; i <= pieces; ++i) names << PiecePath(file, outFolder, i, QString(), cut);
        return names;
    }
    if (const QString problem = PlanProblem(plan.pieces, slides); !problem.isEmpty())
        throw Failure(FailureKind::OutsideDeck, problem);
    for (std::size_t i = 0; i < plan.pieces.size(); ++i)
        names << PiecePath(file, outFolder, int(i + 1), plan.pieces[i].nameSuffix, cut);
    return names;
}

// How many slides each piece of the plan holds, in the order PieceNames gives them.
std::vector<int> PieceSlideCounts(int slides, const FilePlan& plan) {
    std::vector<int> counts;
    if (!plan.pieces.empty()) {
        for (const PlannedPiece& piece : plan.pieces) counts.push_back(piece.last - piece.first + 1);
        return counts;
    }
    for (std::int64_t first = 0; first < slides; first += plan.every)
        counts.push_back(int(std::min<std::int64_t>(plan.every, slides - first)));
    return counts;
}

// With --skip-existing: whether every piece the file would give is in the output folder already,
// each holding as many slides as it would hold now (read from the piece, so pieces of another N are
// not taken for done). Fills the outcome when they are. Anything that cannot be read says no: the
// split then reports what is wrong.
bool PiecesAlreadyThere(model::Automation& automation, const QString& file, const QString& outArgument,
                        const FilePlan& plan, const CutOptions& cut, FileOutcome& outcome) {
    try {
        const int slides = CountSlides(automation, file);
        const QStringList names = PieceNames(file, outArgument, slides, plan, cut);
        const std::vector<int> counts = PieceSlideCounts(slides, plan);
        if (names.isEmpty() || std::size_t(names.size()) != counts.size()) return false;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!QFileInfo(names[i]).isFile() || CountSlides(automation, names[i]) != counts[std::size_t(i)])
                return false;
        outcome.slides = slides;
        outcome.pieces = names;
        outcome.skipped = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QJsonObject ToJson(const FileOutcome& outcome, bool dryRun) {
    QStringList lines;
    for (const ConsoleReport& report : outcome.failures) lines << report.line;
    QJsonObject object{
        {QStringLiteral("path"), outcome.path},
        {QStringLiteral("slides"), outcome.slides ? QJsonValue(*outcome.slides) : QJsonValue()},
        {QStringLiteral("pieces"), QJsonArray::fromStringList(outcome.pieces)},
        {QStringLiteral("failures"), QJsonArray::fromStringList(lines)},
    };
    // What went wrong with the file, for scripts: the kind and step of its first report, the one
    // the console shows.
    if (!outcome.failures.empty()) {
        const ConsoleReport& first = outcome.failures.front();
        object.insert(QStringLiteral("kind"), FailureKindName(first.kind));
        object.insert(QStringLiteral("step"), first.step > 0 ? QJsonValue(first.step) : QJsonValue());
    }
    if (outcome.sections) object.insert(QStringLiteral("sections"), QJsonArray::fromStringList(*outcome.sections));
    if (!outcome.note.isEmpty()) object.insert(QStringLiteral("note"), outcome.note);
    if (!outcome.route.isEmpty()) object.insert(QStringLiteral("route"), outcome.route);
    if (dryRun) object.insert(QStringLiteral("dryRun"), true);
    if (outcome.skipped) object.insert(QStringLiteral("skipped"), true);
    return object;
}

void PrintSummary(QTextStream& out, const FileOutcome& outcome, bool dryRun, bool verbose) {
    out << outcome.path << ": ";
    if (outcome.slides) out << *outcome.slides << (*outcome.slides == 1 ? " slide, " : " slides, ");
    out << outcome.pieces.size() << (outcome.pieces.size() == 1 ? " piece" : " pieces");
    if (outcome.skipped)
        out << " already there (skipped)";
    else if (!dryRun)
        out << " written";
    if (!outcome.failures.empty()) out << ", " << outcome.failures.size() << " failure(s)";
    if (!outcome.note.isEmpty()) out << " (" << outcome.note << ")";
    if (verbose && !outcome.route.isEmpty()) out << " [opened: " << outcome.route << "]";
    out << "\n";
    if (!dryRun) return out.flush();
    for (qsizetype i = 0; i < outcome.pieces.size(); ++i) {
        out << "  " << outcome.pieces[i];
        if (outcome.sections && i < outcome.sections->size())
            out << "  (section \"" << outcome.sections->at(i) << "\")";
        out << "\n";
    }
    out.flush();
}

// A one-line bar on a terminal: "[########------------]  3/10 Deck.pptx".
class ProgressBar {
public:
    ProgressBar(QTextStream& err, bool shown) : err_(err), shown_(shown) {}
    void Show(int done, int total, const QString& name) {
        if (!shown_) return;
        constexpr int kWidth = 24;
        const int filled = total ? done * kWidth / total : kWidth;
        err_ << "\r\033[K[" << QString(filled, u'#') << QString(kWidth - filled, u'-') << "] " << done << "/" << total
             << " " << name;
        err_.flush();
        visible_ = true;
    }
    void Clear() {
        if (!visible_) return;
        err_ << "\r\033[K";
        err_.flush();
        visible_ = false;
    }

private:
    QTextStream& err_;
    bool shown_;
    bool visible_ = false;
};

}  // namespace

const QStringList& PackageFormats() {
    static const QStringList formats = {QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppsx"),
                                        QStringLiteral("ppsm"), QStringLiteral("potx"), QStringLiteral("potm")};
    return formats;
}

const QStringList& PresentationExtensions() {
    static const QStringList extensions = {
        QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppsx"), QStringLiteral("ppsm"),
        QStringLiteral("potx"), QStringLiteral("potm"), QStringLiteral("ppt"),  QStringLiteral("pps"),
        QStringLiteral("pot"),  QStringLiteral("odp"),  QStringLiteral("otp"),  QStringLiteral("fodp"),
    };
    return extensions;
}

QString OneLineReport(const StepReport& report) {
    const QString where = report.routine + QStringLiteral("at line ") + QString::number(report.step);
    return report.description.simplified() + QStringLiteral(" (") + where.simplified() + u')';
}

std::vector<ConsoleReport> ConsoleHost::TakeReports() {
    std::vector<ConsoleReport> taken;
    taken.swap(reports_);
    return taken;
}

void ConsoleHost::BeginSubject(const QString& file) {
    subject_ = file;
    shownForSubject_ = 0;
    hiddenForSubject_ = 0;
}

void ConsoleHost::EndSubject() {
    if (hiddenForSubject_ > 0)
        PrintLine(QStringLiteral("(and %1 more %2 for this file; --verbose shows them)")
                      .arg(hiddenForSubject_)
                      .arg(hiddenForSubject_ == 1 ? QStringLiteral("report") : QStringLiteral("reports")));
    BeginSubject(QString());
}

void ConsoleHost::PrintLine(const QString& text) {
    if (beforeWrite) beforeWrite();
    err_ << kProgramName << ": " << (subject_.isEmpty() ? QString() : subject_ + QStringLiteral(": ")) << text << "\n";
    err_.flush();
}

// The first report of a file says what went wrong; the ones after it mostly follow from it.
void ConsoleHost::Keep(ConsoleReport report, const QString& shown) {
    const QString line = report.line;
    reports_.push_back(std::move(report));
    if (!verbose_ && !subject_.isEmpty() && shownForSubject_ > 0) {
        ++hiddenForSubject_;
    } else {
        ++shownForSubject_;
        PrintLine(verbose_ ? line : shown);
    }
}

void ConsoleHost::ShowReport(const StepReport& report) {
    Keep(ConsoleReport{OneLineReport(report), report.kind, report.step}, report.description.simplified());
}

void ConsoleHost::ShowFailure(const std::exception& failure) {
    const QString line = DescribeException(failure).simplified();
    Keep(ConsoleReport{line, KindOfException(failure), 0}, line);
}

MessageAnswer ConsoleHost::MessageBox(const QString& text, MessageButtons buttons, MessageIcon, const QString&) {
    Keep(ConsoleReport{text.simplified(), FailureKind::Other, 0}, text.simplified());
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void ConsoleHost::Yield() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double ConsoleHost::TimeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension, QStringList& missing) {
    const QStringList extensions = extension.isEmpty() ? PresentationExtensions() : QStringList{extension};
    QStringList files;
    for (const QString& path : paths) {
        if (FolderExists(path))
            files << FolderTreeFilesWith(host, path, extensions);
        else if (FileExists(path))
            files << QDir::cleanPath(path);
        else
            missing << path;
    }
    return files;
}

QStringList ShareOf(const QStringList& files, const Shard& shard) {
    if (shard.count <= 1) return files;
    std::vector<qsizetype> order(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return files[a].compare(files[b], Qt::CaseSensitive) < 0; });
    std::vector<bool> taken(files.size(), false);
    for (std::size_t rank = std::size_t(shard.index); rank < order.size(); rank += std::size_t(shard.count))
        taken[order[rank]] = true;
    QStringList share;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (taken[i]) share << files[i];
    return share;
}

QStringList PathsOfList(const QByteArray& list, bool nullSeparated) {
    QStringList paths;
    for (const QByteArray& entry : list.split(nullSeparated ? '\0' : '\n')) {
        const QByteArray path = !nullSeparated && entry.endsWith('\r') ? entry.chopped(1) : entry;
        if (!path.isEmpty()) paths << QFile::decodeName(path);
    }
    return paths;
}

namespace {

// Cuts one file (or, on a dry run, names its pieces) as the plan says.
void SplitFile(const Options& options, model::Automation& automation, ConsoleHost& host, const QString& outArgument,
               const QStringList& jobInputs, const SectionReader& readSections, FileOutcome& outcome) {
    const QString& file = outcome.path;
    FilePlan plan;
    try {
        plan = PlanFor(options, file, readSections);
    } catch (const std::exception& e) {
        host.ShowFailure(e);
        return;
    }
    outcome.note = plan.note;
    outcome.sections = plan.sections;
    CutOptions cut;
    cut.plan = plan.pieces;
    cut.jobInputs = jobInputs;
    cut.pieceExtension = PieceExtensionFor(file, options.format);
    if (options.dryRun) {
        try {
            outcome.slides = CountSlides(automation, file);
            outcome.route = office::RouteTaken(file);
            outcome.pieces = PieceNames(file, outArgument, *outcome.slides, plan, cut);
        } catch (const std::exception& e) {
            host.ShowFailure(e);
        }
        return;
    }
    if (options.skipExisting && PiecesAlreadyThere(automation, file, outArgument, plan, cut, outcome)) return;
    const CutResult result = CutFileByInterval(host, automation, file, plan.every, outArgument, cut);
    if (result.inputFound) outcome.slides = result.slideCount;
    outcome.route = office::RouteTaken(file);
    for (const QString& piece : result.piecesSaved) outcome.pieces << QDir::cleanPath(piece);
    if (outcome.pieces.isEmpty() && outcome.sections) outcome.sections->clear();
}

// What every way of running the job shares: its files, where their pieces go, and what it has
// written so far.
struct Job {
    Job(const Options& jobOptions, ConsoleHost& jobHost, Console& jobConsole)
        : options(jobOptions),
          host(jobHost),
          console(jobConsole),
          progress(jobConsole.err, jobConsole.errIsTerminal && !jobOptions.quiet) {}

    // Writes a file's result (its summary or JSON line) and notes whether it failed.
    void Write(const FileOutcome& outcome) {
        anyFailure = anyFailure || !outcome.failures.empty();
        progress.Clear();
        if (options.json)
            console.out << QJsonDocument(ToJson(outcome, options.dryRun)).toJson(QJsonDocument::Compact) << "\n";
        else
            PrintSummary(console.out, outcome, options.dryRun, options.verbose);
        console.out.flush();
    }

    // Ends the host's reports of the file and writes its result with them.
    void Finish(FileOutcome& outcome) {
        host.EndSubject();
        outcome.failures = host.TakeReports();
        Write(outcome);
    }

    int total() const { return int(inputs.size()); }

    const Options& options;
    ConsoleHost& host;
    Console& console;
    ProgressBar progress;
    QStringList inputs;   // absolute, in input order
    QString outArgument;  // the output folder, ending with its separator
    bool anyFailure = false;
    // When the job is stopped from outside: how many files were done, and which were in hand.
    std::atomic<int> filesDone{0};
    std::vector<char> unfinished;  // by input index
};

FileOutcome StartOutcome(const QString& path) {
    return FileOutcome{path, std::nullopt, {}, {}, std::nullopt, QString(), QString()};
}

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

    const QString outFolder =
        QDir(job.options.outFolder.isEmpty() ? QDir::currentPath() : job.options.outFolder).absolutePath();
    if (!job.options.dryRun && !QDir().mkpath(outFolder)) {
        job.console.err << kProgramName << ": cannot create the output folder " << outFolder << "\n";
        return false;
    }
    job.outArgument = outFolder + QDir::separator();
    for (const QString& file : inputs) job.inputs << QFileInfo(file).absoluteFilePath();
    job.unfinished.assign(std::size_t(job.total()), 0);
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
        if (job.unfinished[i]) names << GetFileName(job.inputs[qsizetype(i)]);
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

void SplitOneAtATime(Job& job, model::Automation& automation, const SectionReader& readSections) {
    for (int i = 0; i < job.total(); ++i) {
        const QString& file = job.inputs[i];
        job.progress.Show(i, job.total(), GetFileName(file));
        job.host.BeginSubject(file);
        FileOutcome outcome = StartOutcome(file);
        try {
            SplitFile(job.options, automation, job.host, job.outArgument, job.inputs, readSections, outcome);
        } catch (const ProgramEnded&) {
            job.unfinished[std::size_t(i)] = 1;
            throw;
        }
        ++job.filesDone;
        job.Finish(outcome);
    }
    automation.EndJob();
}

// What a file split in a slot gave: its messages as the console would have shown them, its outcome,
// and whether the program ended while it was being split.
struct SlotResult {
    QString messages;
    FileOutcome outcome;
    bool programEnded = false;
};

// A slot of a job that splits files at once: an application of its own for the slot's files, and a
// console host for each file that keeps its messages to be written with its result.
class SplitSlot : public SlotWorker {
public:
    SplitSlot(Job& job, const Backend& backend, std::vector<SlotResult>& results, std::atomic<int>& piecesSaved)
        : job_(job),
          backend_(backend),
          automation_(backend.makeAutomation(job.options)),
          results_(results),
          piecesSaved_(piecesSaved) {}
    ~SplitSlot() override { automation_->EndJob(); }

    bool Work(int index) override {
        SlotResult& result = results_[std::size_t(index)];
        const QString& file = job_.inputs[index];
        QTextStream messages(&result.messages);
        ConsoleHost host(messages, job_.options.verbose);
        host.BeginSubject(file);
        result.outcome = StartOutcome(file);
        try {
            SplitFile(job_.options, *automation_, host, job_.outArgument, job_.inputs, backend_.readSections,
                      result.outcome);
        } catch (const ProgramEnded&) {
            result.programEnded = true;
            job_.unfinished[std::size_t(index)] = 1;
            return false;
        }
        ++job_.filesDone;
        host.EndSubject();
        result.outcome.failures = host.TakeReports();
        piecesSaved_ += int(result.outcome.pieces.size());
        return true;
    }

private:
    Job& job_;
    const Backend& backend_;
    const std::unique_ptr<model::Automation> automation_;
    std::vector<SlotResult>& results_;
    std::atomic<int>& piecesSaved_;
};

// The bar's text while files are split at once: the pieces saved so far and the files in hand.
QString ProgressText(const Job& job, int piecesSaved, const std::vector<int>& working) {
    QStringList names;
    for (int index : working) names << GetFileName(job.inputs[index]);
    return QStringLiteral("%1 %2 %3").arg(piecesSaved).arg(piecesSaved == 1 ? "piece" : "pieces", names.join(u' '));
}

// The bytes of each group's files: what splitting them takes grows with them.
std::vector<long long> GroupBytes(const Job& job, const std::vector<std::vector<int>>& groups) {
    std::vector<long long> bytes;
    for (const std::vector<int>& group : groups) {
        long long total = 0;
        for (int index : group) total += QFileInfo(job.inputs[index]).size();
        bytes.push_back(total);
    }
    return bytes;
}

void SplitAtOnce(Job& job, const Backend& backend, std::vector<std::vector<int>> groups, int slots) {
    std::vector<SlotResult> results(std::size_t(job.total()));
    std::vector<long long> weights = GroupBytes(job, groups);
    std::atomic<int> piecesSaved{0};
    bool programEnded = false;
    const FilesAtOnceJob filesAtOnce{std::move(groups),
                                     std::move(weights),
                                     slots,
                                     [&] { return std::make_unique<SplitSlot>(job, backend, results, piecesSaved); },
                                     [&](int index) {
                                         SlotResult& result = results[std::size_t(index)];
                                         job.progress.Clear();
                                         job.console.err << result.messages;
                                         job.console.err.flush();
                                         programEnded = result.programEnded;
                                         if (!programEnded) job.Write(result.outcome);
                                         result = SlotResult{};
                                     },
                                     [&](int finished, const std::vector<int>& working) {
                                         job.progress.Show(finished, job.total(),
                                                           ProgressText(job, piecesSaved, working));
                                     }};
    RunFilesAtOnce(filesAtOnce);
    if (programEnded) throw ProgramEnded();
}

int SlotCount(int jobs, std::size_t groups) {
    const int wanted = jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
    return int(std::min(std::size_t(wanted), groups));
}

}  // namespace

int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host, Console& console,
                    const SectionReader& readSections) {
    return RunJob(options, host, console, [&](Job& job) { SplitOneAtATime(job, automation, readSections); });
}

int RunSplitCommand(const Options& options, const Backend& backend, ConsoleHost& host, Console& console) {
    return RunJob(options, host, console, [&](Job& job) {
        std::vector<std::vector<int>> groups = SameNameGroups(job.inputs);
        if (const int slots = SlotCount(options.jobs, groups.size()); slots > 1)
            return SplitAtOnce(job, backend, std::move(groups), slots);
        const auto automation = backend.makeAutomation(options);
        SplitOneAtATime(job, *automation, backend.readSections);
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
