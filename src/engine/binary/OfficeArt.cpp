#include "engine/binary/OfficeArt.h"

namespace drennic::engine::binary {

namespace {

constexpr qsizetype kPropertyEntrySize = 6;  // opid (id and flags), value
constexpr std::uint16_t kIdBits = 0x3FFF, kBlipIdFlag = 0x4000, kComplexFlag = 0x8000;
constexpr qsizetype kNameLengthField = 33;

// The fields of a BLIP store entry that say where its BLIP is.
constexpr AtomField<BlipStoreEntry> kBlipFields[] = {
    {.at = 20, .u32 = &BlipStoreEntry::size},
    {.at = 24, .u32 = &BlipStoreEntry::refCount},
    {.at = 28, .u32 = &BlipStoreEntry::delayOffset},
};

}  // namespace

bool IsPropertyTable(std::uint16_t type) {
    return type == rt::kFopt || type == rt::kSecondaryFopt || type == rt::kTertiaryFopt;
}

std::vector<PropertyEntry> PropertyEntries(QByteArrayView stream, const Record& table) {
    const qsizetype count = std::min<qsizetype>(table.instance, qsizetype(table.length) / kPropertyEntrySize);
    std::vector<PropertyEntry> entries;
    entries.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const std::uint16_t opid = U16(stream, table, kPropertyEntrySize * i);
        entries.push_back({std::uint16_t(opid & kIdBits), bool(opid & kBlipIdFlag), bool(opid & kComplexFlag),
                           U32(stream, table, kPropertyEntrySize * i + 2)});
    }
    return entries;
}

Properties ReadProperties(QByteArrayView stream, const Record& table) {
    Properties properties;
    if (kPropertyEntrySize * qsizetype(table.instance) > qsizetype(table.length)) return properties;
    qsizetype complexAt = kPropertyEntrySize * qsizetype(table.instance);
    for (const PropertyEntry& entry : PropertyEntries(stream, table)) {
        Property property{entry.value, {}};
        if (entry.complex) {
            const qsizetype size = std::min<qsizetype>(entry.value, qsizetype(table.length) - complexAt);
            property.complex = stream.sliced(table.body() + complexAt, size);
            complexAt += size;
        }
        properties[entry.id] = property;
    }
    return properties;
}

std::optional<std::vector<Record>> BlipStoreEntries(QByteArrayView stream, const Record& document) {
    const auto group = ChildOfType(stream, document, rt::kDrawingGroup);
    const auto dgg = group ? ChildOfType(stream, *group, rt::kDggContainer) : std::nullopt;
    const auto store = dgg ? ChildOfType(stream, *dgg, rt::kBStoreContainer) : std::nullopt;
    return store ? Children(stream, *store) : std::nullopt;
}

std::optional<BlipStoreEntry> BlipStoreEntry::Read(QByteArrayView stream, const Record& entry) {
    auto read = ReadAtom(stream, entry, rt::kFbse, kFixedLength, kBlipFields);
    if (!read) return std::nullopt;
    read->nameLength = U8(stream, entry, kNameLengthField);
    read->length = qsizetype(entry.length);
    read->blipAt = entry.body() + kFixedLength + read->nameLength;
    return read;
}

void BlipStoreEntry::write(QByteArray& stream, const Record& entry) const {
    WriteFields(stream, entry, *this, kBlipFields);
}

}  // namespace drennic::engine::binary
