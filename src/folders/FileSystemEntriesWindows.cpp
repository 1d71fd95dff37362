#include "folders/FileSystemEntries.h"


namespace drennic::fs_entries {

namespace stdfs = std::filesystem;

stdfs::path ToFsPath(const QString& path) { return stdfs::path(path.toStdWString()); }

QString FromFsName(const stdfs::path& name) { return QString::fromStdWString(name.native()); }

}  // namespace drennic::fs_entries
