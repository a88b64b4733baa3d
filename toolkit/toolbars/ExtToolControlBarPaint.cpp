// CExtToolControlBar: painting the buttons, separators and customization
// marks through one memory DC, and the row strips of floating bars.
#include "ExtToolControlBar.h"

#include <algorithm>

#include "ExtCustomizeSite.h"
#include "ExtMenuControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

namespace
{
// Excludes the visible child windows (hosted controls) from the DC.
void ExcludeChildren(CWnd& bar, CDC& dc)
{
    // Walks the direct children only, since GW_HWNDNEXT moves between siblings. A hidden child is
    // skipped, so the bar still paints the area under it.
    for (CWnd* child = bar.GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT))
    {
        if (!child->IsWindowVisible())
            continue;
        CRect rc;
        child->GetWindowRect(&rc);
        // ExcludeClipRect takes logical coordinates, so the DC must have its origin at the bar's
        // client corner.
        bar.ScreenToClient(&rc);
        dc.ExcludeClipRect(&rc);
    }
}
} // namespace

void CExtToolControlBar::DoPaint(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    // The clip is cut on the target DC before the memory DC is built on it, so nothing that
    // reaches the target can overdraw a hosted control.
    ExcludeChildren(*this, *pDC);
    CExtPaintManager* pm = GetPaintManager();
    CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    PaintBackground(dc);
    dc.SetTextColor(pm->GetColor(1015, this));
    dc.SetBkMode(TRANSPARENT);
    const bool horz = IsHorzLayout();
    CFont* oldFont = dc.SelectObject(GetBarFont(horz));
    // With no array and a DC, CalcRowRects paints the row strips instead of collecting them. It
    // has to run after PaintBackground and before the buttons, which lie on top of the strips.
    CalcRowRects(NULL, &dc);
    const bool multi = IsMultiRowLayout();
    const int kind = GetWrapKind();
    const int gap = pm->GetBarLayoutGap(this);
    CExtBarButton* active = NULL;
    CExtCustomizeSite* site = GetBarCustomizeSite();
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (!b->IsVisible() || !IsShownInLayout(i) || !dc.RectVisible(&b->m_rc))
            continue;
        if (!b->IsSeparator())
        {
            b->Paint(dc);
            if (site != NULL && b->IsCustomizeActiveItem())
                active = b;
            continue;
        }
        CRect rc = b->Rect();
        // A line across a row for horizontal rows; a vertical bar gets a
        // horizontal line across its column, which stays visible.
        bool vertLine = horz;
        // A separator that ends a row becomes a line between two rows, spanning the whole client
        // area. On a horizontal bar with rc.bottom 24, gap 6 and a client width of 200, the line's
        // rectangle is (0, 24, 200, 30), and the trim below makes it (2, 24, 198, 30).
        if (b->IsWrap(kind) && (IsFloating() || multi))
        {
            // Without a gap there is no room between the rows, so no line is drawn.
            if (gap == 0)
                continue;
            vertLine = !vertLine;
            if (horz)
                rc = CRect(rcClient.left, rc.bottom, rcClient.right, rc.bottom + gap);
            else
                rc = CRect(rc.left - gap, rcClient.top, rc.left, rcClient.bottom);
            if (multi && m_pContentExpand != NULL && m_pContentExpand->IsVisible())
                (horz ? rc.right : rc.bottom) =
                    std::min<int>(horz ? rc.right : rc.bottom,
                                  (horz ? m_pContentExpand->Rect().left : m_pContentExpand->Rect().top) - 3);
        }
        // Trims 2 pixels from both ends of the line, along its length and not its thickness.
        if (vertLine)
            rc.DeflateRect(0, 2);
        else
            rc.DeflateRect(2, 0);
        pm->PaintSeparatorLine(dc, rc, vertLine, true, this);
    }
    if (m_pDropTargetButton != NULL && (m_nDropPos == -1 || m_nDropPos == 1))
        pm->PaintDropMarker(dc, m_pDropTargetButton->Rect(), m_nDropPos < 0, !horz);
    // One frame serves both cases, and the active customization item wins over the drag source.
    CExtBarButton* marked = active != NULL ? active : m_pDragSourceButton;
    if (marked != NULL)
        pm->PaintDragSourceRect(dc, marked->Rect());
    // The button whose menu is open for customizing is framed as well.
    CExtCustomizeCmdTreeNode* popupNode = site != NULL ? site->GetCustomizePopupNode() : NULL;
    // A null node ends the loop before its first pass. Only the first shown button with the node
    // is framed.
    for (int i = 0; popupNode != NULL && i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (!b->IsVisible() || !IsShownInLayout(i) || b->IsSeparator() || !dc.RectVisible(&b->m_rc) ||
            b->GetCmdNode() != popupNode)
            continue;
        pm->PaintDragSourceRect(dc, b->Rect());
        break;
    }
    // The bar's font must leave the DC before the DC is destroyed at the end of the scope.
    dc.SelectObject(oldFont);
}

// Works out one strip per row of buttons, appends the strips to rows if given and paints them if a
// DC is given. Returns false, doing neither, without a window or when the theme has no floating
// gradient.
bool CExtToolControlBar::CalcRowRects(CArray<CRect, CRect>* rows, CDC* pDC)
{
    CExtPaintManager* pm = GetPaintManager();
    if (GetSafeHwnd() == NULL || !pm->UsesFloatingBarGradient(this))
        return false;
    CRect client;
    GetClientRect(&client);
    const bool horz = IsHorzLayout();
    const int kind = GetWrapKind();
    // The bottom is a running maximum that is kept from row to row. With the client top at 0 and
    // buttons at 2 to 24 and 26 to 48, a wrap after the first row gives strips 0 to 24 and 25 to
    // 48.
    int rowIndex = 0, start = client.top, bottom = client.top;
    CRect row(client.left, start, client.right, start);
    auto close = [&]()
    {
        // A row without height is dropped and uses up no index, so a strip's index equals its
        // position in the array.
        if (row.bottom > row.top)
        {
            if (rows != NULL)
                rows->Add(row);
            if (pDC != NULL)
                pm->PaintToolbarRowBackground(*pDC, this, rowIndex, row);
            rowIndex++;
        }
        start = row.bottom + 1;
        row = CRect(client.left, start, client.right, start);
    };
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (!b->IsVisible() || b->IsHidden())
            continue;
        // Separators don't stretch a strip, but one that wraps still closes it below.
        if (!b->IsSeparator())
        {
            row.top = std::min<int>((int)row.top, (int)b->Rect().top);
            bottom = std::max<int>(bottom, (int)b->Rect().bottom);
            row.bottom = bottom;
        }
        // Only horizontal bars are split; a vertical bar gets a single strip around its buttons.
        if (horz && b->IsWrap(kind))
            close();
    }
    // The last row usually has no wrap after it and is closed here.
    close();
    return true;
}

CExtToolControlBar* CExtToolControlBar::FindHostingBar(HWND hWnd)
{
    // The search starts at the window itself, so a bar's own handle finds that bar. GetParent
    // returns the owner of a popup window, which is why the style test is needed to keep the climb
    // from leaving through a popup.
    for (HWND h = hWnd; h != NULL && ::IsWindow(h); h = ::GetParent(h))
    {
        // The permanent map yields only objects already attached to a handle. FromHandle could
        // make a temporary CWnd, whose run-time class would not be the bar's.
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd != NULL && wnd->IsKindOf(RUNTIME_CLASS(CExtToolControlBar)))
            return (CExtToolControlBar*)wnd;
        // The climb ends at the first top-level window.
        if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
            break;
    }
    return NULL;
}

// Paints the strips of the floating bar that hosts the child into the child's DC, lined up with
// the bar's own. False means that nothing was painted.
bool CExtToolControlBar::ToolBarRowQuery(CWnd* child, CDC& dc, bool bClientCoords)
{
    if (child == NULL || child->GetSafeHwnd() == NULL)
        return false;
    CExtToolControlBar* bar = FindHostingBar(child->m_hWnd);
    if (bar == NULL || !bar->IsFloating())
        return false;
    CArray<CRect, CRect> rows;
    if (!bar->CalcRowRects(&rows, NULL))
        return false;
    CRect rcChild;
    // The flag tells whether the DC's origin is the child's client corner or its window corner.
    if (bClientCoords)
        child->GetClientRect(&rcChild), child->ClientToScreen(&rcChild);
    else
        child->GetWindowRect(&rcChild);
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
    {
        CRect rc = rows[i];
        bar->ClientToScreen(&rc);
        // Moves the strip from screen to child coordinates: a strip at (100, 200) seen from a
        // child at (130, 204) starts at (-30, -4).
        rc.OffsetRect(-rcChild.TopLeft());
        if (dc.RectVisible(&rc))
            bar->GetPaintManager()->PaintToolbarRowBackground(dc, bar, (int)i, rc);
    }
    return true;
}

void CExtToolControlBar::PaintTrackedButtonInMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea,
                                                  int side)
{
    (void)side;
    g_bMenuTracking = true;
    // The cast from a void pointer adjusts nothing, so the cookie must have been made from a
    // CExtToolControlBar pointer.
    CExtToolControlBar* bar = (CExtToolControlBar*)cookie;
    if (::IsRectEmpty(&rcArea) || bar == NULL || bar->GetSafeHwnd() == NULL || menu.GetSafeHwnd() == NULL)
        return;
    CExtBarButton* button = bar->GetButtonPtr(bar->m_nBtnIdxMenuTracking);
    if (button == NULL)
        return;
    CExtPaintManager* pm = bar->GetPaintManager();
    if (pm == NULL)
        return;
    // Such a chevron draws its joint with the bar's background itself.
    if (button == bar->m_pContentExpand && !bar->IsKindOf(RUNTIME_CLASS(CExtMenuControlBar)) &&
        pm->IsInheritedBackgroundEnabled(bar) &&
        (!(bar->m_dwBarFlags & kNonFrameParent) || (bar->m_nOptions & kOptFramedLook) != 0) &&
        dc.GetDeviceCaps(BITSPIXEL) > 8)
        return;
    CPoint barOrigin(0, 0), menuOrigin(0, 0);
    bar->ClientToScreen(&barOrigin);
    menu.ClientToScreen(&menuOrigin);
    // Shifts the DC so that the button can paint with its bar coordinates. With the bar at screen
    // (100, 50) and the menu at (100, 74) the shift is (0, -24).
    const CPoint oldOrigin = dc.OffsetViewportOrg(barOrigin.x - menuOrigin.x, barOrigin.y - menuOrigin.y);
    const UINT style = button->GetStyle();
    const bool hover = button->IsHover();
    // Under its menu the button is neither hot nor pressed: the theme draws
    // the joint behind it.
    button->SetStyleForPaint(style & ~(CExtBarButton::kStylePressed | CExtBarButton::kStyleChecked | 0x2));
    button->SetHoverBit(false);
    // Set only around the two paint calls, and cleared before the button's hover bit and style are
    // put back.
    g_pBtnPaintedUnderMenu = button;
    pm->PaintTrackedButtonBackground(dc, button);
    button->Paint(dc);
    g_pBtnPaintedUnderMenu = NULL;
    button->SetHoverBit(hover);
    button->SetStyleForPaint(style);
    dc.SetViewportOrg(oldOrigin);
}
