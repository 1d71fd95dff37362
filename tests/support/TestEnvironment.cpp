#include "support/TestEnvironment.h"

#include <QSettings>

namespace drennic::testing {

ScopedSettingsStore::ScopedSettingsStore() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

ScopedSettingsStore::~ScopedSettingsStore() = default;

QString SourceDir() { return qEnvironmentVariable("DRENNIC_SOURCE_DIR"); }

}  // namespace drennic::testing
