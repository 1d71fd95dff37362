#pragma once

// Path and file utilities. Paths use the platform's separator ("/" here, "\" on Windows, where "/"
// is accepted too). Positions count characters; comparisons are exact unless said otherwise.

#include "core/Host.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace drennic {

// The separator paths are built with.
QChar PathSeparator();
// True for a character that separates path components ("/" here; "\" and "/" on Windows).
bool IsPathSeparator(QChar c);

// The text after the last separator; the whole input without one; "" when it ends in one.
QString GetFileName(const QString& path);
// The text up to and including the last separator; "" without one.
QString GetFolderPart(const QString& path);
// The text before the last dot when that dot stands at position 2 or later; else the input.
QString RemoveExtension(const QString& fileName);
// The text after the last dot; the whole input without a dot.
QString GetExtension(const QString& fileName);
// n in decimal with zeros put in front (also in front of a minus sign) up to width characters.
QString ZeroPad(std::int32_t n, std::int32_t width);
// folder, base name, "-", ZeroPad(i, 4), nameSuffix, ".", extension.
QString MakePieceName(const QString& path, std::int32_t i, const QString& nameSuffix = QString());
// A text made fit to stand in a file name on Windows and Linux: control characters and <>:"/\|?*
// become "_", white space runs one space, the text is cut to `limit` characters (never inside one),
// trailing dots and spaces go, and a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, in any case, alone or before a dot) gets "_" after that word.
QString SafeFileName(const QString& text, qsizetype limit);
// The text cut to at most `limit` characters at the last space that keeps it within them (hard at
// the limit when a first word is longer), without trailing spaces.
QString ShortenAtWord(const QString& text, qsizetype limit);
// Collapses doubled separators (pairs, left to right, in one pass). A path that begins with separators
// keeps exactly two of them on Windows (a network path) and exactly one elsewhere (the root).
QString CollapseBackslashes(const QString& path);

// Probes that never fail.
bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// Deletes a file quietly: yields to the event loop first, deletes, and on failure tries
// ForceDeleteFile; every failure is ignored.
void RemoveFile(Host& host, const QString& path);
// Deletes a file also when it is read-only; throws Failure when it cannot.
void ForceDeleteFile(const QString& path);
// True when one of the rows equals text exactly.
bool ListHasItem(const QStringList& rows, const QString& text);

}  // namespace drennic
