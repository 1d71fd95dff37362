#pragma once

// Asking a running program to stop as the platform's users do (ProgramStopsPosix.cpp: signals;
// ProgramStopsWindows.cpp: the console's control events).

#include <QProcess>
#include <functional>
#include <vector>

namespace drennic::testing {

struct ProgramStop {
    const char* name;
    // The exit status of a program stopped this way, as drennic-split gives it (128 + the signal).
    int exitCode;
    // Whether the program ends at once, with no step finished (a second Ctrl-C, a closed console):
    // what it was writing is removed, its private folder is left for the next run to remove.
    bool atOnce;
    std::function<void(const QProcess&)> send;
};

// POSIX: SIGINT, SIGTERM, SIGHUP and SIGINT twice. Windows: Ctrl-C, Ctrl-Break, Ctrl-C twice and
// closing the console.
std::vector<ProgramStop> ProgramStops();

// Readies `process`, before it starts, for the stops (Windows: a console of its own, hidden).
void PrepareForStops(QProcess& process);

}  // namespace drennic::testing
