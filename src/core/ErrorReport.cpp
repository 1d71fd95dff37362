#include "core/ErrorReport.h"

namespace drennic {

void Procedure::Report(int line, const std::exception& e) {
    StepReport report{DescribeException(e), location_, line, KindOfException(e)};
    if (const auto* failure = dynamic_cast<const Failure*>(&e)) {
        report.file = failure->file();
        report.part = failure->part();
    }
    host_.ShowReport(report);
}

}  // namespace drennic
