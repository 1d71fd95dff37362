#pragma once

// Background pictures this process wrote, remembered so that one given back to a slide that shows
// the same background is recognised without decoding and comparing its pixels. A record holds
// the size and CRC-32 of the file's bytes and a fingerprint of everything the rendering read: the
// effective fill and its bgRef colour, the colour map, the theme's colour scheme, the bytes of the
// pictures the fill refers to, the slide size and the picture size. Anything that differs (the
// file changed, another background, another size) means "not recognised", never "different".
// The records and the kept exports are process-wide, each behind its own lock: every slot of a
// batch exports and recognises through them.

#include "engine/fill/BackgroundSource.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

namespace drennic::engine {

// Renders the slide's background at `pixels`, writes it to `fileName` as PNG and remembers the
// file. False when the picture cannot be drawn or the file cannot be written. A background drawn
// for an earlier export (the same fingerprint, see above) is not drawn again: that export's bytes
// are written, while a bounded number of them are kept.
bool ExportBackgroundPng(BackgroundSource& source, QSize pixels, const QString& fileName);

// How many backgrounds ExportBackgroundPng has drawn in this process (not those it wrote again).
std::uint64_t BackgroundsDrawnForExport();

// True when the file (`file`, opened from `fileName`; read from its start) holds what
// ExportBackgroundPng last wrote there, for a background that draws exactly like the one `source`
// shows now. Reads the file in pieces: a full-size export is never held in memory.
bool IsUnchangedExportOf(BackgroundSource& source, const QString& fileName, QIODevice& file);

// True when `bytes` (just read from `fileName`) are what ExportBackgroundPng last wrote there.
bool IsExportedFile(const QString& fileName, const QByteArray& bytes);

// A compressed PNG, for a picture that stays in a presentation.
QByteArray CompactPng(const QImage& image);

}  // namespace drennic::engine
