#include "support/ProgramStops.h"

#include <csignal>

namespace drennic::testing {
namespace {

std::function<void(const QProcess&)> Signal(int signal, int times = 1) {
    return [=](const QProcess& process) {
        for (int i = 0; i < times; ++i) ::kill(pid_t(process.processId()), signal);
    };
}

}  // namespace

std::vector<ProgramStop> ProgramStops() {
    return {{"INT", 128 + SIGINT, false, Signal(SIGINT)},
            {"TERM", 128 + SIGTERM, false, Signal(SIGTERM)},
            {"HUP", 128 + SIGHUP, false, Signal(SIGHUP)},
            {"INT twice", 128 + SIGINT, true, Signal(SIGINT, 2)}};
}

void PrepareForStops(QProcess&) {}

}  // namespace drennic::testing
