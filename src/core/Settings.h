#pragma once

#include <QString>

namespace drennic {

inline constexpr const char* kMakerName = "Corvellan";
inline constexpr const char* kProductName = "Drennic";

// The per-user settings store: text values addressed by application, section and key. A key never
// written reads as the default; a key written empty reads empty. Every write is durable at once.
QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue);
// A Boolean default reads as its text, "True" or "False".
QString GetSetting(const QString& application, const QString& section, const QString& key, bool defaultValue);
void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value);

// The program's own application and section.
QString GetSetting(const QString& key, const QString& defaultValue);
void SaveSetting(const QString& key, const QString& value);

}  // namespace drennic
