#include "engine/package/Deck.h"

#include "core/Failure.h"

namespace drennic::engine::package {

Deck::Deck(std::shared_ptr<Document> package) : package_(std::move(package)) {
    if (package_) {
        slides_ = package_->slides();
        filePath_ = package_->filePath();
    }
}

QString Deck::displayName() const {
    if (!filePath_.isEmpty()) return filePath_.section(QLatin1Char('/'), -1);
    return QStringLiteral("a new presentation");
}

void Deck::requirePackage() const {
    if (!package_) throw Failure(FailureKind::Other, QStringLiteral("The presentation has no slides yet."));
}

int Deck::slidePosition(const QString& part) const {
    // An opened file's list is the package's, where the position is indexed; a new piece's is searched.
    const int indexed = package_ ? package_->slideIndexOf(part) : -1;
    if (indexed >= 0 && indexed < int(slides_.size()) && slides_[std::size_t(indexed)].part == part) return indexed;
    for (std::size_t i = 0; i < slides_.size(); ++i)
        if (slides_[i].part == part) return int(i);
    return -1;
}

bool Deck::hasPart(const QString& part) const { return added_.count(part) || (package_ && package_->hasPart(part)); }

QString Deck::contentType(const QString& part) const {
    auto it = added_.find(part);
    if (it != added_.end()) return it->second.contentType;
    return package_ ? package_->contentTypes().typeOf(part) : QString();
}

QByteArray Deck::changedBytes(const QString& part) const {
    auto doc = docs_.find(part);
    if (doc != docs_.end() && dirty_.count(part)) return FormatXml(*doc->second);
    return added_.at(part).bytes;
}

pugi::xml_document& Deck::xml(const QString& part) {
    auto it = docs_.find(part);
    if (it != docs_.end()) return *it->second;
    requirePackage();
    XmlDoc doc;
    auto added = added_.find(part);
    if (added != added_.end())
        doc = ParseXml(added->second.bytes, displayName(), part);
    else
        doc = package_->readXml(part);
    return *docs_.emplace(part, doc).first->second;
}

ConstXmlDoc Deck::document(const QString& part) const {
    auto it = docs_.find(part);
    if (it != docs_.end()) return it->second;
    requirePackage();
    auto added = added_.find(part);
    if (added != added_.end()) return ParseXml(added->second.bytes, displayName(), part);
    return package_->document(part);
}

QString Deck::partOf(pugi::xml_node node) const {
    const pugi::xml_node root = node.root();
    for (const auto& [part, doc] : docs_)
        if (root == *doc) return part;
    return QString();
}

const std::vector<int>& Deck::slideTargets(const QString& part) {
    if (!isChanged(RelsPartName(part))) return package_->slideTargets(part);
    std::vector<int>& targets = changedSlideTargets_[part];
    targets.clear();
    for (const Relationship& rel : relationships(part))
        targets.push_back(rel.external ? -1 : package_->slideIndexOf(rel.part));
    return targets;
}

const Relationships& Deck::relationships(const QString& part) {
    // A relationships part loaded but not changed says what the source's does, parsed once there.
    static const Relationships kNone;
    const QString relsPart = RelsPartName(part);
    if (isChanged(relsPart)) return changedRelationships_[part] = package_->parseRelationships(xml(relsPart), part);
    return package_ ? package_->relationships(part) : kNone;
}

QString Deck::addRelationship(const QString& part, const QString& type, const QString& targetPart) {
    const QString relsPart = RelsPartName(part);
    if (!hasPart(relsPart) && !docs_.count(relsPart)) {
        docs_.emplace(relsPart, NewRelationshipsDocument());
        added_.emplace(relsPart, AddedPart{QByteArray(), QString::fromLatin1(kRelationshipsContentType)});
    }
    Relationship rel;
    rel.id = NewRelationshipId(relationships(part));
    rel.type = type;
    rel.target = RelativeTarget(part, targetPart);
    AppendRelationship(RootElement(xml(relsPart)), rel);
    markChanged(relsPart);
    return rel.id;
}

void Deck::retargetRelationship(const QString& part, const QString& id, const QString& targetPart) {
    const QString relsPart = RelsPartName(part);
    for (pugi::xml_node node : RootElement(xml(relsPart)).children())
        if (QString::fromUtf8(node.attribute("Id").value()) == id)
            node.attribute("Target") = RelativeTarget(part, targetPart).toUtf8().constData();
    markChanged(relsPart);
}

QString Deck::addPart(const QString& folder, const QString& extension, const QByteArray& bytes,
                      const QString& contentType) {
    requirePackage();
    QString name;
    for (int n = 1;; ++n) {
        name = QStringLiteral("%1/drennic%2.%3").arg(folder).arg(n).arg(extension);
        if (!hasPart(name)) break;
    }
    added_.emplace(name, AddedPart{bytes, contentType});
    return name;
}

QString Deck::layoutOf(const QString& slidePart) {
    const Relationships& rels = relationships(slidePart);
    const auto rel = FindByType(rels, RelationshipType::SlideLayout);
    if (!rel || rel->external || !hasPart(rel->part))
        throw Failure(
            FailureKind::Damaged,
            QStringLiteral("The file \"%1\" is damaged: the slide \"%2\" has no layout.").arg(displayName(), slidePart),
            displayName(), slidePart);
    return rel->part;
}

QString Deck::masterOf(const QString& slidePart) { return masterOfLayout(layoutOf(slidePart)); }

QString Deck::masterOfLayout(const QString& layout) {
    const Relationships& rels = relationships(layout);
    const auto rel = FindByType(rels, RelationshipType::SlideMaster);
    if (!rel || rel->external || !hasPart(rel->part))
        throw Failure(
            FailureKind::Damaged,
            QStringLiteral("The file \"%1\" is damaged: the layout \"%2\" has no master.").arg(displayName(), layout),
            displayName(), layout);
    return rel->part;
}

QString Deck::themeOf(const QString& masterPart) {
    const Relationships& rels = relationships(masterPart);
    const auto rel = FindByType(rels, RelationshipType::Theme);
    if (!rel || rel->external || !hasPart(rel->part))
        throw Failure(FailureKind::Damaged,
                      QStringLiteral("The file \"%1\" is damaged: the master \"%2\" has no theme.")
                          .arg(displayName(), masterPart),
                      displayName(), masterPart);
    return rel->part;
}

ClipboardSlide Deck::copySlide(const SourceSlide& slide) const {
    ClipboardSlide clip{package_, slide, {}, added_};
    for (const QString& part : {slide.part, RelsPartName(slide.part)})
        if (dirty_.count(part)) clip.changedDocs.emplace(part, CopyXml(*docs_.at(part)));
    return clip;
}

void Deck::pasteSlide(const ClipboardSlide& clip) {
    if (!package_) {
        package_ = clip.package;
    } else if (package_ != clip.package) {
        throw Failure(FailureKind::Other, QStringLiteral("Slides of \"%1\" cannot be pasted into a presentation that holds slides of "
                                     "another file.")
                          .arg(clip.package->displayName()));
    }
    for (const SourceSlide& held : slides_)
        if (held.part == clip.slide.part)
            throw Failure(FailureKind::Other, QStringLiteral("The presentation already holds this slide of \"%1\".")
                              .arg(clip.package->displayName()));
    slides_.push_back(clip.slide);
    for (const auto& [part, doc] : clip.changedDocs) {
        docs_[part] = CopyXml(*doc);
        dirty_.insert(part);
    }
    for (const auto& [part, added] : clip.addedParts) added_.emplace(part, added);
}

void Deck::releaseSlide(const QString& slidePart) {
    if (!package_) return;
    for (const QString& part : {slidePart, RelsPartName(slidePart)}) {
        auto doc = docs_.find(part);
        if (doc == docs_.end() || added_.count(part)) continue;
        if (dirty_.count(part) && !holdsSourceText(part, *doc->second)) continue;
        dirty_.erase(part);
        docs_.erase(doc);
    }
    if (!isChanged(RelsPartName(slidePart))) {
        changedRelationships_.erase(slidePart);
        changedSlideTargets_.erase(slidePart);
    }
    package_->releaseSlide(slidePart);
}

// A part changed and changed back (a shape hidden and shown again) is the source's part again.
bool Deck::holdsSourceText(const QString& part, const pugi::xml_document& doc) const {
    return FormatXml(doc) == FormatXml(*package_->readXml(part));
}

}  // namespace drennic::engine::package
