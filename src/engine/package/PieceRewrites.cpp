#include "engine/package/PieceRewrites.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace drennic::engine::package {

namespace {

// The kept entries of the slide list, in the piece's order.
void OrderSlideList(pugi::xml_node root, const Prefixes& prefixes, const PieceSlides& slides) {
    pugi::xml_node list = Child(root, "sldIdLst");
    if (!list) return;
    std::vector<std::pair<int, pugi::xml_node>> entries;
    for (pugi::xml_node node : list.children())
        if (IsNamed(node, "sldId")) {
            const int index = slides.sourceSlideOfRelId(RelationshipAttribute(node, prefixes).value());
            entries.emplace_back(index < 0 ? -1 : slides.positions[std::size_t(index)], node);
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

// Drops the custom shows left without slides (and the list when none is left); returns their ids.
std::set<QString> DropEmptyCustomShows(pugi::xml_node root) {
    std::set<QString> dropped;
    pugi::xml_node shows = Child(root, "custShowLst");
    if (!shows) return dropped;
    RemoveChildren(shows, [&](pugi::xml_node show) {
        const bool empty = IsNamed(show, "custShow") && !HasElementChildren(Child(show, "sldLst"));
        if (empty) dropped.insert(QString::fromUtf8(show.attribute("id").value()));
        return empty;
    });
    if (!HasElementChildren(shows)) root.remove_child(shows);
    return dropped;
}

// Drops the sections left without slides, the extensions left without sections, and the extension
// list when it is left empty.
void DropEmptySections(pugi::xml_node root) {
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

std::vector<pugi::xml_node> GroupCounts(pugi::xml_node pairs) {
    std::vector<pugi::xml_node> counts;
    for (pugi::xml_node variant : pairs.children()) {
        pugi::xml_node count = Child(variant, "i4");
        if (count) counts.push_back(count);
    }
    return counts;
}

// Where the slide titles sit in the titles vector: the group (by position in HeadingPairs) as long
// as the source's slide list, the position of its first title, and the number of titles of all
// groups. The group is -1 when none has that length, -2 when more than one has.
struct TitleGroups {
    int slideGroup = -1;
    int firstSlideTitle = 0;
    int total = 0;
};

TitleGroups FindSlideTitles(const std::vector<pugi::xml_node>& counts, int sourceSlides) {
    TitleGroups groups;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int n = counts[i].text().as_int();
        if (n == sourceSlides && groups.slideGroup < 0) {
            groups.slideGroup = int(i);
            groups.firstSlideTitle = groups.total;
        } else if (n == sourceSlides) {
            groups.slideGroup = -2;
        }
        groups.total += n;
    }
    return groups;
}

// A copy of app.xml holding the titles of the kept slides only (see AppPropertiesForPiece).
XmlDoc CopyWithKeptSlideTitles(const pugi::xml_document& source, const PieceSlides& slides, int keptSlides) {
    const pugi::xml_node sourceRoot = RootElement(source);
    const pugi::xml_node pairs = ChildPath(sourceRoot, QStringLiteral("HeadingPairs/vector"));
    const pugi::xml_node titles = ChildPath(sourceRoot, QStringLiteral("TitlesOfParts/vector"));
    if (!pairs && !titles) return CopyXml(source);
    int titleCount = 0;
    for (pugi::xml_node title : titles.children()) titleCount += title.type() == pugi::node_element;
    const int sourceSlides = int(slides.positions.size());
    const TitleGroups groups = FindSlideTitles(GroupCounts(pairs), sourceSlides);
    if (groups.slideGroup < 0 || groups.total != titleCount)
        return CopyXmlWithout(source,
                              [&](pugi::xml_node node) { return node == pairs.parent() || node == titles.parent(); });
    int title = -1;
    XmlDoc doc = CopyXmlWithout(source, [&](pugi::xml_node node) {
        if (node.parent() != titles) return false;
        const int slide = ++title - groups.firstSlideTitle;
        return slide >= 0 && slide < sourceSlides && !slides.keeps(slide);
    });
    const pugi::xml_node root = RootElement(*doc);
    GroupCounts(ChildPath(root, QStringLiteral("HeadingPairs/vector")))[std::size_t(groups.slideGroup)].text().set(
        keptSlides);
    ChildPath(root, QStringLiteral("TitlesOfParts/vector"))
        .attribute("size")
        .set_value(groups.total - sourceSlides + keptSlides);
    return doc;
}

void SetCount(pugi::xml_node root, const char* local, int value) {
    pugi::xml_node node = Child(root, local);
    if (node) node.text().set(value);
}

}  // namespace

PiecePresentation PresentationForPiece(const pugi::xml_document& source, const PieceSlides& slides,
                                       const std::set<QString>& keptMasterRelIds) {
    const auto prefixes = RelationshipPrefixes(source);
    const pugi::xml_node sourceRoot = RootElement(source);
    const auto relIdOf = [&](pugi::xml_node node) { return RelationshipAttribute(node, prefixes).value(); };
    // The source's slide list is the package's: its n-th slide entry is source slide n.
    const pugi::xml_node slideList = Child(sourceRoot, "sldIdLst");
    int slide = -1;
    PiecePresentation piece;
    piece.doc = CopyXmlWithout(source, [&](pugi::xml_node node) {
        const pugi::xml_node list = node.parent();
        const bool slideEntry = IsNamed(node, "sldId");
        if (list == slideList) return slideEntry && !slides.keeps(++slide);
        const char* local = LocalName(node.name());
        const pugi::xml_node owner = list.parent();
        if (slideEntry && IsNamed(list, "sldIdLst") && IsNamed(owner, "section"))
            return !slides.ids.count(node.attribute("id").as_uint());
        if (!std::strcmp(local, "sld") && IsNamed(list, "sldLst") && IsNamed(owner, "custShow"))
            return !slides.keepsRelId(relIdOf(node));
        if (!std::strcmp(local, "sldMasterId") && owner == sourceRoot)
            return !keptMasterRelIds.count(QString::fromUtf8(relIdOf(node)));
        return false;
    });
    const pugi::xml_node root = RootElement(*piece.doc);
    OrderSlideList(root, prefixes, slides);
    piece.droppedShows = DropEmptyCustomShows(root);
    DropEmptySections(root);
    return piece;
}

std::vector<QString> MasterRelIds(const pugi::xml_document& presentation) {
    const auto prefixes = RelationshipPrefixes(presentation);
    std::vector<QString> ids;
    for (pugi::xml_node node : Child(RootElement(presentation), "sldMasterIdLst").children())
        if (node.type() == pugi::node_element)
            ids.push_back(QString::fromUtf8(RelationshipAttribute(node, prefixes).value()));
    return ids;
}

XmlDoc PresentationPropertiesForPiece(const pugi::xml_document& source, const std::set<QString>& droppedShows) {
    int position = 0;
    for (pugi::xml_node child : Child(RootElement(source), "showPr").children()) {
        const bool range = IsNamed(child, "sldRg");
        const bool goneShow =
            IsNamed(child, "custShow") && droppedShows.count(QString::fromUtf8(child.attribute("id").value()));
        if (range || goneShow) {
            XmlDoc doc = CopyXml(source);
            pugi::xml_node show = Child(RootElement(*doc), "showPr");
            auto it = show.children().begin();
            std::advance(it, position);
            ReplaceWith(*it, "sldAll");
            return doc;
        }
        ++position;
    }
    return nullptr;
}

XmlDoc AppPropertiesForPiece(const pugi::xml_document& source, const PieceSlides& slides, const SlideCounts& counts) {
    XmlDoc doc = CopyWithKeptSlideTitles(source, slides, counts.slides);
    const pugi::xml_node root = RootElement(*doc);
    SetCount(root, "Slides", counts.slides);
    SetCount(root, "Notes", counts.notes);
    SetCount(root, "HiddenSlides", counts.hidden);
    return doc;
}

bool IsHiddenSlide(const pugi::xml_document& slide) {
    const char* show = RootElement(slide).attribute("show").value();
    return !std::strcmp(show, "0") || !std::strcmp(show, "false");
}

bool UsesRelationship(const pugi::xml_document& doc, const QString& id) {
    bool used = false;
    ForEachRelationshipAttribute(doc, RelationshipPrefixes(doc), [&](pugi::xml_node, pugi::xml_attribute a) {
        if (QString::fromUtf8(a.value()) == id) used = true;
    });
    return used;
}

}  // namespace drennic::engine::package
