// drennic-split --max-size as a user runs it: a deck with a picture on most slides and notes on
// some, as a package and as LibreOffice saves it in the binary and OpenDocument formats.
#include "fixtures/DeckBuilder.h"
#include "office/OfficeSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace drennic;

QJsonObject RunJson(const QStringList& args, int* exitCode = nullptr) {
    QProcess process;
    process.start(QStringLiteral(DRENNIC_SPLIT_PROGRAM),
                  QStringList{QStringLiteral("-q"), QStringLiteral("--json")} + args);
    EXPECT_TRUE(process.waitForFinished(600000)) << args.join(u' ').toStdString();
    if (exitCode) *exitCode = process.exitCode();
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.back()).object();
}

// A PNG of noise, which does not compress: a picture that weighs what its pixels do.
QByteArray NoisyPng(int side, quint32 seed) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList Strings(const QJsonValue& array) {
    QStringList strings;
    for (const QJsonValue& value : array.toArray()) strings << value.toString();
    return strings;
}

class SizeSplit : public ::testing::Test {
protected:
    // Deck.pptx: ten slides, a different picture on each but the fourth (slide 7's much larger),
    // notes on every third; Deck.odp and Deck.ppt as LibreOffice saves it.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        fixtures::DeckSpec spec = fixtures::PlainDeck(10);
        for (int i = 0; i < 10; ++i) {
            spec.slides[std::size_t(i)].picture = i != 3;
            spec.slides[std::size_t(i)].notes = i % 3 == 0;
            spec.slides[std::size_t(i)].image = NoisyPng(i == 6 ? 160 : 60, quint32(i));
        }
        fixtures::BuildDeck(spec, Deck(QStringLiteral("pptx")));
        const QString soffice = office::OfficeSettings::FromEnvironment().soffice;
        if (soffice.isEmpty()) return;
        for (const char* format : {"odp", "ppt"}) {
            QProcess convert;
            convert.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                    QStringLiteral("-env:UserInstallation=") +
                                        QUrl::fromLocalFile(folder->filePath(QStringLiteral("profile"))).toString(),
                                    QStringLiteral("--convert-to"), QLatin1String(format), QStringLiteral("--outdir"),
                                    folder->path(), Deck(QStringLiteral("pptx"))});
            convert.waitForFinished(180000);
        }
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static QString Deck(const QString& extension) { return folder->filePath(QStringLiteral("Deck.") + extension); }

    // The slides of a written piece, as the program counts them.
    static int SlidesOf(const QString& piece) {
        return RunJson({QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("1"),
                        piece})[QStringLiteral("slides")]
            .toInt(-1);
    }

    // The size of the one piece slides first to last give.
    qint64 MergedSize(const QString& deck, int first, int last) {
        const QString out = dir.filePath(QStringLiteral("merged"));
        const QJsonObject merged =
            RunJson({QStringLiteral("--ranges"), QStringLiteral("%1-%2").arg(first).arg(last),
                     QStringLiteral("--links"), QStringLiteral("none"), QStringLiteral("-o"), out, deck});
        const qint64 size = QFileInfo(Strings(merged[QStringLiteral("pieces")]).value(0)).size();
        QDir(out).removeRecursively();
        return size;
    }

    static QTemporaryDir* folder;
    QTemporaryDir dir;
};

QTemporaryDir* SizeSplit::folder = nullptr;

// Over each format and a few limits: the pieces hold the deck's slides in order; each is within
// the limit or a single slide reported as over it; no two neighbours would have fitted in one.
TEST_F(SizeSplit, EveryPieceFitsOrIsOneReportedSlideAndNoNeighboursFitInOne) {
    const qint64 whole = QFileInfo(Deck(QStringLiteral("pptx"))).size();
    for (const QString& extension : {QStringLiteral("pptx"), QStringLiteral("odp"), QStringLiteral("ppt")}) {
        const QString deck = Deck(extension);
        if (!QFileInfo::exists(deck)) {
            // Without LibreOffice there are only the package's pieces to check.
            EXPECT_TRUE(office::OfficeSettings::FromEnvironment().soffice.isEmpty())
                << "LibreOffice did not save the deck as " << extension.toStdString();
            continue;
        }
        for (const qint64 limit : {whole / 2, whole / 4, whole / 8, qint64(1000)}) {
            SCOPED_TRACE(extension.toStdString() + " within " + std::to_string(limit));
            const QString out = dir.filePath(QStringLiteral("out"));
            QDir(out).removeRecursively();
            int exitCode = -1;
            const QJsonObject result = RunJson(
                {QStringLiteral("--max-size"), QString::number(limit), QStringLiteral("-o"), out, deck}, &exitCode);
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(result[QStringLiteral("route")].toString(), QStringLiteral("native"));
            const QStringList pieces = Strings(result[QStringLiteral("pieces")]);
            const QStringList over = Strings(result[QStringLiteral("overLimit")]);
            std::vector<int> firsts;
            int next = 1;
            for (const QString& piece : pieces) {
                const int slides = SlidesOf(piece);
                ASSERT_GT(slides, 0) << piece.toStdString();
                firsts.push_back(next);
                next += slides;
                const bool tooLarge = QFileInfo(piece).size() > limit;
                EXPECT_EQ(tooLarge, over.contains(piece)) << piece.toStdString();
                if (tooLarge) {
                    EXPECT_EQ(slides, 1) << piece.toStdString();
                }
            }
            EXPECT_EQ(next, 11);
            firsts.push_back(next);
            for (std::size_t i = 0; i + 2 < firsts.size(); ++i)
                EXPECT_GT(MergedSize(deck, firsts[i], firsts[i + 2] - 1), limit)
                    << "pieces " << i + 1 << " and " << i + 2;
        }
    }
}

// A dry run's estimates of package pieces come within 5% of what is written.
TEST_F(SizeSplit, DryRunEstimatesPackagePiecesClosely) {
    const QString deck = Deck(QStringLiteral("pptx"));
    const QString limit = QString::number(QFileInfo(deck).size() / 3);
    const QString out = dir.filePath(QStringLiteral("out"));
    const QJsonObject planned =
        RunJson({QStringLiteral("--dry-run"), QStringLiteral("--max-size"), limit, QStringLiteral("-o"), out, deck});
    const QJsonObject written = RunJson({QStringLiteral("--max-size"), limit, QStringLiteral("-o"), out, deck});
    const QJsonArray estimates = planned[QStringLiteral("estimatedSizes")].toArray();
    const QStringList pieces = Strings(written[QStringLiteral("pieces")]);
    EXPECT_EQ(Strings(planned[QStringLiteral("pieces")]), pieces);
    ASSERT_EQ(estimates.size(), pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const double size = double(QFileInfo(pieces[i]).size());
        EXPECT_NEAR(estimates[i].toDouble(), size, size * 0.05) << pieces[i].toStdString();
    }
}

// Pieces LibreOffice would write cannot be planned by size: the file fails with the reason, and
// nothing is written.
TEST_F(SizeSplit, PiecesConvertedByLibreOfficeAreRefused) {
    if (!QFileInfo::exists(Deck(QStringLiteral("odp")))) GTEST_SKIP() << "LibreOffice is not installed";
    const QString out = dir.filePath(QStringLiteral("out"));
    int exitCode = -1;
    const QJsonObject result = RunJson({QStringLiteral("--max-size"), QStringLiteral("1M"), QStringLiteral("--format"),
                                        QStringLiteral("pptx"), QStringLiteral("-o"), out, Deck(QStringLiteral("odp"))},
                                       &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(
        Strings(result[QStringLiteral("failures")]).join(u' ').contains(QStringLiteral("--max-size cannot plan")));
    EXPECT_TRUE(QDir(out).isEmpty());
}

}  // namespace
