// Text conversions of the HTTP client.
#include "HttpClient.h"

#include <gtest/gtest.h>

namespace
{
struct TextCase
{
    const wchar_t* wide;
    const char* utf8;
};

// Pairs that convert both ways, including characters outside the basic
// plane (surrogate pairs in UTF-16, four bytes in UTF-8).
const TextCase kTexts[] = {
    {L"", ""},
    {L"abc 123", "abc 123"},
    {L"\u00e9\u00df", "\xc3\xa9\xc3\x9f"},
    {L"\u20ac\u6f22", "\xe2\x82\xac\xe6\xbc\xa2"},
    {L"\U0001F600", "\xf0\x9f\x98\x80"},
    {L"a\U0001D11Eb\U0010FFFF", "a\xf0\x9d\x84\x9e"
                                "b\xf4\x8f\xbf\xbf"},
    {L"\uFFFD\u007F\u0080\u07FF\u0800", "\xef\xbf\xbd\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80"},
};

TEST(Conversions, WideAndUtf8RoundTrip)
{
    for (const TextCase& c : kTexts)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(c.utf8, WideToUtf8(CString(c.wide)));
        EXPECT_EQ(c.utf8, WideStrToUtf8(c.wide));
        EXPECT_STREQ(c.wide, Utf8ToWide(c.utf8).GetString());
        EXPECT_STREQ(c.wide, Utf8ToWide(WideToUtf8(CString(c.wide))).GetString());
    }
    EXPECT_EQ("", WideStrToUtf8(nullptr));
}

TEST(Conversions, UndecodableBytesGiveTheFailureText)
{
    const char* bad[] = {
        "\xff",             // never valid
        "abc\xc3",          // cut short
        "\xc3\x28",         // bad continuation
        "\xc0\xaf",         // overlong
        "\xed\xa0\x80",     // an encoded surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
    };
    for (const char* b : bad)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(b)));
        EXPECT_STREQ(L"UTF Conversion Failure", Utf8ToWide(b).GetString());
    }
}

TEST(Conversions, UrlEncode)
{
    const struct
    {
        std::string in;
        const char* out;
    } cases[] = {
        {"a b/\xc3\xa9", "a+b%2f%c3%a9"}, {"", ""},     {"AZaz09", "AZaz09"},
        {"-_.~*", "%2d%5f%2e%7e%2a"},     {"  ", "++"}, {std::string("\0\xff", 2), "%00%ff"},
        {"k=v&x=%", "k%3dv%26x%3d%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, UrlEncode(c.in)) << c.in;
}
} // namespace
