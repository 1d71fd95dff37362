// Writes the fuzzers' seed corpora: small decks of the fixture builder, as packages (for the package
// fuzzer) and as part lists (for the parts fuzzer).
// Usage: fuzz_seeds <package-seed-folder> <parts-seed-folder>

#include "PartList.h"
#include "fixtures/DeckBuilder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

using drennic::fixtures::DeckSpec;

std::vector<std::pair<QString, DeckSpec>> SeedDecks() {
    DeckSpec small = drennic::fixtures::FeatureDeck();
    small.pictureSide = 4;
    DeckSpec sections = drennic::fixtures::PlainDeck(4);
    sections.sections = true;
    sections.customShow = true;
    return {{QStringLiteral("plain1"), drennic::fixtures::PlainDeck(1)},
            {QStringLiteral("plain5"), drennic::fixtures::PlainDeck(5)},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("features"), small}};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <package-seed-folder> <parts-seed-folder>\n");
        return 2;
    }
    const QDir packages(QString::fromLocal8Bit(argv[1]));
    const QDir parts(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(packages.path());
    QDir().mkpath(parts.path());
    for (const auto& [name, spec] : SeedDecks()) {
        const QString deck = packages.filePath(name + QStringLiteral(".pptx"));
        drennic::fixtures::BuildDeck(spec, deck);
        QFile list(parts.filePath(name + QStringLiteral(".parts")));
        if (!list.open(QIODevice::WriteOnly)) return 1;
        list.write(drennic::fuzz::FormatPartList(drennic::fuzz::ReadPackageParts(deck)));
    }
    return 0;
}
