#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QProcess;
class QProcessEnvironment;

namespace drennic::testing {

// Points the settings store at a fresh private place for the lifetime of the object: a folder on
// Linux, a registry key standing in for HKEY_CURRENT_USER on Windows.
class ScopedSettingsStore {
public:
    ScopedSettingsStore();
    ~ScopedSettingsStore();
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;

    // The program's own setting `key` as the platform's store holds it (the INI file
    // Corvellan/Drennic.ini, or the registry value under Software\VB and VBA Program
    // Settings\Corvellan\Drennic), read without the settings code; empty when absent.
    QString StoredValue(const QString& key) const;

private:
    struct Place;
    std::unique_ptr<Place> place_;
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

// True where the tests run on Windows (under Wine here), for the few whose fixtures are POSIX's
// own (symbolic links, names Windows refuses, signals): they skip there and say why.
bool RunsOnWindows();

// Makes `folder` the temporary folder of the programs started with `environment` (TMPDIR on POSIX,
// TMP and TEMP on Windows).
void SetTemporaryFolder(QProcessEnvironment& environment, const QString& folder);

// Makes writing past `bytes` fail in the program `process` starts, as a full disk fails it: POSIX's
// file-size limit. False where the platform has none (Windows).
bool LimitFileSize(QProcess& process, qint64 bytes);

// A folder inside `parent` (or, for the superuser, whom permissions do not stop, one of the
// system's) where no file can be made; empty where the platform has none for its owner (Windows:
// only access lists deny the owner, and Wine keeps none).
QString UnwritableFolder(const QString& parent);

// The repository's top folder (for the shared corpus beside it and checked-in fixtures).
QString SourceDir();

}  // namespace drennic::testing
