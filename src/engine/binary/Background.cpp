#include "engine/binary/Background.h"

#include "core/Failure.h"
#include "engine/fill/FillCodes.h"
#include "engine/binary/Atoms.h"
#include "engine/binary/OfficeArt.h"
#include "engine/binary/Records.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>

namespace drennic::engine::binary {

namespace {

constexpr std::uint32_t kBackgroundShape = 0x400;  // OfficeArtFSP's fBackground
constexpr int kMaxMasterSteps = 4;                 // slide -> title master -> main master, with room to spare

// Fill properties of OfficeArtFOPT (ids that follow one another in the format follow one another here).
namespace pid {
enum : std::uint16_t {
    kFillType = 0x0180,
    kFillColor,
    kFillOpacity,
    kFillBackColor,
    kFillBlip = 0x0186,
    kFillAngle = 0x018B,
    kFillFocus,
    kFillToLeft,
    kFillToTop,
    kFillToRight,
    kFillToBottom,
    kFillShadeColors = 0x0197,
    kFillBooleans = 0x01BF,
};
}  // namespace pid
constexpr std::uint32_t kFilled = 0x10, kUseFilled = 0x100000;

enum FillType : std::uint32_t {
    kSolid = 0,
    kPattern = 1,
    kTexture = 2,
    kPicture = 3,
    kShade = 4,
    kShadeCenter = 5,
    kShadeShape = 6,
    kShadeScale = 7,
    kShadeTitle = 8,
    kBackground = 9,
};

Failure Unreadable(const Document& document, const QString& what) {
    return Failure(FailureKind::Unreadable,
        QStringLiteral("The background of a slide of \"%1\" cannot be read: %2.").arg(document.displayName(), what));
}

std::uint32_t Value(const Properties& properties, std::uint16_t id, std::uint32_t fallback) {
    const auto found = properties.find(id);
    return found == properties.end() ? fallback : found->second.value;
}

double Fixed(std::uint32_t value) { return double(std::int32_t(value)) / 65536.0; }

class SheetReader {
public:
    explicit SheetReader(const Document& document) : document_(document), stream_(document.stream()) {}

    // The master the sheet follows, if any.
    std::optional<Record> masterOf(const Record& sheet) const {
        const std::uint32_t masterId = atom(sheet).masterId;
        if (masterId == 0) return std::nullopt;
        for (const ListEntry& master : document_.masters()) {
            if (master.slideId != masterId) continue;
            const auto at = document_.persistDirectory().find(master.persistId);
            if (at == document_.persistDirectory().end()) break;
            const auto record = ReadRecord(stream_, at->second);
            if (record && record->isContainer() && (record->type == rt::kMainMaster || record->type == rt::kSlide))
                return record;
            break;
        }
        throw Unreadable(document_, QStringLiteral("its master is missing"));
    }

    SlideAtom atom(const Record& sheet) const {
        const auto atom = SlideAtom::Of(stream_, sheet);
        if (!atom) throw Unreadable(document_, QStringLiteral("a slide's records do not fit in it"));
        return *atom;
    }

    // The drawing's OfficeArtDgContainer.
    std::optional<Record> drawing(const Record& sheet) const {
        const auto ppDrawing = ChildOfType(stream_, sheet, rt::kDrawing);
        return ppDrawing ? ChildOfType(stream_, *ppDrawing, rt::kDgContainer) : std::nullopt;
    }

    // The sheet's background shape: an OfficeArtSpContainer whose OfficeArtFSP has fBackground.
    std::optional<Record> backgroundShape(const Record& sheet) const {
        const auto dg = drawing(sheet);
        if (!dg) return std::nullopt;
        const auto children = Children(stream_, *dg);
        if (!children) return std::nullopt;
        for (const Record& child : *children)
            if (child.type == rt::kSpContainer && isBackground(child)) return child;
        return std::nullopt;
    }

    // The shapes of the sheet's top group, the group's own shape record left out.
    std::vector<Record> shapes(const Record& sheet) const {
        const auto dg = drawing(sheet);
        const auto group = dg ? ChildOfType(stream_, *dg, rt::kSpgrContainer) : std::nullopt;
        const auto children = group ? Children(stream_, *group) : std::nullopt;
        if (!children || children->empty()) return {};
        return {children->begin() + 1, children->end()};
    }

    bool isPlaceholder(const Record& shape) const {
        if (shape.type != rt::kSpContainer) return false;
        const auto data = ChildOfType(stream_, shape, rt::kClientData);
        return data && ChildOfType(stream_, *data, rt::kPlaceholderAtom);
    }

    // The sheet's colour scheme: eight colours, 0x00BBGGRR.
    std::optional<std::array<std::uint32_t, 8>> scheme(const Record& sheet) const {
        const auto atom = ChildOfType(stream_, sheet, rt::kColorSchemeAtom, 1);
        if (!atom || atom->length < 32) return std::nullopt;
        std::array<std::uint32_t, 8> colors{};
        for (qsizetype i = 0; i < 8; ++i) colors[std::size_t(i)] = U32(stream_, *atom, 4 * i) & 0xFFFFFF;
        return colors;
    }

    Properties fillProperties(const Record& shape) const {
        const auto table = ChildOfType(stream_, shape, rt::kFopt);
        return table ? ReadProperties(stream_, *table) : Properties{};
    }

private:
    bool isBackground(const Record& shape) const {
        const auto fsp = ChildOfType(stream_, shape, rt::kFsp);
        return fsp && (U32(stream_, *fsp, 4) & kBackgroundShape);
    }

    const Document& document_;
    QByteArrayView stream_;
};

// --- DrawingML of a binary fill -----------------------------------------------------------

// A namespace the described documents use, bound to its prefix on their root elements.
struct Namespace {
    const char* prefix;
    const char* uri;
};
constexpr Namespace kDrawingMl{"a", "http://schemas.openxmlformats.org/drawingml/2006/main"};
constexpr Namespace kPresentationMl{"p", "http://schemas.openxmlformats.org/presentationml/2006/main"};
constexpr Namespace kRelationships{"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};

std::string Qualified(const Namespace& ns, const char* localName) { return std::string(ns.prefix) + ':' + localName; }

// The root element of an empty `doc`, binding `namespaces`.
pugi::xml_node AppendRoot(pugi::xml_document& doc, const Namespace& ns, const char* localName,
                          std::initializer_list<Namespace> namespaces) {
    pugi::xml_node root = doc.append_child(Qualified(ns, localName).c_str());
    for (const Namespace& bound : namespaces)
        root.append_attribute((std::string("xmlns:") + bound.prefix).c_str()) = bound.uri;
    return root;
}

struct Attribute {
    const char* name;
    std::string value;
};

// A new last child of `parent`, with `attributes` in their order.
pugi::xml_node AppendElement(pugi::xml_node parent, const Namespace& ns, const char* localName,
                             std::initializer_list<Attribute> attributes = {}) {
    pugi::xml_node element = parent.append_child(Qualified(ns, localName).c_str());
    for (const Attribute& attribute : attributes) element.append_attribute(attribute.name) = attribute.value.c_str();
    return element;
}

pugi::xml_node AppendDrawing(pugi::xml_node parent, const char* localName,
                             std::initializer_list<Attribute> attributes = {}) {
    return AppendElement(parent, kDrawingMl, localName, attributes);
}

class FillWriter {
public:
    FillWriter(const Document& document, std::optional<std::array<std::uint32_t, 8>> scheme,
               const Properties& properties)
        : document_(document), scheme_(scheme), properties_(properties) {}

    // Appends the fill's element to `parent`; the pictures it shows go to `blips` (relationship id
    // -> BLIP id).
    void append(pugi::xml_node parent, std::map<QString, std::uint32_t>& blips) {
        const std::uint32_t booleans = Value(properties_, pid::kFillBooleans, 0);
        if ((booleans & kUseFilled) && !(booleans & kFilled)) {
            AppendDrawing(parent, "noFill");
            return;
        }
        switch (Value(properties_, pid::kFillType, kSolid)) {
        case kSolid:
            return color(AppendDrawing(parent, "solidFill"), pid::kFillColor, opacity());
        case kPattern:
            return pattern(parent, blips);
        case kTexture:
            return picture(parent, blips, true);
        case kPicture:
            return picture(parent, blips, false);
        case kShade:
        case kShadeScale:
            return linearGradient(parent);
        case kShadeCenter:
        case kShadeShape:
        case kShadeTitle:
            return pathGradient(parent);
        case kBackground:
            AppendDrawing(parent, "noFill");
            return;
        default:
            throw Unreadable(
                document_, QStringLiteral("its fill type %1 is not known").arg(Value(properties_, pid::kFillType, 0)));
        }
    }

    // The BLIP id of the fill's picture.
    std::uint32_t blipId() const {
        const auto found = properties_.find(pid::kFillBlip);
        if (found == properties_.end() || found->second.value == 0)
            throw Unreadable(document_, QStringLiteral("its fill names no picture"));
        return found->second.value;
    }

    std::function<QByteArray(std::uint32_t)> blipBytes;

private:
    int opacity() const {
        const double value = Fixed(Value(properties_, pid::kFillOpacity, 0x10000));
        return int(std::lround(std::clamp(value, 0.0, 1.0) * 100000));
    }

    // 0x00BBGGRR of an OfficeArtCOLORREF, a scheme index resolved through the sheet's scheme. A
    // system colour is read only as the fill's own colour darkened or lightened (what a one-colour
    // shade's second colour is): index 0xF0 with the modification in bits 8-15 and its amount
    // (0..255, 255 leaving the colour as it is) in bits 16-23.
    std::uint32_t rgb(std::uint32_t reference, int depth = 0) const {
        const std::uint32_t flags = reference >> 24;
        if (flags & 0x08) {
            const std::uint32_t index = reference & 0xFF;
            if (!scheme_ || index >= 8)
                throw Unreadable(document_,
                                 QStringLiteral("a colour names scheme colour %1, which it lacks").arg(index));
            return (*scheme_)[index];
        }
        if (flags & 0x10 && depth == 0 && (reference & 0xFF) == 0xF0) {
            const std::uint32_t base = rgb(Value(properties_, pid::kFillColor, 0xFFFFFF), depth + 1);
            const std::uint32_t modification = (reference >> 8) & 0xFF, amount = (reference >> 16) & 0xFF;
            if (modification == kDarken) return Scaled(base, amount, false);
            if (modification == kLighten) return Scaled(base, amount, true);
        }
        if (flags & 0x11)
            throw Unreadable(document_,
                             QStringLiteral("a colour is a system or palette colour (0x%1)").arg(reference, 8, 16));
        return reference & 0xFFFFFF;
    }

    static constexpr std::uint32_t kDarken = 0x01, kLighten = 0x02;
    // Each channel moved towards black (or white) by what `amount` (of 255) leaves of it.
    static std::uint32_t Scaled(std::uint32_t rgb, std::uint32_t amount, bool towardsWhite) {
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const std::uint32_t channel = (rgb >> shift) & 0xFF;
            const std::uint32_t moved = towardsWhite ? 255 - (255 - channel) * amount / 255 : channel * amount / 255;
            out |= moved << shift;
        }
        return out;
    }

    static constexpr int kOpaque = 100000;

    static void srgb(pugi::xml_node parent, std::uint32_t rgb, int alpha = kOpaque) {
        const QString hex = QStringLiteral("%1%2%3")
                                .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
                                .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                .toUpper();
        const pugi::xml_node color = AppendDrawing(parent, "srgbClr", {{"val", hex.toStdString()}});
        if (alpha < kOpaque) AppendDrawing(color, "alpha", {{"val", std::to_string(alpha)}});
    }

    void color(pugi::xml_node parent, std::uint16_t id, int alpha = kOpaque) const {
        srgb(parent, rgb(Value(properties_, id, 0xFFFFFF)), alpha);
    }

    void picture(pugi::xml_node parent, std::map<QString, std::uint32_t>& blips, bool tiled) const {
        const QString id = QStringLiteral("blip%1").arg(blipId());
        blips[id] = blipId();
        const pugi::xml_node fill = AppendDrawing(parent, "blipFill", {{"dpi", "0"}, {"rotWithShape", "1"}});
        AppendDrawing(fill, "blip", {{Qualified(kRelationships, "embed").c_str(), id.toStdString()}});
        AppendDrawing(fill, "srcRect");
        if (tiled)
            AppendDrawing(
                fill, "tile",
                {{"tx", "0"}, {"ty", "0"}, {"sx", "100000"}, {"sy", "100000"}, {"flip", "none"}, {"algn", "tl"}});
        else
            AppendDrawing(AppendDrawing(fill, "stretch"), "fillRect");
    }

    // A pattern is an 8x8 two-colour bitmap, known by its cell among the preset patterns. A bitmap
    // that is none of them (another size, depth or cell) is its own tile: a user-defined texture.
    void pattern(pugi::xml_node parent, std::map<QString, std::uint32_t>& blips) const {
        const QByteArray bytes = blipBytes(blipId());
        if (bytes.isEmpty()) throw Unreadable(document_, QStringLiteral("its pattern's picture cannot be read"));
        const auto cell = PatternCellOf(bytes);
        if (!cell) return picture(parent, blips, true);
        const std::array<std::uint8_t, 8>& bits = *cell;
        for (int code = 1; code <= 54; ++code) {
            const char* preset = fill::PatternPreset(code);
            if (fill::PatternCell(preset) != bits) continue;
            const pugi::xml_node fill = AppendDrawing(parent, "pattFill", {{"prst", preset}});
            color(AppendDrawing(fill, "fgClr"), pid::kFillColor);
            color(AppendDrawing(fill, "bgClr"), pid::kFillBackColor);
            return;
        }
        picture(parent, blips, true);
    }

    // Stops along the gradient: the shade colours when given, else the first colour at the start
    // and the last at the focus (a focus inside the fill mirrors the gradient about it). A shade
    // out of a focus rectangle runs from the bounding rectangle (its start) to that rectangle, the
    // other way round from DrawingML's path, which starts at the rectangle: `fromFocus` turns it.
    void stops(pugi::xml_node gradient, bool fromFocus) const {
        struct Stop {
            int position;
            std::uint32_t rgb;
        };
        std::vector<Stop> list;
        const auto shades = properties_.find(pid::kFillShadeColors);
        if (shades != properties_.end() && shades->second.complex.size() >= 6) {
            const QByteArrayView data = shades->second.complex;
            const auto* p = reinterpret_cast<const uchar*>(data.data());
            const int count = qFromLittleEndian<quint16>(p);
            for (int i = 0; i < count && 6 + 8 * (i + 1) <= data.size(); ++i) {
                const std::uint32_t reference = qFromLittleEndian<quint32>(p + 6 + 8 * qsizetype(i));
                const double at = Fixed(qFromLittleEndian<quint32>(p + 10 + 8 * qsizetype(i)));
                const int position = int(std::lround(std::clamp(at, 0.0, 1.0) * 100000));
                list.push_back({fromFocus ? 100000 - position : position, rgb(reference)});
            }
            if (fromFocus) std::reverse(list.begin(), list.end());
        }
        if (list.size() < 2) {
            list.clear();
            const std::uint32_t first = rgb(Value(properties_, pid::kFillColor, 0xFFFFFF));
            const std::uint32_t last = rgb(Value(properties_, pid::kFillBackColor, 0xFFFFFF));
            const auto focusValue = std::int64_t(std::int32_t(Value(properties_, pid::kFillFocus, 0)));
            int focus = int(std::min<std::int64_t>(focusValue < 0 ? -focusValue : focusValue, 100));
            if (fromFocus) focus = 100 - focus;
            if (focus == 0)
                list = {{0, last}, {100000, first}};
            else if (focus == 100)
                list = {{0, first}, {100000, last}};
            else
                list = {{0, first}, {focus * 1000, last}, {100000, first}};
        }
        const pugi::xml_node stopList = AppendDrawing(gradient, "gsLst");
        const int alpha = opacity();
        for (const Stop& stop : list)
            srgb(AppendDrawing(stopList, "gs", {{"pos", std::to_string(stop.position)}}), stop.rgb, alpha);
    }

    // The binary angle turns a bottom-to-top vector counterclockwise; DrawingML's turns a
    // left-to-right one clockwise.
    void linearGradient(pugi::xml_node parent) const {
        double angle = std::fmod(270.0 - Fixed(Value(properties_, pid::kFillAngle, 0)), 360.0);
        if (angle < 0) angle += 360.0;
        const pugi::xml_node fill = AppendDrawing(parent, "gradFill", {{"rotWithShape", "1"}});
        stops(fill, false);
        AppendDrawing(fill, "lin", {{"ang", std::to_string(std::lround(angle * 60000) % 21600000)}, {"scaled", "0"}});
    }

    // A gradient from a focus rectangle out to the edges.
    void pathGradient(pugi::xml_node parent) const {
        auto inset = [&](std::uint16_t id, bool fromFar) {
            const double at = std::clamp(Fixed(Value(properties_, id, 0)), 0.0, 1.0);
            return std::to_string(std::lround((fromFar ? 1 - at : at) * 100000));
        };
        const pugi::xml_node fill = AppendDrawing(parent, "gradFill", {{"rotWithShape", "1"}});
        stops(fill, true);
        AppendDrawing(AppendDrawing(fill, "path", {{"path", "rect"}}), "fillToRect",
                      {{"l", inset(pid::kFillToLeft, false)},
                       {"t", inset(pid::kFillToTop, false)},
                       {"r", inset(pid::kFillToRight, true)},
                       {"b", inset(pid::kFillToBottom, true)}});
    }

    const Document& document_;
    std::optional<std::array<std::uint32_t, 8>> scheme_;
    const Properties& properties_;
};

// A sheet's document: <p:sld> binding every prefix the description uses; returns its <p:cSld>.
pugi::xml_node AppendSheet(pugi::xml_document& doc) {
    const pugi::xml_node sheet = AppendRoot(doc, kPresentationMl, "sld", {kDrawingMl, kPresentationMl, kRelationships});
    return AppendElement(sheet, kPresentationMl, "cSld");
}

// Each colour name mapped to itself: the colours described are already resolved.
void AppendIdentityColorMap(pugi::xml_document& doc) {
    pugi::xml_node map = AppendRoot(doc, kPresentationMl, "clrMap", {kPresentationMl});
    const std::pair<const char*, const char*> mapping[] = {
        {"bg1", "lt1"},         {"tx1", "dk1"},         {"bg2", "lt2"},         {"tx2", "dk2"},
        {"accent1", "accent1"}, {"accent2", "accent2"}, {"accent3", "accent3"}, {"accent4", "accent4"},
        {"accent5", "accent5"}, {"accent6", "accent6"}, {"hlink", "hlink"},     {"folHlink", "folHlink"},
    };
    for (const auto& [name, value] : mapping) map.append_attribute(name) = value;
}

// --- Pictures ---------------------------------------------------------------------------------

bool IsPictureBlip(std::uint16_t type) {
    return type == rt::kBlipJpeg || type == rt::kBlipJpegCmyk || type == rt::kBlipPng || type == rt::kBlipTiff ||
           type == rt::kBlipDib;
}

// A BLIP's picture as a file's bytes: JPEG, PNG and TIFF as stored, a DIB with a bitmap file header
// put before it; metafiles are not drawn.
QByteArray PictureOfBlip(QByteArrayView stream, const Record& blip) {
    const bool twoIds = blip.instance & 1;
    const qsizetype header = 16 * (twoIds ? 2 : 1) + 1;
    if (blip.length < header) return {};
    const QByteArrayView data = stream.sliced(blip.body() + header, qsizetype(blip.length) - header);
    switch (blip.type) {
    case rt::kBlipJpeg:
    case rt::kBlipJpegCmyk:
    case rt::kBlipPng:
    case rt::kBlipTiff:
        return data.toByteArray();
    case rt::kBlipDib: {
        if (data.size() < 40) return {};
        const auto* p = reinterpret_cast<const uchar*>(data.data());
        const std::uint32_t headerSize = qFromLittleEndian<quint32>(p);
        const std::uint16_t bitCount = qFromLittleEndian<quint16>(p + 14);
        std::uint32_t colours = qFromLittleEndian<quint32>(p + 32);
        if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
        QByteArray file("BM");
        AppendU32(file, std::uint32_t(14 + data.size()));
        AppendU32(file, 0);
        AppendU32(file, 14 + headerSize + 4 * colours);
        file += data.toByteArray();
        return file;
    }
    default:
        return {};
    }
}

class BlipStore {
public:
    explicit BlipStore(const Document& document) : document_(document) {}

    QByteArray bytes(std::uint32_t id) const {
        const QByteArrayView stream = document_.stream();
        const auto entry = this->entry(id);
        if (!entry) return {};
        if (entry->holdsBlip()) {
            const auto blip = ReadRecord(stream, entry->blipAt, entry->end);
            return blip ? PictureOfBlip(stream, *blip) : QByteArray();
        }
        const auto pictures = document_.compound().rootStreamRanges(kPicturesStream);
        // The BLIP's header says how long it is; then the BLIP is read whole.
        const auto header = pictures ? (*pictures)(entry->delayOffset, Record::kHeaderSize) : std::nullopt;
        const auto bytes = header ? (*pictures)(entry->delayOffset, Record::kHeaderSize + qFromLittleEndian<quint32>(header->constData() + 4))
                                  : std::nullopt;
        const auto blip = bytes ? ReadRecord(*bytes, 0) : std::nullopt;
        return blip ? PictureOfBlip(*bytes, *blip) : QByteArray();
    }

    // Whether the BLIP is of a kind bytes() gives, known from its header alone.
    bool holdsPicture(std::uint32_t id) const {
        const QByteArrayView stream = document_.stream();
        const auto entry = this->entry(id);
        if (!entry) return false;
        if (entry->holdsBlip()) {
            const auto blip = ReadRecord(stream, entry->blipAt, entry->end);
            return blip && IsPictureBlip(blip->type);
        }
        const auto pictures = document_.compound().rootStreamRanges(kPicturesStream);
        const auto header = pictures ? (*pictures)(entry->delayOffset, Record::kHeaderSize) : std::nullopt;
        return header && IsPictureBlip(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(header->constData()) + 2));
    }

private:
    struct Entry : BlipStoreEntry {
        qsizetype end;  // where the entry's record ends in the stream
    };
    std::optional<Entry> entry(std::uint32_t id) const {
        const QByteArrayView stream = document_.stream();
        const std::vector<Record>& entries = document_.blipStoreEntries();
        if (id == 0 || id > entries.size()) return std::nullopt;
        const Record& record = entries[id - 1];
        const auto entry = BlipStoreEntry::Read(stream, record);
        if (!entry) return std::nullopt;
        return Entry{*entry, record.end()};
    }

    const Document& document_;
};

// --- The source -------------------------------------------------------------------------------

class BinarySlideBackground : public BackgroundSource {
public:
    BinarySlideBackground(std::shared_ptr<const Document> document, int slide)
        : document_(std::move(document)), blips_(*document_) {
        const Document& doc = *document_;
        if (slide < 0 || slide >= int(doc.slides().size()))
            throw Failure(FailureKind::Other, QStringLiteral("The slide is no longer in the presentation."));
        const SheetReader reader(doc);
        const Record& sheet = doc.slides()[std::size_t(slide)].record;
        // The sheet whose background shows, and the one whose colour scheme is in force (the
        // slide's scheme colours its master's background too).
        const bool own = !reader.atom(sheet).followsMasterBackground();
        Record shown = sheet, schemeSheet = sheet;
        for (int step = 0; step < kMaxMasterSteps && reader.atom(shown).followsMasterBackground(); ++step) {
            const auto master = reader.masterOf(shown);
            if (!master) break;
            shown = *master;
        }
        for (int step = 0;
             step < kMaxMasterSteps && (reader.atom(schemeSheet).followsMasterScheme() || !reader.scheme(schemeSheet));
             ++step) {
            const auto master = reader.masterOf(schemeSheet);
            if (!master) break;
            schemeSheet = *master;
        }
        const auto shape = reader.backgroundShape(shown);
        if (!shape) throw Unreadable(doc, QStringLiteral("it has no background shape"));
        const Properties properties = reader.fillProperties(*shape);
        FillWriter writer(doc, reader.scheme(schemeSheet), properties);
        writer.blipBytes = [this](std::uint32_t id) { return picture(id); };
        describe(writer, own ? slide_ : master_, own ? master_ : slide_);
        AppendIdentityColorMap(colorMap_);
        AppendRoot(theme_, kDrawingMl, "theme", {kDrawingMl});
        for (const auto& [id, blip] : blipIds_)
            if (!blips_.holdsPicture(blip)) throw Unreadable(doc, QStringLiteral("its picture cannot be read"));
    }

    pugi::xml_node SlideCommonData() override { return slide_.document_element().first_child(); }
    void MarkSlideChanged() override { throw Unchangeable(); }
    pugi::xml_node LayoutCommonData() override { return {}; }
    pugi::xml_node MasterCommonData() override { return master_.document_element().first_child(); }
    pugi::xml_node ColorMap() override { return colorMap_.document_element(); }
    pugi::xml_node Theme() override { return theme_.document_element(); }
    QByteArray ImageBytes(pugi::xml_node, const QString& relationshipId) override {
        const auto found = blipIds_.find(relationshipId);
        return found == blipIds_.end() ? QByteArray() : picture(found->second);
    }
    ImageOrigin ImageOriginOf(pugi::xml_node, const QString& relationshipId) override {
        if (!blipIds_.count(relationshipId)) return {};
        return {document_, relationshipId};
    }
    QString AddSlideImage(const QByteArray&, const QString&) override { throw Unchangeable(); }

private:
    // The background on the sheet that shows it, none on the other.
    void describe(FillWriter& writer, pugi::xml_document& shown, pugi::xml_document& other) {
        const pugi::xml_node shownData = AppendSheet(shown);
        const pugi::xml_node backgroundProperties =
            AppendElement(AppendElement(shownData, kPresentationMl, "bg"), kPresentationMl, "bgPr");
        writer.append(backgroundProperties, blipIds_);
        AppendDrawing(backgroundProperties, "effectLst");
        AppendElement(shownData, kPresentationMl, "spTree");
        AppendElement(AppendSheet(other), kPresentationMl, "spTree");
    }
    static Failure Unchangeable() {
        return Failure(FailureKind::Other,
            QStringLiteral("The background of a PowerPoint 97-2003 slide cannot be changed: its slides "
                           "are kept as the source has them."));
    }
    QByteArray picture(std::uint32_t id) const { return blips_.bytes(id); }

    std::shared_ptr<const Document> document_;
    BlipStore blips_;
    std::map<QString, std::uint32_t> blipIds_;  // relationship id -> BLIP id
    pugi::xml_document slide_, master_, colorMap_, theme_;
};

}  // namespace

namespace {

// (r * 11 + g * 16 + b * 5) / 32, the usual grey weights, of a BGR triple.
bool IsDark(const uchar* bgr) { return (bgr[2] * 11 + bgr[1] * 16 + bgr[0] * 5) / 32 < 128; }

}  // namespace

std::optional<std::array<std::uint8_t, 8>> PatternCellOf(const QByteArray& bitmap) {
    constexpr qsizetype kFileHeader = 14, kInfoHeader = 40;
    if (!bitmap.startsWith("BM") || bitmap.size() < kFileHeader + kInfoHeader) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bitmap.constData());
    const qsizetype pixelsAt = qFromLittleEndian<quint32>(p + 10);
    const auto* info = p + kFileHeader;
    const qsizetype infoSize = qFromLittleEndian<quint32>(info);
    const auto width = qFromLittleEndian<qint32>(info + 4), height = qFromLittleEndian<qint32>(info + 8);
    const qsizetype bitCount = qFromLittleEndian<quint16>(info + 14);
    const auto compression = qFromLittleEndian<quint32>(info + 16);
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    const qsizetype colours = indexed ? qsizetype(1) << bitCount : 0;
    const qsizetype rowBytes = (8 * bitCount + 31) / 32 * 4;
    if (width != 8 || (height != 8 && height != -8) || (!indexed && bitCount != 24 && bitCount != 32) ||
        compression != 0 || infoSize < kInfoHeader || kFileHeader + infoSize + 4 * colours > pixelsAt ||
        pixelsAt + 8 * rowBytes > bitmap.size())
        return std::nullopt;
    const uchar* palette = p + kFileHeader + infoSize;  // BGR0 entries
    std::array<std::uint8_t, 8> cell{};
    for (qsizetype y = 0; y < 8; ++y) {
        const qsizetype stored = height > 0 ? 7 - y : y;  // rows bottom-up unless the height is negative
        const uchar* row = p + pixelsAt + stored * rowBytes;
        for (qsizetype x = 0; x < 8; ++x) {
            const uchar* bgr = row + x * (bitCount / 8);
            if (indexed) {
                const qsizetype bit = x * bitCount;
                const qsizetype index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1);
                bgr = palette + 4 * index;
            }
            if (IsDark(bgr)) cell[std::size_t(y)] |= std::uint8_t(0x80 >> x);
        }
    }
    return cell;
}

SlideDrawing ReadSlideDrawing(const Document& document, int slide) {
    if (slide < 0 || slide >= int(document.slides().size()))
        throw Failure(FailureKind::Other, QStringLiteral("The slide is no longer in the presentation."));
    const SheetReader reader(document);
    const Record& sheet = document.slides()[std::size_t(slide)].record;
    SlideDrawing drawing;
    const SlideAtom atom = reader.atom(sheet);
    drawing.followsMasterBackground = atom.followsMasterBackground();
    drawing.showsMasterShapes = atom.followsMasterObjects();
    drawing.shapes = int(reader.shapes(sheet).size());
    try {
        if (const auto master = reader.masterOf(sheet))
            for (const Record& shape : reader.shapes(*master))
                if (!reader.isPlaceholder(shape)) drawing.masterDrawsShapes = true;
    } catch (const Failure&) {
        drawing.masterDrawsShapes = true;  // a master that cannot be read may draw anything
    }
    return drawing;
}

std::shared_ptr<BackgroundSource> MakeSlideBackground(std::shared_ptr<const Document> document, int slide) {
    return std::make_shared<BinarySlideBackground>(std::move(document), slide);
}

}  // namespace drennic::engine::binary
