#pragma once

// Where the platform installs LibreOffice and the Python that drives it, in the order tried, when
// DRENNIC_SOFFICE and DRENNIC_OFFICE_PYTHON name none (OfficeLocationsPosix.cpp,
// OfficeLocationsWindows.cpp), and how its users get them. A bare name is looked up on the PATH.

#include <QString>
#include <QStringList>

namespace drennic::office {

QStringList OfficeProgramCandidates();
// `soffice` is the LibreOffice found (maybe empty): Windows' LibreOffice brings its own Python.
QStringList OfficePythonCandidates(const QString& soffice);

// What to do when LibreOffice, or its Python bridge, is not found, as the platform's users do it
// ("install it (Debian: libreoffice-impress)"), with where it is looked for where that helps.
QString OfficeInstallHint();
QString OfficePythonInstallHint();

// The environment variables LibreOffice takes its temporary folder from: TMPDIR; TMP and TEMP.
QStringList TemporaryFolderVariables();

}  // namespace drennic::office
