#pragma once

// The example presentations in the "Samples" folder beside the program: their paths are recorded,
// scrambled, in the "Snapshot" setting at the first start and added to the file list on request.

#include "core/Host.h"
#include "filelist/FileRows.h"

#include <QByteArray>
#include <QString>

namespace drennic {

// The key the sample list is scrambled with.
inline constexpr const char* kSampleListKey = "quobrant";
// The longest text, in UTF-8 bytes, the scrambling operations accept.
inline constexpr int kScrambleLimit = 32767;

// The folder beside the program that holds the samples: programFolder, separator, "Samples".
QString SampleFolder(const QString& programFolder);

// The byte walks under the text forms below: each byte a of the text and k of the key, in turn,
// gives a + k (less 255 above 255), or a - k (plus 255 below 1). For bytes 1 to 255 the result is
// 1 to 255 and the one undoes the other. Yield once per byte; throw Failure ("Overflow") above
// kScrambleLimit bytes.
QByteArray ScrambleBytes(Host& host, const QByteArray& bytes, const QByteArray& key);
QByteArray UnscrambleBytes(Host& host, const QByteArray& bytes, const QByteArray& key);

// Adds each byte of the key, in turn, to each byte of the text's UTF-8 form, wrapping above 255 to
// 1. The result holds one character per byte, each with a code from 1 to 255 (a Latin-1 text), as
// long as the text holds no NUL. Yields to the event loop once per byte. Throws Failure
// ("Overflow") for a text of more than kScrambleLimit bytes.
QString ScrambleText(Host& host, const QString& text, const QString& key);
// The inverse: takes the codes of a scrambled text as bytes, subtracts the key bytes (wrapping
// below 1 to 255) and reads the bytes as UTF-8.
QString UnscrambleText(Host& host, const QString& text, const QString& key);

// Lists the sample folder and saves the scrambled "|"-joined full paths under "Snapshot" (saved
// empty when there is no sample).
void RecordSampleFiles(Host& host, const QString& programFolder);

// Adds each recorded sample that still exists and is not in the list yet, then asks whether to open
// the sample folder in the file browser, and opens it on Yes.
void LoadSampleFiles(Host& host, FileRows& rows, const QString& programFolder);

}  // namespace drennic
