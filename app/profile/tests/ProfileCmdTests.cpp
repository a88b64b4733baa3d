// Remove User and the script names of the profile commands, and the user
// information page's text.
#include "ProfileCmdObj.h"
#include "ProfileFixture.h"
#include "UserInfoWeb.h"

#include <zvwebview.h>

#include <regex>
#include <sstream>
#include <set>

namespace
{

using ProfileCommands = ProfileWorkspace;

// The log line is the same for a hit and a miss and carries no name, so a script shows that the
// command ran but not whom it removed.
TEST_F(ProfileCommands, RemoveUserTakesOnlyTheExactNameAndAlwaysLogsOneLine)
{
    struct Case
    {
        const wchar_t* name;
        bool removed;
        std::vector<CString> left;
    } cases[] = {
        {L"Bob", true, {L"Ann", L"Bobby"}},
        {L"bob", false, {L"Ann", L"Bob", L"Bobby"}}, // case counts
        {L"Bo", false, {L"Ann", L"Bob", L"Bobby"}},  // a part of a name is no name
        {L"Nobody", false, {L"Ann", L"Bob", L"Bobby"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CStringA(c.name).GetString());
        m_dm->CloseWorkspace();
        // The fixture object lives on through all four cases, so its folder member is ended and
        // built again in place. Between the two lines no live TempDir exists: nothing may use
        // m_dir or leave the test there, and the fixture's own destructor later ends the new
        // object.
        m_dir.~TempDir();
        new (&m_dir) TempDir();
        ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
        m_log = m_dir.Sub(L"cmdLog.cmd");
        // SetUp pointed the log at the first folder. It has to follow the workspace, so that
        // LogLines, which reads m_log, finds this case's single line and none from the case
        // before.
        CCmdMgr::GetInstance()->SetLogFiles(m_log, m_dir.Sub(L"dump.log"), 0, 0);
        AddUser(L"Ann");
        AddUser(L"Bob");
        AddUser(L"Bobby");
        // Registered only after the three users exist, so that the list holds nothing but what
        // RemoveUser sends. It unregisters itself at the end of each pass.
        UserEvents events;

        const int* code = CProfileCmdObj::GetInstance()->RemoveUser(c.name);

        ASSERT_NE(nullptr, code);
        // The code is 1 whether or not a user was found. The outcome is in the manager's result,
        // as the text "true" or "false" under "return".
        EXPECT_EQ(1, *code);
        EXPECT_EQ(
            std::wstring(c.removed ? L"true" : L"false"),
            CmdArgText(const_cast<JSONValue_C*>(&CCmdMgr::GetInstance()->GetResult().m_Value), L"return").GetText());
        EXPECT_EQ(std::vector<std::wstring>{L"profileRemoveUser();"}, LogLines());
        EXPECT_EQ(c.left, UserNames());
        // A removal is announced as kind 1 with a null user, so a listener cannot learn from it
        // who went. A name that matches nobody must announce nothing.
        if (c.removed)
            EXPECT_EQ((std::vector<std::pair<int, CSportUser*>>{{1, nullptr}}), events.events);
        else
            EXPECT_TRUE(events.events.empty());
        Reload();
        EXPECT_EQ(c.left, UserNames()) << "the store keeps what the list shows";
    }
}

TEST_F(ProfileCommands, RemovingTheActiveUserLeavesNoActiveUserUntilOneIsChosen)
{
    AddUser(L"Ann");
    CSportUser* bob = AddUser(L"Bob");
    // Makes sure that the user added last is the active one. Otherwise the null check below could
    // pass without the active user ever having been removed. Ann is still in the list, but is not
    // moved up in Bob's place.
    ASSERT_EQ(bob, m_dm->m_pActiveUser);
    CProfileCmdObj::GetInstance()->RemoveUser(L"Bob");
    EXPECT_EQ(nullptr, m_dm->m_pActiveUser);
}

TEST_F(ProfileCommands, ReplayedScriptLinesChangeNoUser)
{
    AddUser(L"Ann");
    CProfileCmdObj::GetInstance()->RegisterCmds();
    CProfileCmdObj::GetInstance()->RegisterCmds(); // once only
    JSONValue_C none;
    for (const wchar_t* name : {L"profileAddNewUser", L"profileRemoveUser", L"profileUpdateUserData"})
    {
        // The command must be found and run before the list is worth comparing, hence the ASSERT.
        // It gets an empty argument value, as a replayed line like "profileRemoveUser();" has no
        // name to give.
        ASSERT_TRUE(CCmdMgr::GetInstance()->ExecuteCmd(name, &none)) << name;
        EXPECT_EQ(std::vector<CString>{L"Ann"}, UserNames()) << name;
    }
}

// ---------------------------------------------------------------------------
// The page text

// The eight value cells of the page, in order, as the text view reads them.
std::vector<std::wstring> ValueCells(const CString& page)
{
    std::vector<std::wstring> values;
    // The parser puts a tab between a row's label and its value, so a line without a tab, such as
    // the heading, is passed over.
    for (const std::wstring& line : zvweb::ParsePage((LPCWSTR)page).lines)
    {
        size_t tab = line.find(L'\t');
        // Cut at the first tab only: a tab inside the value itself would stay part of it.
        if (tab != std::wstring::npos)
            values.push_back(line.substr(tab + 1));
    }
    return values;
}

TEST_F(ProfileCommands, WithoutAUserThePageShowsDashesAndAHeadingWithoutLink)
{
    CString page = BuildUserInfoPage(nullptr);
    // Eight dashes stand for the name and the seven other texts of a user. The heading text and
    // the script function must still be there, but nothing links to the function.
    EXPECT_EQ(std::vector<std::wstring>(8, L"--"), ValueCells(page));
    EXPECT_EQ(-1, page.Find(L"<a href"));
    EXPECT_NE(-1, page.Find(L"User Information"));
    EXPECT_NE(-1, page.Find(L"function editInfo()"));
    EXPECT_NE(-1, page.Find(L"window.location = 'cmd:editInfo';"));
}

// The page's style sheet holds its rules, and only those, in their order.
TEST_F(ProfileCommands, ThePagesStyleSheetHoldsItsRulesInOrder)
{
    // Copied into a string of its own, because the CString returned here is gone at the end of the
    // statement.
    const std::wstring page = (LPCWSTR)BuildUserInfoPage(nullptr);
    const size_t from = page.find(L"<style type=\"text/css\">\n"), to = page.find(L"</style>");
    ASSERT_NE(std::wstring::npos, from);
    ASSERT_NE(std::wstring::npos, to);
    // One rule a line: its selector ends before " {".
    std::vector<std::wstring> selectors;
    // The cut text begins with the style tag's own line, which the first getline below reads and
    // drops.
    std::wistringstream sheet(page.substr(from, to - from));
    std::wstring line;
    std::getline(sheet, line);
    // A line such as "a:hover {...}" gives "a:hover". A line without " {" is kept whole, so stray
    // text in the sheet makes the comparison fail instead of being lost.
    while (std::getline(sheet, line))
        selectors.push_back(line.substr(0, line.find(L" {")));
    const std::vector<std::wstring> want = {L"html, body",
                                            L"a:link",
                                            L"a:visited",
                                            L"a:hover",
                                            L"a",
                                            L".data_table",
                                            L".data_row",
                                            L".data_header",
                                            L".data_var",
                                            L".data",
                                            L".data_wrap",
                                            L"a.squarebutton",
                                            L"a:link.squarebutton, a:visited.squarebutton, a:active.squarebutton",
                                            L"a.squarebutton span",
                                            L"a.squarebutton:hover",
                                            L"a.squarebutton:hover span"};
    // The order counts as much as the content: between CSS rules of equal weight the later one
    // wins, so a:hover has to follow a:link and a:visited.
    EXPECT_EQ(want, selectors);
}

TEST_F(ProfileCommands, UserTextsAreEscapedSoTheyStayText)
{
    // The name brings <, >, & and double quotes, the address below a single quote, so each of the
    // five escapes is needed at least once.
    CSportUser* user = AddUser(L"<b>Ann</b> & \"Co\"");
    user->SetCompany(L"<script>window.location='cmd:editInfo'</script>");
    user->SetAddress(L"O'Hare Rd 1");
    user->SetPhoneNum(L"555");
    user->SetMakeOfCar(L"M>");
    user->SetModelOfCar(L"T");
    user->SetRegNum(L"R-1");
    user->SetCarPeriod(L"2026");
    CString page = BuildUserInfoPage(user);

    EXPECT_EQ(-1, page.Find(L"<b>Ann"));
    EXPECT_EQ(-1, page.Find(L"<script>window"));
    EXPECT_NE(-1, page.Find(L"&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Co&quot;"));
    EXPECT_NE(-1, page.Find(L"O&#39;Hare"));
    // Read back by an HTML parser, every value is the user's text again.
    std::vector<std::wstring> values = ValueCells(page);
    // Reading back also catches text escaped twice: "<" turned into "&amp;lt;" would come back as
    // "&lt;" and not as "<".
    ASSERT_EQ(8u, values.size());
    EXPECT_EQ(L"<b>Ann</b> & \"Co\"", values[0]);
    EXPECT_EQ(L"<script>window.location='cmd:editInfo'</script>", values[1]);
    EXPECT_EQ(L"O'Hare Rd 1", values[2]);
    EXPECT_EQ(L"555", values[3]);
    EXPECT_EQ(L"M>", values[4]);
    EXPECT_EQ(L"2026", values[7]);
    // The page declares its own function only.
    EXPECT_EQ(std::vector<std::wstring>{L"editInfo"}, zvweb::ParsePage((LPCWSTR)page).functions);
    // With a user the heading is the end of a link, unlike on the page built for no user.
    EXPECT_NE(-1, page.Find(L"title=\"Edit User Profile...\">User Information</a>"));
}

// The page of a user with markup in every text, left for a parser of another
// kind (check_user_info_page.py) when ZV_PROFILE_CHECK_DIR names a folder.
TEST_F(ProfileCommands, PageOfHostileTextsIsLeftForAnOutsideParser)
{
    // An unset or empty variable gives 0, and the test is then skipped rather than failed.
    wchar_t dir[1024] = {};
    if (GetEnvironmentVariableW(L"ZV_PROFILE_CHECK_DIR", dir, 1024) == 0)
        GTEST_SKIP() << "ZV_PROFILE_CHECK_DIR not set";
    // The result is not looked at: the call also fails for a folder that already exists, and one
    // that cannot be made shows up as a failed open below.
    CreateDirectoryW(dir, nullptr);
    CSportUser* user = AddUser(L"</td></tr></table><script>alert(1)</script>");
    const wchar_t* texts[7] = {L"A & B", L"<!-- x -->", L"\"quoted\"", L"'single'", L"<img src=x onerror=y>",
                               L"]]>",   L"&amp;"};
    // Text i goes to setter i, so the two arrays must keep the same order and length.
    void (CSportUser::*setters[7])(LPCWSTR) = {
        &CSportUser::SetCompany,    &CSportUser::SetAddress, &CSportUser::SetPhoneNum, &CSportUser::SetMakeOfCar,
        &CSportUser::SetModelOfCar, &CSportUser::SetRegNum,  &CSportUser::SetCarPeriod};
    for (int i = 0; i < 7; ++i)
        (user->*setters[i])(texts[i]);
    CString path = CString(dir) + L"\\UserInfoHostile.htm";
    // Binary mode keeps line ends and wide characters as they are, so the file is the page's
    // UTF-16 text behind the byte-order mark written first.
    FILE* f = _wfopen(path, L"wb");
    ASSERT_NE(nullptr, f);
    CString page = BuildUserInfoPage(user);
    fputwc(0xFEFF, f);
    fwrite((LPCWSTR)page, sizeof(wchar_t), page.GetLength(), f);
    fclose(f);
}

TEST_F(ProfileCommands, PageNamesCycleThroughFiveNumbers)
{
    std::vector<CString> names;
    // Five names make one full turn and the sixth must repeat the first. Which number the turn
    // starts with is left open, since the counter may have moved before this test.
    for (int i = 0; i < 6; ++i)
        names.push_back(NextUserInfoPageName());
    std::set<CString> distinct(names.begin(), names.begin() + 5);
    EXPECT_EQ(5u, distinct.size());
    EXPECT_EQ(names[0], names[5]);
    std::wregex form(L"UserInfoTempFile[0-4]\\.htm");
    for (const CString& n : names)
        EXPECT_TRUE(std::regex_match((LPCWSTR)n, form)) << CStringA(n).GetString();
    for (int i = 0; i < 5; ++i)
    {
        // "UserInfoTempFile" is 16 characters long, so index 16 is the digit. After 4 comes (4 +
        // 1) % 5 = 0.
        int a = names[i][16] - L'0', b = names[i + 1][16] - L'0';
        EXPECT_EQ((a + 1) % 5, b);
    }
}

} // namespace
