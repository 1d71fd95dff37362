#include "folders/Probes.h"

#include "folders/FileSystemEntries.h"
#include "folders/FileSystemFailure.h"
#include "util/Paths.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace drennic {

namespace stdfs = std::filesystem;
using fs_entries::ToFsPath;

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

}  // namespace drennic
