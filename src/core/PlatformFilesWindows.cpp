#include "core/PlatformFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace drennic::platform_files {
namespace {

// Wide, with the "\\?\" prefix for an absolute path of a drive or a UNC share, so names past
// MAX_PATH (260 characters) work without the system's long-path setting.
std::wstring Wide(const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native.startsWith(QLatin1String("\\\\?\\"))) return native.toStdWString();
    if (native.startsWith(QLatin1String("\\\\"))) return (QStringLiteral("\\\\?\\UNC\\") + native.mid(2)).toStdWString();
    if (native.size() >= 3 && native[1] == u':' && native[2] == u'\\')
        return (QStringLiteral("\\\\?\\") + native).toStdWString();
    return native.toStdWString();
}

HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(handle);
}

// What the run holding a lock lets others do with its file: everything but open it alone.
constexpr DWORD kSharedWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Created and opened in one call, so the name never exists unlocked. Read access alone: a writer
// asking to share reading only (libzip reads so) can still open it.
Handle CreateLocked(const QString& path, bool& nameTaken) {
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, kSharedWithOthers, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    nameTaken = handle == INVALID_HANDLE_VALUE &&
                (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS);
    return FromHandle(handle);
}

}  // namespace

// Opened for this run alone (deleting allowed, for the removal that follows): a live run's open
// handle makes this fail with a sharing violation.
Handle OpenForLock(const QString& path) {
    return FromHandle(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool TakeFreeLock(Handle handle) { return handle != kNoHandle; }

void Close(Handle& handle) {
    if (handle != kNoHandle) ::CloseHandle(AsHandle(handle));
    handle = kNoHandle;
}

int OpenWritable(const QString& path, Handle) {
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kSharedWithOthers, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) ::CloseHandle(handle);
    return descriptor;
}

void ReleaseWritable(int& descriptor) {
    if (descriptor >= 0) ::_close(descriptor);
    descriptor = -1;
}

Handle MakeLockedFile(const QString& path, bool& nameTaken) { return CreateLocked(path, nameTaken); }

QString MakePrivateFolder(const QString& base, const QString& prefix, QString& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            base + u'/' + prefix + QString::number(QRandomGenerator::global()->generate(), 36).right(6);
        if (::CreateDirectoryW(Wide(candidate).c_str(), nullptr)) return candidate;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = QStringLiteral("no new folder can be made in ") + QDir::toNativeSeparators(base);
    return QString();
}

Handle MakeFolderLock(const QString& folder, const QString& lockName) {
    bool nameTaken = false;
    return CreateLocked(folder + u'/' + lockName, nameTaken);
}

// The lock's handle only reads; the bytes are flushed through a handle that may write.
bool FlushFile(const QString& path, Handle, bool& diskFull) {
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kSharedWithOthers, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
    diskFull = !flushed && ::GetLastError() == ERROR_DISK_FULL;
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    return flushed;
}

// MoveFileExW replaces an existing target in one step (a plain rename refuses it), also while the
// lock's handle is open, since that shares deletion; write-through returns once the move is on disk.
bool MoveReplacing(const QString& from, const QString& to, bool flushed) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (flushed ? MOVEFILE_WRITE_THROUGH : 0);
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags);
}

// The temporary folder is the user's own (%TEMP% under the profile).
bool OwnedByThisUser(const QFileInfo&) { return true; }

// LibreOffice and its bridge run in a job that ends with the run that started it (ProcessGroup),
// so none outlives a killed run.
void KillProcessesNaming(const QString&) {}

QByteArray AtOnceName(const QString& path) {
    const std::wstring wide = Wide(path);
    return QByteArray(reinterpret_cast<const char*>(wide.c_str()), qsizetype((wide.size() + 1) * sizeof(wchar_t)));
}

// Called on the console control handler's own thread, not in a signal handler.
void RemoveAtOnce(const char* name) noexcept { ::DeleteFileW(reinterpret_cast<const wchar_t*>(name)); }

void PauseAtOnce() noexcept { ::Sleep(10); }

}  // namespace drennic::platform_files
