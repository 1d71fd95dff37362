// Fills one installed file's template with the format table's lists and drennic-split's option
// table, so the desktop entry, the AppStream metadata and the bash completion name the formats and
// options the programs know and no others:
//   drennic_make_format_lists TEMPLATE OUTPUT
// A placeholder is a name in double braces:
//   {{desktop-mime-types}}     the registered MIME types, each once and followed by ';' (a desktop
//                              entry's list)
//   {{appstream-media-types}}  a <mediatype> element per MIME type, one a line, each indented as
//                              the placeholder is
//   {{package-extensions}}     the package formats' extensions (drennic-split's --format kinds)
//   {{extensions}}             every extension
//   {{extension-pattern}}      every extension in lower and upper case, '|' between them (the
//                              alternatives of a bash extended glob)
//   {{option-names}}           every option of drennic-split with its dashes
//   {{option-value-cases}}     the cases of a bash `case $prev`: what completes each option's
//                              value, each line indented as the placeholder is
//   {{row-extension}}          a line holding it is written once per row of the table, in order,
//                              with it replaced by the row's extension (the installer's lines that
//                              register each type)
// Lists of extensions are separated by spaces, in the table's order. A name the program does not
// know fails, so a mistyped placeholder never reaches an installed file.
#include "cli/CommandLine.h"
#include "formats/PresentationFormats.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>
#include <optional>

namespace {

using drennic::formats::Family;

QString DesktopMimeTypes() {
    QString list;
    for (const QString& type : drennic::formats::MimeTypes()) list += type + u';';
    return list;
}

QString AppStreamMediaTypes(const QString& indent) {
    QStringList elements;
    for (const QString& type : drennic::formats::MimeTypes())
        elements << QStringLiteral("<mediatype>%1</mediatype>").arg(type.toHtmlEscaped());
    return elements.join(u'\n' + indent);
}

QString ExtensionPattern() {
    QStringList alternatives = drennic::formats::Extensions();
    for (const QString& extension : drennic::formats::Extensions()) alternatives << extension.toUpper();
    return alternatives.join(u'|');
}

QString OptionNames() {
    QStringList names;
    for (const drennic::cli::OptionCompletion& option : drennic::cli::OptionCompletions()) names << option.names;
    return names.join(u' ');
}

// A `case $prev` branch per kind of value: the options whose values are free text together, then
// one for each option whose value a shell can offer.
QString OptionValueCases(const QString& indent) {
    using drennic::cli::ValueCompletion;
    QStringList free, lines;
    const auto branch = [&](const QStringList& names, const QString& action) {
        lines << indent + names.join(QStringLiteral(" | ")) + u')';
        if (!action.isEmpty()) lines << indent + QStringLiteral("    ") + action;
        lines << indent + QStringLiteral("    return") << indent + QStringLiteral("    ;;");
    };
    for (const drennic::cli::OptionCompletion& option : drennic::cli::OptionCompletions()) {
        switch (option.value) {
        case ValueCompletion::None:
            break;
        case ValueCompletion::Free:
            free << option.names;
            break;
        case ValueCompletion::Folder:
            branch(option.names, QStringLiteral("_filedir -d"));
            break;
        case ValueCompletion::File:
            branch(option.names, QStringLiteral("_filedir"));
            break;
        case ValueCompletion::Words:
            branch(option.names,
                   QStringLiteral("COMPREPLY=($(compgen -W '%1' -- \"$cur\"))").arg(option.words.join(u' ')));
            break;
        }
    }
    if (!free.isEmpty()) {
        const QStringList rest = lines;
        lines.clear();
        branch(free, QString());
        lines << rest;
    }
    return lines.join(u'\n').mid(indent.size());
}

// The text of a placeholder found after `indent` on its line; none for an unknown name.
std::optional<QString> Expansion(QStringView name, const QString& indent) {
    if (name == u"desktop-mime-types") return DesktopMimeTypes();
    if (name == u"appstream-media-types") return AppStreamMediaTypes(indent);
    if (name == u"package-extensions") return drennic::formats::Extensions(Family::Package).join(u' ');
    if (name == u"extensions") return drennic::formats::Extensions().join(u' ');
    if (name == u"extension-pattern") return ExtensionPattern();
    if (name == u"option-names") return OptionNames();
    if (name == u"option-value-cases") return OptionValueCases(indent);
    return std::nullopt;
}

// Each line holding {{row-extension}} repeated for every row, in the table's order.
QString RowLinesRepeated(const QString& text) {
    const QString marker = QStringLiteral("{{row-extension}}");
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (!line.contains(marker)) {
            lines << line;
            continue;
        }
        for (const QString& extension : drennic::formats::Extensions()) lines << QString(line).replace(marker, extension);
    }
    return lines.join(u'\n');
}

// The white space between the start of the line holding `position` and `position`; none where
// other text comes first on that line.
QString IndentBefore(QStringView text, qsizetype position) {
    const QStringView head = text.first(position);
    const QStringView before = head.sliced(head.lastIndexOf(u'\n') + 1);
    return before.trimmed().isEmpty() ? before.toString() : QString();
}

// The template with each placeholder replaced; none, after naming it, if one is unknown.
std::optional<QString> Filled(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{([^{}]*)\\}\\}"));
    QString filled;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        const std::optional<QString> expansion =
            Expansion(match.capturedView(1), IndentBefore(text, match.capturedStart()));
        if (!expansion) {
            std::fprintf(stderr, "drennic_make_format_lists: unknown placeholder %s\n", qPrintable(match.captured()));
            return std::nullopt;
        }
        filled += text.mid(copied, match.capturedStart() - copied) + *expansion;
        copied = match.capturedEnd();
    }
    return filled + text.mid(copied);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: drennic_make_format_lists TEMPLATE OUTPUT\n");
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "drennic_make_format_lists: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::optional<QString> filled = Filled(RowLinesRepeated(QString::fromUtf8(input.readAll())));
    if (!filled) return 1;
    // Written whole or not at all: a failed build leaves no half-filled file to install.
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(filled->toUtf8()) < 0 || !output.commit()) {
        std::fprintf(stderr, "drennic_make_format_lists: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
