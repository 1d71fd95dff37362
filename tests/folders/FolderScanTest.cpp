#include "folders/FileSystemFailure.h"
#include "folders/FolderScan.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/ScriptedHost.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace drennic {
namespace {

const QString kScanLocation = QStringLiteral("in Ostrevan2021/08/31.AddFolder.GetSubDirectories2016 ");

TEST(HasInvalidCharacters, AcceptsLettersOfAnyScriptAndRejectsControlCodesAndQuestionMarks) {
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral("Talks 2021"), false},
        {QStringLiteral("Über-Prüfung"), false},
        {QStringLiteral("日本語"), false},
        {QStringLiteral("emoji 😀"), false},
        {QStringLiteral("a~!@#$%^&()"), false},
        {QStringLiteral("tab\there"), true},
        {QStringLiteral("x") + QChar(31), true},
        {QStringLiteral("x") + QChar(127), true},
        {QStringLiteral("x") + QChar(0x85), true},
        {QStringLiteral("x") + QChar(159), true},
        {QStringLiteral("x") + QChar(160), false},
        {QStringLiteral("why?"), true},
    };
    for (const auto& [name, invalid] : cases) EXPECT_EQ(HasInvalidCharacters(name), invalid) << name.toStdString();
}

// The real file system with single answers overridden, for what a test cannot arrange on disk:
// denied listings when running as root, names longer than the file system allows, Windows attributes.
class InjectedFolderSystem : public FolderSystem {
public:
    std::map<QString, int> listingFailures;     // folder -> error number
    std::map<QString, int> attributeFailures;   // folder -> error number
    std::map<QString, int> attributes;          // folder -> attribute number
    std::map<QString, QStringList> extraNames;  // folder -> names listed after the real ones
    std::set<QString> roots;

    int Attributes(const QString& folder) override {
        if (auto it = attributeFailures.find(folder); it != attributeFailures.end()) Fail(it->second);
        if (auto it = attributes.find(folder); it != attributes.end()) return it->second;
        return FolderSystem::Attributes(folder);
    }
    bool IsRootFolder(const QString& folder) override {
        return roots.count(folder) > 0 || FolderSystem::IsRootFolder(folder);
    }
    QStringList SubFolderNames(const QString& folder) override {
        if (auto it = listingFailures.find(folder); it != listingFailures.end()) Fail(it->second);
        QStringList names = FolderSystem::SubFolderNames(folder);
        if (auto it = extraNames.find(folder); it != extraNames.end()) names += it->second;
        return names;
    }

private:
    [[noreturn]] static void Fail(int number) { throw FileSystemFailure(number, ErrorDescription(number)); }
};

class FolderScan : public ::testing::Test {
protected:
    // A folder path as the scan keeps it: native separators and one at the end.
    QString F(const QString& relative) const {
        QString path = QDir::toNativeSeparators(dir.path());
        if (!relative.isEmpty()) path += PathSeparator() + QDir::toNativeSeparators(relative);
        return path + PathSeparator();
    }
    void MakeFolders(std::initializer_list<QString> relatives) {
        for (const QString& relative : relatives)
            ASSERT_TRUE(QDir(dir.path()).mkpath(relative)) << relative.toStdString();
    }
    QStringList Scan(QStringList folders, bool recurse = true) {
        GetSubDirectories2016(host, system, folders, recurse);
        return folders;
    }

    QTemporaryDir dir;
    testing::ScriptedHost host;
    InjectedFolderSystem system;
};

TEST_F(FolderScan, EmptyListAndFolderWithoutSubfoldersStayAsTheyAre) {
    EXPECT_EQ(Scan({}), QStringList());
    EXPECT_EQ(host.yields, 0);
    EXPECT_EQ(Scan({F({})}), QStringList({F({})}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, WalksTheTreeLevelByLevel) {
    MakeFolders({"A/C/E", "A/b/D", "A/b/D/deep"});
    const QStringList expected = {F("A"), F("A/b"), F("A/C"), F("A/b/D"), F("A/C/E"), F("A/b/D/deep")};
    EXPECT_EQ(Scan({F("A")}), expected);
    EXPECT_GT(host.yields, 6);
    EXPECT_EQ(Scan({F("A")}, false), QStringList({F("A"), F("A/b"), F("A/C")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, SeveralEntriesComeFirstThenTheirSubfoldersGroupedByParent) {
    MakeFolders({"X/x1", "X/x2", "Y/y1/deep"});
    const QStringList expected = {F("X"), F("Y"), F("X/x1"), F("X/x2"), F("Y/y1"), F("Y/y1/deep")};
    EXPECT_EQ(Scan({F("X"), F("Y")}), expected);
}

TEST_F(FolderScan, SkipsNamesWithInvalidCharactersAndEverythingBeneath) {
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "Windows cannot make the names with characters it refuses";
    const QString control = QStringLiteral("ctl") + QChar(1);
    const QString c1 = QStringLiteral("c1") + QChar(0x85);
    MakeFolders({control + "/below", c1 + "/below", "what?/below", "Ünïcødé/日本", QString(255, u'x')});
    // Sorted without regard to case: "x" comes before "ü".
    const QStringList expected = {F({}), F(QString(255, u'x')), F("Ünïcødé"), F("Ünïcødé/日本")};
    EXPECT_EQ(Scan({F({})}), expected);
}

TEST_F(FolderScan, NamesOf260CharactersAreSkipped) {
    // No file system here holds such names, so the listing reports them.
    MakeFolders({"Long"});
    const QString name259(259, u'n');
    system.extraNames[F("Long")] = {QString(260, u'n'), name259};
    // The 259-character folder is accepted and then skipped because it does not exist.
    EXPECT_EQ(Scan({F("Long")}), QStringList({F("Long")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, OverLongAndMissingEntriesStayWithoutBeingScanned) {
    MakeFolders({"A/B"});
    const QString missing = F("missing");
    QString overLong = F("A");
    overLong += QString(kFolderPathLimit - overLong.size() - 1, u'z') + PathSeparator();
    ASSERT_EQ(overLong.size(), kFolderPathLimit);
    EXPECT_EQ(Scan({missing, F("A"), overLong}), QStringList({missing, F("A"), overLong, F("A/B")}));
}

TEST_F(FolderScan, HiddenSystemFoldersAreNeitherScannedNorListedUnlessRoot) {
    MakeFolders({"R/hs/below", "R/alias/below", "R/ro/below", ".dot/below"});
    system.attributes[F("R/hs")] = 22;
    system.attributes[F("R/alias")] = 1046;
    system.attributes[F("R/ro")] = 23;
    EXPECT_EQ(Scan({F("R")}), QStringList({F("R"), F("R/ro"), F("R/ro/below")}));

    // A drive's root folder is scanned whatever its attributes; dot folders are hidden, never system.
    system.attributes[F({})] = 22;
    system.roots.insert(F({}));
    const QStringList all = Scan({F({})});
    EXPECT_TRUE(all.contains(F(".dot/below")));
    EXPECT_TRUE(all.contains(F("R/ro")));
    EXPECT_FALSE(all.contains(F("R/hs")));
}

TEST_F(FolderScan, SymbolicLinksToFoldersAreNotFollowed) {
    MakeFolders({"A/B"});
    ASSERT_TRUE(QFile::link(dir.path() + "/A", dir.path() + "/A/B/loop"));
    EXPECT_EQ(Scan({F("A")}), QStringList({F("A"), F("A/B")}));
}

TEST_F(FolderScan, DeniedOrVanishedListingsRemoveTheFolderSilently) {
    MakeFolders({"A/a1", "B/b1", "C/c1", "D/d1"});
    system.listingFailures[F("A")] = kErrorPermissionDenied;
    system.listingFailures[F("C")] = kErrorPathNotFound;
    system.listingFailures[F("D")] = kErrorOther;
    EXPECT_EQ(Scan({F("A"), F("B"), F("C"), F("D")}), QStringList({F("B"), F("D"), F("B/b1")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, DeniedListingRemovesTheFirstEqualEntryOnly) {
    MakeFolders({"A/a1", "B"});
    system.listingFailures[F("A")] = kErrorPermissionDenied;
    // Each copy of A fails in turn and takes one copy with it; B is still walked.
    EXPECT_EQ(Scan({F("A"), F("A"), F("B")}), QStringList({F("B")}));
}

TEST_F(FolderScan, SubfoldersAcceptedBeforeAListingFailsAreKept) {
    MakeFolders({"A/a1", "A/a2", "A/a3"});
    // Yields: A itself, then one per subfolder; the listing fails while it stands at a2.
    host.onYield = [this] {
        if (host.yields == 3) throw FileSystemFailure(kErrorPermissionDenied, QStringLiteral("Permission denied"));
    };
    EXPECT_EQ(Scan({F("A")}), QStringList({F("A/a1")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, DeniedSubfolderIsDroppedDeeperDown) {
    MakeFolders({"A/locked/x", "A/open/y"});
    system.listingFailures[F("A/locked")] = kErrorPermissionDenied;
    EXPECT_EQ(Scan({F("A")}), QStringList({F("A"), F("A/open"), F("A/open/y")}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FolderScan, FailuresBeforeTheListingRuleAreReportedAndTheScanGoesOn) {
    MakeFolders({"A/a1", "B/b1"});
    // The first entry's attribute test fails: reported at line 116, and its listing runs anyway.
    system.attributeFailures[F("A")] = kErrorOther;
    // The second entry's fails under the listing rule: silently, and B is not listed.
    system.attributeFailures[F("B")] = kErrorPermissionDenied;
    const QStringList result = Scan({F("A"), F("B")});
    EXPECT_EQ(result, QStringList({F("A"), F("A/a1")}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains(kScanLocation + "at line 116"));
    EXPECT_TRUE(host.messages[0].text.startsWith("Path/File access error\r\n"));
}

TEST_F(FolderScan, FailingAttributeTestOfAFoundFolderIsReportedAndTheFolderKept) {
    MakeFolders({"A/a1"});
    system.attributeFailures[F("A/a1")] = kErrorOther;
    // Reported twice: as the deeper level's first entry (line 116) and at this level's line 158.
    EXPECT_EQ(Scan({F("A")}), QStringList({F("A"), F("A/a1")}));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.messages[0].text.contains("at line 116"));
    EXPECT_TRUE(host.messages[1].text.contains("at line 158"));
}

}  // namespace
}  // namespace drennic
