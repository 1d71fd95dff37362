#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "split/FakeModel.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace drennic {
namespace {

// A handler that yields in the middle of its work, as a long job does, while the user closes the
// window: the program ends inside the yield and the handler's next step never runs.
TEST(Form1Shutdown, ClosingTheWindowWhileAHandlerYieldsEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::ScopedSettingsStore store;
    // The death test's child runs this test again from the start; it finds the parent's folder
    // through the environment, so both look at the same markers.
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("DRENNIC_SHUTDOWN_MARKERS"))
        qputenv("DRENNIC_SHUTDOWN_MARKERS", dir.path().toLocal8Bit());
    const QString markers = qEnvironmentVariable("DRENNIC_SHUTDOWN_MARKERS");
    const QString startedMarker = markers + QStringLiteral("/window-shown");
    const QString nextStepMarker = markers + QStringLiteral("/next-step-ran");

    EXPECT_EXIT(
        {
            QtHost host;
            testing::FakeAutomation automation;
            Form1 form(host);
            form.SetAutomation(&automation);
            host.SetMainWindow(&form);
            form.Form_Load();
            form.show();
            QFile(startedMarker).open(QIODevice::WriteOnly);
            QTimer::singleShot(0, &form, &QWidget::close);
            for (int i = 0; i < 100; ++i) host.Yield();
            QFile marker(nextStepMarker);
            marker.open(QIODevice::WriteOnly);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFile::exists(startedMarker));
    EXPECT_FALSE(QFile::exists(nextStepMarker));
}

}  // namespace
}  // namespace drennic
