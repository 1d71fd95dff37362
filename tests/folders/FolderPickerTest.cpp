/*
 * Checks that PickFolder hands its title and start folder to the host and returns the answer only
 * up to its first null character.
 */
#include "folders/FolderPicker.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace drennic {
namespace {

TEST(PickFolder, PassesTitleAndStartFolderAndReturnsOnlyThePath) {
    testing::ScriptedHost host;
    // The first answer reads "/talks/2021", a null, "leftover" and two more nulls, so dropping
    // nulls from the end alone would not be enough.
    const QString junk = QString(QChar(0)) + QStringLiteral("leftover") + QChar(0) + QChar(0);
    host.folderAnswers = {QStringLiteral("/talks/2021") + junk, QString(), QStringLiteral("/x")};

    EXPECT_EQ(PickFolder(host, QStringLiteral("Please select folder:"), QStringLiteral("/talks")),
              QStringLiteral("/talks/2021"));
    EXPECT_EQ(PickFolder(host, QStringLiteral("Please select folder:"), QString()), QString());
    EXPECT_EQ(PickFolder(host, QStringLiteral("t"), QStringLiteral("/s")), QStringLiteral("/x"));

    ASSERT_EQ(host.folderRequests.size(), 3u);
    EXPECT_EQ(host.folderRequests[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(host.folderRequests[0].startFolder, QStringLiteral("/talks"));
    EXPECT_EQ(host.folderRequests[1].startFolder, QString());
}

}  // namespace
}  // namespace drennic
