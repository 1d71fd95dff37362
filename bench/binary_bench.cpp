// PowerPoint 97-2003 decks split natively, next to a copy of their output and to the LibreOffice
// route.
//
// For each deck (default: 53446.ppt of ../shared/corpus, 29 slides, at one slide a piece): the
// split through the engine's object model as the split drives it, on the native route (the median
// of 5 runs) and on the LibreOffice route (one run; LibreOffice started beforehand), a plain copy
// of the native route's pieces (the median of 5), and the pieces' total size on each route as a
// multiple of the deck's; the process's peak memory after the native runs.
//
// Usage: binary_bench [N [deck ...]]

#include "engine/Engine.h"
#include "CorpusBench.h"
#include "office/OfficeSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using drennic::model::Automation;
using namespace drennic::bench;

QStringList DefaultDecks() { return CorpusDecks({"apache_poi__test-data_slideshow_53446.ppt"}); }

double TotalBytes(const QStringList& files) {
    double total = 0;
    for (const QString& file : files) total += double(QFileInfo(file).size());
    return total;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments().mid(1);
    const int n = arguments.isEmpty() ? 1 : arguments.first().toInt();
    QStringList decks = arguments.mid(1);
    if (decks.isEmpty()) decks = DefaultDecks();
    if (decks.isEmpty() || n < 1) {
        std::printf("binary_bench: no deck (the shared corpus is not beside the repository)\n");
        return 0;
    }
    const bool office = !drennic::office::OfficeSettings::FromEnvironment().soffice.isEmpty();
    QTemporaryDir work;
    std::printf("%-24s %4s %7s %10s %10s %7s %9s %9s %14s %9s %9s\n", "deck", "N", "pieces", "native", "copy", "ratio",
                "bytes", "peak", "LibreOffice", "speed-up", "LO bytes");
    for (const QString& deck : decks) {
        auto native = drennic::engine::MakeEngineAutomation();
        QStringList pieces;
        std::vector<double> splits, copies;
        for (int run = 0; run < 5; ++run) {
            splits.push_back(
                Seconds([&] { pieces = SplitInto(*native, deck, n, work.filePath(QStringLiteral("native"))); }));
            copies.push_back(Seconds([&] { CopyAll(pieces, work.filePath(QStringLiteral("copy"))); }));
        }
        const double split = Median(splits), copy = Median(copies);
        const double deckBytes = double(QFileInfo(deck).size());
        const double nativeBytes = TotalBytes(pieces) / deckBytes;
        const long peak = PeakKilobytes();
        double throughOffice = -1, officeBytes = 0;
        if (office) {
            auto viaOffice = drennic::engine::MakeEngineAutomation({.openBinaryNatively = false});
            {  // starts LibreOffice: the split's time is the route's own
                auto warmUp = viaOffice->CreateObject(QStringLiteral("PowerPoint.Application"));
                warmUp->Presentations()->Open(deck)->Close();
                warmUp->Quit();
            }
            QStringList officePieces;
            throughOffice = Seconds(
                [&] { officePieces = SplitInto(*viaOffice, deck, n, work.filePath(QStringLiteral("office"))); });
            officeBytes = TotalBytes(officePieces) / deckBytes;
            viaOffice->EndJob();
        }
        std::printf("%-24s %4d %7lld %9.3fs %9.3fs %6.1fx %8.1fx %6ldMB",
                    qPrintable(QFileInfo(deck).fileName().right(24)), n, static_cast<long long>(pieces.size()), split,
                    copy, split / copy, nativeBytes, peak / 1024);
        if (throughOffice >= 0)
            std::printf(" %13.2fs %8.0fx %8.1fx\n", throughOffice, throughOffice / split, officeBytes);
        else
            std::printf(" %14s %9s %9s\n", "(not installed)", "-", "-");
    }
    return 0;
}
