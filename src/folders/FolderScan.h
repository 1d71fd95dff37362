#pragma once

// The level-by-level folder scan.

#include "core/Host.h"

#include <QString>
#include <QStringList>

namespace drennic {

// Paths and names of this many characters or more are not scanned.
inline constexpr int kFolderPathLimit = 260;

// The file-system service the scan asks about folders. The real one reads the file system; a test
// may override single answers (for example to make one folder's listing fail).
class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    // FolderExists.
    virtual bool Exists(const QString& folder);
    // Opens the folder; throws FileSystemFailure (76) when it is not there.
    virtual void Open(const QString& folder);
    // The folder's attribute number (Probes.h); throws FileSystemFailure.
    virtual int Attributes(const QString& folder);
    // True for a drive's root folder ("/" here).
    virtual bool IsRootFolder(const QString& folder);
    // The names of the direct subfolders, sorted without regard to case; symbolic links to folders
    // are not subfolders. Throws FileSystemFailure (70, 76 or another number) when the folder
    // cannot be listed.
    virtual QStringList SubFolderNames(const QString& folder);
};

// The file system itself: one object for the process, holding no state.
FolderSystem& RealFolderSystem();

// True when a folder name holds a character the program does not accept: a control character
// (below 32), a code from 127 to 159, or "?". Every other character, of any script, is accepted.
bool HasInvalidCharacters(const QString& name);

// Extends folders (each ending with the separator) in place with the folders beneath them, level by
// level: hidden system folders, names with invalid characters and over-long paths are skipped, and
// a folder whose listing is denied or that has vanished is removed. Yields to the event loop once
// per folder and subfolder. Failures outside the listing are shown by the error report.
void GetSubDirectories2016(Host& host, QStringList& folders, bool recurse);
void GetSubDirectories2016(Host& host, FolderSystem& system, QStringList& folders, bool recurse);

}  // namespace drennic
