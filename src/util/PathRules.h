#pragma once

// The platform's own path rules (PathRulesPosix.cpp, PathRulesWindows.cpp); IsPathSeparator is
// declared in Paths.h.

namespace drennic {

// How many separators a path that begins with one keeps: two on Windows, where that is a network
// path; one elsewhere, where every absolute path begins with the root "/" and "//" means nothing more.
int LeadingSeparatorsKept();

}  // namespace drennic
