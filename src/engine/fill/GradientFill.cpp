#include "engine/fill/GradientFill.h"

#include "core/Failure.h"
#include "engine/opc/Xml.h"
#include "model/ObjectModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace drennic::engine::fill {
using namespace opc;

std::vector<Stop> StopsOf(pugi::xml_node gradFill) {
    std::vector<Stop> stops;
    for (pugi::xml_node gs : Child(gradFill, "gsLst").children())
        if (IsNamed(gs, "gs")) stops.push_back({gs.attribute("pos").as_int(), ColorChild(gs)});
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.position < b.position; });
    return stops;
}

namespace {

// What makes two stop colours "one colour": the same base colour before its transforms.
std::string BaseIdentity(pugi::xml_node color) {
    std::string identity(LocalName(color));
    for (pugi::xml_attribute attribute : color.attributes()) {
        std::string value = attribute.value();
        std::transform(value.begin(), value.end(), value.begin(), ::toupper);
        identity += "|" + value;
    }
    return identity;
}

bool IsMirrored(const std::vector<Stop>& stops, const ColorContext& colors) {
    return stops.size() == 3 && ResolveColor(stops[0].color, colors) == ResolveColor(stops[2].color, colors) &&
           ResolveColor(stops[0].color, colors) != ResolveColor(stops[1].color, colors);
}

}  // namespace

GradientReading ReadGradient(pugi::xml_node gradFill, const ColorContext& colors) {
    GradientReading reading;
    reading.stops = StopsOf(gradFill);
    bool mirrored = IsMirrored(reading.stops, colors);
    if (pugi::xml_node path = Child(gradFill, "path")) {
        pugi::xml_node focus = Child(path, "fillToRect");
        auto inset = [&focus](const char* side) { return focus.attribute(side).as_double() / 100000.0; };
        reading.geometry = PathGeometry(inset("l"), inset("t"), inset("r"), inset("b"));
    } else {
        reading.geometry = LinearGeometry(Child(gradFill, "lin").attribute("ang").as_double() / 60000.0, mirrored);
    }
    int count = static_cast<int>(reading.stops.size());
    reading.backIndex = std::max(count - 1, 0);
    if (mirrored) {
        bool middleIsFore = reading.geometry.variant == 4;
        reading.foreIndex = middleIsFore ? 1 : 0;
        reading.backIndex = middleIsFore ? 0 : 1;
    }
    bool oneBase = std::all_of(reading.stops.begin(), reading.stops.end(), [&](const Stop& stop) {
        return BaseIdentity(stop.color) == BaseIdentity(reading.stops.front().color);
    });
    if (oneBase)
        reading.colorType = model::kGradientOneColor;
    else if (count == 2 || mirrored)
        reading.colorType = model::kGradientTwoColors;
    return reading;
}

double DegreeBetween(const Color& fore, const Color& back) {
    double lf = Lightness(fore), lb = Lightness(back);
    if (std::abs(lb - lf) < 1e-9) return 0.5;
    if (lb < lf) return 0.5 * lb / lf;
    return 0.5 + 0.5 * (lb - lf) / (1 - lf);
}

void ValidateGradient(int style, int variant) {
    int variants = IsLinearStyle(style) || style == kFromCorner ? 4 : 2;
    if (style < kHorizontal || style > kFromCenter)
        throw Failure(FailureKind::Other, QStringLiteral("%1 is not a gradient style (1 to 7).").arg(style));
    if (variant < 1 || variant > variants)
        throw Failure(FailureKind::Other, QStringLiteral("%1 is not a variant of gradient style %2 (1 to %3).")
                          .arg(variant)
                          .arg(style)
                          .arg(variants));
}

std::vector<NewStop> TwoColorStops(int style, int variant, const NewColor& fore, const NewColor& back) {
    if (IsLinearStyle(style) && variant == 3) return {{0, fore}, {50000, back}, {100000, fore}};
    if (IsLinearStyle(style) && variant == 4) return {{0, back}, {50000, fore}, {100000, back}};
    if ((style == kFromTitle || style == kFromCenter) && variant == 2) return {{0, back}, {100000, fore}};
    return {{0, fore}, {100000, back}};
}

void WriteGradient(pugi::xml_node gradFill, int style, int variant, const std::vector<NewStop>& stops) {
    gradFill.append_attribute("rotWithShape") = "1";
    pugi::xml_node list = AppendElement(gradFill, "gsLst");
    for (const NewStop& stop : stops) {
        pugi::xml_node gs = AppendElement(list, "gs");
        gs.append_attribute("pos") = stop.position;
        AppendColor(gs, stop.color);
    }
    if (IsLinearStyle(style)) {
        pugi::xml_node lin = AppendElement(gradFill, "lin");
        lin.append_attribute("ang") = static_cast<long long>(std::lround(LinearAngle(style, variant) * 60000));
        lin.append_attribute("scaled") = "1";
        return;
    }
    pugi::xml_node path = AppendElement(gradFill, "path");
    path.append_attribute("path") = style == kFromCenter ? "rect" : "circle";
    pugi::xml_node focus = AppendElement(path, "fillToRect");
    std::array<int, 4> insets = PathFocus(style, variant);
    const char* sides[] = {"l", "t", "r", "b"};
    for (int i = 0; i < 4; ++i) focus.append_attribute(sides[i]) = insets[i];
}

NewColor DegreeColor(const NewColor& fore, double degree) {
    NewColor back = fore;
    if (degree < 0.5) back.lumMod = static_cast<int>(std::lround(2 * degree * 100000));
    if (degree > 0.5) {
        int k = static_cast<int>(std::lround((2 * degree - 1) * 100000));
        back.lumMod = 100000 - k;
        back.lumOff = k;
    }
    return back;
}

}  // namespace drennic::engine::fill
