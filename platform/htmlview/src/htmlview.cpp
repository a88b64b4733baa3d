// CFormView, CHtmlView and CHtmlEditView over the HTML document model.
#include <afxhtml.h>

namespace
{

// Hosts find the browser windows by these exact names, and both registration and creation use
// them, so their spelling must not change.
const wchar_t kEmbedding[] = L"Shell Embedding";
const wchar_t kDocObject[] = L"Shell DocObject View";
const wchar_t kServer[] = L"Internet Explorer_Server";

// The system assigns the number at run time and keeps it apart from the WM_USER range, so it
// cannot clash with a control's or host's private message. It is no compile-time constant, hence
// the comparison in WindowProc.
UINT NavigateMessage()
{
    static const UINT msg = ::RegisterWindowMessageW(L"ZvHtmlViewNavigate");
    return msg;
}

// The outer two windows only keep their one child filling them.
LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The size passes down the chain: moving the child sends it a WM_SIZE of its own, so resizing
    // the outermost window reaches the document window. There is no child yet when the first size
    // arrives during creation.
    if (message == WM_SIZE)
    {
        HWND child = ::GetWindow(hWnd, GW_CHILD);
        if (child)
            ::MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// Null until WM_NCCREATE has stored the view and again after WM_NCDESTROY, so callers must check
// it.
CHtmlView* ViewOf(HWND hWnd)
{
    return reinterpret_cast<CHtmlView*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

// The document window: it takes the focus and hands keys, menus and the
// paste command to the view's host callbacks and the document.
LRESULT CALLBACK ServerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CHtmlView* view = ViewOf(hWnd);
    switch (message)
    {
    // The view arrives as the creation parameter. Breaking out to DefWindowProcW matters, because
    // its TRUE result lets the creation go on; returning 0 here would abort it.
    case WM_NCCREATE:
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR) reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        break;
    // Messages that still arrive after this point find no view instead of a stale pointer.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        break;
    // The document window has to take the focus itself, since key messages go to the focused
    // window.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ::SetFocus(hWnd);
        return 0;
    case WM_KEYDOWN:
        if (view)
        {
            MSG msg = {hWnd, message, wParam, lParam, (DWORD)::GetMessageTime(), {}};
            view->OnTranslateAccelerator(&msg, NULL, 0);
        }
        return 0;
    case WM_KEYUP:
        if (view)
            view->OnUpdateUI();
        return 0;
    case WM_CONTEXTMENU:
        if (view)
        {
            // Screen coordinates are signed: left of the primary monitor a low word of 0xFFF6
            // means -10. The casts to short keep the sign, which LOWORD and HIWORD alone would
            // lose.
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            view->OnShowContextMenu(0, &pt, NULL, NULL);
        }
        return 0;
    case WM_COMMAND:
        // The command is in the low word, as the high word carries the notification code. Before
        // the first completed navigation there is no document to paste into.
        if (view && LOWORD(wParam) == 26 && view->GetHtmlDocument())
            view->GetHtmlDocument()->Exec(26, std::wstring());
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

void RegisterBrowserClasses()
{
    // Create calls this for every view, but the classes have to be registered just once per
    // process.
    static bool done = false;
    if (done)
        return;
    const struct
    {
        const wchar_t* name;
        WNDPROC proc;
    } classes[] = {{kEmbedding, FrameProc}, {kDocObject, FrameProc}, {kServer, ServerProc}};
    for (const auto& c : classes)
    {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = c.proc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        // Window classes take a system colour as its index plus one in place of a brush handle.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = c.name;
        ::RegisterClassW(&wc);
    }
    done = true;
}

} // namespace

// ---------------------------------------------------------------------------
// CFormView

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

// The number is packed into the pointer itself, so m_lpszTemplateName may hold something that must
// not be read as a string.
CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}

// ---------------------------------------------------------------------------
// CHtmlView

IMPLEMENT_DYNCREATE(CHtmlView, CFormView)

BEGIN_MESSAGE_MAP(CHtmlView, CFormView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CHtmlView::CHtmlView()
    : CFormView((LPCTSTR)NULL), m_doc(new zvdom::Document), m_hWndBrowser(NULL), m_browserRect(0, 0, 0, 0),
      m_busy(FALSE), m_loaded(false), m_browserPlaced(false)
{
}

// m_doc frees the document by itself, and the browser windows are children that Windows destroys
// together with the view's window.
CHtmlView::~CHtmlView() {}

// The view's window comes first, then the browser chain from the outside in, because each window
// is the parent of the next. WS_CLIPCHILDREN keeps the view from painting over the browser.
BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext)
{
    if (!CFormView::Create(lpszClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID, pContext))
        return FALSE;
    RegisterBrowserClasses();
    CRect client;
    GetClientRect(&client);
    m_browserRect = client;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    HINSTANCE inst = ::GetModuleHandleW(NULL);
    m_hWndBrowser =
        ::CreateWindowExW(0, kEmbedding, L"", style, 0, 0, client.Width(), client.Height(), m_hWnd, NULL, inst, NULL);
    HWND docObject = ::CreateWindowExW(0, kDocObject, L"", style, 0, 0, client.Width(), client.Height(), m_hWndBrowser,
                                       NULL, inst, NULL);
    // Only this innermost window gets the view as its creation parameter, for ServerProc to store.
    // Checking its handle covers the whole chain: a child window cannot be created without a
    // parent, so an earlier failure ends in NULL here too.
    HWND server = ::CreateWindowExW(0, kServer, L"", style | WS_TABSTOP, 0, 0, client.Width(), client.Height(),
                                    docObject, NULL, inst, this);
    // On failure the view window stays: its owner destroys it (the view deletes itself then).
    return server != NULL;
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen)
{
    CByteArray posted;
    // The hook gets its own copy of the posted data, or an empty array when there is none.
    if (lpvPostData != NULL && dwPostDataLen > 0)
    {
        posted.SetSize(dwPostDataLen);
        memcpy(posted.GetData(), lpvPostData, dwPostDataLen);
    }
    BOOL cancel = FALSE;
    OnBeforeNavigate2(lpszURL ? lpszURL : L"", dwFlags, lpszTargetFrameName, posted, lpszHeaders, &cancel);
    // Leaving here changes no state: the current document, its address and a navigation already
    // under way stay as they were. The hook has run even if the view has no window.
    if (cancel || m_hWnd == NULL)
        return;
    // A second call before completion overwrites the address. After A and then B two messages are
    // queued: the first completes B, and the second finds m_busy clear and does nothing.
    m_pendingUrl = lpszURL ? lpszURL : L"";
    m_busy = TRUE;
    // A browser completes navigations from its message loop, never inside the call.
    ::PostMessageW(m_hWnd, NavigateMessage(), 0, 0);
}

void CHtmlView::CompleteNavigation()
{
    if (!m_busy)
        return; // a later navigation already completed
    // A local copy, because a callback below may call Navigate2 and overwrite m_pendingUrl.
    CString url = m_pendingUrl;
    // The same Document object is reused for each navigation, so a pointer from GetHtmlDocument
    // stays valid but its content is replaced.
    m_doc->LoadText(std::wstring());
    m_doc->SetUrl(static_cast<LPCWSTR>(url));
    // GetDesignMode is true just for "On", so this ends the previous document's design mode. The
    // dirty flag is cleared after it, so that this setup does not count as a change.
    m_doc->SetDesignMode(L"Inherit");
    m_doc->SetDirty(false);
    // Both flags are set before the callbacks run. Overrides can then reach the document, and a
    // Navigate2 made from one of them keeps its own busy state.
    m_loaded = true;
    m_busy = FALSE;
    OnNavigateComplete2(url);
    OnDocumentComplete(url);
}

CString CHtmlView::GetLocationURL() const
{
    // While a navigation is pending this still gives the address of the document shown, not the
    // one being loaded.
    return m_loaded ? CString(m_doc->Url().c_str()) : CString();
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == NavigateMessage())
    {
        CompleteNavigation();
        return 0;
    }
    return CFormView::WindowProc(message, wParam, lParam);
}

void CHtmlView::OnSize(UINT, int cx, int cy)
{
    if (!m_browserPlaced)
        MoveBrowser(CRect(0, 0, cx, cy));
}

void CHtmlView::MoveBrowser(const CRect& rect)
{
    // The rectangle is kept even while there is no browser window, as when a size message arrives
    // during creation.
    m_browserRect = rect;
    if (m_hWndBrowser)
        ::MoveWindow(m_hWndBrowser, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void CHtmlView::SetLeft(long nNewValue)
{
    m_browserPlaced = true;
    CRect r = m_browserRect;
    // Shifting keeps the width: with left 10 and right 110, a new left of 30 gives right 130.
    r.OffsetRect(nNewValue - r.left, 0);
    MoveBrowser(r);
}

void CHtmlView::SetTop(long nNewValue)
{
    m_browserPlaced = true;
    CRect r = m_browserRect;
    r.OffsetRect(0, nNewValue - r.top);
    MoveBrowser(r);
}

void CHtmlView::SetWidth(long nNewValue)
{
    m_browserPlaced = true;
    CRect r = m_browserRect;
    // The left edge stays and the right one moves: with left 30, a width of 50 puts right at 80.
    r.right = r.left + nNewValue;
    MoveBrowser(r);
}

void CHtmlView::SetHeight(long nNewValue)
{
    m_browserPlaced = true;
    CRect r = m_browserRect;
    r.bottom = r.top + nNewValue;
    MoveBrowser(r);
}

CRect CHtmlView::GetBrowserRect() const
{
    return m_browserRect;
}

// The cancel flag stays FALSE as Navigate2 set it, so navigation goes ahead unless an override
// changes it.
void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}

void CHtmlView::OnNavigateComplete2(LPCTSTR) {}

void CHtmlView::OnDocumentComplete(LPCTSTR)
{
    // Gives the host one update after each navigation, without waiting for a key to be released.
    OnUpdateUI();
}

HRESULT CHtmlView::OnUpdateUI()
{
    return S_OK;
}

HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH)
{
    return S_FALSE; // the browser's own menu
}

HRESULT CHtmlView::OnTranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    return S_FALSE;
}

// ---------------------------------------------------------------------------
// CHtmlEditView

IMPLEMENT_DYNCREATE(CHtmlEditView, CHtmlView)

void CHtmlEditView::OnNavigateComplete2(LPCTSTR strURL)
{
    CHtmlView::OnNavigateComplete2(strURL);
    // This works because CompleteNavigation sets m_loaded before the callback; otherwise
    // GetHtmlDocument would return null. An override has to call this version, or its documents
    // stay out of design mode.
    SetDesignMode(TRUE);
}
