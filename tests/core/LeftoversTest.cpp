#include "core/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A temporary being written is locked from the moment its name appears: another job's clean-up
// leaves it, while one that nothing holds (a killed run's) goes. Moving it into place replaces a
// piece already there in one step, and nothing of the temporary stays.
TEST(Leftovers, LockedTemporariesStayUntilMovedAndFreeOnesGo) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Deck-0001.pptx"));
    Write(target, "old");
    {
        TemporaryBeside temporary(target);
        EXPECT_TRUE(IsTemporaryFileName(QFileInfo(temporary.path()).fileName()));
        Write(temporary.path(), "new");
        const QString killedRuns = dir.filePath(QStringLiteral(".Deck-0002.pptx.0123abcd.tmp"));
        Write(killedRuns, "half");

        EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1);
        EXPECT_FALSE(QFileInfo::exists(killedRuns));
        EXPECT_TRUE(QFileInfo::exists(temporary.path()));

        temporary.moveIntoPlace();
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Deck-0001.pptx")});
}

// A temporary never moved into place is removed when its object goes.
TEST(Leftovers, AnAbandonedTemporaryIsRemovedAndTheTargetKept) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Deck-0001.pptx"));
    Write(target, "old");
    {
        TemporaryBeside temporary(target);
        Write(temporary.path(), "new");
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Deck-0001.pptx")});
}

// A private folder is locked while it lives and gone after; the clean-up takes only free ones.
TEST(Leftovers, PrivateFoldersInUseStayAndTheirFilesGoWithThem) {
    QTemporaryDir parent;
    QString path;
    {
        LockedFolder folder(parent.path());
        ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
        path = folder.path();
        Write(folder.filePath(QStringLiteral("256.png")), "picture");
        EXPECT_EQ(RemoveStalePrivateFolders(parent.path()), 0);
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("256.png"))));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace drennic
