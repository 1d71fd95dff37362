// libFuzzer target: the fuzzer's bytes are a PowerPoint Document stream (after 4 bytes giving the
// Current User record's offset of the newest edit), read by engine/ppt and cut into pieces: one of
// the first slide, one of the first three, one of every slide. A deck that reads must give pieces
// that read again with their slides; each slide's drawing and background are read (failing clearly
// or not at all); anything else (a crash, an over-read, a hang) is a bug.

#include "core/Failure.h"
#include "engine/ppt/PptBackground.h"
#include "engine/ppt/PptDocument.h"
#include "engine/ppt/PptPiece.h"

#include <QByteArray>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace drennic::engine::ppt;

QByteArray CurrentUser(std::uint32_t offsetToCurrentEdit) {
    QByteArray atom = RecordHeader(0, 0, rt::kCurrentUserAtom, 20);
    AppendU32(atom, 0x14);        // size
    AppendU32(atom, 0xE391C05F);  // header token
    AppendU32(atom, offsetToCurrentEdit);
    AppendU16(atom, 0);       // no user name
    AppendU16(atom, 0x03F4);  // file version
    AppendU16(atom, 3);       // major and minor version
    AppendU16(atom, 0);
    return atom;
}

std::shared_ptr<const PptDocument> Deck(const QByteArray& document, const QByteArray& currentUser) {
    return PptDocument::Read(
        CompoundFile::OfRootStreams({{kDocumentStream, document}, {kCurrentUserStream, currentUser}}),
        QStringLiteral("fuzz.ppt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const QByteArray document(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));
    std::shared_ptr<const PptDocument> deck;
    try {
        deck = Deck(document, CurrentUser(qFromLittleEndian<quint32>(data)));
    } catch (const NotNative&) {
        return 0;
    } catch (const drennic::Failure&) {
        return 0;
    }
    const int slides = int(deck->slides().size());
    for (int slide = 0; slide < slides; ++slide) {
        try {
            ReadSlideDrawing(*deck, slide);
            const auto background = MakeSlideBackground(deck, slide);
            background->ImageBytes({}, QStringLiteral("blip1"));
        } catch (const drennic::Failure&) {
        }
    }
    for (int count : {1, 3, slides}) {
        std::vector<int> kept;
        for (int i = 0; i < std::min(count, slides); ++i) kept.push_back(i);
        if (kept.empty()) continue;
        // Jumps out of the piece lead to a sibling file, as the link step writes them.
        const PieceStreams piece = MakePieceStreams(*deck, kept, [](int position) {
            return std::optional<SiblingSlide>(SiblingSlide{QStringLiteral("Sibling.ppt"), position + 1});
        });
        try {
            if (int(Deck(piece.document, piece.currentUser)->slides().size()) != int(kept.size())) std::abort();
        } catch (const NotNative&) {
            std::abort();  // a piece of a deck the reader took is one it takes
        }
    }
    return 0;
}
