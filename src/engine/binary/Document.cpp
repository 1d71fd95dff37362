#include "engine/binary/Document.h"

#include "core/Failure.h"
#include "core/InputFile.h"
#include "engine/binary/Atoms.h"
#include "engine/binary/OfficeArt.h"

#include <QFileInfo>
#include <algorithm>
#include <set>

namespace drennic::engine::binary {

namespace {

// A deck is saved with at most this many user edits before PowerPoint writes it whole again.
constexpr int kMaxEdits = 4096;

Failure PasswordProtected(const QString& name) {
    return Failure(
        FailureKind::PasswordProtected,
        QStringLiteral("The file \"%1\" is password-protected; remove the password and try again.").arg(name));
}

// The entries of a SlideListWithTextContainer: each SlidePersistAtom with the records after it.
// Records before the first SlidePersistAtom belong to no slide: readers that open such decks pass
// them by, and so do pieces.
std::vector<ListEntry> ReadList(QByteArrayView stream, const Record& list) {
    const auto children = Children(stream, list);
    if (!children) throw Declined(QStringLiteral("a slide list does not fit in the document"));
    std::vector<ListEntry> entries;
    for (const Record& child : *children) {
        if (child.type == rt::kSlidePersistAtom) {
            if (child.length < 16) throw Declined(QStringLiteral("a slide list entry is too short"));
            ListEntry entry;
            entry.persistId = U32(stream, child, 0);
            entry.slideId = U32(stream, child, 12);
            entry.begin = child.offset;
            entry.end = child.end();
            entries.push_back(entry);
        } else if (!entries.empty()) {
            entries.back().end = child.end();
        }
    }
    return entries;
}

// The streams of a compound file that describe the file itself, whatever document it holds: its
// property sets ("\x05" names) and its class ("\x01CompObj").
bool DescribesTheFile(const QString& name) {
    return name.startsWith(QChar(5)) || name == QChar(1) + QStringLiteral("CompObj");
}

}  // namespace

std::shared_ptr<const Document> Document::Open(const QString& path, const QString& displayName) {
    return Open(*InputFile::Open(path), displayName);
}

std::shared_ptr<const Document> Document::Open(const InputFile& file, const QString& displayName) {
    CompoundFile compound;
    try {
        compound = CompoundFile::Read(file, displayName, {kPicturesStream});
    } catch (const Failure& failure) {
        // LibreOffice reads some compound files libgsf does not: those go its way.
        throw Declined(failure.description());
    }
    auto doc = std::const_pointer_cast<Document>(Read(std::move(compound), displayName));
    doc->filePath_ = QFileInfo(file.path()).absoluteFilePath();
    return doc;
}

std::shared_ptr<const Document> Document::Read(CompoundFile compound, const QString& displayName) {
    std::shared_ptr<Document> doc(new Document);
    doc->displayName_ = displayName;
    doc->compound_ = std::move(compound);
    // Saved for PowerPoint 95 and 97 at once, a deck keeps its 97 document in this storage beside the
    // 95 one at the root: the 97 copy is read, and pieces are plain 97-2003 decks. The 95 document's
    // streams (Text_Content, Header, PersistentStorage Directory, ...) hold every slide's text, so
    // only the file's property sets and class stay beside the 97 copy.
    if (doc->compound_.hasRootStorage(kDualStorage)) doc->compound_.raiseStorage(kDualStorage, DescribesTheFile);
    if (doc->compound_.rootStream(QStringLiteral("EncryptedSummary"))) throw PasswordProtected(displayName);
    const QByteArray* stream = doc->compound_.rootStream(kDocumentStream);
    if (!stream) throw Declined(QStringLiteral("no PowerPoint 97-2003 document stream"));
    doc->stream_ = *stream;
    doc->readCurrentUser();
    doc->readEditChain();
    doc->readDocument();
    doc->readSlides();
    return doc;
}

void Document::readCurrentUser() {
    const QByteArray* currentUser = compound_.rootStream(kCurrentUserStream);
    if (!currentUser) throw Declined(QStringLiteral("no Current User stream (a PowerPoint 95 or older deck)"));
    currentUser_ = *currentUser;
    const auto record = ReadRecord(currentUser_, 0);
    const auto atom = record ? CurrentUserAtom::Read(currentUser_, *record) : std::nullopt;
    if (atom && atom->headerToken == CurrentUserAtom::kEncryptedHeaderToken) throw PasswordProtected(displayName_);
    // No usable record (as readers that open such decks take it): the newest edit is the document
    // stream's last (see readEditChain), and pieces get a Current User stream of their own.
    if (!atom || atom->headerToken != CurrentUserAtom::kHeaderToken) {
        currentUser_ = CurrentUserAtom::NewStream();
        currentEdit_ = -1;
        return;
    }
    // PowerPoint 97 to 2003 write the same file and major version; earlier versions differ.
    if (atom->fileVersion != CurrentUserAtom::kFileVersion || atom->majorVersion() != CurrentUserAtom::kMajorVersion)
        throw Declined(QStringLiteral("the deck is of a file version other than PowerPoint 97-2003's"));
    currentEdit_ = qsizetype(atom->offsetToCurrentEdit);
}

// The user edits from the newest back; the newest offset of each persist id wins. The chain is
// read liberally: where a pointer to an edit is damaged (it points at no edit, at an edit already
// read, or not back into the stream), the chain goes on at the edit before among the stream's
// top-level records, which a full save and every incremental one end with.
void Document::readEditChain() {
    const auto editAt = [&](qsizetype offset) {
        const auto record = ReadRecord(stream_, offset);
        return record ? UserEditAtom::Read(stream_, *record) : std::nullopt;
    };
    const auto isEdit = [&](qsizetype offset) { return editAt(offset).has_value(); };
    std::vector<qsizetype> topLevelEdits;
    for (auto record = ReadRecord(stream_, 0); record; record = ReadRecord(stream_, record->end()))
        if (UserEditAtom::Read(stream_, *record)) topLevelEdits.push_back(record->offset);
    const auto editBefore = [&](qsizetype offset) -> qsizetype {
        const auto before = std::lower_bound(topLevelEdits.begin(), topLevelEdits.end(), offset);
        return before == topLevelEdits.begin() ? -1 : *std::prev(before);
    };
    qsizetype offset = currentEdit_;
    if (!isEdit(offset)) {
        offset = topLevelEdits.empty() ? -1 : topLevelEdits.back();
        if (offset < 0) throw Declined(QStringLiteral("no user edit record"));
        currentEdit_ = offset;
    }
    std::set<qsizetype> visited;
    while (offset >= 0 && int(visited.size()) < kMaxEdits && visited.insert(offset).second) {
        const UserEditAtom edit = *editAt(offset);
        if (visited.size() == 1) {
            userEditVersion_ = edit.version;
            documentPersistId_ = edit.documentPersistId;
            persistIdSeed_ = edit.persistIdSeed;
            lastView_ = edit.lastView;
            if (edit.encryptSessionPersistId != 0) throw PasswordProtected(displayName_);
        }
        const auto directory = ReadRecord(stream_, qsizetype(edit.offsetPersistDirectory));
        if (!directory || directory->type != rt::kPersistDirectoryAtom) {
            if (visited.size() == 1) throw Declined(QStringLiteral("the newest edit has no persist directory"));
            break;
        }
        ++editCount_;
        for (qsizetype at = 0; at + 4 <= qsizetype(directory->length);) {
            const std::uint32_t run = U32(stream_, *directory, at);
            const std::uint32_t first = run & 0xFFFFF;
            const std::uint32_t count = run >> 20;
            at += 4;
            if (at + 4 * qsizetype(count) > qsizetype(directory->length))
                throw Declined(QStringLiteral("a persist directory entry does not fit in its record"));
            for (std::uint32_t i = 0; i < count; ++i, at += 4)
                persist_.emplace(first + i, qsizetype(U32(stream_, *directory, at)));  // the newest stays
        }
        const auto previous = qsizetype(edit.offsetLastEdit);
        if (previous == 0) break;
        offset = previous < offset && isEdit(previous) && !visited.count(previous) ? previous : editBefore(offset);
    }
    if (persistIdSeed_ <= (persist_.empty() ? 0 : persist_.rbegin()->first))
        persistIdSeed_ = persist_.empty() ? 1 : persist_.rbegin()->first + 1;
    // Every object of the directory is copied into pieces, so each must be a record within the
    // stream. One that is not is not there, as readers that open such decks take it: a slide or
    // notes page of it is missing (see readSlides), and pieces leave it out.
    std::erase_if(persist_, [&](const auto& object) { return !ReadRecord(stream_, object.second); });
}

void Document::readDocument() {
    const auto found = persist_.find(documentPersistId_);
    if (found == persist_.end()) throw Declined(QStringLiteral("the document's persist object is missing"));
    const auto document = ReadRecord(stream_, found->second);
    if (!document || document->type != rt::kDocument || !document->isContainer())
        throw Declined(QStringLiteral("the document's persist object is not a document"));
    document_ = *document;
    const auto children = Children(stream_, document_);
    if (!children || children->empty() || children->front().type != rt::kDocumentAtom)
        throw Declined(QStringLiteral("the document's records do not fit in it"));
    documentChildren_ = *children;
    blipStoreEntries_ = BlipStoreEntries(stream_, document_).value_or(std::vector<Record>{});
    bool seen[3] = {false, false, false};
    for (const Record& child : documentChildren_) {
        if (child.type != rt::kSlideListWithText) continue;
        if (child.instance > 2 || seen[child.instance])
            throw Declined(QStringLiteral("an unexpected slide list in the document"));
        seen[child.instance] = true;
        auto entries = ReadList(stream_, child);
        if (child.instance == 0) {
            for (const ListEntry& entry : entries) slides_.push_back(SlideInfo{entry, {}, 0, -1});
        } else if (child.instance == 1) {
            masters_ = std::move(entries);
        } else {
            notes_ = std::move(entries);
        }
    }
}

void Document::readSlides() {
    std::map<std::uint32_t, int> notesBySlideId;
    std::set<std::uint32_t> listed;
    for (int i = 0; i < int(notes_.size()); ++i) {
        listed.insert(notes_[size_t(i)].persistId);
        // A notes entry whose page is not there (as readers that open such decks do): its slide
        // goes on without notes, and no piece lists the entry.
        const auto at = persist_.find(notes_[size_t(i)].persistId);
        const auto record = at == persist_.end() ? std::nullopt : ReadRecord(stream_, at->second);
        if (record && record->type == rt::kNotes) notesBySlideId.emplace(notes_[size_t(i)].slideId, i);
    }
    std::vector<SlideInfo> found;
    for (SlideInfo& slide : slides_) {
        if (!listed.insert(slide.entry.persistId).second) throw Declined(QStringLiteral("a slide is listed twice"));
        const auto at = persist_.find(slide.entry.persistId);
        const auto record = at == persist_.end() ? std::nullopt : ReadRecord(stream_, at->second);
        // A slide list entry whose slide is not there (as readers that open such decks take it):
        // the deck has no such slide, and no piece lists the entry.
        if (!record || record->type != rt::kSlide || !record->isContainer()) continue;
        slide.record = *record;
        const auto atom = SlideAtom::Of(stream_, slide.record);
        if (!atom) throw Declined(QStringLiteral("a slide's records do not fit in it"));
        slide.notesId = atom->notesId;
        if (const auto notes = notesBySlideId.find(slide.notesId); slide.notesId && notes != notesBySlideId.end())
            slide.notesIndex = notes->second;
        found.push_back(slide);
    }
    slides_ = std::move(found);
}

namespace {

// Whether the container's records and those of every container in it lie within it.
bool RecordsFit(const QByteArray& stream, const Record& container) {
    const auto children = Children(stream, container);
    if (!children) return false;
    for (const Record& child : *children)
        if (child.isContainer() && !RecordsFit(stream, child)) return false;
    return true;
}

Failure Unreadable(const Document& document, const QString& what) {
    return Failure(FailureKind::Damaged,
                   QStringLiteral("The file \"%1\" is damaged: %2.").arg(document.displayName(), what),
                   document.displayName());
}

}  // namespace

void CheckDocument(const Document& document) {
    for (std::size_t i = 0; i < document.slides().size(); ++i)
        if (!RecordsFit(document.stream(), document.slides()[i].record))
            throw Unreadable(document, QStringLiteral("the records of slide %1 do not fit in it").arg(i + 1));
    if (document.compound().rootStreamRanges(kPicturesStream) && !document.compound().readRootStream(kPicturesStream))
        throw Unreadable(document, QStringLiteral("its pictures cannot be read"));
}

}  // namespace drennic::engine::binary
