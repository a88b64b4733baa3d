// The command manager: registration, execution, the command log's bytes,
// results, printing and the replay of scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdMgr.h"
#include "CmdTestFiles.h"

using namespace cmdtest;

namespace
{

// Calls of the test commands: name and the argument text written unquoted.
std::vector<std::wstring> g_calls;

// A null pointer gives an empty text but an empty object gives "{  } ", so the recorded calls show
// which of the two a handler received.
std::wstring ArgsText(const JSONValue_C* args)
{
    std::wstring text;
    if (args)
        args->WriteTo(text, L"", true);
    return text;
}

// The handlers differ in the prefix they record, which is how a test sees which one ran.
const CCmdResult* FirstHandler(JSONValue_C* args)
{
    g_calls.push_back(L"first:" + ArgsText(args));
    return nullptr;
}
const CCmdResult* SecondHandler(JSONValue_C* args)
{
    g_calls.push_back(L"second:" + ArgsText(args));
    return nullptr;
}
const CCmdResult* PlayHandler(JSONValue_C* args)
{
    g_calls.push_back(L"play:" + ArgsText(args));
    return nullptr;
}

// The manager is a shared instance, and SetUp renews only its log files and g_calls. Registered
// commands and the last result are not reset here, so a new test should register names that no
// other test uses and set the result it wants to read.
class CmdMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TempDir(L"core");
        log = dir + L"cmdLog.cmd";
        dump = dir + L"dump.log";
        mgr = CCmdMgr::GetInstance();
        // Opening truncates both files and writes the byte-order mark, so a log with no entries
        // reads as the two bytes FF FE.
        mgr->SetLogFiles(log.c_str(), dump.c_str(), 0, 0);
        g_calls.clear();
    }

    std::wstring dir, log, dump;
    CCmdMgr* mgr = nullptr;
};

} // namespace

TEST_F(CmdMgrTest, LogHoldsByteOrderMarkAndEntriesEndingInCrCrLf)
{
    ASSERT_TRUE(mgr->IsLogOpen());
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"unit", new JSONValue_C(2));
    args.AddMember(L"file", new JSONValue_C(L"C:\\a \"b\".gpx"));
    args.AddMember(L"ids", new JSONValue_C(JSONArray));
    args.GetMember(L"ids")->Append(new JSONValue_C(7));
    args.GetMember(L"ids")->Append(new JSONValue_C(3));
    mgr->LogCommand(L"toolOptions", &args);
    JSONValue_C none;
    mgr->LogCommand(L"undo", &none);
    mgr->LogCommand(L"redo", nullptr);

    // Members come out sorted by name, file before ids before unit, not in the order they were
    // added. An empty value and a null pointer both give bare parentheses. The spacing is part of
    // the comparison, down to the double blanks around an array.
    std::wstring want = L"toolOptions( { \"file\" : \"C:\\\\a \\\"b\\\".gpx\" , \"ids\" :  [ 7 , 3 ]  , "
                        L"\"unit\" : 2 } );\r\r\n"
                        L"undo();\r\r\n"
                        L"redo();\r\r\n";
    // The log is still open here, so an entry has to reach the file before LogCommand returns, and
    // the file has to be readable by others meanwhile.
    EXPECT_EQ(ReadBytes(log), Utf16(want, true));

    // A new start truncates the log.
    mgr->SetLogFiles(log.c_str(), dump.c_str(), 0, 0);
    EXPECT_EQ(ReadBytes(log), "\xFF\xFE");
}

TEST_F(CmdMgrTest, RegistrationKeepsTheFirstHandlerAndRefusesNullNames)
{
    EXPECT_TRUE(mgr->RegisterCmd(L"regTwice", FirstHandler));
    EXPECT_FALSE(mgr->RegisterCmd(L"regTwice", SecondHandler));
    EXPECT_FALSE(mgr->RegisterCmd(nullptr, SecondHandler));

    // Another buffer with the same text names the same command; case matters.
    wchar_t name[] = L"regTwice";
    JSONValue_C args;
    args.SetObject();
    EXPECT_TRUE(mgr->ExecuteCmd(name, &args));
    EXPECT_FALSE(mgr->ExecuteCmd(L"REGTWICE", &args));
    // A single entry covers three things: the first handler was kept, the lookup went by text and
    // not by address, and the upper-case name ran nothing.
    EXPECT_EQ(g_calls, std::vector<std::wstring>({L"first: {  } "}));

    // A table registers every new pair in order and skips names taken.
    const CmdTableEntry_S table[] = {
        {L"regTableA", SecondHandler}, {L"regTwice", SecondHandler}, {L"regTableB", SecondHandler}};
    // The count is passed by hand because the table arrives without its length; it must match the
    // number of entries. The taken name stands in the middle to show that the entries after it are
    // still registered.
    mgr->RegisterCmds(3, table);
    EXPECT_EQ(mgr->FindCmd(L"regTableA"), &SecondHandler);
    EXPECT_EQ(mgr->FindCmd(L"regTableB"), &SecondHandler);
    EXPECT_EQ(mgr->FindCmd(L"regTwice"), &FirstHandler);
}

TEST_F(CmdMgrTest, UnknownCommandRunsNothingAndLogsNothing)
{
    JSONValue_C args;
    args.SetObject();
    EXPECT_FALSE(mgr->ExecuteCmd(L"noSuchCommand", &args));
    EXPECT_FALSE(mgr->ExecuteCmd(nullptr, &args));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(ReadBytes(log), "\xFF\xFE");
}

TEST_F(CmdMgrTest, SetResultKeepsADeepCopy)
{
    JSONValue_C value;
    value.SetObject();
    value.AddMember(L"return", new JSONValue_C(L"true"));
    mgr->SetResult(1, &value);
    // Both changes come after SetResult. A stored pointer or a shallow copy would show "changed"
    // and two members below instead of "true" and one.
    value.GetMember(L"return")->SetString(L"changed");
    value.AddMember(L"extra", new JSONValue_C(1));

    const CCmdResult& result = mgr->GetResult();
    EXPECT_EQ(result.m_nCode, 1);
    ASSERT_EQ(result.m_Value.GetType(), JSONObject);
    EXPECT_EQ(result.m_Value.GetObject()->size(), 1u);
    EXPECT_STREQ(result.m_Value.GetObject()->at(L"return")->GetString(), L"true");

    // A null value clears the stored one to JSONNone; the object of the previous result does not
    // linger under the new code.
    mgr->SetResult(2, nullptr);
    EXPECT_EQ(mgr->GetResult().m_nCode, 2);
    EXPECT_EQ(mgr->GetResult().m_Value.GetType(), JSONNone);
}

TEST_F(CmdMgrTest, PrintTextGoesToTheDumpElseToTheLog)
{
    mgr->PrintText(L"to dump");
    EXPECT_EQ(ReadBytes(dump), Utf16(L"to dump\r\n", true));
    EXPECT_EQ(ReadBytes(log), "\xFF\xFE");

    // An empty dump path closes the dump: the text lands in the log.
    mgr->SetLogFiles(nullptr, L"", 0, 0);
    mgr->PrintText(L"to log");
    EXPECT_EQ(ReadBytes(log), Utf16(L"to log\r\n", true));

    // With neither open nothing is written and nothing fails.
    mgr->SetLogFiles(L"", nullptr, 0, 0);
    EXPECT_FALSE(mgr->IsLogOpen());
    mgr->PrintText(L"nowhere");
    mgr->LogCommand(L"lost", nullptr);
    EXPECT_EQ(ReadBytes(log), Utf16(L"to log\r\n", true));
}

namespace
{

struct ReaderCase
{
    const char* what;
    std::wstring file;               // after the byte-order mark
    std::vector<std::wstring> lines; // "name|args" of each accepted line
};

std::wstring Repeat(wchar_t c, size_t n)
{
    return std::wstring(n, c);
}

} // namespace

TEST_F(CmdMgrTest, ScriptReaderCases)
{
    // The longest accepted line has 8191 characters. One more and the line is refused whole, not
    // cut or split.
    const std::wstring x8189 = Repeat(L'x', 8189); // "n(" + 8189 = 8191 characters
    // A line that cannot be split ends the reading for good: after an empty line, a line without a
    // parenthesis or one with nothing behind it, the valid b(2) is never returned. The arguments
    // keep their closing ");", since the reader cuts only at the first "(". The doubled CR
    // matters: text mode makes CR LF of CR CR LF, and that pair is what ends a line.
    const ReaderCase cases[] = {
        {"log line ends", L"a({ \"k\" : 1 });\r\r\nb();\r\r\n", {L"a|{ \"k\" : 1 });", L"b|);"}},
        {"last line without its end", L"a(1);\r\r\nb(2);", {L"a|1);", L"b|2);"}},
        // Text mode turns each CR LF into a lone LF, which is dropped.
        {"single CR LF joins lines", L"a(1);\r\nb(2);\r\nc(3);\r\n", {L"a|1);b(2);c(3);"}},
        {"8191 characters", L"n(" + x8189 + L"\r\r\nb(2);\r\r\n", {L"n|" + x8189, L"b|2);"}},
        {"8192 characters", L"n(" + x8189 + L"y\r\r\nb(2);\r\r\n", {}},
        {"empty line ends", L"a(1);\r\r\n\r\r\nb(2);\r\r\n", {L"a|1);"}},
        {"line without ( ends", L"a(1);\r\r\nplain;\r\r\nb(2);\r\r\n", {L"a|1);"}},
        {"nothing after (", L"a(\r\r\nb(2);\r\r\n", {}},
        {"only the first ( splits", L"f((1));\r\r\n", {L"f|(1));"}},
        {"empty file", L"", {}},
    };
    int index = 0;
    for (const ReaderCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::wstring path = dir + L"reader" + std::to_wstring(++index) + L".cmd";
        WriteBytes(path, Utf16(c.file, true));
        CCmdTextFile file;
        ASSERT_TRUE(file.OpenRead(path.c_str()));
        std::vector<std::wstring> got;
        wchar_t* name = nullptr;
        wchar_t* args = nullptr;
        // No case expects more than two lines, so the limit of 10 only stops a reader that never
        // reports the end: the test then fails instead of hanging. Name and arguments are copied
        // at once because the next call sets both pointers again.
        while (got.size() < 10 && CCmdMgr::ReadScriptLine(file, name, args))
            got.push_back(std::wstring(name) + L"|" + args);
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(CmdMgrTest, PlayScriptOfAMissingFileFails)
{
    EXPECT_FALSE(mgr->PlayScript((dir + L"missing.cmd").c_str()));
    EXPECT_FALSE(mgr->PlayScript(nullptr));
}

TEST_F(CmdMgrTest, ReplayOfALoggedScriptRunsTheHandlersWithTheirArguments)
{
    mgr->RegisterCmd(L"playMe", PlayHandler);
    std::wstring script = dir + L"script.cmd";
    // The script is produced by the log itself, so this test ties the writer's format to what the
    // reader accepts.
    mgr->SetLogFiles(script.c_str(), nullptr, 0, 0);
    JSONValue_C a;
    a.SetObject();
    // The text holds the characters that also delimit an entry, a parenthesis, a semicolon and
    // quotes, and must come through unharmed.
    a.AddMember(L"name", new JSONValue_C(L"Trip (one); \"two\""));
    a.AddMember(L"minutes", new JSONValue_C(15));
    mgr->LogCommand(L"playMe", &a);
    mgr->LogCommand(L"notRegistered", &a); // skipped, the replay goes on
    mgr->LogCommand(L"playMe", nullptr);
    JSONValue_C list;
    list.SetObject();
    list.AddMember(L"ids", new JSONValue_C(JSONArray));
    list.GetMember(L"ids")->Append(new JSONValue_C(4));
    mgr->LogCommand(L"playMe", &list);
    JSONValue_C number(42); // not an object: the handler gets an empty one
    mgr->LogCommand(L"playMe", &number);
    // Logging moves away from script.cmd before it is played, so the replay cannot add to the file
    // it reads. The other log starts again with just its mark, the state the last check expects.
    mgr->SetLogFiles(log.c_str(), nullptr, 0, 0);

    ASSERT_TRUE(mgr->PlayScript(script.c_str()));
    // Five entries were logged but four calls arrive, in the logged order, as the unregistered
    // name is passed over. The entry logged with a null pointer reaches the handler as an empty
    // object, not as null.
    EXPECT_EQ(g_calls, std::vector<std::wstring>({
                           L"play: { \"minutes\" : 15 , \"name\" : \"Trip (one); \\\"two\\\"\" } ",
                           L"play: {  } ",
                           L"play: { \"ids\" :  [ 4 ]  } ",
                           L"play: {  } ",
                       }));
    // The replay itself writes nothing: only the bodies log.
    EXPECT_EQ(ReadBytes(log), "\xFF\xFE");
}
