#include "sniff/Sniff.h"

#include "sniff/CompoundSniff.h"
#include "sniff/FlatSniff.h"
#include "sniff/ZipSniff.h"

#include "core/InputFile.h"

namespace drennic::sniff {

namespace {

constexpr QByteArrayView kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr QByteArrayView kZipSignature("PK\x03\x04", 4);

}  // namespace

Sniffed SniffFile(const InputFile& file) {
    if (!file.isOpen()) return {};
    // A ZIP or compound file is read by its own library, so only the signature is read here.
    const QByteArray signature = file.readAt(0, kCompoundSignature.size());
    if (signature.startsWith(kCompoundSignature)) return SniffCompoundFile(file);
    if (signature.startsWith(kZipSignature)) return SniffZipFile(file);
    return SniffFlat(file.readAt(0, kFlatHeadLength));
}

Sniffed SniffFile(const QString& path) { return SniffFile(*InputFile::Open(path)); }

Sniffed SniffBytes(QByteArrayView bytes) {
    if (bytes.startsWith(kCompoundSignature)) return SniffCompoundBytes(bytes);
    if (bytes.startsWith(kZipSignature)) return SniffZipBytes(bytes);
    return SniffFlat(bytes);
}

}  // namespace drennic::sniff
