#include "split/PieceNames.h"

#include "util/Paths.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace drennic {
namespace {

using Placeholder = NameTemplate::Placeholder;

struct PlaceholderName {
    Placeholder placeholder;
    const char* name;
    int defaultWidth;  // -1: takes no width
};

constexpr PlaceholderName kPlaceholders[] = {
    {Placeholder::Stem, "stem", -1},   {Placeholder::Number, "n", 4},     {Placeholder::Pieces, "pieces", 0},
    {Placeholder::First, "first", 0},  {Placeholder::Last, "last", 0},    {Placeholder::Count, "count", 0},
    {Placeholder::Title, "title", -1}, {Placeholder::Section, "section", -1},
};

const PlaceholderName* Named(const QString& name) {
    for (const PlaceholderName& known : kPlaceholders)
        if (name == QLatin1String(known.name)) return &known;
    return nullptr;
}

QString Number(std::int32_t value, int width) { return ZeroPad(value, width); }

QString Words(const QString& text) { return ShortenAtWord(text.simplified(), kNamedTitleLimit); }

}  // namespace

QStringList NameTemplate::PlaceholderNames() {
    QStringList names;
    for (const PlaceholderName& known : kPlaceholders) names << u'{' + QLatin1String(known.name) + u'}';
    return names;
}

std::variant<NameTemplate, QString> NameTemplate::Parse(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([a-z]+)(?::([0-9]{1,2}))?$"));
    NameTemplate parsed;
    parsed.text_ = text;
    Part part;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if ((c == u'{' || c == u'}') && at + 1 < text.size() && text[at + 1] == c) {
            part.literal += c;
            ++at;
            continue;
        }
        if (c == u'}') return QStringLiteral("'}' without '{' at character %1 of '%2' (write }} for a brace)").arg(at + 1).arg(text);
        if (c != u'{') {
            part.literal += c;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', at);
        if (close < 0) return QStringLiteral("'{' without '}' at character %1 of '%2' (write {{ for a brace)").arg(at + 1).arg(text);
        const QString inside = text.mid(at + 1, close - at - 1);
        const auto match = shape.match(inside);
        const PlaceholderName* known = match.hasMatch() ? Named(match.captured(1)) : nullptr;
        if (!known)
            return QStringLiteral("unknown placeholder {%1} in '%2' (known: %3)")
                .arg(inside, text, PlaceholderNames().join(QStringLiteral(", ")));
        if (match.capturedLength(2) && known->defaultWidth < 0)
            return QStringLiteral("{%1} takes no width, in '%2'").arg(match.captured(1), text);
        part.placeholder = known->placeholder;
        part.width = match.capturedLength(2) ? match.captured(2).toInt() : std::max(known->defaultWidth, 0);
        parsed.parts_.push_back(std::exchange(part, Part{}));
        at = close;
    }
    if (!part.literal.isEmpty()) parsed.parts_.push_back(part);
    return parsed;
}

bool NameTemplate::uses(Placeholder placeholder) const {
    for (const Part& part : parts_)
        if (part.placeholder == placeholder) return true;
    return false;
}

QString NameTemplate::fill(const NameFields& fields) const {
    QString name;
    for (const Part& part : parts_) {
        name += part.literal;
        switch (part.placeholder) {
        case Placeholder::None: break;
        case Placeholder::Stem: name += fields.stem; break;
        case Placeholder::Number: name += Number(fields.number, part.width); break;
        case Placeholder::Pieces: name += Number(fields.pieces, part.width); break;
        case Placeholder::First: name += Number(fields.first, part.width); break;
        case Placeholder::Last: name += Number(fields.last, part.width); break;
        case Placeholder::Count: name += Number(fields.last - fields.first + 1, part.width); break;
        case Placeholder::Title: name += Words(fields.title); break;
        case Placeholder::Section: name += Words(fields.section); break;
        }
    }
    const QString safe = SafeFileName(name, kTemplateNameLimit);
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

}  // namespace drennic
