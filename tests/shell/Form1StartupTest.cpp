/*
 * Checks what the main window shows and stores right after Form_Load, with a scripted host in
 * place of the desktop and a settings store that the tests fill beforehand. A test saves the
 * settings it needs, builds the form, hands it the automation and then loads it; this order
 * matters because loading reads the settings and looks for the automation. The results are read
 * from the form's controls, from the messages the host collected and from the store. The last test
 * covers the shortening of the program title by itself.
 */
#include "core/ErrorReport.h"
#include "core/Settings.h"
#include "shell/Form1.h"
#include "split/FakeModel.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

// The form is not a member, because some tests save settings before they build it and one builds a
// new form per stored value.
class Form1Startup : public ::testing::Test {
protected:
    testing::ScopedSettingsStore store;
    ScriptedHost host;
    testing::FakeAutomation automation;  // the presence check at the end of start-up finds it
};

TEST_F(Form1Startup, FirstStartRestoresDefaultsAndWritesThemBack) {
    Form1 form(host);
    form.SetAutomation(&automation);
    form.Form_Load();

    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Drennic"));
    EXPECT_EQ(host.AppTitle(), QStringLiteral("Drennic"));
    ASSERT_EQ(form.ListView1->columnCount(), 1);
    EXPECT_EQ(form.ListView1->headerItem()->text(0), QStringLiteral("PowerPoint File(s)"));
    ASSERT_EQ(form.Combo1->count(), 16);
    EXPECT_EQ(form.Combo1->itemText(15), QStringLiteral(" Custom"));
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral(" Split every 1 slide"));

    const QString desktop = GetDesktopFolder();
    EXPECT_TRUE(desktop.endsWith(QDir::separator()));
    // The folder ends in exactly one separator, also when the system's path already brings one.
    EXPECT_FALSE(desktop.endsWith(QString(QDir::separator()) + QDir::separator()));
    EXPECT_EQ(form.Text1->text(), desktop);
    // "unset" would mean that nothing was stored; start-up itself writes the defaults back, the
    // selection as the text of its index.
    EXPECT_EQ(GetSetting(QStringLiteral("Combo1"), QStringLiteral("unset")), QStringLiteral("0"));
    EXPECT_EQ(GetSetting(QStringLiteral("Text1"), QStringLiteral("unset")), desktop);
}

TEST_F(Form1Startup, StoredSelectionAndFolderAreShownAsStored) {
    // The 16 entries have the indexes 0 to 15, so this is the last valid one.
    SaveSetting(QStringLiteral("Combo1"), QStringLiteral("15"));
    // The folder does not exist; it is shown all the same and no message appears.
    SaveSetting(QStringLiteral("Text1"), QStringLiteral("/no/such/folder"));
    Form1 form(host);
    form.SetAutomation(&automation);
    form.Form_Load();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral(" Custom"));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("/no/such/folder"));
}

TEST_F(Form1Startup, BadStoredSelectionIsReportedOnceAtLine164AndStartupGoesOn) {
    // "abc" is not a number, and "16" is one past the last index.
    for (const char* stored : {"abc", "16"}) {
        SCOPED_TRACE(stored);
        ScriptedHost caseHost;  // a fresh host per stored value
        SaveSetting(QStringLiteral("Combo1"), QString::fromLatin1(stored));
        SaveSetting(QStringLiteral("Text1"), QStringLiteral("/out/"));
        Form1 form(caseHost);
        form.SetAutomation(&automation);
        form.Form_Load();
        ASSERT_EQ(caseHost.messages.size(), 1u);
        EXPECT_TRUE(caseHost.messages[0].text.contains(
            QStringLiteral("\r\nin Fenmoral2021/08/31.Form1.Form_Load at line 164\r\r")));
        // No entry is selected after the failure, yet the folder stored under Text1 is still
        // restored.
        EXPECT_EQ(form.Combo1->currentIndex(), -1);
        EXPECT_EQ(form.Text1->text(), QStringLiteral("/out/"));
    }
}

TEST_F(Form1Startup, WindowCarriesEveryControlByName) {
    Form1 form(host);
    form.SetAutomation(&automation);
    form.Form_Load();
    const std::pair<const char*, const char*> captions[] = {
        {"PushButton1", "Add PowerPoint File(s)"},
        {"PushButton2", "Start Splitting"},
        {"PushButton3", "Load Sample/Example Files"},
        {"PushButton4", "Add All File(s) In Folder"},
        {"PushButton5", "Clear List"},
        {"PushButton6", "..."},
        {"PushButton7", "Help"},
    };
    for (const auto& [name, caption] : captions) {
        // findChild goes by the object name, so each control must carry its name as well as its
        // caption.
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
    }
    EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("Split Frequency"));
    EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(),
              QStringLiteral("Save Results To This Folder"));
    EXPECT_EQ(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(form.size(), QSize(536, 470));
    EXPECT_EQ(form.PushButton6->geometry(), QRect(464, 20, 40, 21));
}

TEST(AppTitle, CutsWordsFromTheEnd) {
    // With several words at least one is cut, however short the name: "A B C" gives "A B". The
    // long name loses three words and keeps 37 characters; with "whole" it would have 43. A single
    // remaining word is not cut, whatever its length.
    const std::pair<const char*, const char*> cases[] = {
        {"Drennic", "Drennic"},
        {"Drennic Splitter", "Drennic"},
        {"A B C", "A B"},
        {"Drennic presentation splitter for the whole wide world", "Drennic presentation splitter for the"},
        {"Averyveryveryveryveryveryveryveryverylongword second", "Averyveryveryveryveryveryveryveryverylongword"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(AppTitleFor(QString::fromLatin1(name)), QString::fromLatin1(title)) << name;
}

}  // namespace
}  // namespace drennic
