// Writes the seeds of PowerPoint 97-2003 decks built from code (BinaryDeck): each deck's root
// streams laid out as a part list, for binary_fuzzer, and each deck whole, as a compound file, for the
// package and sniff fuzzers. A deck the binary route would turn away, or whose piece would leave its
// pictures and summary as they are, would leave that code unfuzzed: the program then fails.
// Usage: binary_seeds <stream-layout-folder> <deck-folder> (both emptied first)

#include "BinaryDeck.h"
#include "PartList.h"
#include "core/Failure.h"
#include "engine/binary/CompoundFile.h"
#include "engine/binary/Background.h"
#include "engine/binary/Document.h"
#include "engine/binary/Piece.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <cstdio>

namespace {

using drennic::fuzz::BinaryBackground;
using drennic::fuzz::BinaryDeckSpec;
using drennic::fuzz::BinarySlide;
using drennic::fuzz::RootStreams;
using namespace drennic::engine::binary;
using drennic::engine::Declined;

BinaryDeckSpec PlainDeck() {
    BinaryDeckSpec deck;
    deck.slides.resize(3);
    return deck;
}

// One slide for each background kind, notes, a picture shape and a colour scheme of a slide's own.
BinaryDeckSpec BackgroundsDeck() {
    BinaryDeckSpec deck;
    for (const BinaryBackground background :
         {BinaryBackground::FollowMaster, BinaryBackground::Solid, BinaryBackground::LinearShade,
          BinaryBackground::CentreShade, BinaryBackground::Pattern, BinaryBackground::Picture,
          BinaryBackground::Texture})
        deck.slides.push_back(BinarySlide{.background = background});
    deck.slides[0].picture = true;
    deck.slides[1].notes = true;
    deck.slides[3].ownScheme = true;
    deck.slides[4].notes = true;
    return deck;
}

// Jumps forward, back and across any cut, a web link, a custom show the show plays.
BinaryDeckSpec LinksDeck() {
    BinaryDeckSpec deck;
    deck.slides.resize(5);
    deck.slides[0] = {.notes = true, .jumpTo = 4};
    deck.slides[1].picture = true;
    deck.slides[2].background = BinaryBackground::Picture;
    deck.slides[3].jumpTo = 2;
    deck.slides[4].jumpTo = 1;
    deck.webLink = true;
    deck.customShow = true;
    return deck;
}

// Saved twice, the second time incrementally; the show plays a range of slides.
BinaryDeckSpec IncrementalDeck() {
    BinaryDeckSpec deck;
    deck.slides.resize(4);
    deck.slides[0].background = BinaryBackground::Solid;
    deck.slides[1] = {.notes = true, .jumpTo = 4};
    deck.slides[3].background = BinaryBackground::Picture;
    deck.slideRange = true;
    deck.incrementalSave = true;
    return deck;
}

// Why the deck would seed the binary route poorly; empty when it seeds it well.
QString Shortcoming(const RootStreams& streams, const BinaryDeckSpec& spec) {
    try {
        const auto deck = Document::Read(CompoundFile::OfRootStreams(streams), QStringLiteral("seed"));
        if (deck->slides().size() != spec.slides.size()) return QStringLiteral("it reads with other slides");
        for (int slide = 0; slide < int(spec.slides.size()); ++slide) MakeSlideBackground(deck, slide);
        const PieceStreams piece = MakePieceStreams(*deck, {0});
        if (!piece.summary) return QStringLiteral("its piece keeps the document summary as it is");
        if (deck->compound().rootStream(kPicturesStream) && !piece.pictures)
            return QStringLiteral("its piece keeps the Pictures stream as it is");
        return {};
    } catch (const Declined& declined) {
        return declined.reason();
    } catch (const drennic::Failure& failure) {
        return failure.description();
    }
}

drennic::fuzz::PartList Layout(const RootStreams& streams) {
    drennic::fuzz::PartList parts;
    for (const auto& [name, bytes] : streams) parts.emplace_back(name.toUtf8(), bytes);
    return parts;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool EmptyFolder(const QString& path) { return QDir(path).removeRecursively() && QDir().mkpath(path); }

bool WriteSeeds(const QString& name, const BinaryDeckSpec& spec, const QDir& layouts, const QDir& decks) {
    const RootStreams streams = BuildBinaryDeck(spec);
    if (const QString shortcoming = Shortcoming(streams, spec); !shortcoming.isEmpty()) {
        std::fprintf(stderr, "binary_seeds: deck %s: %s\n", qPrintable(name), qPrintable(shortcoming));
        return false;
    }
    const QByteArray layout = drennic::fuzz::FormatPartList(Layout(streams));
    if (drennic::fuzz::ParsePartList(layout) != Layout(streams)) {
        std::fprintf(stderr, "binary_seeds: deck %s: a stream holds the layout's separator\n", qPrintable(name));
        return false;
    }
    const QString file = name + QStringLiteral(".ppt");
    if (!WriteFile(layouts.filePath(name + QStringLiteral(".streams")), layout)) return false;
    try {
        CompoundFile::OfRootStreams(streams).write(decks.filePath(file), file);
    } catch (const std::exception&) {
        std::fprintf(stderr, "binary_seeds: %s cannot be written\n", qPrintable(file));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The pictures are drawn into images, which needs no window system.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: binary_seeds <stream-layout-folder> <deck-folder>\n");
        return 2;
    }
    const QString layouts = QString::fromLocal8Bit(argv[1]);
    const QString decks = QString::fromLocal8Bit(argv[2]);
    if (!EmptyFolder(layouts) || !EmptyFolder(decks)) return 1;
    const std::pair<const char*, BinaryDeckSpec> seeds[] = {{"plain", PlainDeck()},
                                                            {"backgrounds", BackgroundsDeck()},
                                                            {"links", LinksDeck()},
                                                            {"incremental", IncrementalDeck()}};
    for (const auto& [name, spec] : seeds)
        if (!WriteSeeds(QString::fromLatin1(name), spec, QDir(layouts), QDir(decks))) return 1;
    return 0;
}
