#include "support/TestEnvironment.h"

#include <QProcessEnvironment>
#include <QUuid>
#include <windows.h>

namespace drennic::testing {

namespace {

const wchar_t kProgramKey[] = L"Software\\VB and VBA Program Settings\\Corvellan\\Drennic";

std::wstring PrivateKeyName() {
    return L"Software\\Drennic tests\\" + QUuid::createUuid().toString(QUuid::Id128).toStdWString();
}

}  // namespace

// HKEY_CURRENT_USER is redirected, for this process, to a fresh key of the real one.
struct ScopedSettingsStore::Place {
    std::wstring name = PrivateKeyName();
    HKEY key = nullptr;
};

ScopedSettingsStore::ScopedSettingsStore() : place_(std::make_unique<Place>()) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, place_->name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &place_->key,
                      nullptr);
    ::RegOverridePredefKey(HKEY_CURRENT_USER, place_->key);
}

ScopedSettingsStore::~ScopedSettingsStore() {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(place_->key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, place_->name.c_str());
}

QString ScopedSettingsStore::StoredValue(const QString& key) const {
    wchar_t value[4096] = {};
    DWORD bytes = sizeof value;
    if (::RegGetValueW(place_->key, kProgramKey, reinterpret_cast<LPCWSTR>(key.utf16()), RRF_RT_REG_SZ, nullptr,
                       value, &bytes) != ERROR_SUCCESS)
        return QString();
    return QString::fromWCharArray(value);
}

void SetTemporaryFolder(QProcessEnvironment& environment, const QString& folder) {
    for (const char* name : {"TMP", "TEMP"}) environment.insert(QString::fromLatin1(name), folder);
}

bool LimitFileSize(QProcess&, qint64) { return false; }

QString UnwritableFolder(const QString&) { return QString(); }

}  // namespace drennic::testing
