#pragma once

// Writing DrawingML fill pieces: colours, their transparency, pattern colours, gradients.

#include "engine/fill/Colors.h"

#include <pugixml.hpp>
#include <vector>

namespace drennic::engine::fill {

// A colour to write: an RGB value (0x00BBGGRR) with optional lightness transforms
// (1000ths of a percent; -1 leaves one out).
struct NewColor {
    int rgb = 0;
    int lumMod = -1, lumOff = -1;
};
struct NewStop {
    int position;
    NewColor color;
};

// A new child element named with the document's DrawingML prefix.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* localName);
void AppendColor(pugi::xml_node parent, const NewColor& color);
// Replaces the colour element of a container (solidFill, fgClr, gs) by an RGB colour, keeping
// the old colour's transparency.
void ReplaceColor(pugi::xml_node container, int rgb);
// The fgClr or bgClr of a pattern fill, made when the fill leaves it out (fgClr comes first).
pugi::xml_node PatternColor(pugi::xml_node pattFill, const char* which);
// Sets a colour's a:alpha for a transparency 0..1 (none for 0).
void SetAlpha(pugi::xml_node color, double transparency);

}  // namespace drennic::engine::fill
