#pragma once

// Gradient fills: reading a:gradFill as style, variant, colour type and degree, and writing the
// gradients the model's gradient methods ask for.

#include "engine/fill/Colors.h"
#include "engine/fill/FillCodes.h"
#include "engine/fill/FillXml.h"
#include "model/ObjectModel.h"

#include <pugixml.hpp>
#include <vector>

namespace drennic::engine::fill {

struct Stop {
    int position;
    pugi::xml_node color;
};
// The stops of a gradient in position order.
std::vector<Stop> StopsOf(pugi::xml_node gradFill);

struct GradientReading {
    std::vector<Stop> stops;
    GradientGeometry geometry;
    int colorType = model::kGradientPresetColors;
    int foreIndex = 0, backIndex = 0;  // stops whose colours are ForeColor and BackColor
};
GradientReading ReadGradient(pugi::xml_node gradFill, const ColorContext& colors);
// 0 black .. 0.5 the colour itself .. 1 white, from how far the back stop's lightness moved.
double DegreeBetween(const Color& fore, const Color& back);

// Throws a Failure for a style or variant the gradient methods do not know.
void ValidateGradient(int style, int variant);
// The stops of a two-colour (or one-colour) gradient in the order a style and variant give them.
std::vector<NewStop> TwoColorStops(int style, int variant, const NewColor& fore, const NewColor& back);
// The far colour of a one-colour gradient of a degree: darker below 0.5, lighter above.
NewColor DegreeColor(const NewColor& fore, double degree);
// Fills an empty a:gradFill with stops and the a:lin or a:path of a style and variant.
void WriteGradient(pugi::xml_node gradFill, int style, int variant, const std::vector<NewStop>& stops);

}  // namespace drennic::engine::fill
