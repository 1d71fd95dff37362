/*
 * Checks how a failing step becomes a message to the user. A Procedure runs numbered steps against
 * a host, catches what a step throws and hands the host a StepReport, whose text the ScriptedHost
 * records. Execution then goes on with the next step, except when ProgramEnded is thrown.
 */
#include "core/ErrorReport.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

const QString kLocation = QStringLiteral("in Fenmoral2021/08/31.Form1.Form_Load ");

TEST(ErrorReport, TextJoinsDescriptionLocationLineAndRequest) {
    // The kind is set here but leaves no trace in the text.
    EXPECT_EQ(ErrorReportText(StepReport{.description = QStringLiteral("File not found"), .routine = kLocation, .step = 166, .kind = FailureKind::NotFound}),
              QStringLiteral("File not found\r\nin Fenmoral2021/08/31.Form1.Form_Load at line 166\r\r"
                             "Please email screenshot of this message to ") +
                  QString::fromLatin1(kSupportAddress));
}

TEST(ErrorReport, BoxIsAWarningWithOkAndItsOwnCaption) {
    ScriptedHost host;
    host.ShowReport(StepReport{.description = QStringLiteral("x"), .routine = kLocation, .step = 100});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Application Error"));
}

// A procedure of five numbered steps in which some fail, as a protected handler runs them.
TEST(Procedure, EachFailingStepIsReportedWithItsNumberAndTheNextStepRuns) {
    ScriptedHost host;
    Procedure proc(host, kLocation);
    std::vector<int> ran;
    // Steps 102, 104 and 108 throw, so only 100 and 106 record themselves, and the three reports
    // arrive in step order.
    proc.Step(100, [&] { ran.push_back(100); });
    proc.Step(102, [&] { throw Failure(FailureKind::Damaged, QStringLiteral("first")); });
    // An exception from the standard library is reported like a Failure, with its what() text as
    // the description.
    proc.Step(104, [&] { throw std::runtime_error("second"); });
    proc.Step(106, [&] { ran.push_back(106); });
    proc.Step(108, [&] { throw Failure(FailureKind::Other, QStringLiteral("last")); });

    EXPECT_EQ(ran, (std::vector<int>{100, 106}));
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("first\r\n") + kLocation + "at line 102\r\r"));
    EXPECT_TRUE(host.messages[1].text.startsWith(QStringLiteral("second\r\n") + kLocation + "at line 104\r\r"));
    EXPECT_TRUE(host.messages[2].text.contains(QStringLiteral("at line 108\r\r")));
    // The host is handed each report as a value: its kind (Other for an exception that is not a
    // Failure), routine and step.
    ASSERT_EQ(host.reports.size(), 3u);
    EXPECT_EQ(host.reports[0].kind, FailureKind::Damaged);
    EXPECT_EQ(host.reports[1].kind, FailureKind::Other);
    EXPECT_EQ(host.reports[1].description, QStringLiteral("second"));
    EXPECT_EQ(host.reports[2].routine, kLocation);
    EXPECT_EQ(host.reports[2].step, 108);
}

TEST(Procedure, AFailingConditionRunsTheStepsItGuards) {
    ScriptedHost host;
    Procedure proc(host, kLocation);
    bool guardedRan = false;
    // A condition that throws counts as true: Test reports the failure under step 104, then lets
    // the guarded step run.
    if (proc.Test(104, []() -> bool { throw Failure(FailureKind::Other, QStringLiteral("probe failed")); }))
        proc.Step(106, [&] { guardedRan = true; });
    EXPECT_TRUE(guardedRan);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("at line 104")));

    // A condition that gives false without throwing is passed on as it is and adds no report, so
    // the count stays at 1.
    EXPECT_FALSE(proc.Test(108, [] { return false; }));
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST(Procedure, AFailureInACalledRoutineCarriesTheCallersStepAndAbandonsTheRest) {
    ScriptedHost host;
    Procedure proc(host, kLocation);
    bool restOfRoutineRan = false;
    auto routine = [&] {
        throw Failure(FailureKind::Other, QStringLiteral("inner"));
        restOfRoutineRan = true;
    };
    // The exception leaves the routine at its throw and is caught only by this Step, so the report
    // carries 126, the number of the call.
    proc.Step(126, [&] { routine(); });
    EXPECT_FALSE(restOfRoutineRan);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("at line 126")));
}

TEST(Procedure, ProgramEndIsNotCaughtByASteps) {
    ScriptedHost host;
    Procedure proc(host, kLocation);
    // ProgramEnded passes through Step without a message, so a request to end the program can
    // unwind through any step.
    EXPECT_THROW(proc.Step(100, [] { throw ProgramEnded(); }), ProgramEnded);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace drennic
