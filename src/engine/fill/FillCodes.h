#pragma once

// The codes the object model uses for DrawingML fills: pattern numbers for a:prstFill presets,
// gradient style/variant for a:lin and a:path, preset gradients and preset textures.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace drennic::engine::fill {

// "Mixed": a value that matches none of the presets.
inline constexpr int kMixed = -2;

// Pattern numbers 1..54 (5 %, 10 %, ..., diagonal cross), one per ST_PresetPatternVal value.
int PatternCode(std::string_view preset);  // an absent preset is 5 % (1)
const char* PatternPreset(int code);       // nullptr for an unknown number
// The 8x8 cell of a preset: bit 7 of row 0 is the top-left pixel; set bits take the fore colour.
std::array<uint8_t, 8> PatternCell(std::string_view preset);

// Gradient styles and variants.
enum GradientStyle : int {
    kHorizontal = 1,
    kVertical = 2,
    kDiagonalUp = 3,
    kDiagonalDown = 4,
    kFromCorner = 5,
    kFromTitle = 6,
    kFromCenter = 7,
};
struct GradientGeometry {
    int style = kHorizontal;
    int variant = 1;
};
// a:lin @ang in degrees; `mirrored` when the stops run A-B-A.
GradientGeometry LinearGeometry(double degrees, bool mirrored);
// a:path focus: the fillToRect insets as fractions.
GradientGeometry PathGeometry(double left, double top, double right, double bottom);
// Writing: the a:lin angle (degrees) for a linear style and variant.
double LinearAngle(int style, int variant);
// Writing: the fillToRect insets (1000ths of a percent) for a path style and variant.
std::array<int, 4> PathFocus(int style, int variant);
bool IsLinearStyle(int style);

// Preset gradients 1..24 (early sunset .. sapphire), as this engine draws them.
struct GradientStop {
    int position;  // 0..100000
    uint32_t rgb;  // 0xRRGGBB
};
const std::vector<GradientStop>* PresetGradientStops(int presetType);
// The preset whose stops these are, or kMixed.
int IdentifyPresetGradient(const std::vector<GradientStop>& stops);

// Preset textures 1..24 (papyrus .. medium wood): small tiles this engine generates, as PNG, made
// only when a texture is set or a picture is a PNG of a tile's size and kind. Made once for the
// process, by whichever thread asks first (std::call_once), then only read.
QByteArray PresetTextureImage(int presetTexture);
// The preset texture whose image these bytes are, or 0.
int IdentifyPresetTexture(const QByteArray& imageBytes);

}  // namespace drennic::engine::fill
