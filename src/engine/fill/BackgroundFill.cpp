#include "engine/fill/BackgroundFill.h"

#include "core/Failure.h"
#include "engine/fill/Colors.h"
#include "engine/fill/EffectiveBackground.h"
#include "engine/fill/ExportedPictures.h"
#include "engine/fill/FillCodes.h"
#include "engine/fill/FillXml.h"
#include "engine/fill/GradientFill.h"
#include "engine/opc/Xml.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace drennic::engine {
namespace {

using namespace fill;
using namespace opc;
using model::kGradientOneColor;
using model::kGradientPresetColors;
using model::kGradientTwoColors;

enum class Kind { None, Solid, Pattern, Gradient, Texture, Picture };

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;

Kind KindOf(pugi::xml_node fill) {
    std::string_view name = LocalName(fill);
    if (!fill || name == "noFill" || name == "grpFill") return Kind::None;
    if (name == "solidFill") return Kind::Solid;
    if (name == "pattFill") return Kind::Pattern;
    if (name == "gradFill") return Kind::Gradient;
    return Child(fill, "tile") ? Kind::Texture : Kind::Picture;
}

// --- The fill -----------------------------------------------------------------------------

class SlideBackgroundFill : public model::Fill {
public:
    SlideBackgroundFill(std::shared_ptr<BackgroundSource> source, std::shared_ptr<const ExportedPictures> exported)
        : source_(std::move(source)), exported_(std::move(exported)) {
        if (!source_) throw Failure(FailureKind::Unreadable, QStringLiteral("The slide's background cannot be read: no slide given."));
    }

    int Visible() override { return Current() == Kind::None ? model::kFalse : model::kTrue; }

    void SetVisible(int truth) override {
        bool visible = truth != model::kFalse;
        if (visible == (Visible() == model::kTrue)) return;
        if (!visible) {
            Replace("noFill");
            return;
        }
        int fore = ForeColor();
        AppendColor(Replace("solidFill"), {fore});
    }

    model::Rgb ForeColor() override {
        Reading r = Read();
        switch (KindOf(r.background.fill)) {
        case Kind::Solid:
            return Rgb(ColorChild(r.background.fill), r.colors, kBlack);
        case Kind::Pattern:
            return Rgb(ColorChild(Child(r.background.fill, "fgClr")), r.colors, kBlack);
        case Kind::Gradient: {
            GradientReading g = ReadGradient(r.background.fill, r.colors);
            return g.stops.empty() ? kBlack : Rgb(g.stops[g.foreIndex].color, r.colors, kBlack);
        }
        default:
            return Rgb(r.background.placeholder, r.colors, kBlack);
        }
    }

    void SetForeColor(model::Rgb color) override {
        color &= 0xFFFFFF;
        if (color == ForeColor()) return;
        pugi::xml_node properties = OwnBackgroundProperties(*source_);
        pugi::xml_node fill = FillOf(properties);
        switch (KindOf(fill)) {
        case Kind::Solid:
            ReplaceColor(fill, color);
            break;
        case Kind::Pattern:
            ReplaceColor(PatternColor(fill, "fgClr"), color);
            break;
        case Kind::Gradient:
            RecolorGradient(fill, color, true);
            break;
        default:
            AppendColor(ReplaceFill(properties, "solidFill"), {color});
            break;
        }
        source_->MarkSlideChanged();
    }

    model::Rgb BackColor() override {
        Reading r = Read();
        switch (KindOf(r.background.fill)) {
        case Kind::Pattern:
            return Rgb(ColorChild(Child(r.background.fill, "bgClr")), r.colors, kWhite);
        case Kind::Gradient: {
            GradientReading g = ReadGradient(r.background.fill, r.colors);
            return g.stops.empty() ? kWhite : Rgb(g.stops[g.backIndex].color, r.colors, kWhite);
        }
        default:
            return kWhite;
        }
    }

    // Only patterns and gradients hold a second colour; other fills keep theirs unchanged.
    void SetBackColor(model::Rgb color) override {
        color &= 0xFFFFFF;
        Kind kind = Current();
        if (color == BackColor() || (kind != Kind::Pattern && kind != Kind::Gradient)) return;
        pugi::xml_node fill = FillOf(OwnBackgroundProperties(*source_));
        if (kind == Kind::Pattern)
            ReplaceColor(PatternColor(fill, "bgClr"), color);
        else
            RecolorGradient(fill, color, false);
        source_->MarkSlideChanged();
    }

    double Transparency() override {
        Reading r = Read();
        pugi::xml_node fill = r.background.fill;
        switch (KindOf(fill)) {
        case Kind::Solid:
            return Rounded(1 - ResolveAlpha(ColorChild(fill), r.colors));
        case Kind::Pattern:
            return Rounded(1 - ResolveAlpha(ColorChild(Child(fill, "fgClr")), r.colors));
        case Kind::Gradient: {
            std::vector<Stop> stops = StopsOf(fill);
            return stops.empty() ? 0.0 : Rounded(1 - ResolveAlpha(stops.front().color, r.colors));
        }
        case Kind::Texture:
        case Kind::Picture: {
            pugi::xml_node modFix = Child(Child(fill, "blip"), "alphaModFix");
            return modFix ? Rounded(1 - modFix.attribute("amt").as_double(100000) / 100000.0) : 0.0;
        }
        default:
            return 0.0;
        }
    }

    void SetTransparency(double value) override {
        if (!(value >= 0 && value <= 1))
            throw Failure(FailureKind::Other, QStringLiteral("The transparency %1 is outside 0 to 1.").arg(value));
        if (std::abs(value - Transparency()) < 1e-9 || Current() == Kind::None) return;
        pugi::xml_node fill = FillOf(OwnBackgroundProperties(*source_));
        switch (KindOf(fill)) {
        case Kind::Solid:
            SetAlpha(ColorChild(fill), value);
            break;
        case Kind::Pattern:
            for (const char* which : {"fgClr", "bgClr"}) {
                pugi::xml_node container = PatternColor(fill, which);
                if (!ColorChild(container)) ReplaceColor(container, which[0] == 'f' ? kBlack : kWhite);
                SetAlpha(ColorChild(container), value);
            }
            break;
        case Kind::Gradient:
            for (const Stop& stop : StopsOf(fill)) SetAlpha(stop.color, value);
            break;
        default:
            SetPictureOpacity(Child(fill, "blip"), value);
            break;
        }
        source_->MarkSlideChanged();
    }

    int Type() override {
        switch (Current()) {
        case Kind::Solid:
            return model::kFillSolid;
        case Kind::Pattern:
            return model::kFillPatterned;
        case Kind::Gradient:
            return model::kFillGradient;
        case Kind::Texture:
            return model::kFillTextured;
        case Kind::Picture:
            return model::kFillPicture;
        default:
            return model::kFillBackground;
        }
    }

    int TextureType() override {
        if (Current() != Kind::Texture) return kMixed;
        return PresetTexture() > 0 ? model::kTexturePreset : model::kTextureUserDefined;
    }

    int PresetTexture() override {
        Reading r = Read();
        if (KindOf(r.background.fill) != Kind::Texture) return kMixed;
        pugi::xml_node blip = Child(r.background.fill, "blip");
        pugi::xml_attribute embed = AttributeByLocalName(blip, "embed");
        if (!embed) return kMixed;
        int preset = IdentifyPresetTexture(source_->ImageBytes(blip, QString::fromUtf8(embed.value())));
        return preset > 0 ? preset : kMixed;
    }

    int Pattern() override {
        Reading r = Read();
        if (KindOf(r.background.fill) != Kind::Pattern) return kMixed;
        return PatternCode(r.background.fill.attribute("prst").value());
    }

    int GradientColorType() override {
        Reading r = Read();
        return IsGradient(r) ? ReadGradient(r.background.fill, r.colors).colorType : kMixed;
    }
    int GradientStyle() override {
        Reading r = Read();
        return IsGradient(r) ? ReadGradient(r.background.fill, r.colors).geometry.style : kMixed;
    }
    int GradientVariant() override {
        Reading r = Read();
        return IsGradient(r) ? ReadGradient(r.background.fill, r.colors).geometry.variant : kMixed;
    }

    int PresetGradientType() override {
        Reading r = Read();
        if (!IsGradient(r)) return kMixed;
        std::vector<GradientStop> stops;
        for (const Stop& stop : StopsOf(r.background.fill)) {
            stops.push_back({stop.position, static_cast<uint32_t>(ResolveColor(stop.color, r.colors).rgb())});
        }
        return IdentifyPresetGradient(stops);
    }

    double GradientDegree() override {
        Reading r = Read();
        if (!IsGradient(r)) return 0.0;
        GradientReading g = ReadGradient(r.background.fill, r.colors);
        if (g.stops.size() < 2) return 0.5;
        // The stop farthest from the fore stop carries the degree.
        const Stop& other = g.foreIndex == 0 ? g.stops[g.backIndex] : g.stops.front();
        return DegreeBetween(ResolveColor(g.stops[g.foreIndex].color, r.colors), ResolveColor(other.color, r.colors));
    }

    void PresetTextured(int presetTexture) override {
        QByteArray image = PresetTextureImage(presetTexture);
        if (image.isEmpty()) throw Failure(FailureKind::Other, QStringLiteral("%1 is not a preset texture (1 to 24).").arg(presetTexture));
        if (Current() == Kind::Texture && PresetTexture() == presetTexture) return;
        WritePicture(source_->AddSlideImage(image, QStringLiteral("png")), true);
    }

    void Solid() override {
        if (Current() == Kind::Solid) return;
        int fore = ForeColor();
        AppendColor(Replace("solidFill"), {fore});
    }

    void UserPicture(const QString& pictureFile) override {
        // The background's own picture, exported and given back, is already what it shows.
        if (IsExportOfShownPicture(pictureFile)) return;
        QFile file(pictureFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(FailureKind::Unreadable, QStringLiteral("The picture \"%1\" cannot be read: %2").arg(pictureFile, file.errorString()));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw Failure(FailureKind::Unreadable, QStringLiteral("The picture \"%1\" cannot be read: %2").arg(pictureFile, file.errorString()));
        const QString extension = ImageExtension(bytes);
        if (extension == QLatin1String("bin"))
            throw Failure(FailureKind::Other,
                QStringLiteral("The file \"%1\" is not a picture that can be used as a background.").arg(pictureFile));
        WritePicture(source_->AddSlideImage(bytes, extension), false);
    }

    void Patterned(int pattern) override {
        const char* preset = PatternPreset(pattern);
        if (!preset) throw Failure(FailureKind::Other, QStringLiteral("%1 is not a pattern (1 to 54).").arg(pattern));
        Kind kind = Current();
        if (kind == Kind::Pattern && Pattern() == pattern) return;
        if (kind == Kind::Pattern) {
            FillOf(OwnBackgroundProperties(*source_)).attribute("prst").set_value(preset);
            source_->MarkSlideChanged();
            return;
        }
        int fore = ForeColor(), back = BackColor();
        pugi::xml_node fill = Replace("pattFill");
        fill.append_attribute("prst") = preset;
        AppendColor(AppendElement(fill, "fgClr"), {fore});
        AppendColor(AppendElement(fill, "bgClr"), {back});
    }

    void TwoColorGradient(int style, int variant) override {
        ValidateGradient(style, variant);
        if (SameGradient(kGradientTwoColors, style, variant)) return;
        std::vector<NewStop> stops = TwoColorStops(style, variant, {ForeColor()}, {BackColor()});
        WriteGradient(Replace("gradFill"), style, variant, stops);
    }

    void PresetGradient(int style, int variant, int presetGradientType) override {
        ValidateGradient(style, variant);
        if (SameGradient(kGradientPresetColors, style, variant) && PresetGradientType() == presetGradientType) return;
        const std::vector<GradientStop>* preset = PresetGradientStops(presetGradientType);
        if (!preset) throw Failure(FailureKind::Other, QStringLiteral("%1 is not a preset gradient (1 to 24).").arg(presetGradientType));
        std::vector<NewStop> stops;
        for (const GradientStop& stop : *preset) {
            int rgb = static_cast<int>(((stop.rgb & 0xFF) << 16) | (stop.rgb & 0xFF00) | ((stop.rgb >> 16) & 0xFF));
            stops.push_back({stop.position, {rgb}});
        }
        // Preset colours run in their own order; the mirrored variants draw like variants 1 and 2.
        WriteGradient(Replace("gradFill"), style, variant > 2 ? variant - 2 : variant, stops);
    }

    void OneColorGradient(int style, int variant, double degree) override {
        ValidateGradient(style, variant);
        if (!(degree >= 0 && degree <= 1))
            throw Failure(FailureKind::Other, QStringLiteral("The gradient degree %1 is outside 0 to 1.").arg(degree));
        if (SameGradient(kGradientOneColor, style, variant) && std::abs(GradientDegree() - degree) < 1e-9) return;
        NewColor fore{ForeColor()};
        NewColor back = DegreeColor(fore, degree);
        WriteGradient(Replace("gradFill"), style, variant, TwoColorStops(style, variant, fore, back));
    }

private:
    struct Reading {
        EffectiveBackground background;
        ColorContext colors;
    };

    Reading Read() {
        EffectiveBackground background = FindEffectiveBackground(*source_);
        return {background, ColorsFor(*source_, background)};
    }
    Kind Current() { return KindOf(FindEffectiveBackground(*source_).fill); }
    static bool IsGradient(const Reading& r) { return KindOf(r.background.fill) == Kind::Gradient; }

    static int Rgb(pugi::xml_node color, const ColorContext& colors, int fallback) {
        return color ? ToRgbCode(ResolveColor(color, colors)) : fallback;
    }
    static double Rounded(double value) { return std::round(value * 100000) / 100000; }

    bool SameGradient(int colorType, int style, int variant) {
        Reading r = Read();
        if (!IsGradient(r)) return false;
        GradientReading g = ReadGradient(r.background.fill, r.colors);
        return g.colorType == colorType && g.geometry.style == style && g.geometry.variant == variant;
    }

    // A new fill element of kind `localName` in the slide's own background, replacing whatever
    // fill it had; the slide is marked changed.
    pugi::xml_node Replace(const char* localName) {
        pugi::xml_node fill = ReplaceFill(OwnBackgroundProperties(*source_, false), localName);
        source_->MarkSlideChanged();
        return fill;
    }

    void RecolorGradient(pugi::xml_node gradFill, int rgb, bool fore) {
        GradientReading g = ReadGradient(gradFill, ColorsFor(*source_, {}));
        if (g.stops.empty()) return;
        int index = fore ? g.foreIndex : g.backIndex;
        bool mirroredEnds = g.stops.size() == 3 && index == 0 && (g.geometry.variant == 3 || g.geometry.variant == 4);
        ReplaceColor(g.stops[index].color.parent(), rgb);
        if (mirroredEnds) ReplaceColor(g.stops[2].color.parent(), rgb);
    }

    void SetPictureOpacity(pugi::xml_node blip, double transparency) {
        pugi::xml_node modFix = Child(blip, "alphaModFix");
        if (transparency <= 0) {
            blip.remove_child(modFix);
            return;
        }
        if (!modFix) modFix = blip.prepend_child(Qualified(DrawingPrefix(blip), "alphaModFix").c_str());
        modFix.remove_attribute("amt");
        modFix.append_attribute("amt") = static_cast<int>(std::lround((1 - transparency) * 100000));
    }

    void WritePicture(const QString& relationshipId, bool tiled) {
        pugi::xml_node fill = Replace("blipFill");
        DeclareRelationshipNamespace(fill.parent().parent());
        fill.append_attribute("dpi") = 0;
        fill.append_attribute("rotWithShape") = "1";
        pugi::xml_node blip = AppendElement(fill, "blip");
        blip.append_attribute(Qualified(RelationshipPrefix(fill), "embed").c_str()) =
            relationshipId.toUtf8().constData();
        AppendElement(fill, "srcRect");
        if (!tiled) {
            AppendElement(AppendElement(fill, "stretch"), "fillRect");
            return;
        }
        pugi::xml_node tile = AppendElement(fill, "tile");
        for (const char* offset : {"tx", "ty"}) tile.append_attribute(offset) = 0;
        for (const char* scale : {"sx", "sy"}) tile.append_attribute(scale) = 100000;
        tile.append_attribute("flip") = "none";
        tile.append_attribute("algn") = "tl";
    }

    bool IsExportOfShownPicture(const QString& pictureFile) {
        if (!exported_) return false;
        const auto exported = exported_->Recall(pictureFile);
        const auto shown = exported ? ShownPicture(*source_) : std::nullopt;
        return shown && IsSameImage(*exported, *shown);
    }

    std::shared_ptr<BackgroundSource> source_;
    std::shared_ptr<const ExportedPictures> exported_;
};

}  // namespace

std::shared_ptr<model::Fill> MakeBackgroundFill(std::shared_ptr<BackgroundSource> source,
                                               std::shared_ptr<const ExportedPictures> exported) {
    return std::make_shared<SlideBackgroundFill>(std::move(source), std::move(exported));
}

int FollowMasterBackground(BackgroundSource& source) { return HasOwnBackground(source) ? model::kFalse : model::kTrue; }

void SetFollowMasterBackground(BackgroundSource& source, int truth) {
    bool follow = truth != model::kFalse;
    if (follow == !HasOwnBackground(source)) return;
    if (follow)
        RemoveOwnBackground(source);
    else
        OwnBackgroundProperties(source);
    source.MarkSlideChanged();
}

}  // namespace drennic::engine