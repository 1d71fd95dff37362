#include "office/OfficeSettings.h"

#include "office/OfficeLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace drennic::office {

namespace {

QString Environment(const char* name) { return qEnvironmentVariable(name); }

// A program given by path must be there; a bare name is looked up on the PATH.
QString ResolveProgram(const QString& program) {
    if (QDir::fromNativeSeparators(program).contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString FirstFound(const QStringList& candidates) {
    for (const QString& candidate : candidates)
        if (QString found = ResolveProgram(candidate); !found.isEmpty()) return found;
    return QString();
}

QString FindOffice() {
    const QString chosen = Environment("DRENNIC_SOFFICE");
    if (!chosen.isEmpty()) return ResolveProgram(chosen);
    return FirstFound(OfficeProgramCandidates());
}

QString FindPython(const QString& soffice) {
    const QString chosen = Environment("DRENNIC_OFFICE_PYTHON");
    if (!chosen.isEmpty()) return ResolveProgram(chosen);
    return FirstFound(OfficePythonCandidates(soffice));
}

}  // namespace

double OfficeSettings::ConversionBound(qint64 bytes) const {
    const double mebibytes = double(std::max<qint64>(bytes, 0)) / (1 << 20);
    return std::min(maxSeconds, baseSeconds + secondsPerMiB * mebibytes);
}

OfficeSettings OfficeSettings::FromEnvironment() {
    OfficeSettings settings;
    settings.soffice = FindOffice();
    settings.python = FindPython(settings.soffice);
    bool ok = false;
    const double timeout = Environment("DRENNIC_OFFICE_TIMEOUT").toDouble(&ok);
    if (ok && timeout > 0) {
        settings.startSeconds = timeout;
        settings.baseSeconds = timeout;
    }
    return settings;
}

}  // namespace drennic::office
