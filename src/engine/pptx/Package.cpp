#include "engine/pptx/Package.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>

namespace drennic::engine {

namespace {

constexpr char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An OLE compound file is either an encrypted package (its directory names an "EncryptedPackage"
// stream), a legacy binary presentation encrypted with CryptoAPI (an "EncryptedSummary" stream),
// or a legacy binary presentation.
void RejectCompoundFile(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    if (file.peek(8) != QByteArray(kOleSignature, 8)) return;
    static const QByteArray encryptedName =
        QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    // Directory sectors can sit anywhere; compound files of this kind are small, so read it whole
    // when it is of a size an encrypted presentation could have (and the first 64 MiB otherwise).
    static const QByteArray encryptedSummary =
        QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0S\0u\0m\0m\0a\0r\0y\0", 32);
    const QByteArray bytes = file.read(std::int64_t(64) << 20);
    if (bytes.contains(encryptedName) || bytes.contains(encryptedSummary))
        throw Failure(
            FailureKind::PasswordProtected,
            QStringLiteral("The file \"%1\" is password-protected; remove the password and try again.").arg(name),
            name);
    throw Failure(FailureKind::NotPresentation,
                  QStringLiteral("The file \"%1\" is in a legacy binary format, not a presentation package.").arg(name),
                  name);
}

void RejectUnreadable(const QString& path, const QString& name) {
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(FailureKind::NotFound, QStringLiteral("The file \"%1\" cannot be found.").arg(name), name);
    if (info.isDir())
        throw Failure(FailureKind::NotPresentation, QStringLiteral("\"%1\" is a folder, not a presentation.").arg(name),
                      name);
    if (info.size() == 0)
        throw Failure(FailureKind::Empty, QStringLiteral("The file \"%1\" is empty.").arg(name), name);
    RejectCompoundFile(path, name);
}

bool IsPresentationMainType(const QString& type) {
    return type.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.")) ||
           type.startsWith(QLatin1String("application/vnd.ms-powerpoint.")) ||
           type.contains(QLatin1String("presentationml"));
}

// The file, checked to be one a package can be read from.
const QString& RequireReadable(const QString& path, const QString& name) {
    RejectUnreadable(path, name);
    return path;
}

}  // namespace

std::shared_ptr<Package> Package::Open(const QString& path, std::int64_t maxPartBytes) {
    return std::shared_ptr<Package>(new Package(path, maxPartBytes));
}

Package::Package(const QString& path, std::int64_t maxPartBytes)
    : PackageReader(RequireReadable(path, QFileInfo(path).fileName()), QFileInfo(path).fileName(), maxPartBytes),
      path_(path) {
    findMainPart();
    readSlideList();
}

void Package::findMainPart() {
    const auto main = FindByType(relationships(QString()), RelationshipType::OfficeDocument);
    if (!main || main->external || !hasPart(main->part))
        throw Failure(
            FailureKind::NotPresentation,
            QStringLiteral("The file \"%1\" is not a presentation: its package has no main part.").arg(displayName()),
            displayName());
    const QString type = contentTypes().typeOf(main->part);
    if (!IsPresentationMainType(type))
        throw Failure(FailureKind::NotPresentation,
                      QStringLiteral("The file \"%1\" is not a presentation: it holds a document of type \"%2\".")
                          .arg(displayName(), type),
                      displayName());
    mainPart_ = main->part;
}

void Package::readSlideList() {
    const XmlDoc doc = readXml(mainPart_);
    const auto prefixes = RelationshipPrefixes(*doc);
    const Relationships& rels = relationships(mainPart_);
    // Looked up by id once per slide: a search per slide would grow with the square of the deck.
    QHash<QString, const Relationship*> relById;
    relById.reserve(qsizetype(rels.size()));
    for (const Relationship& rel : rels)
        if (!relById.contains(rel.id)) relById.insert(rel.id, &rel);
    for (pugi::xml_node node : Child(RootElement(*doc), "sldIdLst").children()) {
        if (!IsNamed(node, "sldId")) continue;
        SourceSlide slide;
        slide.id = node.attribute("id").as_uint();
        slide.relId = QString::fromUtf8(RelationshipAttribute(node, prefixes).value());
        const Relationship* rel = relById.value(slide.relId, nullptr);
        if (!rel || rel->external || !hasPart(rel->part))
            throw Failure(FailureKind::Damaged,
                          QStringLiteral("The file \"%1\" is damaged: the slide with id %2 has no slide part.")
                              .arg(displayName())
                              .arg(slide.id),
                          displayName());
        slide.part = rel->part;
        slide.index = int(slides_.size());
        // One slide part shown twice cannot be written as two slides; a list that repeats a part
        // (thousands of times, in damaged files) is refused here, before any piece is written.
        const QString key = PartKey(slide.part);
        if (slideIndexByKey_.contains(key))
            throw Failure(
                FailureKind::Damaged,
                QStringLiteral("The file \"%1\" is damaged: its slide list names the slide \"%2\" more than once.")
                    .arg(displayName(), slide.part),
                displayName(), slide.part);
        slideIndexByKey_.insert(key, slide.index);
        slides_.push_back(slide);
        slideIndexByRelId_.emplace(slide.relId.toStdString(), slide.index);
    }
}

int Package::slideIndexOfRelId(const char* relId) const {
    auto it = slideIndexByRelId_.find(relId);
    return it == slideIndexByRelId_.end() ? -1 : it->second;
}

const std::vector<int>& Package::slideTargets(const QString& part) const {
    auto it = slideTargets_.find(part);
    if (it != slideTargets_.end()) return it->second;
    std::vector<int> targets;
    for (const Relationship& rel : relationships(part)) targets.push_back(rel.external ? -1 : slideIndexOf(rel.part));
    return slideTargets_.emplace(part, std::move(targets)).first->second;
}

void Package::releaseSlide(const QString& slidePart) const {
    QStringList parts{slidePart};
    for (const Relationship& rel : relationships(slidePart))
        if (!rel.external && !IsType(rel, RelationshipType::SlideLayout) && !isSlide(rel.part)) parts << rel.part;
    for (const QString& part : parts) {
        slideTargets_.erase(part);
        forgetRelationships(part);
    }
}

}  // namespace drennic::engine
