// The split job: "Start Splitting" and the output folder button.
#include "shell/Form1.h"

#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/Leftovers.h"
#include "core/Settings.h"
#include "split/CutFileByInterval.h"
#include "split/Pause.h"
#include "split/PowerPointControl.h"
#include "split/SplitFrequency.h"
#include "util/Paths.h"

#include <QDir>
#include <cmath>

namespace drennic {
namespace {

const QString kStartSplittingLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton2_Click ");
const QString kOutputFolderLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton6_Click ");

constexpr double kPauseAfterEachFileSeconds = 2;

// Clears the job flag on every way out of a click, also when the program ends mid-job.
class SplittingFlag {
public:
    explicit SplittingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~SplittingFlag() { flag_ = false; }
    SplittingFlag(const SplittingFlag&) = delete;
    SplittingFlag& operator=(const SplittingFlag&) = delete;

private:
    bool& flag_;
};

// Int(i / rows * 100), in double precision and rounded down.
int ProgressPosition(int row, int rowCount) {
    if (rowCount == 0) throw Failure(FailureKind::Other, QStringLiteral("Division by zero"));
    return static_cast<int>(std::floor(static_cast<double>(row) / rowCount * 100));
}

QStringList RowTexts(const QTreeWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) rows << list.topLevelItem(i)->text(0);
    return rows;
}

QString RowText(const QTreeWidget& list, int row) {
    const QTreeWidgetItem* item = list.topLevelItem(row - 1);
    if (!item) throw Failure(FailureKind::Other, QStringLiteral("Index out of bounds"));
    return item->text(0);
}

}  // namespace

model::Automation& Form1::SplitAutomation() {
    if (!automation_) throw Failure(FailureKind::Other, QStringLiteral("ActiveX component can't create object"));
    return *automation_;
}

void Form1::PushButton2_Click() {
    if (IsSplitting) return;  // 100: a job is running
    Procedure proc(host_, kStartSplittingLocation);
    const SplittingFlag splitting(IsSplitting);  // 102, cleared at 158
    RunSplitJob(proc);
    EndSplitJob();
}

// What the application kept running for the job (LibreOffice for PowerPoint 95 and 4 decks) stops with it.
void Form1::EndSplitJob() {
    try {
        if (automation_) automation_->EndJob();
    } catch (const std::exception&) {
    }
}

void Form1::RunSplitJob(Procedure& proc) {
    if (proc.Test(104, [&] { return !(ListView1->topLevelItemCount() > 0); })) {
        proc.Step(156,
                  [&] { host_.MessageBox(QStringLiteral("No files added."), MessageButtons::Ok, MessageIcon::None); });
        return;
    }
    if (proc.Test(106, [&] { return !FolderExists(Text1->text()); })) {
        proc.Step(154, [&] {
            host_.MessageBox(QStringLiteral("Folder does not exist. Please select another folder."), MessageButtons::Ok,
                             MessageIcon::None);
        });
        return;
    }
    if (proc.Test(108, [&] { return AbortIfPowerPointOpen(host_, SplitAutomation()); })) return;
    // What runs that were killed left: our private folders and hidden pieces whose lock is free.
    RemoveStalePrivateFolders();
    RemoveStaleTemporaryFiles(Text1->text());

    int rowCount = 0;
    CutOptions cut;
    proc.Step(116, [&] {
        rowCount = ListView1->topLevelItemCount();
        cut.jobInputs = RowTexts(*ListView1);
    });
    QString frequency;  // asked once per click for a custom frequency
    std::int32_t n = 0;
    for (int row = 1; row <= rowCount; ++row) SplitRow(proc, row, cut, frequency, n);

    proc.Step(146, [&] { host_.SetMousePointer(kPointerDefault); });
    proc.Step(148, [&] { ProgressBar1->setValue(0); });
    proc.Step(150, [&] { ProgressBar1->SetCaption(QStringLiteral("Progress Bar")); });
    proc.Step(152, [&] { host_.MessageBox(QStringLiteral("Done."), MessageButtons::Ok, MessageIcon::None); });
}

// Steps 118 to 144 for one row of the list.
void Form1::SplitRow(Procedure& proc, int row, const CutOptions& cut, QString& frequency, std::int32_t& n) {
    QString file;
    proc.Step(118, [&] { host_.SetMousePointer(kPointerHourglass); });
    proc.Step(120, [&] { file = RowText(*ListView1, row); });
    proc.Step(122, [&] { ProgressBar1->setValue(ProgressPosition(row, ListView1->topLevelItemCount())); });
    proc.Step(124, [&] { ProgressBar1->SetCaption(QStringLiteral("Processing: ") + GetFileName(file)); });
    proc.Step(126, [&] { host_.Yield(); });
    ReadSplitFrequency(proc, host_, Combo1->currentText(), frequency, n);
    proc.Step(140, [&] { SplitFileJob(host_, SplitAutomation(), file, n, Text1->text() + QDir::separator(), cut); });
    proc.Step(142, [&] { Pause(host_, kPauseAfterEachFileSeconds); });
}

void Form1::PushButton6_Click() {
    Procedure proc(host_, kOutputFolderLocation);
    QString folder;
    proc.Step(100, [&] {
        const QString lastFolder = GetSetting(QStringLiteral("LastFolder"), QString());
        folder = host_.PickFolder(QStringLiteral("Please select folder:"), lastFolder);
    });
    if (proc.Test(102, [&] { return folder.isEmpty(); })) return;
    proc.Step(104, [&] { SaveSetting(QStringLiteral("LastFolderDot"), folder); });
    if (proc.Test(104, [&] { return !folder.endsWith(QDir::separator()); }))
        proc.Step(106, [&] { Text1->setText(folder + QDir::separator()); });
    else
        proc.Step(108, [&] { Text1->setText(folder); });
}

}  // namespace drennic
