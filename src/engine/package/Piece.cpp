// Saving a deck: the plan of a piece. Its parts are the closure over relationships of the deck's
// slides and the presentation-level parts; the few parts that name slides are rewritten for the
// slides kept (PieceRewrites.h, LinkRewrites.h); the package writer writes the result, copying the
// parts that do not change as their compressed bytes.

#include "engine/package/Piece.h"

#include "engine/decks/Route.h"
#include "engine/package/Deck.h"
#include "engine/package/LinkRewrites.h"
#include "engine/package/Links.h"
#include "engine/package/PieceRewrites.h"
#include "engine/opc/PackageWriter.h"
#include "engine/opc/PartName.h"

#include "core/Failure.h"
#include "formats/PresentationFormats.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_set>

namespace drennic::engine::package {

namespace {

using formats::PresentationFormat;

// ".pptx, .pptm, ... and .potm": the formats the engine writes, for messages.
QString PackageExtensionsText() {
    const QStringList extensions = formats::Extensions(formats::Family::Package);
    QString text;
    for (qsizetype i = 0; i < extensions.size(); ++i) {
        if (i > 0) text += i + 1 == extensions.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += u'.' + extensions[i];
    }
    return text;
}

// The format of a piece follows its file name's extension. A package opened under another name
// (a .pptx package named Deck.ppt) gives pieces of its own package format under the names asked for,
// so they open like the input did.
const PresentationFormat& FormatOf(const QString& target, const QString& sourceMainType) {
    const PresentationFormat* byName = formats::FindFormat(QFileInfo(target).suffix());
    if (byName && byName->family == formats::Family::Package) return *byName;
    for (const PresentationFormat& format : formats::kPresentationFormats)
        if (format.family == formats::Family::Package && sourceMainType == QLatin1String(format.mainContentType))
            return format;
    throw Failure(FailureKind::CannotSave,
                  QStringLiteral("The presentation cannot be saved as \"%1\": the engine writes only %2 files.")
                      .arg(QFileInfo(target).fileName(), PackageExtensionsText()),
                  target);
}

// Parts that show slides or what slides are drawn on: the parts whose links can start a custom show.
bool IsSlideStructure(const Relationship& rel) {
    for (const RelationshipType type :
         {RelationshipType::Slide, RelationshipType::SlideLayout, RelationshipType::SlideMaster,
          RelationshipType::NotesSlide, RelationshipType::NotesMaster, RelationshipType::HandoutMaster})
        if (IsType(rel, type)) return true;
    return false;
}

// Hashes a name with the standard library's string hash (cheaper here than Qt's seeded one).
struct NameHash {
    std::size_t operator()(const QString& name) const noexcept {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), std::size_t(name.size())));
    }
};
using NameSet = std::unordered_set<QString, NameHash>;

// What a piece changes in one part's relationships, by position in the part's list. Positions
// rather than ids: a part such as presentation.xml lists every slide of the deck, and a piece
// decides about each of them.
struct RelationshipPlan {
    explicit RelationshipPlan(std::size_t count) : dropped(count), deadLinks(count), deadLinkSlides(count, -1) {}
    std::vector<char> dropped;               // left out of the piece
    std::vector<char> deadLinks;             // slide links that went away; their users become inert
    std::vector<int> deadLinkSlides;         // the source slide a dead link aimed at (-1: a part not listed)
    std::map<std::size_t, QString> targets;  // the part it points to in the piece, when another
    bool changed = false;
    bool hasDeadLinks = false;

    void drop(std::size_t i) {
        dropped[i] = 1;
        changed = true;
    }
    void dropDeadLink(std::size_t i, int sourceSlide) {
        drop(i);
        deadLinks[i] = 1;
        hasDeadLinks = true;
        deadLinkSlides[i] = sourceSlide;
    }
    void retarget(std::size_t i, const QString& part) {
        targets[i] = part;
        changed = true;
    }
};

// Finds relationships of a part by id: through the source package's index while the part's
// relationships are the source's, through a list of its own when the deck changed them.
class RelationshipPositions {
public:
    RelationshipPositions(Deck& deck, const QString& part) : changed_(deck.isChanged(RelsPartName(part))) {
        if (!changed_) {
            source_ = &deck.package()->relationshipIndex(part);
            return;
        }
        const Relationships& rels = deck.relationships(part);
        for (std::size_t i = 0; i < rels.size(); ++i) own_.emplace(rels[i].id.toStdString(), int(i));
    }
    int operator()(const char* id) const {
        const Document::RelationshipIndex& index = changed_ ? own_ : *source_;
        auto it = index.find(id);
        return it == index.end() ? -1 : it->second;
    }

private:
    bool changed_;
    const Document::RelationshipIndex* source_ = nullptr;
    Document::RelationshipIndex own_;
};

// presentation.xml's first slide number moved on by `first` (0-based) slides: the piece's first
// slide shows the number it has in the source.
void NumberFrom(pugi::xml_node presentation, int first) {
    pugi::xml_attribute number = presentation.attribute("firstSlideNum");
    const int source = number ? number.as_int(1) : 1;
    if (!number) number = presentation.append_attribute("firstSlideNum");
    number.set_value(source + first);
}

class PieceWriter {
public:
    PieceWriter(Deck& deck, const QString& target, const PieceOptions& options)
        : deck_(deck),
          package_(*deck.package()),
          target_(target),
          options_(options),
          format_(FormatOf(target, deck.contentType(package_.mainPart()))) {}

    // The piece complete beside its target, and what it will hold once moved there.
    std::pair<std::unique_ptr<TemporaryBeside>, SavedPiece> writeBeside() {
        plan();
        const PackageWriter written = writer();
        RequireSaveTarget(target_, package_.filePath());
        std::unique_ptr<TemporaryBeside> temporary = written.writeBeside(target_);
        SavedPiece piece;
        for (const SourceSlide& slide : deck_.slides()) piece.positions.push_back(slide.index);
        piece.jumpsOutside = int(inertJumps_.size());
        piece.inertJumps = std::move(inertJumps_);
        return {std::move(temporary), std::move(piece)};
    }

private:
    void plan() {
        findKeptSlides();
        findKeptMasters();
        planSlideNames();
        rewritePresentation();
        collectClosure();
        makeDeadLinksInert();
        makeCustomShowLinksInert();
        rewritePresentationProperties();
        rewriteAppProperties();
    }

    void findKeptSlides() {
        slides_.positions.assign(package_.slides().size(), -1);
        int position = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            if (slide.index >= 0) slides_.positions[std::size_t(slide.index)] = position;
            ++position;
            slides_.ids.insert(slide.id);
        }
        slides_.sourceSlideOfRelId = [this](const char* relId) { return package_.slideIndexOfRelId(relId); };
    }

    // A link to a slide that is not in the piece (a slide of another piece, or a slide part the deck
    // does not list).
    bool isOutsideSlide(const Relationship& rel, int sourceSlide) const {
        return !rel.external && !slides_.keeps(sourceSlide) && IsType(rel, RelationshipType::Slide);
    }

    // `count` is the size of the part's relationship list (asking the deck again could re-read it).
    RelationshipPlan& planOf(const QString& part, std::size_t count) {
        auto it = plans_.find(part);
        if (it == plans_.end()) it = plans_.emplace(part, RelationshipPlan(count)).first;
        return it->second;
    }

    void findKeptMasters() {
        for (const SourceSlide& slide : deck_.slides()) keptMasters_.insert(deck_.masterOf(slide.part));
        for (const QString& master : keptMasters_) keptThemes_.insert(deck_.themeOf(master));
    }

    // The piece's slides are named slide1.xml, slide2.xml, ... in their order. Presentation programs
    // do not need it, but some resolve slide-jump targets by the number in the part's name, which
    // would point at the wrong slide, or at none, in a piece.
    void planSlideNames() {
        std::map<QString, QString> names;
        int position = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            const QString folder = slide.part.left(slide.part.lastIndexOf(QLatin1Char('/')) + 1);
            const QString name = folder + QStringLiteral("slide%1.xml").arg(++position);
            // A part of another kind under that name would clash: then the source names stay.
            if (deck_.hasPart(name) && !package_.isSlide(name)) return;
            if (name != slide.part) names[slide.part] = name;
        }
        for (const auto& [from, to] : names) {
            outputNames_[from] = to;
            outputNames_[RelsPartName(from)] = RelsPartName(to);
        }
    }

    QString outputName(const QString& part) const {
        auto it = outputNames_.find(part);
        return it == outputNames_.end() ? part : it->second;
    }

    // presentation.xml: the slide list, masters, custom shows and sections of the kept slides, and
    // its relationships: masters no kept slide uses and macros the format cannot hold go, themes of
    // dropped masters point at a kept one.
    void rewritePresentation() {
        const QString main = package_.mainPart();
        const ConstXmlDoc source = deck_.document(main);
        const Relationships& rels = deck_.relationships(main);
        if (keptMasters_.empty()) keepFirstMaster(*source, rels);
        PiecePresentation piece = PresentationForPiece(*source, slides_, keptMasterRelIds(rels));
        droppedShows_ = std::move(piece.droppedShows);
        if (options_.keepNumbering && !deck_.slides().empty() && deck_.slides().front().index > 0)
            NumberFrom(RootElement(*piece.doc), deck_.slides().front().index);

        RelationshipPlan& plan = planOf(main, rels.size());
        for (std::size_t i = 0; i < rels.size(); ++i) {
            const Relationship& rel = rels[i];
            const bool droppedMaster = IsType(rel, RelationshipType::SlideMaster) && !keptMasters_.count(rel.part);
            if (droppedMaster || isDroppedMacro(rel)) plan.drop(i);
            if (IsType(rel, RelationshipType::Theme) && !rel.external && !keptThemes_.count(rel.part) &&
                !keptThemes_.empty())
                plan.retarget(i, *keptThemes_.begin());
        }
        rewritten_[main] = FormatXml(*piece.doc);
    }

    // A piece without slides keeps the first master, so that the package stays valid.
    void keepFirstMaster(const pugi::xml_document& presentation, const Relationships& rels) {
        for (const QString& relId : MasterRelIds(presentation))
            if (const auto rel = FindById(rels, relId)) {
                keptMasters_.insert(rel->part);
                keptThemes_.insert(deck_.themeOf(rel->part));
                return;
            }
    }

    // The ids under which presentation.xml lists the kept masters (an id names its first relationship).
    std::set<QString> keptMasterRelIds(const Relationships& rels) const {
        const RelationshipPositions positionOf(deck_, package_.mainPart());
        std::set<QString> kept;
        for (std::size_t i = 0; i < rels.size(); ++i)
            if (keptMasters_.count(rels[i].part) && positionOf(rels[i].id.toUtf8().constData()) == int(i))
                kept.insert(rels[i].id);
        return kept;
    }

    bool isDroppedMacro(const Relationship& rel) const {
        return !format_.macroEnabled &&
               (IsType(rel, RelationshipType::VbaProject) || IsType(rel, RelationshipType::VbaProjectSignature));
    }

    // The source's thumbnail shows its first slide: only a piece that starts with that slide keeps it.
    bool keepsThumbnail() const { return !deck_.slides().empty() && deck_.slides().front().index == 0; }

    // Walks relationships from the package root, keeping every part reached except slides outside the
    // deck, macros the format cannot hold, and the source's thumbnail where it shows another slide.
    void collectClosure() {
        std::deque<QString> queue{QString()};
        visit(QString(), queue);
        while (!queue.empty()) {
            const QString part = queue.front();
            queue.pop_front();
            visit(part, queue);
        }
    }

    void visit(const QString& part, std::deque<QString>& queue) {
        if (visited_.count(part)) return;
        visited_.insert(part);
        if (!part.isEmpty()) parts_.push_back(part);
        const std::vector<int>& slideTargets = deck_.slideTargets(part);
        const Relationships& rels = deck_.relationships(part);
        auto planned = plans_.find(part);
        RelationshipPlan* plan = planned == plans_.end() ? nullptr : &planned->second;
        const auto changes = [&]() -> RelationshipPlan& { return plan ? *plan : *(plan = &planOf(part, rels.size())); };
        for (std::size_t i = 0; i < rels.size(); ++i) {
            const Relationship& rel = rels[i];
            if (rel.external || (plan && plan->dropped[i])) continue;
            if (isOutsideSlide(rel, slideTargets[i])) {
                changes().dropDeadLink(i, slideTargets[i]);
                continue;
            }
            if ((part.isEmpty() && IsType(rel, RelationshipType::Thumbnail) && !keepsThumbnail()) ||
                isDroppedMacro(rel)) {
                changes().drop(i);
                continue;
            }
            QString target = rel.part;
            if (plan) {
                auto moved = plan->targets.find(i);
                if (moved != plan->targets.end()) target = moved->second;
            }
            if (!deck_.hasPart(target)) {
                dropDangling(part, rel, changes(), i);
                continue;
            }
            const QString inPiece = outputName(target);
            if (inPiece != rel.part || rel.climbsAboveRoot) changes().retarget(i, inPiece);
            if (IsSlideStructure(rel)) slideStructure_.insert(target);
            if (!visited_.count(target)) queue.push_back(target);
        }
        const QString relsPart = RelsPartName(part);
        if (deck_.hasPart(relsPart) || deck_.isChanged(relsPart)) {
            relsParts_.insert(relsPart);
            if (plan && plan->changed) rewriteRelationships(part, rels, *plan);
        }
    }

    // A relationship to a missing part is left out when nothing uses it; a used one is damage.
    void dropDangling(const QString& part, const Relationship& rel, RelationshipPlan& plan, std::size_t i) {
        const bool used = !part.isEmpty() && part.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
                          UsesRelationship(*deck_.document(part), rel.id);
        if (used)
            throw Failure(
                FailureKind::PartMissing,
                QStringLiteral("The file \"%1\" is damaged: the part \"%2\" refers to the missing part \"%3\".")
                    .arg(package_.displayName(), part, rel.part),
                QString(), rel.part);
        plan.drop(i);
    }

    // The part's relationships as the piece has them, written from the parsed list: the kept ones in
    // their order, with their own ids, types and targets, and new targets where the plan moved them.
    void rewriteRelationships(const QString& part, const Relationships& rels, const RelationshipPlan& plan) {
        Relationships kept;
        for (std::size_t i = 0; i < rels.size(); ++i) {
            if (plan.dropped[i]) continue;
            kept.push_back(rels[i]);
            auto moved = plan.targets.find(i);
            if (moved != plan.targets.end()) kept.back().target = RelativeTarget(outputName(part), moved->second);
        }
        rewritten_[RelsPartName(part)] = RelationshipsPartBytes(kept);
    }

    // Links to slides outside the deck become links that do nothing but look the same; entries of
    // slide lists (the outline view) that named them are left out. The jumps among them are recorded
    // by their link's position in the part as written, so that they can point at the other pieces
    // once those are written.
    void makeDeadLinksInert() {
        for (const auto& [part, plan] : plans_) {
            if (!plan.hasDeadLinks || part == package_.mainPart()) continue;
            const ConstXmlDoc source = rewritten_.count(part)
                                           ? ConstXmlDoc(ParseXml(rewritten_[part], package_.displayName(), part))
                                           : deck_.document(part);
            DeadLinksRewrite rewrite = MakeDeadLinksInert(*source, deadLinksOf(part, plan));
            if (!rewrite.doc) continue;  // the relationships were not used
            for (const InertLink& jump : rewrite.jumps)
                inertJumps_.push_back({outputName(part), jump.position, jump.sourceSlide});
            rewritten_[part] = FormatXml(*rewrite.doc);
        }
    }

    // What became of the part's relationships by id: the source slide each dead link aimed at. An
    // id stands for its first relationship, as when the part's elements are resolved. Looked up by
    // position through the relationship index: outline lists name every slide of the deck.
    DeadLinkLookup deadLinksOf(const QString& part, const RelationshipPlan& plan) {
        return [&plan, positionOf = RelationshipPositions(deck_, part)](const char* relId) {
            const int i = positionOf(relId);
            return i >= 0 && plan.deadLinks[std::size_t(i)] ? plan.deadLinkSlides[std::size_t(i)] : kLiveLink;
        };
    }

    // Links in slides, layouts, masters and notes that start a custom show the piece dropped do nothing.
    void makeCustomShowLinksInert() {
        if (droppedShows_.empty()) return;
        for (const QString& part : parts_) {
            if (!slideStructure_.count(part)) continue;
            XmlDoc doc = rewritten_.count(part) ? ParseXml(rewritten_[part], package_.displayName(), part)
                                                : CopyXml(*deck_.document(part));
            if (MakeCustomShowLinksInert(*doc, droppedShows_)) rewritten_[part] = FormatXml(*doc);
        }
    }

    // presProps.xml: a show range or a custom show that is gone becomes "all slides".
    void rewritePresentationProperties() {
        const auto rel = FindByType(deck_.relationships(package_.mainPart()), RelationshipType::PresentationProperties);
        if (!rel || !visited_.count(rel->part)) return;
        const XmlDoc doc = PresentationPropertiesForPiece(*deck_.document(rel->part), droppedShows_);
        if (doc) rewritten_[rel->part] = FormatXml(*doc);
    }

    // docProps/app.xml: counts and the slide titles of the kept slides.
    void rewriteAppProperties() {
        const auto rel = FindByType(deck_.relationships(QString()), RelationshipType::ExtendedProperties);
        if (!rel || rel->external || !visited_.count(rel->part)) return;
        SlideCounts counts;
        counts.slides = int(deck_.slides().size());
        for (const SourceSlide& slide : deck_.slides()) {
            if (FindByType(deck_.relationships(slide.part), RelationshipType::NotesSlide)) ++counts.notes;
            if (IsHiddenSlide(*deck_.document(slide.part))) ++counts.hidden;
        }
        rewritten_[rel->part] = FormatXml(*AppPropertiesForPiece(*deck_.document(rel->part), slides_, counts));
    }

    // Every part of the piece, copied raw or with its new bytes, handed to the package writer.
    PackageWriter writer() {
        PackageWriter writer(package_);
        for (const QString& part : parts_) writer.add(partToWrite(part));
        for (const QString& part : relsParts_) writer.add(partToWrite(part));
        return writer;
    }

    PartToWrite partToWrite(const QString& part) {
        PartToWrite out;
        out.name = outputName(part);
        const bool main = part == package_.mainPart();
        out.contentType = main ? QString::fromLatin1(format_.mainContentType) : deck_.contentType(part);
        if (out.contentType.isEmpty())
            throw Failure(FailureKind::Damaged,
                          QStringLiteral("The file \"%1\" is damaged: the part \"%2\" has no content type.")
                              .arg(package_.displayName(), part),
                          QString(), part);
        out.override = main || package_.contentTypes().isOverride(part);
        // Unchanged parts keep the source's order (reading the source front to back); the rest go last.
        const ZipEntry* entry = package_.entry(part);
        if (entry && !deck_.isChanged(part)) out.order = entry->index;
        auto rewritten = rewritten_.find(part);
        if (rewritten != rewritten_.end())
            out.bytes = rewritten->second;
        else if (deck_.isChanged(part))
            out.bytes = deck_.changedBytes(part);
        else
            out.copiedFrom = entry;
        if (!out.copiedFrom) out.rewrittenFrom = entry;
        return out;
    }

    Deck& deck_;
    const Document& package_;
    QString target_;
    PieceOptions options_;
    const PresentationFormat& format_;

    PieceSlides slides_;
    std::set<QString> keptMasters_;
    std::set<QString> keptThemes_;
    std::set<QString> droppedShows_;

    std::map<QString, RelationshipPlan> plans_;  // part -> what the piece changes in its relationships
    std::map<QString, QString> outputNames_;     // source part -> name in the piece
    NameSet visited_;
    std::vector<QString> parts_;
    std::set<QString> relsParts_;
    std::map<QString, QByteArray> rewritten_;
    std::set<QString> slideStructure_;  // slides, layouts, masters and notes reached
    std::vector<InertJump> inertJumps_;
};

}  // namespace

namespace {

// A piece beside its target, moved into place as SaveDeck would have put it there.
class PackagePieceAhead : public PieceWrittenAhead {
public:
    PackagePieceAhead(std::unique_ptr<TemporaryBeside> temporary, SavedPiece piece, QString sourcePath)
        : temporary_(std::move(temporary)), piece_(std::move(piece)), sourcePath_(std::move(sourcePath)) {}

    SavedPiece moveIntoPlace() override {
        const QString target = temporary_->target();
        RequireSaveTarget(target, sourcePath_);
        MoveIntoPlace(std::move(temporary_));
        SavedPiece saved = SavedPiece::Stamped(target, std::move(piece_.positions), piece_.jumpsOutside);
        saved.inertJumps = std::move(piece_.inertJumps);
        return saved;
    }

private:
    std::unique_ptr<TemporaryBeside> temporary_;
    SavedPiece piece_;
    QString sourcePath_;
};

}  // namespace

std::unique_ptr<PieceWrittenAhead> WriteDeckBeside(Deck& deck, const QString& target, const PieceOptions& options) {
    if (!deck.package()) throw NothingToSave(target);
    auto [temporary, piece] = PieceWriter(deck, target, options).writeBeside();
    return std::make_unique<PackagePieceAhead>(std::move(temporary), std::move(piece), deck.package()->filePath());
}

// A piece saved is a piece written beside its target and moved into place at once.
SavedPiece SaveDeck(Deck& deck, const QString& target, const PieceOptions& options) {
    SavedPiece saved = WriteDeckBeside(deck, target, options)->moveIntoPlace();
    deck.setFilePath(saved.path);
    return saved;
}

}  // namespace drennic::engine::package
