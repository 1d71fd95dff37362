#pragma once

// The pictures of a piece: the Pictures stream holds the BLIPs the drawing group's BLIP store
// (OfficeArtFBSE entries) points at; a piece keeps only those its records refer to.

#include "engine/binary/CompoundFile.h"

#include "engine/binary/Records.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace drennic::engine::binary {

// Given a piece's PowerPoint Document stream, the offsets of its top-level persist objects (the
// document among them, at `documentOffset`) and the source's Pictures stream: the Pictures stream
// holding only the BLIPs some property of those objects names (a BLIP id: OfficeArtFOPTE with
// fBid), in their order, with the store's entries patched in `document` (entries no record names
// become empty slots, the others point at their BLIP's new offset; the entries and their numbering
// stay, so every reference stays valid). Nothing is changed, and nullopt returned, when the
// document has no BLIP store, a record it walks does not parse or a BLIP lies outside the stream.
// Adds the BLIP ids the record's property tables name; false when a container does not parse.
bool CollectBlipIds(QByteArrayView stream, const Record& record, std::set<std::uint32_t>& ids);

std::optional<QByteArray> KeepUsedPictures(QByteArray& document, const std::vector<qsizetype>& objects,
                                           qsizetype documentOffset, const StreamRange& pictures);

}  // namespace drennic::engine::binary
