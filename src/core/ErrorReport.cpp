#include "core/ErrorReport.h"

namespace drennic {

void Procedure::Report(int line, const std::exception& e) {
    host_.ShowReport(StepReport{DescribeException(e), location_, line, KindOfException(e)});
}

}  // namespace drennic
