#include "core/Failure.h"

namespace drennic {

Failure::Failure(const QString& description)
    : std::runtime_error(description.toStdString()), description_(description) {}

QString DescribeException(const std::exception& e) {
    if (auto* failure = dynamic_cast<const Failure*>(&e)) return failure->description();
    return QString::fromUtf8(e.what());
}

}  // namespace drennic
