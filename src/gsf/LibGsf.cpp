#include "gsf/LibGsf.h"

#include "gsf/LoadFunctions.h"

#include <mutex>

namespace drennic::gsf {

const Functions& Gsf() {
    static std::once_flag once;
    static Functions functions;
    // A failed load throws out of call_once, which leaves it to be tried again by the next caller.
    std::call_once(once, [] {
        Functions loaded = LoadFunctions();
        loaded.init();
        functions = loaded;
    });
    return functions;
}

bool IsInfile(void* object) {
    const Functions& f = Gsf();
    return object && f.type_check_instance_is_a(static_cast<GTypeInstance*>(object), f.infile_get_type());
}

bool IsMsoleInfile(void* object) {
    const Functions& f = Gsf();
    return object && f.type_check_instance_is_a(static_cast<GTypeInstance*>(object), f.infile_msole_get_type());
}

}  // namespace drennic::gsf
