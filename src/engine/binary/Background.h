#pragma once

// The background of a PowerPoint 97-2003 slide, read from its records: the SlideAtom's flags (the
// slide follows its master's background, shows its master's shapes) and the background shape of
// the slide's or master's drawing with its fill properties. The fill layer reports and exports it
// through a BackgroundSource that describes the fill as the equivalent DrawingML; that source is
// read-only, since a binary slide is kept as its source has it.

#include "engine/fill/BackgroundSource.h"
#include "engine/binary/Document.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace drennic::engine::binary {

// What the object model shows of a slide's drawing beside its fill.
struct SlideDrawing {
    bool followsMasterBackground = true;
    bool showsMasterShapes = true;
    int shapes = 0;                  // the slide's top-level shapes, its background shape left out
    bool masterDrawsShapes = false;  // its master holds shapes other than placeholders
};

// The 8x8 cell of a pattern's bitmap, a row of bits a byte (bit 7 the left pixel, set for a dark
// one), when the bitmap (a BMP file: a DIB after its file header) is the kind a pattern is: 8x8,
// uncompressed, of 1, 4 or 8 bits a pixel through its palette or of 24 or 32 bits. Nothing else is
// read: any other picture is a tile of its own.
std::optional<std::array<std::uint8_t, 8>> PatternCellOf(const QByteArray& bitmap);

// Throws Failure when the slide's records cannot be read.
SlideDrawing ReadSlideDrawing(const Document& document, int slide);

// The background the slide (a source position) shows: its own when it does not follow its master,
// else its master's. Throws Failure naming what it cannot read (a fill kind or colour this reader
// does not know, a picture outside the Pictures stream); the source's AddSlideImage and
// MarkSlideChanged fail.
std::shared_ptr<BackgroundSource> MakeSlideBackground(std::shared_ptr<const Document> document, int slide);

}  // namespace drennic::engine::binary
