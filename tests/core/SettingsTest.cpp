#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace drennic {
namespace {

TEST(Settings, DefaultRuleAndEmptyValues) {
    testing::ScopedSettingsStore store;
    EXPECT_EQ(GetSetting(QStringLiteral("Extension"), QStringLiteral("ppt")), QStringLiteral("ppt"));
    // A boolean default comes back as the text "False".
    EXPECT_EQ(GetSetting(QStringLiteral("Corvellan"), QStringLiteral("Drennic"), QStringLiteral("Snapshot"), false),
              QStringLiteral("False"));

    SaveSetting(QStringLiteral("Snapshot"), QString());
    // A setting saved as empty still exists, so the empty text wins over the default. The longer
    // call below finds the same entry.
    EXPECT_EQ(GetSetting(QStringLiteral("Snapshot"), QStringLiteral("default")), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("Corvellan"), QStringLiteral("Drennic"), QStringLiteral("Snapshot"), false),
              QString());

    SaveSetting(QStringLiteral("Text1"), QStringLiteral("/a, b|c/"));
    EXPECT_EQ(GetSetting(QStringLiteral("Text1"), QString()), QStringLiteral("/a, b|c/"));
}

// The platform's own store, at once: the INI file on Linux; on Windows the registry key of Visual
// Basic's SaveSetting, where the program's earlier versions kept the same choices.
TEST(Settings, WritesAreInThePlatformsStoreAtOnceUnderCorvellanDrennic) {
    testing::ScopedSettingsStore store;
    SaveSetting(QStringLiteral("Combo1"), QStringLiteral("8"));
    EXPECT_EQ(store.StoredValue(QStringLiteral("Combo1")), QStringLiteral("8"));
    const QString folder = QStringLiteral("D:\\Out\\");
    SaveSetting(QStringLiteral("Text1"), folder);
    EXPECT_EQ(store.StoredValue(QStringLiteral("Text1")), folder);
}

}  // namespace
}  // namespace drennic
