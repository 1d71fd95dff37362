// The same deck split with the same options gives the same pieces, byte for byte, whenever it is
// split: package entries written anew carry the source's times (or SOURCE_DATE_EPOCH), never the
// time of writing. One deck of each native route: a package, an OpenDocument package and a
// PowerPoint 97-2003 compound file.

#include "engine/Engine.h"
#include "fixtures/DeckBuilder.h"
#include "fixtures/PackageChecker.h"
#include "split/CutFileByInterval.h"
#include "split/SplitTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace drennic {
namespace {

namespace dt = drennic::testing;

// The source's entries and file are stamped with these (even seconds: ZIP keeps 2-second steps).
const qint64 kEntriesModified = QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8)).toSecsSinceEpoch();
const qint64 kFileModified = QDateTime(QDate(2013, 10, 11), QTime(12, 13, 14)).toSecsSinceEpoch();
constexpr qint64 kSourceDateEpoch = 1234567890;  // 2009-02-13 23:31:30 UTC

struct RouteDeck {
    const char* route;
    const char* corpusName;  // null: the fixture feature deck
    const char* name;
    const char* writtenEntry;  // an entry every piece writes anew
    const char* copiedEntry;   // an entry every piece copies, as its compressed bytes
};

const RouteDeck kDecks[] = {
    {"package", nullptr, "Deck.pptx", "ppt/presentation.xml", "ppt/tableStyles.xml"},
    {"OpenDocument", "docling-project_docling__tests_data_odf_sources_odf_presentation_01.odp", "Deck.odp",
     "content.xml", "mimetype"},
    {"PowerPoint 97-2003", "apache_poi__test-data_slideshow_backgrounds.ppt", "Deck.ppt", nullptr, nullptr},
};

QString CorpusFile(const char* name) {
    return dt::SourceDir() + QStringLiteral("/../shared/corpus/files/") + QString::fromUtf8(name);
}

// The time a reader of a piece gives back for an entry stamped `seconds` read in UTC.
qint64 UtcReading(qint64 seconds) {
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime).toSecsSinceEpoch();
}

// Waits until ZIP's clock (2-second steps) shows a time after the present one.
void WaitForTheNextZipTime() {
    const qint64 step = QDateTime::currentSecsSinceEpoch() / 2;
    while (QDateTime::currentSecsSinceEpoch() / 2 == step) QThread::msleep(50);
}

class ReproduciblePieces : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(CorpusFile(kDecks[1].corpusName)))
            GTEST_SKIP() << "no shared corpus beside the repository";
    }

    // The deck in its own folder, its entries and file stamped with the times above.
    QString deck(const RouteDeck& d) {
        const QString path = dir_.filePath(QStringLiteral("in/") + QString::fromUtf8(d.name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFileInfo::exists(path)) {
            if (d.corpusName) {
                EXPECT_TRUE(QFile::copy(CorpusFile(d.corpusName), path));
            } else {
                fixtures::BuildDeck(fixtures::FeatureDeck(), path);
            }
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            if (d.writtenEntry) {
                EXPECT_TRUE(fixtures::SetEntryTimes(path, kEntriesModified));
            }
            QFile file(path);
            EXPECT_TRUE(
                file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QDateTime::fromSecsSinceEpoch(kFileModified), QFileDevice::FileModificationTime));
        }
        return path;
    }

    // Splits the deck two slides a piece into `folder` (under the test's folder) as a job does, its
    // pieces linked; returns their paths.
    QStringList split(const RouteDeck& d, const QString& folder) {
        const QString input = deck(d);
        const QString out = dir_.filePath(folder + u'/' + QString::fromUtf8(d.route) + u'/');
        QDir().mkpath(out);
        dt::ScriptedHost host;
        const CutResult result = CutFileByInterval(host, *automation_, input, 2, out);
        LinkPiecesOf(host, *automation_, input);
        EXPECT_EQ(dt::ReportTexts(host), std::vector<QString>{});
        EXPECT_FALSE(result.piecesSaved.isEmpty());
        return result.piecesSaved;
    }

    QTemporaryDir dir_;
    std::unique_ptr<model::Automation> automation_ = engine::MakeEngineAutomation();
};

TEST_F(ReproduciblePieces, SplittingAgainLaterGivesTheSameBytes) {
    const dt::ScopedEnvironmentVariable unset("SOURCE_DATE_EPOCH", std::nullopt);
    std::vector<QStringList> first;
    for (const RouteDeck& d : kDecks) first.push_back(split(d, QStringLiteral("first")));
    WaitForTheNextZipTime();
    for (std::size_t i = 0; i < std::size(kDecks); ++i) {
        SCOPED_TRACE(kDecks[i].route);
        const QStringList second = split(kDecks[i], QStringLiteral("second"));
        ASSERT_EQ(second.size(), first[i].size());
        for (qsizetype p = 0; p < second.size(); ++p) {
            EXPECT_EQ(QFileInfo(second[p]).fileName(), QFileInfo(first[i][p]).fileName());
            QFile a(first[i][p]), b(second[p]);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_TRUE(a.readAll() == b.readAll()) << QFileInfo(second[p]).fileName().toStdString() << " differs";
        }
    }
}

// Without SOURCE_DATE_EPOCH an entry carries the time of the source's entry of that name, or the
// source file's time where the source has none; with it, every entry written anew carries it and
// copied entries keep theirs.
TEST_F(ReproduciblePieces, EntriesCarryTheSourceTimesOrSourceDateEpoch) {
    for (const bool epoch : {false, true}) {
        const dt::ScopedEnvironmentVariable variable(
            "SOURCE_DATE_EPOCH", epoch ? std::optional(QByteArray::number(kSourceDateEpoch)) : std::nullopt);
        for (const RouteDeck& d : kDecks) {
            if (!d.writtenEntry) continue;
            SCOPED_TRACE(std::string(d.route) + (epoch ? " with SOURCE_DATE_EPOCH" : ""));
            QSet<QString> sourceEntries;
            for (const fixtures::PackageEntry& entry : fixtures::PackageEntries(deck(d))) sourceEntries << entry.name;
            for (const QString& piece : split(d, epoch ? QStringLiteral("epoch") : QStringLiteral("source"))) {
                QHash<QString, qint64> times;
                for (const fixtures::PackageEntry& entry : fixtures::PackageEntries(piece)) {
                    times[entry.name] = entry.modified;
                    const qint64 expected = sourceEntries.contains(entry.name) ? kEntriesModified : kFileModified;
                    if (epoch) {
                        EXPECT_TRUE(entry.modified == kEntriesModified ||
                                    entry.modified == UtcReading(kSourceDateEpoch))
                            << entry.name.toStdString();
                    } else {
                        EXPECT_EQ(entry.modified, expected) << entry.name.toStdString();
                    }
                }
                if (!epoch) continue;
                EXPECT_EQ(times.value(QString::fromUtf8(d.writtenEntry)), UtcReading(kSourceDateEpoch));
                EXPECT_EQ(times.value(QString::fromUtf8(d.copiedEntry)), kEntriesModified);
            }
        }
    }
}

}  // namespace
}  // namespace drennic
