#pragma once

#include <QString>
#include <stdexcept>

namespace drennic {

// What went wrong, as far as the code tells failures apart. Scripts read it (drennic-split's JSON
// "kind"); the user reads the description.
enum class FailureKind {
    Other,              // anything the kinds below do not name (a slip of the program, an odd request)
    NotFound,           // the file or folder is not there
    Unreadable,         // the file is there but cannot be opened or read
    NotPresentation,    // the file is something else than a presentation
    Empty,              // the file holds no bytes
    Damaged,            // the file's package or XML is broken
    PasswordProtected,  // the file is encrypted
    PartMissing,        // a part the presentation refers to is not in the package
    TooLarge,           // the file, or a part of it, is larger than allowed
    NeedsOffice,        // LibreOffice (or its Python bridge) is needed and missing
    OfficeFailed,       // LibreOffice did not start, stopped, ran out of time or refused the file
    CannotSave,         // a piece cannot be written where it should go
    DiskFull,           // the disk holding the piece is full
    NotOpen,            // the step needs a presentation and none is open (a failure before it)
    OutsideDeck,        // a planned piece reaches past the deck's last slide
};

// The kind's name as scripts see it: "not-a-presentation", "password-protected", ...
QString FailureKindName(FailureKind kind);

// A failure the user is told about: its description is the text the error report shows; its kind
// (every failure names one, Other for a slip of the program or an odd request),
// and the file and part (or piece) concerned where the code that found it knows them, are there for
// whoever handles it without reading the text.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const QString& description, const QString& file = QString(),
            const QString& part = QString());
    FailureKind kind() const { return kind_; }
    const QString& description() const { return description_; }
    // The user's file (its name as the description gives it); "" when not known.
    const QString& file() const { return file_; }
    // The part of the file, or the piece, concerned; "" when none.
    const QString& part() const { return part_; }

private:
    FailureKind kind_ = FailureKind::Other;
    QString description_;
    QString file_;
    QString part_;
};

// Thrown by a Host whose program has ended (the window was closed while a handler was yielding).
// It is deliberately not a std::exception, so no step runner catches it: it unwinds the handler.
struct ProgramEnded {};

// The user-facing text of any exception caught by a step runner.
QString DescribeException(const std::exception& e);
// The kind of any exception caught by a step runner: a Failure's own, Other for the rest.
FailureKind KindOfException(const std::exception& e);

}  // namespace drennic
