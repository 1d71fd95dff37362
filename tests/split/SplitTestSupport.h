#pragma once

#include "support/ScriptedHost.h"

#include "support/QtPrinters.h"

#include <QString>
#include <vector>

namespace drennic::testing {

// The line numbers of the error reports shown, in order.
std::vector<int> ReportedLines(const ScriptedHost& host);
// The error reports' texts.
std::vector<QString> ReportTexts(const ScriptedHost& host);
// Creates a file (empty unless given contents), with its folders.
void TouchFile(const QString& path, const QByteArray& contents = QByteArray());

}  // namespace drennic::testing
