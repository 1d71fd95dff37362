#include "engine/ppt/Summary.h"

#include <QByteArrayView>
#include <QtEndian>

namespace drennic::engine::ppt {

namespace {

constexpr qsizetype kFirstSectionOffset = 44;  // after byte order, version, system, class id, count, FMTID
constexpr std::uint32_t kSlideCountId = 0x07;  // GKPIDDSI_SLIDECOUNT
constexpr std::uint16_t kFourByteInteger = 0x0003;

// Little-endian fields, zero outside the stream. The callers check their offsets first; checking
// here again keeps every read visibly within the bytes.
std::uint32_t U32At(QByteArrayView bytes, qsizetype at) {
    return at >= 0 && at <= bytes.size() - 4 ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
}
std::uint16_t U16At(QByteArrayView bytes, qsizetype at) {
    return at >= 0 && at <= bytes.size() - 2 ? qFromLittleEndian<quint16>(bytes.data() + at) : 0;
}

// Where the slide count's value lies in the stream, when the first section has it as an integer.
std::optional<qsizetype> SlideCountAt(const QByteArray& summary) {
    if (summary.size() < kFirstSectionOffset + 4 || U16At(summary, 0) != 0xFFFE)
        return std::nullopt;
    const qsizetype section = U32At(summary, kFirstSectionOffset);
    if (section < 0 || section > summary.size() - 8) return std::nullopt;
    const qsizetype sectionSize = U32At(summary, section);
    const qsizetype count = U32At(summary, section + 4);
    if (sectionSize > summary.size() - section || count > (sectionSize - 8) / 8) return std::nullopt;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = section + 8 + 8 * i;
        if (U32At(summary, entry) != kSlideCountId) continue;
        const qsizetype value = section + qsizetype(U32At(summary, entry + 4));
        if (value < section || value > section + sectionSize - 8) return std::nullopt;
        if (U16At(summary, value) != kFourByteInteger) return std::nullopt;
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

std::optional<std::uint32_t> SlideCount(const QByteArray& summary) {
    const auto at = SlideCountAt(summary);
    if (!at) return std::nullopt;
    return U32At(summary, *at);
}

}  // namespace drennic::engine::ppt
