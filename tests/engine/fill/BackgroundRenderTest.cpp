// Drawing a slide's background alone: the pixels of each fill kind, and the export size.

#include "core/Failure.h"
#include "engine/fill/BackgroundRender.h"
#include "engine/fill/XmlBackgroundSource.h"

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>

namespace drennic::testing {
namespace {

using engine::RenderBackground;

std::string OwnBackground(const std::string& fill) {
    return "<p:bg><p:bgPr>" + fill + "<a:effectLst/></p:bgPr></p:bg>";
}

// A slide 20 x 10 pixels at 96 dpi, so one picture or pattern pixel is one rendered pixel.
XmlBackgroundSource SmallSlide(const std::string& background) {
    XmlBackgroundSource source(DeckXml{background});
    // Slide sizes are in EMU, 914400 to the inch, so a pixel at 96 dpi is 914400 / 96 = 9525 EMU
    // and this slide measures 190500 x 95250. Tile offsets in the cases use the same unit:
    // tx="9525" moves a tile by one pixel.
    source.slideSize = QSize(20 * 9525, 10 * 9525);
    return source;
}

// A 2 x 2 picture: red, green / blue, white; 96 dpi.
QByteArray Quad() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    // 96 dpi is 96 / 0.0254 = 3779.5 dots per metre, rounded to the whole number QImage takes. The
    // tile cases need it, since a tile's natural size follows from the picture's resolution: at 96
    // dpi this picture covers 2 x 2 slide pixels.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return PngBytes(image);
}

struct PixelCase {
    // Also becomes the end of the test's name through the lambda that closes the instantiation, so
    // it must be unique and use just letters, digits and underscores.
    const char* name;
    std::string fill;
    // The rendered size, which may differ from the slide's 20 x 10 pixels. At {40, 20} a pattern
    // pixel becomes two wide, so ltVert shows its foreground at x 0 and 1, its background at 2 and
    // its foreground again at 8.
    QSize size;
    std::vector<std::pair<QPoint, QRgb>> pixels;
    // Largest difference allowed in a colour channel; zero asks for an exact match. Even the 100
    // of the scaled tile still tells red from green, whose red and green channels differ by 255.
    int tolerance = 0;
};

void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

// The parameterised suite is registered as Kinds/BackgroundPixels, so the plain tests of suite
// BackgroundPixels further down do not clash with this fixture class.
class BackgroundPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(BackgroundPixels, DrawsTheFill) {
    const PixelCase& c = GetParam();
    XmlBackgroundSource source = SmallSlide(OwnBackground(c.fill));
    source.AddPicture("slide", QStringLiteral("rId2"), Quad());
    QImage image = RenderBackground(source, c.size);
    ASSERT_EQ(image.size(), c.size);
    for (auto [point, expected] : c.pixels) {
        QRgb actual = image.pixel(point);
        EXPECT_NEAR(qRed(actual), qRed(expected), c.tolerance) << point.x() << "," << point.y();
        EXPECT_NEAR(qGreen(actual), qGreen(expected), c.tolerance) << point.x() << "," << point.y();
        EXPECT_NEAR(qBlue(actual), qBlue(expected), c.tolerance) << point.x() << "," << point.y();
    }
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255),
           kBlack = qRgb(0, 0, 0);

// The scaled tile starts one pixel to the right and is 4 pixels wide at 200%, so red covers x 1
// and 2, green 3 and 4, and x 0 shows the green end of the tile before. Grayscale turns red into
// 0.299 * 255 = 76. Duotone maps lightness between its two colours, so the blue pixel, at 0.114 *
// 255 = 29, becomes (0, 0, 29). Cropping away the right half leaves red over blue, which is why x
// 150 is red there but would be green uncropped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BackgroundPixels,
    ::testing::Values(
        PixelCase{"solid",
                  R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)",
                  {20, 10},
                  {{{0, 0}, kRed}, {{19, 9}, kRed}}},
        PixelCase{"solid_half_transparent_over_white",
                  R"(<a:solidFill><a:srgbClr val="000000"><a:alpha val="50000"/></a:srgbClr></a:solidFill>)",
                  {20, 10},
                  {{{5, 5}, qRgb(128, 128, 128)}},
                  2},
        PixelCase{"no_fill_is_white", "<a:noFill/>", {20, 10}, {{{5, 5}, kWhite}}},
        PixelCase{
            "linear_gradient_ends",
            R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="000000"/></a:gs><a:gs pos="100000"><a:srgbClr val="FFFFFF"/></a:gs></a:gsLst><a:lin ang="0" scaled="1"/></a:gradFill>)",
            {200, 100},
            {{{0, 50}, kBlack}, {{199, 50}, kWhite}, {{100, 0}, qRgb(128, 128, 128)}},
            4},
        PixelCase{
            "vertical_gradient_ends",
            R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="100000"><a:srgbClr val="0000FF"/></a:gs></a:gsLst><a:lin ang="5400000" scaled="0"/></a:gradFill>)",
            {200, 100},
            {{{100, 0}, kRed}, {{100, 99}, kBlue}},
            4},
        PixelCase{
            "radial_gradient_centre_and_corner",
            R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFFFFF"/></a:gs><a:gs pos="100000"><a:srgbClr val="000000"/></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill>)",
            {200, 100},
            {{{100, 50}, kWhite}, {{0, 0}, kBlack}},
            6},
        PixelCase{
            "pattern_cell",
            R"(<a:pattFill prst="pct50"><a:fgClr><a:srgbClr val="000000"/></a:fgClr><a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>)",
            {20, 10},
            {{{0, 0}, kBlack}, {{1, 0}, kWhite}, {{0, 1}, kWhite}, {{1, 1}, kBlack}, {{8, 0}, kBlack}}},
        PixelCase{
            "pattern_scaled_cell",
            R"(<a:pattFill prst="ltVert"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr><a:bgClr><a:srgbClr val="0000FF"/></a:bgClr></a:pattFill>)",
            {40, 20},
            {{{0, 5}, kRed}, {{1, 5}, kRed}, {{2, 5}, kBlue}, {{8, 5}, kRed}}},
        PixelCase{"stretched_picture",
                  R"(<a:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
                  {200, 100},
                  {{{10, 10}, kRed}, {{190, 10}, kGreen}, {{10, 90}, kBlue}, {{190, 90}, kWhite}},
                  8},
        PixelCase{
            "stretched_picture_cropped",
            R"(<a:blipFill><a:blip r:embed="rId2"/><a:srcRect r="50000"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
            {200, 100},
            {{{150, 10}, kRed}, {{150, 90}, kBlue}},
            8},
        PixelCase{
            "stretched_picture_half_transparent",
            R"(<a:blipFill><a:blip r:embed="rId2"><a:alphaModFix amt="50000"/></a:blip><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
            {200, 100},
            {{{10, 10}, qRgb(255, 128, 128)}},
            3},
        PixelCase{
            "stretched_picture_grayscale",
            R"(<a:blipFill><a:blip r:embed="rId2"><a:grayscl/></a:blip><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
            {200, 100},
            {{{10, 10}, qRgb(76, 76, 76)}, {{190, 90}, kWhite}},
            8},
        PixelCase{
            "stretched_picture_duotone",
            R"(<a:blipFill><a:blip r:embed="rId2"><a:duotone><a:prstClr val="black"/><a:srgbClr val="0000FF"/></a:duotone></a:blip><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
            {200, 100},
            {{{190, 90}, kBlue}, {{10, 90}, qRgb(0, 0, 29)}},
            8},
        PixelCase{
            "tiled_picture",
            R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile tx="0" ty="0" sx="100000" sy="100000" flip="none" algn="tl"/></a:blipFill>)",
            {20, 10},
            {{{0, 0}, kRed}, {{1, 0}, kGreen}, {{2, 0}, kRed}, {{3, 1}, kWhite}, {{18, 8}, kRed}}},
        PixelCase{
            "tiled_picture_mirrored",
            R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile tx="0" ty="0" sx="100000" sy="100000" flip="xy" algn="tl"/></a:blipFill>)",
            {20, 10},
            {{{0, 0}, kRed}, {{2, 0}, kGreen}, {{3, 0}, kRed}, {{0, 2}, kBlue}, {{2, 2}, kWhite}}},
        PixelCase{
            "tiled_picture_scaled_and_offset",
            R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile tx="9525" ty="0" sx="200000" sy="200000" flip="none" algn="tl"/></a:blipFill>)",
            {20, 10},
            {{{1, 0}, kRed}, {{2, 1}, kRed}, {{3, 0}, kGreen}, {{0, 0}, kGreen}, {{1, 2}, kBlue}},
            100},
        PixelCase{"tiled_picture_bottom_right",
                  R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile sx="100000" sy="100000" algn="br"/></a:blipFill>)",
                  {21, 11},
                  {{{20, 10}, kWhite}, {{19, 9}, kRed}}}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// The background is a theme reference instead of a fill: in the format's numbering idx 1001 picks
// the first of the theme's background fills, and accent2 supplies the colour that fill leaves
// open. The expected C0504D is therefore the accent2 of the theme this source holds.
TEST(BackgroundPixels, ThemeBackgroundUsesItsColour) {
    XmlBackgroundSource source(
        DeckXml{"", "", R"(<p:bg><p:bgRef idx="1001"><a:schemeClr val="accent2"/></p:bgRef></p:bg>)"});
    EXPECT_EQ(RenderBackground(source, {16, 9}).pixel(3, 3), qRgb(0xC0, 0x50, 0x4D));
}

// No picture is added to this source, so rId9 has nothing behind it. The corpus test catches the
// same Failure to count the slides it cannot draw.
TEST(BackgroundPixels, AMissingPictureFailsRatherThanDrawingWrongly) {
    XmlBackgroundSource source = SmallSlide(
        OwnBackground(R"(<a:blipFill><a:blip r:embed="rId9"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)"));
    EXPECT_THROW(RenderBackground(source, {20, 10}), Failure);
}

// A 120 x 80 JPEG with detail in every row and column, so smoothing at band edges shows.
QByteArray DetailedJpeg() {
    QImage image(120, 80, QImage::Format_RGB32);
    // Green steps by 7 a row and wraps from 252 to 3 between rows 36 and 37, which makes a hard
    // edge; red ends at 238 and does not wrap.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 2, (y * 7) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Drawn in bands of a few rows (the picture decoded a band at a time), a background shows what it
// shows drawn whole.
TEST(BackgroundBands, ShowWhatTheWholeDrawingShows) {
    // The second fill reaches 8% past the picture's bottom edge, as b is negative, and is inset as
    // well. The third mirrors alternate rows of half-size tiles. The linear gradient runs at
    // 2700000 / 60000 = 45 degrees, so its colour changes along both axes.
    const std::string fills[] = {
        R"(<a:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
        R"(<a:blipFill><a:blip r:embed="rId2"><a:lum bright="10000"/></a:blip><a:srcRect t="12000" b="-8000" l="5000"/><a:stretch><a:fillRect t="10000" b="5000"/></a:stretch></a:blipFill>)",
        R"(<a:blipFill><a:blip r:embed="rId2"/><a:tile sx="50000" sy="50000" flip="y"/></a:blipFill>)",
        R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFFFFF"/></a:gs><a:gs pos="100000"><a:srgbClr val="003366"/></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="30000" t="60000" r="70000" b="40000"/></a:path></a:gradFill>)",
        R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="100000"><a:srgbClr val="0000FF"/></a:gs></a:gsLst><a:lin ang="2700000" scaled="0"/></a:gradFill>)",
        R"(<a:pattFill prst="dkDnDiag"><a:fgClr><a:srgbClr val="000000"/></a:fgClr><a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>)",
    };
    // 157 rows do not divide evenly into bands of 7, so the last band is a short one of 3 rows.
    const QSize size(301, 157);
    for (const std::string& fill : fills) {
        XmlBackgroundSource source(DeckXml{OwnBackground(fill)});
        source.AddPicture("slide", QStringLiteral("rId2"), DetailedJpeg());
        const QImage whole = RenderBackground(source, size);
        QImage banded(size, QImage::Format_RGB32);
        int next = 0, bands = 0;
        // Room for 7 rows of 301 pixels at 4 bytes, 8428 bytes a band, and none for keeping a
        // decoded picture whole, which forces decoding band by band.
        const engine::RenderBudget tiny{.bandBytes = 7 * 301 * 4, .wholePictureBytes = 0};
        ASSERT_TRUE(engine::RenderBackgroundBands(
            source, size,
            [&](const QImage& band) {
                // Bands must arrive from the top down, as next is the row where this one starts.
                // The copy relies on a band being as wide as the whole image with 32 bits a pixel:
                // 301 * 4 = 1204 bytes a row in both.
                for (int y = 0; y < band.height(); ++y)
                    std::memcpy(banded.scanLine(next + y), band.constScanLine(y), std::size_t(band.bytesPerLine()));
                next += band.height();
                ++bands;
                return true;
            },
            tiny));
        ASSERT_EQ(next, size.height());
        // 22 bands of 7 rows cover 154 and a 23rd takes the remaining 3. Were the budget ignored,
        // a single band would repeat the whole drawing and the comparison below would prove
        // nothing.
        EXPECT_EQ(bands, 23);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = whole.pixel(x, y), b = banded.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1) << fill;
    }
}

// A slide is exported at its size at 96 pixels per inch, whatever its background shows.
TEST(ExportSize, FollowsTheSlideSizeAt96PixelsPerInch) {
    const std::string plain = OwnBackground(R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)");
    const std::string picture =
        OwnBackground(R"(<a:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)");
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::gray);
    const struct {
        const char* name;
        // At 9525 EMU a pixel, 9144000 x 6858000 gives 960 x 720. The slide 20 times as large
        // would be 19200 x 14400; its longer side is held to 8192 and the other shrinks in
        // proportion, 14400 * 8192 / 19200 = 6144.
        QSize slideEmu;
        QSize pixels;
    } slides[] = {
        {"4:3", {9144000, 6858000}, {960, 720}},
        {"16:9", {12192000, 6858000}, {1280, 720}},
        {"portrait_a4", {6858000, 9906000}, {720, 1040}},
        {"huge_capped", {9144000 * 20, 6858000 * 20}, {8192, 6144}},
    };
    for (const auto& slide : slides)
        for (const std::string& background : {plain, picture}) {
            XmlBackgroundSource source(DeckXml{background});
            source.slideSize = slide.slideEmu;
            source.AddPicture("slide", QStringLiteral("rId2"), PngBytes(big));
            EXPECT_EQ(engine::ExportSize(source), slide.pixels)
                << slide.name << (background == plain ? " plain" : " picture");
        }
}

// A JPEG much larger than it is drawn is decoded at a reduced scale: it shows what the picture
// decoded whole and scaled down smoothly shows, cropped and inset alike.
TEST(BackgroundPixels, ALargeJpegDrawnSmallShowsThePictureScaledDown) {
    QImage photo(2400, 1600, QImage::Format_RGB32);
    // Slow ramps without sharp edges, so that a reduced decode and a smoothly scaled full decode
    // can agree closely. The blue sum peaks at 3998 * 255 / 4000 = 254 and stays in range.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x + y) * 255 / 4000));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPG", 95));
    // The reference comes from the JPEG, not from photo, so that compression losses are on both
    // sides of the comparison.
    const QImage decoded = QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32);
    const QSize size(300, 200);
    const struct {
        const char* fill;
        // With l and r at 25000, a quarter of the 2400 columns is cut from either side: x starts
        // at 600 and 1200 columns remain.
        QRect pictureShown;  // in picture pixels
        // A fillRect t of 50000 leaves the top half of the 200 rows without picture, so drawing
        // starts at row 100. That case shrinks the picture by 4 across and 16 down, against 8 both
        // ways in the first.
        QRect drawnAt;       // in background pixels
    } cases[] = {
        {R"(<a:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>)",
         {0, 0, 2400, 1600},
         {0, 0, 300, 200}},
        {R"(<a:blipFill><a:blip r:embed="rId2"/><a:srcRect l="25000" r="25000"/><a:stretch><a:fillRect t="50000"/></a:stretch></a:blipFill>)",
         {600, 0, 1200, 1600},
         {0, 100, 300, 100}},
    };
    for (const auto& c : cases) {
        XmlBackgroundSource source(DeckXml{OwnBackground(c.fill)});
        source.AddPicture("slide", QStringLiteral("rId2"), jpeg);
        const QImage drawn = RenderBackground(source, size);
        const QImage expected =
            decoded.copy(c.pictureShown).scaled(c.drawnAt.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = drawn.pixel(c.drawnAt.topLeft() + QPoint(x, y)), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 4) << c.fill;
        if (c.drawnAt.top() > 0) {
            EXPECT_EQ(drawn.pixel(150, 50), qRgb(255, 255, 255)) << c.fill;
        }
    }
}

}  // namespace
}  // namespace drennic::testing
