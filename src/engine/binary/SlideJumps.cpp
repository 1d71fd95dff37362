#include "engine/binary/SlideJumps.h"

#include <QtEndian>
#include <algorithm>

namespace drennic::engine::binary {

namespace {

constexpr std::uint16_t kTargetInstance = 1;
constexpr std::uint16_t kLocationInstance = 3;
// InteractiveInfoAtom fields: exHyperlinkIdRef, action, hyperlinkType (after oleVerb, jump, flags).
constexpr qsizetype kLinkIdAt = 4, kActionAt = 8, kLinkTypeAt = 12;
constexpr char kHyperlinkAction = 4;
constexpr char kToSlide = 7, kToOtherPresentation = 9;
// SlideShowDocInfoAtom: the named show (64 bytes of UTF-16) and the flags after it.
constexpr qsizetype kShowNameAt = 12, kShowNameBytes = 64, kShowFlagsAt = 76;
constexpr std::uint16_t kUseSlideRange = 1u << 2, kUseNamedShow = 1u << 3;
constexpr int kMaxDepth = 64;  // containers inside a slide, far deeper than any deck nests them

// Marks the InteractiveInfoAtoms under `record` whose hyperlink is one of `ids`.
void MarkToOtherPresentation(const QByteArray& stream, const Record& record, const std::set<std::uint32_t>& ids,
                             qsizetype base, QByteArray& out, int depth) {
    if (record.type == rt::kInteractiveInfoAtom && record.length >= 16) {
        const qsizetype body = record.body() - base;
        if (out[body + kActionAt] == kHyperlinkAction && out[body + kLinkTypeAt] == kToSlide &&
            ids.count(U32(stream, record, kLinkIdAt)))
            out[body + kLinkTypeAt] = kToOtherPresentation;
        return;
    }
    if (!record.isContainer() || depth > kMaxDepth) return;
    for (const Record& child : Children(stream, record).value_or(std::vector<Record>{}))
        MarkToOtherPresentation(stream, child, ids, base, out, depth + 1);
}


// "slide id,slide number,title": the id and the title, when the location reads so.
std::optional<std::pair<std::uint32_t, QString>> SlideLocation(const QString& location) {
    const qsizetype first = location.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : location.indexOf(u',', first + 1);
    if (second < 0) return std::nullopt;
    bool idOk = false, numberOk = false;
    const std::uint32_t id = location.left(first).toUInt(&idOk);
    location.mid(first + 1, second - first - 1).toUInt(&numberOk);
    if (!idOk || !numberOk) return std::nullopt;
    return std::pair{id, location.mid(second + 1)};
}

}  // namespace

QByteArray CStringAtom(std::uint16_t instance, const QString& text) {
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return RecordHeader(0, instance, rt::kCString, std::uint32_t(utf16.size())) + utf16;
}

SlideJumps::SlideJumps(const Document& source, const std::vector<int>& kept, SiblingOf sibling)
    : source_(source), kept_(kept), sibling_(std::move(sibling)) {
    for (int position : kept_) keptIds_.insert(source_.slides()[size_t(position)].entry.slideId);
    const QByteArray& stream = source_.stream();
    for (const Record& shows : source_.documentChildren()) {
        if (shows.type != rt::kNamedShows || !shows.isContainer()) continue;
        for (const Record& show : Children(stream, shows).value_or(std::vector<Record>{})) {
            QString name;
            bool keepsASlide = false;
            for (const Record& part : Children(stream, show).value_or(std::vector<Record>{})) {
                if (part.type == rt::kCString && part.instance == 0) name = CStringText(stream, part);
                for (qsizetype at = 0; part.type == rt::kNamedShowSlides && at + 4 <= qsizetype(part.length); at += 4)
                    keepsASlide = keepsASlide || keptIds_.count(U32(stream, part, at));
            }
            if (show.type == rt::kNamedShow && show.isContainer() && !keepsASlide) droppedShows_.insert(name);
        }
    }
}

std::optional<QByteArray> SlideJumps::slideShowSettings(const Record& atom) const {
    if (atom.length < kShowFlagsAt + 2) return std::nullopt;
    const QByteArray& stream = source_.stream();
    const std::uint16_t flags = U16(stream, atom, kShowFlagsAt);
    std::uint16_t cleared = flags & ~kUseSlideRange;
    if (flags & kUseNamedShow) {
        QString name;  // UTF-16, up to its first null
        for (qsizetype at = kShowNameAt; at < kShowNameAt + kShowNameBytes; at += 2) {
            const std::uint16_t unit = U16(stream, atom, at);
            if (unit == 0) break;
            name += QChar(unit);
        }
        if (droppedShows_.count(name)) cleared &= ~kUseNamedShow;
    }
    if (cleared == flags) return std::nullopt;
    QByteArray bytes = source_.recordBytes(atom);
    qToLittleEndian<quint16>(cleared, bytes.data() + Record::kHeaderSize + kShowFlagsAt);
    return bytes;
}

std::optional<LinkAddress> SlideJumps::rewrite(const LinkAddress& address, bool* outside) const {
    if (!address.target.isEmpty()) return std::nullopt;  // a slide of another file
    const auto slide = SlideLocation(address.location);
    if (!slide) return std::nullopt;
    const auto& slides = source_.slides();
    const auto found = std::find_if(slides.begin(), slides.end(),
                                    [&](const SlideInfo& info) { return info.entry.slideId == slide->first; });
    if (found == slides.end()) return std::nullopt;
    const int position = int(found - slides.begin());
    const auto locationAt = [&](int number) {
        return QStringLiteral("%1,%2,%3").arg(slide->first).arg(number).arg(slide->second);
    };
    const auto inPiece = std::lower_bound(kept_.begin(), kept_.end(), position);
    const bool left = inPiece == kept_.end() || *inPiece != position;
    if (outside) *outside = left;
    if (!left) return LinkAddress{QString(), locationAt(int(inPiece - kept_.begin()) + 1)};
    if (const auto sibling = sibling_ ? sibling_(position) : std::nullopt)
        return LinkAddress{sibling->file, locationAt(sibling->number)};
    return LinkAddress{};  // no target and no location: the jump does nothing
}

QByteArray SlideJumps::namedShows(const Record& shows) const {
    const QByteArray& stream = source_.stream();
    QByteArray body;
    for (const Record& show : Children(stream, shows).value_or(std::vector<Record>{})) {
        if (show.type != rt::kNamedShow || !show.isContainer()) {
            body += source_.recordBytes(show);
            continue;
        }
        QByteArray showBody;
        bool hasSlides = false;
        for (const Record& part : Children(stream, show).value_or(std::vector<Record>{})) {
            if (part.type != rt::kNamedShowSlides) {
                showBody += source_.recordBytes(part);
                continue;
            }
            QByteArray ids;
            for (qsizetype at = 0; at + 4 <= qsizetype(part.length); at += 4)
                if (const std::uint32_t id = U32(stream, part, at); keptIds_.count(id)) AppendU32(ids, id);
            hasSlides = !ids.isEmpty();
            showBody += RecordHeader(part.version, part.instance, part.type, std::uint32_t(ids.size())) + ids;
        }
        if (hasSlides) body += Container(show, showBody);
    }
    return body.isEmpty() ? QByteArray() : Container(shows, body);
}

std::optional<QByteArray> SlideJumps::slideLeadingToSiblings(const Record& slide,
                                                             const std::set<std::uint32_t>& toSiblings) const {
    if (toSiblings.empty()) return std::nullopt;
    const QByteArray bytes = source_.recordBytes(slide);
    QByteArray marked = bytes;
    MarkToOtherPresentation(source_.stream(), slide, toSiblings, slide.offset, marked, 0);
    if (marked == bytes) return std::nullopt;
    return marked;
}

QByteArray SlideJumps::exObjList(const Record& list, JumpsMade& made, const std::set<qsizetype>& leftOut) const {
    QByteArray body;
    for (const Record& object : Children(source_.stream(), list).value_or(std::vector<Record>{})) {
        if (leftOut.count(object.offset)) continue;
        const auto rewritten =
            object.type == rt::kExHyperlink && object.isContainer() ? exHyperlink(object, made) : std::nullopt;
        body += rewritten ? *rewritten : source_.recordBytes(object);
    }
    return Container(list, body);
}

std::optional<QByteArray> SlideJumps::exHyperlink(const Record& link, JumpsMade& made) const {
    const QByteArray& stream = source_.stream();
    const auto parts = Children(stream, link);
    if (!parts) return std::nullopt;
    LinkAddress address;
    std::optional<std::uint32_t> id;
    for (const Record& part : *parts) {
        if (part.type == rt::kExHyperlinkAtom && part.length >= 4) id = U32(stream, part, 0);
        if (part.type != rt::kCString) continue;
        if (part.instance == kTargetInstance) address.target = CStringText(stream, part);
        if (part.instance == kLocationInstance) address.location = CStringText(stream, part);
    }
    bool outside = false;
    const auto rewritten = rewrite(address, &outside);
    if (!rewritten) return std::nullopt;
    if (outside) ++made.outside;
    if (!rewritten->target.isEmpty() && id) made.toSiblings.insert(*id);
    if (*rewritten == address) return std::nullopt;
    // The target and location come last, in that order; an empty one is left out.
    QByteArray body;
    for (const Record& part : *parts)
        if (part.type != rt::kCString || (part.instance != kTargetInstance && part.instance != kLocationInstance))
            body += source_.recordBytes(part);
    if (!rewritten->target.isEmpty()) body += CStringAtom(kTargetInstance, rewritten->target);
    if (!rewritten->location.isEmpty()) body += CStringAtom(kLocationInstance, rewritten->location);
    return Container(link, body);
}

}  // namespace drennic::engine::binary
