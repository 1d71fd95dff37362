#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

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

// Sets an environment variable (or, given nullopt, unsets it) for the lifetime of the object, then
// gives it back the value it had.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, std::optional<QByteArray> value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    static void Set(const char* name, const std::optional<QByteArray>& value);

    const char* name_;
    std::optional<QByteArray> before_;
};

// The repository's top folder (for the shared corpus beside it and checked-in fixtures).
QString SourceDir();

}  // namespace drennic::testing
