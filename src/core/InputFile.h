#pragma once

// A file the job reads, opened once: the sniff looks at its start and directory through it, then
// the route that takes the file reads on through the same open file (ZIP entries, a compound
// file's streams). Reads name their offset and move no position another reader depends on, so they
// may come from any thread. Its platform's calls are in InputFilePosix.cpp and InputFileWindows.cpp.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>

namespace drennic {

class InputFile {
public:
    // The file at `path`, opened for reading; one that cannot be opened (missing, a folder, no
    // access) is not open, and every read of it fails.
    static std::shared_ptr<const InputFile> Open(const QString& path);

    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return descriptor_ >= 0; }
    qint64 size() const { return size_; }
    // When the file was last modified, in seconds since the epoch.
    qint64 lastModified() const { return lastModified_; }

    // Reads up to `length` bytes from `offset` into `into`: fewer only at the end of the file; -1
    // when the file cannot be read.
    qint64 readAt(qint64 offset, char* into, qint64 length) const;
    // The bytes [offset, offset + length), fewer at the end of the file; empty when it cannot be read.
    QByteArray readAt(qint64 offset, qint64 length) const;
    // A stdio stream over the file, at its start, for a library that reads through one (libgsf,
    // libzip's): the caller's to close, not inherited by processes the job starts. Null when none
    // can be made. The streams share one position: a stream is used only until the next is made.
    std::FILE* openStream() const;

private:
    explicit InputFile(const QString& path);

    QString path_;
    int descriptor_ = -1;  // a C descriptor, not inherited by processes the job starts
    qint64 size_ = 0;
    qint64 lastModified_ = 0;
};

}  // namespace drennic
