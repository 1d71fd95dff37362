#pragma once

// The OfficeArt records the route reads inside a deck's drawings: property tables (a shape's
// OfficeArtFOPT and its secondary and tertiary tables) and the drawing group's BLIP store, whose
// entries (OfficeArtFBSE) say where each BLIP is; an entry's BLIP fields can be patched in place.
// It neither decodes BLIPs nor walks shapes: that is the readers' business.

#include "engine/binary/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace drennic::engine::binary {

// One entry of a property table (OfficeArtFOPTE).
struct PropertyEntry {
    std::uint16_t id = 0;  // the property id, without the flags
    bool blipId = false;   // the value is a BLIP id of the store (fBid)
    bool complex = false;  // the value is the size of bytes after the table's entries
    std::uint32_t value = 0;
};

bool IsPropertyTable(std::uint16_t type);
// The table's entries, as many as its instance gives and its body holds.
std::vector<PropertyEntry> PropertyEntries(QByteArrayView stream, const Record& table);

// A property's value and, for a complex one, its bytes (cut short where the table ends).
struct Property {
    std::uint32_t value = 0;
    QByteArrayView complex;
};
using Properties = std::map<std::uint16_t, Property>;
// The table's properties by id, the last of one id winning; none when its entries do not fit in it.
Properties ReadProperties(QByteArrayView stream, const Record& table);

// The entries of the BLIP store in `document`'s drawing group (a DocumentContainer's first
// OfficeArt drawing group), in order: BLIP id n is entry n - 1. nullopt when the document has no
// store or a record on the way does not parse.
std::optional<std::vector<Record>> BlipStoreEntries(QByteArrayView stream, const Record& document);

// An OfficeArtFBSE: the BLIP's size, how many shapes use it and where it is, in the Pictures
// stream or inside the entry after its name.
struct BlipStoreEntry {
    static constexpr qsizetype kFixedLength = 36;  // the fields before the name

    std::uint32_t size = 0;         // of the BLIP
    std::uint32_t refCount = 0;     // 0 for an empty slot
    std::uint32_t delayOffset = 0;  // of the BLIP in the Pictures stream
    qsizetype nameLength = 0;       // in bytes
    qsizetype length = 0;           // of the entry's body
    qsizetype blipAt = 0;           // in the stream: where a BLIP inside the entry starts

    // nullopt when `entry` is no FBSE or is shorter than its fixed fields.
    static std::optional<BlipStoreEntry> Read(QByteArrayView stream, const Record& entry);
    // Patches size, refCount and delayOffset into `entry`'s body in `stream`.
    void write(QByteArray& stream, const Record& entry) const;

    // The BLIP follows the name inside the entry.
    bool holdsBlip() const { return length > kFixedLength + nameLength; }
    // The entry ends with its name: its BLIP is in the Pictures stream.
    bool pointsIntoPictures() const { return length == kFixedLength + nameLength; }
};

}  // namespace drennic::engine::binary
