/*
 * Classifies a file by its leading bytes: the signature picks the compound, ZIP or XML branch, and
 * that branch looks for the marks that tell its kinds apart. Nothing is parsed in full; stream
 * names and the XML type attribute are found by plain byte search. The file variant first peeks at
 * the signature to decide how much to read, then hands the bytes to the same classifier.
 */
#include "office/ContentSniff.h"

#include <QFile>
#include <QtEndian>

namespace drennic::office {

namespace {

constexpr char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr char kZipSignature[] = "PK\x03\x04";
constexpr char kPresentationMime[] = "application/vnd.oasis.opendocument.presentation";

// Directory entries name their streams in UTF-16LE.
QByteArray Utf16Name(const char* name) {
    // Each ASCII character is followed by a zero byte. No terminator is added, so a longer stream
    // name that contains this one matches too.
    QByteArray out;
    for (const char* c = name; *c; ++c) out.append(*c).append('\0');
    return out;
}

bool HasStream(QByteArrayView bytes, const char* name) { return bytes.indexOf(Utf16Name(name)) >= 0; }

PresentationContent SniffCompound(QByteArrayView bytes) {
    // Encryption is tested first, so a deck that also shows a "PowerPoint Document" stream still
    // counts as encrypted.
    if (HasStream(bytes, "EncryptedPackage") || HasStream(bytes, "EncryptedSummary"))
        return PresentationContent::EncryptedCompound;
    // PowerPoint 97-2003 keeps its slides in "PowerPoint Document", PowerPoint 4 in "PP40".
    if (HasStream(bytes, "PowerPoint Document") || HasStream(bytes, "PP40"))
        return PresentationContent::LegacyPresentation;
    return PresentationContent::OtherCompound;
}

// An OpenDocument ZIP starts with its "mimetype" entry, stored, so the type is readable in place.
PresentationContent SniffZip(QByteArrayView bytes) {
    constexpr qsizetype kHeader = 30;
    if (bytes.size() < kHeader) return PresentationContent::Package;
    const auto* header = reinterpret_cast<const uchar*>(bytes.data());
    const quint16 method = qFromLittleEndian<quint16>(header + 8);
    const quint16 nameLength = qFromLittleEndian<quint16>(header + 26);
    const quint16 extraLength = qFromLittleEndian<quint16>(header + 28);
    // The length comes from the file, so it is capped at the bytes at hand to keep the slice in
    // range.
    const QByteArrayView name = bytes.sliced(kHeader, qMin<qsizetype>(nameLength, bytes.size() - kHeader));
    if (method != 0 || name != QByteArrayView("mimetype")) return PresentationContent::Package;
    // With the 8-letter name "mimetype" and no extra field the content starts at 30 + 8 + 0 = 38.
    const qsizetype data = kHeader + nameLength + extraLength;
    if (data >= bytes.size()) return PresentationContent::Package;
    // A prefix test, so the template type, which only adds "-template", is accepted as well.
    return bytes.sliced(data).startsWith(QByteArrayView(kPresentationMime)) ? PresentationContent::OpenDocument
                                                                            : PresentationContent::Package;
}

// A flat OpenDocument file names its type on the root element: office:mimetype="...presentation".
PresentationContent SniffXml(QByteArrayView bytes) {
    const QByteArrayView head = bytes.first(qMin<qsizetype>(bytes.size(), 64 << 10));
    const QByteArray attribute = QByteArray("mimetype=\"") + kPresentationMime;
    return head.indexOf(attribute) >= 0 ? PresentationContent::FlatOpenDocument : PresentationContent::Unknown;
}

bool LooksLikeXml(QByteArrayView bytes) {
    // trimmed() does not remove a byte order mark, so its three bytes are cut off before the test
    // for "<".
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    return bytes.trimmed().startsWith("<");
}

}  // namespace

PresentationContent SniffPresentationContent(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView(kOleSignature, 8))) return SniffCompound(bytes);
    if (bytes.startsWith(QByteArrayView(kZipSignature, 4))) return SniffZip(bytes);
    if (LooksLikeXml(bytes.first(qMin<qsizetype>(bytes.size(), 1024)))) return SniffXml(bytes);
    return PresentationContent::Unknown;
}

PresentationContent SniffPresentationFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return PresentationContent::Unknown;
    // Peeking leaves the read position at 0, so the read below still delivers the signature.
    const QByteArray head = file.peek(8);
    const bool compound = head.startsWith(QByteArrayView(kOleSignature, 8));
    // Stream names can lie far into a compound file, hence up to 64 MiB for it; 64 KiB do for the
    // others.
    return SniffPresentationContent(file.read(compound ? kSniffLength : 64 << 10));
}

bool NeedsOffice(PresentationContent content) {
    return content == PresentationContent::LegacyPresentation || content == PresentationContent::OpenDocument ||
           content == PresentationContent::FlatOpenDocument;
}

}  // namespace drennic::office
