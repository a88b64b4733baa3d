/*
 * Fixes the text forms declared in SportObj.h, in both directions: type names, times, durations,
 * flags, dates and numbers. Text that cannot be read mostly gives a default value, while a time
 * reports the failure through its result. The number test switches the C locale of the whole
 * process and must set it back to "C" before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "SportObj.h"

namespace
{

TEST(TextFormTest, PurposeNames)
{
    EXPECT_EQ(CSportObj::Business, SportTypeFromName(L"Business"));
    EXPECT_EQ(CSportObj::Public, SportTypeFromName(L"Public"));
    // Names are matched with their case, and text that matches no name falls back to Private, as a
    // null pointer does.
    for (LPCWSTR text : {L"business", L"", L"Private", L"Unknown"})
        EXPECT_EQ(CSportObj::Private, SportTypeFromName(text)) << (const wchar_t*)text;
    EXPECT_EQ(CSportObj::Private, SportTypeFromName(nullptr));
    EXPECT_STREQ(L"Medical", SportTypeName(3));
    EXPECT_STREQ(L"Private", SportTypeName(7));
    // Numbers outside the table, on either side, also give Private, the name that 7 has in its own
    // right.
    EXPECT_STREQ(L"Private", SportTypeName(9));
    EXPECT_STREQ(L"Private", SportTypeName(-1));
}

TEST(TextFormTest, TimesAndDurations)
{
    // Words at or above 2^31 are written as negative 32-bit numbers.
    uint64_t t = (0x80000001ull << 32) | 0x80000000ull;
    // The high word comes first: 0x80000001 reads as -2147483647 and 0x80000000 as -2147483648.
    CString text = SportFormatTime(t);
    EXPECT_STREQ(L"-2147483647 -2147483648", text);
    uint64_t back = 0;
    EXPECT_TRUE(SportParseTime(text, back));
    EXPECT_EQ(t, back);
    EXPECT_FALSE(SportParseTime(L"", back));
    // A time needs both words; one number alone is refused.
    EXPECT_FALSE(SportParseTime(L"12", back));

    // 1.9 seconds are written as whole seconds, so the fraction is lost and reading back gives
    // 10000000 units of 100 ns.
    EXPECT_STREQ(L"1", SportFormatDuration(19000000ull));
    EXPECT_EQ(10000000ull, SportParseDuration(L"1"));
    EXPECT_EQ(0ull, SportParseDuration(L""));
    EXPECT_STREQ(L"1", SportFormatFlag(true));
    EXPECT_TRUE(SportParseFlag(L"1"));
    EXPECT_FALSE(SportParseFlag(L"2"));
    EXPECT_FALSE(SportParseFlag(L""));
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(SportParseDate(SportFormatDate(2014, 3, 7), y, m, d));
    EXPECT_EQ(2014, y);
    EXPECT_EQ(3, m);
    EXPECT_EQ(7, d);
}

TEST(TextFormTest, NumbersUseADotInEveryLocale)
{
    const char* locales[] = {"C", "German_Germany.1252", "de-DE", "French_France.1252"};
    bool sawComma = false;
    for (const char* name : locales)
    {
        // An unknown locale name makes setlocale return null and leaves the locale as it was, so
        // the checks then run again under the previous one.
        const char* set = setlocale(LC_ALL, name);
        sawComma = sawComma || (set && localeconv()->decimal_point[0] == ',');
        SCOPED_TRACE(name);
        EXPECT_STREQ(L"12.500000", SportFormatDouble(12.5));
        EXPECT_STREQ(L"-0.585000", SportFormatDouble(-0.585));
        EXPECT_STREQ(L"0.108000", SportFormatDouble(0.108));
        EXPECT_DOUBLE_EQ(0.585, SportParseDouble(L"0.585000"));
        EXPECT_DOUBLE_EQ(72.9, SportParseDouble(L" 72.9kg"));
        EXPECT_DOUBLE_EQ(-3.0, SportParseDouble(L"-3"));
        EXPECT_DOUBLE_EQ(1500.0, SportParseDouble(L"1.5e3"));
        EXPECT_DOUBLE_EQ(0.0, SportParseDouble(L""));
        EXPECT_DOUBLE_EQ(0.0, SportParseDouble(L"abc"));
        // A comma ends the number even where the locale uses it as the decimal point, so "1,5"
        // reads as 1.
        EXPECT_DOUBLE_EQ(0.0, SportParseDouble(L"1,5") - 1.0);
        (void)set;
    }
    setlocale(LC_ALL, "C");
    // At least one locale must have had a comma, or nothing was tested.
    EXPECT_TRUE(sawComma);
    EXPECT_EQ(42, SportParseInt(L"42abc"));
    EXPECT_EQ(-7, SportParseInt(L" -7"));
    EXPECT_EQ(0, SportParseInt(L""));
    // Too large a number stops at the largest int instead of wrapping round.
    EXPECT_EQ(2147483647, SportParseInt(L"99999999999"));
    EXPECT_STREQ(L"-12", SportFormatInt(-12));
}

} // namespace
