#include "cli/StopSignals.h"

#include "core/Interruption.h"

#include <csignal>
#include <cstdio>
#include <windows.h>

namespace drennic::cli {
namespace {

// The console's events as the signals they stand for on POSIX: Ctrl-C and Ctrl-Break are SIGINT;
// closing the console, logging off and shutting down are SIGTERM.
int SignalFor(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM; }

// The job is asked to stop too: the other threads run on while this removes, and a job that ends
// first (no new file is begun from now on) then exits as stopped. The process ends as _exit ends it
// on POSIX: no static destructor or DLL detach runs while the other threads are still at work.
void EndAtOnce(int signal) {
    if (!StopRequested()) RequestStop(signal);
    UndoAtOnce();
    std::fputs("drennic-split: interrupted at once\n", stderr);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), UINT(ExitStatusForSignal(signal)));
}

// Runs on a thread of its own that the system starts. The first Ctrl-C asks the job to stop; a
// second one ends the program at once. Closing the console leaves no time to wait (the system ends
// the process when this returns, or a few seconds later): what is being written is removed and
// LibreOffice killed at once.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = SignalFor(event);
    const bool waits = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    if (waits && !StopRequested()) {
        RequestStop(signal);
        return TRUE;
    }
    EndAtOnce(signal);
    return TRUE;
}

}  // namespace

void InstallStopSignals() { ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

}  // namespace drennic::cli
