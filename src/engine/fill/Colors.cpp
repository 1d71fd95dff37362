#include "engine/fill/Colors.h"

#include "engine/opc/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace drennic::engine::fill {
using namespace opc;
namespace {

// Colour under construction: sRGB channels and alpha, all 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
struct Hsl {
    double h = 0, s = 0, l = 0;  // h in degrees
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double ToGamma(double c) {
    c = Clamp01(c);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

Hsl ToHsl(const Rgba& c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    Hsl out;
    out.l = (mx + mn) / 2;
    double d = mx - mn;
    if (d <= 1e-12) return out;
    out.s = out.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == c.r)
        out.h = std::fmod((c.g - c.b) / d + 6, 6);
    else if (mx == c.g)
        out.h = (c.b - c.r) / d + 2;
    else
        out.h = (c.r - c.g) / d + 4;
    out.h *= 60;
    return out;
}

double HueChannel(double p, double q, double t) {
    t = std::fmod(t + 1, 1);
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

Rgba FromHsl(const Hsl& hsl, double alpha) {
    double s = Clamp01(hsl.s), l = Clamp01(hsl.l), h = std::fmod(hsl.h + 360, 360) / 360;
    if (s <= 1e-12) return {l, l, l, alpha};
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    return {HueChannel(p, q, h + 1.0 / 3), HueChannel(p, q, h), HueChannel(p, q, h - 1.0 / 3), alpha};
}

// Percentages are stored in 1000ths of a percent (100000 = 100 %).
double Percent(pugi::xml_node node, const char* name = "val", double fallback = 0) {
    pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute.as_double() / 100000.0 : fallback;
}

Rgba FromHex(const char* hex) {
    unsigned value = static_cast<unsigned>(std::strtoul(hex, nullptr, 16));
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}

Rgba FromQColor(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

// System colours as a screen with default settings shows them, for sysClr without @lastClr.
Rgba SystemColor(std::string_view name) {
    if (name == "window" || name == "highlightText" || name == "btnHighlight" || name == "menu") return {1, 1, 1, 1};
    if (name == "btnFace" || name == "3dLight" || name == "menuBar") return FromHex("F0F0F0");
    if (name == "grayText" || name == "btnShadow") return FromHex("808080");
    if (name == "highlight" || name == "hotLight") return FromHex("0078D7");
    return {0, 0, 0, 1};
}

// Preset colour names are CSS names with "dk"/"lt"/"med" abbreviated.
Rgba PresetColor(std::string name) {
    for (auto [from, to] : {std::pair{"dk", "dark"}, {"lt", "light"}, {"med", "medium"}})
        if (name.rfind(from, 0) == 0) name = to + name.substr(std::strlen(from));
    QColor color = QColor::fromString(QString::fromStdString(name).toLower());
    return color.isValid() ? FromQColor(color) : Rgba{};
}

// A logical scheme name (bg1, tx1, ...) mapped through the colour map to a theme slot.
std::string ThemeSlot(std::string_view name, const ColorContext& context) {
    if (context.colorMap) {
        pugi::xml_attribute mapped = context.colorMap.attribute(std::string(name).c_str());
        if (mapped) return mapped.value();
    }
    if (name == "bg1") return "lt1";
    if (name == "tx1") return "dk1";
    if (name == "bg2") return "lt2";
    if (name == "tx2") return "dk2";
    return std::string(name);
}

Rgba BaseColor(pugi::xml_node element, const ColorContext& context, int depth);

Rgba SchemeColor(pugi::xml_node element, const ColorContext& context, int depth) {
    std::string_view name = element.attribute("val").value();
    if (name == "phClr") {
        if (context.placeholder && depth < 4) {
            QColor resolved = ResolveColor(context.placeholder, {context.colorMap, context.theme, {}});
            return FromQColor(resolved);
        }
        return {};
    }
    pugi::xml_node scheme = Child(Child(Child(context.theme, "themeElements"), "clrScheme"), ThemeSlot(name, context));
    pugi::xml_node color = ColorChild(scheme);
    return color ? BaseColor(color, {}, depth + 1) : Rgba{};
}

Rgba BaseColor(pugi::xml_node element, const ColorContext& context, int depth) {
    std::string_view kind = LocalName(element);
    if (kind == "srgbClr") return FromHex(element.attribute("val").value());
    if (kind == "scrgbClr")
        return {ToGamma(Percent(element, "r")), ToGamma(Percent(element, "g")), ToGamma(Percent(element, "b")), 1};
    if (kind == "hslClr")
        return FromHsl(
            {element.attribute("hue").as_double() / 60000.0, Percent(element, "sat"), Percent(element, "lum")}, 1);
    if (kind == "sysClr") {
        pugi::xml_attribute last = element.attribute("lastClr");
        return last ? FromHex(last.value()) : SystemColor(element.attribute("val").value());
    }
    if (kind == "prstClr") return PresetColor(element.attribute("val").value());
    if (kind == "schemeClr") return SchemeColor(element, context, depth);
    return {};
}

void ApplyHsl(Rgba& c, void (*change)(Hsl&, double), double value) {
    Hsl hsl = ToHsl(c);
    change(hsl, value);
    c = FromHsl(hsl, c.a);
}

// Tint and shade work on linear light, as the presentation programs do.
void ApplyLinear(Rgba& c, double (*change)(double, double), double value) {
    for (double* channel : {&c.r, &c.g, &c.b}) *channel = ToGamma(change(ToLinear(*channel), value));
}

void ApplyTransform(Rgba& c, pugi::xml_node transform) {
    std::string_view kind = LocalName(transform);
    double v = Percent(transform);
    if (kind == "alpha")
        c.a = Clamp01(v);
    else if (kind == "alphaMod")
        c.a = Clamp01(c.a * v);
    else if (kind == "alphaOff")
        c.a = Clamp01(c.a + v);
    else if (kind == "lumMod")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.l *= x; }, v);
    else if (kind == "lumOff")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.l += x; }, v);
    else if (kind == "lum")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.l = x; }, v);
    else if (kind == "satMod")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.s *= x; }, v);
    else if (kind == "satOff")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.s += x; }, v);
    else if (kind == "sat")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.s = x; }, v);
    else if (kind == "hue")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.h = x; }, transform.attribute("val").as_double() / 60000.0);
    else if (kind == "hueOff")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.h += x; }, transform.attribute("val").as_double() / 60000.0);
    else if (kind == "hueMod")
        ApplyHsl(
            c, [](Hsl& h, double x) { h.h *= x; }, v);
    else if (kind == "comp")
        ApplyHsl(
            c, [](Hsl& h, double) { h.h += 180; }, 0);
    else if (kind == "tint")
        ApplyLinear(
            c, [](double x, double t) { return 1 - (1 - x) * t; }, v);
    else if (kind == "shade")
        ApplyLinear(
            c, [](double x, double s) { return x * s; }, v);
    else if (kind == "inv")
        c = {1 - c.r, 1 - c.g, 1 - c.b, c.a};
    else if (kind == "gray") {
        double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        c = {y, y, y, c.a};
    } else if (kind == "red")
        c.r = Clamp01(v);
    else if (kind == "green")
        c.g = Clamp01(v);
    else if (kind == "blue")
        c.b = Clamp01(v);
    else if (kind == "redMod")
        c.r = Clamp01(c.r * v);
    else if (kind == "greenMod")
        c.g = Clamp01(c.g * v);
    else if (kind == "blueMod")
        c.b = Clamp01(c.b * v);
    else if (kind == "redOff")
        c.r = Clamp01(c.r + v);
    else if (kind == "greenOff")
        c.g = Clamp01(c.g + v);
    else if (kind == "blueOff")
        c.b = Clamp01(c.b + v);
    // gamma and invGamma only bracket tint/shade, which already work on linear light.
}

}  // namespace

bool IsColorElement(pugi::xml_node node) {
    std::string_view name = LocalName(node);
    return node.type() == pugi::node_element && (name == "srgbClr" || name == "schemeClr" || name == "sysClr" ||
                                                 name == "prstClr" || name == "hslClr" || name == "scrgbClr");
}

pugi::xml_node ColorChild(pugi::xml_node container) {
    for (pugi::xml_node child : container.children())
        if (IsColorElement(child)) return child;
    return {};
}

namespace {
Rgba Resolve(pugi::xml_node colorElement, const ColorContext& context) {
    Rgba c = BaseColor(colorElement, context, 0);
    // A phClr taken from a bgRef colour brings that colour's own alpha; its transforms come next.
    for (pugi::xml_node transform : colorElement.children()) ApplyTransform(c, transform);
    return c;
}
}  // namespace

QColor ResolveColor(pugi::xml_node colorElement, const ColorContext& context) {
    const Rgba c = Resolve(colorElement, context);
    const auto channel = [](double value) { return static_cast<float>(Clamp01(value)); };
    return QColor::fromRgbF(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

double ResolveAlpha(pugi::xml_node colorElement, const ColorContext& context) {
    return colorElement ? Clamp01(Resolve(colorElement, context).a) : 1.0;
}

int ToRgbCode(const QColor& color) { return (color.blue() << 16) | (color.green() << 8) | color.red(); }

QColor FromRgbCode(int code) { return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF); }

QString HexOf(int code) {
    QColor c = FromRgbCode(code);
    return QStringLiteral("%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

double Lightness(const QColor& color) { return ToHsl(FromQColor(color)).l; }

}  // namespace drennic::engine::fill
