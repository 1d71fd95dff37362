// How drennic-split plans a job: its input files, and for each file the pieces it gives.
#include "cli/JobPlan.h"

#include "core/ErrorReport.h"
#include "folders/FolderTree.h"
#include "office/OfficeFormats.h"
#include "sniff/Sniff.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace drennic::cli {
namespace {

bool HasExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

// The files of one folder tree, as a folder dropped on the list gives them, keeping those with one
// of the extensions. A folder that cannot be listed is reported and the walk goes on.
QStringList FolderTreeFilesWith(Host& host, const QString& folder, const QStringList& extensions) {
    Procedure walk(host, QStringLiteral("in drennic-split.FolderTreeFiles "));
    QStringList files;
    for (const QString& path : FolderTreeFiles(host, QDir::toNativeSeparators(folder), QStringLiteral("*.*"), &walk))
        if (HasExtension(GetFileName(path), extensions)) files << QDir::cleanPath(path);
    return files;
}

// One piece per section that holds slides, named after it; a deck without sections is one piece.
FilePlan SectionPlan(const std::vector<DeckSection>& sections) {
    FilePlan plan;
    plan.sections = QStringList();
    if (sections.empty()) {
        plan.every = std::numeric_limits<std::int32_t>::max();
        plan.note = QStringLiteral("the deck has no sections: one piece of every slide");
        return plan;
    }
    for (const DeckSection& section : sections) {
        if (section.slides.empty()) continue;
        const auto [first, last] = std::minmax_element(section.slides.begin(), section.slides.end());
        const QString safeName = SafeSectionName(section.name);
        plan.pieces.push_back({*first, *last, safeName.isEmpty() ? QString() : u'-' + safeName});
        plan.sections->append(section.name);
    }
    return plan;
}

QString PiecePath(const QString& file, const QString& outFolder, int number, const QString& nameSuffix,
                  const CutOptions& cut) {
    return QDir::cleanPath(CollapseBackslashes(outFolder + GetFileName(PieceName(file, number, nameSuffix, cut))));
}

// How many slides each piece of the plan holds, in the order PieceNames gives them.
std::vector<int> PieceSlideCounts(int slides, const FilePlan& plan) {
    std::vector<int> counts;
    if (!plan.pieces.empty()) {
        for (const PlannedPiece& piece : plan.pieces) counts.push_back(piece.last - piece.first + 1);
        return counts;
    }
    for (std::int64_t first = 0; first < slides; first += plan.every)
        counts.push_back(int(std::min<std::int64_t>(plan.every, slides - first)));
    return counts;
}

}  // namespace

QString SafeSectionName(const QString& name) {
    QString safe;
    for (const QChar c : name.simplified())
        safe += (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("<>:\"/\\|?*").contains(c)) ? u'_' : c;
    safe.truncate(kSectionNameLimit);
    if (!safe.isEmpty() && safe.back().isHighSurrogate()) safe.chop(1);
    while (safe.endsWith(u'.') || safe.endsWith(u' ')) safe.chop(1);
    return safe;
}

FilePlan PlanFor(const Options& options, const QString& file, const SectionReader& readSections) {
    if (!options.ranges.empty()) return FilePlan{options.ranges, 1, std::nullopt, QString()};
    if (!options.bySection) return FilePlan{{}, options.every, std::nullopt, QString()};
    if (!readSections) throw Failure(QStringLiteral("Sections cannot be read here."));
    return SectionPlan(readSections(file));
}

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

QString PieceExtensionFor(const QString& file, const QString& format) {
    if (format.isEmpty() || !office::NeedsOffice(sniff::SniffFile(file).content)) return QString();
    return format;
}

QStringList PieceNames(const QString& file, const QString& outFolder, int slides, const FilePlan& plan,
                       const CutOptions& cut) {
    QStringList names;
    if (plan.pieces.empty()) {
        const int pieces = slides == 0 ? 0 : int((std::int64_t(slides) + plan.every - 1) / plan.every);
        for (int i = 1; i <= pieces; ++i) names << PiecePath(file, outFolder, i, QString(), cut);
        return names;
    }
    if (const QString problem = PlanProblem(plan.pieces, slides); !problem.isEmpty())
        throw Failure(FailureKind::OutsideDeck, problem);
    for (std::size_t i = 0; i < plan.pieces.size(); ++i)
        names << PiecePath(file, outFolder, int(i + 1), plan.pieces[i].nameSuffix, cut);
    return names;
}

std::optional<PiecesThere> PiecesAlreadyThere(model::Automation& automation, const QString& file,
                                              const QString& outArgument, const FilePlan& plan, const CutOptions& cut) {
    try {
        const int slides = CountSlides(automation, file);
        const QStringList names = PieceNames(file, outArgument, slides, plan, cut);
        const std::vector<int> counts = PieceSlideCounts(slides, plan);
        if (names.isEmpty() || std::size_t(names.size()) != counts.size()) return std::nullopt;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!QFileInfo(names[i]).isFile() || CountSlides(automation, names[i]) != counts[std::size_t(i)])
                return std::nullopt;
        return PiecesThere{slides, names};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QStringList CollectInputFiles(Host& host, const QStringList& paths, const QString& extension, QStringList& missing) {
    const QStringList extensions = extension.isEmpty() ? PresentationExtensions() : QStringList{extension};
    QStringList files;
    for (const QString& path : paths) {
        if (FolderExists(path))
            files << FolderTreeFilesWith(host, path, extensions);
        else if (FileExists(path))
            files << QDir::cleanPath(path);
        else
            missing << path;
    }
    return files;
}

QStringList ShareOf(const QStringList& files, const Shard& shard) {
    if (shard.count <= 1) return files;
    std::vector<qsizetype> order(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return files[a].compare(files[b], Qt::CaseSensitive) < 0; });
    std::vector<bool> taken(files.size(), false);
    for (std::size_t rank = std::size_t(shard.index); rank < order.size(); rank += std::size_t(shard.count))
        taken[order[rank]] = true;
    QStringList share;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (taken[i]) share << files[i];
    return share;
}

QStringList PathsOfList(const QByteArray& list, bool nullSeparated) {
    QStringList paths;
    for (const QByteArray& entry : list.split(nullSeparated ? '\0' : '\n')) {
        const QByteArray path = !nullSeparated && entry.endsWith('\r') ? entry.chopped(1) : entry;
        if (!path.isEmpty()) paths << QFile::decodeName(path);
    }
    return paths;
}

}  // namespace drennic::cli
