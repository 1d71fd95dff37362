#include "engine/package/Sections.h"

#include <unordered_map>

namespace drennic::engine::package {
namespace {

// Slide id -> 1-based position in the slide list.
std::unordered_map<std::uint32_t, int> SlidePositions(const Document& package) {
    std::unordered_map<std::uint32_t, int> positions;
    for (const SourceSlide& slide : package.slides()) positions.emplace(slide.id, slide.index + 1);
    return positions;
}

model::DeckSection ReadSection(pugi::xml_node section, const std::unordered_map<std::uint32_t, int>& positions) {
    model::DeckSection read{QString::fromUtf8(section.attribute("name").value()), {}};
    for (pugi::xml_node entry : Child(section, "sldIdLst").children()) {
        if (!IsNamed(entry, "sldId")) continue;
        const auto found = positions.find(entry.attribute("id").as_uint());
        if (found != positions.end()) read.slides.push_back(found->second);
    }
    return read;
}

}  // namespace

std::vector<model::DeckSection> ReadSections(const Document& package) {
    const ConstXmlDoc doc = package.document(package.mainPart());
    const auto positions = SlidePositions(package);
    std::vector<model::DeckSection> sections;
    // The section list is an extension of presentation.xml; the first one found is the deck's.
    for (pugi::xml_node ext : Child(RootElement(*doc), "extLst").children()) {
        const pugi::xml_node list = Child(ext, "sectionLst");
        if (!list) continue;
        for (pugi::xml_node section : list.children())
            if (IsNamed(section, "section")) sections.push_back(ReadSection(section, positions));
        break;
    }
    return sections;
}

}  // namespace drennic::engine::package
