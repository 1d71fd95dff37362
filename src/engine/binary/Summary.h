#pragma once

// The document summary information of a piece: the slide count its property set stores, and the
// hyperlinks' addresses its user-defined properties repeat (some readers take them from there).

#include "engine/binary/SlideJumps.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace drennic::engine::binary {

inline const QString kDocumentSummaryStream = QChar(5) + QStringLiteral("DocumentSummaryInformation");
inline const QString kSummaryStream = QChar(5) + QStringLiteral("SummaryInformation");
inline constexpr std::uint32_t kThumbnailProperty = 0x11;  // PIDSI_THUMBNAIL of the summary stream

// The property set stream with its slide count (a 4-byte integer property of the first section)
// set to `slides`; nullopt when the stream has none or does not parse, and is then kept as it is.
std::optional<QByteArray> WithSlideCount(const QByteArray& summary, std::uint32_t slides);

// The property set stream with each hyperlink address the user-defined section lists (its
// hyperlinks blob) replaced by what `rewrite` makes of it; nullopt when none changes or the stream
// does not parse, and is then kept as it is.
std::optional<QByteArray> WithHyperlinks(const QByteArray& summary,
                                         const std::function<std::optional<LinkAddress>(const LinkAddress&)>& rewrite);

// The hyperlink addresses the stream lists, in order.
std::vector<LinkAddress> Hyperlinks(const QByteArray& summary);

// The property set stream without the property `id` of its first section; nullopt when the
// section has no such property or the stream does not parse, and is then kept as it is.
std::optional<QByteArray> WithoutProperty(const QByteArray& propertySet, std::uint32_t id);

// The document summary information with the titles of parts (and the heading pairs that group
// them) listing, of the deck's `sourceSlides` slide titles, only those of `keptSlides` (source
// positions, increasing); where the lists cannot be read as one group of slide titles among
// others, they go. Nullopt when the stream has neither list or does not parse, and is then kept.
std::optional<QByteArray> WithSlideTitles(const QByteArray& summary, int sourceSlides, const std::vector<int>& keptSlides);

// The slide count the stream stores, if it stores one.
std::optional<std::uint32_t> SlideCount(const QByteArray& summary);

}  // namespace drennic::engine::binary
