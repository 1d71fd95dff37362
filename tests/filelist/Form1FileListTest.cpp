#include "core/Settings.h"
#include "shell/Form1.h"
#include "split/FakeModel.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"
#include "util/Paths.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace drennic {
namespace {

class Form1FileList : public ::testing::Test {
protected:
    Form1FileList() : form(host) {
        form.SetProgramFolder(programFolder.path());
        form.SetAutomation(&automation);  // the presence check at the end of start-up finds it
        form.Form_Load();
        host.messages.clear();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QWidget* Viewport() const { return form.ListView1->viewport(); }

    void SetRows(const QStringList& texts) {
        form.ListView1->clear();
        for (const QString& text : texts) form.ListView1->addTopLevelItem(new QTreeWidgetItem({text}));
    }
    QStringList Rows() const {
        QStringList texts;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            texts.append(form.ListView1->topLevelItem(i)->text(0));
        return texts;
    }
    void SelectRow(int index) { form.ListView1->setCurrentItem(form.ListView1->topLevelItem(index - 1)); }
    int SelectedRow() const {
        const auto selected = form.ListView1->selectedItems();
        return selected.isEmpty() ? 0 : form.ListView1->indexOfTopLevelItem(selected.front()) + 1;
    }
    // A double-click as the platform delivers it: press, release, then the double-click event.
    void DoubleClick(QPoint at) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
    }
    QPoint RowCenter(int index) const {
        return form.ListView1->visualItemRect(form.ListView1->topLevelItem(index - 1)).center();
    }

    QString MakeFile(const QString& relative) {
        const QString path = data.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QDir::toNativeSeparators(path);
    }
    QString DataPath(const QString& relative = QString()) const {
        const QString root = QDir::toNativeSeparators(data.path());
        return relative.isEmpty() ? root : root + PathSeparator() + QDir::toNativeSeparators(relative);
    }

    testing::ScopedSettingsStore settings;
    QTemporaryDir programFolder;
    QTemporaryDir data;
    testing::ScriptedHost host;
    testing::FakeAutomation automation;
    Form1 form;
};

// ---- Removing rows ----

TEST_F(Form1FileList, DeleteRemovesTheSelectedRowWhateverTheModifiers) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"A", "C"}},         {Qt::Key_Delete, Qt::ShiftModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::ControlModifier, {"A", "C"}},    {Qt::Key_Delete, Qt::AltModifier, {"A", "C"}},
        {Qt::Key_Backspace, Qt::NoModifier, {"A", "B", "C"}}, {Qt::Key_Space, Qt::NoModifier, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SetRows({"A", "B", "C"});
        SelectRow(2);
        QTest::keyClick(form.ListView1, c.key, c.modifiers);
        EXPECT_EQ(Rows(), c.expected) << c.key << " " << c.modifiers;
    }
}

TEST_F(Form1FileList, DoubleClickRemovesTheSelectedRowWhereverItHappens) {
    SetRows({"A", "B", "C"});
    DoubleClick(RowCenter(2));
    EXPECT_EQ(Rows(), QStringList({"A", "C"}));

    // The double-click itself does not look at where it happens.
    SelectRow(1);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, QPoint(5, Viewport()->height() - 5));
    EXPECT_EQ(Rows(), QStringList({"C"}));
}

TEST_F(Form1FileList, EditsOnAnEmptyListOrWithoutSelectionChangeNothing) {
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    DoubleClick(QPoint(5, 5));
    EXPECT_TRUE(Rows().isEmpty());
    SetRows({"A", "B"});
    form.ListView1->clearSelection();
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    EXPECT_EQ(Rows(), QStringList({"A", "B"}));
}

TEST_F(Form1FileList, ClearListEmptiesTheListWithoutAsking) {
    QStringList many;
    for (int i = 0; i < 300; ++i) many.append(QStringLiteral("/talks/deck%1.ppt").arg(i));
    SetRows(many);
    QTest::mouseClick(form.PushButton5, Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Form1FileList, TheBusyPointerBlocksDeleteDoubleClickAndClear) {
    SetRows({"A", "B", "C"});
    SelectRow(2);
    host.SetMousePointer(kPointerHourglass);
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    DoubleClick(RowCenter(2));
    QTest::mouseClick(form.PushButton5, Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C"}));

    host.SetMousePointer(kPointerDefault);
    QTest::mouseClick(form.PushButton5, Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
}

// ---- Dragging rows ----

TEST_F(Form1FileList, DraggingAOverBThenCMovesItToTheThirdRow) {
    SetRows({"A", "B", "C", "D"});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    QTest::mouseMove(Viewport(), RowCenter(2));
    QTest::mouseMove(Viewport(), RowCenter(3));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(3));
    EXPECT_EQ(Rows(), QStringList({"B", "C", "A", "D"}));
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_FALSE(form.IsDragging);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Form1FileList, OneJumpToDExchangesOnlyTheTwoEnds) {
    SetRows({"A", "B", "C", "D"});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    QTest::mouseMove(Viewport(), RowCenter(4));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(4));
    EXPECT_EQ(Rows(), QStringList({"D", "B", "C", "A"}));
}

TEST_F(Form1FileList, RowsWithTheSamePathDoNotExchange) {
    SetRows({"A", "A", "B"});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    QTest::mouseMove(Viewport(), RowCenter(2));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(2));
    EXPECT_EQ(Rows(), QStringList({"A", "A", "B"}));
}

TEST_F(Form1FileList, MovesWithoutAPressOnlyResetThePointer) {
    if (drennic::testing::RunsOnWindows())
        GTEST_SKIP() << "QTest moves the system's pointer on Windows, and the move arrives after the check";
    SetRows({"A", "B"});
    host.SetMousePointer(kPointerCustom);
    QTest::mouseMove(Viewport(), RowCenter(2));
    EXPECT_EQ(host.MousePointer(), kPointerDefault);
    EXPECT_EQ(Rows(), QStringList({"A", "B"}));

    host.SetMousePointer(kPointerHourglass);
    QTest::mouseMove(Viewport(), RowCenter(1));
    EXPECT_EQ(host.MousePointer(), kPointerHourglass);
}

TEST_F(Form1FileList, ADragFromARemovedRowChangesNothing) {
    SetRows({"A", "B", "C"});
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(1));  // A becomes the dragged row
    form.ListView1->clear();
    SetRows({"X", "Y", "Z"});
    // A press below the rows arms the drag without choosing a new row.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(5, Viewport()->height() - 5));
    QTest::mouseMove(Viewport(), RowCenter(2));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(2));
    EXPECT_EQ(Rows(), QStringList({"X", "Y", "Z"}));
}

TEST_F(Form1FileList, ThePressShowsTheDragCursorFromBesideTheProgram) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(programFolder.path() + QStringLiteral("/drag.ico"), "ICO"));
    SetRows({"A", "B"});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(form.IsDragging);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Form1FileList, DraggingNearTheBottomEdgeScrollsTheNextRowIntoView) {
    QStringList many;
    for (int i = 1; i <= 40; ++i) many.append(QStringLiteral("row %1").arg(i));
    SetRows(many);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowCenter(1));
    // Walk down row by row as far as rows can be seen: each step at the bottom edge scrolls the
    // next row into view, so the walk gets past the rows that fit in the list.
    int reached = 1;
    for (int row = 2; row <= 20; ++row) {
        const QPoint center = RowCenter(row);
        if (center.y() >= Viewport()->height()) break;
        QTest::mouseMove(Viewport(), center);
        reached = row;
    }
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowCenter(reached));
    EXPECT_EQ(reached, 20);
    EXPECT_GT(form.ListView1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(Rows()[19], QStringLiteral("row 1"));
    EXPECT_EQ(Rows()[0], QStringLiteral("row 2"));
}

// ---- Dropping files and folders ----

class DropOnList : public Form1FileList {
protected:
    // Sends a drag enter and, when it is accepted, the drop; returns whether it was accepted.
    bool Drop(QMimeData* mime) {
        const QPoint at = QPoint(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &drop);
        return true;
    }
};

TEST_F(DropOnList, FilesAsGivenAndFolderTreesOnceEach) {
    const QString loose = MakeFile(QStringLiteral("notes.txt"));
    for (const char* name : {"A/a.ppt", "A/~$a.ppt", "A/.hidden.ppt", "A/Sub/b.pptx", "B/c.ppt"})
        MakeFile(QString::fromLatin1(name));
    SetRows({"kept"});
    QMimeData mime;
    mime.setUrls(
        {QUrl::fromLocalFile(loose), QUrl::fromLocalFile(data.path() + "/A"), QUrl::fromLocalFile(data.path() + "/B")});
    ASSERT_TRUE(Drop(&mime));
    EXPECT_EQ(Rows(), QStringList({"kept", loose, DataPath("A/a.ppt"), DataPath("A/Sub/b.pptx"), DataPath("B/c.ppt")}));
    EXPECT_TRUE(host.messages.empty());
}

// Files named on the program's command line ("Open With") land in the list as dropped ones do;
// relative names are taken from the folder the program was started in.
TEST_F(DropOnList, StartFilesAreAddedAsDroppedOnes) {
    const QString loose = MakeFile(QStringLiteral("notes.txt"));
    for (const char* name : {"A/a.ppt", "A/~$a.ppt", "A/Sub/b.pptx"}) MakeFile(QString::fromLatin1(name));
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(data.path()));
    form.AddStartFiles({QStringLiteral("notes.txt"), QStringLiteral("A"), QStringLiteral("missing.pptx")});
    QDir::setCurrent(started);
    EXPECT_EQ(Rows(), QStringList({loose, DataPath("A/a.ppt"), DataPath("A/Sub/b.pptx"), DataPath("missing.pptx")}));
}

// What Explorer drops: file URLs of the files' paths, with spaces and letters beyond ASCII, and of
// network shares, whose path keeps both leading separators.
TEST_F(DropOnList, ExplorerDropsOfLocalAndNetworkFilesKeepTheirPaths) {
    const QString local = MakeFile(QStringLiteral("Q1 Überblick/Vortrag ä.pptx"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(local), QUrl(QStringLiteral("file://fileserver/Talks/Deck.pptx"))});
    ASSERT_TRUE(Drop(&mime));
    EXPECT_EQ(Rows(), QStringList({local, QDir::toNativeSeparators(QStringLiteral("//fileserver/Talks/Deck.pptx"))}));
}

TEST_F(DropOnList, DataWithoutFilesCannotBeDropped) {
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    EXPECT_FALSE(Drop(&text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/deck.ppt"))});
    EXPECT_FALSE(Drop(&web));
    EXPECT_TRUE(Rows().isEmpty());
}

// ---- Adding by dialog ----

TEST_F(Form1FileList, TheDialogAsksForSeveralPowerPointFiles) {
    QTest::mouseClick(form.PushButton1, Qt::LeftButton);
    ASSERT_EQ(host.openFileRequests.size(), 1u);
    const OpenFileRequest& request = host.openFileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    EXPECT_EQ(request.filter, QStringLiteral("PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|"));
    EXPECT_TRUE(request.multiSelect);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Form1FileList, DialogResultsBecomeRowsInTheirOrder) {
    const QChar nul(0);
    const QString folder = DataPath(QStringLiteral("Talks"));
    host.openFileAnswers = {DataPath("Deck.pptx"), folder + nul + "b.ppt" + nul + "a.ppt", DataPath("Deck.pptx")};
    for (int click = 0; click < 3; ++click) QTest::mouseClick(form.PushButton1, Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({DataPath("Deck.pptx"), DataPath("Talks/b.ppt"), DataPath("Talks/a.ppt"),
                                   DataPath("Deck.pptx")}));
}

TEST_F(Form1FileList, ASelectionTooLargeForTheDialogPointsToAddAll) {
    SetRows({"A"});
    host.openFileSelectionTooLarge = true;
    QTest::mouseClick(form.PushButton1, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("You've selected too many files to add.\r\r"
                                                    "Please try adding via the \"Add All\" button."));
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(host.messages[0].caption.isEmpty());
    EXPECT_EQ(Rows(), QStringList({"A"}));
}

// ---- Add All File(s) In Folder ----

const QString kExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

TEST_F(Form1FileList, AddAllRemembersExtensionAndFolderAndListsLevelByLevel) {
    for (const char* name : {"a.pptx", "b.ppt", "~$a.pptx", "L1/c.pptx", "L1/L2/d.pptx", "L1/L2/e.txt"})
        MakeFile(QString::fromLatin1(name));
    host.inputAnswers = {QStringLiteral("pptx"), QStringLiteral("txt")};
    host.folderAnswers = {DataPath(), DataPath("L1")};

    QTest::mouseClick(form.PushButton4, Qt::LeftButton);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].prompt, kExtensionPrompt);
    EXPECT_EQ(host.prompts[0].defaultAnswer, QStringLiteral("ppt"));
    ASSERT_EQ(host.folderRequests.size(), 1u);
    EXPECT_EQ(host.folderRequests[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(host.folderRequests[0].startFolder, QString());
    EXPECT_EQ(Rows(), QStringList({DataPath("a.pptx"), DataPath("L1/c.pptx"), DataPath("L1/L2/d.pptx")}));
    EXPECT_EQ(GetSetting(QStringLiteral("Extension"), QString()), QStringLiteral("pptx"));
    EXPECT_EQ(GetSetting(QStringLiteral("LastFolder"), QString()), DataPath());
    EXPECT_EQ(host.pointerHistory, std::vector<int>({kPointerHourglass, kPointerDefault}));

    QTest::mouseClick(form.PushButton4, Qt::LeftButton);
    EXPECT_EQ(host.prompts[1].defaultAnswer, QStringLiteral("pptx"));
    EXPECT_EQ(host.folderRequests[1].startFolder, DataPath());
    EXPECT_EQ(Rows().last(), DataPath("L1/L2/e.txt"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Form1FileList, AddAllPatternsUseTheAnswerUnchanged) {
    for (const char* name : {"a.ppt", "b.pptx", "c..ppt", "readme"}) MakeFile(QString::fromLatin1(name));
    const std::pair<const char*, QStringList> cases[] = {
        {"*", {DataPath("a.ppt"), DataPath("b.pptx"), DataPath("c..ppt"), DataPath("readme")}},
        {"ppt", {DataPath("a.ppt"), DataPath("c..ppt")}},
        {".ppt", {DataPath("c..ppt")}},
        {"doc", {}},
    };
    for (const auto& [answer, expected] : cases) {
        SetRows({});
        host.inputAnswers = {QString::fromLatin1(answer)};
        host.folderAnswers = {DataPath()};
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        EXPECT_EQ(Rows(), expected) << answer;
    }
}

TEST_F(Form1FileList, CancellingThePromptOrThePickerAddsNothing) {
    MakeFile(QStringLiteral("a.ppt"));
    SaveSetting(QStringLiteral("LastFolder"), DataPath());

    QTest::mouseClick(form.PushButton4, Qt::LeftButton);  // prompt cancelled
    EXPECT_TRUE(host.folderRequests.empty());
    EXPECT_EQ(GetSetting(QStringLiteral("Extension"), QStringLiteral("unset")), QStringLiteral("unset"));

    host.inputAnswers = {QStringLiteral("doc")};
    QTest::mouseClick(form.PushButton4, Qt::LeftButton);  // picker cancelled
    EXPECT_EQ(GetSetting(QStringLiteral("Extension"), QString()), QStringLiteral("doc"));
    EXPECT_EQ(GetSetting(QStringLiteral("LastFolder"), QString()), DataPath());
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(host.pointerHistory.empty());
}

TEST_F(Form1FileList, ListEditsWaitWhileAFolderIsListed) {
    MakeFile(QStringLiteral("Sub/a.ppt"));
    SetRows({"A", "B"});
    SelectRow(1);
    host.inputAnswers = {QStringLiteral("ppt")};
    host.folderAnswers = {DataPath()};
    int edits = 0;
    host.onYield = [&] {
        if (edits++ > 0) return;
        QTest::keyClick(form.ListView1, Qt::Key_Delete);
        QTest::mouseClick(form.PushButton5, Qt::LeftButton);
    };
    QTest::mouseClick(form.PushButton4, Qt::LeftButton);
    EXPECT_GT(edits, 0);
    EXPECT_EQ(Rows(), QStringList({"A", "B", DataPath("Sub/a.ppt")}));
    EXPECT_EQ(host.MousePointer(), kPointerDefault);
}

}  // namespace
}  // namespace drennic
