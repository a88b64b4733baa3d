// CExtComboBox: the system combo's own painting under the theme's frame and
// drop button, with hover tracking and the frame's animation.
#include "ExtComboBox.h"

#include <algorithm>

#include "ExtPopupSeam.h"
#include "PaintManager.h"
#include "MemoryDC.h"
#include "PaintRecords.h"

// Paints the combo in two stages: the system draws its content, then PaintComboFrame lays the
// themed frame and drop button over it. WM_PAINT and the print messages go through PaintInto,
// except that owner-drawn drop-down lists paint straight on the window. OnSetCursor starts the
// hover polling and OnTimer ends it, repainting the frame when STATE_HOT changes. m_nState carries
// the hot and button-down flags between the message handlers and the painting.
IMPLEMENT_DYNCREATE(CExtComboBox, CExtComboBoxBase)

BEGIN_MESSAGE_MAP(CExtComboBox, CExtComboBoxBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

bool CExtComboBox::IsFocusWithin() const
{
    HWND focus = ::GetFocus();
    return focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

bool CExtComboBox::IsCursorOver() const
{
    CPoint pt;
    if (!::GetCursorPos(&pt))
        return false;
    CRect rc;
    GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

// The button spans the client's full height and is as wide as a horizontal scroll thumb plus 2.
// With a thumb of 17 and a client 200 wide it covers x from 181 to 200, or 0 to 19 with
// WS_EX_LEFTSCROLLBAR.
CRect CExtComboBox::GetDropButtonRect() const
{
    CRect client;
    GetClientRect(&client);
    int width = ::GetSystemMetrics(SM_CXHTHUMB) + 2;
    if (GetExStyle() & WS_EX_LEFTSCROLLBAR)
        client.right = client.left + width;
    else
        client.left = client.right - width;
    return client;
}

void CExtComboBox::PaintComboFrame(bool pushed, bool hover, CDC* pDC)
{
    if (GetSafeHwnd() == NULL)
        return;
    CClientDC clientDC(this);
    CDC& dc = pDC != NULL ? *pDC : clientDC;
    CRect client;
    GetClientRect(&client);
    // While an animation runs, its frame stands for the whole look, so nothing below may draw over
    // it.
    if (GetClientTimer(this) != 0 && PaintAnimationFrame(dc))
        return;
    DWORD style = GetStyle();
    if ((style & 0x3) == CBS_SIMPLE)
        return;
    bool enabled = IsWindowEnabled() != FALSE;
    bool framePushed = enabled && (pushed || GetDroppedState());
    bool cursorOver = IsCursorOver();
    // With the pointer elsewhere the focus keeps the highlight; under the pointer, only the hover
    // argument of an enabled combo gives it.
    bool highlighted = (hover && enabled) || (!cursorOver && IsFocusWithin());
    if (ExtGetPopupSeam().isMenuTracking())
        highlighted = false;
    COLORREF back = ThemeBackColor();
    CRect button = GetDropButtonRect();
    dc.FillSolidRect(&button, back);
    if (!enabled && (style & 0x3) == CBS_DROPDOWN && m_wndInnerEdit.GetSafeHwnd() != NULL)
    {
        CRect edit;
        m_wndInnerEdit.GetWindowRect(&edit);
        ScreenToClient(&edit);
        edit.InflateRect(1, 1);
        CBrush brush(back);
        dc.FrameRect(&edit, &brush);
    }
    CExtPaintManager::ComboFramePaintRec rec(this, client, highlighted, framePushed, enabled,
                                             (GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0);
    g_PaintManagerHolder->PaintComboFrame(dc, rec);

    // These bits sum up the look: focus with the pointer over the combo, for example, gives 0x02 |
    // 0x04 = 0x06. Only a value that differs from the last one starts an animation, so repeated
    // paints of one look don't restart it.
    DWORD state = ((m_nState & STATE_LBUTTON_DOWN) ? 0x01 : 0) | (cursorOver ? 0x02 : 0) |
                  (IsFocusWithin() ? 0x04 : 0) | (pushed ? 0x08 : 0);
    if (state != m_nLastAnimationState)
    {
        // The new look becomes the second frame; with a first one it animates.
        bool hadFrame = !GetFrameBitmap(true).IsEmpty();
        if (!IsAnimationLocked())
            StartAnimationFromDC(dc, client, hadFrame, 0);
        // Recorded even while animation is locked, so a change made then doesn't animate later.
        m_nLastAnimationState = state;
    }
}

void CExtComboBox::PaintInto(CDC& dc, const CRect& client)
{
    // Calling the default procedure directly passes by this class's handlers, so OnPaint isn't
    // entered again; the system combo draws into the DC given in wParam.
    CComboBox::DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
    if ((GetStyle() & 0x3) == CBS_SIMPLE)
    {
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        if (!(pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(true, dc, this)))
            dc.FillSolidRect(&client, pm->GetColor(1000, this));
    }
    PaintComboFrame(GetDroppedState() != FALSE, IsCursorOver(), &dc);
}

void CExtComboBox::OnPaint()
{
    const DWORD edges = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    if (GetExStyle() & edges)
        ModifyStyleEx(edges, 0, SWP_FRAMECHANGED);
    DWORD style = GetStyle();
    if ((style & 0x3) == CBS_DROPDOWNLIST && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0)
    {
        // Default runs the system's own paint cycle on the window, so the frame then goes on a
        // client DC instead of the memory DC.
        Default();
        PaintComboFrame(GetDroppedState() != FALSE, IsCursorOver(), NULL);
        return;
    }
    CPaintDC paint(this);
    CExtPaintManager::ExcludeChildAreas(paint.GetSafeHdc(), m_hWnd);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC mem(&paint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    PaintInto(mem, client);
}

void CExtComboBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HOVER)
    {
        if (!OnAnimationTimer((UINT)nIDEvent))
            CExtComboBoxBase::OnTimer(nIDEvent);
        return;
    }
    bool dropped = GetDroppedState() != FALSE;
    // A press that began on the combo ends the polling until the next mouse move restarts it;
    // clearing STATE_HOT lets the hover look be painted afresh after the release.
    if (::GetKeyState(VK_LBUTTON) < 0 && (m_nState & STATE_LBUTTON_DOWN))
    {
        KillTimer(TIMER_HOVER);
        if (m_nState & STATE_HOT)
        {
            PaintComboFrame(dropped, IsCursorOver(), NULL);
            m_nState &= ~STATE_HOT;
        }
    }
    else if (IsCursorOver() || IsFocusWithin())
    {
        if ((m_nState & STATE_HOT) == 0)
        {
            m_nState |= STATE_HOT;
            PaintComboFrame(dropped, true, NULL);
        }
    }
    else
    {
        KillTimer(TIMER_HOVER);
        if (m_nState & STATE_HOT)
        {
            PaintComboFrame(false, false, NULL);
            m_nState &= ~STATE_HOT;
        }
    }
}

BOOL CExtComboBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (message == WM_MOUSEMOVE && nHitTest != HTNOWHERE)
    {
        // No WM_SETCURSOR arrives once the pointer has left, so a 10 ms timer watches for that.
        // Setting the same timer again only restarts it, and the direct OnTimer call shows the
        // hover look without waiting for a tick.
        SetTimer(TIMER_HOVER, 10, NULL);
        OnTimer(TIMER_HOVER);
    }
    return CExtComboBoxBase::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CExtComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP)
        Invalidate();
    return CExtComboBoxBase::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CExtComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        m_nState |= STATE_LBUTTON_DOWN;
        break;
    case WM_LBUTTONUP:
        m_nState &= ~STATE_LBUTTON_DOWN;
        Invalidate();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    {
        // The base class goes first so that the repaint follows the completed focus change.
        LRESULT result = CExtComboBoxBase::WindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CDC* dc = CDC::FromHandle((HDC)wParam);
        CRect client;
        GetClientRect(&client);
        {
            CExtMemoryDC mem(dc, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
            PaintInto(mem, client);
        }
        if (lParam & PRF_CLIENT)
            CExtPaintManager::PrintChildren(m_hWnd, message, (HDC)wParam, lParam);
        return TRUE;
    }
    default:
        break;
    }
    return CExtComboBoxBase::WindowProc(message, wParam, lParam);
}
