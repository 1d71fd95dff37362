#pragma once

// A helper program and every process it starts, ended together: a process group on POSIX, a job
// object on Windows. A group is named by a number (0 for none) that signal handlers can keep.

class QProcess;

namespace drennic {

using ProcessGroup = long long;

// Makes `process` lead a group of its own once started. Call before QProcess::start.
void LeadOwnGroup(QProcess& process);

// The group of a started process that LeadOwnGroup prepared; 0 when none could be made. On
// Windows the group also ends when this program does, whatever way it ends.
ProcessGroup GroupOf(QProcess& process);

// Ends every process of the group at once. Async-signal-safe on POSIX.
void KillGroup(ProcessGroup group) noexcept;

// Gives back what the group's number holds (Windows: the job's handle); the number is then unused.
void ReleaseGroup(ProcessGroup group) noexcept;

}  // namespace drennic
