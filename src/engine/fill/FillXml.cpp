/*
 * Builds and edits colour elements in a DrawingML tree. New elements go through DrawingPrefix, so
 * their names match the prefix the document uses. Editing an existing colour follows one pattern:
 * collect the alpha nodes first, then change the tree.
 */
#include "engine/fill/FillXml.h"

#include "engine/opc/Xml.h"

#include <cmath>
#include <string>

namespace drennic::engine::fill {
using namespace opc;

pugi::xml_node AppendElement(pugi::xml_node parent, const char* localName) {
    return parent.append_child(Qualified(DrawingPrefix(parent), localName).c_str());
}

void AppendColor(pugi::xml_node parent, const NewColor& color) {
    pugi::xml_node element = AppendElement(parent, "srgbClr");
    element.append_attribute("val") = HexOf(color.rgb).toUtf8().constData();
    // Zero is a real value and is written; only negatives are left out. lumMod comes before lumOff
    // so that the lightness is scaled before the offset is added.
    if (color.lumMod >= 0) AppendElement(element, "lumMod").append_attribute("val") = color.lumMod;
    if (color.lumOff >= 0) AppendElement(element, "lumOff").append_attribute("val") = color.lumOff;
}

// Of the old transforms only alpha survives; a lumMod meant for the old colour would distort the
// new one. An empty container simply gets the colour appended.
void ReplaceColor(pugi::xml_node container, int rgb) {
    pugi::xml_node old = ColorChild(container);
    std::vector<pugi::xml_node> alphas;
    for (pugi::xml_node transform : old.children())
        if (IsNamed(transform, "alpha")) alphas.push_back(transform);
    pugi::xml_node fresh =
        old ? container.insert_child_before(Qualified(DrawingPrefix(container), "srgbClr").c_str(), old)
            : AppendElement(container, "srgbClr");
    fresh.append_attribute("val") = HexOf(rgb).toUtf8().constData();
    for (pugi::xml_node alpha : alphas) fresh.append_copy(alpha);
    // Removed last: the collected alpha handles point into the old element, which also marks the
    // insertion place.
    if (old) container.remove_child(old);
}

// A newly made element holds no colour yet; the caller has to fill it.
pugi::xml_node PatternColor(pugi::xml_node pattFill, const char* which) {
    if (pugi::xml_node found = Child(pattFill, which)) return found;
    std::string name = Qualified(DrawingPrefix(pattFill), which);
    return std::string_view(which) == "fgClr" ? pattFill.prepend_child(name.c_str())
                                              : pattFill.append_child(name.c_str());
}

void SetAlpha(pugi::xml_node color, double transparency) {
    std::vector<pugi::xml_node> alphas;
    for (pugi::xml_node transform : color.children())
        if (IsNamed(transform, "alpha")) alphas.push_back(transform);
    // Clearing old values first keeps repeated calls from stacking alphas. Transparency 0.25 then
    // writes 75000.
    for (pugi::xml_node alpha : alphas) color.remove_child(alpha);
    if (transparency > 0)
        AppendElement(color, "alpha").append_attribute("val") =
            static_cast<int>(std::lround((1 - transparency) * 100000));
}

}  // namespace drennic::engine::fill
