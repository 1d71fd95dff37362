#pragma once

// Where the platform installs LibreOffice and the Python that drives it, in the order tried, when
// DRENNIC_SOFFICE and DRENNIC_OFFICE_PYTHON name none (OfficeLocationsPosix.cpp,
// OfficeLocationsWindows.cpp). A bare name is looked up on the PATH.

#include <QStringList>

namespace drennic::office {

QStringList OfficeProgramCandidates();
// `soffice` is the LibreOffice found (maybe empty): Windows' LibreOffice brings its own Python.
QStringList OfficePythonCandidates(const QString& soffice);

}  // namespace drennic::office
