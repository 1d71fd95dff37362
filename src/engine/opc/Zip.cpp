#include "engine/opc/Zip.h"

#include "core/Failure.h"
#include "core/InputFile.h"
#include "core/Leftovers.h"
#include "engine/opc/PartName.h"
#include "engine/opc/ZipFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zip.h>
#include <zlib.h>

namespace drennic::engine::opc {

namespace {

QString LibzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString OpenFailureText(const QString& displayName, int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("The file \"%1\" is not a presentation: it is not a ZIP package.").arg(displayName);
    case ZIP_ER_NOENT:
        return QStringLiteral("The file \"%1\" cannot be found.").arg(displayName);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("The file \"%1\" cannot be read.").arg(displayName);
    case ZIP_ER_INCONS:
        return QStringLiteral(
                   "The file \"%1\" is damaged: its ZIP package is inconsistent (the file may be truncated).")
            .arg(displayName);
    case ZIP_ER_EXISTS:
        return QStringLiteral("The file \"%1\" is damaged: its ZIP package holds the same entry twice.")
            .arg(displayName);
    default:
        return QStringLiteral("The file \"%1\" is damaged: %2.").arg(displayName, LibzipText(code));
    }
}

// What kind of failure opening an archive for reading is.
FailureKind OpenFailureKind(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return FailureKind::NotPresentation;
    case ZIP_ER_NOENT:
        return FailureKind::NotFound;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return FailureKind::Unreadable;
    default:
        return FailureKind::Damaged;
    }
}

// What kind of failure writing an archive is: a full disk, or anything else in the way of saving.
FailureKind WriteFailureKind(int systemError) {
    return systemError == ENOSPC ? FailureKind::DiskFull : FailureKind::CannotSave;
}

// An entry's data deflated here, handed to libzip as already compressed (it copies such data as it is).
// libzip's own deflater sets up a 32 KiB window and a 64 Ki-entry hash for every entry, which costs
// more than deflating the few small parts a piece rewrites; a window sized to the part makes the
// same stream format at a fraction of the set-up. The fastest level: rewritten parts are small lists
// whose size hardly changes with more effort.
int WindowBitsFor(qsizetype size) {
    int bits = 9;  // the smallest raw-deflate window zlib writes
    while (bits < MAX_WBITS && (qsizetype(1) << bits) < size) ++bits;
    return bits;
}

std::optional<DeflatedPart> Deflate(const QByteArray& bytes) {
    const int windowBits = WindowBitsFor(bytes.size());
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -windowBits, std::min(8, windowBits - 6), Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return std::nullopt;
    DeflatedPart part;
    part.compressed.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(part.compressed.data());
    stream.avail_out = uInt(part.compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    part.compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    part.size = std::uint64_t(bytes.size());
    part.crc = std::uint32_t(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    return part;
}

// A deflated part served to libzip, with its sizes and CRC, so that libzip copies it as it is.
struct DeflatedData {
    explicit DeflatedData(DeflatedPart deflated) : part(std::move(deflated)) { zip_error_init(&error); }
    DeflatedPart part;
    qsizetype offset = 0;
    zip_error_t error{};
};

zip_int64_t ServeDeflated(void* state, void* out, zip_uint64_t length, zip_source_cmd_t command) {
    auto* data = static_cast<DeflatedData*>(state);
    const QByteArray& compressed = data->part.compressed;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        data->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const auto n = std::min<zip_uint64_t>(length, zip_uint64_t(compressed.size() - data->offset));
        std::memcpy(out, compressed.constData() + data->offset, n);
        data->offset += qsizetype(n);
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) return -1;
        auto* st = static_cast<zip_stat_t*>(out);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = data->part.size;
        st->comp_size = zip_uint64_t(compressed.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = data->part.crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&data->error, out, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&data->error);
        delete data;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&data->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A stored entry's bytes as they are, without checking them against the CRC again. libzip checks
// the CRC of a stored entry whenever a source serves all of it, so this one joins two of libzip's
// sources that serve parts of it (all but the last byte, then that byte), and gives what a copy
// of the whole entry would (sizes, CRC, time, file attributes).
class StoredBytesServed {
public:
    static zip_source_t* Make(zip_t* into, const ZipReader& from, const ZipEntry& entry) {
        auto data = std::make_unique<StoredBytesServed>(entry);
        const auto size = zip_uint64_t(entry.size);
        data->head_ = zip_source_zip(into, from.handle(), entry.index, 0, 0, zip_int64_t(size - 1));
        data->tail_ = zip_source_zip(into, from.handle(), entry.index, 0, size - 1, 1);
        if (!data->head_ || !data->tail_) return nullptr;
        zip_source_t* source = zip_source_function(into, Serve, data.get());
        if (source) static_cast<void>(data.release());  // the source frees it (ZIP_SOURCE_FREE)
        return source;
    }

    explicit StoredBytesServed(const ZipEntry& entry) : entry_(entry) { zip_error_init(&error_); }
    ~StoredBytesServed() {
        if (head_) zip_source_free(head_);
        if (tail_) zip_source_free(tail_);
        zip_error_fini(&error_);
    }
    StoredBytesServed(const StoredBytesServed&) = delete;
    StoredBytesServed& operator=(const StoredBytesServed&) = delete;

private:
    static zip_int64_t Serve(void* state, void* out, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<StoredBytesServed*>(state)->serve(out, length, command);
    }

    zip_int64_t serve(void* out, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            current_ = head_;
            return open();
        case ZIP_SOURCE_READ:
            return read(out, length);
        case ZIP_SOURCE_CLOSE:
            zip_source_close(head_);
            zip_source_close(tail_);
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(out, length);
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
            if (length < sizeof(zip_file_attributes_t)) return -1;
            return zip_source_get_file_attributes(head_, static_cast<zip_file_attributes_t*>(out)) == 0
                       ? 0
                       : failFrom(head_);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, out, length);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  -1);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t open() {
        if (zip_source_open(head_) != 0) return failFrom(head_);
        if (zip_source_open(tail_) == 0) return 0;
        zip_source_close(head_);
        return failFrom(tail_);
    }

    zip_int64_t read(void* out, zip_uint64_t length) {
        while (current_) {
            const zip_int64_t n = zip_source_read(current_, out, length);
            if (n != 0) return n < 0 ? failFrom(current_) : n;
            current_ = current_ == head_ ? tail_ : nullptr;
        }
        return 0;
    }

    zip_int64_t stat(void* out, zip_uint64_t length) {
        if (length < sizeof(zip_stat_t)) return -1;
        auto* st = static_cast<zip_stat_t*>(out);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        st->size = st->comp_size = zip_uint64_t(entry_.size);
        st->comp_method = ZIP_CM_STORE;
        st->crc = entry_.crc;
        st->mtime = entry_.modified;
        return sizeof(zip_stat_t);
    }

    // Takes a part's error as this source's; returns -1.
    zip_int64_t failFrom(zip_source_t* part) {
        zip_error_set(&error_, zip_error_code_zip(zip_source_error(part)), zip_error_code_system(zip_source_error(part)));
        return -1;
    }

    const ZipEntry entry_;
    zip_source_t* head_ = nullptr;
    zip_source_t* tail_ = nullptr;
    zip_source_t* current_ = nullptr;
    zip_error_t error_{};
};

// SOURCE_DATE_EPOCH when it holds a decimal number of seconds; anything else is not a time and
// leaves the entries their own.
std::optional<std::time_t> SourceDateEpoch() {
    const QByteArray text = qgetenv("SOURCE_DATE_EPOCH");
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return std::time_t(seconds);
}

// ZIP's clock reading (2-second steps, 1980 to 2107) of `seconds` in UTC, clamped to that range.
struct DosTime {
    zip_uint16_t time = 0;
    zip_uint16_t date = 0;
};

DosTime UtcDosTime(std::time_t seconds) {
    const QDateTime first(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last(QDate(2107, 12, 31), QTime(23, 59, 58), Qt::UTC);
    const QDateTime at = std::clamp(QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC), first, last);
    const QDate date = at.date();
    const QTime time = at.time();
    return {zip_uint16_t(time.hour() << 11 | time.minute() << 5 | time.second() / 2),
            zip_uint16_t((date.year() - 1980) << 9 | date.month() << 5 | date.day())};
}

// Opens an archive over `source`, which it takes (null when it could not be made, `error` saying
// why). Returns null and sets `code` on failure.
zip_t* OpenArchiveOver(zip_source_t* source, zip_error_t& error, int flags, int* code) {
    zip_t* archive = source ? zip_open_from_source(source, flags, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        *code = zip_error_code_zip(&error);
    }
    return archive;
}

// Opens the open file's archive through a buffered source over it (see ZipFiles.h).
zip_t* OpenArchive(std::shared_ptr<const InputFile> file, int flags, int* code) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = OpenArchiveOver(OpenZipFileForReading(std::move(file), &error), error, flags, code);
    zip_error_fini(&error);
    return archive;
}

// Opens a new archive through a buffered source over its file (see ZipFiles.h), with ZIP_CREATE.
zip_t* CreateArchive(const QString& path, int flags, int* code, const TemporaryBeside* reserved = nullptr) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = OpenArchiveOver(
        CreateZipFileForWriting(path, &error, reserved != nullptr, reserved ? reserved->handle() : -1), error, flags,
        code);
    zip_error_fini(&error);
    return archive;
}

}  // namespace

std::optional<DeflatedPart> DeflatedParts::find(const QByteArray& bytes) const {
    const std::lock_guard lock(mutex_);
    const auto found = parts_.constFind(bytes);
    if (found == parts_.constEnd()) return std::nullopt;
    return *found;
}

// What a kept part holds in memory: its bytes, as the key, and their deflated form.
void DeflatedParts::keep(const QByteArray& bytes, const DeflatedPart& part) {
    const std::int64_t cost = std::int64_t(bytes.size()) + part.compressed.size();
    const std::lock_guard lock(mutex_);
    if (held_ + cost > budget_ || parts_.contains(bytes)) return;
    parts_.insert(bytes, part);
    held_ += cost;
}

ZipReader::ZipReader(const QString& path, const QString& displayName)
    : ZipReader(InputFile::Open(path), displayName) {}

ZipReader::ZipReader(const std::shared_ptr<const InputFile>& file, const QString& displayName)
    : displayName_(displayName) {
    int code = 0;
    // ZIP_CHECKCONS also rejects duplicate names and headers that disagree with the directory.
    archive_ = OpenArchive(file, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) throw Failure(OpenFailureKind(code), OpenFailureText(displayName, code), displayName);
    fileModified_ = std::time_t(file->lastModified());
    try {
        listEntries();
    } catch (...) {
        zip_discard(archive_);
        throw;
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

void ZipReader::listEntries() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    entries_.reserve(static_cast<std::size_t>(count));
    checked_ = std::vector<std::atomic<bool>>(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw Failure(FailureKind::Damaged,
                          QStringLiteral("The file \"%1\" is damaged: an entry of its ZIP package cannot be read.")
                              .arg(displayName_),
                          displayName_);
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
            throw Failure(FailureKind::PasswordProtected,
                          QStringLiteral("The file \"%1\" is password-protected.").arg(displayName_), displayName_);
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.part = PartNameFromUri(entry.name);
        entry.index = static_cast<zip_uint64_t>(i);
        entry.size = static_cast<std::int64_t>(st.size);
        entry.compressedSize = static_cast<std::int64_t>(st.comp_size);
        entry.crc = st.crc;
        entry.method = st.comp_method;
        if (st.valid & ZIP_STAT_MTIME) entry.modified = st.mtime;
        const QString key = PartKey(entry.part);
        if (byPartKey_.contains(key))
            throw Failure(FailureKind::Damaged,
                          QStringLiteral("The file \"%1\" is damaged: its ZIP package holds \"%2\" twice.")
                              .arg(displayName_, entry.part),
                          displayName_);
        byPartKey_.insert(key, entries_.size());
        byPart_.insert(entry.part, entries_.size());
        entries_.push_back(entry);
    }
}

const ZipEntry* ZipReader::find(const QString& part) const {
    // Most names asked for are spelt as the entry is; the case-insensitive match is the fallback.
    auto exact = byPart_.find(part);
    if (exact != byPart_.end()) return &entries_[exact.value()];
    auto it = byPartKey_.find(PartKey(part));
    return it == byPartKey_.end() ? nullptr : &entries_[it.value()];
}

QByteArray ZipReader::read(const ZipEntry& entry, std::int64_t limit) const {
    const auto damaged = [&](const QString& why) {
        return Failure(
            FailureKind::Damaged,
            QStringLiteral("The file \"%1\" is damaged: the part \"%2\" %3.").arg(displayName_, entry.part, why),
            displayName_, entry.part);
    };
    if (entry.size > limit)
        throw Failure(FailureKind::TooLarge,
                      QStringLiteral("The file \"%1\" cannot be opened: the part \"%2\" would unpack to %3 bytes, "
                                     "more than the %4 bytes allowed.")
                          .arg(displayName_, entry.part)
                          .arg(entry.size)
                          .arg(limit),
                      displayName_, entry.part);
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) throw damaged(QStringLiteral("cannot be unpacked"));
    QByteArray bytes(static_cast<qsizetype>(entry.size), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < entry.size) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, static_cast<zip_uint64_t>(entry.size - done));
        if (n <= 0) break;
        done += n;
    }
    // One more read proves the stream ends where the header says it does (and checks the CRC).
    char extra = 0;
    const zip_int64_t tail = done == entry.size ? zip_fread(file, &extra, 1) : -1;
    zip_fclose(file);
    if (done != entry.size || tail != 0) throw damaged(QStringLiteral("does not unpack to its recorded size"));
    markChecked(entry);
    return bytes;
}

QByteArray ZipReader::readUnchecked(const ZipEntry& entry, std::int64_t limit) const {
    if (entry.method != ZIP_CM_STORE || entry.size < 2 || entry.size > limit) return read(entry, limit);
    zip_source_t* source = StoredBytesServed::Make(archive_, *this, entry);
    if (!source || zip_source_open(source) != 0) {
        if (source) zip_source_free(source);
        return read(entry, limit);
    }
    QByteArray bytes(static_cast<qsizetype>(entry.size), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < entry.size) {
        const zip_int64_t n = zip_source_read(source, bytes.data() + done, zip_uint64_t(entry.size - done));
        if (n <= 0) break;
        done += n;
    }
    zip_source_close(source);
    zip_source_free(source);
    // Short of its size, it is read again the checked way, which says what is wrong with it.
    return done == entry.size ? bytes : read(entry, limit);
}

ZipWriter::ZipWriter(const QString& path, const QString& displayName, DeflatedParts* reused)
    : ZipWriter(path, displayName, nullptr, reused) {}

ZipWriter::ZipWriter(const TemporaryBeside& temporary, DeflatedParts* reused)
    : ZipWriter(temporary.path(), QFileInfo(temporary.target()).fileName(), &temporary, reused) {}

ZipWriter::ZipWriter(const QString& path, const QString& displayName, const TemporaryBeside* reserved,
                     DeflatedParts* reused)
    : path_(path), displayName_(displayName), sourceDateEpoch_(SourceDateEpoch()), reused_(reused) {
    int code = 0;
    archive_ = CreateArchive(path, ZIP_CREATE | ZIP_EXCL, &code, reserved);
    if (!archive_)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: %2.").arg(displayName_, LibzipText(code)),
                      displayName_);
}

ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
}

std::uint64_t ZipWriter::add(const QString& name, zip_source_t* source) {
    if (!source)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: out of memory.").arg(displayName_),
                      displayName_);
    const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw Failure(WriteFailureKind(zip_error_code_system(zip_get_error(archive_))),
                      QStringLiteral("The file \"%1\" cannot be written: %2.")
                          .arg(displayName_, QString::fromUtf8(zip_strerror(archive_))),
                      displayName_);
    }
    return static_cast<std::uint64_t>(index);
}

std::optional<DeflatedPart> ZipWriter::deflated(const QByteArray& bytes) const {
    if (reused_)
        if (std::optional<DeflatedPart> kept = reused_->find(bytes)) return kept;
    std::optional<DeflatedPart> part = Deflate(bytes);
    if (part && reused_) reused_->keep(bytes, *part);
    return part;
}

void ZipWriter::addBytes(const QString& name, const QByteArray& bytes, std::time_t modified) {
    std::optional<DeflatedPart> part = deflated(bytes);
    if (!part)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: the part \"%2\" cannot be compressed.")
                          .arg(displayName_, name),
                      displayName_, name);
    auto data = std::make_unique<DeflatedData>(std::move(*part));
    zip_source_t* source = zip_source_function(archive_, ServeDeflated, data.get());
    if (source) static_cast<void>(data.release());  // the source frees it (ZIP_SOURCE_FREE)
    setWrittenTime(add(name, source), name, modified);
}

void ZipWriter::addStored(const QString& name, const QByteArray& bytes, std::time_t modified) {
    // The source frees the copy (freep = 1) once the archive is written.
    void* copy = std::malloc(std::size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (copy) std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    zip_source_t* source = copy ? zip_source_buffer(archive_, copy, zip_uint64_t(bytes.size()), 1) : nullptr;
    if (!source) std::free(copy);
    const std::uint64_t index = add(name, source);
    if (zip_set_file_compression(archive_, index, ZIP_CM_STORE, 0) != 0)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: the part \"%2\" cannot be stored.")
                          .arg(displayName_, name),
                      displayName_, name);
    setWrittenTime(index, name, modified);
}

void ZipWriter::setWrittenTime(std::uint64_t index, const QString& name, std::time_t modified) {
    if (sourceDateEpoch_) {
        const DosTime dos = UtcDosTime(*sourceDateEpoch_);
        requireTimeSet(zip_file_set_dostime(archive_, index, dos.time, dos.date, 0), name);
    } else {
        requireTimeSet(zip_file_set_mtime(archive_, index, modified, 0), name);
    }
}

// Without a time of its own, libzip stamps an entry with the time the archive is closed.
void ZipWriter::requireTimeSet(int result, const QString& name) {
    if (result != 0)
        throw Failure(
            FailureKind::CannotSave,
            QStringLiteral("The file \"%1\" cannot be written: the time of the part \"%2\" cannot be set: %3.")
                .arg(displayName_, name, QString::fromUtf8(zip_strerror(archive_))),
            displayName_, name);
}

void ZipWriter::addRawCopy(const QString& name, const ZipReader& from, const ZipEntry& entry) {
    const bool stored = entry.method == ZIP_CM_STORE;
    const bool unchecked = stored && !from.checked(entry);
    if (unchecked) uncheckedStoredBytes_ += entry.size;
    const bool checkAfterWriting = unchecked && uncheckedStoredBytes_ >= kCheckedAfterWritingFrom;
    // Served in two parts only from two bytes on.
    const bool servedUnchecked = stored && (!unchecked || checkAfterWriting) && entry.size >= 2;
    const std::uint64_t index = add(name, servedUnchecked ? StoredBytesServed::Make(archive_, from, entry)
                                                          : zip_source_zip(archive_, from.handle(), entry.index,
                                                                           ZIP_FL_COMPRESSED, 0, -1));
    if (unchecked && servedUnchecked)
        checkedAfterWriting_.push_back({index, &from, &entry});
    else if (unchecked)
        checkedOnCommit_.emplace_back(&from, &entry);
    // Keeping the source's method is what lets libzip copy the bytes as they are; left at the
    // default, it would deflate entries the source stored.
    zip_set_file_compression(archive_, index, entry.method, 0);
    // libzip copies the time with the bytes, except for an empty entry (a folder's), which it
    // serves from a source of its own without one.
    requireTimeSet(zip_file_set_mtime(archive_, index, entry.modified, 0), name);
}

void ZipWriter::commit() {
    if (zip_close(archive_) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive_));
        const FailureKind kind = WriteFailureKind(zip_error_code_system(zip_get_error(archive_)));
        zip_discard(archive_);
        archive_ = nullptr;
        QFile::remove(path_);
        throw Failure(kind, QStringLiteral("The file \"%1\" cannot be written: %2.").arg(displayName_, why),
                      displayName_);
    }
    archive_ = nullptr;
    try {
        checkWrittenCrcs();
    } catch (...) {
        QFile::remove(path_);
        throw;
    }
    for (const auto& [reader, entry] : checkedOnCommit_) reader->markChecked(*entry);
    for (const CopiedUnchecked& copied : checkedAfterWriting_) copied.reader->markChecked(*copied.entry);
}

void ZipWriter::checkWrittenCrcs() {
    if (checkedAfterWriting_.empty()) return;
    int code = 0;
    zip_t* written = OpenArchive(InputFile::Open(path_), ZIP_RDONLY, &code);
    if (!written)
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: it cannot be read back: %2.")
                          .arg(displayName_, LibzipText(code)),
                      displayName_);
    for (const CopiedUnchecked& copied : checkedAfterWriting_) {
        zip_stat_t st;
        const bool same = zip_stat_index(written, copied.index, 0, &st) == 0 && (st.valid & ZIP_STAT_CRC) &&
                          st.crc == copied.entry->crc && zip_uint64_t(copied.entry->size) == st.size;
        if (same) continue;
        zip_discard(written);
        // As libzip fails the writing of bytes it checks while copying them.
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be written: %2.").arg(displayName_, LibzipText(ZIP_ER_CRC)),
                      displayName_);
    }
    zip_discard(written);
}

}  // namespace drennic::engine::opc
