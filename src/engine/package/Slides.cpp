#include "engine/package/Route.h"

#include "engine/fill/BackgroundFill.h"
#include "engine/fill/ExportedPictures.h"
#include "engine/package/SlideBackground.h"

#include <cstring>

namespace drennic::engine::package {

namespace {

bool IsTrue(int truth) { return truth != model::kFalse; }

// Shapes of a slide tree that draw something (not the group's own properties).
bool IsShape(pugi::xml_node node) {
    static const char* const kShapes[] = {"sp",  "grpSp",       "graphicFrame",    "cxnSp",
                                          "pic", "contentPart", "AlternateContent"};
    for (const char* name : kShapes)
        if (IsNamed(node, name)) return true;
    return false;
}

std::vector<pugi::xml_node> TopLevelShapes(pugi::xml_node partRoot) {
    std::vector<pugi::xml_node> shapes;
    for (pugi::xml_node node : ChildPath(partRoot, QStringLiteral("cSld/spTree")).children())
        if (IsShape(node)) shapes.push_back(node);
    return shapes;
}

// The <p:cNvPr> elements that carry a top-level shape's hidden flag (both branches of alternate content).
std::vector<pugi::xml_node> NonVisualProperties(pugi::xml_node shape) {
    std::vector<pugi::xml_node> out;
    if (IsNamed(shape, "AlternateContent")) {
        for (pugi::xml_node branch : shape.children())
            for (pugi::xml_node inner : branch.children())
                if (IsShape(inner)) {
                    auto more = NonVisualProperties(inner);
                    out.insert(out.end(), more.begin(), more.end());
                }
        return out;
    }
    for (pugi::xml_node child : shape.children())
        if (std::strncmp(LocalName(child.name()), "nv", 2) == 0)
            if (pugi::xml_node props = Child(child, "cNvPr")) out.push_back(props);
    return out;
}

bool IsHidden(pugi::xml_node shape) {
    const auto props = NonVisualProperties(shape);
    if (props.empty()) return false;
    for (pugi::xml_node p : props)
        if (!p.attribute("hidden").as_bool()) return false;
    return true;
}

bool IsPlaceholder(pugi::xml_node shape) {
    for (pugi::xml_node child : shape.children())
        if (std::strncmp(LocalName(child.name()), "nv", 2) == 0 && ChildPath(child, QStringLiteral("nvPr/ph")))
            return true;
    return false;
}

bool ShowsMasterShapes(pugi::xml_node partRoot) { return partRoot.attribute("showMasterSp").as_bool(true); }

// Shapes a layout or master draws on its slides: everything but placeholders and hidden shapes.
bool DrawsShapes(pugi::xml_node partRoot) {
    for (pugi::xml_node shape : TopLevelShapes(partRoot))
        if (!IsPlaceholder(shape) && !IsHidden(shape)) return true;
    return false;
}

struct EngineDesign : model::DesignObject {
    std::shared_ptr<Document> package;
    QString master;
};

struct EngineColorScheme : model::ColorSchemeObject {
    QByteArray overrideXml;  // the slide's <p:clrMapOvr>, empty when it follows the master
};

QByteArray OverrideXml(pugi::xml_node slideRoot) {
    pugi::xml_node over = Child(slideRoot, "clrMapOvr");
    if (!Child(over, "overrideClrMapping")) return {};
    pugi::xml_document doc;
    doc.append_copy(over);
    return FormatXml(doc);
}

class EngineShapes : public model::Shapes {
public:
    EngineShapes(std::shared_ptr<HeldDeck> deck, QString slide) : deck_(std::move(deck)), slide_(std::move(slide)) {}

    int Count() override { return int(TopLevelShapes(deck_->get().slideRoot(slide_)).size()); }

    void SetRangeVisible(int truth) override {
        Deck& deck = deck_->get();
        for (pugi::xml_node shape : TopLevelShapes(deck.slideRoot(slide_)))
            for (pugi::xml_node props : NonVisualProperties(shape)) {
                if (IsTrue(truth))
                    props.remove_attribute("hidden");
                else if (pugi::xml_attribute hidden = props.attribute("hidden"))
                    hidden.set_value("1");
                else
                    props.append_attribute("hidden") = "1";
            }
        deck.markChanged(slide_);
    }

private:
    std::shared_ptr<HeldDeck> deck_;
    QString slide_;
};

class EngineSlide : public model::Slide {
public:
    EngineSlide(std::shared_ptr<HeldDeck> deck, QString part, Route& route, std::shared_ptr<SlideClipboard> clipboard)
        : deck_(std::move(deck)), part_(std::move(part)), route_(route), clipboard_(std::move(clipboard)) {}

    model::DesignRef Design() override {
        auto design = std::make_shared<EngineDesign>();
        design->package = deck().package();
        design->master = deck().masterOf(part_);
        return design;
    }

    void SetDesign(const model::DesignRef& design) override {
        auto* wanted = dynamic_cast<EngineDesign*>(design.get());
        if (!wanted) throw Failure(FailureKind::Other, QStringLiteral("The design does not belong to this application."));
        Deck& d = deck();
        const QString master = d.masterOf(part_);
        if (wanted->package == d.package() && wanted->master == master) return;  // already has it
        if (wanted->package != d.package())
            throw Failure(FailureKind::Other, QStringLiteral("A design of another presentation cannot be applied to this slide."));
        applyMaster(wanted->master);
    }

    model::ColorSchemeRef ColorScheme() override {
        auto scheme = std::make_shared<EngineColorScheme>();
        scheme->overrideXml = OverrideXml(deck().slideRoot(part_));
        return scheme;
    }

    void SetColorScheme(const model::ColorSchemeRef& scheme) override {
        auto* wanted = dynamic_cast<EngineColorScheme*>(scheme.get());
        if (!wanted) throw Failure(FailureKind::Other, QStringLiteral("The colour scheme does not belong to this application."));
        Deck& d = deck();
        pugi::xml_node root = d.slideRoot(part_);
        if (OverrideXml(root) == wanted->overrideXml) return;
        pugi::xml_node old = Child(root, "clrMapOvr");
        if (wanted->overrideXml.isEmpty()) {
            root.remove_child(old);
        } else {
            const XmlDoc fresh = ParseXml(wanted->overrideXml, d.displayName(), part_);
            const pugi::xml_node after = old ? old : Child(root, "cSld");
            root.insert_copy_after(RootElement(*fresh), after);
            if (old) root.remove_child(old);
        }
        d.markChanged(part_);
    }

    int FollowMasterBackground() override {
        SlideBackground source(deckPtr(), part_);
        return engine::FollowMasterBackground(source);
    }
    void SetFollowMasterBackground(int truth) override {
        SlideBackground source(deckPtr(), part_);
        engine::SetFollowMasterBackground(source, truth);
    }
    std::shared_ptr<model::Fill> BackgroundFill() override {
        return MakeBackgroundFill(std::make_shared<SlideBackground>(deckPtr(), part_), route_.exportedPictures());
    }

    void Copy() override {
        clipboard_->hold(std::make_shared<CopiedPackageSlide>(route_, deck().copySlide(slide())));
    }

    std::shared_ptr<model::Shapes> Shapes() override {
        deck();
        return std::make_shared<EngineShapes>(deck_, part_);
    }

    int DisplayMasterShapes() override {
        return ShowsMasterShapes(deck().slideRoot(part_)) ? model::kTrue : model::kFalse;
    }

    void SetDisplayMasterShapes(int truth) override {
        pugi::xml_node root = deck().slideRoot(part_);
        if ((DisplayMasterShapes() == model::kTrue) == IsTrue(truth)) return;
        if (IsTrue(truth))
            root.remove_attribute("showMasterSp");
        else if (pugi::xml_attribute a = root.attribute("showMasterSp"))
            a.set_value("0");
        else
            root.append_attribute("showMasterSp") = "0";
        deck().markChanged(part_);
    }

    int SlideID() override { return int(slide().id); }

    void Export(const QString& fileName, const QString& filterName) override {
        if (filterName.compare(QLatin1String("PNG"), Qt::CaseInsensitive) != 0)
            throw Failure(
                FailureKind::CannotSave,
                QStringLiteral("The slide cannot be exported as \"%1\": only PNG is written.").arg(filterName));
        requireOnlyBackgroundShown();
        SlideBackground source(deckPtr(), part_);
        ExportBackgroundPicture(source, fileName, *route_.exportedPictures());
    }

private:
    Deck& deck() const { return deck_->get(); }
    std::shared_ptr<Deck> deckPtr() const {
        deck_->get();
        return deck_->deck;
    }

    const SourceSlide& slide() const {
        const Deck& d = deck();
        const int position = d.slidePosition(part_);
        if (position >= 0) return d.slides()[std::size_t(position)];
        throw Failure(FailureKind::Other, QStringLiteral("The slide is no longer in the presentation."));
    }

    // Points the slide at the layout of `master` that matches its current layout's type or name.
    void applyMaster(const QString& master) {
        Deck& d = deck();
        const pugi::xml_node current = RootElement(d.xml(d.layoutOf(part_)));
        const QString type = QString::fromUtf8(current.attribute("type").value());
        const QString name = QString::fromUtf8(Child(current, "cSld").attribute("name").value());
        QString chosen;
        for (const Relationship& rel : d.relationships(master)) {
            if (!IsType(rel, RelationshipType::SlideLayout) || rel.external || !d.hasPart(rel.part)) continue;
            const pugi::xml_node layout = RootElement(d.xml(rel.part));
            if (chosen.isEmpty()) chosen = rel.part;
            if (QString::fromUtf8(layout.attribute("type").value()) == type ||
                QString::fromUtf8(Child(layout, "cSld").attribute("name").value()) == name) {
                chosen = rel.part;
                break;
            }
        }
        if (chosen.isEmpty()) throw Failure(FailureKind::Other, QStringLiteral("The design has no layouts."));
        const auto layoutRel = FindByType(d.relationships(part_), RelationshipType::SlideLayout);
        d.retargetRelationship(part_, layoutRel->id, chosen);
    }

    // Export writes the background's picture only; anything else shown would make a wrong image.
    void requireOnlyBackgroundShown() {
        Deck& d = deck();
        const pugi::xml_node root = d.slideRoot(part_);
        for (pugi::xml_node shape : TopLevelShapes(root))
            if (!IsHidden(shape))
                throw Failure(FailureKind::Other,
                    QStringLiteral("The slide cannot be exported: the engine cannot draw the slide's shapes."));
        if (!ShowsMasterShapes(root)) return;
        const pugi::xml_node layout = RootElement(d.xml(d.layoutOf(part_)));
        const pugi::xml_node master = RootElement(d.xml(d.masterOf(part_)));
        if (DrawsShapes(layout) || (ShowsMasterShapes(layout) && DrawsShapes(master)))
            throw Failure(FailureKind::Other, QStringLiteral("The slide cannot be exported: the engine cannot draw the slide's shapes."));
    }

    std::shared_ptr<HeldDeck> deck_;
    QString part_;
    Route& route_;
    std::shared_ptr<SlideClipboard> clipboard_;
};

}  // namespace

std::shared_ptr<model::Slide> MakePackageSlide(std::shared_ptr<HeldDeck> deck, QString part, Route& route,
                                               std::shared_ptr<SlideClipboard> clipboard) {
    return std::make_shared<EngineSlide>(std::move(deck), std::move(part), route, std::move(clipboard));
}

}  // namespace drennic::engine::package
