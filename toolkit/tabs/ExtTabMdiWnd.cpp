// The MDI strips' shared services and the OneNote MDI strip's client frame.
#include "ExtTabMdiWnd.h"

#include <algorithm>

#include "ExtBarMdiButtons.h"
#include "ExtControlBar.h"
#include "ExtCustomizeSite.h"
#include "ExtTabPageContainerWnd.h"
#include "MemoryDC.h"
#include "PaintManager.h"

// Finds a frame's MDI client and active child, reads a child's text and icon, and sizes and paints
// the borders where a tab strip meets the MDI client. The CExtTabMdiSupport helpers are static and
// keep nothing between calls; the strips pass in handles, rectangles and orientation. Orientation
// 0, 1, 2 or 3 puts the strip above, below, left or right of the client. CExtTabMdiOneNoteWnd
// fills m_rcMdiBorder, which the WM_NCCALCSIZE and WM_NCPAINT handling of the client both read, so
// it is recomputed before each use.
IMPLEMENT_DYNCREATE(CExtTabMdiWnd, CExtTabWnd)
IMPLEMENT_DYNCREATE(CExtTabMdiOneNoteWnd, CExtTabOneNoteWnd)

HWND CExtTabMdiSupport::FindMdiClient(HWND frame)
{
    if (frame == NULL || !::IsWindow(frame))
        return NULL;
    // FromHandlePermanent yields null for a window without a lasting MFC object, so other frames
    // fall through to the search of direct children by class name.
    if (CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(frame)))
        return mdi->m_hWndMDIClient;
    for (HWND child = ::GetWindow(frame, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        TCHAR name[513] = {};
        ::GetClassName(child, name, 512);
        CString lower(name);
        lower.MakeLower();
        if (lower.Find(_T("mdiclient")) >= 0)
            return child;
    }
    return NULL;
}

HWND CExtTabMdiSupport::GetActiveChild(HWND frame, HWND client)
{
    // The client argument matters only for a frame that is not a CMDIFrameWnd.
    if (CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(frame)))
    {
        CMDIChildWnd* active = mdi->MDIGetActive();
        return active != NULL ? active->GetSafeHwnd() : NULL;
    }
    return client != NULL ? (HWND)::SendMessage(client, WM_MDIGETACTIVE, 0, 0) : NULL;
}

bool CExtTabMdiSupport::AnswerRepositionQuery(UINT message, WPARAM wParam)
{
    // Zero is refused first, so WM_NULL cannot match a query id that is still zero.
    if (message == 0 || message != CExtControlBar::g_nMsgQueryRepositionCalcEffect)
        return false;
    // The record's address is good only for a sender of this thread.
    if ((::InSendMessageEx(NULL) & ISMEX_SEND) != 0 || wParam == 0)
        return true;
    auto* data = (CExtControlBar::QUERY_REPOSITION_CALC_EFFECT_DATA*)wParam;
    if (data->IsQuery() && DYNAMIC_DOWNCAST(CFrameWnd, data->m_pWndParent) != NULL)
        data->ExcludeFromCalc();
    // True means the message was recognised, even if nothing was excluded; the strip's WindowProc
    // then returns 0 without calling its base.
    return true;
}

bool CExtTabMdiSupport::IsCloseEnabled(HWND child)
{
    return CExtBarMdiDocButton::IsCloseEnabled(child);
}

CString CExtTabMdiSupport::GetChildText(HWND child)
{
    CString text;
    if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(child)))
    {
        CDocument* doc = frame->GetActiveDocument();
        text = doc != NULL ? doc->GetTitle() : frame->GetTitle();
        // The number is added only when positive: title "Report" with window number 2 gives
        // "Report:2".
        if (!text.IsEmpty() && frame->m_nWindow > 0)
        {
            CString number;
            number.Format(_T(":%d"), frame->m_nWindow);
            text += number;
        }
    }
    // Reached with empty text by a child that is no CFrameWnd, and by one whose title is empty.
    if (text.IsEmpty())
    {
        const int length = ::GetWindowTextLength(child);
        if (length > 0)
        {
            ::GetWindowText(child, text.GetBuffer(length + 1), length + 1);
            text.ReleaseBuffer();
        }
    }
    return text;
}

bool CExtTabMdiSupport::LoadChildIcon(HWND child, CExtCmdIcon& icon)
{
    // Emptied first because the strip reuses one scratch icon for its tabs; a child without an
    // icon must not keep the previous picture.
    icon.Empty();
    HICON handle = CExtBarMdiDocButton::FindChildIcon(child);
    // The handle is the child's own: the tab only copies it.
    if (handle == NULL || !icon.AssignFromHICON(handle, true))
        return false;
    icon.Scale(CSize(16, 16));
    return !icon.IsEmpty();
}

bool CExtTabMdiSupport::IsCustomizeMode(CWnd* strip)
{
    CExtCustomizeSite* site = strip != NULL ? CExtCustomizeSite::FindCustomizeSite(strip->GetSafeHwnd()) : NULL;
    return site != NULL && site->IsCustomizeMode();
}

bool CExtTabMdiSupport::IsFrameHidingStrips(HWND frame)
{
    CFrameWnd* wnd = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(frame));
    return wnd != NULL && (CExtControlBar::IsPrintPreviewActive(wnd) || CExtControlBar::IsOleInPlaceActive(wnd));
}

void CExtTabMdiSupport::DeflateStripFrame(RECT& rc, int orientation)
{
    // The side facing the MDI client keeps its pixels: the client's frame continues there.
    rc.left += orientation == 3 ? 0 : 2;
    rc.right -= orientation == 2 ? 0 : 2;
    rc.top += orientation == 1 ? 0 : 2;
    rc.bottom -= orientation == 0 ? 0 : 2;
    // Keeps a rectangle smaller than its border empty instead of inverted.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
}

// Moves one edge of the painted border outwards, so that a border starting at the window's edge is
// clipped away there. The strip passes orientation ^ 1 for its own frame, which swaps 0 with 1 and
// 2 with 3 and so opens the side facing the client.
void CExtTabMdiSupport::GrowOnStripSide(RECT& rc, int orientation)
{
    switch (orientation)
    {
    case 0:
        rc.top -= 2;
        break;
    case 1:
        rc.bottom += 2;
        break;
    case 2:
        rc.left -= 2;
        break;
    default:
        rc.right += 2;
        break;
    }
}

void CExtTabMdiSupport::CalcClientArea(RECT& rc, const RECT& margin, const RECT& border, int orientation,
                                       bool stripVisible)
{
    RECT edge = {2, 2, 2, 2};
    // The strip's own frame closes that side.
    if (stripVisible)
        (orientation == 0 ? edge.top : orientation == 1 ? edge.bottom : orientation == 2 ? edge.left : edge.right) = 0;
    // With the strip on top, no margin and the OneNote border {2, 0, 2, 2}, a rectangle (0, 0,
    // 100, 50) becomes (4, 0, 96, 46).
    rc.left += margin.left + border.left + edge.left;
    rc.top += margin.top + border.top + edge.top;
    rc.right -= margin.right + border.right + edge.right;
    rc.bottom -= margin.bottom + border.bottom + edge.bottom;
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
}

void CExtTabMdiSupport::PaintNcFrame(HWND hwnd, const std::function<void(CDC&, const CRect&, const CRect&)>& paint)
{
    CRect window, client;
    ::GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    ::MapWindowPoints(hwnd, NULL, (POINT*)&client, 2);
    // Both rectangles become relative to the window's top left corner, the origin of a window DC.
    // The client must move first, while window still holds screen coordinates.
    client.OffsetRect(-window.TopLeft());
    window.OffsetRect(-window.TopLeft());
    // Equal rectangles mean there is no frame to paint.
    if (window == client)
        return;
    HDC hdc = ::GetWindowDC(hwnd);
    if (hdc == NULL)
        return;
    {
        // The inner block ends the memory DC's life before the window DC it was built on is
        // released.
        CDC* dc = CDC::FromHandle(hdc);
        dc->ExcludeClipRect(&client);
        CExtMemoryDC mem(dc, &window);
        mem.FillSolidRect(&window, g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNFACE));
        paint(mem, window, client);
    }
    ::ReleaseDC(hwnd, hdc);
}

void CExtTabMdiSupport::TrackContextMenu(CExtTabWnd* strip, HWND frame, CPoint ptScreen)
{
    CWnd* owner = CWnd::FromHandle(frame);
    if (frame != NULL)
        CExtTabPageContainerWnd::TrackStripContextMenu(strip, owner, ptScreen, 7);
}

// ---------------------------------------------------------------------------
// CExtTabMdiOneNoteWnd

void CExtTabMdiOneNoteWnd::CalcMdiClientBorder()
{
    ::SetRectEmpty(&m_rcMdiBorder);
    // A hidden strip leaves the border at zero, so the client keeps just the 2-pixel edge of
    // CalcClientArea.
    if ((GetStyle() & WS_VISIBLE) == 0)
        return;
    ::SetRect(&m_rcMdiBorder, 2, 2, 2, 2);
    switch (GetOrientation())
    {
    case 0:
        m_rcMdiBorder.top = 0;
        break;
    case 1:
        m_rcMdiBorder.bottom = 0;
        break;
    case 2:
        m_rcMdiBorder.left = 0;
        break;
    default:
        m_rcMdiBorder.right = 0;
        break;
    }
}

void CExtTabMdiOneNoteWnd::PaintMdiClientBorder(CDC* dc, const RECT& outer, const RECT& inner, const RECT& /*window*/)
{
    const TAB_ITEM_INFO_ONENOTE* selected = ItemGetOneNote(GetSelectionIndex());
    if (dc == NULL || ::EqualRect(&outer, &inner) || selected == NULL)
        return;
    // Fills the whole window rectangle; PaintNcFrame has already clipped out the client area, and
    // the themed border is painted over this colour afterwards. Without a selected tab the face
    // colour stays.
    dc->FillSolidRect(&outer, selected->m_clrSecond);
}
