#pragma once

// The rewrites of the deck-wide parts a piece needs, on XML alone: presentation.xml (slide list,
// masters, custom shows, sections), the show settings of presProps.xml and docProps/app.xml
// (counts, slide titles). Each takes the source part's document and the facts about the piece it
// needs, and leaves the source untouched.

#include "engine/opc/Xml.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace drennic::engine::package {

using namespace opc;

// The piece's slides as the deck-wide lists name them.
struct PieceSlides {
    // By source slide (its position in the source's slide list): its position in the piece, -1
    // when the piece leaves it out.
    std::vector<int> positions;
    // The ids (sldId/@id) of the slides kept.
    std::set<std::uint32_t> ids;
    // The source slide presentation.xml lists under a relationship id; -1 for none.
    std::function<int(const char* relId)> sourceSlideOfRelId;

    bool keeps(int sourceSlide) const {
        return sourceSlide >= 0 && sourceSlide < int(positions.size()) && positions[std::size_t(sourceSlide)] >= 0;
    }
    bool keepsRelId(const char* relId) const { return keeps(sourceSlideOfRelId(relId)); }
};

// presentation.xml for a piece, and the custom shows it dropped (their ids).
struct PiecePresentation {
    XmlDoc doc;
    std::set<QString> droppedShows;
};

// The slide list keeps the piece's slides, in the piece's order (the list goes when none is left);
// sections and custom shows keep the piece's slides and go when empty (and their lists with them);
// masters stay when `keptMasterRelIds` names their relationship. The entries of other slides are
// left out while copying, so the work follows the piece's size more than the deck's.
PiecePresentation PresentationForPiece(const pugi::xml_document& source, const PieceSlides& slides,
                                       const std::set<QString>& keptMasterRelIds);

// The relationship ids of the slide masters presentation.xml lists, in order.
std::vector<QString> MasterRelIds(const pugi::xml_document& presentation);

// presProps.xml for a piece: a show range, or a custom show among `droppedShows`, becomes "all
// slides". Null when the show settings need no change (the part is then copied as it is).
XmlDoc PresentationPropertiesForPiece(const pugi::xml_document& source, const std::set<QString>& droppedShows);

// What docProps/app.xml counts of a piece.
struct SlideCounts {
    int slides = 0;
    int notes = 0;
    int hidden = 0;
};

// docProps/app.xml for a piece: the slide, notes and hidden-slide counts, and the titles of the
// kept slides. The titles vector lists groups (fonts, themes, slide titles, ...) whose sizes
// HeadingPairs gives; the slide titles group is the one as long as the source's slide list. When
// that is not clear, both lists are left out (they are optional).
XmlDoc AppPropertiesForPiece(const pugi::xml_document& source, const PieceSlides& slides, const SlideCounts& counts);

// Whether the slide is hidden in the show (show="0" or "false" on its root element).
bool IsHiddenSlide(const pugi::xml_document& slide);

// Whether an attribute of the part, in the relationships namespace, names the relationship `id`.
bool UsesRelationship(const pugi::xml_document& doc, const QString& id);

}  // namespace drennic::engine::package
