#include "engine/binary/Records.h"

#include <QtEndian>

namespace drennic::engine::binary {

std::optional<Record> ReadRecord(QByteArrayView stream, qsizetype offset, qsizetype limit) {
    limit = std::min(limit, stream.size());
    if (offset < 0 || offset > limit - Record::kHeaderSize) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(stream.data()) + offset;
    const auto versionAndInstance = qFromLittleEndian<quint16>(p);
    Record record;
    record.version = versionAndInstance & 0xF;
    record.instance = versionAndInstance >> 4;
    record.type = qFromLittleEndian<quint16>(p + 2);
    record.length = qFromLittleEndian<quint32>(p + 4);
    record.offset = offset;
    if (qint64(record.length) > qint64(limit) - record.body()) return std::nullopt;
    return record;
}

std::optional<std::vector<Record>> Children(QByteArrayView stream, const Record& container) {
    std::vector<Record> children;
    qsizetype at = container.body();
    while (at < container.end()) {
        const auto child = ReadRecord(stream, at, container.end());
        if (!child) return std::nullopt;
        children.push_back(*child);
        at = child->end();
    }
    return children;
}

std::optional<Record> ChildOfType(QByteArrayView stream, const Record& parent, std::uint16_t type, int instance) {
    const auto children = Children(stream, parent);
    if (!children) return std::nullopt;
    for (const Record& child : *children)
        if (child.type == type && (instance < 0 || child.instance == instance)) return child;
    return std::nullopt;
}

std::uint32_t U32(QByteArrayView stream, const Record& record, qsizetype at) {
    if (at < 0 || at + 4 > qsizetype(record.length)) return 0;
    return qFromLittleEndian<quint32>(stream.data() + record.body() + at);
}

std::uint16_t U16(QByteArrayView stream, const Record& record, qsizetype at) {
    if (at < 0 || at + 2 > qsizetype(record.length)) return 0;
    return qFromLittleEndian<quint16>(stream.data() + record.body() + at);
}

std::uint8_t U8(QByteArrayView stream, const Record& record, qsizetype at) {
    if (at < 0 || at + 1 > qsizetype(record.length)) return 0;
    return std::uint8_t(stream[record.body() + at]);
}

void PutU32(QByteArray& stream, const Record& record, qsizetype at, std::uint32_t value) {
    if (at < 0 || at + 4 > qsizetype(record.length)) return;
    qToLittleEndian<quint32>(value, stream.data() + record.body() + at);
}

void PutU16(QByteArray& stream, const Record& record, qsizetype at, std::uint16_t value) {
    if (at < 0 || at + 2 > qsizetype(record.length)) return;
    qToLittleEndian<quint16>(value, stream.data() + record.body() + at);
}

void AppendU32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

void AppendU16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    out.append(bytes, 2);
}

QByteArray RecordHeader(std::uint16_t version, std::uint16_t instance, std::uint16_t type, std::uint32_t length) {
    QByteArray header;
    header.reserve(Record::kHeaderSize);
    AppendU16(header, std::uint16_t((version & 0xF) | (instance << 4)));
    AppendU16(header, type);
    AppendU32(header, length);
    return header;
}

QString Utf16Text(QByteArrayView bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.data()) + 2 * i));
    return text;
}

namespace {

constexpr int kMaxWalkDepth = 64;

bool WalkAtoms(QByteArrayView stream, const Record& record, const std::function<void(const Record&)>& visit,
               int depth) {
    if (!record.isContainer()) {
        visit(record);
        return true;
    }
    if (depth > kMaxWalkDepth) return false;
    const auto children = Children(stream, record);
    if (!children) return false;
    for (const Record& child : *children)
        if (!WalkAtoms(stream, child, visit, depth + 1)) return false;
    return true;
}

}  // namespace

bool ForEachAtom(QByteArrayView stream, const Record& record, const std::function<void(const Record&)>& visit) {
    return WalkAtoms(stream, record, visit, 0);
}

QString CStringText(QByteArrayView stream, const Record& atom) {
    return Utf16Text(stream.sliced(atom.body(), qsizetype(atom.length)));
}

QByteArray Container(const Record& like, const QByteArray& body) {
    return RecordHeader(like.version, like.instance, like.type, std::uint32_t(body.size())) + body;
}

}  // namespace drennic::engine::binary
