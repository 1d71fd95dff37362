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

// A death test's child runs its test again from the start; it finds the parent's folder through
// the environment variable `variable`, so both look at the same markers.
QString MarkersSharedWithChild(const char* variable, const QTemporaryDir& dir) {
    if (qEnvironmentVariableIsEmpty(variable)) qputenv(variable, dir.path().toLocal8Bit());
    return qEnvironmentVariable(variable);
}

// The main window as the program shows it at start.
struct ShownWindow {
    QtHost host;
    testing::FakeAutomation automation;
    Form1 form{host};

    ShownWindow() {
        form.SetAutomation(&automation);
        host.SetMainWindow(&form);
        form.Form_Load();
        form.show();
    }
};

// A handler that yields in the middle of its work, as a long job does, while the user closes the
// window: the program ends inside the yield and the handler's next step never runs.
TEST(Form1Shutdown, ClosingTheWindowWhileAHandlerYieldsEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    const QString markers = MarkersSharedWithChild("DRENNIC_SHUTDOWN_MARKERS", dir);
    const QString startedMarker = markers + QStringLiteral("/window-shown");
    const QString nextStepMarker = markers + QStringLiteral("/next-step-ran");

    EXPECT_EXIT(
        {
            ShownWindow window;
            QFile(startedMarker).open(QIODevice::WriteOnly);
            QTimer::singleShot(0, &window.form, &QWidget::close);
            for (int i = 0; i < 100; ++i) window.host.Yield();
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
    if (drennic::testing::RunsOnWindows()) GTEST_SKIP() << "SIGTERM is POSIX's: Windows ends a session with window messages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::ScopedSettingsStore store;
    QTemporaryDir dir;
    const QString markers = MarkersSharedWithChild("DRENNIC_TERMINATION_MARKERS", dir);
    const QString folderMarker = markers + QStringLiteral("/job-folder");
    const QString nextStepMarker = markers + QStringLiteral("/next-step-ran");

    EXPECT_EXIT(
        {
            ShownWindow window;
            CloseOnTermination(window.form);
            const TemporaryFolder jobFolder;
            QFile marker(folderMarker);
            marker.open(QIODevice::WriteOnly);
            marker.write(jobFolder.path().toUtf8());
            marker.close();
            std::raise(SIGTERM);
            for (int i = 0; i < 100; ++i) window.host.Yield();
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
