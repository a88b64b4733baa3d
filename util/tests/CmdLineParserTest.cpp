/*
 * Checks how a command line is split into named switches and how these are looked up. The table
 * cases parse one line each and compare everything the parser's iteration yields with the expected
 * pairs. The single tests cover lookups, case sensitivity, parsing again and the end of the
 * iteration.
 */
#include "CmdLineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<std::pair<std::wstring, std::wstring>> Pairs;

Pairs AllSwitches(const CCmdLineParser& p)
{
    Pairs out;
    CString name, value;
    for (CCmdLineParser::Position pos = p.Begin(); !p.IsEnd(pos);)
    {
        // GetNext fills name and value from the current position and returns the following one, so
        // the end check must come before each call.
        pos = p.GetNext(pos, name, value);
        out.emplace_back((LPCTSTR)name, (LPCTSTR)value);
    }
    return out;
}

struct ParseCase
{
    const wchar_t* cmdLine;
    Pairs switches; // in map order
};

class CmdLineParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CmdLineParse, GivesSwitches)
{
    CCmdLineParser p(GetParam().cmdLine);
    EXPECT_EQ(GetParam().switches, AllSwitches(p)) << GetParam().cmdLine;
}

// The pairs are expected sorted by name and in lower case: dump comes before log although /log
// stands first. Of repeated names the first wins, so /k:1 /k:2 /K:3 leaves k with 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CmdLineParse,
    ::testing::Values(ParseCase{L"prog.exe /log:C:\\a\\cmd.cmd -Dump:\"C:\\My Files\\d.log\" /play",
                                {{L"dump", L"C:\\My Files\\d.log"}, {L"log", L"C:\\a\\cmd.cmd"}, {L"play", L""}}},
                      ParseCase{L"/a: /b", {{L"a", L""}, {L"b", L""}}},
                      ParseCase{L"-x:\"unterminated", {{L"x", L"unterminated"}}}, ParseCase{L"-x:\"", {{L"x", L""}}},
                      ParseCase{L"/k:1 /k:2 /K:3", {{L"k", L"1"}}}, ParseCase{L"a-b", {{L"b", L""}}},
                      ParseCase{L"/flag:", {{L"flag", L""}}}, // colon as the last character
                      ParseCase{L"/ /: /x", {{L"x", L""}}},   // empty names are skipped
                      ParseCase{L"/v:a:b /w", {{L"v", L"a:b"}, {L"w", L""}}},
                      ParseCase{L"/q:\"a b\"/r", {{L"q", L"a b"}, {L"r", L""}}}, ParseCase{L"prog.exe", {}},
                      ParseCase{L"-", {}}, ParseCase{L"", {}}));

TEST(CmdLineParser, LookupsAndCaseSensitivity)
{
    CCmdLineParser p(L"/Log:x /Dump /play:\"\"");
    EXPECT_TRUE(p.HasKey(L"LOG"));
    EXPECT_TRUE(p.HasVal(L"log"));
    EXPECT_STREQ(L"x", p.GetVal(L"Log"));
    EXPECT_TRUE(p.HasKey(L"dump"));
    // A switch without a value has its key, and GetVal gives an empty string for it; NULL is kept
    // for an absent switch.
    EXPECT_FALSE(p.HasVal(L"dump"));
    EXPECT_STREQ(L"", p.GetVal(L"dump"));
    EXPECT_FALSE(p.HasVal(L"play"));
    EXPECT_EQ(NULL, p.GetVal(L"none"));
    // The preset text shows that a failed lookup leaves the caller's string alone.
    CString v = L"keep";
    EXPECT_FALSE(p.GetVal(L"none", v));
    EXPECT_EQ(CString(L"keep"), v);
    EXPECT_TRUE(p.GetVal(L"log", v));
    EXPECT_EQ(CString(L"x"), v);

    // TRUE makes names case-sensitive, so only the spelling from the command line is found.
    CCmdLineParser cs(L"/Log:x", TRUE);
    EXPECT_FALSE(cs.HasKey(L"log"));
    EXPECT_STREQ(L"x", cs.GetVal(L"Log"));
}

TEST(CmdLineParser, ParseReplacesAndNullKeeps)
{
    CCmdLineParser p(L"/a:1");
    p.Parse(NULL);
    EXPECT_TRUE(p.HasKey(L"a"));
    p.Parse(L"/b:2");
    EXPECT_FALSE(p.HasKey(L"a"));
    EXPECT_STREQ(L"/b:2", p.GetCmdLine());

    CString name = L"x", value;
    CCmdLineParser::Position end = p.Begin();
    end = p.GetNext(end, name, value);
    EXPECT_TRUE(p.IsEnd(end));
    // Stepping on from the end must be harmless: the name is emptied and the position stays at the
    // end.
    CCmdLineParser::Position again = p.GetNext(end, name, value);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(again == end);

    CCmdLineParser empty;
    EXPECT_TRUE(empty.IsEnd(empty.Begin()));
}

} // namespace
