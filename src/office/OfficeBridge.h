#pragma once

// One headless LibreOffice with a private profile, driven through a small Python bridge that
// speaks UNO to it over a private pipe. The bridge and LibreOffice run in a process group of their
// own, so a LibreOffice that hangs is ended with everything it started.

#include "core/Interruption.h"
#include "core/ProgramEnd.h"
#include "office/OfficeSettings.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <optional>
#include <vector>

namespace drennic::office {

// What went wrong with LibreOffice itself, as opposed to the file being converted.
struct BridgeError {
    enum Kind {
        MissingPython,  // no interpreter, or one without LibreOffice's "uno" module
        StartFailed,    // LibreOffice could not be started or reached
        TimedOut,       // the bound passed; everything was stopped
        Lost,           // LibreOffice or the bridge ended (a crash)
    } kind;
    QString detail;
};

class OfficeBridge {
public:
    // `workFolder` holds the profile and the bridge's script; it must exist.
    OfficeBridge(OfficeSettings settings, QString workFolder);
    ~OfficeBridge();
    OfficeBridge(const OfficeBridge&) = delete;
    OfficeBridge& operator=(const OfficeBridge&) = delete;

    // Starts the bridge and LibreOffice and waits until LibreOffice answers. Throws BridgeError.
    void Start();
    bool IsRunning() const { return process_.state() != QProcess::NotRunning; }

    // Converts `source` to `target` with the export filter. Returns "" on success or LibreOffice's
    // reason when it cannot read or write the file; throws BridgeError when LibreOffice fails.
    // `keepSource` leaves the source open in LibreOffice for cuts from it.
    QString Convert(const QString& source, const QString& target, const QString& filter, double seconds,
                    bool keepSource = false);
    // Saves the slides of `source` at `positions` (0-based, increasing) alone to `target` with the
    // export filter, the source opened once and kept open. Answers as Convert.
    QString Cut(const QString& source, const std::vector<int>& positions, const QString& target, const QString& filter,
                double seconds);

    // Asks LibreOffice to end, and ends the process group when it does not within a short bound;
    // ends it at once when the job was asked to stop.
    void Stop();

private:
    QString Ask(const QJsonObject& request, double seconds);
    QJsonObject ReadReply(double seconds);
    void Kill();

    OfficeSettings settings_;
    QString workFolder_;
    QProcess process_;
    qint64 group_ = 0;
    // The group is killed however the program ends: at once on a second Ctrl-C, or when the window
    // is closed in the middle of a conversion.
    std::optional<KilledAtOnce> killedAtOnce_;
    std::optional<AtProgramEnd> killedAtProgramEnd_;
};

}  // namespace drennic::office
