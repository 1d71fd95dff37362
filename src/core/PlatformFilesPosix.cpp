#include "core/PlatformFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace drennic::platform_files {
namespace {

QByteArray NativeName(const QString& path) { return QFile::encodeName(path); }

// The folder's entry of a renamed file reaches the disk with the folder.
void FlushFolder(const QString& folder) {
    const int handle = ::open(NativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

// Renames `from` to `to` unless `to` exists. Only filesystems without O_TMPFILE come here, and some
// of them lack the atomic no-replace rename too: they get a hard link, which fails on an existing
// name as well, and those without links either (FAT) a rename after a check.
bool RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = NativeName(from);
    const QByteArray target = NativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());  // a staging name left over holds the same, locked file
        return true;
    }
    if (errno == EEXIST || QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// Gives an unnamed file (O_TMPFILE) the name `path`, through its /proc link.
bool NameUnnamedFile(int handle, const QString& path) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(handle);
    return ::linkat(AT_FDCWD, link.constData(), AT_FDCWD, NativeName(path).constData(), AT_SYMLINK_FOLLOW) == 0;
}

// Made unnamed in its folder, locked, then named; where the folder's filesystem or /proc does not
// allow that, made under a staging name, locked, and renamed. -1 with errno (EEXIST when the name
// is taken).
int MakeLocked(const QString& path) {
#ifdef O_TMPFILE
    const int unnamed =
        ::open(NativeName(QFileInfo(path).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        if (::flock(unnamed, LOCK_EX) == 0 && NameUnnamedFile(unnamed, path)) return unnamed;
        const int error = errno;
        ::close(unnamed);
        errno = error;
        if (error == EEXIST) return -1;
    }
#endif
    const QString staging = path + QString::fromLatin1(kStagingSuffix);
    const int handle =
        ::open(NativeName(staging).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (handle < 0) return -1;
    if (::flock(handle, LOCK_EX) == 0 && RenameNoReplace(staging, path)) return handle;
    const int error = errno;
    ::unlink(NativeName(staging).constData());
    ::close(handle);
    errno = error;
    return -1;
}

}  // namespace

Handle OpenForLock(const QString& path) { return ::open(NativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }

bool TakeFreeLock(Handle handle) { return ::flock(int(handle), LOCK_EX | LOCK_NB) == 0; }

void Close(Handle& handle) {
    if (handle >= 0) ::close(int(handle));
    handle = kNoHandle;
}

int OpenWritable(const QString&, Handle lock) { return lock >= 0 ? int(lock) : -1; }

// The descriptor is the lock's, closed with it.
void ReleaseWritable(int& descriptor) { descriptor = -1; }

Handle MakeLockedFile(const QString& path, bool& nameTaken) {
    const int handle = MakeLocked(path);
    nameTaken = handle < 0 && errno == EEXIST;
    return handle;
}

QString MakePrivateFolder(const QString& base, const QString& prefix, QString& error) {
    QByteArray pattern = NativeName(base + u'/' + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    return QFile::decodeName(pattern);
}

// Made under another name and renamed once locked, so another run never finds the lock file
// unlocked while this run is alive.
Handle MakeFolderLock(const QString& folder, const QString& lockName) {
    const QString staging = folder + u'/' + QString::fromLatin1(kLockStaging);
    const int handle = ::open(NativeName(staging).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0) return kNoHandle;
    if (::flock(handle, LOCK_EX) != 0 ||
        ::rename(NativeName(staging).constData(), NativeName(folder + u'/' + lockName).constData()) != 0) {
        ::close(handle);
        return kNoHandle;
    }
    return handle;
}

bool FlushFile(const QString&, Handle handle, bool& diskFull) {
    if (handle < 0 || ::fsync(int(handle)) == 0) return true;
    diskFull = errno == ENOSPC;
    return false;
}

bool MoveReplacing(const QString& from, const QString& to, bool flushed) {
    std::error_code error;
    std::filesystem::rename(NativeName(from).toStdString(), NativeName(to).toStdString(), error);
    if (error) return false;
    if (flushed) FlushFolder(QFileInfo(to).absolutePath());
    return true;
}

bool OwnedByThisUser(const QFileInfo& entry) { return entry.ownerId() == ::getuid(); }

// Helpers a killed run started with their files in the folder (LibreOffice with its profile, the
// bridge with its script) that outlived it would write into the folder again after it was removed:
// found by a command line naming a path inside it.
void KillProcessesNaming(const QString& folder) {
#ifdef Q_OS_LINUX
    const QByteArray path = NativeName(folder) + '/';
    const QByteArray url = QUrl::fromLocalFile(folder).toEncoded() + '/';
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int id = pid.toInt(&number);
        if (!number || id <= 0 || id == ::getpid()) continue;
        const QString process = QStringLiteral("/proc/") + pid;
        if (QFileInfo(process).ownerId() != ::getuid()) continue;
        QFile commandLine(process + QStringLiteral("/cmdline"));
        if (!commandLine.open(QIODevice::ReadOnly)) continue;
        const QByteArray words = commandLine.readAll();
        if (words.contains(path) || words.contains(url)) ::kill(pid_t(id), SIGKILL);
    }
#else
    Q_UNUSED(folder);
#endif
}

QByteArray AtOnceName(const QString& path) { return NativeName(path); }

void RemoveAtOnce(const char* name) noexcept { ::unlink(name); }

void PauseAtOnce() noexcept {
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
}

}  // namespace drennic::platform_files
