#pragma once

// A PowerPoint 97-2003 deck read once: its compound file, the PowerPoint Document stream, the
// persist object directory (the newest offset of every persist id along the user-edit chain), the
// DocumentContainer and its slide, master and notes lists, each slide's notes.

#include "engine/decks/Declined.h"
#include "engine/binary/CompoundFile.h"
#include "engine/binary/Records.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace drennic::engine::binary {

inline const QString kDocumentStream = QStringLiteral("PowerPoint Document");
inline const QString kCurrentUserStream = QStringLiteral("Current User");
// The storage of a deck saved for PowerPoint 95 and 97 at once that holds the 97 document.
inline const QString kDualStorage = QStringLiteral("PP97_DUALSTORAGE");
inline const QString kPicturesStream = QStringLiteral("Pictures");

// One entry of a slide list: its SlidePersistAtom and the records after it up to the next one
// (the outline text of a slide), as a byte range of the PowerPoint Document stream.
struct ListEntry {
    std::uint32_t persistId = 0;
    std::uint32_t slideId = 0;
    qsizetype begin = 0, end = 0;
};

struct SlideInfo {
    ListEntry entry;
    Record record;              // the SlideContainer
    std::uint32_t notesId = 0;  // the slide id of its notes, 0 for none
    int notesIndex = -1;        // its position in the notes list, -1 for none
};

class Document {
public:
    // Reads the deck from the open file. Throws Failure naming `displayName` for an encrypted deck
    // ("password-protected"); Declined for a deck the native route does not take, a compound file
    // libgsf cannot read among them.
    static std::shared_ptr<const Document> Open(const InputFile& file, const QString& displayName);
    // The same from the file at `path`, opened for this alone.
    static std::shared_ptr<const Document> Open(const QString& path, const QString& displayName);
    // The same over a compound file already read.
    static std::shared_ptr<const Document> Read(CompoundFile compound, const QString& displayName);

    const QString& displayName() const { return displayName_; }
    const QString& filePath() const { return filePath_; }
    const CompoundFile& compound() const { return compound_; }
    const QByteArray& stream() const { return stream_; }
    const QByteArray& currentUser() const { return currentUser_; }

    // Persist id -> offset of its record, the newest edit winning.
    const std::map<std::uint32_t, qsizetype>& persistDirectory() const { return persist_; }
    std::uint32_t documentPersistId() const { return documentPersistId_; }
    std::uint32_t persistIdSeed() const { return persistIdSeed_; }
    std::uint16_t lastView() const { return lastView_; }
    std::uint32_t userEditVersion() const { return userEditVersion_; }  // version, minor and major, as stored
    const Record& documentContainer() const { return document_; }
    // The DocumentContainer's children, in order.
    const std::vector<Record>& documentChildren() const { return documentChildren_; }
    // The BLIP store's entries (OfficeArtFBSE records) in order, read once; empty when it has none
    // or they do not fit.
    const std::vector<Record>& blipStoreEntries() const { return blipStoreEntries_; }

    const std::vector<SlideInfo>& slides() const { return slides_; }
    const std::vector<ListEntry>& notes() const { return notes_; }
    const std::vector<ListEntry>& masters() const { return masters_; }
    // How many user edits the chain held (1 for a full save).
    int editCount() const { return editCount_; }

    // The bytes of the record at `record` (header and body).
    QByteArray recordBytes(const Record& record) const {
        return stream_.mid(record.offset, record.end() - record.offset);
    }

private:
    Document() = default;
    void readCurrentUser();
    void readEditChain();
    void readDocument();
    void readSlides();

    QString displayName_;
    QString filePath_;
    CompoundFile compound_;
    QByteArray stream_;
    QByteArray currentUser_;
    qsizetype currentEdit_ = 0;
    std::map<std::uint32_t, qsizetype> persist_;
    std::uint32_t documentPersistId_ = 0;
    std::uint32_t persistIdSeed_ = 0;
    std::uint16_t lastView_ = 0;
    std::uint32_t userEditVersion_ = 0;
    int editCount_ = 0;
    Record document_;
    std::vector<Record> documentChildren_;
    std::vector<Record> blipStoreEntries_;
    std::vector<SlideInfo> slides_;
    std::vector<ListEntry> notes_;
    std::vector<ListEntry> masters_;
};

// Reads everything a piece would copy: each slide's records and the pictures stream, which stays
// in the file until a piece is written. Throws Failure naming what does not read.
void CheckDocument(const Document& document);

}  // namespace drennic::engine::binary
