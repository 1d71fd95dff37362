#include "engine/fill/ExportedBackgrounds.h"

#include "engine/fill/BackgroundRender.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/fill/XmlNames.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QFile>
#include <map>
#include <sstream>

namespace drennic::engine {
namespace {

using namespace fill;

// zlib level 1 in Qt's PNG writer (quality q means level (100 - q) * 9 / 91; Qt's default is
// zlib's level 6). Backgrounds are smooth, so the fast level costs little in size.
constexpr int kPngQuality = 80;
// Enough for every background of a long deck exported to distinct files.
constexpr size_t kMaxRecords = 1024;

struct ExportRecord {
    QByteArray bytesHash;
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

QByteArray Sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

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
    QCryptographicHash hash(QCryptographicHash::Sha256);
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

QByteArray EncodeBackgroundPng(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) return {};
    return buffer.data();
}

bool ExportBackgroundPng(BackgroundSource& source, QSize pixels, const QString& fileName) {
    const QImage image = RenderBackground(source, pixels);
    const QByteArray bytes = image.isNull() ? QByteArray() : EncodeBackgroundPng(image);
    if (bytes.isEmpty()) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    file.close();
    if (file.error() != QFileDevice::NoError) return false;
    Registry().remember(KeyOf(fileName), {Sha256(bytes), RenderFingerprint(source, image.size()), image.size()});
    return true;
}

bool IsUnchangedExportOf(BackgroundSource& source, const QString& fileName, const QByteArray& bytes) {
    ExportRecord record;
    if (!Registry().find(KeyOf(fileName), record) || Sha256(bytes) != record.bytesHash) return false;
    return RenderFingerprint(source, record.pixels) == record.fingerprint;
}

}  // namespace drennic::engine
