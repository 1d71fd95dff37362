#pragma once

#include <QString>

namespace drennic {

// Matches a whole file name against a directory-search pattern as Windows does, without regard to
// case: "*" stands for any run of characters, "?" for exactly one, and a pattern ending in ".*"
// also matches the name without that ending, so "*.*" matches every name, also one without a dot.
bool MatchesWildcard(const QString& name, const QString& pattern);

}  // namespace drennic
