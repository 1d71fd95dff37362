#include "folders/FileSystemFailure.h"
#include "folders/Probes.h"
#include "folders/Wildcard.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

TEST(Wildcard, MatchesWholeNamesWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Deck.ppt", "*.ppt", true},   {"DECK.PPT", "*.ppt", true},
        {"Deck.pptx", "*.ppt", false}, {"Deck.pptx", "*.p*", true},
        {"Deck", "*.*", true},         {".hidden", "*.*", true},
        {"a.b.c", "*.*", true},        {"Deck.ppt", "*.txt", false},
        {"Deck.ppt", "D?ck.*", true},  {"Dck.ppt", "D?ck.*", false},
        {"Deck", "Deck.*", true},      {"notes.txt", "*.txt", true},
        {"x.ppt", "*..ppt", false},    {"x..ppt", "*..ppt", true},
        {"Ärger.PPT", "ä*.ppt", true}, {"", "*", true},
        {"abc", "a*b*c", true},        {"abcb", "a*b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
}

class FolderFixture : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return QDir::toNativeSeparators(dir.path() + u'/' + relative); }
    QString MakeFile(const QString& relative) {
        QDir().mkpath(QFileInfo(dir.path() + u'/' + relative).absolutePath());
        QFile file(dir.path() + u'/' + relative);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        return Path(relative);
    }
    QString MakeFolder(const QString& relative) {
        EXPECT_TRUE(QDir().mkpath(dir.path() + u'/' + relative));
        return Path(relative);
    }
    QTemporaryDir dir;
};

using FileProbesInFolders = FolderFixture;

TEST_F(FileProbesInFolders, IsAccessibleFileAcceptsOnlyExistingFiles) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "symbolic links are POSIX's fixture (QFile::link makes a shortcut on Windows)";
    const QString file = MakeFile(QStringLiteral("a.ppt"));
    const QString folder = MakeFolder(QStringLiteral("Sub"));
    EXPECT_TRUE(IsAccessibleFile(file));
    EXPECT_FALSE(IsAccessibleFile(folder));
    EXPECT_FALSE(IsAccessibleFile(Path(QStringLiteral("missing.ppt"))));
    EXPECT_FALSE(IsAccessibleFile(QString()));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("gone.ppt")), Path(QStringLiteral("dangling.ppt"))));
    EXPECT_FALSE(IsAccessibleFile(Path(QStringLiteral("dangling.ppt"))));
}

TEST_F(FileProbesInFolders, AttributeNumbersFollowThePlatformRules) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "symbolic links are POSIX's fixture (QFile::link makes a shortcut on Windows)";
    MakeFile(QStringLiteral("a.ppt"));
    MakeFile(QStringLiteral(".hidden.ppt"));
    MakeFolder(QStringLiteral("Sub"));
    MakeFolder(QStringLiteral(".cache"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Sub")), Path(QStringLiteral("SubLink"))));
    const std::pair<const char*, int> cases[] = {
        {"a.ppt", 32},  {".hidden.ppt", 34}, {"Sub", 16},       {"Sub/", 16},
        {".cache", 18}, {".cache/", 18},     {"SubLink", 1040},
    };
    for (const auto& [name, attributes] : cases)
        EXPECT_EQ(FileAttributes(Path(QString::fromLatin1(name))), attributes) << name;
    try {
        FileAttributes(Path(QStringLiteral("missing")));
        ADD_FAILURE() << "no failure for a missing path";
    } catch (const FileSystemFailure& failure) {
        EXPECT_EQ(failure.number(), kErrorFileNotFound);
    }
}

TEST_F(FileProbesInFolders, ListsMatchingFilesSortedWithoutRegardToCase) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "symbolic links are POSIX's fixture (QFile::link makes a shortcut on Windows)";
    for (const char* name : {"b.ppt", "A.ppt", ".hidden.ppt", "c.pptx", "notes.txt"})
        MakeFile(QString::fromLatin1(name));
    MakeFolder(QStringLiteral("sub.ppt"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("sub.ppt")), Path(QStringLiteral("link.ppt"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("gone")), Path(QStringLiteral("dangling.ppt"))));

    const NameList ppt = ListFilesInFolder(dir.path(), QStringLiteral("*.ppt"));
    EXPECT_EQ(ppt.Names(), QStringList({".hidden.ppt", "A.ppt", "b.ppt"}));
    EXPECT_EQ(ppt.LowerBound(), 1);
    EXPECT_EQ(ppt.UpperBound(), 3);
    EXPECT_EQ(ppt.At(1), QStringLiteral(".hidden.ppt"));
    EXPECT_THROW(ppt.At(4), Failure);

    const NameList all = ListFilesInFolder(dir.path() + PathSeparator(), QStringLiteral("*.*"));
    EXPECT_EQ(all.Names(), QStringList({".hidden.ppt", "A.ppt", "b.ppt", "c.pptx", "notes.txt"}));
}

TEST_F(FileProbesInFolders, EmptyMissingAndUnmatchedFoldersGiveAnEmptyList) {
    MakeFile(QStringLiteral("full/a.ppt"));
    MakeFolder(QStringLiteral("empty/Sub"));
    const std::pair<QString, QString> cases[] = {
        {Path(QStringLiteral("empty")), QStringLiteral("*.*")},
        {Path(QStringLiteral("missing")), QStringLiteral("*.*")},
        {Path(QStringLiteral("full")), QStringLiteral("*.doc")},
        {Path(QStringLiteral("full/a.ppt")), QStringLiteral("*.*")},
    };
    for (const auto& [folder, pattern] : cases) {
        const NameList names = ListFilesInFolder(folder, pattern);
        EXPECT_EQ(names.UpperBound(), 0) << folder.toStdString();
        EXPECT_EQ(names.LowerBound(), 0);
        EXPECT_EQ(names.At(0), QString());
    }
}

TEST_F(FileProbesInFolders, ManyFilesAreAllListed) {
    for (int i = 1; i <= 150; ++i) MakeFile(QStringLiteral("f%1.ppt").arg(i, 3, 10, QChar(u'0')));
    const NameList names = ListFilesInFolder(dir.path(), QStringLiteral("*.ppt"));
    EXPECT_EQ(names.LowerBound(), 1);
    ASSERT_EQ(names.UpperBound(), 150);
    EXPECT_EQ(names.At(1), QStringLiteral("f001.ppt"));
    EXPECT_EQ(names.At(150), QStringLiteral("f150.ppt"));
}

}  // namespace
}  // namespace drennic
