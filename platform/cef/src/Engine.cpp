// The engine stand-in: its UI thread, browsers hosted in windows of that
// thread over the WebBrowser control's back ends, and the process entry.
#include <cef_app.h>

#include <afxdisp.h>
#include <mshtml.h>
#include <zvwebview.h>

#include <mutex>

namespace
{

// ---------------------------------------------------------------------------
// The UI thread: a message loop with a window that runs posted tasks.

const UINT kTaskMsg = WM_APP + 0x51;

// State shared between the program's threads and the engine thread. The engine thread fills in
// hTaskWnd before it signals hReady, and CefInitialize waits for that signal before it goes on.
struct Engine
{
    // Serialises CefInitialize and CefShutdown. Both wait for the engine thread while holding it,
    // so code running on that thread must not take it.
    std::mutex lock;
    HANDLE hThread = NULL;
    DWORD dwThreadId = 0;
    HWND hTaskWnd = NULL;
    HANDLE hReady = NULL;
    CefRefPtr<CefApp> app;
};

Engine& TheEngine()
{
    static Engine* e = new Engine; // engine threads may run while the process exits
    return *e;
}

// Tasks travel as messages to a window, not to the bare thread, so a nested loop such as a message
// box or a menu still dispatches them.
LRESULT CALLBACK TaskWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kTaskMsg)
    {
        // The message carries ownership of a heap copy made by PostToUI; it is run once and
        // deleted here.
        std::function<void()>* fn = (std::function<void()>*)lParam;
        (*fn)();
        delete fn;
        return 0;
    }
    return ::DefWindowProc(hWnd, msg, wParam, lParam);
}

// The order matters: OLE first, then the task window, then the ready event, then the loop. Once
// the event is set, other threads may post.
DWORD WINAPI EngineThread(LPVOID)
{
    Engine& e = TheEngine();
    // Hosting an ActiveX control needs OLE initialised on the very thread that owns the windows,
    // so this precedes the creation of any browser.
    AfxOleInit();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &TaskWndProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = L"ZvCefTasks";
    ::RegisterClassW(&wc);
    // A message-only window: it is never shown and receives no broadcasts, only what is sent or
    // posted to it.
    e.hTaskWnd = ::CreateWindowW(L"ZvCefTasks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ::SetEvent(e.hReady);
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; the comparison ends the loop for both.
    while (::GetMessage(&msg, NULL, 0, 0) > 0)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        // The temporary window objects this thread made go at its idle time.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            // Unlocking with TRUE deletes MFC's temporary objects once the lock count falls to
            // zero, so the pair works as a cleanup. Pointers from calls such as CWnd::FromHandle
            // must not be kept beyond this point.
            AfxLockTempMaps();
            AfxUnlockTempMaps(TRUE);
        }
    }
    ::DestroyWindow(e.hTaskWnd);
    // From here on PostToUI refuses new tasks.
    e.hTaskWnd = NULL;
    return 0;
}

// Queues a function for the engine thread and returns without waiting. False means it will not
// run, because there is no task window or the post failed. Functions run in the order they were
// posted.
bool PostToUI(std::function<void()> fn)
{
    Engine& e = TheEngine();
    if (e.hTaskWnd == NULL)
        return false;
    std::function<void()>* p = new std::function<void()>(std::move(fn));
    if (!::PostMessage(e.hTaskWnd, kTaskMsg, 0, (LPARAM)p))
    {
        // The message was not queued, so TaskWndProc will never see the pointer and it has to be
        // freed here.
        delete p;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Browsers

class CBrowserImpl;

// Error codes of the engine for the control's NavigateError status codes.
cef_errorcode_t EngineError(long status, const std::wstring& url, const wchar_t** pName)
{
    struct Row
    {
        long status;
        cef_errorcode_t code;
        const wchar_t* name;
    };
    // The casts matter: these hexadecimal values do not fit a positive long, while the control
    // reports its status as a signed number. Without them the comparison would mix signed and
    // unsigned.
    static const Row rows[] = {
        {(long)0x80004004, ERR_ABORTED, L"ERR_ABORTED"},
        {(long)0x800C0004, ERR_CONNECTION_REFUSED, L"ERR_CONNECTION_REFUSED"},
        {(long)0x800C000D, ERR_UNKNOWN_URL_SCHEME, L"ERR_UNKNOWN_URL_SCHEME"},
    };
    for (const Row& r : rows)
    {
        if (r.status == status)
        {
            *pName = r.name;
            return r.code;
        }
    }
    // One status covers two cases, told apart by the address: if it starts with "file:" in any
    // case, a file was missing; otherwise the host name was not resolved.
    if (status == (long)0x800C0005)
    {
        bool bFile = _wcsnicmp(url.c_str(), L"file:", 5) == 0;
        *pName = bFile ? L"ERR_FILE_NOT_FOUND" : L"ERR_NAME_NOT_RESOLVED";
        return bFile ? ERR_FILE_NOT_FOUND : ERR_NAME_NOT_RESOLVED;
    }
    *pName = L"ERR_FAILED";
    // Also reached with status 0, which OnNavigateError passes when the control's status cannot be
    // read as a number.
    return ERR_FAILED;
}

class CRequestImpl : public CefRequest
{
public:
    explicit CRequestImpl(const std::wstring& url) : m_url(url) {}
    CefString GetURL() override { return m_url; }

private:
    std::wstring m_url;
    IMPLEMENT_REFCOUNTING(CRequestImpl);
};

class CV8String : public CefV8Value
{
public:
    explicit CV8String(const CefString& s) : m_s(s) {}
    bool IsString() override { return true; }
    CefString GetStringValue() override { return m_s; }

private:
    CefString m_s;
    IMPLEMENT_REFCOUNTING(CV8String);
};

// The browser's window on the engine thread: hosts the view (control id 1)
// and turns its events into the client's callbacks.
class CHostWnd : public CWnd
{
public:
    explicit CHostWnd(CBrowserImpl* pBrowser) : m_pBrowser(pBrowser) {}
    CWnd m_view;
    CBrowserImpl* m_pBrowser; // cleared when the browser lets go

    // These parameter lists have to agree with the VTS_ lists in the event sink map below, because
    // MFC builds the call from those lists and not from the declarations.
    void OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* Cancel);
    void OnNavigateComplete2(LPDISPATCH, VARIANT* URL);
    void OnNavigateError(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT* StatusCode, BOOL*);
    void OnStatusTextChange(LPCTSTR text);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// One object plays browser, host and main frame, with one reference count for all three. The
// window side belongs to the engine thread; calls that need it are posted there with a reference
// to the object.
class CBrowserImpl : public CefBrowser, public CefBrowserHost, public CefFrame
{
public:
    CBrowserImpl(CefRefPtr<CefClient> client, int id) : m_client(client), m_id(id), m_pHost(NULL), m_hWnd(NULL) {}

    // Engine thread: makes the window and its view, then loads the first address.
    bool Create(const CefWindowInfo& info, const std::wstring& url)
    {
        // The window object is not counted: once created it lives until its window is destroyed
        // and then deletes itself in PostNcDestroy.
        m_pHost = new CHostWnd(this);
        CRect rc(info.x, info.y, info.x + info.width, info.y + info.height);
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        // WS_CHILD is added whatever style the caller gave; CreateBrowser has already refused a
        // missing parent window.
        if (!m_pHost->CreateEx(0, cls, _T("ZvCefBrowser"), info.style | WS_CHILD, rc.left, rc.top, rc.Width(),
                               rc.Height(), info.parent_window, NULL, NULL))
        {
            m_pHost = NULL; // deleted by its PostNcDestroy
            return false;
        }
        // Kept apart from m_pHost so that GetWindowHandle can answer without touching the window
        // object.
        m_hWnd = m_pHost->m_hWnd;
        zvweb::WebBackEnd();
        CRect client;
        m_pHost->GetClientRect(&client);
        // The last argument, 1, is the control id under which the event sink map listens; with
        // another id none of the view's events would arrive.
        if (!m_pHost->m_view.CreateControl(zvweb::CLSID_WebBrowserControl, NULL, WS_CHILD | WS_VISIBLE, client, m_pHost,
                                           1))
            return false;
        // Comes before the first navigation, so the client knows the browser before any load or
        // address callback mentions it.
        if (CefRefPtr<CefLifeSpanHandler> h = m_client->GetLifeSpanHandler())
            h->OnAfterCreated(this);
        if (!url.empty())
            Navigate(url);
        return true;
    }

    // Engine thread only. Does nothing once the host window is gone, which happens when a queued
    // LoadURL runs after a close.
    void Navigate(const std::wstring& url)
    {
        if (m_pHost == NULL || m_pHost->m_view.m_hWnd == NULL)
            return;
        // Describes the arguments that follow: one string and four VARIANT pointers, which are
        // passed as null. Count and types must match the call.
        static const BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
        try
        {
            m_pHost->m_view.InvokeHelper(104, DISPATCH_METHOD, VT_EMPTY, NULL, parms, url.c_str(), NULL, NULL, NULL,
                                         NULL);
        }
        catch (CException* e)
        {
            // InvokeHelper reports failure by throwing; the failed call is dropped here. MFC
            // exceptions are freed with Delete, since some of them are not on the heap.
            e->Delete();
        }
    }

    // Two routes: with any back end but the platform's, the script is recorded and handed to
    // zvweb; with the platform's, it runs through the control's document and window.
    void RunScript(const std::wstring& code)
    {
        if (zvweb::WebBackEnd() != zvweb::backEndPlatform)
        {
            zvweb::RecordEntry e = {};
            e.kind = zvweb::recScript;
            // The script is recorded even when there is no view; the handle is then null.
            e.hWndView = m_pHost != NULL ? m_pHost->m_view.m_hWnd : NULL;
            e.name = code;
            zvweb::Record(e);
            // The HTML engine's page runs it; the text view runs no script.
            zvweb::RunScript(e.hWndView, code.c_str());
            return;
        }
        if (m_pHost == NULL || m_pHost->m_view.m_hWnd == NULL)
            return;
        try
        {
            LPDISPATCH pDisp = NULL;
            m_pHost->m_view.InvokeHelper(203, DISPATCH_PROPERTYGET, VT_DISPATCH, &pDisp, NULL);
            // The smart pointer takes a reference of its own, so the one returned by the property
            // is released right after. If the object is not an HTML document, doc stays null and
            // no script runs.
            CComQIPtr<IHTMLDocument2> doc(pDisp);
            if (pDisp != NULL)
                pDisp->Release();
            CComPtr<IHTMLWindow2> win;
            if (doc != NULL && SUCCEEDED(doc->get_parentWindow(&win)) && win != NULL)
            {
                CComBSTR text(code.c_str()), lang(L"JavaScript");
                VARIANT result;
                ::VariantInit(&result);
                win->execScript(text, lang, &result);
                ::VariantClear(&result);
            }
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }

    // Called by the host window when it goes.
    void HostGone()
    {
        // Cleared before the client is told, so a navigation or script asked for from
        // OnBeforeClose finds no window and does nothing.
        m_pHost = NULL;
        if (CefRefPtr<CefLifeSpanHandler> h = m_client->GetLifeSpanHandler())
            h->OnBeforeClose(this);
    }

    // CefBrowser
    CefRefPtr<CefBrowserHost> GetHost() override { return this; }
    CefRefPtr<CefFrame> GetMainFrame() override { return this; }
    int GetIdentifier() override { return m_id; }
    // Both sides are compared as CefBrowser pointers, because the base classes of one object can
    // lie at different addresses.
    bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == static_cast<CefBrowser*>(this); }

    // CefBrowserHost
    HWND GetWindowHandle() override { return m_hWnd; }
    // Only queues the close; the argument is not used. The client can keep the window by returning
    // true from DoClose, and without a life span handler the window is destroyed straight away.
    void CloseBrowser(bool) override
    {
        // The captured reference keeps the browser alive until the task has run, even if the
        // caller drops its own at once.
        CefRefPtr<CBrowserImpl> self(this);
        PostToUI(
            [self]
            {
                CefRefPtr<CefLifeSpanHandler> h = self->m_client->GetLifeSpanHandler();
                // The window is tested when the task runs, not when it is posted. With two closes
                // queued, the first destroys the window and HostGone clears the pointer, so the
                // second does nothing.
                if (self->m_pHost != NULL && (h == nullptr || !h->DoClose(self.get())))
                    self->m_pHost->DestroyWindow();
            });
    }
    CefRefPtr<CefBrowser> GetBrowser() override { return this; }

    // CefFrame: calls from any thread run on the engine thread.
    void LoadURL(const CefString& url) override
    {
        CefRefPtr<CBrowserImpl> self(this);
        // Copied because the caller's string may be gone by the time the task runs.
        std::wstring u = url.ToWString();
        PostToUI([self, u] { self->Navigate(u); });
    }
    void ExecuteJavaScript(const CefString& code, const CefString&, int) override
    {
        CefRefPtr<CBrowserImpl> self(this);
        std::wstring c = code.ToWString();
        PostToUI([self, c] { self->RunScript(c); });
    }
    CefString GetURL() override
    {
        // The address is written on the engine thread while this may run on another; the returned
        // copy is made before the lock is released.
        std::lock_guard<std::mutex> g(m_lock);
        return m_url;
    }
    bool IsMain() override { return true; }

    CefRefPtr<CefClient> m_client;
    std::mutex m_lock;
    // Address of the last completed navigation, guarded by m_lock; empty until the first one
    // completes.
    std::wstring m_url;

private:
    int m_id;
    // Read and changed on the engine thread only, which is why it needs no lock.
    CHostWnd* m_pHost;
    HWND m_hWnd;
    IMPLEMENT_REFCOUNTING(CBrowserImpl);
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_COPYDATA()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CHostWnd, CWnd)
    ON_EVENT(CHostWnd, 1, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CHostWnd, 1, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CHostWnd, 1, 271, OnNavigateError, VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CHostWnd, 1, 102, OnStatusTextChange, VTS_BSTR)
END_EVENTSINK_MAP()

std::wstring VariantText(const VARIANT* v)
{
    CComVariant t;
    // A null pointer, a value with no text form and a null string all give an empty result. The
    // conversion goes into a separate variant, so the event's own argument is not altered.
    if (v == NULL || FAILED(::VariantChangeType(&t, const_cast<VARIANT*>(v), 0, VT_BSTR)) || V_BSTR(&t) == NULL)
        return std::wstring();
    return V_BSTR(&t);
}

void CHostWnd::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* Cancel)
{
    if (m_pBrowser == NULL)
        return;
    CefRefPtr<CefRequestHandler> h = m_pBrowser->m_client->GetRequestHandler();
    // The browser is passed twice, as browser and as its main frame. A true answer stops the
    // navigation; otherwise Cancel is left as the control set it.
    if (h != nullptr && h->OnBeforeBrowse(m_pBrowser, m_pBrowser, new CRequestImpl(VariantText(URL)), false, false))
        *Cancel = TRUE;
}

void CHostWnd::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    if (m_pBrowser == NULL)
        return;
    std::wstring url = VariantText(URL);
    {
        // The lock ends with this block, before the client is called. A client that calls GetURL
        // inside OnAddressChange would otherwise block on a mutex its own thread holds.
        std::lock_guard<std::mutex> g(m_pBrowser->m_lock);
        m_pBrowser->m_url = url;
    }
    // Keeps the browser alive through the callbacks below, in any of which the client may drop its
    // own reference.
    CefRefPtr<CBrowserImpl> b(m_pBrowser);
    if (CefRefPtr<CefDisplayHandler> d = b->m_client->GetDisplayHandler())
        d->OnAddressChange(b.get(), b.get(), url);
    if (CefRefPtr<CefLoadHandler> l = b->m_client->GetLoadHandler())
    {
        // Start and end are both reported on completion, one after the other and after the address
        // change. The 200 is a constant, not a status read from the server.
        l->OnLoadStart(b.get(), b.get(), 0);
        l->OnLoadEnd(b.get(), b.get(), 200);
    }
}

void CHostWnd::OnNavigateError(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT* StatusCode, BOOL*)
{
    if (m_pBrowser == NULL)
        return;
    CComVariant status;
    // A missing or unreadable status becomes 0, which EngineError turns into ERR_FAILED.
    long code =
        (StatusCode != NULL && SUCCEEDED(::VariantChangeType(&status, StatusCode, 0, VT_I4))) ? V_I4(&status) : 0;
    std::wstring url = VariantText(URL);
    const wchar_t* name = L"";
    // The name is set to a string literal, so it stays valid after the call.
    cef_errorcode_t err = EngineError(code, url, &name);
    CefRefPtr<CBrowserImpl> b(m_pBrowser);
    if (CefRefPtr<CefLoadHandler> l = b->m_client->GetLoadHandler())
        l->OnLoadError(b.get(), b.get(), err, name, url);
}

void CHostWnd::OnStatusTextChange(LPCTSTR text)
{
    if (m_pBrowser == NULL)
        return;
    CefRefPtr<CBrowserImpl> b(m_pBrowser);
    if (CefRefPtr<CefDisplayHandler> d = b->m_client->GetDisplayHandler())
        d->OnStatusMessage(b.get(), text != NULL ? text : L"");
}

void CHostWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Sizes can arrive before the view exists; later ones make it fill the whole client area.
    if (m_view.m_hWnd != NULL)
        m_view.MoveWindow(0, 0, cx, cy);
}

BOOL CHostWnd::OnCopyData(CWnd*, COPYDATASTRUCT* cds)
{
    // The test hook's injected navigation goes to the view.
    if (cds == NULL || cds->dwData != zvweb::InjectMessage() || m_view.m_hWnd == NULL)
        return FALSE;
    // Sent, not posted: the data belongs to the original sender and is valid only until this
    // handler returns. The view's answer becomes the answer to that sender.
    return (BOOL)::SendMessage(m_view.m_hWnd, WM_COPYDATA, 0, (LPARAM)cds);
}

// The last call MFC makes for a window, and so the place where the object deletes itself. The
// browser is told first, while the object still exists; nothing may use it afterwards.
void CHostWnd::PostNcDestroy()
{
    if (m_pBrowser != NULL)
        m_pBrowser->HostGone();
    m_pBrowser = NULL;
    delete this;
}

std::atomic<int> g_nextBrowserId(1);

} // namespace

// ---------------------------------------------------------------------------
// Public API

std::string CefString::ToString() const
{
    // The first call only measures, the second fills. Passing the length keeps embedded zeros and
    // leaves out a terminator: the two characters U+0061 U+00E9 give n = 3, one byte plus two. An
    // empty string gives 0.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, m_s.c_str(), (int)m_s.size(), NULL, 0, NULL, NULL);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, m_s.c_str(), (int)m_s.size(), &out[0], n, NULL, NULL);
    return out;
}

void CefString::FromString(const std::string& utf8)
{
    // The same two steps the other way, counted in UTF-16 units: a four-byte UTF-8 sequence
    // becomes a surrogate pair and counts as 2.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), NULL, 0);
    m_s.assign(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &m_s[0], n);
}

bool CefCurrentlyOn(CefThreadId threadId)
{
    // The stored id is 0 before CefInitialize and after CefShutdown; no thread has that id, so the
    // answer is then false.
    return threadId == TID_UI && TheEngine().dwThreadId == ::GetCurrentThreadId();
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task)
{
    // Only the UI thread takes tasks here; for the other ids nothing is queued.
    if (threadId != TID_UI || task == nullptr)
        return false;
    return PostToUI([task] { task->Execute(); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value)
{
    return new CV8String(value);
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings&, CefRefPtr<CefDictionaryValue>,
                                   CefRefPtr<CefRequestContext>)
{
    if (client == nullptr || windowInfo.parent_window == NULL)
        return false;
    // The arguments are references that may not outlive this call, so the task gets copies of
    // them.
    CefWindowInfo info = windowInfo;
    std::wstring u = url.ToWString();
    return PostToUI(
        [info, client, u]
        {
            CefRefPtr<CBrowserImpl> b(new CBrowserImpl(client, g_nextBrowserId++));
            b->Create(info, u);
        });
}

// Returns -1 in the browser process, telling the caller to carry on, and 0 in a sub-process, which
// is then expected to exit with that code.
int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp>, void*)
{
    // Sub-processes carry their type on the command line.
    return wcsstr(::GetCommandLineW(), L"--type=") != NULL ? 0 : -1;
}

// Starts the engine thread and returns once its task window has been set up, so CreateBrowser and
// CefPostTask can be used straight afterwards.
bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> application, void*)
{
    Engine& e = TheEngine();
    std::lock_guard<std::mutex> g(e.lock);
    if (e.hThread != NULL || !settings.multi_threaded_message_loop)
        return false; // once, and only with the engine's own UI thread
    e.app = application;
    // Made before the thread, which signals it. It is a manual-reset event, so it stays set
    // however early the signal comes.
    e.hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    e.hThread = ::CreateThread(NULL, 0, &EngineThread, NULL, 0, &e.dwThreadId);
    if (e.hThread == NULL)
        return false;
    ::WaitForSingleObject(e.hReady, INFINITE);
    if (CefRefPtr<CefBrowserProcessHandler> h =
            application != nullptr ? application->GetBrowserProcessHandler() : nullptr)
    {
        CefRefPtr<CefApp> app = application;
        // Posted so that OnContextInitialized runs on the UI thread, where clients expect it. It
        // can run before CefInitialize has returned, and the captured reference keeps the
        // application object alive until then.
        PostToUI(
            [app]
            {
                if (CefRefPtr<CefBrowserProcessHandler> bh = app->GetBrowserProcessHandler())
                    bh->OnContextInitialized();
            });
    }
    return true;
}

// Must be called from a thread other than the engine's, since it waits for that one to end. The
// quit message is queued behind tasks already posted, so those run first.
void CefShutdown()
{
    Engine& e = TheEngine();
    std::lock_guard<std::mutex> g(e.lock);
    // Nothing was started, or a previous call has already cleaned up.
    if (e.hThread == NULL)
        return;
    ::PostThreadMessage(e.dwThreadId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(e.hThread, 10000);
    ::CloseHandle(e.hThread);
    ::CloseHandle(e.hReady);
    // Cleared so that a second shutdown does nothing and CefInitialize can start a new thread.
    e.hThread = NULL;
    e.dwThreadId = 0;
    e.app = nullptr;
}

void CefEnableHighDPISupport()
{
    typedef BOOL(WINAPI * SetAware)();
    // Looked up at run time, so the program does not depend on the function being there; without
    // it the call does nothing.
    if (HMODULE h = ::GetModuleHandleW(L"user32.dll"))
        if (SetAware f = (SetAware)::GetProcAddress(h, "SetProcessDPIAware"))
            f();
}

CefString CefBase64Encode(const void* data, size_t data_size)
{
    static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const BYTE* p = (const BYTE*)data;
    std::wstring out;
    // Each round turns three bytes into four characters of six bits. For the two bytes of "Ma", v
    // is 0x4D6100, the indexes are 19, 22 and 4, and the result is "TWE=". Empty input gives an
    // empty string.
    for (size_t i = 0; i < data_size; i += 3)
    {
        unsigned v = p[i] << 16;
        // At the end of the data the absent bytes stay zero in v, and the characters they would
        // have filled become "=" below.
        if (i + 1 < data_size)
            v |= p[i + 1] << 8;
        if (i + 2 < data_size)
            v |= p[i + 2];
        out += (wchar_t)k[(v >> 18) & 63];
        out += (wchar_t)k[(v >> 12) & 63];
        out += i + 1 < data_size ? (wchar_t)k[(v >> 6) & 63] : L'=';
        out += i + 2 < data_size ? (wchar_t)k[v & 63] : L'=';
    }
    return out;
}

CefString CefURIEncode(const CefString& text, bool use_plus)
{
    // Escaping works on UTF-8 bytes, so one character can give several escapes: U+00E9 becomes
    // "%C3%A9". A space becomes "+" with use_plus and "%20" without.
    std::string bytes = text.ToString();
    std::wstring out;
    // The loop variable is unsigned because isalnum must not be given a negative value, which
    // bytes above 127 would be as plain char.
    for (unsigned char c : bytes)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += (wchar_t)c;
        else if (c == ' ' && use_plus)
            out += L'+';
        else
        {
            // Exactly enough for the percent sign, two hexadecimal digits and the terminator.
            wchar_t buf[4];
            swprintf(buf, 4, L"%%%02X", c);
            out += buf;
        }
    }
    return out;
}
