#pragma once

// What every way of running drennic-split's job shares: its files, where their pieces go, what it
// has written so far, and splitting one file.

#include "cli/CommandLine.h"
#include "cli/ConsoleOutput.h"
#include "cli/JobPlan.h"
#include "model/ObjectModel.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace drennic::cli {

// What the job works with: the application, made for the options (which choose how links between
// pieces are written) and with the threads it may write a file's pieces ahead with (see
// WritersAhead). It is called from several threads when files are split at once: each thread
// makes its own application.
struct Backend {
    std::function<std::unique_ptr<model::Automation>(const Options&, int writersAhead)> makeAutomation;
};

// A job under way: its options, host and console, its input files and output folder, and what it
// has written so far.
struct Job {
    Job(const Options& jobOptions, ConsoleHost& jobHost, Console& jobConsole)
        : options(jobOptions),
          host(jobHost),
          console(jobConsole),
          progress(jobConsole.err, jobConsole.errIsTerminal && !jobOptions.quiet) {}

    // Writes a file's result (its summary or JSON line) and notes whether it failed.
    void Write(const FileOutcome& outcome);
    // Ends the host's reports of the file and writes its result with them.
    void Finish(FileOutcome& outcome);

    int total() const { return int(inputs_.size()); }

    // The input files (absolute, in input order) and the output folder (ending with its separator),
    // set once while the job is prepared. The slots read them from several threads at once: const
    // access only, so none can detach the list's shared data under the others.
    const QStringList& inputs() const { return inputs_; }
    const QString& outArgument() const { return outArgument_; }
    void SetFiles(QStringList inputs, QString outArgument);

    const Options& options;
    ConsoleHost& host;
    Console& console;
    ProgressBar progress;
    bool anyFailure = false;
    // When the job is stopped from outside: how many files were done, and which were in hand.
    std::atomic<int> filesDone{0};
    std::vector<char> unfinished;  // by input index; each slot writes only its own files' entries

private:
    QStringList inputs_;
    QString outArgument_;
};

// The outcome of a file before anything was done with it.
FileOutcome StartOutcome(const QString& path);

// Cuts one file (or, on a dry run, names its pieces) as its plan says; what went wrong is reported
// to the host.
void SplitFile(const Options& options, model::Automation& automation, ConsoleHost& host, const QString& outArgument,
               const QStringList& jobInputs, FileOutcome& outcome);

}  // namespace drennic::cli
