// How drennic-split plans a job: its input files, and for each file the pieces it gives.
#include "cli/JobPlan.h"

#include "core/ErrorReport.h"
#include "folders/FolderTree.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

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
FilePlan SectionPlan(const std::vector<model::DeckSection>& sections) {
    FilePlan plan;
    plan.sections = QStringList();
    if (sections.empty()) {
        plan.every = std::numeric_limits<std::int32_t>::max();
        plan.note = QStringLiteral("the deck has no sections: one piece of every slide");
        return plan;
    }
    for (const model::DeckSection& section : sections) {
        if (section.slides.empty()) continue;
        const auto [first, last] = std::minmax_element(section.slides.begin(), section.slides.end());
        const QString safeName = SafeSectionName(section.name);
        plan.pieces.push_back({*first, *last, safeName.isEmpty() ? QString() : u'-' + safeName});
        plan.sections->append(section.name);
    }
    return plan;
}

FilePlan PlanOf(std::vector<PlannedPiece> pieces, std::int32_t every) {
    FilePlan plan;
    plan.pieces = std::move(pieces);
    plan.every = every;
    return plan;
}

// Pieces within maxSize, planned from what the deck's slides cost, within each chapter when there
// are chapters. The sizes of pieces another format would give are not known: LibreOffice writes them.
FilePlan SizePlan(const Options& options, const QString& file, const model::FileDeck& deck, FilePlan plan = {}) {
    if (!PieceExtensionFor(deck, options.format).isEmpty())
        throw Failure(FailureKind::Other,
                      QStringLiteral("--max-size cannot plan pieces converted to %1: their sizes are not known "
                                     "before LibreOffice writes them")
                          .arg(options.format),
                      file);
    plan.costs = deck.Costs();
    if (!plan.pieces.empty()) plan.chapters = std::exchange(plan.pieces, {});
    plan.plannedWithin = options.maxSize;
    plan.pieces = PiecesBySize(*plan.costs, options.maxSize, {}, plan.chapters);
    plan.every = std::numeric_limits<std::int32_t>::max();
    return plan;
}

// A piece from each slide `opens` picks to the next, the slides before the first forming a piece
// of their own; a deck where it picks none is one piece, said in the note.
FilePlan ChapterPlan(const std::vector<model::SlideHeading>& headings,
                     const std::function<bool(const model::SlideHeading&)>& opens, const QString& noneNote) {
    FilePlan plan;
    plan.every = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> firsts;
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (i == 0 || opens(headings[i])) firsts.push_back(std::int32_t(i + 1));
    if (firsts.size() == 1 && !opens(headings.front())) {
        plan.note = noneNote;
        return plan;
    }
    for (std::size_t i = 0; i < firsts.size(); ++i)
        plan.pieces.push_back(
            {firsts[i], i + 1 < firsts.size() ? firsts[i + 1] - 1 : std::int32_t(headings.size()), QString()});
    return plan;
}

// The plan of a mode that cuts at chapters (sections, slides of a layout, titles), or every N.
FilePlan ChaptersPlan(const Options& options, const model::FileDeck& deck,
                      const std::vector<model::SlideHeading>& headings) {
    if (options.bySection) return SectionPlan(deck.Sections());
    if (!options.atLayout.isEmpty())
        return ChapterPlan(
            headings,
            [&](const model::SlideHeading& slide) {
                return slide.layout.compare(options.atLayout, Qt::CaseInsensitive) == 0;
            },
            QStringLiteral("no slide's layout is named \"%1\": one piece of every slide").arg(options.atLayout));
    if (options.atTitle)
        return ChapterPlan(
            headings, [&](const model::SlideHeading& slide) { return options.atTitle->match(slide.title).hasMatch(); },
            QStringLiteral("no slide's title matches \"%1\": one piece of every slide").arg(options.atTitle->pattern()));
    return PlanOf({}, options.every);
}

bool CutsAtChapters(const Options& options) {
    return options.bySection || !options.atLayout.isEmpty() || options.atTitle.has_value();
}

// The pieces the split would cut the file into, as it plans them.
std::vector<Piece> PiecesOf(const QString& file, int slides, const FilePlan& plan, const CutOptions& cut) {
    return PlanPieces(file, slides, plan.every, plan.pieces, cut.pieceExtension, cut.naming);
}

// Where a piece is, as the job reports the pieces it saved.
QString PieceLocation(const QString& outFolder, const Piece& piece) {
    return QDir::cleanPath(PiecePath(outFolder, piece));
}

// The plan of the mode the options choose.
FilePlan ModePlan(const Options& options, const QString& file, const model::FileDeck& deck,
                  const std::vector<model::SlideHeading>& headings) {
    if (!options.ranges.empty()) return PlanOf(options.ranges, 1);
    if (options.pieces > 0) {
        const int slides = deck.SlideCount();
        FilePlan plan = PlanOf(EqualPieces(slides, options.pieces), 1);
        if (slides < options.pieces)
            plan.note = QStringLiteral("the deck has %1 slide(s): one piece a slide").arg(slides);
        return plan;
    }
    if (options.maxSize <= 0) return ChaptersPlan(options, deck, headings);
    if (!CutsAtChapters(options)) return SizePlan(options, file, deck);
    FilePlan chapters = ChaptersPlan(options, deck, headings);
    if (chapters.pieces.empty() && deck.SlideCount() > 0) chapters.pieces.push_back({1, deck.SlideCount(), QString()});
    if (!chapters.note.isEmpty()) chapters.note = chapters.note.section(u':', 0, 0) + QStringLiteral(": cut by size alone");
    return SizePlan(options, file, deck, std::move(chapters));
}

}  // namespace

QString SafeSectionName(const QString& name) { return SafeFileName(name, kSectionNameLimit); }

bool NeedsHeadings(const Options& options) {
    return !options.atLayout.isEmpty() || options.atTitle ||
           (options.nameTemplate && options.nameTemplate->uses(NameTemplate::Placeholder::Title));
}

FilePlan PlanFor(const Options& options, const QString& file, const model::FileDeck& deck) {
    std::vector<model::SlideHeading> headings;
    try {
        if (NeedsHeadings(options) || options.dryRun || options.json) headings = deck.Headings();
    } catch (const Failure&) {
        if (NeedsHeadings(options)) throw;  // only shown otherwise: the cut reports what does not read
    }
    FilePlan plan = ModePlan(options, file, deck, headings);
    plan.headings = std::move(headings);
    return plan;
}

PieceNaming NamingFor(const Options& options, const FilePlan& plan, const model::FileDeck& deck) {
    PieceNaming naming;
    naming.nameTemplate = options.nameTemplate;
    if (!options.nameTemplate) return naming;
    for (const model::SlideHeading& heading : plan.headings) naming.titles.push_back(heading.title);
    if (options.nameTemplate->uses(NameTemplate::Placeholder::Section)) {
        naming.sections.resize(std::size_t(deck.SlideCount()));
        for (const model::DeckSection& section : deck.Sections())
            for (const int slide : section.slides)
                if (slide >= 1 && std::size_t(slide) <= naming.sections.size())
                    naming.sections[std::size_t(slide - 1)] = section.name;
    }
    return naming;
}

bool PlanAgainForSizes(FilePlan& plan, std::int64_t maxSize, const std::vector<std::int64_t>& writtenSizes) {
    if (!plan.costs) return false;
    for (std::size_t i = 0; i < writtenSizes.size() && i < plan.pieces.size(); ++i) {
        const PlannedPiece piece = plan.pieces[i];
        if (writtenSizes[i] <= maxSize || piece.first == piece.last) continue;
        // The estimates fell short by as much as this piece's did: the rest is planned within less.
        const double shortBy = double(writtenSizes[i]) /
                               double(std::max<std::int64_t>(EstimatedBytes(*plan.costs, piece.first, piece.last), 1));
        plan.plannedWithin = std::min(plan.plannedWithin, std::int64_t(double(maxSize) / shortBy));
        std::vector<PlannedPiece> settled(plan.pieces.begin(), plan.pieces.begin() + qsizetype(i));
        settled.push_back({piece.first, piece.last - 1, piece.nameSuffix});
        plan.pieces = PiecesBySize(*plan.costs, plan.plannedWithin, std::move(settled), plan.chapters);
        return true;
    }
    return false;
}

QString PieceExtensionFor(const model::FileDeck& deck, const QString& format) {
    return deck.HoldsPackage() ? QString() : format;
}

std::vector<std::pair<QString, Piece>> PlacedPieces(const QString& file, const QString& outFolder, int slides,
                                                    const FilePlan& plan, const CutOptions& cut) {
    std::vector<std::pair<QString, Piece>> placed;
    for (const Piece& piece : PiecesOf(file, slides, plan, cut)) placed.emplace_back(PieceLocation(outFolder, piece), piece);
    return placed;
}

QStringList PieceNames(const QString& file, const QString& outFolder, int slides, const FilePlan& plan,
                       const CutOptions& cut) {
    QStringList names;
    for (const auto& [location, piece] : PlacedPieces(file, outFolder, slides, plan, cut)) names << location;
    return names;
}

std::optional<QStringList> PiecesAlreadyThere(model::Automation& automation, const model::FileDeck& deck,
                                              const QString& file, const QString& outArgument, const FilePlan& plan,
                                              const CutOptions& cut) {
    try {
        if (SplitFailed(outArgument, file)) return std::nullopt;
        const std::vector<Piece> pieces = PiecesOf(file, deck.SlideCount(), plan, cut);
        if (pieces.empty()) return std::nullopt;
        QStringList there;
        for (const Piece& piece : pieces) {
            const QString location = PieceLocation(outArgument, piece);
            if (!QFileInfo(location).isFile()) return std::nullopt;
            const auto written = automation.OpenDeck(location);
            if (written->SlideCount() != piece.slideCount()) return std::nullopt;
            written->Check();
            there << location;
        }
        return there;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Where the record of a failed split of `file` is kept: hidden, beside its pieces.
QString FailureRecordOf(const QString& outArgument, const QString& file) {
    return QDir::cleanPath(outArgument + u'.' + GetFileName(file) + QStringLiteral(".failed"));
}

}  // namespace

void RecordSplit(const QString& outArgument, const QString& file, bool failed, bool savedPieces) {
    const QString record = FailureRecordOf(outArgument, file);
    if (!failed || !savedPieces) {
        QFile::remove(record);
        return;
    }
    QFile written(record);
    if (written.open(QIODevice::WriteOnly | QIODevice::Truncate))
        written.write(QStringLiteral("The last split of %1 here reported failures.\n").arg(file).toUtf8());
}

bool SplitFailed(const QString& outArgument, const QString& file) {
    return QFileInfo::exists(FailureRecordOf(outArgument, file));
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

}  // namespace drennic::cli
