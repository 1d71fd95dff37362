// The command line of drennic-split: its options (QCommandLineParser), their values, help and version.
#include "cli/CommandLine.h"

#include "formats/PresentationFormats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace drennic::cli {
namespace {

// The extensions of the decks that are not packages, as the help lists them: ".ppt .pps ... .fodp".
QString NonPackageExtensions() {
    QStringList extensions = formats::Extensions(formats::Family::Binary);
    extensions << formats::Extensions(formats::Family::OpenDocument);
    return u'.' + extensions.join(QStringLiteral(" ."));
}

// "pptx, pptm, ... or potm".
QString PackageKindsInWords() {
    QStringList kinds = PackageFormats();
    const QString last = kinds.takeLast();
    return kinds.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// A whole number of 1 or more (slides per piece, files at once).
std::optional<std::int32_t> PositiveNumber(const QString& text) {
    static const QRegularExpression wholeNumber(QStringLiteral("^\\+?[0-9]+$"));
    if (!wholeNumber.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

std::optional<QString> ExtensionOption(QString text) {
    if (text.startsWith(u'.')) text.remove(0, 1);
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\*?.]+$"));
    if (!plain.match(text).hasMatch()) return std::nullopt;
    return text;
}

// --shard K/N, with 1 <= K <= N.
std::optional<Shard> ShardOption(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)/([0-9]+)$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const auto k = PositiveNumber(match.captured(1));
    const auto n = PositiveNumber(match.captured(2));
    if (!k || !n || *k > *n) return std::nullopt;
    return Shard{*k - 1, *n};
}

// What an option sets in the options: called with the option's value (a flag's is "") when the
// option is given; a UsageError for a value that is not right.
using ApplyOption = std::function<std::optional<UsageError>(const QString& value, Options& options)>;

// How a mode goes with --max-size: it may be capped by it (a mode of chapters), or it is the cap.
enum class SizeCap { None, Capped, Caps };

// One option of the command: its names, value (if it takes one), help line, what the usage error
// says when the value is missing ("needs a number"), what it sets, and whether it is one of the
// modes of which only one may be chosen (but --max-size with a mode of chapters).
struct OptionSpec {
    QStringList names;
    QString valueName;
    QString description;
    QString needs;
    ApplyOption apply;
    bool mode = false;
    // How a shell completes the value (an option with a value name takes one).
    ValueCompletion completes = ValueCompletion::Free;
    std::function<QStringList()> words = {};  // with ValueCompletion::Words
    SizeCap sizeCap = SizeCap::None;
};

// A whole number of 1 or more sets one field; `problem` says what is wrong with another value (%1).
ApplyOption SetsWholeNumber(std::int32_t Options::*field, const QString& problem) {
    return [field, problem](const QString& value, Options& options) -> std::optional<UsageError> {
        const auto n = PositiveNumber(value);
        if (!n) return UsageError{problem.arg(value)};
        options.*field = *n;
        return std::nullopt;
    };
}

// A flag sets one field of the options.
ApplyOption Sets(bool Options::*field) {
    return [field](const QString&, Options& options) -> std::optional<UsageError> {
        options.*field = true;
        return std::nullopt;
    };
}

const std::vector<OptionSpec>& OptionSpecs() {
    static const std::vector<OptionSpec> specs = {
        {{QStringLiteral("n"), QStringLiteral("every")},
         QStringLiteral("N"),
         QStringLiteral("Slides per piece, a whole number of 1 or more (default 1)."),
         QStringLiteral("a number"),
         SetsWholeNumber(&Options::every, QStringLiteral("N must be a whole number of 1 or more, not '%1'")),
         true},
        {{QStringLiteral("by-section")},
         QString(),
         QStringLiteral("One piece per section of the deck, named after it (Deck-0002-Results.pptx); "
                        "empty sections give none, a deck without sections gives one piece."),
         QString(),
         Sets(&Options::bySection),
         true,
         ValueCompletion::Free,
         {},
         SizeCap::Capped},
        {{QStringLiteral("at-layout")},
         QStringLiteral("NAME"),
         QStringLiteral("A piece starts at every slide whose layout is named NAME (letter case aside): the layout's "
                        "name in packages, the master page's in OpenDocument, and for PowerPoint 97-2003 decks the "
                        "layout type by the name PowerPoint shows (Title Slide, Title and Content, Title Only, Blank, "
                        "...). Slides before the first one form the first piece; a deck without one is one piece."),
         QStringLiteral("a layout name such as 'Title Only'"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             if (value.trimmed().isEmpty()) return UsageError{QStringLiteral("--at-layout needs a layout name")};
             options.atLayout = value.trimmed();
             return std::nullopt;
         },
         true,
         ValueCompletion::Free,
         {},
         SizeCap::Capped},
        {{QStringLiteral("at-title")},
         QStringLiteral("REGEX"),
         QStringLiteral("A piece starts at every slide whose title matches REGEX (a Qt regular expression, letter "
                        "case aside; . for every slide with a title). Slides before the first one form the first "
                        "piece; a deck without one is one piece."),
         QStringLiteral("a regular expression such as '^Part '"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             const QRegularExpression pattern(value, QRegularExpression::CaseInsensitiveOption);
             if (!pattern.isValid())
                 return UsageError{QStringLiteral("--at-title: '%1' is no regular expression: %2 at character %3")
                                       .arg(value, pattern.errorString())
                                       .arg(pattern.patternErrorOffset() + 1)};
             if (value.isEmpty()) return UsageError{QStringLiteral("--at-title needs a regular expression")};
             options.atTitle = pattern;
             return std::nullopt;
         },
         true,
         ValueCompletion::Free,
         {},
         SizeCap::Capped},
        {{QStringLiteral("ranges")},
         QStringLiteral("LIST"),
         QStringLiteral("One piece per range of slides, in the order given, for example 1-5,8,10-12. "
                        "Ranges may not overlap."),
         QStringLiteral("a list of slide ranges such as 1-5,8"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             auto ranges = ParseRanges(value);
             if (auto* error = std::get_if<UsageError>(&ranges)) return *error;
             options.ranges = std::get<std::vector<PlannedPiece>>(std::move(ranges));
             return std::nullopt;
         },
         true},
        {{QStringLiteral("pieces")},
         QStringLiteral("K"),
         QStringLiteral("K pieces with slide counts as equal as can be, the first ones taking a slide more; "
                        "a deck of fewer than K slides gives one piece a slide."),
         QStringLiteral("a number"),
         SetsWholeNumber(&Options::pieces, QStringLiteral("--pieces takes a whole number of 1 or more, not '%1'")),
         true},
        {{QStringLiteral("max-size")},
         QStringLiteral("SIZE"),
         QStringLiteral("Pieces of as many slides as keep each file within SIZE bytes, planned from the sizes stored "
                        "in the deck; K, M, G are powers of 1024, KB, MB, GB of 1000 (10M, 25MB). A slide larger "
                        "than SIZE alone is a piece of its own, reported as over the limit. With --by-section, --at-layout "
                        "or --at-title, a chapter over SIZE is cut further within it."),
         QStringLiteral("a size"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             const auto size = ParseSize(value);
             if (!size)
                 return UsageError{
                     QStringLiteral("--max-size takes a size such as 500K, 10M or 25MB, not '%1'").arg(value)};
             options.maxSize = *size;
             return std::nullopt;
         },
         true,
         ValueCompletion::Free,
         {},
         SizeCap::Caps},
        {{QStringLiteral("name")},
         QStringLiteral("TEMPLATE"),
         QStringLiteral("Name the pieces (without their extension) from TEMPLATE: {stem} the input's name, {n} the "
                        "piece's number (4 digits at least; {n:2} 2), {pieces} how many pieces the file gives, "
                        "{first} {last} {count} the source slides it starts and ends with and holds, {title} its "
                        "first slide's title, {section} that slide's section; {{ and }} for braces. What a file name "
                        "cannot hold on Windows or Linux becomes _, titles are cut at a word after %1 characters; "
                        "a file whose pieces would share a name fails before any is written. Default: {stem}-{n} "
                        "(with --by-section, the section after it).")
             .arg(kNamedTitleLimit),
         QStringLiteral("a template such as '{stem} {first}-{last} {title}'"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             if (value.trimmed().isEmpty()) return UsageError{QStringLiteral("--name needs a template")};
             auto parsed = NameTemplate::Parse(value);
             if (auto* problem = std::get_if<QString>(&parsed)) return UsageError{QStringLiteral("--name: ") + *problem};
             options.nameTemplate = std::get<NameTemplate>(std::move(parsed));
             return std::nullopt;
         }},
        {{QStringLiteral("links")},
         QStringLiteral("pieces|none"),
         QStringLiteral("A jump to a slide in another piece becomes a link to that piece at that slide "
                        "(pieces, the default) or a link that does nothing (none)."),
         QStringLiteral("pieces or none"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             if (value != u"pieces" && value != u"none")
                 return UsageError{QStringLiteral("--links takes pieces or none, not '%1'").arg(value)};
             options.links = value == u"none" ? LinkMode::None : LinkMode::Pieces;
             return std::nullopt;
         },
         false,
         ValueCompletion::Words,
         [] { return QStringList{QStringLiteral("pieces"), QStringLiteral("none")}; }},
        {{QStringLiteral("keep-numbering")},
         QString(),
         QStringLiteral("Each piece's slides show the numbers they have in the source (a piece starting at slide 11 "
                        "numbers from 11, after the source's own first number), in packages and PowerPoint 97-2003 "
                        "decks. OpenDocument cannot say where a presentation's numbering starts: there each piece "
                        "numbers from 1."),
         QString(),
         Sets(&Options::keepNumbering)},
        {{QStringLiteral("o"), QStringLiteral("out")},
         QStringLiteral("DIR"),
         QStringLiteral("Folder the pieces are saved to, created if missing (default: the current folder)."),
         QStringLiteral("a folder"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             options.outFolder = value;
             if (options.outFolder.isEmpty()) return UsageError{QStringLiteral("--out needs a folder")};
             return std::nullopt;
         },
         false,
         ValueCompletion::Folder},
        {{QStringLiteral("j"), QStringLiteral("jobs")},
         QStringLiteral("N"),
         QStringLiteral("Files split at once, a whole number of 1 or more (default: the number of cores); "
                        "1 splits one file after the other. Each file's messages and result still come whole, "
                        "in input order. When fewer files than N are split, the threads left over write a "
                        "presentation package's pieces ahead of their turn."),
         QStringLiteral("a number"),
         SetsWholeNumber(&Options::jobs, QStringLiteral("--jobs takes a whole number of 1 or more, not '%1'"))},
        {{QStringLiteral("ext")},
         QStringLiteral("EXT"),
         QStringLiteral("Search folders for files with this extension only (for example pptx)."),
         QStringLiteral("an extension"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             const auto extension = ExtensionOption(value);
             if (!extension)
                 return UsageError{QStringLiteral("--ext takes one extension such as pptx, not '%1'").arg(value)};
             options.extension = *extension;
             return std::nullopt;
         },
         false,
         ValueCompletion::Words,
         [] { return formats::Extensions(); }},
        {{QStringLiteral("format")},
         QStringLiteral("KIND"),
         QStringLiteral("Write the pieces of PowerPoint 97-2003 and OpenDocument decks (%1) as packages of this "
                        "kind (%2) instead of their own format.")
             .arg(NonPackageExtensions(), PackageKindsInWords()),
         QStringLiteral("a package kind"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             const QString format = value.toLower();
             if (!PackageFormats().contains(format))
                 return UsageError{QStringLiteral("--format takes one of %1, not '%2'")
                                       .arg(PackageFormats().join(QStringLiteral(", ")), value)};
             options.format = format;
             return std::nullopt;
         },
         false,
         ValueCompletion::Words,
         [] { return PackageFormats(); }},
        {{QStringLiteral("files-from")},
         QStringLiteral("FILE"),
         QStringLiteral("Also split the files and folders listed in FILE, one a line (- for standard input)."),
         QStringLiteral("a file (- for standard input)"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             options.filesFrom = value;  // read once every option is known (--null)
             return std::nullopt;
         },
         false,
         ValueCompletion::File},
        {{QStringLiteral("null")},
         QString(),
         QStringLiteral("The --files-from list is separated by NUL characters, as find -print0 writes it."),
         QString(),
         Sets(&Options::nullSeparated)},
        {{QStringLiteral("shard")},
         QStringLiteral("K/N"),
         QStringLiteral("Split only this run's share of the files, for N runs on N machines: the files whose "
                        "position in the sorted list of input files, counted from 0, is K-1 modulo N "
                        "(1 <= K <= N). The N shares neither overlap nor miss a file."),
         QStringLiteral("K/N, such as 2/4"),
         [](const QString& value, Options& options) -> std::optional<UsageError> {
             const auto share = ShardOption(value);
             if (!share) return UsageError{QStringLiteral("--shard takes K/N with 1 <= K <= N, not '%1'").arg(value)};
             options.shard = *share;
             return std::nullopt;
         }},
        {{QStringLiteral("dry-run")},
         QString(),
         QStringLiteral("List each file with its slide count and the pieces it would give, each with its source "
                        "slides and first slide's title; write nothing."),
         QString(),
         Sets(&Options::dryRun)},
        {{QStringLiteral("skip-existing")},
         QString(),
         QStringLiteral("Skip a file whose pieces are all in the output folder already and read whole, each holding "
                        "the slides it would hold now (to finish an interrupted batch); a file with a piece missing or "
                        "damaged, or whose last split reported a failure, is split again."),
         QString(),
         Sets(&Options::skipExisting)},
        {{QStringLiteral("sync")},
         QString(),
         QStringLiteral("Flush each piece to the disk before it takes its place, and the folder after, so the pieces "
                        "in place survive a power cut (a batch of small pieces takes up to 2.5 times as long)."),
         QString(),
         Sets(&Options::sync)},
        {{QStringLiteral("json")},
         QString(),
         QStringLiteral("One JSON object per file on standard output: path, slides, pieces, failures, "
                        "pieceSlides (each piece's first and last source slide and first slide's title) "
                        "(and sections with --by-section; estimatedSizes on a dry run and overLimit with "
                        "--max-size)."),
         QString(),
         Sets(&Options::json)},
        {{QStringLiteral("q"), QStringLiteral("quiet")},
         QString(),
         QStringLiteral("No progress bar."),
         QString(),
         Sets(&Options::quiet)},
        {{QStringLiteral("verbose")},
         QString(),
         QStringLiteral("Every report of a failing file, with the routine and line it came from."),
         QString(),
         Sets(&Options::verbose)},
    };
    return specs;
}

// The parser with every option; help and version are the parser's own.
void DefineOptions(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Splits presentations into pieces of N consecutive slides, one piece per section, a piece at\n"
        "each slide of a layout or with a matching title, one piece per range of slides, K pieces of\n"
        "equal size, or pieces within a file size: Deck.pptx gives Deck-0001.pptx, Deck-0002.pptx, ...\n"
        "(or names from --name) in the output folder.\n"
        "The input files are never changed."));
    for (const OptionSpec& spec : OptionSpecs())
        parser.addOption(spec.valueName.isEmpty() ? QCommandLineOption(spec.names, spec.description)
                                                  : QCommandLineOption(spec.names, spec.description, spec.valueName));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("PATH"),
        QStringLiteral("A presentation file, or a folder: the files of the folder and of every folder beneath it are\n"
                       "split, level by level, skipping lock files (~...); only presentation types (%1)\n"
                       "unless --ext names one extension.")
            .arg(QStringLiteral(".") + PresentationExtensions().join(QStringLiteral(" ."))),
        QStringLiteral("PATH..."));
}

QString DashedName(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option spec an argument such as "-n", "--every" or "--every=" names, if any.
const OptionSpec* SpecNamedBy(const QString& argument) {
    for (const OptionSpec& spec : OptionSpecs())
        for (const QString& name : spec.names)
            if (argument == DashedName(name)) return &spec;
    return nullptr;
}

// Our own wording for what the parser refused: an unknown option or a value missing at the end.
UsageError ParseProblem(const QCommandLineParser& parser, const QStringList& args) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return {QStringLiteral("unknown option '%1'").arg(DashedName(unknown.first()))};
    if (!args.isEmpty())
        if (const OptionSpec* spec = SpecNamedBy(args.last()); spec && !spec->needs.isEmpty())
            return {QStringLiteral("%1 needs %2").arg(args.last(), spec->needs)};
    return {parser.errorText()};
}

// One range of --ranges: "8" or "10-12".
std::variant<PlannedPiece, UsageError> ParseRange(const QString& text) {
    const QString range = text.trimmed();
    if (range.isEmpty()) return UsageError{QStringLiteral("--ranges has an empty range in '%1'")};
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    const auto match = shape.match(range);
    const auto number = [&](int group) {
        bool ok = false;
        const int value = match.captured(group).toInt(&ok);
        return ok ? value : -1;
    };
    if (!match.hasMatch())
        return UsageError{QStringLiteral("--ranges: '%1' is not a slide number or a range such as 3-7").arg(range)};
    const int first = number(1);
    const int last = match.capturedLength(2) ? number(2) : first;
    if (first < 1 || last < 1)
        return UsageError{QStringLiteral("--ranges: '%1' is out of range (slides are numbered from 1)").arg(range)};
    if (last < first)
        return UsageError{QStringLiteral("--ranges: '%1' is reversed (it ends before it starts)").arg(range)};
    return PlannedPiece{first, last, QString()};
}

QString RangeText(const PlannedPiece& piece) {
    return piece.first == piece.last ? QString::number(piece.first)
                                     : QStringLiteral("%1-%2").arg(piece.first).arg(piece.last);
}

std::optional<UsageError> FirstOverlap(const std::vector<PlannedPiece>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (pieces[i].first <= pieces[j].last && pieces[j].first <= pieces[i].last)
                return UsageError{
                    QStringLiteral("--ranges: '%1' overlaps '%2'").arg(RangeText(pieces[i]), RangeText(pieces[j]))};
    return std::nullopt;
}

// The entries of --files-from ("-" is standard input); nullopt when it cannot be read. Standard
// input is read through its descriptor: Qt on Windows takes a second read of a pipe's stdio stream
// at its end for an error, so the list would fail whenever it comes through a pipe.
std::optional<QStringList> ReadFileList(const QString& source, bool nullSeparated) {
    QFile file(source);
    const bool opened =
        source == u"-" ? file.open(::fileno(stdin), QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) return std::nullopt;
    const QByteArray list = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return PathsOfList(list, nullSeparated);
}

// "a, b and c"; "a or b" with `last` "or".
QString InWords(QStringList names, const char* last = "and") {
    const QString final = names.takeLast();
    return names.isEmpty() ? final : names.join(QStringLiteral(", ")) + u' ' + QLatin1String(last) + u' ' + final;
}

// "-n, --by-section and --ranges": the modes of which one may be chosen.
QString ModeNames() {
    QStringList names;
    for (const OptionSpec& spec : OptionSpecs())
        if (spec.mode) names << DashedName(spec.names.first());
    return InWords(names);
}

// The modes --max-size may cap.
QString CappedModeNames() {
    QStringList names;
    for (const OptionSpec& spec : OptionSpecs())
        if (spec.sizeCap == SizeCap::Capped) names << DashedName(spec.names.first());
    return InWords(names, "or");
}

// More than one mode, but a mode of chapters with --max-size.
bool ModesConflict(const std::vector<const OptionSpec*>& chosen) {
    if (chosen.size() != 2) return chosen.size() > 1;
    return std::set{chosen[0]->sizeCap, chosen[1]->sizeCap} != std::set{SizeCap::Capped, SizeCap::Caps};
}

// Reads the parsed values into options, each option as its row says, in the table's order; a
// UsageError for a value that is not right or options that do not go together.
std::optional<UsageError> ApplyOptions(const QCommandLineParser& parser, Options& options) {
    const std::vector<OptionSpec>& specs = OptionSpecs();
    const auto lastMode =
        std::find_if(specs.rbegin(), specs.rend(), [](const OptionSpec& spec) { return spec.mode; }).base() - 1;
    std::vector<const OptionSpec*> modesChosen;
    for (auto spec = specs.begin(); spec != specs.end(); ++spec) {
        const QString& name = spec->names.last();
        if (parser.isSet(name)) {
            if (auto error = spec->apply(spec->valueName.isEmpty() ? QString() : parser.value(name), options))
                return error;
            if (spec->mode) modesChosen.push_back(&*spec);
        }
        // The modes exclude each other: said as soon as the last of them is read.
        if (spec == lastMode && ModesConflict(modesChosen))
            return UsageError{QStringLiteral("choose one of %1 (--max-size may be added to %2)")
                                  .arg(ModeNames(), CappedModeNames())};
    }
    options.paths = parser.positionalArguments();
    if (options.filesFrom) {
        const auto listed = ReadFileList(*options.filesFrom, options.nullSeparated);
        if (!listed) return UsageError{QStringLiteral("cannot read the file list '%1'").arg(*options.filesFrom)};
        options.paths << *listed;
    } else if (options.nullSeparated) {
        return UsageError{QStringLiteral("--null needs --files-from")};
    } else if (options.paths.isEmpty()) {
        return UsageError{QStringLiteral("no PATH given")};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> ParseSize(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)([kKMG](?:B|iB)?)?$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const qulonglong number = match.captured(1).toULongLong(&ok);
    if (!ok || number == 0) return std::nullopt;
    const QString unit = match.captured(2).toUpper();
    const qulonglong base = unit.endsWith(u"B") && !unit.endsWith(u"IB") ? 1000 : 1024;
    const qsizetype power = unit.isEmpty() ? 0 : QStringLiteral("KMG").indexOf(unit.front()) + 1;
    qulonglong bytes = number;
    for (qsizetype i = 0; i < power; ++i) {
        if (bytes > qulonglong(std::numeric_limits<std::int64_t>::max()) / base) return std::nullopt;
        bytes *= base;
    }
    if (bytes > qulonglong(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(bytes);
}

std::variant<std::vector<PlannedPiece>, UsageError> ParseRanges(const QString& text) {
    std::vector<PlannedPiece> pieces;
    for (const QString& item : text.split(u',')) {
        auto range = ParseRange(item);
        if (auto* error = std::get_if<UsageError>(&range)) {
            if (item.trimmed().isEmpty()) error->problem = error->problem.arg(text);
            return *error;
        }
        pieces.push_back(std::get<PlannedPiece>(range));
    }
    if (auto overlap = FirstOverlap(pieces)) return *overlap;
    return pieces;
}

QStringList PathsOfList(const QByteArray& list, bool nullSeparated) {
    QStringList paths;
    for (const QByteArray& entry : list.split(nullSeparated ? '\0' : '\n')) {
        const QByteArray path = !nullSeparated && entry.endsWith('\r') ? entry.chopped(1) : entry;
        if (!path.isEmpty()) paths << QFile::decodeName(path);
    }
    return paths;
}

ParsedArguments ParseArguments(const QStringList& args) {
    QCommandLineParser parser;
    DefineOptions(parser);
    if (!parser.parse(QStringList{QString::fromLatin1(kProgramName)} + args)) return ParseProblem(parser, args);
    if (parser.isSet(QStringLiteral("help"))) return ShowHelp{};
    if (parser.isSet(QStringLiteral("version"))) return ShowVersion{};
    Options options;
    if (auto error = ApplyOptions(parser, options)) return *error;
    return options;
}

std::vector<OptionCompletion> OptionCompletions() {
    std::vector<OptionCompletion> completions;
    for (const OptionSpec& spec : OptionSpecs()) {
        OptionCompletion completion;
        for (const QString& name : spec.names) completion.names << DashedName(name);
        completion.value = spec.valueName.isEmpty() ? ValueCompletion::None : spec.completes;
        if (spec.words) completion.words = spec.words();
        completions.push_back(std::move(completion));
    }
    // What the parser itself adds (see DefineOptions).
    completions.push_back({{QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("--help-all")},
                           ValueCompletion::None,
                           {}});
    completions.push_back({{QStringLiteral("-v"), QStringLiteral("--version")}, ValueCompletion::None, {}});
    return completions;
}

QString UsageLine() { return QString::fromLatin1(kProgramName) + QStringLiteral(" [options] PATH..."); }

QString HelpText() {
    QCommandLineParser parser;
    DefineOptions(parser);
    QString text = parser.helpText();
    // The parser names the program by the path it was started with; the help names it plainly.
    text.replace(0, text.indexOf(u'\n'), QStringLiteral("Usage: ") + UsageLine());
    return text + QStringLiteral(R"(
Exit status: 0 when every file was split without a failure, 1 when a file had a failure (the
other files are still split), 2 for a usage error; 130, 143 or 129 when stopped by SIGINT (Ctrl-C),
SIGTERM or SIGHUP (a second one ends it at once).

Examples:
  drennic-split -n 10 Talk.pptx               pieces of 10 slides in the current folder
  drennic-split --every 5 -o pieces talks/    every presentation under talks/, into pieces/
  drennic-split --by-section Talk.pptx        one piece per section: Talk-0001-Intro.pptx, ...
  drennic-split --ranges 1-5,8 Talk.pptx      slides 1-5 in Talk-0001.pptx, slide 8 in Talk-0002.pptx
  drennic-split --pieces 3 Talk.pptx          three pieces: 10 slides give 4, 3 and 3
  drennic-split --max-size 10M Talk.pptx      pieces of at most 10 MiB each
  drennic-split --at-title '^Part ' Talk.pptx a piece at each slide whose title starts with "Part "
  drennic-split --at-layout 'Title Only' --max-size 25M Talk.pptx
                                              a piece at each Title Only slide, cut further over 25 MiB
  drennic-split --name '{stem} {first}-{last} {title}' -n 10 Talk.pptx
                                              Talk 1-10 Welcome.pptx, Talk 11-20 Results.pptx, ...
  drennic-split --keep-numbering -n 10 Talk.pptx
                                              the second piece numbers its slides from 11
  drennic-split --links none -n 3 Talk.pptx   jumps to slides in other pieces do nothing
  drennic-split --dry-run -n 3 Talk.pptx      show the pieces that would be written
  drennic-split --json --ext pptm -o out .    macro-enabled decks only, a JSON line per file
  drennic-split -j 1 -n 10 talks/             one file after the other instead of one per core
  drennic-split --skip-existing -n 10 talks/  finish a batch that was interrupted
  find talks -name '*.pptx' -print0 | drennic-split --files-from - --null --shard 2/4 -n 10
                                              the second of four machines' shares of one list
)");
}

QString VersionText() { return QString::fromLatin1(kProgramName) + u' ' + QString::fromLatin1(DRENNIC_VERSION); }

QString UsageErrorText(const UsageError& error) {
    return QStringLiteral("%1: %2 (usage: %3; see --help)")
        .arg(QString::fromLatin1(kProgramName), error.problem, UsageLine());
}

const QStringList& PackageFormats() {
    static const QStringList kinds = formats::Extensions(formats::Family::Package);
    return kinds;
}

const QStringList& PresentationExtensions() {
    static const QStringList extensions = formats::Extensions();
    return extensions;
}

}  // namespace drennic::cli
