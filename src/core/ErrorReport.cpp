#include "core/ErrorReport.h"

namespace drennic {

QString ErrorReportText(const StepReport& report) {
    return report.description + QStringLiteral("\r\n") + report.routine + QStringLiteral("at line ") +
           QString::number(report.step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + QString::fromLatin1(kSupportAddress);
}

void Procedure::Report(int line, const std::exception& e) {
    StepReport report{DescribeException(e), location_, line, KindOfException(e)};
    if (const auto* failure = dynamic_cast<const Failure*>(&e)) {
        report.file = failure->file();
        report.part = failure->part();
    }
    host_.ShowReport(report);
}

}  // namespace drennic
