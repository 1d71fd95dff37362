// Scrambling of the recorded sample list: byte codes, key walk, limits, and the settings store.
#include "core/Failure.h"
#include "core/Settings.h"
#include "samples/SampleFiles.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHost.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace drennic {
namespace {

using testing::ScriptedHost;

const QString kKey = QString::fromLatin1(kSampleListKey);

QByteArray Codes(const QString& scrambled) { return scrambled.toLatin1(); }

// The first two key bytes are 'q' (113) and 'u' (117). U+038A is CE 8A: 138 + 117 = 255 stays 255.
// U+040B is D0 8B: 139 + 117 = 256 wraps to 1. The first bytes wrap too: 206 + 113 = 319 - 255 = 64.
TEST(ScrambleText, SumsWrapAbove255ToOneAndUnscrambleRestoresThem) {
    ScriptedHost host;
    const struct {
        char16_t character;
        QByteArray codes;
    } cases[] = {
        {u'\u038A', QByteArray("\x40\xFF", 2)},
        {u'\u040B', QByteArray("\x42\x01", 2)},
    };
    for (const auto& c : cases) {
        const QString text(QChar(c.character));
        const QString scrambled = ScrambleText(host, text, kKey);
        EXPECT_EQ(Codes(scrambled), c.codes) << int(c.character);
        EXPECT_EQ(UnscrambleText(host, scrambled, kKey), text);
    }
}

TEST(ScrambleText, WalksTheKeyFromItsFirstByteOnEveryCall) {
    ScriptedHost host;
    // "aaaaaaaaa": 97 plus q u o b r a n t q.
    const QString scrambled = ScrambleText(host, QStringLiteral("aaaaaaaaa"), kKey);
    EXPECT_EQ(Codes(scrambled), QByteArray("\xD2\xD6\xD0\xC3\xD3\xC2\xCF\xD5\xD2", 9));
    EXPECT_EQ(ScrambleText(host, QStringLiteral("aaaaaaaaa"), kKey), scrambled);
    EXPECT_EQ(host.yields, 18);  // once per byte
}

TEST(ScrambleBytes, EveryByteAtEveryKeyPositionStaysIn1To255AndComesBack) {
    ScriptedHost host;
    const QByteArray key = kKey.toUtf8();
    for (int position = 0; position < key.size(); ++position) {
        QByteArray bytes(position, 'x');  // puts byte 1 under key position `position`
        for (int v = 1; v <= 255; ++v) bytes.append(char(v));
        const QByteArray scrambled = ScrambleBytes(host, bytes, key);
        ASSERT_EQ(scrambled.size(), bytes.size());
        EXPECT_FALSE(scrambled.contains('\0'));
        EXPECT_EQ(UnscrambleBytes(host, scrambled, key), bytes);
        // Every code 1..255 is also reached as a scrambled value, so unscrambling covers them all.
        EXPECT_EQ(ScrambleBytes(host, UnscrambleBytes(host, bytes, key), key), bytes);
    }
}

TEST(ScrambleText, RoundTripsEveryCharacterOfEveryScript) {
    ScriptedHost host;
    QString chunk;
    auto check = [&] {
        const QString scrambled = ScrambleText(host, chunk, kKey);
        ASSERT_EQ(scrambled.size(), chunk.toUtf8().size());
        for (QChar c : scrambled) ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
        ASSERT_EQ(UnscrambleText(host, scrambled, kKey), chunk);
        chunk.clear();
    };
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;  // not characters
        chunk += QString::fromUcs4(&code, 1);
        if (chunk.size() >= 8000) check();
    }
    check();
}

TEST(ScrambleText, PathsInAnyScriptRoundTrip) {
    ScriptedHost host;
    for (const QString& path :
         {QStringLiteral("/home/ана/Образцы/Доклад.pptx|/home/ана/Образцы/Итоги.pptx"),
          QStringLiteral("C:\\資料\\サンプル\\発表.pptx"), QStringLiteral("/srv/عرض تقديمي/شرائح ١.pptx"),
          QStringLiteral("/tmp/emoji 🎉/ä ö ü ß.pptx"), QString()}) {
        const QString scrambled = ScrambleText(host, path, kKey);
        EXPECT_EQ(UnscrambleText(host, scrambled, kKey), path);
    }
}

TEST(ScrambleText, MoreThan32767BytesOverflow) {
    ScriptedHost host;
    EXPECT_NO_THROW(ScrambleText(host, QString(kScrambleLimit, u'a'), kKey));
    EXPECT_THROW(ScrambleText(host, QString(kScrambleLimit + 1, u'a'), kKey), Failure);
    // The limit counts bytes: 16384 two-byte characters are 32768 bytes.
    EXPECT_THROW(ScrambleText(host, QString(16384, QChar(0x00E9)), kKey), Failure);
    EXPECT_THROW(UnscrambleText(host, QString(kScrambleLimit + 1, u'a'), kKey), Failure);
}

// The store keeps scrambled texts exactly: every code 1 to 255, also where an INI file would read
// something else into them (leading and trailing spaces, separators, quotes, escapes, "@").
TEST(ScrambleText, ScrambledTextsSurviveTheSettingsStore) {
    testing::ScopedSettingsStore store;
    QString everyCode;
    for (int v = 1; v <= 255; ++v) everyCode += QChar(v);
    QString reversed = everyCode;
    std::reverse(reversed.begin(), reversed.end());
    const QString texts[] = {
        everyCode,
        reversed,
        QStringLiteral(" a "),
        QStringLiteral("a,b"),
        QStringLiteral("\"q\""),
        QStringLiteral("\\x41"),
        QStringLiteral("@Variant(x)"),
        QStringLiteral("@"),
        QStringLiteral(";="),
        QString(QChar(1)) + QStringLiteral("1") + QChar(0x7F) + QStringLiteral("f") + QChar(0xA0),
        QStringLiteral("\t\r\n"),
        QStringLiteral("true"),
        QStringLiteral("\xFF\xFE"),
    };
    for (const QString& text : texts) {
        SaveSetting(QStringLiteral("Snapshot"), text);
        EXPECT_EQ(Codes(GetSetting(QStringLiteral("Snapshot"), QString())), Codes(text));
        EXPECT_EQ(GetSetting(QStringLiteral("Snapshot"), QString()), text);
    }
    ScriptedHost host;
    const QString path = QStringLiteral("/opt/Дренник/Samples/Доклад 1.pptx|/opt/Дренник/Samples/発表.pptx");
    SaveSetting(QStringLiteral("Snapshot"), ScrambleText(host, path, kKey));
    EXPECT_EQ(UnscrambleText(host, GetSetting(QStringLiteral("Snapshot"), QString()), kKey), path);
}

}  // namespace
}  // namespace drennic
