#include "engine/ppt/Embeds.h"

#include "engine/ppt/Records.h"

#include <map>

namespace drennic::engine::ppt {

namespace {

constexpr int kMaxDepth = 64;
constexpr qsizetype kObjectIdAt = 8;    // ExOleObjAtom.exObjId
constexpr qsizetype kStorageIdAt = 16;  // ExOleObjAtom.persistIdRef
constexpr std::uint32_t kOleObjAtomLength = 24;

bool IsOleEntry(const Record& entry) {
    return entry.isContainer() &&
           (entry.type == rt::kExOleEmbed || entry.type == rt::kExOleLink || entry.type == rt::kExControl);
}

// Adds the external object ids the record names (ExObjRefAtom); false when a container in it does
// not parse.
bool CollectObjectRefs(QByteArrayView stream, const Record& record, std::set<std::uint32_t>& ids, int depth = 0) {
    if (record.type == rt::kExObjRefAtom && !record.isContainer() && record.length >= 4) {
        ids.insert(U32(stream, record, 0));
        return true;
    }
    if (!record.isContainer()) return true;
    if (depth > kMaxDepth) return false;
    const auto children = Children(stream, record);
    if (!children) return false;
    for (const Record& child : *children)
        if (!CollectObjectRefs(stream, child, ids, depth + 1)) return false;
    return true;
}

// The ids every kept persist object names; nullopt when one does not parse. The document's own
// ExObjList lists the objects and is not a use of them.
std::optional<std::set<std::uint32_t>> NamedObjects(const PptDocument& source, const std::set<std::uint32_t>& leftOut) {
    const QByteArray& stream = source.stream();
    std::set<std::uint32_t> named;
    for (const auto& [id, at] : source.persistDirectory()) {
        if (leftOut.count(id)) continue;
        if (id == source.documentPersistId()) {
            for (const Record& child : source.documentChildren())
                if (child.type != rt::kExObjList && !CollectObjectRefs(stream, child, named)) return std::nullopt;
            continue;
        }
        const auto object = ReadRecord(stream, at);
        if (!object || !CollectObjectRefs(stream, *object, named)) return std::nullopt;
    }
    return named;
}

}  // namespace

UnusedObjects FindUnusedObjects(const PptDocument& source, const std::set<std::uint32_t>& leftOut) {
    const QByteArray& stream = source.stream();
    std::vector<Record> entries;
    for (const Record& child : source.documentChildren())
        if (child.type == rt::kExObjList && child.isContainer())
            if (const auto listed = Children(stream, child))
                for (const Record& entry : *listed)
                    if (IsOleEntry(entry)) entries.push_back(entry);
    if (entries.empty()) return {};
    const auto named = NamedObjects(source, leftOut);
    if (!named) return {};

    UnusedObjects unused;
    std::map<std::uint32_t, int> keptUses;  // storage -> entries still naming it
    std::set<std::uint32_t> dropped;
    for (const Record& entry : entries) {
        const auto atom = ChildOfType(stream, entry, rt::kExOleObjAtom);
        if (!atom || atom->length < kOleObjAtomLength) continue;  // kept: nothing to tell its use by
        const std::uint32_t storage = U32(stream, *atom, kStorageIdAt);
        if (named->count(U32(stream, *atom, kObjectIdAt))) {
            ++keptUses[storage];
            continue;
        }
        unused.entries.insert(entry.offset);
        dropped.insert(storage);
    }
    for (std::uint32_t storage : dropped)
        if (!keptUses.count(storage) && storage != source.documentPersistId()) unused.persistIds.insert(storage);
    return unused;
}

}  // namespace drennic::engine::ppt
