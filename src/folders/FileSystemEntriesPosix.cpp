#include "folders/FileSystemEntries.h"

#include <QFile>

namespace drennic::fs_entries {

namespace stdfs = std::filesystem;

stdfs::path ToFsPath(const QString& path) { return stdfs::path(QFile::encodeName(path).toStdString()); }

QString FromFsName(const stdfs::path& name) { return QFile::decodeName(QByteArray::fromStdString(name.native())); }

}  // namespace drennic::fs_entries
