#pragma once

// The native presentation engine: the object model implemented over presentation packages.

#include "split/ObjectModel.h"

#include <memory>

namespace drennic::engine {

// The engine's own application name.
inline constexpr const char* kEngineName = "Drennic Presentation Engine";

// An automation entry point. Applications it creates share one slide clipboard, which lives in the
// process (the system clipboard is never touched); no application outlives the job that made it.
std::unique_ptr<model::Automation> MakeEngineAutomation();

}  // namespace drennic::engine
