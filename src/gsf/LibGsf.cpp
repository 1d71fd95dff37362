#include "gsf/LibGsf.h"

#include "core/InputFile.h"
#include "gsf/LoadFunctions.h"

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

GsfInput* InputOver(const InputFile& file) {
    std::FILE* stream = file.openStream();
    if (!stream) return nullptr;
    // The input closes the stream when it goes.
    GsfInput* input = Gsf().input_stdio_new_FILE(QFile::encodeName(file.path()).constData(), stream, FALSE);
    if (!input) std::fclose(stream);
    return input;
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
