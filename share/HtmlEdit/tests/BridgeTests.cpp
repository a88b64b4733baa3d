// The page command bridge: percent-decoding, the script-call text (judged
// by Node through a file of cases), and command addresses on both engines.
#include "WebTestUtil.h"

#include <CefWebBrowserV2.h>
#include <IeWebBrowser.h>
#include <nvWebBrowser.h>

#include <utString.h>

#include <fstream>

// ---------------------------------------------------------------------------
// UrlDecode

TEST(UrlDecode, DecodesPercentRunsAsUtf8AndCopiesEverythingElse)
{
    // The fallback works per byte, not per run: in "%C3%28" the C3 finds no valid continuation and
    // becomes its own character, yet 28 still decodes to "("; in "%FF%41" the 41 after the bad
    // byte still becomes "A".
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"%41", L"A"},
        {L"a+b", L"a+b"}, // plus signs stay
        {L"%", L"%"},     // a lone percent sign
        {L"100%", L"100%"},
        {L"%4", L"%4"},     // one digit at the end
        {L"%zz1", L"%zz1"}, // no hex digits
        {L"%4G", L"%4G"},
        {L"%3a%3A", L"::"},
        {L"Z%C3%BCrich", L"Z\u00FCrich"},         // two-byte sequence
        {L"%E5%8C%97%E4%BA%AC", L"\u5317\u4EAC"}, // three-byte sequences
        {L"%F0%9F%9A%97", L"\U0001F697"},         // four bytes: a surrogate pair
        {L"%C3", L"\u00C3"},                      // truncated: one unit per byte
        {L"%C3x", L"\u00C3x"},
        {L"%E5%8C", L"\u00E5\u008C"},
        {L"%C3%28", L"\u00C3("},               // invalid continuation
        {L"%C0%80", L"\u00C0\u0080"},          // overlong
        {L"%ED%A0%80", L"\u00ED\u00A0\u0080"}, // an encoded surrogate
        {L"%FF%41", L"\u00FFA"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), UrlDecode(c.in)) << CStringA(c.in).GetString();
}

// ---------------------------------------------------------------------------
// Script calls: every recorded text is checked by Node (ScriptCallsNode).

namespace
{
std::string Hex(const std::wstring& s)
{
    // The first call only measures, the second fills the buffer. The length is passed explicitly,
    // so no terminating null is counted, and an empty text gives 0 and therefore an empty result.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), NULL, 0, NULL, NULL);
    std::string utf8(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), &utf8[0], n, NULL, NULL);
    std::string out;
    char buf[3];
    // The unsigned type matters: a signed char above 7F would be sign-extended and print as more
    // than two digits, overrunning buf, which holds two digits and the null.
    for (unsigned char c : utf8)
    {
        sprintf(buf, "%02x", c);
        out += buf;
    }
    return out;
}

// What the page receives: trailing line feeds go, then trailing returns.
std::wstring Received(std::wstring s)
{
    // The order of the two loops decides the result: "trailing\r\n" loses both characters, while
    // "trailing\n\r" ends in a return, so the first loop removes nothing, the second takes the
    // return, and the line feed stays.
    while (!s.empty() && s.back() == L'\n')
        s.pop_back();
    while (!s.empty() && s.back() == L'\r')
        s.pop_back();
    return s;
}

// A handler that records each address and the thread it came in on. bSetCancel and bAnswer are
// separate, so that a test can tell whether an engine follows the cancel flag, the return value or
// neither. It serves both engines, despite its name.
class CCefFacade : public nvWebBrowser
{
public:
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override
    {
        calls.push_back(pUrl);
        threads.push_back(::GetCurrentThreadId());
        // The handlers' rule: split at ":", first field exactly "cmd".
        utString_C url(pUrl);
        wchar_t** tokens = NULL;
        if (url.Split(L":", tokens) > 0 && wcscmp(tokens[0], L"cmd") == 0 && bSetCancel)
            *pCancel = 1;
        // Freed only after the comparison above, which reads the first token.
        utString_C::FreeSplit(tokens);
        return bAnswer;
    }
    bool OnPageLoaded() override { return true; }
    std::vector<std::wstring> calls;
    std::vector<DWORD> threads;
    bool bSetCancel = true;
    bool bAnswer = true;
};

// The browser's window is a child of the control's window; the result is NULL until the engine has
// created it.
HWND BrowserWindowOf(CWnd* pCtrl)
{
    return ::GetWindow(pCtrl->GetSafeHwnd(), GW_CHILD);
}
} // namespace

TEST(ScriptCall, TextWithoutArgumentsCallsTheFunctionAlone)
{
    // The NULL argument list gives a bare call. In the second text the quote is escaped and the
    // line feed at the end of "x\n" is gone, the same trimming that Received models.
    EXPECT_EQ(CString(L"{ refresh(); }"), CCefWebBrowserV2::BuildScriptCall(L"refresh", NULL));
    CStringArray args;
    args.Add(L"a'b");
    args.Add(L"x\n");
    EXPECT_EQ(CString(L"{ var arg0 = 'a\\'b'; \nvar arg1 = 'x'; \nf(arg0, arg1); }"),
              CCefWebBrowserV2::BuildScriptCall(L"f", &args));
}

TEST(ScriptCall, RecordedTextsOfTheEngineGoToNodeWithTheirArguments)
{
    // The first case passes an empty array, not NULL. The others cover quotes, backslashes, inner
    // and trailing line ends, characters outside ASCII, an empty text and text that looks like
    // markup or an escape.
    const std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"plain"},
        {L"it's", L"say \"hi\"", L"back\\slash"},
        {L"tab\there", L"inner\nline", L"inner\r\nwindows"},
        {L"trailing\n", L"trailing\r\n", L"trailing\n\r", L"cr\r"},
        {L"Z\u00FCrich \u5317\u4EAC \U0001F697", L""},
        {L"{\"lat\":\"47.37000000\",\"text\":\"a:b\"}", L"</script>", L"\\n literal"},
    };
    CTestHost host;
    CCefFacade facade;
    CWnd* pCtrl = facade.Create(0, &host);
    ASSERT_NE(nullptr, pCtrl);
    pCtrl->MoveWindow(0, 0, 300, 200);
    std::wstring page = WritePage(L"script.htm", L"<html><body><p>script page</p></body></html>", false);
    zvweb::ClearRecord();
    facade.Navigate(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page); }));

    zvweb::ClearRecord();
    for (const auto& c : cases)
    {
        CStringArray args;
        for (const std::wstring& a : c)
            args.Add(a.c_str());
        facade.CallJavaScript(L"pageFn", &args);
    }
    // The scripts are recorded some time after the calls return. Waiting for the full count is
    // what lets scripts[i] be paired with cases[i] below.
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(zvweb::recScript).size() == cases.size(); }));
    std::vector<zvweb::RecordEntry> scripts = RecordOf(zvweb::recScript);

    // One line per case: the script text, then the expected arguments, hex of UTF-8.
    wchar_t path[MAX_PATH];
    // The call returns 0 when the variable is not set, so the test fails here instead of writing
    // to an undefined path.
    ASSERT_GT(::GetEnvironmentVariableW(L"ZV_SCRIPT_CALLS", path, MAX_PATH), 0u);
    // Binary mode keeps "\n" a single byte, so no carriage return ends up in the last field of a
    // line.
    std::ofstream out(CStringA(path).GetString(), std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < cases.size(); i++)
    {
        out << Hex(scripts[i].name);
        // An empty argument is written as "-", which hex digits can never produce, so it stays
        // distinct from a missing one. A case without arguments has no tab at all.
        for (const std::wstring& a : cases[i])
            out << "\t" << (Hex(Received(a)).empty() ? "-" : Hex(Received(a)));
        out << "\n";
    }
    EXPECT_TRUE(out.good());
}

// ---------------------------------------------------------------------------
// Command addresses: one table for both engines.

namespace
{
struct AddressCase
{
    const wchar_t* address;
    bool bCommand; // first ":"-field exactly "cmd"
};
// Empty fields do not count, which is why "::cmd:zoom:" is a command, and the comparison is
// case-sensitive and whole, which rules out "CMD" and "cmdx".
const AddressCase kAddresses[] = {
    {L"cmd:zoom:3", true},   {L"cmd::zoom::3", true}, {L"::cmd:zoom:", true},
    {L"cmd:", true},         {L"cmd", true},          {L"CMD:zoom:3", false},
    {L"Cmd:zoom", false},    {L"cmdx:1", false},      {L"javascript:void(0)", false},
    {L"about:blank", false},
};

// pFound separates an address that was recorded but let through from one that was never recorded;
// both return false. If an address occurs more than once, its last entry decides.
bool Cancelled(const std::wstring& address, bool* pFound)
{
    *pFound = false;
    bool bCancelled = false;
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recNavigation))
    {
        if (e.address == address)
        {
            *pFound = true;
            bCancelled = e.bCancelled;
        }
    }
    return bCancelled;
}
} // namespace

TEST(CommandAddress, EmbeddedEngineHandsCommandsToTheMainThreadAndCancelsThem)
{
    CTestHost host;
    CCefFacade facade;
    facade.bSetCancel = false; // the engine cancels whatever the handler does
    facade.bAnswer = false;
    CWnd* pCtrl = facade.Create(0, &host);
    pCtrl->MoveWindow(0, 0, 300, 200);
    std::wstring page = WritePage(L"cmd0.htm", L"<p>commands</p>", true);
    zvweb::ClearRecord();
    facade.Navigate(page.c_str());
    // The page's load alone is not enough: InjectNavigation needs the handle of the browser
    // window.
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page) && BrowserWindowOf(pCtrl) != NULL; }));
    HWND hBrowser = BrowserWindowOf(pCtrl);

    for (const AddressCase& c : kAddresses)
    {
        zvweb::ClearRecord();
        facade.calls.clear();
        facade.threads.clear();
        ASSERT_TRUE(zvweb::InjectNavigation(hBrowser, c.address));
        // A command is waited for, since it reaches this thread through its messages. For other
        // addresses there is no event to wait for, so a short pump gives a wrongly forwarded one
        // time to show up.
        if (c.bCommand)
            ASSERT_TRUE(PumpUntil([&] { return !facade.calls.empty(); })) << CStringA(c.address).GetString();
        else
            PumpFor(50);
        bool bFound = false;
        EXPECT_EQ(c.bCommand, Cancelled(c.address, &bFound)) << CStringA(c.address).GetString();
        EXPECT_TRUE(bFound);
        // An ASSERT, because the checks below index the first entry.
        ASSERT_EQ(c.bCommand ? 1u : 0u, facade.calls.size()) << CStringA(c.address).GetString();
        if (c.bCommand)
        {
            EXPECT_EQ(c.address, facade.calls[0]);
            EXPECT_EQ(::GetCurrentThreadId(), facade.threads[0]);
        }
    }
}

TEST(CommandAddress, WebBrowserControlAsksTheFacadeForEveryNavigationAndCancelsOnItsFlag)
{
    CTestHost host;
    // Mode 0 sets the flag and answers false, mode 1 leaves the flag and answers true.
    // "cmd:zoom:3" must therefore be cancelled in mode 0 only, and "about:blank" in neither.
    for (int mode = 0; mode < 2; mode++)
    {
        CCefFacade facade;
        facade.bSetCancel = mode == 0;
        facade.bAnswer = mode != 0; // the answer never decides
        CWnd* pCtrl = facade.Create(1, &host);
        ASSERT_NE(nullptr, pCtrl);
        ASSERT_NE((HWND)NULL, pCtrl->GetSafeHwnd());
        EXPECT_EQ(nvWebBrowser::kControlId, pCtrl->GetDlgCtrlID());
        EXPECT_EQ(host.m_hWnd, ::GetParent(pCtrl->m_hWnd));
        for (const AddressCase& c : kAddresses)
        {
            zvweb::ClearRecord();
            facade.calls.clear();
            ASSERT_TRUE(zvweb::InjectNavigation(pCtrl->m_hWnd, c.address));
            bool bFound = false;
            EXPECT_EQ(c.bCommand && facade.bSetCancel, Cancelled(c.address, &bFound))
                << CStringA(c.address).GetString();
            EXPECT_TRUE(bFound);
            // Checked without pumping: this control asks the facade before InjectNavigation
            // returns, and it asks for addresses that are no commands too.
            ASSERT_EQ(1u, facade.calls.size());
            EXPECT_EQ(c.address, facade.calls[0]);
        }
        PumpFor(20);
    }
}
