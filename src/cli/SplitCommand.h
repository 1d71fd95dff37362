#pragma once

// drennic-split: the split job for scripts and batches, without a window.

#include "core/Failure.h"
#include "core/Host.h"
#include "model/ObjectModel.h"
#include "split/CutFileByInterval.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace drennic::cli {

inline constexpr const char* kProgramName = "drennic-split";

enum ExitStatus : int { kExitOk = 0, kExitFileFailed = 1, kExitUsage = 2 };

// What becomes of a jump to a slide that lands in another piece of the job.
enum class LinkMode {
    Pieces,  // a link to that piece's file at that slide
    None,    // a link that does nothing
};

// One run's share of a batch (--shard K/N): the files whose position in the sorted list of input
// files, counted from 0, is index modulo count (index is K - 1).
struct Shard {
    int index = 0;
    int count = 1;
};

struct Options {
    std::int32_t every = 1;
    bool bySection = false;            // one piece per section
    std::vector<PlannedPiece> ranges;  // one piece per range, in the order given
    LinkMode links = LinkMode::Pieces;
    QString outFolder;  // "" for the current folder
    QString extension;  // without its dot; "" for every presentation type
    QString format;     // package kind for the pieces of legacy and OpenDocument decks; "" for their own
    bool dryRun = false;
    bool skipExisting = false;  // files whose pieces are all in the output folder are not split again
    bool sync = false;          // each piece flushed to the disk before it takes its place
    bool json = false;
    bool quiet = false;
    bool verbose = false;  // every report, with the routine and line it came from
    int jobs = 0;          // files split at once; 0 for the number of cores
    Shard shard;
    QStringList paths;  // the arguments, then the entries of --files-from
};

// A section of a deck: its name and the 1-based positions of its slides.
struct DeckSection {
    QString name;
    std::vector<int> slides;
};
// Reads a deck's sections; throws on a file it cannot read.
using SectionReader = std::function<std::vector<DeckSection>(const QString& file)>;

// Longest section name kept in a piece's name.
inline constexpr int kSectionNameLimit = 60;
// A section's name made safe for a file name on Windows and Linux: characters that cannot appear
// there become "_", trailing dots and spaces go, and the name is cut at kSectionNameLimit.
QString SafeSectionName(const QString& name);

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    QString problem;
};
using ParsedArguments = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

// The pieces --ranges describes ("1-5,8,10-12"), in that order; a UsageError names the range at
// fault (empty, reversed, not a slide number of 1 or more, or overlapping another).
std::variant<std::vector<PlannedPiece>, UsageError> ParseRanges(const QString& text);

// Parses the arguments after the program name.
ParsedArguments ParseArguments(const QStringList& arguments);

QString UsageLine();
QString HelpText();
QString VersionText();
// The one-line hint printed for a usage error.
QString UsageErrorText(const UsageError& error);

// The package kinds --format accepts.
const QStringList& PackageFormats();

// File name extensions of the presentation types a folder is searched for.
const QStringList& PresentationExtensions();

// A report of the file being split as the console keeps it: its one-line text, its kind and the
// step it came from (0 when it came from no numbered step).
struct ConsoleReport {
    QString line;
    FailureKind kind = FailureKind::Other;
    int step = 0;
};

// A Host for the console: reports go to the error stream as one line each and are kept for the
// file being split; nothing is asked and nothing pauses. Only the first report of a file is shown
// (its description), unless verbose: the reports after it mostly follow from it.
class ConsoleHost : public Host {
public:
    explicit ConsoleHost(QTextStream& err, bool verbose = false) : err_(err), verbose_(verbose) {}

    // The reports since the last call.
    std::vector<ConsoleReport> TakeReports();

    // Starts the reports of a file (named at the start of each report line); "" for none.
    void BeginSubject(const QString& file);
    // Ends them: says how many reports were not shown.
    void EndSubject();
    const QString& subject() const { return subject_; }
    // Runs before anything is written (to clear a progress bar).
    std::function<void()> beforeWrite;

    // A failure met outside the numbered steps (planning the file's pieces, a path not there).
    void ShowFailure(const std::exception& failure);

    void ShowReport(const StepReport& report) override;
    MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& caption) override;
    QString InputBox(const QString&, const QString&) override { return QString(); }
    QString OpenFileDialog(const OpenFileRequest&) override { return QString(); }
    QString PickFolder(const QString&, const QString&) override { return QString(); }
    void OpenFolderInBrowser(const QString&) override {}
    void Yield() override;
    double TimeOfDay() override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int shape) override { pointer_ = shape; }
    void SetMouseIcon(const QString&) override {}
    void BringMainWindowToFront() override {}
    void EndProgram() override { throw ProgramEnded(); }
    QString AppTitle() const override { return QString::fromLatin1(kProgramName); }
    void SetAppTitle(const QString&) override {}

private:
    // Keeps a report and shows it (`shown` is its text on the console) unless it follows the file's first.
    void Keep(ConsoleReport report, const QString& shown);
    void PrintLine(const QString& text);

    QTextStream& err_;
    const bool verbose_;
    QString subject_;
    int shownForSubject_ = 0;
    int hiddenForSubject_ = 0;
    std::vector<ConsoleReport> reports_;
    int pointer_ = kPointerDefault;
};

// A step's report as one line: "description (in Routine at line N)".
QString OneLineReport(const StepReport& report);

// The input files for the paths: files as given, folders walked level by level with the rules of a
// folder dropped on the list, keeping the presentation types (or only `extension`). Paths that do
// not exist are returned in `missing`.
QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension, QStringList& missing);

// The share of `files` a run takes: the files whose position in the list sorted by path (compared
// code unit by code unit, so every machine agrees) is shard.index modulo shard.count, kept in the
// order of `files`.
QStringList ShareOf(const QStringList& files, const Shard& shard);

// The paths of a file list (--files-from): one a line, or NUL-separated; empty entries are skipped.
QStringList PathsOfList(const QByteArray& list, bool nullSeparated);

// Where the output goes: the job's streams and whether standard error is a terminal.
struct Console {
    QTextStream& out;
    QTextStream& err;
    bool errIsTerminal = false;
};

// Runs the job one file after the other with `automation` and returns the exit status.
// readSections is needed for --by-section.
int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host, Console& console,
                    const SectionReader& readSections = {});

// What the job works with: the application (made for the options, which choose how links between
// pieces are written) and the section reader. Both are called from several threads when files are
// split at once: each thread makes its own application.
struct Backend {
    std::function<std::unique_ptr<model::Automation>(const Options&)> makeAutomation;
    SectionReader readSections;
};

// Runs the job with options.jobs files at once (see FilesAtOnce.h), each slot with its own
// application; each file's messages and result are written whole, in input order, and the exit
// status is the one-at-a-time job's. One slot is the one-at-a-time job itself.
int RunSplitCommand(const Options& options, const Backend& backend, ConsoleHost& host, Console& console);

// The whole command: parses the arguments, shows help, version or a usage error, or runs the job
// with the backend. Returns the exit status.
int RunCommandLine(const QStringList& arguments, Console& console, const Backend& backend);

}  // namespace drennic::cli
