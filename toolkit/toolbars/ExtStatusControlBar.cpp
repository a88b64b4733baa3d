// CExtStatusControlBar: panes, extended data, pane windows, tips, the grip
// hit test and the system-change relays.
#include "ExtStatusControlBar.h"

#include <afxpriv.h>

#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "ResourceManager.h"

// Extends the MFC status bar with extra data per pane, child windows laid over panes, pane tips
// and colours taken from the paint manager. Extra data and pane windows are keyed by pane ID, not
// by index, so lookups first turn an index into an ID or an ID back into an index. Size and width
// changes end in RepositionPaneControls, which reads the pane rectangles afresh. Tips take one of
// two exclusive routes chosen by m_nTipStyle. System changes are relayed to the paint manager
// holder first and the command manager holder second; colour and setting changes then refresh the
// cached colours through SyncColors.
IMPLEMENT_DYNCREATE(CExtStatusControlBar, CStatusBar)

BEGIN_MESSAGE_MAP(CExtStatusControlBar, CStatusBar)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CExtStatusControlBar::CExtStatusControlBar()
    : m_nPaintLock(0), m_nTipStyle(4), m_nOptions(kOptPmPainting | kOptHideDisabledText),
      m_dwDefaultTextFormat(DT_SINGLELINE | DT_VCENTER), m_clrBack(COLORREF(-1)), m_clrText(COLORREF(-1)),
      m_clrTextDisabled(COLORREF(-1))
{
    // The table size has to be set while the map is still empty.
    m_mapExtData.InitHashTable(17);
    RegisterWithPaintManager();
}

CExtStatusControlBar::~CExtStatusControlBar()
{
    // Usually finds the list already emptied by PostNcDestroy; it still frees the records of a bar
    // whose window never went through that step.
    RemoveAllPaneControls();
    UnregisterFromPaintManager();
    m_mapExtData.RemoveAll();
}

void CExtStatusControlBar::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtStatusControlBar::UnregisterFromPaintManager()
{
    // Peek's result is tested, so a bar destroyed when there is no holder skips the call.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtStatusControlBar::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

void CExtStatusControlBar::PostNcDestroy()
{
    // Child windows are already destroyed by this point, so RemovePaneControl finds dead handles
    // and just frees the records. This must precede the base call, after which a derived class may
    // have deleted the object.
    RemoveAllPaneControls();
    CStatusBar::PostNcDestroy();
}

UINT CExtStatusControlBar::GetPaneID(int nIndex) const
{
    if (GetSafeHwnd() == NULL || nIndex < 0 || nIndex >= GetCount())
        return 0;
    return GetItemID(nIndex);
}

// Goes from index to pane ID to map entry, so panes with the same ID share one record. Returns
// NULL for a bad index or a pane without a record, which lets the getters below take any index.
// The pointer refers into the map and must not be kept once entries are removed.
const CExtStatusControlBar::_ED_* CExtStatusControlBar::FindExtData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount() || m_mapExtData.IsEmpty())
        return NULL;
    const CMap<UINT, UINT, _ED_, const _ED_&>::CPair* pair = m_mapExtData.PLookup(GetItemID(nIndex));
    return pair != NULL ? &pair->value : NULL;
}

int CExtStatusControlBar::GetPaneKind(int nIndex) const
{
    if (GetSafeHwnd() == NULL || nIndex < 0 || nIndex >= GetCount())
        return 2;
    const _ED_* ed = FindExtData(nIndex);
    // A nonzero kind in the record wins. Otherwise the ID decides: nonzero gives 2, zero gives 1.
    // An invalid index has already returned 2.
    if (ed != NULL && ed->m_nKind != 0)
        return ed->m_nKind;
    return GetItemID(nIndex) != 0 ? 2 : 1;
}

DWORD CExtStatusControlBar::GetPaneTextFormat(int nIndex) const
{
    const _ED_* ed = FindExtData(nIndex);
    return ed != NULL ? ed->m_dwTextFormat : m_dwDefaultTextFormat;
}

CString CExtStatusControlBar::GetPaneTipText(int nIndex) const
{
    const _ED_* ed = FindExtData(nIndex);
    return ed != NULL ? ed->m_strTip : CString();
}

COLORREF CExtStatusControlBar::GetPaneTextColor(int nIndex, bool bEnabled) const
{
    const _ED_* ed = FindExtData(nIndex);
    // COLORREF(-1) stands for no colour; it cannot clash with an RGB value, whose top byte is
    // zero.
    if (ed == NULL)
        return COLORREF(-1);
    return bEnabled ? ed->m_clrTextEnabled : ed->m_clrTextDisabled;
}

COLORREF CExtStatusControlBar::GetPaneBkColor(int nIndex) const
{
    const _ED_* ed = FindExtData(nIndex);
    return ed != NULL ? ed->m_clrBack : COLORREF(-1);
}

// Allocates the panes, then gives each its ID, text and measured width. With a null array the
// panes are allocated but not filled in. The window must exist, since the font is fetched from it.
// A failed text stops the loop, yet the font is still restored and the panes updated before false
// is returned.
bool CExtStatusControlBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (!AllocElements(nIDCount, sizeof(AFX_STATUSPANE)))
        return false;
    bool result = true;
    if (lpIDArray != NULL)
    {
        CClientDC dc(NULL);
        HFONT font = (HFONT)SendMessage(WM_GETFONT);
        HGDIOBJ oldFont = font != NULL ? dc.SelectObject(font) : NULL;
        for (int i = 0; i < nIDCount && result; i++)
        {
            AFX_STATUSPANE* pane = _GetPanePtr(i);
            pane->nID = lpIDArray[i];
            // Marks the pane as pending; the control receives its text in the single
            // UpdateAllPanes call at the end, not pane by pane.
            pane->nFlags |= SBPF_UPDATE;
            CString text;
            if (pane->nID != 0)
            {
                g_ResourceManagerHolder->LoadString(text, pane->nID);
                pane->cxText = dc.GetTextExtent(text).cx;
            }
            else
            {
                // A pane with ID 0 has no string to measure, so it takes a quarter of the screen
                // width: 480 on a 1920 wide screen. Only the first pane also stretches.
                pane->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0)
                    pane->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            }
            result = CStatusBar::SetPaneText(i, text, FALSE) != FALSE;
        }
        if (oldFont != NULL)
            dc.SelectObject(oldFont);
    }
    UpdateAllPanes(TRUE, TRUE);
    return result;
}

bool CExtStatusControlBar::GetPaneInfoEx(int nIndex, PANE_INFO& info) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return false;
    GetPaneInfo(nIndex, info.m_nID, info.m_nStyle, info.m_cxWidth);
    info.m_strText = GetPaneText(nIndex);
    return true;
}

bool CExtStatusControlBar::SetPaneInfoEx(int nIndex, const PANE_INFO& info)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return false;
    // This is the class's own SetPaneInfo, so a changed SBPS_DISABLED bit also reaches the windows
    // placed on the pane.
    SetPaneInfo(nIndex, info.m_nID, info.m_nStyle, info.m_cxWidth);
    return CStatusBar::SetPaneText(nIndex, info.m_strText, TRUE) != FALSE;
}

void CExtStatusControlBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    CStatusBar::SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    EnablePaneControls(nIndex, (nStyle & SBPS_DISABLED) == 0);
}

void CExtStatusControlBar::SetPaneWidth(int nIndex, int cxWidth)
{
    // Reads the whole pane and writes it back with one field changed, so ID, style and text
    // survive.
    PANE_INFO info;
    if (!GetPaneInfoEx(nIndex, info))
        return;
    info.m_cxWidth = cxWidth;
    SetPaneInfoEx(nIndex, info);
}

// Sets the pane width to text width plus icon width plus 2. Text of 58 and an icon of 16 give 74,
// stored as 76; a second call with the same content finds 76 and stops. A pane with neither
// shrinks to 2.
void CExtStatusControlBar::FitPaneWidthToText(int nIndex)
{
    if (GetSafeHwnd() == NULL || nIndex < 0 || nIndex >= GetCount())
        return;
    int width = 0;
    const CString text = GetPaneText(nIndex);
    if (!text.IsEmpty())
    {
        CClientDC dc(NULL);
        HFONT font = (HFONT)SendMessage(WM_GETFONT);
        HGDIOBJ oldFont = font != NULL ? dc.SelectObject(font) : NULL;
        CRect rc(0, 0, 0, 0);
        // Measures with the pane's own format flags; DT_CALCRECT fills in the rectangle and draws
        // nothing.
        dc.DrawText(text, &rc, GetPaneTextFormat(nIndex) | DT_CALCRECT);
        width = rc.Width();
        if (oldFont != NULL)
            dc.SelectObject(oldFont);
    }
    if (HICON icon = (HICON)SendMessage(SB_GETICON, nIndex))
    {
        // GetIconInfo hands over copies of both bitmaps, which must be deleted here or they leak
        // on each call. A monochrome icon has no colour bitmap, so its width comes from the mask.
        ICONINFO ii = {};
        if (::GetIconInfo(icon, &ii))
        {
            BITMAP bm = {};
            ::GetObject(ii.hbmColor != NULL ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
            width += bm.bmWidth;
            if (ii.hbmColor != NULL)
                ::DeleteObject(ii.hbmColor);
            if (ii.hbmMask != NULL)
                ::DeleteObject(ii.hbmMask);
        }
    }
    UINT id, style;
    int old;
    GetPaneInfo(nIndex, id, style, old);
    // Runs on every mouse move over a map: an unchanged width changes nothing on screen.
    if (old == width + 2)
        return;
    SetPaneWidth(nIndex, width + 2);
    // A new width can shift the other panes, so all pane windows are placed again, not just this
    // one.
    RepositionPaneControls(true);
}

void CExtStatusControlBar::EnablePaneControls(int nIndex, bool bEnable)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const UINT id = GetItemID(nIndex);
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); i++)
    {
        _STATUSBAR_PANE_CTRL_* ctrl = m_arrPaneControls[i];
        // Keeps going after a match, so every live window registered under this ID follows the
        // pane's state.
        if (ctrl->m_nID != id || !::IsWindow(ctrl->m_hWnd))
            continue;
        ::EnableWindow(ctrl->m_hWnd, bEnable);
        Invalidate();
        UpdateWindow();
    }
}

// Trusts the control for all panes but the last, whose right edge is worked out here. The index is
// not checked, so callers must pass a valid one.
CRect CExtStatusControlBar::GetPaneRect(int nIndex) const
{
    CRect rc;
    GetItemRect(nIndex, &rc);
    if (nIndex != GetCount() - 1)
        return rc;
    UINT id, style;
    int width;
    GetPaneInfo(nIndex, id, style, width);
    if ((style & SBPS_STRETCH) != 0)
    {
        CRect client;
        GetClientRect(&client);
        // With a client width of 800, a small icon of 16 and an edge of 2, the pane ends at 782
        // when the grip style is set and at 800 otherwise. A last pane that does not stretch,
        // starting at 300 with width 100, ends at 300 + 100 + 6 = 406.
        rc.right = client.right;
        if ((GetStyle() & SBARS_SIZEGRIP) != 0)
            rc.right -= ::GetSystemMetrics(SM_CXSMICON) + ::GetSystemMetrics(SM_CXEDGE);
    }
    else
        rc.right = rc.left + width + 3 * ::GetSystemMetrics(SM_CXEDGE);
    return rc;
}

void CExtStatusControlBar::RepositionPaneControls(bool bRedraw)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (!m_arrPaneControls.IsEmpty())
    {
        // Batches the moves so that the pane windows change together. A NULL handle means the
        // batch failed: the loop ends and EndDeferWindowPos is not called.
        HDWP dwp = ::BeginDeferWindowPos((int)m_arrPaneControls.GetSize());
        const int edge = ::GetSystemMetrics(SM_CXEDGE);
        const bool separators = AreSeparatorsVisible();
        for (INT_PTR i = 0; i < m_arrPaneControls.GetSize() && dwp != NULL; i++)
        {
            _STATUSBAR_PANE_CTRL_* ctrl = m_arrPaneControls[i];
            // Yields the first pane with this ID, or -1 when the pane is gone; such a window is
            // left where it is.
            const int index = CommandToIndex(ctrl->m_nID);
            if (index < 0 || !::IsWindow(ctrl->m_hWnd))
                continue;
            CRect rc = GetPaneRect(index);
            // The sides are inset by one edge in both cases, top and bottom by 1 when separators
            // show or the pane has no borders. With an edge of 2, a pane spanning 2 to 22
            // vertically gives 3 to 21, otherwise 4 to 20.
            if (separators || (GetPaneStyle(index) & SBPS_NOBORDERS) != 0)
                rc.DeflateRect(edge, 1);
            else
                rc.DeflateRect(edge, edge);
            dwp = ::DeferWindowPos(dwp, ctrl->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(), 0x334);
        }
        if (dwp != NULL)
            ::EndDeferWindowPos(dwp);
    }
    if (bRedraw)
    {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// Removes the first record with this ID and returns false if there is none. The window is always
// hidden but destroyed only if its record says so; otherwise it lives on, hidden, for whoever made
// it. The record itself is deleted either way.
bool CExtStatusControlBar::RemovePaneControl(UINT nPaneID)
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); i++)
    {
        _STATUSBAR_PANE_CTRL_* ctrl = m_arrPaneControls[i];
        if (ctrl->m_nID != nPaneID)
            continue;
        if (::IsWindow(ctrl->m_hWnd))
        {
            ::ShowWindow(ctrl->m_hWnd, SW_HIDE);
            if (ctrl->m_bDestroyOnRemove)
                ::DestroyWindow(ctrl->m_hWnd);
        }
        m_arrPaneControls.RemoveAt(i);
        delete ctrl;
        return true;
    }
    return false;
}

void CExtStatusControlBar::RemoveAllPaneControls()
{
    // Copies the IDs first because each removal shifts the array. An ID listed twice is also
    // copied twice, and each call removes one record.
    CArray<UINT, UINT> ids;
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); i++)
        ids.Add(m_arrPaneControls[i]->m_nID);
    for (INT_PTR i = 0; i < ids.GetSize(); i++)
        RemovePaneControl(ids[i]);
}

// Takes client coordinates and returns the pane index or -1. The point must really show this bar
// or one of its children, so a window covering the bar yields no pane.
int CExtStatusControlBar::HitTestPane(int x, int y) const
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return -1;
    CPoint pt(x, y);
    ClientToScreen(&pt);
    HWND under = ::WindowFromPoint(pt);
    if (under != m_hWnd && !::IsChild(m_hWnd, under))
        return -1;
    for (int i = 0; i < GetCount(); i++)
    {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.PtInRect(CPoint(x, y)))
            return i;
    }
    return -1;
}

bool CExtStatusControlBar::AreSeparatorsVisible() const
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // A themed bar shows separators whatever the option says. The cast is needed because the paint
    // manager takes a non-const pointer.
    if (IsPmMode() && pm != NULL && pm->IsStatusBarThemed(const_cast<CExtStatusControlBar*>(this)))
        return true;
    return (m_nOptions & kOptSeparators) != 0;
}

CExtPopupMenuTipWnd* CExtStatusControlBar::GetPaneTipWnd() const
{
    // Style 0 turns this tip window off and leaves tips to OnToolHitTest, which in turn answers
    // only for style 0.
    return m_nTipStyle != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtStatusControlBar::ShowPaneTip(CExtPopupMenuTipWnd* tip, const RECT& rcScreen, LPCTSTR text)
{
    if (tip == NULL || text == NULL || *text == 0)
        return;
    tip->SetText(text);
    tip->SetTipType(m_nTipStyle);
    tip->Show(this, &rcScreen);
}

bool CExtStatusControlBar::IsSizeGripVisible() const
{
    CWnd* parent = GetParent();
    return parent == NULL || (parent->GetStyle() & WS_THICKFRAME) != 0;
}

// Asks the parent for its tracking limits and reports whether it can still change size in at least
// one direction. A parent pinned to 640 by 480 has equal minimum and maximum and gives false; if
// only the height is pinned, the result is true.
bool CExtStatusControlBar::IsParentResizable() const
{
    CWnd* parent = GetParent();
    if (parent == NULL || parent->GetSafeHwnd() == NULL || parent->IsZoomed())
        return false;
    CExtPaintManager::MonitorInfoRec monitor;
    CExtPaintManager::GetMonitorParmsForWnd(monitor, parent);
    const CRect work(monitor.m_rcWorkArea);
    // Filled with defaults beforehand because a handler of WM_GETMINMAXINFO may change only the
    // fields it cares about.
    MINMAXINFO mmi = {};
    mmi.ptMaxSize = mmi.ptMaxTrackSize = CPoint(work.Width(), work.Height());
    mmi.ptMaxPosition = work.TopLeft();
    mmi.ptMinTrackSize = CPoint(::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK));
    if (parent->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi) != 0)
        return false;
    return mmi.ptMinTrackSize.x < mmi.ptMaxTrackSize.x || mmi.ptMinTrackSize.y < mmi.ptMaxTrackSize.y;
}

LRESULT CExtStatusControlBar::OnNcHitTest(CPoint point)
{
    const bool grip = IsSizeGripVisible() && IsParentResizable();
    if (grip)
    {
        CRect client;
        GetClientRect(&client);
        CPoint pt(point);
        ScreenToClient(&pt);
        // Here grip names the corner rectangle and hides the bool, which the test after this block
        // uses again. With a 800 by 22 client area and scroll bar metrics of 17, the corner starts
        // at 783, 5. In a mirrored window client.right lies on the left of the screen, hence
        // HTBOTTOMLEFT.
        const CRect grip(client.right - ::GetSystemMetrics(SM_CXVSCROLL),
                         client.bottom - ::GetSystemMetrics(SM_CYVSCROLL), client.right, client.bottom);
        if (grip.PtInRect(pt))
            return (GetExStyle() & WS_EX_LAYOUTRTL) != 0 ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    // The control answers its own grip corner even where no grip is drawn
    // (maximised or pinned frame): that corner must not resize the frame.
    const LRESULT hit = CStatusBar::OnNcHitTest(point);
    if (hit == HTCLIENT || grip)
        return hit;
    return HTCLIENT;
}

void CExtStatusControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // Passes the message straight to the control's window procedure before any tip work.
    Default();
    (void)nFlags;
    CExtPopupMenuTipWnd* tip = CExtPopupMenuWnd::IsMenuTracking() ? NULL : GetPaneTipWnd();
    if (tip == NULL)
        return;
    const int pane = HitTestPane(point.x, point.y);
    // A pane of -1 is harmless here: the lookup fails and the text comes back empty.
    const CString text = GetPaneTipText(pane);
    if (pane < 0 || text.IsEmpty())
        return;
    CRect rc;
    GetItemRect(pane, &rc);
    ClientToScreen(&rc);
    ShowPaneTip(tip, rc, text);
}

INT_PTR CExtStatusControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // Returns -1 for no hit, so the standard tooltip stays out of the way while a menu is tracking
    // or the bar shows its own tips.
    if (CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking() || GetSafeHwnd() == NULL ||
        m_nTipStyle != 0)
        return -1;
    const int pane = HitTestPane(point.x, point.y);
    if (pane < 0)
        return -1;
    const UINT id = GetItemID(pane);
    if (pTI != NULL)
    {
        GetItemRect(pane, &pTI->rect);
        pTI->uId = id;
        pTI->hwnd = m_hWnd;
        const CString tip = GetPaneTipText(pane);
        // The text must be a heap copy because MFC frees it with free. An empty tip asks for the
        // text later by notification.
        pTI->lpszText = tip.IsEmpty() ? LPSTR_TEXTCALLBACK : _tcsdup(tip);
    }
    return id;
}

void CExtStatusControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (CExtControlBar::IsPanelsMenuBlocked(this))
        return;
    CFrameWnd* frame = GetParentFrame();
    // A floating mini frame is replaced by the frame that owns it, so the menu is built for the
    // main frame.
    if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        frame = frame->GetParentFrame();
    if (frame == NULL)
    {
        CStatusBar::OnContextMenu(pWnd, point);
        return;
    }
    CWnd* receiver = GetOwner() != NULL ? GetOwner() : GetParent();
    const HWND hReceiver = receiver->GetSafeHwnd();
    // The callback captures the window handle by value, not the CWnd pointer or a local reference.
    CExtControlBar::TrackPanelsMenu(hReceiver, frame, 3, WM_CONTEXTMENU, this, point, this,
                                    [hReceiver]
                                    {
                                        ::SetFocus(hReceiver);
                                        return true;
                                    });
}

int CExtStatusControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnableToolTips(TRUE);
    // Keeps the bar's painting from drawing over the pane windows.
    ModifyStyle(0, WS_CLIPCHILDREN);
    SetWindowPos(NULL, 0, 0, 0, 0, 0x51B);
    SyncColors();
    return 0;
}

void CExtStatusControlBar::OnSize(UINT nType, int cx, int cy)
{
    CStatusBar::OnSize(nType, cx, cy);
    // Runs after the base handler, since the pane rectangles are read back from the control.
    RepositionPaneControls(true);
}

LRESULT CExtStatusControlBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return result;
}

void CExtStatusControlBar::OnCancelMode()
{
    CExtPopupMenuWnd::CancelMenuTracking();
    CancelToolTips();
    CStatusBar::OnCancelMode();
}

void CExtStatusControlBar::OnSysColorChange()
{
    CStatusBar::OnSysColorChange();
    g_PaintManagerHolder.OnSysColorChange(this);
    g_CmdManagerHolder.OnSysColorChange(GetPaintManager(), this);
    // Comes last, so the colours are read after the paint manager has handled the change.
    SyncColors();
}

void CExtStatusControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CStatusBar::OnSettingChange(uFlags, lpszSection);
    g_PaintManagerHolder.OnSettingChange(this, uFlags, lpszSection);
    g_CmdManagerHolder.OnSettingChange(GetPaintManager(), this, uFlags, lpszSection);
    SyncColors();
}

LRESULT CExtStatusControlBar::OnDisplayChange(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    // wParam carries the colour depth and lParam the new size: width in the low word, height in
    // the high word.
    g_PaintManagerHolder.OnDisplayChange(this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
    g_CmdManagerHolder.OnDisplayChange(GetPaintManager(), this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
    return result;
}

LRESULT CExtStatusControlBar::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    g_PaintManagerHolder.OnThemeChanged(this, wParam, lParam);
    g_CmdManagerHolder.OnThemeChanged(GetPaintManager(), this, wParam, lParam);
    return result;
}

// Caches the paint manager's colours and sends the background to the control only when it differs.
// The initial COLORREF(-1) makes the first call send it. That first call belongs after window
// creation, as in OnCreate, because the colour is recorded even when there is no window to receive
// it.
void CExtStatusControlBar::SyncColors()
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm == NULL)
        return;
    const COLORREF back = pm->GetColor(1000, this);
    if (back != m_clrBack)
    {
        m_clrBack = back;
        if (GetSafeHwnd() != NULL)
            SendMessage(SB_SETBKCOLOR, 0, (LPARAM)back);
    }
    m_clrText = pm->GetColor(COLOR_BTNTEXT, this);
    m_clrTextDisabled = pm->GetColor(1017, this);
}
