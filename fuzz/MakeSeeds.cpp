// Writes the fuzzers' seed corpora: small decks of the fixture builder, a small OpenDocument
// presentation and the decks of a folder given (the example decks beside the program), as packages
// (for the package fuzzer) and as part lists (for the parts fuzzer), and the starts of each kind of
// file the content sniffer tells apart (for the sniff fuzzer).
// Usage: fuzz_seeds <package-seed-folder> <parts-seed-folder> <sniff-seed-folder> [<deck-folder>]
// (the seed folders emptied first)

#include "PartList.h"
#include "fixtures/DeckBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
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

// An OpenDocument presentation of three pages: a picture, an embedded object, jumps between pages,
// a custom show and a start page, the mimetype first (the parts fuzzer stores it, as ODF wants).
drennic::fuzz::PartList OpenDocumentSeed() {
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    const QByteArray content =
        "<office:document-content " + namespaces +
        "><office:body><office:presentation>"
        "<draw:page draw:name=\"P1\"><draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>"
        "<draw:a xlink:href=\"#P3\"><draw:rect/></draw:a><presentation:notes><draw:page-thumbnail "
        "draw:page-number=\"1\"/></presentation:notes></draw:page>"
        "<draw:page draw:name=\"P2\"><draw:frame><draw:text-box><text:p><text:a xlink:href=\"#P1\">back</text:a>"
        "</text:p></draw:text-box></draw:frame></draw:page>"
        "<draw:page draw:name=\"P3\"><draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame></draw:page>"
        "<presentation:settings presentation:start-page=\"P3\" presentation:show=\"S\">"
        "<presentation:show presentation:name=\"S\" presentation:pages=\"P1,P3\"/></presentation:settings>"
        "</office:presentation></office:body></office:document-content>";
    const QByteArray manifest =
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"Pictures/a.png\" manifest:media-type=\"image/png\"/>"
        "<manifest:file-entry manifest:full-path=\"Object 1/\" manifest:media-type=\"\"/>"
        "<manifest:file-entry manifest:full-path=\"Object 1/content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return {{"mimetype", "application/vnd.oasis.opendocument.presentation"},
            {"content.xml", content},
            {"meta.xml", "<office:document-meta " + namespaces +
                             "><office:meta><meta:document-statistic meta:page-count=\"3\"/></office:meta>"
                             "</office:document-meta>"},
            {"Pictures/a.png", "not really a picture"},
            {"Object 1/content.xml", "<office:document-content " + namespaces + "/>"},
            {"META-INF/manifest.xml", manifest}};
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
        {QStringLiteral("binary.ppt"), CompoundFileStart("PowerPoint Document")},
        {QStringLiteral("encrypted.ppt"), CompoundFileStart("EncryptedPackage")},
        {QStringLiteral("word.doc"), CompoundFileStart("WordDocument")},
        {QStringLiteral("package.pptx"), package.readAll()},
        {QStringLiteral("document.odp"), odp},
        {QStringLiteral("flat.fodp"), "<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"" + mime + "\"/>"}};
}

// A seed left from an earlier run would be replayed as if this run had written it.
bool EmptyFolder(const QString& path) { return QDir(path).removeRecursively() && QDir().mkpath(path); }

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WritePartList(const QString& package, const QString& list) {
    return WriteFile(list, drennic::fuzz::FormatPartList(drennic::fuzz::ReadPackageParts(package)));
}

// The presentations of a folder (the example decks beside the program) as package and parts seeds;
// false when it has none.
bool SeedFromFolder(const QDir& decks, const QDir& packages, const QDir& parts) {
    const QFileInfoList found = decks.entryInfoList({QStringLiteral("*.pptx")}, QDir::Files, QDir::Name);
    for (const QFileInfo& deck : found)
        if (!QFile::copy(deck.filePath(), packages.filePath(deck.fileName())) ||
            !WritePartList(deck.filePath(), parts.filePath(deck.completeBaseName() + QStringLiteral(".parts"))))
            return false;
    return !found.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(
            stderr,
            "usage: fuzz_seeds <package-seed-folder> <parts-seed-folder> <sniff-seed-folder> [<deck-folder>]\n");
        return 2;
    }
    const QDir packages(QString::fromLocal8Bit(argv[1]));
    const QDir parts(QString::fromLocal8Bit(argv[2]));
    const QDir sniffs(QString::fromLocal8Bit(argv[3]));
    for (const QDir& folder : {packages, parts, sniffs})
        if (!EmptyFolder(folder.path())) return 1;
    for (const auto& [name, spec] : SeedDecks()) {
        const QString deck = packages.filePath(name + QStringLiteral(".pptx"));
        drennic::fixtures::BuildDeck(spec, deck);
        if (!WritePartList(deck, parts.filePath(name + QStringLiteral(".parts")))) return 1;
    }
    const drennic::fuzz::PartList odf = OpenDocumentSeed();
    if (!WriteFile(parts.filePath(QStringLiteral("opendocument.parts")), drennic::fuzz::FormatPartList(odf))) return 1;
    if (!drennic::fuzz::WriteStoredPackage(odf, packages.filePath(QStringLiteral("opendocument.odp")))) return 1;
    for (const auto& [name, bytes] : SniffSeeds(packages.filePath(QStringLiteral("plain1.pptx"))))
        if (!WriteFile(sniffs.filePath(name), bytes)) return 1;
    if (argc == 5 && !SeedFromFolder(QDir(QString::fromLocal8Bit(argv[4])), packages, parts)) {
        std::fprintf(stderr, "fuzz_seeds: no presentation in %s\n", argv[4]);
        return 1;
    }
    return 0;
}
