#pragma once

// Stopping a job from outside, such as by a signal: a flag the job's steps check so it unwinds
// and cleans up as usual, and a short list of what must still be undone when the program has to
// end at once (a second Ctrl-C): the temporary files being written and the helper process groups.
// Both are process-wide and lock-free (atomics and fixed slots), so any thread, or a signal
// handler, may use them.

#include <QString>

namespace drennic {

// Asks the running job to stop; `reason` is the signal number that asked (not 0). Safe to call
// from a signal handler.
void RequestStop(int reason) noexcept;
// What asked the job to stop; 0 when nothing did.
int StopReason() noexcept;
inline bool StopRequested() noexcept { return StopReason() != 0; }

// Throws ProgramEnded when the job was asked to stop. Steps call it before they run.
void ThrowIfStopRequested();

// While it lives, the file at `path` is removed by UndoAtOnce.
class RemovedAtOnce {
public:
    explicit RemovedAtOnce(const QString& path);
    ~RemovedAtOnce();
    RemovedAtOnce(const RemovedAtOnce&) = delete;
    RemovedAtOnce& operator=(const RemovedAtOnce&) = delete;

private:
    int slot_ = -1;
};

// While it lives, the process group `group` is killed by UndoAtOnce.
class KilledAtOnce {
public:
    explicit KilledAtOnce(long long group);
    ~KilledAtOnce();
    KilledAtOnce(const KilledAtOnce&) = delete;
    KilledAtOnce& operator=(const KilledAtOnce&) = delete;

private:
    int slot_ = -1;
};

// Removes the files and kills the process groups registered now. Safe to call from a signal
// handler: it only reads fixed slots and makes system calls that are allowed there.
void UndoAtOnce() noexcept;

// Held while a file is made and registered with RemovedAtOnce. The other threads run on while
// UndoAtOnce removes (on Windows the console's handler is a thread of its own), so UndoAtOnce waits
// for the files being made, briefly, and none is begun once it has started: this throws
// ProgramEnded then.
class MakingFile {
public:
    MakingFile();
    ~MakingFile();
    MakingFile(const MakingFile&) = delete;
    MakingFile& operator=(const MakingFile&) = delete;
};

}  // namespace drennic
