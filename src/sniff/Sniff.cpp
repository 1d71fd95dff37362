#include "sniff/Sniff.h"

#include "sniff/CompoundSniff.h"
#include "sniff/FlatSniff.h"
#include "sniff/ZipSniff.h"

#include <QFile>

namespace drennic::sniff {

namespace {

constexpr QByteArrayView kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr QByteArrayView kZipSignature("PK\x03\x04", 4);

}  // namespace

Sniffed SniffFile(const QString& path) {
    QFile file(path);
    // Unbuffered: a ZIP or compound file is read by its own library, so only the signature is read here.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    const QByteArray signature = file.read(kCompoundSignature.size());
    if (signature.startsWith(kCompoundSignature)) return SniffCompoundFile(path);
    if (signature.startsWith(kZipSignature)) return SniffZipFile(path);
    return SniffFlat(signature + file.read(kFlatHeadLength - signature.size()));
}

Sniffed SniffBytes(QByteArrayView bytes) {
    if (bytes.startsWith(kCompoundSignature)) return SniffCompoundBytes(bytes);
    if (bytes.startsWith(kZipSignature)) return SniffZipBytes(bytes);
    return SniffFlat(bytes);
}

}  // namespace drennic::sniff
