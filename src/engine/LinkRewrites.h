#pragma once

// The rewrites of hyperlinks a piece needs, on XML alone: finding a part's hyperlink elements,
// making a link do nothing, and turning a link into a jump to a slide of another presentation.

#include "engine/opc/Xml.h"

#include <QString>
#include <functional>
#include <vector>

namespace drennic::engine {

using namespace opc;

// The part's hyperlink elements (hlinkClick, hlinkHover, hlinkMouseOver) in document order. A
// link's position in this list names it across writing and reading the part again.
std::vector<pugi::xml_node> HyperlinkElements(const pugi::xml_document& doc);

// Makes the links `pick` chooses do nothing (they keep their look: text stays styled as a link).
// Returns how many changed.
int MakeLinksInert(pugi::xml_document& doc, const std::function<bool(pugi::xml_node link, const Prefixes&)>& pick);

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

}  // namespace drennic::engine
