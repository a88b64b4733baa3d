/*
 * Covers the wide string, the path class built for folders and file names, and the character
 * helpers. Many tests are tables of input and expected text, run through a fresh object for each
 * row so that no row depends on another. Where a method rewrites the text, the stored length is
 * compared as well, because the next append relies on it. The split tests also settle who frees
 * the token array.
 */
#include <gtest/gtest.h>
#include "utString.h"

#include <string>

static std::wstring W(const utString_C& s)
{
    // Reads up to the terminator, so a wrong stored length does not show here and needs its own
    // check.
    return s.GetText();
}

TEST(utString, EmptyStringReadsAsSharedEmptyText)
{
    // The casts pick the constructor, since a bare nullptr would fit both the wide and the narrow
    // pointer.
    utString_C a, b((const wchar_t*)nullptr), c(L""), d((const char*)nullptr);
    for (utString_C* s : {&a, &b, &c, &d})
    {
        ASSERT_NE(s->GetText(), nullptr);
        EXPECT_EQ(s->GetText()[0], L'\0');
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_EQ(s->GetAt(0), L'\0');
        EXPECT_EQ(s->ToInt(), 0);
    }
    EXPECT_EQ(a.GetText(), c.GetText()); // one shared literal
}

TEST(utString, ConstructAssignAppend)
{
    utString_C s("A\xE9"); // Latin-1 widens byte for byte
    EXPECT_EQ(W(s), L"A\u00E9");
    s = L"abc";
    s = s; // self-assignment keeps the text
    EXPECT_EQ(W(s), L"abc");
    s.Append(s); // appending itself
    EXPECT_EQ(W(s), L"abcabc");
    // A null text and a zero character both add nothing, so the terminator stays at the end.
    s.Append((const wchar_t*)nullptr);
    s.AppendChar(0);
    s.AppendChar(L'!');
    EXPECT_EQ(W(s), L"abcabc!");
    s = s.GetText() + 3; // source inside its own buffer
    EXPECT_EQ(W(s), L"abc!");
    // The count cuts the source short: two of the three units are taken.
    s.Assign(L"xyz", 2);
    EXPECT_EQ(W(s), L"xy");
    EXPECT_EQ(s.GetLength(), 2);
    s = (const wchar_t*)nullptr;
    EXPECT_EQ(s.GetLength(), 0);
    // Leading blanks are skipped and reading stops at the first unit that is no digit.
    EXPECT_EQ(utString_C(L"  -42x").ToInt(), -42);
}

// The length follows what the new buffer holds. A length left at the old
// text's would let the next append write behind the end of the smaller
// buffer and read units that were never there.
TEST(utString, ReserveLeavesALengthThatFitsTheNewBuffer)
{
    utString_C s(L"0123456789");
    // Ten units cannot stay in a buffer for two. With false the old text is given up, so the
    // append starts at index 0.
    s.Reserve(2, false);
    EXPECT_EQ(0, s.GetLength());
    s.Append(L"x");
    EXPECT_STREQ(L"x", s.GetText());

    utString_C kept(L"ab");
    // With true the text moves along into the new buffer. The returned pointer may be written to
    // directly, within the 8 units asked for.
    wchar_t* buffer = kept.Reserve(8, true);
    EXPECT_EQ(2, kept.GetLength());
    EXPECT_STREQ(L"ab", buffer);
    wcscpy(buffer + 2, L"cdef");
    // Direct writes do not change the stored length, so it is set by hand: 2 + 4 = 6. Without this
    // step the append would write at index 2, over the c.
    kept.SetLength(6);
    kept.Append(L"g");
    EXPECT_STREQ(L"abcdefg", kept.GetText());
}

TEST(utString, GetAtClampsIndex)
{
    utString_C s(L"abc");
    // An index outside the text yields the nearest end, not an error; only an empty string gives
    // zero.
    EXPECT_EQ(s.GetAt(-5), L'a');
    EXPECT_EQ(s.GetAt(1), L'b');
    EXPECT_EQ(s.GetAt(100), L'c');
}

TEST(utString, Find)
{
    utString_C s(L"abcabc");
    // The matches lie at 1 and 4. A start of 2 passes the first one, a negative start counts as 0,
    // and a start at the end finds nothing.
    EXPECT_EQ(s.Find(L"bc", 0), 1);
    EXPECT_EQ(s.Find(L"bc", 2), 4);
    EXPECT_EQ(s.Find(L"bc", -7), 1);
    EXPECT_EQ(s.Find(L"bc", 6), -1);
    EXPECT_EQ(s.Find(L"", 0), -1);
    EXPECT_EQ(s.Find(nullptr, 0), -1);
    EXPECT_EQ(s.Find(L"x", 0), -1);
    EXPECT_EQ(utString_C().Find(L"a", 0), -1);
}

TEST(utString, Mid)
{
    struct Case
    {
        int start, count;
        const wchar_t* expected;
    };
    // A count of 0 or less means the rest of the text. A start below 0 becomes 0, and one at or
    // behind the end gives an empty string.
    const Case cases[] = {
        {2, 2, L"cd"}, {2, 0, L"cdef"}, {-3, 2, L"ab"}, {4, 10, L"ef"}, {6, 1, L""}, {7, 1, L""}, {0, -1, L"abcdef"},
    };
    utString_C s(L"abcdef");
    for (const Case& c : cases)
        EXPECT_EQ(W(s.Mid(c.start, c.count)), c.expected) << c.start << "," << c.count;
}

TEST(utString, Replace)
{
    struct Case
    {
        const wchar_t *text, *oldText, *newText, *expected;
    };
    // Matches are taken from the left without overlapping: in aaa the first two units become b and
    // the last a stays. A null replacement deletes the match like an empty one, and an empty
    // search text changes nothing.
    const Case cases[] = {
        {L"abca", L"a", L"x", L"xbcx"}, {L"aaaa", L"aa", L"b", L"bb"},  {L"aaa", L"aa", L"b", L"ba"},
        {L"abab", L"ab", L"", L""},     {L"abab", L"ab", nullptr, L""}, {L"a.b", L".", L"<dot>", L"a<dot>b"},
        {L"abc", L"x", L"y", L"abc"},   {L"abc", L"", L"y", L"abc"},
    };
    for (const Case& c : cases)
    {
        utString_C s(c.text);
        s.Replace(c.oldText, c.newText);
        EXPECT_EQ(W(s), c.expected) << c.text;
        EXPECT_EQ(s.GetLength(), (int)wcslen(c.expected));
    }
}

TEST(utString, Split)
{
    wchar_t** tokens = nullptr;
    utString_C s(L" a,,b ;c; ");
    ASSERT_EQ(s.Split(L" ,;", tokens), 3);
    EXPECT_STREQ(tokens[0], L"a");
    EXPECT_STREQ(tokens[1], L"b");
    EXPECT_STREQ(tokens[2], L"c");
    EXPECT_EQ(tokens[3], nullptr);
    utString_C::FreeSplit(tokens);
    EXPECT_EQ(tokens, nullptr);

    // Text made only of separators still yields an array, holding just the closing null, so it has
    // to be freed. An empty text or an empty separator set yields no array at all.
    ASSERT_EQ(utString_C(L";;;").Split(L";", tokens), 0);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens[0], nullptr);
    utString_C::FreeSplit(tokens);

    // A local array gives an address to recognise, so a changed pointer would show.
    wchar_t* marker[1] = {nullptr};
    tokens = marker;
    EXPECT_EQ(utString_C().Split(L";", tokens), 0);
    EXPECT_EQ(utString_C(L"a;b").Split(L"", tokens), 0);
    EXPECT_EQ(tokens, marker); // left as the caller set it
}

TEST(utString, SplitKeepsAtMost4095Tokens)
{
    utString_C s;
    std::wstring text;
    for (int i = 0; i < 5000; ++i)
        text += L"x;";
    s = text.c_str();
    wchar_t** tokens = nullptr;
    // Of 5000 possible tokens the split reports 4095; reaching the limit is not a failure.
    EXPECT_EQ(s.Split(L";", tokens), 4095);
    utString_C::FreeSplit(tokens);
}

TEST(utString, Trim)
{
    utString_C s(L"xxx");
    // Trimming may use up the whole text, and the object must still be usable for the assignment
    // that follows.
    s.TrimRight(L'x');
    EXPECT_EQ(s.GetLength(), 0);
    s = L"xxa";
    s.TrimLeft(L'x');
    EXPECT_EQ(W(s), L"a");
    s = L"--a-b--";
    s.Trim(L'-');
    EXPECT_EQ(W(s), L"a-b");
}

TEST(utString, Rewriting)
{
    struct Case
    {
        // A member pointer lets one table drive different methods that take no arguments and work
        // in place.
        void (utString_C::*op)();
        const wchar_t *text, *expected;
    };
    // HtmlEncode turns CR LF into one break, drops a lone CR and leaves the ampersand, whereas
    // EscapeHtml escapes ampersands and quotes but keeps line ends. EscapeJs loses the line break
    // that ends a"b, yet in the next row the LF before the last CR is still written as \n.
    // StripTags puts CR LF where a tag stood and ignores a lone less-than sign. MakeLower changes
    // only the plain Latin letters, while ToLetters also removes accents and puts a blank for each
    // other unit.
    const Case cases[] = {
        {&utString_C::HtmlEncode, L"a<b\r\nc&d", L"a&lt;b<br />c&d"},
        {&utString_C::HtmlEncode, L"plain & simple", L"plain & simple"},
        {&utString_C::HtmlEncode, L"\r", L""},
        {&utString_C::EscapeHtml, L"<a href=\"x?a=1&b='2'\">", L"&lt;a href=&quot;x?a=1&amp;b=&#39;2&#39;&quot;&gt;"},
        {&utString_C::EscapeHtml, L"plain\r\n", L"plain\r\n"},
        {&utString_C::EscapeJs, L"a\"b\r\n", L"a\\\"b"},
        {&utString_C::EscapeJs, L"t\tq'\\\n\nx\n\r", L"t\\tq\\'\\\\\\n\\nx\\n"},
        {&utString_C::StripTags, L"<b>bold</b> text", L"\r\nbold\r\n text"},
        {&utString_C::StripTags, L"a < b", L"a < b"},
        {&utString_C::MakeLower, L"AbC\u00C9", L"abc\u00C9"},
        {&utString_C::ToLetters, L"\u00C9t\u00E9-2B!", L"ete  b "},
    };
    for (const Case& c : cases)
    {
        utString_C s(c.text);
        (s.*c.op)();
        EXPECT_EQ(W(s), c.expected) << c.text;
        EXPECT_EQ(s.GetLength(), (int)wcslen(c.expected));
    }
}

TEST(utPath, FolderAndFileNames)
{
    utPath_C p(L"C:\\data\\");
    EXPECT_STREQ(p.AppendFolder(L"x"), L"C:\\data\\x\\");

    struct Case
    {
        const wchar_t *name, *suffix;
        bool check;
        const wchar_t* expected;
    };
    // With check true the suffix is compared with the end of the name only, so a.txt.bak still
    // gets .txt. With false it is added even when already there.
    const Case cases[] = {
        {L"report", L".txt", true, L"C:\\data\\report.txt"},
        {L"report.txt", L".txt", true, L"C:\\data\\report.txt"},
        {L"a.txt.bak", L".txt", true, L"C:\\data\\a.txt.bak.txt"},
        {L"report.txt", L".txt", false, L"C:\\data\\report.txt.txt"},
        {L"report", L"", true, L"C:\\data\\report"},
        {L"report", nullptr, true, L"C:\\data\\report"},
    };
    for (const Case& c : cases)
    {
        utPath_C q(L"C:\\data\\");
        EXPECT_STREQ(q.AppendFileName(c.name, c.suffix, c.check), c.expected) << c.name;
    }
}

TEST(utPath, SetTrailingBackslash)
{
    struct Case
    {
        const wchar_t* text;
        int flag;
        const wchar_t* expected;
    };
    // Flag 1 removes the backslash, 0 adds a missing one and 2 changes nothing here. Empty text
    // stays empty, since a lone backslash would mean the root of the drive.
    const Case cases[] = {
        {L"C:\\data\\", 1, L"C:\\data"},
        {L"C:\\data", 1, L"C:\\data"},
        {L"C:\\data", 0, L"C:\\data\\"},
        {L"C:\\data\\", 0, L"C:\\data\\"},
        {L"", 0, L""},
        {L"C:\\data", 2, L"C:\\data"},
    };
    for (const Case& c : cases)
    {
        utPath_C p(c.text);
        p.SetTrailingBackslash(c.flag);
        EXPECT_STREQ(p.GetText(), c.expected) << c.text << " " << c.flag;
    }
}

TEST(utString, CharacterFunctions)
{
    EXPECT_TRUE(utIsDigitW(L'0'));
    EXPECT_TRUE(utIsDigitW(L'9'));
    EXPECT_FALSE(utIsDigitW(L'a'));
    EXPECT_FALSE(utIsDigitW(0x0663)); // other scripts' digits are not digits here
    EXPECT_EQ(utToLowerW(L'Q'), L'q');
    EXPECT_EQ(utToLowerW(0x00C9), 0x00C9);
}
