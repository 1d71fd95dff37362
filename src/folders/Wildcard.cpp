/*
 * Matches by walking name and pattern together, falling back to the last "*" on a mismatch.
 */
#include "folders/Wildcard.h"

namespace drennic {
namespace {

bool SameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Greedy matching with one backtracking point: the last "*" seen.
bool MatchesGlob(const QString& name, const QString& pattern) {
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last "*" takes one more character and matching resumes behind it: with "*ab" and
            // "aab", "b" fails against the second "a", so the star swallows the first "a".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(const QString& name, const QString& pattern) {
    if (MatchesGlob(name, pattern)) return true;
    // "read.*" is retried as "read".
    return pattern.endsWith(QStringLiteral(".*")) && MatchesGlob(name, pattern.chopped(2));
}

}  // namespace drennic
