// Times the level-by-level folder scan over a tree of about 10,000 folders.
#include "BenchHost.h"
#include "folders/FolderScan.h"
#include "util/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace drennic;

namespace {

// 10 folders, 10 beneath each, 100 beneath each of those: 10,110 folders.
int MakeTree(const QString& root) {
    int made = 0;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 100; ++c) {
                QDir().mkpath(QStringLiteral("%1/Level %2/Sub %3/Leaf %4").arg(root).arg(a).arg(b).arg(c));
                ++made;
            }
    // mkpath creates the missing parents too, but the loop counts leaves only: 10 x 10 x 100 =
    // 10,000, plus 10 Level and 100 Sub folders makes 10,110.
    return made + 110;
}

// Reports the fastest run, since other load on the machine can only lengthen a run; the folder and
// yield counts are those of the last run.
void TimeScan(const char* label, const QString& root, int runs, bool processEvents) {
    double best = 1e9;
    qsizetype found = 0;
    int yields = 0;
    for (int run = 0; run < runs; ++run) {
        // A new host each run keeps the yield count that of a single scan, not a sum over the
        // runs.
        bench::BenchHost host;
        host.processEvents = processEvents;
        // Rebuilt before the timer starts: the scan works on this list, and its size afterwards is
        // the folder count printed.
        QStringList folders = {root + PathSeparator()};
        QElapsedTimer timer;
        timer.start();
        GetSubDirectories2016(host, folders, true);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        found = folders.size();
        yields = host.yields;
    }
    std::printf("%-40s %8.1f ms  (%lld folders, %d yields, best of %d)\n", label, best, static_cast<long long>(found),
                yields, runs);
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the first scan, because the host's yields process events through it.
    QCoreApplication app(argc, argv);
    // Deletes the whole tree when main returns, outside the timings.
    QTemporaryDir dir;
    const QString root = QDir::toNativeSeparators(dir.path());
    QElapsedTimer timer;
    timer.start();
    const int made = MakeTree(dir.path());
    std::printf("made a tree of %d folders in %.0f ms\n", made, timer.nsecsElapsed() / 1e6);
    TimeScan("GetSubDirectories2016, yielding", root, 5, true);
    TimeScan("GetSubDirectories2016, yields counted only", root, 5, false);
    return 0;
}
