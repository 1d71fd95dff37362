#include "split/CutFileByInterval.h"

#include "core/Failure.h"
#include "split/FakeModel.h"
#include "split/SplitTestSupport.h"
#include "support/ScriptedHost.h"
#include "util/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using namespace testing;
using model::kFalse;
using model::kTrue;

class CutFileByIntervalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        out = dir.filePath(QStringLiteral("out")) + QDir::separator();
        QDir().mkpath(out);
    }

    // A deck on disk (an empty file, so it exists) that the fake application opens.
    QString AddDeck(const QString& name, FakeDeck deck) {
        const QString path = dir.filePath(QStringLiteral("in/") + name);
        TouchFile(path);
        model.files[path] = std::move(deck);
        return path;
    }

    CutResult Cut(const QString& file, int n, const CutOptions& options = {}) {
        return CutFileByInterval(host, model, file, n, out, options);
    }

    // Where a piece is saved: the output folder and the name, with doubled separators collapsed.
    QString Piece(const QString& name) const { return CollapseBackslashes(out + name); }

    // The slide ids of each saved piece, by piece name, for the pieces of one deck.
    std::vector<std::vector<int>> PieceSlides(const QString& base, int pieces) const {
        std::vector<std::vector<int>> result;
        for (int i = 1; i <= pieces; ++i) {
            const auto found =
                model.saved.find(Piece(QStringLiteral("%1-%2.pptx").arg(base).arg(i, 4, 10, QChar(u'0'))));
            std::vector<int> ids;
            if (found != model.saved.end())
                for (const FakeSlideState& s : found->second) ids.push_back(s.id);
            result.push_back(ids);
        }
        return result;
    }

    QTemporaryDir dir;
    QString out;
    ScriptedHost host;
    FakeAutomation model;
};

std::vector<int> Ids(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(256 + id - 1);
    return ids;
}

TEST_F(CutFileByIntervalTest, PiecesHoldConsecutiveSlidesInOrder) {
    struct Case {
        int slides;
        int n;
        std::vector<std::vector<int>> pieces;
    };
    const Case cases[] = {
        {23, 10, {Ids(1, 10), Ids(11, 20), Ids(21, 23)}},
        {3, 1, {Ids(1, 1), Ids(2, 2), Ids(3, 3)}},
        {5, 7, {Ids(1, 5)}},
        {5, 5, {Ids(1, 5)}},
        {4, 0, {Ids(1, 4)}},  // j never equals N: one piece after the last slide
        {4, -3, {Ids(1, 4)}},
        {0, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 slides, N = %2").arg(c.slides).arg(c.n).toStdString());
        model.saved.clear();
        const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(c.slides));
        const CutResult result = Cut(deck, c.n);

        EXPECT_TRUE(ReportTexts(host).empty());
        EXPECT_EQ(model.saved.size(), c.pieces.size());
        EXPECT_EQ(PieceSlides(QStringLiteral("Deck"), int(c.pieces.size())), c.pieces);
        EXPECT_EQ(result.slideCount, c.slides);
        EXPECT_EQ(result.piecesSaved.size(), qsizetype(c.pieces.size()));
    }
}

// What drennic-split's dry run and --skip-existing read from the plan is what the cut saves: each
// piece under the plan's name, holding the plan's slides.
TEST_F(CutFileByIntervalTest, SavesThePiecesOfItsPlan) {
    struct Case {
        const char* name;
        int slides;
        int n;
        std::vector<PlannedPiece> plan;
        QString pieceExtension;
    };
    const Case cases[] = {
        {"every N", 7, 3, {}, {}},
        {"N below 1", 4, 0, {}, {}},
        {"planned, out of order, with suffixes", 9, 1, {{7, 9, QStringLiteral("-End")}, {2, 3, {}}}, {}},
        {"another extension", 3, 2, {}, QStringLiteral("potx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.saved.clear();
        const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(c.slides));
        CutOptions options;
        options.plan = c.plan;
        options.pieceExtension = c.pieceExtension;
        const CutResult result = Cut(deck, c.n, options);

        QStringList planned;
        for (const drennic::Piece& piece : PlanPieces(deck, c.slides, c.n, c.plan, c.pieceExtension)) {
            planned << PiecePath(out, piece);
            const auto saved = model.saved.find(planned.back());
            ASSERT_NE(saved, model.saved.end()) << planned.back().toStdString();
            std::vector<int> ids;
            for (const FakeSlideState& slide : saved->second) ids.push_back(slide.id);
            EXPECT_EQ(ids, Ids(piece.first, piece.last));
        }
        EXPECT_EQ(result.piecesSaved, planned);
        EXPECT_TRUE(ReportTexts(host).empty());
    }
}

TEST_F(CutFileByIntervalTest, PieceNumbersGrowPastFourDigits) {
    const QString deck = AddDeck(QStringLiteral("Big.pptx"), PlainDeck(10001));
    const CutResult result = Cut(deck, 1);
    ASSERT_EQ(result.piecesSaved.size(), 10001);
    EXPECT_EQ(result.piecesSaved.front(), Piece(QStringLiteral("Big-0001.pptx")));
    EXPECT_EQ(result.piecesSaved[9998], Piece(QStringLiteral("Big-9999.pptx")));
    EXPECT_EQ(result.piecesSaved[9999], Piece(QStringLiteral("Big-10000.pptx")));
    EXPECT_EQ(result.piecesSaved.back(), Piece(QStringLiteral("Big-10001.pptx")));
    EXPECT_TRUE(ReportTexts(host).empty());
}

TEST_F(CutFileByIntervalTest, DoubledSeparatorAfterTheOutputFolderIsCollapsed) {
    const QString deck = AddDeck(QStringLiteral("Deck.final.pptm"), PlainDeck(2));
    CutFileByInterval(host, model, deck, 1, out + QDir::separator(), {});
    ASSERT_EQ(model.saved.size(), 2u);
    EXPECT_TRUE(model.saved.count(Piece(QStringLiteral("Deck.final-0001.pptm"))));
    EXPECT_TRUE(model.saved.count(Piece(QStringLiteral("Deck.final-0002.pptm"))));
}

TEST_F(CutFileByIntervalTest, DrivesTheApplicationInOrder) {
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(3));
    Cut(deck, 2);
    const std::vector<QString> expected = {
        "CreateObject PowerPoint.Application",
        "Visible app1 -1",
        "Open app1 " + deck,
        "CreateObject PowerPoint.Application",
        "Copy 256",
        "Add app2",
        "Paste",
        "SetDesign Office Theme",
        "SetColorScheme Office",
        "Copy 257",
        "Paste",
        "SetDesign Office Theme",
        "SetColorScheme Office",
        "SaveAs " + Piece(QStringLiteral("Deck-0001.pptx")),
        "Close",
        "Copy 258",
        "Add app2",
        "Paste",
        "SetDesign Office Theme",
        "SetColorScheme Office",
        "SaveAs " + Piece(QStringLiteral("Deck-0002.pptx")),
        "Close",
        "Quit app2",
        "Close",
        "Quit app1",
    };
    EXPECT_EQ(model.CallsOf({"CreateObject", "Visible", "Open", "Add", "Copy", "Paste", "SetDesign", "SetColorScheme",
                             "SaveAs", "Close", "Quit"}),
              expected);
    EXPECT_EQ(host.pointerHistory, std::vector<int>(4, kPointerHourglass));
    EXPECT_EQ(host.broughtToFront, 1);
    EXPECT_EQ(host.yields, 0);
}

// A failing step gives one report with its number, later steps still run, and the closing steps
// quit both applications and bring the window to the front.
TEST_F(CutFileByIntervalTest, FailingStepIsReportedOnceAndTheRunGoesOn) {
    struct Case {
        const char* operation;
        int occurrence;
        int line;
        std::vector<QString> piecesSaved;
    };
    const Case cases[] = {
        {"Open", 1, 116, {}},
        {"CreateObject", 2, 124, {}},
        {"Copy", 2, 134, {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
        {"Paste", 2, 140, {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
        {"Fill.Type", 1, 158, {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
        {"SaveAs", 1, 216, {"Deck-0002.pptx", "Deck-0003.pptx"}},
        {"Quit", 1, 228, {"Deck-0001.pptx", "Deck-0002.pptx", "Deck-0003.pptx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ScriptedHost caseHost;
        FakeAutomation caseModel;
        FakeDeck slides = PlainDeck(3);
        slides[0].followMasterBackground = kFalse;  // reads its fill
        const QString deck = dir.filePath(QStringLiteral("in/Deck.pptx"));
        TouchFile(deck);
        caseModel.files[deck] = slides;
        caseModel.FailOn(QString::fromLatin1(c.operation), c.occurrence);

        const CutResult result = CutFileByInterval(caseHost, caseModel, deck, 1, out, {});

        const std::vector<int> lines = ReportedLines(caseHost);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << ::testing::PrintToString(lines);
        for (const QString& report : ReportTexts(caseHost))
            EXPECT_TRUE(report.contains("\r\nin Fenmoral2021/08/31.Powerpoint.CutFileByInterval at line "));
        QStringList expected;
        for (const QString& name : c.piecesSaved) expected << Piece(name);
        EXPECT_EQ(result.piecesSaved, expected);
        // The closing steps ran: every application made was told to quit, the window came forward.
        EXPECT_EQ(caseModel.CallsOf({"Quit"}).size(), caseModel.CallsOf({"CreateObject"}).size() - (c.line == 124));
        EXPECT_EQ(caseHost.broughtToFront, 1);
    }
}

TEST_F(CutFileByIntervalTest, UnopenableInputIsReportedWhereItIsNeededAndClosingStillRuns) {
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(2));
    model.files.erase(deck);  // the file exists, the application cannot open it
    Cut(deck, 1);
    EXPECT_EQ(ReportedLines(host), (std::vector<int>{116, 128, 130, 230}));
    EXPECT_EQ(model.CallsOf({"Quit"}), (std::vector<QString>{"Quit app2", "Quit app1"}));
    EXPECT_TRUE(model.saved.empty());
}

TEST_F(CutFileByIntervalTest, SlideBackgroundIsCarriedOverByKind) {
    struct Case {
        const char* name;
        FakeFillState source;
        FakeFillState expected;  // what the piece's slide ends with
    };
    auto fill = [](int type) {
        FakeFillState f;
        f.type = type;
        f.visible = kTrue;
        f.foreColor = 0x112233;
        f.backColor = 0x445566;
        return f;
    };
    auto pastedBase = [&](int type) {  // visibility and colours always come over
        FakeFillState f = fill(type);
        return f;
    };
    FakeFillState solid = fill(model::kFillSolid);
    solid.transparency = 0.4;
    FakeFillState solidOut = pastedBase(model::kFillSolid);
    solidOut.transparency = 0.4;
    FakeFillState pattern = fill(model::kFillPatterned);
    pattern.pattern = 17;
    FakeFillState patternOut = pastedBase(model::kFillPatterned);
    patternOut.pattern = 17;
    FakeFillState twoColors = fill(model::kFillGradient);
    twoColors.gradientColorType = model::kGradientTwoColors, twoColors.gradientStyle = 2, twoColors.gradientVariant = 3;
    FakeFillState twoColorsOut = pastedBase(model::kFillGradient);
    twoColorsOut.gradientColorType = model::kGradientTwoColors, twoColorsOut.gradientStyle = 2,
    twoColorsOut.gradientVariant = 3;
    FakeFillState preset = twoColors;
    preset.gradientColorType = model::kGradientPresetColors, preset.presetGradientType = 9;
    FakeFillState presetOut = twoColorsOut;
    presetOut.gradientColorType = model::kGradientPresetColors, presetOut.presetGradientType = 9;
    FakeFillState oneColor = twoColors;
    oneColor.gradientColorType = model::kGradientOneColor, oneColor.gradientDegree = 0.25;
    FakeFillState oneColorOut = twoColorsOut;
    oneColorOut.gradientColorType = model::kGradientOneColor, oneColorOut.gradientDegree = 0.25;
    FakeFillState texture = fill(model::kFillTextured);
    texture.textureType = model::kTexturePreset, texture.presetTexture = 12;
    FakeFillState textureOut = pastedBase(model::kFillTextured);
    textureOut.textureType = model::kTexturePreset, textureOut.presetTexture = 12;
    FakeFillState userTexture = fill(model::kFillTextured);
    userTexture.textureType = model::kTextureUserDefined;
    FakeFillState backgroundKind = fill(model::kFillBackground);

    const Case cases[] = {
        {"solid keeps its transparency", solid, solidOut},
        {"patterned", pattern, patternOut},
        {"two-colour gradient", twoColors, twoColorsOut},
        {"preset gradient", preset, presetOut},
        {"one-colour gradient", oneColor, oneColorOut},
        {"preset texture", texture, textureOut},
        {"user texture: colours only", userTexture, pastedBase(model::kFillBackground)},
        {"background kind: colours only", backgroundKind, pastedBase(model::kFillBackground)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.saved.clear();
        FakeDeck slides = PlainDeck(1);
        slides[0].followMasterBackground = kFalse;
        slides[0].fill = c.source;
        const QString deck = AddDeck(QStringLiteral("Deck.pptx"), slides);
        Cut(deck, 1);
        ASSERT_EQ(model.saved.size(), 1u);
        const FakeSlideState& piece = model.saved.begin()->second.at(0);
        EXPECT_EQ(piece.followMasterBackground, kFalse);
        const FakeFillState& f = piece.fill;
        const FakeFillState& e = c.expected;
        EXPECT_EQ(f.type, e.type);
        EXPECT_EQ(f.visible, e.visible);
        EXPECT_EQ(f.foreColor, e.foreColor);
        EXPECT_EQ(f.backColor, e.backColor);
        EXPECT_EQ(f.transparency, e.transparency);
        EXPECT_EQ(f.pattern, e.pattern);
        EXPECT_EQ(f.gradientColorType, e.gradientColorType);
        EXPECT_EQ(f.gradientStyle, e.gradientStyle);
        EXPECT_EQ(f.gradientVariant, e.gradientVariant);
        EXPECT_EQ(f.presetGradientType, e.presetGradientType);
        EXPECT_EQ(f.gradientDegree, e.gradientDegree);
        EXPECT_EQ(f.presetTexture, e.presetTexture);
        EXPECT_TRUE(ReportTexts(host).empty());
    }
}

TEST_F(CutFileByIntervalTest, SlideFollowingTheMasterGetsDesignAndSchemeOnly) {
    FakeDeck slides = PlainDeck(1);
    slides[0].design = QStringLiteral("Facet");
    slides[0].colorScheme = QStringLiteral("Blue");
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), slides);
    Cut(deck, 1);
    const FakeSlideState& piece = model.saved.at(Piece(QStringLiteral("Deck-0001.pptx"))).at(0);
    EXPECT_EQ(piece.design, QStringLiteral("Facet"));
    EXPECT_EQ(piece.colorScheme, QStringLiteral("Blue"));
    EXPECT_EQ(piece.followMasterBackground, kTrue);
    EXPECT_TRUE(model.CallsOf({"SetFollowMasterBackground", "Fill.SetVisible"}).empty());
}

// The background image is made in a private temporary folder, not beside the input's folder, and
// removed right after use; the source slide is shown as before.
TEST_F(CutFileByIntervalTest, PictureBackgroundGoesThroughAPrivateTemporaryImage) {
    FakeDeck slides = PlainDeck(1);
    slides[0].followMasterBackground = kFalse;
    slides[0].fill.type = model::kFillPicture;
    slides[0].shapeCount = 3;
    slides[0].id = 300;
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), slides);
    const QStringList besideBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    Cut(deck, 1);

    EXPECT_TRUE(ReportTexts(host).empty());
    const FakeSlideState& piece = model.saved.at(Piece(QStringLiteral("Deck-0001.pptx"))).at(0);
    EXPECT_EQ(piece.fill.type, model::kFillPicture);
    const QFileInfo image(piece.fill.picture);
    EXPECT_EQ(image.fileName(), QStringLiteral("300.png"));
    EXPECT_FALSE(image.exists());
    EXPECT_FALSE(image.absolutePath().startsWith(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(image.absolutePath()));  // the private folder went with the call
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besideBefore);
    EXPECT_EQ(model.CallsOf({"Shapes.SetRangeVisible", "SetDisplayMasterShapes", "Export", "Fill.UserPicture"}),
              (std::vector<QString>{"Shapes.SetRangeVisible 0", "SetDisplayMasterShapes 0",
                                    "Export " + image.filePath() + " PNG", "Fill.UserPicture " + image.filePath(),
                                    "SetDisplayMasterShapes -1", "Shapes.SetRangeVisible -1"}));
}

// The program ends while a report is shown after the background image was made (the user closes
// the window behind the box): the process ends at once, and the private folder goes with it.
TEST_F(CutFileByIntervalTest, EndingTheProgramMidSlideLeavesNoTemporaryImage) {
    FakeDeck slides = PlainDeck(1);
    slides[0].followMasterBackground = kFalse;
    slides[0].fill.type = model::kFillPicture;
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), slides);
    model.FailOn(QStringLiteral("Fill.UserPicture"));
    QString image;
    bool imageLeft = true;
    host.onMessage = [&](const ScriptedHost::Message&) {
        image = model.CallsOf({"Export"}).at(0).section(u' ', 1, -2);
        ASSERT_TRUE(QFileInfo::exists(image));
        host.EndProgram();
    };
    host.onEnd = [&] { imageLeft = QFileInfo::exists(QFileInfo(image).absolutePath()); };

    try {
        Cut(deck, 1);
    } catch (const drennic::ProgramEnded&) {
        // the next yield unwinds the routine, as the desktop host's end never returns
    }

    ASSERT_TRUE(host.ended);
    EXPECT_FALSE(imageLeft) << image.toStdString();
}

TEST_F(CutFileByIntervalTest, MissingInputIsReportedAfterTenSecondsAndNothingStarts) {
    struct Case {
        const char* name;
        double startClock;
    };
    for (const Case& c : {Case{"daytime", 3600}, Case{"across midnight", 86395}}) {
        SCOPED_TRACE(c.name);
        ScriptedHost caseHost;
        caseHost.clock = c.startClock;
        caseHost.clockStepPerYield = 1;
        FakeAutomation caseModel;
        const QString missing = dir.filePath(QStringLiteral("in/Gone.pptx"));

        const CutResult result = CutFileByInterval(caseHost, caseModel, missing, 1, out, {});

        EXPECT_FALSE(result.inputFound);
        EXPECT_EQ(caseHost.yields, 10);
        EXPECT_EQ(ReportedLines(caseHost), std::vector<int>{100});
        ASSERT_EQ(ReportTexts(caseHost).size(), 1u);
        EXPECT_TRUE(ReportTexts(caseHost)[0].startsWith(QStringLiteral("File not found: ") + missing + "\r\n"));
        EXPECT_TRUE(caseModel.calls.empty());
        EXPECT_EQ(caseHost.broughtToFront, 1);
    }
}

TEST_F(CutFileByIntervalTest, InputThatAppearsWhileWaitingIsSplit) {
    host.clockStepPerYield = 1;
    const QString deck = dir.filePath(QStringLiteral("in/Late.pptx"));
    model.files[deck] = PlainDeck(2);
    host.onYield = [&] {
        if (host.yields == 3) TouchFile(deck);
    };
    const CutResult result = Cut(deck, 1);
    EXPECT_EQ(host.yields, 3);
    EXPECT_TRUE(ReportTexts(host).empty());
    EXPECT_EQ(result.piecesSaved.size(), 2);
}

// Deck-0002.pptx is listed beside Deck.pptx with the output in the same folder: that piece is not
// saved over it. A file that is not an input is replaced.
TEST_F(CutFileByIntervalTest, PieceIsNeverSavedOverAnInputOfTheJob) {
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(3));
    const QString listed = AddDeck(QStringLiteral("Deck-0002.pptx"), PlainDeck(1));
    const QString unlisted = dir.filePath(QStringLiteral("in/Deck-0001.pptx"));
    TouchFile(unlisted);
    out = QFileInfo(deck).absolutePath() + QDir::separator();

    const CutResult result = Cut(deck, 1, CutOptions{{deck, listed}});

    EXPECT_EQ(result.piecesSaved,
              (QStringList{Piece(QStringLiteral("Deck-0001.pptx")), Piece(QStringLiteral("Deck-0003.pptx"))}));
    EXPECT_EQ(ReportedLines(host), std::vector<int>{216});
    EXPECT_TRUE(ReportTexts(host).at(0).contains(QDir::toNativeSeparators(listed)));
    EXPECT_EQ(model.saved.count(listed), 0u);
}

TEST_F(CutFileByIntervalTest, InputReachedThroughAnotherPathIsStillRecognised) {
    const QString deck = AddDeck(QStringLiteral("Deck.pptx"), PlainDeck(1));
    const QString listed = AddDeck(QStringLiteral("Deck-0001.pptx"), PlainDeck(1));
    out = dir.filePath(QStringLiteral("in/../in")) + QDir::separator();
    const CutResult result = Cut(deck, 1, CutOptions{{listed}});
    EXPECT_TRUE(result.piecesSaved.isEmpty());
    EXPECT_EQ(ReportedLines(host), std::vector<int>{216});
}

}  // namespace
}  // namespace drennic
