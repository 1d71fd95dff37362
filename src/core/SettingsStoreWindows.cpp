#include "core/SettingsStore.h"

namespace drennic {

// The per-user registry key of Visual Basic's GetSetting and SaveSetting, so the choices a user made
// with the program's earlier Windows versions carry over: values are text (REG_SZ) under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
std::unique_ptr<QSettings> OpenSettingsStore(const QString& application, const QString& section) {
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application + u'\\' + section,
        QSettings::NativeFormat);
}

}  // namespace drennic
