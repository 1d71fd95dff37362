#include "engine/fill/FillCodes.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <png.h>

namespace drennic::engine::fill {
namespace {

struct PatternEntry {
    const char* preset;
    std::array<uint8_t, 8> cell;
};

// Indexed by pattern number - 1, in the order of the pattern numbers.
constexpr PatternEntry kPatterns[] = {
    {"pct5", {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {"pct10", {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
    {"pct20", {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {"pct25", {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {"pct30", {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}},
    {"pct40", {0xAA, 0x55, 0xAA, 0x11, 0xAA, 0x55, 0xAA, 0x44}},
    {"pct50", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {"pct60", {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {"pct70", {0xEE, 0xBB, 0x55, 0xBB, 0xEE, 0xBB, 0x55, 0xBB}},
    {"pct75", {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB}},
    {"pct80", {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {"pct90", {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}},
    {"dkHorz", {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
    {"dkVert", {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}},
    {"dkDnDiag", {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}},
    {"dkUpDiag", {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}},
    {"smCheck", {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}},
    {"trellis", {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99}},
    {"ltHorz", {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {"ltVert", {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
    {"ltDnDiag", {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}},
    {"ltUpDiag", {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {"smGrid", {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
    {"dotDmnd", {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}},
    {"wdDnDiag", {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83}},
    {"wdUpDiag", {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1}},
    {"dashUpDiag", {0x11, 0x22, 0x44, 0x88, 0x00, 0x00, 0x00, 0x00}},
    {"dashDnDiag", {0x88, 0x44, 0x22, 0x11, 0x00, 0x00, 0x00, 0x00}},
    {"narVert", {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    {"narHorz", {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
    {"dashVert", {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08}},
    {"dashHorz", {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}},
    {"lgConfetti", {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}},
    {"lgGrid", {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"horzBrick", {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {"lgCheck", {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}},
    {"smConfetti", {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04}},
    {"zigZag", {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}},
    {"solidDmnd", {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}},
    {"diagBrick", {0x80, 0x40, 0x20, 0x10, 0x18, 0x24, 0x42, 0x81}},
    {"openDmnd", {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41}},
    {"plaid", {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0}},
    {"sphere", {0x77, 0x98, 0xF8, 0xF8, 0x77, 0x89, 0x8F, 0x8F}},
    {"weave", {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}},
    {"dotGrid", {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
    {"divot", {0x00, 0x20, 0x40, 0x20, 0x00, 0x04, 0x02, 0x04}},
    {"shingle", {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}},
    {"wave", {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03}},
    {"horz", {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"vert", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"cross", {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"dnDiag", {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
    {"upDiag", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {"diagCross", {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
};
constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);

// Angles (degrees) of variant 1 and variant 2 for the linear styles 1..4.
constexpr double kLinearAngles[4][2] = {{90, 270}, {0, 180}, {45, 225}, {135, 315}};

// Preset gradients, indexed by preset number - 1 (this engine's rendition of each).
const std::vector<GradientStop> kPresetGradients[] = {
    {{0, 0x000082}, {30000, 0x66008F}, {65000, 0xBA0066}, {90000, 0xFF0000}, {100000, 0xFF8200}},
    {{0, 0x000000}, {50000, 0x000040}, {75000, 0x400040}, {88000, 0x8F0040}, {100000, 0xF27300}},
    {{0, 0x000000}, {40000, 0x0A128C}, {70000, 0x181CC7}, {88000, 0x7005D4}, {100000, 0x8C3D91}},
    {{0, 0x5E9EFF}, {40000, 0x85C2FF}, {70000, 0xC4D6EB}, {100000, 0xFFEBFA}},
    {{0, 0xDCEBF5}, {20000, 0x83A7C3}, {50000, 0xFFFFFF}, {56000, 0x9C6563}, {100000, 0xEBDAD4}},
    {{0, 0x9C6563}, {30000, 0xFFCC99}, {70000, 0xFFEBCC}, {100000, 0xFFFFFF}},
    {{0, 0x03D4A8}, {25000, 0x21D6E0}, {75000, 0x0087E6}, {100000, 0x005CBF}},
    {{0, 0xCCCCFF}, {25000, 0x99CCFF}, {55000, 0x9999FF}, {100000, 0x99CCFF}},
    {{0, 0xFFF200}, {45000, 0xFF7A00}, {70000, 0xFF0300}, {100000, 0x4D0808}},
    {{0, 0x8488C4}, {53000, 0xD4DEFF}, {83000, 0xD4DEFF}, {100000, 0x96AB94}},
    {{0, 0xDDEBCF}, {50000, 0x9CB86E}, {100000, 0x156B13}},
    {{0, 0xEEC900}, {20000, 0x00A3F7}, {50000, 0x0077CC}, {80000, 0x00A3F7}, {100000, 0x1B8D3C}},
    {{0, 0xFBEAC7}, {18000, 0xFEE7F2}, {36000, 0xFAC77D}, {62000, 0xFBA97D}, {100000, 0xFBEAC7}},
    {{0, 0xFFEFD1}, {64000, 0xF0EBD5}, {100000, 0xD1C39F}},
    {{0, 0xD6B19C}, {30000, 0xD49E6C}, {70000, 0xA65528}, {100000, 0x663300}},
    {{0, 0xA603AB}, {21000, 0x0819FB}, {35000, 0x1A8D48}, {52000, 0xFFFF00}, {73000, 0xEE3F17}, {100000, 0xE81766}},
    {{0, 0xFF3399}, {25000, 0xFF6633}, {50000, 0xFFFF00}, {75000, 0x01A78F}, {100000, 0x3366FF}},
    {{0, 0xE6DCAC}, {12000, 0xE6D78A}, {30000, 0xC7AC4C}, {45000, 0xE6D78A}, {77000, 0xC7AC4C}, {100000, 0xE6DCAC}},
    {{0, 0xFBE4AE}, {13000, 0xBD922A}, {21000, 0xBD922A}, {63000, 0xFBE4AE}, {67000, 0xBD922A}, {100000, 0xFBE4AE}},
    {{0, 0x825600}, {13000, 0xFFA800}, {28000, 0x825600}, {42000, 0xFFA800}, {100000, 0x825600}},
    {{0, 0xFFFFFF}, {16000, 0x1F1F1F}, {50000, 0xFFFFFF}, {84000, 0x636363}, {100000, 0xFFFFFF}},
    {{0, 0xCBCBCB}, {13000, 0x5F5F5F}, {21000, 0x5F5F5F}, {63000, 0xFFFFFF}, {67000, 0xB2B2B2}, {100000, 0x292929}},
    {{0, 0xFFFFFF}, {7000, 0xE6E6E6}, {32000, 0x7D8496}, {47000, 0xE6E6E6}, {85000, 0x7D8496}, {100000, 0xE6E6E6}},
    {{0, 0x000082},
     {13000, 0x0047FF},
     {28000, 0x000082},
     {42000, 0x0047FF},
     {58000, 0x000082},
     {72000, 0x0047FF},
     {87000, 0x000082},
     {100000, 0x0047FF}},
};
constexpr int kPresetGradientCount = sizeof(kPresetGradients) / sizeof(kPresetGradients[0]);

// Preset textures: a base colour and a grain strength per preset, drawn as seeded noise.
struct TextureRecipe {
    uint32_t rgb;
    int grain;     // 0..255 amplitude of the noise
    bool streaks;  // wood-like horizontal streaks instead of speckles
};
constexpr TextureRecipe kTextures[] = {
    {0xD9CBA3, 40, false}, {0xE3DCC9, 30, false}, {0x5A7BA8, 50, false}, {0xC9B58A, 45, true},  {0x7FA7C9, 60, false},
    {0xB99A6B, 35, false}, {0xC8B796, 55, false}, {0xD8C9A0, 50, false}, {0x3F7A55, 70, true},  {0xE8E6E0, 40, true},
    {0x8A5A3C, 70, true},  {0x8C8C8C, 90, false}, {0xCFCFCF, 45, false}, {0xCBC5B3, 40, false}, {0xEAD9B0, 35, false},
    {0xF3EDDC, 15, false}, {0xA9C4E6, 30, false}, {0xF2C4D6, 30, false}, {0x8E6FA8, 60, false}, {0xE0D8C8, 60, false},
    {0xB28A5C, 80, false}, {0x6B4A2E, 60, true},  {0xB8874F, 50, true},  {0xA9753F, 55, true},
};
constexpr int kTextureCount = sizeof(kTextures) / sizeof(kTextures[0]);
constexpr int kTextureSide = 128;

// RGB rows of a tile, 3 bytes a pixel.
using Pixels = std::vector<std::uint8_t>;

QByteArray EncodePng(const Pixels& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kTextureSide;
    image.height = kTextureSide;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    bytes.resize(qsizetype(size));
    return bytes;
}

Pixels DrawTexture(const TextureRecipe& recipe, uint32_t seed) {
    Pixels rgb;
    rgb.reserve(std::size_t(kTextureSide) * kTextureSide * 3);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 24) & 0xFF) - 128;
    };
    std::vector<int> rowShift(kTextureSide);
    for (int& shift : rowShift) shift = next();
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            int noise =
                recipe.streaks ? (rowShift[y] + static_cast<int>(40 * std::sin((x + rowShift[y]) / 9.0))) / 2 : next();
            int delta = noise * recipe.grain / 128;
            for (int shift : {16, 8, 0})
                rgb.push_back(std::uint8_t(std::clamp<int>(int((recipe.rgb >> shift) & 0xFF) + delta, 0, 255)));
        }
    }
    return rgb;
}

const std::vector<QByteArray>& TextureImages() {
    static std::once_flag once;
    static std::vector<QByteArray> images;
    std::call_once(once, [] {
        for (int i = 0; i < kTextureCount; ++i) images.push_back(EncodePng(DrawTexture(kTextures[i], i + 1)));
    });
    return images;
}

// Whether the bytes can be one of the preset tiles: a PNG of their size, 8-bit RGB (its header).
bool CanBePresetTile(const QByteArray& bytes) {
    static const QByteArray kHeader = [] {
        QByteArray header("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        for (int side : {kTextureSide, kTextureSide})
            for (int shift : {24, 16, 8, 0}) header.append(char((side >> shift) & 0xFF));
        return header + QByteArray("\x08\x02", 2);
    }();
    return bytes.startsWith(kHeader);
}

}  // namespace

int PatternCode(std::string_view preset) {
    if (preset.empty()) return 1;
    for (int i = 0; i < kPatternCount; ++i)
        if (preset == kPatterns[i].preset) return i + 1;
    return 1;
}

const char* PatternPreset(int code) {
    return code >= 1 && code <= kPatternCount ? kPatterns[code - 1].preset : nullptr;
}

std::array<uint8_t, 8> PatternCell(std::string_view preset) { return kPatterns[PatternCode(preset) - 1].cell; }

GradientGeometry LinearGeometry(double degrees, bool mirrored) {
    int octant = static_cast<int>(std::lround(std::fmod(std::fmod(degrees, 360) + 360, 360) / 45)) % 8;
    static constexpr GradientGeometry kByOctant[8] = {
        {kVertical, 1}, {kDiagonalUp, 1}, {kHorizontal, 1}, {kDiagonalDown, 1},
        {kVertical, 2}, {kDiagonalUp, 2}, {kHorizontal, 2}, {kDiagonalDown, 2},
    };
    GradientGeometry geometry = kByOctant[octant];
    if (mirrored) geometry.variant += 2;
    return geometry;
}

GradientGeometry PathGeometry(double left, double top, double right, double bottom) {
    double x = (left + (1 - right)) / 2, y = (top + (1 - bottom)) / 2;
    bool nearLeft = x<0.25, nearRight = x> 0.75, nearTop = y<0.25, nearBottom = y> 0.75;
    if (nearLeft && nearTop) return {kFromCorner, 1};
    if (nearRight && nearTop) return {kFromCorner, 2};
    if (nearLeft && nearBottom) return {kFromCorner, 3};
    if (nearRight && nearBottom) return {kFromCorner, 4};
    if (nearTop) return {kFromTitle, 1};
    return {kFromCenter, 1};
}

bool IsLinearStyle(int style) { return style >= kHorizontal && style <= kDiagonalDown; }

double LinearAngle(int style, int variant) { return kLinearAngles[style - 1][(variant == 2 || variant == 4) ? 1 : 0]; }

std::array<int, 4> PathFocus(int style, int variant) {
    if (style == kFromCorner) {
        bool right = variant == 2 || variant == 4, bottom = variant >= 3;
        return {right ? 100000 : 0, bottom ? 100000 : 0, right ? 0 : 100000, bottom ? 0 : 100000};
    }
    if (style == kFromTitle) return {50000, 0, 50000, 100000};
    return {50000, 50000, 50000, 50000};
}

const std::vector<GradientStop>* PresetGradientStops(int presetType) {
    return presetType >= 1 && presetType <= kPresetGradientCount ? &kPresetGradients[presetType - 1] : nullptr;
}

int IdentifyPresetGradient(const std::vector<GradientStop>& stops) {
    for (int i = 0; i < kPresetGradientCount; ++i) {
        const std::vector<GradientStop>& preset = kPresetGradients[i];
        bool same = preset.size() == stops.size();
        for (size_t s = 0; same && s < stops.size(); ++s)
            same = preset[s].position == stops[s].position && preset[s].rgb == stops[s].rgb;
        if (same) return i + 1;
    }
    return kMixed;
}

QByteArray PresetTextureImage(int presetTexture) {
    if (presetTexture < 1 || presetTexture > kTextureCount) return {};
    return TextureImages()[presetTexture - 1];
}

int IdentifyPresetTexture(const QByteArray& imageBytes) {
    if (!CanBePresetTile(imageBytes)) return 0;  // other pictures never make the presets
    const std::vector<QByteArray>& images = TextureImages();
    for (int i = 0; i < kTextureCount; ++i)
        if (images[i] == imageBytes) return i + 1;
    return 0;
}

}  // namespace drennic::engine::fill
