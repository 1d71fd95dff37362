#pragma once

// Piece names made from a template of placeholders: "{stem} {first}-{last} {title}" gives
// "Talk 11-20 Results.pptx". The piece plan fills one for each piece (see PieceNaming).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>
#include <vector>

namespace drennic {

// Longest title, and section name, a placeholder puts in a name; a longer one is cut at a word.
inline constexpr qsizetype kNamedTitleLimit = 60;
// Longest name a template gives, without its extension.
inline constexpr qsizetype kTemplateNameLimit = 200;

// What a piece's name can be made of.
struct NameFields {
    QString stem;             // the input's name without its extension
    std::int32_t number = 1;  // the piece's, from 1
    std::int32_t pieces = 1;  // how many pieces the file gives
    std::int32_t first = 1;   // the source slides it starts and ends with
    std::int32_t last = 1;
    QString title;    // its first slide's title
    QString section;  // the section its first slide is in
};

class NameTemplate {
public:
    enum class Placeholder { None, Stem, Number, Pieces, First, Last, Count, Title, Section };

    // The template's parts; a problem, to tell the user, for an unknown placeholder, a width on one
    // that takes none, or a brace without its partner ("{{" and "}}" stand for a brace).
    static std::variant<NameTemplate, QString> Parse(const QString& text);
    // The placeholders a template may hold, as written ("{stem}", "{n}", ...).
    static QStringList PlaceholderNames();

    // The piece's name without its extension, safe for a file name (see SafeFileName); "_" when
    // it would be empty.
    QString fill(const NameFields& fields) const;
    bool uses(Placeholder placeholder) const;
    const QString& text() const { return text_; }

private:
    struct Part {
        QString literal;  // text before the placeholder
        Placeholder placeholder = Placeholder::None;
        int width = 0;  // digits at least, for numbers
    };
    QString text_;
    std::vector<Part> parts_;
};

}  // namespace drennic
