#pragma once

// Inside the sniff module: a ZIP told by its entries, read through libzip: an OpenDocument file by
// its "mimetype" entry (stored or deflated), a package's format by the main content type its
// "[Content_Types].xml" names. Reads the directory and at most those two small entries.

#include "sniff/Sniff.h"

namespace drennic::sniff {

Sniffed SniffZipFile(const InputFile& file);
Sniffed SniffZipBytes(QByteArrayView bytes);

}  // namespace drennic::sniff
