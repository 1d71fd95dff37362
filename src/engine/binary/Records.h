#pragma once

// The records of a PowerPoint binary stream: an 8-byte header (version and instance, type, length)
// and a body; a container's body is more records. Every read is checked against the stream: a
// record that does not fit is never followed. Record types are named in RecordTypes.h; the atoms of
// a fixed layout are read and written through one table of their fields (AtomField).

#include "engine/binary/RecordTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drennic::engine::binary {

struct Record {
    std::uint16_t version = 0;   // 4 bits; 0xF marks a container
    std::uint16_t instance = 0;  // 12 bits
    std::uint16_t type = 0;
    std::uint32_t length = 0;  // of the body
    qsizetype offset = 0;      // of the header in the stream

    static constexpr qsizetype kHeaderSize = 8;
    qsizetype body() const { return offset + kHeaderSize; }
    qsizetype end() const { return body() + qsizetype(length); }
    bool isContainer() const { return version == 0xF; }
};

// The record at `offset`, when its header and body lie within [0, limit) of the stream.
std::optional<Record> ReadRecord(QByteArrayView stream, qsizetype offset, qsizetype limit);
inline std::optional<Record> ReadRecord(QByteArrayView stream, qsizetype offset) {
    return ReadRecord(stream, offset, stream.size());
}

// The records directly inside a container, in order; nullopt when one does not fit in it.
std::optional<std::vector<Record>> Children(QByteArrayView stream, const Record& container);
// Calls `visit` on every atom in `record` (on the record itself when it is one), in order; false when
// a container in it does not fit or lies deeper than 64 levels, where the walk stops.
bool ForEachAtom(QByteArrayView stream, const Record& record, const std::function<void(const Record&)>& visit);
// The first record directly inside `parent` of `type` (and of `instance`, unless negative); nullopt
// when there is none or the children do not fit in it.
std::optional<Record> ChildOfType(QByteArrayView stream, const Record& parent, std::uint16_t type, int instance = -1);

// Little-endian fields of a body, zero when out of the record.
std::uint32_t U32(QByteArrayView stream, const Record& record, qsizetype at);
std::uint16_t U16(QByteArrayView stream, const Record& record, qsizetype at);
std::uint8_t U8(QByteArrayView stream, const Record& record, qsizetype at);
// The same fields written in place into the record's body; one out of the record is not written.
void PutU32(QByteArray& stream, const Record& record, qsizetype at, std::uint32_t value);
void PutU16(QByteArray& stream, const Record& record, qsizetype at, std::uint16_t value);

// One field of a fixed-layout atom: its offset in the body and the 32-bit or 16-bit member of
// `Atom` it is read into and written from. A table of them lays an atom out once, so that reading
// and writing it cannot disagree.
template <typename Atom>
struct AtomField {
    qsizetype at = 0;
    std::uint32_t Atom::*u32 = nullptr;
    std::uint16_t Atom::*u16 = nullptr;
};

// The atom `record` holds; nullopt when it is not of `type` or is shorter than `minLength`.
template <typename Atom, std::size_t N>
std::optional<Atom> ReadAtom(QByteArrayView stream, const Record& record, std::uint16_t type, std::uint32_t minLength,
                             const AtomField<Atom> (&fields)[N]) {
    if (record.type != type || record.length < minLength) return std::nullopt;
    Atom atom;
    for (const AtomField<Atom>& field : fields) {
        if (field.u32)
            atom.*field.u32 = U32(stream, record, field.at);
        else
            atom.*field.u16 = U16(stream, record, field.at);
    }
    return atom;
}

// Writes the fields of `atom` into the record's body in place, as PutU32 and PutU16 do.
template <typename Atom, std::size_t N>
void WriteFields(QByteArray& stream, const Record& record, const Atom& atom, const AtomField<Atom> (&fields)[N]) {
    for (const AtomField<Atom>& field : fields) {
        if (field.u32)
            PutU32(stream, record, field.at, atom.*field.u32);
        else
            PutU16(stream, record, field.at, atom.*field.u16);
    }
}

// UTF-16LE text (as the format stores strings), bytes past an even count ignored.
QString Utf16Text(QByteArrayView bytes);

// A CString atom's text.
QString CStringText(QByteArrayView stream, const Record& atom);

// A header as written.
QByteArray RecordHeader(std::uint16_t version, std::uint16_t instance, std::uint16_t type, std::uint32_t length);
// A container like `like` (its version, instance and type) holding `body`.
QByteArray Container(const Record& like, const QByteArray& body);
void AppendU32(QByteArray& out, std::uint32_t value);
void AppendU16(QByteArray& out, std::uint16_t value);

}  // namespace drennic::engine::binary
