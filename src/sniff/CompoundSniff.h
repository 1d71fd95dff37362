#pragma once

// Inside the sniff module: a compound file told by the names at the root of its directory, listed
// through libgsf. No stream is opened, so a large file costs its header, allocation table and
// directory.

#include "sniff/Sniff.h"

namespace drennic::sniff {

Sniffed SniffCompoundFile(const InputFile& file);
Sniffed SniffCompoundBytes(QByteArrayView bytes);

}  // namespace drennic::sniff
