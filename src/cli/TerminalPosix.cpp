#include "cli/Terminal.h"

#include <unistd.h>

namespace drennic::cli {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO); }

}  // namespace drennic::cli
