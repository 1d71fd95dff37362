#include "engine/package/SlideBackground.h"

#include "core/Failure.h"
#include "engine/opc/ContentTypes.h"

namespace drennic::engine::package {

namespace {
pugi::xml_node OverridingMap(pugi::xml_node partRoot) {
    return ChildPath(partRoot, QStringLiteral("clrMapOvr/overrideClrMapping"));
}
}  // namespace

SlideBackground::SlideBackground(std::shared_ptr<Deck> deck, QString slidePart)
    : deck_(std::move(deck)), slide_(std::move(slidePart)) {}

pugi::xml_node SlideBackground::SlideCommonData() { return Child(deck_->slideRoot(slide_), "cSld"); }

void SlideBackground::MarkSlideChanged() { deck_->markChanged(slide_); }

pugi::xml_node SlideBackground::LayoutCommonData() {
    return Child(RootElement(deck_->xml(deck_->layoutOf(slide_))), "cSld");
}

pugi::xml_node SlideBackground::MasterCommonData() {
    return Child(RootElement(deck_->xml(deck_->masterOf(slide_))), "cSld");
}

pugi::xml_node SlideBackground::ColorMap() {
    if (pugi::xml_node own = OverridingMap(deck_->slideRoot(slide_))) return own;
    if (pugi::xml_node layout = OverridingMap(RootElement(deck_->xml(deck_->layoutOf(slide_))))) return layout;
    return Child(RootElement(deck_->xml(deck_->masterOf(slide_))), "clrMap");
}

pugi::xml_node SlideBackground::Theme() { return RootElement(deck_->xml(deck_->themeOf(deck_->masterOf(slide_)))); }

QString SlideBackground::imagePart(pugi::xml_node element, const QString& relationshipId) {
    const QString part = deck_->partOf(element);
    if (part.isEmpty()) return {};
    const Relationships rels = deck_->relationships(part);
    const auto rel = FindById(rels, relationshipId);
    if (!rel || rel->external || !deck_->hasPart(rel->part)) return {};
    return rel->part;
}

QByteArray SlideBackground::ImageBytes(pugi::xml_node element, const QString& relationshipId) {
    const QString part = imagePart(element, relationshipId);
    if (part.isEmpty()) return {};
    if (deck_->isChanged(part)) return deck_->changedBytes(part);
    return deck_->package()->readBytes(part);
}

QByteArray SlideBackground::ImageBytesToExport(pugi::xml_node element, const QString& relationshipId) {
    const QString part = imagePart(element, relationshipId);
    if (part.isEmpty()) return {};
    if (deck_->isChanged(part)) return deck_->changedBytes(part);
    return deck_->package()->readBytesUnchecked(part);
}

// A part the deck changed or added is its own; an unchanged one is the source package's.
ImageOrigin SlideBackground::ImageOriginOf(pugi::xml_node element, const QString& relationshipId) {
    const QString part = imagePart(element, relationshipId);
    if (part.isEmpty() || deck_->isChanged(part)) return {};
    return {deck_->package(), part};
}

QString SlideBackground::AddSlideImage(const QByteArray& bytes, const QString& extension) {
    const QString ext = extension.toLower().remove(QLatin1Char('.'));
    const QString registered = ImageContentType(ext);
    const QString type = registered.isEmpty() ? QStringLiteral("application/octet-stream") : registered;
    const QString part = deck_->addPart(QStringLiteral("ppt/media"), ext, bytes, type);
    // Named in the vocabulary the slide already uses (transitional or strict).
    const auto layout = FindByType(deck_->relationships(slide_), RelationshipType::SlideLayout);
    return deck_->addRelationship(slide_, TypeNameLike(layout, RelationshipType::Image), part);
}

}  // namespace drennic::engine::package
