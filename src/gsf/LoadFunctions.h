#pragma once

// libgsf's functions as this platform's build reaches them: loaded (LoadedFunctions.cpp) or
// linked (LinkedFunctions.cpp).

#include "gsf/LibGsf.h"

namespace drennic::gsf {

// Throws Failure when the library cannot be loaded or lacks a function.
Functions LoadFunctions();

}  // namespace drennic::gsf
