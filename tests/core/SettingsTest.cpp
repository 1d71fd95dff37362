/*
 * Checks that a default is used only for a setting that was never saved, and that a saved value is
 * in the ini file as soon as SaveSetting returns. Each test first creates a ScopedSettingsStore,
 * whose folder holds that file.
 */
#include "core/Settings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSettings>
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

TEST(Settings, WritesAreOnDiskAtOnceUnderCorvellanDrennic) {
    testing::ScopedSettingsStore store;
    SaveSetting(QStringLiteral("Combo1"), QStringLiteral("8"));
    const QString file = store.folder() + QStringLiteral("/Corvellan/Drennic.ini");
    ASSERT_TRUE(QFile::exists(file));
    QSettings reader(file, QSettings::IniFormat);
    EXPECT_EQ(reader.value(QStringLiteral("Combo1")).toString(), QStringLiteral("8"));
}

}  // namespace
}  // namespace drennic
