#pragma once

// How a route says it does not take a file.

#include <QString>
#include <stdexcept>

namespace drennic::engine {

// A route does not take a file (it goes to LibreOffice instead); the reason says why, as a phrase
// for the message when LibreOffice is not there.
class Declined : public std::runtime_error {
public:
    explicit Declined(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

}  // namespace drennic::engine
