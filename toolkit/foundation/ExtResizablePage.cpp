/*
 * Makes property pages and sheets resizable and paints their backgrounds, including wizard
 * headers. A sheet starts as a plain one: WM_CREATE posts kDelayedInit, and DelayedInit then sets
 * size limits, anchors the tab, buttons and pages, and installs the paint hook. Until that has
 * happened, WindowProc bypasses the anchoring layers. Pages are created as they are first shown,
 * so page switches, size changes and page initialisation lead to AnchorActivePage, which places a
 * new page where an earlier one stands. A page also hooks itself through a posted message and
 * arranges its own children when shown or moved.
 */
#include "ExtResizablePage.h"

#include "bars/ExtControlBar.h"
#include "PaintManager.h"
#include "ResourceManager.h"

#include <algorithm>

namespace
{
// Posted by a page or sheet to itself, so the work runs after the creation messages have finished.
const UINT kDelayedInit = WM_USER + 10;

// Gives the child's window rectangle in the parent's client coordinates, the system that
// MoveWindow expects for a child.
CRect ChildRect(HWND parent, HWND child)
{
    CRect rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(NULL, parent, (LPPOINT)&rc, 2);
    return rc;
}

// Window class names ignore case, so callers compare against lower-case literals.
CString LowerClass(HWND h)
{
    TCHAR cls[64] = {};
    ::GetClassName(h, cls, 64);
    CString s(cls);
    s.MakeLower();
    return s;
}

// A page's header text: the record's own (a string or a resource id), else
// the text the page keeps for the sheet's copy of the record.
CString HeaderText(LPCTSTR fromRecord, const CString& kept)
{
    CString text;
    if (fromRecord != NULL && IS_INTRESOURCE(fromRecord))
        text.LoadString((UINT)(UINT_PTR)fromRecord);
    else if (fromRecord != NULL)
        text = fromRecord;
    // A resource id that fails to load leaves the text empty and so falls back to the kept string
    // as well.
    return text.IsEmpty() ? kept : text;
}

bool IsVistaOrLater()
{
    OSVERSIONINFO info = {sizeof(info)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionEx(&info);
#pragma GCC diagnostic pop
    // Windows may report 6.2 to a program whose manifest does not name a newer system; that still
    // passes this test.
    return info.dwMajorVersion >= 6;
}
} // namespace

// ---------------------------------------------------------------------------
// Page

IMPLEMENT_DYNCREATE(CExtResizablePropertyPage, CExtResPP)

BEGIN_MESSAGE_MAP(CExtResizablePropertyPage, CExtResPP)
END_MESSAGE_MAP()

CExtResizablePropertyPage::CExtResizablePropertyPage() : CExtHookSink(true)
{
    // The sheet around the page shows the size grip, so the page turns its own off.
    m_nWsFlags &= ~ExtWSImpl::WS_GRIPPER_SHOWN;
}

CExtResizablePropertyPage::CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : Layers(nIDTemplate, nIDCaption), CExtHookSink(true)
{
    m_nWsFlags &= ~ExtWSImpl::WS_GRIPPER_SHOWN;
}

void CExtResizablePropertyPage::PreSubclassWindow()
{
    Layers::PreSubclassWindow();
    EnableToolTips(TRUE);
    m_idle.Enable();
}

BOOL CExtResizablePropertyPage::PreTranslateMessage(MSG* pMsg)
{
    if (CExtControlBar::PreTranslateDialogBars(this, pMsg))
        return TRUE;
    return Layers::PreTranslateMessage(pMsg);
}

CExtResizablePropertySheet* CExtResizablePropertyPage::GetResizableSheet() const
{
    // Gives NULL when the parent has no permanent MFC object or is another kind of window, so
    // callers must test the result.
    return DYNAMIC_DOWNCAST(CExtResizablePropertySheet, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

LRESULT CExtResizablePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_idle.Around(this, message, [&] { return PageWindowProc(message, wParam, lParam); });
}

LRESULT CExtResizablePropertyPage::PageWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handle is saved because the message may destroy the window and even this object; the
    // test after the dispatch touches no member until both are known to exist.
    HWND self = m_hWnd;
    LRESULT result = Layers::WindowProc(message, wParam, lParam);
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
        return result;
    switch (message)
    {
    case WM_DESTROY:
        RemoveAllWindowHooks();
        break;
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
        // The sheet is arranged first, as that can resize this page; the page then places its
        // children for the final size.
        if (GetStyle() & WS_VISIBLE)
        {
            if (CExtResizablePropertySheet* sheet = GetResizableSheet())
                sheet->ArrangeAnchoredWindows(-1, -1);
            ArrangeAnchoredWindows(-1, -1);
        }
        break;
    case WM_INITDIALOG:
        if (CExtResizablePropertySheet* sheet = GetResizableSheet())
        {
            HWND tab = (HWND)sheet->SendMessage(PSM_GETTABCONTROL);
            // A page initialised while the first tab is selected is left to the sheet, whose
            // DelayedInit and WM_SIZE handling anchor the active page. Pages created under another
            // selection, or with no tab control, are anchored right here.
            if (tab == NULL || ::SendMessage(tab, TCM_GETCURSEL, 0, 0) != 0)
                sheet->AnchorActivePage(this);
        }
        PostMessage(kDelayedInit);
        break;
    case kDelayedInit:
        HookWindow(m_hWnd, false, false);
        break;
    default:
        break;
    }
    return result;
}

bool CExtResizablePropertyPage::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam,
                                             LPARAM& lParam)
{
    // Only painting and erasing of the page itself are taken over; everything else goes on to the
    // base sink.
    if (hWndHooked != m_hWnd || (nMessage != WM_PAINT && nMessage != WM_ERASEBKGND))
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (nMessage == WM_PAINT)
    {
        {
            // The inner block ends the paint DC, and with it BeginPaint's update cycle, before
            // EndHookedPaint runs.
            CPaintDC dc(this);
            ExtWSImpl::PaintBackground(this, dc, m_clrBackground);
            PaintExteriorWatermark(dc);
            pm->NotifyChange(this, 0);
        }
        return EndHookedPaint(lResult);
    }
    // When the class has its own entry for the message, that result decides and the default erase
    // handling below is skipped.
    if (InvokeOwnEntry(nMessage, wParam, lParam, lResult))
        return lResult > 0;
    // A memory DC belongs to no window and gives NULL; it is treated like the page's own DC. A DC
    // of some other window is passed on.
    HWND of = ::WindowFromDC((HDC)wParam);
    if (of != NULL && of != m_hWnd)
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    // Child areas are cut out of the DC, except when the window clips its children and inherits
    // its background.
    if (!((GetStyle() & WS_CLIPCHILDREN) && pm->IsInheritedBackgroundEnabled(this)))
        CExtPaintManager::ExcludeChildAreas((HDC)wParam, m_hWnd);
    // A nonzero result tells Windows that the background is done; the visible fill comes with
    // WM_PAINT, which avoids a flash in between.
    lResult = 1;
    return true;
}

void CExtResizablePropertyPage::PaintExteriorWatermark(CDC& dc)
{
    CExtResizablePropertySheet* sheet = GetResizableSheet();
    // Only a page that hides the header, in a sheet that has one and names a watermark, gets the
    // picture.
    if (!(m_psp.dwFlags & PSP_HIDEHEADER) || sheet == NULL || !(sheet->m_psh.dwFlags & PSH_HEADER) ||
        sheet->m_psh.pszbmWatermark == NULL)
        return;
    CExtBitmap bitmap;
    if (!g_ResourceManagerHolder->LoadBitmap(bitmap, sheet->m_psh.pszbmWatermark) || bitmap.IsEmpty())
        return;
    CSize size = bitmap.GetSize();
    bitmap.DrawNative(dc.GetSafeHdc(), 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Sheet

IMPLEMENT_DYNCREATE(CExtResizablePropertySheet, CExtResPS)

BEGIN_MESSAGE_MAP(CExtResizablePropertySheet, CExtResPS)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CExtResizablePropertySheet::CExtResizablePropertySheet()
    : CExtHookSink(true), m_nSheetFlags(0), m_hWndPageBeforeCommand(NULL)
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

CExtResizablePropertySheet::CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : Layers(pszCaption, pParentWnd, iSelectPage), CExtHookSink(true), m_nSheetFlags(0), m_hWndPageBeforeCommand(NULL)
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

void CExtResizablePropertySheet::PreSubclassWindow()
{
    Layers::PreSubclassWindow();
    EnableToolTips(TRUE);
}

BOOL CExtResizablePropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Tab is handled here for any focus inside the sheet, and the key is consumed even when
    // nothing moves. With three pages, Ctrl+Tab on index 2 and Ctrl+Shift+Tab on index 0 send no
    // command.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_hWnd != NULL)
    {
        HWND focus = ::GetFocus();
        if (focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        {
            bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
            bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            if (ctrl)
            {
                int active = GetActiveIndex(), count = GetPageCount();
                if (shift && active > 0)
                    SendMessage(WM_COMMAND, ID_WIZBACK);
                else if (!shift && active < count - 1)
                    SendMessage(WM_COMMAND, ID_WIZNEXT);
            }
            else
                SendMessage(WM_NEXTDLGCTL, shift ? 1 : 0, 0);
            return TRUE;
        }
    }
    return Layers::PreTranslateMessage(pMsg);
}

BOOL CExtResizablePropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_hWnd != NULL && (nID == ID_WIZBACK || nID == ID_WIZNEXT))
    {
        BOOL handled = Layers::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        // Update queries for the same ids also pass through here; only a real command can change
        // the page and needs the new one anchored.
        if (nCode == CN_COMMAND)
            AnchorActivePage(NULL);
        return handled;
    }
    if (m_hWnd == NULL || !(GetStyle() & WS_CHILD))
        return Layers::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // An embedded sheet has no frame of its own: the thread routes the
    // application's commands.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI)
        return FALSE;
    CWinThread* thread = AfxGetThread();
    // Ids from 0x8000 to 0xEFFF go to the thread: 0xE100 is forwarded, while 1000 and 0xF000 end
    // here with FALSE.
    if ((nID & 0x8000) != 0 && nID < 0xF000 && thread != NULL)
        return thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// Stretches the tab control over the given area before arranging the rest. The derived sheet's
// hook comes last and sees the finished layout.
void CExtResizablePropertySheet::LayoutEmbedded(int cx, int cy)
{
    if (HWND tab = (HWND)SendMessage(PSM_GETTABCONTROL))
        ::MoveWindow(tab, 0, 0, cx, cy, TRUE);
    ArrangeAnchoredWindows(-1, -1);
    OnChildSheetLayout();
}

void CExtResizablePropertySheet::OnSize(UINT nType, int cx, int cy)
{
    CExtResPS::OnSize(nType, cx, cy);
    // A framed sheet is laid out by its anchors alone; the rest is for embedded sheets.
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd) || !(GetStyle() & WS_CHILD))
        return;
    if (!(GetStyle() & WS_CAPTION))
        cy -= ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    LayoutEmbedded(cx, cy);
}

void CExtResizablePropertySheet::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The default handling sends WM_SIZE from inside this call when the size changed, so for a
    // visible embedded sheet the layout below runs after OnSize and uses the full client area.
    CExtResPS::OnWindowPosChanged(lpwndpos);
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd) ||
        (GetStyle() & (WS_CHILD | WS_VISIBLE)) != (WS_CHILD | WS_VISIBLE))
        return;
    CRect client;
    GetClientRect(&client);
    LayoutEmbedded(client.Width(), client.Height());
}

// The header is the client area above the topmost child. With child tops at 60 and 350 the band
// runs from 0 to 60. Hidden children count too, and a child starting above the client area makes
// the band empty.
CRect CExtResizablePropertySheet::GetHeaderBand() const
{
    CRect band;
    GetClientRect(&band);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        band.bottom = std::min(band.bottom, ChildRect(m_hWnd, child).top);
    if (band.bottom < band.top)
        band.bottom = band.top;
    return band;
}

void CExtResizablePropertySheet::PaintWizardHeader(CDC& dc, const RECT& header, CExtBitmap& bitmap)
{
    CRect band(header);
    if (!bitmap.IsEmpty())
    {
        CSize size = bitmap.GetSize();
        // Tiles may run past the right and bottom edges; the caller's clip region cuts them off.
        for (int y = band.top; y < band.bottom; y += size.cy)
            for (int x = band.left; x < band.right; x += size.cx)
                bitmap.DrawNative(dc.GetSafeHdc(), x, y, size.cx, size.cy, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    CPropertyPage* page = const_cast<CExtResizablePropertySheet*>(this)->GetActivePage();
    if (page == NULL)
        return;
    CString title = HeaderText(page->m_psp.pszHeaderTitle, page->m_strHeaderTitle);
    CString subtitle = HeaderText(page->m_psp.pszHeaderSubTitle, page->m_strHeaderSubTitle);
    // Text is drawn only when both lines exist; a page with just a title shows the bare
    // background.
    if (title.IsEmpty() || subtitle.IsEmpty())
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc.SetTextColor(pm->GetColor(COLOR_BTNTEXT, this));
    CFont* oldFont = dc.SelectObject(&pm->m_fontNormalBold);
    CSize titleSize = dc.GetTextExtent(title);
    dc.SelectObject(&pm->m_fontNormal);
    CSize subtitleSize = dc.GetTextExtent(subtitle);
    // Centres both lines and the gap of 4 as one block. In a band from 0 to 60 with heights 16 and
    // 14, top is (60 - 14 - 16 - 4) / 2 = 13, so the title spans 13 to 29 and the subtitle 33 to
    // 47.
    int top = band.top + (band.Height() - subtitleSize.cy - titleSize.cy - 4) / 2;
    const UINT flags = DT_SINGLELINE | DT_END_ELLIPSIS;
    CRect titleRect(band.left + 23, top, band.right, top + titleSize.cy);
    CRect subtitleRect(titleRect.left + 22, titleRect.bottom + 4, band.right, titleRect.bottom + 4 + subtitleSize.cy);
    dc.SelectObject(&pm->m_fontNormalBold);
    dc.DrawText(title, &titleRect, flags);
    dc.SelectObject(&pm->m_fontNormal);
    dc.DrawText(subtitle, &subtitleRect, flags);
    // The manager's fonts must not stay selected in the DC after this call, so the previous font
    // goes back.
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
}

bool CExtResizablePropertySheet::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam,
                                              LPARAM& lParam)
{
    // Sheets other than this wizard style leave their painting to the base sink.
    if (hWndHooked != m_hWnd || !IsWizard97() || (nMessage != WM_PAINT && nMessage != WM_ERASEBKGND))
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    if (nMessage == WM_PAINT)
    {
        {
            CPaintDC dc(this);
            ExtWSImpl::PaintBackground(this, dc, m_clrBackground);
            CExtBitmap bitmap;
            if ((m_psh.dwFlags & PSH_WATERMARK) && m_psh.pszbmWatermark != NULL)
                g_ResourceManagerHolder->LoadBitmap(bitmap, m_psh.pszbmWatermark);
            CRect band = GetHeaderBand();
            // The clip region keeps the tiled header off the rest of the sheet and is removed
            // before other code is notified about the DC's window.
            if (!band.IsRectEmpty())
            {
                CRgn clip;
                clip.CreateRectRgnIndirect(&band);
                dc.SelectClipRgn(&clip);
                PaintWizardHeader(dc, band, bitmap);
                dc.SelectClipRgn(NULL);
            }
            g_PaintManagerHolder->NotifyChange(this, 0);
        }
        return EndHookedPaint(lResult);
    }
    if (InvokeOwnEntry(nMessage, wParam, lParam, lResult))
        return lResult > 0;
    HWND of = ::WindowFromDC((HDC)wParam);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // With clipped children and an inherited background no area has to be excluded, so the erase
    // is simply reported as done.
    if ((of == NULL || of == m_hWnd) && (GetStyle() & WS_CLIPCHILDREN) && pm->IsInheritedBackgroundEnabled(this))
    {
        lResult = 1;
        return true;
    }
    CExtPaintManager::ExcludeChildAreas((HDC)wParam, m_hWnd);
    lResult = 1;
    return true;
}

HWND CExtResizablePropertySheet::FindTabControl() const
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (LowerClass(child) == _T("systabcontrol32"))
            return child;
    return NULL;
}

// Anchors the given page, or the active one when page is null or has no window yet, and then lays
// out the sheet. An already anchored page is not moved or anchored again, so repeated calls do no
// more than arrange.
void CExtResizablePropertySheet::AnchorActivePage(CPropertyPage* page)
{
    if (page == NULL || page->GetSafeHwnd() == NULL)
        page = GetActivePage();
    HWND h = page != NULL ? page->GetSafeHwnd() : NULL;
    if (h != NULL && ::IsWindow(h) && !IsAnchored(h))
    {
        POSITION pos = m_mapAnchors.GetStartPosition();
        // Pages share one area, so the first anchored page found supplies the rectangle. Without
        // one, the new page stays where the sheet control put it.
        while (pos != NULL)
        {
            HWND other;
            URDI_t a;
            m_mapAnchors.GetNextAssoc(pos, other, a);
            if (::IsWindow(other) && DYNAMIC_DOWNCAST(CPropertyPage, CWnd::FromHandlePermanent(other)) != NULL)
            {
                CRect rc = ChildRect(m_hWnd, other);
                ::MoveWindow(h, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
                break;
            }
        }
        // The top left corner stays put and the bottom right one follows the sheet, so the page
        // grows in both directions.
        AnchorWindow(h, 0, 0, 100, 100);
    }
    ArrangeAnchoredWindows(-1, -1);
}

// The first switch does what must precede dispatch, while the old page and the window still exist;
// the second does what needs the result of the dispatch.
LRESULT CExtResizablePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        RemoveAllWindowHooks();
        // DelayedInit sets this bit; dropping it lets a window created later for the same object
        // go through the delayed initialisation again.
        m_nSheetFlags &= ~1;
        break;
    case WM_NCDESTROY:
        m_nSheetFlags &= ~1;
        break;
    case WM_SIZE:
        // The active page is anchored before the layers handle the new size, so it takes part in
        // that layout.
        AnchorActivePage(NULL);
        break;
    case WM_CLOSE:
        // Placement is saved before dispatch because closing may destroy the window.
        if (m_nWsFlags & ExtWSImpl::WS_SAVE_PLACEMENT)
            SavePlacementToProfile();
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before the comparison.
        if ((wParam & 0xFFF0) == SC_CLOSE && (m_nWsFlags & ExtWSImpl::WS_SAVE_PLACEMENT))
            SavePlacementToProfile();
        break;
    case WM_COMMAND:
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && (m_nWsFlags & ExtWSImpl::WS_SAVE_PLACEMENT))
            SavePlacementToProfile();
        if (LOWORD(wParam) == ID_WIZBACK || LOWORD(wParam) == ID_WIZNEXT)
        {
            CPropertyPage* active = GetActivePage();
            // The dispatch replaces the active page, so the old page's window is recorded now for
            // the move afterwards.
            m_hWndPageBeforeCommand = active != NULL ? active->GetSafeHwnd() : NULL;
        }
        break;
    default:
        break;
    }
    HWND self = m_hWnd;
    // Anchoring, gripper and background start with the delayed initialisation.
    LRESULT result = IsDelayedInitDone() ? Layers::WindowProc(message, wParam, lParam)
                                         : CExtResPS::WindowProc(message, wParam, lParam);
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
        return result;
    switch (message)
    {
    case WM_CREATE:
        // The resizing border is added after creation; the new frame becomes effective with the
        // SWP_FRAMECHANGED call in DelayedInit.
        ModifyStyle(0, WS_CLIPCHILDREN | WS_THICKFRAME);
        PostMessage(kDelayedInit);
        break;
    case WM_COMMAND:
        if ((LOWORD(wParam) == ID_WIZBACK || LOWORD(wParam) == ID_WIZNEXT) && IsDelayedInitDone())
        {
            CPropertyPage* active = GetActivePage();
            HWND now = active != NULL ? active->GetSafeHwnd() : NULL;
            HWND before = m_hWndPageBeforeCommand;
            // The next page takes the place of the previous one.
            if (now != NULL && before != NULL && now != before && ::IsWindow(before))
            {
                CRect rc = ChildRect(m_hWnd, before);
                ::MoveWindow(now, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
            }
            AnchorActivePage(NULL);
            ArrangeAnchoredWindows(-1, -1);
        }
        break;
    case kDelayedInit:
        // A second posted message finds the work done; repeating it would shift the buttons once
        // more.
        if (!IsDelayedInitDone())
            DelayedInit();
        break;
    default:
        break;
    }
    return result;
}

// Turns the finished standard sheet into a resizable one. Its current size becomes the minimum,
// and each child is moved to its final place before it is anchored.
void CExtResizablePropertySheet::DelayedInit()
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    HWND tab = FindTabControl();
    bool wizard = (m_psh.dwFlags & PSH_WIZARD) != 0;
    bool wizard97 = (m_psh.dwFlags & (0x01000000 | 0x2000)) != 0;
    // A selection above 0 means that the sheet opened on a later page, so the page area is worked
    // out here from the tab or the client area.
    if (tab != NULL && ::SendMessage(tab, TCM_GETCURSEL, 0, 0) > 0)
    {
        CRect page;
        if (!wizard)
        {
            page = ChildRect(m_hWnd, tab);
            // At unscaled sizes a tab from (7,7) to (357,307) gives a page area from (10,29) to
            // (353,303); the larger top margin leaves room for the tab labels.
            page.DeflateRect(pm->ScaleByDpi(3, 0), pm->ScaleByDpi(22, 1), pm->ScaleByDpi(4, 0), pm->ScaleByDpi(4, 1));
        }
        else
        {
            // At unscaled sizes a client area of 500 by 400 gives a page area from (11,11) to
            // (500,343).
            GetClientRect(&page);
            page.left += pm->ScaleByDpi(11, 0);
            page.top += pm->ScaleByDpi(11, 1);
            page.bottom -= pm->ScaleByDpi(57, 1);
        }
        if (!page.IsRectEmpty())
        {
            for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
            {
                if (DYNAMIC_DOWNCAST(CExtResizablePropertyPage, CWnd::FromHandlePermanent(child)) == NULL ||
                    ChildRect(m_hWnd, child) == page)
                    continue;
                // The old anchor describes the old position, so it is removed and the page is
                // anchored anew after the move.
                m_mapAnchors.RemoveKey(child);
                ::MoveWindow(child, page.left, page.top, page.Width(), page.Height(), TRUE);
                AnchorWindow(child, 0, 0, 100, 100);
            }
        }
    }
    // Set before the calls below, so that the messages they send already reach the anchoring
    // layers.
    m_nSheetFlags |= 1;
    HookWindow(m_hWnd, false, false);
    Invalidate();
    CRect window;
    GetWindowRect(&window);
    // The user cannot shrink the sheet below the size it has now, at which all its controls fit.
    m_sizeMinTrack = window.Size();
    m_nWaFlags |= WA_MIN_TRACK | WA_INITIAL_SIZE;
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);

    bool themedVista = IsVistaOrLater() && g_PaintManagerHolder.m_themeApi.IsControlsThemed();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        CString cls = LowerClass(child);
        if (child == tab)
        {
            // The tab and the pages overlap as siblings; clipping keeps one from painting over the
            // other.
            CWnd::ModifyStyle(child, 0, WS_CLIPSIBLINGS, 0);
            AnchorWindow(child, 0, 0, 100, 100);
        }
        else if (cls == _T("static"))
        {
            CWnd::ModifyStyle(child, 0, WS_CLIPSIBLINGS, 0);
            // In the wizard header style this one static stays at the top edge and stretches
            // across; other statics keep their distance to the bottom edge.
            if (wizard97 && ::GetDlgCtrlID(child) == 0x3027)
                AnchorWindow(child, 0, 0, 100, 0);
            else
                AnchorWindow(child, 0, 100, 100, 100);
        }
        else if (cls == _T("button"))
        {
            CRect rc = ChildRect(m_hWnd, child);
            // Moves the buttons away from the corner where the size grip goes. One at (300,250)
            // ends at (286,245) with themed controls on Vista or later, and otherwise at
            // (290,250).
            rc.OffsetRect(themedVista ? -14 : -10, themedVista ? -5 : 0);
            ::SetWindowPos(child, NULL, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            CWnd::ModifyStyle(child, 0, WS_CLIPSIBLINGS, 0);
            // The button keeps its size and its distance to the bottom right corner.
            AnchorWindow(child, 100, 100, -1, -1);
            // SubclassWindow needs a window without a permanent MFC object, so buttons that are
            // already wrapped are left alone.
            if (CWnd::FromHandlePermanent(child) == NULL)
                (new CButtonInSheetHook)->SubclassWindow(child);
        }
    }
    AnchorActivePage(NULL);

    CExtPaintManager::MonitorInfoRec monitor;
    CExtPaintManager::GetMonitorParmsForWnd(monitor, this);
    CRect work(monitor.m_rcWorkArea);
    // The maximised size and position are limited to the monitor's work area, so the sheet does
    // not cover the taskbar.
    m_sizeMaxTrack = m_sizeMaxSize = work.Size();
    m_ptMaxPos = work.TopLeft();
    m_nWaFlags |= WA_MAX_TRACK | WA_MAX_POS;

    GetWindowRect(&window);
    // The size has not changed, so Windows sends no WM_SIZE by itself; this one forces a layout
    // with the new anchors.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.Width(), window.Height()));
    if (IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    FinishDelayedInit();
}

// Runs last, when anchors and size limits are in place, because loading a saved placement can
// resize the sheet.
void CExtResizablePropertySheet::FinishDelayedInit()
{
    CreateSizeGripWindow();
    if (GetStyle() & WS_CHILD)
        OnChildSheetLayout();
    else
    {
        ModifyStyle(0, WS_CLIPCHILDREN);
        if (m_nWsFlags & ExtWSImpl::WS_SAVE_PLACEMENT)
            LoadPlacementFromProfile(false);
    }
    SetWindowPos(NULL, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    // Brings the children, including the new size grip, in line with whatever size the steps above
    // left.
    ArrangeAnchoredWindows(-1, -1);
}
