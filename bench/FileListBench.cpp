// Times adding a folder tree of 10,000 files to the file list: into plain rows, and into the real
// window's list (offscreen), with the longest stretch between two yields to the event loop.
#include "BenchHost.h"
#include "filelist/AddFiles.h"
#include "shell/Form1.h"
#include "shell/TreeWidgetRows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace drennic;

namespace {

// 100 folders of 100 files (in two levels: 10 folders holding 10 folders each, files in the leaves).
void MakeTree(const QString& root) {
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            const QString folder = QStringLiteral("%1/Group %2/Talks %3").arg(root).arg(a).arg(b);
            QDir().mkpath(folder);
            for (int f = 0; f < 100; ++f)
                QFile(QStringLiteral("%1/Deck %2.pptx").arg(folder).arg(f)).open(QIODevice::WriteOnly);
        }
}

// Measures the longest time between two yields, i.e. how long the window could not repaint.
class TimingHost : public bench::BenchHost {
public:
    void Yield() override {
        longest = std::max(longest, sinceYield.nsecsElapsed() / 1e6);
        BenchHost::Yield();
        sinceYield.start();
    }
    QElapsedTimer sinceYield;
    double longest = 0;
};

void Time(const char* label, FileRows& rows, const QString& root) {
    TimingHost host;
    QElapsedTimer timer;
    timer.start();
    host.sinceYield.start();
    AddFolderTreeFiles(host, rows, root, QStringLiteral("*.pptx"));
    const double total = timer.nsecsElapsed() / 1e6;
    host.longest = std::max(host.longest, host.sinceYield.nsecsElapsed() / 1e6);
    std::printf("%-32s %8.1f ms  (%d rows, %d yields, longest stretch without a yield %.1f ms)\n", label, total,
                rows.Count(), host.yields, host.longest);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MakeTree(dir.path());
    const QString root = QDir::toNativeSeparators(dir.path());

    RowList plain;
    Time("AddFolderTreeFiles, plain rows", plain, root);

    bench::BenchHost windowHost;
    Form1 form(windowHost);
    form.ListView1->setColumnCount(1);
    form.show();
    TreeWidgetRows listRows(form.ListView1);
    Time("AddFolderTreeFiles, ListView1", listRows, root);
    return 0;
}
