#pragma once

// File-system probes: which files the program takes into its file list.

#include <QString>
#include <QStringList>

namespace drennic {

// Attribute numbers. On Linux: hidden = the name begins with "."; system never; directory as the
// file system says; alias = a symbolic link; archive = every regular file. On Windows the real ones.
enum FileAttribute : int {
    kAttrHidden = 2,
    kAttrSystem = 4,
    kAttrDirectory = 16,
    kAttrArchive = 32,
    kAttrAlias = 1024,
};

// The attribute number of a file or folder. Throws FileSystemFailure (53) when it is not there.
int FileAttributes(const QString& path);

// True when the path names an existing file, not a folder, that the program can open for reading.
// Never fails.
bool IsAccessibleFile(const QString& path);

// The names found by ListFilesInFolder, walked from index 1 to UpperBound() (0 when empty).
class NameList {
public:
    NameList() = default;
    explicit NameList(QStringList names) : names_(std::move(names)) {}

    int LowerBound() const { return names_.isEmpty() ? 0 : 1; }
    int UpperBound() const { return static_cast<int>(names_.size()); }
    // The name at index i (1 to UpperBound()); index 0 of an empty list holds "". Throws Failure
    // ("Subscript out of range") outside the bounds.
    QString At(int i) const;
    const QStringList& Names() const { return names_; }

private:
    QStringList names_;
};

// The names (without folder) of the files in folder that match the wildcard pattern and that
// IsAccessibleFile accepts, sorted by name without regard to case. Hidden files are listed, folders
// never. A missing folder gives an empty list; a folder that cannot be read throws FileSystemFailure.
NameList ListFilesInFolder(const QString& folder, const QString& pattern);

}  // namespace drennic
