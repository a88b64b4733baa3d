// The toolkit's registered messages: one table of names, registered by
// name, so another process that registers the same names gets the same
// numbers.
#include "RegisteredMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

// The test program starts itself again with this switch, and main then takes the child's path.
const wchar_t kChildSwitch[] = L"--register-names-into";

// Child process: registers the names in reverse order, after names of its
// own, and writes the numbers in table order, one per line.
int RunChild(const wchar_t* strOutPath)
{
    ::RegisterWindowMessageW(L"ZentrovaTests::SomethingElse");
    // The extra name and the reverse order change the sequence of registrations. Numbers that
    // depended on that sequence would differ from the parent's, while the output stays in table
    // order and can be compared directly.
    std::vector<UINT> numbers(g_nExtRegisteredMessageCount);
    for (int i = g_nExtRegisteredMessageCount; i-- > 0;)
        numbers[i] = ::RegisterWindowMessageW(g_arrExtRegisteredMessages[i].strName);
    FILE* f = _wfopen(strOutPath, L"w");
    if (f == NULL)
        return 2;
    for (UINT n : numbers)
        fprintf(f, "%u\n", n);
    fclose(f);
    return 0;
}

// Why the child gave no numbers goes into `why`, so a failure says which step failed.
std::vector<UINT> NumbersFromChild(std::string& why)
{
    wchar_t exe[MAX_PATH], temp[MAX_PATH];
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    ::GetTempPathW(MAX_PATH, temp);
    // The process id and tick count keep runs apart, so the output of another run is not read by
    // mistake.
    std::wstring out = std::wstring(temp) + L"zv_regmsg_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                       std::to_wstring(::GetTickCount()) + L".txt";
    // Both paths are quoted because they may contain spaces, and main expects exactly three
    // arguments.
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + kChildSwitch + L" \"" + out + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::vector<UINT> numbers;
    // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
    // constant.
    if (!::CreateProcessW(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
    {
        why = "CreateProcess failed, error " + std::to_string(::GetLastError());
        return numbers;
    }
    const DWORD waited = ::WaitForSingleObject(pi.hProcess, 60000);
    // Starts as a failure in case the exit code cannot be read. After a timeout the code is
    // STILL_ACTIVE, which is not zero either, so a child that hangs also ends in the error branch.
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    FILE* f = _wfopen(out.c_str(), L"r");
    if (code != 0 || f == NULL)
    {
        why = "wait " + std::to_string(waited) + ", exit code " + std::to_string(code) +
              (f == NULL ? ", no output file" : ", output file present");
        if (f != NULL)
            fclose(f);
        return numbers;
    }
    unsigned n;
    while (fscanf(f, "%u", &n) == 1)
        numbers.push_back(n);
    fclose(f);
    ::DeleteFileW(out.c_str());
    return numbers;
}

TEST(RegisteredMessagesTest, TableHoldsSixtyFiveDistinctMemberNames)
{
    std::set<std::wstring> names;
    for (const ExtRegisteredMessage_t& row : g_arrExtRegisteredMessages)
    {
        std::wstring name = row.strName;
        EXPECT_NE(std::wstring::npos, name.find(L"::g_nMsg")) << name;
        EXPECT_EQ(0u, name.find(L"CExt")) << name;
        // The set drops duplicates, so its final size of 65 proves that the names are distinct.
        names.insert(name);
    }
    EXPECT_EQ(65u, names.size());
    // The first and last rows are pinned because callers receive the numbers by table position.
    EXPECT_STREQ(L"CExtControlBar::g_nMsgConstructPopupMenu", g_arrExtRegisteredMessages[0].strName);
    EXPECT_STREQ(L"CExtPageContainerWnd::g_nMsgQueryCancelResetDragCursor", g_arrExtRegisteredMessages[64].strName);
    for (const wchar_t* used :
         {L"CExtNcFrameImpl::g_nMsgGetWindowPlacement", L"CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel",
          L"CExtPageNavigatorWnd::g_nMsgSelectionNotification", L"CExtPaintManager::g_nMsgPaintInheritedBackground",
          L"CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"})
        EXPECT_EQ(1u, names.count(used)) << used;
}

TEST(RegisteredMessagesTest, EveryNameGetsTheNumberAnotherProcessGetsForIt)
{
    std::vector<UINT> mine(g_nExtRegisteredMessageCount, 0);
    ASSERT_EQ(65, ExtRegisterToolkitMessages(mine.data()));
    std::set<UINT> distinct(mine.begin(), mine.end());
    EXPECT_EQ(65u, distinct.size());
    // RegisterWindowMessage hands out numbers from 0xC000 to 0xFFFF and returns 0 on failure, so
    // this also catches a name that could not be registered.
    for (UINT n : mine)
        EXPECT_TRUE(n >= 0xC000 && n <= 0xFFFF) << n;
    // Registering again changes nothing.
    std::vector<UINT> again(g_nExtRegisteredMessageCount, 0);
    ExtRegisterToolkitMessages(again.data());
    EXPECT_EQ(mine, again);

    std::string why;
    std::vector<UINT> child = NumbersFromChild(why);
    // An empty list means that the child failed, and the reason is then printed.
    ASSERT_EQ(mine.size(), child.size()) << why;
    EXPECT_EQ(mine, child);
}

} // namespace

int main(int argc, char** argv)
{
    int nArgs = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
    // This is checked before GoogleTest starts, so the child registers the names and exits without
    // running the tests, which would start further children. The wide arguments keep any character
    // of the path.
    if (args != NULL && nArgs == 3 && wcscmp(args[1], kChildSwitch) == 0)
        return RunChild(args[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
