/*
 * Checks the string class in its wide and narrow forms, from formatting and searching through
 * editing and raw buffer access to conversion and resources. Several tests build a table whose
 * actual values are computed while the table is initialised, and a loop then compares them with
 * the expected ones. The expected values fix the edge behaviour: counts out of range are clamped,
 * failed searches give -1, and character access outside the string throws. The resource tests
 * depend on the string table linked into the test program.
 */
#include <afx.h>
#include <gtest/gtest.h>

#include <locale.h>
#include <string>
#include <vector>

#include "test_ids.h"

namespace
{

TEST(CStringFormat, PrintfConventions)
{
    struct Case
    {
        const wchar_t* expected;
        CString actual;
    };
    // Taking the arguments by value turns literals into pointers, as a variadic call needs. In a
    // wide format %s takes wide text and %S narrow text.
    auto fmt = [](const wchar_t* f, auto... args)
    {
        CString s;
        s.Format(f, args...);
        return s;
    };
    const Case cases[] = {
        {L"42 -7 ff", fmt(L"%d %i %x", 42, -7, 255)},
        {L"[  abc]", fmt(L"[%5s]", L"abc")},
        {L"narrow", fmt(L"%S", "narrow")},
        {L"3.14 0.5 2.5", fmt(L"%.2f %g %g", 3.14159, 0.5, 2.5)},
        {L"9223372036854775807", fmt(L"%I64d", 9223372036854775807LL)},
        {L"100%", fmt(L"%d%%", 100)},
        {L"x", fmt(L"%c", L'x')},
        {L"w|n", fmt(L"%s|%S", CString(L"w"), CStringA("n"))}, // strings pass as pointers
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, (LPCTSTR)c.actual);
}

TEST(CStringFormat, LongResultsGrowWithoutLimit)
{
    std::wstring big(100000, L'q');
    CString s;
    s.Format(L"<%s>", big.c_str());
    // 100000 characters plus the two brackets. Fatal, because the next lines index up to 100001.
    ASSERT_EQ(100002, s.GetLength());
    EXPECT_EQ(L'<', s[0]);
    EXPECT_EQ(L'>', s[100001]);

    // The width pads the 7 with 4999 blanks, and the bar makes 5001 characters.
    s.Format(L"%5000d|", 7);
    EXPECT_EQ(5001, s.GetLength());
    EXPECT_EQ(CString(L"7|"), s.Right(2));

    s.AppendFormat(L"%s", big.c_str());
    EXPECT_EQ(105001, s.GetLength());
}

TEST(CStringFormat, DecimalPointIsDotUnderCommaLocale)
{
    const char* old = setlocale(LC_ALL, NULL);
    // Copied, because a later setlocale() call may overwrite the text that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    // Two spellings of the locale name are tried. A failed setlocale() changes nothing, so
    // skipping here needs no restore.
    if (setlocale(LC_ALL, "German_Germany.1252") == NULL && setlocale(LC_ALL, "de-DE") == NULL)
        GTEST_SKIP() << "no German locale";
    // Proves that the C library now really uses a comma; otherwise the results below would show
    // nothing.
    ASSERT_STREQ(",", localeconv()->decimal_point);

    CString w;
    w.Format(L"%.3f;%g", 1.5, 0.25);
    CStringA a;
    a.Format("%.1f", 2.5);
    CString app(L"v=");
    app.AppendFormat(L"%.2f", 12.75);
    // The locale is shared by the whole process, so it is put back before the results are
    // compared.
    setlocale(LC_ALL, saved.c_str());

    EXPECT_STREQ(L"1.500;0.25", (LPCTSTR)w);
    EXPECT_STREQ("2.5", (LPCSTR)a);
    EXPECT_STREQ(L"v=12.75", (LPCTSTR)app);
}

TEST(CStringSearch, FindReverseFindFindOneOf)
{
    const CString s(L"a,b;c,d");
    struct Case
    {
        int expected;
        int actual;
    };
    // The commas are at 1 and 5 and the length is 7. The start index is included in the search,
    // and a start of 7 or -1 finds nothing. An empty pattern is found at the start itself.
    // FindOneOf() gives the earliest position of a listed character, here 1, whatever their order
    // in the list.
    const Case cases[] = {
        {1, s.Find(L',')},          {5, s.Find(L',', 2)},      {-1, s.Find(L',', 7)},   {-1, s.Find(L',', -1)},
        {2, s.Find(L"b;c")},        {-1, s.Find(L"b;c", 3)},   {3, s.Find(L"", 3)},     {-1, s.Find(L"x")},
        {5, s.ReverseFind(L',')},   {-1, s.ReverseFind(L'x')}, {1, s.FindOneOf(L";,")}, {-1, s.FindOneOf(L"xyz")},
        {-1, CString().Find(L'a')},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(cases[i].expected, cases[i].actual) << "case " << i;
}

TEST(CStringExtract, LeftMidRightClampToTheString)
{
    const CString s(L"abcdef");
    struct Case
    {
        const wchar_t* expected;
        CString actual;
    };
    // A negative count acts as 0 and a negative start as the beginning, so Mid(-5, 3) still yields
    // 3 characters. With 0x7FFFFFFF, adding start and count would overflow an int, so the count
    // has to be limited to the 2 characters left.
    const Case cases[] = {
        {L"abc", s.Left(3)},
        {L"", s.Left(-1)},
        {L"abcdef", s.Left(99)},
        {L"cd", s.Mid(2, 2)},
        {L"cdef", s.Mid(2)},
        {L"abc", s.Mid(-5, 3)},
        {L"", s.Mid(6)},
        {L"", s.Mid(9, 2)},
        {L"ef", s.Mid(4, 0x7FFFFFFF)},
        {L"", s.Mid(1, -2)},
        {L"ef", s.Right(2)},
        {L"abcdef", s.Right(10)},
        {L"", s.Right(-3)},
        {L"ab", CString(L"ab12").SpanExcluding(L"0123456789")},
        {L"12", CString(L"12ab").SpanIncluding(L"0123456789")},
        {L"", CString(L"ab").SpanIncluding(L"0123456789")},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_STREQ(cases[i].expected, (LPCTSTR)cases[i].actual) << "case " << i;
}

TEST(CStringEdit, TrimVariants)
{
    struct Case
    {
        const wchar_t* in;
        int op;
        const wchar_t* expected;
    };
    // op: 0 Trim, 1 TrimLeft, 2 TrimRight, 3 Trim('x'), 4 Trim(" x"), 5 TrimRight(" x")
    const Case cases[] = {
        {L"  \t a b \r\n", 0, L"a b"},
        {L"  \t a b \r\n", 1, L"a b \r\n"},
        {L"  \t a b \r\n", 2, L"  \t a b"},
        {L" \t\n ", 0, L""},
        {L"", 0, L""},
        {L"xxaxbxx", 3, L"axb"},
        {L"x x ax bx x", 4, L"ax b"},
        {L"abx x ", 5, L"ab"},
        {L"xxxx", 3, L""},
    };
    for (const Case& c : cases)
    {
        CString s(c.in);
        switch (c.op)
        {
        case 0:
            // Without an argument white space is trimmed, which includes tabs and line ends.
            s.Trim();
            break;
        case 1:
            s.TrimLeft();
            break;
        case 2:
            s.TrimRight();
            break;
        case 3:
            s.Trim(L'x');
            break;
        case 4:
            // The argument is a set of characters, not a word. "x x ax bx x" loses blanks and x
            // from both ends until it meets a and b, and what lies between them stays.
            s.Trim(L" x");
            break;
        case 5:
            s.TrimRight(L" x");
            break;
        }
        EXPECT_STREQ(c.expected, (LPCTSTR)s) << "input '" << CStringA(c.in).GetString() << "' op " << c.op;
    }
}

TEST(CStringEdit, CaseAndReverse)
{
    CString s(L"Straße Élan ÿ-123");
    CString up(s), low(s);
    up.MakeUpper();
    low.MakeLower();
    // The ß has no single upper-case letter in this mapping and stays, so the length is unchanged.
    // ÿ becomes Ÿ, which lies outside Latin-1.
    EXPECT_STREQ(L"STRAßE ÉLAN Ÿ-123", (LPCTSTR)up);
    EXPECT_STREQ(L"straße élan ÿ-123", (LPCTSTR)low);
    EXPECT_STREQ(L"cba", (LPCTSTR)CString(L"abc").MakeReverse());

    EXPECT_EQ(0, CString(L"ÉLAN").CompareNoCase(L"élan"));
    // With 0 first, EXPECT_GT means the comparison is negative. Folding to upper case would
    // reverse it, as '_' comes after 'B'.
    EXPECT_GT(0, CString(L"a_").CompareNoCase(L"AB")); // folds to lower case: '_' < 'b'
    EXPECT_LT(0, CString(L"b").CompareNoCase(L"A"));
    EXPECT_GT(0, CString(L"B").Compare(L"a")); // ordinal: 'B' < 'a'
    EXPECT_EQ(0, CString(L"x").Compare(NULL) > 0 ? 0 : 1);
}

TEST(CStringEdit, ReplaceRemoveInsertDelete)
{
    CString s(L"one two one two one");
    EXPECT_EQ(3, s.Replace(L"one", L"1"));
    EXPECT_STREQ(L"1 two 1 two 1", (LPCTSTR)s);
    // The replacement is 8 characters longer, so two of them take the string from 13 to 29
    // characters.
    EXPECT_EQ(2, s.Replace(L"two", L"three-three"));
    EXPECT_STREQ(L"1 three-three 1 three-three 1", (LPCTSTR)s);
    // An empty search text matches nowhere and changes nothing; in the next call a NULL
    // replacement deletes each match.
    EXPECT_EQ(0, s.Replace(L"", L"x"));
    EXPECT_EQ(2, s.Replace(L" three-three", NULL));
    EXPECT_STREQ(L"1 1 1", (LPCTSTR)s);
    EXPECT_EQ(2, s.Replace(L' ', L'_'));
    EXPECT_EQ(2, s.Remove(L'_'));
    EXPECT_STREQ(L"111", (LPCTSTR)s);

    CString aa(L"aaaa");
    EXPECT_EQ(2, aa.Replace(L"aa", L"a")); // non-overlapping, left to right
    EXPECT_STREQ(L"aa", (LPCTSTR)aa);

    CString t(L"ace");
    // Insert() returns the new length. An index past the end appends and a negative one inserts at
    // the front: abce, abcefg, _abcefg.
    EXPECT_EQ(4, t.Insert(1, L'b'));
    EXPECT_EQ(6, t.Insert(99, L"fg"));
    EXPECT_EQ(7, t.Insert(-3, L"_"));
    EXPECT_STREQ(L"_abcefg", (LPCTSTR)t);
    EXPECT_EQ(5, t.Delete(0, 2));
    // Five characters remain, so only the 2 from index 3 on can go. The next call starts beyond
    // the end and removes nothing.
    EXPECT_EQ(3, t.Delete(3, 99));
    EXPECT_EQ(3, t.Delete(10, 1));
    EXPECT_STREQ(L"bce", (LPCTSTR)t);
}

TEST(CStringEdit, TokenizeSkipsRunsOfSeparators)
{
    CString s(L",,a,b;;c,");
    std::vector<std::wstring> tokens;
    int pos = 0;
    // The position carries the scan from call to call and becomes -1 only on the call that finds
    // no token, so "c" is still collected.
    for (CString tok = s.Tokenize(L",;", pos); pos != -1; tok = s.Tokenize(L",;", pos))
        tokens.push_back((LPCTSTR)tok);
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), tokens);

    // No separators: the rest is one token, then the end.
    pos = 2;
    // Each call may use a fresh temporary because the whole state of the scan is in pos.
    EXPECT_STREQ(L"cdef", (LPCTSTR)CString(L"abcdef").Tokenize(L"", pos));
    EXPECT_STREQ(L"", (LPCTSTR)CString(L"abcdef").Tokenize(L"", pos));
    EXPECT_EQ(-1, pos);

    pos = 0;
    EXPECT_STREQ(L"", (LPCTSTR)CString(L";;;").Tokenize(L";", pos));
    EXPECT_EQ(-1, pos);
}

TEST(CStringBuffer, GetBufferReleaseBuffer)
{
    CString s(L"abc");
    // Room for 11 characters and a terminator, exactly what is copied. ReleaseBuffer() without a
    // length then measures up to the terminator.
    LPTSTR p = s.GetBuffer(11);
    wcscpy(p, L"hello world");
    s.ReleaseBuffer();
    EXPECT_STREQ(L"hello world", (LPCTSTR)s);

    p = s.GetBuffer(0);
    // Ends the text after "hello"; the length becomes 5 only when ReleaseBuffer() measures again.
    p[5] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(5, s.GetLength());

    p = s.GetBufferSetLength(3);
    EXPECT_EQ(3, s.GetLength());
    p[0] = L'H';
    s.ReleaseBuffer(2);
    EXPECT_STREQ(L"He", (LPCTSTR)s);

    CString e;
    e.GetBuffer(5);
    // Nothing was written, so the length is given explicitly.
    e.ReleaseBuffer(0);
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CStringBuffer, SelfReferencesAreSafe)
{
    CString s(L"abcdef");
    // The source lies inside the string's own buffer here and in the calls below, so its
    // characters must survive any move or release of that buffer.
    s = (LPCTSTR)s + 2;
    EXPECT_STREQ(L"cdef", (LPCTSTR)s);
    s += s;
    EXPECT_STREQ(L"cdefcdef", (LPCTSTR)s);
    // Two characters from offset 4 of "cdefcdef" are "cd".
    s.Append((LPCTSTR)s + 4, 2);
    EXPECT_STREQ(L"cdefcdefcd", (LPCTSTR)s);
    s.Insert(0, (LPCTSTR)s);
    EXPECT_STREQ(L"cdefcdefcdcdefcdefcd", (LPCTSTR)s);
}

TEST(CStringAccess, IndexChecks)
{
    CString s(L"ab");
    s.SetAt(1, L'z');
    EXPECT_EQ(L'z', s.GetAt(1));
    EXPECT_EQ(L'\0', s[2]); // the terminator may be read
    EXPECT_EQ(L'z', s[(size_t)1]);
    EXPECT_THROW(s[(size_t)-1], CInvalidArgException*);
    // Cut to 32 bits this index would be 0 and valid, so the check has to come before any
    // narrowing.
    EXPECT_THROW(s[0x100000000LL], CInvalidArgException*);
    // Index 2 is the terminator, which may be read but not replaced.
    EXPECT_THROW(s.SetAt(2, L'x'), CInvalidArgException*);
    try
    {
        s.GetAt(-1);
        FAIL();
    }
    catch (CException* e)
    {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
        e->Delete();
    }
}

TEST(CStringConvert, WideAndNarrowAndOperators)
{
    CStringA a("caf\xE9"); // code page 1252
    CStringW w(a);
    EXPECT_STREQ(L"café", (LPCTSTR)w);
    CStringA back(w);
    EXPECT_STREQ("caf\xE9", (LPCSTR)back);
    CString fromNull((LPCTSTR)NULL);
    EXPECT_TRUE(fromNull.IsEmpty());

    CString x(L'-', 3);
    EXPECT_STREQ(L"---", (LPCTSTR)x);
    // Evaluated from the left: the first sum already makes a CString, to which characters,
    // literals and strings can be added.
    CString joined = L"<" + x + L'>' + CString(L"!");
    EXPECT_STREQ(L"<--->!", (LPCTSTR)joined);
    EXPECT_TRUE(joined == L"<--->!");
    EXPECT_TRUE(L"<--->!" == joined);
    EXPECT_TRUE(joined != x);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_TRUE(CString(L"b") > L"a");
    EXPECT_TRUE(CString(L"q") == L'q');

    CString withA(L"x");
    withA += "yz";
    EXPECT_STREQ(L"xyz", (LPCTSTR)withA);
}

TEST(CStringResources, LoadStringAndFormatById)
{
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_HELLO));
    EXPECT_STREQ(L"Hello from the table", (LPCTSTR)s);
    EXPECT_FALSE(s.LoadString(9999));

    // The identifier travels in a pointer argument, so the constructor has to recognise it and
    // load the string instead of reading from that address.
    CString byId(MAKEINTRESOURCE(IDS_HELLO));
    EXPECT_STREQ(L"Hello from the table", (LPCTSTR)byId);

    CString f;
    f.Format(IDS_FORMAT, 3, 1.5);
    EXPECT_STREQ(L"3 items at 1.5", (LPCTSTR)f);

    CStringA narrow;
    ASSERT_TRUE(narrow.LoadString(IDS_HELLO));
    EXPECT_STREQ("Hello from the table", (LPCSTR)narrow);
}

TEST(CStringResources, SysStringAndMessage)
{
    CString s(L"bstr text");
    // The BSTR is a separate copy that the caller must release with SysFreeString().
    BSTR b = s.AllocSysString();
    EXPECT_EQ(9u, SysStringLen(b));
    EXPECT_STREQ(L"bstr text", b);
    SysFreeString(b);

    CString m;
    // Inserts are numbered and taken as text unless a format such as !d! follows.
    m.FormatMessage(L"%1 and %2!d!", L"one", 2);
    EXPECT_STREQ(L"one and 2", (LPCTSTR)m);
}

} // namespace
