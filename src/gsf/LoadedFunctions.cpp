#include "gsf/LoadFunctions.h"

#include "core/Failure.h"

#include <QLibrary>

namespace drennic::gsf {

namespace {

// Each function by its name, from the library or the GLib libraries it loads.
class Resolver {
public:
    explicit Resolver(QLibrary& library) : library_(library) {}
    template <typename Function>
    void operator()(Function& function, const char* name) {
        function = reinterpret_cast<Function>(library_.resolve(name));
        if (!function)
            throw Failure(FailureKind::Other, QStringLiteral("The compound-file library %1 lacks %2.")
                                                  .arg(library_.fileName(), QLatin1String(name)));
    }

private:
    QLibrary& library_;
};

}  // namespace

Functions LoadFunctions() {
    // Loaded once and kept for the life of the process.
    static QLibrary library(QStringLiteral(DRENNIC_LIBGSF_SONAME));
    if (!library.isLoaded() && !library.load())
        throw Failure(FailureKind::Other,
                      QStringLiteral("The compound-file library cannot be loaded: %1").arg(library.errorString()));
    Functions f{};
    Resolver resolve(library);
    resolve(f.init, "gsf_init");
    resolve(f.input_stdio_new_FILE, "gsf_input_stdio_new_FILE");
    resolve(f.input_memory_new, "gsf_input_memory_new");
    resolve(f.input_read, "gsf_input_read");
    resolve(f.input_seek, "gsf_input_seek");
    resolve(f.input_size, "gsf_input_size");
    resolve(f.infile_get_type, "gsf_infile_get_type");
    resolve(f.infile_num_children, "gsf_infile_num_children");
    resolve(f.infile_name_by_index, "gsf_infile_name_by_index");
    resolve(f.infile_child_by_index, "gsf_infile_child_by_index");
    resolve(f.infile_msole_get_type, "gsf_infile_msole_get_type");
    resolve(f.infile_msole_new, "gsf_infile_msole_new");
    resolve(f.infile_msole_get_class_id, "gsf_infile_msole_get_class_id");
    resolve(f.output_stdio_new_FILE, "gsf_output_stdio_new_FILE");
    resolve(f.output_write, "gsf_output_write");
    resolve(f.output_close, "gsf_output_close");
    resolve(f.output_is_closed, "gsf_output_is_closed");
    resolve(f.outfile_new_child, "gsf_outfile_new_child");
    resolve(f.outfile_msole_new, "gsf_outfile_msole_new");
    resolve(f.outfile_msole_set_class_id, "gsf_outfile_msole_set_class_id");
    resolve(f.object_ref, "g_object_ref");
    resolve(f.object_unref, "g_object_unref");
    resolve(f.error_free, "g_error_free");
    resolve(f.type_check_instance_is_a, "g_type_check_instance_is_a");
    return f;
}

}  // namespace drennic::gsf
