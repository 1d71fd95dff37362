// Background.Fill over slide XML: the codes read for each kind of DrawingML background, setters
// that leave a fill holding the same value untouched, setters that change it, and
// FollowMasterBackground.

#include "core/Failure.h"
#include "engine/fill/BackgroundFill.h"
#include "engine/fill/ExportedPictures.h"
#include "engine/fill/XmlBackgroundSource.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace drennic::testing {
namespace {

// A fill with nothing exported in its job.
std::shared_ptr<model::Fill> MakeBackgroundFill(std::shared_ptr<engine::BackgroundSource> source) {
    return engine::MakeBackgroundFill(std::move(source), nullptr);
}

std::string OwnBackground(const std::string& fill) {
    return "<p:bg><p:bgPr>" + fill + "<a:effectLst/></p:bgPr></p:bg>";
}

// Backgrounds as real decks write them.
const std::string kSolidScheme =
    OwnBackground(R"(<a:solidFill><a:schemeClr val="bg2"><a:lumMod val="90000"/></a:schemeClr></a:solidFill>)");
const std::string kSolidRed = OwnBackground(R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)");
const std::string kSolidHalfTransparent =
    OwnBackground(R"(<a:solidFill><a:srgbClr val="00FF00"><a:alpha val="50000"/></a:srgbClr></a:solidFill>)");
const std::string kPattern = OwnBackground(
    R"(<a:pattFill prst="pct5"><a:fgClr><a:schemeClr val="accent1"/></a:fgClr><a:bgClr><a:schemeClr val="bg1"/></a:bgClr></a:pattFill>)");
const std::string kPatternBare = OwnBackground(R"(<a:pattFill/>)");
const std::string kGradientOneColor = OwnBackground(
    R"(<a:gradFill flip="none" rotWithShape="1"><a:gsLst><a:gs pos="20000"><a:schemeClr val="bg2"><a:tint val="80000"/><a:lumMod val="100000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="bg2"><a:tint val="100000"/><a:lumMod val="80000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="2700000" scaled="1"/><a:tileRect/></a:gradFill>)");
const std::string kGradientTwoColors = OwnBackground(
    R"(<a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:srgbClr val="000000"/></a:gs><a:gs pos="100000"><a:srgbClr val="FFFFFF"/></a:gs></a:gsLst><a:lin ang="5400000" scaled="1"/></a:gradFill>)");
const std::string kGradientReversed = OwnBackground(
    R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="100000"><a:srgbClr val="0000FF"/></a:gs></a:gsLst><a:lin ang="10800000" scaled="0"/></a:gradFill>)");
const std::string kGradientMirrored = OwnBackground(
    R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="50000"><a:srgbClr val="0000FF"/></a:gs><a:gs pos="100000"><a:srgbClr val="FF0000"/></a:gs></a:gsLst><a:lin ang="0" scaled="1"/></a:gradFill>)");
const std::string kGradientMulti = OwnBackground(
    R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="30000"><a:srgbClr val="00FF00"/></a:gs><a:gs pos="60000"><a:srgbClr val="0000FF"/></a:gs><a:gs pos="100000"><a:srgbClr val="FFFF00"/></a:gs></a:gsLst><a:lin ang="8100000" scaled="1"/></a:gradFill>)");
const std::string kGradientCorner = OwnBackground(
    R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFFFFF"/></a:gs><a:gs pos="100000"><a:srgbClr val="000000"/></a:gs></a:gsLst><a:path path="rect"><a:fillToRect l="100000" t="100000"/></a:path></a:gradFill>)");
const std::string kGradientCentre = OwnBackground(
    R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFFFFF"/></a:gs><a:gs pos="100000"><a:srgbClr val="000000"/></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill>)");
const std::string kTexture = OwnBackground(
    R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile tx="0" ty="0" sx="100000" sy="100000" flip="none" algn="tl"/></a:blipFill>)");
const std::string kPicture = OwnBackground(
    R"(<a:blipFill dpi="0" rotWithShape="1"><a:blip r:embed="rId2"><a:lum/></a:blip><a:srcRect/><a:stretch><a:fillRect t="-48000" b="-48000"/></a:stretch></a:blipFill>)");
const std::string kNoFill = OwnBackground("<a:noFill/>");
const std::string kThemeSolid = R"(<p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg>)";
const std::string kThemeGradient = R"(<p:bg><p:bgRef idx="1002"><a:schemeClr val="accent2"/></p:bgRef></p:bg>)";
const std::string kThemePicture = R"(<p:bg><p:bgRef idx="1003"><a:schemeClr val="bg1"/></p:bgRef></p:bg>)";
const std::string kThemeNone = R"(<p:bg><p:bgRef idx="0"><a:schemeClr val="bg1"/></p:bgRef></p:bg>)";

QByteArray SmallPicture() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixel(0, 0, qRgb(250, 0, 0));
    return PngBytes(image);
}

// A source with the picture relationships every fixture may use.
std::shared_ptr<XmlBackgroundSource> Deck(const DeckXml& deck) {
    auto source = std::make_shared<XmlBackgroundSource>(deck);
    for (const char* part : {"slide", "layout", "master", "theme"}) {
        source->AddPicture(part, QStringLiteral("rId2"), SmallPicture());
        source->AddPicture(part, QStringLiteral("rId1"), SmallPicture());
    }
    return source;
}

constexpr int kAny = 1000;  // a code the case does not check

struct ReadCase {
    const char* name;
    DeckXml deck;
    int type, visible, fore, back, pattern, gradientColorType, style, variant;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class FillReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FillReading, ReadsTheCodesOfTheEffectiveFill) {
    const ReadCase& c = GetParam();
    auto source = Deck(c.deck);
    auto fill = MakeBackgroundFill(source);
    EXPECT_EQ(fill->Type(), c.type);
    EXPECT_EQ(fill->Visible(), c.visible);
    if (c.fore != kAny) {
        EXPECT_EQ(fill->ForeColor(), c.fore) << std::hex << fill->ForeColor();
    }
    if (c.back != kAny) {
        EXPECT_EQ(fill->BackColor(), c.back) << std::hex << fill->BackColor();
    }
    if (c.pattern != kAny) {
        EXPECT_EQ(fill->Pattern(), c.pattern);
    }
    if (c.gradientColorType != kAny) {
        EXPECT_EQ(fill->GradientColorType(), c.gradientColorType);
    }
    if (c.style != kAny) {
        EXPECT_EQ(fill->GradientStyle(), c.style);
    }
    if (c.variant != kAny) {
        EXPECT_EQ(fill->GradientVariant(), c.variant);
    }
    EXPECT_EQ(source->changes, 0);
}

// Colours are 0x00BBGGRR. Theme: dk2 0000FF, lt2 EEECE1, accent1 4F81BD, accent2 C0504D.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FillReading,
    ::testing::Values(
        ReadCase{"solid_rgb", {kSolidRed}, 1, -1, 0x0000FF, kAny, -2, -2, -2, -2},
        ReadCase{"solid_scheme", {kSolidScheme}, 1, -1, kAny, kAny, kAny, kAny, kAny, kAny},
        ReadCase{"pattern_scheme_colours", {kPattern}, 2, -1, 0xBD814F, 0xFFFFFF, 1, -2, kAny, kAny},
        ReadCase{"pattern_defaults", {kPatternBare}, 2, -1, 0x000000, 0xFFFFFF, 1, kAny, kAny, kAny},
        ReadCase{"gradient_one_colour_diagonal", {kGradientOneColor}, 3, -1, kAny, kAny, -2, 1, 3, 1},
        ReadCase{"gradient_two_colours_horizontal", {kGradientTwoColors}, 3, -1, 0x000000, 0xFFFFFF, kAny, 2, 1, 1},
        ReadCase{"gradient_reversed_vertical", {kGradientReversed}, 3, -1, 0x0000FF, 0xFF0000, kAny, 2, 2, 2},
        ReadCase{"gradient_mirrored", {kGradientMirrored}, 3, -1, 0x0000FF, 0xFF0000, kAny, 2, 2, 3},
        ReadCase{"gradient_many_colours", {kGradientMulti}, 3, -1, 0x0000FF, 0x00FFFF, kAny, 3, 4, 1},
        ReadCase{"gradient_from_corner", {kGradientCorner}, 3, -1, 0xFFFFFF, 0x000000, kAny, 2, 5, 4},
        ReadCase{"gradient_from_centre", {kGradientCentre}, 3, -1, kAny, kAny, kAny, 2, 7, 1},
        ReadCase{"texture", {kTexture}, 4, -1, kAny, kAny, -2, -2, kAny, kAny},
        ReadCase{"picture", {kPicture}, 6, -1, kAny, kAny, -2, -2, kAny, kAny},
        ReadCase{"no_fill", {kNoFill}, 5, 0, kAny, kAny, kAny, kAny, kAny, kAny},
        ReadCase{"master_theme_solid", {"", "", kThemeSolid}, 1, -1, 0xFFFFFF, kAny, kAny, kAny, kAny, kAny},
        ReadCase{"master_theme_gradient", {"", "", kThemeGradient}, 3, -1, kAny, kAny, kAny, 1, 6, 1},
        ReadCase{"master_theme_picture", {"", "", kThemePicture}, 6, -1, kAny, kAny, kAny, kAny, kAny, kAny},
        ReadCase{"master_theme_none", {"", "", kThemeNone}, 5, 0, kAny, kAny, kAny, kAny, kAny, kAny},
        ReadCase{
            "layout_before_master", {"", kSolidRed, kThemeGradient}, 1, -1, 0x0000FF, kAny, kAny, kAny, kAny, kAny},
        ReadCase{"slide_before_layout", {kPattern, kSolidRed, kThemeGradient}, 2, -1, kAny, kAny, 1, kAny, kAny, kAny},
        ReadCase{"nothing_anywhere", {}, 5, 0, kAny, kAny, kAny, kAny, kAny, kAny}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

struct ColorCase {
    const char* name;
    const char* color;      // colour element of the slide's solid fill
    const char* masterMap;  // master p:clrMap
    const char* slideOverride;
    int expected;  // 0x00BBGGRR
};

void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }

class ColorResolution : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorResolution, ResolvesThroughColourMapThemeAndTransforms) {
    const ColorCase& c = GetParam();
    DeckXml deck{OwnBackground(std::string("<a:solidFill>") + c.color + "</a:solidFill>")};
    if (*c.masterMap) deck.masterColorMap = c.masterMap;
    deck.slideColorMapOverride = c.slideOverride;
    EXPECT_EQ(MakeBackgroundFill(Deck(deck))->ForeColor(), c.expected);
}

constexpr const char* kSwappedMap =
    R"(<p:clrMap bg1="dk2" tx1="lt1" bg2="dk1" tx2="lt2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)";

INSTANTIATE_TEST_SUITE_P(
    Colours, ColorResolution,
    ::testing::Values(
        ColorCase{"rgb", R"(<a:srgbClr val="123456"/>)", "", "", 0x563412},
        ColorCase{"scheme_direct", R"(<a:schemeClr val="accent2"/>)", "", "", 0x4D50C0},
        ColorCase{"mapped_bg1_to_dk2_lighter_40",
                  R"(<a:schemeClr val="bg1"><a:lumMod val="60000"/><a:lumOff val="40000"/></a:schemeClr>)", kSwappedMap,
                  "", 0xFF6666},
        ColorCase{
            "slide_override_wins", R"(<a:schemeClr val="bg1"/>)", kSwappedMap,
            R"(bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink")",
            0x000000},
        ColorCase{"system_colour_last", R"(<a:sysClr val="windowText" lastClr="336699"/>)", "", "", 0x996633},
        ColorCase{"shade_half_in_linear_light", R"(<a:srgbClr val="FFFFFF"><a:shade val="50000"/></a:srgbClr>)", "", "",
                  0xBCBCBC},
        ColorCase{"tint_of_black", R"(<a:srgbClr val="000000"><a:tint val="50000"/></a:srgbClr>)", "", "", 0xBCBCBC},
        ColorCase{"preset_colour", R"(<a:prstClr val="dkBlue"/>)", "", "", 0x8B0000}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(FillReading, TransparencyOfSolidAndPicture) {
    EXPECT_DOUBLE_EQ(MakeBackgroundFill(Deck({kSolidHalfTransparent}))->Transparency(), 0.5);
    EXPECT_DOUBLE_EQ(MakeBackgroundFill(Deck({kSolidRed}))->Transparency(), 0.0);
    std::string faded = OwnBackground(
        R"(<a:blipFill><a:blip r:embed="rId2"><a:alphaModFix amt="30000"/></a:blip><a:stretch><a:fillRect/></a:stretch></a:blipFill>)");
    EXPECT_DOUBLE_EQ(MakeBackgroundFill(Deck({faded}))->Transparency(), 0.7);
}

TEST(FollowMasterBackground, IsTrueOnlyWithoutABackgroundOfTheSlidesOwn) {
    EXPECT_EQ(engine::FollowMasterBackground(*Deck({"", kSolidRed, kThemeSolid})), model::kTrue);
    EXPECT_EQ(engine::FollowMasterBackground(*Deck({kThemeSolid})), model::kFalse);
    EXPECT_EQ(engine::FollowMasterBackground(*Deck({kNoFill})), model::kFalse);
}

// --- Setting what a fill already holds -----------------------------------------------------

// What the split does to a pasted copy of a slide with a background of its own: it reads every
// value from the source slide's fill and sets it on the copy's.
void ReapplySourceFill(model::Fill& source, model::Fill& copy, XmlBackgroundSource& copySource,
                       const QString& exportFolder, XmlBackgroundSource& sourceSlide,
                       engine::ExportedPictures& exported) {
    engine::SetFollowMasterBackground(copySource, model::kFalse);
    copy.SetVisible(source.Visible());
    copy.SetForeColor(source.ForeColor());
    copy.SetBackColor(source.BackColor());
    switch (source.Type()) {
    case model::kFillTextured:
        if (source.TextureType() == model::kTexturePreset) copy.PresetTextured(source.PresetTexture());
        break;
    case model::kFillSolid:
        copy.SetTransparency(source.Transparency());
        copy.Solid();
        break;
    case model::kFillPicture: {
        QString picture = exportFolder + "/background.png";
        engine::ExportBackgroundPicture(sourceSlide, picture, exported);
        copy.UserPicture(picture);
        break;
    }
    case model::kFillPatterned:
        copy.Patterned(source.Pattern());
        break;
    case model::kFillGradient:
        switch (source.GradientColorType()) {
        case model::kGradientTwoColors:
            copy.TwoColorGradient(source.GradientStyle(), source.GradientVariant());
            break;
        case model::kGradientPresetColors:
            copy.PresetGradient(source.GradientStyle(), source.GradientVariant(), source.PresetGradientType());
            break;
        case model::kGradientOneColor:
            copy.OneColorGradient(source.GradientStyle(), source.GradientVariant(), source.GradientDegree());
            break;
        }
        break;
    }
}

class SameValue : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(SameValue, ReapplyingTheSourceFillLeavesAnExactCopyUntouched) {
    auto original = Deck({GetParam().second, "", kThemeSolid});
    auto copy = Deck({GetParam().second, "", kThemeSolid});
    copy->document = original->document;
    const std::string before = copy->SlideXml();
    QTemporaryDir folder;
    auto exported = std::make_shared<engine::ExportedPictures>();
    ReapplySourceFill(*MakeBackgroundFill(original), *engine::MakeBackgroundFill(copy, exported), *copy,
                      folder.path(), *original, *exported);
    EXPECT_EQ(copy->SlideXml(), before);
    EXPECT_EQ(copy->changes, 0);
    EXPECT_EQ(copy->pictures["slide"].size(), 2u) << "no picture may be added";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SameValue,
    ::testing::Values(std::pair{"solid_scheme", kSolidScheme}, std::pair{"solid_transparent", kSolidHalfTransparent},
                      std::pair{"pattern", kPattern}, std::pair{"pattern_bare", kPatternBare},
                      std::pair{"gradient_one_colour", kGradientOneColor},
                      std::pair{"gradient_two_colours", kGradientTwoColors},
                      std::pair{"gradient_reversed", kGradientReversed},
                      std::pair{"gradient_mirrored", kGradientMirrored}, std::pair{"gradient_multi", kGradientMulti},
                      std::pair{"gradient_corner", kGradientCorner}, std::pair{"gradient_centre", kGradientCentre},
                      std::pair{"user_texture", kTexture}, std::pair{"picture", kPicture},
                      std::pair{"no_fill", kNoFill}, std::pair{"theme_gradient", kThemeGradient},
                      std::pair{"theme_picture", kThemePicture}),
    [](const auto& testParam) { return std::string(testParam.param.first); });

TEST(SameValue, EachSetterWithTheCurrentValueChangesNothing) {
    for (const std::string& background :
         {kSolidRed, kPattern, kGradientTwoColors, kGradientOneColor, kGradientMulti, kTexture, kNoFill}) {
        auto source = Deck({background});
        auto fill = MakeBackgroundFill(source);
        const std::string before = source->SlideXml();
        fill->SetVisible(fill->Visible());
        fill->SetForeColor(fill->ForeColor());
        fill->SetBackColor(fill->BackColor());
        fill->SetTransparency(fill->Transparency());
        if (fill->Type() == model::kFillSolid) fill->Solid();
        if (fill->Type() == model::kFillPatterned) fill->Patterned(fill->Pattern());
        if (fill->Type() == model::kFillGradient && fill->GradientColorType() == model::kGradientTwoColors)
            fill->TwoColorGradient(fill->GradientStyle(), fill->GradientVariant());
        if (fill->Type() == model::kFillGradient && fill->GradientColorType() == model::kGradientOneColor)
            fill->OneColorGradient(fill->GradientStyle(), fill->GradientVariant(), fill->GradientDegree());
        if (fill->Type() == model::kFillGradient && fill->GradientColorType() == model::kGradientPresetColors)
            fill->PresetGradient(fill->GradientStyle(), fill->GradientVariant(), fill->PresetGradientType());
        engine::SetFollowMasterBackground(*source, model::kFalse);
        EXPECT_EQ(source->SlideXml(), before) << background;
        EXPECT_EQ(source->changes, 0) << background;
    }
}

TEST(SameValue, AnInheritedFillIsNotCopiedWhenNothingChanges) {
    auto source = Deck({"", "", kThemeGradient});
    auto fill = MakeBackgroundFill(source);
    fill->SetForeColor(fill->ForeColor());
    fill->OneColorGradient(fill->GradientStyle(), fill->GradientVariant(), fill->GradientDegree());
    EXPECT_EQ(engine::FollowMasterBackground(*source), model::kTrue);
    EXPECT_EQ(source->changes, 0);
}

// --- Setters that change the fill ---------------------------------------------------------

// The slide's own background sits first in p:cSld, its fill first in p:bgPr, effects after it.
void ExpectSchemaOrder(XmlBackgroundSource& source) {
    pugi::xml_node common = source.SlideCommonData();
    pugi::xml_node bg = common.first_child();
    ASSERT_STREQ(bg.name(), "p:bg");
    EXPECT_STREQ(bg.next_sibling().name(), "p:spTree");
    pugi::xml_node properties = bg.first_child();
    ASSERT_STREQ(properties.name(), "p:bgPr");
    EXPECT_EQ(std::distance(properties.children().begin(), properties.children().end()), 2);
    std::string fill = properties.first_child().name();
    EXPECT_TRUE(fill == "a:noFill" || fill == "a:solidFill" || fill == "a:gradFill" || fill == "a:blipFill" ||
                fill == "a:pattFill")
        << fill;
    EXPECT_STREQ(properties.last_child().name(), "a:effectLst");
}

TEST(ChangingSetters, SolidColourOnAnInheritingSlideWritesItsOwnBackground) {
    auto source = Deck({"", "", kThemeSolid});
    auto fill = MakeBackgroundFill(source);
    fill->SetForeColor(0x0000FF);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillSolid);
    EXPECT_EQ(fill->ForeColor(), 0x0000FF);
    EXPECT_EQ(engine::FollowMasterBackground(*source), model::kFalse);
    EXPECT_GT(source->changes, 0);
    // The master is left as it was.
    EXPECT_TRUE(source->MasterCommonData().child("p:bg").child("p:bgRef"));
}

TEST(ChangingSetters, EachMethodGivesTheFillItNames) {
    auto source = Deck({kSolidRed});
    auto fill = MakeBackgroundFill(source);
    fill->SetBackColor(0x00FF00);  // a solid fill has no second colour to keep

    fill->Patterned(7);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillPatterned);
    EXPECT_EQ(fill->Pattern(), 7);
    EXPECT_EQ(fill->ForeColor(), 0x0000FF);
    fill->Patterned(54);
    EXPECT_STREQ(source->SlideCommonData().child("p:bg").child("p:bgPr").child("a:pattFill").attribute("prst").value(),
                 "diagCross");
    fill->SetBackColor(0x00FF00);
    EXPECT_EQ(fill->BackColor(), 0x00FF00);

    fill->TwoColorGradient(4, 2);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillGradient);
    EXPECT_EQ(fill->GradientColorType(), model::kGradientTwoColors);
    EXPECT_EQ(fill->GradientStyle(), 4);
    EXPECT_EQ(fill->GradientVariant(), 2);
    EXPECT_EQ(fill->ForeColor(), 0x0000FF);
    EXPECT_EQ(fill->BackColor(), 0x00FF00);

    fill->TwoColorGradient(1, 4);
    EXPECT_EQ(fill->GradientVariant(), 4);
    EXPECT_EQ(fill->ForeColor(), 0x0000FF);
    EXPECT_EQ(fill->BackColor(), 0x00FF00);

    fill->OneColorGradient(5, 3, 0.25);
    EXPECT_EQ(fill->GradientColorType(), model::kGradientOneColor);
    EXPECT_EQ(fill->GradientStyle(), 5);
    EXPECT_EQ(fill->GradientVariant(), 3);
    EXPECT_NEAR(fill->GradientDegree(), 0.25, 0.01);

    fill->PresetGradient(2, 1, 16);
    EXPECT_EQ(fill->GradientColorType(), model::kGradientPresetColors);
    EXPECT_EQ(fill->PresetGradientType(), 16);
    EXPECT_EQ(fill->GradientStyle(), 2);

    fill->PresetTextured(3);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillTextured);
    EXPECT_EQ(fill->TextureType(), model::kTexturePreset);
    EXPECT_EQ(fill->PresetTexture(), 3);
    const std::string textured = source->SlideXml();
    const int changes = source->changes;
    fill->PresetTextured(3);
    EXPECT_EQ(source->SlideXml(), textured);
    EXPECT_EQ(source->changes, changes);

    fill->SetTransparency(0.25);
    EXPECT_DOUBLE_EQ(fill->Transparency(), 0.25);

    fill->SetVisible(model::kFalse);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillBackground);
    fill->SetVisible(model::kTrue);
    EXPECT_EQ(fill->Type(), model::kFillSolid);

    fill->Solid();
    fill->SetTransparency(0.5);
    EXPECT_DOUBLE_EQ(fill->Transparency(), 0.5);
    fill->SetForeColor(0x123456);
    EXPECT_DOUBLE_EQ(fill->Transparency(), 0.5) << "a new colour keeps the transparency";
}

TEST(ChangingSetters, ColoursOfABarePatternAreWrittenInSchemaOrder) {
    auto source = Deck({kPatternBare});
    auto fill = MakeBackgroundFill(source);
    fill->SetBackColor(0x00FF00);
    fill->SetForeColor(0x0000FF);
    pugi::xml_node pattern = source->SlideCommonData().child("p:bg").child("p:bgPr").child("a:pattFill");
    EXPECT_STREQ(pattern.first_child().name(), "a:fgClr");
    EXPECT_STREQ(pattern.last_child().name(), "a:bgClr");
    EXPECT_EQ(fill->ForeColor(), 0x0000FF);
    EXPECT_EQ(fill->BackColor(), 0x00FF00);
}

TEST(ChangingSetters, UserPictureEmbedsTheImageStretched) {
    auto source = Deck({kSolidRed});
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QString file = folder.filePath("picture.png");
    ASSERT_TRUE(image.save(file, "PNG"));
    auto fill = MakeBackgroundFill(source);
    fill->UserPicture(file);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(fill->Type(), model::kFillPicture);
    pugi::xml_node blip = source->SlideCommonData().child("p:bg").child("p:bgPr").child("a:blipFill").child("a:blip");
    QString id = QString::fromUtf8(blip.attribute("r:embed").value());
    EXPECT_EQ(QImage::fromData(source->pictures["slide"][id]).pixel(0, 0), image.pixel(0, 0));
    EXPECT_EQ(source->lastAddedExtension, "png");
}

TEST(ChangingSetters, UserPictureNamesThePictureByItsHeaderAndRefusesOtherFiles) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* extension;  // nullptr: refused
    } cases[] = {
        {"png", SmallPicture(), "png"},
        {"jpeg", QByteArray("\xFF\xD8\xFF\xE0 not decoded"), "jpeg"},
        {"text", QByteArray("a note, not a picture"), nullptr},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath("picture");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(c.bytes) == c.bytes.size()) << c.name;
        out.close();
        auto source = Deck({kSolidRed});
        const std::string before = source->SlideXml();
        if (!c.extension) {
            EXPECT_THROW(MakeBackgroundFill(source)->UserPicture(file), Failure) << c.name;
            EXPECT_EQ(source->SlideXml(), before) << c.name;
            continue;
        }
        MakeBackgroundFill(source)->UserPicture(file);
        EXPECT_EQ(source->lastAddedExtension, c.extension) << c.name;
        const QString id = QString::fromUtf8(
            source->SlideCommonData().child("p:bg").child("p:bgPr").child("a:blipFill").child("a:blip").attribute("r:embed").value());
        EXPECT_EQ(source->pictures["slide"][id], c.bytes) << c.name << ": embedded as it is";
    }
}

// --- Exported background pictures ------------------------------------------------------------

QByteArray FileBytes(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(ExportedPictures, ExportWritesTheStoredPictureOfPictureAndTextureFillsOnly) {
    QTemporaryDir folder;
    for (const std::string& background : {kPicture, kTexture, kThemePicture}) {
        auto source = Deck({background, "", kThemeSolid});
        const QString file = folder.filePath("background.png");
        engine::ExportedPictures exported;
        engine::ExportBackgroundPicture(*source, file, exported);
        EXPECT_EQ(FileBytes(file), SmallPicture()) << background;
        EXPECT_EQ(source->changes, 0) << background;
    }
    for (const std::string& background : {kSolidRed, kPattern, kGradientMulti, kNoFill}) {
        auto source = Deck({background});
        engine::ExportedPictures exported;
        EXPECT_THROW(engine::ExportBackgroundPicture(*source, folder.filePath("none.png"), exported), Failure)
            << background;
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("none.png"))) << background;
    }
    auto missing = Deck({kPicture});
    missing->pictures["slide"].clear();
    engine::ExportedPictures exported;
    EXPECT_THROW(engine::ExportBackgroundPicture(*missing, folder.filePath("missing.png"), exported), Failure);
}

// An export given back to a slide is known by the file (as written) and the picture it came from;
// anything else is embedded.
TEST(ExportedPictures, AnUnchangedExportOfTheShownPictureLeavesTheSlideAsItIs) {
    auto none = [](XmlBackgroundSource&, const QString&) {};
    const struct {
        const char* name;
        std::string copyBackground;
        std::function<void(XmlBackgroundSource& copy, const QString& file)> change;
        bool embedded;
    } cases[] = {
        {"unchanged_export", kPicture, none, false},
        {"same_picture_other_effects", OwnBackground(R"(<a:blipFill><a:blip r:embed="rId2"/><a:stretch/></a:blipFill>)"),
         none, false},
        {"file_rewritten",
         kPicture,
         [](XmlBackgroundSource&, const QString& file) {
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write("\0", 1) == 1);
         },
         true},
        {"other_background", kSolidRed, none, true},
        {"other_picture_behind_the_same_xml", kPicture,
         [](XmlBackgroundSource& copy, const QString&) {
             copy.pictures["slide"][QStringLiteral("rId2")] = SmallPicture() + QByteArray("more");
         },
         true},
        {"other_file", kPicture,
         [](XmlBackgroundSource& copy, const QString&) { copy.document = std::make_shared<int>(1); }, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath("background.png");
        auto source = Deck({kPicture});
        auto exported = std::make_shared<engine::ExportedPictures>();
        engine::ExportBackgroundPicture(*source, file, *exported);
        auto copy = Deck({c.copyBackground});
        copy->document = source->document;
        c.change(*copy, file);
        const std::string before = copy->SlideXml();
        engine::MakeBackgroundFill(copy, exported)->UserPicture(file);
        EXPECT_EQ(copy->SlideXml() != before, c.embedded) << c.name;
        EXPECT_EQ(copy->changes > 0, c.embedded) << c.name;
    }
}

struct BadCall {
    const char* name;
    std::function<void(model::Fill&)> call;
};

TEST(ChangingSetters, BadArgumentsFailWithADescription) {
    const BadCall calls[] = {
        {"pattern", [](model::Fill& f) { f.Patterned(99); }},
        {"style", [](model::Fill& f) { f.TwoColorGradient(8, 1); }},
        {"variant", [](model::Fill& f) { f.TwoColorGradient(7, 3); }},
        {"degree", [](model::Fill& f) { f.OneColorGradient(1, 1, 1.5); }},
        {"preset_gradient", [](model::Fill& f) { f.PresetGradient(1, 1, 0); }},
        {"texture", [](model::Fill& f) { f.PresetTextured(25); }},
        {"transparency", [](model::Fill& f) { f.SetTransparency(-0.1); }},
        {"missing_picture", [](model::Fill& f) { f.UserPicture(QDir::tempPath() + "/no-such-picture.png"); }},
    };
    for (const BadCall& bad : calls) {
        auto source = Deck({kSolidRed});
        auto fill = MakeBackgroundFill(source);
        const std::string before = source->SlideXml();
        try {
            bad.call(*fill);
            ADD_FAILURE() << bad.name << " did not fail";
        } catch (const Failure& failure) {
            EXPECT_FALSE(failure.description().isEmpty()) << bad.name;
        }
        EXPECT_EQ(source->SlideXml(), before) << bad.name;
    }
}

// --- FollowMasterBackground -----------------------------------------------------------------

TEST(FollowMasterBackground, FalseCopiesTheThemeBackgroundWithItsColour) {
    auto source = Deck({"", "", kThemeGradient});
    engine::SetFollowMasterBackground(*source, model::kFalse);
    ExpectSchemaOrder(*source);
    EXPECT_EQ(engine::FollowMasterBackground(*source), model::kFalse);
    EXPECT_EQ(source->changes, 1);
    const std::string xml = source->SlideXml();
    EXPECT_EQ(xml.find("phClr"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<a:schemeClr val="accent2"><a:tint val="40000"/>)"), std::string::npos) << xml;
}

TEST(FollowMasterBackground, FalseCopiesAnInheritedPictureIntoTheSlide) {
    auto source = Deck({"", kPicture, kThemeSolid});
    source->pictures["slide"].clear();
    engine::SetFollowMasterBackground(*source, model::kFalse);
    ExpectSchemaOrder(*source);
    pugi::xml_node blip = source->SlideCommonData().child("p:bg").child("p:bgPr").child("a:blipFill").child("a:blip");
    QString id = QString::fromUtf8(blip.attribute("r:embed").value());
    EXPECT_EQ(source->pictures["slide"][id], SmallPicture());
    EXPECT_TRUE(blip.child("a:lum")) << "the picture's effects are kept";
}

TEST(FollowMasterBackground, TrueRemovesTheSlidesOwnBackground) {
    auto source = Deck({kPattern, "", kThemeSolid});
    engine::SetFollowMasterBackground(*source, model::kTrue);
    EXPECT_FALSE(source->SlideCommonData().child("p:bg"));
    EXPECT_EQ(source->changes, 1);
    EXPECT_EQ(MakeBackgroundFill(source)->Type(), model::kFillSolid);
    engine::SetFollowMasterBackground(*source, model::kTrue);
    EXPECT_EQ(source->changes, 1);
}

TEST(FollowMasterBackground, FalseOnASlideWithAThemeReferenceKeepsIt) {
    auto source = Deck({kThemeSolid, "", kPattern});
    const std::string before = source->SlideXml();
    engine::SetFollowMasterBackground(*source, model::kFalse);
    EXPECT_EQ(source->SlideXml(), before);
}

}  // namespace
}  // namespace drennic::testing
