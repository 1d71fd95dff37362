// Writes the decks the whole-process benchmark splits into a folder:
//   Pictures30.pptx            30 slides with a picture each
//   PictureBackgrounds30.pptx  the same 30 slides, each with a picture background of its own
//   PictureBackgrounds300.pptx 300 such slides (about 50 MB)
// The pictures weigh what photographs do (about 70 KB each).
//
// Usage: make_bench_decks FOLDER

#include "BenchDecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: make_bench_decks FOLDER\n");
        return 2;
    }
    const QDir folder(args.front());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.front()));
        return 1;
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
