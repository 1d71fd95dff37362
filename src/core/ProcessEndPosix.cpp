#include "core/ProcessEnd.h"

#include <cstdlib>

namespace drennic {

void EndProcess(int status) { std::exit(status); }

}  // namespace drennic
