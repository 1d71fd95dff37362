// The backgrounds of PowerPoint 97-2003 slides as the object model reports and exports them, read
// from the slides' drawings; pasted copies accept their own background and stay byte for byte.

#include "core/Failure.h"
#include "engine/Engine.h"
#include "engine/SplitLoop.h"
#include "engine/fill/BackgroundFill.h"
#include "engine/binary/Atoms.h"
#include "engine/binary/Background.h"
#include "engine/binary/Document.h"
#include "engine/binary/Piece.h"
#include "engine/binary/Corpus.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <gtest/gtest.h>

namespace {

using namespace drennic;
namespace dt = drennic::testing;

using dt::CorpusFile;
using dt::WithDocumentStream;

constexpr const char* kBackgrounds = "apache_poi__test-data_slideshow_backgrounds.ppt";
constexpr int kFromCorner = 5;  // the gradient style

// The deck's root streams with the one occurrence of `property` (hex) in its PowerPoint Document
// stream replaced by `changed` (hex, as long).
engine::binary::CompoundFile ChangedDeck(const engine::binary::Document& deck, const char* property, const char* changed) {
    QByteArray stream = deck.stream();
    const QByteArray from = QByteArray::fromHex(property), to = QByteArray::fromHex(changed);
    const qsizetype at = stream.indexOf(from);
    EXPECT_TRUE(at >= 0 && stream.indexOf(from, at + 1) == -1) << property;
    if (at >= 0) stream.replace(at, to.size(), to);
    return WithDocumentStream(deck, stream);
}

// A BMP file of a w x h DIB of `bits` a pixel, uncompressed: each pixel whose bit is set in `cell`
// (repeated every 8 rows and columns) takes the second colour (0xRRGGBB), the others the first,
// through a palette (of 2^bits entries) up to 8 bits a pixel. Rows are stored bottom-up unless
// `topDown`.
QByteArray Bitmap(int w, int h, int bits, std::array<std::uint8_t, 8> cell, std::array<std::uint32_t, 2> colours,
                  bool topDown = false) {
    auto u16 = [](QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray& b, std::uint32_t v) { u16(b, int(v & 0xFFFF)); u16(b, int(v >> 16)); };
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    QByteArray info;
    u32(info, 40);
    u32(info, std::uint32_t(w));
    u32(info, std::uint32_t(topDown ? -h : h));
    u16(info, 1);
    u16(info, bits);
    for (int i = 0; i < 6; ++i) u32(info, 0);
    const bool indexed = bits <= 8;
    if (indexed)
        for (int i = 0; i < (1 << bits); ++i) u32(info, i < 2 ? colours[std::size_t(i)] : 0);
    QByteArray pixels;
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        QByteArray line(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const int set = (cell[std::size_t(y % 8)] >> (7 - x % 8)) & 1;
            if (indexed) {
                const int bit = x * bits;
                line[bit / 8] = char(uchar(line[bit / 8]) | (set << (8 - bits - bit % 8)));
            } else {
                for (int c = 0; c < 3; ++c) line[x * (bits / 8) + c] = char((colours[std::size_t(set)] >> (8 * c)) & 0xFF);
            }
        }
        pixels += line;
    }
    QByteArray file("BM");
    u32(file, std::uint32_t(14 + info.size() + pixels.size()));
    u32(file, 0);
    u32(file, std::uint32_t(14 + info.size()));
    return file + info + pixels;
}

// A pattern's cell is read from the 8x8 bitmap a pattern is stored as, its dark pixels set whichever
// colour is dark, however many bits a pixel and whichever way its rows run; any other bitmap is
// no cell.
TEST(PatternCell, OnlyAnEightByEightBitmapIsReadAsACell) {
    const std::array<std::uint8_t, 8> cell = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    std::array<std::uint8_t, 8> inverse{};
    for (std::size_t i = 0; i < 8; ++i) inverse[i] = std::uint8_t(~cell[i]);
    constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
    const struct {
        const char* name;
        QByteArray bitmap;
        std::optional<std::array<std::uint8_t, 8>> read;
    } cases[] = {
        {"bottom_up_dark_second", Bitmap(8, 8, 1, cell, {kWhite, kBlack}), cell},
        {"top_down", Bitmap(8, 8, 1, cell, {kWhite, kBlack}, true), cell},
        {"dark_first", Bitmap(8, 8, 1, cell, {kBlack, kWhite}), inverse},
        {"larger", Bitmap(16, 16, 1, cell, {kWhite, kBlack}), std::nullopt},
        {"four_bits", Bitmap(8, 8, 4, cell, {kWhite, kBlack}), cell},
        {"eight_bits", Bitmap(8, 8, 8, cell, {kWhite, kBlack}), cell},
        {"twenty_four_bits", Bitmap(8, 8, 24, cell, {kWhite, kBlack}), cell},
        {"thirty_two_bits_dark_first", Bitmap(8, 8, 32, cell, {kBlack, kWhite}), inverse},
        {"sixteen_bits", Bitmap(8, 8, 16, cell, {kWhite, kBlack}), std::nullopt},
        {"cut_short", Bitmap(8, 8, 1, cell, {kWhite, kBlack}).chopped(8), std::nullopt},
        {"not_a_bitmap", QByteArray("\x89PNG\r\n\x1A\n", 8), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::binary::PatternCellOf(c.bitmap), c.read) << c.name;
}

class PptBackground : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(CorpusFile(kBackgrounds))) GTEST_SKIP() << "no shared corpus beside the repository";
        ASSERT_TRUE(dir.isValid());
    }
    std::shared_ptr<model::Presentation> Open(const char* name) {
        app = automation->CreateObject(QString::fromLatin1(model::kPresentationClass));
        return app->Presentations()->Open(CorpusFile(name));
    }

    QTemporaryDir dir;
    std::unique_ptr<model::Automation> automation = engine::MakeEngineAutomation();
    std::shared_ptr<model::Application> app;
};

// Each slide's fill as the model reports it: the corpus deck of backgrounds (a picture, a pattern
// whose bitmap is a picture rather than a pattern cell, so a texture of its own, a texture, a
// gradient out of a corner) and slides that follow their masters' solid backgrounds.
TEST_F(PptBackground, ReadsEachSlidesFill) {
    struct Case {
        const char* deck;
        int slide;
        bool follows;
        int type;
        model::Rgb fore, back;
        int detail;  // texture type, or gradient style
    };
    const char* masters = "apache_poi__test-data_slideshow_slide_master.ppt";
    const Case cases[] = {
        {kBackgrounds, 1, false, model::kFillPicture, 0x000000, 0xFFFFFF, 0},
        {kBackgrounds, 2, false, model::kFillTextured, 0x000000, 0xFFFFFF, model::kTextureUserDefined},
        {kBackgrounds, 3, false, model::kFillTextured, 0x000000, 0xFFFFFF, model::kTextureUserDefined},
        {kBackgrounds, 4, false, model::kFillGradient, 0x404040, 0xFFFFFF, kFromCorner},
        {masters, 1, true, model::kFillSolid, 0xCCFFCC, 0xFFFFFF, 0},
        {masters, 2, true, model::kFillSolid, 0xFFECCC, 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.deck) + " slide " + std::to_string(c.slide));
        auto slide = Open(c.deck)->Slides()->Item(c.slide);
        EXPECT_EQ(slide->FollowMasterBackground(), c.follows ? model::kTrue : model::kFalse);
        auto fill = slide->BackgroundFill();
        EXPECT_EQ(fill->Visible(), model::kTrue);
        EXPECT_EQ(fill->Type(), c.type);
        EXPECT_EQ(fill->ForeColor(), c.fore);
        EXPECT_EQ(fill->BackColor(), c.back);
        EXPECT_EQ(fill->Transparency(), 0.0);
        if (c.type == model::kFillTextured) {
            EXPECT_EQ(fill->TextureType(), c.detail);
        }
        if (c.type == model::kFillGradient) {
            EXPECT_EQ(fill->GradientStyle(), c.detail);
            EXPECT_EQ(fill->GradientColorType(), model::kGradientTwoColors);
        }
        app->Quit();
    }
}

// Fills changed in place in the deck of backgrounds (its gradient's OfficeArtFOPTE): a one-colour
// shade's second colour (the fill colour darkened or lightened) is read; a fill the reader does
// not know fails when the fill is asked for, naming what it cannot read, while the slide still
// tells whether it follows its master.
TEST_F(PptBackground, ChangedFillsAreReadOrFailClearly) {
    using engine::binary::Document;
    const auto deck = Document::Open(CorpusFile(kBackgrounds), QStringLiteral("deck"));
    struct Case {
        const char *property, *changed;  // the property's bytes in slide 4's background shape, and new ones
        model::Rgb back;                 // the back colour read, or -1
        const char* failure;
    };
    const Case cases[] = {
        {"8301ffffff00", "8301f0014010", 0x101010, nullptr},  // 0x404040 darkened by 64/255
        {"8301ffffff00", "8301f002c010", 0x707070, nullptr},  // 0x404040 lightened by 192/255
        {"800105000000", "80012a000000", -1, "fill type 42 is not known"},
        {"810140404000", "810140404010", -1, "a system or palette colour"},
        {"810140404000", "810109000008", -1, "scheme colour 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        const auto changed =
            Document::Read(ChangedDeck(*deck, c.property, c.changed), QStringLiteral("Changed.ppt"));
        EXPECT_FALSE(engine::binary::ReadSlideDrawing(*changed, 3).followsMasterBackground);
        try {
            const auto fill = engine::MakeBackgroundFill(engine::binary::MakeSlideBackground(changed, 3), nullptr);
            EXPECT_FALSE(c.failure) << "read";
            EXPECT_EQ(fill->ForeColor(), 0x404040);
            EXPECT_EQ(fill->BackColor(), c.back);
        } catch (const Failure& failure) {
            ASSERT_TRUE(c.failure) << failure.description().toStdString();
            EXPECT_TRUE(failure.description().contains(QStringLiteral("\"Changed.ppt\" cannot be read")))
                << failure.description().toStdString();
            EXPECT_TRUE(failure.description().contains(QString::fromUtf8(c.failure)))
                << failure.description().toStdString();
        }
    }
}

// A slide's SlideAtom flags, set in place on the deck's slide 4 (a gradient of its own), decide what
// it takes from its master: the background it shows and whether its master's shapes show.
TEST_F(PptBackground, SlideAtomFlagsDecideWhatTheSlideTakesFromItsMaster) {
    using namespace engine::binary;
    const auto deck = Document::Open(CorpusFile(kBackgrounds), QStringLiteral("deck"));
    const auto record = SlideAtom::RecordOf(deck->stream(), deck->slides()[3].record);
    ASSERT_TRUE(record);
    struct Case {
        std::uint16_t flags;
        bool followsBackground, showsMasterShapes;
    };
    // The flags as the format has them: bit 0 the master's shapes, 1 its scheme, 2 its background.
    const Case cases[] = {
        {0x0, false, false},
        {0x4, true, false},
        {0x3, false, true},
        {0x7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QByteArray stream = deck->stream();
        SlideAtom atom = *SlideAtom::Read(stream, *record);
        atom.flags = c.flags;
        atom.write(stream, *record);
        const auto changed = Document::Read(WithDocumentStream(*deck, stream), QStringLiteral("Changed.ppt"));
        const SlideDrawing drawing = ReadSlideDrawing(*changed, 3);
        EXPECT_EQ(drawing.followsMasterBackground, c.followsBackground);
        EXPECT_EQ(drawing.showsMasterShapes, c.showsMasterShapes);
        const auto fill = engine::MakeBackgroundFill(MakeSlideBackground(changed, 3), nullptr);
        EXPECT_EQ(fill->Type() == model::kFillGradient, !c.followsBackground) << fill->Type();
    }
}

// Export writes the background's picture as the deck stores it, once the slide's shapes and its
// master's are hidden; a background without a picture (a solid colour) is not exported.
TEST_F(PptBackground, ExportWritesTheStoredBackgroundPicture) {
    struct Case {
        const char* deck;
        int slide;
        bool picture;
    };
    const Case cases[] = {
        {"apache_poi__test-data_slideshow_slide_master.ppt", 1, false},
        {kBackgrounds, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        auto slide = Open(c.deck)->Slides()->Item(c.slide);
        const QString image = dir.filePath(QStringLiteral("slide.png"));
        ASSERT_GT(slide->Shapes()->Count(), 0);
        EXPECT_THROW(slide->Export(image, QStringLiteral("PNG")), Failure);  // its shapes are shown
        slide->Shapes()->SetRangeVisible(model::kFalse);
        const int masterShapes = slide->DisplayMasterShapes();
        slide->SetDisplayMasterShapes(model::kFalse);
        EXPECT_EQ(slide->DisplayMasterShapes(), model::kFalse);
        if (!c.picture) {
            EXPECT_THROW(slide->Export(image, QStringLiteral("PNG")), Failure);
        } else {
            slide->Export(image, QStringLiteral("PNG"));
            // The picture is the deck's first BLIP: its bytes after the record header and the BLIP's
            // id and tag.
            const auto document = engine::binary::Document::Open(CorpusFile(c.deck), QStringLiteral("deck"));
            const auto pictures = document->compound().readRootStream(engine::binary::kPicturesStream);
            ASSERT_TRUE(pictures);
            QFile written(image);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            ASSERT_GT(bytes.size(), 1000);
            EXPECT_EQ(bytes, pictures->mid(8 + 17, bytes.size()));
        }
        slide->SetDisplayMasterShapes(masterShapes);
        EXPECT_EQ(slide->DisplayMasterShapes(), masterShapes);
        slide->Shapes()->SetRangeVisible(model::kTrue);
        app->Quit();
    }
}

// The split's background steps run on binary decks: each pasted slide accepts its own background
// (a picture export given back among them) and the pieces are the pieces the module writes, byte
// for byte. A pasted slide refuses any other background.
TEST_F(PptBackground, PastedSlidesAcceptTheirOwnBackgroundAndStayByteForByte) {
    for (const dt::PptCorpusDeck& deck : dt::kPptCorpusDecks) {
        if (deck.slides < 0) continue;  // not taken natively
        const char* name = deck.name;
        const auto source = engine::binary::Document::Open(CorpusFile(name), QStringLiteral("deck"));
        const int slides = int(source->slides().size());
        for (int n : {1, 3}) {
            SCOPED_TRACE(std::string(name) + " every " + std::to_string(n));
            const QString folder = dir.filePath(QStringLiteral("%1-%2").arg(QString::fromUtf8(name).left(40)).arg(n));
            QDir().mkpath(folder);
            const QStringList pieces = dt::SplitThroughModel(*automation, CorpusFile(name), n, folder, {true});
            ASSERT_EQ(pieces.size(), (slides + n - 1) / n);
            const auto plans = dt::PiecePlans(slides, n);
            for (int p = 0; p < pieces.size(); ++p) {
                const QString expected = folder + QStringLiteral("/expected.ppt");
                engine::binary::WritePiece(*source, plans[size_t(p)], expected);
                QFile written(pieces[p]), wanted(expected);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
                EXPECT_TRUE(written.readAll() == wanted.readAll()) << pieces[p].toStdString();
            }
        }
    }
    // Another background on a pasted slide fails.
    auto deck = Open(kBackgrounds);
    deck->Slides()->Item(4)->Copy();
    auto piece = app->Presentations()->Add();
    auto pasted = piece->Slides()->Paste();
    EXPECT_THROW(pasted->SetFollowMasterBackground(model::kTrue), Failure);
    EXPECT_THROW(pasted->BackgroundFill()->SetForeColor(0x123456), Failure);
    EXPECT_THROW(pasted->BackgroundFill()->Solid(), Failure);
    EXPECT_EQ(pasted->BackgroundFill()->ForeColor(), 0x404040);
    app->Quit();
}

// A background the engine cannot read (here a fill kind it does not know) does not stop the split:
// the slide reports it as kept, its pasted copy accepts it unchanged and the piece is what the
// module writes; Export of that slide fails, naming what it cannot read.
TEST_F(PptBackground, BackgroundsItCannotReadAreKeptAsTheSourceHasThem) {
    const auto deck = engine::binary::Document::Open(CorpusFile(kBackgrounds), QStringLiteral("deck"));
    const QString input = dir.filePath(QStringLiteral("Unknown.ppt"));
    ChangedDeck(*deck, "800105000000", "80012a000000").write(input, QStringLiteral("Unknown.ppt"));
    app = automation->CreateObject(QString::fromLatin1(model::kPresentationClass));
    auto shown = app->Presentations()->Open(input)->Slides()->Item(4);
    EXPECT_EQ(shown->FollowMasterBackground(), model::kFalse);
    EXPECT_EQ(shown->BackgroundFill()->Type(), model::kFillBackground);
    shown->Shapes()->SetRangeVisible(model::kFalse);
    shown->SetDisplayMasterShapes(model::kFalse);
    try {
        shown->Export(dir.filePath(QStringLiteral("slide.png")), QStringLiteral("PNG"));
        ADD_FAILURE() << "exported";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.description().contains(QStringLiteral("fill type 42 is not known")))
            << failure.description().toStdString();
    }
    app->Quit();

    const auto source = engine::binary::Document::Open(input, QStringLiteral("Unknown.ppt"));
    const QString folder = dir.filePath(QStringLiteral("pieces"));
    QDir().mkpath(folder);
    const QStringList pieces = dt::SplitThroughModel(*automation, input, 3, folder, {true});
    ASSERT_EQ(pieces.size(), 2);
    const QString expected = dir.filePath(QStringLiteral("expected.ppt"));
    engine::binary::WritePiece(*source, {3}, expected);
    QFile written(pieces[1]), wanted(expected);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == wanted.readAll());
}

}  // namespace
