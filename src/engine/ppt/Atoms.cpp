#include "engine/ppt/Atoms.h"

namespace drennic::engine::ppt {

namespace {

// CurrentUserAtom: size, then these.
constexpr qsizetype kHeaderTokenField = 4, kOffsetToCurrentEditField = 8, kFileVersionField = 14, kVersionsField = 16;
// Reaches to the end of fileVersion (offset 14 plus 2 bytes). The versions field at 16 lies beyond
// it, so an atom of this length is accepted without holding one.
constexpr std::uint32_t kCurrentUserMinLength = 16;

// UserEditAtom.
constexpr qsizetype kLastSlideIdField = 0, kVersionField = 4, kOffsetLastEditField = 8,
                    kOffsetPersistDirectoryField = 12, kDocumentPersistIdField = 16, kPersistIdSeedField = 20,
                    kLastViewField = 24, kEncryptSessionField = 28;

// SlideAtom: the layout (geometry and placeholders), then these.
constexpr qsizetype kMasterIdField = 12, kNotesIdField = 16, kSlideFlagsField = 20;

}  // namespace

std::optional<CurrentUserAtom> CurrentUserAtom::Read(QByteArrayView stream, const Record& atom) {
    if (atom.type != rt::kCurrentUserAtom || atom.length < kCurrentUserMinLength) return std::nullopt;
    CurrentUserAtom read;
    read.headerToken = U32(stream, atom, kHeaderTokenField);
    read.offsetToCurrentEdit = U32(stream, atom, kOffsetToCurrentEditField);
    read.fileVersion = U16(stream, atom, kFileVersionField);
    read.versions = U16(stream, atom, kVersionsField);
    return read;
}

void CurrentUserAtom::write(QByteArray& stream, const Record& atom) const {
    PutU32(stream, atom, kHeaderTokenField, headerToken);
    PutU32(stream, atom, kOffsetToCurrentEditField, offsetToCurrentEdit);
    PutU16(stream, atom, kFileVersionField, fileVersion);
    PutU16(stream, atom, kVersionsField, versions);
}

std::optional<UserEditAtom> UserEditAtom::Read(QByteArrayView stream, const Record& atom) {
    if (atom.type != rt::kUserEditAtom || atom.length < kLength) return std::nullopt;
    UserEditAtom read;
    read.lastSlideId = U32(stream, atom, kLastSlideIdField);
    read.version = U32(stream, atom, kVersionField);
    read.offsetLastEdit = U32(stream, atom, kOffsetLastEditField);
    read.offsetPersistDirectory = U32(stream, atom, kOffsetPersistDirectoryField);
    read.documentPersistId = U32(stream, atom, kDocumentPersistIdField);
    read.persistIdSeed = U32(stream, atom, kPersistIdSeedField);
    read.lastView = U16(stream, atom, kLastViewField);
    read.encryptSessionPersistId = U32(stream, atom, kEncryptSessionField);
    return read;
}

void UserEditAtom::write(QByteArray& stream, const Record& atom) const {
    PutU32(stream, atom, kLastSlideIdField, lastSlideId);
    PutU32(stream, atom, kVersionField, version);
    PutU32(stream, atom, kOffsetLastEditField, offsetLastEdit);
    PutU32(stream, atom, kOffsetPersistDirectoryField, offsetPersistDirectory);
    PutU32(stream, atom, kDocumentPersistIdField, documentPersistId);
    PutU32(stream, atom, kPersistIdSeedField, persistIdSeed);
    PutU16(stream, atom, kLastViewField, lastView);
    PutU32(stream, atom, kEncryptSessionField, encryptSessionPersistId);
}

// The body is 28 bytes, and the encryption session's id would start at 28, so it is left out even
// when the struct has one set.
QByteArray UserEditAtom::record() const {
    QByteArray bytes = RecordHeader(0, 0, rt::kUserEditAtom, kLength) + QByteArray(kLength, '\0');
    write(bytes, *ReadRecord(bytes, 0));
    return bytes;
}

std::optional<SlideAtom> SlideAtom::Read(QByteArrayView stream, const Record& atom) {
    if (atom.type != rt::kSlideAtom) return std::nullopt;
    SlideAtom read;
    read.masterId = U32(stream, atom, kMasterIdField);
    read.notesId = U32(stream, atom, kNotesIdField);
    read.flags = U16(stream, atom, kSlideFlagsField);
    return read;
}

// Only the first child counts; a SlideAtom further on in the sheet is not looked for.
std::optional<Record> SlideAtom::RecordOf(QByteArrayView stream, const Record& sheet) {
    const auto children = Children(stream, sheet);
    if (!children || children->empty() || children->front().type != rt::kSlideAtom) return std::nullopt;
    return children->front();
}

std::optional<SlideAtom> SlideAtom::Of(QByteArrayView stream, const Record& sheet) {
    const auto atom = RecordOf(stream, sheet);
    return atom ? Read(stream, *atom) : std::nullopt;
}

void SlideAtom::write(QByteArray& stream, const Record& atom) const {
    PutU32(stream, atom, kMasterIdField, masterId);
    PutU32(stream, atom, kNotesIdField, notesId);
    PutU16(stream, atom, kSlideFlagsField, flags);
}

}  // namespace drennic::engine::ppt
