#pragma once

// DrawingML colours: a colour element (srgbClr, schemeClr, sysClr, prstClr, hslClr, scrgbClr)
// with its transforms, resolved through the colour map and the theme's colour scheme.

#include <QColor>
#include <pugixml.hpp>

namespace drennic::engine::fill {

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
QColor ResolveColor(pugi::xml_node colorElement, const ColorContext& context);

// The opacity of the colour (0..1) computed exactly, for Transparency; 1 for an empty node.
double ResolveAlpha(pugi::xml_node colorElement, const ColorContext& context);

// The colour as the model exchanges it: 0x00BBGGRR.
int ToRgbCode(const QColor& color);
QColor FromRgbCode(int code);
// "RRGGBB" for a:srgbClr @val.
QString HexOf(int code);

// HSL lightness of a colour (0..1), used to derive and apply gradient degrees.
double Lightness(const QColor& color);

}  // namespace drennic::engine::fill
