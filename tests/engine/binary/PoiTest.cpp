// The pieces engine/binary writes, read by a reader written apart from it: Apache POI's HSLF (through
// poi/PieceReader.java) must open every piece of the corpus's natively taken decks, at 1 and 3
// slides a piece, with the piece's slide count and, slide by slide, what it reads from the source
// deck's slides in order: texts, notes texts, and the pictures of picture shapes and backgrounds
// (which the writer keeps while it drops the pictures no slide of the piece uses).

#include "engine/binary/Corpus.h"
#include "engine/binary/Piece.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace drennic;
namespace dt = drennic::testing;

// A deck as POI reads it: its slides' lines, or why it could not.
struct PoiDeck {
    QString failure;
    QStringList slides;
    int firstNumber = 0;
};

// Reads every file with one run of the reader (the JVM's start costs more than a deck): its
// "deck", "slides", "slide" and "failed" lines by file.
std::map<QString, PoiDeck> ReadWithPoi(const QString& java, const QStringList& files) {
    QProcess reader;
    reader.start(java, QStringList{QStringLiteral("-cp"), QStringLiteral(DRENNIC_POI_SCRATCHPAD_JAR),
                                   dt::SourceDir() + QStringLiteral("/tests/engine/binary/poi/PieceReader.java")} +
                           files);
    const bool finished = reader.waitForFinished(300'000);
    const QString errors = QString::fromUtf8(reader.readAllStandardError());
    EXPECT_TRUE(finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        << errors.toStdString();
    std::map<QString, PoiDeck> decks;
    PoiDeck* deck = nullptr;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n')) {
        const QString value = line.section(u' ', 1);
        if (line.startsWith(QStringLiteral("deck ")))
            deck = &decks[value];
        else if (deck && line.startsWith(QStringLiteral("failed ")))
            deck->failure = value;
        else if (deck && line.startsWith(QStringLiteral("slide ")))
            deck->slides << value;
        else if (deck && line.startsWith(QStringLiteral("first ")))
            deck->firstNumber = value.toInt();
    }
    return decks;
}

TEST(PptPoi, PoiReadsEveryPieceWithItsSlidesTextsAndPicturesInOrder) {
    if (!QFile::exists(dt::CorpusFile(dt::kPptCorpusDecks[0].name)))
        GTEST_SKIP() << "no shared corpus beside the repository";
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty() || !QFile::exists(QStringLiteral(DRENNIC_POI_SCRATCHPAD_JAR)))
        GTEST_SKIP() << "no Java or Apache POI (scripts/install-deps installs default-jre-headless and "
                        "libapache-poi-java)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Piece {
        QString source;
        std::vector<int> slides;
    };
    std::map<QString, Piece> pieces;
    QStringList files;
    int number = 0;
    // Every deck the native route takes; POI 4.0.1 reads each of them (the corrupted one too).
    for (const dt::PptCorpusDeck& deck : dt::kPptCorpusDecks) {
        if (deck.slides <= 0) continue;
        const QString source = dt::CorpusFile(deck.name);
        const auto document = engine::binary::Document::Open(source, QString::fromUtf8(deck.name));
        files << source;
        const QString stem = QStringLiteral("d%1").arg(++number);
        for (int n : {1, 3}) {
            const QStringList written = dt::WritePieces(*document, dir.path(), stem, n);
            const auto plans = dt::PiecePlans(deck.slides, n);
            for (qsizetype p = 0; p < written.size(); ++p) pieces[written[p]] = {source, plans[size_t(p)]};
            files += written;
        }
    }
    const std::map<QString, PoiDeck> read = ReadWithPoi(java, files);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto found = read.find(file);
        ASSERT_NE(found, read.end());
        EXPECT_EQ(found->second.failure, QString());
        const auto piece = pieces.find(file);
        if (piece == pieces.end()) continue;
        const QStringList& sourceSlides = read.at(piece->second.source).slides;
        QStringList expected;
        for (int slide : piece->second.slides) expected << sourceSlides.value(slide);
        EXPECT_EQ(found->second.slides, expected);
    }
}

// With the source's numbering kept, POI reads each piece's first slide number as its first slide's
// number in the source; without, as the source's first.
TEST(PptPoi, PoiReadsTheSourceNumberOfEachPiecesFirstSlideWhenNumberingIsKept) {
    const dt::PptCorpusDeck& deck = dt::kPptCorpusDecks[0];
    if (!QFile::exists(dt::CorpusFile(deck.name))) GTEST_SKIP() << "no shared corpus beside the repository";
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty() || !QFile::exists(QStringLiteral(DRENNIC_POI_SCRATCHPAD_JAR)))
        GTEST_SKIP() << "no Java or Apache POI";
    ASSERT_GE(deck.slides, 3);
    QTemporaryDir dir;
    const QString source = dt::CorpusFile(deck.name);
    const auto document = engine::binary::Document::Open(source, QString::fromUtf8(deck.name));
    const std::pair<std::vector<int>, bool> pieces[] = {{{0}, true}, {{2}, true}, {{1, 2}, true}, {{2}, false}};
    QStringList files{source};
    for (const auto& [slides, keep] : pieces) {
        files << dir.filePath(QStringLiteral("p%1.ppt").arg(files.size()));
        engine::binary::WritePiece(*document, slides, files.back(), {.keepNumbering = keep});
    }
    const std::map<QString, PoiDeck> read = ReadWithPoi(java, files);
    const int first = read.at(source).firstNumber;
    const int expected[] = {first, first + 2, first + 1, first};
    for (std::size_t i = 0; i < std::size(pieces); ++i)
        EXPECT_EQ(read.at(files[qsizetype(i + 1)]).firstNumber, expected[i]) << files[qsizetype(i + 1)].toStdString();
}

}  // namespace
