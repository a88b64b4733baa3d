// The embedded engine's host window, its client handler and the facade's
// engine 0.
#include "CefWebBrowserV2.h"

#include <zvwebview.h>

#include <utString.h>

// Checks of the engine's thread; active in debug builds only.
#ifdef NDEBUG
#define ZV_REQUIRE_UI_THREAD()
#else
// The check only writes a line to the debugger output and lets execution continue. The macro ends
// without a semicolon, so each use supplies its own.
#define ZV_REQUIRE_UI_THREAD()                                                                                         \
    if (!CefCurrentlyOn(TID_UI))                                                                                       \
    ::OutputDebugStringW(L"Check failed: CefCurrentlyOn(TID_UI). ")
#endif

namespace
{

// Not owned: the constructor stores the newest handler here, and the destructor empties it, so
// this pointer does not keep a handler alive.
CCefClientHandlerV2* g_pCurrentHandler = NULL;

// Whether the address is a page command: first ":"-field exactly "cmd".
bool IsCommandAddress(const wchar_t* pUrl)
{
    utString_C url(pUrl);
    wchar_t** tokens = NULL;
    int n = url.Split(L":", tokens);
    bool bCommand = n > 0 && wcscmp(tokens[0], L"cmd") == 0;
    utString_C::FreeSplit(tokens);
    return bCommand;
}

CString HtmlEscape(const CString& text)
{
    utString_C out((LPCTSTR)text);
    out.EscapeHtml();
    return CString(out.GetText());
}

// Carries a CloseAllBrowsers call over to the engine's UI thread. The counted reference keeps the
// handler alive until the task has run.
class CCloseAllTask : public CefTask
{
public:
    CCloseAllTask(CefRefPtr<CCefClientHandlerV2> handler, bool bForce) : m_handler(handler), m_bForce(bForce) {}
    void Execute() override { m_handler->CloseAllBrowsers(m_bForce); }

private:
    CefRefPtr<CCefClientHandlerV2> m_handler;
    bool m_bForce;
    IMPLEMENT_REFCOUNTING(CCloseAllTask);
};

} // namespace

// ---------------------------------------------------------------------------
// Client handler

CCefClientHandlerV2::CCefClientHandlerV2(CCefWebBrowserV2* pOwner)
    : m_pOwner(pOwner), m_hWndOwner(NULL), m_hWndBrowser(NULL)
{
    g_pCurrentHandler = this;
}

CCefClientHandlerV2::~CCefClientHandlerV2()
{
    // A newer handler may have replaced this one already; its registration must survive the older
    // one's destruction.
    if (g_pCurrentHandler == this)
        g_pCurrentHandler = NULL;
}

CCefClientHandlerV2* CCefClientHandlerV2::GetCurrent()
{
    return g_pCurrentHandler;
}

void CCefClientHandlerV2::OnAfterCreated(CefRefPtr<CefBrowser> browser)
{
    ZV_REQUIRE_UI_THREAD();
    HWND hOwner;
    {
        // Detach clears m_pOwner under the same lock, so the owner cannot be forgotten between the
        // test and the reading of its window handle. The post happens after the lock is released.
        std::lock_guard<std::mutex> g(m_lock);
        m_browsers.push_back(browser);
        // With several browsers the latest one answers GetBrowser, while m_browsers keeps them all
        // for CloseAllBrowsers.
        m_browser = browser;
        m_hWndBrowser = browser->GetHost()->GetWindowHandle();
        hOwner = m_pOwner != NULL ? m_pOwner->GetSafeHwnd() : NULL;
    }
    // The owner's thread starts the sizing timer.
    if (hOwner != NULL)
        ::PostMessage(hOwner, CCefWebBrowserV2::kMsgBrowserCreated, 0, 0);
}

// Returning true cancels the navigation, so a command address never replaces the page; returning
// false lets the engine load the address normally.
bool CCefClientHandlerV2::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                         bool, bool)
{
    ZV_REQUIRE_UI_THREAD();
    std::wstring url = request->GetURL().ToWString();
    if (!IsCommandAddress(url.c_str()))
        return false;
    // The command routines belong to the main thread: queue and wake it.
    HWND hOwner;
    {
        // The command is queued before the message is posted, so OnPageCommand finds it there.
        // Without an owner window nothing is queued, yet the navigation is still cancelled.
        std::lock_guard<std::mutex> g(m_lock);
        hOwner = m_pOwner != NULL ? m_pOwner->GetSafeHwnd() : NULL;
        if (hOwner != NULL)
            m_commands.push_back(url);
    }
    if (hOwner != NULL)
        ::PostMessage(hOwner, CCefWebBrowserV2::kMsgPageCommand, 0, 0);
    return true;
}

CStringA CCefClientHandlerV2::BuildErrorPage(const CString& failedUrl, const CString& errorText, int errorCode)
{
    CString page;
    // Both texts come from outside and land inside markup, so they are escaped first; a "<" in the
    // address would otherwise start a tag.
    page.Format(L"<html><body bgcolor=\"white\"><h2>Failed to load URL %s with error %s (%d).</h2></body></html>",
                (LPCTSTR)HtmlEscape(failedUrl), (LPCTSTR)HtmlEscape(errorText), errorCode);
    // The first call only measures. The explicit length leaves out the terminator, so n counts
    // just the text's UTF-8 bytes: "é" is one wide character but two bytes. ReleaseBuffer
    // therefore needs n to set the length.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, page, page.GetLength(), NULL, 0, NULL, NULL);
    CStringA bytes;
    ::WideCharToMultiByte(CP_UTF8, 0, page, page.GetLength(), bytes.GetBuffer(n), n, NULL, NULL);
    bytes.ReleaseBuffer(n);
    return bytes;
}

void CCefClientHandlerV2::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                      const CefString& errorText, const CefString& failedUrl)
{
    ZV_REQUIRE_UI_THREAD();
    // The engine reports a cancelled navigation as ERR_ABORTED, including those OnBeforeBrowse
    // cancels. Without this test every page command would end in an error page.
    if (errorCode == ERR_ABORTED)
        return;
    CStringA page = BuildErrorPage(failedUrl.c_str(), errorText.c_str(), errorCode);
    // Base64 text can contain "+", "/" and "=", which the URI encoding turns into percent escapes.
    // The address begins with "data", so IsCommandAddress lets it through when the frame loads it.
    std::wstring url =
        L"data:text/html;base64," + CefURIEncode(CefBase64Encode((LPCSTR)page, page.GetLength()), false).ToWString();
    frame->LoadURL(url);
}

CefRefPtr<CefBrowser> CCefClientHandlerV2::GetBrowser()
{
    // The caller gets its own counted reference, usable after the lock is released. It is null
    // until OnAfterCreated has run.
    std::lock_guard<std::mutex> g(m_lock);
    return m_browser;
}

HWND CCefClientHandlerV2::GetBrowserHwnd()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_hWndBrowser;
}

void CCefClientHandlerV2::CloseAllBrowsers(bool bForce)
{
    if (!CefCurrentlyOn(TID_UI))
    {
        // Off the UI thread the call is only queued and returns at once, before any browser has
        // closed. The task calls this method again, which then takes the direct path below.
        CefPostTask(TID_UI, new CCloseAllTask(this, bForce));
        return;
    }
    // The list is copied so that no lock is held during CloseBrowser: m_lock is not recursive, and
    // a callback into this handler that takes it would deadlock.
    std::vector<CefRefPtr<CefBrowser>> browsers;
    {
        std::lock_guard<std::mutex> g(m_lock);
        browsers = m_browsers;
    }
    for (CefRefPtr<CefBrowser>& b : browsers)
        b->GetHost()->CloseBrowser(bForce);
}

// Runs from both OnDestroy and the window's destructor; a second call changes nothing. Commands
// still waiting are dropped.
void CCefClientHandlerV2::Detach()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_pOwner = NULL;
    m_commands.clear();
}

std::deque<std::wstring> CCefClientHandlerV2::TakeCommands()
{
    // The swap empties the queue in one step, so the caller can run the commands without holding
    // the lock while the engine thread adds new ones.
    std::lock_guard<std::mutex> g(m_lock);
    std::deque<std::wstring> out;
    out.swap(m_commands);
    return out;
}

// ---------------------------------------------------------------------------
// Host window

BEGIN_MESSAGE_MAP(CCefWebBrowserV2, CWnd)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(kMsgBrowserCreated, OnBrowserCreated)
    ON_MESSAGE(kMsgPageCommand, OnPageCommand)
END_MESSAGE_MAP()

CCefWebBrowserV2::CCefWebBrowserV2() : m_bCreating(false)
{
    m_clientHandler = new CCefClientHandlerV2(this);
}

CCefWebBrowserV2::~CCefWebBrowserV2()
{
    // The engine or a pending task may still hold references to the handler, so it can outlive
    // this window and must forget it.
    m_clientHandler->Detach();
}

// Three cases: an existing browser loads the address, one still being created leaves it pending,
// and otherwise a browser is created with it. For A, B, C in quick succession, A starts the
// creation, B is stored and C overwrites it, so C loads afterwards.
void CCefWebBrowserV2::Navigate(const wchar_t* pUrl)
{
    if (m_hWnd == NULL || pUrl == NULL)
        return;
    m_reason.clear();
    CefRefPtr<CefBrowser> browser = m_clientHandler->GetBrowser();
    if (browser != nullptr)
    {
        if (CefRefPtr<CefFrame> frame = browser->GetMainFrame())
            frame->LoadURL(pUrl);
        return;
    }
    if (m_bCreating)
    {
        m_pendingUrl = pUrl; // one browser per window: it loads this once it exists
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    CefWindowInfo info;
    info.SetAsChild(m_hWnd, CefRect(rc.left, rc.top, rc.Width(), rc.Height()));
    CefBrowserSettings settings;
    // Creation is asynchronous: true means only that it has been started, and the flag stays set
    // until OnBrowserCreated. On failure it stays false, so the next Navigate tries again.
    m_bCreating = CefBrowserHost::CreateBrowser(info, m_clientHandler.get(), pUrl, settings, nullptr, nullptr);
}

void CCefWebBrowserV2::ExecuteJavaScript(CString strScript)
{
    // Unlike an address, a script is not kept for later: before the browser exists it is dropped.
    CefRefPtr<CefBrowser> browser = m_clientHandler->GetBrowser();
    if (browser == nullptr)
        return;
    if (CefRefPtr<CefFrame> frame = browser->GetMainFrame())
        frame->ExecuteJavaScript((LPCTSTR)strScript, L"", 0);
}

bool CCefWebBrowserV2::OnCommandUrl(const wchar_t*, int*)
{
    return true;
}

// For function "f" with "a" and "b" the result is { var arg0 = 'a'; var arg1 = 'b'; f(arg0, arg1);
// } with a line break after each declaration. A null or empty array gives { f(); }. Arguments
// arrive as strings, even numbers.
CString CCefWebBrowserV2::BuildScriptCall(const CString& strFunc, const CStringArray* pArgs)
{
    CString text = L"{ ";
    CString names;
    const int n = pArgs != NULL ? (int)pArgs->GetSize() : 0;
    for (int i = 0; i < n; i++)
    {
        CString var;
        var.Format(L"arg%d", i);
        utString_C value((LPCTSTR)pArgs->GetAt(i));
        // The value sits between single quotes, so it must be escaped or a quote inside it would
        // end the literal early.
        value.EscapeJs();
        text += L"var " + var + L" = '" + value.GetText() + L"'; \n";
        if (i > 0)
            names += L", ";
        names += var;
    }
    text += strFunc + L"(" + names + L");" + L" }";
    return text;
}

void CCefWebBrowserV2::CallJavaScript(CString strFunc, CStringArray* pArgs)
{
    ExecuteJavaScript(BuildScriptCall(strFunc, pArgs));
}

void CCefWebBrowserV2::FitBrowser(HWND hWndBrowser)
{
    CRect rc;
    GetClientRect(&rc);
    // DeferWindowPos may return a different handle, or null on failure, so its result replaces
    // hdwp and the batch is ended only when it is not null.
    HDWP hdwp = ::BeginDeferWindowPos(1);
    if (hdwp != NULL)
        hdwp = ::DeferWindowPos(hdwp, hWndBrowser, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                SWP_NOZORDER);
    if (hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
}

void CCefWebBrowserV2::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSizeTimer)
    {
        // The timer works as a single shot: it is stopped first and set again only while the
        // browser's window handle is unknown.
        KillTimer(kSizeTimer);
        HWND hWndBrowser = m_clientHandler->GetBrowserHwnd();
        if (hWndBrowser != NULL)
            FitBrowser(hWndBrowser);
        else
            SetTimer(kSizeTimer, 500, NULL);
    }
    CWnd::OnTimer(nIDEvent);
}

void CCefWebBrowserV2::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    HWND hWndBrowser = m_clientHandler->GetBrowserHwnd();
    if (hWndBrowser != NULL)
        FitBrowser(hWndBrowser);
}

// Until the engine's window covers it (and wherever it does not), the host
// shows an empty page rather than what was on the screen before.
BOOL CCefWebBrowserV2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_WINDOW));
    return TRUE;
}

void CCefWebBrowserV2::OnPaint()
{
    // Constructed even when there is nothing to draw, because it validates the update region;
    // otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_reason.empty())
        return;
    // No browser was made: the window says why, in one line.
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    CFont* pOld = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    // Shrunk only after the fill, so the margin gets the background colour too.
    rc.DeflateRect(4, 4);
    dc.DrawText(m_reason.c_str(), (int)m_reason.size(), &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

void CCefWebBrowserV2::ShowReason(const wchar_t* pReason)
{
    m_reason = pReason != NULL ? pReason : L"";
    SetWindowText(m_reason.c_str());
    // When zvweb::ShowReason returns false, the window is repainted and OnPaint draws the stored
    // line itself.
    if (m_hWnd != NULL && !zvweb::ShowReason(m_hWnd, m_reason.c_str()))
        Invalidate();
}

void CCefWebBrowserV2::OnDestroy()
{
    m_clientHandler->Detach();
    CWnd::OnDestroy();
}

LRESULT CCefWebBrowserV2::OnBrowserCreated(WPARAM, LPARAM)
{
    // Sizes that arrived before the browser's window existed were ignored by OnSize; the timer
    // makes up for them.
    SetTimer(kSizeTimer, 500, NULL);
    m_bCreating = false;
    if (!m_pendingUrl.empty())
    {
        std::wstring url;
        // Emptied before the call, so the address is loaded once. OnAfterCreated stored the
        // browser before posting, so Navigate takes its direct path.
        url.swap(m_pendingUrl);
        Navigate(url.c_str());
    }
    return 0;
}

LRESULT CCefWebBrowserV2::OnPageCommand(WPARAM, LPARAM)
{
    // One message may deliver several commands, in the order they were queued; the messages posted
    // for the others then find an empty queue.
    for (const std::wstring& url : m_clientHandler->TakeCommands())
    {
        // The engine already cancelled the navigation; the answer is not used.
        int nCancel = 1;
        OnCommandUrl(url.c_str(), &nCancel);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The facade's engine 0 and the "jsCmd" route

bool nvWebBrowser::CCefWebCtrl::OnCommandUrl(const wchar_t* pUrl, int* pCancel)
{
    return m_pOwner->OnCommandUrl(pUrl, pCancel);
}

bool nvWebBrowser::CCefWebCtrl::OnPageLoaded()
{
    return m_pOwner->OnPageLoaded();
}

void nvWebBrowser::CCefWebCtrl::OnNotify(int nValue)
{
    m_pOwner->OnNotify(nValue);
}

bool CCefV8HandlerV2::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                              CefRefPtr<CefV8Value>&, CefString&)
{
    // False tells the engine that the function was not handled here. A "jsCmd" call counts as
    // handled even when its first argument is missing or not a string; nothing is queued then.
    if (name != CefString(L"jsCmd"))
        return false;
    if (!arguments.empty() && arguments[0]->IsString() && m_pOwner != NULL)
    {
        m_pOwner->m_cmdQueue.m_nLock++;
        m_pOwner->m_cmdQueue.AddTail(arguments[0]->GetStringValue().c_str());
        m_pOwner->m_cmdQueue.m_nLock--;
    }
    return true;
}
