#include "BinaryDeck.h"

#include "engine/fill/FillCodes.h"
#include "engine/binary/Document.h"
#include "engine/binary/Records.h"
#include "engine/binary/SlideJumps.h"
#include "engine/binary/Summary.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <initializer_list>
#include <map>

namespace drennic::fuzz {

namespace {

using namespace drennic::engine::binary;

// Record types the reader has no name for: the binary format's, then OfficeArt's.
namespace type {
constexpr std::uint16_t kEndDocumentAtom = 0x03EA;
constexpr std::uint16_t kNotesAtom = 0x03F1;
constexpr std::uint16_t kExObjListAtom = 0x040A;
constexpr std::uint16_t kDrawingGroup = 0x040B;
constexpr std::uint16_t kDrawing = 0x040C;
constexpr std::uint16_t kNamedShow = 0x0411;
constexpr std::uint16_t kNamedShowSlides = 0x0412;
constexpr std::uint16_t kColorScheme = 0x07F0;
constexpr std::uint16_t kPlaceholderAtom = 0x0BC3;
constexpr std::uint16_t kTextHeaderAtom = 0x0F9F;
constexpr std::uint16_t kTextCharsAtom = 0x0FA0;
constexpr std::uint16_t kExHyperlinkAtom = 0x0FD3;
constexpr std::uint16_t kExHyperlink = 0x0FD7;
constexpr std::uint16_t kInteractiveInfo = 0x0FF2;
constexpr std::uint16_t kInteractiveInfoAtom = 0x0FF3;
constexpr std::uint16_t kDggContainer = 0xF000;
constexpr std::uint16_t kBStoreContainer = 0xF001;
constexpr std::uint16_t kDgContainer = 0xF002;
constexpr std::uint16_t kSpgrContainer = 0xF003;
constexpr std::uint16_t kSpContainer = 0xF004;
constexpr std::uint16_t kFdggBlock = 0xF006;
constexpr std::uint16_t kFbse = 0xF007;
constexpr std::uint16_t kFdg = 0xF008;
constexpr std::uint16_t kFspgr = 0xF009;
constexpr std::uint16_t kFsp = 0xF00A;
constexpr std::uint16_t kFopt = 0xF00B;
constexpr std::uint16_t kClientAnchor = 0xF010;
constexpr std::uint16_t kClientData = 0xF011;
}  // namespace type

// OfficeArt shape properties.
namespace pid {
constexpr std::uint16_t kPicture = 0x4104;  // a picture frame's BLIP id
constexpr std::uint16_t kFillType = 0x0180;
constexpr std::uint16_t kFillColor = 0x0181;
constexpr std::uint16_t kFillBackColor = 0x0183;
constexpr std::uint16_t kFillBlip = 0x4186;
constexpr std::uint16_t kFillAngle = 0x018B;
constexpr std::uint16_t kFillFocus = 0x018C;
constexpr std::uint16_t kFillToLeft = 0x018D;
constexpr std::uint16_t kFillToTop = 0x018E;
constexpr std::uint16_t kFillToRight = 0x018F;
constexpr std::uint16_t kFillToBottom = 0x0190;
constexpr std::uint16_t kFillShadeColors = 0x0197;
constexpr std::uint16_t kFillBooleans = 0x01BF;
}  // namespace pid

// OfficeArtFSP flags and shape types.
constexpr std::uint32_t kGroupShape = 0x1, kPatriarch = 0x4, kHasAnchor = 0x200, kBackgroundShape = 0x400,
                        kHasShapeType = 0x800;
constexpr std::uint16_t kRectangle = 1, kPictureFrame = 75;

// SlideAtom flags: what a slide takes from its master.
constexpr std::uint16_t kFollowsObjects = 0x1, kFollowsScheme = 0x2, kFollowsBackground = 0x4;
// InteractiveInfoAtom: a hyperlink action, to a slide or to a web page.
constexpr char kHyperlinkAction = 4, kToSlide = 7, kToWebPage = 8;
// SlideShowDocInfoAtom flags.
constexpr std::uint16_t kUseSlideRange = 0x4, kUseNamedShow = 0x8;

constexpr std::uint32_t kDocumentPersist = 1, kMasterPersist = 2, kFirstSlidePersist = 3;
constexpr std::uint32_t kMasterId = 0x80000000, kFirstSlideId = 256, kFirstNotesId = 0x100000;
constexpr const char* kShowName = "Short talk";

// Colours are 0x00BBGGRR; a scheme colour is its index with flag 0x08.
constexpr std::uint32_t kSchemeColor = 0x08000000;
// The fill colour darkened to half: a one-colour shade's second colour.
constexpr std::uint32_t kDarkenedToHalf = 0x108001F0;

// --- Bytes and records --------------------------------------------------------------------------

QByteArray Le32(std::initializer_list<std::uint32_t> values) {
    QByteArray out;
    for (const std::uint32_t value : values) AppendU32(out, value);
    return out;
}

QByteArray Le16(std::initializer_list<std::uint16_t> values) {
    QByteArray out;
    for (const std::uint16_t value : values) AppendU16(out, value);
    return out;
}

QByteArray Utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray Atom(std::uint16_t recordType, const QByteArray& body, std::uint16_t instance = 0,
                std::uint16_t version = 0) {
    return RecordHeader(version, instance, recordType, std::uint32_t(body.size())) + body;
}

QByteArray Container(std::uint16_t recordType, const QByteArray& body, std::uint16_t instance = 0) {
    return Atom(recordType, body, instance, 0xF);
}

// --- Pictures -----------------------------------------------------------------------------------

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small picture of a sky over the sea, its sky's hue chosen by `seed`.
QImage SeaPicture(int seed) {
    QImage image(24, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 11);
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 200));
    sky.setColorAt(1, Qt::white);
    painter.fillRect(0, 0, 24, 11, sky);
    painter.fillRect(0, 11, 24, 5, QColor(0x20, 0x40, 0x80));
    return image;
}

// The 8x8 cell of a preset pattern, dark on light, as the binary format stores a pattern fill.
QImage PatternCell(const char* preset) {
    const auto rows = engine::fill::PatternCell(preset);
    QImage cell(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cell.setPixel(x, y, rows[std::size_t(y)] & (0x80 >> x) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return cell;
}

// A device-independent bitmap: a BMP file without its file header.
QByteArray Dib(const QImage& image) {
    constexpr qsizetype kFileHeader = 14;
    return Encoded(image, "BMP").mid(kFileHeader);
}

struct BlipKind {
    std::uint16_t recordType;
    std::uint16_t instance;  // says the BLIP has one id
    std::uint8_t fileType;
};
constexpr BlipKind kPng{0xF01E, 0x6E0, 6}, kJpeg{0xF01D, 0x46A, 5}, kDib{0xF01F, 0x7A8, 7};

// The drawing group's BLIP store and the Pictures stream its entries point into.
class PictureStore {
public:
    // Adds a picture; returns its BLIP id (its entry's position in the store, from 1).
    std::uint32_t add(const BlipKind& kind, const QByteArray& data) {
        const QByteArray uid = QCryptographicHash::hash(data, QCryptographicHash::Md4);
        const QByteArray blip = Atom(kind.recordType, uid + char(0xFF) + data, kind.instance);
        QByteArray entry;
        entry.append(char(kind.fileType)).append(char(kind.fileType)).append(uid);
        entry += Le16({0x00FF}) + Le32({std::uint32_t(blip.size()), 1, std::uint32_t(pictures_.size())});
        entry += QByteArray(4, '\0');  // no name
        entries_ += Atom(type::kFbse, entry, kind.fileType, 2);
        pictures_ += blip;
        return ++count_;
    }

    // The BStoreContainer, empty when the store is.
    QByteArray container() const { return count_ ? Container(type::kBStoreContainer, entries_, count_) : QByteArray(); }
    const QByteArray& stream() const { return pictures_; }

private:
    QByteArray entries_;
    QByteArray pictures_;
    std::uint16_t count_ = 0;
};

// --- Drawings -----------------------------------------------------------------------------------

struct Property {
    std::uint16_t id;
    std::uint32_t value;
    QByteArray complex = {};
};
using Properties = std::vector<Property>;

QByteArray PropertyTable(const Properties& properties) {
    QByteArray table, complex;
    for (const Property& property : properties) {
        const bool isComplex = !property.complex.isEmpty();
        AppendU16(table, isComplex ? std::uint16_t(property.id | 0x8000) : property.id);
        AppendU32(table, isComplex ? std::uint32_t(property.complex.size()) : property.value);
        complex += property.complex;
    }
    return Atom(type::kFopt, table + complex, std::uint16_t(properties.size()), 3);
}

Properties SolidFill(std::uint32_t color) {
    return {{pid::kFillType, 0}, {pid::kFillColor, color}, {pid::kFillBooleans, 0x00100010}};
}

// Three stops, 16.16 positions: a linear shade with colours of its own.
QByteArray ShadeColors() {
    QByteArray colors = Le16({3, 3, 8});
    colors += Le32({0x00804020, 0, 0x00F0E0C0, 0x8000, 0x00204080, 0x10000});
    return colors;
}

struct Shape {
    std::uint16_t kind = kRectangle;
    Properties properties;
    QByteArray clientData;  // the OfficeArtClientData's records; none when empty
};

QByteArray ShapeContainer(const Shape& shape, std::uint32_t spid) {
    QByteArray body = Atom(type::kFsp, Le32({spid, kHasAnchor | kHasShapeType}), shape.kind, 2);
    body += PropertyTable(shape.properties) + Atom(type::kClientAnchor, Le16({1000, 500, 4500, 1500}));
    if (!shape.clientData.isEmpty()) body += Container(type::kClientData, shape.clientData);
    return Container(type::kSpContainer, body);
}

// A PPDrawing: the shapes in the top group, then the background shape with its fill.
QByteArray Drawing(std::uint32_t drawingId, const std::vector<Shape>& shapes, const Properties& background) {
    std::uint32_t spid = drawingId << 10;
    QByteArray group =
        Container(type::kSpContainer, Atom(type::kFspgr, Le32({0, 0, 0, 0}), 0, 1) +
                                          Atom(type::kFsp, Le32({spid, kGroupShape | kPatriarch}), 0, 2));
    for (const Shape& shape : shapes) group += ShapeContainer(shape, ++spid);
    const QByteArray backgroundShape = Container(
        type::kSpContainer,
        Atom(type::kFsp, Le32({++spid, kBackgroundShape | kHasShapeType}), kRectangle, 2) + PropertyTable(background));
    const QByteArray drawing =
        Atom(type::kFdg, Le32({std::uint32_t(shapes.size() + 2), spid}), std::uint16_t(drawingId)) +
        Container(type::kSpgrContainer, group) + backgroundShape;
    return Container(type::kDrawing, Container(type::kDgContainer, drawing));
}

// A click on the shape follows hyperlink `link`.
QByteArray ClickAction(std::uint32_t link, char hyperlinkType) {
    QByteArray atom = Le32({0, link});
    atom.append(kHyperlinkAction).append(3, '\0').append(hyperlinkType).append(3, '\0');
    return Container(type::kInteractiveInfo, Atom(type::kInteractiveInfoAtom, atom));
}

QByteArray TitlePlaceholder() {
    constexpr char kMasterTitle = 1;
    return Atom(type::kPlaceholderAtom, Le32({0}) + kMasterTitle + QByteArray(3, '\0'));
}

QByteArray SlideAtom(std::uint32_t masterId, std::uint32_t notesId, std::uint16_t flags) {
    constexpr std::uint32_t kTitleAndBody = 1;
    return Atom(rt::kSlideAtom,
                Le32({kTitleAndBody}) + QByteArray(8, '\0') + Le32({masterId, notesId}) + Le16({flags, 0}), 0, 2);
}

QByteArray ColorScheme(std::uint32_t hueShift) {
    QByteArray colors;
    for (const std::uint32_t color :
         {0x00FFFFFFu, 0x00000000u, 0x00808080u, 0x00402010u, 0x00C0A080u, 0x00408040u, 0x00C06000u, 0x00800080u})
        AppendU32(colors, color ^ hueShift);
    return Atom(type::kColorScheme, colors, 1);
}

// --- Property sets ------------------------------------------------------------------------------

QByteArray Padded(QByteArray bytes) {
    while (bytes.size() % 4) bytes.append('\0');
    return bytes;
}

QByteArray Int16Value(std::uint16_t value) { return Padded(Le32({0x0002}) + Le16({value})); }
QByteArray Int32Value(std::uint32_t value) { return Le32({0x0003, value}); }
QByteArray BlobValue(const QByteArray& bytes) { return Le32({0x0041, std::uint32_t(bytes.size())}) + Padded(bytes); }
QByteArray StringValue(const QByteArray& text) {
    return Le32({0x001E, std::uint32_t(text.size() + 1)}) + Padded(text + '\0');
}
QByteArray WideString(const QString& text) {
    return Le32({0x001F, std::uint32_t(text.size() + 1)}) + Padded(Utf16(text) + QByteArray(2, '\0'));
}

// The property names of a user-defined section: property id and name.
QByteArray Dictionary(const std::vector<std::pair<std::uint32_t, QByteArray>>& names) {
    QByteArray bytes = Le32({std::uint32_t(names.size())});
    for (const auto& [id, name] : names) bytes += Le32({id, std::uint32_t(name.size() + 1)}) + name + '\0';
    return Padded(bytes);
}

using Section = std::vector<std::pair<std::uint32_t, QByteArray>>;  // property id and value

QByteArray SectionBytes(const Section& properties) {
    QByteArray index, values;
    const auto headerSize = std::uint32_t(8 + 8 * properties.size());
    for (const auto& [id, value] : properties) {
        index += Le32({id, headerSize + std::uint32_t(values.size())});
        values += value;
    }
    return Le32({headerSize + std::uint32_t(values.size()), std::uint32_t(properties.size())}) + index + values;
}

// A property set stream of sections, each with its format id.
QByteArray PropertySet(const std::vector<std::pair<QByteArray, Section>>& sections) {
    constexpr std::uint32_t kWindows = 0x00020006;
    QByteArray header =
        Le16({0xFFFE, 0}) + Le32({kWindows}) + QByteArray(16, '\0') + Le32({std::uint32_t(sections.size())});
    QByteArray bodies;
    const auto firstSection = std::uint32_t(header.size() + 20 * sections.size());
    for (const auto& [formatId, properties] : sections) {
        header += QByteArray::fromHex(formatId) + Le32({firstSection + std::uint32_t(bodies.size())});
        bodies += SectionBytes(properties);
    }
    return header + bodies;
}

constexpr const char* kSummaryFormat = "e0859ff2f94f6810ab9108002b27b3d9";
constexpr const char* kDocumentSummaryFormat = "02d5cdd59c2e1b10939708002b2cf9ae";
constexpr const char* kUserDefinedFormat = "05d5cdd59c2e1b10939708002b2cf9ae";
constexpr std::uint16_t kWesternCodePage = 1252;

// --- The deck -----------------------------------------------------------------------------------

struct Link {
    QString target;    // a web page, or empty for a slide of the deck
    QString location;  // "slide id,slide number,title" for a slide
};

class DeckWriter {
public:
    explicit DeckWriter(const BinaryDeckSpec& spec) : spec_(spec) { planLinks(); }

    RootStreams streams() {
        std::map<std::uint32_t, QByteArray> objects;
        objects[kMasterPersist] = master();
        for (int i = 0; i < slideCount(); ++i) objects[slidePersist(i)] = slide(i, false);
        for (int k = 0; k < int(notes_.size()); ++k) objects[notesPersist(k)] = notesPage(k);
        objects[kDocumentPersist] = document();  // last: the slides fill the picture store
        QByteArray stream;
        const std::uint32_t edit = appendEdit(stream, objects, 0);
        const std::uint32_t current =
            spec_.incrementalSave ? appendEdit(stream, {{slidePersist(0), slide(0, true)}}, edit) : edit;
        RootStreams streams{{kCurrentUserStream, currentUser(current)}, {kDocumentStream, stream}};
        if (!pictures_.stream().isEmpty()) streams.emplace_back(kPicturesStream, pictures_.stream());
        streams.emplace_back(QChar(5) + QStringLiteral("SummaryInformation"), summary());
        streams.emplace_back(kDocumentSummaryStream, documentSummary());
        return streams;
    }

private:
    int slideCount() const { return int(spec_.slides.size()); }
    static std::uint32_t slideId(int i) { return kFirstSlideId + std::uint32_t(i); }
    static std::uint32_t slidePersist(int i) { return kFirstSlidePersist + std::uint32_t(i); }
    std::uint32_t notesPersist(int k) const { return kFirstSlidePersist + std::uint32_t(slideCount() + k); }
    static QString title(int i) { return QStringLiteral("Slide %1").arg(i + 1); }

    void planLinks() {
        for (int i = 0; i < slideCount(); ++i) {
            if (spec_.slides[std::size_t(i)].notes) notes_.push_back(i);
            if (const int to = spec_.slides[std::size_t(i)].jumpTo) {
                links_.push_back(
                    {QString(), QStringLiteral("%1,%2,%3").arg(slideId(to - 1)).arg(to).arg(title(to - 1))});
                jumpLink_[i] = std::uint32_t(links_.size());
            }
        }
        if (spec_.webLink) {
            links_.push_back({QStringLiteral("https://example.com/slides"), QString()});
            webLink_ = std::uint32_t(links_.size());
        }
    }

    std::uint32_t blipOnce(std::uint32_t& id, const BlipKind& kind, const QImage& image, const char* format) {
        if (!id) id = pictures_.add(kind, kind.recordType == kDib.recordType ? Dib(image) : Encoded(image, format));
        return id;
    }

    Properties backgroundFill(int i, bool resaved) {
        constexpr std::uint32_t kFilledBooleans = 0x00100010;
        switch (spec_.slides[std::size_t(i)].background) {
        case BinaryBackground::FollowMaster:
            return SolidFill(0x00FFFFFF);
        case BinaryBackground::Solid:
            return SolidFill(resaved ? 0x00306090 : 0x00C08040);
        case BinaryBackground::LinearShade:
            return {{pid::kFillType, 7},
                    {pid::kFillColor, 0x00804020},
                    {pid::kFillBackColor, 0x00204080},
                    {pid::kFillAngle, 0xFFD30000},
                    {pid::kFillFocus, 50},
                    {pid::kFillShadeColors, 0, ShadeColors()},
                    {pid::kFillBooleans, kFilledBooleans}};
        case BinaryBackground::CentreShade:
            return {{pid::kFillType, 5},
                    {pid::kFillColor, kSchemeColor | 4},
                    {pid::kFillBackColor, kDarkenedToHalf},
                    {pid::kFillFocus, 100},
                    {pid::kFillToLeft, 0x8000},
                    {pid::kFillToTop, 0x8000},
                    {pid::kFillToRight, 0x8000},
                    {pid::kFillToBottom, 0x8000}};
        case BinaryBackground::Pattern:
            return {{pid::kFillType, 1},
                    {pid::kFillColor, 0x00000080},
                    {pid::kFillBackColor, 0x00E0E0FF},
                    {pid::kFillBlip, blipOnce(patternBlip_, kPng, PatternCell("dkDnDiag"), "PNG")}};
        case BinaryBackground::Picture:
            return {{pid::kFillType, 3}, {pid::kFillBlip, blipOnce(pictureBlips_[i], kPng, SeaPicture(i), "PNG")}};
        case BinaryBackground::Texture:
            return {{pid::kFillType, 2}, {pid::kFillBlip, blipOnce(textureBlip_, kDib, SeaPicture(99), nullptr)}};
        }
        return {};
    }

    std::vector<Shape> slideShapes(int i) {
        const BinarySlide& slide = spec_.slides[std::size_t(i)];
        std::vector<Shape> shapes{{kRectangle, SolidFill(0x00F0F0F0), {}}};
        if (slide.picture)
            shapes.push_back(
                {kPictureFrame, {{pid::kPicture, blipOnce(shapeBlip_, kJpeg, SeaPicture(7), "JPEG")}}, {}});
        if (jumpLink_.count(i))
            shapes.push_back({kRectangle, SolidFill(0x00E0C0A0), ClickAction(jumpLink_.at(i), kToSlide)});
        if (i == 0 && webLink_)
            shapes.push_back({kRectangle, SolidFill(0x00A0C0E0), ClickAction(webLink_, kToWebPage)});
        return shapes;
    }

    QByteArray slide(int i, bool resaved) {
        const BinarySlide& spec = spec_.slides[std::size_t(i)];
        std::uint16_t flags = kFollowsObjects;
        if (!spec.ownScheme) flags |= kFollowsScheme;
        if (spec.background == BinaryBackground::FollowMaster) flags |= kFollowsBackground;
        const auto notes = std::find(notes_.begin(), notes_.end(), i);
        QByteArray body = SlideAtom(
            kMasterId, notes == notes_.end() ? 0 : kFirstNotesId + std::uint32_t(notes - notes_.begin()), flags);
        if (spec.ownScheme) body += ColorScheme(0x00303030);
        body += Drawing(std::uint32_t(2 + i), slideShapes(i), backgroundFill(i, resaved));
        return Container(rt::kSlide, body);
    }

    QByteArray master() const {
        const std::vector<Shape> shapes{{kRectangle, SolidFill(kSchemeColor | 3), TitlePlaceholder()},
                                        {kRectangle, SolidFill(kSchemeColor | 5), {}}};
        return Container(rt::kMainMaster,
                         SlideAtom(0, 0, 0) + ColorScheme(0) + Drawing(1, shapes, SolidFill(kSchemeColor)));
    }

    QByteArray notesPage(int k) const {
        return Container(rt::kNotes,
                         Atom(type::kNotesAtom, Le32({slideId(notes_[std::size_t(k)])}) + Le16({0, 0}), 0, 1));
    }

    QByteArray documentAtom() const {
        constexpr std::uint32_t kWidth = 5760, kHeight = 4320;  // 10 by 7.5 inches, in master units
        return Atom(rt::kDocumentAtom,
                    Le32({kWidth, kHeight, kHeight, kWidth, 1, 2, 0, 0}) + Le16({1, 0}) + QByteArray("\0\0\0\1", 4), 0,
                    1);
    }

    QByteArray exObjList() const {
        QByteArray body = Atom(type::kExObjListAtom, Le32({std::uint32_t(links_.size())}));
        for (std::size_t k = 0; k < links_.size(); ++k) {
            QByteArray link = Atom(type::kExHyperlinkAtom, Le32({std::uint32_t(k + 1)})) +
                              CStringAtom(0, links_[k].target.isEmpty() ? links_[k].location : links_[k].target);
            if (!links_[k].target.isEmpty()) link += CStringAtom(1, links_[k].target);
            if (!links_[k].location.isEmpty()) link += CStringAtom(3, links_[k].location);
            body += Container(type::kExHyperlink, link);
        }
        return Container(rt::kExObjList, body);
    }

    QByteArray drawingGroup() const {
        const auto drawings = std::uint32_t(1 + slideCount());
        QByteArray block = Le32({(drawings + 1) << 10, drawings + 1, 0, drawings});
        for (std::uint32_t d = 1; d <= drawings; ++d) block += Le32({d, (d << 10) + 8});
        return Container(type::kDrawingGroup,
                         Container(type::kDggContainer, Atom(type::kFdggBlock, block) + pictures_.container()));
    }

    static QByteArray PersistAtom(std::uint32_t persistId, std::uint32_t id, std::uint32_t texts) {
        return Atom(rt::kSlidePersistAtom, Le32({persistId, 0, texts, id, 0}));
    }

    QByteArray slideLists() const {
        QByteArray slides;
        for (int i = 0; i < slideCount(); ++i)
            slides += PersistAtom(slidePersist(i), slideId(i), 1) + Atom(type::kTextHeaderAtom, Le32({0})) +
                      Atom(type::kTextCharsAtom, Utf16(title(i)));
        QByteArray lists = Container(rt::kSlideListWithText, PersistAtom(kMasterPersist, kMasterId, 0), 1) +
                           Container(rt::kSlideListWithText, slides, 0);
        QByteArray notes;
        for (int k = 0; k < int(notes_.size()); ++k)
            notes += PersistAtom(notesPersist(k), kFirstNotesId + std::uint32_t(k), 0);
        if (!notes.isEmpty()) lists += Container(rt::kSlideListWithText, notes, 2);
        return lists;
    }

    QByteArray showSettings() const {
        const std::uint16_t flags = spec_.customShow ? kUseNamedShow : kUseSlideRange;
        QByteArray name = Utf16(spec_.customShow ? QString::fromLatin1(kShowName) : QString());
        name.resize(64, '\0');
        return Atom(rt::kSlideShowDocInfoAtom,
                    Le32({kSchemeColor | 1, 0}) + Le16({2, std::uint16_t(slideCount())}) + name + Le16({flags, 0}), 0,
                    1);
    }

    QByteArray namedShows() const {
        const QByteArray show = CStringAtom(0, QString::fromLatin1(kShowName)) +
                                Atom(type::kNamedShowSlides, Le32({slideId(1), slideId(2)}));
        return Container(rt::kNamedShows, Container(type::kNamedShow, show));
    }

    QByteArray document() const {
        QByteArray body = documentAtom();
        if (!links_.empty()) body += exObjList();
        body += drawingGroup() + slideLists();
        if (spec_.customShow || spec_.slideRange) body += showSettings();
        if (spec_.customShow) body += namedShows();
        return Container(rt::kDocument, body + Atom(type::kEndDocumentAtom, {}));
    }

    // Appends the objects, their persist directory and a user edit after `lastEdit` (0 for none);
    // returns the edit's offset.
    std::uint32_t appendEdit(QByteArray& stream, const std::map<std::uint32_t, QByteArray>& objects,
                             std::uint32_t lastEdit) const {
        QByteArray directory;
        for (auto it = objects.begin(); it != objects.end();) {
            const std::uint32_t first = it->first;
            QByteArray run;
            std::uint32_t count = 0;
            for (; it != objects.end() && it->first == first + count; ++it, ++count) {
                AppendU32(run, std::uint32_t(stream.size()));
                stream += it->second;
            }
            directory += Le32({first | (count << 20)}) + run;
        }
        const auto directoryOffset = std::uint32_t(stream.size());
        stream += Atom(rt::kPersistDirectoryAtom, directory);
        const auto editOffset = std::uint32_t(stream.size());
        constexpr std::uint32_t kMajorVersion3 = 0x03000000;
        constexpr std::uint16_t kSlideView = 1;
        stream += Atom(rt::kUserEditAtom, Le32({slideId(0), kMajorVersion3, lastEdit, directoryOffset, kDocumentPersist,
                                                notesPersist(int(notes_.size()))}) +
                                              Le16({kSlideView, 0}));
        return editOffset;
    }

    static QByteArray currentUser(std::uint32_t editOffset) {
        constexpr std::uint32_t kHeaderToken = 0xE391C05F;
        constexpr std::uint16_t kFileVersion = 0x03F4;
        constexpr std::uint32_t kReleaseVersion = 8;
        const QByteArray user("fuzz");
        return Atom(rt::kCurrentUserAtom, Le32({0x14, kHeaderToken, editOffset}) +
                                              Le16({std::uint16_t(user.size()), kFileVersion}) +
                                              QByteArray("\3\0\0\0", 4) + user + Le32({kReleaseVersion}));
    }

    QByteArray summary() const {
        constexpr std::uint32_t kCodePage = 1, kTitle = 2, kApplication = 0x12;
        return PropertySet({{kSummaryFormat,
                             {{kCodePage, Int16Value(kWesternCodePage)},
                              {kTitle, StringValue("Fuzz deck")},
                              {kApplication, StringValue("Drennic")}}}});
    }

    // The hyperlinks' addresses as the user-defined section lists them.
    QByteArray hyperlinks() const {
        QByteArray blob = Le32({std::uint32_t(6 * links_.size())});
        for (std::size_t k = 0; k < links_.size(); ++k)
            blob += Int32Value(std::uint32_t(0x00700000 + k)) + Int32Value(0) + Int32Value(0) + Int32Value(5) +
                    WideString(links_[k].target) + WideString(links_[k].location);
        return blob;
    }

    QByteArray documentSummary() const {
        constexpr std::uint32_t kCodePage = 1, kSlides = 7, kNotes = 8, kHidden = 9;
        constexpr std::uint32_t kDictionary = 0, kLinks = 2;
        std::vector<std::pair<QByteArray, Section>> sections{{kDocumentSummaryFormat,
                                                              {{kCodePage, Int16Value(kWesternCodePage)},
                                                               {kSlides, Int32Value(std::uint32_t(slideCount()))},
                                                               {kNotes, Int32Value(std::uint32_t(notes_.size()))},
                                                               {kHidden, Int32Value(0)}}}};
        if (!links_.empty())
            sections.push_back({kUserDefinedFormat,
                                {{kDictionary, Dictionary({{kLinks, "_PID_HLINKS"}})},
                                 {kCodePage, Int16Value(kWesternCodePage)},
                                 {kLinks, BlobValue(hyperlinks())}}});
        return PropertySet(sections);
    }

    const BinaryDeckSpec& spec_;
    PictureStore pictures_;
    std::vector<int> notes_;                 // the slides with notes, in order
    std::vector<Link> links_;                // hyperlink id k + 1 at k
    std::map<int, std::uint32_t> jumpLink_;  // slide -> its jump's hyperlink id
    std::uint32_t webLink_ = 0;
    // BLIP ids, each picture stored once (a slide saved again shows the same).
    std::uint32_t patternBlip_ = 0, textureBlip_ = 0, shapeBlip_ = 0;
    std::map<int, std::uint32_t> pictureBlips_;  // slide -> its picture background's
};

}  // namespace

RootStreams BuildBinaryDeck(const BinaryDeckSpec& spec) { return DeckWriter(spec).streams(); }

}  // namespace drennic::fuzz
