// libFuzzer target: the fuzzer's bytes are the root streams of a PowerPoint 97-2003 compound file,
// laid out as a part list (PartList.h: each stream's name on a line, then its bytes): the
// PowerPoint Document and Current User streams, the Pictures stream, the property sets. The
// compound file is made in memory, so mutations reach the records rather than break the compound
// file. The deck is read by engine/binary and cut into pieces (its first slide, its first three, all
// of them) as the piece writer puts them together, pictures and document summary rewritten. A
// deck that reads must give pieces that read again with their slides; each slide's drawing and
// background, in the deck and in its pieces, and each piece's rewritten document summary are read
// (failing clearly or not at all); anything else (a crash, an over-read, a hang) is a bug.

#include "PartList.h"
#include "core/Failure.h"
#include "engine/binary/Background.h"
#include "engine/binary/Document.h"
#include "engine/binary/Piece.h"
#include "engine/binary/Summary.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace drennic::engine::binary;
using drennic::engine::Declined;

CompoundFile CompoundOf(const drennic::fuzz::PartList& streams) {
    std::vector<std::pair<QString, QByteArray>> named;
    for (const auto& [name, bytes] : streams) named.emplace_back(QString::fromUtf8(name), bytes);
    return CompoundFile::OfRootStreams(named);
}

std::shared_ptr<const Document> Read(CompoundFile compound) {
    return Document::Read(std::move(compound), QStringLiteral("fuzz.ppt"));
}

void ReadEachSlide(const std::shared_ptr<const Document>& deck) {
    for (int slide = 0; slide < int(deck->slides().size()); ++slide) {
        try {
            ReadSlideDrawing(*deck, slide);
            const auto background = MakeSlideBackground(deck, slide);
            background->ImageBytes({}, QStringLiteral("blip1"));
        } catch (const drennic::Failure&) {
        }
    }
}

// A rewritten document summary reads again, as a reader of the piece reads it.
void ReadSummary(const std::optional<QByteArray>& summary) {
    if (!summary) return;
    SlideCount(*summary);
    Hyperlinks(*summary);
}

// The piece's compound file: the source's with the piece's streams in place, as the writer has it.
CompoundFile PieceFile(const Document& source, PieceStreams piece) {
    CompoundFile compound = source.compound();
    compound.setRootStream(kDocumentStream, std::move(piece.document));
    compound.setRootStream(kCurrentUserStream, std::move(piece.currentUser));
    if (piece.pictures) compound.setRootStream(kPicturesStream, std::move(*piece.pictures));
    if (piece.summary) compound.setRootStream(kDocumentSummaryStream, std::move(*piece.summary));
    return compound;
}

// Cuts the piece of the deck's first `count` slides and reads it again.
void CutAndReadAgain(const std::shared_ptr<const Document>& deck, int count) {
    std::vector<int> kept(std::size_t(std::min(count, int(deck->slides().size()))));
    if (kept.empty()) return;
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = int(i);
    // Jumps out of the piece lead to a sibling file, as the link step writes them.
    PieceStreams streams = MakePieceStreams(*deck, kept, {}, [](int position) {
        return std::optional<SiblingSlide>(SiblingSlide{QStringLiteral("Sibling.ppt"), position + 1});
    });
    ReadSummary(streams.summary);
    std::shared_ptr<const Document> piece;
    try {
        piece = Read(PieceFile(*deck, std::move(streams)));
    } catch (const Declined&) {
        std::abort();  // a piece of a deck the reader took is one it takes
    }
    if (piece->slides().size() != kept.size()) std::abort();
    ReadEachSlide(piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::shared_ptr<const Document> deck;
    try {
        deck = Read(CompoundOf(drennic::fuzz::ParsePartList(bytes)));
    } catch (const Declined&) {
        return 0;
    } catch (const drennic::Failure&) {
        return 0;
    }
    ReadEachSlide(deck);
    for (const int count : {1, 3, int(deck->slides().size())}) CutAndReadAgain(deck, count);
    return 0;
}
