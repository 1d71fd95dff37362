#pragma once

// drennic-split's command line: its options and what they set, help, version and usage errors.

#include "split/PiecePlan.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace drennic::cli {

inline constexpr const char* kProgramName = "drennic-split";

enum ExitStatus : int { kExitOk = 0, kExitFileFailed = 1, kExitUsage = 2 };

// What becomes of a jump to a slide that lands in another piece of the job.
enum class LinkMode {
    Pieces,  // a link to that piece's file at that slide
    None,    // a link that does nothing
};

// One run's share of a batch (--shard K/N): the files whose position in the sorted list of input
// files, counted from 0, is index modulo count (index is K - 1).
struct Shard {
    int index = 0;
    int count = 1;
};

// What the command line asks for. Each option of the option table (CommandLine.cpp) sets its field.
struct Options {
    std::int32_t every = 1;
    bool bySection = false;            // one piece per section
    std::vector<PlannedPiece> ranges;  // one piece per range, in the order given
    std::int32_t pieces = 0;           // this many pieces of as equal slide counts as can be; 0 for none
    std::int64_t maxSize = 0;          // pieces of as many slides as keep each within this many bytes; 0 for none
                                       // (alone, or within each piece of --by-section, --at-layout, --at-title)
    QString atLayout;                  // a piece at each slide of this layout; "" for none
    std::optional<QRegularExpression> atTitle;  // a piece at each slide whose title matches
    std::optional<NameTemplate> nameTemplate;  // --name: the pieces' names; none for the default ones
    LinkMode links = LinkMode::Pieces;
    bool keepNumbering = false;  // each piece numbers its slides as the source does
    QString outFolder;  // "" for the current folder
    QString extension;  // without its dot; "" for every presentation type
    QString format;     // package kind for the pieces of PowerPoint 97-2003 and OpenDocument decks; "" for their own
    bool dryRun = false;
    bool skipExisting = false;  // files whose pieces are all in the output folder are not split again
    bool sync = false;          // each piece flushed to the disk before it takes its place
    bool json = false;
    bool quiet = false;
    bool verbose = false;  // every report, with the routine and line it came from
    int jobs = 0;          // files split at once; 0 for the number of cores
    Shard shard;
    std::optional<QString> filesFrom;  // --files-from: a list of paths to read ("-" for standard input)
    bool nullSeparated = false;        // that list is NUL-separated
    QStringList paths;                 // the arguments, then the entries of --files-from
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    QString problem;
};
using ParsedArguments = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

// The pieces --ranges describes ("1-5,8,10-12"), in that order; a UsageError names the range at
// fault (empty, reversed, not a slide number of 1 or more, or overlapping another).
std::variant<std::vector<PlannedPiece>, UsageError> ParseRanges(const QString& text);

// A size in bytes as `split -b` takes it: a whole number of 1 or more, with K, M or G for powers of
// 1024 (KiB, MiB, GiB too) or KB, MB or GB for powers of 1000; nothing for a size that is not one.
std::optional<std::int64_t> ParseSize(const QString& text);

// The paths of a file list (--files-from): one a line, or NUL-separated; empty entries are skipped.
QStringList PathsOfList(const QByteArray& list, bool nullSeparated);

// Parses the arguments after the program name.
ParsedArguments ParseArguments(const QStringList& arguments);

QString UsageLine();
QString HelpText();
QString VersionText();
// The one-line hint printed for a usage error.
QString UsageErrorText(const UsageError& error);

// The package kinds --format accepts.
const QStringList& PackageFormats();

// File name extensions of the presentation types a folder is searched for.
const QStringList& PresentationExtensions();

// How a shell completes an option's value.
enum class ValueCompletion {
    None,    // the option takes no value
    Free,    // any text: nothing to offer
    Folder,  // a folder
    File,    // a file
    Words,   // one of the words listed
};

// An option as a shell completes it: its names with their dashes, and its value.
struct OptionCompletion {
    QStringList names;
    ValueCompletion value = ValueCompletion::None;
    QStringList words;
};

// Every option the command line takes, from the option table (and the help and version options
// the parser adds), for the bash completion made at build time.
std::vector<OptionCompletion> OptionCompletions();

}  // namespace drennic::cli
