/*
 * Tests the helpers behind a split job one by one, without a window: reading the split frequency,
 * pausing, and dealing with an application that is already running. A ScriptedHost supplies
 * answers and a clock, and a FakeAutomation plays the application. The frequency tests carry their
 * text and number from one read to the next, because the reader keeps an accepted answer in them.
 */
#include "core/ErrorReport.h"
#include "split/FakeModel.h"
#include "split/Pause.h"
#include "split/PowerPointControl.h"
#include "split/SplitFrequency.h"
#include "split/SplitTestSupport.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::FakeAutomation;
using testing::ScriptedHost;

// An entry without a number in the expected place gives an empty text. The custom entry is matched
// exactly, leading space and capital letter included.
TEST(SplitFrequency, FixedEntriesNameTheirNumber) {
    EXPECT_EQ(FixedFrequencyText(QStringLiteral(" Split every 1 slide")), QStringLiteral("1"));
    EXPECT_EQ(FixedFrequencyText(QStringLiteral(" Split every 15 slides")), QStringLiteral("15"));
    EXPECT_EQ(FixedFrequencyText(QStringLiteral(" Split every 100 slides")), QStringLiteral("100"));
    EXPECT_EQ(FixedFrequencyText(QStringLiteral("short")), QString());
    EXPECT_TRUE(IsCustomFrequency(QStringLiteral(" Custom")));
    EXPECT_FALSE(IsCustomFrequency(QStringLiteral(" custom")));
    EXPECT_FALSE(IsCustomFrequency(QStringLiteral("Custom")));
}

// Holds what lasts through one click: q keeps the accepted answer and n the resulting number, and
// Read passes both for updating. The host is declared first because proc is built on it.
struct FrequencyRun {
    ScriptedHost host;
    Procedure proc{host, QStringLiteral("in here ")};
    QString q;
    std::int32_t n = 0;
    void Read(const QString& comboText) { ReadSplitFrequency(proc, host, comboText, q, n); }
};

TEST(SplitFrequency, CustomAnswerIsAskedUntilItIsANumberAndThenKept) {
    FrequencyRun run;
    // The empty and the non-numeric answer each cause another prompt, while blanks around a number
    // are accepted: three prompts in all.
    run.host.inputAnswers = {QString(), QStringLiteral("abc"), QStringLiteral(" 2.5 ")};
    run.Read(QStringLiteral(" Custom"));
    EXPECT_EQ(run.n, 2);  // halves go to the even neighbour
    ASSERT_EQ(run.host.prompts.size(), 3u);
    EXPECT_EQ(run.host.prompts[0].prompt, QStringLiteral("Enter every x page:"));
    EXPECT_EQ(run.host.prompts[0].defaultAnswer, QStringLiteral("10"));
    run.Read(QStringLiteral(" Custom"));  // the next row of the same click
    EXPECT_EQ(run.host.prompts.size(), 3u);
    EXPECT_TRUE(run.host.messages.empty());
}

TEST(SplitFrequency, UnconvertibleTextIsReportedAt138AndKeepsN) {
    FrequencyRun run;
    run.n = 7;
    // The text counts as a number, so there is no second prompt, but 1e12 does not fit 32 bits.
    // The conversion is reported and n stays 7.
    run.host.inputAnswers = {QStringLiteral("1e12")};
    run.Read(QStringLiteral(" Custom"));
    EXPECT_EQ(run.n, 7);
    EXPECT_EQ(testing::ReportedLines(run.host), std::vector<int>{138});
    // An empty q is the state a new click starts from. The fixed entry then sets n to 35, so the
    // earlier failure has no lasting effect.
    run.q.clear();
    run.Read(QStringLiteral(" Split every 35 slides"));
    EXPECT_EQ(run.n, 35);
}

// Two seconds at 0.25 per yield are 8 yields. From 86399 the clock wraps to 0 after 4 of them and
// stands at 1 after 8; SecondsSince(86399, 1) must count that as 2 seconds, not as a negative
// time.
TEST(Pause, LastsItsTimeAlsoAcrossMidnight) {
    for (double start : {100.0, 86399.0}) {
        ScriptedHost host;
        host.clock = start;
        host.clockStepPerYield = 0.25;
        Pause(host, 2);
        EXPECT_EQ(host.yields, 8) << start;
    }
    EXPECT_DOUBLE_EQ(SecondsSince(86399, 1), 2);
    EXPECT_DOUBLE_EQ(SecondsSince(5, 7.5), 2.5);
}

// The name must match exactly, down to the capital P in the middle. The application found may
// belong to the user, so the check must not quit it.
TEST(PowerPointControl, RunningApplicationIsRecognisedByItsName) {
    struct Case {
        bool running;
        const char* name;
        bool expected;
    };
    for (const Case& c : {Case{false, "Microsoft PowerPoint", false}, Case{true, "Microsoft PowerPoint", true},
                          Case{true, "Microsoft Powerpoint", false}, Case{true, "Other", false}}) {
        FakeAutomation model;
        model.running = c.running;
        model.runningName = QString::fromLatin1(c.name);
        EXPECT_EQ(IsPowerPointRunning(model), c.expected) << c.name;
        EXPECT_TRUE(model.CallsOf({"Quit"}).empty());
    }
    // A failure while reading the name counts as not running and does not leave the function as an
    // exception.
    FakeAutomation failing;
    failing.running = true;
    failing.FailOn(QStringLiteral("Name"));
    EXPECT_FALSE(IsPowerPointRunning(failing));
}

// The user is asked only when the application runs, and only No aborts. The question is compared
// with its exact line breaks, which mix a lone \r with \r\n.
TEST(PowerPointControl, RunningApplicationAsksWhetherToGoOn) {
    const QString question = QStringLiteral(
        "PowerPoint may be open. It is recommended that you close PowerPoint first.\r"
        "Use Ctrl+Alt+Del > Task Manager > POWERPNT.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
    struct Case {
        bool running;
        std::deque<MessageAnswer> answers;
        bool abort;
        size_t messages;
    };
    for (const Case& c : {Case{false, {}, false, 0}, Case{true, {MessageAnswer::Yes}, false, 1},
                          Case{true, {MessageAnswer::No}, true, 1}}) {
        ScriptedHost host;
        host.messageAnswers = c.answers;
        FakeAutomation model;
        model.running = c.running;
        EXPECT_EQ(AbortIfPowerPointOpen(host, model), c.abort);
        ASSERT_EQ(host.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(host.messages[0].text, question);
            EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(host.messages[0].icon, MessageIcon::None);
            EXPECT_TRUE(host.messages[0].caption.isEmpty());
        }
    }
}

}  // namespace
}  // namespace drennic
