#pragma once

// DrawingML colours: a colour element (srgbClr, schemeClr, sysClr, prstClr, hslClr, scrgbClr)
// with its transforms, resolved through the colour map and the theme's colour scheme.

#include <QString>
#include <QtGlobal>
#include <pugixml.hpp>

namespace drennic::engine::fill {

// A resolved colour: 16-bit channels (0..65535), the precision its codes are read at.
struct Color {
    quint16 red = 0, green = 0, blue = 0, alpha = 65535;

    // From channels 0..1 (clamped).
    static Color FromUnit(double r, double g, double b, double a);
    // The channels as 0..255, and 0..1.
    static int Byte(quint16 channel);
    static double Unit(quint16 channel);
    // 0xRRGGBB.
    int rgb() const;
    bool operator==(const Color&) const = default;
};

struct ColorContext {
    pugi::xml_node colorMap;     // p:clrMap or a:overrideClrMapping in force
    pugi::xml_node theme;        // a:theme root
    pugi::xml_node placeholder;  // the colour that stands for phClr (a bgRef's colour), if any
};

bool IsColorElement(pugi::xml_node node);
// The first colour element among the children of `container` (solidFill, fgClr, gs, bgRef).
pugi::xml_node ColorChild(pugi::xml_node container);
// The colour with its transforms applied in document order; alpha carries a:alpha and its kin.
// An element that cannot be resolved yields opaque black.
Color ResolveColor(pugi::xml_node colorElement, const ColorContext& context);

// The opacity of the colour (0..1) computed exactly, for Transparency; 1 for an empty node.
double ResolveAlpha(pugi::xml_node colorElement, const ColorContext& context);

// The colour as the model exchanges it: 0x00BBGGRR.
int ToRgbCode(const Color& color);
Color FromRgbCode(int code);
// "RRGGBB" for a:srgbClr @val.
QString HexOf(int code);

// HSL lightness of a colour (0..1), used to derive and apply gradient degrees.
double Lightness(const Color& color);

}  // namespace drennic::engine::fill
