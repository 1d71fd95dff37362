#pragma once

namespace drennic {

// Has the C library read the local time zone once for the whole process. Without TZ set, glibc
// looks at /etc/localtime again on every local time conversion, and reading a ZIP directory makes
// one per entry: tens of thousands of file lookups for a deck of a few thousand slides. TZ set to
// that same file gives the same times. Call at the start of main(), before any thread starts.
void ReadLocalTimeZoneOnce();

}  // namespace drennic
