#pragma once

// The fixed-layout atoms the route reads a deck's edits and slides through, each read from a
// record's body and written back into it in place: the Current User stream's CurrentUserAtom, a
// UserEditAtom and a sheet's SlideAtom. Only the fields the route uses are named; a write leaves
// every other byte of the record as it is, and writes no field the record is too short to hold.

#include "engine/binary/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace drennic::engine::binary {

// Which user edit of the PowerPoint Document stream is the newest, and the deck's file version.
struct CurrentUserAtom {
    static constexpr std::uint32_t kHeaderToken = 0xE391C05F;
    static constexpr std::uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;
    static constexpr std::uint16_t kFileVersion = 0x03F4;  // PowerPoint 97 to 2003
    static constexpr std::uint8_t kMajorVersion = 3;

    std::uint32_t headerToken = 0;
    std::uint32_t offsetToCurrentEdit = 0;  // of the newest UserEditAtom
    std::uint16_t fileVersion = 0;
    std::uint16_t versions = 0;  // the major version in the low byte, the minor in the high one

    std::uint8_t majorVersion() const { return std::uint8_t(versions & 0xFF); }

    // nullopt when `atom` is no CurrentUserAtom or too short to hold the offset of the newest edit.
    static std::optional<CurrentUserAtom> Read(QByteArrayView stream, const Record& atom);
    // A Current User stream of its own, without a user name, for a deck whose stream holds no
    // usable record: PowerPoint 97-2003's versions, the newest edit at `offsetToCurrentEdit`.
    static QByteArray NewStream(std::uint32_t offsetToCurrentEdit = 0);
    void write(QByteArray& stream, const Record& atom) const;
};

// One user edit: where its persist directory and the edit before it are, the document's persist
// id, and what the deck was saved with.
struct UserEditAtom {
    static constexpr std::uint32_t kLength = 0x1C;  // without the encryption session, as a piece writes it

    std::uint32_t lastSlideId = 0;     // the slide last viewed
    std::uint32_t version = 0;         // version, minor and major, as stored
    std::uint32_t offsetLastEdit = 0;  // the edit before this one, 0 for none
    std::uint32_t offsetPersistDirectory = 0;
    std::uint32_t documentPersistId = 0;
    std::uint32_t persistIdSeed = 0;
    std::uint16_t lastView = 0;
    std::uint32_t encryptSessionPersistId = 0;  // 0 when the atom names no encryption session

    // nullopt when `atom` is no UserEditAtom or is shorter than kLength.
    static std::optional<UserEditAtom> Read(QByteArrayView stream, const Record& atom);
    void write(QByteArray& stream, const Record& atom) const;
    // The edit as a record of kLength (so without an encryption session).
    QByteArray record() const;
};

// The atom a slide or master starts with: its layout, its master, its notes, and what it takes from its master.
struct SlideAtom {
    static constexpr std::uint16_t kFollowsMasterObjects = 0x1;
    static constexpr std::uint16_t kFollowsMasterScheme = 0x2;
    static constexpr std::uint16_t kFollowsMasterBackground = 0x4;

    std::uint32_t layout = 0;    // its SlideLayoutType (geom)
    std::uint32_t masterId = 0;  // the slide id of its master, 0 for none
    std::uint32_t notesId = 0;   // the slide id of its notes, 0 for none
    std::uint16_t flags = 0;

    bool followsMasterObjects() const { return flags & kFollowsMasterObjects; }
    bool followsMasterScheme() const { return flags & kFollowsMasterScheme; }
    bool followsMasterBackground() const { return flags & kFollowsMasterBackground; }

    // nullopt when `atom` is no SlideAtom.
    static std::optional<SlideAtom> Read(QByteArrayView stream, const Record& atom);
    // The atom `sheet` (a SlideContainer or MainMasterContainer) starts with; nullopt when its
    // records do not fit in it or the first is no SlideAtom.
    static std::optional<Record> RecordOf(QByteArrayView stream, const Record& sheet);
    static std::optional<SlideAtom> Of(QByteArrayView stream, const Record& sheet);
    void write(QByteArray& stream, const Record& atom) const;
};

}  // namespace drennic::engine::binary
