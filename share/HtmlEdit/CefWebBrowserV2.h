// The embedded engine's host: CCefWebBrowserV2 shows one browser filling
// its client area, loads addresses and runs scripts in it; the same class is
// the engine's application object at start-up. CCefClientHandlerV2 receives
// the engine's callbacks of one window's browser on the engine thread and
// hands what the window needs to the main thread by posting (never
// sending): the created browser, and every "cmd:" address, which the window
// then gives to OnCommandUrl on the main thread. A Navigate before the
// browser exists keeps the last address and loads it once the browser does.
// nvWebBrowser::CCefWebCtrl is the facade's engine 0. The "jsCmd" route
// (CCefV8HandlerV2, CThreadCmdQueue) is complete but not connected.
#pragma once

#include "nvWebBrowser.h"

#include <afxcoll.h>
#include <cef_app.h>

#include <deque>
#include <mutex>

class CCefWebBrowserV2;

class CThreadCmdQueue : public CStringList
{
public:
    CThreadCmdQueue() : CStringList(10), m_nLock(0) {}
    int m_nLock; // counts only: nothing waits on it
};

class CCefClientHandlerV2 : public CefClient,
                            public CefDisplayHandler,
                            public CefLifeSpanHandler,
                            public CefLoadHandler,
                            public CefRequestHandler
{
public:
    explicit CCefClientHandlerV2(CCefWebBrowserV2* pOwner);
    virtual ~CCefClientHandlerV2();

    // The handler constructed last (the application object's first).
    static CCefClientHandlerV2* GetCurrent();

    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
    bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefProcessId,
                                  CefRefPtr<CefProcessMessage>) override
    {
        return false;
    }

    // Engine thread
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser>) override { return false; }
    void OnBeforeClose(CefRefPtr<CefBrowser>) override {}
    void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) override {}
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;
    bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                        bool user_gesture, bool is_redirect) override;

    // Any thread
    CefRefPtr<CefBrowser> GetBrowser();
    HWND GetBrowserHwnd();
    void CloseAllBrowsers(bool bForce);
    // Main thread: the owner goes; later callbacks reach nobody.
    void Detach();
    std::deque<std::wstring> TakeCommands();

    // The error page: address and error text HTML-escaped.
    static CStringA BuildErrorPage(const CString& failedUrl, const CString& errorText, int errorCode);

private:
    std::mutex m_lock;
    std::vector<CefRefPtr<CefBrowser>> m_browsers;
    CCefWebBrowserV2* m_pOwner;
    HWND m_hWndOwner;
    CefRefPtr<CefBrowser> m_browser;
    HWND m_hWndBrowser;
    std::deque<std::wstring> m_commands;
    IMPLEMENT_REFCOUNTING(CCefClientHandlerV2);
};

class CCefWebBrowserV2 : public CWnd, public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler
{
public:
    CCefWebBrowserV2();
    virtual ~CCefWebBrowserV2();

    virtual void Navigate(const wchar_t* pUrl);
    virtual void ExecuteJavaScript(CString strScript);
    // Main thread; the base answers true and does nothing.
    virtual bool OnCommandUrl(const wchar_t* pUrl, int* pCancel);

    void CallJavaScript(CString strFunc, CStringArray* pArgs);
    // Where no page can be had: one line says why, in the browser's view or,
    // before any browser exists, in this window (also its window text).
    void ShowReason(const wchar_t* pReason);
    // "{ var arg0 = '...'; \n... name(arg0, ...); }"
    static CString BuildScriptCall(const CString& strFunc, const CStringArray* pArgs);

    // The engine's application object
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
    CefRefPtr<CefClient> GetDefaultClient() override { return CCefClientHandlerV2::GetCurrent(); }

    CCefClientHandlerV2* GetClientHandler() const { return m_clientHandler.get(); }

    CThreadCmdQueue m_cmdQueue;

    // Posted by the client handler to the owner window.
    static const UINT kMsgBrowserCreated = WM_APP + 0x4A1;
    static const UINT kMsgPageCommand = WM_APP + 0x4A2;
    static const UINT_PTR kSizeTimer = 5002;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnBrowserCreated(WPARAM, LPARAM);
    afx_msg LRESULT OnPageCommand(WPARAM, LPARAM);
    void FitBrowser(HWND hWndBrowser);
    DECLARE_MESSAGE_MAP()

    CefRefPtr<CCefClientHandlerV2> m_clientHandler;
    std::wstring m_pendingUrl; // the last address asked for before the browser exists
    bool m_bCreating;
    std::wstring m_reason; // why no page shows, or empty
    IMPLEMENT_REFCOUNTING(CCefWebBrowserV2);
};

class nvWebBrowser::CCefWebCtrl : public CCefWebBrowserV2
{
public:
    explicit CCefWebCtrl(nvWebBrowser* pOwner) : m_pOwner(pOwner) {}
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override;
    virtual bool OnPageLoaded();
    virtual void OnNotify(int nValue);

protected:
    nvWebBrowser* m_pOwner;
};

class CCefV8HandlerV2 : public CefV8Handler
{
public:
    explicit CCefV8HandlerV2(CCefWebBrowserV2* pOwner) : m_pOwner(pOwner) {}
    bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                 CefRefPtr<CefV8Value>& retval, CefString& exception) override;

private:
    CCefWebBrowserV2* m_pOwner;
    IMPLEMENT_REFCOUNTING(CCefV8HandlerV2);
};
