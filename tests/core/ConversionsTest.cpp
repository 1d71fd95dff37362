/*
 * Checks that IsNumeric and ToInt32 agree on every text in the two tables, and that text with no
 * usable number throws a Failure instead of giving zero.
 */
#include "core/Conversions.h"
#include "core/Failure.h"

#include <gtest/gtest.h>

namespace drennic {
namespace {

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
TEST(Conversions, WholeAndDecimalNumbersRoundHalfToEven) {
    const std::pair<const char*, int> cases[] = {
        {"15", 15}, {" 7 ", 7}, {"+3", 3},    {"-4", -4},   {"2.5", 2},
        {"3.5", 4}, {"0.5", 0}, {"-2.5", -2}, {"10.4", 10}, {"1e2", 100},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_TRUE(IsNumeric(QString::fromLatin1(text))) << text;
        EXPECT_EQ(ToInt32(QString::fromLatin1(text)), expected) << text;
    }
}

TEST(Conversions, NonNumbersAndOverflowFail) {
    for (const char* text : {"", " ", "abc", "15 slides", "0x10", "inf", "nan"}) {
        EXPECT_FALSE(IsNumeric(QString::fromLatin1(text))) << text;
        EXPECT_THROW(ToInt32(QString::fromLatin1(text)), Failure) << text;
    }
    EXPECT_THROW(ToInt32(QStringLiteral("3000000000")), Failure);
    // 40000 is above the 16-bit maximum of 32767, while -32768 just fits.
    EXPECT_THROW(ToInt16(QStringLiteral("40000")), Failure);
    EXPECT_EQ(ToInt16(QStringLiteral("-32768")), -32768);
}

}  // namespace
}  // namespace drennic
