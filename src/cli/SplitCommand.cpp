#include "cli/SplitCommand.h"

#include "core/Failure.h"
#include "core/ErrorReport.h"
#include "filelist/AddFiles.h"
#include "filelist/FileRows.h"
#include "office/ContentSniff.h"
#include "split/CutFileByInterval.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>
#include <exception>
#include <optional>

namespace drennic::cli {
namespace {

// An option that takes a value: "-n 5", "-n5", "--every 5" and "--every=5" all give "5".
// Returns nullopt when args[i] is not this option; advances i past a separate value.
std::optional<QString> OptionValue(const QStringList& args, int& i, const QString& shortName,
                                   const QString& longName, QString& missingValue) {
    const QString& arg = args[i];
    auto next = [&]() -> std::optional<QString> {
        if (i + 1 >= args.size()) {
            missingValue = arg;
            return QString();
        }
        return args[++i];
    };
    if (arg == longName || (!shortName.isEmpty() && arg == shortName)) return next();
    if (arg.startsWith(longName + u'=')) return arg.mid(longName.size() + 1);
    if (!shortName.isEmpty() && arg.startsWith(shortName) && arg.size() > shortName.size() && !arg.startsWith(u"--"))
        return arg.mid(shortName.size());
    return std::nullopt;
}

std::optional<std::int32_t> PieceSize(const QString& text) {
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

bool HasExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

// The files of one folder tree, as a folder dropped on the list gives them (folder by folder, level
// by level, with the list's skip rules), keeping those with one of the extensions. A folder that
// cannot be listed is reported and the walk goes on.
QStringList FolderTreeFiles(Host& host, const QString& folder, const QStringList& extensions) {
    RowList rows;
    Procedure walk(host, QStringLiteral("in drennic-split.FolderTreeFiles "));
    AddFolderTreeFiles(host, rows, QDir::toNativeSeparators(folder), QStringLiteral("*.*"), &walk);
    QStringList files;
    for (const QString& path : rows.Texts())
        if (HasExtension(GetFileName(path), extensions)) files << QDir::cleanPath(path);
    return files;
}

// --format applies to the decks that are not packages already.
QString PieceExtensionFor(const QString& file, const QString& format) {
    if (format.isEmpty() || !office::NeedsOffice(office::SniffPresentationFile(file))) return QString();
    return format;
}

// What the job did with one input file.
struct FileOutcome {
    QString path;
    std::optional<int> slides;
    QStringList pieces;
    QStringList failures;
};

// The slide count of a presentation, read through the object model without changing anything.
int CountSlides(model::Automation& automation, const QString& file) {
    const auto app = automation.CreateObject(QString::fromLatin1(model::kPresentationClass));
    struct QuitAtEnd {
        std::shared_ptr<model::Application> app;
        ~QuitAtEnd() {
            try {
                app->Quit();
            } catch (const std::exception&) {
            }
        }
    } quit{app};
    const auto presentation = app->Presentations()->Open(file);
    const int count = presentation->Slides()->Count();
    presentation->Close();
    return count;
}

// The piece names a split would give, as the split itself names them.
QStringList PieceNames(const QString& file, const QString& outFolder, int slides, std::int32_t every,
                       const CutOptions& cut) {
    QStringList names;
    const int pieces = slides == 0 ? 0 : (slides + every - 1) / every;
    for (int i = 1; i <= pieces; ++i)
        names << QDir::cleanPath(CollapseBackslashes(outFolder + GetFileName(PieceName(file, i, cut))));
    return names;
}

QJsonObject ToJson(const FileOutcome& outcome, bool dryRun) {
    QJsonObject object{
        {QStringLiteral("path"), outcome.path},
        {QStringLiteral("slides"), outcome.slides ? QJsonValue(*outcome.slides) : QJsonValue()},
        {QStringLiteral("pieces"), QJsonArray::fromStringList(outcome.pieces)},
        {QStringLiteral("failures"), QJsonArray::fromStringList(outcome.failures)},
    };
    if (dryRun) object.insert(QStringLiteral("dryRun"), true);
    return object;
}

void PrintSummary(QTextStream& out, const FileOutcome& outcome, bool dryRun) {
    out << outcome.path << ": ";
    if (outcome.slides) out << *outcome.slides << (*outcome.slides == 1 ? " slide, " : " slides, ");
    out << outcome.pieces.size() << (outcome.pieces.size() == 1 ? " piece" : " pieces");
    if (!dryRun) out << " written";
    if (!outcome.failures.isEmpty()) out << ", " << outcome.failures.size() << " failure(s)";
    out << "\n";
    if (dryRun)
        for (const QString& piece : outcome.pieces) out << "  " << piece << "\n";
    out.flush();
}

// A one-line bar on a terminal: "[########------------]  3/10 Deck.pptx".
class ProgressBar {
public:
    ProgressBar(QTextStream& err, bool shown) : err_(err), shown_(shown) {}
    void Show(int done, int total, const QString& name) {
        if (!shown_) return;
        constexpr int kWidth = 24;
        const int filled = total ? done * kWidth / total : kWidth;
        err_ << "\r\033[K[" << QString(filled, u'#') << QString(kWidth - filled, u'-') << "] " << done << "/"
             << total << " " << name;
        err_.flush();
        visible_ = true;
    }
    void Clear() {
        if (!visible_) return;
        err_ << "\r\033[K";
        err_.flush();
        visible_ = false;
    }

private:
    QTextStream& err_;
    bool shown_;
    bool visible_ = false;
};

}  // namespace

ParsedArguments ParseArguments(const QStringList& args) {
    Options options;
    bool onlyPaths = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (onlyPaths || arg == u"-" || !arg.startsWith(u'-')) {
            options.paths << arg;
            continue;
        }
        if (arg == u"--") {
            onlyPaths = true;
        } else if (arg == u"-h" || arg == u"--help") {
            return ShowHelp{};
        } else if (arg == u"--version") {
            return ShowVersion{};
        } else if (arg == u"--dry-run") {
            options.dryRun = true;
        } else if (arg == u"--json") {
            options.json = true;
        } else if (arg == u"-q" || arg == u"--quiet") {
            options.quiet = true;
        } else {
            QString missing;
            if (auto every = OptionValue(args, i, QStringLiteral("-n"), QStringLiteral("--every"), missing)) {
                if (!missing.isEmpty()) return UsageError{QStringLiteral("%1 needs a number").arg(missing)};
                const auto n = PieceSize(*every);
                if (!n) return UsageError{QStringLiteral("N must be a whole number of 1 or more, not '%1'").arg(*every)};
                options.every = *n;
            } else if (auto out = OptionValue(args, i, QStringLiteral("-o"), QStringLiteral("--out"), missing)) {
                if (!missing.isEmpty() || out->isEmpty()) return UsageError{QStringLiteral("%1 needs a folder").arg(arg)};
                options.outFolder = *out;
            } else if (auto ext = OptionValue(args, i, QString(), QStringLiteral("--ext"), missing)) {
                if (!missing.isEmpty()) return UsageError{QStringLiteral("--ext needs an extension")};
                const auto extension = ExtensionOption(*ext);
                if (!extension) return UsageError{QStringLiteral("--ext takes one extension such as pptx, not '%1'").arg(*ext)};
                options.extension = *extension;
            } else if (auto format = OptionValue(args, i, QString(), QStringLiteral("--format"), missing)) {
                if (!missing.isEmpty()) return UsageError{QStringLiteral("--format needs a package kind")};
                if (!PackageFormats().contains(format->toLower()))
                    return UsageError{QStringLiteral("--format takes one of %1, not '%2'")
                                          .arg(PackageFormats().join(QStringLiteral(", ")), *format)};
                options.format = format->toLower();
            } else {
                return UsageError{QStringLiteral("unknown option '%1'").arg(arg)};
            }
        }
    }
    if (options.paths.isEmpty()) return UsageError{QStringLiteral("no PATH given")};
    return options;
}

QString UsageLine() {
    return QStringLiteral(
        "drennic-split [-n N | --every N] [-o DIR | --out DIR] [--ext EXT] [--format KIND] [--dry-run] [--json] [-q] "
        "PATH...");
}

QString HelpText() {
    return QStringLiteral("Usage: ") + UsageLine() + QStringLiteral(R"(

Splits presentations into pieces of N consecutive slides: Deck.pptx gives Deck-0001.pptx,
Deck-0002.pptx, ... in the output folder. The input files are never changed.

PATH is a presentation file, or a folder: the files of the folder and of every folder beneath it
are split, level by level, skipping lock files (~...); only presentation types (%1)
unless --ext names one extension.

Options:
  -n, --every N   slides per piece, a whole number of 1 or more (default 1)
  -o, --out DIR   folder the pieces are saved to, created if missing (default: the current folder)
      --ext EXT   search folders for files with this extension only (for example pptx)
      --format KIND  write the pieces of legacy and OpenDocument decks (.ppt .pps .pot .odp) as
                  packages of this kind (pptx, pptm, ppsx, ppsm, potx or potm) instead of their own format
      --dry-run   list each file with its slide count and the pieces it would give; write nothing
      --json      one JSON object per file on standard output: path, slides, pieces, failures
  -q, --quiet     no progress bar
  -h, --help      show this help and exit
      --version   show the version and exit

Legacy (.ppt .pps .pot) and OpenDocument (.odp) decks are opened and saved through LibreOffice
(Debian: libreoffice-impress and python3-uno), one private LibreOffice for the whole run.

Exit status: 0 when every file was split without a failure, 1 when a file had a failure (the
other files are still split), 2 for a usage error.

Examples:
  drennic-split -n 10 Talk.pptx               pieces of 10 slides in the current folder
  drennic-split --every 5 -o pieces talks/    every presentation under talks/, into pieces/
  drennic-split --dry-run -n 3 Talk.pptx      show the pieces that would be written
  drennic-split --json --ext pptm -o out .    macro-enabled decks only, a JSON line per file
)")
        .arg(QStringLiteral(".") + PresentationExtensions().join(QStringLiteral(" .")));
}

QString VersionText() {
    return QString::fromLatin1(kProgramName) + u' ' + QString::fromLatin1(DRENNIC_VERSION);
}

QString UsageErrorText(const UsageError& error) {
    return QStringLiteral("%1: %2 (usage: %3; see --help)").arg(QString::fromLatin1(kProgramName), error.problem, UsageLine());
}

const QStringList& PackageFormats() {
    static const QStringList formats = {QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppsx"),
                                        QStringLiteral("ppsm"), QStringLiteral("potx"), QStringLiteral("potm")};
    return formats;
}

const QStringList& PresentationExtensions() {
    static const QStringList extensions = {
        QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppsx"), QStringLiteral("ppsm"),
        QStringLiteral("potx"), QStringLiteral("potm"), QStringLiteral("ppt"),  QStringLiteral("pps"),
        QStringLiteral("pot"),  QStringLiteral("odp"),  QStringLiteral("otp"),  QStringLiteral("fodp"),
    };
    return extensions;
}

QString OneLineReport(const QString& reportText) {
    const qsizetype lineBreak = reportText.indexOf(QStringLiteral("\r\n"));
    const qsizetype request = reportText.indexOf(QStringLiteral("\r\r"));
    if (lineBreak < 0 || request < lineBreak) return reportText.simplified();
    const QString description = reportText.left(lineBreak);
    const QString where = reportText.mid(lineBreak + 2, request - lineBreak - 2);
    return description.simplified() + QStringLiteral(" (") + where.simplified() + u')';
}

QStringList ConsoleHost::TakeReports() {
    QStringList taken;
    taken.swap(reports_);
    return taken;
}

MessageAnswer ConsoleHost::MessageBox(const QString& text, MessageButtons buttons, MessageIcon,
                                      const QString&) {
    if (beforeWrite) beforeWrite();
    const QString line = OneLineReport(text);
    reports_ << line;
    err_ << kProgramName << ": " << (subject.isEmpty() ? QString() : subject + QStringLiteral(": ")) << line << "\n";
    err_.flush();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void ConsoleHost::Yield() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double ConsoleHost::TimeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension,
                              QStringList& missing) {
    const QStringList extensions = extension.isEmpty() ? PresentationExtensions() : QStringList{extension};
    QStringList files;
    for (const QString& path : paths) {
        if (FolderExists(path))
            files << FolderTreeFiles(host, path, extensions);
        else if (FileExists(path))
            files << QDir::cleanPath(path);
        else
            missing << path;
    }
    return files;
}

int RunSplitCommand(const Options& options, model::Automation& automation, ConsoleHost& host,
                    Console& console) {
    ProgressBar progress(console.err, console.errIsTerminal && !options.quiet);
    host.beforeWrite = [&] { progress.Clear(); };
    bool anyFailure = false;
    auto finish = [&](FileOutcome& outcome) {
        outcome.failures << host.TakeReports();
        anyFailure = anyFailure || !outcome.failures.isEmpty();
        progress.Clear();
        if (options.json)
            console.out << QJsonDocument(ToJson(outcome, options.dryRun)).toJson(QJsonDocument::Compact) << "\n";
        else
            PrintSummary(console.out, outcome, options.dryRun);
        console.out.flush();
    };

    QStringList missing;
    const QStringList inputs = CollectInputFiles(host, options.paths, options.extension, missing);
    anyFailure = !host.TakeReports().isEmpty();
    for (const QString& path : missing) {
        host.subject = QFileInfo(path).absoluteFilePath();
        host.MessageBox(QStringLiteral("No such file or folder"), MessageButtons::Ok, MessageIcon::None, QString());
        FileOutcome outcome{host.subject, std::nullopt, {}, {}};
        finish(outcome);
    }

    const QString outFolder = QDir(options.outFolder.isEmpty() ? QDir::currentPath() : options.outFolder).absolutePath();
    if (!options.dryRun && !QDir().mkpath(outFolder)) {
        console.err << kProgramName << ": cannot create the output folder " << outFolder << "\n";
        return kExitFileFailed;
    }
    const QString outArgument = outFolder + QDir::separator();

    QStringList absoluteInputs;
    for (const QString& file : inputs) absoluteInputs << QFileInfo(file).absoluteFilePath();
    for (int i = 0; i < absoluteInputs.size(); ++i) {
        const QString& file = absoluteInputs[i];
        const CutOptions cut{absoluteInputs, CutOptions().inputWaitSeconds, PieceExtensionFor(file, options.format)};
        progress.Show(i, int(absoluteInputs.size()), GetFileName(file));
        host.subject = file;
        FileOutcome outcome{file, std::nullopt, {}, {}};
        if (options.dryRun) {
            try {
                outcome.slides = CountSlides(automation, file);
                outcome.pieces = PieceNames(file, outArgument, *outcome.slides, options.every, cut);
            } catch (const std::exception& e) {
                host.MessageBox(DescribeException(e), MessageButtons::Ok, MessageIcon::None, QString());
            }
        } else {
            const CutResult result = CutFileByInterval(host, automation, file, options.every, outArgument, cut);
            if (result.inputFound) outcome.slides = result.slideCount;
            for (const QString& piece : result.piecesSaved) outcome.pieces << QDir::cleanPath(piece);
        }
        finish(outcome);
    }
    automation.EndJob();
    host.subject.clear();
    progress.Show(int(absoluteInputs.size()), int(absoluteInputs.size()), QString());
    progress.Clear();
    return anyFailure ? kExitFileFailed : kExitOk;
}

int RunCommandLine(const QStringList& arguments, Console& console, const AutomationFactory& makeAutomation) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        console.out << HelpText();
        return kExitOk;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        console.out << VersionText() << "\n";
        return kExitOk;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        console.err << UsageErrorText(*error) << "\n";
        return kExitUsage;
    }
    const auto automation = makeAutomation();
    ConsoleHost host(console.err);
    try {
        return RunSplitCommand(std::get<Options>(parsed), *automation, host, console);
    } catch (const ProgramEnded&) {
        return kExitFileFailed;
    }
}

}  // namespace drennic::cli
