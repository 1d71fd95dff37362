#include "engine/package/Costs.h"

#include "engine/decks/CostBook.h"
#include "engine/package/Document.h"
#include "engine/opc/PartName.h"
#include "formats/PresentationFormats.h"

#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_set>

namespace drennic::engine::package {
namespace {

// The parts that list every slide (the presentation, its relationships, the application
// properties) shrink with a piece: an entry naming a slide is a short run of text much like its
// neighbours, which compresses to a few bytes. Measured on the corpus: 5 to 8 bytes a slide in
// each; taking the most keeps the estimate of the rest on the low side, which the check of the
// written piece makes good.
constexpr std::int64_t kListEntryBytesPerPart = 8;

class PackageCosts {
public:
    explicit PackageCosts(const Document& package)
        : package_(package), book_(int(package.slides().size())), keepsMacros_(PiecesKeepMacros(package.filePath())) {}

    model::SlideCosts read() {
        sharedParts_ = closure(
            QString(), [this](const QString& part, const Relationship& rel) { return isSharedStop(part, rel); });
        book_.addShared(kDirectoryEndBytes + entryBytes(RelsPartName(QString())) + contentTypesBytes());
        const std::vector<QString> lists = listParts();
        const auto listsSlides = [&](const QString& part) {
            return std::find(lists.begin(), lists.end(), part) != lists.end();
        };
        for (const QString& part : lists) addListPart(part);
        for (const QString& part : sharedParts_)
            for (const QString& entry : {part, RelsPartName(part)})
                if (!listsSlides(entry)) book_.addShared(entryBytes(entry) + overrideBytes(entry));
        const auto thumbnail = FindByType(package_.relationships(QString()), RelationshipType::Thumbnail);
        const auto& slides = package_.slides();
        // Only the piece that starts with the first slide keeps the source's thumbnail.
        if (thumbnail && !thumbnail->external && !slides.empty())
            book_.addToSlide(0, thumbnail->part, partBytes(thumbnail->part));
        for (std::size_t i = 0; i < slides.size(); ++i) {
            const auto reached = closure(slides[i].part, [this](const QString&, const Relationship& rel) {
                return IsType(rel, RelationshipType::Slide) || isDroppedMacro(rel);
            });
            book_.addToSlide(int(i), QStringLiteral("entries of slide %1").arg(i), listEntryBytes_);
            for (const QString& part : reached)
                if (!sharedParts_.count(part)) book_.addToSlide(int(i), part, partBytes(part));
            package_.releaseSlide(slides[i].part);
        }
        return book_.take();
    }

private:
    // The parts that list slides: the presentation with its relationships, and the application
    // properties.
    std::vector<QString> listParts() const {
        std::vector<QString> parts{package_.mainPart(), RelsPartName(package_.mainPart())};
        const auto app = FindByType(package_.relationships(QString()), RelationshipType::ExtendedProperties);
        if (app && !app->external) parts.push_back(app->part);
        return parts;
    }

    // Such a part counts its bytes less its slides' entries, which the slides carry; a quarter of
    // the part at least.
    void addListPart(const QString& part) {
        const std::int64_t bytes = entryBytes(part) + overrideBytes(part);
        const std::int64_t entries = kListEntryBytesPerPart * std::int64_t(package_.slides().size());
        book_.addShared(std::max(bytes - entries, bytes / 4));
        listEntryBytes_ += kListEntryBytesPerPart;
    }

    using PartSet = std::unordered_set<QString>;
    using Stop = std::function<bool(const QString& from, const Relationship&)>;

    // What every piece carries stops at what slides bring: the slides (which the outline view's
    // list names too), the masters and the theme presentation.xml names (a kept master's), and the
    // thumbnail.
    bool isSharedStop(const QString& from, const Relationship& rel) const {
        if (isDroppedMacro(rel) || IsType(rel, RelationshipType::Slide)) return true;
        if (from.isEmpty()) return IsType(rel, RelationshipType::Thumbnail);
        return from == package_.mainPart() &&
               (IsType(rel, RelationshipType::SlideMaster) || IsType(rel, RelationshipType::Theme));
    }

    // Pieces take the source's extension: a format without macros leaves its macros out.
    static bool PiecesKeepMacros(const QString& path) {
        const formats::PresentationFormat* format = formats::FindFormat(QFileInfo(path).suffix());
        return !format || format->family != formats::Family::Package || format->macroEnabled;
    }
    bool isDroppedMacro(const Relationship& rel) const {
        return !keepsMacros_ &&
               (IsType(rel, RelationshipType::VbaProject) || IsType(rel, RelationshipType::VbaProjectSignature));
    }

    // The parts reached from `start` (itself included unless it is the root), not crossing `stop`.
    PartSet closure(const QString& start, const Stop& stop) const {
        PartSet reached;
        std::deque<QString> queue{start};
        if (!start.isEmpty()) reached.insert(start);
        while (!queue.empty()) {
            const QString part = queue.front();
            queue.pop_front();
            for (const Relationship& rel : package_.relationships(part)) {
                if (rel.external || stop(part, rel) || !package_.hasPart(rel.part)) continue;
                if (reached.insert(rel.part).second) queue.push_back(rel.part);
            }
        }
        return reached;
    }

    // A part with its relationships part, as stored, and its line in the content types.
    std::int64_t partBytes(const QString& part) const {
        return entryBytes(part) + overrideBytes(part) + entryBytes(RelsPartName(part));
    }

    // The content types list the defaults and a line for each part that overrides them, which
    // goes with its part: each line is taken as an equal share of the stored part.
    std::int64_t contentTypeLineBytes() const {
        const ContentTypes& types = package_.contentTypes();
        return entryBytes(QString::fromLatin1(kContentTypesPart)) / (types.defaultCount() + types.overrideCount() + 1);
    }
    std::int64_t contentTypesBytes() const {
        const std::int64_t whole = entryBytes(QString::fromLatin1(kContentTypesPart));
        const std::int64_t lines = contentTypeLineBytes() * package_.contentTypes().overrideCount();
        return whole - lines;
    }
    std::int64_t overrideBytes(const QString& part) const {
        return package_.contentTypes().isOverride(part) ? contentTypeLineBytes() : 0;
    }

    std::int64_t entryBytes(const QString& part) const {
        const ZipEntry* entry = package_.entry(part);
        if (!entry) return 0;
        return WrittenEntryBytes(*entry);
    }

    const Document& package_;
    CostBook book_;
    PartSet sharedParts_;
    bool keepsMacros_;
    std::int64_t listEntryBytes_ = 0;  // what a slide's entries add to the parts that list slides
};

}  // namespace

model::SlideCosts ReadCosts(const Document& package) { return PackageCosts(package).read(); }

}  // namespace drennic::engine::package
