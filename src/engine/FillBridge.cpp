#include "engine/FillBridge.h"

#include "core/Failure.h"

namespace drennic::engine {

namespace {
[[noreturn]] void Unavailable(const char* what) {
    throw Failure(QStringLiteral("%1 is not available in this build of the engine.").arg(QLatin1String(what)));
}
}  // namespace

std::shared_ptr<model::Fill> SlideBackgroundFill(std::shared_ptr<BackgroundSource>) { Unavailable("Background.Fill"); }
int SlideFollowsMasterBackground(BackgroundSource&) { Unavailable("FollowMasterBackground"); }
void SetSlideFollowsMasterBackground(BackgroundSource&, int) { Unavailable("FollowMasterBackground"); }
QImage RenderSlideBackground(BackgroundSource&, QSize) { Unavailable("Rendering a background"); }

}  // namespace drennic::engine
