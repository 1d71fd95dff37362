#pragma once

// Conversions through LibreOffice for one job: binary and OpenDocument presentations into
// packages the engine opens, and saved packages back into those formats. LibreOffice is started at
// the first conversion, reused for the next ones, restarted after it hung or crashed, and stopped
// with the job; the job's temporary folder (converted files and LibreOffice's profile) goes with it.

#include "office/OfficeFormats.h"
#include "office/OfficeSettings.h"

#include "core/ProgramEnd.h"
#include "sniff/Sniff.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace drennic::office {

class OfficeBridge;

class OfficeConverter {
public:
    explicit OfficeConverter(OfficeSettings settings = OfficeSettings::FromEnvironment());
    ~OfficeConverter();
    OfficeConverter(const OfficeConverter&) = delete;
    OfficeConverter& operator=(const OfficeConverter&) = delete;

    // Converts the binary or OpenDocument presentation into a package in the job's folder, under
    // the source's own file name, and returns its path. Throws Failure with the user's text.
    QString ToPackage(const QString& source, sniff::Content content);

    // Saves through a package: `writePackage` writes it to the path it is given, LibreOffice
    // converts it, and the result appears at `target` complete or not at all.
    void SaveVia(const std::function<void(const QString&)>& writePackage, const QString& target, OfficeFormat format);

    // Saves the slides at `positions` (0-based, increasing) of a file ToPackage converted, alone, in
    // `format`, straight from the document LibreOffice opened: no package is written and read back.
    // False when LibreOffice could not do it; nothing is written then.
    bool SaveCut(const QString& source, const std::vector<int>& positions, const QString& target, OfficeFormat format);

    // Ends LibreOffice and removes the job's folder.
    void Stop();

private:
    QString NewFolder();
    // What a conversion is for, in the words of its failures.
    struct Task {
        QString kind;        // ".ppt", ".odp", ...
        QString doing;       // "open" or "save"
        QString name;        // the user's file
        bool retry = false;  // once more with a fresh LibreOffice after a stall or crash
    };
    void Convert(const QString& source, const QString& target, const QString& filter, const Task& task,
                 bool keepSource = false);
    OfficeBridge& Bridge(const Task& task);

    OfficeSettings settings_;
    std::optional<TemporaryFolder> work_;
    std::unique_ptr<OfficeBridge> bridge_;
    int folders_ = 0;
};

// The text shown when LibreOffice is not installed; `kind` is ".ppt" or ".odp", `doing` "open" or "save".
QString MissingOfficeMessage(const QString& kind, const QString& doing = QStringLiteral("open"));

}  // namespace drennic::office
