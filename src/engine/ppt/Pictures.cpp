#include "engine/ppt/Pictures.h"

#include "engine/ppt/Records.h"

#include <QtEndian>
#include <map>
#include <set>

namespace drennic::engine::ppt {

namespace {

constexpr std::uint16_t kPropertyTables[] = {rt::kFopt, rt::kSecondaryFopt, rt::kTertiaryFopt};
constexpr std::uint16_t kBidFlag = 0x4000;
constexpr std::uint16_t kComplexFlag = 0x8000;
constexpr qsizetype kFbseFixedLength = 36;
constexpr qsizetype kSizeField = 20, kRefCountField = 24, kDelayOffsetField = 28, kNameLengthField = 33;
constexpr int kMaxDepth = 64;

bool IsPropertyTable(std::uint16_t type) {
    for (std::uint16_t table : kPropertyTables)
        if (type == table) return true;
    return false;
}

// Adds the BLIP ids the record's property tables name; false when a container does not parse.
bool CollectBlipIds(QByteArrayView stream, const Record& record, std::set<std::uint32_t>& ids, int depth = 0) {
    if (IsPropertyTable(record.type)) {
        const qsizetype count = std::min<qsizetype>(record.instance, qsizetype(record.length) / 6);
        for (qsizetype i = 0; i < count; ++i) {
            const std::uint16_t id = U16(stream, record, 6 * i);
            if ((id & kBidFlag) && !(id & kComplexFlag)) ids.insert(U32(stream, record, 6 * i + 2));
        }
        return true;
    }
    if (!record.isContainer()) return true;
    if (depth > kMaxDepth) return false;
    const auto children = Children(stream, record);
    if (!children) return false;
    for (const Record& child : *children)
        if (!CollectBlipIds(stream, child, ids, depth + 1)) return false;
    return true;
}

std::optional<Record> ChildOfType(QByteArrayView stream, const Record& parent, std::uint16_t type) {
    const auto children = Children(stream, parent);
    if (!children) return std::nullopt;
    for (const Record& child : *children)
        if (child.type == type) return child;
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> KeepUsedPictures(QByteArray& document, const std::vector<qsizetype>& objects,
                                           qsizetype documentOffset, const QByteArray& pictures) {
    std::set<std::uint32_t> used;
    for (qsizetype at : objects) {
        const auto object = ReadRecord(document, at);
        if (!object || !CollectBlipIds(document, *object, used)) return std::nullopt;
    }
    const auto doc = ReadRecord(document, documentOffset);
    const auto group = doc ? ChildOfType(document, *doc, rt::kDrawingGroup) : std::nullopt;
    const auto dgg = group ? ChildOfType(document, *group, rt::kDggContainer) : std::nullopt;
    const auto store = dgg ? ChildOfType(document, *dgg, rt::kBStoreContainer) : std::nullopt;
    const auto entries = store ? Children(document, *store) : std::nullopt;
    if (!entries) return std::nullopt;

    struct Patch {
        qsizetype at;
        std::uint32_t size, refCount, delayOffset;
    };
    std::vector<Patch> patches;
    QByteArray kept;
    std::map<std::uint32_t, std::uint32_t> moved;  // old BLIP offset -> new
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const Record& entry = (*entries)[i];
        if (entry.type != rt::kFbse || entry.length < kFbseFixedLength) continue;
        const auto nameLength = qsizetype(std::uint8_t(document[entry.body() + kNameLengthField]));
        if (qsizetype(entry.length) != kFbseFixedLength + nameLength) continue;  // its BLIP is inside it
        const std::uint32_t size = U32(document, entry, kSizeField);
        const std::uint32_t offset = U32(document, entry, kDelayOffsetField);
        const std::uint32_t refCount = U32(document, entry, kRefCountField);
        if (refCount == 0 || size == 0) continue;  // an empty slot already
        if (!used.count(std::uint32_t(i + 1))) {
            patches.push_back({entry.body(), 0, 0, 0});
            continue;
        }
        if (qint64(offset) + size > pictures.size()) return std::nullopt;
        auto [where, added] = moved.emplace(offset, std::uint32_t(kept.size()));
        if (added) kept += pictures.mid(offset, size);
        patches.push_back({entry.body(), size, refCount, where->second});
    }
    for (const Patch& patch : patches) {
        char* fields = document.data() + patch.at;
        qToLittleEndian<quint32>(patch.size, fields + kSizeField);
        qToLittleEndian<quint32>(patch.refCount, fields + kRefCountField);
        qToLittleEndian<quint32>(patch.delayOffset, fields + kDelayOffsetField);
    }
    return kept;
}

}  // namespace drennic::engine::ppt
