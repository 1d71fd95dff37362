#include "shell/Form1.h"
#include "shell/QtHost.h"
#include "shell/TerminationSignal.h"
#include "core/ProgramEnd.h"
#include "split/FakeModel.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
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

// The session's SIGTERM (logout) in the middle of a job ends the program as closing the window
// does: at once, with the job's temporary folder removed.
TEST(Form1Shutdown, TerminationSignalClosesTheWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("DRENNIC_TERMINATION_MARKERS"))
        qputenv("DRENNIC_TERMINATION_MARKERS", dir.path().toLocal8Bit());
    const QString markers = qEnvironmentVariable("DRENNIC_TERMINATION_MARKERS");
    const QString folderMarker = markers + QStringLiteral("/job-folder");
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
            CloseOnTermination(form);
            const TemporaryFolder jobFolder;
            QFile marker(folderMarker);
            marker.open(QIODevice::WriteOnly);
            marker.write(jobFolder.path().toUtf8());
            marker.close();
            std::raise(SIGTERM);
            for (int i = 0; i < 100; ++i) host.Yield();
            QFile(nextStepMarker).open(QIODevice::WriteOnly);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    QFile marker(folderMarker);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QString jobFolder = QString::fromUtf8(marker.readAll());
    EXPECT_FALSE(jobFolder.isEmpty());
    EXPECT_FALSE(QFile::exists(jobFolder));
    EXPECT_FALSE(QFile::exists(nextStepMarker));
}

}  // namespace
}  // namespace drennic
