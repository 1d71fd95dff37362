#pragma once

// A compound file read into memory and written anew: its storages and streams in their order, each
// stream's bytes, each storage's class id. A stream the reader names (a deck's pictures, most of its
// bytes) is left in the file instead: read in ranges when asked, copied a block at a time when the
// file is written. Reading and writing go through libgsf.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace drennic {
class TemporaryBeside;
class InputFile;
}

namespace drennic::engine::binary {

// A stream of a compound file read where it lies, the file kept open; reads may come from any thread.
// Made by CompoundFile::Read.
class StreamInFile {
public:
    struct Handles;  // libgsf's, which this header keeps to itself
    explicit StreamInFile(std::unique_ptr<Handles> handles);
    ~StreamInFile();
    StreamInFile(const StreamInFile&) = delete;
    StreamInFile& operator=(const StreamInFile&) = delete;

    qint64 size() const { return size_; }
    // The bytes [at, at + length); nullopt when they are not all in the stream or cannot be read.
    std::optional<QByteArray> read(qint64 at, qint64 length) const;

private:
    std::unique_ptr<Handles> handles_;
    qint64 size_;
    mutable std::mutex mutex_;
};

struct CompoundEntry {
    QStringList path;  // names from the root down; the root storage itself has an empty path
    bool storage = false;
    QByteArray bytes;                            // a stream's content, unless it is left in the file
    std::shared_ptr<const StreamInFile> inFile;  // the stream's content in the file read
    std::array<std::uint8_t, 16> clsid{};        // a storage's class id
};

// The bytes [at, at + length) of a stream; nullopt when they are not all in it or cannot be read.
using StreamRange = std::function<std::optional<QByteArray>(qint64 at, qint64 length)>;

class CompoundFile {
public:
    // Reads every storage and stream of the open file, but leaves the root streams named in
    // `leftInFile` in the file (read through a stream of its own, which then stays open). Throws
    // Failure naming `displayName` when the file is not a compound file or cannot be read.
    static CompoundFile Read(const InputFile& file, const QString& displayName, const QStringList& leftInFile = {});
    // A compound file of these streams at the root, in memory (for building decks in tests).
    static CompoundFile OfRootStreams(const std::vector<std::pair<QString, QByteArray>>& streams);

    // The entries, the root storage first, every storage before what it holds.
    const std::vector<CompoundEntry>& entries() const { return entries_; }
    // The stream at the root with this name, or null; null too for a stream left in the file.
    const QByteArray* rootStream(const QString& name) const;
    // Ranges of the stream at the root with this name, in memory or in the file; nullopt when there
    // is none.
    std::optional<StreamRange> rootStreamRanges(const QString& name) const;
    // The whole stream at the root with this name, in memory or read from the file; nullopt when
    // there is none or it cannot be read.
    std::optional<QByteArray> readRootStream(const QString& name) const;
    // Replaces (or adds) a stream at the root.
    void setRootStream(const QString& name, QByteArray bytes);
    // Whether a storage of this name is at the root.
    bool hasRootStorage(const QString& name) const;
    // What the root storage `name` holds takes the place of the root's entries, and the storage
    // goes: the file reads as if only its content had been saved at the root. Of the root's other
    // entries, those `keepBeside` takes (by name) stay, unless the storage holds one of that name.
    void raiseStorage(const QString& name, const std::function<bool(const QString&)>& keepBeside);

    // The compound file written anew into the file at `path` (made or emptied), or into the
    // temporary through its own descriptor, straight from the entries. Throws Failure naming
    // `displayName`; DiskFull when the disk is.
    void write(const QString& path, const QString& displayName) const;
    void write(const TemporaryBeside& temporary, const QString& displayName) const;

private:
    const CompoundEntry* rootEntry(const QString& name) const;
    // Writes into `file` (null: it could not be opened), which it closes.
    void writeInto(FILE* file, const QString& path, const QString& displayName) const;

    std::vector<CompoundEntry> entries_;
};

}  // namespace drennic::engine::binary
