#pragma once

// Ctrl-C, SIGTERM and SIGHUP for drennic-split (on Windows, through the console's control handler,
// Ctrl-C and Ctrl-Break as SIGINT and closing the console as SIGTERM): the first asks the job to
// stop (it unwinds at its next step, removing what it was writing and stopping LibreOffice) and the
// program then exits with 128 + the signal's number; a second one ends the program at once,
// removing the temporary files being written and killing LibreOffice on its way out.

namespace drennic::cli {

void InstallStopSignals();

// The exit status for a job stopped by `signal`, as shells report it (130 for SIGINT).
inline int ExitStatusForSignal(int signal) { return 128 + signal; }

}  // namespace drennic::cli
