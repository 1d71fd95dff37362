#pragma once

// libzip sources over files, buffered in this process. libzip's own file sources go through stdio
// with a few kilobytes of buffer and seek before nearly every read and write (a window over the
// archive for each copied entry, each local header written twice), so a piece of a few dozen
// parts cost hundreds of system calls. These keep a large read window and a large write buffer and
// move the file's offset only when the bytes asked for are not already in hand.
//
// The files are opened through QFile, from the path's own characters on every platform; a file
// read is the job's open InputFile, read at offsets.

#include <QString>
#include <memory>

struct zip_source;
struct zip_error;

namespace drennic {
class InputFile;
}

namespace drennic::engine::opc {

// A seekable read source over the open file, or null with `error` set: ZIP_ER_NOENT when the file
// does not exist, ZIP_ER_OPEN when it could not be opened. An empty file is not an archive.
::zip_source* OpenZipFileForReading(std::shared_ptr<const InputFile> file, ::zip_error* error);

// A writable source for a new archive at `path` (libzip refuses one that exists when opened with
// ZIP_EXCL): writing creates the file, failing if one exists; rolling back or freeing the source
// before its writing is committed removes it. `reserved`: the file exists, empty, made and locked
// for this archive by its writer (TemporaryBeside), and is written over instead: through
// `reservedHandle` when that is open for writing (>= 0), which is then left open.
::zip_source* CreateZipFileForWriting(const QString& path, ::zip_error* error, bool reserved = false,
                                      int reservedHandle = -1);

}  // namespace drennic::engine::opc
