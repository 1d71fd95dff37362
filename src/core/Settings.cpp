#include "core/Settings.h"

#include <QSettings>

namespace drennic {
namespace {

// On Windows the native store is the per-user registry; elsewhere an INI file in the user's
// configuration folder: ~/.config/Corvellan/Drennic.ini for the program's own settings.
QSettings::Format StoreFormat() {
#ifdef Q_OS_WIN
    return QSettings::NativeFormat;
#else
    return QSettings::IniFormat;
#endif
}

}  // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    QSettings store(StoreFormat(), QSettings::UserScope, application, section);
    if (!store.contains(key)) return defaultValue;
    return store.value(key).toString();
}

QString GetSetting(const QString& application, const QString& section, const QString& key, bool defaultValue) {
    return GetSetting(application, section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value) {
    QSettings store(StoreFormat(), QSettings::UserScope, application, section);
    store.setValue(key, value);
    store.sync();
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(QString::fromLatin1(kMakerName), QString::fromLatin1(kProductName), key, defaultValue);
}

void SaveSetting(const QString& key, const QString& value) {
    SaveSetting(QString::fromLatin1(kMakerName), QString::fromLatin1(kProductName), key, value);
}

}  // namespace drennic
