#include "core/Leftovers.h"

#include "core/Failure.h"
#include "core/Interruption.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace drennic {
namespace {

std::atomic<bool> flushBeforeRename{true};

// The folder's lock file before it is locked and given its name.
const QString kLockStaging = QStringLiteral(".lock-staging");

// Where a temporary file cannot be made unnamed, it is made under its name with this suffix,
// locked, then renamed (see MakeLockedTemporary). A staging file made in the last minute may belong
// to a run that has created it and not locked it yet.
const QString kStagingSuffix = QStringLiteral(".new");
constexpr qint64 kFreshSeconds = 60;

QByteArray NativeName(const QString& path) { return QFile::encodeName(path); }

#ifdef Q_OS_UNIX

// Opens an existing file of ours for its lock: never through a symbolic link.
int OpenForLock(const QString& path) { return ::open(NativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }

// True when the lock on the open file was free and is now ours.
bool TakeFreeLock(int handle) { return ::flock(handle, LOCK_EX | LOCK_NB) == 0; }

void CloseHandle(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}

// The folder's entry of a renamed file reaches the disk with the folder.
void FlushFolder(const QString& folder) {
    const int handle = ::open(NativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

// Makes the folder's lock file under another name and renames it once locked, so another run never
// finds the lock file unlocked while this run is alive.
int MakeFolderLock(const QString& folder) {
    const QString staging = folder + u'/' + kLockStaging;
    const int handle = ::open(NativeName(staging).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0) return -1;
    if (::flock(handle, LOCK_EX) != 0 ||
        ::rename(NativeName(staging).constData(),
                 NativeName(folder + u'/' + QString::fromLatin1(kPrivateFolderLock)).constData()) != 0) {
        ::close(handle);
        return -1;
    }
    return handle;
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

// Creates `path`, empty and locked, so that its name appears only once it is locked: made unnamed
// in its folder, locked, then named; where the folder's filesystem or /proc does not allow that,
// made under a staging name, locked, and renamed. Returns the open file, or -1 with errno (EEXIST
// when the name is taken).
int MakeLockedTemporary(const QString& path) {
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
    const QString staging = path + kStagingSuffix;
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

#else

int OpenForLock(const QString&) { return -1; }
bool TakeFreeLock(int) { return false; }
void CloseHandle(int& handle) { handle = -1; }
void FlushFolder(const QString&) {}
int MakeFolderLock(const QString&) { return -1; }

#endif

// Kills this user's processes whose command line names a path inside `folder`: helpers a killed
// run started with their files there (LibreOffice with its profile, the bridge with its script)
// that outlived it, and would write into the folder again after it was removed.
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

// Removes the folder with its lock file last, so a folder only partly removed when the program
// ended on the way still carries its lock, and the next run finishes the removal.
bool RemoveLockLast(const QString& folder) {
    const QString lock = QString::fromLatin1(kPrivateFolderLock);
    const auto entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == lock) continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    return QDir(folder).removeRecursively();
}

QString TemporaryPathBeside(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Moves `from` onto `to`, replacing a file already there in one step on every platform (a plain
// rename refuses an existing target on Windows). Paths keep every character (UTF-16 on Windows).
bool ReplaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    const auto path = [](const QString& p) { return std::filesystem::path(p.toStdWString()); };
#else
    const auto path = [](const QString& p) { return std::filesystem::path(NativeName(p).toStdString()); };
#endif
    std::error_code error;
    std::filesystem::rename(path(from), path(to), error);
    return !error;
}

}  // namespace

LockedFolder::LockedFolder(const QString& parent) {
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
#ifdef Q_OS_UNIX
    QByteArray pattern = NativeName(base + u'/' + QString::fromLatin1(kPrivateFolderPrefix) + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QString made = QFile::decodeName(pattern);
    lock_ = MakeFolderLock(made);
    if (lock_ < 0) {
        error_ = QStringLiteral("its lock cannot be made");
        QDir(made).removeRecursively();
        return;
    }
    path_ = made;
#else
    for (int attempt = 0; attempt < 100 && path_.isEmpty(); ++attempt) {
        const QString candidate = base + u'/' + QString::fromLatin1(kPrivateFolderPrefix) +
                                  QString::number(QRandomGenerator::global()->generate(), 36);
        if (QDir().mkdir(candidate)) path_ = candidate;
    }
    if (path_.isEmpty()) error_ = QStringLiteral("no new folder can be made in ") + base;
#endif
}

LockedFolder::~LockedFolder() {
    if (!path_.isEmpty()) RemoveLockLast(path_);
    CloseHandle(lock_);
}

void SetFlushBeforeRename(bool flush) { flushBeforeRename.store(flush); }

bool FlushBeforeRename() { return flushBeforeRename.load(); }

TemporaryBeside::TemporaryBeside(const QString& target) : target_(target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = TemporaryPathBeside(target);
#ifdef Q_OS_UNIX
        const int handle = MakeLockedTemporary(candidate);
        if (handle < 0 && errno == EEXIST) continue;
        if (handle >= 0) {
            lock_ = handle;
            path_ = candidate;
        }
#else
        QFile file(candidate);
        if (file.exists()) continue;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) path_ = candidate;
#endif
        break;
    }
    if (path_.isEmpty())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: no temporary file can be made beside it.")
                          .arg(QFileInfo(target).fileName()),
                      QFileInfo(target).fileName());
    removedAtOnce_.emplace(path_);
}

TemporaryBeside::~TemporaryBeside() {
    if (!moved_) QFile::remove(path_);
    removedAtOnce_.reset();
    CloseHandle(lock_);
}

void TemporaryBeside::moveIntoPlace() {
    const bool flush = FlushBeforeRename();
#ifdef Q_OS_UNIX
    if (flush && lock_ >= 0 && ::fsync(lock_) != 0)
        throw Failure(errno == ENOSPC ? FailureKind::DiskFull : FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: it cannot be written to the disk.")
                          .arg(QFileInfo(target_).fileName()),
                      QFileInfo(target_).fileName());
#endif
    if (!ReplaceFile(path_, target_))
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: it cannot be replaced.")
                          .arg(QFileInfo(target_).fileName()),
                      QFileInfo(target_).fileName());
    moved_ = true;
    if (flush) FlushFolder(QFileInfo(target_).absolutePath());
}

bool IsTemporaryFileName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

int RemoveStaleTemporaryFiles(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink()) continue;
        const QString name = entry.fileName();
        const bool staging = name.endsWith(kStagingSuffix) && IsTemporaryFileName(name.chopped(kStagingSuffix.size()));
        if (!staging && !IsTemporaryFileName(name)) continue;
        // A temporary file is locked from the moment it has its name; only a staging file may be
        // a live run's before its lock.
        const bool justMade = staging && now - entry.lastModified().toSecsSinceEpoch() < kFreshSeconds;
        int handle = OpenForLock(entry.filePath());
        if (handle < 0) continue;
        if (TakeFreeLock(handle) && !justMade && QFile::remove(entry.filePath())) ++removed;
        CloseHandle(handle);
    }
    return removed;
}

int RemoveStalePrivateFolders(const QString& parent) {
    int removed = 0;
    const QDir dir(parent.isEmpty() ? QDir::tempPath() : parent);
    const QString pattern = QString::fromLatin1(kPrivateFolderPrefix) + u'*';
    for (const QFileInfo& entry : dir.entryInfoList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink()) continue;
#ifdef Q_OS_UNIX
        if (entry.ownerId() != ::getuid()) continue;
#endif
        // A run killed while making its lock left it under the staging name.
        int handle = OpenForLock(entry.filePath() + u'/' + QString::fromLatin1(kPrivateFolderLock));
        if (handle < 0) handle = OpenForLock(entry.filePath() + u'/' + kLockStaging);
        if (handle < 0) continue;
        if (TakeFreeLock(handle)) {
            KillProcessesNaming(entry.filePath());
            if (RemoveLockLast(entry.filePath())) ++removed;
        }
        CloseHandle(handle);
    }
    return removed;
}

}  // namespace drennic
