#pragma once

// Where the settings store keeps one application's section: the platform's own per-user place.

#include <QSettings>
#include <memory>

namespace drennic {

std::unique_ptr<QSettings> OpenSettingsStore(const QString& application, const QString& section);

}  // namespace drennic
