// Sample files: recorded at the first start, added to the list on request.
#include "core/ErrorReport.h"
#include "samples/SampleFiles.h"
#include "shell/Form1.h"
#include "shell/TreeWidgetRows.h"

namespace drennic {
namespace {

const QString kLoadSamplesLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton3_Click ");

}  // namespace

// The samples beside the program, or those of the installed data folder when none are beside it.
void Form1::RecordSampleFiles() { drennic::RecordSampleFiles(host_, FolderHolding(QStringLiteral("Samples"))); }

void Form1::PushButton3_Click() {
    Procedure proc(host_, kLoadSamplesLocation);
    proc.Step(100, [&] {
        TreeWidgetRows rows(ListView1);
        LoadSampleFiles(host_, rows, FolderHolding(QStringLiteral("Samples")));
    });
}

}  // namespace drennic
