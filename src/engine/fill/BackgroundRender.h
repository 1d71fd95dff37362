#pragma once

// Drawing a slide's effective background alone: solid, gradient, pattern, stretched and tiled
// pictures (with the blip's transparency), or white where nothing is drawn.

#include "engine/fill/BackgroundSource.h"

#include <QImage>
#include <QSize>

namespace drennic::engine {

QImage RenderBackground(BackgroundSource& source, QSize pixels);

// A size for exporting the slide with the slide's proportions: at least 1920 pixels on the long
// side, and large enough that a background picture keeps every pixel (a stretched picture at
// least at its own resolution, a tiled one at one pixel per picture pixel), at most 8192 pixels
// on the long side.
QSize ExportSize(BackgroundSource& source);

}  // namespace drennic::engine
