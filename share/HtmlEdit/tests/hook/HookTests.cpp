// The out-of-process test hook: a second process drives HookHost.exe by
// sending its browser window WM_COPYDATA and reads the record file.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Builds a path next to the running test program; the + 1 keeps the backslash.
std::wstring Here(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

// Reads the whole log anew on each call. It shares write access because the host process may still
// be writing, and a file that does not exist yet reads as empty, so callers can simply poll.
std::wstring ReadLog(const std::wstring& path)
{
    HANDLE h =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return L"";
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got > 0)
        bytes.append(buf, got);
    ::CloseHandle(h);
    int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), (int)bytes.size(), NULL, 0);
    std::wstring text(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), (int)bytes.size(), &text[0], n);
    return text;
}

// Sleeping between checks is enough, as the awaited changes happen in another process. The last
// check catches a condition that came true during the final sleep.
bool WaitFor(const std::function<bool()>& pred, DWORD ms = 15000)
{
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < ms; ::Sleep(20))
        if (pred())
            return true;
    return pred();
}

struct Found
{
    const wchar_t* cls;
    HWND hWnd;
};

// Returning FALSE stops the enumeration at the first window whose class name matches exactly.
BOOL CALLBACK FindClass(HWND hWnd, LPARAM lParam)
{
    Found* f = (Found*)lParam;
    wchar_t cls[64];
    if (::GetClassNameW(hWnd, cls, 64) && wcscmp(cls, f->cls) == 0)
    {
        f->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

std::wstring WritePage()
{
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"zvhook-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                        std::to_wstring(::GetTickCount()) + L".htm";
    // Starts with the UTF-8 mark; the write below uses sizeof - 1 to leave out the terminating
    // zero.
    const char page[] = "\xEF\xBB\xBF<html><script>function onCommand(address) {}</script><p>hook</p></html>";
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD w = 0;
    ::WriteFile(h, page, sizeof(page) - 1, &w, NULL);
    ::CloseHandle(h);
    return path;
}

class HookHost : public testing::TestWithParam<int>
{
};

} // namespace

TEST_P(HookHost, InjectedCommandIsCancelledAnsweredAndLogged)
{
    const int engine = GetParam();
    std::wstring page = WritePage();
    std::wstring log = page + L".log";
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"ZV_WEB_RECORD", log.c_str());
    ::SetEnvironmentVariableW(L"ZV_WEB_BACKEND", L"text");
    // The host gets the address with forward slashes, and the log is searched for the same
    // spelling.
    std::wstring url = L"file:///" + page;
    for (wchar_t& c : url)
        if (c == L'\\')
            c = L'/';
    std::wstring cmd = L"\"" + Here(L"HookHost.exe") + L"\" " + std::to_wstring(engine) + L" \"" + url + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // The child inherits this process's environment, so both variables had to be set before.
    // CreateProcessW may write to the command line, hence the modifiable buffer.
    ASSERT_TRUE(::CreateProcessW(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    ::CloseHandle(pi.hThread);
    // A failed check leaves no host running.
    struct Reaper
    {
        HANDLE h;
        // Also runs when a failed ASSERT leaves the test early; a host that has already ended only
        // has its handle closed.
        ~Reaper()
        {
            if (::WaitForSingleObject(h, 0) != WAIT_OBJECT_0)
                ::TerminateProcess(h, 1);
            ::CloseHandle(h);
        }
    } reaper = {pi.hProcess};

    ASSERT_TRUE(WaitFor([&] { return ReadLog(log).find(L"load\t" + url + L"\t") != std::wstring::npos; }))
        << CStringA(ReadLog(log).c_str()).GetString();
    HWND hFrame = ::FindWindowW(NULL, L"Zentrova web hook host");
    ASSERT_NE((HWND)NULL, hFrame);
    // The browser window: the engine's host window, or the control's own.
    Found f = {L"ZvTextBrowserView", NULL};
    if (engine == 0)
    {
        HWND hCtrl = ::GetDlgItem(hFrame, 10001);
        ASSERT_NE((HWND)NULL, hCtrl);
        // Engine 0 is reached through the control with id 10001, whose first child is the browser
        // window; the other engine's window is found by class name.
        f.hWnd = ::GetWindow(hCtrl, GW_CHILD);
    }
    else
        ::EnumChildWindows(hFrame, FindClass, (LPARAM)&f);
    ASSERT_NE((HWND)NULL, f.hWnd);

    const wchar_t address[] = L"cmd:zoom:3";
    // A registered message name gives the same number in both processes, so the host can recognise
    // it. The size leaves out the terminating zero: 10 characters, 20 bytes.
    COPYDATASTRUCT cds = {::RegisterWindowMessageW(L"ZvWeb.InjectNavigation"), sizeof(address) - sizeof(wchar_t),
                          (void*)address};
    EXPECT_TRUE(::SendMessageW(f.hWnd, WM_COPYDATA, 0, (LPARAM)&cds));
    // Engine 0 is logged as script text, in which the line break appears as a backslash and an n;
    // engine 1 is logged as a call with tab-separated parts.
    std::wstring answer =
        engine == 0 ? L"script\t{ var arg0 = 'cmd:zoom:3'; \\nonCommand(arg0); }" : L"call\tonCommand\tcmd:zoom:3";
    EXPECT_TRUE(WaitFor([&] { return ReadLog(log).find(answer) != std::wstring::npos; }))
        << CStringA(ReadLog(log).c_str()).GetString();
    EXPECT_NE(std::wstring::npos, ReadLog(log).find(L"navigate\tcmd:zoom:3\tcancelled"));

    ::PostMessageW(hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 15000));
    // The host returns 0, 2, 3 or 4, so 99 would show that no exit code was fetched.
    DWORD code = 99;
    ::GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(0u, code);
    ::DeleteFileW(page.c_str());
    ::DeleteFileW(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothEngines, HookHost, testing::Values(0, 1));
