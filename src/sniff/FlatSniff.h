#pragma once

// Inside the sniff module: a flat OpenDocument file told by the type its root element names
// (office:mimetype), from the start of the file. Nothing past the root element's start tag is read.

#include "sniff/Sniff.h"

namespace drennic::sniff {

// How much of the file's start is looked at for the root element.
inline constexpr qsizetype kFlatHeadLength = qsizetype(64) << 10;

Sniffed SniffFlat(QByteArrayView head);

}  // namespace drennic::sniff
