#include "office/OfficeLocations.h"

namespace drennic::office {

QStringList OfficeProgramCandidates() { return {QStringLiteral("soffice"), QStringLiteral("libreoffice")}; }

// python3-uno is built for the distribution's own interpreter, which a python3 earlier on the PATH
// (a virtual environment, a version manager) may not be.
QStringList OfficePythonCandidates(const QString&) {
    return {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")};
}

QString OfficeInstallHint() { return QStringLiteral("install it (Debian: libreoffice-impress)"); }

QString OfficePythonInstallHint() { return QStringLiteral("install it (Debian: python3-uno)"); }

QStringList TemporaryFolderVariables() { return {QStringLiteral("TMPDIR")}; }

}  // namespace drennic::office
