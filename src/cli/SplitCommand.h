#pragma once

// drennic-split: the split job for scripts and batches, without a window.

#include "core/Failure.h"
#include "core/Host.h"
#include "split/ObjectModel.h"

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

struct Options {
    std::int32_t every = 1;
    QString outFolder;   // "" for the current folder
    QString extension;   // without its dot; "" for every presentation type
    QString format;      // package kind for the pieces of legacy and OpenDocument decks; "" for their own
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    QStringList paths;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    QString problem;
};
using ParsedArguments = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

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

// A Host for the console: report texts go to the error stream as one line each and are kept for the
// file being split; nothing is asked and nothing pauses.
class ConsoleHost : public Host {
public:
    explicit ConsoleHost(QTextStream& err) : err_(err) {}

    // The reports shown since the last call, each as one line.
    QStringList TakeReports();

    // The file being worked on, named at the start of each report line.
    QString subject;
    // Runs before anything is written (to clear a progress bar).
    std::function<void()> beforeWrite;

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
    QTextStream& err_;
    QStringList reports_;
    int pointer_ = kPointerDefault;
};

// The error report as one line: "description (location at line N)".
QString OneLineReport(const QString& reportText);

// The input files for the paths: files as given, folders walked level by level with the rules of a
// folder dropped on the list, keeping the presentation types (or only `extension`). Paths that do
// not exist are returned in `missing`.
QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension,
                              QStringList& missing);

// Where the output goes: the job's streams and whether standard error is a terminal.
struct Console {
    QTextStream& out;
    QTextStream& err;
    bool errIsTerminal = false;
};

// Runs the job and returns the exit status.
int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host,
                    Console& console);

using AutomationFactory = std::function<std::unique_ptr<model::Automation>()>;

// The whole command: parses the arguments, shows help, version or a usage error, or runs the job
// with an application from makeAutomation. Returns the exit status.
int RunCommandLine(const QStringList& arguments, Console& console, const AutomationFactory& makeAutomation);

}  // namespace drennic::cli
