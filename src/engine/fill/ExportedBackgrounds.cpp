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
#include <csetjmp>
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

// Every input RenderBackground reads for the slide at `pixels`.
QByteArray RenderFingerprint(BackgroundSource& source, QSize pixels) {
    const EffectiveBackground background = FindEffectiveBackground(source);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    AddNode(hash, background.fill);
    AddNode(hash, background.placeholder);
    AddNode(hash, source.ColorMap());
    AddNode(hash, Child(Child(source.Theme(), "themeElements"), "clrScheme"));
    for (pugi::xpath_node found : background.fill.select_nodes(".//*[local-name()='blip']")) {
        pugi::xml_attribute embed = AttributeByLocalName(found.node(), "embed");
        if (embed) AddPart(hash, source.ImageBytes(found.node(), QString::fromUtf8(embed.value())));
    }
    const QSize emu = source.SlideSizeEmu();
    for (int value : {emu.width(), emu.height(), pixels.width(), pixels.height()})
        AddPart(hash, QByteArray::number(value));
    return hash.result();
}

}  // namespace

namespace {

// Where libpng's bytes go: the file, and the check of what was written.
struct PngSink {
    QIODevice& device;
    FileCheck check;
};

void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (sink->device.write(bytes, qint64(size)) != qint64(size)) png_error(png, "the file cannot be written");
    sink->check.add(bytes, qint64(size));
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
std::optional<FileCheck> WriteBackgroundPng(BackgroundSource& source, QSize pixels, QIODevice& device) {
    PngSink sink{device, {}};
    PngWriter writer;
    if (!writer.info) return std::nullopt;
    png_set_write_fn(writer.png, &sink, WritePngBytes, FlushNothing);
    const bool written = BeginPng(writer.png, writer.info, pixels) &&
                         RenderBackgroundBands(source, pixels, [&](const QImage& band) {
                             return band.format() == QImage::Format_RGB32 && WritePngRows(writer.png, band);
                         }) &&
                         EndPng(writer.png, writer.info);
    if (!written) return std::nullopt;
    return sink.check;
}

}  // namespace

QByteArray CompactPng(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return buffer.data();
}

bool ExportBackgroundPng(BackgroundSource& source, QSize pixels, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::optional<FileCheck> check;
    try {
        check = WriteBackgroundPng(source, pixels, file);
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
    Registry().remember(KeyOf(fileName), {*check, RenderFingerprint(source, pixels), pixels});
    return true;
}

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
