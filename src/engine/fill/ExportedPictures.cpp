#include "engine/fill/ExportedPictures.h"

#include "core/Failure.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/opc/Xml.h"

#include <QFileInfo>
#include <QFile>
#include <zlib.h>

namespace drennic::engine {
namespace {

using namespace fill;
using namespace opc;

quint32 Crc(const QByteArray& bytes) {
    return quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                           std::size_t(bytes.size())));
}

QString KeyOf(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// The blip of a picture or texture fill, with its relationship id.
struct ShownBlip {
    pugi::xml_node blip;
    QString relationshipId;
};

std::optional<ShownBlip> BlipOf(BackgroundSource& source) {
    const pugi::xml_node fill = FindEffectiveBackground(source).fill;
    if (LocalName(fill) != std::string_view("blipFill")) return std::nullopt;
    const pugi::xml_node blip = Child(fill, "blip");
    const pugi::xml_attribute embed = AttributeByLocalName(blip, "embed");
    if (!embed) return std::nullopt;
    return ShownBlip{blip, QString::fromUtf8(embed.value())};
}

}  // namespace

void ExportedPictures::Remember(const QString& fileName, const QByteArray& bytes, ImageOrigin origin) {
    const std::lock_guard lock(mutex_);
    records_[KeyOf(fileName)] = {bytes.size(), Crc(bytes), std::move(origin)};
}

std::optional<ImageOrigin> ExportedPictures::Recall(const QString& fileName, const QByteArray& bytes) const {
    const std::lock_guard lock(mutex_);
    const auto found = records_.find(KeyOf(fileName));
    if (found == records_.end() || found->second.size != bytes.size() || found->second.crc != Crc(bytes))
        return std::nullopt;
    return found->second.origin;
}

void ExportBackgroundPicture(BackgroundSource& source, const QString& fileName, ExportedPictures& exported) {
    const auto shown = BlipOf(source);
    if (!shown)
        throw Failure(FailureKind::Other,
            QStringLiteral("The slide cannot be exported: its background is not a picture, and the engine "
                           "exports background pictures only."));
    const QByteArray bytes = source.ImageBytes(shown->blip, shown->relationshipId);
    if (bytes.isEmpty())
        throw Failure(FailureKind::PartMissing,
            QStringLiteral("The slide cannot be exported: its background picture (relationship %1) cannot be read.")
                .arg(shown->relationshipId));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw Failure(FailureKind::CannotSave,
            QStringLiteral("The slide image \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
    exported.Remember(fileName, bytes, source.ImageOriginOf(shown->blip, shown->relationshipId));
}

std::optional<ImageOrigin> ShownPicture(BackgroundSource& source) {
    const auto shown = BlipOf(source);
    if (!shown) return std::nullopt;
    return source.ImageOriginOf(shown->blip, shown->relationshipId);
}

}  // namespace drennic::engine
