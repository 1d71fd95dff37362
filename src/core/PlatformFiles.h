#pragma once

// The platform's calls behind Leftovers and UndoAtOnce (PlatformFilesPosix.cpp,
// PlatformFilesWindows.cpp). A lock is an open file of this run that the system gives up when the
// run ends, however it ends: flock on POSIX; on Windows the open handle itself, whose sharing mode
// lets others read, write, rename and delete the file but not open it for themselves alone.

#include <QByteArray>
#include <QString>
#include <cstdint>

class QFileInfo;

namespace drennic::platform_files {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Where a file cannot be made unnamed and then named (POSIX filesystems without O_TMPFILE), it is
// made under its name with this suffix, locked, then renamed; a folder's lock file likewise under
// kLockStaging. Windows creates a file and its lock in one call and needs neither.
inline constexpr char kStagingSuffix[] = ".new";
inline constexpr char kLockStaging[] = ".lock-staging";

// Opens an existing file of ours for its lock, never through a symbolic link; kNoHandle when it
// cannot be opened (on Windows also when a live run holds it).
Handle OpenForLock(const QString& path);
// True when the lock on the open file was free and is now ours.
bool TakeFreeLock(Handle handle);
void Close(Handle& handle);
// A C descriptor to write the locked file's bytes through, or -1: on POSIX the lock's own (the lock
// is one); on Windows one of its own that shares deletion as the lock does, so that a stop that
// cannot wait removes the file while it is being written (Windows deletes no file held open by a
// handle that does not share deletion). ReleaseWritable gives it up.
int OpenWritable(const QString& path, Handle lock);
void ReleaseWritable(int& descriptor);

// Creates `path`, empty, so that its name appears only once it is locked. kNoHandle on failure,
// with `nameTaken` set when the name exists already.
Handle MakeLockedFile(const QString& path, bool& nameTaken);
// A new private folder "<base>/<prefix>XXXXXX", or empty with `error` set.
QString MakePrivateFolder(const QString& base, const QString& prefix, QString& error);
// The folder's lock file `lockName`, locked before its name appears; kNoHandle on failure.
Handle MakeFolderLock(const QString& folder, const QString& lockName);

// Writes the file's bytes through to the disk; false when it cannot, `diskFull` saying why.
bool FlushFile(const QString& path, Handle handle, bool& diskFull);
// Moves `from` onto `to`, replacing a file there in one step; `flushed` also brings the change of
// names to the disk before returning.
bool MoveReplacing(const QString& from, const QString& to, bool flushed);

// Whether an entry of the temporary folder belongs to this user (shared temporary folders).
bool OwnedByThisUser(const QFileInfo& entry);
// Ends this user's processes still working in `folder` that a killed run left behind.
void KillProcessesNaming(const QString& folder);

// UndoAtOnce's removal of a file, safe in a signal handler: the path in the form it takes, and
// the removal.
QByteArray AtOnceName(const QString& path);
void RemoveAtOnce(const char* name) noexcept;
// A pause of 10 ms, safe in a signal handler.
void PauseAtOnce() noexcept;

}  // namespace drennic::platform_files
