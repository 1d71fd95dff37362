#include "util/PathRules.h"
#include "util/Paths.h"

namespace drennic {

bool IsPathSeparator(QChar c) { return c == u'/'; }

int LeadingSeparatorsKept() { return 1; }

}  // namespace drennic
