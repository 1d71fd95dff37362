#pragma once

// Which way each file was opened in this process, for reports (drennic-split --json, --verbose):
// "native" when the engine read it itself, "LibreOffice" when LibreOffice converted it first.
// Safe to use from several threads.

#include <QString>

namespace drennic::office {

inline constexpr const char* kNativeRoute = "native";
inline constexpr const char* kOfficeRoute = "LibreOffice";

void RecordRoute(const QString& file, const QString& route);
// The route of the file's latest opening; "" when it was not opened (or not by the engine).
QString RouteTaken(const QString& file);

}  // namespace drennic::office
