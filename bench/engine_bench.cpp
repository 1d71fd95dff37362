// Splits a generated 300-slide deck with pictures (and, when given, real decks) through the engine's
// object model into 1-slide and 10-slide pieces, and reports pieces per second, bytes written, peak
// memory and the time a plain copy of the same number of bytes takes on the same disk. Each deck is
// split twice: copy/paste/design only, and with the background carry-over (which exports a PNG of
// every slide with a picture background).
//
// Usage: engine_bench [--given-only] [deck.pptx ...]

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
#include <cstdio>
#include <sys/resource.h>

namespace {

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

qint64 FolderBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) bytes += info.size();
    return bytes;
}

// Copies `source` into `folder` until `bytes` are written, flushing each copy to the disk.
double PlainCopySeconds(const QString& source, const QString& folder, qint64 bytes, int files) {
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    const QByteArray data = in.readAll();
    const qint64 perFile = std::max<qint64>(1, bytes / std::max(1, files));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files; ++i) {
        QFile out(QStringLiteral("%1/copy-%2.bin").arg(folder).arg(i));
        out.open(QIODevice::WriteOnly);
        for (qint64 done = 0; done < perFile;) {
            const qint64 n = std::min<qint64>(data.size(), perFile - done);
            out.write(data.constData(), n);
            done += n;
        }
        out.close();
    }
    return timer.nsecsElapsed() / 1e9;
}

void Run(const QString& deck, int n, bool backgrounds) {
    QTemporaryDir out;
    auto automation = drennic::engine::MakeEngineAutomation();
    QElapsedTimer timer;
    timer.start();
    const QStringList pieces =
        drennic::testing::SplitThroughModel(*automation, deck, n, out.path(), {.carryBackgrounds = backgrounds});
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 bytes = FolderBytes(out.path());
    QTemporaryDir floorDir;
    const double floor = PlainCopySeconds(deck, floorDir.path(), bytes, int(pieces.size()));
    std::printf("%-28s %-11s n=%-3d pieces=%-4lld time=%7.3fs  pieces/s=%8.1f  written=%9.2f MiB  copy floor=%6.3fs  "
                "ratio=%5.2f  peak RSS=%6.1f MiB\n",
                qPrintable(QFileInfo(deck).fileName().left(28)), backgrounds ? "+background" : "copy/paste", n, qlonglong(pieces.size()), seconds,
                pieces.size() / seconds, bytes / 1048576.0, floor, seconds / std::max(floor, 1e-9),
                PeakMemoryKiB() / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool givenOnly = args.removeAll(QStringLiteral("--given-only")) > 0;
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("Generated300.pptx"));
    drennic::fixtures::DeckSpec spec = drennic::fixtures::PlainDeck(300);
    spec.pictureSide = 480;
    for (std::size_t i = 0; i < spec.slides.size(); ++i) {
        spec.slides[i].picture = true;
        spec.slides[i].notes = i % 3 == 0;
        if (i % 10 == 4) spec.slides[i].background = drennic::fixtures::Background::Picture;
        if (i % 10 == 7) spec.slides[i].background = drennic::fixtures::Background::Gradient;
    }
    QStringList decks = args;
    if (!givenOnly) {
        QElapsedTimer build;
        build.start();
        drennic::fixtures::BuildDeck(spec, generated);
        std::printf("generated %s: %.2f MiB in %.2fs\n", qPrintable(QFileInfo(generated).fileName()),
                    QFileInfo(generated).size() / 1048576.0, build.nsecsElapsed() / 1e9);
        decks.prepend(generated);
    }
    for (const QString& deck : decks)
        for (bool backgrounds : {false, true})
            for (int n : {1, 10}) Run(deck, n, backgrounds);
    return 0;
}
