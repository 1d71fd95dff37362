#include "folders/Probes.h"

#include "folders/FileSystemEntries.h"
#include "folders/FileSystemFailure.h"
#include "folders/Wildcard.h"
#include "util/Paths.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace drennic {

namespace stdfs = std::filesystem;
using fs_entries::ToFsPath;

#ifdef Q_OS_WIN

int FileAttributes(const QString& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw FileSystemFailure(kErrorFileNotFound, ErrorDescription(kErrorFileNotFound));
    return static_cast<int>(attributes & 0xFFFF);
}

bool IsAccessibleFile(const QString& path) {
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

#else

namespace {

QString LastComponent(QString path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.chop(1);
    return GetFileName(path);
}

}  // namespace

int FileAttributes(const QString& path) {
    std::error_code error;
    const stdfs::path fsPath = ToFsPath(path);
    const stdfs::file_status own = stdfs::symlink_status(fsPath, error);
    if (error || !stdfs::exists(own)) throw FailureFor(error, kErrorFileNotFound);
    int attributes = 0;
    if (LastComponent(path).startsWith(u'.')) attributes |= kAttrHidden;
    if (stdfs::is_symlink(own)) attributes |= kAttrAlias;
    const stdfs::file_status target = stdfs::status(fsPath, error);
    if (stdfs::is_directory(target)) attributes |= kAttrDirectory;
    if (stdfs::is_regular_file(target)) attributes |= kAttrArchive;
    return attributes;
}

bool IsAccessibleFile(const QString& path) {
    if (path.isEmpty()) return false;
    // Non-blocking, so that a named pipe answers at once instead of waiting for a writer.
    const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool isFolder = ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
    ::close(fd);
    return !isFolder;
}

#endif

QString NameList::At(int i) const {
    if (names_.isEmpty() && i == 0) return QString();
    if (i < 1 || i > names_.size()) throw Failure(FailureKind::Other, QStringLiteral("Subscript out of range"));
    return names_[i - 1];
}

NameList ListFilesInFolder(const QString& folder, const QString& pattern) {
    QString prefix = folder;
    if (prefix.isEmpty() || !IsPathSeparator(prefix.back())) prefix += PathSeparator();
    std::error_code error;
    const QStringList entries = fs_entries::EntryNames(prefix, fs_entries::Kind::Files, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw FailureFor(error, kErrorPathNotFound);
    QStringList names;
    for (const QString& name : entries)
        if (MatchesWildcard(name, pattern) && IsAccessibleFile(prefix + name)) names.append(name);
    return NameList(std::move(names));
}

}  // namespace drennic
