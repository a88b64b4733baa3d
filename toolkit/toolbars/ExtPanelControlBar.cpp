// The panel bar: its size from the child and margins, the child's place,
// and the background painted around the child.
#include <algorithm>

#include "ExtPanelControlBar.h"

#include "PaintManager.h"

// Sizes a docking bar from its first child window plus margins, keeps that child at the margin
// corner and paints the background around it. The layout entry points end in CalcLayoutSize, which
// asks CalcPanelSize for the child's current window size plus margins and adds the bar's own edges
// and gripper. Size and position changes lead to RepositionChild, which moves the child without
// resizing it, so the size flows only from child to bar.
IMPLEMENT_DYNCREATE(CExtPanelControlBar, CExtToolControlBar)

BEGIN_MESSAGE_MAP(CExtPanelControlBar, CExtToolControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CExtPanelControlBar::CExtPanelControlBar() : m_rcMargins(5, 5, 5, 5)
{
    m_nOptions |= kOptPanelLayout;
    m_dwBarFlags &= ~kInPanelsMenu;
    // The child keeps the size its maker gave it: the bar only moves it.
    m_nTrackFlags &= ~kTrackFitChild;
}

CExtPanelControlBar::~CExtPanelControlBar() {}

void CExtPanelControlBar::GetMargins(CRect& margins) const
{
    margins = m_rcMargins;
}

void CExtPanelControlBar::GetChildSize(CSize& size) const
{
    // Zeroed first, so a bar with no window or no child measures as its margins alone: 10 by 10
    // with the default 5s.
    size = CSize(0, 0);
    CWnd* child = GetSafeHwnd() != NULL ? GetWindow(GW_CHILD) : NULL;
    if (child == NULL || child->GetSafeHwnd() == NULL)
        return;
    CRect rc;
    child->GetWindowRect(&rc);
    size = rc.Size();
}

void CExtPanelControlBar::CalcChildSizeWithMargins(CSize& size) const
{
    GetChildSize(size);
    size.cx += m_rcMargins.left + m_rcMargins.right;
    size.cy += m_rcMargins.top + m_rcMargins.bottom;
}

void CExtPanelControlBar::CalcPanelSize(CSize& size, bool) const
{
    CalcChildSizeWithMargins(size);
}

CSize CExtPanelControlBar::CalcLayoutSize(int, DWORD)
{
    const bool floating = IsFloating();
    CSize size(0, 0);
    if (!floating)
    {
        size += CSize(2, 2);
        bool atTop = false;
        if (IsBarWithGripper(&atTop))
        {
            const CRect grip = GetGripRect();
            (atTop ? size.cy : size.cx) += atTop ? grip.Height() : grip.Width();
        }
    }
    // A bar in a dialog has no dock bar: its orientation style alone does not dock it.
    const bool docked = !floating && m_pDockBar != NULL;
    const bool horz = docked && IsDockedHorizontally(), vert = docked && IsDockedVertically();
    if (horz || vert || floating)
    {
        CSize panel;
        CalcPanelSize(panel, !floating);
        size += panel;
        // The sizes are stored before the extra 4 below. A 200 by 100 child with margins of 5
        // gives 210 by 110 floating; docked horizontally with a 10 wide side gripper it stores 222
        // by 112.
        if (floating)
            m_sizeFloated = size;
        else if (vert)
            m_nDockedVertThickness = size.cx, m_nDockedVertLength = size.cy;
        else
            m_nDockedHorzLength = size.cx, m_nDockedHorzThickness = size.cy;
    }
    else
        size += CSize(20, 20); // in a dialog
    // Without a dock site the 4 goes to the height only when docked horizontally. A dialog bar
    // without a gripper gets 2 + 20 + 4 = 26 by 22.
    if (m_pDockSite == NULL)
        (horz ? size.cy : size.cx) += 4;
    return size;
}

CSize CExtPanelControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    const CSize size = CalcLayoutSize(-1, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
    // Moves and sizes nothing; SWP_FRAMECHANGED makes Windows recalculate the non-client area for
    // the present dock state.
    if (GetSafeHwnd() != NULL && IsWindowVisible())
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return size;
}

CSize CExtPanelControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // Only a plain docked query takes the fixed path with its frame refresh; CalcLayoutSize
    // ignores the length and mode.
    if (nLength == -1 && (nMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0)
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayoutSize(nLength, nMode);
}

int CExtPanelControlBar::GetMinWidth() const
{
    CSize size;
    CalcPanelSize(size, true);
    return size.cx;
}

int CExtPanelControlBar::GetMinHeight() const
{
    CSize size;
    CalcPanelSize(size, true);
    return size.cy;
}

CSize CExtPanelControlBar::GetMinFloatingSize() const
{
    CSize size;
    CalcPanelSize(size, false);
    return size;
}

CSize CExtPanelControlBar::GetMinDockedSize(bool) const
{
    CSize size;
    CalcPanelSize(size, true);
    return size;
}

void CExtPanelControlBar::RepositionChild(bool bRedraw)
{
    CWnd* child = GetSafeHwnd() != NULL ? GetWindow(GW_CHILD) : NULL;
    if (child == NULL)
        return;
    CRect client, rc;
    GetClientRect(&client);
    const CPoint corner(client.left + m_rcMargins.left, client.top + m_rcMargins.top);
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Both points are in client coordinates. Stopping here spares a move and repaint when OnSize
    // and OnWindowPosChanged both call in.
    if (rc.TopLeft() == corner)
        return;
    child->MoveWindow(corner.x, corner.y, rc.Width(), rc.Height(), bRedraw);
}

void CExtPanelControlBar::OnSize(UINT nType, int cx, int cy)
{
    CExtToolControlBar::OnSize(nType, cx, cy);
    RepositionChild(true);
}

void CExtPanelControlBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CExtToolControlBar::OnWindowPosChanged(lpwndpos);
    RepositionChild(true);
}

void CExtPanelControlBar::OnSetFocus(CWnd* pOldWnd)
{
    CExtControlBar::OnSetFocus(pOldWnd);
    CWnd* child = GetWindow(GW_CHILD);
    if (child != NULL)
        child->SetFocus();
}

void CExtPanelControlBar::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&paintDC);
    CBitmap bitmap;
    // Made from the paint DC, because a new memory DC is monochrome; an empty client area still
    // asks for 1 by 1.
    bitmap.CreateCompatibleBitmap(&paintDC, std::max<int>(client.Width(), 1), std::max<int>(client.Height(), 1));
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    CWnd* child = GetWindow(GW_CHILD);
    CRect childRect;
    if (child != NULL)
    {
        child->GetWindowRect(&childRect);
        ScreenToClient(&childRect);
        // Clips only the screen DC: the background is drawn whole in memory, but the copy leaves
        // the child's pixels alone.
        paintDC.ExcludeClipRect(&childRect);
    }
    CExtPaintManager* pm = GetPaintManager();
    if (!(pm->IsInheritedBackgroundEnabledFor(this) && pm->PaintBarAreaBackground(true, mem, this)))
        mem.FillSolidRect(&client, pm->GetColor(1000, this));
    paintDC.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    if (child != NULL)
        paintDC.SelectClipRgn(NULL);
    // The bitmap is destroyed before the memory DC, being declared after it, so it must be
    // deselected first.
    mem.SelectObject(oldBitmap);
}
