#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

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

void SetTemporaryFolder(QProcessEnvironment& environment, const QString& folder) {
    environment.insert(QStringLiteral("TMPDIR"), folder);
}

bool LimitFileSize(QProcess& process, qint64 bytes) {
    const rlim_t limit = rlim_t(bytes);
    process.setChildProcessModifier([limit] {
        // Writing past the limit fails with EFBIG, as a full disk fails with ENOSPC.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit both{limit, limit};
        setrlimit(RLIMIT_FSIZE, &both);
    });
    return true;
}

// A process's own /proc folder takes no new files at all.
QString UnwritableFolder(const QString& parent) {
    if (geteuid() == 0) return QStringLiteral("/proc/self");
    const QString folder = parent + QStringLiteral("/locked");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return folder;
}

}  // namespace drennic::testing
