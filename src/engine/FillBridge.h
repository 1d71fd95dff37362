#pragma once

// What the engine asks of the background fill layer, in one place.

#include "engine/fill/BackgroundSource.h"
#include "split/ObjectModel.h"

#include <QImage>
#include <memory>

namespace drennic::engine {

std::shared_ptr<model::Fill> SlideBackgroundFill(std::shared_ptr<BackgroundSource> source);
int SlideFollowsMasterBackground(BackgroundSource& source);
void SetSlideFollowsMasterBackground(BackgroundSource& source, int truth);
QImage RenderSlideBackground(BackgroundSource& source, QSize pixels);
// The slide's size at 96 pixels per inch.
QSize SlideExportSize(BackgroundSource& source);
// Writes the slide's background at SlideExportSize as a PNG file; false when it cannot be written.
bool ExportSlideBackground(BackgroundSource& source, const QString& fileName);

}  // namespace drennic::engine
