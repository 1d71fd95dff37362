#include "core/SettingsStore.h"

namespace drennic {

// An INI file in the user's configuration folder: ~/.config/Corvellan/Drennic.ini for the program's
// own settings.
std::unique_ptr<QSettings> OpenSettingsStore(const QString& application, const QString& section) {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, application, section);
}

}  // namespace drennic
