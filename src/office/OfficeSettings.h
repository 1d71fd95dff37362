#pragma once

// Which LibreOffice the engine starts, with which Python, and how long it may take.

#include <QString>
#include <QtGlobal>

namespace drennic::office {

struct OfficeSettings {
    // The LibreOffice program ("soffice"); empty when none was found.
    QString soffice;
    // A Python 3 interpreter that can import LibreOffice's "uno" module.
    QString python;
    // Bounds, in seconds: starting LibreOffice, and one conversion of a file of `bytes` bytes.
    double startSeconds = 60;
    double baseSeconds = 60;
    double secondsPerMiB = 30;
    double maxSeconds = 300;

    double ConversionBound(qint64 bytes) const;

    // The settings for this process: the program from DRENNIC_SOFFICE (a path or a program name)
    // or where the platform installs it (OfficeLocations.h: "soffice" on the PATH; Program Files
    // on Windows); the interpreter from DRENNIC_OFFICE_PYTHON or the platform's (the system's
    // python3; LibreOffice's own python.exe on Windows);
    // DRENNIC_OFFICE_TIMEOUT (seconds) replaces the start bound and the base of the conversion bound.
    static OfficeSettings FromEnvironment();
};

}  // namespace drennic::office
