#pragma once

// The OLE objects of a piece: the ExObjList's entries for embedded and linked objects and ActiveX
// controls, each with its storage kept as a persist object (ExOleObjStg). Sheets name an entry by
// its id (ExObjRefAtom in a shape's client data); an entry no sheet of the piece names is left out
// with its storage, as the pictures no kept slide uses are. Hyperlinks and media entries are small
// and stay.

#include "engine/ppt/PptDocument.h"

#include <cstdint>
#include <set>

namespace drennic::engine::ppt {

struct UnusedObjects {
    std::set<qsizetype> entries;         // the ExObjList entries to leave out, by record offset
    std::set<std::uint32_t> persistIds;  // their storages
};

// The OLE entries of `source` that no persist object of the piece names: every persist object but
// those in `leftOut` (the slides and notes pages left out) is searched. Nothing is left out when a
// searched container does not parse.
UnusedObjects FindUnusedObjects(const PptDocument& source, const std::set<std::uint32_t>& leftOut);

}  // namespace drennic::engine::ppt
