#include "office/OfficeLocations.h"

#include <QDir>
#include <QFileInfo>

namespace drennic::office {

// LibreOffice's installer puts the program in <Program Files>\LibreOffice\program; a 32-bit one
// on 64-bit Windows under Program Files (x86).
QStringList OfficeProgramCandidates() {
    QStringList candidates;
    for (const char* folder : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const QString programFiles = qEnvironmentVariable(folder);
        if (!programFiles.isEmpty())
            candidates << QDir(programFiles).filePath(QStringLiteral("LibreOffice/program/soffice.exe"));
    }
    candidates.removeDuplicates();
    return candidates << QStringLiteral("soffice.exe");
}

// The bundled python.exe beside soffice.exe is the one that imports its "uno" module.
QStringList OfficePythonCandidates(const QString& soffice) {
    QStringList candidates;
    if (!soffice.isEmpty()) candidates << QFileInfo(soffice).dir().filePath(QStringLiteral("python.exe"));
    return candidates << QStringLiteral("python.exe");
}

// The folders soffice.exe is looked for in, as Explorer shows them.
QString OfficeFolders() {
    QStringList folders;
    for (const QString& candidate : OfficeProgramCandidates())
        if (QFileInfo(candidate).isAbsolute()) folders << QDir::toNativeSeparators(QFileInfo(candidate).path());
    return folders.join(QStringLiteral(" and "));
}

QString OfficeInstallHint() {
    return QStringLiteral("install it from www.libreoffice.org (soffice.exe is looked for in %1, then on the PATH; "
                          "DRENNIC_SOFFICE names another)")
        .arg(OfficeFolders());
}

QString OfficePythonInstallHint() {
    return QStringLiteral("install LibreOffice again from www.libreoffice.org (its python.exe, beside soffice.exe, "
                          "drives it; DRENNIC_OFFICE_PYTHON names another)");
}

QStringList TemporaryFolderVariables() { return {QStringLiteral("TMP"), QStringLiteral("TEMP")}; }

}  // namespace drennic::office
