#include "folders/FolderTree.h"

#include "folders/FolderScan.h"
#include "folders/Probes.h"
#include "util/Paths.h"

#include <utility>

namespace drennic {
namespace {

// Files whose attributes are exactly these are left out of folder listings.
constexpr int kHiddenArchive = kAttrHidden | kAttrArchive;

}  // namespace

bool IsTreeFile(const QString& folder, const QString& name) {
    if (name.startsWith(u'~')) return false;
    const QString path = folder + PathSeparator() + name;
    return IsAccessibleFile(path) && FileAttributes(path) != kHiddenArchive;
}

QStringList FolderTreeFiles(Host& host, const QString& folder, const QString& pattern, Procedure* proc) {
    // The root folder already ends with its separator; every other folder gets one.
    const bool endsWithSeparator = !folder.isEmpty() && IsPathSeparator(folder.back());
    QStringList folders = {endsWithSeparator ? folder : folder + PathSeparator()};
    RunStep(proc, 120, [&] { GetSubDirectories2016(host, folders, true); });
    QStringList files;
    for (const QString& entry : std::as_const(folders)) {
        const QString listed = entry.chopped(1);
        NameList names;
        RunStep(proc, 122, [&] { names = ListFilesInFolder(listed, pattern); });
        for (int i = 1; i <= names.UpperBound(); ++i)
            RunStep(proc, 124, [&] {
                if (IsTreeFile(listed, names.At(i)))
                    files << CollapseBackslashes(listed + PathSeparator() + names.At(i));
            });
    }
    return files;
}

}  // namespace drennic
