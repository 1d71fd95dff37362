#include "core/ProcessGroup.h"

#include <QProcess>
#include <windows.h>

namespace drennic {

// Processes a member starts join its job by default, so LibreOffice's launcher and the program it
// starts are in the bridge's job.
void LeadOwnGroup(QProcess&) {}

ProcessGroup GroupOf(QProcess& process) {
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job) return 0;
    // The job's processes end when its last handle closes: with this program, however it ends.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    HANDLE member = ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(process.processId()));
    const bool joined = member && ::AssignProcessToJobObject(job, member);
    if (member) ::CloseHandle(member);
    if (joined) return ProcessGroup(reinterpret_cast<quintptr>(job));
    ::CloseHandle(job);
    return 0;
}

void KillGroup(ProcessGroup group) noexcept {
    if (group != 0) ::TerminateJobObject(reinterpret_cast<HANDLE>(quintptr(group)), 1);
}

void ReleaseGroup(ProcessGroup group) noexcept {
    if (group != 0) ::CloseHandle(reinterpret_cast<HANDLE>(quintptr(group)));
}

}  // namespace drennic
