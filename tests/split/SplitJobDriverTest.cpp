// "Start Splitting", the output folder button and the presence check, on a real main window.
#include "core/Failure.h"
#include "engine/Engine.h"
#include "core/Settings.h"
#include "shell/Form1.h"
#include "split/FakeModel.h"
#include "split/SplitTestSupport.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using namespace testing;

const QString kNoFiles = QStringLiteral("No files added.");
const QString kNoFolder = QStringLiteral("Folder does not exist. Please select another folder.");
const QString kDone = QStringLiteral("Done.");
const QString kNotInstalled = QStringLiteral(
    "PowerPoint is not installed on this computer. You need to have it installed to use this software "
    "without error.");

class SplitJobDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        form.SetAutomation(&model);
        form.Form_Load();
        form.Text1->setText(out);
        form.Combo1->setCurrentIndex(1);  // " Split every 2 slides"
        host.clockStepPerYield = 0.5;
        host.messages.clear();
        model.calls.clear();
    }

    // Adds a row for a deck of `slides` plain slides that exists on disk.
    QString AddRow(const QString& name, int slides) {
        const QString path = dir.filePath(QStringLiteral("in/") + name);
        TouchFile(path);
        model.files[path] = PlainDeck(slides);
        auto* row = new QTreeWidgetItem(form.ListView1);
        row->setText(0, path);
        return path;
    }

    // The names of the pieces saved, in save order.
    std::vector<QString> SavedNames() const {
        std::vector<QString> names;
        for (const QString& call : model.CallsOf({"SaveAs"})) names.push_back(GetFileName(call.mid(7)));
        return names;
    }

    ScopedSettingsStore store;
    QTemporaryDir dir;
    QString out;
    ScriptedHost host;
    FakeAutomation model;
    Form1 form{host};
};

TEST_F(SplitJobDriver, ChecksStopTheJobWithTheirMessage) {
    struct Case {
        const char* name;
        bool addRow;
        QString folder;
        bool running;
        std::deque<MessageAnswer> answers;
        QString message;
    };
    const QString aFile = dir.filePath(QStringLiteral("in/Deck.pptx"));
    const Case cases[] = {
        {"empty list", false, out, false, {}, kNoFiles},
        {"missing folder", true, dir.filePath(QStringLiteral("nowhere")), false, {}, kNoFolder},
        {"empty folder text", true, QString(), false, {}, kNoFolder},
        {"folder is a file", true, aFile, false, {}, kNoFolder},
        {"application running, No", true, out, true, {MessageAnswer::No}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.ListView1->clear();
        if (c.addRow) AddRow(QStringLiteral("Deck.pptx"), 3);
        form.Text1->setText(c.folder);
        model.running = c.running;
        host.messageAnswers = c.answers;
        host.messages.clear();
        model.calls.clear();

        form.PushButton2->click();

        ASSERT_EQ(host.messages.size(), 1u);
        const auto& shown = host.messages[0];
        if (!c.message.isEmpty()) {
            EXPECT_EQ(shown.text, c.message);
        }
        EXPECT_EQ(shown.icon, MessageIcon::None);
        EXPECT_TRUE(shown.caption.isEmpty());
        EXPECT_TRUE(model.CallsOf({"CreateObject", "Open"}).empty());
        EXPECT_FALSE(form.IsSplitting);
        EXPECT_EQ(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
    }
}

TEST_F(SplitJobDriver, RunningApplicationAnsweredYesStartsTheJob) {
    AddRow(QStringLiteral("Deck.pptx"), 3);
    model.running = true;
    host.messageAnswers = {MessageAnswer::Yes};
    form.PushButton2_Click();
    ASSERT_EQ(host.MessageTexts().size(), 2u);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(host.MessageTexts()[1], kDone);
    EXPECT_EQ(SavedNames(), (std::vector<QString>{"Deck-0001.pptx", "Deck-0002.pptx"}));
}

TEST_F(SplitJobDriver, ProgressShowsAPercentSignInAFileNameAsItIs) {
    AddRow(QStringLiteral("50% off.pptx"), 1);
    QString shown;
    host.onYield = [&] {
        if (shown.isEmpty()) shown = form.ProgressBar1->text();
    };
    form.PushButton2_Click();
    EXPECT_EQ(shown, QStringLiteral("Processing: 50% off.pptx"));
}

TEST_F(SplitJobDriver, EveryRowIsSplitWithProgressAndAPauseAfterEachFile) {
    AddRow(QStringLiteral("A.pptx"), 3);
    AddRow(QStringLiteral("B.pptx"), 2);
    AddRow(QStringLiteral("C.pptx"), 1);
    std::vector<std::pair<int, QString>> progress;
    host.onYield = [&] {
        const std::pair<int, QString> now{form.ProgressBar1->value(), form.ProgressBar1->text()};
        if (progress.empty() || progress.back() != now) progress.push_back(now);
        EXPECT_EQ(host.MousePointer(), kPointerHourglass);
    };
    int yieldsBeforeDone = -1;
    host.onMessage = [&](const ScriptedHost::Message& m) {
        if (m.text == kDone) yieldsBeforeDone = host.yields;
    };

    form.PushButton2_Click();

    EXPECT_EQ(progress, (std::vector<std::pair<int, QString>>{
                            {33, "Processing: A.pptx"}, {66, "Processing: B.pptx"}, {100, "Processing: C.pptx"}}));
    EXPECT_EQ(SavedNames(), (std::vector<QString>{"A-0001.pptx", "A-0002.pptx", "B-0001.pptx", "C-0001.pptx"}));
    EXPECT_EQ(host.MessageTexts(), std::vector<QString>{kDone});
    // One yield per row, then 2 seconds of pause at half a second per yield, also after the last row.
    EXPECT_EQ(yieldsBeforeDone, 3 * (1 + 4));
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(host.MousePointer(), kPointerDefault);
    EXPECT_FALSE(form.IsSplitting);
    EXPECT_EQ(model.jobsEnded, 1);  // what the application kept running for the job is stopped
}

TEST_F(SplitJobDriver, CustomFrequencyIsAskedOncePerClickAndAgainAfterCancel) {
    AddRow(QStringLiteral("A.pptx"), 7);
    AddRow(QStringLiteral("B.pptx"), 4);
    form.Combo1->setCurrentIndex(15);  // " Custom"
    host.inputAnswers = {QString(), QStringLiteral("3")};

    form.PushButton2_Click();
    EXPECT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[0].prompt, QStringLiteral("Enter every x page:"));
    EXPECT_EQ(host.prompts[0].defaultAnswer, QStringLiteral("10"));
    EXPECT_EQ(SavedNames(),
              (std::vector<QString>{"A-0001.pptx", "A-0002.pptx", "A-0003.pptx", "B-0001.pptx", "B-0002.pptx"}));

    model.calls.clear();
    host.inputAnswers = {QStringLiteral("-1")};  // 0 or less: one piece holding every slide
    form.PushButton2_Click();
    EXPECT_EQ(host.prompts.size(), 3u);
    EXPECT_EQ(SavedNames(), (std::vector<QString>{"A-0001.pptx", "B-0001.pptx"}));
}

TEST_F(SplitJobDriver, UnconvertibleFrequencyIsReportedAndTheFileSplitWithNAsItWas) {
    AddRow(QStringLiteral("A.pptx"), 3);
    form.Combo1->setCurrentIndex(15);
    host.inputAnswers = {QStringLiteral("99999999999")};
    form.PushButton2_Click();
    EXPECT_EQ(ReportedLines(host), std::vector<int>{138});
    EXPECT_TRUE(
        ReportTexts(host)[0].contains(QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton2_Click at line 138")));
    EXPECT_EQ(SavedNames(), std::vector<QString>{"A-0001.pptx"});  // N = 0
    EXPECT_EQ(host.MessageTexts().back(), kDone);
}

// Each file's pieces are linked once its split is over (its source closed, its applications quit);
// a failing link is reported as CutFileByInterval's closing step and the job goes on.
TEST_F(SplitJobDriver, EachFileIsLinkedAfterItsSplitAndALinkFailureIsReportedAtTheClosingStep) {
    const QString a = AddRow(QStringLiteral("A.pptx"), 3);
    const QString b = AddRow(QStringLiteral("B.pptx"), 2);
    model.FailOn(QStringLiteral("LinkPieces"), 1);
    form.PushButton2_Click();
    // app1 is the presence check's.
    EXPECT_EQ(
        model.CallsOf({"Open", "Close", "Quit", "LinkPieces"}),
        (std::vector<QString>{"Open app2 " + a, "Close", "Close", "Quit app3", "Close", "Quit app2", "LinkPieces " + a,
                              "Open app4 " + b, "Close", "Quit app5", "Close", "Quit app4", "LinkPieces " + b}));
    EXPECT_EQ(ReportedLines(host), std::vector<int>{230});
    EXPECT_TRUE(ReportTexts(host)[0].startsWith(QStringLiteral(
        "Injected failure: LinkPieces\r\nin Fenmoral2021/08/31.Powerpoint.CutFileByInterval at line 230")));
    EXPECT_EQ(host.MessageTexts().back(), kDone);
}

TEST_F(SplitJobDriver, SecondClickWhileAJobRunsIsIgnored) {
    AddRow(QStringLiteral("A.pptx"), 2);
    AddRow(QStringLiteral("B.pptx"), 2);
    host.onYield = [&] {
        EXPECT_TRUE(form.IsSplitting);
        form.PushButton2->click();
    };
    form.PushButton2_Click();
    EXPECT_EQ(model.CallsOf({"Open"}).size(), 2u);
    EXPECT_EQ(host.MessageTexts(), std::vector<QString>{kDone});
    EXPECT_FALSE(form.IsSplitting);
}

TEST_F(SplitJobDriver, FlagIsClearedAfterAFailureAndWhenTheProgramEndsMidJob) {
    AddRow(QStringLiteral("A.pptx"), 2);
    form.SetAutomation(nullptr);  // no application: the check at 108 fails and guards the way out
    form.PushButton2_Click();
    EXPECT_EQ(ReportedLines(host), std::vector<int>{108});
    EXPECT_FALSE(form.IsSplitting);

    form.SetAutomation(&model);
    host.onYield = [&] { host.EndProgram(); };
    EXPECT_THROW(form.PushButton2_Click(), ProgramEnded);
    EXPECT_FALSE(form.IsSplitting);
}

TEST_F(SplitJobDriver, PiecesAreNotSavedOverFilesOfTheList) {
    const QString deck = AddRow(QStringLiteral("Deck.pptx"), 2);
    const QString listed = AddRow(QStringLiteral("Deck-0002.pptx"), 1);
    form.Text1->setText(QFileInfo(deck).absolutePath());
    form.Combo1->setCurrentIndex(0);
    form.PushButton2_Click();
    EXPECT_EQ(ReportedLines(host), std::vector<int>{216});
    EXPECT_TRUE(ReportTexts(host)[0].contains(QDir::toNativeSeparators(listed)));
    EXPECT_EQ(model.saved.count(CollapseBackslashes(listed)), 0u);
}

TEST_F(SplitJobDriver, SplitOptionsAreRememberedAsTheyChange) {
    form.Combo1->setCurrentIndex(8);  // " Split every 25 slides"
    EXPECT_EQ(GetSetting(QStringLiteral("Combo1"), QString()), QStringLiteral("8"));
    form.Text1->setText(QStringLiteral("/typed/folder"));
    EXPECT_EQ(GetSetting(QStringLiteral("Text1"), QString()), QStringLiteral("/typed/folder"));
}

TEST_F(SplitJobDriver, OutputFolderButtonKeepsTheChoiceWithOneTrailingSeparator) {
    struct Case {
        const char* name;
        QString picked;
        QString text;
    };
    const QString sep = QDir::separator();
    const Case cases[] = {
        {"plain folder", sep + "work" + sep + "out", sep + "work" + sep + "out" + sep},
        {"root", sep, sep},
    };
    SaveSetting(QStringLiteral("LastFolder"), QStringLiteral("/from/add/folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.folderAnswers = {c.picked};
        form.PushButton6_Click();
        EXPECT_EQ(host.folderRequests.back().title, QStringLiteral("Please select folder:"));
        EXPECT_EQ(host.folderRequests.back().startFolder, QStringLiteral("/from/add/folder"));
        EXPECT_EQ(form.Text1->text(), c.text);
        EXPECT_EQ(GetSetting(QStringLiteral("Text1"), QString()), c.text);
        EXPECT_EQ(GetSetting(QStringLiteral("LastFolderDot"), QString()), c.picked);
        EXPECT_EQ(GetSetting(QStringLiteral("LastFolder"), QString()), QStringLiteral("/from/add/folder"));
    }
    form.PushButton6_Click();  // cancelled
    EXPECT_EQ(form.Text1->text(), sep);
    EXPECT_EQ(GetSetting(QStringLiteral("LastFolderDot"), QString()), sep);
    EXPECT_TRUE(host.messages.empty());
}

// The window with the native engine on copies of real decks: the pieces are written beside nothing
// else in the output folder, and the job ends with "Done.". LibreOffice is out of reach: package and
// PowerPoint 97-2003 decks (the latter with backgrounds of every kind) need no office suite.
TEST(SplitJobWithTheEngine, StartSplittingWritesThePieces) {
    struct Case {
        const char* corpusName;
        const char* name;
        QStringList pieces;
    };
    const Case cases[] = {
        {"ShapeCrawler_ShapeCrawler__tests_ShapeCrawler.DevTests_Assets_021.pptx",
         "Talk.pptx",
         {"Talk-0001.pptx", "Talk-0002.pptx"}},
        {"apache_poi__test-data_slideshow_backgrounds.ppt", "Fills.ppt", {"Fills-0001.ppt", "Fills-0002.ppt"}},
    };
    const QString corpus = SourceDir() + QStringLiteral("/../shared/corpus/files/");
    if (!QFileInfo::exists(corpus + QString::fromUtf8(cases[0].corpusName)))
        GTEST_SKIP() << "no shared corpus beside the repository";
    ScopedSettingsStore store;
    QTemporaryDir dir;
    const QByteArray soffice = qgetenv("DRENNIC_SOFFICE");
    qputenv("DRENNIC_SOFFICE", dir.filePath(QStringLiteral("no/such/soffice")).toUtf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString deck = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFile::copy(corpus + QString::fromUtf8(c.corpusName), deck));
        const QString out = dir.filePath(QStringLiteral("out-") + QString::fromUtf8(c.name));
        QDir().mkpath(out);
        ScriptedHost host;
        host.clockStepPerYield = 0.5;
        const auto engine = engine::MakeEngineAutomation();
        Form1 form(host);
        form.SetAutomation(engine.get());
        form.Form_Load();
        form.Combo1->setCurrentIndex(2);  // " Split every 3 slides"
        form.Text1->setText(out);
        (new QTreeWidgetItem(form.ListView1))->setText(0, deck);

        form.PushButton2->click();

        EXPECT_EQ(QDir(out).entryList(QDir::Files), c.pieces);
        EXPECT_TRUE(ReportTexts(host).empty()) << ReportTexts(host).front().toStdString();
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().text, kDone);
    }
    if (soffice.isNull())
        qunsetenv("DRENNIC_SOFFICE");
    else
        qputenv("DRENNIC_SOFFICE", soffice);
}

TEST(PresenceCheck, MissingApplicationEndsTheProgramWithOneMessage) {
    struct Case {
        const char* name;
        bool hasAutomation;
        bool creationFails;
        bool ends;
    };
    for (const Case& c : {Case{"present", true, false, false}, Case{"creation fails", true, true, true},
                          Case{"no automation at all", false, false, true}}) {
        SCOPED_TRACE(c.name);
        ScopedSettingsStore store;
        ScriptedHost host;
        FakeAutomation model;
        if (c.creationFails) model.FailOn(QStringLiteral("CreateObject"));
        Form1 form(host);
        if (c.hasAutomation) form.SetAutomation(&model);
        form.Form_Load();
        EXPECT_EQ(host.ended, c.ends);
        if (c.ends) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, kNotInstalled);
            EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
            EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
            EXPECT_TRUE(host.messages[0].caption.isEmpty());
        } else {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_TRUE(model.CallsOf({"Quit"}).empty());  // created, released, never told to quit
        }
    }
}

}  // namespace
}  // namespace drennic
