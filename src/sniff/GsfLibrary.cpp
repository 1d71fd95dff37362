#include "sniff/GsfLibrary.h"

#include <gsf/gsf-utils.h>
#include <mutex>

namespace drennic::sniff {

void StartGsfOnce() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

}  // namespace drennic::sniff
