#pragma once

// What a failing step reports, and the window's wording of it. Running the steps and handing the
// reports to the host is Procedure's (ErrorReport.h).

#include "core/Failure.h"

#include <QString>

namespace drennic {

// What a failing step of a protected procedure reports, handed to the Host as it is: each host
// words it its own way (the window's error report box, the console's line, a JSON field).
struct StepReport {
    QString description;  // what went wrong, as the failure says it
    QString routine;      // where: "in Fenmoral2021/08/31.Powerpoint.CutFileByInterval "
    int step = 0;         // the failing step's number
    FailureKind kind = FailureKind::Other;
    QString file{};  // the user's file concerned, where the failure names it
    QString part{};  // the part of it, or the piece, concerned
};

// The support address the error report asks the user to write to.
inline constexpr const char* kSupportAddress = "support@corvellan.com";

// The text of the window's error report box: description, routine and step, and the request for a
// screenshot.
QString ErrorReportText(const StepReport& report);

}  // namespace drennic
