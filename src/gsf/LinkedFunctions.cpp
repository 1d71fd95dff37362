#include "gsf/LoadFunctions.h"

namespace drennic::gsf {

Functions LoadFunctions() {
    return {
        &::gsf_init,
        &::gsf_input_stdio_new_FILE,
        &::gsf_input_memory_new,
        &::gsf_input_read,
        &::gsf_input_seek,
        &::gsf_input_size,
        &::gsf_infile_get_type,
        &::gsf_infile_num_children,
        &::gsf_infile_name_by_index,
        &::gsf_infile_child_by_index,
        &::gsf_infile_msole_get_type,
        &::gsf_infile_msole_new,
        &::gsf_infile_msole_get_class_id,
        &::gsf_output_stdio_new_FILE,
        &::gsf_output_write,
        &::gsf_output_close,
        &::gsf_output_is_closed,
        &::gsf_outfile_new_child,
        &::gsf_outfile_msole_new,
        &::gsf_outfile_msole_set_class_id,
        &::g_object_ref,
        &::g_object_unref,
        &::g_error_free,
        &::g_type_check_instance_is_a,
    };
}

}  // namespace drennic::gsf
