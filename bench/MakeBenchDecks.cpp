// Writes the decks the whole-process benchmark splits into a folder:
//   Pictures30.pptx            30 slides with a picture each
//   PictureBackgrounds30.pptx  the same 30 slides, each with a picture background of its own
//   PictureBackgrounds300.pptx 300 such slides (about 50 MB)
// The pictures weigh what photographs do (about 70 KB each).
// With --slides N it writes only PicturesN.pptx: N slides with a picture each, every tenth with a
// picture background and every tenth a gradient, notes on every third (about 180 KB a slide), the
// deck the memory figures are taken on.
// With --text-slides N it writes only TextN.pptx: N slides of a title and a line of text each, the
// deck the scaling figures are taken on.
//
// Usage: make_bench_decks FOLDER [--slides N | --text-slides N]

#include "BenchDecks.h"
#include "fixtures/DeckBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int slides = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--slides")); at >= 0 && at + 1 < args.size()) {
        slides = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    int textSlides = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--text-slides")); at >= 0 && at + 1 < args.size()) {
        textSlides = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: make_bench_decks FOLDER [--slides N | --text-slides N]\n");
        return 2;
    }
    const QDir folder(args.front());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.front()));
        return 1;
    }
    if (textSlides > 0) {
        const QString path = folder.filePath(QStringLiteral("Text%1.pptx").arg(textSlides));
        drennic::fixtures::BuildDeck(drennic::fixtures::PlainDeck(textSlides), path);
        std::printf("%s %.1f MiB\n", qPrintable(path), QFileInfo(path).size() / 1048576.0);
        return 0;
    }
    if (slides > 0) {
        const QString path = folder.filePath(QStringLiteral("Pictures%1.pptx").arg(slides));
        drennic::bench::BuildPhotoDeck(drennic::bench::PictureDeck(slides, 10), true, path);
        std::printf("%s %.1f MiB\n", qPrintable(path), QFileInfo(path).size() / 1048576.0);
        return 0;
    }
    const struct {
        const char* name;
        int slides;
        bool backgrounds;
    } decks[] = {{"Pictures30.pptx", 30, false},
                 {"PictureBackgrounds30.pptx", 30, true},
                 {"PictureBackgrounds300.pptx", 300, true}};
    for (const auto& deck : decks) {
        const QString path = folder.filePath(QString::fromLatin1(deck.name));
        drennic::bench::BuildPhotoDeck(drennic::bench::PictureDeck(deck.slides, deck.backgrounds ? 1 : 0),
                                       deck.backgrounds, path);
        std::printf("%s %.1f MiB\n", qPrintable(path), QFileInfo(path).size() / 1048576.0);
    }
    return 0;
}
