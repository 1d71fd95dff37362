#include "engine/fill/ExportedBackgrounds.h"

#include "engine/fill/BackgroundRender.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/opc/Xml.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <png.h>
#include <sstream>
#include <zlib.h>

namespace drennic::engine {
namespace {

using namespace fill;
using namespace opc;

// Enough for every background of a long deck exported to distinct files.
constexpr size_t kMaxRecords = 1024;

// What identifies the bytes written: their size and CRC-32, taken as they stream by. The check
// guards against the file being replaced between the export and its use; a match only ever means
// "keep what the slide shows", so a checksum is enough, at a fraction of a cryptographic hash's
// cost on megabytes.
struct FileCheck {
    qint64 size = 0;
    quint32 crc = quint32(crc32_z(0, nullptr, 0));
    void add(const char* data, qint64 length) {
        crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), std::size_t(length)));
        size += length;
    }
    bool operator==(const FileCheck&) const = default;
};

FileCheck CheckOf(const QByteArray& bytes) {
    FileCheck check;
    check.add(bytes.constData(), bytes.size());
    return check;
}

// Reads the device from its start to its end; the check of what it held, or nothing when it
// cannot be read.
std::optional<FileCheck> CheckOf(QIODevice& device) {
    if (!device.seek(0)) return std::nullopt;
    FileCheck check;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n < 0) return std::nullopt;
        if (n == 0) return check;
        check.add(chunk.constData(), n);
    }
}

struct ExportRecord {
    FileCheck file;
    QByteArray fingerprint;
    QSize pixels;
};

class ExportRegistry {
public:
    void remember(const QString& key, ExportRecord record) {
        QMutexLocker lock(&mutex_);
        if (records_.size() >= kMaxRecords && !records_.count(key)) records_.clear();
        records_[key] = std::move(record);
    }
    bool find(const QString& key, ExportRecord& record) {
        QMutexLocker lock(&mutex_);
        auto it = records_.find(key);
        if (it == records_.end()) return false;
        record = it->second;
        return true;
    }

private:
    QMutex mutex_;
    std::map<QString, ExportRecord> records_;
};

ExportRegistry& Registry() {
    static ExportRegistry registry;
    return registry;
}

QString KeyOf(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

void AddPart(QCryptographicHash& hash, const QByteArray& part) {
    const qint64 size = part.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    hash.addData(part);
}

void AddNode(QCryptographicHash& hash, pugi::xml_node node) {
    std::ostringstream text;
    if (node) node.print(text, "", pugi::format_raw);
    AddPart(hash, QByteArray::fromStdString(text.str()));
}

// Whether the background's colours go through the colour map and the theme's colour scheme: only
// scheme colours do (a picture without colour effects draws the same under any colour map).
bool UsesSchemeColors(const fill::EffectiveBackground& background) {
    const char* const query = "descendant-or-self::*[local-name()='schemeClr']";
    return background.fill.select_node(query) || (background.placeholder && background.placeholder.select_node(query));
}

// Every input RenderBackground reads for the slide at `pixels`.
QByteArray RenderFingerprint(BackgroundSource& source, QSize pixels) {
    const EffectiveBackground background = FindEffectiveBackground(source);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    AddNode(hash, background.fill);
    AddNode(hash, background.placeholder);
    if (UsesSchemeColors(background)) {
        AddNode(hash, source.ColorMap());
        AddNode(hash, Child(Child(source.Theme(), "themeElements"), "clrScheme"));
    }
    for (pugi::xpath_node found : background.fill.select_nodes(".//*[local-name()='blip']")) {
        pugi::xml_attribute embed = AttributeByLocalName(found.node(), "embed");
        if (embed) AddPart(hash, source.ImageBytes(found.node(), QString::fromUtf8(embed.value())));
    }
    const QSize emu = source.SlideSizeEmu();
    for (int value : {emu.width(), emu.height(), pixels.width(), pixels.height()})
        AddPart(hash, QByteArray::number(value));
    return hash.result();
}

// Exports already encoded, by the fingerprint of what they were drawn from, so slides that show the
// same background are drawn once. Holds the encoded files (not decoded pictures) within a byte
// budget, the least recently used going first.
class EncodedExports {
public:
    struct Entry {
        QByteArray bytes;
        FileCheck check;
    };
    static constexpr qint64 kBudgetBytes = qint64(8) << 20;

    static bool Fits(qint64 bytes) { return bytes <= kBudgetBytes / 2; }

    std::optional<Entry> find(const QByteArray& fingerprint) {
        QMutexLocker lock(&mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == fingerprint; });
        if (it == entries_.end()) return std::nullopt;
        entries_.splice(entries_.begin(), entries_, it);
        return it->second;
    }

    void keep(const QByteArray& fingerprint, Entry entry) {
        if (!Fits(entry.bytes.size())) return;
        QMutexLocker lock(&mutex_);
        bytes_ += entry.bytes.size();
        entries_.emplace_front(fingerprint, std::move(entry));
        while (bytes_ > kBudgetBytes) {
            bytes_ -= entries_.back().second.bytes.size();
            entries_.pop_back();
        }
    }

private:
    QMutex mutex_;
    std::list<std::pair<QByteArray, Entry>> entries_;
    qint64 bytes_ = 0;
};

EncodedExports& Encoded() {
    static EncodedExports exports;
    return exports;
}

std::atomic<std::uint64_t> backgroundsDrawn{0};

// The slide's background source, each picture read once however often it is asked for: the
// fingerprint and the drawing of one export both need the picture's bytes.
class ImagesReadOnce : public BackgroundSource {
public:
    explicit ImagesReadOnce(BackgroundSource& source) : source_(source) {}

    pugi::xml_node SlideCommonData() override { return source_.SlideCommonData(); }
    void MarkSlideChanged() override { source_.MarkSlideChanged(); }
    pugi::xml_node LayoutCommonData() override { return source_.LayoutCommonData(); }
    pugi::xml_node MasterCommonData() override { return source_.MasterCommonData(); }
    pugi::xml_node ColorMap() override { return source_.ColorMap(); }
    pugi::xml_node Theme() override { return source_.Theme(); }
    QSize SlideSizeEmu() override { return source_.SlideSizeEmu(); }
    QString AddSlideImage(const QByteArray& bytes, const QString& extension) override {
        return source_.AddSlideImage(bytes, extension);
    }
    QByteArray ImageBytes(pugi::xml_node element, const QString& relationshipId) override {
        const auto key = std::make_pair(element.internal_object(), relationshipId);
        auto it = read_.find(key);
        if (it == read_.end()) it = read_.emplace(key, source_.ImageBytes(element, relationshipId)).first;
        return it->second;
    }

private:
    BackgroundSource& source_;
    std::map<std::pair<pugi::xml_node_struct*, QString>, QByteArray> read_;
};

}  // namespace

namespace {

// Where libpng's bytes go: the file, and the check of what was written.
struct PngSink {
    QIODevice& device;
    // Also receives the bytes while they fit its size (set beforehand); `copied` counts them.
    QByteArray* copy;
    FileCheck check;
    qsizetype copied = 0;
    bool copyComplete = true;
};

void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (sink->device.write(bytes, qint64(size)) != qint64(size)) png_error(png, "the file cannot be written");
    sink->check.add(bytes, qint64(size));
    if (!sink->copy || !sink->copyComplete) return;
    if (sink->copied + qsizetype(size) > sink->copy->size()) {
        sink->copyComplete = false;
        return;
    }
    std::memcpy(sink->copy->data() + sink->copied, bytes, size);
    sink->copied += qsizetype(size);
}
void FlushNothing(png_structp) {}
void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's write structures, released however the writing ends (drawing a band can throw).
struct PngWriter {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// libpng reports errors by a long jump back to the setjmp of the function that called it, so these
// make nothing with a destructor between their setjmp and their calls. Rows are RGB32 (0xffRRGGBB
// in memory order); libpng is told their byte order and writes them stored, without compression
// or filters.
bool BeginPng(png_structp png, png_infop info, QSize size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_NO_COMPRESSION);
    png_set_compression_buffer_size(png, 1 << 16);  // fewer, larger chunks: fewer writes and checksum calls
    png_write_info(png, info);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    return true;
}

bool WritePngRows(png_structp png, const QImage& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < rows.height(); ++y) png_write_row(png, rows.constScanLine(y));
    return true;
}

bool EndPng(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// Writes the slide's background at `pixels` as a PNG stored without compression or row filters,
// drawn and written a band at a time: the file is read back at once and removed, so encoding time
// matters and its size does not (filtering and deflating a full-size picture took far longer than
// drawing it), and no full-size copy of the picture is held.
std::optional<FileCheck> WriteBackgroundPng(BackgroundSource& source, QSize pixels, QIODevice& device,
                                            QByteArray* copy) {
    ++backgroundsDrawn;
    PngSink sink{device, copy, {}};
    PngWriter writer;
    if (!writer.info) return std::nullopt;
    png_set_write_fn(writer.png, &sink, WritePngBytes, FlushNothing);
    const bool written =
        BeginPng(writer.png, writer.info, pixels) &&
        RenderBackgroundBands(source, pixels,
                              [&](const QImage& band) {
                                  return band.format() == QImage::Format_RGB32 && WritePngRows(writer.png, band);
                              }) &&
        EndPng(writer.png, writer.info);
    if (!written) return std::nullopt;
    if (copy) copy->resize(sink.copyComplete ? sink.copied : 0);
    return sink.check;
}

// At least the bytes of a stored, unfiltered PNG of `pixels` (the rows, one stored block's header for
// every 16 KiB, one chunk header for every libpng buffer, and the file's other chunks).
qint64 StoredPngBytes(QSize pixels) {
    const qint64 rows = qint64(pixels.width() * 3 + 1) * pixels.height();
    return rows + rows / 1024 + 4096;
}

// Writes the export of the background `fingerprint` stands for: a copy of an earlier export of the
// same background when one is kept, else a fresh drawing, kept for the next slide that shows it.
std::optional<FileCheck> WriteExport(BackgroundSource& source, QSize pixels, const QByteArray& fingerprint,
                                     QIODevice& device) {
    if (const auto earlier = Encoded().find(fingerprint)) {
        if (device.write(earlier->bytes) != earlier->bytes.size()) return std::nullopt;
        return earlier->check;
    }
    QByteArray copy;
    const bool keep = EncodedExports::Fits(StoredPngBytes(pixels));
    if (keep) copy.resize(StoredPngBytes(pixels));
    const std::optional<FileCheck> check = WriteBackgroundPng(source, pixels, device, keep ? &copy : nullptr);
    if (check && !copy.isEmpty()) Encoded().keep(fingerprint, {copy, *check});
    return check;
}

}  // namespace

QByteArray CompactPng(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return buffer.data();
}

bool ExportBackgroundPng(BackgroundSource& shown, QSize pixels, const QString& fileName) {
    ImagesReadOnce source(shown);
    const QByteArray fingerprint = RenderFingerprint(source, pixels);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::optional<FileCheck> check;
    try {
        check = WriteExport(source, pixels, fingerprint, file);
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    file.close();
    if (!check || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    Registry().remember(KeyOf(fileName), {*check, fingerprint, pixels});
    return true;
}

std::uint64_t BackgroundsDrawnForExport() { return backgroundsDrawn.load(); }

bool IsUnchangedExportOf(BackgroundSource& source, const QString& fileName, QIODevice& file) {
    ExportRecord record;
    if (!Registry().find(KeyOf(fileName), record) || CheckOf(file) != record.file) return false;
    return RenderFingerprint(source, record.pixels) == record.fingerprint;
}

bool IsExportedFile(const QString& fileName, const QByteArray& bytes) {
    ExportRecord record;
    return Registry().find(KeyOf(fileName), record) && CheckOf(bytes) == record.file;
}

}  // namespace drennic::engine
