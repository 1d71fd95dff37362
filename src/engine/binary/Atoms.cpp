#include "engine/binary/Atoms.h"

#include "engine/binary/RecordTypes.h"

#include <QtEndian>

namespace drennic::engine::binary {

namespace {

constexpr std::uint32_t kCurrentUserMinLength = 16;

// CurrentUserAtom: its size, then these.
constexpr AtomField<CurrentUserAtom> kCurrentUserFields[] = {
    {.at = 4, .u32 = &CurrentUserAtom::headerToken},
    {.at = 8, .u32 = &CurrentUserAtom::offsetToCurrentEdit},
    {.at = 14, .u16 = &CurrentUserAtom::fileVersion},
    {.at = 16, .u16 = &CurrentUserAtom::versions},
};

// UserEditAtom; the encryption session only in an atom longer than kLength.
constexpr AtomField<UserEditAtom> kUserEditFields[] = {
    {.at = 0, .u32 = &UserEditAtom::lastSlideId},        {.at = 4, .u32 = &UserEditAtom::version},
    {.at = 8, .u32 = &UserEditAtom::offsetLastEdit},     {.at = 12, .u32 = &UserEditAtom::offsetPersistDirectory},
    {.at = 16, .u32 = &UserEditAtom::documentPersistId}, {.at = 20, .u32 = &UserEditAtom::persistIdSeed},
    {.at = 24, .u16 = &UserEditAtom::lastView},          {.at = 28, .u32 = &UserEditAtom::encryptSessionPersistId},
};

// SlideAtom: the layout (its geometry, then the placeholders' kinds), then these.
constexpr AtomField<SlideAtom> kSlideFields[] = {
    {.at = 0, .u32 = &SlideAtom::layout},
    {.at = 12, .u32 = &SlideAtom::masterId},
    {.at = 16, .u32 = &SlideAtom::notesId},
    {.at = 20, .u16 = &SlideAtom::flags},
};

}  // namespace

std::optional<CurrentUserAtom> CurrentUserAtom::Read(QByteArrayView stream, const Record& atom) {
    return ReadAtom(stream, atom, rt::kCurrentUserAtom, kCurrentUserMinLength, kCurrentUserFields);
}

void CurrentUserAtom::write(QByteArray& stream, const Record& atom) const {
    WriteFields(stream, atom, *this, kCurrentUserFields);
}

QByteArray CurrentUserAtom::NewStream(std::uint32_t offsetToCurrentEdit) {
    // The atom's size field, then the fields above, an empty user name and the release version.
    constexpr std::uint32_t kLength = 24;
    constexpr std::uint32_t kSize = 0x14;
    constexpr std::uint32_t kReleaseVersion = 8;
    QByteArray bytes = RecordHeader(0, 0, rt::kCurrentUserAtom, kLength) + QByteArray(kLength, '\0');
    const Record record = *ReadRecord(bytes, 0);
    qToLittleEndian<quint32>(kSize, bytes.data() + record.body());
    qToLittleEndian<quint32>(kReleaseVersion, bytes.data() + record.body() + 20);
    CurrentUserAtom atom;
    atom.headerToken = kHeaderToken;
    atom.offsetToCurrentEdit = offsetToCurrentEdit;
    atom.fileVersion = kFileVersion;
    atom.versions = kMajorVersion;
    atom.write(bytes, record);
    return bytes;
}

std::optional<UserEditAtom> UserEditAtom::Read(QByteArrayView stream, const Record& atom) {
    return ReadAtom(stream, atom, rt::kUserEditAtom, kLength, kUserEditFields);
}

void UserEditAtom::write(QByteArray& stream, const Record& atom) const {
    WriteFields(stream, atom, *this, kUserEditFields);
}

QByteArray UserEditAtom::record() const {
    QByteArray bytes = RecordHeader(0, 0, rt::kUserEditAtom, kLength) + QByteArray(kLength, '\0');
    write(bytes, *ReadRecord(bytes, 0));
    return bytes;
}

std::optional<SlideAtom> SlideAtom::Read(QByteArrayView stream, const Record& atom) {
    return ReadAtom(stream, atom, rt::kSlideAtom, 0, kSlideFields);
}

std::optional<Record> SlideAtom::RecordOf(QByteArrayView stream, const Record& sheet) {
    const auto children = Children(stream, sheet);
    if (!children || children->empty() || children->front().type != rt::kSlideAtom) return std::nullopt;
    return children->front();
}

std::optional<SlideAtom> SlideAtom::Of(QByteArrayView stream, const Record& sheet) {
    const auto atom = RecordOf(stream, sheet);
    return atom ? Read(stream, *atom) : std::nullopt;
}

void SlideAtom::write(QByteArray& stream, const Record& atom) const { WriteFields(stream, atom, *this, kSlideFields); }

}  // namespace drennic::engine::binary
