// A small program hosting a page through the browser facade, for the test
// that drives it from another process: HookHost <engine 0|1> <page address>.
// Every page command is answered by calling the page's "onCommand" with the
// address; the stand-ins' record goes to the file named by ZV_WEB_RECORD.
#include <afxdisp.h>
#include <cef_app.h>
#include <nvWebBrowser.h>

namespace
{

class CHookApp : public CWinApp
{
public:
    CHookApp() : CWinApp(L"ZvHookHost") {}
};
CHookApp theApp;

class CHookPage : public nvWebBrowser
{
public:
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override
    {
        if (wcsncmp(pUrl, L"cmd:", 4) != 0)
            return false;
        *pCancel = 1;
        CStringArray args;
        args.Add(pUrl);
        CallJavaScript(L"onCommand", &args);
        return true;
    }
    bool OnPageLoaded() override { return true; }
};

class CHookFrame : public CWnd
{
public:
    CHookPage page;
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CWnd::OnSize(nType, cx, cy);
        if (CWnd* pCtrl = page.GetControl())
            if (pCtrl->m_hWnd != NULL)
                pCtrl->MoveWindow(0, 0, cx, cy);
    }
    void PostNcDestroy() override { ::PostQuitMessage(0); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHookFrame, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    AfxEnableControlContainer();
    CefSettings settings;
    settings.multi_threaded_message_loop = 1;
    if (!CefInitialize(CefMainArgs(::GetModuleHandle(NULL)), settings, nullptr, nullptr))
        return 3;
    int result = 4;
    {
        CHookFrame frame;
        if (frame.CreateEx(0, AfxRegisterWndClass(0), L"Zentrova web hook host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                           NULL, NULL))
        {
            frame.page.Create(_wtoi(argv[1]), &frame);
            frame.MoveWindow(0, 0, 420, 320);
            frame.page.Navigate(argv[2]);
            MSG msg;
            while (::GetMessage(&msg, NULL, 0, 0) > 0)
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            result = 0;
        }
    }
    CefShutdown();
    return result;
}
