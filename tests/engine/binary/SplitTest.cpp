// The corpus's PowerPoint 97-2003 decks read and cut into pieces by engine/binary: each piece read
// back by the module itself (every kept record byte for byte, every other stream unchanged) and by
// a real LibreOffice (its slides and their texts in order); damaged and encrypted decks.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "engine/PackageTexts.h"
#include "engine/binary/Corpus.h"
#include "engine/binary/Document.h"
#include "engine/binary/Piece.h"
#include "engine/binary/Summary.h"
#include "fixtures/CompoundBuilder.h"
#include "office/OfficeConverter.h"
#include "office/OfficeSettings.h"
#include "sniff/Sniff.h"
#include "split/CutFileByInterval.h"
#include "split/SplitTestSupport.h"
#include "support/ScriptedHost.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <optional>
#include <set>

namespace {

using namespace drennic;
using namespace drennic::engine::binary;
using drennic::engine::Declined;
namespace dt = drennic::testing;

using dt::CorpusFile;
using dt::WithDocumentStream;
using dt::WithRootStream;
using DeckCase = dt::PptCorpusDeck;
const std::vector<DeckCase>& kDecks = dt::kPptCorpusDecks;

// The BLIPs of a deck's picture store by slot (from 0 for BLIP id 1): an entry's bytes in the
// Pictures stream, empty for an empty slot.
std::vector<QByteArray> Blips(const Document& deck) {
    std::vector<QByteArray> blips;
    const auto pictures = deck.compound().readRootStream(kPicturesStream);
    std::optional<Record> level;
    for (const Record& child : deck.documentChildren())
        if (child.type == rt::kDrawingGroup) level = child;
    for (std::uint16_t type : {rt::kDggContainer, rt::kBStoreContainer}) {
        if (!level) return blips;
        const auto children = Children(deck.stream(), *level);
        level.reset();
        for (const Record& child : *children)
            if (child.type == type) level = child;
    }
    if (!level || !pictures) return blips;
    const auto entries = Children(deck.stream(), *level);
    for (const Record& entry : *entries) {
        const std::uint32_t size = U32(deck.stream(), entry, 20), refs = U32(deck.stream(), entry, 24);
        blips.push_back(refs && size ? pictures->mid(U32(deck.stream(), entry, 28), size) : QByteArray());
    }
    return blips;
}

// The BLIP ids a record's shapes name (properties with the BLIP id flag).
void BlipIds(const QByteArray& stream, const Record& record, std::set<std::uint32_t>& ids) {
    if (record.type == rt::kFopt || record.type == rt::kTertiaryFopt) {
        for (int i = 0; i < record.instance; ++i)
            if ((U16(stream, record, 6 * i) & 0xC000) == 0x4000) ids.insert(U32(stream, record, 6 * i + 2));
    } else if (record.isContainer()) {
        const auto children = Children(stream, record);
        for (const Record& child : *children) BlipIds(stream, child, ids);
    }
}

class PptSplit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(CorpusFile(kDecks[0].name))) GTEST_SKIP() << "no shared corpus beside the repository";
        ASSERT_TRUE(dir.isValid());
    }

    // Writes the deck's pieces of `n` slides; returns their paths.
    QStringList Split(const Document& source, const QString& stem, int n) {
        return dt::WritePieces(source, dir.path(), stem, n);
    }

    QTemporaryDir dir;
};

TEST_F(PptSplit, ReadsTheDecksItTakesAndHandsTheOthersOn) {
    for (const DeckCase& deck : kDecks) {
        SCOPED_TRACE(deck.name);
        const QString name = QString::fromUtf8(deck.name);
        try {
            const auto doc = Document::Open(CorpusFile(deck.name), name);
            EXPECT_EQ(int(doc->slides().size()), deck.slides);
            EXPECT_EQ(doc->editCount(), deck.edits);
        } catch (const Declined& e) {
            EXPECT_EQ(deck.slides, -1) << e.reason().toStdString();
        } catch (const Failure& e) {
            EXPECT_EQ(deck.slides, -2) << e.description().toStdString();
            EXPECT_EQ(e.kind(), FailureKind::PasswordProtected);
            EXPECT_TRUE(e.description().contains(QStringLiteral("password-protected")));
            EXPECT_TRUE(e.description().contains(name));
        }
    }
}

// Read back by the module: the piece's slides, their notes and every other persist object are the
// source's bytes; the document keeps every record but its slide lists; the other streams are
// unchanged (the summary information in the piece starting with the first slide; the others drop
// its thumbnail); one user edit.
TEST_F(PptSplit, PiecesKeepTheirSlidesAndEverythingElseByteForByte) {
    for (const DeckCase& deck : kDecks) {
        if (deck.slides <= 0) continue;
        const auto source = Document::Open(CorpusFile(deck.name), QString::fromUtf8(deck.name));
        for (int n : {1, 3}) {
            SCOPED_TRACE(std::string(deck.name) + " every " + std::to_string(n));
            const auto plans = dt::PiecePlans(deck.slides, n);
            const QStringList pieces = Split(*source, QStringLiteral("piece"), n);
            for (size_t p = 0; p < plans.size(); ++p) {
                const auto piece = Document::Open(pieces[qsizetype(p)], QStringLiteral("piece"));
                EXPECT_EQ(piece->editCount(), 1);
                ASSERT_EQ(piece->slides().size(), plans[p].size());
                for (size_t i = 0; i < plans[p].size(); ++i) {
                    const SlideInfo& was = source->slides()[size_t(plans[p][i])];
                    const SlideInfo& is = piece->slides()[i];
                    EXPECT_EQ(is.entry.slideId, was.entry.slideId);
                    EXPECT_EQ(piece->recordBytes(is.record), source->recordBytes(was.record));
                    ASSERT_EQ(is.notesIndex >= 0, was.notesIndex >= 0);
                    if (is.notesIndex < 0) continue;
                    const auto notesOf = [](const Document& doc, int index) {
                        const auto id = doc.notes()[size_t(index)].persistId;
                        return doc.recordBytes(*ReadRecord(doc.stream(), doc.persistDirectory().at(id)));
                    };
                    EXPECT_EQ(notesOf(*piece, is.notesIndex), notesOf(*source, was.notesIndex));
                }
                // Every persist object of the source is in the piece unless it is a left-out slide
                // or notes page; all but the document unchanged.
                for (const auto& [id, at] : source->persistDirectory()) {
                    const auto kept = piece->persistDirectory().find(id);
                    if (kept == piece->persistDirectory().end()) continue;
                    if (id == source->documentPersistId()) continue;
                    EXPECT_EQ(piece->recordBytes(*ReadRecord(piece->stream(), kept->second)),
                              source->recordBytes(*ReadRecord(source->stream(), at)))
                        << "persist object " << id;
                }
                const size_t leftOut = source->slides().size() - plans[p].size();
                EXPECT_GE(piece->persistDirectory().size() + leftOut * 2, source->persistDirectory().size());
                // The document's other records are kept as they are, but the picture store's entries
                // and the external objects (OleObjects below).
                const auto others = [](const Document& doc) {
                    std::vector<QByteArray> records;
                    for (const Record& r : doc.documentChildren())
                        if ((r.type != rt::kSlideListWithText || r.instance == 1) && r.type != rt::kDrawingGroup &&
                            r.type != rt::kExObjList)
                            records.push_back(doc.recordBytes(r));
                    return records;
                };
                EXPECT_EQ(others(*piece), others(*source));
                // Each picture slot is the source's picture or empty, and the kept slides' are there.
                const std::vector<QByteArray> sourceBlips = Blips(*source), pieceBlips = Blips(*piece);
                ASSERT_EQ(pieceBlips.size(), sourceBlips.size());
                for (size_t b = 0; b < pieceBlips.size(); ++b)
                    EXPECT_TRUE(pieceBlips[b].isEmpty() || pieceBlips[b] == sourceBlips[b]) << "picture " << b + 1;
                std::set<std::uint32_t> named;
                for (const SlideInfo& slide : piece->slides()) BlipIds(piece->stream(), slide.record, named);
                for (std::uint32_t id : named)
                    EXPECT_TRUE(id < 1 || id > pieceBlips.size() || sourceBlips[id - 1].isEmpty() ||
                                !pieceBlips[id - 1].isEmpty())
                        << "picture " << id << " was dropped";
                for (const CompoundEntry& entry : source->compound().entries()) {
                    if (entry.storage || entry.path == QStringList{kDocumentStream} ||
                        entry.path == QStringList{kCurrentUserStream} || entry.path == QStringList{kPicturesStream} ||
                        entry.path == QStringList{kDocumentSummaryStream} ||
                        (entry.path == QStringList{kSummaryStream} && plans[p].front() != 0))
                        continue;
                    const auto found =
                        std::find_if(piece->compound().entries().begin(), piece->compound().entries().end(),
                                     [&](const CompoundEntry& e) { return e.path == entry.path && !e.storage; });
                    ASSERT_NE(found, piece->compound().entries().end()) << entry.path.join(u'/').toStdString();
                    EXPECT_EQ(found->bytes, entry.bytes) << entry.path.join(u'/').toStdString();
                }
                // The summary's slide count is the piece's, where the source has one.
                const QByteArray* sourceSummary = source->compound().rootStream(kDocumentSummaryStream);
                if (sourceSummary && SlideCount(*sourceSummary)) {
                    const QByteArray* pieceSummary = piece->compound().rootStream(kDocumentSummaryStream);
                    ASSERT_TRUE(pieceSummary);
                    EXPECT_EQ(SlideCount(*pieceSummary), std::optional<std::uint32_t>(plans[p].size()));
                    EXPECT_EQ(pieceSummary->size(), sourceSummary->size());
                }
            }
        }
    }
}

// The OLE objects a deck lists, by id: the bytes of the storage each keeps as a persist object.
std::map<std::uint32_t, QByteArray> OleObjects(const Document& doc) {
    std::map<std::uint32_t, QByteArray> objects;
    for (const Record& list : doc.documentChildren()) {
        if (list.type != rt::kExObjList) continue;
        for (const Record& entry : Children(doc.stream(), list).value_or(std::vector<Record>{})) {
            const auto atom = entry.type == rt::kExOleEmbed ? ChildOfType(doc.stream(), entry, rt::kExOleObjAtom)
                                                            : std::nullopt;
            if (!atom) continue;
            const auto storage = doc.persistDirectory().find(U32(doc.stream(), *atom, 16));
            objects[U32(doc.stream(), *atom, 8)] =
                storage == doc.persistDirectory().end() ? QByteArray()
                                                        : doc.recordBytes(*ReadRecord(doc.stream(), storage->second));
        }
    }
    return objects;
}

int StorageCount(const Document& doc) {
    constexpr std::uint16_t kExOleObjStg = 0x1011;
    return int(std::count_if(doc.persistDirectory().begin(), doc.persistDirectory().end(), [&](const auto& object) {
        return ReadRecord(doc.stream(), object.second)->type == kExOleObjStg;
    }));
}

// An embedded object stays, with its storage byte for byte, in the pieces whose slides show it, and
// leaves the others with its storage (the deck shows one on each of slides 21, 24 and 28).
TEST_F(PptSplit, AnOleObjectStaysOnlyWithTheSlidesThatShowIt) {
    const auto source = Document::Open(CorpusFile("apache_poi__test-data_slideshow_53446.ppt"), QStringLiteral("deck"));
    const auto all = OleObjects(*source);
    ASSERT_EQ(all.size(), 3u);
    std::vector<int> every(29);
    std::iota(every.begin(), every.end(), 0);
    const struct {
        std::vector<int> slides;
        size_t objects;
    } cases[] = {{{0, 1, 2}, 0}, {{20, 21, 22, 23}, 2}, {{27}, 1}, {every, 3}};
    for (const auto& piece : cases) {
        SCOPED_TRACE(::testing::PrintToString(piece.slides));
        const QString target = dir.filePath(QStringLiteral("piece.ppt"));
        WritePiece(*source, piece.slides, target);
        const auto written = Document::Open(target, QStringLiteral("piece"));
        const auto kept = OleObjects(*written);
        EXPECT_EQ(kept.size(), piece.objects);
        for (const auto& [id, storage] : kept) EXPECT_EQ(storage, all.at(id)) << "object " << id;
        EXPECT_EQ(StorageCount(*written), int(piece.objects));
    }
}

// The transition sounds the record's slides name (SlideShowSlideInfoAtom), 0 for none; with
// `silence`, they are set to none in `stream`.
std::set<std::uint32_t> TransitionSounds(QByteArray& stream, const Record& record, bool silence = false) {
    if (record.type == rt::kSlideShowSlideInfoAtom) {
        const std::uint32_t sound = U32(stream, record, 4);
        if (silence) PutU32(stream, record, 4, 0);
        return {sound};
    }
    std::set<std::uint32_t> sounds;
    if (record.isContainer())
        for (const Record& child : Children(stream, record).value_or(std::vector<Record>{}))
            sounds.merge(TransitionSounds(stream, child, silence));
    return sounds;
}

// The embedded sounds a deck holds, in its SoundCollection.
std::vector<QByteArray> Sounds(const Document& doc) {
    std::vector<QByteArray> sounds;
    for (const Record& collection : doc.documentChildren())
        if (collection.type == rt::kSoundCollection)
            for (const Record& sound : Children(doc.stream(), collection).value_or(std::vector<Record>{}))
                if (sound.type == rt::kSound) sounds.push_back(doc.recordBytes(sound));
    return sounds;
}

// An embedded sound stays with the slides whose transition plays it and leaves the others. The
// corpus deck's master plays it too, which keeps it in every piece: here the master is silenced.
TEST_F(PptSplit, ASoundStaysOnlyWithTheSlidesThatPlayIt) {
    const auto deck = Document::Open(
        CorpusFile("apache_poi__test-data_slideshow_br.com.diversas.palestras_Nelson_20-_20Temas_20Diversos_20XXXVI_"
                   "pmrg_462538ba7a204-programa_alianca_12-04-2007.ppt"),
        QStringLiteral("deck"));
    QByteArray stream = deck->stream();
    for (const ListEntry& master : deck->masters())
        TransitionSounds(stream, *ReadRecord(stream, deck->persistDirectory().at(master.persistId)), true);
    const QString silenced = dir.filePath(QStringLiteral("silenced.ppt"));
    dt::WithDocumentStream(*deck, stream).write(silenced, QStringLiteral("silenced.ppt"));
    const auto source = Document::Open(silenced, QStringLiteral("silenced"));
    ASSERT_EQ(Sounds(*source).size(), 1u);

    int playing = -1, silent = -1;  // the first slide that plays the sound, the first that does not
    for (int i = 0; i < int(source->slides().size()); ++i) {
        int& first = TransitionSounds(stream, source->slides()[size_t(i)].record).count(1) ? playing : silent;
        if (first < 0) first = i;
    }
    ASSERT_GE(playing, 0);
    ASSERT_GE(silent, 0);
    for (const auto& [slides, sounds] : std::vector<std::pair<std::vector<int>, size_t>>{
             {{silent}, 0}, {{playing}, 1}, {{std::min(playing, silent), std::max(playing, silent)}, 1}}) {
        SCOPED_TRACE(::testing::PrintToString(slides));
        const QString target = dir.filePath(QStringLiteral("piece.ppt"));
        WritePiece(*source, slides, target);
        const auto kept = Sounds(*Document::Open(target, QStringLiteral("piece")));
        ASSERT_EQ(kept.size(), sounds);
        if (sounds) {
            EXPECT_EQ(kept.front(), Sounds(*source).front());
        }
    }
}

// The slides' texts as LibreOffice reads them, through a package it converts the deck into.
QStringList TextsAsLibreOfficeReads(office::OfficeConverter& office, const QString& deck) {
    QString converted;
    try {
        converted = office.ToPackage(deck, sniff::Content::Binary);
    } catch (const Failure& failure) {
        ADD_FAILURE() << failure.description().toStdString();
        return {QStringLiteral("(not read)")};
    }
    return dt::PackageSlideTexts(converted);
}

// LibreOffice opens every piece with its slides, and their texts are the source's in order.
TEST_F(PptSplit, LibreOfficeReadsEachPieceWithItsSlidesInOrder) {
    if (office::OfficeSettings::FromEnvironment().soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-impress)";
    office::OfficeConverter office;
    int decks = 0;  // LibreOffice keeps what it opened open: every piece gets a name of its own
    for (const DeckCase& deck : kDecks) {
        if (deck.slides <= 0) continue;
        const QString input = CorpusFile(deck.name);
        SCOPED_TRACE(deck.name);
        const auto source = Document::Open(input, QString::fromUtf8(deck.name));
        // A deck LibreOffice reads less of than the native reader (a damaged one) is compared with
        // the deck as the native reader repairs it: one piece of every slide.
        const QStringList sourceTexts = TextsAsLibreOfficeReads(
            office, deck.repaired ? Split(*source, QStringLiteral("whole%1").arg(decks), deck.slides).front() : input);
        ASSERT_EQ(sourceTexts.size(), deck.slides);
        for (int n : {1, 3}) {
            SCOPED_TRACE(std::string(deck.name) + " every " + std::to_string(n));
            QStringList pieceTexts;
            for (const QString& piece : Split(*source, QStringLiteral("lo%1").arg(++decks), n)) {
                const QStringList texts = TextsAsLibreOfficeReads(office, piece);
                EXPECT_EQ(texts.size(), std::min(n, deck.slides - int(pieceTexts.size()))) << piece.toStdString();
                pieceTexts += texts;
            }
            EXPECT_EQ(pieceTexts, sourceTexts);
        }
    }
    office.Stop();
}

// The engine opens the decks it can read natively and CutFileByInterval splits them with no
// LibreOffice at all: pieces in the input's own kind, every slide once and in order, the route
// reported; PowerPoint 4 still goes the LibreOffice way (failing clearly without it), and an
// encrypted deck fails as password-protected.
// A notes list entry whose page is not there (its persist reference cut), as readers that open such
// decks take it: the deck is still read natively, that slide goes on without notes, and every
// other slide keeps its own in its piece.
TEST_F(PptSplit, ASlideWhoseNotesPageIsMissingGoesOnWithoutNotes) {
    for (const DeckCase& deck : kDecks) {
        if (deck.slides <= 1) continue;
        const auto source = Document::Open(CorpusFile(deck.name), QString::fromUtf8(deck.name));
        const auto& slides = source->slides();
        const auto withNotes =
            std::find_if(slides.begin(), slides.end(), [](const SlideInfo& slide) { return slide.notesIndex >= 0; });
        if (withNotes == slides.end()) continue;
        SCOPED_TRACE(deck.name);
        const int cutSlide = int(withNotes - slides.begin());
        QByteArray stream = source->stream();
        const auto& entry = source->notes()[size_t(withNotes->notesIndex)];
        qToLittleEndian<quint32>(0x7FFFFF, stream.data() + entry.begin + 8);  // the SlidePersistAtom's reference
        const auto cut = Document::Read(WithDocumentStream(*source, stream), QStringLiteral("Cut.ppt"));
        ASSERT_EQ(cut->slides().size(), slides.size());

        const QStringList pieces = Split(*cut, QStringLiteral("cut"), 1);
        ASSERT_EQ(pieces.size(), qsizetype(slides.size()));
        for (int i = 0; i < int(slides.size()); ++i) {
            const auto piece = Document::Open(pieces[i], QStringLiteral("piece"));
            ASSERT_EQ(piece->slides().size(), 1u);
            EXPECT_EQ(piece->slides()[0].entry.slideId, slides[size_t(i)].entry.slideId);
            EXPECT_EQ(piece->slides()[0].notesIndex >= 0, i != cutSlide && slides[size_t(i)].notesIndex >= 0) << i;
        }
        return;
    }
    GTEST_SKIP() << "no corpus deck with notes";
}

// Points persist object `id` at `offset` in the stream's persist directories.
void MovePersistObject(QByteArray& stream, std::uint32_t id, std::uint32_t offset) {
    for (auto record = ReadRecord(stream, 0); record; record = ReadRecord(stream, record->end())) {
        if (record->type != rt::kPersistDirectoryAtom) continue;
        for (qsizetype at = 0; at + 4 <= qsizetype(record->length);) {
            const std::uint32_t run = U32(stream, *record, at), first = run & 0xFFFFF, count = run >> 20;
            at += 4;
            for (std::uint32_t i = 0; i < count; ++i, at += 4)
                if (first + i == id) PutU32(stream, *record, at, offset);
        }
    }
}

// A slide list entry whose slide is not there (its persist reference cut, its persist object
// outside the stream, or its SlidePersistAtom turned into another record, which leaves records of
// no slide at the list's start), as readers that open such decks take it: the deck is read
// natively without that slide, and the pieces hold the others in order.
TEST_F(PptSplit, ASlideListEntryWithoutItsSlideIsLeftOut) {
    const DeckCase& deck = kDecks.front();
    const auto source = Document::Open(CorpusFile(deck.name), QString::fromUtf8(deck.name));
    const auto entry = [&](int slide) { return source->slides()[size_t(slide)].entry; };
    const struct {
        int slide;
        std::function<void(QByteArray&)> cut;
    } cases[] = {
        {1, [&](QByteArray& stream) { qToLittleEndian<quint32>(0x7FFFFF, stream.data() + entry(1).begin + 8); }},
        {1, [&](QByteArray& stream) { MovePersistObject(stream, entry(1).persistId, 0x7FFFFFF0); }},
        {0, [&](QByteArray& stream) { qToLittleEndian<quint16>(rt::kCString, stream.data() + entry(0).begin + 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slide);
        QByteArray stream = source->stream();
        c.cut(stream);
        const auto cut = Document::Read(WithDocumentStream(*source, stream), QStringLiteral("Cut.ppt"));
        ASSERT_EQ(cut->slides().size(), source->slides().size() - 1);

        std::vector<std::uint32_t> expected, written;
        for (int i = 0; i < int(source->slides().size()); ++i)
            if (i != c.slide) expected.push_back(source->slides()[size_t(i)].entry.slideId);
        for (const QString& piece : Split(*cut, QStringLiteral("cut"), 3)) {
            const auto read = Document::Open(piece, QStringLiteral("piece"));
            for (const SlideInfo& slide : read->slides()) written.push_back(slide.entry.slideId);
        }
        EXPECT_EQ(written, expected);
    }
}

// A Current User stream with no usable record (empty, cut short, another token), as readers that
// open such decks take it: the newest edit is the document stream's last, and each piece carries a
// Current User stream of its own that reads back.
TEST_F(PptSplit, ADeckWithoutAUsableCurrentUserRecordIsReadFromItsNewestEdit) {
    const DeckCase& deck = kDecks.front();
    const auto source = Document::Open(CorpusFile(deck.name), QString::fromUtf8(deck.name));
    QByteArray otherToken = source->currentUser();
    otherToken[12] = char(otherToken[12] ^ 0x55);  // the header token, after the record header and size
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()}, {"cut short", source->currentUser().left(10)}, {"another token", otherToken}};
    const bool hasOffice = !office::OfficeSettings::FromEnvironment().soffice.isEmpty();
    office::OfficeConverter office;
    int made = 0;
    for (const auto& [what, currentUser] : cases) {
        SCOPED_TRACE(what);
        const auto changed = Document::Read(WithRootStream(*source, kCurrentUserStream, currentUser),
                                               QStringLiteral("Changed.ppt"));
        ASSERT_EQ(changed->slides().size(), source->slides().size());
        const QStringList pieces = Split(*changed, QStringLiteral("changed%1").arg(++made), 10);
        ASSERT_EQ(pieces.size(), qsizetype((deck.slides + 9) / 10));
        const auto first = Document::Open(pieces.front(), QStringLiteral("piece"));
        EXPECT_EQ(first->slides().size(), std::min<size_t>(10, source->slides().size()));
        EXPECT_EQ(first->slides().front().entry.slideId, source->slides().front().entry.slideId);
        if (hasOffice) {
            EXPECT_EQ(TextsAsLibreOfficeReads(office, pieces.front()).size(), first->slides().size());
        }
    }
    office.Stop();
}

// A deck saved for PowerPoint 95 and 97 at once, made here from a corpus deck (its streams in the
// dual storage, a stand-in 95 document at the root beside the property sets), is read from its 97
// copy, and its pieces are plain 97-2003 decks: none keeps the 95 streams, which hold every slide's
// text.
TEST_F(PptSplit, ADualStorageDeckIsReadFromIts97Copy) {
    const DeckCase& deck = kDecks.front();
    const auto source = Document::Open(CorpusFile(deck.name), QString::fromUtf8(deck.name));
    const QByteArray everySlidesText(4096, 'T');
    std::vector<fixtures::CompoundStream> streams{{kDocumentStream, QByteArray(512, '\x95')},
                                                  {QStringLiteral("Text_Content"), everySlidesText},
                                                  {QStringLiteral("Header"), QByteArray(64, 'H')},
                                                  {QStringLiteral("PersistentStorage Directory"), QByteArray(64, 'P')}};
    QStringList sourceStreams;
    for (const auto& entry : source->compound().entries()) {
        if (entry.storage || entry.path.size() != 1) continue;
        const QString& name = entry.path.front();
        const QByteArray bytes = source->compound().readRootStream(name).value();
        sourceStreams << name;
        streams.push_back({kDualStorage + u'/' + name, bytes});
        if (name.startsWith(QChar(5))) streams.push_back({name, bytes});  // property sets sit at the root too
    }
    sourceStreams.sort();
    const QString dual = dir.filePath(QStringLiteral("Dual.ppt"));
    QFile file(dual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtures::BuildCompoundFile(streams));
    file.close();
    EXPECT_EQ(sniff::SniffFile(dual).route, sniff::Route::Binary);

    const auto read = Document::Open(dual, QStringLiteral("Dual.ppt"));
    EXPECT_EQ(read->stream(), source->stream());
    const QStringList pieces = Split(*read, QStringLiteral("dual"), 10);
    ASSERT_EQ(pieces.size(), qsizetype((deck.slides + 9) / 10));
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        const auto piece = Document::Open(pieces[p], QStringLiteral("piece"));
        QStringList pieceStreams;
        for (const auto& entry : piece->compound().entries())
            if (!entry.path.isEmpty()) pieceStreams << entry.path.join(u'/');
        pieceStreams.sort();
        EXPECT_EQ(pieceStreams, sourceStreams);
        QFile written(pieces[p]);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains(everySlidesText));
        ASSERT_FALSE(piece->slides().empty());
        EXPECT_EQ(piece->slides().front().entry.slideId, source->slides()[size_t(p * 10)].entry.slideId);
    }
    if (!office::OfficeSettings::FromEnvironment().soffice.isEmpty()) {
        office::OfficeConverter office;
        EXPECT_EQ(TextsAsLibreOfficeReads(office, pieces.front()).size(), 10);
        office.Stop();
    }
}

TEST_F(PptSplit, TheEngineSplitsBinaryDecksWithoutLibreOffice) {
    qputenv("DRENNIC_SOFFICE", dir.filePath(QStringLiteral("no/such/soffice")).toUtf8());
    struct Case {
        const char* corpusName;
        const char* name;
        int slides;  // 0: the deck fails
        const char* failure;
    };
    const Case cases[] = {
        {"docling-project_docling__tests_data_ppt_sources_legacy_sample.ppt", "Deck.ppt", 3, nullptr},
        {"apache_poi__test-data_slideshow_slide_master.ppt", "Show.pps", 3, nullptr},
        {"apache_poi__test-data_slideshow_ole2-embedding-2003.ppt", "Template.pot", 1, nullptr},
        {"apache_poi__test-data_slideshow_53446.ppt", "Long.ppt", 29, nullptr},
        // Slides with their own backgrounds: the background steps run, a picture exported among them.
        {"apache_poi__test-data_slideshow_backgrounds.ppt", "Backgrounds.ppt", 4, nullptr},
        {"apache_poi__test-data_slideshow_pp40only.ppt", "Old4.ppt", 0, "cannot be read natively: it is a PowerPoint 4 deck"},
        {"apache_poi__test-data_slideshow_cryptoapi-proc2356.ppt", "Locked.ppt", 0, "password-protected"},
    };
    auto automation = engine::MakeEngineAutomation();
    for (const Case& c : cases) {
        const QString input = dir.filePath(QStringLiteral("in/") + QString::fromUtf8(c.name));
        QDir().mkpath(QFileInfo(input).absolutePath());
        ASSERT_TRUE(QFile::copy(CorpusFile(c.corpusName), input));
        const auto source = c.slides ? Document::Open(input, QStringLiteral("source")) : nullptr;
        for (int n : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + " every " + std::to_string(n));
            dt::ScriptedHost host;
            const QString out = dir.filePath(QStringLiteral("out-%1-%2/").arg(QString::fromUtf8(c.name)).arg(n));
            QDir().mkpath(out);
            const CutResult result = CutFileByInterval(host, *automation, input, n, out);
            if (!c.slides) {
                ASSERT_FALSE(dt::ReportTexts(host).empty());
                EXPECT_TRUE(dt::ReportTexts(host).front().contains(QString::fromUtf8(c.failure)))
                    << dt::ReportTexts(host).front().toStdString();
                EXPECT_TRUE(result.piecesSaved.isEmpty());
                continue;
            }
            EXPECT_EQ(dt::ReportTexts(host), std::vector<QString>{});
            EXPECT_EQ(result.openedBy.route, QStringLiteral("native"));
            ASSERT_EQ(result.piecesSaved.size(), (c.slides + n - 1) / n);
            int next = 0;
            for (const QString& piece : result.piecesSaved) {
                EXPECT_EQ(QFileInfo(piece).suffix(), QFileInfo(input).suffix());
                const auto written = Document::Open(piece, QStringLiteral("piece"));
                for (const SlideInfo& slide : written->slides())
                    EXPECT_EQ(written->recordBytes(slide.record),
                              source->recordBytes(source->slides()[size_t(next++)].record));
            }
            EXPECT_EQ(next, c.slides);
        }
    }
    qunsetenv("DRENNIC_SOFFICE");
}

// Without LibreOffice, a deck no native route reads says why: a PowerPoint 95 deck the binary
// route declines, as a PowerPoint 4 deck the sniff sends to LibreOffice itself.
TEST_F(PptSplit, ADeckOnlyLibreOfficeReadsSaysWhyWithoutIt) {
    qputenv("DRENNIC_SOFFICE", dir.filePath(QStringLiteral("no/such/soffice")).toUtf8());
    const std::pair<const char*, std::vector<fixtures::CompoundStream>> cases[] = {
        {"no Current User stream (a PowerPoint 95 or older deck)",
         {{kDocumentStream, QByteArray(512, '\x95')}, {QStringLiteral("Header"), QByteArray(64, 'H')}}},
        {"it is a PowerPoint 4 deck", {{QStringLiteral("PP40"), QByteArray(64, '\x04')}}},
    };
    auto automation = engine::MakeEngineAutomation();
    for (const auto& [reason, streams] : cases) {
        SCOPED_TRACE(reason);
        const QString input = dir.filePath(QStringLiteral("Old.ppt"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::BuildCompoundFile(streams));
        file.close();
        try {
            automation->OpenDeck(input);
            ADD_FAILURE() << "opened";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::NeedsOffice);
            EXPECT_TRUE(failure.description().contains(QStringLiteral("cannot be read natively: ") + QString::fromUtf8(reason)))
                << failure.description().toStdString();
        }
    }
    qunsetenv("DRENNIC_SOFFICE");
}

}  // namespace
