#pragma once

#include <QString>
#include <stdexcept>

namespace drennic {

// A failure the user is told about: its description is the text the error report shows.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& description);
    const QString& description() const { return description_; }

private:
    QString description_;
};

// Thrown by a Host whose program has ended (the window was closed while a handler was yielding).
// It is deliberately not a std::exception, so no step runner catches it: it unwinds the handler.
struct ProgramEnded {};

// The user-facing text of any exception caught by a step runner.
QString DescribeException(const std::exception& e);

}  // namespace drennic
