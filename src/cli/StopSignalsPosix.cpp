#include "cli/StopSignals.h"

#include "core/Interruption.h"

#include <csignal>
#include <unistd.h>

namespace drennic::cli {
namespace {

// Only async-signal-safe work here: an atomic store, or unlink, kill, write and _exit.
void OnStopSignal(int signal) {
    if (!StopRequested()) {
        RequestStop(signal);
        return;
    }
    UndoAtOnce();
    constexpr char kLine[] = "drennic-split: interrupted at once\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(ExitStatusForSignal(signal));
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace drennic::cli
