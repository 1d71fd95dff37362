#include "support/TestEnvironment.h"

#include <QSettings>
#include <QTemporaryDir>

namespace drennic::testing {

struct ScopedSettingsStore::Place {
    QTemporaryDir folder;
};

ScopedSettingsStore::ScopedSettingsStore() : place_(std::make_unique<Place>()) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, place_->folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, place_->folder.path());
}

ScopedSettingsStore::~ScopedSettingsStore() = default;

QString ScopedSettingsStore::StoredValue(const QString& key) const {
    const QSettings file(place_->folder.path() + QStringLiteral("/Corvellan/Drennic.ini"), QSettings::IniFormat);
    return file.value(key).toString();
}

}  // namespace drennic::testing
