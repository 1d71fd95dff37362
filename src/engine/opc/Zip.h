#pragma once

// With the file sources under it (ZipFiles.h), the one place that talks to libzip: reading entries
// of a package with bounded decompression, and writing a new package whose unchanged entries are
// copied as their compressed bytes.
//
// The same entries give the same archive: a copied entry keeps its time, and an entry written anew
// carries the time it is given (not the time of writing) unless the environment's
// SOURCE_DATE_EPOCH (a decimal number of seconds since 1970) names one for every written entry, as
// reproducible builds set it; that one is read in UTC, so the bytes do not follow the time zone.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <memory>
#include <optional>
#include <vector>

struct zip;
struct zip_source;

namespace drennic {
class InputFile;
class TemporaryBeside;
}

namespace drennic::engine::opc {

struct ZipEntry {
    QString name;  // as stored
    QString part;  // the part name it holds, in normal form (see PartName.h)
    std::uint64_t index = 0;
    std::int64_t size = 0;  // unpacked
    std::int64_t compressedSize = 0;
    std::uint32_t crc = 0;     // of the unpacked bytes, as the directory records it
    int method = 0;            // as stored: 0 stored, 8 deflated
    std::time_t modified = 0;  // as stored (ZIP keeps a clock reading, taken as local time)
};

// What an entry takes in an archive the writer makes: its stored bytes, and its local and central
// headers (30 and 46 bytes) with its name in each; no extra fields or data descriptors.
inline std::int64_t WrittenEntryBytes(const ZipEntry& entry) {
    return entry.compressedSize + 30 + 46 + 2 * std::int64_t(entry.name.toUtf8().size());
}
// The end of the central directory, once per archive.
inline constexpr std::int64_t kDirectoryEndBytes = 22;

// A part's bytes as deflated for an entry: the raw deflate stream, the CRC and size of the bytes.
struct DeflatedPart {
    QByteArray compressed;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Parts deflated for the archives written from one source, kept to be written again as they are:
// the pieces of one split rewrite many parts to the same bytes (relationships pruned alike,
// properties that name no slide), and each such part is deflated once. Parts are kept until the
// budget is spent, the first ones first (those every piece writes come with the first piece).
// Safe to share between threads.
class DeflatedParts {
public:
    explicit DeflatedParts(std::int64_t budgetBytes) : budget_(budgetBytes) {}
    std::optional<DeflatedPart> find(const QByteArray& bytes) const;
    void keep(const QByteArray& bytes, const DeflatedPart& part);

private:
    mutable std::mutex mutex_;
    const std::int64_t budget_;
    std::int64_t held_ = 0;
    QHash<QByteArray, DeflatedPart> parts_;  // by the bytes deflated
};

inline constexpr std::int64_t kDeflatedPartsBytes = std::int64_t(4) << 20;
// Reading a written archive's directory back costs about what summing this many bytes does.
inline constexpr std::int64_t kCheckedAfterWritingFrom = std::int64_t(1) << 20;

// A ZIP archive opened read-only. Failures name the file (`displayName`).
class ZipReader {
public:
    // The archive of the open file, read through it.
    ZipReader(const std::shared_ptr<const InputFile>& file, const QString& displayName);
    // The archive at `path`, opened for this reader alone.
    ZipReader(const QString& path, const QString& displayName);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // When the archive's file was last modified.
    std::time_t fileModified() const { return fileModified_; }
    // The entry of a part (a name in normal form, compared without regard to case); nullptr when absent.
    const ZipEntry* find(const QString& part) const;
    // The unpacked bytes of an entry; fails when it would unpack to more than `limit` bytes or does
    // not unpack to what its header says.
    QByteArray read(const ZipEntry& entry, std::int64_t limit) const;
    // The same, but a stored entry's bytes as they are, not summed against its CRC: for bytes that
    // leave the engine only in a file nothing reads back, whose copies in pieces are checked as
    // they are written.
    QByteArray readUnchecked(const ZipEntry& entry, std::int64_t limit) const;
    // Whether the entry's bytes have been found to match its CRC: read whole, or copied whole into
    // an archive written since.
    bool checked(const ZipEntry& entry) const {
        return entry.index < checked_.size() && checked_[entry.index].load(std::memory_order_relaxed);
    }
    void markChecked(const ZipEntry& entry) const {
        if (entry.index < checked_.size()) checked_[entry.index].store(true, std::memory_order_relaxed);
    }
    struct zip* handle() const {
        return archive_;
    }
    // Parts deflated for archives written from this one (see DeflatedParts).
    DeflatedParts& deflatedParts() const { return deflated_; }

private:
    void listEntries();

    QString displayName_;
    struct zip* archive_ = nullptr;
    std::time_t fileModified_ = 0;
    std::vector<ZipEntry> entries_;
    mutable std::vector<std::atomic<bool>> checked_;  // by entry index
    QHash<QString, std::size_t> byPart_;  // part names as the entries spell them
    QHash<QString, std::size_t> byPartKey_;
    mutable DeflatedParts deflated_{kDeflatedPartsBytes};
};

// A new archive at `path` (which must not exist). Nothing is left behind unless commit() succeeds.
// Failures name the file the user asked for (`displayName`), not the path written to.
class ZipWriter {
public:
    // A new archive at `path`. Parts given as bytes are deflated once for all the archives that
    // share `reused` (those written from one source): the same bytes give the same entry.
    ZipWriter(const QString& path, const QString& displayName, DeflatedParts* reused = nullptr);
    // A new archive in the empty temporary file made for it, named after its target.
    explicit ZipWriter(const TemporaryBeside& temporary, DeflatedParts* reused = nullptr);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Deflates the bytes into a new entry modified at `modified` (or at SOURCE_DATE_EPOCH).
    void addBytes(const QString& name, const QByteArray& bytes, std::time_t modified);
    // Stores the bytes uncompressed in a new entry modified at `modified` (or at SOURCE_DATE_EPOCH).
    void addStored(const QString& name, const QByteArray& bytes, std::time_t modified);
    // Copies the entry's compressed bytes and its time unchanged. A stored entry's bytes are checked
    // against its CRC once, unless its reader has checked them already: while copied, or, once the
    // archive's unchecked stored bytes reach kCheckedAfterWritingFrom, against the CRC libzip
    // computes of them as it writes them (libzip computes it for every stored entry), read back
    // from the written archive's directory: their bytes are then read and summed once instead of
    // twice.
    void addRawCopy(const QString& name, const ZipReader& from, const ZipEntry& entry);
    void commit();

private:
    ZipWriter(const QString& path, const QString& displayName, const TemporaryBeside* reserved,
              DeflatedParts* reused);
    // The bytes deflated, or as deflated before for an archive sharing `reused_`; null when zlib fails.
    std::optional<DeflatedPart> deflated(const QByteArray& bytes) const;
    // Returns the new entry's index.
    std::uint64_t add(const QString& name, ::zip_source* source);
    // An entry written anew carries SOURCE_DATE_EPOCH when it is set, else `modified`.
    void setWrittenTime(std::uint64_t index, const QString& name, std::time_t modified);
    // Throws naming the entry unless setting its time succeeded (`result` 0).
    void requireTimeSet(int result, const QString& name);

    QString path_;
    QString displayName_;
    struct zip* archive_ = nullptr;
    std::optional<std::time_t> sourceDateEpoch_;
    DeflatedParts* reused_ = nullptr;
    // Throws unless each entry written from an unchecked stored one (`checkedAfterWriting_`) has
    // the CRC and size its source records.
    void checkWrittenCrcs();

    // Stored entries checked while copied: known good once the archive is written.
    std::vector<std::pair<const ZipReader*, const ZipEntry*>> checkedOnCommit_;
    // Stored entries copied unchecked, by their index here: checked once the archive is written.
    struct CopiedUnchecked {
        std::uint64_t index = 0;
        const ZipReader* reader = nullptr;
        const ZipEntry* entry = nullptr;
    };
    std::vector<CopiedUnchecked> checkedAfterWriting_;
    std::int64_t uncheckedStoredBytes_ = 0;
};

}  // namespace drennic::engine::opc
