#pragma once

// Drawing a slide's effective background alone: solid, gradient, pattern, stretched and tiled
// pictures (with the blip's transparency), or white where nothing is drawn.

#include "engine/fill/BackgroundSource.h"

#include <QImage>
#include <QSize>
#include <functional>

namespace drennic::engine {

// How much memory a drawing may take at once: the rows of one band, and a picture decoded whole
// (a larger one that can be decoded in parts is decoded a band at a time).
struct RenderBudget {
    qint64 bandBytes = qint64(16) << 20;
    qint64 wholePictureBytes = qint64(32) << 20;
};

// Draws the background at `pixels` from top to bottom, a band of full-width rows at a time, and
// hands each band (RGB32) to `take`; false from `take` stops the drawing and is returned. With the
// default budget the bands together are exactly what RenderBackground returns.
bool RenderBackgroundBands(BackgroundSource& source, QSize pixels, const std::function<bool(const QImage&)>& take,
                           RenderBudget budget = {});

QImage RenderBackground(BackgroundSource& source, QSize pixels);

// The size a slide is exported at: the slide's size at 96 pixels per inch (a slide 10 inches wide
// gives 960 pixels), at most 8192 pixels on the long side.
QSize ExportSize(BackgroundSource& source);

}  // namespace drennic::engine
