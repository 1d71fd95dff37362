/*
 * Assembles a new package from the added parts and writes it to a temporary file beside the
 * target. The content types come first, then the parts in their order, each copied raw or written
 * from new bytes. save checks the target, writes and moves in one go, while writeBeside stops
 * before the move so that the caller can close the source. The writer refers to the reader and its
 * entries, so the reader must stay open until writing ends.
 */
#include "engine/opc/PackageWriter.h"

#include "core/Failure.h"
#include "engine/opc/PartName.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace drennic::engine::opc {

namespace {

const QString kRootRelationships = QStringLiteral("_rels/.rels");

}  // namespace

QByteArray PackageWriter::contentTypesBytes() const {
    const ContentTypes& source = source_.contentTypes();
    // A map both merges repeated extensions and yields them in order, as ContentTypesPartBytes
    // expects.
    std::map<QString, QString> defaults;
    std::vector<std::pair<QString, QString>> overrides;
    // These two defaults are listed whenever the source has them, even if no added part uses them.
    for (const QString& extension : {QStringLiteral("rels"), QStringLiteral("xml")})
        if (const QString type = source.defaultFor(extension); !type.isEmpty()) defaults[extension] = type;
    for (const PartToWrite& part : parts_) {
        const QString extension = PartExtension(part.name);
        // If the source maps png to image/png, all such images share one default. A part whose
        // type differs from its extension's default needs an override of its own.
        if (!part.override && source.defaultFor(extension) == part.contentType)
            defaults[extension] = part.contentType;
        else
            overrides.emplace_back(part.name, part.contentType);
    }
    return ContentTypesPartBytes({defaults.begin(), defaults.end()}, overrides);
}

std::vector<const PartToWrite*> PackageWriter::inWritingOrder() const {
    std::vector<const PartToWrite*> order;
    order.reserve(parts_.size());
    for (const PartToWrite& part : parts_) order.push_back(&part);
    // Ranks shift up by one to leave 0 for the root relationships: order 0 becomes 1, 5 becomes 6.
    // UINT64_MAX, the unset order, stays as it is, since adding one would wrap to 0 and put those
    // parts first.
    const auto rank = [](const PartToWrite* part) {
        return part->name == kRootRelationships ? std::uint64_t(0)
               : part->order == UINT64_MAX      ? part->order
                                                : part->order + 1;
    };
    std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
    return order;
}

std::time_t PackageWriter::timeOf(const ZipEntry* rewrittenFrom) const {
    return rewrittenFrom ? rewrittenFrom->modified : newPartTime_;
}

void PackageWriter::writeTo(const TemporaryBeside& temporary) const {
    ZipWriter zip(temporary, &source_.zip().deflatedParts());
    const QString contentTypes = QString::fromLatin1(kContentTypesPart);
    zip.addBytes(contentTypes, contentTypesBytes(), timeOf(source_.entry(contentTypes)));
    for (const PartToWrite* part : inWritingOrder()) {
        // Names are held decoded and must be encoded again here: "image 1.png" is written as
        // "image%201.png".
        const QString entryName = PartNameToUri(part->name);
        // copiedFrom wins: when it is set, bytes and rewrittenFrom are ignored.
        if (part->copiedFrom)
            zip.addRawCopy(entryName, source_.zip(), *part->copiedFrom);
        else
            zip.addBytes(entryName, part->bytes, timeOf(part->rewrittenFrom));
    }
    zip.commit();
}

void RequireSaveTarget(const QString& target, const QString& sourcePath) {
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved: the folder \"%2\" does not exist.")
                          .arg(info.fileName(), info.absolutePath()));
    // Canonical paths see through links and relative spellings. The exists test matters because
    // canonicalFilePath is empty for a missing file, so a new target would equal a source that has
    // since gone.
    if (info.exists() && QFileInfo(sourcePath).canonicalFilePath() == info.canonicalFilePath())
        throw Failure(FailureKind::CannotSave,
                      QStringLiteral("The file \"%1\" cannot be saved over the presentation it was opened from.")
                          .arg(info.fileName()));
}

void PackageWriter::save(const QString& target, const QString& sourcePath) const {
    RequireSaveTarget(target, sourcePath);
    writeBeside(target)->moveIntoPlace();
}

// Does not call RequireSaveTarget, because here the target may be the source file itself.
std::unique_ptr<TemporaryBeside> PackageWriter::writeBeside(const QString& target) const {
    auto temporary = std::make_unique<TemporaryBeside>(target);
    writeTo(*temporary);
    return temporary;
}

// Taking the pointer by value ends the temporary's life here, whether the move succeeds or throws.
void MoveIntoPlace(std::unique_ptr<TemporaryBeside> temporary) { temporary->moveIntoPlace(); }

}  // namespace drennic::engine::opc
