#pragma once

// The external objects and sounds of a piece. The ExObjList lists embedded and linked OLE objects,
// ActiveX controls and media, each under an id that sheets name (ExObjRefAtom in a shape's client
// data); an OLE object keeps its storage as a persist object (ExOleObjStg). The SoundCollection
// holds the embedded sounds, which transitions, actions, animations and embedded WAV media name by
// their sound id. An entry or sound nothing kept in the piece names is left out, with its storage,
// as the pictures no kept slide uses are. Hyperlinks stay: the jumps (SlideJumps) decide on them.

#include "engine/binary/Document.h"

#include <cstdint>
#include <map>
#include <set>

namespace drennic::engine::binary {

struct UnusedObjects {
    std::set<qsizetype> entries;         // ExObjList entries to leave out, by record offset
    std::set<std::uint32_t> persistIds;  // their storages
    std::set<qsizetype> sounds;          // SoundCollection entries to leave out, by record offset
};

// What of `source` nothing in the piece names: every persist object but those in `leftOut` (the
// slides and notes pages left out) is searched. Nothing is left out when a searched container does
// not parse or an entry's id cannot be read.
UnusedObjects FindUnusedObjects(const Document& source, const std::set<std::uint32_t>& leftOut);

// The storage (persist id) of each ExObjList entry that has one, by the object id sheets name.
std::map<std::uint32_t, std::uint32_t> ObjectStorages(const Document& source);

// The object ids the record names (its ExObjRefAtoms); empty when a container does not parse.
std::set<std::uint32_t> ObjectsNamedBy(QByteArrayView stream, const Record& record);

}  // namespace drennic::engine::binary
