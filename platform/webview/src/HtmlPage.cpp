// The HTML engine's page in the page view's window (HtmlPage.h).
#include "HtmlPage.h"

#include "NsCore.h"

#include <windowsx.h>

#include <algorithm>

namespace zvweb
{
namespace
{

// Shows one engine page in an existing window, with m_sx and m_sy as the page point at the client
// area's top left corner. The engine calls the Host functions, possibly on another view's thread,
// so extent, navigation and wake calls are only posted, and OnMessage does the work on the
// window's thread. Scrolling ends in ScrollTo, which keeps the position within the page. Links,
// scripts and extents need a successful Load; before that they answer as for an empty page.
const UINT kWakeMsg = WM_APP + 0x41;
const UINT kExtentMsg = WM_APP + 0x42;
const UINT kNavigateMsg = WM_APP + 0x43;
const UINT_PTR kScheduleTimer = 0x5A01;
const int kLine = 40; // pixels per scroll line

std::string Utf8(const std::wstring& s)
{
    // The length is passed, so n counts no terminator and a null inside the text is kept; an empty
    // text gives 0 and an empty result.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), NULL, 0, NULL, NULL);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), &out[0], n, NULL, NULL);
    return out;
}

std::wstring Wide(const char* s)
{
    // With -1 as the length, n counts the terminator too: "abc" gives 4 and a string of 3, and an
    // empty text gives 1, which needs no second call.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s, -1, NULL, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_UTF8, 0, s, -1, &out[0], n);
    return out;
}

// Script addresses come back from the engine percent-encoded; the control
// hands them on as the page wrote them.
std::wstring Unescape(const std::wstring& s)
{
    // Bytes are collected first and decoded together at the end, because one character may span
    // several escapes: "%C3%A9" is two bytes but the single letter é.
    std::string bytes;
    for (size_t i = 0; i < s.size(); i++)
    {
        // A percent sign without two hex digits after it is kept as it stands, so "100%" comes
        // through unchanged.
        if (s[i] == L'%' && i + 2 < s.size() && iswxdigit(s[i + 1]) && iswxdigit(s[i + 2]))
        {
            bytes.push_back((char)wcstoul(s.substr(i + 1, 2).c_str(), NULL, 16));
            i += 2;
        }
        else
            bytes += Utf8(std::wstring(1, s[i]));
    }
    return Wide(bytes.c_str());
}

// Installed in every page: a location assignment (window.location = x,
// location.href = x, assign, replace) is handed to the control, which fires
// BeforeNavigate2 as the platform's control does, instead of the engine
// navigating on its own.
const char kGlue[] = "(function(){var w=window,l=w.location;"
                     "function go(u){console.log('\\x01zv-navigate\\x01'+String(u));}"
                     "var h=null;try{for(var p=l;p&&!h;p=Object.getPrototypeOf(p))"
                     "h=Object.getOwnPropertyDescriptor(p,'href');}catch(e){}"
                     "try{Object.defineProperty(l,'href',{get:function(){return h&&h.get?h.get.call(l):'';},"
                     "set:go,configurable:true});}catch(e){}"
                     "try{Object.defineProperty(w,'location',{get:function(){return l;},set:go,"
                     "configurable:true});}catch(e){}"
                     "try{l.assign=go;l.replace=go;}catch(e){}})();";

} // namespace

CHtmlPage::CHtmlPage(HWND hWnd)
    : m_hWnd(hWnd), m_pView(NULL), m_bPage(false), m_sx(0), m_sy(0), m_lastV(), m_lastH(), m_bExtentPosted(false)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    // The engine hands this pointer back in each callback, so the object must stay at its address
    // while the view exists. A failed start leaves m_pView null, which Ok() reports.
    zvns_host host = {this, &HostInvalidate, &HostExtent, &HostNavigate, &HostWake};
    m_pView = zvns_view_create(&host, rc.right, rc.bottom);
}

CHtmlPage::~CHtmlPage()
{
    if (m_hWnd != NULL)
        ::KillTimer(m_hWnd, kScheduleTimer);
    zvns_view_destroy(m_pView);
}

bool CHtmlPage::Load(const std::wstring& url)
{
    if (m_pView == NULL)
        return false;
    m_sx = m_sy = 0;
    // Returns only when the page is in, has failed or has run out of time, since zvns_view_load
    // runs the engine's schedule itself.
    m_bPage = zvns_view_load(m_pView, Utf8(url).c_str()) != 0;
    if (m_bPage)
        zvns_view_exec(m_pView, kGlue, sizeof(kGlue) - 1);
    UpdateScrollBars();
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    return m_bPage;
}

void CHtmlPage::Paint(HDC hdc, const RECT& rc)
{
    zvns_view_paint(m_pView, hdc, m_sx, m_sy, &rc);
}

std::wstring CHtmlPage::LinkAt(POINT pt)
{
    // Without this test the engine would be asked about a page that Drop has already given up.
    if (!m_bPage)
        return std::wstring();
    // The engine looks links up in page coordinates: with m_sy at 400, client y 20 is page y 420.
    char* link = zvns_view_link_at(m_pView, pt.x + m_sx, pt.y + m_sy);
    if (link == NULL)
        return std::wstring();
    std::wstring out = Wide(link);
    // The text is a heap copy made for the caller, so it is released here once converted.
    free(link);
    // Other addresses keep their escapes, since decoding them could change what they refer to.
    if (_wcsnicmp(out.c_str(), L"javascript:", 11) == 0)
        out = Unescape(out);
    return out;
}

bool CHtmlPage::Exec(const std::wstring& js)
{
    std::string text = Utf8(js);
    return m_bPage && zvns_view_exec(m_pView, text.c_str(), text.size()) != 0;
}

void CHtmlPage::HostInvalidate(void* ctx, const RECT* rc)
{
    CHtmlPage* self = (CHtmlPage*)ctx;
    if (rc == NULL)
    {
        ::InvalidateRect(self->m_hWnd, NULL, FALSE);
        return;
    }
    // The engine reports page coordinates, the window wants client ones: a top of 500 with m_sy at
    // 400 becomes 100.
    RECT r = *rc;
    ::OffsetRect(&r, -self->m_sx, -self->m_sy);
    ::InvalidateRect(self->m_hWnd, &r, FALSE);
}

void CHtmlPage::HostExtent(void* ctx)
{
    // One update for a burst of changes: setting the bars redraws the frame.
    CHtmlPage* self = (CHtmlPage*)ctx;
    if (!self->m_bExtentPosted.exchange(true))
        ::PostMessage(self->m_hWnd, kExtentMsg, 0, 0);
}

void CHtmlPage::HostNavigate(void* ctx, const char* url)
{
    CHtmlPage* self = (CHtmlPage*)ctx;
    {
        // The text is converted and copied here, because the engine frees url as soon as this
        // returns.
        std::lock_guard<std::mutex> g(self->m_navLock);
        self->m_navs.push_back(Wide(url));
    }
    // After the script: the handler may open a dialog, whose loop paints.
    ::PostMessage(self->m_hWnd, kNavigateMsg, 0, 0);
}

void CHtmlPage::HostWake(void* ctx, int ms)
{
    ::PostMessage(((CHtmlPage*)ctx)->m_hWnd, kWakeMsg, (WPARAM)ms, 0);
}

void CHtmlPage::UpdateScrollBars()
{
    int w = 0, h = 0;
    if (m_bPage)
        zvns_view_extent(m_pView, &w, &h);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Without a page both extents are 0, which leaves nothing to scroll.
    SetBar(SB_VERT, h, rc.bottom, m_sy);
    SetBar(SB_HORZ, w, rc.right, m_sx);
    // The bars may have changed the client area: keep the position in range.
    ScrollTo(m_sx, m_sy);
}

// Only a change is set: each setting redraws the window's frame.
void CHtmlPage::SetBar(int bar, int extent, int page, int pos)
{
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The range includes its last value, so an extent of 1000 gives 999. With a page of 300 the
    // bar then stops at 999 - 300 + 1 = 700, the same limit that ScrollTo applies.
    si.nMax = extent > 0 ? extent - 1 : 0;
    si.nPage = page;
    si.nPos = pos;
    SCROLLINFO& last = bar == SB_VERT ? m_lastV : m_lastH;
    // cbSize is 0 until the first setting, so the first call for each bar goes through.
    if (last.cbSize == sizeof(si) && last.nMax == si.nMax && last.nPage == si.nPage && last.nPos == si.nPos)
        return;
    // Stored before the call, because showing or hiding a bar can send WM_SIZE at once and lead
    // back here; the nested call must compare with the new values.
    last = si;
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
}

void CHtmlPage::ScrollTo(int x, int y)
{
    int w = 0, h = 0;
    if (m_bPage)
        zvns_view_extent(m_pView, &w, &h);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // The lower bound is applied last: a page 500 wide in a client area of 800 gives -300, which
    // becomes 0.
    x = std::max(0, std::min(x, w - (int)rc.right));
    y = std::max(0, std::min(y, h - (int)rc.bottom));
    if (x == m_sx && y == m_sy)
        return;
    m_sx = x;
    m_sy = y;
    ::SetScrollPos(m_hWnd, SB_HORZ, m_sx, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_sy, TRUE);
    ::InvalidateRect(m_hWnd, NULL, FALSE);
}

void CHtmlPage::OnScroll(int bar, WORD code)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, bar, &si);
    // The cases may leave the range in either direction, as ScrollTo clamps the result.
    int pos = si.nPos;
    switch (code)
    {
    case SB_LINEUP:
        pos -= kLine;
        break;
    case SB_LINEDOWN:
        pos += kLine;
        break;
    case SB_PAGEUP:
        pos -= (int)si.nPage;
        break;
    case SB_PAGEDOWN:
        pos += (int)si.nPage;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos holds the full 32-bit position, while the message itself carries only 16 bits.
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // This lies beyond the last valid position: 999 for the page of 1000, which ScrollTo
        // brings back to 700 when 300 are visible.
        pos = si.nMax;
        break;
    default:
        return;
    }
    if (bar == SB_VERT)
        ScrollTo(m_sx, pos);
    else
        ScrollTo(pos, m_sy);
}

bool CHtmlPage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg)
    {
    case WM_SIZE:
        // The engine learns the new size before the bars are updated, since the page's extent
        // depends on the layout width.
        if (m_pView != NULL)
            zvns_view_resize(m_pView, LOWORD(lParam), HIWORD(lParam));
        UpdateScrollBars();
        return false; // the view sees it too
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return true;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return true;
    case WM_MOUSEWHEEL:
        // A full notch is 120, so it moves 120 * 3 * 40 / 120 = 120 pixels, that is three lines;
        // turning the wheel forward gives a positive delta and scrolls up.
        ScrollTo(m_sx, m_sy - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * kLine / WHEEL_DELTA);
        return true;
    case WM_SETCURSOR:
    {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        // False leaves the cursor to the default handling, outside the client area as well as
        // where there is no link.
        if (LOWORD(lParam) != HTCLIENT || LinkAt(pt).empty())
            return false;
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        result = TRUE;
        return true;
    }
    case WM_TIMER:
        if (wParam != kScheduleTimer)
            return false;
        ::KillTimer(m_hWnd, kScheduleTimer);
        // wParam is reused for the delay until the next entry; -1 means the schedule is empty and
        // no timer is needed. As window timers repeat, the old one is stopped first and set again
        // with the new delay.
        wParam = (WPARAM)zvns_run_due();
        if ((int)wParam >= 0)
            ::SetTimer(m_hWnd, kScheduleTimer, (UINT)wParam, NULL);
        return true;
    default:
        break;
    }
    if (msg == kWakeMsg)
    {
        ::SetTimer(m_hWnd, kScheduleTimer, (UINT)wParam, NULL);
        return true;
    }
    if (msg == kExtentMsg)
    {
        // Cleared before the update, so a change reported while the bars are being set posts
        // another message instead of being lost.
        m_bExtentPosted = false;
        UpdateScrollBars();
        return true;
    }
    if (msg == kNavigateMsg)
    {
        std::vector<std::wstring> navs;
        {
            std::lock_guard<std::mutex> g(m_navLock);
            // The list is taken out under the lock and worked through without it, so a handler may
            // run long or cause new navigations without blocking HostNavigate.
            navs.swap(m_navs);
        }
        for (const std::wstring& url : navs)
            if (OnScriptNavigate)
                OnScriptNavigate(url);
        return true;
    }
    return false;
}

} // namespace zvweb
