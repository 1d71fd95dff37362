#pragma once

// Background.Fill of a slide over its package XML, and FollowMasterBackground.
//
// Reading gives the effective fill (the slide's own background, else its layout's, else its
// master's; bgRef resolved through the theme) as the model's codes. Writing goes to the slide's
// own <p:bg><p:bgPr> and marks the slide changed. Setting a fill to what it already holds
// (the same colour, pattern, gradient, texture or transparency) leaves the XML untouched, so a
// pasted copy of a slide stays an exact copy when its source's fill is applied to it again.
//
// Codes (see FillCodes.h for the tables):
// - Type: 1 a:solidFill, 2 a:pattFill, 3 a:gradFill, 4 a:blipFill with a:tile (texture),
//   6 a:blipFill stretched (picture), 5 a:noFill, a:grpFill and "no background".
// - TextureType: 1 for a tile this engine made by PresetTextured (recognised by its image),
//   else 2. PresetTexture: that preset, else -2. Pattern: 1..54 in the usual pattern order
//   (5 %, 10 %, ... diagonal cross), else -2.
// - GradientStyle/Variant from a:lin (nearest 45 degrees: 90/270 horizontal, 0/180 vertical,
//   45/225 diagonal up, 135/315 diagonal down; variant 2 the reversed angle, 3 and 4 the mirrored
//   three-stop forms) or a:path (focus in a corner: from corner 1..4; focus at the top: from
//   title; else from centre). GradientColorType: 1 when every stop has one base colour, 2 for two
//   stops or a mirrored three-stop gradient, else 3. GradientDegree (one colour): 0 black .. 0.5
//   the colour itself .. 1 white, from the lightness of the far stop.
// - ForeColor/BackColor: solid colour; pattern fg/bg; gradient first/last stop (the mirrored
//   variants: ends and middle). Fills without colours report the bgRef colour (else black) and
//   white.
//
// Writing: a new ForeColor on a fill without colours (picture, texture, none) makes it a solid
// fill of that colour; BackColor is kept only by patterns and gradients. Methods that replace the
// fill take the current ForeColor/BackColor. UserPicture leaves the fill alone when the file is
// the background's own picture as Export wrote it (see ExportedPictures.h), not written since;
// otherwise it embeds the file, a picture known by its header and never decoded, as a stretched
// picture.

#include "engine/fill/BackgroundSource.h"
#include "engine/fill/ExportedPictures.h"
#include "model/ObjectModel.h"

#include <memory>

namespace drennic::engine {

// `exported`: what the job's slides exported, for UserPicture to recognise; may be null.
std::shared_ptr<model::Fill> MakeBackgroundFill(std::shared_ptr<BackgroundSource> source,
                                               std::shared_ptr<const ExportedPictures> exported);

// kTrue when the slide has no <p:bg> of its own, else kFalse.
int FollowMasterBackground(BackgroundSource& source);
// False gives a slide without a background of its own a copy of the one it shows (pictures
// re-embedded, theme references resolved), so it looks the same; True removes the slide's own
// background. Setting the value it already has changes nothing.
void SetFollowMasterBackground(BackgroundSource& source, int truth);

}  // namespace drennic::engine
