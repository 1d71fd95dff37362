#pragma once

// The rewrites of hyperlinks a piece needs, on XML alone: finding a part's hyperlink elements,
// making a link do nothing (links through relationships the piece dropped, links that start a
// custom show the piece dropped), and turning a link into a jump to a slide of another presentation.

#include "engine/opc/Xml.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace drennic::engine::package {

using namespace opc;

// The part's hyperlink elements (hlinkClick, hlinkHover, hlinkMouseOver) in document order. A
// link's position in this list names it across writing and reading the part again.
std::vector<pugi::xml_node> HyperlinkElements(const pugi::xml_document& doc);

// Makes the links `pick` chooses do nothing (they keep their look: text stays styled as a link).
// Returns how many changed.
int MakeLinksInert(pugi::xml_document& doc, const std::function<bool(pugi::xml_node link, const Prefixes&)>& pick);

// A link made inert that jumped to a slide: its position in HyperlinkElements of the part as
// rewritten, and the source slide it aimed at.
struct InertLink {
    int position = -1;
    int sourceSlide = -1;
};

// A part whose links through dropped relationships do nothing, and the jumps among them.
struct DeadLinksRewrite {
    XmlDoc doc;  // null when the part does not use a dropped relationship
    std::vector<InertLink> jumps;
};

// What became of the relationship a part names by `relId`: kLiveLink when the piece keeps it, else
// the source slide it targeted (-1 for a part that is not a listed slide).
constexpr int kLiveLink = -2;
using DeadLinkLookup = std::function<int(const char* relId)>;

// The part with the dropped relationships `deadLinkTarget` tells of gone: slide-list entries (sld)
// naming one are left out, other attributes naming one are emptied, and links with an empty
// relationship id become inert.
DeadLinksRewrite MakeDeadLinksInert(const pugi::xml_document& source, const DeadLinkLookup& deadLinkTarget);

// Makes the links that start one of `droppedShows` (custom show ids) inert; returns how many changed.
int MakeCustomShowLinksInert(pugi::xml_document& doc, const std::set<QString>& droppedShows);

// The text of the slide's title placeholder ("" when it has none), paragraphs joined by a space.
QString SlideTitle(const pugi::xml_document& slide);

// The action of a link to slide `slideIndex` (1-based) of another presentation.
QString PresentationLinkAction(int slideIndex, const QString& slideTitle);

// A link (by its position in HyperlinkElements) that becomes a jump into another presentation
// through the external relationship `relId`.
struct PresentationLink {
    int position = -1;
    QString relId;
    QString action;
};
void LinkToPresentations(pugi::xml_document& doc, const std::vector<PresentationLink>& links);

}  // namespace drennic::engine::package
