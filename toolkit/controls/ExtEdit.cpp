/*
 * Draws an edit's non-client frame in the theme's look and works out whether the cursor hovers
 * over it. The functions keep no state: CExtED holds the hover flag and passes it in. Painting
 * clips out the content, fills the ring around it and hands the frame to the paint manager. When
 * an up-down shares the frame, each window gets its part on its own DC.
 */
#include "ExtEdit.h"

#include "ExtPopupSeam.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PaintRecords.h"

IMPLEMENT_DYNCREATE(CExtEdit, CExtEditBase)

HWND ExtEditBuddyUpDown(HWND edit)
{
    HWND next = ::GetWindow(edit, GW_HWNDNEXT);
    if (next == NULL)
        return NULL;
    // The name sought has 15 characters, so a longer one cut to the 16 that fit cannot match it.
    TCHAR cls[17] = {};
    ::GetClassName(next, cls, 17);
    DWORD style = (DWORD)::GetWindowLong(next, GWL_STYLE);
    if (_tcsicmp(cls, _T("msctls_updown32")) != 0 || (style & UDS_AUTOBUDDY) == 0 ||
        (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0)
        return NULL;
    return next;
}

void ExtEditDrawControlFrame(CWnd* edit, bool enabled, bool hover, const CRect& rect, CDC* dc)
{
    CWindowDC own(dc == NULL ? edit : NULL);
    CDC& target = dc != NULL ? *dc : own;
    bool focused = ::GetFocus() == edit->m_hWnd && !ExtGetPopupSeam().isMenuTracking();
    CExtPaintManager::ControlFramePaintRec rec(edit, rect, hover, enabled, focused,
                                               (edit->GetStyle() & ES_READONLY) != 0);
    g_PaintManagerHolder->PaintControlFrame(target, rec);
}

void ExtEditDrawNcArea(CWnd* edit, CDC& dc, bool enabled, bool hover)
{
    CRect window, client;
    edit->GetWindowRect(&window);
    edit->GetClientRect(&client);
    edit->ClientToScreen(&client);
    // A window DC starts at the window's corner. The client moves first, while window still holds
    // that corner: (102, 52) in a window at (100, 50) becomes (2, 2).
    client.OffsetRect(-window.TopLeft());
    window.OffsetRect(-window.TopLeft());
    if (window == client)
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    DWORD style = edit->GetStyle();
    CRect content = client;
    if (style & WS_VSCROLL)
        content.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        content.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    // The corner between the two bars lies inside content, so it has to be filled before the clip
    // excludes that area.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL))
        dc.FillSolidRect(client.right, client.bottom, ::GetSystemMetrics(SM_CXVSCROLL),
                         ::GetSystemMetrics(SM_CYHSCROLL), pm->GetColor(COLOR_WINDOW, edit));
    HWND buddy = ExtEditBuddyUpDown(edit->m_hWnd);
    CRect frame = window;
    DWORD buddyStyle = buddy != NULL ? (DWORD)::GetWindowLong(buddy, GWL_STYLE) : 0;
    if (buddy != NULL)
    {
        CRect buddyClient;
        ::GetClientRect(buddy, &buddyClient);
        // For an edit 100 wide with its client from 2 to 98 and an up-down 16 wide on the right,
        // frame ends at 116 and content at 114. The border on the shared side falls outside the
        // edit, so the frame stays open there.
        if (buddyStyle & UDS_ALIGNRIGHT)
            frame.right += buddyClient.Width(), content.right += buddyClient.Width();
        else
            frame.left -= buddyClient.Width(), content.left -= buddyClient.Width();
    }
    dc.SaveDC();
    dc.ExcludeClipRect(&content);
    // This goes straight to the control's own procedure and does not enter CExtED's WM_NCPAINT
    // again. It draws the scroll bars, and the fill below must follow it to cover any standard
    // border.
    if (style & (WS_VSCROLL | WS_HSCROLL))
        edit->DefWindowProc(WM_NCPAINT, 1, 0);
    bool grey = (style & ES_READONLY) != 0 || !enabled;
    COLORREF fill = pm->GetColor(grey ? COLOR_BTNFACE : COLOR_WINDOW, edit);
    dc.FillSolidRect(&frame, fill); // the ring between frame and content
    ExtEditDrawControlFrame(edit, enabled, hover, frame, &dc);
    dc.RestoreDC(-1);
    if (buddy == NULL)
        return;
    // One frame around both: again over the up-down, widened towards the edit.
    CWnd* buddyWnd = CWnd::FromHandle(buddy);
    CWindowDC buddyDC(buddyWnd);
    CRect bw, bc;
    ::GetWindowRect(buddy, &bw);
    ::GetClientRect(buddy, &bc);
    ::MapWindowPoints(buddy, NULL, (POINT*)&bc, 2);
    bc.OffsetRect(-bw.TopLeft());
    if (::GetWindowLong(buddy, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        bc.OffsetRect(-3, 0);
    CRect buddyFrame(0, 0, bw.Width(), bw.Height());
    buddyDC.SaveDC();
    buddyDC.ExcludeClipRect(&bc);
    buddyDC.FillSolidRect(&buddyFrame, fill);
    if (buddyStyle & UDS_ALIGNRIGHT)
        buddyFrame.left -= client.Width();
    else
        buddyFrame.right += client.Width();
    // The edit is passed here too, so both parts show the same focus, hover and read-only state.
    ExtEditDrawControlFrame(edit, enabled, hover, buddyFrame, &buddyDC);
    buddyDC.RestoreDC(-1);
}

void ExtEditPrintToDC(CWnd* edit, CDC& dc, LPARAM flags, bool enabled, bool hover)
{
    CRect window;
    edit->GetWindowRect(&window);
    window.OffsetRect(-window.TopLeft());
    CExtMemoryDC mem(&dc, &window, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
    if (flags & PRF_NONCLIENT)
        ExtEditDrawNcArea(edit, mem, enabled, hover);
    if (flags & PRF_CLIENT)
        CExtPaintManager::PrintChildren(edit->m_hWnd, WM_PRINT, mem.GetSafeHdc(), flags, false);
}

// Leaving the rectangle ends the hover and the timer. Inside it, hover starts only if the edit
// itself is under the cursor; if another window covers that point, the old state stays and the
// timer runs on.
bool ExtEditHoverNow(CWnd* edit, bool hover, bool& stopTimer)
{
    stopTimer = false;
    CPoint pt;
    if (!edit->IsWindowVisible() || !::GetCursorPos(&pt))
        return hover;
    CRect rc;
    edit->GetWindowRect(&rc);
    if (!rc.PtInRect(pt))
    {
        stopTimer = true;
        return false;
    }
    return ::WindowFromPoint(pt) == edit->m_hWnd ? true : hover;
}
