#include "util/PathRules.h"
#include "util/Paths.h"

namespace drennic {

// Windows takes "/" as well as its own "\\".
bool IsPathSeparator(QChar c) { return c == u'\\' || c == u'/'; }

int LeadingSeparatorsKept() { return 2; }

}  // namespace drennic
