#include "engine/package/Document.h"

#include "core/Failure.h"
#include "core/InputFile.h"

#include <QFile>
#include <QFileInfo>

namespace drennic::engine::package {

namespace {

// A file that could not be opened is looked up by its name for the reason.
void RejectUnreadable(const InputFile& file, const QString& name) {
    const QFileInfo info(file.path());
    if (!file.isOpen() && !info.exists())
        throw Failure(FailureKind::NotFound, QStringLiteral("The file \"%1\" cannot be found.").arg(name), name);
    if (!file.isOpen() && info.isDir())
        throw Failure(FailureKind::NotPresentation, QStringLiteral("\"%1\" is a folder, not a presentation.").arg(name),
                      name);
    if (file.isOpen() && file.size() == 0)
        throw Failure(FailureKind::Empty, QStringLiteral("The file \"%1\" is empty.").arg(name), name);
}

bool IsPresentationMainType(const QString& type) {
    return type.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.")) ||
           type.startsWith(QLatin1String("application/vnd.ms-powerpoint.")) ||
           type.contains(QLatin1String("presentationml"));
}

// The file, checked to be one a package can be read from.
const std::shared_ptr<const InputFile>& RequireReadable(const std::shared_ptr<const InputFile>& file,
                                                       const QString& name) {
    RejectUnreadable(*file, name);
    return file;
}

}  // namespace

void RejectCompoundFile(sniff::Content content, const QString& name) {
    switch (content) {
    case sniff::Content::EncryptedCompound:
        throw Failure(
            FailureKind::PasswordProtected,
            QStringLiteral("The file \"%1\" is password-protected; remove the password and try again.").arg(name),
            name);
    case sniff::Content::Binary:
    case sniff::Content::OtherCompound:
        throw Failure(
            FailureKind::NotPresentation,
            QStringLiteral("The file \"%1\" is a binary deck or another compound file, not a presentation package.")
                .arg(name),
            name);
    default:
        return;
    }
}

std::shared_ptr<Document> Document::Open(const QString& path, std::int64_t maxPartBytes) {
    return Open(InputFile::Open(path), maxPartBytes);
}

std::shared_ptr<Document> Document::Open(const std::shared_ptr<const InputFile>& file, std::int64_t maxPartBytes) {
    return std::shared_ptr<Document>(new Document(file, maxPartBytes));
}

Document::Document(const std::shared_ptr<const InputFile>& file, std::int64_t maxPartBytes)
    : PackageReader(RequireReadable(file, QFileInfo(file->path()).fileName()), QFileInfo(file->path()).fileName(),
                    maxPartBytes),
      path_(file->path()) {
    findMainPart();
    readSlideList();
}

void Document::findMainPart() {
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

void Document::readSlideList() {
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

int Document::slideIndexOfRelId(const char* relId) const {
    auto it = slideIndexByRelId_.find(relId);
    return it == slideIndexByRelId_.end() ? -1 : it->second;
}

const std::vector<int>& Document::slideTargets(const QString& part) const {
    auto it = slideTargets_.find(part);
    if (it != slideTargets_.end()) return it->second;
    std::vector<int> targets;
    for (const Relationship& rel : relationships(part)) targets.push_back(rel.external ? -1 : slideIndexOf(rel.part));
    return slideTargets_.emplace(part, std::move(targets)).first->second;
}

void Document::releaseSlide(const QString& slidePart) const {
    QStringList parts{slidePart};
    for (const Relationship& rel : relationships(slidePart))
        if (!rel.external && !IsType(rel, RelationshipType::SlideLayout) && !isSlide(rel.part)) parts << rel.part;
    for (const QString& part : parts) {
        slideTargets_.erase(part);
        forgetRelationships(part);
    }
}

}  // namespace drennic::engine::package
