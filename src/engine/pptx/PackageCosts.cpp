#include "engine/pptx/PackageCosts.h"

#include "engine/decks/CostBook.h"
#include "engine/pptx/Package.h"
#include "engine/opc/PartName.h"

#include <deque>
#include <functional>
#include <unordered_set>

namespace drennic::engine {
namespace {

// A ZIP entry's headers beside its data: the local header (30 bytes) and the central directory's
// (46), each with the name; the end of the directory (22) once per piece.
constexpr std::int64_t kEntryHeaderBytes = 30 + 46;
constexpr std::int64_t kDirectoryEndBytes = 22;

class PackageCosts {
public:
    explicit PackageCosts(const Package& package)
        : package_(package), book_(int(package.slides().size())) {}

    model::SlideCosts read() {
        book_.addShared(kDirectoryEndBytes + entryBytes(QStringLiteral("[Content_Types].xml")));
        sharedParts_ = closure(QString(), [this](const QString& part, const Relationship& rel) {
            return isSharedStop(part, rel);
        });
        for (const QString& part : sharedParts_) book_.addShared(partBytes(part));
        const auto thumbnail = FindByType(package_.relationships(QString()), RelationshipType::Thumbnail);
        const auto& slides = package_.slides();
        // Only the piece that starts with the first slide keeps the source's thumbnail.
        if (thumbnail && !thumbnail->external && !slides.empty())
            book_.addToSlide(0, thumbnail->part, partBytes(thumbnail->part));
        for (std::size_t i = 0; i < slides.size(); ++i) {
            const auto reached = closure(slides[i].part, [](const QString&, const Relationship& rel) {
                return IsType(rel, RelationshipType::Slide);
            });
            for (const QString& part : reached)
                if (!sharedParts_.count(part)) book_.addToSlide(int(i), part, partBytes(part));
            package_.releaseSlide(slides[i].part);
        }
        return book_.take();
    }

private:
    using PartSet = std::unordered_set<QString>;
    using Stop = std::function<bool(const QString& from, const Relationship&)>;

    // What every piece carries stops at what slides bring: the slides, their masters and the theme
    // presentation.xml names (a kept master's), and the thumbnail.
    bool isSharedStop(const QString& from, const Relationship& rel) const {
        if (from.isEmpty()) return IsType(rel, RelationshipType::Thumbnail);
        return from == package_.mainPart() &&
               (IsType(rel, RelationshipType::Slide) || IsType(rel, RelationshipType::SlideMaster) ||
                IsType(rel, RelationshipType::Theme));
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

    // A part with its relationships part, as stored.
    std::int64_t partBytes(const QString& part) const { return entryBytes(part) + entryBytes(RelsPartName(part)); }

    std::int64_t entryBytes(const QString& part) const {
        const ZipEntry* entry = package_.entry(part);
        if (!entry) return 0;
        return entry->compressedSize + kEntryHeaderBytes + 2 * std::int64_t(entry->name.toUtf8().size());
    }

    const Package& package_;
    CostBook book_;
    PartSet sharedParts_;
};

}  // namespace

model::SlideCosts ReadPackageCosts(const QString& fileName) {
    const auto package = Package::Open(fileName);
    return PackageCosts(*package).read();
}

}  // namespace drennic::engine
