// The container's inner dock bar: collecting its visible rows, handing out
// the client area pixel by pixel, and dissolving the container when one
// bar or none is left.
#include "ExtDynControlBar.h"

#include "BarsInternal.h"

#include <algorithm>

using namespace ExtBars;

// ---------------------------------------------------------------------------
// The distribution, free of windows

void ExtDynLayout::DistributeThickness(std::vector<Row>& rows, int nAcross)
{
    // Empty rows count as zero here and get nothing below. Units are handed out one at a time from
    // the first row on, so earlier rows take the odd remainder: rows of 40 and 60 over an nAcross
    // of 103 give d = 3 and end as 42 and 61.
    int nSum = 0;
    for (const Row& r : rows)
        nSum += r.bars.empty() ? 0 : r.nThickness;
    int d = std::abs(nSum - nAcross);
    const int s = nSum < nAcross ? 1 : -1;
    while (d > 0)
    {
        // Ends the loop when a whole round changed nothing; with only empty rows d would otherwise
        // stay positive forever.
        bool bChanged = false;
        for (Row& r : rows)
        {
            if (d == 0)
                break;
            // Growing has no upper limit. When shrinking, a row drops out at its minimum while the
            // others go on giving.
            if (r.bars.empty() || (s < 0 && r.nThickness <= r.nMinThickness))
                continue;
            r.nThickness += s;
            d--;
            bChanged = true;
        }
        if (!bChanged)
            break; // every row at its minimum: the rest stays uncovered
    }
}

namespace
{

// One pass over a row; true when bars were skipped as frozen.
bool LengthPass(ExtDynLayout::Row& row, int& d, int s, bool bSkipFrozen)
{
    // d is a reference and keeps what this pass could not hand out, so that a second pass can go
    // on from there.
    bool bSkipped = false;
    while (d > 0)
    {
        int nConsidered = 0, nStuck = 0;
        for (ExtDynLayout::Bar& b : row.bars)
        {
            if (d == 0)
                break;
            if (bSkipFrozen && b.bFrozen)
            {
                bSkipped = true;
                continue;
            }
            nConsidered++;
            if (s > 0)
                b.nLength++, d--;
            else if (b.nLength > b.nMinLength)
                b.nLength--, d--;
            else
            {
                // A bar that came in below its minimum is lifted to it without charging d, so the
                // row may end longer than the space given.
                b.nLength = b.nMinLength;
                nStuck++;
            }
        }
        // No bar can change any more: all were skipped as frozen, or all that were considered are
        // at their minimum. Growing bars never count as stuck.
        if (nConsidered == 0 || nStuck == nConsidered)
            break;
    }
    return bSkipped;
}

} // namespace

// A frozen bar keeps its length while the others can absorb the difference. Bars of 100 (frozen)
// and 50, both with minimum 40, over an nAlong of 130 leave d = 20: the first pass takes 10 from
// the second bar, the second pass takes the other 10 from the frozen one, giving 90 and 40.
void ExtDynLayout::DistributeLengths(Row& row, int nAlong)
{
    int nTotal = 0;
    for (const Bar& b : row.bars)
        nTotal += b.nLength;
    int d = std::abs(nTotal - nAlong);
    const int s = nTotal < nAlong ? 1 : -1;
    // A row of one bar has nobody to give way to it.
    bool bSkipFrozen = row.bars.size() > 1;
    if (LengthPass(row, d, s, bSkipFrozen) && d > 0)
        LengthPass(row, d, s, false);
    for (Bar& b : row.bars)
        b.bFrozen = false;
}

// ---------------------------------------------------------------------------
// The dock bar

IMPLEMENT_DYNCREATE(CExtDockDynBar, CExtDockBar)

BEGIN_MESSAGE_MAP(CExtDockDynBar, CExtDockBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CExtDockDynBar::CExtDockDynBar(UINT nCircleNo) : CExtDockBar(nCircleNo), m_nDynFlags(0)
{
    // MFC deletes such a bar together with its window, so no member may be touched once the window
    // is destroyed.
    m_bAutoDelete = TRUE;
}

// The orientation comes from the control id alone. Any other id, or no window yet, counts as
// vertical rows.
bool CExtDockDynBar::IsHorzRows() const
{
    UINT nID = m_hWnd != NULL ? (UINT)GetDlgCtrlID() : 0;
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
}

CExtDynControlBar* CExtDockDynBar::GetContainer() const
{
    return m_hWnd != NULL ? DYNAMIC_DOWNCAST(CExtDynControlBar, GetParent()) : NULL;
}

void CExtDockDynBar::LeaveFrameBarList()
{
    // The bit is set only after a real removal. While the dock site is null or does not list this
    // bar, it stays clear and the next call tries again.
    if (m_nDynFlags & 1)
        return;
    CFrameWnd* pSite = m_pDockSite;
    POSITION pos = pSite != NULL ? pSite->m_listControlBars.Find(this) : NULL;
    if (pos == NULL)
        return;
    // The frame's own layout pass must never take it for a frame dock bar.
    pSite->m_listControlBars.RemoveAt(pos);
    m_nDynFlags |= 1;
}

void CExtDockDynBar::OnSize(UINT nType, int cx, int cy)
{
    CExtDockBar::OnSize(nType, cx, cy);
    LeaveFrameBarList();
}

void CExtDockDynBar::CollectVisibleLayout(VisibleLayout& layout)
{
    // Resets the result first, because the rows and sums below are only added to.
    layout = VisibleLayout();
    const bool bHorz = IsHorzRows();
    const INT_PTR nCount = m_arrBars.GetSize();
    // Entry 0 of an MFC dock bar array is the leading NULL; the rows start at 1.
    for (INT_PTR i = 1; i < nCount; i++)
    {
        void* p = m_arrBars[i];
        if (p == NULL)
        {
            if (i == nCount - 1)
                break;
            // Several separators in a row, or a row whose bars are all hidden, share one empty
            // item. An empty item can still remain at the end, so later loops have to skip rows
            // without bars.
            if (layout.m_arrRows.empty() || !layout.m_arrRows.back()->m_arrBars.empty())
                layout.m_arrRows.push_back(std::make_unique<VisibleLayoutItem_t>());
            continue;
        }
        // The array also holds entries that are no bar pointers, so each one is tested before it
        // is cast.
        CExtControlBar* pBar = IsBarEntry(p) ? AsExtBar((CControlBar*)p) : NULL;
        if (pBar == NULL || !pBar->IsVisible())
            continue;
        if (layout.m_arrRows.empty())
            layout.m_arrRows.push_back(std::make_unique<VisibleLayoutItem_t>());
        layout.m_arrRows.back()->m_arrBars.push_back(pBar);
        layout.m_nBarCount++;
    }
    for (auto& row : layout.m_arrRows)
    {
        if (row->m_arrBars.empty())
            continue;
        // The first bar speaks for the whole row; DistributeLayout writes one common thickness to
        // all bars of a row.
        row->m_nThickness = RowThickness(row->m_arrBars[0], bHorz);
        row->m_nMinThickness = INT_MAX;
        for (CExtControlBar* pBar : row->m_arrBars)
        {
            row->m_nMinThickness = std::min(row->m_nMinThickness, bHorz ? pBar->GetMinHeight() : pBar->GetMinWidth());
            row->m_nTotalLength += RowLength(pBar, bHorz);
            row->m_nMinLength += MinRowLength(pBar, bHorz);
        }
        layout.m_nSumThickness += row->m_nThickness;
        layout.m_nSumMinThickness += row->m_nMinThickness;
        layout.m_nMaxMinLength = std::max(layout.m_nMaxMinLength, row->m_nMinLength);
    }
}

void CExtDockDynBar::DistributeLayout(VisibleLayout& layout)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // With no client area the distribution would shrink the stored sizes down to their minimums.
    // Leaving early keeps them for the time when there is room again.
    if (rcClient.Width() <= 0 || rcClient.Height() <= 0)
        return;
    const bool bHorz = IsHorzRows();
    const int nAcross = bHorz ? rcClient.Height() : rcClient.Width();
    const int nAlong = bHorz ? rcClient.Width() : rcClient.Height();

    // rows runs parallel to layout.m_arrRows, bars included: the same r and b mean the same bar in
    // both. The arithmetic works on these copies and is written back below.
    std::vector<ExtDynLayout::Row> rows(layout.m_arrRows.size());
    for (size_t r = 0; r < rows.size(); r++)
    {
        const VisibleLayoutItem_t& item = *layout.m_arrRows[r];
        rows[r].nThickness = item.m_nThickness;
        rows[r].nMinThickness = item.m_nMinThickness;
        for (CExtControlBar* pBar : item.m_arrBars)
            rows[r].bars.push_back({RowLength(pBar, bHorz), MinRowLength(pBar, bHorz), pBar->IsRowSizeFrozen()});
    }
    ExtDynLayout::DistributeThickness(rows, nAcross);
    for (ExtDynLayout::Row& row : rows)
        if (!row.bars.empty())
            ExtDynLayout::DistributeLengths(row, nAlong);

    HDWP hDWP = ::BeginDeferWindowPos(std::max(1, layout.m_nBarCount));
    // The pen moves by a bar's length within a row, then back to zero and on by the row's
    // thickness. With horizontal rows of 30 and 40 the second row starts at (0, 30).
    CPoint pen(0, 0);
    std::vector<CExtControlBar*> moved;
    for (size_t r = 0; r < rows.size(); r++)
    {
        const VisibleLayoutItem_t& item = *layout.m_arrRows[r];
        if (item.m_arrBars.empty())
            continue;
        for (size_t b = 0; b < item.m_arrBars.size(); b++)
        {
            CExtControlBar* pBar = item.m_arrBars[b];
            // RowLength and RowThickness return references into the bar's docked sizes. They must
            // be written before size is built, which reads the same members.
            RowLength(pBar, bHorz) = rows[r].bars[b].nLength;
            RowThickness(pBar, bHorz) = rows[r].nThickness;
            CSize size = bHorz ? CSize(pBar->m_nDockedHorzLength, pBar->m_nDockedHorzThickness)
                               : CSize(pBar->m_nDockedVertThickness, pBar->m_nDockedVertLength);
            const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
            // A failed DeferWindowPos returns NULL; this bar and the following ones are then moved
            // directly.
            if (hDWP != NULL)
                hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, NULL, pen.x, pen.y, size.cx, size.cy, nFlags);
            if (hDWP == NULL)
                pBar->MoveWindow(pen.x, pen.y, size.cx, size.cy, TRUE);
            (bHorz ? pen.x : pen.y) += bHorz ? size.cx : size.cy;
            moved.push_back(pBar);
        }
        if (bHorz)
            pen = CPoint(0, pen.y + rows[r].nThickness);
        else
            pen = CPoint(pen.x + rows[r].nThickness, 0);
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    // This has to wait until the batch has been carried out, since only then do the client
    // rectangles show the new sizes.
    for (CExtControlBar* pBar : moved)
    {
        if (pBar->m_hWnd == NULL)
            continue;
        // Freezing holds for one distribution; the next one treats the bar like its neighbours.
        pBar->SetRowSizeFrozen(false);
        CRect rc;
        pBar->GetClientRect(&rc);
        pBar->FitChildWindow(rc.Width(), rc.Height(), true);
    }
}

// The answer is the current window size, not a wished one: this bar fills the space it was given
// and arranges its rows inside it. Without bStretch nothing is moved.
CSize CExtDockDynBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    VisibleLayout layout;
    CollectVisibleLayout(layout);
    CRect rc;
    GetWindowRect(&rc);
    if (!layout.IsEmpty() && bStretch && rc.Width() > 0 && rc.Height() > 0)
        DistributeLayout(layout);
    return rc.Size();
}

void CExtDockDynBar::RecalcNestedLayout()
{
    if (m_bLockedRelayout || m_bInNestedRecalc || m_hWnd == NULL)
        return;
    // Moving the bars may ask for a layout again; the flag turns such nested calls away.
    m_bInNestedRecalc = true;
    CalcFixedLayout(TRUE, IsHorzRows());
    m_bInNestedRecalc = false;
    CExtDockBar::RecalcNestedLayout();
}

CWnd* CExtDockDynBar::GetAutoHideArea() const
{
    CExtDynControlBar* pContainer = GetContainer();
    CExtDockBar* pOuter = pContainer != NULL ? DYNAMIC_DOWNCAST(CExtDockBar, pContainer->m_pDockBar) : NULL;
    return pOuter != NULL ? pOuter->GetAutoHideArea() : NULL;
}

// The lock is a plain flag, not a counter, so one unlock ends any number of locks. While it is
// set, RecalcNestedLayout and OptimizeContainers return at once.
void CExtDockDynBar::LockRelayout(bool bLock)
{
    m_bLockedRelayout = bLock;
    CExtDynControlBar* pContainer = GetContainer();
    CExtDockBar* pOuter = pContainer != NULL ? DYNAMIC_DOWNCAST(CExtDockBar, pContainer->m_pDockBar) : NULL;
    if (pOuter != NULL)
        pOuter->LockRelayout(bLock);
}

void CExtDockDynBar::CollectBars(ExtControlBarArray_t& arr)
{
    // Hidden bars are included, unlike in CollectVisibleLayout, and arr is appended to without
    // being cleared.
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        CExtControlBar* pBar = IsBarEntry(p) ? AsExtBar((CControlBar*)p) : NULL;
        if (pBar != NULL)
            arr.Add(pBar);
    }
}

void CExtDockDynBar::DropContainer()
{
    CExtDynControlBar* pContainer = GetContainer();
    if (pContainer == NULL)
        return;
    // Everything needed later is copied into locals now, because the container and this object may
    // be gone before the end of the method.
    CDockBar* pOuter = pContainer->m_pDockBar;
    CFrameWnd* pSite = pContainer->m_pDockSite;
    bool bDocked = pOuter != NULL && !pOuter->m_bFloating;
    HWND hContainer = pContainer->m_hWnd;
    // From here on GetAutoHideArea and LockRelayout no longer reach the outer dock bar through the
    // container.
    pContainer->m_pDockBar = NULL;
    LeaveFrameBarList();
    if (pSite != NULL)
    {
        POSITION pos = pSite->m_listControlBars.Find(pContainer);
        if (pos != NULL)
            pSite->m_listControlBars.RemoveAt(pos);
    }
    // A floating frame left empty goes here, and the container with it.
    if (pOuter != NULL)
        pOuter->CDockBar::RemoveControlBar(pContainer, -1, 0);
    // The removal above may have destroyed the container already, so the handle saved earlier is
    // tested instead of reading it from the object.
    if (IsLive(hContainer, pContainer))
        pContainer->DestroyWindow(); // deletes the container and this dock bar
    // Only locals are used here, as this object may have been deleted.
    if (bDocked && pSite != NULL && pSite->m_hWnd != NULL)
        pSite->DelayRecalcLayout(TRUE);
}

// Puts pBar into the container's entry, parent and rectangle. The caller has to make sure that the
// container and its outer dock bar exist.
void CExtDockDynBar::ReplaceContainerBy(CControlBar* pBar)
{
    CExtDynControlBar* pContainer = GetContainer();
    CDockBar* pOuter = pContainer->m_pDockBar;
    INT_PTR nPos = pOuter->FindBar(pContainer);
    if (nPos <= 0)
        return; // the container is not where it claims to be: change nothing
    CRect rc;
    pContainer->GetWindowRect(&rc);
    pOuter->ScreenToClient(&rc);
    CExtControlBar* pExt = AsExtBar(pBar);
    if (pExt != NULL)
        pExt->m_nTrackFlags |= CExtControlBar::kTrackDocking;
    // A one for one exchange: the separators around the entry stay, so the neighbours keep their
    // rows.
    pOuter->m_arrBars[nPos] = pBar;
    pBar->m_pDockBar = pOuter;
    if (IsResizableExtBar(pBar))
    {
        // The outer dock bar decides which pair of sizes counts. A container of 300 by 200 gives
        // length 300 and thickness 200 in a horizontal dock bar, thickness 300 and length 200 in a
        // vertical one.
        DWORD dwAlign = pOuter->GetBarStyle() & CBRS_ALIGN_ANY;
        if (dwAlign & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
            pExt->m_nDockedHorzLength = rc.Width(), pExt->m_nDockedHorzThickness = rc.Height();
        else
            pExt->m_nDockedVertThickness = rc.Width(), pExt->m_nDockedVertLength = rc.Height();
        pBar->SetBarStyle((pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (pContainer->GetBarStyle() & CBRS_ALIGN_ANY) |
                          CBRS_BORDER_ANY);
    }
    // Only the leading NULL remains, so this dock bar no longer knows pBar when it is destroyed.
    m_arrBars.RemoveAll();
    m_arrBars.Add(NULL);
    // The parent changes first, because rc is in client coordinates of pOuter.
    pBar->SetParent(pOuter);
    pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (pExt != NULL)
        pExt->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
    // The container no longer holds pBar: destroying it must not take it along.
    pContainer->m_pDockBar = pOuter;
}

void CExtDockDynBar::OptimizeContainers()
{
    if (m_bLockedRelayout || m_hWnd == NULL)
        return;
    CExtDynControlBar* pContainer = GetContainer();
    if (pContainer == NULL)
        return;
    // The two counts decide the outcome: several bars, or one beside placeholders, go to the base
    // class; placeholders alone keep the container; a single bar takes its place; with nothing at
    // all it is dropped.
    int nBars = 0, nHolders = 0;
    CControlBar* pOnly = NULL;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        if (p == NULL)
            continue;
        if (IsBarEntry(p))
            nBars++, pOnly = (CControlBar*)p;
        else
            nHolders++;
    }
    if (nBars > 1 || (nBars == 1 && nHolders > 0))
    {
        CExtDockBar::OptimizeContainers();
        return;
    }
    if (nBars == 0 && nHolders > 0)
        return;
    // The floating frame is looked up while the container still exists.
    CMiniFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniFrameWnd, pContainer->GetParentFrame());
    if (pMini != NULL)
        pMini->DelayRecalcLayout(TRUE);
    CDockBar* pOuter = pContainer->m_pDockBar;
    HWND hOuter = pOuter != NULL ? pOuter->m_hWnd : NULL;
    if (nBars == 1 && pOuter != NULL)
        ReplaceContainerBy(pOnly);
    // Touch nothing of the container or this dock bar after this call.
    DropContainer();
    CExtDockBar* pOuterExt = DYNAMIC_DOWNCAST(CExtDockBar, pOuter);
    if (pOuterExt != NULL && IsLive(hOuter, pOuterExt))
        pOuterExt->RecalcNestedLayout();
}
