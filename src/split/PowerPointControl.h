#pragma once

#include "core/Host.h"
#include "model/ObjectModel.h"

namespace drennic {

inline constexpr const char* kPowerPointName = "Microsoft PowerPoint";

// True when a running presentation application can be reached and calls itself
// "Microsoft PowerPoint". Never fails; the application reached is released, not told to quit.
bool IsPowerPointRunning(model::Automation& automation);

// The text of the warning shown when the application already runs.
QString PowerPointOpenQuestion();

// False when the job may go on: the application is not running, or the user answered Yes to the
// warning. Failures of the message box reach the caller.
bool AbortIfPowerPointOpen(Host& host, model::Automation& automation);

}  // namespace drennic
