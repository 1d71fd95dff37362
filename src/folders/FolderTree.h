#pragma once

// The files of a folder tree, as the file list takes them from a folder.

#include "core/ErrorReport.h"
#include "core/Host.h"

#include <QString>
#include <QStringList>

namespace drennic {

// True when the file `name` of `folder` is one a folder tree gives: its name does not begin with
// "~" (lock files), it can be opened, and its attributes are not exactly hidden + archive.
bool IsTreeFile(const QString& folder, const QString& name);

// The files of folder and of every folder the scan finds beneath it that match pattern, folder by
// folder, level by level, each as folder + separator + name (separators collapsed), with the skip
// rules of IsTreeFile. With a procedure, the scan (line 120), each folder's listing (line 122) and
// each file (line 124) run as steps of it, so a failure is reported and the walk goes on; without
// one, a failure ends the walk and reaches the caller.
QStringList FolderTreeFiles(Host& host, const QString& folder, const QString& pattern, Procedure* proc = nullptr);

}  // namespace drennic
