#include "engine/binary/Summary.h"

#include "engine/binary/Records.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>

namespace drennic::engine::binary {

namespace {

// The header: byte order, version, system, class id, section count, then per section its FMTID and
// offset.
constexpr qsizetype kSectionCountOffset = 24;
constexpr qsizetype kSectionListOffset = 28;
constexpr qsizetype kSectionEntrySize = 20;
constexpr qsizetype kFirstSectionOffset = kSectionListOffset + 16;
constexpr std::uint32_t kSlideCountId = 0x07;  // GKPIDDSI_SLIDECOUNT
constexpr std::uint16_t kFourByteInteger = 0x0003;
constexpr std::uint16_t kWideString = 0x001F;

// Little-endian fields, zero outside the stream. The callers check their offsets first; checking
// here again keeps every read visibly within the bytes.
std::uint32_t U32At(QByteArrayView bytes, qsizetype at) {
    return at >= 0 && at <= bytes.size() - 4 ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
}
std::uint16_t U16At(QByteArrayView bytes, qsizetype at) {
    return at >= 0 && at <= bytes.size() - 2 ? qFromLittleEndian<quint16>(bytes.data() + at) : 0;
}

// One section of a property set stream, its bounds checked: its offset, size and property count.
struct Section {
    qsizetype at = 0, size = 0, count = 0;

    // The offset of property i's value (type, then content) when at least 8 bytes of it lie in the
    // section; -1 when they do not.
    qsizetype valueAt(QByteArrayView bytes, qsizetype i) const {
        const qsizetype value = at + offsetAt(bytes, i);
        return value >= at && value <= at + size - 8 ? value : -1;
    }
    std::uint32_t idAt(QByteArrayView bytes, qsizetype i) const { return U32At(bytes, at + 8 + 8 * i); }
    // Property i's value offset from the section's start, as stored, and where that is stored.
    qsizetype offsetAt(QByteArrayView bytes, qsizetype i) const { return U32At(bytes, offsetFieldAt(i)); }
    qsizetype offsetFieldAt(qsizetype i) const { return at + 8 + 8 * i + 4; }
};

// Where section s's offset is stored in the header.
constexpr qsizetype SectionEntryAt(qsizetype s) { return kSectionListOffset + kSectionEntrySize * s + 16; }

// Moves in `updated` every section that starts after `after` in `original` by `by` bytes.
void ShiftSectionsAfter(const QByteArray& original, QByteArray& updated, qsizetype after, qsizetype by) {
    const qsizetype sections = U32At(original, kSectionCountOffset);
    for (qsizetype s = 0; s < sections && SectionEntryAt(s) + 4 <= original.size(); ++s) {
        const qsizetype at = U32At(original, SectionEntryAt(s));
        if (at > after) qToLittleEndian<quint32>(quint32(at + by), updated.data() + SectionEntryAt(s));
    }
}

std::optional<Section> SectionAt(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at > bytes.size() - 8) return std::nullopt;
    const Section section{at, U32At(bytes, at), U32At(bytes, at + 4)};
    if (section.size > bytes.size() - at || section.count > (section.size - 8) / 8) return std::nullopt;
    return section;
}

bool IsPropertySet(QByteArrayView bytes, qsizetype headerSize) {
    return bytes.size() >= headerSize && U16At(bytes, 0) == 0xFFFE;
}

// Where the slide count's value lies in the stream, when the first section has it as an integer.
std::optional<qsizetype> SlideCountAt(const QByteArray& summary) {
    if (!IsPropertySet(summary, kFirstSectionOffset + 4)) return std::nullopt;
    const auto section = SectionAt(summary, U32At(summary, kFirstSectionOffset));
    if (!section) return std::nullopt;
    for (qsizetype i = 0; i < section->count; ++i) {
        if (section->idAt(summary, i) != kSlideCountId) continue;
        const qsizetype value = section->valueAt(summary, i);
        if (value < 0 || U16At(summary, value) != kFourByteInteger) return std::nullopt;
        return value + 4;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> WithSlideCount(const QByteArray& summary, std::uint32_t slides) {
    const auto at = SlideCountAt(summary);
    if (!at) return std::nullopt;
    QByteArray updated = summary;
    qToLittleEndian<quint32>(slides, updated.data() + *at);
    return updated;
}

namespace {

// The properties of a property set's first section by id, each value's bytes as they lie (a value
// runs from its offset to the next value's, values need not be in the list's order, or to the
// section's end); nullopt when the section does not parse.
struct FirstSection {
    Section section;
    std::vector<std::pair<std::uint32_t, QByteArray>> properties;  // in the list's order
};

std::optional<FirstSection> ReadFirstSection(const QByteArray& propertySet) {
    if (!IsPropertySet(propertySet, kFirstSectionOffset + 4)) return std::nullopt;
    const auto section = SectionAt(propertySet, U32At(propertySet, kFirstSectionOffset));
    if (!section) return std::nullopt;
    const qsizetype listEnd = 8 + 8 * section->count;
    FirstSection read{*section, {}};
    for (qsizetype i = 0; i < section->count; ++i) {
        const qsizetype begin = section->offsetAt(propertySet, i);
        qsizetype end = section->size;
        for (qsizetype j = 0; j < section->count; ++j) {
            const qsizetype offset = section->offsetAt(propertySet, j);
            if (offset > begin && offset < end) end = offset;
        }
        if (begin < listEnd || end > section->size) return std::nullopt;
        read.properties.emplace_back(section->idAt(propertySet, i), propertySet.mid(section->at + begin, end - begin));
    }
    return read;
}

// The property set with its first section written anew from `properties` (values in the list's
// order, each padded to 4 bytes); the other sections keep their bytes and move with it. A stream
// that comes out shorter keeps its length with zeros after its sections, as writers pad it.
QByteArray WithFirstSection(const QByteArray& propertySet, const FirstSection& first,
                            const std::vector<std::pair<std::uint32_t, QByteArray>>& properties) {
    QByteArray list, values;
    char word[4];
    const auto append = [&](QByteArray& to, std::uint32_t value) {
        qToLittleEndian<quint32>(value, word);
        to.append(word, 4);
    };
    const qsizetype listEnd = 8 + 8 * qsizetype(properties.size());
    for (const auto& [id, value] : properties) {
        append(list, id);
        append(list, std::uint32_t(listEnd + values.size()));
        values += value;
        values += QByteArray((4 - values.size() % 4) % 4, '\0');
    }
    QByteArray rewritten;
    append(rewritten, std::uint32_t(listEnd + values.size()));
    append(rewritten, std::uint32_t(properties.size()));
    rewritten += list + values;
    QByteArray updated = propertySet.left(first.section.at) + rewritten +
                         propertySet.mid(first.section.at + first.section.size);
    ShiftSectionsAfter(propertySet, updated, first.section.at, rewritten.size() - first.section.size);
    if (updated.size() < propertySet.size()) updated += QByteArray(propertySet.size() - updated.size(), '\0');
    return updated;
}

constexpr std::uint32_t kHeadingPairsId = 0x0C;  // GKPIDDSI_HEADINGPAIR
constexpr std::uint32_t kDocPartsId = 0x0D;      // GKPIDDSI_DOCPARTS
constexpr std::uint16_t kVector = 0x1000;
constexpr std::uint16_t kVariant = 0x000C;
constexpr std::uint16_t kCodePageString = 0x001E;

// The elements of a vector value (type, count, elements), each element's bytes as they lie. A
// string's bytes are its size and characters, padded to 4 bytes where the writer pads them:
// each layout is tried, and the one that ends where the value does is taken.
struct Vector {
    std::uint16_t type = 0;
    std::vector<QByteArray> elements;
};

std::optional<Vector> ReadVector(const QByteArray& value, bool padded) {
    const qsizetype size = value.size();
    if (size < 8 || !(U16At(value, 0) & kVector)) return std::nullopt;
    Vector vector{U16At(value, 0), {}};
    const std::uint16_t elementType = vector.type & ~kVector;
    const std::uint32_t count = U32At(value, 4);
    qsizetype at = 8;
    // A string (of one-byte or two-byte characters) from `at`: its size, then its characters.
    const auto stringEnd = [&](qsizetype from, bool wide) -> qsizetype {
        if (from + 4 > size) return -1;
        const qsizetype length = qsizetype(U32At(value, from)) * (wide ? 2 : 1);
        if (length > size - from - 4) return -1;
        const qsizetype end = from + 4 + length;
        return padded || wide ? (end + 3) / 4 * 4 : end;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        qsizetype end = -1;
        if (elementType == kVariant && at + 4 <= size) {
            const std::uint16_t type = U16At(value, at);
            if (type == kFourByteInteger) end = at + 8;
            else if (type == kCodePageString || type == kWideString) end = stringEnd(at + 4, type == kWideString);
        } else if (elementType == kCodePageString || elementType == kWideString) {
            end = stringEnd(at, elementType == kWideString);
        }
        if (end < 0 || end > size) return std::nullopt;
        vector.elements.push_back(value.mid(at, end - at));
        at = end;
    }
    if (size - at >= 4 || value.mid(at).count('\0') != size - at) return std::nullopt;
    return vector;
}

std::optional<Vector> ReadVector(const QByteArray& value) {
    if (auto unpadded = ReadVector(value, false)) return unpadded;
    return ReadVector(value, true);
}

QByteArray VectorValue(const Vector& vector) {
    QByteArray value(8, '\0');
    qToLittleEndian<quint16>(vector.type, value.data());
    qToLittleEndian<quint32>(std::uint32_t(vector.elements.size()), value.data() + 4);
    for (const QByteArray& element : vector.elements) value += element;
    return value;
}

// The heading pairs' group counts (each pair a name, then a 4-byte integer), by pair.
std::optional<std::vector<std::uint32_t>> GroupCounts(const Vector& pairs) {
    if ((pairs.type & ~kVector) != kVariant || pairs.elements.size() % 2) return std::nullopt;
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 1; i < pairs.elements.size(); i += 2) {
        if (U16At(pairs.elements[i], 0) != kFourByteInteger) return std::nullopt;
        counts.push_back(U32At(pairs.elements[i], 4));
    }
    return counts;
}

}  // namespace

std::optional<QByteArray> WithoutProperty(const QByteArray& propertySet, std::uint32_t id) {
    if (!IsPropertySet(propertySet, kFirstSectionOffset + 4)) return std::nullopt;
    const auto section = SectionAt(propertySet, U32At(propertySet, kFirstSectionOffset));
    if (!section) return std::nullopt;
    qsizetype found = -1;
    for (qsizetype i = 0; i < section->count && found < 0; ++i)
        if (section->idAt(propertySet, i) == id) found = i;
    if (found < 0) return std::nullopt;
    // The value runs from its offset to the next value's (values need not be in the list's order)
    // or to the section's end.
    const qsizetype valueBegin = section->offsetAt(propertySet, found);
    qsizetype valueEnd = section->size;
    for (qsizetype i = 0; i < section->count; ++i) {
        const qsizetype offset = section->offsetAt(propertySet, i);
        if (offset > valueBegin && offset < valueEnd) valueEnd = offset;
    }
    const qsizetype listEnd = 8 + 8 * section->count;
    if (valueBegin < listEnd || valueEnd > section->size) return std::nullopt;
    const qsizetype removed = valueEnd - valueBegin;

    // The section anew: its header, the list without the entry (every value moving up by an entry,
    // and those after the removed value by its size too), and the values without it.
    QByteArray rewritten;
    char word[4];
    const auto append = [&](std::uint32_t value) {
        qToLittleEndian<quint32>(value, word);
        rewritten.append(word, 4);
    };
    append(std::uint32_t(section->size - 8 - removed));
    append(std::uint32_t(section->count - 1));
    for (qsizetype i = 0; i < section->count; ++i) {
        if (i == found) continue;
        const qsizetype offset = section->offsetAt(propertySet, i);
        append(section->idAt(propertySet, i));
        append(std::uint32_t(offset - 8 - (offset > valueBegin ? removed : 0)));
    }
    rewritten += propertySet.mid(section->at + listEnd, valueBegin - listEnd);
    rewritten += propertySet.mid(section->at + valueEnd, section->size - valueEnd);

    QByteArray updated = propertySet.left(section->at) + rewritten + propertySet.mid(section->at + section->size);
    ShiftSectionsAfter(propertySet, updated, section->at, -(8 + removed));
    return updated;
}

std::optional<QByteArray> WithSlideTitles(const QByteArray& summary, int sourceSlides, const std::vector<int>& keptSlides) {
    const auto first = ReadFirstSection(summary);
    if (!first) return std::nullopt;
    auto properties = first->properties;
    const auto find = [&](std::uint32_t id) {
        return std::find_if(properties.begin(), properties.end(), [&](const auto& property) { return property.first == id; });
    };
    const auto pairsAt = find(kHeadingPairsId), titlesAt = find(kDocPartsId);
    if (pairsAt == properties.end() && titlesAt == properties.end()) return std::nullopt;
    auto pairs = pairsAt != properties.end() ? ReadVector(pairsAt->second) : std::nullopt;
    auto titles = titlesAt != properties.end() ? ReadVector(titlesAt->second) : std::nullopt;
    const auto counts = pairs ? GroupCounts(*pairs) : std::nullopt;
    // The slide titles are the one group as long as the deck; a list this reading does not fit
    // goes whole rather than keep other slides' titles.
    std::size_t group = 0, firstTitle = 0, total = 0;
    int groups = 0;
    if (counts)
        for (std::size_t g = 0; g < counts->size(); ++g) {
            if ((*counts)[g] == std::uint32_t(sourceSlides)) {
                ++groups;
                group = g;
                firstTitle = total;
            }
            total += (*counts)[g];
        }
    if (!titles || groups != 1 || total != titles->elements.size()) {
        std::erase_if(properties, [](const auto& property) {
            return property.first == kHeadingPairsId || property.first == kDocPartsId;
        });
        return WithFirstSection(summary, *first, properties);
    }
    std::vector<QByteArray> kept(titles->elements.begin(), titles->elements.begin() + qsizetype(firstTitle));
    for (int slide : keptSlides) kept.push_back(titles->elements[firstTitle + std::size_t(slide)]);
    kept.insert(kept.end(), titles->elements.begin() + qsizetype(firstTitle) + sourceSlides, titles->elements.end());
    titles->elements = std::move(kept);
    qToLittleEndian<quint32>(std::uint32_t(keptSlides.size()), pairs->elements[2 * group + 1].data() + 4);
    pairsAt->second = VectorValue(*pairs);
    titlesAt->second = VectorValue(*titles);
    return WithFirstSection(summary, *first, properties);
}

std::optional<std::uint32_t> SlideCount(const QByteArray& summary) {
    const auto at = SlideCountAt(summary);
    if (!at) return std::nullopt;
    return U32At(summary, *at);
}

}  // namespace drennic::engine::binary

namespace drennic::engine::binary {

namespace {

constexpr std::uint16_t kBlob = 0x0041;
constexpr int kFieldsPerLink = 6;  // hash, app, office use, info, address, location

struct Reader {
    const QByteArray& bytes;
    qsizetype at;
    qsizetype end;
    bool ok = true;
    std::uint32_t u32() {
        if (at + 4 > end) ok = false;
        if (!ok) return 0;
        at += 4;
        return U32At(bytes, at - 4);
    }
};

// A hyperlinks blob's content: 4-byte integers as they are, strings as text.
struct LinkVector {
    std::vector<QByteArray> integers;  // 4 per link, each type and value (8 bytes)
    std::vector<LinkAddress> addresses;
};

std::optional<QString> WideString(Reader& in) {
    if ((in.u32() & 0xFFFF) != kWideString) return std::nullopt;
    const std::uint32_t units = in.u32();
    if (!in.ok || units > std::uint32_t(in.end - in.at) / 2) return std::nullopt;
    QString text = Utf16Text(QByteArrayView(in.bytes).sliced(in.at, qsizetype(units) * 2));
    in.at += (qsizetype(units) * 2 + 3) / 4 * 4;
    if (text.endsWith(QChar(0))) text.chop(1);
    return in.at <= in.end ? std::optional(text) : std::nullopt;
}

std::optional<LinkVector> ReadLinks(const QByteArray& bytes, qsizetype at, qsizetype end) {
    Reader in{bytes, at, end};
    const std::uint32_t fields = in.u32();
    if (!in.ok || fields % kFieldsPerLink || fields / kFieldsPerLink > std::uint32_t(end - at) / 40)
        return std::nullopt;
    LinkVector links;
    for (std::uint32_t i = 0; i < fields / kFieldsPerLink; ++i) {
        for (int field = 0; field < 4; ++field) {
            const qsizetype from = in.at;
            if ((in.u32() & 0xFFFF) != kFourByteInteger) return std::nullopt;
            in.u32();
            if (!in.ok) return std::nullopt;
            links.integers.push_back(bytes.mid(from, 8));
        }
        const auto target = WideString(in);
        const auto location = target ? WideString(in) : std::nullopt;
        if (!location) return std::nullopt;
        links.addresses.push_back({*target, *location});
    }
    return links;
}

void AppendWide(QByteArray& out, const QString& text) {
    const QString terminated = text + QChar(0);
    char word[4];
    qToLittleEndian<quint32>(kWideString, word);
    out.append(word, 4);
    qToLittleEndian<quint32>(quint32(terminated.size()), word);
    out.append(word, 4);
    out.append(reinterpret_cast<const char*>(terminated.utf16()), terminated.size() * 2);
    while (out.size() % 4) out.append('\0');
}

QByteArray WriteLinks(const LinkVector& links) {
    QByteArray out;
    char word[4];
    qToLittleEndian<quint32>(quint32(links.addresses.size() * kFieldsPerLink), word);
    out.append(word, 4);
    for (size_t i = 0; i < links.addresses.size(); ++i) {
        for (size_t field = 0; field < 4; ++field) out += links.integers[i * 4 + field];
        AppendWide(out, links.addresses[i].target);
        AppendWide(out, links.addresses[i].location);
    }
    return out;
}

// The hyperlinks blob of the stream: where its property value starts and its links.
struct FoundLinks {
    qsizetype section = 0;
    qsizetype value = 0;  // the property's value (type, size, content)
    qsizetype valueSize = 0;
    LinkVector links;
};

std::optional<FoundLinks> FindLinks(const QByteArray& summary) {
    if (!IsPropertySet(summary, kSectionListOffset)) return std::nullopt;
    const qsizetype sections = U32At(summary, kSectionCountOffset);
    if (sections < 1 || sections > 2 || kSectionListOffset + kSectionEntrySize * sections > summary.size())
        return std::nullopt;
    for (qsizetype s = 0; s < sections; ++s) {
        const auto section = SectionAt(summary, U32At(summary, SectionEntryAt(s)));
        if (!section) return std::nullopt;
        for (qsizetype i = 0; i < section->count; ++i) {
            const qsizetype value = section->valueAt(summary, i);
            if (value < 0 || U16At(summary, value) != kBlob) continue;
            const qsizetype size = U32At(summary, value + 4);
            if (size > section->at + section->size - value - 8) continue;
            if (auto links = ReadLinks(summary, value + 8, value + 8 + size))
                return FoundLinks{section->at, value, size, std::move(*links)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> WithHyperlinks(const QByteArray& summary,
                                         const std::function<std::optional<LinkAddress>(const LinkAddress&)>& rewrite) {
    auto found = FindLinks(summary);
    if (!found) return std::nullopt;
    bool changed = false;
    for (LinkAddress& address : found->links.addresses)
        if (const auto rewritten = rewrite(address); rewritten && *rewritten != address) {
            address = *rewritten;
            changed = true;
        }
    if (!changed) return std::nullopt;
    const QByteArray content = WriteLinks(found->links);
    const qsizetype oldEnd = found->value + 8 + (found->valueSize + 3) / 4 * 4;
    const qsizetype grow = qsizetype(content.size()) - (oldEnd - found->value - 8);
    QByteArray updated = summary.left(found->value + 4);
    char word[4];
    qToLittleEndian<quint32>(quint32(content.size()), word);
    updated.append(word, 4);
    updated += content;
    updated += summary.mid(oldEnd);
    // Everything after the value moves: the section's later property offsets, its size, and the
    // sections after it.
    const auto section = SectionAt(summary, found->section);
    for (qsizetype i = 0; i < section->count; ++i)
        if (section->at + section->offsetAt(summary, i) > found->value)
            qToLittleEndian<quint32>(quint32(section->offsetAt(summary, i) + grow),
                                     updated.data() + section->offsetFieldAt(i));
    qToLittleEndian<quint32>(quint32(section->size + grow), updated.data() + section->at);
    ShiftSectionsAfter(summary, updated, section->at, grow);
    return updated;
}

std::vector<LinkAddress> Hyperlinks(const QByteArray& summary) {
    const auto found = FindLinks(summary);
    return found ? found->links.addresses : std::vector<LinkAddress>{};
}

}  // namespace drennic::engine::binary
