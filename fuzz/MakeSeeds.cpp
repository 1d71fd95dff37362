// Writes the fuzzers' seed corpora: small decks of the fixture builder, as packages (for the package
// fuzzer) and as part lists (for the parts fuzzer), and the starts of each kind of file the content
// sniffer tells apart (for the sniff fuzzer).
// Usage: fuzz_seeds <package-seed-folder> <parts-seed-folder> <sniff-seed-folder>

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

QByteArray Utf16(const char* text) {
    QByteArray out;
    for (const char* c = text; *c; ++c) out.append(*c).append('\0');
    return out;
}

// A compound file's header sector followed by a directory sector naming one stream.
QByteArray CompoundFileStart(const char* stream) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(512, '\0');
    QByteArray entry = Utf16("Root Entry");
    entry.resize(128, '\0');
    QByteArray named = Utf16(stream);
    named.resize(128, '\0');
    return bytes + entry + named;
}

std::vector<std::pair<QString, QByteArray>> SniffSeeds(const QString& packageSeed) {
    const QByteArray mime("application/vnd.oasis.opendocument.presentation");
    QFile package(packageSeed);
    package.open(QIODevice::ReadOnly);
    QByteArray odp;
    const QString odpPath = packageSeed + QStringLiteral(".odp");
    if (drennic::fuzz::WriteStoredPackage({{"mimetype", mime}, {"content.xml", "<office:document-content/>"}},
                                          odpPath)) {
        QFile file(odpPath);
        if (file.open(QIODevice::ReadOnly)) odp = file.readAll();
        QFile::remove(odpPath);
    }
    return {
        {QStringLiteral("legacy.ppt"), CompoundFileStart("PowerPoint Document")},
        {QStringLiteral("encrypted.ppt"), CompoundFileStart("EncryptedPackage")},
        {QStringLiteral("word.doc"), CompoundFileStart("WordDocument")},
        {QStringLiteral("package.pptx"), package.readAll()},
        {QStringLiteral("document.odp"), odp},
        {QStringLiteral("flat.fodp"), "<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"" + mime + "\"/>"}};
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds <package-seed-folder> <parts-seed-folder> <sniff-seed-folder>\n");
        return 2;
    }
    const QDir packages(QString::fromLocal8Bit(argv[1]));
    const QDir parts(QString::fromLocal8Bit(argv[2]));
    const QDir sniffs(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(packages.path());
    QDir().mkpath(parts.path());
    QDir().mkpath(sniffs.path());
    for (const auto& [name, spec] : SeedDecks()) {
        const QString deck = packages.filePath(name + QStringLiteral(".pptx"));
        drennic::fixtures::BuildDeck(spec, deck);
        QFile list(parts.filePath(name + QStringLiteral(".parts")));
        if (!list.open(QIODevice::WriteOnly)) return 1;
        list.write(drennic::fuzz::FormatPartList(drennic::fuzz::ReadPackageParts(deck)));
    }
    for (const auto& [name, bytes] : SniffSeeds(packages.filePath(QStringLiteral("plain1.pptx"))))
        if (!WriteFile(sniffs.filePath(name), bytes)) return 1;
    return 0;
}
