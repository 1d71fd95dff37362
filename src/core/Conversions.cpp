#include "core/Conversions.h"

#include "core/Failure.h"

#include <cmath>
#include <limits>
#include <optional>

namespace drennic {
namespace {

std::optional<double> ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Plain decimal forms only: no hexadecimal, no "inf" or "nan".
    for (QChar c : trimmed) {
        if (!(c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E')) return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

template <typename Int>
Int ToInteger(const QString& text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value) throw Failure(FailureKind::Other, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(*value);  // the default rounding mode: halves to even
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        throw Failure(FailureKind::Other, QStringLiteral("Overflow"));
    return static_cast<Int>(rounded);
}

}  // namespace

bool IsNumeric(const QString& text) { return ParseNumber(text).has_value(); }

std::int16_t ToInt16(const QString& text) { return ToInteger<std::int16_t>(text); }

std::int32_t ToInt32(const QString& text) { return ToInteger<std::int32_t>(text); }

}  // namespace drennic
