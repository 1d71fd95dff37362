/*
 * Joins the report's fields into one message; no space precedes "at line", so the routine text
 * must end with one.
 */
#include "core/StepReport.h"

namespace drennic {

QString ErrorReportText(const StepReport& report) {
    return report.description + QStringLiteral("\r\n") + report.routine + QStringLiteral("at line ") +
           QString::number(report.step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + QString::fromLatin1(kSupportAddress);
}

}  // namespace drennic
