#include "core/ProcessEnd.h"

#include <cstdio>
#include <windows.h>

namespace drennic {

// TerminateProcess of the calling process does not return; it skips what ExitProcess would run
// after main(): the static destructors and every DLL's detach.
void EndProcess(int status) {
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), UINT(status));
    ::ExitProcess(UINT(status));
}

}  // namespace drennic
