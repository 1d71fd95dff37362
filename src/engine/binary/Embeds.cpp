#include "engine/binary/Embeds.h"

#include "engine/binary/Atoms.h"
#include "engine/binary/Records.h"

#include <map>

namespace drennic::engine::binary {

namespace {

constexpr qsizetype kOleObjectIdAt = 8;    // ExOleObjAtom.exObjId
constexpr qsizetype kOleStorageIdAt = 16;  // ExOleObjAtom.persistIdRef
constexpr std::uint32_t kOleObjAtomLength = 24;
constexpr int kSoundIdInstance = 2;  // the CString of a SoundContainer holding its id

// Where each record that names a sound holds the sound's id. A VisualShapeAtom names a sound or a
// shape; taking each as a sound only ever keeps a sound.
struct SoundField {
    std::uint16_t type;
    qsizetype at;
};
constexpr SoundField kSoundFields[] = {
    {rt::kSlideShowSlideInfoAtom, 4}, {rt::kAnimationInfoAtom, 8}, {rt::kInteractiveInfoAtom, 0},
    {rt::kExWavAudioEmbeddedAtom, 0}, {rt::kVisualShapeAtom, 8},
};

struct Names {
    std::set<std::uint32_t> objects;  // ExObjRefAtom
    std::set<std::uint32_t> sounds;
};

// Adds what the record names; false when a container in it does not parse.
bool CollectNames(QByteArrayView stream, const Record& record, Names& names) {
    return ForEachAtom(stream, record, [&](const Record& atom) {
        if (atom.type == rt::kExObjRefAtom && atom.length >= 4) names.objects.insert(U32(stream, atom, 0));
        for (const SoundField& field : kSoundFields)
            if (atom.type == field.type && atom.length >= field.at + 4)
                names.sounds.insert(U32(stream, atom, field.at));
    });
}

// An ExObjList entry with an id sheets name, and its storage (0 for none).
struct ListedObject {
    Record entry;
    std::uint32_t id = 0;
    std::uint32_t storage = 0;
};

// The entry's id: an OLE object's or control's ExOleObjAtom, a media's ExMediaAtom (a video's
// inside its ExVideoContainer); nullopt for hyperlinks and what cannot be read.
std::optional<ListedObject> ReadListed(QByteArrayView stream, const Record& entry) {
    if (!entry.isContainer()) return std::nullopt;
    if (entry.type == rt::kExOleEmbed || entry.type == rt::kExOleLink || entry.type == rt::kExControl) {
        const auto atom = ChildOfType(stream, entry, rt::kExOleObjAtom);
        if (!atom || atom->length < kOleObjAtomLength) return std::nullopt;
        return ListedObject{entry, U32(stream, *atom, kOleObjectIdAt), U32(stream, *atom, kOleStorageIdAt)};
    }
    const bool video = entry.type == rt::kExAviMovie || entry.type == rt::kExMciMovie;
    const bool audio = entry.type == rt::kExMidiAudio || entry.type == rt::kExCdAudio ||
                       entry.type == rt::kExWavAudioEmbedded || entry.type == rt::kExWavAudioLink;
    if (!video && !audio) return std::nullopt;
    const auto holder = video ? ChildOfType(stream, entry, rt::kExVideo) : std::optional(entry);
    const auto atom = holder ? ChildOfType(stream, *holder, rt::kExMediaAtom) : std::nullopt;
    if (!atom || atom->length < 4) return std::nullopt;
    return ListedObject{entry, U32(stream, *atom, 0), 0};
}

// The entries of the document's lists of this type (its ExObjList, its SoundCollection).
std::vector<Record> EntriesOfLists(const Document& source, std::uint16_t listType) {
    std::vector<Record> found;
    for (const Record& child : source.documentChildren())
        if (child.type == listType && child.isContainer())
            for (const Record& entry : Children(source.stream(), child).value_or(std::vector<Record>{}))
                found.push_back(entry);
    return found;
}

// What every kept persist object names, the document's lists of objects and sounds aside (those
// list them; they do not use them). Nullopt when one does not parse.
std::optional<Names> NamesKept(const Document& source, const std::set<std::uint32_t>& leftOut) {
    const QByteArray& stream = source.stream();
    Names names;
    for (const auto& [id, at] : source.persistDirectory()) {
        if (leftOut.count(id)) continue;
        if (id == source.documentPersistId()) {
            for (const Record& child : source.documentChildren())
                if (child.type != rt::kExObjList && child.type != rt::kSoundCollection &&
                    !CollectNames(stream, child, names))
                    return std::nullopt;
            continue;
        }
        const auto object = ReadRecord(stream, at);
        if (!object || !CollectNames(stream, *object, names)) return std::nullopt;
    }
    return names;
}

// The sound's id, written as decimal text; nullopt when it is not there or not a number.
std::optional<std::uint32_t> SoundId(QByteArrayView stream, const Record& sound) {
    if (sound.type != rt::kSound || !sound.isContainer()) return std::nullopt;
    const auto text = ChildOfType(stream, sound, rt::kCString, kSoundIdInstance);
    if (!text) return std::nullopt;
    bool number = false;
    const std::uint32_t id = CStringText(stream, *text).trimmed().toUInt(&number);
    return number ? std::optional(id) : std::nullopt;
}

}  // namespace

UnusedObjects FindUnusedObjects(const Document& source, const std::set<std::uint32_t>& leftOut) {
    const QByteArray& stream = source.stream();
    auto names = NamesKept(source, leftOut);
    if (!names) return {};

    UnusedObjects unused;
    std::set<std::uint32_t> keptStorages, droppedStorages;
    for (const Record& entry : EntriesOfLists(source, rt::kExObjList)) {
        const auto listed = ReadListed(stream, entry);
        if (listed && !names->objects.count(listed->id)) {
            unused.entries.insert(entry.offset);
            if (listed->storage) droppedStorages.insert(listed->storage);
            continue;
        }
        if (listed && listed->storage) keptStorages.insert(listed->storage);
        if (!CollectNames(stream, entry, *names)) return {};  // embedded WAV media name their sound
    }
    for (std::uint32_t storage : droppedStorages)
        if (!keptStorages.count(storage) && storage != source.documentPersistId()) unused.persistIds.insert(storage);

    for (const Record& sound : EntriesOfLists(source, rt::kSoundCollection)) {
        const auto id = SoundId(stream, sound);
        if (id && !names->sounds.count(*id)) unused.sounds.insert(sound.offset);
    }
    return unused;
}

std::map<std::uint32_t, std::uint32_t> ObjectStorages(const Document& source) {
    std::map<std::uint32_t, std::uint32_t> storages;
    for (const Record& entry : EntriesOfLists(source, rt::kExObjList))
        if (const auto listed = ReadListed(source.stream(), entry); listed && listed->storage)
            storages.emplace(listed->id, listed->storage);
    return storages;
}

std::set<std::uint32_t> ObjectsNamedBy(QByteArrayView stream, const Record& record) {
    Names names;
    if (!CollectNames(stream, record, names)) return {};
    return names.objects;
}

}  // namespace drennic::engine::binary
