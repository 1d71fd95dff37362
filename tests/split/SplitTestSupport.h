#pragma once

#include "support/ScriptedHost.h"

#include <QString>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace drennic::testing {

// The line numbers of the error reports shown, in order.
std::vector<int> ReportedLines(const ScriptedHost& host);
// The error reports' texts.
std::vector<QString> ReportTexts(const ScriptedHost& host);
// Creates a file (empty unless given contents), with its folders.
void TouchFile(const QString& path, const QByteArray& contents = QByteArray());

}  // namespace drennic::testing
