// Splits a generated 300-slide deck with pictures (and, when given, real decks) through the engine's
// object model into 1-slide and 10-slide pieces, and reports pieces per second, bytes written, peak
// memory and the time a plain copy of the same number of bytes takes on the same disk. Each deck is
// split twice: copy/paste/design only, and with the background carry-over (which exports a PNG of
// every slide with a picture background).
//
// Usage: engine_bench [--given-only] [--copy-only | --background-only] [--pieces N] [--save-generated PATH]
//                     [deck.pptx ...]
// (the pass and size options make a short run to profile, e.g. under callgrind).

#include "BenchDecks.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "fixtures/DeckBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>

namespace {

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QList<qint64> FileSizes(const QStringList& files) {
    QList<qint64> sizes;
    for (const QString& file : files) sizes << QFileInfo(file).size();
    return sizes;
}

// The floor: a plain copy writing the same files as the pieces (one file of each piece's size, each
// closed) on the same disk, from the source's first MiB already in memory. Writing to the page
// cache is fast until the kernel throttles dirty pages, so the copy runs three times (each into a
// fresh folder) and the middle time counts.
double PlainCopySeconds(const QString& source, const QList<qint64>& sizes) {
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    const QByteArray data = in.read(1 << 20);
    QList<double> times;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir folder;  // beside the pieces' folder, on the same disk
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            QFile out(QStringLiteral("%1/copy-%2.bin").arg(folder.path()).arg(i));
            out.open(QIODevice::WriteOnly);
            for (qint64 done = 0; done < sizes[i];) {
                const qint64 n = std::min<qint64>(data.size(), sizes[i] - done);
                out.write(data.constData(), n);
                done += n;
            }
            out.close();
        }
        times << timer.nsecsElapsed() / 1e9;
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

void Run(const QString& deck, int n, bool backgrounds) {
    QTemporaryDir out;
    auto automation = drennic::engine::MakeEngineAutomation();
    QElapsedTimer timer;
    timer.start();
    const QStringList pieces =
        drennic::testing::SplitThroughModel(*automation, deck, n, out.path(), {.carryBackgrounds = backgrounds});
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peakKiB = PeakMemoryKiB();  // before the floor's own buffers
    const QList<qint64> sizes = FileSizes(pieces);
    const qint64 bytes = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    const double floor = PlainCopySeconds(deck, sizes);
    std::printf(
        "%-28s %-11s n=%-3d pieces=%-4lld time=%7.3fs  pieces/s=%8.1f  written=%9.2f MiB  copy floor=%6.3fs  "
        "ratio=%5.2f  peak RSS=%6.1f MiB\n",
        qPrintable(QFileInfo(deck).fileName().left(28)), backgrounds ? "+background" : "copy/paste", n,
        qlonglong(pieces.size()), seconds, pieces.size() / seconds, bytes / 1048576.0, floor,
        seconds / std::max(floor, 1e-9), peakKiB / 1024.0);
}

// Removes "--name value" from the arguments and returns the value ("" when absent).
QString TakeOption(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) return {};
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool givenOnly = args.removeAll(QStringLiteral("--given-only")) > 0;
    const bool copyOnly = args.removeAll(QStringLiteral("--copy-only")) > 0;
    const bool backgroundOnly = args.removeAll(QStringLiteral("--background-only")) > 0;
    const QString onlySize = TakeOption(args, QStringLiteral("--pieces"));
    const QList<int> sizes = onlySize.isEmpty() ? QList<int>{1, 10} : QList<int>{onlySize.toInt()};
    const QString saveGenerated = TakeOption(args, QStringLiteral("--save-generated"));
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("Generated300.pptx"));
    const drennic::fixtures::DeckSpec spec = drennic::bench::PictureDeck(300, 10);
    QStringList decks = args;
    if (!givenOnly) {
        QElapsedTimer build;
        build.start();
        drennic::fixtures::BuildDeck(spec, generated);
        std::printf("generated %s: %.2f MiB in %.2fs\n", qPrintable(QFileInfo(generated).fileName()),
                    QFileInfo(generated).size() / 1048576.0, build.nsecsElapsed() / 1e9);
        decks.prepend(generated);
        if (!saveGenerated.isEmpty()) QFile::copy(generated, saveGenerated);
    }
    QList<bool> passes;
    if (!backgroundOnly) passes << false;
    if (!copyOnly) passes << true;
    for (const QString& deck : decks)
        for (bool backgrounds : passes)
            for (int n : sizes) Run(deck, n, backgrounds);
    return 0;
}
