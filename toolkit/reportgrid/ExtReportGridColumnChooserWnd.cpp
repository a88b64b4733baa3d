// The column chooser, its floating frame and its category combo box.
#include "ExtReportGridColumnChooserWnd.h"

#include <afxpriv.h>

#include <algorithm>
#include <vector>

#include "ExtGridInputUtil.h"
#include "ExtReportGridColumnDrag.h"
#include "ExtReportGridGroupAreaWnd.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"

// Lets the user pick hidden report columns from a list and drag them back into the grid. The combo
// box reads its selected category and has the chooser reload; the chooser asks the grid for
// matching columns and shows copies of them as rows. A press on a row finds the live column by
// name and category, runs the modal drag and hands the drop to the grid as an activation or a new
// sort order. When docked, chooser and combo box each cut a strip from the rectangle the layout
// passes round. The grid points back at all three windows, and each clears that pointer as it
// goes.
IMPLEMENT_DYNAMIC(CExtReportGridColumnChooserWnd, CExtGridWnd)
IMPLEMENT_DYNAMIC(CExtReportGridColumnChooserMiniFrameWnd, CMiniFrameWnd)
IMPLEMENT_DYNAMIC(CExtReportGridCategoryComboBox, CExtComboBox)

namespace
{
const TCHAR kFrameClass[] = _T("Calvadi-ColumnChooser-MiniFrame");
// The live column behind the dragged row, not the row's copy. It is set only around the modal loop
// in TrackRowDrag, where a non-null value refuses a second drag from any chooser in the process.
CExtReportGridColumn* g_pDraggedRow = NULL;
} // namespace

// --- chooser ---------------------------------------------------------------------------

CExtReportGridColumnChooserWnd::CExtReportGridColumnChooserWnd(CExtReportGridWnd* pGrid)
    : m_pGrid(pGrid), m_nExtents{150, 150, 150, 150}, m_nDockPosition(DOCK_FLOATING)
{
}

// The grid's pointer is cleared only if it still names this object, so destroying an older chooser
// cannot wipe out the pointer to a newer one.
CExtReportGridColumnChooserWnd::~CExtReportGridColumnChooserWnd()
{
    if (m_pGrid != NULL && m_pGrid->m_pColumnChooser == this)
        m_pGrid->m_pColumnChooser = NULL;
}

CExtReportGridColumn* CExtReportGridColumnChooserWnd::GetDraggedRow()
{
    return g_pDraggedRow;
}

bool CExtReportGridColumnChooserWnd::CreateChooser()
{
    if (m_pGrid == NULL || m_pGrid->GetSafeHwnd() == NULL)
        return false;
    // The window starts hidden and with an empty rectangle; placing and showing it is a separate
    // step.
    if (!CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), 0x46010000 & ~WS_VISIBLE, CRect(0, 0, 0, 0), m_pGrid,
                  7000))
        return false;
    // As a control parent, the grid lets dialog keyboard navigation step into its child windows,
    // the chooser among them.
    m_pGrid->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    ModifyScrollItemStyle(0x404, 0, false);
    ModifyScrollItemStyleEx(0x2000000, 0, false);
    ModifyGridStyle(0, 0x081E0090, false);
    if (!m_wndScrollBarV.Create(0x50000005, CRect(0, 0, 0, 0), this, AFX_IDW_VSCROLL_FIRST))
        return false;
    // The one column that holds the rows. Reload adds rows only and relies on this column being
    // there.
    InsertColumns(0, 1, false);
    return true;
}

CScrollBar* CExtReportGridColumnChooserWnd::GetScrollBarCtrl(int nBar) const
{
    // The answer is also null until the bar's window exists, so a call during creation finds no
    // bar.
    if (nBar != SB_VERT || m_wndScrollBarV.GetSafeHwnd() == NULL)
        return NULL;
    return const_cast<CExtScrollBar*>(&m_wndScrollBarV);
}

void CExtReportGridColumnChooserWnd::PostNcDestroy()
{
    // The window owns the object, so it must be allocated with new, and no member may be touched
    // after this line.
    delete this;
}

// The order is left, top, right, bottom; the WM_SIZEPARENT branch indexes the array the same way.
void CExtReportGridColumnChooserWnd::GetDockedExtents(INT& l, INT& t, INT& r, INT& b) const
{
    l = m_nExtents[0], t = m_nExtents[1], r = m_nExtents[2], b = m_nExtents[3];
}

void CExtReportGridColumnChooserWnd::SetDockedExtents(INT l, INT t, INT r, INT b)
{
    const INT values[4] = {l, t, r, b};
    // Sizes of zero or less are stored as 1: (0, -5, 80, 200) becomes 1, 1, 80, 200. Nothing is
    // laid out here, so a new size shows at the next layout pass.
    for (int i = 0; i < 4; i++)
        m_nExtents[i] = values[i] <= 0 ? 1 : values[i];
}

void CExtReportGridColumnChooserWnd::SetDockPosition(INT nId)
{
    if (nId == m_nDockPosition)
        return;
    // Stored before placing, so that a layout run from there already sees the new side in
    // WM_SIZEPARENT.
    m_nDockPosition = nId;
    if (m_pGrid != NULL)
        m_pGrid->PlaceColumnChooser();
}

void CExtReportGridColumnChooserWnd::Reload(LPCTSTR sCategory)
{
    if (GetSafeHwnd() == NULL)
        return;
    // The old rows go even when the category is null, which leaves the chooser empty and lets the
    // hint text show.
    RemoveRows(0, CExtGridWnd::GetRowCount(), false);
    std::vector<CExtReportGridColumn*> columns;
    if (sCategory != NULL && m_pGrid != NULL)
    {
        CTypedPtrArray<CPtrArray, CExtReportGridColumn*> arr;
        m_pGrid->CollectColumns(sCategory, arr, false, true);
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            columns.push_back(arr[i]);
    }
    // The comparison is case-sensitive, and the stable sort keeps columns of equal name in the
    // order the grid delivered them.
    std::stable_sort(columns.begin(), columns.end(),
                     [](CExtReportGridColumn* a, CExtReportGridColumn* b)
                     { return a->GetName().Compare(b->GetName()) < 0; });
    if (!columns.empty() && InsertRows(0, (LONG)columns.size(), false))
        for (LONG i = 0; i < (LONG)columns.size(); i++)
        {
            CExtGridCell* pCell = GetCell(0, i, 0, 0, RUNTIME_CLASS(CExtReportGridColumn));
            CExtReportGridColumn* pCopy = dynamic_cast<CExtReportGridColumn*>(pCell);
            if (pCopy == NULL)
                continue;
            pCopy->CopyFrom(*columns[i]);
            // Cleared after CopyFrom, so the copy has no owner whatever was copied. A row
            // therefore cannot call back into the grid, and TrackRowDrag has to look up the live
            // column.
            pCopy->SetOwner(NULL);
            pCopy->ModifyStyle(0, 0x100000);
        }
    // Scroll range and picture are brought up to date once, after all rows are in place.
    UpdateScrollBars();
    Invalidate();
}

void CExtReportGridColumnChooserWnd::PaintBackground(CDC& dc, bool focused)
{
    CRect rc;
    GetClientRect(&rc);
    // The button-face colour goes down first and shows wherever the base painting leaves the area
    // untouched.
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    CExtGridWnd::PaintBackground(dc, focused);
}

void CExtReportGridColumnChooserWnd::PaintForeground(CDC& dc, bool focused)
{
    CExtGridWnd::PaintForeground(dc, focused);
    if (CExtGridWnd::GetRowCount() > 0 || m_pGrid == NULL)
        return;
    CRect rc = GetContentRect();
    // With five pixels off each side, a content area of 10 pixels or less in either direction has
    // no room left and the hint is skipped.
    rc.DeflateRect(5, 5);
    if (rc.IsRectEmpty())
        return;
    // Mode, colour and font are restored after the text, because the device context belongs to the
    // caller.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOld = dc.SetTextColor(g_PaintManagerHolder->GetColor(16));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), GetItemFont());
    dc.DrawText(m_pGrid->GetEmptyChooserText(), &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
}

LRESULT CExtReportGridColumnChooserWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asks for the content of the drag image. PaintImage declines unless the running drag started
    // from this window, and the message then goes on to the base class.
    if (message == CExtContentExpandWnd::g_nMsgPaintItemContent && CExtReportGridColumnDrag::PaintImage(m_hWnd, wParam))
        return 1;
    switch (message)
    {
    case WM_SIZE:
    {
        // The single column spans the content width.
        LRESULT lResult = CExtGridWnd::WindowProc(message, wParam, lParam);
        // The base class has handled the new size by now, so GetContentRect measures the current
        // area. The width stays at least 1 even when the window shrinks to nothing.
        CExtGridCell* pHeader = GetCell(0, 0, 0, -1);
        if (pHeader != NULL)
            pHeader->SetExtent(std::max<LONG>(1, GetContentRect().Width()), 0);
        return lResult;
    }
    case WM_SIZEPARENT:
    {
        AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
        // A floating or hidden chooser leaves the layout rectangle untouched, so the windows laid
        // out after it get the full space.
        if (pLayout == NULL || m_nDockPosition == DOCK_FLOATING || (GetStyle() & WS_VISIBLE) == 0)
            return 0;
        CRect rc(pLayout->rect);
        switch (m_nDockPosition)
        {
        case DOCK_TOP:
            // The strip takes its extent but no more than is left, and the remainder goes to the
            // next window. With 100 pixels left and an extent of 150, the strip gets 100 and the
            // rest is empty.
            rc.bottom = std::min<LONG>(rc.bottom, rc.top + m_nExtents[1]);
            pLayout->rect.top = rc.bottom;
            break;
        case DOCK_LEFT:
            rc.right = std::min<LONG>(rc.right, rc.left + m_nExtents[0]);
            pLayout->rect.left = rc.right;
            break;
        case DOCK_RIGHT:
            rc.left = std::max<LONG>(rc.left, rc.right - m_nExtents[2]);
            pLayout->rect.right = rc.left;
            break;
        // Handles the bottom side and also any identifier that is not one of the other four.
        default:
            rc.top = std::max<LONG>(rc.top, rc.bottom - m_nExtents[3]);
            pLayout->rect.bottom = rc.top;
            break;
        }
        AfxRepositionWindow(pLayout, m_hWnd, &rc);
        return 0;
    }
    case WM_COMMAND:
        // Only an accepted selection in the grid's own category box reloads the rows; other
        // commands go on to the base class.
        if (HIWORD(wParam) == CBN_SELENDOK && m_pGrid != NULL && m_pGrid->m_pCategoryComboBox != NULL &&
            (HWND)lParam == m_pGrid->m_pCategoryComboBox->GetSafeHwnd())
        {
            m_pGrid->m_pCategoryComboBox->ReloadChooser();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    {
        CPoint pt(zvgrid::MessagePoint(lParam));
        CExtGridHitTestInfo hit(pt);
        HitTest(hit, false, false);
        // Only a press inside a data cell, away from its edges, starts a drag. The base class does
        // not see that press, while the others reach it as usual.
        if (hit.IsDataCellHit() && hit.m_nColNo == 0 && hit.m_nRowNo >= 0 &&
            (hit.m_dwAreaFlags & CExtGridHitTestInfo::EDGE_MASK) == 0)
        {
            TrackRowDrag(hit.m_nRowNo, pt, hit.m_rcItem);
            return 0;
        }
        break;
    }
    }
    return CExtGridWnd::WindowProc(message, wParam, lParam);
}

void CExtReportGridColumnChooserWnd::TrackRowDrag(LONG nRow, CPoint ptPress, const CRect& rcCell)
{
    CExtReportGridColumn* pCopy = dynamic_cast<CExtReportGridColumn*>(GetCell(0, nRow));
    CExtReportGridWnd* pGrid = m_pGrid;
    // The modal loop dispatches messages, so a nested press could arrive here while a drag still
    // runs; the g_pDraggedRow test turns it away.
    if (pGrid == NULL || pGrid->GetSafeHwnd() == NULL || g_pDraggedRow != NULL || pCopy == NULL ||
        !pCopy->IsDraggable())
        return;
    // The row is only a copy made by the last Reload. If the grid no longer has a column of that
    // name and category, no drag starts.
    CExtReportGridColumn* pColumn = pGrid->FindColumn(pCopy->GetName(), pCopy->GetCategory());
    if (pColumn == NULL)
        return;
    // With the group area hidden the pointer is null, which leaves the header as the only drop
    // target.
    CExtReportGridGroupAreaWnd* pArea = pGrid->IsGroupAreaVisible() ? pGrid->GetGroupArea() : NULL;
    // Either window can be destroyed while the loop dispatches messages, and the chooser object
    // goes with its window. The handles are kept in locals because members could not be read
    // afterwards.
    const HWND hChooser = m_hWnd, hGrid = pGrid->GetSafeHwnd();
    // The image is as wide as the column would be in the header, centred on the mouse.
    INT nWidth = 0;
    pColumn->GetExtent(nWidth, 0);
    CSize sizeChip;
    nWidth = std::max<INT>(nWidth, pColumn->MeasureGroupChip(sizeChip).cx);
    // Taking half the width off the left and adding the full width back keeps odd widths exact: a
    // press at 100 with width 75 gives 63 to 138.
    CRect rcImage(ptPress.x - nWidth / 2, rcCell.top, ptPress.x - nWidth / 2 + nWidth, rcCell.bottom);
    g_pDraggedRow = pColumn;
    CExtReportGridColumnDrag drag(*pGrid, *this, *pColumn, pArea);
    const CExtReportGridColumnDrag::Result result = drag.Run(ptPress, rcImage);
    // Called before the drop is applied, so the image, the marker and the capture are gone before
    // the grid changes.
    drag.Finish();
    g_pDraggedRow = NULL;
    if (!::IsWindow(hChooser) || !::IsWindow(hGrid))
        return;
    // A key withdraws a header drop; an area drop still happens.
    if (drag.m_target == CExtReportGridColumnDrag::kHeaderTarget && result == CExtReportGridColumnDrag::kDropped)
        pGrid->ActivateColumn(pColumn->GetName(), pColumn->GetCategory(), true,
                              CExtReportGridColumnDrag::HeaderDropIndex(drag.m_htHeader), true);
    else if (drag.m_target == CExtReportGridColumnDrag::kAreaTarget)
    {
        // The drop edits a copy of the live order, and the grid receives the finished result in
        // one call.
        CExtReportGridSortOrder copy(pGrid->GetSortOrder());
        CExtReportGridColumnDrag::InsertGroupLevel(copy, pColumn, drag.m_nAreaIndex);
        pGrid->SetSortOrder(copy, true, true);
    }
    // The calls into the grid may have taken the chooser down, so its handle is tested again
    // before its members are used.
    if (::IsWindow(hChooser))
    {
        ClearSelection();
        Invalidate();
    }
}

// --- floating frame --------------------------------------------------------------------

bool CExtReportGridColumnChooserMiniFrameWnd::CreateFrame(bool bVisible)
{
    WNDCLASS wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    // The class is registered on first use; later calls in the same module find it and skip this.
    if (!::GetClassInfo(hInst, kFrameClass, &wc))
    {
        wc.style = 0x480B;
        // MFC subclasses the window during CreateEx, so messages still reach WindowProc first.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = kFrameClass;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    // The two styles differ only in the WS_VISIBLE bit.
    const DWORD dwStyle = bVisible ? 0x96CC0000 : 0x86CC0000;
    if (!CWnd::CreateEx(0, kFrameClass, m_pGrid->GetChooserCaption(), dwStyle, 200, 200, 200, 300,
                        m_pGrid->GetSafeHwnd(), NULL))
        return false;
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    // Runs backwards because deleting by position shifts the entries behind it. Separators and
    // submenus match none of the three commands, so they go too.
    if (pSysMenu != NULL)
        for (int i = pSysMenu->GetMenuItemCount() - 1; i >= 0; i--)
        {
            const UINT nId = pSysMenu->GetMenuItemID(i);
            if (nId != SC_SIZE && nId != SC_MOVE && nId != SC_CLOSE)
                pSysMenu->DeleteMenu(i, MF_BYPOSITION);
        }
    return true;
}

// Stretches the first child over the client area, which assumes the chooser is the frame's only
// child. Without a child, as while the frame is being created, it does nothing.
void CExtReportGridColumnChooserMiniFrameWnd::LayoutChooser()
{
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    pChild->MoveWindow(&rc);
}

void CExtReportGridColumnChooserMiniFrameWnd::PostNcDestroy()
{
    if (m_pGrid != NULL && m_pGrid->m_pChooserFrame == this)
        m_pGrid->m_pChooserFrame = NULL;
    delete this;
}

LRESULT CExtReportGridColumnChooserMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        // Closing only hides the chooser.
        if (m_pGrid != NULL)
            m_pGrid->ShowColumnChooser(false);
        return 0;
    case WM_SIZE:
    {
        LRESULT lResult = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        LayoutChooser();
        return lResult;
    }
    case WM_NCHITTEST:
        // Bypasses the mini frame's own hit testing, so caption and borders respond as Windows
        // defines them for the window style.
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// --- category combo box ------------------------------------------------------------------

CExtReportGridCategoryComboBox::~CExtReportGridCategoryComboBox()
{
    if (m_pGrid != NULL && m_pGrid->m_pCategoryComboBox == this)
        m_pGrid->m_pCategoryComboBox = NULL;
}

void CExtReportGridCategoryComboBox::PostNcDestroy()
{
    delete this;
}

void CExtReportGridCategoryComboBox::ReloadChooser()
{
    if (m_pGrid == NULL || m_pGrid->m_pColumnChooser == NULL || GetSafeHwnd() == NULL)
        return;
    const int nSel = GetCurSel();
    CString sCategory;
    if (GetCount() > 0 && nSel >= 0)
        GetLBText(nSel, sCategory);
    // No selection passes NULL and empties the chooser, while a selected empty string is passed on
    // as a category of its own.
    m_pGrid->m_pColumnChooser->Reload(GetCount() > 0 && nSel >= 0 ? (LPCTSTR)sCategory : NULL);
}

LRESULT CExtReportGridCategoryComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZEPARENT)
    {
        AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
        if (pLayout == NULL || (GetStyle() & WS_VISIBLE) == 0)
            return 0;
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CRect rc(pLayout->rect);
        rc.bottom = std::min<LONG>(rc.bottom, rc.top + rcWnd.Height());
        // The layout gives up only the visible height, although the window is positioned with room
        // for its list. A box 21 high at the top lets the next window start at 21, while its own
        // rectangle reaches 400.
        pLayout->rect.top = rc.bottom;
        // The drop-down height stays 400 below the edit part.
        CRect rcDrop = rc;
        rcDrop.bottom = rc.top + 400;
        AfxRepositionWindow(pLayout, m_hWnd, &rcDrop);
        return 0;
    }
    return CExtComboBox::WindowProc(message, wParam, lParam);
}
