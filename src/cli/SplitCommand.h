#pragma once

// drennic-split: the split job for scripts and batches, without a window. The command line
// (CommandLine.h), the console's output (ConsoleOutput.h), the job's plan (JobPlan.h) and the
// runner of several files at once (SplitAtOnce.h) each have a header of their own.

#include "cli/CommandLine.h"
#include "cli/ConsoleOutput.h"
#include "cli/JobPlan.h"
#include "cli/SplitJob.h"
#include "model/ObjectModel.h"

#include <QStringList>

namespace drennic::cli {

// Runs the job one file after the other with `automation` and returns the exit status.
int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host, Console& console);

// Runs the job with options.jobs files at once (see FilesAtOnce.h), each slot with its own
// application; each file's messages and result are written whole, in input order, and the exit
// status is the one-at-a-time job's. One slot is the one-at-a-time job itself.
int RunSplitCommand(const Options& options, const Backend& backend, ConsoleHost& host, Console& console);

// The whole command: parses the arguments, shows help, version or a usage error, or runs the job
// with the backend. Returns the exit status.
int RunCommandLine(const QStringList& arguments, Console& console, const Backend& backend);

}  // namespace drennic::cli
