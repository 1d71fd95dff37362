#include "engine/fill/Colors.h"

#include "engine/opc/Xml.h"

#include <algorithm>
#include <cctype>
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

Rgba FromColor(const Color& c) {
    return {Color::Unit(c.red), Color::Unit(c.green), Color::Unit(c.blue), Color::Unit(c.alpha)};
}

// The colours preset colour names stand for (CSS's, lower case).
struct NamedColor {
    const char* name;
    int rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F},
    {"grey", 0x808080}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32}
};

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
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const NamedColor& named : kNamedColors)
        if (name == named.name)
            return {((named.rgb >> 16) & 0xFF) / 255.0, ((named.rgb >> 8) & 0xFF) / 255.0, (named.rgb & 0xFF) / 255.0, 1};
    return {};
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
            return FromColor(ResolveColor(context.placeholder, {context.colorMap, context.theme, {}}));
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

Color Color::FromUnit(double r, double g, double b, double a) {
    // Rounded from single precision, as colours have always been read here.
    const auto channel = [](double value) {
        return quint16(std::lround(static_cast<float>(Clamp01(value)) * 65535.0f));
    };
    return {channel(r), channel(g), channel(b), channel(a)};
}

int Color::Byte(quint16 channel) { return int(std::lround(channel / 257.0)); }

double Color::Unit(quint16 channel) { return double(float(channel) / 65535.0f); }

int Color::rgb() const { return (Byte(red) << 16) | (Byte(green) << 8) | Byte(blue); }

Color ResolveColor(pugi::xml_node colorElement, const ColorContext& context) {
    const Rgba c = Resolve(colorElement, context);
    return Color::FromUnit(c.r, c.g, c.b, c.a);
}

double ResolveAlpha(pugi::xml_node colorElement, const ColorContext& context) {
    return colorElement ? Clamp01(Resolve(colorElement, context).a) : 1.0;
}

int ToRgbCode(const Color& color) {
    return (Color::Byte(color.blue) << 16) | (Color::Byte(color.green) << 8) | Color::Byte(color.red);
}

Color FromRgbCode(int code) {
    const auto channel = [code](int shift) { return quint16(((code >> shift) & 0xFF) * 257); };
    return {channel(0), channel(8), channel(16), 65535};
}

QString HexOf(int code) {
    return QStringLiteral("%1%2%3")
        .arg(code & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((code >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((code >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

double Lightness(const Color& color) { return ToHsl(FromColor(color)).l; }

}  // namespace drennic::engine::fill
