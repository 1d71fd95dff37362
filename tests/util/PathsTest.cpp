#include "util/Paths.h"

#include "core/Failure.h"
#include "support/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

// Cases are written with "\" and turned into the platform's separator.
QString P(const char* text) {
    QString path = QString::fromUtf8(text);
    path.replace(u'\\', PathSeparator());
    return path;
}

struct Case {
    const char* input;
    const char* expected;
};

void ExpectAll(QString (*routine)(const QString&), std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(routine(P(c.input)), P(c.expected)) << c.input;
}

TEST(Paths, GetFileNameAndFolderPartSplitAtTheLastSeparator) {
    ExpectAll(GetFileName, {{"D:\\Out\\Deck.pptx", "Deck.pptx"},
                            {"Deck.pptx", "Deck.pptx"},
                            {"D:\\Out\\", ""},
                            {"", ""},
                            {"\\\\server\\share\\a.b.ppt", "a.b.ppt"}});
    ExpectAll(
        GetFolderPart,
        {{"D:\\Out\\Deck.pptx", "D:\\Out\\"}, {"Deck.pptx", ""}, {"D:\\Out\\", "D:\\Out\\"}, {"", ""}, {"\\x", "\\"}});
}

TEST(Paths, ExtensionRoutinesUseTheLastDot) {
    ExpectAll(RemoveExtension, {{"Deck.pptx", "Deck"},
                                {"Deck.final.pptx", "Deck.final"},
                                {".pptx", ".pptx"},
                                {"a.", "a"},
                                {"Deck", "Deck"},
                                {"", ""},
                                {"..x", "."}});
    ExpectAll(GetExtension, {{"Deck.pptx", "pptx"},
                             {"Deck.final.pptx", "pptx"},
                             {".pptx", "pptx"},
                             {"Deck.", ""},
                             {"Deck", "Deck"},
                             {"", ""}});
}

TEST(Paths, ZeroPadPadsInFrontAndNeverCuts) {
    const struct {
        std::int32_t n, width;
        const char* expected;
    } cases[] = {{7, 4, "0007"}, {123456, 4, "123456"}, {0, 0, "0"},
                 {0, 1, "0"},    {-5, 4, "00-5"},       {12345, 5, "12345"},
                 {7, -3, "7"},   {3, 4, "0003"},        {-2147483647 - 1, 4, "-2147483648"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeroPad(c.n, c.width), QString::fromLatin1(c.expected)) << c.n << " " << c.width;
    EXPECT_THROW(ZeroPad(1, 2147483647), Failure);
}

TEST(Paths, MakePieceNameJoinsFolderBaseNumberAndExtension) {
    const struct {
        const char* path;
        std::int32_t i;
        const char* expected;
    } cases[] = {{"C:\\Talks\\Deck.pptx", 3, "C:\\Talks\\Deck-0003.pptx"},
                 {"C:\\Talks\\Deck.final.pptx", 3, "C:\\Talks\\Deck.final-0003.pptx"},
                 {"C:\\Talks\\Deck", 3, "C:\\Talks\\Deck-0003.Deck"},
                 {"C:\\Talks\\Deck.pptx", 12345, "C:\\Talks\\Deck-12345.pptx"},
                 {"Deck.ppt", 1, "Deck-0001.ppt"},
                 {"C:\\Talks\\.pptx", 2, "C:\\Talks\\.pptx-0002.pptx"}};
    for (const auto& c : cases) EXPECT_EQ(MakePieceName(P(c.path), c.i), P(c.expected)) << c.path;
}

TEST(Paths, CollapseBackslashesHalvesPairs) {
    ExpectAll(CollapseBackslashes, {{"D:\\Out\\\\Deck-0001.pptx", "D:\\Out\\Deck-0001.pptx"},
                                    {"D:\\Out\\\\\\Deck", "D:\\Out\\\\Deck"},
                                    {"D:\\\\\\\\Deck", "D:\\\\Deck"},
                                    {"", ""},
                                    {"plain", "plain"}});
}

TEST(Paths, CollapseBackslashesKeepsTheLeadingSeparatorsOfThePlatform) {
    // Windows keeps two (a network path); elsewhere one (the root).
#ifdef Q_OS_WIN
    const bool two = true;
#else
    const bool two = false;
#endif
    const struct {
        const char* input;
        const char* windows;
        const char* elsewhere;
    } cases[] = {{"\\\\\\server\\share\\x", "\\\\server\\share\\x", "\\server\\share\\x"},
                 {"\\\\server\\\\share\\\\x", "\\\\server\\share\\x", "\\server\\share\\x"},
                 {"\\\\server\\share", "\\\\server\\share", "\\server\\share"},
                 {"\\single\\\\x", "\\\\single\\x", "\\single\\x"},
                 {"\\", "\\\\", "\\"},
                 {"\\\\\\", "\\\\", "\\"}};
    for (const auto& c : cases) EXPECT_EQ(CollapseBackslashes(P(c.input)), P(two ? c.windows : c.elsewhere)) << c.input;
}

TEST(Paths, ListHasItemComparesExactly) {
    const QStringList rows = {P("C:\\a.ppt"), P("C:\\B.ppt")};
    EXPECT_TRUE(ListHasItem(rows, P("C:\\B.ppt")));
    EXPECT_FALSE(ListHasItem(rows, P("C:\\b.ppt")));
    EXPECT_FALSE(ListHasItem(rows, P("C:\\a.ppt ")));
    EXPECT_FALSE(ListHasItem({}, QString()));
}

class FileProbes : public ::testing::Test {
protected:
    QString Make(const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return QDir::toNativeSeparators(path);
    }
    QTemporaryDir dir;
    testing::ScriptedHost host;
};

TEST_F(FileProbes, FileAndFolderExistence) {
    const QString file = Make(QStringLiteral("a.ppt"));
    const QString folder = QDir::toNativeSeparators(dir.path());
    const QString missing = folder + PathSeparator() + QStringLiteral("missing.ppt");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_TRUE(FolderExists(folder + PathSeparator()));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(missing));
    EXPECT_FALSE(FolderExists(QString()));
}

TEST_F(FileProbes, RemoveFileYieldsDeletesAndIgnoresMissingFiles) {
    const QString file = Make(QStringLiteral("a.ppt"));
    RemoveFile(host, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(host.yields, 1);
    EXPECT_NO_THROW(RemoveFile(host, file));
    EXPECT_EQ(host.yields, 2);
}

TEST_F(FileProbes, ForceDeleteFileDeletesReadOnlyFilesAndFailsOnMissingOnes) {
    const QString file = Make(QStringLiteral("locked.ppt"));
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    ForceDeleteFile(file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_THROW(ForceDeleteFile(file), Failure);
    EXPECT_THROW(ForceDeleteFile(QDir::toNativeSeparators(dir.path())), Failure);
}

}  // namespace
}  // namespace drennic
