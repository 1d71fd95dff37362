#include "engine/fill/ExportedPictures.h"

#include "core/Failure.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/opc/Xml.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>

namespace drennic::engine {
namespace {

using namespace fill;
using namespace opc;

QString KeyOf(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// The file's size and last write; nothing when it is not a file.
std::optional<std::pair<qint64, QDateTime>> Stamp(const QString& fileName) {
    const QFileInfo file(fileName);
    if (!file.isFile()) return std::nullopt;
    return std::pair{file.size(), file.lastModified()};
}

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

void ExportedPictures::Remember(const QString& fileName, ImageOrigin origin) {
    const auto stamp = Stamp(fileName);
    const std::lock_guard lock(mutex_);
    // Pictures of documents closed since can no longer be recognised: their records go, looked for
    // each time the records have doubled, so that remembering stays cheap in a long deck.
    if (records_.size() >= 2 * recordsAfterPruning_ + 16) {
        std::erase_if(records_, [](const auto& record) { return record.second.origin.document.expired(); });
        recordsAfterPruning_ = records_.size();
    }
    if (!stamp) {
        records_.erase(KeyOf(fileName));
        return;
    }
    records_[KeyOf(fileName)] = {stamp->first, stamp->second, std::move(origin)};
}

std::optional<ImageOrigin> ExportedPictures::Recall(const QString& fileName) const {
    const auto stamp = Stamp(fileName);
    const std::lock_guard lock(mutex_);
    const auto found = records_.find(KeyOf(fileName));
    if (!stamp || found == records_.end() || found->second.size != stamp->first ||
        found->second.written != stamp->second)
        return std::nullopt;
    return found->second.origin;
}

void ExportBackgroundPicture(BackgroundSource& source, const QString& fileName, ExportedPictures& exported) {
    const auto shown = BlipOf(source);
    if (!shown)
        throw Failure(FailureKind::Other,
            QStringLiteral("The slide cannot be exported: its background is not a picture, and the engine "
                           "exports background pictures only."));
    const QByteArray bytes = source.ImageBytesToExport(shown->blip, shown->relationshipId);
    if (bytes.isEmpty())
        throw Failure(FailureKind::PartMissing,
            QStringLiteral("The slide cannot be exported: its background picture (relationship %1) cannot be read.")
                .arg(shown->relationshipId));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw Failure(FailureKind::CannotSave,
            QStringLiteral("The slide image \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
    file.close();
    exported.Remember(fileName, source.ImageOriginOf(shown->blip, shown->relationshipId));
}

std::optional<ImageOrigin> ShownPicture(BackgroundSource& source) {
    const auto shown = BlipOf(source);
    if (!shown) return std::nullopt;
    return source.ImageOriginOf(shown->blip, shown->relationshipId);
}

}  // namespace drennic::engine
