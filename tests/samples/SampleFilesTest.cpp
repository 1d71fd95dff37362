// "Load Sample/Example Files" and the sample list recorded at the first start, on a real window.
#include "core/Settings.h"
#include "engine/Engine.h"
#include "fixtures/PackageChecker.h"
#include "samples/SampleFiles.h"
#include "shell/Form1.h"
#include "split/FakeModel.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you "
    "can view them before working with them)?");
const QString kKey = QString::fromLatin1(kSampleListKey);

class SampleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.path();
    }

    QString SamplePath(const QString& name) const { return QDir::toNativeSeparators(programFolder + QStringLiteral("/Samples/") + name); }

    void AddSample(const QString& name) {
        QDir().mkpath(programFolder + QStringLiteral("/Samples"));
        QFile file(SamplePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("sample");
    }

    // A window started with the program folder, as the program starts it.
    std::unique_ptr<Form1> Start() {
        auto form = std::make_unique<Form1>(host);
        form->SetProgramFolder(programFolder);
        form->SetAutomation(&automation);
        form->Form_Load();
        return form;
    }

    QString RecordedList() {
        ScriptedHost quiet;
        return UnscrambleText(quiet, GetSetting(QStringLiteral("Snapshot"), QStringLiteral("unset")), kKey);
    }

    static QStringList Rows(const Form1& form) {
        QStringList rows;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) rows << form.ListView1->topLevelItem(i)->text(0);
        return rows;
    }

    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    QString programFolder;
    ScriptedHost host;
    testing::FakeAutomation automation;
};

TEST_F(SampleFiles, WithoutASamplesFolderTheListIsSavedEmptyAndTheButtonStillAsks) {
    auto form = Start();
    EXPECT_EQ(GetSetting(QStringLiteral("Snapshot"), QStringLiteral("unset")), QString());

    host.messageAnswers = {MessageAnswer::No, MessageAnswer::Yes};
    form->PushButton3->click();
    EXPECT_TRUE(Rows(*form).isEmpty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kQuestion);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(host.messages[0].caption.isEmpty());
    EXPECT_TRUE(host.openedFolders.empty());  // No leaves the file browser alone

    form->PushButton3->click();
    ASSERT_EQ(host.openedFolders.size(), 1u);
    EXPECT_EQ(host.openedFolders[0], QDir::toNativeSeparators(programFolder + QStringLiteral("/Samples/")));
}

TEST_F(SampleFiles, TwoSamplesAreRecordedJoinedByOneBarAndAddedOnceOnEveryPress) {
    AddSample(QStringLiteral("B.pptx"));
    AddSample(QStringLiteral("a.pptx"));
    auto form = Start();
    EXPECT_EQ(RecordedList(), SamplePath(QStringLiteral("a.pptx")) + u'|' + SamplePath(QStringLiteral("B.pptx")));

    form->PushButton3->click();
    form->PushButton3->click();
    EXPECT_EQ(Rows(*form), (QStringList{SamplePath(QStringLiteral("a.pptx")), SamplePath(QStringLiteral("B.pptx"))}));
    EXPECT_EQ(host.MessageTexts(), (std::vector<QString>{kQuestion, kQuestion}));
}

TEST_F(SampleFiles, ADeletedSampleIsSkippedSilentlyAndALaterOneIsNotPickedUp) {
    AddSample(QStringLiteral("Gone.pptx"));
    AddSample(QStringLiteral("Kept.pptx"));
    Start();
    const QString recorded = GetSetting(QStringLiteral("Snapshot"), QString());
    ASSERT_TRUE(QFile::remove(SamplePath(QStringLiteral("Gone.pptx"))));
    AddSample(QStringLiteral("Later.pptx"));

    auto form = Start();  // the next start keeps the recorded list
    EXPECT_EQ(GetSetting(QStringLiteral("Snapshot"), QString()), recorded);
    host.messages.clear();
    form->PushButton3->click();
    EXPECT_EQ(Rows(*form), QStringList{SamplePath(QStringLiteral("Kept.pptx"))});
    EXPECT_EQ(host.MessageTexts(), std::vector<QString>{kQuestion});
}

TEST_F(SampleFiles, PathsInAnyScriptAreRecordedAndAdded) {
    programFolder = dir.filePath(QStringLiteral("Дренник 試料 ü"));
    AddSample(QStringLiteral("Доклад.pptx"));
    AddSample(QStringLiteral("発表 1.pptx"));
    auto form = Start();
    form->PushButton3->click();
    EXPECT_EQ(Rows(*form),
              (QStringList{SamplePath(QStringLiteral("Доклад.pptx")), SamplePath(QStringLiteral("発表 1.pptx"))}));
}

TEST_F(SampleFiles, AFailureIsReportedAtLine100) {
    auto form = Start();
    SaveSetting(QStringLiteral("Snapshot"), QString(kScrambleLimit + 1, u'x'));
    host.messages.clear();
    form->PushButton3->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(
        QStringLiteral("Overflow\r\nin Fenmoral2021/08/31.Form1.PushButton3_Click at line 100\r\r")));
}

// An installed program keeps its files in the data folder: with nothing beside it, the samples,
// pointers and skin are found there; what is beside the program comes first.
TEST_F(SampleFiles, AnInstalledProgramFindsItsFilesInTheDataFolderAndPrefersThoseBesideIt) {
    const QString dataFolder = dir.filePath(QStringLiteral("share/drennic"));
    programFolder = dir.filePath(QStringLiteral("bin"));
    const auto put = [](const QString& folder, const QString& name) {
        QDir().mkpath(QFileInfo(folder + u'/' + name).absolutePath());
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    const QStringList names = {QStringLiteral("Samples/Talk.pptx"), QStringLiteral("HAND-M.CUR"),
                               QStringLiteral("drag.ico"), QStringLiteral("x/o.cjs")};
    for (const QString& name : names) put(dataFolder, name);
    QDir().mkpath(programFolder);

    auto form = std::make_unique<Form1>(host);
    form->SetProgramFolder(programFolder);
    form->SetDataFolder(dataFolder);
    form->SetAutomation(&automation);
    form->Form_Load();
    EXPECT_EQ(RecordedList(), QDir::toNativeSeparators(dataFolder + QStringLiteral("/Samples/Talk.pptx")));
    EXPECT_EQ(host.mouseIcons, std::vector<QString>{QDir::toNativeSeparators(dataFolder + QStringLiteral("/HAND-M.CUR"))});
    EXPECT_EQ(form->SkinFile(), QDir::toNativeSeparators(dataFolder + QStringLiteral("/x/o.cjs")));
    host.messageAnswers = {MessageAnswer::Yes};
    form->PushButton3->click();
    EXPECT_EQ(Rows(*form), QStringList{QDir::toNativeSeparators(dataFolder + QStringLiteral("/Samples/Talk.pptx"))});
    EXPECT_EQ(host.openedFolders, std::vector<QString>{QDir::toNativeSeparators(dataFolder + QStringLiteral("/Samples/"))});

    for (const QString& name : names) {
        const QString top = name.section(u'/', 0, 0);
        EXPECT_EQ(form->FolderHolding(top), dataFolder) << name.toStdString();
        put(programFolder, name);
        EXPECT_EQ(form->FolderHolding(top), programFolder) << name.toStdString();
        EXPECT_EQ(form->ProgramFile(name), QDir::toNativeSeparators(programFolder + u'/' + name));
    }
    EXPECT_EQ(form->FolderHolding(QStringLiteral("nowhere")), programFolder);
}

// A first start with the samples the build places beside the program: they are valid decks, and
// they are listed, added and split into valid pieces.
TEST(BuiltSamples, FirstStartLoadsThemAndSplitsThemIntoValidPieces) {
    const QDir samples(QString::fromUtf8(DRENNIC_PROGRAM_DIR) + QStringLiteral("/Samples"));
    for (const QString& deck : samples.entryList(QDir::Files)) {
        SCOPED_TRACE(deck.toStdString());
        const QStringList problems = fixtures::CheckPackage(samples.filePath(deck)).problems;
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("; ")).toStdString();
    }

    testing::ScopedSettingsStore store;
    QTemporaryDir out;
    ScriptedHost host;
    host.clockStepPerYield = 1;
    const auto engine = engine::MakeEngineAutomation();
    Form1 form(host);
    form.SetProgramFolder(QString::fromUtf8(DRENNIC_PROGRAM_DIR));
    form.SetAutomation(engine.get());
    form.Form_Load();
    form.PushButton3->click();
    const int decks = form.ListView1->topLevelItemCount();
    EXPECT_GE(decks, 3);
    EXPECT_LE(decks, 5);

    form.Combo1->setCurrentIndex(5);  // " Split every 10 slides"
    form.Text1->setText(out.path());
    form.PushButton2->click();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, QStringLiteral("Done."));
    EXPECT_EQ(host.messages.size(), 2u) << host.messages.front().text.toStdString();

    const QStringList pieces = QDir(out.path()).entryList(QDir::Files);
    EXPECT_GE(pieces.size(), decks);
    for (const QString& piece : pieces) {
        SCOPED_TRACE(piece.toStdString());
        EXPECT_TRUE(fixtures::CheckPackage(out.filePath(piece)).problems.isEmpty());
    }
    const QStringList longDeck = pieces.filter(QStringLiteral("Garden Birds-"));
    ASSERT_EQ(longDeck.size(), 3);
    const int expectedSlides[] = {10, 10, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fixtures::CheckPackage(out.filePath(longDeck[i])).slideParts.size(), expectedSlides[i]);
}

}  // namespace
}  // namespace drennic
