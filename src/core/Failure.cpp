#include "core/Failure.h"

namespace drennic {

QString FailureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::NotFound:
        return QStringLiteral("not-found");
    case FailureKind::Unreadable:
        return QStringLiteral("unreadable");
    case FailureKind::NotPresentation:
        return QStringLiteral("not-a-presentation");
    case FailureKind::Empty:
        return QStringLiteral("empty");
    case FailureKind::Damaged:
        return QStringLiteral("damaged");
    case FailureKind::PasswordProtected:
        return QStringLiteral("password-protected");
    case FailureKind::PartMissing:
        return QStringLiteral("part-missing");
    case FailureKind::TooLarge:
        return QStringLiteral("too-large");
    case FailureKind::NeedsOffice:
        return QStringLiteral("needs-libreoffice");
    case FailureKind::OfficeFailed:
        return QStringLiteral("libreoffice-failed");
    case FailureKind::CannotSave:
        return QStringLiteral("cannot-save");
    case FailureKind::DiskFull:
        return QStringLiteral("disk-full");
    case FailureKind::NotOpen:
        return QStringLiteral("not-open");
    case FailureKind::OutsideDeck:
        return QStringLiteral("outside-deck");
    case FailureKind::Other:
        break;
    }
    return QStringLiteral("other");
}

Failure::Failure(FailureKind kind, const QString& description, const QString& file, const QString& part)
    : std::runtime_error(description.toStdString()), kind_(kind), description_(description), file_(file), part_(part) {}

QString DescribeException(const std::exception& e) {
    if (auto* failure = dynamic_cast<const Failure*>(&e)) return failure->description();
    return QString::fromUtf8(e.what());
}

FailureKind KindOfException(const std::exception& e) {
    if (auto* failure = dynamic_cast<const Failure*>(&e)) return failure->kind();
    return FailureKind::Other;
}

}  // namespace drennic
