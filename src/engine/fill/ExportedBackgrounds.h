#pragma once

// Background pictures this process wrote, remembered so that one given back to a slide that shows
// the same background is recognised without decoding and comparing its pixels. A record holds
// the SHA-256 of the file's bytes and a fingerprint of everything the rendering read: the
// effective fill and its bgRef colour, the colour map, the theme's colour scheme, the bytes of the
// pictures the fill refers to, the slide size and the picture size. Anything that differs (the
// file changed, another background, another size) means "not recognised", never "different".

#include "engine/fill/BackgroundSource.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace drennic::engine {

// Renders the slide's background at `pixels`, writes it to `fileName` as PNG and remembers the
// file. False when the picture cannot be drawn or the file cannot be written.
bool ExportBackgroundPng(BackgroundSource& source, QSize pixels, const QString& fileName);

// True when `bytes` (just read from `fileName`) are what ExportBackgroundPng last wrote there,
// for a background that draws exactly like the one `source` shows now.
bool IsUnchangedExportOf(BackgroundSource& source, const QString& fileName, const QByteArray& bytes);

// The PNG bytes written for a rendered background: fast compression, since the file is usually
// read back at once and its size matters less than the time spent encoding it.
QByteArray EncodeBackgroundPng(const QImage& image);

}  // namespace drennic::engine
