#include "engine/binary/Pictures.h"

#include "engine/binary/OfficeArt.h"
#include "engine/binary/Records.h"

#include <map>
#include <set>

namespace drennic::engine::binary {

bool CollectBlipIds(QByteArrayView stream, const Record& record, std::set<std::uint32_t>& ids) {
    return ForEachAtom(stream, record, [&](const Record& atom) {
        if (!IsPropertyTable(atom.type)) return;
        for (const PropertyEntry& property : PropertyEntries(stream, atom))
            if (property.blipId && !property.complex) ids.insert(property.value);
    });
}

std::optional<QByteArray> KeepUsedPictures(QByteArray& document, const std::vector<qsizetype>& objects,
                                           qsizetype documentOffset, const StreamRange& pictures) {
    std::set<std::uint32_t> used;
    for (qsizetype at : objects) {
        const auto object = ReadRecord(document, at);
        if (!object || !CollectBlipIds(document, *object, used)) return std::nullopt;
    }
    const auto doc = ReadRecord(document, documentOffset);
    const auto entries = doc ? BlipStoreEntries(document, *doc) : std::nullopt;
    if (!entries) return std::nullopt;

    std::vector<std::pair<Record, BlipStoreEntry>> patches;
    QByteArray kept;
    std::map<std::uint32_t, std::uint32_t> moved;  // old BLIP offset -> new
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const Record& record = (*entries)[i];
        auto entry = BlipStoreEntry::Read(document, record);
        if (!entry || !entry->pointsIntoPictures()) continue;    // a BLIP inside its entry stays there
        if (entry->refCount == 0 || entry->size == 0) continue;  // an empty slot already
        if (!used.count(std::uint32_t(i + 1))) {
            entry->size = entry->refCount = entry->delayOffset = 0;
            patches.emplace_back(record, *entry);
            continue;
        }
        auto [where, added] = moved.emplace(entry->delayOffset, std::uint32_t(kept.size()));
        if (added) {
            const auto blip = pictures(entry->delayOffset, entry->size);
            if (!blip) return std::nullopt;
            kept += *blip;
        }
        entry->delayOffset = where->second;
        patches.emplace_back(record, *entry);
    }
    for (const auto& [record, entry] : patches) entry.write(document, record);
    return kept;
}

}  // namespace drennic::engine::binary
