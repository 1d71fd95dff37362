#include "engine/binary/Costs.h"

#include "engine/decks/CostBook.h"
#include "engine/binary/Embeds.h"
#include "engine/binary/OfficeArt.h"
#include "engine/binary/Pictures.h"
#include "engine/binary/Summary.h"

#include <set>

namespace drennic::engine::binary {
namespace {

// A compound file's fixed parts: its header sector, and for each stream a directory entry and on
// average half a sector of rounding.
constexpr std::int64_t kHeaderBytes = 512;
constexpr std::int64_t kBytesPerStream = 128 + 256;
// The persist directory and user edit a full save writes: a few bytes per persist object.
constexpr std::int64_t kEditBytes = 64;
constexpr std::int64_t kPersistEntryBytes = 8;

// The file allocation table takes 4 bytes for each 512-byte sector of what the streams hold.
constexpr std::int64_t kBytesPerTableEntry = 512 / 4;

model::SlideCosts WithSectorTable(model::SlideCosts costs) {
    costs.shared += costs.shared / kBytesPerTableEntry;
    for (std::int64_t& bytes : costs.resourceBytes) bytes += bytes / kBytesPerTableEntry;
    return costs;
}

std::int64_t RecordBytes(const QByteArray& stream, qsizetype offset) {
    const auto record = ReadRecord(stream, offset);
    return record ? std::int64_t(record->end() - record->offset) : 0;
}

std::int64_t EntryBytes(const ListEntry& entry) { return std::int64_t(entry.end - entry.begin); }

class BinaryCosts {
public:
    explicit BinaryCosts(const Document& document)
        : document_(document), stream_(document.stream()), book_(int(document.slides().size())) {}

    model::SlideCosts read() {
        for (const SlideInfo& slide : document_.slides()) slideObjects_.insert(slide.entry.persistId);
        for (const ListEntry& notes : document_.notes()) slideObjects_.insert(notes.persistId);
        addStreams();
        addObjectStorages();
        addRecords();
        addPictures();
        return WithSectorTable(book_.take());
    }

private:
    // Every stream but the two split here (the PowerPoint Document and Pictures streams).
    void addStreams() {
        book_.addShared(kHeaderBytes);
        for (const CompoundEntry& entry : document_.compound().entries()) {
            book_.addShared(kBytesPerStream);
            const QString name = entry.path.isEmpty() ? QString() : entry.path.back();
            if (entry.storage || (entry.path.size() == 1 && (name == kDocumentStream || name == kPicturesStream)))
                continue;
            if (entry.path.size() == 1 && name == kSummaryStream) {
                addSummaryInformation(entry.bytes);
                continue;
            }
            book_.addShared(entry.inFile ? entry.inFile->size() : entry.bytes.size());
        }
    }

    // The summary's thumbnail shows the first slide: only the piece that starts with it keeps it.
    void addSummaryInformation(const QByteArray& summary) {
        const auto without = WithoutProperty(summary, kThumbnailProperty);
        const std::int64_t rest = without ? without->size() : summary.size();
        book_.addShared(rest);
        if (!document_.slides().empty()) book_.addToSlide(0, QStringLiteral("thumbnail"), summary.size() - rest);
    }

    // Slides with their notes and list entries; every other persist object is shared, the
    // document less the slides' and notes' list entries.
    void addRecords() {
        const auto& slides = document_.slides();
        std::int64_t entries = 0;
        for (std::size_t i = 0; i < slides.size(); ++i) {
            const SlideInfo& slide = slides[i];
            std::int64_t bytes = std::int64_t(slide.record.end() - slide.record.offset) + EntryBytes(slide.entry);
            if (slide.notesIndex >= 0) {
                const ListEntry& notes = document_.notes()[std::size_t(slide.notesIndex)];
                bytes += EntryBytes(notes) + objectBytes(notes.persistId);
                entries += EntryBytes(notes);
            }
            entries += EntryBytes(slide.entry);
            book_.addToSlide(int(i), QStringLiteral("slide %1").arg(i), bytes + 2 * kPersistEntryBytes);
        }
        std::int64_t shared = kEditBytes - entries;
        for (const auto& [id, offset] : document_.persistDirectory())
            if (!slideObjects_.count(id) && !slideStorages_.count(id))
                shared += RecordBytes(stream_, offset) + kPersistEntryBytes;
        book_.addShared(std::max<std::int64_t>(shared, 0));
    }

    std::int64_t objectBytes(std::uint32_t persistId) const {
        const auto found = document_.persistDirectory().find(persistId);
        return found == document_.persistDirectory().end() ? 0 : RecordBytes(stream_, found->second);
    }

    // BLIPs in the Pictures stream: those a shared object names go in every piece, the others
    // with the slides that name them.
    void addPictures() {
        const auto entries = BlipStoreEntries(stream_, document_.documentContainer());
        if (!entries) return;
        std::set<std::uint32_t> sharedIds;
        for (const auto& [id, offset] : document_.persistDirectory())
            if (!slideObjects_.count(id) && !slideStorages_.count(id))
                if (const auto record = ReadRecord(stream_, offset)) CollectBlipIds(stream_, *record, sharedIds);
        std::set<std::uint32_t> countedShared;
        const auto blip = [&](std::uint32_t id) -> std::optional<BlipStoreEntry> {
            if (id == 0 || id > entries->size()) return std::nullopt;
            auto entry = BlipStoreEntry::Read(stream_, (*entries)[id - 1]);
            if (!entry || !entry->pointsIntoPictures() || entry->refCount == 0 || entry->size == 0) return std::nullopt;
            return entry;
        };
        for (const std::uint32_t id : sharedIds)
            if (const auto entry = blip(id); entry && countedShared.insert(entry->delayOffset).second)
                book_.addShared(entry->size);
        const auto& slides = document_.slides();
        for (std::size_t i = 0; i < slides.size(); ++i) {
            std::set<std::uint32_t> ids;
            CollectBlipIds(stream_, slides[i].record, ids);
            if (slides[i].notesIndex >= 0)
                if (const auto notes = objectRecord(document_.notes()[std::size_t(slides[i].notesIndex)].persistId))
                    CollectBlipIds(stream_, *notes, ids);
            for (const std::uint32_t id : ids)
                if (const auto entry = blip(id); entry && !countedShared.count(entry->delayOffset))
                    book_.addToSlide(int(i), QStringLiteral("picture at %1").arg(entry->delayOffset), entry->size);
        }
    }

    // The storages of OLE objects only slides show go with the slides that show them.
    void addObjectStorages() {
        slideStorages_ = FindUnusedObjects(document_, slideObjects_).persistIds;
        if (slideStorages_.empty()) return;
        const auto storages = ObjectStorages(document_);
        const auto& slides = document_.slides();
        for (std::size_t i = 0; i < slides.size(); ++i) {
            std::set<std::uint32_t> named = ObjectsNamedBy(stream_, slides[i].record);
            if (slides[i].notesIndex >= 0)
                if (const auto notes = objectRecord(document_.notes()[std::size_t(slides[i].notesIndex)].persistId))
                    named.merge(ObjectsNamedBy(stream_, *notes));
            for (const std::uint32_t object : named) {
                const auto storage = storages.find(object);
                if (storage == storages.end() || !slideStorages_.count(storage->second)) continue;
                book_.addToSlide(int(i), QStringLiteral("object %1").arg(storage->second),
                                 objectBytes(storage->second) + kPersistEntryBytes);
            }
        }
    }

    std::optional<Record> objectRecord(std::uint32_t persistId) const {
        const auto found = document_.persistDirectory().find(persistId);
        if (found == document_.persistDirectory().end()) return std::nullopt;
        return ReadRecord(stream_, found->second);
    }

    const Document& document_;
    const QByteArray& stream_;
    CostBook book_;
    std::set<std::uint32_t> slideObjects_;   // the slides' and notes pages' persist ids
    std::set<std::uint32_t> slideStorages_;  // storages of OLE objects only slides show
};

}  // namespace

model::SlideCosts ReadCosts(const Document& document) { return BinaryCosts(document).read(); }

}  // namespace drennic::engine::binary
