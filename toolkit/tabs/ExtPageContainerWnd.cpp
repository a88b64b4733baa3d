// The page container's records, page operations, window lifetime and the
// default answers of its overridables.
#include "ExtPageContainerWnd.h"
#include "ExtLocalStatic.h"
#include "ExtTabPaintAnswers.h"
#include "paint/PaintGlyphs.h"

#include <windowsx.h>

#include <algorithm>

#include "menus/PopupMenuWnd.h"
#include "navigation/ExtContentExpandWnd.h"

// Keeps the list of page records, runs the container window from creation to destruction and sends
// its messages to the handlers. Operations that change the list, a text or the scroll position
// store the change and call UpdatePageContainerWnd, which lays out at once or leaves it to
// WindowProc on a later idle message. A record finds its container through its page window's
// parent and asks it for icon, text, font and caption size, so an overridden answer reaches both
// layout and callers. The window class and cursors are set up once and shared by all containers.
IMPLEMENT_DYNCREATE(CExtPageContainerWnd, CWnd)

int CExtPageContainerWnd::g_nPageAnimationStepCount = 4;
int CExtPageContainerWnd::g_nPageAnimationStepTime = 15;
bool CExtPageContainerWnd::g_bPageAnimationAccelerated = true;
// RegisterWindowMessage gives the same number to everyone who registers the same string, so
// changing the text here would cut off whoever registers it elsewhere.
UINT CExtPageContainerWnd::g_nMsgQueryCancelResetDragCursor =
    ::RegisterWindowMessage(_T("CExtPageContainerWnd::g_nMsgQueryCancelResetDragCursor"));
LPCTSTR CExtPageContainerWnd::g_strClassName = _T("Calvadi-PageContainerWnd");

namespace
{
// Filled by the first constructor and read by index in OnSetScrollCursor and OnSetItemCursor, so
// the order must match. These are shared system cursors, which must not be destroyed.
HCURSOR g_cursors[4]; // size west-east, size north-south, size all, hand
bool g_classRegistered = false;

// The 9 x 9 plus and minus of the caption button: a framed box.
const UINT kPlusPixels[81] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
const UINT kMinusPixels[81] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
} // namespace

// ---------------------------------------------------------------------------
// Page records

CExtPageContainerWnd::PAGE_ITEM_INFO::PAGE_ITEM_INFO(HWND page, const CExtCmdIcon* icon, LPCTSTR text, BYTE flags)
    : m_hWndPage(page), m_strText(text != NULL ? text : _T("")), m_nFlags(flags), m_sizeCaption(), m_sizeText(),
      m_rcCaption(), m_rcItem(), m_rcPage(), m_rcPreferred()
{
    if (icon != NULL)
        m_icon = *icon;
    // The window's size at this moment becomes the preferred size, moved to the origin;
    // LayOutPages takes the page's length from it. Without a live window it stays empty.
    if (::IsWindow(page))
    {
        ::GetWindowRect(page, &m_rcPreferred);
        ::OffsetRect(&m_rcPreferred, -m_rcPreferred.left, -m_rcPreferred.top);
    }
}

// The container is looked up each time and not stored. The result is null if the page window is
// gone, or if its parent isn't a permanent CExtPageContainerWnd object; the accessors below then
// fall back on the record's own data.
CExtPageContainerWnd* CExtPageContainerWnd::PAGE_ITEM_INFO::GetContainer() const
{
    HWND page = GetSafePageHwnd();
    CWnd* parent = page != NULL ? CWnd::FromHandlePermanent(::GetParent(page)) : NULL;
    return DYNAMIC_DOWNCAST(CExtPageContainerWnd, parent);
}

HWND CExtPageContainerWnd::PAGE_ITEM_INFO::GetSafePageHwnd() const
{
    return m_hWndPage != NULL && ::IsWindow(m_hWndPage) ? m_hWndPage : NULL;
}

CExtCmdIcon* CExtPageContainerWnd::PAGE_ITEM_INFO::GetIcon()
{
    CExtPageContainerWnd* container = GetContainer();
    return container != NULL ? container->OnQueryItemIcon(this) : &m_icon;
}

LPCTSTR CExtPageContainerWnd::PAGE_ITEM_INFO::GetText()
{
    CExtPageContainerWnd* container = GetContainer();
    return container != NULL ? container->OnQueryItemText(this) : (LPCTSTR)m_strText;
}

void CExtPageContainerWnd::PAGE_ITEM_INFO::SetText(LPCTSTR text)
{
    // The container gets the stored string by reference, so an override of OnSetItemText decides
    // what is kept. Without a container the text is stored directly and no layout is requested.
    if (CExtPageContainerWnd* container = GetContainer())
        container->OnSetItemText(this, m_strText, text);
    else
        m_strText = text != NULL ? text : _T("");
}

CFont* CExtPageContainerWnd::PAGE_ITEM_INFO::GetFont(bool rotated)
{
    CExtPageContainerWnd* container = GetContainer();
    return container != NULL ? container->OnQueryItemFont(this, rotated) : NULL;
}

CSize CExtPageContainerWnd::PAGE_ITEM_INFO::MeasureCaption(CDC& dc, bool horizontal, PAGE_ITEM_INFO* previous)
{
    // Both sizes are cleared first, so a record without a container measures 0 x 0 and doesn't
    // keep an old size.
    m_sizeCaption = SIZE();
    m_sizeText = SIZE();
    if (CExtPageContainerWnd* container = GetContainer())
        container->OnMeasureItemCaption(dc, horizontal, this, previous, m_sizeCaption, m_sizeText);
    return m_sizeCaption;
}

// ---------------------------------------------------------------------------
// Lifetime

CExtPageContainerWnd::CExtPageContainerWnd()
    : CExtHookSink(true), m_hFont(NULL), m_pPopup(new CExtContentExpandWnd), m_dwStyle(kDefaultStyle), m_nState(0),
      m_nScrollPos(0), m_nScrollLimit(0), m_nDragStartScrollPos(0), m_rcMargins(), m_nInsets(), m_nGap(0), m_rcStrip(),
      m_pHoverItem(NULL), m_pPressedItem(NULL), m_pItemToView(NULL), m_ptDragStart{-1, -1}, m_hWndEditor(NULL)
{
    RegisterPageContainerClass();
    ExtInstallTabPaintAnswers();
    if (g_cursors[0] == NULL)
    {
        const LPCTSTR ids[4] = {IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_HAND};
        for (int i = 0; i < 4; ++i)
            g_cursors[i] = ::LoadCursor(NULL, ids[i]);
    }
    RegisterWithPaintManager();
}

CExtPageContainerWnd::~CExtPageContainerWnd()
{
    UnregisterFromPaintManager();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // A window destroyed before its object already dropped the pages; this
    // covers an object whose window never existed.
    PageRemoveAll(false, false);
    // The popup must go last: DestroyWindow above leads to PostNcDestroy, which still calls it.
    delete m_pPopup;
}

bool CExtPageContainerWnd::RegisterPageContainerClass()
{
    // The flag is set after success alone, so a failed registration in the constructor is tried
    // again by PreCreateWindow. GetClassInfo is asked first because registering an existing class
    // name would fail.
    if (g_classRegistered)
        return true;
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (!::GetClassInfo(instance, g_strClassName, &wc))
    {
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = g_strClassName;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    g_classRegistered = true;
    return true;
}

void CExtPageContainerWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtPageContainerWnd::UnregisterFromPaintManager()
{
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtPageContainerWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

BOOL CExtPageContainerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterPageContainerClass() || !CWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that the container's class replaces whatever the base put there.
    cs.lpszClass = g_strClassName;
    return TRUE;
}

void CExtPageContainerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if ((m_nState & kStateCreated) != 0)
        return;
    // A dialog template's control style carries the container's own bits
    // in its low word; they mean nothing to the window itself.
    const DWORD windowStyle = GetStyle();
    // Replaces the default style from the constructor, even when the low word is zero. A window
    // style of 0x50000003 gives m_dwStyle 3 and leaves 0x50000000 on the window.
    m_dwStyle = windowStyle & 0xFFFF;
    ::SetWindowLong(m_hWnd, GWL_STYLE, windowStyle & ~0xFFFFu);
    EnableToolTips(TRUE);
    if (!m_wndToolTip.Create(this, 0))
        AfxThrowMemoryException();
    m_wndToolTip.SendMessage(TTM_ACTIVATE, TRUE);
    UpdatePageContainerWnd(false);
}

LRESULT CExtPageContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message but meaningful for mouse messages alone. The macros keep the sign,
    // which matters when a captured mouse moves left of or above the window.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // A change waits for the next idle message when nobody asked for it.
    if ((m_nState & kStateLayoutPending) != 0 && AfxGetThread() != NULL &&
        AfxGetThread()->IsIdleMessage((MSG*)AfxGetCurrentMessage()))
        UpdatePageContainerWnd(true);
    // A registered message number is known only at run time, so it can't be a case label in the
    // switch.
    if (message == CExtContentExpandWnd::g_nMsgPaintItemContent)
        return OnPaintPopupContent(wParam);
    switch (message)
    {
    case WM_DESTROY:
    case WM_NCDESTROY:
        // At WM_DESTROY the child page windows still exist. The same call is repeated at
        // WM_NCDESTROY, in PostNcDestroy and in the destructor, so PageRemoveAll has to accept an
        // empty list.
        PageRemoveAll(false, false);
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    {
        // Constructed even for an empty client area, because CPaintDC validates the update region;
        // without that, WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        if (!client.IsRectEmpty())
            DoPaint(&dc, client);
        return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CRect client;
        GetClientRect(&client);
        DoPaint(CDC::FromHandle((HDC)wParam), client);
        if ((lParam & PRF_CHILDREN) != 0)
            CExtPaintManager::PrintChildren(m_hWnd, message, (HDC)wParam, lParam, false);
        return 1;
    }
    case WM_SETFONT:
        m_hFont = (HFONT)wParam;
        UpdatePageContainerWnd(true);
        if (LOWORD(lParam) != 0)
            Invalidate();
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    {
        // The base runs first so that the window's new state is in place. A hidden window is not
        // laid out here, and actions in progress are cancelled before their rectangles change.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (IsWindowVisible())
        {
            CancelActions();
            UpdatePageContainerWnd(true);
        }
        return result;
    }
    case WM_CANCELMODE:
    {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnCancelMode();
        return result;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture, so taking it again for this window
        // doesn't count as a loss.
        if ((HWND)lParam != m_hWnd)
            CancelActions();
        break;
    case WM_KILLFOCUS:
        // Focus moving to a child of the container or of the text editor keeps the current action;
        // focus going to no window or to another one cancels it.
        if ((HWND)wParam == NULL ||
            (!::IsChild(m_hWnd, (HWND)wParam) && (m_hWndEditor == NULL || !::IsChild(m_hWndEditor, (HWND)wParam))))
            CancelActions();
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            CancelActions();
        break;
    case WM_MOUSEWHEEL:
        HandleMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), false);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(point, (UINT)wParam);
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(point, (UINT)wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_TIMER:
        // Other timer ids go on to the base class.
        if (wParam == 666 || wParam == 667)
        {
            OnTimerMessage(wParam);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (OnSetCursorMessage())
            return TRUE;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Doesn't delete the object, so the container outlives its window and its owner must free it. The
// editor is checked with IsWindow because it may already be gone.
void CExtPageContainerWnd::PostNcDestroy()
{
    if (m_hWndEditor != NULL && ::IsWindow(m_hWndEditor))
        ::DestroyWindow(m_hWndEditor);
    m_hWndEditor = NULL;
    m_pPopup->DestroyExpandWnd();
    PageRemoveAll(false, false);
}

// ---------------------------------------------------------------------------
// Pages

CExtPageContainerWnd::PAGE_ITEM_INFO* CExtPageContainerWnd::PageGetAt(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_arrPages[index] : NULL;
}

int CExtPageContainerWnd::PageFind(const PAGE_ITEM_INFO* item) const
{
    for (int i = 0; item != NULL && i < GetPageCount(); ++i)
        if (m_arrPages[i] == item)
            return i;
    return -1;
}

int CExtPageContainerWnd::PageFindByHwnd(HWND page) const
{
    if (page == NULL || !::IsWindow(page))
        return -1;
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arrPages[i]->GetSafePageHwnd() == page)
            return i;
    return -1;
}

int CExtPageContainerWnd::PageFindNext(int start, bool expandedOnly, bool visibleOnly, bool forward,
                                       bool enabledOnly) const
{
    const int count = GetPageCount();
    // The start index itself is not tested. With 5 pages, going forward from 2 begins at 3 and
    // from -1 at 0; going backward from 2 begins at 1, and from -1 or 5 at 4. The search doesn't
    // wrap, so backward from 0 finds nothing.
    int i = forward ? (start < 0 ? 0 : start + 1) : (start < 0 || start >= count ? count - 1 : start - 1);
    for (; i >= 0 && i < count; i += forward ? 1 : -1)
    {
        PAGE_ITEM_INFO* item = m_arrPages[i];
        HWND page = item->GetSafePageHwnd();
        if ((!expandedOnly || item->IsExpanded()) && (!visibleOnly || item->IsVisible()) &&
            (!enabledOnly || (page != NULL && ::IsWindowEnabled(page))))
            return i;
    }
    return -1;
}

void CExtPageContainerWnd::PageGetRects(int index, RECT* item, RECT* caption, RECT* page) const
{
    // The outputs are optional and emptied first, so a bad index or hidden item yields empty
    // rectangles. The page rectangle is given for an open page alone, since a collapsed one is
    // parked outside the client area. Pending changes aren't included.
    for (RECT* r : {item, caption, page})
        if (r != NULL)
            ::SetRectEmpty(r);
    const PAGE_ITEM_INFO* info = PageGetAt(index);
    if (info == NULL || !info->IsVisible())
        return;
    if (item != NULL)
        *item = info->m_rcItem;
    if (caption != NULL)
        *caption = info->m_rcCaption;
    if (page != NULL && info->IsExpanded())
        *page = info->m_rcPage;
}

CExtPageContainerWnd::PAGE_ITEM_INFO* CExtPageContainerWnd::PageInsert(HWND page, LPCTSTR text, const CExtCmdIcon* icon,
                                                                       int index, bool expanded, bool visible,
                                                                       bool updateNow)
{
    // The page must be a live direct child of this window that isn't listed yet; GetContainer
    // depends on that parent link. Otherwise nothing is added and null is returned.
    if (GetSafeHwnd() == NULL || page == NULL || !::IsWindow(page) || ::GetParent(page) != m_hWnd ||
        PageFindByHwnd(page) >= 0)
        return NULL;
    BYTE flags = 0;
    if (visible)
        flags |= PAGE_ITEM_INFO::kVisible;
    if (expanded)
        flags |= PAGE_ITEM_INFO::kExpanded;
    PAGE_ITEM_INFO* item = new PAGE_ITEM_INFO(page, icon, text, flags);
    // An index out of range appends: with 3 pages, -1 and 9 both become 3.
    if (index < 0 || index > GetPageCount())
        index = GetPageCount();
    m_arrPages.InsertAt(index, item);
    OnHookPageWnd(page);
    UpdatePageContainerWnd(updateNow);
    return item;
}

bool CExtPageContainerWnd::EnsurePageVisible(int index, bool updateNow)
{
    PAGE_ITEM_INFO* item = PageGetAt(index);
    if (item == NULL || !item->IsVisible())
        return false;
    // The scrolling is left to BringItemIntoView in the next layout pass, when the item's
    // rectangle is up to date. A later call before that pass replaces this request.
    m_pItemToView = item;
    UpdatePageContainerWnd(updateNow);
    return true;
}

void CExtPageContainerWnd::CancelActions()
{
    // The kStateCancelMode test keeps a nested call from sending WM_CANCELMODE again. The message
    // is sent and not posted, so WindowProc has run OnCancelMode by the time this returns.
    if (GetSafeHwnd() == NULL || (m_nState & kStateCancelMode) != 0)
        return;
    if ((m_nState & kStateDragScroll) != 0 || m_pHoverItem != NULL || m_pPressedItem != NULL || m_hWndEditor != NULL)
        SendMessage(WM_CANCELMODE);
}

void CExtPageContainerWnd::HitTest(HIT_TEST_INFO& info)
{
    info.m_nIndex = -1;
    info.m_pItem = NULL;
    info.m_dwHit = 0;
    OnHitTest(info);
}

void CExtPageContainerWnd::ScrollBy(int delta, bool updateNow)
{
    // Clamped to the limit of the last layout pass. With a limit of 200, moving 16 from 190 ends
    // at 200, and the next such call changes nothing and requests no layout.
    const int position = std::max(0, std::min(m_nScrollPos + delta, m_nScrollLimit));
    if (position == m_nScrollPos)
        return;
    m_nScrollPos = position;
    UpdatePageContainerWnd(updateNow);
}

// ---------------------------------------------------------------------------
// Default answers

CExtCmdIcon* CExtPageContainerWnd::OnQueryItemIcon(PAGE_ITEM_INFO* item)
{
    return &item->m_icon;
}

LPCTSTR CExtPageContainerWnd::OnQueryItemText(PAGE_ITEM_INFO* item)
{
    return item->m_strText;
}

void CExtPageContainerWnd::OnSetItemText(PAGE_ITEM_INFO*, CString& text, LPCTSTR newText)
{
    text = newText != NULL ? newText : _T("");
    // A new text can change the caption's size, so a layout is requested, but left for a later
    // idle message.
    UpdatePageContainerWnd(false);
}

CFont* CExtPageContainerWnd::OnQueryItemFont(PAGE_ITEM_INFO*, bool rotated)
{
    CExtPaintManager* pm = GetPaintManager();
    if (!rotated)
        return &pm->m_fontNormal;
    return (m_dwStyle & kTopToBottomText) != 0 ? &pm->m_fontNormalVertTop : &pm->m_fontNormalVertBottom;
}

void CExtPageContainerWnd::OnHookPageWnd(HWND& page)
{
    if (!::IsWindow(page))
        page = NULL;
    if (page != NULL)
        HookWindow(page, false, false);
}

bool CExtPageContainerWnd::OnPageRemoving(int, bool)
{
    return true;
}

void CExtPageContainerWnd::OnPageRemoved(int, bool, PAGE_ITEM_INFO*) {}

bool CExtPageContainerWnd::OnPageExpanding(int, bool)
{
    return true;
}

void CExtPageContainerWnd::OnPageExpanded(int, bool) {}

bool CExtPageContainerWnd::CanHover()
{
    if (m_hWndEditor != NULL)
        return false;
    return CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, true);
}

void CExtPageContainerWnd::OnReleaseItem(PAGE_ITEM_INFO*)
{
    if (m_pPressedItem == NULL)
        return;
    m_pPressedItem->m_nFlags &= ~PAGE_ITEM_INFO::kPressed;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and that leads to CancelActions, which tests this pointer. The capture is released only
    // if this window holds it.
    m_pPressedItem = NULL;
    UpdatePageContainerWnd(true);
    if (GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtPageContainerWnd::OnQueryWheelStep(int& delta)
{
    // Just the sign of the wheel movement counts: 120 and 360 both become 16, while 0 and negative
    // values become -16.
    delta = delta <= 0 ? -16 : 16;
}

bool CExtPageContainerWnd::OnQueryStartItemDrag(PAGE_ITEM_INFO*, int startX, int startY, int x, int y, UINT)
{
    // Moving 9 pixels along either axis is still a click; 10 starts a drag.
    return (m_dwStyle & kCaptionDrag) != 0 && (abs(x - startX) > 9 || abs(y - startY) > 9);
}

void CExtPageContainerWnd::OnStartItemDrag(PAGE_ITEM_INFO*, int, int, int, int, UINT) {}

bool CExtPageContainerWnd::OnSetScrollCursor(bool dragging)
{
    // While dragging, the cursor shows the scroll axis. A false result means no cursor was set.
    HCURSOR cursor = !dragging ? g_cursors[2] : (m_dwStyle & kHorizontal) != 0 ? g_cursors[0] : g_cursors[1];
    if (cursor == NULL)
        return false;
    ::SetCursor(cursor);
    return true;
}

bool CExtPageContainerWnd::OnSetItemCursor(PAGE_ITEM_INFO*)
{
    if (g_cursors[3] == NULL)
        return false;
    ::SetCursor(g_cursors[3]);
    return true;
}

const CExtPaintManager::GlyphRec* CExtPageContainerWnd::OnQueryExpandButtonGlyph(PAGE_ITEM_INFO*, bool expanded)
{
    static CExtLocalStatic<CExtPaintManager::GlyphRec> s_plus("page-container plus glyph"),
        s_minus("page-container minus glyph");
    // An open page shows the minus. The glyphs are static and shared by all containers, so callers
    // must not free the returned pointer.
    return expanded ? &s_minus.Get(9, 9, 2, kMinusPixels) : &s_plus.Get(9, 9, 2, kPlusPixels);
}

bool CExtPageContainerWnd::IsAnimationDisabled()
{
    return false;
}

bool CExtPageContainerWnd::OnItemTextEditDone(PAGE_ITEM_INFO*, bool)
{
    // Posted, so the editor closes after the current call has returned. Clearing the handle right
    // away lets CanHover and CancelActions treat the edit as finished before then.
    if (m_hWndEditor != NULL && ::IsWindow(m_hWndEditor))
        ::PostMessage(m_hWndEditor, WM_CLOSE, 0, 0);
    m_hWndEditor = NULL;
    return true;
}
