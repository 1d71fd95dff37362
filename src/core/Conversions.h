#pragma once

#include <QString>
#include <cstdint>

namespace drennic {

// Text to number conversions with the rules the settings and the frequency prompt rely on: blanks
// around the number are ignored, a sign is allowed, decimals round to the nearest whole number
// with halves going to the even neighbour (2.5 gives 2, 3.5 gives 4).

// True when the text is a number these conversions accept.
bool IsNumeric(const QString& text);
// Throws Failure "Type mismatch" for a text that is not a number, "Overflow" out of range.
std::int16_t ToInt16(const QString& text);
std::int32_t ToInt32(const QString& text);

}  // namespace drennic
