#pragma once

// libgsf, the compound-file library, and the GLib object calls that go with it: the one place the
// program names their functions. Where the build loads it on first use (Linux), a run that meets
// no compound file never loads it, nor the GIO chain beneath it, so drennic-split starts without
// them; elsewhere it is linked. GObject casts are plain casts here (G_DISABLE_CAST_CHECKS):
// the type checks the program needs are IsInfile and IsMsoleInfile.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <memory>

namespace drennic {
class InputFile;
}

namespace drennic::gsf {

struct Functions {
    decltype(&::gsf_init) init;
    decltype(&::gsf_input_stdio_new_FILE) input_stdio_new_FILE;
    decltype(&::gsf_input_memory_new) input_memory_new;
    decltype(&::gsf_input_read) input_read;
    decltype(&::gsf_input_seek) input_seek;
    decltype(&::gsf_input_size) input_size;
    decltype(&::gsf_infile_get_type) infile_get_type;
    decltype(&::gsf_infile_num_children) infile_num_children;
    decltype(&::gsf_infile_name_by_index) infile_name_by_index;
    decltype(&::gsf_infile_child_by_index) infile_child_by_index;
    decltype(&::gsf_infile_msole_get_type) infile_msole_get_type;
    decltype(&::gsf_infile_msole_new) infile_msole_new;
    decltype(&::gsf_infile_msole_get_class_id) infile_msole_get_class_id;
    decltype(&::gsf_output_stdio_new_FILE) output_stdio_new_FILE;
    decltype(&::gsf_output_write) output_write;
    decltype(&::gsf_output_close) output_close;
    decltype(&::gsf_output_is_closed) output_is_closed;
    decltype(&::gsf_outfile_new_child) outfile_new_child;
    decltype(&::gsf_outfile_msole_new) outfile_msole_new;
    decltype(&::gsf_outfile_msole_set_class_id) outfile_msole_set_class_id;
    decltype(&::g_object_ref) object_ref;
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_error_free) error_free;
    decltype(&::g_type_check_instance_is_a) type_check_instance_is_a;
};

// The functions, with libgsf started: once for the whole process, by whichever thread asks first
// (gsf_init guards itself with a plain flag, so two threads calling it at once would race). Throws
// Failure when the library cannot be loaded.
const Functions& Gsf();

// An input over the open file through a stream of its own (InputFile::openStream). The stream is
// closed by this program, not by libgsf, once the input's last reference has gone and its last
// holder lets it go (so that the sanitizer sees the descriptor go where it saw it made).
struct StreamInput {
    std::shared_ptr<std::FILE> stream;
    GsfInput* input = nullptr;  // the caller's reference; null when none can be made
};
StreamInput InputOver(const InputFile& file);

bool IsInfile(void* object);
bool IsMsoleInfile(void* object);

}  // namespace drennic::gsf
