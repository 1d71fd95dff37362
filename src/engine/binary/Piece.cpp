#include "engine/binary/Piece.h"

#include "core/Failure.h"
#include "core/Leftovers.h"
#include "engine/binary/Atoms.h"
#include "engine/binary/Embeds.h"
#include "engine/binary/Pictures.h"
#include "engine/binary/Summary.h"

#include <QFile>
#include <QFileInfo>
#include <set>

namespace drennic::engine::binary {

namespace {

constexpr std::uint32_t kMaxRun = 0xFFF;  // persist ids one directory entry can hold
// Where DocumentAtom keeps the number of the first slide: after the slide and notes sizes, the
// zoom and the notes and handout masters' persist ids.
constexpr qsizetype kFirstSlideNumberAt = 32;

struct Kept {
    std::vector<int> slides;
    std::vector<int> notes;           // notes list positions, in list order
    std::set<std::uint32_t> dropped;  // persist ids left out
    std::set<qsizetype> objects;      // ExObjList entries left out
    std::set<qsizetype> sounds;       // SoundCollection entries left out
};

Kept PlanPiece(const Document& source, const std::vector<int>& slides) {
    const int count = int(source.slides().size());
    if (slides.empty()) throw Failure(FailureKind::Other, QStringLiteral("A piece of \"%1\" needs a slide.").arg(source.displayName()));
    for (size_t i = 0; i < slides.size(); ++i)
        if (slides[i] < 0 || slides[i] >= count || (i > 0 && slides[i] <= slides[i - 1]))
            throw Failure(FailureKind::Other, QStringLiteral("The slides of a piece of \"%1\" are not in the deck's order.")
                              .arg(source.displayName()));
    Kept kept;
    kept.slides = slides;
    std::set<int> keptNotes;
    for (int i = 0; i < count; ++i) {
        const SlideInfo& slide = source.slides()[size_t(i)];
        if (std::binary_search(slides.begin(), slides.end(), i)) {
            if (slide.notesIndex >= 0) keptNotes.insert(slide.notesIndex);
        } else {
            kept.dropped.insert(slide.entry.persistId);
        }
    }
    for (int i = 0; i < int(source.notes().size()); ++i) {
        if (keptNotes.count(i))
            kept.notes.push_back(i);
        else
            kept.dropped.insert(source.notes()[size_t(i)].persistId);
    }
    UnusedObjects unused = FindUnusedObjects(source, kept.dropped);
    kept.dropped.merge(unused.persistIds);
    kept.objects = std::move(unused.entries);
    kept.sounds = std::move(unused.sounds);
    return kept;
}

QByteArray ListContainer(const Document& source, const Record& list, const std::vector<const ListEntry*>& entries) {
    QByteArray body;
    for (const ListEntry* entry : entries) body += source.stream().mid(entry->begin, entry->end - entry->begin);
    return RecordHeader(list.version, list.instance, list.type, std::uint32_t(body.size())) + body;
}

// The container without the children at the offsets `leftOut` lists.
QByteArray WithoutChildren(const Document& source, const Record& container, const std::set<qsizetype>& leftOut) {
    QByteArray body;
    for (const Record& child : Children(source.stream(), container).value_or(std::vector<Record>{}))
        if (!leftOut.count(child.offset)) body += source.recordBytes(child);
    return Container(container, body);
}

// The DocumentAtom of a piece starting at source slide `first` (0-based): its first slide number
// is that slide's in the source.
QByteArray NumberedFrom(const Document& source, const Record& documentAtom, int first) {
    QByteArray atom = source.recordBytes(documentAtom);
    const Record inPiece{documentAtom.version, documentAtom.instance, documentAtom.type, documentAtom.length, 0};
    PutU16(atom, inPiece, kFirstSlideNumberAt, std::uint16_t(U16(atom, inPiece, kFirstSlideNumberAt) + first));
    return atom;
}

// The DocumentContainer with its slide and notes lists holding only the piece's entries, its custom
// shows and slide jumps fitted to the piece, and its first slide number when the piece keeps the
// source's numbering.
QByteArray PieceDocument(const Document& source, const Kept& kept, const SlideJumps& jumps, JumpsMade& made,
                         const PieceOptions& options) {
    QByteArray body;
    for (const Record& child : source.documentChildren()) {
        if (child.type == rt::kDocumentAtom && options.keepNumbering) {
            body += NumberedFrom(source, child, kept.slides.front());
        } else if (child.type == rt::kNamedShows && child.isContainer()) {
            body += jumps.namedShows(child);
        } else if (child.type == rt::kSlideShowDocInfoAtom && !child.isContainer()) {
            body += jumps.slideShowSettings(child).value_or(source.recordBytes(child));
        } else if (child.type == rt::kSoundCollection && child.isContainer() && !kept.sounds.empty()) {
            body += WithoutChildren(source, child, kept.sounds);
        } else if (child.type == rt::kExObjList && child.isContainer()) {
            body += jumps.exObjList(child, made, kept.objects);
        } else if (child.type == rt::kSlideListWithText && child.instance == 0) {
            std::vector<const ListEntry*> entries;
            for (int i : kept.slides) entries.push_back(&source.slides()[size_t(i)].entry);
            body += ListContainer(source, child, entries);
        } else if (child.type == rt::kSlideListWithText && child.instance == 2) {
            if (kept.notes.empty()) continue;
            std::vector<const ListEntry*> entries;
            for (int i : kept.notes) entries.push_back(&source.notes()[size_t(i)]);
            body += ListContainer(source, child, entries);
        } else {
            body += source.recordBytes(child);
        }
    }
    const Record& document = source.documentContainer();
    return RecordHeader(document.version, document.instance, document.type, std::uint32_t(body.size())) + body;
}

QByteArray PersistDirectory(const std::map<std::uint32_t, std::uint32_t>& offsets) {
    QByteArray body;
    for (auto it = offsets.begin(); it != offsets.end();) {
        const std::uint32_t first = it->first;
        std::vector<std::uint32_t> run;
        while (it != offsets.end() && it->first == first + run.size() && run.size() < kMaxRun)
            run.push_back((it++)->second);
        AppendU32(body, first | (std::uint32_t(run.size()) << 20));
        for (std::uint32_t offset : run) AppendU32(body, offset);
    }
    return RecordHeader(0, 0, rt::kPersistDirectoryAtom, std::uint32_t(body.size())) + body;
}

QByteArray UserEdit(const Document& source, std::uint32_t lastSlideId, std::uint32_t directoryOffset) {
    UserEditAtom edit;
    edit.lastSlideId = lastSlideId;
    edit.version = source.userEditVersion();
    edit.offsetLastEdit = 0;  // this is the only edit
    edit.offsetPersistDirectory = directoryOffset;
    edit.documentPersistId = source.documentPersistId();
    edit.persistIdSeed = source.persistIdSeed();
    edit.lastView = source.lastView();
    return edit.record();
}

// The source's Current User stream pointing at the piece's edit.
QByteArray CurrentUser(const Document& source, std::uint32_t editOffset) {
    QByteArray stream = source.currentUser();
    const Record record = *ReadRecord(stream, 0);
    CurrentUserAtom atom = *CurrentUserAtom::Read(stream, record);
    atom.offsetToCurrentEdit = editOffset;
    atom.write(stream, record);
    return stream;
}

std::uint32_t Offset(qsizetype at, const Document& source) {
    if (at > qsizetype(0xFFFFFFFFu))
        throw Failure(FailureKind::TooLarge,
                      QStringLiteral("A piece of \"%1\" would be too large.").arg(source.displayName()));
    return std::uint32_t(at);
}

}  // namespace

PieceStreams MakePieceStreams(const Document& source, const std::vector<int>& slides, const PieceOptions& options,
                              const SiblingOf& sibling) {
    const Kept kept = PlanPiece(source, slides);
    const SlideJumps jumps(source, kept.slides, sibling);
    JumpsMade made;
    const QByteArray document = PieceDocument(source, kept, jumps, made, options);
    std::set<std::uint32_t> keptSlides;
    for (int i : kept.slides) keptSlides.insert(source.slides()[size_t(i)].entry.persistId);
    PieceStreams piece;
    piece.jumpsOutside = made.outside;
    std::map<std::uint32_t, std::uint32_t> offsets;
    for (const auto& [id, at] : source.persistDirectory()) {
        if (kept.dropped.count(id)) continue;
        offsets[id] = Offset(piece.document.size(), source);
        const Record record = *ReadRecord(source.stream(), at);
        if (id == source.documentPersistId())
            piece.document += document;
        else if (const auto marked =
                     keptSlides.count(id) ? jumps.slideLeadingToSiblings(record, made.toSiblings) : std::nullopt)
            piece.document += *marked;
        else
            piece.document += source.recordBytes(record);
    }
    std::vector<qsizetype> objects;
    objects.reserve(offsets.size());
    for (const auto& [id, at] : offsets) objects.push_back(qsizetype(at));
    if (const auto pictures = source.compound().rootStreamRanges(kPicturesStream))
        piece.pictures =
            KeepUsedPictures(piece.document, objects, qsizetype(offsets.at(source.documentPersistId())), *pictures);
    const std::uint32_t directoryOffset = Offset(piece.document.size(), source);
    piece.document += PersistDirectory(offsets);
    const std::uint32_t editOffset = Offset(piece.document.size(), source);
    piece.document += UserEdit(source, source.slides()[size_t(kept.slides.front())].entry.slideId, directoryOffset);
    piece.currentUser = CurrentUser(source, editOffset);
    if (const QByteArray* summary = source.compound().rootStream(kDocumentSummaryStream)) {
        QByteArray rewritten = WithSlideCount(*summary, std::uint32_t(slides.size())).value_or(*summary);
        if (auto titled = WithSlideTitles(rewritten, int(source.slides().size()), kept.slides))
            rewritten = std::move(*titled);
        if (auto linked = WithHyperlinks(rewritten, [&](const LinkAddress& link) { return jumps.rewrite(link); }))
            rewritten = std::move(*linked);
        if (rewritten != *summary) piece.summary = std::move(rewritten);
    }
    if (const QByteArray* information = source.compound().rootStream(kSummaryStream); information && kept.slides.front() != 0)
        piece.summaryInformation = WithoutProperty(*information, kThumbnailProperty);
    return piece;
}

WrittenBeside WritePieceBeside(const Document& source, const std::vector<int>& slides, const QString& target,
                               const PieceOptions& options, const SiblingOf& sibling) {
    PieceStreams streams = MakePieceStreams(source, slides, options, sibling);
    CompoundFile compound = source.compound();
    compound.setRootStream(kDocumentStream, std::move(streams.document));
    compound.setRootStream(kCurrentUserStream, std::move(streams.currentUser));
    if (streams.pictures) compound.setRootStream(kPicturesStream, std::move(*streams.pictures));
    if (streams.summary) compound.setRootStream(kDocumentSummaryStream, std::move(*streams.summary));
    if (streams.summaryInformation) compound.setRootStream(kSummaryStream, std::move(*streams.summaryInformation));
    auto temporary = std::make_unique<TemporaryBeside>(target);
    compound.write(*temporary, QFileInfo(target).fileName());
    return {std::move(temporary), streams.jumpsOutside};
}

int WritePiece(const Document& source, const std::vector<int>& slides, const QString& target,
               const PieceOptions& options, const SiblingOf& sibling) {
    WrittenBeside written = WritePieceBeside(source, slides, target, options, sibling);
    written.temporary->moveIntoPlace();
    return written.jumpsOutside;
}

}  // namespace drennic::engine::binary
