#include "engine/binary/CompoundFile.h"

#include "core/Failure.h"
#include "core/Leftovers.h"
#include "core/InputFile.h"
#include "gsf/LibGsf.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>
#include <memory>

namespace drennic::engine::binary {

namespace {

// Owns a GObject reference.
template <typename T>
struct Ref {
    T* p = nullptr;
    // Takes over the reference `object` comes with, or with `share`, takes one of its own.
    explicit Ref(T* object, bool share = false) : p(object) {
        if (p && share) gsf::Gsf().object_ref(p);
    }
    ~Ref() {
        if (p) gsf::Gsf().object_unref(p);
    }
    Ref(Ref&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref& operator=(Ref&&) = delete;
};

}  // namespace

// The file's stream, its input, its root and the stream, in the order they are opened: released in
// the other order.
struct StreamInFile::Handles {
    std::shared_ptr<std::FILE> opened;
    Ref<GsfInput> file;
    Ref<GsfInfile> root;
    Ref<GsfInput> stream;
};

namespace {

QString ErrorText(GError* error) {
    QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error) gsf::Gsf().error_free(error);
    return text;
}

Failure Unreadable(const QString& displayName, const QString& why) {
    return Failure(FailureKind::Damaged,
                   QStringLiteral("The file \"%1\" cannot be read as a compound file: %2.").arg(displayName, why));
}

// Reads the stream into `bytes`, already of its size, a block of bytes at a time: libgsf gathers a
// read whose sectors are not contiguous in a buffer of the read's size, which for a whole stream of
// pictures would hold it twice.
bool ReadStream(GsfInput* stream, QByteArray& bytes) {
    constexpr qsizetype kReadBlock = qsizetype(256) << 10;
    for (qsizetype at = 0; at < bytes.size(); at += kReadBlock) {
        const qsizetype length = std::min(kReadBlock, bytes.size() - at);
        if (!gsf::Gsf().input_read(stream, size_t(length), reinterpret_cast<guint8*>(bytes.data() + at))) return false;
    }
    return true;
}

// What a reading keeps open: the file and its root, for the streams left in it.
struct OpenFile {
    std::shared_ptr<std::FILE> opened;
    GsfInput* input = nullptr;
    GsfInfile* root = nullptr;
    QStringList leftInFile;  // root stream names
};

bool LeftInFile(const OpenFile& file, const QStringList& path) {
    return path.size() == 1 && file.leftInFile.contains(path.front(), Qt::CaseInsensitive);
}

void ReadStorage(GsfInfile* storage, const QStringList& path, const QString& displayName, const OpenFile& file,
                 std::vector<CompoundEntry>& entries) {
    CompoundEntry self;
    self.path = path;
    self.storage = true;
    if (gsf::IsMsoleInfile(storage)) gsf::Gsf().infile_msole_get_class_id(GSF_INFILE_MSOLE(storage), self.clsid.data());
    entries.push_back(std::move(self));
    const int count = gsf::Gsf().infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf::Gsf().infile_name_by_index(storage, i);
        Ref<GsfInput> child(gsf::Gsf().infile_child_by_index(storage, i));
        if (!child.p || !name) throw Unreadable(displayName, QStringLiteral("an entry cannot be opened"));
        QStringList childPath = path;
        childPath << QString::fromUtf8(name);
        if (gsf::IsInfile(child.p) && gsf::Gsf().infile_num_children(GSF_INFILE(child.p)) >= 0) {
            ReadStorage(GSF_INFILE(child.p), childPath, displayName, file, entries);
            continue;
        }
        const gsf_off_t size = gsf::Gsf().input_size(child.p);
        if (size < 0 || size > (gsf_off_t(1) << 31) - 1)
            throw Unreadable(displayName, QStringLiteral("a stream is too large"));
        CompoundEntry stream;
        stream.path = childPath;
        if (LeftInFile(file, childPath)) {
            stream.inFile =
                std::make_shared<StreamInFile>(std::make_unique<StreamInFile::Handles>(
                    StreamInFile::Handles{file.opened, Ref<GsfInput>(file.input, true), Ref<GsfInfile>(file.root, true),
                                          Ref<GsfInput>(child.p, true)}));
        } else {
            stream.bytes.resize(qsizetype(size));
            if (!ReadStream(child.p, stream.bytes))
                throw Unreadable(displayName, QStringLiteral("the stream \"%1\" is damaged").arg(childPath.join(u'/')));
        }
        entries.push_back(std::move(stream));
    }
}

bool IsZero(const std::array<std::uint8_t, 16>& clsid) {
    for (std::uint8_t b : clsid)
        if (b) return false;
    return true;
}

}  // namespace

StreamInFile::StreamInFile(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)), size_(gsf::Gsf().input_size(handles_->stream.p)) {}

StreamInFile::~StreamInFile() = default;

std::optional<QByteArray> StreamInFile::read(qint64 at, qint64 length) const {
    if (at < 0 || length < 0 || length > size_ - at) return std::nullopt;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    const std::lock_guard<std::mutex> lock(mutex_);
    GsfInput* stream = handles_->stream.p;
    if (gsf::Gsf().input_seek(stream, gsf_off_t(at), G_SEEK_SET) != 0 || !ReadStream(stream, bytes)) return std::nullopt;
    return bytes;
}

CompoundFile CompoundFile::Read(const InputFile& file, const QString& displayName, const QStringList& leftInFile) {
    const gsf::StreamInput opened = gsf::InputOver(file);
    Ref<GsfInput> input(opened.input);  // goes before the stream
    if (!input.p) throw Unreadable(displayName, QStringLiteral("it cannot be opened"));
    GError* error = nullptr;
    Ref<GsfInfile> root(gsf::Gsf().infile_msole_new(input.p, &error));
    if (!root.p) throw Unreadable(displayName, ErrorText(error));
    CompoundFile read;
    ReadStorage(root.p, {}, displayName, OpenFile{opened.stream, input.p, root.p, leftInFile}, read.entries_);
    return read;
}

CompoundFile CompoundFile::OfRootStreams(const std::vector<std::pair<QString, QByteArray>>& streams) {
    CompoundFile file;
    file.entries_.push_back(CompoundEntry{{}, true, {}, {}});
    for (const auto& [name, bytes] : streams) file.setRootStream(name, bytes);
    return file;
}

const CompoundEntry* CompoundFile::rootEntry(const QString& name) const {
    for (const CompoundEntry& entry : entries_)
        if (!entry.storage && entry.path.size() == 1 && entry.path.front() == name) return &entry;
    return nullptr;
}

const QByteArray* CompoundFile::rootStream(const QString& name) const {
    const CompoundEntry* entry = rootEntry(name);
    return entry && !entry->inFile ? &entry->bytes : nullptr;
}

std::optional<StreamRange> CompoundFile::rootStreamRanges(const QString& name) const {
    const CompoundEntry* entry = rootEntry(name);
    if (!entry) return std::nullopt;
    if (entry->inFile)
        return StreamRange([file = entry->inFile](qint64 at, qint64 length) { return file->read(at, length); });
    return StreamRange([bytes = entry->bytes](qint64 at, qint64 length) -> std::optional<QByteArray> {
        if (at < 0 || length < 0 || length > bytes.size() - at) return std::nullopt;
        return bytes.mid(qsizetype(at), qsizetype(length));
    });
}

std::optional<QByteArray> CompoundFile::readRootStream(const QString& name) const {
    const CompoundEntry* entry = rootEntry(name);
    if (!entry) return std::nullopt;
    return entry->inFile ? entry->inFile->read(0, entry->inFile->size()) : std::optional(entry->bytes);
}

void CompoundFile::setRootStream(const QString& name, QByteArray bytes) {
    for (CompoundEntry& entry : entries_)
        if (!entry.storage && entry.path.size() == 1 && entry.path.front() == name) {
            entry.bytes = std::move(bytes);
            entry.inFile.reset();
            return;
        }
    CompoundEntry stream;
    stream.path = QStringList{name};
    stream.bytes = std::move(bytes);
    entries_.push_back(std::move(stream));
}

namespace {

// Directory names compare without regard to case, as the format has them.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool CompoundFile::hasRootStorage(const QString& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const CompoundEntry& entry) {
        return entry.storage && entry.path.size() == 1 && SameName(entry.path.front(), name);
    });
}

void CompoundFile::raiseStorage(const QString& name, const std::function<bool(const QString&)>& keepBeside) {
    QStringList raised;  // the names the storage holds at its top
    for (const CompoundEntry& entry : entries_)
        if (entry.path.size() == 2 && SameName(entry.path.front(), name)) raised << entry.path.back();
    std::vector<CompoundEntry> kept;
    for (CompoundEntry& entry : entries_) {
        const bool inStorage = !entry.path.isEmpty() && SameName(entry.path.front(), name);
        if (inStorage && entry.path.size() == 1) continue;  // the storage itself
        if (inStorage) {
            entry.path.removeFirst();
        } else if (!entry.path.isEmpty() &&
                   (raised.contains(entry.path.front(), Qt::CaseInsensitive) || !keepBeside(entry.path.front()))) {
            continue;  // replaced by what the storage holds, or not its own
        }
        kept.push_back(std::move(entry));
    }
    entries_ = std::move(kept);
}

namespace {

// Copies a stream left in the file a block at a time.
bool CopyInto(GsfOutput* output, const StreamInFile& stream) {
    constexpr qint64 kCopyBlock = qint64(1) << 20;
    for (qint64 at = 0; at < stream.size(); at += kCopyBlock) {
        const auto bytes = stream.read(at, std::min(kCopyBlock, stream.size() - at));
        if (!bytes) return false;
        if (!gsf::Gsf().output_write(output, size_t(bytes->size()), reinterpret_cast<const guint8*>(bytes->constData())))
            return false;
    }
    return true;
}

Failure CannotWrite(const QString& displayName, const QString& why, FailureKind kind = FailureKind::CannotSave) {
    return Failure(kind, QStringLiteral("The file \"%1\" cannot be written: %2.").arg(displayName, why));
}

// Writes every entry through `sink`; false when libgsf fails.
bool WriteEntries(const std::vector<CompoundEntry>& entries, GsfOutput* sink) {
    GsfOutfile* root = gsf::Gsf().outfile_msole_new(sink);
    if (!root) return false;
    // Storages stay open until everything is written: a storage is written out when it is closed.
    std::map<QStringList, GsfOutfile*> storages;
    std::vector<GsfOutput*> toClose;  // in the order they must be closed: the deepest last opened first
    storages[QStringList{}] = root;
    bool ok = true;
    for (const CompoundEntry& entry : entries) {
        if (entry.path.isEmpty()) {
            if (!IsZero(entry.clsid)) gsf::Gsf().outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root), entry.clsid.data());
            continue;
        }
        const auto parent = storages.find(entry.path.mid(0, entry.path.size() - 1));
        if (parent == storages.end()) {
            ok = false;
            break;
        }
        const QByteArray name = entry.path.back().toUtf8();
        GsfOutput* child = gsf::Gsf().outfile_new_child(parent->second, name.constData(), entry.storage);
        if (!child) {
            ok = false;
            break;
        }
        toClose.push_back(child);
        if (entry.storage) {
            storages[entry.path] = GSF_OUTFILE(child);
            if (!IsZero(entry.clsid)) gsf::Gsf().outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), entry.clsid.data());
        } else if (entry.inFile) {
            ok = CopyInto(child, *entry.inFile) && ok;
        } else if (!entry.bytes.isEmpty()) {
            ok = gsf::Gsf().output_write(child, size_t(entry.bytes.size()),
                                  reinterpret_cast<const guint8*>(entry.bytes.constData())) &&
                 ok;
        }
        if (!entry.storage) ok = gsf::Gsf().output_close(child) && ok;
    }
    // Storages close children first: the later a storage was opened, the deeper or later it is.
    for (auto it = toClose.rbegin(); it != toClose.rend(); ++it) {
        if (!gsf::Gsf().output_is_closed(*it)) ok = gsf::Gsf().output_close(*it) && ok;
        gsf::Gsf().object_unref(*it);
    }
    ok = gsf::Gsf().output_close(GSF_OUTPUT(root)) && ok;
    gsf::Gsf().object_unref(root);
    return ok;
}

// Through a copy of the temporary's own descriptor where it has one, which the stream closes.
FILE* OpenForWriting(const TemporaryBeside& temporary) {
    if (temporary.handle() < 0) return std::fopen(QFile::encodeName(temporary.path()).constData(), "wb");
    const int copy = ::dup(temporary.handle());
    FILE* file = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
    if (!file && copy >= 0) ::close(copy);
    return file;
}

}  // namespace

void CompoundFile::write(const QString& path, const QString& displayName) const {
    writeInto(std::fopen(QFile::encodeName(path).constData(), "wb"), path, displayName);
}

void CompoundFile::write(const TemporaryBeside& temporary, const QString& displayName) const {
    writeInto(OpenForWriting(temporary), temporary.path(), displayName);
}

void CompoundFile::writeInto(FILE* opened, const QString& path, const QString& displayName) const {
    // Closed here once the sink has gone, not by the sink: the sanitizer, which does not look into
    // libgsf, then sees the descriptor go where it saw it made.
    std::unique_ptr<FILE, int (*)(FILE*)> file(opened, &std::fclose);
    if (!file) throw CannotWrite(displayName, QString::fromLocal8Bit(std::strerror(errno)));
    bool written = false;
    int error = 0;
    {
        // Closing the sink flushes what is buffered.
        Ref<GsfOutput> sink(gsf::Gsf().output_stdio_new_FILE(QFile::encodeName(path).constData(), file.get(), TRUE));
        if (!sink.p) throw CannotWrite(displayName, QStringLiteral("the compound file cannot be made"));
        errno = 0;
        written = WriteEntries(entries_, sink.p) && gsf::Gsf().output_is_closed(sink.p);
        error = errno;
    }
    errno = 0;
    const bool closed = std::fclose(file.release()) == 0;
    if (!error) error = errno;
    if (!written || !closed)
        throw CannotWrite(
            displayName,
            error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the compound file writer failed"),
            error == ENOSPC ? FailureKind::DiskFull : FailureKind::CannotSave);
}

}  // namespace drennic::engine::binary
