#include "cli/Terminal.h"

#include <cstdio>
#include <io.h>

namespace drennic::cli {

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)); }

}  // namespace drennic::cli
