#pragma once

// What drennic-split writes on the console: the reports of a failing file (text, or kept for the JSON
// line), each file's summary or JSON line, and the progress bar.

#include "cli/CommandLine.h"
#include "core/Failure.h"
#include "core/Host.h"
#include "model/ObjectModel.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

namespace drennic::cli {

// A report of the file being split as the console keeps it: its one-line text, its kind and the
// step it came from (0 when it came from no numbered step).
struct ConsoleReport {
    QString line;
    FailureKind kind = FailureKind::Other;
    int step = 0;
    QString file{};  // as the failure names them; "" when it does not
    QString part{};
};

// A Host for the console: reports go to the error stream as one line each and are kept for the
// file being split; nothing is asked and nothing pauses. Only the first report of a file is shown
// (its description), unless verbose: the reports after it mostly follow from it.
class ConsoleHost : public Host {
public:
    explicit ConsoleHost(QTextStream& err, bool verbose = false) : err_(err), verbose_(verbose) {}

    // The reports since the last call.
    std::vector<ConsoleReport> TakeReports();
    // Whether a report came since the last call.
    bool HasReports() const { return !reports_.empty(); }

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

// Where the output goes: the job's streams and whether standard error is a terminal.
struct Console {
    QTextStream& out;
    QTextStream& err;
    bool errIsTerminal = false;
};

// What the job did with one input file.
// Which source slides a piece holds, and its first slide's title.
struct PieceSlides {
    std::int32_t first = 0;
    std::int32_t last = 0;
    QString title;
    bool operator==(const PieceSlides&) const = default;
};

struct FileOutcome {
    QString path;
    std::optional<int> slides;
    QStringList pieces;
    std::vector<ConsoleReport> failures;
    std::optional<QStringList> sections;       // with --by-section: the section of each piece
    QString note;                              // said after the summary, such as a deck without sections
    model::OpenedBy openedBy;                  // how the deck was opened; empty when unknown
    bool skipped = false;                      // with --skip-existing: its pieces were all there already
    std::vector<std::int64_t> estimatedSizes;  // a dry run with --max-size: each piece's estimated bytes
    QStringList overLimit;                     // with --max-size: the pieces over it, a slide each
    std::vector<PieceSlides> pieceSlides;      // by piece, when the plan names them
};

// A file's JSON line (--json): path, slides, pieces, failures, each piece's source slides and first
// title ("pieceSlides"), and what else the outcome holds; the kind and step of its first report
// when it failed.
QJsonObject FileJson(const FileOutcome& outcome, bool dryRun);
// A file's summary line, and on a dry run its pieces one a line.
void PrintSummary(QTextStream& out, const FileOutcome& outcome, bool dryRun, bool verbose);

// A one-line bar on a terminal: "[########------------]  3/10 Deck.pptx".
class ProgressBar {
public:
    ProgressBar(QTextStream& err, bool shown) : err_(err), shown_(shown) {}
    void Show(int done, int total, const QString& name);
    void Clear();

private:
    QTextStream& err_;
    bool shown_;
    bool visible_ = false;
};

}  // namespace drennic::cli
