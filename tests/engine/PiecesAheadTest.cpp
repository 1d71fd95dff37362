// A file's planned pieces written ahead of their saves (Automation::WriteAhead): a save takes the
// piece written for exactly its slides, any other save writes as it always does, and nothing
// written for a piece that was not saved so stays behind. The pieces and the reports are those of
// a job that writes every piece when it is saved.

#include "core/Leftovers.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "fixtures/DeckBuilder.h"
#include "split/CutFileByInterval.h"
#include "split/SplitTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace drennic {
namespace {

namespace dt = drennic::testing;

constexpr int kWriters = 2;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of TemporaryBeside's pattern in the folder: pieces being written or written ahead.
QStringList Temporaries(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (IsTemporaryFileName(name)) found << name;
    return found;
}

class PiecesAhead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        input_ = dir_.filePath(QStringLiteral("Deck.pptx"));
        fixtures::BuildDeck(fixtures::FeatureDeck(), input_);
    }

    QString folder(const QString& name) {
        const QString path = dir_.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // The cut of `input` as a job runs it, the file held for the job; the pieces and the reports' texts.
    std::pair<QStringList, std::vector<QString>> cut(int writersAhead, const QString& out, QString input = {}) {
        if (input.isEmpty()) input = input_;
        auto automation = engine::MakeEngineAutomation({.writersAhead = writersAhead});
        const auto held = automation->OpenDeck(input);
        dt::ScriptedHost host;
        const CutResult result = CutFileByInterval(host, *automation, input, 2, out + u'/');
        LinkPiecesOf(host, *automation, input);
        return {result.piecesSaved, dt::ReportTexts(host)};
    }

    model::PieceToSave planned(const QString& out, int number, int first, int last) const {
        return {QStringLiteral("%1/Deck-%2.pptx").arg(out).arg(number, 4, 10, QLatin1Char('0')), first, last};
    }

    QTemporaryDir dir_;
    QString input_;
};

// The two routes that write pieces ahead: a package, and a PowerPoint 97-2003 deck of the corpus
// with pictures.
TEST_F(PiecesAhead, TheCutGivesThePiecesAndReportsOfSavingEachPiece) {
    const QString binary = dt::SourceDir() + QStringLiteral("/../shared/corpus/files/apache_poi__test-data_slideshow_"
                                                             "53446.ppt");
    for (const QString& input : {input_, binary}) {
        SCOPED_TRACE(input.toStdString());
        if (!QFileInfo::exists(input)) continue;  // no shared corpus beside the repository
        const QString name = QFileInfo(input).suffix();
        const auto [saved, savedReports] = cut(0, folder(name + QStringLiteral("-saved")), input);
        const QString out = folder(name + QStringLiteral("-ahead"));
        const auto [ahead, aheadReports] = cut(kWriters, out, input);
        EXPECT_EQ(aheadReports, savedReports);
        ASSERT_EQ(ahead.size(), saved.size());
        ASSERT_FALSE(ahead.isEmpty());
        for (qsizetype i = 0; i < ahead.size(); ++i) {
            EXPECT_EQ(QFileInfo(ahead[i]).fileName(), QFileInfo(saved[i]).fileName());
            EXPECT_TRUE(Bytes(ahead[i]) == Bytes(saved[i])) << ahead[i].toStdString();
        }
        EXPECT_EQ(Temporaries(out), QStringList{});
    }
}

// Pieces are written before any save asks for them; a save takes only the piece planned for its
// own slides, and what no save took is removed once the file's pieces are linked.
TEST_F(PiecesAhead, ASaveTakesOnlyThePiecePlannedForItsSlides) {
    const QStringList saved = dt::SplitThroughModel(*engine::MakeEngineAutomation(), input_, 2, folder("saved"));
    ASSERT_EQ(saved.size(), 4);

    const QString out = folder(QStringLiteral("ahead"));
    auto automation = engine::MakeEngineAutomation({.writersAhead = kWriters});
    const auto held = automation->OpenDeck(input_);
    automation->WriteAhead(input_, {planned(out, 1, 1, 1),    // other slides than its save's
                                    planned(out, 2, 3, 4),    // its save's
                                    planned(out, 9, 1, 2)});  // no save is named so
    QDeadlineTimer deadline(10'000);
    while (Temporaries(out).size() < 3 && !deadline.hasExpired()) QThread::msleep(5);
    ASSERT_EQ(Temporaries(out).size(), 3) << "the pieces were not written ahead";

    const QStringList ahead = dt::SplitThroughModel(*automation, input_, 2, out);
    ASSERT_EQ(ahead.size(), saved.size());
    for (qsizetype i = 0; i < ahead.size(); ++i) EXPECT_TRUE(Bytes(ahead[i]) == Bytes(saved[i])) << i;
    EXPECT_FALSE(QFileInfo::exists(planned(out, 9, 1, 2).target));
    EXPECT_EQ(Temporaries(out), QStringList{});
}

// A piece written ahead that cannot be put in place is saved as it always is, which reports why.
TEST_F(PiecesAhead, APieceThatCannotBePutInPlaceFailsAsItsSaveDoes) {
    const QString savedOut = folder(QStringLiteral("saved"));
    const QString aheadOut = folder(QStringLiteral("ahead"));
    for (const QString& out : {savedOut, aheadOut}) QDir(out).mkdir(QStringLiteral("Deck-0002.pptx"));
    const auto [saved, savedReports] = cut(0, savedOut);
    const auto [ahead, aheadReports] = cut(kWriters, aheadOut);
    ASSERT_FALSE(savedReports.empty());
    std::vector<QString> expected;
    for (const QString& report : savedReports) expected.push_back(QString(report).replace(savedOut, aheadOut));
    EXPECT_EQ(aheadReports, expected);
    EXPECT_EQ(ahead.size(), saved.size());
    EXPECT_EQ(Temporaries(aheadOut), QStringList{});
}

}  // namespace
}  // namespace drennic
