// Test entry: the application object, OLE, the engine stand-in's thread
// and the stand-ins' record, as the program's start-up would have them.
#include "WebTestUtil.h"

#include <afxdisp.h>
#include <cef_app.h>

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(L"ZvWebTests") {}
};
CTestApp theApp;

std::wstring ScratchFolder()
{
    static std::wstring folder;
    if (folder.empty())
    {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        // Wine reuses process ids between runs: the start time keeps folders apart.
        folder = std::wstring(tmp) + L"zvweb-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(::GetTickCount());
        ::CreateDirectoryW(folder.c_str(), NULL);
    }
    return folder;
}
} // namespace

std::wstring ScratchPath(const wchar_t* name)
{
    return ScratchFolder() + L"\\" + name;
}

std::wstring WritePage(const wchar_t* name, const std::wstring& html, bool bUtf16)
{
    std::wstring path = ScratchPath(name);
    std::string bytes;
    if (bUtf16)
    {
        bytes = "\xFF\xFE";
        bytes.append((const char*)html.data(), html.size() * 2);
    }
    else
    {
        int n = ::WideCharToMultiByte(CP_UTF8, 0, html.c_str(), (int)html.size(), NULL, 0, NULL, NULL);
        std::string utf8(n, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, html.c_str(), (int)html.size(), &utf8[0], n, NULL, NULL);
        bytes = "\xEF\xBB\xBF" + utf8;
    }
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    ::CloseHandle(h);
    std::wstring url = L"file:///" + path;
    for (wchar_t& c : url)
        if (c == L'\\')
            c = L'/';
    return url;
}

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    AfxEnableControlContainer();
    // The text view unless the test names a back end (the engine's tests do).
    if (::GetEnvironmentVariableW(L"ZV_WEB_BACKEND", NULL, 0) == 0)
        ::SetEnvironmentVariableW(L"ZV_WEB_BACKEND", L"text");
    zvweb::EnableRecord(true);
    CefSettings settings;
    settings.multi_threaded_message_loop = 1;
    CefInitialize(CefMainArgs(::GetModuleHandle(NULL)), settings, nullptr, nullptr);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CefShutdown();
    return result;
}
