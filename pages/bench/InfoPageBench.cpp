// The Trip Information page of a 180-point trip from Navigate to painted, in
// the WebBrowser control of the back end ZV_WEB_BACKEND names (the HTML
// engine or the plain-text view): prints "round BACKEND: MS ms" per load,
// after one load to warm up. Asserts nothing.
#include "TripTestUtil.h"

#include "InfoPageHtml.h"
#include "TrackInfoWeb.h"
#include "WebBrowser2.h"

#include <afxwin.h>
#include <zvwebview.h>

#include <cstdio>

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(L"ZvInfoPageBench") {}
};
CBenchApp theApp;

bool Loaded(const std::wstring& address)
{
    for (const zvweb::RecordEntry& e : zvweb::GetRecord())
        if (e.kind == zvweb::recLoad && e.address == address)
            return true;
    return false;
}

class Bench : public WorkspaceTest
{
public:
    void TestBody() override {}
    void Run(const wchar_t* name, int rounds)
    {
        SetUp();
        // Three minutes at one point a second, 0.01 km apart.
        std::vector<Pt> pts;
        for (int i = 0; i < 180; ++i)
            pts.push_back(P(i * 0.01, i, 36.0));
        CSportTrack* trip = MakeTrip(L"Bench", pts);
        CString path = m_dir.Path() + L"\\TrackInfoBench.htm";
        WriteInfoPageFile(path, BuildTrackInfoPage(trip));
        std::wstring address = L"file:///" + std::wstring(path.GetString());
        for (wchar_t& c : address)
            if (c == L'\\')
                c = L'/';

        CWnd host;
        host.CreateEx(0, AfxRegisterWndClass(0), L"info page bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 600,
                      NULL, NULL);
        CWebBrowser2 browser;
        browser.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 680, 560), &host, 1070);
        zvweb::EnableRecord(true);
        for (int round = 0; round <= rounds; ++round)
        {
            zvweb::ClearRecord();
            LARGE_INTEGER f, a, b;
            ::QueryPerformanceFrequency(&f);
            ::QueryPerformanceCounter(&a);
            browser.NavigateUrl(address.c_str());
            while (!Loaded(address))
            {
                MSG msg;
                if (::GetMessage(&msg, NULL, 0, 0) <= 0)
                    break;
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            ::RedrawWindow(browser.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            ::GdiFlush();
            ::QueryPerformanceCounter(&b);
            if (round > 0) // the first one warms up
                std::printf("round %ls: %.2f ms\n", name, (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
        }
        browser.DestroyWindow();
        host.DestroyWindow();
        TearDown();
    }
};
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    AfxEnableControlContainer();
    wchar_t backEnd[16] = L"html";
    ::GetEnvironmentVariableW(L"ZV_WEB_BACKEND", backEnd, 16);
    Bench bench;
    bench.Run(backEnd, argc > 1 ? atoi(argv[1]) : 5);
    std::fflush(stdout);
    return 0;
}
