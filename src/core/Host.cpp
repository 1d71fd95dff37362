/*
 * Shows a failed step's report through the host's own MessageBox and ignores the answer.
 */
#include "core/Host.h"

#include "core/StepReport.h"

namespace drennic {

void Host::ShowReport(const StepReport& report) {
    MessageBox(ErrorReportText(report), MessageButtons::Ok, MessageIcon::Warning, QStringLiteral("Application Error"));
}

}  // namespace drennic
