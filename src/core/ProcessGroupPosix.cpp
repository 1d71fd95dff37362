#include "core/ProcessGroup.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace drennic {

void LeadOwnGroup(QProcess& process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

ProcessGroup GroupOf(QProcess& process) { return process.processId(); }

void KillGroup(ProcessGroup group) noexcept {
    if (group > 0) ::kill(pid_t(-group), SIGKILL);
}

void ReleaseGroup(ProcessGroup) noexcept {}

}  // namespace drennic
