// Saving a deck: the package is written as the closure over relationships of the deck's slides and
// the presentation-level parts, with the few parts that name slides rewritten for the slides kept.
// Parts that do not change are copied as their compressed bytes.

#include "engine/Deck.h"
#include "engine/LinkRewrites.h"
#include "engine/PieceLinks.h"
#include "engine/opc/PackageWriter.h"
#include "engine/opc/PartName.h"

#include "core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_set>

namespace drennic::engine {

namespace {

struct TargetFormat {
    const char* extension;
    const char* mainType;
    bool macros;
};

constexpr TargetFormat kFormats[] = {
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml", false},
    {"ppsx", "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml", false},
    {"potx", "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml", false},
    {"pptm", "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", true},
    {"ppsm", "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", true},
    {"potm", "application/vnd.ms-powerpoint.template.macroEnabled.main+xml", true},
};

// The format of a piece follows its file name's extension. A package opened under another name
// (a .pptx package named Deck.ppt) gives pieces of its own package format under the names asked for,
// so they open like the input did.
const TargetFormat& FormatOf(const QString& target, const QString& sourceMainType) {
    const QString extension = QFileInfo(target).suffix().toLower();
    for (const TargetFormat& format : kFormats)
        if (extension == QLatin1String(format.extension)) return format;
    for (const TargetFormat& format : kFormats)
        if (sourceMainType == QLatin1String(format.mainType)) return format;
    throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": the engine writes only .pptx, .pptm, "
                                 ".ppsx, .ppsm, .potx and .potm files.")
                      .arg(QFileInfo(target).fileName()));
}

// Parts that show slides or what slides are drawn on: the parts whose links can start a custom show.
bool IsSlideStructure(const Relationship& rel) {
    for (const char* type : {"slide", "slideLayout", "slideMaster", "notesSlide", "notesMaster", "handoutMaster"})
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

    void drop(std::size_t i) { dropped[i] = changed = true; }
    void dropDeadLink(std::size_t i, int sourceSlide) {
        drop(i);
        deadLinks[i] = hasDeadLinks = true;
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
    RelationshipPositions(Deck& deck, const QString& part)
        : package_(*deck.package()), part_(part), changed_(deck.isChanged(RelsPartName(part))) {
        if (!changed_) return;
        const Relationships& rels = deck.relationships(part);
        for (std::size_t i = 0; i < rels.size(); ++i) own_.emplace(rels[i].id.toStdString(), int(i));
    }
    int operator()(const char* id) const {
        if (!changed_) return package_.relationshipPosition(part_, id);
        auto it = own_.find(id);
        return it == own_.end() ? -1 : it->second;
    }

private:
    const Package& package_;
    QString part_;
    bool changed_;
    std::unordered_map<std::string, int> own_;
};

class PieceWriter {
public:
    PieceWriter(Deck& deck, const QString& target)
        : deck_(deck),
          package_(*deck.package()),
          target_(target),
          format_(FormatOf(target, deck.contentType(package_.mainPart()))),
          deckPosition_(package_.slides().size(), -1) {}

    SavedPiece write() {
        int position = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            if (slide.index >= 0) deckPosition_[std::size_t(slide.index)] = position;
            ++position;
            keptSlideIds_.insert(slide.id);
        }
        findKeptMasters();
        planSlideNames();
        rewritePresentation();
        collectClosure();
        rewriteLinkedParts();
        rewritePresentationProperties();
        rewriteAppProperties();
        writePackage();
        return savedPiece();
    }

private:
    bool isKeptSlide(int sourceIndex) const {
        return sourceIndex >= 0 && sourceIndex < int(deckPosition_.size()) &&
               deckPosition_[std::size_t(sourceIndex)] >= 0;
    }
    bool isKeptRelId(const char* relId) const { return isKeptSlide(package_.slideIndexOfRelId(relId)); }

    // A link to a slide that is not in the piece (a slide of another piece, or a slide part the deck
    // does not list).
    bool isOutsideSlide(const Relationship& rel, int sourceSlide) const {
        return !rel.external && !isKeptSlide(sourceSlide) && IsType(rel, "slide");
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

    // presentation.xml: the slide list, masters, custom shows and sections of the kept slides. The
    // entries of slides outside the piece are left out while copying, so the work follows the
    // piece's size more than the deck's.
    void rewritePresentation() {
        const QString main = package_.mainPart();
        const ConstXmlDoc source = deck_.document(main);
        const auto prefixes = RelationshipPrefixes(*source);
        const pugi::xml_node sourceRoot = RootElement(*source);
        const Relationships& rels = deck_.relationships(main);
        const auto relIdOf = [&](pugi::xml_node node) { return RelationshipAttribute(node, prefixes).value(); };

        if (keptMasters_.empty()) {  // no slides: keep the first master so the package stays valid
            for (pugi::xml_node node : Child(sourceRoot, "sldMasterIdLst").children())
                if (const auto rel = FindById(rels, QString::fromUtf8(relIdOf(node)));
                    rel && node.type() == pugi::node_element) {
                    keptMasters_.insert(rel->part);
                    keptThemes_.insert(deck_.themeOf(rel->part));
                    break;
                }
        }
        // The source's slide list is the package's: its n-th slide entry is source slide n.
        const pugi::xml_node slideList = Child(sourceRoot, "sldIdLst");
        int slide = -1;
        XmlDoc doc = CopyXmlWithout(*source, [&](pugi::xml_node node) {
            const pugi::xml_node list = node.parent();
            const bool slideEntry = IsNamed(node, "sldId");
            if (list == slideList) return slideEntry && !isKeptSlide(++slide);
            const char* local = LocalName(node.name());
            const pugi::xml_node owner = list.parent();
            if (slideEntry && IsNamed(list, "sldIdLst") && IsNamed(owner, "section"))
                return !keptSlideIds_.count(node.attribute("id").as_uint());
            if (!std::strcmp(local, "sld") && IsNamed(list, "sldLst") && IsNamed(owner, "custShow"))
                return !isKeptRelId(relIdOf(node));
            if (!std::strcmp(local, "sldMasterId") && owner == sourceRoot) {
                const auto rel = FindById(rels, QString::fromUtf8(relIdOf(node)));
                return !rel || !keptMasters_.count(rel->part);
            }
            return false;
        });
        const pugi::xml_node root = RootElement(*doc);
        orderSlideList(root, prefixes);
        dropEmptyCustomShows(root);
        dropEmptySections(root);

        RelationshipPlan& plan = planOf(main, rels.size());
        for (std::size_t i = 0; i < rels.size(); ++i) {
            const Relationship& rel = rels[i];
            const bool droppedMaster = IsType(rel, "slideMaster") && !keptMasters_.count(rel.part);
            if (droppedMaster || isDroppedMacro(rel)) plan.drop(i);
            if (IsType(rel, "theme") && !rel.external && !keptThemes_.count(rel.part) && !keptThemes_.empty())
                plan.retarget(i, *keptThemes_.begin());
        }
        rewritten_[main] = FormatXml(*doc);
    }

    // The kept entries of the slide list, in the deck's order (the source's, for a split).
    void orderSlideList(pugi::xml_node root, const Prefixes& prefixes) {
        pugi::xml_node list = Child(root, "sldIdLst");
        if (!list) return;
        std::vector<std::pair<int, pugi::xml_node>> entries;
        for (pugi::xml_node node : list.children())
            if (IsNamed(node, "sldId")) {
                const int index = package_.slideIndexOfRelId(RelationshipAttribute(node, prefixes).value());
                entries.emplace_back(index < 0 ? -1 : deckPosition_[std::size_t(index)], node);
            }
        if (entries.empty()) {
            root.remove_child(list);
            return;
        }
        const auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (std::is_sorted(entries.begin(), entries.end(), byPosition)) return;
        std::stable_sort(entries.begin(), entries.end(), byPosition);
        for (const auto& [position, node] : entries) list.append_move(node);
    }

    void dropEmptyCustomShows(pugi::xml_node root) {
        pugi::xml_node shows = Child(root, "custShowLst");
        if (!shows) return;
        RemoveChildren(shows, [&](pugi::xml_node show) {
            const bool empty = IsNamed(show, "custShow") && !HasElementChildren(Child(show, "sldLst"));
            if (empty) droppedShows_.insert(QString::fromUtf8(show.attribute("id").value()));
            return empty;
        });
        if (!HasElementChildren(shows)) root.remove_child(shows);
    }

    void dropEmptySections(pugi::xml_node root) {
        pugi::xml_node extList = Child(root, "extLst");
        std::vector<pugi::xml_node> emptyExts;
        for (pugi::xml_node ext : extList.children()) {
            pugi::xml_node sections = Child(ext, "sectionLst");
            if (!sections) continue;
            RemoveChildren(sections, [](pugi::xml_node section) {
                return IsNamed(section, "section") && !HasElementChildren(Child(section, "sldIdLst"));
            });
            if (!HasElementChildren(sections)) emptyExts.push_back(ext);
        }
        for (pugi::xml_node ext : emptyExts) extList.remove_child(ext);
        if (extList && !HasElementChildren(extList)) root.remove_child(extList);
    }

    bool isDroppedMacro(const Relationship& rel) const {
        return !format_.macros && (IsType(rel, "vbaProject") || IsType(rel, "vbaProjectSignature"));
    }

    // Walks relationships from the package root, keeping every part reached except slides outside the
    // deck, macros the format cannot hold, and the source's thumbnail (it shows another slide).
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
            if ((part.isEmpty() && IsType(rel, "thumbnail")) || isDroppedMacro(rel)) {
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
        bool used = false;
        if (!part.isEmpty() && part.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            const ConstXmlDoc doc = deck_.document(part);
            ForEachRelationshipAttribute(*doc, RelationshipPrefixes(*doc), [&](pugi::xml_node, pugi::xml_attribute a) {
                if (QString::fromUtf8(a.value()) == rel.id) used = true;
            });
        }
        if (used)
            throw Failure(
                QStringLiteral("The file \"%1\" is damaged: the part \"%2\" refers to the missing part \"%3\".")
                    .arg(package_.displayName(), part, rel.part));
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
    // slide lists (the outline view) that named them are left out.
    void rewriteLinkedParts() {
        for (const auto& entry : plans_) {
            // Named references: the lambdas below capture them, which clang 14 cannot do with structured bindings.
            const QString& part = entry.first;
            const auto& plan = entry.second;
            if (!plan.hasDeadLinks || part == package_.mainPart()) continue;
            const ConstXmlDoc source = rewritten_.count(part)
                                           ? ConstXmlDoc(ParseXml(rewritten_[part], package_.displayName(), part))
                                           : deck_.document(part);
            const auto prefixes = RelationshipPrefixes(*source);
            const RelationshipPositions positionOf(deck_, part);
            const auto deadPosition = [&](pugi::xml_attribute a) {
                const int position = a ? positionOf(a.value()) : -1;
                return position >= 0 && plan.deadLinks[std::size_t(position)] ? position : -1;
            };
            const auto isDead = [&](pugi::xml_attribute a) { return deadPosition(a) >= 0; };
            bool changed = false;
            XmlDoc doc = CopyXmlWithout(*source, [&](pugi::xml_node node) {
                const bool leaveOut = IsNamed(node, "sld") && isDead(RelationshipAttribute(node, prefixes));
                changed |= leaveOut;
                return leaveOut;
            });
            std::vector<pugi::xml_attribute> blanks;
            std::map<pugi::xml_node, int> jumpTargets;  // the source slide each blanked element aimed at
            ForEachRelationshipAttribute(*doc, prefixes, [&](pugi::xml_node node, pugi::xml_attribute a) {
                const int position = deadPosition(a);
                if (position < 0) return;
                blanks.push_back(a);
                const int slide = plan.deadLinkSlides[std::size_t(position)];
                if (slide >= 0) jumpTargets[node] = slide;
            });
            if (blanks.empty() && !changed) continue;  // the relationship was not used
            for (pugi::xml_attribute a : blanks) a.set_value("");
            MakeLinksInert(*doc, [&](pugi::xml_node link, const Prefixes& linkPrefixes) {
                pugi::xml_attribute id = RelationshipAttribute(link, linkPrefixes);
                return id && id.value()[0] == '\0';
            });
            recordInertJumps(part, *doc, jumpTargets);
            rewritten_[part] = FormatXml(*doc);
        }
        if (droppedShows_.empty()) return;
        for (const QString& part : parts_) {
            if (!slideStructure_.count(part)) continue;
            XmlDoc doc = rewritten_.count(part) ? ParseXml(rewritten_[part], package_.displayName(), part)
                                                : CopyXml(*deck_.document(part));
            const int changed = MakeLinksInert(*doc, [&](pugi::xml_node link, const Prefixes&) {
                const QString action = QString::fromUtf8(link.attribute("action").value());
                return action.startsWith(QLatin1String("ppaction://customshow?id=")) &&
                       droppedShows_.count(action.section(QLatin1Char('='), 1).section(QLatin1Char('&'), 0, 0));
            });
            if (changed) rewritten_[part] = FormatXml(*doc);
        }
    }

    // Jumps made inert, by their link's position in the part as written, so that they can point at
    // the other pieces once those are written.
    void recordInertJumps(const QString& part, const pugi::xml_document& doc,
                          const std::map<pugi::xml_node, int>& jumpTargets) {
        const std::vector<pugi::xml_node> links = HyperlinkElements(doc);
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto target = jumpTargets.find(links[i]);
            if (target != jumpTargets.end()) inertJumps_.push_back({outputName(part), int(i), target->second});
        }
    }

    SavedPiece savedPiece() {
        SavedPiece piece;
        piece.path = QFileInfo(target_).absoluteFilePath();
        for (const SourceSlide& slide : deck_.slides()) piece.sourceSlides.push_back(slide.index);
        piece.inertJumps = std::move(inertJumps_);
        StampSavedFile(piece);
        return piece;
    }

    // presProps.xml: a show range or a custom show that is gone becomes "all slides".
    void rewritePresentationProperties() {
        const auto rel = FindByType(deck_.relationships(package_.mainPart()), "presProps");
        if (!rel || !visited_.count(rel->part)) return;
        const ConstXmlDoc source = deck_.document(rel->part);
        int position = 0;
        for (pugi::xml_node child : Child(RootElement(*source), "showPr").children()) {
            const bool range = IsNamed(child, "sldRg");
            const bool goneShow =
                IsNamed(child, "custShow") && droppedShows_.count(QString::fromUtf8(child.attribute("id").value()));
            if (range || goneShow) {
                XmlDoc doc = CopyXml(*source);
                pugi::xml_node show = Child(RootElement(*doc), "showPr");
                auto it = show.children().begin();
                std::advance(it, position);
                ReplaceWith(*it, "sldAll");
                rewritten_[rel->part] = FormatXml(*doc);
                return;
            }
            ++position;
        }
    }

    // docProps/app.xml: counts and the slide titles of the kept slides.
    void rewriteAppProperties() {
        const auto rel = FindByType(deck_.relationships(QString()), "extended-properties");
        if (!rel || rel->external || !visited_.count(rel->part)) return;
        const ConstXmlDoc source = deck_.document(rel->part);
        XmlDoc doc = copyWithKeptSlideTitles(*source);
        pugi::xml_node root = RootElement(*doc);
        int notes = 0, hidden = 0;
        for (const SourceSlide& slide : deck_.slides()) {
            if (FindByType(deck_.relationships(slide.part), "notesSlide")) ++notes;
            const char* show = RootElement(*deck_.document(slide.part)).attribute("show").value();
            if (!std::strcmp(show, "0") || !std::strcmp(show, "false")) ++hidden;
        }
        setCount(root, "Slides", int(deck_.slides().size()));
        setCount(root, "Notes", notes);
        setCount(root, "HiddenSlides", hidden);
        rewritten_[rel->part] = FormatXml(*doc);
    }

    static void setCount(pugi::xml_node root, const char* local, int value) {
        pugi::xml_node node = Child(root, local);
        if (node) node.text().set(value);
    }

    // The titles vector lists groups (fonts, themes, slide titles, ...) whose sizes HeadingPairs gives.
    // The slide titles group is the one as long as the source's slide list; when that is not clear,
    // both lists are left out (they are optional). Titles of slides outside the piece are left out of
    // the copy.
    XmlDoc copyWithKeptSlideTitles(const pugi::xml_document& source) {
        const pugi::xml_node sourceRoot = RootElement(source);
        const pugi::xml_node pairs = ChildPath(sourceRoot, QStringLiteral("HeadingPairs/vector"));
        const pugi::xml_node titles = ChildPath(sourceRoot, QStringLiteral("TitlesOfParts/vector"));
        if (!pairs && !titles) return CopyXml(source);
        const std::vector<pugi::xml_node> counts = GroupCounts(pairs);
        int titleCount = 0;
        for (pugi::xml_node title : titles.children()) titleCount += title.type() == pugi::node_element;
        const int sourceSlides = int(package_.slides().size());
        int group = -1, start = 0, total = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const int n = counts[i].text().as_int();
            if (n == sourceSlides && group < 0) {
                group = int(i);
                start = total;
            } else if (n == sourceSlides) {
                group = -2;
            }
            total += n;
        }
        if (group < 0 || total != titleCount)
            return CopyXmlWithout(
                source, [&](pugi::xml_node node) { return node == pairs.parent() || node == titles.parent(); });
        int title = -1;
        XmlDoc doc = CopyXmlWithout(source, [&](pugi::xml_node node) {
            if (node.parent() != titles) return false;
            const int slide = ++title - start;
            return slide >= 0 && slide < sourceSlides && !isKeptSlide(slide);
        });
        const int kept = int(deck_.slides().size());
        const pugi::xml_node root = RootElement(*doc);
        GroupCounts(ChildPath(root, QStringLiteral("HeadingPairs/vector")))[std::size_t(group)].text().set(kept);
        ChildPath(root, QStringLiteral("TitlesOfParts/vector"))
            .attribute("size")
            .set_value(total - sourceSlides + kept);
        return doc;
    }

    static std::vector<pugi::xml_node> GroupCounts(pugi::xml_node pairs) {
        std::vector<pugi::xml_node> counts;
        for (pugi::xml_node variant : pairs.children()) {
            pugi::xml_node count = Child(variant, "i4");
            if (count) counts.push_back(count);
        }
        return counts;
    }

    // Every part of the piece, copied raw or with its new bytes, handed to the package writer.
    void writePackage() {
        PackageWriter writer(package_);
        for (const QString& part : parts_) writer.add(partToWrite(part));
        for (const QString& part : relsParts_) writer.add(partToWrite(part));
        writer.save(target_, package_.filePath());
    }

    PartToWrite partToWrite(const QString& part) {
        PartToWrite out;
        out.name = outputName(part);
        const bool main = part == package_.mainPart();
        out.contentType = main ? QString::fromLatin1(format_.mainType) : deck_.contentType(part);
        if (out.contentType.isEmpty())
            throw Failure(QStringLiteral("The file \"%1\" is damaged: the part \"%2\" has no content type.")
                              .arg(package_.displayName(), part));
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
        return out;
    }

    Deck& deck_;
    const Package& package_;
    QString target_;
    const TargetFormat& format_;

    std::vector<int> deckPosition_;  // source slide position -> position in the piece, -1 when left out
    std::set<std::uint32_t> keptSlideIds_;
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

SavedPiece SaveDeck(Deck& deck, const QString& target) {
    if (!deck.package())
        throw Failure(QStringLiteral("The presentation cannot be saved as \"%1\": it has no slides.")
                          .arg(QFileInfo(target).fileName()));
    SavedPiece saved = PieceWriter(deck, target).write();
    deck.setFilePath(QFileInfo(target).absoluteFilePath());
    return saved;
}

}  // namespace drennic::engine
