// Splits every package deck of the shared corpus through the object model and checks each piece;
// the corpus's bad files must fail cleanly with the right reason.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "fixtures/PackageChecker.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace drennic {
namespace {

// One manifest row reduced to what the tests read. A slides value of -1 means the count column
// held no number.
struct CorpusDeck {
    QString file;
    QString status;
    int slides = -1;
};

QString CorpusDir() { return testing::SourceDir() + QStringLiteral("/../shared/corpus"); }

// Returns an empty list when the manifest can't be opened, which SetUp turns into a skip rather
// than a failure.
std::vector<CorpusDeck> ReadManifest() {
    std::vector<CorpusDeck> decks;
    QFile file(CorpusDir() + QStringLiteral("/manifest.tsv"));
    if (!file.open(QIODevice::ReadOnly)) return decks;
    QTextStream in(&file);
    // The first line is dropped unparsed, so it never becomes a deck.
    in.readLine();
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split(QLatin1Char('\t'));
        // Column 9 is the highest index read below, so a row needs at least ten columns; shorter
        // rows, blank ones included, are passed over.
        if (cols.size() < 10) continue;
        bool ok = false;
        const int slides = cols[7].toInt(&ok);
        decks.push_back({cols[0], cols[9], ok ? slides : -1});
    }
    return decks;
}

// Only the text after the last dot counts, in any letter case: "a.b.PPTX" gives "pptx" and is
// accepted, while "ppt" is not.
bool IsPackageExtension(const QString& file) {
    static const QStringList kExtensions = {"pptx", "pptm", "ppsx", "ppsm", "potx", "potm"};
    return kExtensions.contains(QFileInfo(file).suffix().toLower());
}

// The slides of a package in order, each as its fingerprint.
QList<QByteArray> SlideFingerprints(const QString& path) {
    QList<QByteArray> slides;
    for (const QString& part : fixtures::CheckPackage(path).slideParts)
        slides << fixtures::SlideFingerprint(fixtures::ReadPart(path, part));
    return slides;
}

class CorpusTest : public ::testing::Test {
protected:
    // A piece's slide is the source's slide byte for byte, unless it links to a slide elsewhere.
    static void expectReplicas(const QString& input, const QStringList& pieces) {
        const QStringList sourceSlides = fixtures::CheckPackage(input).slideParts;
        // k runs on across all pieces, so the first slide of the second piece is compared with the
        // source slide after the last one of the first piece.
        int k = 0;
        for (const QString& piece : pieces)
            for (const QString& slide : fixtures::CheckPackage(piece).slideParts) {
                // Guards the index when the pieces hold more slides than the source; the caller's
                // fingerprint comparison reports that case.
                if (k >= sourceSlides.size()) return;
                const QByteArray source = fixtures::ReadPart(input, sourceSlides[k++]);
                // k has already moved on at this point, so skipping a linking slide keeps later
                // slides paired with their own sources.
                if (source.contains("hlinksldjump")) continue;
                EXPECT_TRUE(fixtures::ReadPart(piece, slide) == source) << slide.toStdString() << " changed";
            }
    }

    void SetUp() override {
        decks_ = ReadManifest();
        if (decks_.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
    }
    std::vector<CorpusDeck> decks_;
};

TEST_F(CorpusTest, EveryGoodPackageSplitsIntoValidPiecesKeepingEachSlideOnceInOrder) {
    for (const CorpusDeck& deck : decks_) {
        if (deck.status != QLatin1String("ok") || !IsPackageExtension(deck.file)) continue;
        // The split writes its temporary pictures beside the input's folder: work on a private copy.
        QTemporaryDir work;
        // The extra "in" level gives the deck's folder a parent that belongs to this test alone,
        // so a stray file there can only come from the split.
        QDir(work.path()).mkpath(QStringLiteral("in/deck"));
        const QString input = work.filePath(QStringLiteral("in/deck/") + deck.file);
        // A failed copy ends the whole test, not just this deck.
        ASSERT_TRUE(QFile::copy(CorpusDir() + QStringLiteral("/files/") + deck.file, input));
        const QList<QByteArray> expected = SlideFingerprints(input);
        for (int n : {1, 3}) {
            SCOPED_TRACE((deck.file + QStringLiteral(" at %1").arg(n)).toStdString());
            QTemporaryDir out;
            // Each run gets its own automation, so nothing held by that object carries over
            // between sizes or decks.
            auto automation = engine::MakeEngineAutomation();
            QStringList pieces;
            try {
                pieces = testing::SplitThroughModel(*automation, input, n, out.path(), {.carryBackgrounds = true});
            } catch (const Failure& failure) {
                ADD_FAILURE() << failure.description().toStdString();
                // There are no pieces to check after a failure, so go on to the next size; the
                // failure is already recorded.
                continue;
            }
            // Rounds up, since the last piece may be short: 7 slides at 3 per piece give (7 + 2) /
            // 3 = 3 pieces.
            EXPECT_EQ(pieces.size(), (deck.slides + n - 1) / n);
            QList<QByteArray> seen;
            for (const QString& piece : pieces) {
                const fixtures::PackageCheck check = fixtures::CheckPackage(piece);
                EXPECT_TRUE(check.problems.isEmpty())
                    << QFileInfo(piece).fileName().toStdString() << ": "
                    << check.problems.mid(0, 5).join(QStringLiteral("; ")).toStdString();
                // Fingerprints are gathered in piece order, so the joined list must equal the
                // source's list whatever the piece size.
                seen += SlideFingerprints(piece);
            }
            EXPECT_TRUE(seen == expected) << "slides lost, repeated or out of order";
            expectReplicas(input, pieces);
            // Lists files only, so the "deck" folder itself doesn't count.
            EXPECT_EQ(QDir(work.filePath(QStringLiteral("in"))).entryList(QDir::Files), QStringList())
                << "a temporary picture was left behind";
        }
    }
}

// The manifest lists the PowerPoint 4 deck as corrupt, but LibreOffice opens it: it is split
// through LibreOffice (OfficeProgramTest).
bool IsPowerPoint4Deck(const QString& file) { return file.endsWith(QStringLiteral("pp40only.ppt")); }

TEST_F(CorpusTest, BadFilesFailCleanlyNamingTheReason) {
    // Maps a manifest status to a pattern the failure text must contain; the bar means either
    // wording will do. Decks with a status not listed here, "ok" among them, are skipped.
    const std::map<QString, QString> reasons = {
        {"corrupt", "not a presentation|damaged"}, {"encrypted", "password-protected"}, {"empty", "empty"}};
    for (const CorpusDeck& deck : decks_) {
        auto reason = reasons.find(deck.status);
        if (reason == reasons.end() || IsPowerPoint4Deck(deck.file)) continue;
        SCOPED_TRACE(deck.file.toStdString());
        QTemporaryDir out;
        const QString input = CorpusDir() + QStringLiteral("/files/") + deck.file;
        auto automation = engine::MakeEngineAutomation();
        try {
            testing::SplitThroughModel(*automation, input, 1, out.path());
            // Reached only when the split returns without throwing. The failure is non-fatal, so
            // the remaining decks still run.
            ADD_FAILURE() << "opened a bad file";
        } catch (const Failure& failure) {
            // The message must name the file as well as the reason.
            EXPECT_TRUE(failure.description().contains(QFileInfo(input).fileName()));
            EXPECT_TRUE(failure.description().contains(QRegularExpression(reason->second)))
                << failure.description().toStdString();
        }
        // A failed split must leave nothing in the output folder, not even a partial piece.
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}

}  // namespace
}  // namespace drennic
