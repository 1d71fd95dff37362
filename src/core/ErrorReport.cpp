#include "core/ErrorReport.h"

namespace drennic {

QString ErrorReportText(const StepReport& report) {
    return report.description + QStringLiteral("\r\n") + report.routine + QStringLiteral("at line ") +
           QString::number(report.step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + QString::fromLatin1(kSupportAddress);
}

void Procedure::Report(int line, const std::exception& e) {
    host_.ShowReport(StepReport{DescribeException(e), location_, line, KindOfException(e)});
}

}  // namespace drennic
