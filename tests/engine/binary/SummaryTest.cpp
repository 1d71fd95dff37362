// Property set streams (the summary information) as a piece rewrites them, read back by a small
// reader of the format's own layout.

#include "engine/binary/Summary.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace drennic::engine::binary;

QByteArray U32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// A section of these properties (id, value with its type), values in the list's order.
QByteArray Section(const std::vector<std::pair<std::uint32_t, QByteArray>>& properties) {
    QByteArray list, values;
    const qsizetype listSize = 8 + 8 * qsizetype(properties.size());
    for (const auto& [id, value] : properties) {
        list += U32(id) + U32(std::uint32_t(listSize + values.size()));
        values += value;
    }
    return U32(std::uint32_t(listSize + values.size())) + U32(std::uint32_t(properties.size())) + list + values;
}

// A property set stream of these sections.
QByteArray PropertySet(const std::vector<QByteArray>& sections) {
    QByteArray header = QByteArray::fromHex("feff0000") + U32(2) + QByteArray(16, '\0') + U32(std::uint32_t(sections.size()));
    qsizetype at = 28 + 20 * qsizetype(sections.size());
    QByteArray body;
    for (const QByteArray& section : sections) {
        header += QByteArray(16, '\x11') + U32(std::uint32_t(at));
        at += section.size();
        body += section;
    }
    return header + body;
}

// Each section's properties by id, as the stream's offsets give them (a value runs to the next).
std::vector<std::map<std::uint32_t, QByteArray>> Read(const QByteArray& stream) {
    std::vector<std::map<std::uint32_t, QByteArray>> sections;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(stream.constData() + at); };
    for (std::uint32_t s = 0; s < u32(24); ++s) {
        const qsizetype at = u32(28 + 20 * s + 16), size = u32(at), count = u32(at + 4);
        EXPECT_LE(at + size, stream.size());
        std::map<std::uint32_t, QByteArray> properties;
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype begin = u32(at + 8 + 8 * i + 4);
            const qsizetype end = i + 1 < count ? qsizetype(u32(at + 8 + 8 * (i + 1) + 4)) : size;
            properties[u32(at + 8 + 8 * i)] = stream.mid(at + begin, end - begin);
        }
        sections.push_back(properties);
    }
    return sections;
}

// The thumbnail goes from the first section with its list entry and value; every other property
// and the second section keep their values; a stream without it, or not a property set, is left.
TEST(Summary, WithoutPropertyTakesOutOnePropertyAndKeepsTheRest) {
    const QByteArray title = U32(0x1E) + U32(6) + QByteArray("Talk\0\0\0\0", 8);
    const QByteArray thumbnail = U32(0x47) + U32(12) + QByteArray(12, '\x7f');
    const QByteArray pages = U32(0x03) + U32(42);
    const QByteArray second = Section({{0x02, U32(0x03) + U32(7)}});
    const QByteArray stream =
        PropertySet({Section({{0x02, title}, {kThumbnailProperty, thumbnail}, {0x0E, pages}}), second});

    const auto without = WithoutProperty(stream, kThumbnailProperty);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->size(), stream.size() - 8 - thumbnail.size());
    const auto sections = Read(*without);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0], (std::map<std::uint32_t, QByteArray>{{0x02, title}, {0x0E, pages}}));
    EXPECT_EQ(sections[1], Read(stream)[1]);

    EXPECT_FALSE(WithoutProperty(*without, kThumbnailProperty));
    EXPECT_FALSE(WithoutProperty(QByteArray("not a property set"), kThumbnailProperty));
    EXPECT_FALSE(WithoutProperty(stream.left(60), kThumbnailProperty));
}

// A string of one-byte characters as a vector element: its size, then its characters with their
// end, padded to 4 bytes where `padded`.
QByteArray CodePageString(const QByteArray& text, bool padded) {
    QByteArray characters = text + '\0';
    if (padded) characters += QByteArray((4 - characters.size() % 4) % 4, '\0');
    return U32(std::uint32_t(characters.size())) + characters;
}

// The heading pairs (name, count) and the titles of parts of a document summary.
std::pair<QByteArray, QByteArray> TitleLists(const std::vector<std::pair<QByteArray, int>>& groups,
                                             const std::vector<QByteArray>& titles, bool padded) {
    QByteArray pairs = U32(0x100C) + U32(std::uint32_t(2 * groups.size()));
    for (const auto& [name, count] : groups) pairs += U32(0x1E) + CodePageString(name, padded) + U32(0x03) + U32(count);
    QByteArray parts = U32(0x101E) + U32(std::uint32_t(titles.size()));
    for (const QByteArray& title : titles) parts += CodePageString(title, padded);
    const auto aligned = [](QByteArray value) { return value + QByteArray((4 - value.size() % 4) % 4, '\0'); };
    return {aligned(pairs), aligned(parts)};
}

// A piece's summary lists the titles of its own slides only, in either string layout; lists that
// do not show which group holds the slide titles go rather than keep other slides' titles.
TEST(Summary, WithSlideTitlesKeepsTheTitlesOfThePiecesSlides) {
    const QByteArray slides = U32(0x03) + U32(3);
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "padded" : "unpadded");
        const auto [pairs, titles] =
            TitleLists({{"Fonts", 2}, {"Slide Titles", 3}}, {"Arial", "Georgia", "Intro", "Results", "Outlook"}, padded);
        const QByteArray stream = PropertySet({Section({{0x07, slides}, {0x0C, pairs}, {0x0D, titles}})});
        const auto piece = WithSlideTitles(stream, 3, {0, 2});
        ASSERT_TRUE(piece);
        const auto [keptPairs, keptTitles] =
            TitleLists({{"Fonts", 2}, {"Slide Titles", 2}}, {"Arial", "Georgia", "Intro", "Outlook"}, padded);
        EXPECT_EQ(Read(*piece)[0], (std::map<std::uint32_t, QByteArray>{{0x07, slides}, {0x0C, keptPairs}, {0x0D, keptTitles}}));
    }
    const auto [pairs, titles] = TitleLists({{"Fonts", 3}, {"Slide Titles", 3}}, {"A", "B", "C", "Intro", "Results", "Outlook"}, false);
    const auto piece = WithSlideTitles(PropertySet({Section({{0x07, slides}, {0x0C, pairs}, {0x0D, titles}})}), 3, {1});
    ASSERT_TRUE(piece);
    EXPECT_EQ(Read(*piece)[0], (std::map<std::uint32_t, QByteArray>{{0x07, slides}}));
    EXPECT_FALSE(WithSlideTitles(PropertySet({Section({{0x07, slides}})}), 3, {1}));
}

}  // namespace
