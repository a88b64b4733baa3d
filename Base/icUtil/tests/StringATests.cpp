/*
 * Pins down the edge cases of the byte string: clipping, clamped indexes, searching, trimming and
 * both ways of splitting. Most checks go through the helper A, which copies by length. The split
 * tests also cover ownership: a filled token array is given back through FreeSplit, while a
 * refused split leaves the caller's pointer alone.
 */
#include <gtest/gtest.h>
#include "utStringA.h"

#include <string>

static std::string A(const utStringA_C& s)
{
    // Copying by length keeps zero bytes inside the text, which a plain C string comparison would
    // cut off.
    return std::string(s.GetText(), s.GetLength());
}

TEST(utStringA, ConstructionAndAccess)
{
    utStringA_C empty;
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetAt(3), 0);

    // The count is clipped to what is there: from index 4 only two of the ten requested bytes
    // exist.
    EXPECT_EQ(A(utStringA_C("abcdef", 4, 10, false)), "ef");
    EXPECT_EQ(utStringA_C("abcdef", 6, 2, false).GetLength(), 0);
    // With the last argument true, a zero byte does not end the source: four bytes from index 1
    // are b, zero, c and d.
    EXPECT_EQ(A(utStringA_C("ab\0cd", 1, 4, true)), std::string("b\0cd", 4));
    EXPECT_EQ(utStringA_C("ab\0cd", 0, 0, true).GetBuffer(), nullptr);
    // The accented letter becomes its base letter, while U+4E2D keeps just its low byte, 2D.
    EXPECT_EQ(A(utStringA_C(L"A\u00E9\u4E2D")), "Ae\x2D");

    utStringA_C s("abc");
    EXPECT_EQ(s.GetAt(-1), 'a');
    EXPECT_EQ(s.GetAt(99), 'c');
    EXPECT_EQ(A(s + "de" + utStringA_C("f")), "abcdef");
    s = s;
    // Source and target are the same object, so the old text must stay readable until it has been
    // copied.
    s.Append(s);
    s.AppendChar('!');
    s.AppendChar(0);
    EXPECT_EQ(A(s), "abcabc!");
    EXPECT_EQ(utStringA_C(" 12x").ToInt(), 12);
}

TEST(utStringA, IsInteger)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // A sign is accepted only in front, and a lone sign passes although it has no digits. Leading
    // blanks fail here, though ToInt skips them.
    const Case cases[] = {{"-", true},   {"12a", false}, {"+7", true}, {"", false},
                          {"007", true}, {"1-2", false}, {" 1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(utStringA_C(c.text).IsInteger(), c.expected) << c.text;
}

TEST(utStringA, GreaterThan)
{
    EXPECT_TRUE(utStringA_C("b") > utStringA_C("a"));
    EXPECT_FALSE(utStringA_C("a") > utStringA_C("b"));
    EXPECT_FALSE(utStringA_C() > utStringA_C("a"));
    EXPECT_FALSE(utStringA_C() > utStringA_C());
    EXPECT_TRUE(utStringA_C("a") > utStringA_C());
    EXPECT_TRUE(utStringA_C("\xE9") > utStringA_C("z")); // bytes compare unsigned
}

TEST(utStringA, FindAndMid)
{
    utStringA_C s("$GPRMC,1,A*3F");
    EXPECT_EQ(s.Find("RMC", 0), 3);
    // Starting at 7 skips the comma at index 6 and finds the one at 8.
    EXPECT_EQ(s.Find(utStringA_C(","), 7), 8);
    EXPECT_EQ(s.Find("", 0), -1);
    EXPECT_EQ(s.Find("x", -4), -1);
    EXPECT_EQ(s.FindChar('*', 0), 10);
    EXPECT_EQ(s.FindChar('*', 11), -1);
    EXPECT_EQ(s.FindChar('*', 99), -1);
    // A count of 0 means the rest of the text. A negative start becomes 0 without shortening the
    // count.
    EXPECT_EQ(A(s.Mid(11, 0)), "3F");
    EXPECT_EQ(A(s.Mid(-2, 2)), "$G");
    EXPECT_EQ(s.Mid(14, 1).GetLength(), 0);
}

TEST(utStringA, TrimAndLetters)
{
    struct Case
    {
        const char *text, *expected;
    };
    // The literal is in pieces because a hex escape takes every hex digit behind it, so the letter
    // a would join \xE9.
    const Case cases[] = {{"\t ab\r\n", "ab"},
                          {"\xE9"
                           "a ",
                           "\xE9"
                           "a"},
                          {" \t\r\n", ""}};
    for (const Case& c : cases)
    {
        utStringA_C s(c.text);
        s.Trim();
        EXPECT_EQ(A(s), c.expected);
    }
    utStringA_C s("Ab 1\tC-d");
    // With false, white space survives and only the digit and the hyphen go; with true, white
    // space goes too.
    s.KeepLetters(false);
    EXPECT_EQ(A(s), "Ab \tCd");
    s.KeepLetters(true);
    EXPECT_EQ(A(s), "AbCd");
    s.MakeLower();
    EXPECT_EQ(A(s), "abcd");
    s = "123";
    s.KeepLetters(true);
    EXPECT_EQ(s.GetBuffer(), nullptr);
}

// Runs of separators: the second one stays at the start of the next token,
// as the sentence parsers expect.
TEST(utStringA, SplitAtOneSeparator)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,b", {"a", "b"}}, {",a,b", {"a", "b"}}, {"a,b,", {"a", "b", ""}}, {"a,,b", {"a", ",b"}}, {"x", {"x"}},
    };
    for (const Case& c : cases)
    {
        char** tokens = nullptr;
        int n = utStringA_C(c.text).Split(tokens, ',');
        ASSERT_EQ(n, (int)c.tokens.size()) << c.text;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(tokens[i], c.tokens[i]) << c.text;
        EXPECT_EQ(tokens[n], nullptr);
        utStringA_C::FreeSplit(tokens);
        EXPECT_EQ(tokens, nullptr);
    }
    // A recognisable address that is no token array. It must come back unchanged and must not
    // reach FreeSplit.
    char** untouched = (char**)&cases;
    EXPECT_EQ(utStringA_C(",,,").Split(untouched, ','), 0);
    EXPECT_EQ(utStringA_C("a").Split(untouched, 0), 0);
    EXPECT_EQ(untouched, (char**)&cases);
}

TEST(utStringA, SplitAny)
{
    char** tokens = nullptr;
    // Here runs of separators collapse and no empty tokens appear, unlike with Split.
    ASSERT_EQ(utStringA_C(" a,,b ;c; ").SplitAny(tokens, " ,;"), 3);
    EXPECT_STREQ(tokens[0], "a");
    EXPECT_STREQ(tokens[1], "b");
    EXPECT_STREQ(tokens[2], "c");
    EXPECT_EQ(tokens[3], nullptr);
    utStringA_C::FreeSplit(tokens);
}
