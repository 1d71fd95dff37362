#pragma once

// Finding the background a slide shows (its own, else its layout's, else its master's, with
// theme references resolved) and giving a slide a background of its own.

#include "engine/fill/BackgroundSource.h"
#include "engine/fill/Colors.h"

#include <pugixml.hpp>

namespace drennic::engine::fill {

struct EffectiveBackground {
    // The fill element (noFill, solidFill, gradFill, blipFill, pattFill, grpFill); empty when
    // nothing is drawn (no p:bg anywhere, or a bgRef to "no background").
    pugi::xml_node fill;
    // The colour of a p:bgRef, which stands for phClr inside the theme's fill style.
    pugi::xml_node placeholder;
};

EffectiveBackground FindEffectiveBackground(BackgroundSource& source);
ColorContext ColorsFor(BackgroundSource& source, const EffectiveBackground& background);

bool HasOwnBackground(BackgroundSource& source);
// The slide's own <p:bgPr>, made first when needed: with `copyShown`, as a copy of what the slide
// shows now (inherited fills copied with their pictures re-embedded in the slide, bgRef
// resolved); without, holding a:noFill for the caller to replace. Does not mark the slide changed.
pugi::xml_node OwnBackgroundProperties(BackgroundSource& source, bool copyShown = true);
void RemoveOwnBackground(BackgroundSource& source);

// Replaces the fill element of a <p:bgPr> by a new, empty element of kind `localName` in the
// same place and returns it.
pugi::xml_node ReplaceFill(pugi::xml_node backgroundProperties, const char* localName);
// The fill element of a <p:bgPr>.
pugi::xml_node FillOf(pugi::xml_node backgroundProperties);
bool IsFillElement(pugi::xml_node node);

// The usual file extension for image bytes ("png", "jpeg", ...); "bin" when not recognised.
QString ImageExtension(const QByteArray& bytes);

}  // namespace drennic::engine::fill
