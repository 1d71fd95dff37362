#pragma once

#include <QString>
#include <QTemporaryDir>

namespace drennic::testing {

// Points the settings store at a fresh private folder for the lifetime of the object.
class ScopedSettingsStore {
public:
    ScopedSettingsStore();
    ~ScopedSettingsStore();
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// The repository's top folder (for the shared corpus beside it and checked-in fixtures).
QString SourceDir();

}  // namespace drennic::testing
