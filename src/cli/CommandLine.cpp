// The command line of drennic-split: its options (QCommandLineParser), their values, help and version.
#include "cli/SplitCommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace drennic::cli {
namespace {

// One option of the command: its names, value (if it takes one), help line, and what the usage
// error says when the value is missing ("needs a number").
struct OptionSpec {
    QStringList names;
    QString valueName;
    QString description;
    QString needs;
};

// Every option but help and version, in the order --help lists them. A new option is one more row
// here and one more line in ApplyOptions.
const std::vector<OptionSpec>& OptionSpecs() {
    static const std::vector<OptionSpec> specs = {
        {{QStringLiteral("n"), QStringLiteral("every")},
         QStringLiteral("N"),
         QStringLiteral("Slides per piece, a whole number of 1 or more (default 1)."),
         QStringLiteral("a number")},
        {{QStringLiteral("by-section")},
         QString(),
         QStringLiteral("One piece per section of the deck, named after it (Deck-0002-Results.pptx); "
                        "empty sections give none, a deck without sections gives one piece."),
         QString()},
        {{QStringLiteral("ranges")},
         QStringLiteral("LIST"),
         QStringLiteral("One piece per range of slides, in the order given, for example 1-5,8,10-12. "
                        "Ranges may not overlap."),
         QStringLiteral("a list of slide ranges such as 1-5,8")},
        {{QStringLiteral("links")},
         QStringLiteral("pieces|none"),
         QStringLiteral("A jump to a slide in another piece becomes a link to that piece at that slide "
                        "(pieces, the default) or a link that does nothing (none)."),
         QStringLiteral("pieces or none")},
        {{QStringLiteral("o"), QStringLiteral("out")},
         QStringLiteral("DIR"),
         QStringLiteral("Folder the pieces are saved to, created if missing (default: the current folder)."),
         QStringLiteral("a folder")},
        {{QStringLiteral("j"), QStringLiteral("jobs")},
         QStringLiteral("N"),
         QStringLiteral("Files split at once, a whole number of 1 or more (default: the number of cores); "
                        "1 splits one file after the other. Each file's messages and result still come whole, "
                        "in input order."),
         QStringLiteral("a number")},
        {{QStringLiteral("ext")},
         QStringLiteral("EXT"),
         QStringLiteral("Search folders for files with this extension only (for example pptx)."),
         QStringLiteral("an extension")},
        {{QStringLiteral("format")},
         QStringLiteral("KIND"),
         QStringLiteral(
             "Write the pieces of legacy and OpenDocument decks (.ppt .pps .pot .odp .otp .fodp) as packages "
             "of this kind (pptx, pptm, ppsx, ppsm, potx or potm) instead of their own format."),
         QStringLiteral("a package kind")},
        {{QStringLiteral("files-from")},
         QStringLiteral("FILE"),
         QStringLiteral("Also split the files and folders listed in FILE, one a line (- for standard input)."),
         QStringLiteral("a file (- for standard input)")},
        {{QStringLiteral("null")},
         QString(),
         QStringLiteral("The --files-from list is separated by NUL characters, as find -print0 writes it."),
         QString()},
        {{QStringLiteral("shard")},
         QStringLiteral("K/N"),
         QStringLiteral("Split only this run's share of the files, for N runs on N machines: the files whose "
                        "position in the sorted list of input files, counted from 0, is K-1 modulo N "
                        "(1 <= K <= N). The N shares neither overlap nor miss a file."),
         QStringLiteral("K/N, such as 2/4")},
        {{QStringLiteral("dry-run")},
         QString(),
         QStringLiteral("List each file with its slide count and the pieces it would give; write nothing."),
         QString()},
        {{QStringLiteral("skip-existing")},
         QString(),
         QStringLiteral("Skip a file whose pieces are all in the output folder already, each holding the slides it "
                        "would hold now (to finish an interrupted batch); a file with a piece missing is split again."),
         QString()},
        {{QStringLiteral("sync")},
         QString(),
         QStringLiteral("Flush each piece to the disk before it takes its place, and the folder after, so the pieces "
                        "in place survive a power cut (a batch of small pieces takes up to 2.5 times as long)."),
         QString()},
        {{QStringLiteral("json")},
         QString(),
         QStringLiteral("One JSON object per file on standard output: path, slides, pieces, failures "
                        "(and sections with --by-section)."),
         QString()},
        {{QStringLiteral("q"), QStringLiteral("quiet")}, QString(), QStringLiteral("No progress bar."), QString()},
        {{QStringLiteral("verbose")},
         QString(),
         QStringLiteral("Every report of a failing file, with the routine and line it came from."),
         QString()},
    };
    return specs;
}

// The parser with every option; help and version are the parser's own.
void DefineOptions(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Splits presentations into pieces of N consecutive slides, one piece per section, or one piece\n"
        "per range of slides: Deck.pptx gives Deck-0001.pptx, Deck-0002.pptx, ... in the output folder.\n"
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

// The entries of --files-from ("-" is standard input); nullopt when it cannot be read.
std::optional<QStringList> ReadFileList(const QString& source, bool nullSeparated) {
    QFile file(source);
    const bool opened = source == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) return std::nullopt;
    const QByteArray list = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return PathsOfList(list, nullSeparated);
}

// Reads the parsed values into options; a UsageError for a value that is not right.
std::optional<UsageError> ApplyOptions(const QCommandLineParser& parser, Options& options) {
    if (parser.isSet(QStringLiteral("every"))) {
        const QString every = parser.value(QStringLiteral("every"));
        const auto n = PositiveNumber(every);
        if (!n) return UsageError{QStringLiteral("N must be a whole number of 1 or more, not '%1'").arg(every)};
        options.every = *n;
    }
    options.bySection = parser.isSet(QStringLiteral("by-section"));
    if (parser.isSet(QStringLiteral("ranges"))) {
        auto ranges = ParseRanges(parser.value(QStringLiteral("ranges")));
        if (auto* error = std::get_if<UsageError>(&ranges)) return *error;
        options.ranges = std::get<std::vector<PlannedPiece>>(std::move(ranges));
    }
    const int modes =
        int(parser.isSet(QStringLiteral("every"))) + int(options.bySection) + int(!options.ranges.empty());
    if (modes > 1) return UsageError{QStringLiteral("choose one of -n, --by-section and --ranges")};
    if (parser.isSet(QStringLiteral("links"))) {
        const QString links = parser.value(QStringLiteral("links"));
        if (links != u"pieces" && links != u"none")
            return UsageError{QStringLiteral("--links takes pieces or none, not '%1'").arg(links)};
        options.links = links == u"none" ? LinkMode::None : LinkMode::Pieces;
    }
    if (parser.isSet(QStringLiteral("out"))) {
        options.outFolder = parser.value(QStringLiteral("out"));
        if (options.outFolder.isEmpty()) return UsageError{QStringLiteral("--out needs a folder")};
    }
    if (parser.isSet(QStringLiteral("jobs"))) {
        const QString jobs = parser.value(QStringLiteral("jobs"));
        const auto n = PositiveNumber(jobs);
        if (!n) return UsageError{QStringLiteral("--jobs takes a whole number of 1 or more, not '%1'").arg(jobs)};
        options.jobs = *n;
    }
    if (parser.isSet(QStringLiteral("ext"))) {
        const QString ext = parser.value(QStringLiteral("ext"));
        const auto extension = ExtensionOption(ext);
        if (!extension) return UsageError{QStringLiteral("--ext takes one extension such as pptx, not '%1'").arg(ext)};
        options.extension = *extension;
    }
    if (parser.isSet(QStringLiteral("format"))) {
        const QString format = parser.value(QStringLiteral("format")).toLower();
        if (!PackageFormats().contains(format))
            return UsageError{
                QStringLiteral("--format takes one of %1, not '%2'")
                    .arg(PackageFormats().join(QStringLiteral(", ")), parser.value(QStringLiteral("format")))};
        options.format = format;
    }
    options.dryRun = parser.isSet(QStringLiteral("dry-run"));
    options.skipExisting = parser.isSet(QStringLiteral("skip-existing"));
    options.sync = parser.isSet(QStringLiteral("sync"));
    options.json = parser.isSet(QStringLiteral("json"));
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.verbose = parser.isSet(QStringLiteral("verbose"));
    if (parser.isSet(QStringLiteral("shard"))) {
        const QString shard = parser.value(QStringLiteral("shard"));
        const auto share = ShardOption(shard);
        if (!share) return UsageError{QStringLiteral("--shard takes K/N with 1 <= K <= N, not '%1'").arg(shard)};
        options.shard = *share;
    }
    options.paths = parser.positionalArguments();
    const bool nullSeparated = parser.isSet(QStringLiteral("null"));
    if (parser.isSet(QStringLiteral("files-from"))) {
        const QString source = parser.value(QStringLiteral("files-from"));
        const auto listed = ReadFileList(source, nullSeparated);
        if (!listed) return UsageError{QStringLiteral("cannot read the file list '%1'").arg(source)};
        options.paths << *listed;
    } else if (nullSeparated) {
        return UsageError{QStringLiteral("--null needs --files-from")};
    } else if (options.paths.isEmpty()) {
        return UsageError{QStringLiteral("no PATH given")};
    }
    return std::nullopt;
}

}  // namespace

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

QString SafeSectionName(const QString& name) {
    QString safe;
    for (const QChar c : name.simplified())
        safe += (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("<>:\"/\\|?*").contains(c)) ? u'_' : c;
    safe.truncate(kSectionNameLimit);
    if (!safe.isEmpty() && safe.back().isHighSurrogate()) safe.chop(1);
    while (safe.endsWith(u'.') || safe.endsWith(u' ')) safe.chop(1);
    return safe;
}

}  // namespace drennic::cli
