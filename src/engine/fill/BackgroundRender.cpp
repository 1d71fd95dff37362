/*
 * Draws the background a slide shows into opaque RGB32 images, whole or in horizontal bands.
 * RenderBackgroundBands looks up the effective fill and its colours once, then paints that fill
 * anew for each band through a painter shifted up by the band's top, so the drawing helpers work
 * in coordinates of the whole background. The local name of the fill element picks the helper, and
 * a fill that none handles leaves the band white. A picture fill is held by one BackgroundPicture
 * that outlives the loop over the bands and decides how much of the file to decode at a time.
 * RenderBackground joins the bands into one image, and ExportSize gives a pixel size in the
 * slide's proportions.
 */
#include "engine/fill/BackgroundRender.h"

#include "core/Failure.h"
#include "engine/fill/Colors.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/fill/FillCodes.h"
#include "engine/opc/Xml.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <numbers>
#include <vector>

namespace drennic::engine {
namespace {

using namespace fill;
using namespace opc;

constexpr double kEmuPerInch = 914400;
constexpr double kEmuPerScreenPixel = 9525;  // one pixel at 96 pixels per inch
// Limit in pixels on the longer side, applied by ExportSize alone; RenderBackgroundBands draws
// whatever size it is asked for.
constexpr int kMaxLongSide = 8192;

// A slide size with a zero or negative side falls back to 12192000 x 6858000 EMU, which is 1280 x
// 720 screen pixels. Callers divide by the width, so it must not be zero.
QSizeF SlideEmu(BackgroundSource& source) {
    QSize size = source.SlideSizeEmu();
    return size.isEmpty() ? QSizeF(12192000, 6858000) : QSizeF(size);
}

// --- Gradients --------------------------------------------------------------------------------

struct ColorStop {
    // Fraction along the gradient, 0 to 1 for ordinary input. It is stored unclamped, so drawing
    // code has to cope with values outside that range.
    double position;
    QColor color;
};

// Turns the gradient's stops into theme-resolved colours in ascending position, a pos of 50000
// becoming 0.5. ColorAt relies on this order. The result is empty when the gradient has no stops.
std::vector<ColorStop> ResolvedStops(pugi::xml_node gradFill, const ColorContext& colors) {
    std::vector<ColorStop> stops;
    for (pugi::xml_node gs : Child(gradFill, "gsLst").children())
        if (IsNamed(gs, "gs"))
            stops.push_back({gs.attribute("pos").as_double() / 100000.0, ResolveColor(ColorChild(gs), colors)});
    // The sort is stable so that two stops at the same position keep their document order, which
    // decides the side of a hard edge each colour falls on.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ColorStop& a, const ColorStop& b) { return a.position < b.position; });
    return stops;
}

// Colour at position t, premultiplied to suit the layer DrawPathGradient fills. The stops must be
// sorted and not empty; positions before the first or after the last stop take that stop's colour.
QRgb ColorAt(const std::vector<ColorStop>& stops, double t) {
    if (t <= stops.front().position) return qPremultiply(stops.front().color.rgba());
    if (t >= stops.back().position) return qPremultiply(stops.back().color.rgba());
    // The search needs no bounds check: t is below the last stop's position here, so the loop
    // stops there at the latest. It is also above the first, so i - 1 is valid.
    size_t i = 1;
    while (stops[i].position < t) ++i;
    const ColorStop& a = stops[i - 1];
    const ColorStop& b = stops[i];
    // For stops at 0.2 and 0.6, t = 0.3 gives f = 0.25, so a red channel running from 0 to 200
    // becomes 50.
    double span = b.position - a.position, f = span > 0 ? (t - a.position) / span : 1;
    auto mix = [f](double x, double y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
    QColor c(mix(a.color.red(), b.color.red()), mix(a.color.green(), b.color.green()),
             mix(a.color.blue(), b.color.blue()), mix(a.color.alpha(), b.color.alpha()));
    return qPremultiply(c.rgba());
}

void DrawLinearGradient(QPainter& painter, pugi::xml_node gradFill, const std::vector<ColorStop>& stops, QSizeF box) {
    pugi::xml_node lin = Child(gradFill, "lin");
    // The angle is stored in 60000ths of a degree and y points down, so 5400000 is 90 degrees and
    // runs from top to bottom. A missing a:lin reads as 0, left to right.
    double angle = lin.attribute("ang").as_double() / 60000.0 * std::numbers::pi / 180;
    // With "scaled" the angle is taken in a unit square stretched over the box.
    bool scaled = lin.attribute("scaled").as_bool(false);
    QSizeF space = scaled ? QSizeF(1, 1) : box;
    QPointF direction(std::cos(angle), std::sin(angle));
    // Half the length of the box projected on the direction, so that positions 0 and 1 fall on the
    // outermost corners. A 200 x 100 box gives 100 at 0 degrees and about 106 at 45 degrees.
    double half = (std::abs(space.width() * direction.x()) + std::abs(space.height() * direction.y())) / 2;
    QPointF centre(space.width() / 2, space.height() / 2);
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    // QGradient rejects positions outside 0 to 1, hence the clamp.
    for (const ColorStop& stop : stops) gradient.setColorAt(std::clamp(stop.position, 0.0, 1.0), stop.color);
    painter.save();
    if (scaled) painter.scale(box.width(), box.height());
    painter.fillRect(QRectF(QPointF(0, 0), space), gradient);
    painter.restore();
}

// Path gradients run from the focus rectangle (position 0) out to the box edges (position 1).
void DrawPathGradient(QPainter& painter, pugi::xml_node gradFill, const std::vector<ColorStop>& stops, QSize pixels,
                      QRect band) {
    pugi::xml_node path = Child(gradFill, "path");
    pugi::xml_node focus = Child(path, "fillToRect");
    double w = pixels.width(), h = pixels.height();
    // The four attributes are insets from their own edges in 100000ths. With all four at 50000 the
    // focus shrinks to the centre point; a missing one counts as no inset.
    double left = focus.attribute("l").as_double() / 100000 * w;
    double top = focus.attribute("t").as_double() / 100000 * h;
    double right = w - focus.attribute("r").as_double() / 100000 * w;
    double bottom = h - focus.attribute("b").as_double() / 100000 * h;
    bool circle = std::string_view(path.attribute("path").value()) == "circle";
    QPointF centre((left + right) / 2, (top + bottom) / 2);
    // The circle reaches position 1 at the corner farthest from the centre, so the whole box lies
    // within the gradient. A centred focus in a 400 x 300 box gives a radius of 250.
    double radius = 0;
    for (QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)})
        radius = std::max(radius, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));

    // Only the band is held in memory, but positions are computed from whole-background
    // coordinates, so neighbouring bands join without a step. The band must be as wide as the
    // background, because the inner loop writes pixels.width() values into each row.
    QImage layer(band.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = band.top(); y <= band.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y - band.top()));
        // Sampling is at pixel centres, which keeps a centred gradient symmetrical.
        double py = y + 0.5;
        for (int x = 0; x < pixels.width(); ++x) {
            double px = x + 0.5, t;
            if (circle) {
                t = radius > 0 ? std::hypot(px - centre.x(), py - centre.y()) / radius : 0;
            } else {
                // Distance from the focus along one axis: 0 inside it, rising to 1 at the box
                // edge. With the focus starting at 100, a point at 25 gives 0.75. The conditions
                // on the divisors keep a focus that touches the edge from dividing by zero.
                auto reach = [](double p, double lo, double hi, double edge) {
                    if (p < lo) return lo > 0 ? (lo - p) / lo : 1.0;
                    if (p > hi) return edge - hi > 0 ? (p - hi) / (edge - hi) : 1.0;
                    return 0.0;
                };
                // Taking the larger of the two axis distances makes lines of equal colour
                // rectangular around the focus.
                t = std::max(reach(px, left, right, w), reach(py, top, bottom, h));
            }
            line[x] = ColorAt(stops, t);
        }
    }
    painter.drawImage(band.topLeft(), layer);
}

void DrawGradient(QPainter& painter, pugi::xml_node gradFill, const ColorContext& colors, QSize pixels, QRect band) {
    std::vector<ColorStop> stops = ResolvedStops(gradFill, colors);
    // ColorAt reads the first and last stop unchecked, so a gradient without stops ends here and
    // leaves the white ground.
    if (stops.empty()) return;
    // A path element wins over a:lin; with neither, the gradient is drawn as a linear one at angle
    // 0.
    if (Child(gradFill, "path"))
        DrawPathGradient(painter, gradFill, stops, pixels, band);
    else
        DrawLinearGradient(painter, gradFill, stops, QSizeF(pixels));
}

// --- Patterns -------------------------------------------------------------------------------

void DrawPattern(QPainter& painter, pugi::xml_node pattFill, const ColorContext& colors, QSize pixels,
                 double pixelsPerEmu) {
    // A missing foreground colour counts as black and a missing background colour as white.
    pugi::xml_node fg = ColorChild(Child(pattFill, "fgClr"));
    pugi::xml_node bg = ColorChild(Child(pattFill, "bgClr"));
    QColor fore = fg ? ResolveColor(fg, colors) : QColor(Qt::black);
    QColor back = bg ? ResolveColor(bg, colors) : QColor(Qt::white);
    std::array<uint8_t, 8> cell = PatternCell(pattFill.attribute("prst").value());
    // One pattern dot covers one 96-per-inch screen pixel of the slide. A 12192000 EMU wide slide
    // drawn 2560 pixels wide gives a scale of 2 and a 16 x 16 tile; small renderings stay at 1, so
    // the tile is never empty.
    int scale = std::max(1, static_cast<int>(std::lround(kEmuPerScreenPixel * pixelsPerEmu)));
    QImage tile(8 * scale, 8 * scale, QImage::Format_ARGB32);
    // Each byte of the cell is one row of dots, its highest bit the leftmost; a set bit takes the
    // foreground colour.
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, ((cell[y / scale] >> (7 - x / scale)) & 1) ? fore.rgba() : back.rgba());
    // The brush repeats from the painter's shifted origin, not from the band's top, so the pattern
    // runs on unbroken from band to band.
    painter.fillRect(QRect(QPoint(0, 0), pixels), QBrush(tile));
}

// --- Pictures -------------------------------------------------------------------------------

// --- Blip effects, applied to the picture's pixels in document order ---------------------

template <typename Change>
void ForEachPixel(QImage& image, Change change) {
    // Rows are read as QRgb values, so the image must be in a 32-bit format;
    // BackgroundPicture::decode converts it before any effect runs.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = change(line[x]);
    }
}

// Brightness from 0 to 1, since the three weights add up to 1. Alpha plays no part.
double Luminance(QRgb pixel) { return (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) / 255; }

// a:duotone: the pixel's luminance picks a colour between the effect's two colours.
void ApplyDuotone(QImage& image, pugi::xml_node effect, const ColorContext& colors) {
    std::vector<QColor> ends;
    for (pugi::xml_node child : effect.children())
        if (IsColorElement(child)) ends.push_back(ResolveColor(child, colors));
    // Without exactly two resolvable colours the picture is left as it is.
    if (ends.size() != 2) return;
    ForEachPixel(image, [&ends](QRgb pixel) {
        // Black takes the first colour and white the second. For a channel running from 0 to 200,
        // a grey of 51 has luminance 0.2 and becomes 40. The picture's own alpha is kept.
        double t = Luminance(pixel);
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        return qRgba(mix(ends[0].red(), ends[1].red()), mix(ends[0].green(), ends[1].green()),
                     mix(ends[0].blue(), ends[1].blue()), qAlpha(pixel));
    });
}

// a:lum: brightness and contrast, both as fractions.
void ApplyBrightnessContrast(QImage& image, pugi::xml_node effect) {
    double bright = effect.attribute("bright").as_double() / 100000.0;
    double contrast = effect.attribute("contrast").as_double() / 100000.0;
    if (bright == 0 && contrast == 0) return;
    // Contrast becomes a slope around mid grey: 0.5 gives 2 and -0.5 gives 0.5. The floor of 0.001
    // keeps full contrast from dividing by zero and caps the slope at 1000.
    double factor = contrast >= 0 ? 1 / std::max(1e-3, 1 - contrast) : 1 + contrast;
    ForEachPixel(image, [bright, factor](QRgb pixel) {
        auto adjust = [&](int v) {
            // With a factor of 0.5 and no brightness change, 204 (0.8) moves to 0.65 and becomes
            // 166. The clamp catches results pushed past black or white.
            return std::clamp(static_cast<int>(std::lround(((v / 255.0 - 0.5) * factor + 0.5 + bright) * 255)), 0, 255);
        };
        return qRgba(adjust(qRed(pixel)), adjust(qGreen(pixel)), adjust(qBlue(pixel)), qAlpha(pixel));
    });
}

// Each effect works on the result of the one before it, so their order matters. Children of other
// kinds are passed over; alphaModFix is applied by DrawPicture as painter opacity instead.
void ApplyBlipEffects(QImage& image, pugi::xml_node blip, const ColorContext& colors) {
    for (pugi::xml_node effect : blip.children()) {
        std::string_view kind = LocalName(effect);
        if (kind == "grayscl") {
            ForEachPixel(image, [](QRgb p) {
                int l = int(std::lround(Luminance(p) * 255));
                return qRgba(l, l, l, qAlpha(p));
            });
        } else if (kind == "biLevel") {
            double threshold = effect.attribute("thresh").as_double(50000) / 100000.0;
            ForEachPixel(image, [threshold](QRgb p) {
                int v = Luminance(p) >= threshold ? 255 : 0;
                return qRgba(v, v, v, qAlpha(p));
            });
        } else if (kind == "duotone") {
            ApplyDuotone(image, effect, colors);
        } else if (kind == "lum") {
            ApplyBrightnessContrast(image, effect);
        } else if (kind == "clrChange") {
            // The match is on exact red, green and blue, ignoring the pixel's alpha. The
            // replacement brings its own alpha, which is how this effect can make parts of a
            // picture transparent.
            QColor from = ResolveColor(ColorChild(Child(effect, "clrFrom")), colors);
            QColor to = ResolveColor(ColorChild(Child(effect, "clrTo")), colors);
            ForEachPixel(image, [&](QRgb p) { return (p & 0xFFFFFF) == (from.rgb() & 0xFFFFFF) ? to.rgba() : p; });
        }
    }
}

// An inset in 100000ths as a fraction, 25000 being 0.25. A missing rectangle or side gives 0, and
// negative values pass through.
double Fraction(pugi::xml_node rect, const char* side) { return rect.attribute(side).as_double() / 100000.0; }

// Where a stretched picture of `size` pixels goes on a background of `pixels`: the part of the
// picture shown (after cropping) and the box it is stretched over.
struct Stretch {
    // In picture pixels, while the target is in background pixels. Negative insets can push either
    // rectangle beyond its picture or background.
    QRectF source;
    QRectF target;
};

Stretch StretchOf(pugi::xml_node blipFill, QSize size, QSize pixels) {
    pugi::xml_node crop = Child(blipFill, "srcRect");
    pugi::xml_node inset = Child(Child(blipFill, "stretch"), "fillRect");
    // A 1000 pixel wide picture with l = 10000 and r = 20000 shows 700 pixels starting at 100.
    // Without srcRect and fillRect the whole picture covers the whole background.
    return {QRectF(Fraction(crop, "l") * size.width(), Fraction(crop, "t") * size.height(),
                   (1 - Fraction(crop, "l") - Fraction(crop, "r")) * size.width(),
                   (1 - Fraction(crop, "t") - Fraction(crop, "b")) * size.height()),
            QRectF(Fraction(inset, "l") * pixels.width(), Fraction(inset, "t") * pixels.height(),
                   (1 - Fraction(inset, "l") - Fraction(inset, "r")) * pixels.width(),
                   (1 - Fraction(inset, "t") - Fraction(inset, "b")) * pixels.height())};
}

// The size to decode a stretched JPEG at when it is much larger than it is drawn: the size it is
// drawn at, which libjpeg reaches by decoding at a fraction of the full size. Empty when the
// picture is to be decoded at its own size.
QSize ReducedDecodeSize(pugi::xml_node blipFill, QSize size, QSize pixels, qint64 wholeBytes) {
    const Stretch stretch = StretchOf(blipFill, size, pixels);
    if (stretch.source.isEmpty() || stretch.target.isEmpty()) return {};
    // The size the uncropped picture would have at the drawn scale. If 3000 of 6000 columns are
    // shown over 1000 background pixels, the whole picture comes to 2000 wide.
    const QSize drawn(int(std::ceil(size.width() * stretch.target.width() / stretch.source.width())),
                      int(std::ceil(size.height() * stretch.target.height() / stretch.source.height())));
    // Both sides must shrink to half or less. A reduced picture that would still exceed the byte
    // limit, at 4 bytes a pixel, is refused too, which leaves it to decoding in bands.
    const bool muchLarger = drawn.width() * 2 <= size.width() && drawn.height() * 2 <= size.height();
    if (!muchLarger || drawn.isEmpty() || qint64(drawn.width()) * drawn.height() * 4 > wholeBytes) return {};
    return drawn;
}

// A background picture, decoded with the blip's effects. A JPEG much larger than it is drawn is
// decoded at a reduced scale directly; another large one in a format that can decode part of
// itself (JPEG) is decoded a band of rows at a time, so drawing in bands never holds the whole
// photograph; any other is decoded whole, once. size() is the size decoded, which the drawing
// works in.
class BackgroundPicture {
public:
    BackgroundPicture(BackgroundSource& source, pugi::xml_node blipFill, const ColorContext& colors, QSize pixels,
                      qint64 wholeBytes)
        : blip_(Child(blipFill, "blip")), colors_(colors) {
        pugi::xml_attribute embed = AttributeByLocalName(blip_, "embed");
        bytes_ = embed ? source.ImageBytes(blip_, QString::fromUtf8(embed.value())) : QByteArray();
        QBuffer buffer(&bytes_);
        QImageReader reader(&buffer);
        // Read from the file's header without decoding the pixels; it is empty when the format
        // does not tell.
        size_ = reader.size();
        // Tiled pictures are kept at full size because TileSizeEmu derives the tile's size from
        // the decoded pixel count.
        if (!size_.isEmpty() && reader.format() == "jpeg" && !Child(blipFill, "tile"))
            reducedSize_ = ReducedDecodeSize(blipFill, size_, pixels, wholeBytes);
        if (!reducedSize_.isEmpty()) size_ = reducedSize_;
        inBands_ = reducedSize_.isEmpty() && !size_.isEmpty() && reader.supportsOption(QImageIOHandler::ClipRect) &&
                   qint64(size_.width()) * size_.height() * 4 > wholeBytes;
        // Decoding here, at construction, settles the size even when the header gave none, and
        // makes a missing or undecodable picture throw before any band is handed out.
        if (!inBands_) size_ = whole().size();
    }

    QSize size() const { return size_; }

    // Decodes on first use and keeps the result. It also serves a picture marked for bands when
    // tiling needs all of it.
    const QImage& whole() {
        if (whole_.isNull()) whole_ = decode(QRect());
        return whole_;
    }

    // At least the rows [first, last) of the picture (fewer at its edges); `top` says which picture
    // row the result's first row is.
    QImage rows(int first, int last, int& top) {
        // The row range is ignored here; the returned QImage shares the cached pixels rather than
        // copying them.
        if (!inBands_) {
            top = 0;
            return whole();
        }
        // For a 1000 row picture, asking for -5 to 120 gives rows 0 to 119 with top 0. Clamping
        // bottom from top upwards keeps the height from going negative; a range wholly outside
        // gives a null image.
        top = std::clamp(first, 0, size_.height());
        const int bottom = std::clamp(last, top, size_.height());
        if (bottom == top) return {};
        return decode(QRect(0, top, size_.width(), bottom - top));
    }

private:
    QImage decode(QRect clip) {
        // Each call reads the kept file bytes from the start with a new reader, since a reader
        // moves on once it has delivered its image.
        QBuffer buffer(&bytes_);
        QImageReader reader(&buffer);
        // A null rectangle means the whole picture. Clipping and scaling are never combined,
        // because a reduced size rules out bands.
        if (!clip.isNull()) reader.setClipRect(clip);
        if (!reducedSize_.isEmpty()) reader.setScaledSize(reducedSize_);
        QImage image = reader.read();
        if (image.isNull())
            throw Failure(bytes_.isEmpty() ? FailureKind::PartMissing : FailureKind::Other, bytes_.isEmpty()
                              ? QStringLiteral("The slide's background picture is missing from the presentation.")
                              : QStringLiteral("The slide's background picture (%1) cannot be drawn.")
                                    .arg(ImageExtension(bytes_)));
        // An opaque picture stays opaque unless an effect can give it transparency; keeping it in
        // its opaque format spares a full-size copy (a photograph is tens of megabytes decoded).
        const bool alpha = image.hasAlphaChannel() || Child(blip_, "clrChange");
        const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        if (image.format() != format) image = image.convertToFormat(format);
        // The effects change each pixel on its own, so a band comes out the same as those rows of
        // the whole picture. An effect that looks at neighbouring pixels would break that at band
        // edges.
        ApplyBlipEffects(image, blip_, colors_);
        return image;
    }

    pugi::xml_node blip_;
    // Held by reference: the ColorContext has to outlive the picture, as it does in
    // RenderBackgroundBands.
    const ColorContext& colors_;
    QByteArray bytes_;
    QSize size_;
    // Not empty only for a JPEG decoded smaller than it is; size_ then holds the same value.
    QSize reducedSize_;
    bool inBands_ = false;
    QImage whole_;
};

void DrawStretched(QPainter& painter, pugi::xml_node blipFill, BackgroundPicture& picture, QSize pixels, QRect band) {
    const QSize size = picture.size();
    const auto [source, target] = StretchOf(blipFill, size, pixels);
    if (source.isEmpty() || target.isEmpty()) return;
    double sx = target.width() / source.width(), sy = target.height() / source.height();
    // The picture rows the band shows, with a margin so smoothing at the band's edges reads real
    // neighbours.
    const int margin = 2 + int(std::ceil(1 / sy));
    // Maps the band back to picture rows. At half height with no crop or inset, a band of rows 100
    // to 199 needs 200 to 400, and the margin of 4 widens that to 196 to 404.
    const int first = int(std::floor(source.y() + (band.top() - target.y()) / sy)) - margin;
    const int last = int(std::ceil(source.y() + (band.bottom() + 1 - target.y()) / sy)) + margin;
    int top = 0;
    const QImage image = picture.rows(first, last, top);
    // A negative crop (an outset) leaves empty margins: draw only the part the picture covers.
    QRectF visible = source.intersected(QRectF(0, top, size.width(), image.height()));
    // Nothing is left when the band lies where the picture does not reach, and it stays white
    // there.
    if (visible.isEmpty()) return;
    // The visible part keeps the scale of the full stretch, so cutting it down for a band or an
    // outset does not shift or resize the picture.
    QRectF drawn(target.x() + (visible.x() - source.x()) * sx, target.y() + (visible.y() - source.y()) * sy,
                 visible.width() * sx, visible.height() * sy);
    // The visible part is in rows of the whole picture while the image begins at row top, hence
    // the shift.
    painter.drawImage(drawn, image, visible.translated(0, -top));
}

// Where the first tile sits for an alignment: the matching points of box and tile coincide.
QPointF AlignedOrigin(std::string_view alignment, QSizeF box, QSizeF tile) {
    if (alignment.empty()) alignment = "tl";
    double x = 0, y = 0;
    // The first letter places the tile vertically and the last horizontally; whatever names no
    // edge is centred. A 100 x 100 tile on 1280 x 720 goes to (1180, 620) for "br" and (590, 620)
    // for "b". The test for "ctr" is needed because it ends in r.
    bool top = alignment.front() == 't', bottom = alignment.front() == 'b';
    bool left = alignment.back() == 'l' && alignment != "ctr", right = alignment.back() == 'r' && alignment != "ctr";
    if (!left) x = right ? box.width() - tile.width() : (box.width() - tile.width()) / 2;
    if (!top) y = bottom ? box.height() - tile.height() : (box.height() - tile.height()) / 2;
    return {x, y};
}

// Resolution for sizing tiles: the fill's own dpi first, then the horizontal resolution stored in
// the picture, then 96 when that is absent or too small to mean anything.
double PictureDpi(pugi::xml_node blipFill, const QImage& image) {
    int dpi = blipFill.attribute("dpi").as_int();
    if (dpi > 0) return dpi;
    double fromImage = image.dotsPerMeterX() * 0.0254;
    return fromImage > 1 ? fromImage : 96;
}

QSizeF TileSizeEmu(pugi::xml_node blipFill, const QImage& image) {
    pugi::xml_node tile = Child(blipFill, "tile");
    double dpi = PictureDpi(blipFill, image);
    double sx = std::abs(tile.attribute("sx").as_double(100000)) / 100000.0;
    double sy = std::abs(tile.attribute("sy").as_double(100000)) / 100000.0;
    // A 96 pixel wide picture at 96 dpi and a scale of 50000 gives 457200 EMU, half an inch. Only
    // the magnitude of a scale counts, its sign being dropped above.
    return {image.width() / dpi * kEmuPerInch * sx, image.height() / dpi * kEmuPerInch * sy};
}

void DrawTiled(QPainter& painter, pugi::xml_node blipFill, const QImage& image, QSize pixels, double pixelsPerEmu) {
    pugi::xml_node tile = Child(blipFill, "tile");
    QSizeF tileEmu = TileSizeEmu(blipFill, image);
    // At least one pixel each way, as the grid below divides and steps by these sizes.
    QSize tilePixels(std::max(1, int(std::lround(tileEmu.width() * pixelsPerEmu))),
                     std::max(1, int(std::lround(tileEmu.height() * pixelsPerEmu))));
    QImage scaled = image.scaled(tilePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::string_view flip = tile.attribute("flip").value();
    bool flipX = flip == "x" || flip == "xy", flipY = flip == "y" || flip == "xy";
    // Indexed by horizontal, then vertical mirroring, so each orientation is prepared once and not
    // for every tile.
    QImage variants[2][2] = {{scaled, scaled.mirrored(false, true)},
                             {scaled.mirrored(true, false), scaled.mirrored(true, true)}};

    QPointF origin = AlignedOrigin(tile.attribute("algn").value(), QSizeF(pixels), QSizeF(tilePixels));
    origin += QPointF(tile.attribute("tx").as_double() * pixelsPerEmu, tile.attribute("ty").as_double() * pixelsPerEmu);
    // Steps back to the last tile starting at or before the left edge: an origin of 250 with tiles
    // 100 wide gives column -3, which starts at -50.
    int firstColumn = -static_cast<int>(std::ceil(origin.x() / tilePixels.width()));
    int firstRow = -static_cast<int>(std::ceil(origin.y() / tilePixels.height()));
    // The grid spans the whole background for every band, and the painter clips away what falls
    // outside the band's image.
    for (int row = firstRow; origin.y() + row * tilePixels.height() < pixels.height(); ++row) {
        for (int column = firstColumn; origin.x() + column * tilePixels.width() < pixels.width(); ++column) {
            // Mirroring alternates from the first tile, which is drawn as it is.
            const QImage& piece = variants[flipX && (column & 1)][flipY && (row & 1)];
            painter.drawImage(QPointF(std::round(origin.x() + column * tilePixels.width()),
                                      std::round(origin.y() + row * tilePixels.height())),
                              piece);
        }
    }
}

void DrawPicture(QPainter& painter, BackgroundPicture& picture, pugi::xml_node blipFill, QSize pixels,
                 double pixelsPerEmu, QRect band) {
    pugi::xml_node modFix = Child(Child(blipFill, "blip"), "alphaModFix");
    painter.save();
    // Done as painter opacity, so an opaque picture can stay in its format without alpha; an amt
    // of 50000 blends it half and half with the white ground.
    if (modFix) painter.setOpacity(std::clamp(modFix.attribute("amt").as_double(100000) / 100000.0, 0.0, 1.0));
    if (Child(blipFill, "tile"))
        DrawTiled(painter, blipFill, picture.whole(), pixels, pixelsPerEmu);
    else
        DrawStretched(painter, blipFill, picture, pixels, band);
    painter.restore();
}

}  // namespace

bool RenderBackgroundBands(BackgroundSource& source, QSize pixels, const std::function<bool(const QImage&)>& take,
                           RenderBudget budget) {
    if (pixels.isEmpty()) throw Failure(FailureKind::Other, QStringLiteral("A background cannot be drawn at an empty size."));
    const EffectiveBackground background = FindEffectiveBackground(source);
    const ColorContext colors = ColorsFor(source, background);
    // Taken from the width alone, so patterns and tiles keep their proportions even if the
    // requested size does not match the slide's.
    const double pixelsPerEmu = pixels.width() / SlideEmu(source).width();
    const pugi::xml_node fill = background.fill;
    const std::string_view kind = LocalName(fill);
    // Declared outside the loop so that a picture decoded whole is reused by every band, and after
    // colors because it keeps a reference to it.
    std::optional<BackgroundPicture> picture;
    if (kind == "blipFill") picture.emplace(source, fill, colors, pixels, budget.wholePictureBytes);
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    // At least one row, however small the budget. At 1280 pixels wide a row takes 5120 bytes, so
    // 1048576 bytes allow 204 rows; the last band takes what remains.
    const int bandRows = int(std::clamp<qint64>(budget.bandBytes / rowBytes, 1, pixels.height()));
    for (int top = 0; top < pixels.height(); top += bandRows) {
        const QRect band(0, top, pixels.width(), std::min(bandRows, pixels.height() - top));
        // Drawn straight into the opaque result: every background is composed over white.
        QImage image(band.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(0, -top);
        if (kind == "solidFill")
            painter.fillRect(QRect(QPoint(0, 0), pixels), ResolveColor(ColorChild(fill), colors));
        else if (kind == "gradFill")
            DrawGradient(painter, fill, colors, pixels, band);
        else if (kind == "pattFill")
            DrawPattern(painter, fill, colors, pixels, pixelsPerEmu);
        else if (picture)
            DrawPicture(painter, *picture, fill, pixels, pixelsPerEmu, band);
        painter.end();
        // Bands arrive from top to bottom without gaps. A false answer from take stops the drawing
        // at once and becomes the return value.
        if (!take(image)) return false;
    }
    return true;
}

QImage RenderBackground(BackgroundSource& source, QSize pixels) {
    QImage whole;
    int next = 0;
    RenderBackgroundBands(source, pixels, [&](const QImage& band) {
        // A single band that covers everything is kept as it is, sharing its pixels instead of
        // copying them.
        if (band.height() == pixels.height()) {
            whole = band;
            return true;
        }
        // The new image starts with undefined pixels; the bands, arriving in order, overwrite
        // every row of it.
        if (whole.isNull()) whole = QImage(pixels, QImage::Format_RGB32);
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(whole.scanLine(next + y), band.constScanLine(y), std::size_t(band.bytesPerLine()));
        next += band.height();
        return true;
    });
    return whole;
}

QSize ExportSize(BackgroundSource& source) {
    const QSizeF slide = SlideEmu(source) / kEmuPerScreenPixel;
    // Only ever shrinks: a slide of 16384 x 9216 screen pixels is halved to 8192 x 4608, and a
    // smaller one keeps its size. Each side stays at least 1, since an empty size makes
    // RenderBackgroundBands throw.
    const double shrink = std::min(1.0, kMaxLongSide / std::max(slide.width(), slide.height()));
    return {std::max(1, int(std::lround(slide.width() * shrink))),
            std::max(1, int(std::lround(slide.height() * shrink)))};
}

}  // namespace drennic::engine
