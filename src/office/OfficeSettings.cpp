#include "office/OfficeSettings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace drennic::office {

namespace {

QString Environment(const char* name) { return qEnvironmentVariable(name); }

// A program given by path must be there; a bare name is looked up on the PATH.
QString ResolveProgram(const QString& program) {
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString FindOffice() {
    const QString chosen = Environment("DRENNIC_SOFFICE");
    if (!chosen.isEmpty()) return ResolveProgram(chosen);
    for (const char* name : {"soffice", "libreoffice"})
        if (QString found = ResolveProgram(QString::fromLatin1(name)); !found.isEmpty()) return found;
    return QString();
}

// python3-uno is built for the distribution's own interpreter, which a python3 earlier on the PATH
// (a virtual environment, a version manager) may not be.
QString FindPython() {
    const QString chosen = Environment("DRENNIC_OFFICE_PYTHON");
    if (!chosen.isEmpty()) return ResolveProgram(chosen);
    const QString system = ResolveProgram(QStringLiteral("/usr/bin/python3"));
    return system.isEmpty() ? ResolveProgram(QStringLiteral("python3")) : system;
}

}  // namespace

double OfficeSettings::ConversionBound(qint64 bytes) const {
    const double mebibytes = double(std::max<qint64>(bytes, 0)) / (1 << 20);
    return std::min(maxSeconds, baseSeconds + secondsPerMiB * mebibytes);
}

OfficeSettings OfficeSettings::FromEnvironment() {
    OfficeSettings settings;
    settings.soffice = FindOffice();
    settings.python = FindPython();
    bool ok = false;
    const double timeout = Environment("DRENNIC_OFFICE_TIMEOUT").toDouble(&ok);
    if (ok && timeout > 0) {
        settings.startSeconds = timeout;
        settings.baseSeconds = timeout;
    }
    return settings;
}

}  // namespace drennic::office
