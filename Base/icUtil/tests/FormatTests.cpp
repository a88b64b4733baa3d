/*
 * Tests printf-style formatting into the wide and narrow string classes. It checks the text and
 * returned length, the length estimate made from the format and its arguments, and independence
 * from the C runtime's locale. EstimateW and EstimateA turn variable arguments into the va_list
 * the estimators take.
 */
#include <gtest/gtest.h>
#include "utString.h"
#include "utStringA.h"

#include <locale.h>
#include <string>

static int EstimateW(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = utString_C::EstimateFormatLength(format, args);
    va_end(args);
    return n;
}

static int EstimateA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = utStringA_C::EstimateFormatLength(format, args);
    va_end(args);
    return n;
}

TEST(Format, WideBasics)
{
    utString_C s;
    EXPECT_EQ(s.Format(L"%s-%03d", L"ab", 7), 6);
    EXPECT_STREQ(s.GetText(), L"ab-007");
    s.Format(L"%-4s|%4s|%.1s|%c|%S|%x|%%|%5.2f|%+d", L"a", L"b", L"xyz", L'\u00E9', "n", 255, 3.14159, 5);
    EXPECT_STREQ(s.GetText(), L"a   |   b|x|\u00E9|n|ff|%| 3.14|+5");
    // A star takes its width from the arguments: 4 and 1 give "   1", and 3 and 2 with the minus
    // give "2  ".
    s.Format(L"%*d|%-*d|%I64d|%lld|%u", 4, 1, 3, 2, -9000000000LL, 9000000000LL, 4000000000u);
    EXPECT_STREQ(s.GetText(), L"   1|2  |-9000000000|9000000000|4000000000");
    s.Format(L"%s", (const wchar_t*)nullptr);
    EXPECT_STREQ(s.GetText(), L"(null)");
    EXPECT_EQ(s.Format(L""), 0);
    EXPECT_STREQ(s.GetText(), L"");
}

TEST(Format, NarrowBasics)
{
    utStringA_C s;
    EXPECT_EQ(s.Format("$PMTK%03d,%d*%02X", 182, 1, 0x2B), 13);
    EXPECT_STREQ(s.GetText(), "$PMTK182,1*2B");
    s.Format("%s|%S|%.3f", "ab", L"c\u00E9", 0.5);
    EXPECT_STREQ(s.GetText(), "ab|ce|0.500");
}

// The result always fits, also where the length estimate falls short.
TEST(Format, ResultLargerThanEstimate)
{
    utString_C s;
    // 1e300 has 301 digits before the point, and ".000" makes 305 characters. The estimate stays
    // below that, so Format cannot rely on it alone.
    EXPECT_LT(EstimateW(L"%.3f", 1e300), 305);
    EXPECT_EQ(s.Format(L"%.3f", 1e300), 305);
    EXPECT_EQ(s.GetLength(), 305);
    EXPECT_EQ(std::wstring(s.GetText()).substr(301), L".000");

    std::wstring big(5000, L'q');
    // The brackets and 5000 letters make 5002, and the largest 64-bit value has 20 digits.
    EXPECT_EQ(s.Format(L"<%s>%I64u", big.c_str(), 18446744073709551615ULL), 5002 + 20);

    utStringA_C a;
    EXPECT_EQ(a.Format("%300d", 1), 300);
    EXPECT_EQ(a.Format("%.3f", -1e300), 306);
}

TEST(Format, Estimates)
{
    std::wstring twenty(20, L'x');
    // The precision cuts 20 letters to 3, then the width raises the count to 10.
    EXPECT_EQ(EstimateW(L"%10.3s", twenty.c_str()), 10);
    // An integer counts as 32 and "%%" as 1. The "#" below adds 2 for the prefix, and a star width
    // of 40 replaces the 32.
    EXPECT_EQ(EstimateW(L"%d%%", 5), 33);
    EXPECT_EQ(EstimateW(L"%#x", 5), 34);
    EXPECT_EQ(EstimateW(L"ab%c", L'x'), 4);
    EXPECT_EQ(EstimateW(L"%s", L""), 1);
    EXPECT_EQ(EstimateW(L"%*d", 40, 1), 40);
    EXPECT_EQ(EstimateW(L"%f|%s", 1.0, L"abc"), 132);
    EXPECT_EQ(EstimateA("%s=%d", "name", 1), 37);
}

// Reals are written with '.' even when the C runtime's locale says ','.
TEST(Format, DecimalPointIgnoresLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text returned here.
    std::string saved = setlocale(LC_ALL, nullptr);
    const char* german = setlocale(LC_ALL, "German");
    if (!german)
        german = setlocale(LC_ALL, "de-DE");
    ASSERT_NE(german, nullptr);
    // Without a comma in the active locale, the checks below would prove nothing.
    ASSERT_STREQ(localeconv()->decimal_point, ",");

    utString_C w;
    w.Format(L"%.2f;%g;%e", 1.5, 0.25, 1000.0);
    utStringA_C a;
    a.Format("%f", 2.75);
    double back = utAtof("3.5");
    double backW = utWtof(L" -0.125e1");

    // Formatting and parsing have run under the comma locale by now; it is restored before the
    // results are checked.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(w.GetText(), L"1.50;0.25;1.000000e+03");
    EXPECT_STREQ(a.GetText(), "2.750000");
    EXPECT_EQ(back, 3.5);
    EXPECT_EQ(backW, -1.25);
}
