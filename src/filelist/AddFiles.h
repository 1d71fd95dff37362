#pragma once

// Filling the file list: by the open-file dialog, by dropped files and folders, and by all files of
// one extension in a folder tree.

#include "core/ErrorReport.h"
#include "core/Host.h"
#include "filelist/FileRows.h"

#include <QString>
#include <QStringList>

namespace drennic {

// The open-file dialog as "Add PowerPoint File(s)" shows it.
OpenFileRequest AddFilesDialogRequest();

// The paths a dialog result stands for: none for "", the path itself for one file, and for several
// files the folder joined with each name (separators collapsed), in the dialog's order.
QStringList DialogResultPaths(const QString& result);

// "Add PowerPoint File(s)" (PushButton1_Click).
void AddFilesByDialog(Host& host, FileRows& rows);

// True when a dropped path names a folder.
bool IsDroppedFolder(const QString& path);

// A drop on the list: folders add their whole tree ("*.*"), everything else is added as given.
// A failure with one entry abandons that entry only; the rows added so far stay.
void AddDroppedPaths(Host& host, FileRows& rows, const QStringList& paths);

// Adds the files of folder and of every folder the scan finds beneath it that match pattern, folder
// by folder, skipping names that begin with "~", files that cannot be opened and files whose
// attributes are exactly hidden + archive. With a procedure, each folder's listing (line 122) and
// each file (line 124) runs as a step of it, so a failure is reported and the listing goes on;
// without one, a failure ends the listing and reaches the caller.
void AddFolderTreeFiles(Host& host, FileRows& rows, const QString& folder, const QString& pattern,
                        Procedure* proc = nullptr);

// "Add All File(s) In Folder" (PushButton4_Click).
void AddAllFilesInFolder(Host& host, FileRows& rows);

}  // namespace drennic
