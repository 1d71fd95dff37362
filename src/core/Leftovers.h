#pragma once

// Temporary files and folders made so that what a killed run leaves behind is removed by the next
// one. Each carries a lock (flock on POSIX, an open handle sharing all but exclusive opening on
// Windows; core/PlatformFiles.h) for as long as the run that made it works on it: a lock that is
// free means its run has ended, whatever way it ended. Nothing is removed that does not have our
// naming pattern, nor anything whose lock a live run holds.

#include "core/Interruption.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>

namespace drennic {

// Private folders are made in the system's temporary folder as "drennic-XXXXXX" holding this file.
inline constexpr char kPrivateFolderPrefix[] = "drennic-";
inline constexpr char kPrivateFolderLock[] = "drennic.lock";

// A private folder in the system's temporary folder (or in `parent`) with its lock held while the
// object lives; the destructor removes the folder.
class LockedFolder {
public:
    explicit LockedFolder(const QString& parent = QString());
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Removes the folder now, giving up its lock on the way (Windows removes no folder holding a
    // file that is open); the object keeps its path. Once is enough: later calls do nothing.
    void remove();

    bool isValid() const { return !path_.isEmpty(); }
    const QString& errorString() const { return error_; }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }

private:
    QString path_;
    QString error_;
    std::intptr_t lock_ = -1;  // the platform's open file holding the lock
    bool removed_ = false;
};

// Whether file bytes are flushed to the disk before a temporary file is renamed into place (and the
// folder's entry after), so a file in place survives a power cut. On by default. Process-wide (an
// atomic flag), set once before a job's files are split.
void SetFlushBeforeRename(bool flush);
bool FlushBeforeRename();

// A hidden temporary file beside `target` (".Deck-0001.pptx.1a2b3c4d.tmp"), created empty and
// locked at once, for writing the target's new content. Removed when the object goes unless it was
// moved onto the target. On a stop that cannot wait (UndoAtOnce) it is removed too.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& target);  // throws Failure
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const QString& path() const { return path_; }
    const QString& target() const { return target_; }
    // The temporary file open for writing (a C descriptor), for its bytes to be written through:
    // then a stop that cannot wait removes it on Windows too. -1 when it could not be opened, and
    // the file is written through its path.
    int handle() const { return writable_; }
    // Opens `file` to write the temporary's bytes: through handle() where there is one.
    bool openForWriting(QFile& file) const;

    // Replaces the target with the finished file in one step (flushed first, see
    // FlushBeforeRename). Throws Failure, removing the temporary file.
    void moveIntoPlace();

private:
    QString target_;
    QString path_;
    std::intptr_t lock_ = -1;  // the platform's open file holding the lock
    int writable_ = -1;
    std::optional<RemovedAtOnce> removedAtOnce_;
    bool moved_ = false;
};

// Whether a file name has the pattern of TemporaryBeside's files.
bool IsTemporaryFileName(const QString& name);

// Removes the temporary files of TemporaryBeside's pattern in `folder` whose lock is free; returns
// how many. Such a file is locked before its name appears, so a free lock means its run has ended.
// (Where a filesystem cannot make a file unnamed, a staging file, ".Deck-0001.pptx.1a2b3c4d.tmp.new",
// lives until the lock is taken: one made in the last minute is left.)
int RemoveStaleTemporaryFiles(const QString& folder);

// Removes the private folders in `parent` (default: the system's temporary folder) whose lock is
// free; returns how many. Only folders with our prefix and lock file, owned by this user. Processes
// of this user still working in such a folder (LibreOffice outliving a killed run) are killed first.
int RemoveStalePrivateFolders(const QString& parent = QString());

}  // namespace drennic
