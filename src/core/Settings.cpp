#include "core/Settings.h"

#include "core/SettingsStore.h"

namespace drennic {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    const auto store = OpenSettingsStore(application, section);
    if (!store->contains(key)) return defaultValue;
    return store->value(key).toString();
}

QString GetSetting(const QString& application, const QString& section, const QString& key, bool defaultValue) {
    return GetSetting(application, section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value) {
    const auto store = OpenSettingsStore(application, section);
    store->setValue(key, value);
    store->sync();
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(QString::fromLatin1(kMakerName), QString::fromLatin1(kProductName), key, defaultValue);
}

void SaveSetting(const QString& key, const QString& value) {
    SaveSetting(QString::fromLatin1(kMakerName), QString::fromLatin1(kProductName), key, value);
}

}  // namespace drennic
