// The presence check at the end of start-up, with a scripted object model and with the real engine.
#include "engine/Engine.h"
#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "split/FakeModel.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

const QString kNotInstalled = QStringLiteral(
    "PowerPoint is not installed on this computer. You need to have it installed to use this software "
    "without error.");

// Looks at each top-level widget of the process, not only the form, so a splash or helper window
// would count as well.
bool AnyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

TEST(PresenceCheck, AbsentApplicationGivesOneMessageWithNoWindowShownAndEnds) {
    struct Case {
        const char* name;
        bool creationFails;
        bool settingsStored;
    };
    // The first two rows make the creation fail, without and with stored settings. The third lets
    // it succeed and shows that the same start-up then stays silent and goes on.
    for (const Case& c :
         {Case{"first start", true, false}, Case{"settings present", true, true}, Case{"present", false, true}}) {
        SCOPED_TRACE(c.name);
        testing::ScopedSettingsStore store;
        ScriptedHost host;
        testing::FakeAutomation model;
        if (c.creationFails) model.FailOn(QStringLiteral("CreateObject"));
        bool windowShownDuringMessage = false;
        host.onMessage = [&](const ScriptedHost::Message&) { windowShownDuringMessage = AnyWindowVisible(); };
        Form1 form(host);
        form.SetAutomation(&model);
        if (c.settingsStored) form.Form_Load();  // a first run stores the settings
        // The load that stored the settings has already made its own creation call, so both
        // records are emptied and the counts below belong to the second load alone.
        host.messages.clear();
        model.calls.clear();

        form.Form_Load();
        EXPECT_EQ(model.CallsOf({"CreateObject"}).size(), 1u);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(host.ended, c.creationFails);
        if (!c.creationFails) {
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        // Stops the test here when no message came, because the lines below index the first one.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, kNotInstalled);
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
        EXPECT_TRUE(host.messages[0].caption.isEmpty());
        EXPECT_FALSE(windowShownDuringMessage);
    }
}

TEST(PresenceCheck, TheEngineIsAPresentationApplication) {
    testing::ScopedSettingsStore store;
    ScriptedHost host;
    // The form is given only a raw pointer, so the engine is declared before it and outlives it.
    const auto engine = engine::MakeEngineAutomation();
    Form1 form(host);
    form.SetAutomation(engine.get());
    form.Form_Load();
    EXPECT_FALSE(host.ended);
    EXPECT_TRUE(host.messages.empty());
}

// With the desktop Host the program really ends: the message is shown while no window is, and the
// start-up code after the check never runs, so the window never appears.
TEST(PresenceCheck, TheDesktopProgramEndsBeforeTheWindowIsShown) {
    // In this style the child process runs the test binary afresh and goes through this test from
    // its start, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    // The child makes a temporary folder of its own when it repeats these lines. The variable it
    // inherits is already set, so it keeps the parent's folder, and the parent can read the
    // markers afterwards.
    if (qEnvironmentVariableIsEmpty("DRENNIC_PRESENCE_MARKERS"))
        qputenv("DRENNIC_PRESENCE_MARKERS", dir.path().toLocal8Bit());
    const QString markers = qEnvironmentVariable("DRENNIC_PRESENCE_MARKERS");
    const QString messageMarker = markers + QStringLiteral("/message");
    const QString shownMarker = markers + QStringLiteral("/window-shown");

    // Exit code 0 has to come from inside Form_Load: if that call returned, the block would write
    // the second marker and exit with 3. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            QtHost host;
            testing::FakeAutomation model;
            model.FailOn(QStringLiteral("CreateObject"));
            Form1 form(host);
            form.SetAutomation(&model);
            host.SetMainWindow(&form);
            // Answers the message box once it is up, noting what it said and whether a window showed.
            auto* answer = new QTimer(&form);
            QObject::connect(answer, &QTimer::timeout, [&] {
                // The timer fires inside the message box's own event loop. Until a box is up this
                // gives null and the next tick, 10 ms later, tries again.
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                QFile marker(messageMarker);
                marker.open(QIODevice::WriteOnly);
                // A visible form adds a suffix to the text, so the parent's single comparison
                // checks both the wording and the hidden window.
                marker.write((box->text() + (form.isVisible() ? QStringLiteral("|visible") : QString())).toUtf8());
                marker.close();
                box->accept();
            });
            answer->start(10);
            form.Form_Load();
            form.show();
            QFile(shownMarker).open(QIODevice::WriteOnly);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    QFile message(messageMarker);
    ASSERT_TRUE(message.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(message.readAll()), kNotInstalled);
    EXPECT_FALSE(QFile::exists(shownMarker));
}

}  // namespace
}  // namespace drennic
