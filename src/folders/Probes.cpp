#include "folders/Probes.h"

#include "folders/FileSystemEntries.h"
#include "folders/FileSystemFailure.h"
#include "folders/Wildcard.h"
#include "util/Paths.h"

// FileAttributes and IsAccessibleFile are the platform's: ProbesPosix.cpp, ProbesWindows.cpp.

namespace drennic {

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
