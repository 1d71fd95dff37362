#pragma once

#include "core/Host.h"

namespace drennic {

inline constexpr double kSecondsPerDay = 86400;

// Seconds from start to now on a time-of-day clock that wraps at midnight.
double SecondsSince(double start, double now);

// Returns once the given seconds have passed on the host's clock, yielding to the event loop meanwhile.
void Pause(Host& host, double seconds);

}  // namespace drennic
