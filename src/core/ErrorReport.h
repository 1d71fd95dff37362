#pragma once

// Protected procedures: numbered steps whose failures are reported to the host and do not stop the
// procedure. What a report holds and how the window words it is StepReport.h's.

#include "core/Failure.h"
#include "core/Host.h"
#include "core/Interruption.h"
#include "core/StepReport.h"

#include <QString>
#include <exception>
#include <utility>

namespace drennic {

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
            Report(line, e);
        }
    }

    template <typename Condition>
    bool Test(int line, Condition&& condition) {
        ThrowIfStopRequested();
        try {
            return static_cast<bool>(std::forward<Condition>(condition)());
        } catch (const std::exception& e) {
            Report(line, e);
            return true;
        }
    }

    Host& host() { return host_; }
    const QString& location() const { return location_; }

private:
    // Hands the host the report of a step that failed with `e`.
    void Report(int line, const std::exception& e);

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
