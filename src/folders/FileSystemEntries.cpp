#include "folders/FileSystemEntries.h"

#include <QFile>
#include <algorithm>

namespace drennic::fs_entries {

namespace stdfs = std::filesystem;

// ToFsPath and FromFsName are the platform's: FileSystemEntriesPosix.cpp, FileSystemEntriesWindows.cpp.

void SortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

namespace {

bool IsWanted(const stdfs::directory_entry& entry, Kind kind) {
    std::error_code ignored;
    const stdfs::file_type own = entry.symlink_status(ignored).type();
    if (kind == Kind::Folders) return own == stdfs::file_type::directory;
    if (own == stdfs::file_type::directory) return false;
    return !(own == stdfs::file_type::symlink && entry.is_directory(ignored));
}

}  // namespace

QStringList EntryNames(const QString& folder, Kind kind, std::error_code& error) {
    QStringList names;
    stdfs::directory_iterator it(ToFsPath(folder), error);
    for (; !error && it != stdfs::directory_iterator(); it.increment(error))
        if (IsWanted(*it, kind)) names.append(FromFsName(it->path().filename()));
    SortNames(names);
    return names;
}

}  // namespace drennic::fs_entries
