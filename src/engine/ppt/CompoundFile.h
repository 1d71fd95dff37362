#pragma once

// A compound file read whole into memory and written anew: its storages and streams in their
// order, each stream's bytes, each storage's class id. Reading and writing go through libgsf.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

typedef struct _GsfOutput GsfOutput;  // libgsf's

namespace drennic::engine::ppt {

struct CompoundEntry {
    QStringList path;  // names from the root down; the root storage itself has an empty path
    bool storage = false;
    QByteArray bytes;                      // a stream's content
    std::array<std::uint8_t, 16> clsid{};  // a storage's class id
};

class CompoundFile {
public:
    // Reads every storage and stream. Throws Failure naming `displayName` when the file is not a
    // compound file or cannot be read.
    static CompoundFile Read(const QString& path, const QString& displayName);
    // A compound file of these streams at the root, in memory (for building decks in tests).
    static CompoundFile OfRootStreams(const std::vector<std::pair<QString, QByteArray>>& streams);

    // The entries, the root storage first, every storage before what it holds.
    const std::vector<CompoundEntry>& entries() const { return entries_; }
    // The stream at the root with this name, or null.
    const QByteArray* rootStream(const QString& name) const;
    // Replaces (or adds) a stream at the root.
    void setRootStream(const QString& name, QByteArray bytes);
    // Whether a storage of this name is at the root.
    bool hasRootStorage(const QString& name) const;
    // What the root storage `name` holds takes the place of the root's entries of the same names,
    // and the storage goes: the file reads as if its content had been saved at the root.
    void raiseStorage(const QString& name);

    // The compound file written anew into the file at `path` (made or emptied), straight from the
    // entries. Throws Failure naming `displayName`; DiskFull when the disk is.
    void write(const QString& path, const QString& displayName) const;

private:
    bool writeEntries(GsfOutput* sink) const;

    std::vector<CompoundEntry> entries_;
};

}  // namespace drennic::engine::ppt
