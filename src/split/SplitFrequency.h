#pragma once

#include "core/ErrorReport.h"
#include "core/Host.h"

#include <QString>
#include <cstdint>

namespace drennic {

inline constexpr const char* kCustomFrequencyPrompt = "Enter every x page:";
inline constexpr const char* kCustomFrequencyDefault = "10";

// True for the " Custom" entry (exact case, anywhere in the text).
bool IsCustomFrequency(const QString& comboText);
// The text up to its first blank; the whole text without one.
QString TextBeforeFirstBlank(const QString& text);
// The number a fixed entry names: its text from the 14th character up to the next blank
// (" Split every 15 slides" gives "15").
QString FixedFrequencyText(const QString& entryText);

// Steps 128 to 138 of the split job for one row: q is the frequency text of the click (empty at
// its start, so a custom frequency is asked for once per click, again after every cancel), n the
// slides per piece, left as it was when the text cannot be converted.
void ReadSplitFrequency(Procedure& proc, Host& host, const QString& comboText, QString& q, std::int32_t& n);

}  // namespace drennic
