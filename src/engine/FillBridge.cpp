/*
 * Forwards the engine's slide background calls to the fill layer, so callers include one header
 * instead of three. The fill object is handed shared ownership of its source; the other functions
 * borrow theirs by reference.
 */
#include "engine/FillBridge.h"

#include "engine/fill/BackgroundFill.h"
#include "engine/fill/BackgroundRender.h"
#include "engine/fill/ExportedBackgrounds.h"

namespace drennic::engine {

std::shared_ptr<model::Fill> SlideBackgroundFill(std::shared_ptr<BackgroundSource> source) {
    return MakeBackgroundFill(std::move(source));
}
int SlideFollowsMasterBackground(BackgroundSource& source) { return FollowMasterBackground(source); }
void SetSlideFollowsMasterBackground(BackgroundSource& source, int truth) { SetFollowMasterBackground(source, truth); }
QImage RenderSlideBackground(BackgroundSource& source, QSize pixels) { return RenderBackground(source, pixels); }
QSize SlideExportSize(BackgroundSource& source) { return ExportSize(source); }
bool ExportSlideBackground(BackgroundSource& source, const QString& fileName) {
    // The size is computed as in SlideExportSize, so both agree.
    return ExportBackgroundPng(source, ExportSize(source), fileName);
}

}  // namespace drennic::engine
