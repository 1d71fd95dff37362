#include "engine/binary/Headings.h"

#include "engine/binary/Atoms.h"

#include <utility>

namespace drennic::engine::binary {
namespace {

// TextHeaderAtom's kinds of text that are a slide's title.
constexpr std::uint32_t kTitleText = 0;
constexpr std::uint32_t kCenterTitleText = 6;

// The text atom's characters: UTF-16, or one byte a character (the low byte of its UTF-16 code).
QString TextOf(const QByteArray& stream, const Record& atom) {
    const QByteArray body = stream.mid(atom.body(), qsizetype(atom.length));  // aligned for UTF-16
    if (atom.type == rt::kTextBytesAtom) return QString::fromLatin1(body);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
}

// The first title among the outline texts of a slide list entry; "" when it holds none. Paragraph
// ends (CR) and line breaks (VT) become spaces.
QString TitleOf(const Document& document, const ListEntry& entry) {
    const QByteArray& stream = document.stream();
    bool titleNext = false;
    for (qsizetype at = entry.begin; at < entry.end;) {
        const auto record = ReadRecord(stream, at, entry.end);
        if (!record) break;
        at = record->end();
        if (record->type == rt::kTextHeaderAtom) {
            const std::uint32_t kind = U32(stream, *record, 0);
            titleNext = kind == kTitleText || kind == kCenterTitleText;
        } else if (titleNext && (record->type == rt::kTextCharsAtom || record->type == rt::kTextBytesAtom)) {
            return TextOf(stream, *record).simplified();
        }
    }
    return {};
}

QString LayoutOf(const Document& document, const SlideInfo& slide) {
    const auto atom = SlideAtom::Of(document.stream(), slide.record);
    return atom ? LayoutTypeName(atom->layout) : QString();
}

}  // namespace

QString LayoutTypeName(std::uint32_t layoutType) {
    // The layouts PowerPoint offers today where one fits the geometry; PowerPoint 2003's names for
    // the arrangements of several bodies it no longer offers as such.
    static const std::pair<std::uint32_t, const char*> kNames[] = {
        {0x00, "Title Slide"},
        {0x01, "Title and Content"},
        {0x02, "Title Slide"},  // a title master's
        {0x07, "Title Only"},
        {0x08, "Two Content"},
        {0x09, "Title and 2 Content over Content"},
        {0x0A, "Title, Content and 2 Content"},
        {0x0B, "Title, 2 Content and Content"},
        {0x0D, "Title, 2 Content over Content"},
        {0x0E, "Title and 4 Content"},
        {0x0F, "Content"},
        {0x10, "Blank"},
        {0x11, "Vertical Title and Text"},
        {0x12, "Vertical Title and Text over Chart"},
    };
    for (const auto& [type, name] : kNames)
        if (type == layoutType) return QString::fromLatin1(name);
    return {};
}

std::vector<model::SlideHeading> ReadHeadings(const Document& document) {
    std::vector<model::SlideHeading> headings;
    headings.reserve(document.slides().size());
    for (const SlideInfo& slide : document.slides())
        headings.push_back({TitleOf(document, slide.entry), LayoutOf(document, slide)});
    return headings;
}

}  // namespace drennic::engine::binary
