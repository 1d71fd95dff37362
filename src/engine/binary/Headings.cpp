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

// Finds the first title among atoms visited in order: the text atom after a TextHeaderAtom of a
// title kind.
class TitleFinder {
public:
    explicit TitleFinder(const QByteArray& stream) : stream_(stream) {}
    void visit(const Record& atom) {
        if (!title_.isEmpty()) return;
        if (atom.type == rt::kTextHeaderAtom) {
            const std::uint32_t kind = U32(stream_, atom, 0);
            titleNext_ = kind == kTitleText || kind == kCenterTitleText;
        } else if (titleNext_ && (atom.type == rt::kTextCharsAtom || atom.type == rt::kTextBytesAtom)) {
            title_ = TextOf(stream_, atom).simplified();
            titleNext_ = false;
        }
    }
    // Paragraph ends (CR) and line breaks (VT) are spaces.
    const QString& title() const { return title_; }

private:
    const QByteArray& stream_;
    bool titleNext_ = false;
    QString title_;
};

// The slide's title: from the outline text its slide list entry keeps for its placeholders, or,
// where a producer keeps the text in the slide's drawing alone, from its shapes' text boxes.
QString TitleOf(const Document& document, const SlideInfo& slide) {
    const QByteArray& stream = document.stream();
    TitleFinder outline(stream);
    for (qsizetype at = slide.entry.begin; at < slide.entry.end;) {
        const auto record = ReadRecord(stream, at, slide.entry.end);
        if (!record) break;
        outline.visit(*record);
        at = record->end();
    }
    if (!outline.title().isEmpty()) return outline.title();
    TitleFinder drawing(stream);
    ForEachAtom(stream, slide.record, [&](const Record& atom) { drawing.visit(atom); });
    return drawing.title();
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
        headings.push_back({TitleOf(document, slide), LayoutOf(document, slide)});
    return headings;
}

}  // namespace drennic::engine::binary
