#include "gsf/LibGsf.h"

#include "core/InputFile.h"
#include "gsf/LoadFunctions.h"

#include <QFile>
#include <cstdio>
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

StreamInput InputOver(const InputFile& file) {
    std::FILE* opened = file.openStream();
    if (!opened) return {};
    StreamInput made{std::shared_ptr<std::FILE>(opened, &std::fclose)};
    made.input = Gsf().input_stdio_new_FILE(QFile::encodeName(file.path()).constData(), opened, TRUE);
    return made;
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
