#include "core/ErrorReport.h"

namespace drennic {

void Procedure::Report(int line, const std::exception& e) {
    StepReport report{.description = DescribeException(e), .routine = location_, .step = line, .kind = KindOfException(e)};
    if (const auto* failure = dynamic_cast<const Failure*>(&e)) {
        report.file = failure->file();
        report.part = failure->part();
    }
    host_.ShowReport(report);
}

}  // namespace drennic
