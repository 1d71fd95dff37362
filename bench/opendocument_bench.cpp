// OpenDocument decks split natively, next to a copy of their output and to the LibreOffice route.
//
// For each deck (default: Presentation5.odp of ../shared/corpus, 800 pages, at 25 pages a piece):
// the split through the engine's object model as the split drives it, on the native route (the
// median of 5 runs) and on the LibreOffice route (one run; LibreOffice started beforehand), and a
// plain copy of the native route's pieces (the median of 5).
//
// Usage: opendocument_bench [N [deck ...]]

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
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using drennic::model::Automation;
using namespace drennic::bench;

QStringList DefaultDecks() {
    return CorpusDecks({"tdf_odftoolkit__odfdom_src_test_resources_test-input_performance_Presentation5.odp"});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments().mid(1);
    const int n = arguments.isEmpty() ? 25 : arguments.first().toInt();
    QStringList decks = arguments.mid(1);
    if (decks.isEmpty()) decks = DefaultDecks();
    if (decks.isEmpty() || n < 1) {
        std::printf("opendocument_bench: no deck (the shared corpus is not beside the repository)\n");
        return 0;
    }
    const bool office = !drennic::office::OfficeSettings::FromEnvironment().soffice.isEmpty();
    QTemporaryDir work;
    std::printf("%-24s %4s %7s %10s %10s %7s %14s %9s\n", "deck", "N", "pieces", "native", "copy", "ratio",
                "LibreOffice", "speed-up");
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
        double throughOffice = -1;
        if (office) {
            auto viaOffice = drennic::engine::MakeEngineAutomation({.openDocumentNatively = false});
            {  // starts LibreOffice: the split's time is the route's own
                auto warmUp = viaOffice->CreateObject(QStringLiteral("PowerPoint.Application"));
                warmUp->Presentations()->Open(deck)->Close();
                warmUp->Quit();
            }
            throughOffice = Seconds([&] { SplitInto(*viaOffice, deck, n, work.filePath(QStringLiteral("office"))); });
            viaOffice->EndJob();
        }
        std::printf("%-24s %4d %7lld %9.3fs %9.3fs %6.1fx", qPrintable(QFileInfo(deck).fileName().right(24)), n,
                    static_cast<long long>(pieces.size()), split, copy, split / copy);
        if (throughOffice >= 0)
            std::printf(" %13.2fs %8.0fx\n", throughOffice, throughOffice / split);
        else
            std::printf(" %14s %9s\n", "(not installed)", "-");
    }
    return 0;
}
