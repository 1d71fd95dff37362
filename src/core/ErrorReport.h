#pragma once

#include "core/Failure.h"
#include "core/Host.h"
#include "core/Interruption.h"

#include <QString>
#include <exception>
#include <utility>

namespace drennic {

// The support address the error report asks the user to write to.
inline constexpr const char* kSupportAddress = "support@corvellan.com";

// The text of the error report: description, location and line, and the request for a screenshot.
QString ErrorReportText(const QString& description, const QString& location, int line);

// Shows the error report box and returns when the user has pressed OK.
void ShowErrorReport(Host& host, const QString& description, const QString& location, int line);

// Runs the numbered steps of a protected procedure. A step that fails is reported with its number
// and the procedure goes on with its next step; a failing condition counts as held, so the steps it
// guards run. A failure inside a called routine is reported with the calling step's number. A job
// asked to stop (RequestStop) unwinds at its next step.
class Procedure {
public:
    Procedure(Host& host, QString location) : host_(host), location_(std::move(location)) {}

    template <typename Body>
    void Step(int line, Body&& body) {
        ThrowIfStopRequested();
        try {
            std::forward<Body>(body)();
        } catch (const std::exception& e) {
            Report(line, DescribeException(e));
        }
    }

    template <typename Condition>
    bool Test(int line, Condition&& condition) {
        ThrowIfStopRequested();
        try {
            return static_cast<bool>(std::forward<Condition>(condition)());
        } catch (const std::exception& e) {
            Report(line, DescribeException(e));
            return true;
        }
    }

    Host& host() { return host_; }
    const QString& location() const { return location_; }

private:
    void Report(int line, const QString& description);

    Host& host_;
    QString location_;
};

// Runs a step under `proc` when there is one; without one, a failure goes to the caller.
template <typename Body>
void RunStep(Procedure* proc, int line, Body&& body) {
    if (proc)
        proc->Step(line, std::forward<Body>(body));
    else
        body();
}

}  // namespace drennic
