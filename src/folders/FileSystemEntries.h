#pragma once

// Module-internal: reading folders through std::filesystem with QString names.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace drennic::fs_entries {

std::filesystem::path ToFsPath(const QString& path);
QString FromFsName(const std::filesystem::path& name);

enum class Kind { Folders, Files };

// The names of one folder's entries of the given kind, sorted without regard to case (ties by
// exact text). Folders are real folders only: a symbolic link to a folder is not one of them.
// Files are every other entry (including links that lead to nothing) except links to folders.
// Sets error and returns what was read so far when the folder cannot be read.
QStringList EntryNames(const QString& folder, Kind kind, std::error_code& error);

// Sorts names by name without regard to case, as Windows' file system lists them.
void SortNames(QStringList& names);

}  // namespace drennic::fs_entries
