#include "split/Pause.h"

namespace drennic {

double SecondsSince(double start, double now) { return now < start ? now + kSecondsPerDay - start : now - start; }

void Pause(Host& host, double seconds) {
    const double start = host.TimeOfDay();
    while (SecondsSince(start, host.TimeOfDay()) < seconds) host.Yield();
}

}  // namespace drennic
