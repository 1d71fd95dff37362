#include "filelist/AddFiles.h"
#include "core/ErrorReport.h"
#include "filelist/ListEditing.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

QString P(const char* text) {
    QString path = QString::fromUtf8(text);
    path.replace(u'\\', PathSeparator());
    return path;
}

TEST(DialogResultPaths, SinglePathAsGivenSeveralJoinedWithTheFolder) {
    const QChar nul(0);
    const std::pair<QString, QStringList> cases[] = {
        {QString(), {}},
        {P("C:\\Talks\\\\odd name.ppt"), {P("C:\\Talks\\\\odd name.ppt")}},
        {P("C:\\Talks") + nul + "b.ppt" + nul + "a.ppt", {P("C:\\Talks\\b.ppt"), P("C:\\Talks\\a.ppt")}},
        {P("C:\\") + nul + "a.ppt" + nul + "b.ppt", {P("C:\\a.ppt"), P("C:\\b.ppt")}},
        {P("C:\\Talks\\") + nul + "a.ppt", {P("C:\\Talks\\a.ppt")}},
    };
    for (const auto& [result, paths] : cases) EXPECT_EQ(DialogResultPaths(result), paths) << result.toStdString();
}

RowList Rows(std::initializer_list<const char*> texts) {
    RowList rows;
    for (const char* text : texts) rows.Add(QString::fromLatin1(text));
    return rows;
}

TEST(DragOverRow, ExchangesTextsWithTheRowUnderThePointer) {
    RowList stepwise = Rows({"A", "B", "C", "D"});
    int drag = DragOverRow(stepwise, 1, 2);
    drag = DragOverRow(stepwise, drag, 3);
    EXPECT_EQ(stepwise.Texts(), QStringList({"B", "C", "A", "D"}));
    EXPECT_EQ(drag, 3);
    EXPECT_EQ(stepwise.SelectedIndex(), 3);

    RowList jump = Rows({"A", "B", "C", "D"});
    EXPECT_EQ(DragOverRow(jump, 1, 4), 4);
    EXPECT_EQ(jump.Texts(), QStringList({"D", "B", "C", "A"}));
}

TEST(DragOverRow, SameTextNoTargetOrNoDraggedRowChangeNothing) {
    const std::pair<int, int> cases[] = {{1, 1}, {1, 3}, {0, 2}, {2, 0}};
    for (const auto& [drag, target] : cases) {
        RowList rows = Rows({"A", "B", "A"});
        EXPECT_EQ(DragOverRow(rows, drag, target), 0) << drag << "->" << target;
        EXPECT_EQ(rows.Texts(), QStringList({"A", "B", "A"}));
        EXPECT_EQ(rows.SelectedIndex(), 0);
    }
}

TEST(AutoScrollRow, ScrollsOnlyNearTheListsOwnEdges) {
    // Height 100, band 10, 5 rows.
    const struct {
        int y, target, expected;
    } cases[] = {{5, 3, 2}, {5, 1, 0}, {10, 3, 0}, {50, 3, 0}, {89, 3, 0}, {90, 3, 4}, {95, 5, 0}, {-3, 2, 1}};
    for (const auto& c : cases) EXPECT_EQ(AutoScrollRow(c.y, 100, 10, c.target, 5), c.expected) << c.y;
}

class FolderTree : public ::testing::Test {
protected:
    void MakeFile(const QString& relative) {
        QDir().mkpath(QFileInfo(dir.path() + u'/' + relative).absolutePath());
        QFile file(dir.path() + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Path(const QString& relative = QString()) const {
        const QString root = QDir::toNativeSeparators(dir.path());
        return relative.isEmpty() ? root : root + PathSeparator() + QDir::toNativeSeparators(relative);
    }
    QTemporaryDir dir;
    testing::ScriptedHost host;
    RowList rows;
};

TEST_F(FolderTree, AddsFilesFolderByFolderLevelByLevelWithTheSkipRules) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "symbolic links are POSIX's fixture (QFile::link makes a shortcut on Windows)";
    for (const char* name : {"T/b.ppt", "T/A.ppt", "T/~$A.ppt", "T/.hidden.ppt", "T/notes.txt", "T/Sub/c.pptx",
                             "T/Sub/Deep/d.ppt", "T/Other/e.ppt"})
        MakeFile(QString::fromLatin1(name));
    QFile::link(Path("T/gone.ppt"), Path("T/dangling.ppt"));
    AddFolderTreeFiles(host, rows, Path("T"), QStringLiteral("*.*"));
    EXPECT_EQ(rows.Texts(), QStringList({Path("T/A.ppt"), Path("T/b.ppt"), Path("T/notes.txt"), Path("T/Other/e.ppt"),
                                         Path("T/Sub/c.pptx"), Path("T/Sub/Deep/d.ppt")}));

    RowList ppt;
    AddFolderTreeFiles(host, ppt, Path("T"), QStringLiteral("*.ppt"));
    EXPECT_EQ(ppt.Texts(),
              QStringList({Path("T/A.ppt"), Path("T/b.ppt"), Path("T/Other/e.ppt"), Path("T/Sub/Deep/d.ppt")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderTree, AFolderEndingWithItsSeparatorGetsNoSecondOne) {
    MakeFile(QStringLiteral("a.ppt"));
    AddFolderTreeFiles(host, rows, Path() + PathSeparator(), QStringLiteral("*.ppt"));
    EXPECT_EQ(rows.Texts(), QStringList({Path("a.ppt")}));
}

TEST_F(FolderTree, DropAddsFilesAsGivenAndEachFolderTreeOnce) {
    for (const char* name : {"A/a.ppt", "A/~$a.ppt", "A/Sub/b.pptx", "B/c.ppt", "loose.txt"})
        MakeFile(QString::fromLatin1(name));
    const QString missing = Path("missing.ppt");
    AddDroppedPaths(host, rows, {Path("loose.txt"), Path("A"), missing, Path("B")});
    EXPECT_EQ(rows.Texts(),
              QStringList({Path("loose.txt"), Path("A/a.ppt"), Path("A/Sub/b.pptx"), missing, Path("B/c.ppt")}));
}

// Rows that refuse one text, standing for a row that cannot be added.
class RefusingRows : public RowList {
public:
    explicit RefusingRows(QString refused) : refused_(std::move(refused)) {}
    void Add(const QString& text) override {
        if (text.endsWith(refused_)) throw Failure(FailureKind::Other, QStringLiteral("Out of memory"));
        RowList::Add(text);
    }

private:
    QString refused_;
};

TEST_F(FolderTree, AFailingDropEntryIsGivenUpAndTheRestAdded) {
    for (const char* name : {"A/a.ppt", "A/bad.ppt", "A/c.ppt"}) MakeFile(QString::fromLatin1(name));
    RefusingRows refusing(QStringLiteral("bad.ppt"));
    AddDroppedPaths(host, refusing, {Path("first.ppt"), Path("A"), Path("bad.ppt"), Path("last.ppt")});
    // The folder's listing ends at its failing file; the other dropped entries still come.
    EXPECT_EQ(refusing.Texts(), QStringList({Path("first.ppt"), Path("A/a.ppt"), Path("last.ppt")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderTree, AddAllReportsAFailingFileAndGoesOnWithTheNext) {
    testing::ScopedSettingsStore settings;
    for (const char* name : {"a.ppt", "bad.ppt", "c.ppt"}) MakeFile(QString::fromLatin1(name));
    host.inputAnswers = {QStringLiteral("ppt")};
    host.folderAnswers = {Path()};
    RefusingRows refusing(QStringLiteral("bad.ppt"));
    AddAllFilesInFolder(host, refusing);
    EXPECT_EQ(refusing.Texts(), QStringList({Path("a.ppt"), Path("c.ppt")}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              ErrorReportText(StepReport{.description = QStringLiteral("Out of memory"),
                                         .routine = QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton4_Click "),
                                         .step = 124}));
    EXPECT_EQ(host.MousePointer(), kPointerDefault);
}

}  // namespace
}  // namespace drennic
