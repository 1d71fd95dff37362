#include "core/Leftovers.h"

#include "core/Failure.h"
#include "core/Interruption.h"

#include "core/PlatformFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>

namespace drennic {
namespace {

namespace pf = platform_files;

std::atomic<bool> flushBeforeRename{true};

// A staging file made in the last minute may belong to a run that has created it and not locked it
// yet (see platform_files::kStagingSuffix).
const QString kStagingSuffix = QString::fromLatin1(pf::kStagingSuffix);
constexpr qint64 kFreshSeconds = 60;

// Removes the folder with its lock file last, so a folder only partly removed when the program
// ended on the way still carries its lock, and the next run finishes the removal.
// The lock is given up just before its file goes: Windows removes no file another handle (ours)
// holds open until that handle closes, and no folder holding such a file.
bool RemoveLockLast(const QString& folder, pf::Handle& lock) {
    const QString lockName = QString::fromLatin1(kPrivateFolderLock);
    const auto entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == lockName) continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    pf::Close(lock);
    return QDir(folder).removeRecursively();
}

QString TemporaryPathBeside(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace

LockedFolder::LockedFolder(const QString& parent) {
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    const QString made = pf::MakePrivateFolder(base, QString::fromLatin1(kPrivateFolderPrefix), error_);
    if (made.isEmpty()) return;
    lock_ = pf::MakeFolderLock(made, QString::fromLatin1(kPrivateFolderLock));
    if (lock_ == pf::kNoHandle) {
        error_ = QStringLiteral("its lock cannot be made");
        QDir(made).removeRecursively();
        return;
    }
    path_ = made;
}

LockedFolder::~LockedFolder() {
    remove();
    pf::Close(lock_);
}

void LockedFolder::remove() {
    if (path_.isEmpty() || removed_) return;
    removed_ = true;
    RemoveLockLast(path_, lock_);
}

void SetFlushBeforeRename(bool flush) { flushBeforeRename.store(flush); }

bool FlushBeforeRename() { return flushBeforeRename.load(); }

TemporaryBeside::TemporaryBeside(const QString& target) : target_(target) {
    const MakingFile making;  // throws ProgramEnded once a stop that cannot wait removes files
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = TemporaryPathBeside(target);
        removedAtOnce_.emplace(candidate);
        bool nameTaken = false;
        const pf::Handle handle = pf::MakeLockedFile(candidate, nameTaken);
        if (handle != pf::kNoHandle) {
            lock_ = handle;
            path_ = candidate;
            break;
        }
        removedAtOnce_.reset();
        if (!nameTaken) break;
    }
    if (path_.isEmpty())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: no temporary file can be made beside it.")
                          .arg(QFileInfo(target).fileName()),
                      QFileInfo(target).fileName());
    writable_ = pf::OpenWritable(path_, lock_);
}

TemporaryBeside::~TemporaryBeside() {
    pf::ReleaseWritable(writable_);
    if (!moved_) QFile::remove(path_);
    removedAtOnce_.reset();
    pf::Close(lock_);
}

bool TemporaryBeside::openForWriting(QFile& file) const {
    if (writable_ >= 0) return file.open(writable_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    file.setFileName(path_);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TemporaryBeside::moveIntoPlace() {
    pf::ReleaseWritable(writable_);  // written: what reads the piece next may share it less
    const bool flush = FlushBeforeRename();
    bool diskFull = false;
    if (flush && !pf::FlushFile(path_, lock_, diskFull))
        throw Failure(diskFull ? FailureKind::DiskFull : FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: it cannot be written to the disk.")
                          .arg(QFileInfo(target_).fileName()),
                      QFileInfo(target_).fileName());
    if (!pf::MoveReplacing(path_, target_, flush))
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: it cannot be replaced.")
                          .arg(QFileInfo(target_).fileName()),
                      QFileInfo(target_).fileName());
    moved_ = true;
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
        pf::Handle handle = pf::OpenForLock(entry.filePath());
        if (handle == pf::kNoHandle) continue;
        if (pf::TakeFreeLock(handle) && !justMade && QFile::remove(entry.filePath())) ++removed;
        pf::Close(handle);
    }
    return removed;
}

int RemoveStalePrivateFolders(const QString& parent) {
    int removed = 0;
    // Walked unsorted: the system's temporary folder may hold thousands of entries, and every run
    // starts with this walk.
    QDirIterator entries(parent.isEmpty() ? QDir::tempPath() : parent,
                         {QString::fromLatin1(kPrivateFolderPrefix) + u'*'},
                         QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isSymLink()) continue;
        if (!pf::OwnedByThisUser(entry)) continue;
        // A run killed while making its lock left it under the staging name.
        pf::Handle handle = pf::OpenForLock(entry.filePath() + u'/' + QString::fromLatin1(kPrivateFolderLock));
        if (handle == pf::kNoHandle)
            handle = pf::OpenForLock(entry.filePath() + u'/' + QString::fromLatin1(pf::kLockStaging));
        if (handle == pf::kNoHandle) continue;
        if (pf::TakeFreeLock(handle)) {
            pf::KillProcessesNaming(entry.filePath());
            if (RemoveLockLast(entry.filePath(), handle)) ++removed;
        }
        pf::Close(handle);
    }
    return removed;
}

}  // namespace drennic
