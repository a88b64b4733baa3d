/*
 * Tests the conversions between Latin-1, UTF-8, UTF-16 and UTF-32, along with the string and
 * memory helpers that accept null. The UTF converters move a source and a target cursor forward,
 * and the tests check where both stop as well as the result code. ToUtf16 and ToUtf8 wrap that
 * cursor handling for the table and surrogate cases.
 */
#include <gtest/gtest.h>
#include "utStrFunc.h"

#include <string>
#include <thread>

TEST(Latin1, WidenNarrowAndFold)
{
    EXPECT_STREQ(utA2W("A\xE9"), L"A\u00E9");
    // Narrowing drops the accent and keeps the base letter, so widening the result again does not
    // bring back the original.
    EXPECT_STREQ(utW2A(L"A\u00E9"), "Ae");
    EXPECT_STREQ(utW2A(L"\u00C6"), "\xC6"); // no base letter: kept
    EXPECT_STREQ(utW2A(L"\u4E2D"), "\x2D"); // high byte lost
    EXPECT_STREQ(utW2A(nullptr), "");
    EXPECT_STREQ(utA2W(""), L"");
    // Five accented letters fold to their base letter in their own case; the last two characters
    // have none and pass unchanged.
    EXPECT_STREQ(utFoldAccentsW(L"\u00C0\u00C7\u00D1\u00DD\u00FF\u00FE\u00D7"), L"ACNYy\u00FE\u00D7");
    // Accent and case both go, so a capital E with acute gives 'e'; a digit counts as a space.
    EXPECT_EQ(utLetterOrSpace(L'\u00C9'), L'e');
    EXPECT_EQ(utLetterOrSpace(L'3'), L' ');
    EXPECT_EQ(utNarrowChar(L'\u00F1'), 'n');
}

// Long input converts whole, and two threads converting at once each get
// their own result.
TEST(Latin1, LongInputOnTwoThreads)
{
    auto work = [](wchar_t unit, char expected, bool* ok)
    {
        std::wstring wide(5000, unit);
        std::string want(5000, expected);
        *ok = true;
        for (int i = 0; i < 200 && *ok; ++i)
        {
            // The narrow result is compared only after utA2W has run on it, so one conversion must
            // not overwrite the other's result.
            const char* narrow = utW2A(wide.c_str());
            const wchar_t* back = utA2W(narrow);
            *ok = want == narrow && std::wstring(back) == std::wstring(5000, wchar_t(expected)) &&
                  std::wstring(utFoldAccentsW(wide.c_str())).size() == 5000;
        }
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(work, L'\u00E9', 'e', &ok1), t2(work, L'Q', 'Q', &ok2);
    // The flags are plain bools written by the threads, so they may be read only after both joins.
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(StrFunc, NullSafeHelpers)
{
    EXPECT_EQ(utStrLenA(nullptr), 0);
    EXPECT_EQ(utStrLenW(L"abc"), 3);
    char a[8] = "xyz";
    EXPECT_STREQ(utStrCpyA(a, nullptr), "");
    wchar_t w[16] = L"keep";
    EXPECT_STREQ(utStrNCatW(w, L"er!", 2), L"keeper");
    EXPECT_STREQ(utStrNCatW(w, nullptr, 2), L""); // a null source empties the target
    // The null source above emptied w, so it is filled again to show that the unbounded form does
    // the same.
    wcscpy(w, L"keep");
    EXPECT_STREQ(utStrCatW(w, nullptr), L"");
    EXPECT_STREQ(utStrNCpyW(w, L"abc", 0), L"");
    // Ignoring case covers the ASCII letters here; the next check shows that accented capitals and
    // small letters stay different.
    EXPECT_TRUE(utStrEqualW(L"AbC", L"aBc", true));
    EXPECT_FALSE(utStrEqualW(L"\u00C9", L"\u00E9", true));
    // Two nulls are not equal, though two empty strings are.
    EXPECT_FALSE(utStrEqualA(nullptr, nullptr));
    EXPECT_TRUE(utStrEqualA("", ""));

    const char* t = "a.b.c";
    // The search runs backward from the given index: from 2 it meets the dot at 1. An index past
    // the end, such as 99, starts at the end and finds the dot at 3.
    EXPECT_EQ(utStrRChrFromA(t, 2, '.'), t + 1);
    EXPECT_EQ(utStrRChrFromA(t, 99, '.'), t + 3);
    EXPECT_EQ(utStrRChrFromA("", 0, '.'), nullptr);
    const char* abab = "abab";
    EXPECT_EQ(utStrRStrA(abab, "ab"), abab + 2);
    EXPECT_EQ(utStrRStrA(abab, "abc"), nullptr);
    // An empty search text finds nothing, unlike wcsstr, which returns the start of the text.
    EXPECT_EQ(utStrStrW(L"abc", L""), nullptr);
    const char* blank = "  \xE9x";
    // With true the first non-blank is sought, with false the first blank. The byte 0xE9 must not
    // pass for a blank, even where char is signed.
    EXPECT_EQ(utStrFindBlankA(blank, true), blank + 2);
    EXPECT_EQ(utStrFindBlankA(blank + 2, false), nullptr);

    EXPECT_EQ(utMalloc(0, true), nullptr);
    unsigned char* p = (unsigned char*)utMalloc(4, true);
    // The bytes gained by growing must be zero as well, not only the first four.
    p = (unsigned char*)utRealloc(p, 4096, true);
    bool zero = true;
    for (int i = 0; i < 4096; ++i)
        zero = zero && p[i] == 0;
    EXPECT_TRUE(zero);
    EXPECT_EQ(utRealloc(p, 0, false), nullptr);
}

namespace
{

std::u16string ToUtf16(const std::string& utf8, int* result, bool strict, size_t room = 64)
{
    std::u16string out(room, u'\0');
    const utUtf8_T* s = (const utUtf8_T*)utf8.data();
    utUtf16_T* t = (utUtf16_T*)&out[0];
    *result = utConvUtf8ToUtf16(&s, s + utf8.size(), &t, t + room, strict);
    // The moved target cursor gives the length, so after an error the string holds just what was
    // written before the stop.
    out.resize(size_t(t - (utUtf16_T*)&out[0]));
    return out;
}

std::string ToUtf8(const std::u16string& utf16, int* result, bool strict, size_t* consumed = nullptr)
{
    std::string out(64, '\0');
    const utUtf16_T* s = (const utUtf16_T*)utf16.data();
    utUtf8_T* t = (utUtf8_T*)&out[0];
    *result = utConvUtf16ToUtf8(&s, s + utf16.size(), &t, t + 64, strict);
    // The source cursor tells how many units were taken, which shows whether a refused unit was
    // left unread.
    if (consumed)
        *consumed = size_t(s - (const utUtf16_T*)utf16.data());
    out.resize(size_t(t - (utUtf8_T*)&out[0]));
    return out;
}

} // namespace

TEST(UtfConvert, Utf8ToUtf16)
{
    struct Case
    {
        std::string in;
        bool strict;
        int result;
        std::u16string out;
    };
    // The second row shows a pair being made: F0 9F 98 80 is U+1F600, which becomes the units D83D
    // DE00. An illegal sequence writes nothing of itself, but text before it stays, as "x" does in
    // the last row.
    const Case cases[] = {
        {"a\xC3\xA9\xE4\xB8\xAD", true, utConvOK, u"a\u00E9\u4E2D"},
        {"\xF0\x9F\x98\x80", true, utConvOK, u"\U0001F600"},
        {"\xC0\x80", true, utConvSourceIllegal, u""},               // overlong lead byte
        {"\xE2\x82", true, utConvSourceExhausted, u""},             // cut off
        {"\xED\xA0\x80", true, utConvSourceIllegal, u""},           // surrogate value
        {"\xF4\x90\x80\x80", false, utConvSourceIllegal, u""},      // above U+10FFFF is not legal
        {"x\xF8\x88\x80\x80\x80", true, utConvSourceIllegal, u"x"}, // 5-byte forms are not legal
    };
    for (const Case& c : cases)
    {
        int result = -1;
        EXPECT_EQ(ToUtf16(c.in, &result, c.strict), c.out);
        EXPECT_EQ(result, c.result);
    }
}

TEST(UtfConvert, Utf16ToUtf8Surrogates)
{
    int result;
    size_t consumed;
    EXPECT_EQ(ToUtf8(u"\U0001F600", &result, true), "\xF0\x9F\x98\x80");
    EXPECT_EQ(result, utConvOK);
    EXPECT_EQ(ToUtf8(u"a\xDC00", &result, true, &consumed), "a");
    EXPECT_EQ(result, utConvSourceIllegal);
    EXPECT_EQ(consumed, 1u); // both cursors on the lone half
    // Lenient mode encodes the lone half like any other three-byte value: DC00 becomes ED B0 80.
    EXPECT_EQ(ToUtf8(u"\xDC00", &result, false), "\xED\xB0\x80");
    EXPECT_EQ(result, utConvOK);
    // A high half at the very end may be the start of a pair still to come, so it is reported as
    // exhausted, not illegal, and left unread.
    EXPECT_EQ(ToUtf8(u"a\xD83D", &result, true, &consumed), "a");
    EXPECT_EQ(result, utConvSourceExhausted);
    EXPECT_EQ(consumed, 1u);
}

TEST(UtfConvert, TargetFullStopsBeforeCharacter)
{
    int result;
    // One unit of room: the pair does not fit and nothing of it is written.
    EXPECT_EQ(ToUtf16("a\xF0\x9F\x98\x80", &result, true, 2), u"a");
    EXPECT_EQ(result, utConvTargetExhausted);

    // Runs of ASCII stop where the room ends too, and so does a character
    // after them that does not fit.
    const std::u16string text = u"abcdefghij\u00E9k";
    const std::string utf8 = "abcdefghij\xC3\xA9k";
    struct Room
    {
        // Bytes offered, then units read and bytes written. With 11 bytes the ten letters fit, but
        // the accented letter needs two and one is left, so both counts stay at 10. All 12 units
        // need 13 bytes.
        size_t room, units, bytes;
    } rooms[] = {{0, 0, 0},    {3, 3, 3},    {4, 4, 4},    {5, 5, 5},   {8, 8, 8},
                 {10, 10, 10}, {11, 10, 10}, {12, 11, 12}, {13, 12, 13}};
    for (const Room& r : rooms)
    {
        utUtf8_T bytes[16];
        const utUtf16_T* s = (const utUtf16_T*)text.data();
        utUtf8_T* t = bytes;
        int rc = utConvUtf16ToUtf8(&s, s + text.size(), &t, bytes + r.room, true);
        EXPECT_EQ(rc, r.units == text.size() ? utConvOK : utConvTargetExhausted) << r.room;
        EXPECT_EQ(std::string((char*)bytes, size_t(t - bytes)), utf8.substr(0, r.bytes)) << r.room;
        EXPECT_EQ(size_t(s - (const utUtf16_T*)text.data()), r.units) << r.room;
    }

    const utUtf32_T in[] = {0x41, 0x1F600};
    utUtf16_T out[2];
    const utUtf32_T* s = in;
    utUtf16_T* t = out;
    // The letter takes one of the two places, and the second value needs a pair. Both cursors stay
    // after the letter, so a caller could go on from there with more room.
    EXPECT_EQ(utConvUtf32ToUtf16(&s, in + 2, &t, out + 2, true), utConvTargetExhausted);
    EXPECT_EQ(s, in + 1);
    EXPECT_EQ(t, out + 1);
}

TEST(UtfConvert, Utf32RoundTripsAndIllegalValues)
{
    const utUtf32_T in[] = {0x24, 0xE9, 0x20AC, 0x10348, 0x110000, 0x41};
    utUtf8_T bytes[32];
    const utUtf32_T* s = in;
    utUtf8_T* t = bytes;
    // Out-of-range values become U+FFFD, conversion goes on, illegal at the end.
    EXPECT_EQ(utConvUtf32ToUtf8(&s, in + 6, &t, bytes + 32, false), utConvSourceIllegal);
    EXPECT_EQ(std::string((char*)bytes, size_t(t - bytes)), "\x24\xC3\xA9\xE2\x82\xAC\xF0\x90\x8D\x88\xEF\xBF\xBD\x41");

    utUtf32_T back[8];
    const utUtf8_T* s8 = bytes;
    utUtf32_T* t32 = back;
    EXPECT_EQ(utConvUtf8ToUtf32(&s8, t, &t32, back + 8, true), utConvOK);
    // The replaced value was written as a legal character, so strict reading accepts it and six
    // values come back.
    ASSERT_EQ(t32 - back, 6);
    EXPECT_EQ(back[3], 0x10348u);
    EXPECT_EQ(back[4], 0xFFFDu);

    // The first two units join to 0x10000 + (0 << 10) + 0x348 = 0x10348.
    const utUtf16_T pair[] = {0xD800, 0xDF48, 0xDC00};
    const utUtf16_T* s16 = pair;
    t32 = back;
    EXPECT_EQ(utConvUtf16ToUtf32(&s16, pair + 3, &t32, back + 8, false), utConvOK);
    EXPECT_EQ(back[0], 0x10348u);
    EXPECT_EQ(back[1], 0xDC00u); // lenient: the lone half passes through

    const utUtf32_T wide[] = {0x110000, 0x42};
    utUtf16_T out[4];
    const utUtf32_T* sw = wide;
    utUtf16_T* tw = out;
    // Strict mode writes nothing for the illegal value, where the lenient call above wrote U+FFFD;
    // both convert the rest and report the error at the end.
    EXPECT_EQ(utConvUtf32ToUtf16(&sw, wide + 2, &tw, out + 4, true), utConvSourceIllegal);
    ASSERT_EQ(tw - out, 1); // strict skips the value and goes on
    EXPECT_EQ(out[0], 0x42);
}

TEST(UtfConvert, LegalSequences)
{
    struct Case
    {
        const char* bytes;
        size_t n;
        bool legal;
    };
    // The rows sit on both sides of the limits. C1 BF would be 0x7F, E0 9F 80 would be 0x7C0 and
    // F0 8F 80 80 would be 0xF000, all of which fit a shorter form. ED A0 80 would be the
    // surrogate D800, and F4 90 80 80 would be 0x110000, one past the last code point.
    const Case cases[] = {
        {"\x41", 1, true},
        {"\xC2\x80", 2, true},
        {"\xC1\xBF", 2, false},
        {"\xE0\x9F\x80", 3, false},
        {"\xE0\xA0\x80", 3, true},
        {"\xED\x9F\xBF", 3, true},
        {"\xED\xA0\x80", 3, false},
        {"\xF0\x8F\x80\x80", 4, false},
        {"\xF4\x8F\xBF\xBF", 4, true},
        {"\xF4\x90\x80\x80", 4, false},
        {"\xF5\x80\x80\x80", 4, false},
        {"\xE4\xB8", 2, false},
        {"\x80", 1, false},
    };
    // The failure message prints the lead byte through unsigned char, so bytes from 80 up do not
    // show as negative values.
    for (const Case& c : cases)
        EXPECT_EQ(utIsLegalUtf8Sequence((const utUtf8_T*)c.bytes, (const utUtf8_T*)c.bytes + c.n), c.legal)
            << std::hex << (int)(unsigned char)c.bytes[0];
}
