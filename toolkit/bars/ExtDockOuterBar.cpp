// The outer dock bars' row layout: a row that does not fit is packed, then
// its bars shrink toward their minimum lengths (the lowest priority first),
// and only then wraps; preferred places and priorities live in each tool
// bar's OuterRowData. Also the row operations a dragged tool bar uses.
#include "ExtDockBar.h"

#include "BarsInternal.h"
#include "ExtCmdManager.h"
#include "PaintManager.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

IMPLEMENT_DYNAMIC(CExtDockOuterBar, CExtDockBar)

namespace
{

// Along the row ("near" and "far" edges) and across it, for both orientations.
inline LONG& Near(RECT& rc, bool bHorz)
{
    // Returning a reference lets callers assign an edge as well as read it. For a rectangle (10,
    // 20, 110, 50) the horizontal near and far edges are 10 and 110, the vertical ones 20 and 50.
    return bHorz ? rc.left : rc.top;
}
inline LONG& Far(RECT& rc, bool bHorz)
{
    return bHorz ? rc.right : rc.bottom;
}
inline int Len(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.right - rc.left : rc.bottom - rc.top;
}
inline int Thick(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.bottom - rc.top : rc.right - rc.left;
}
inline void ShiftAlong(RECT& rc, int d, bool bHorz)
{
    ::OffsetRect(&rc, bHorz ? d : 0, bHorz ? 0 : d);
}
inline int MinLen(const CExtDockOuterBar::OuterLayoutItemData& item, bool bHorz)
{
    return bHorz ? item.m_sizeMin.cx : item.m_sizeMin.cy;
}

CExtControlBar::OuterRowData* RowRecord(CControlBar* pBar)
{
    // The result is null for a bar that is no CExtControlBar or has no record. Such bars are laid
    // out too, but without priority or preferred place.
    CExtControlBar* p = AsExtBar(pBar);
    return p != NULL ? p->GetOuterRowData() : NULL;
}

} // namespace

BEGIN_MESSAGE_MAP(CExtDockOuterBar, CExtDockBar)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DISPLAYCHANGE()
    ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

void CExtDockOuterBar::MakeItem(CControlBar* pBar, bool bHorz, CSize sizeMax, OuterLayoutItemData& item)
{
    item.m_pBar = pBar;
    item.m_bVisible = pBar->IsVisible() != FALSE;
    CExtControlBar* pExt = AsExtBar(pBar);
    // This is the natural size, the upper limit for the preferred length later on. A bar in full
    // row mode takes the whole length of the dock bar instead.
    item.m_size = pBar->CalcDynamicLayout(-1, DockedLayoutMode(pBar->m_dwStyle));
    if (pExt != NULL && pExt->IsFullRowMode())
        (bHorz ? item.m_size.cx : item.m_size.cy) = bHorz ? sizeMax.cx : sizeMax.cy;
    CRect rcWnd, rcClient;
    pBar->GetWindowRect(&rcWnd);
    pBar->GetClientRect(&rcClient);
    // The minimum is the window frame plus what the bar itself asks for. A plain control bar adds
    // nothing, so it can be shrunk down to its frame.
    item.m_sizeMin = CSize(rcWnd.Width() - rcClient.Width(), rcWnd.Height() - rcClient.Height());
    if (pExt != NULL)
        item.m_sizeMin += pExt->GetMinDockedSize(bHorz);
    item.m_rcNew.SetRectEmpty();
    item.m_rcCurrent = WindowRectIn(pBar, this);
}

CSize CExtDockOuterBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    bool bH = bHorz != FALSE;
    // Following the MFC convention, a stretched bar reports 32767 along its direction. EndRow only
    // raises this value by a maximum, so it survives the layout.
    CSize sizeResult(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
    CSize sizeMax = GetMaxLayoutSize();
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    // A mere query opens no batch, because no window may move.
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pen(0, 0);
    OuterItemsArray_t row;
    // Runs one step past the end: the extra round acts as a separator and lays out the last row
    // even when the array has no closing NULL.
    for (INT_PTR n = 0; n <= m_arrBars.GetSize(); n++)
    {
        void* pEntry = n < m_arrBars.GetSize() ? m_arrBars[n] : NULL;
        if (pEntry == NULL)
        {
            if (row.GetSize() > 0)
                LayoutRow(sizeResult, sizeMax, pen, bH, layout, row);
            row.RemoveAll();
            continue;
        }
        // Placeholders and bars without a window take no space in the row.
        if (!IsBarEntry(pEntry) || ((CControlBar*)pEntry)->m_hWnd == NULL)
            continue;
        OuterLayoutItemData item;
        MakeItem((CControlBar*)pEntry, bH, sizeMax, item);
        row.Add(item);
    }
    return FinishLayout(layout, sizeResult, bStretch, bHorz);
}

// Closes a row and moves the pen to the start of the next one. A thickness of zero means that
// nothing was placed, so nothing changes. The result stays one pixel short of the pen: two rows of
// 26 move the pen to 26 and 52, while the result height becomes 25 and then 51.
void CExtDockBar::EndRow(int& nThickness, CSize& sizeResult, CPoint& ptPen, bool bHorz)
{
    if (nThickness == 0)
        return;
    if (bHorz)
    {
        ptPen.y += nThickness;
        sizeResult.cx = std::max(sizeResult.cx, ptPen.x);
        sizeResult.cy = std::max(sizeResult.cy, ptPen.y) - 1;
        ptPen.x = 0;
    }
    else
    {
        ptPen.x += nThickness;
        sizeResult.cx = std::max(sizeResult.cx, ptPen.x) - 1;
        sizeResult.cy = std::max(sizeResult.cy, ptPen.y);
        ptPen.y = 0;
    }
    // Cleared through the reference, so that the next row measures its own thickness.
    nThickness = 0;
}

// Places one array row, which may wrap into several. Natural sizes are laid along the pen, FitRow
// is called when a bar reaches the end, preferred places are applied if nothing wrapped, and
// windows move last. items comes back without hidden bars and with the new rectangles.
void CExtDockOuterBar::LayoutRow(CSize& sizeResult, CSize sizeMax, CPoint& ptPen, bool bHorz,
                                 AFX_SIZEPARENTPARAMS& layout, OuterItemsArray_t& items, int* pnRowCount, bool* pbFull)
{
    int L = bHorz ? sizeMax.cx : sizeMax.cy;
    if (pnRowCount != NULL)
        *pnRowCount = 1;
    if (pbFull != NULL)
        *pbFull = false;
    // The index stays put after a removal, since the next item moves into the gap. While
    // measuring, a pending show or hide must not be carried out.
    for (INT_PTR i = 0; i < items.GetSize();)
    {
        if (!items[i].m_bVisible)
        {
            if (!m_bMeasuringRow)
                items[i].m_pBar->RecalcDelayShow(&layout);
            items.RemoveAt(i);
        }
        else
        {
            items[i].m_rcCurrent = WindowRectIn(items[i].m_pBar, this);
            i++;
        }
    }
    if (items.GetSize() == 0)
        return;
    OrderArray_t order;
    // This also gives bars laid out for the first time their priority and preferred place, even
    // while only measuring.
    OrderRowItems(bHorz, order, items, true);

    INT_PTR nRowStart = 0;
    int nThick = 0;
    // Cleared as soon as a bar wraps or FitRow fails. Preferred places were recorded for a single
    // row and are then left alone.
    bool bNotWrapped = true, bPending = true;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
    {
        OuterLayoutItemData& item = items[i];
        item.m_rcNew = CRect(ptPen, item.m_size);
        // A bar standing farther along than the pen keeps its gap: with the pen at 100 and the bar
        // at 140 it starts at 140. In a floating dock bar the bars are packed together.
        if (Near(item.m_rcCurrent, bHorz) > Near(item.m_rcNew, bHorz) && !m_bFloating)
            ShiftAlong(item.m_rcNew, Near(item.m_rcCurrent, bHorz) - Near(item.m_rcNew, bHorz), bHorz);
        // A resizable bar never makes the row shrink or wrap here; it is cut at the far end below.
        if (Far(item.m_rcNew, bHorz) - L >= 0 && !IsResizableExtBar(item.m_pBar))
        {
            if (!FitRow(items, nRowStart, i, L, bHorz, bNotWrapped, pbFull))
            {
                if (pnRowCount != NULL)
                    ++*pnRowCount;
                if (pbFull != NULL)
                    *pbFull = true;
                // The finished row ends before item i, and nRowStart must still hold its first
                // bar.
                EqualizeRowThickness(bHorz, items, nRowStart, i - 1);
                nRowStart = i;
                bNotWrapped = false;
                bPending = false;
                // EndRow moves the pen, so the rectangle of the wrapped bar can be built only
                // afterwards.
                EndRow(nThick, sizeResult, ptPen, bHorz);
                item.m_rcNew = CRect(ptPen, item.m_size);
            }
            else
                bPending = true;
        }
        // The pen follows the item's rectangle and not its natural size, because FitRow may have
        // moved or shortened it.
        if (bHorz)
            ptPen.x = item.m_rcNew.right;
        else
            ptPen.y = item.m_rcNew.bottom;
        nThick = std::max(nThick, Thick(item.m_rcNew, bHorz));
    }
    if (bPending)
        EqualizeRowThickness(bHorz, items, nRowStart, items.GetSize() - 1);
    if (bNotWrapped)
    {
        // Back toward the places the user gave the bars, the lowest priority first.
        for (int nPass = 0; nPass < 2; nPass++)
        {
            // Running from the lowest priority to the highest lets the most important bar have the
            // last word. The first pass may push neighbours aside, the second only uses free gaps.
            for (INT_PTR k = order.GetSize() - 1; k >= 0; k--)
            {
                INT_PTR i = order[k];
                CExtControlBar::OuterRowData* pRec = RowRecord(items[i].m_pBar);
                if (pRec == NULL || pRec->m_nOrder == 0 || ::IsRectEmpty(&pRec->m_rcPreferred) ||
                    ::EqualRect(&pRec->m_rcPreferred, &items[i].m_rcNew))
                    continue;
                if (nPass == 0)
                    PushTowardPreferred(bHorz, items, i, *pRec, L);
                else
                    SlideTowardPreferred(bHorz, items, i, *pRec, L);
            }
        }
    }
    for (INT_PTR i = 0; i < items.GetSize(); i++)
    {
        OuterLayoutItemData& item = items[i];
        // What still sticks out is cut at L, but not below its minimum. With L = 800 and a minimum
        // of 80, a bar from 750 to 900 would keep 50, so it ends at 830.
        if (Far(item.m_rcNew, bHorz) > L)
        {
            Far(item.m_rcNew, bHorz) = L;
            if (Len(item.m_rcNew, bHorz) < MinLen(item, bHorz))
                Far(item.m_rcNew, bHorz) = Near(item.m_rcNew, bHorz) + MinLen(item, bHorz);
        }
        // A measuring call ends here for each bar: the rectangles are ready for the caller, and no
        // window has been touched.
        if (m_bMeasuringRow)
            continue;
        if (!m_bLayoutQuery && item.m_rcNew != item.m_rcCurrent)
        {
            AfxRepositionWindow(&layout, item.m_pBar->m_hWnd, &item.m_rcNew);
            // MFC keeps the last docked rectangle here and uses it when the bar is docked again.
            if (!m_bFloating && item.m_pBar->m_pDockContext != NULL)
                item.m_pBar->m_pDockContext->m_rectMRUDockPos = item.m_rcNew;
        }
        item.m_pBar->RecalcDelayShow(&layout);
    }
    EndRow(nThick, sizeResult, ptPen, bHorz);
}

// Tries to bring items nFirst to nLast within L, first by closing gaps, then by shrinking. It
// works on a copy, so after a failure the items are unchanged and the caller can wrap the last
// one.
bool CExtDockOuterBar::FitRow(OuterItemsArray_t& items, INT_PTR nFirst, INT_PTR nLast, int L, bool bHorz,
                              bool& bNotWrapped, bool* pbFull)
{
    if (nFirst < 0 || nLast >= items.GetSize() || nFirst > nLast)
        return false;
    std::vector<CRect> rc;
    for (INT_PTR i = nFirst; i <= nLast; i++)
        rc.push_back(items[i].m_rcNew);
    // S is the sum of the lengths and G the free space. With more than one bar G counts the gap
    // before the first, those between them and the rest up to L, which is negative on overflow;
    // together that is L - S.
    int S = 0, G = Near(rc[0], bHorz);
    for (size_t i = 0; i < rc.size(); i++)
    {
        S += Len(rc[i], bHorz);
        if (i > 0)
            G += Near(rc[i], bHorz) - Far(rc[i - 1], bHorz);
    }
    if (rc.size() > 1)
        G += L - Far(rc.back(), bHorz);
    bool bFits = false, bExact = false;
    int nLimit = L;
    if (G > 0)
    {
        // Close the gaps first, packing backward from the end of the row.
        std::vector<CRect> packed = rc;
        // Bars from 0 to 100 and 150 to 300 with L = 280 have G = 30. The last one moves back by
        // 20 to 130, the first is not reached and stays.
        for (size_t k = packed.size(); k-- > 0;)
        {
            int nOver = Far(packed[k], bHorz) - nLimit;
            if (nOver > 0)
                ShiftAlong(packed[k], -nOver, bHorz);
            nLimit = Near(packed[k], bHorz);
        }
        // A negative limit means that the first bar was pushed out before the start of the row, so
        // packing alone is not enough.
        if (nLimit >= 0)
        {
            rc = packed;
            bFits = true;
        }
    }
    if (!bFits)
    {
        int E = G > 0 ? S - L - G : S - L;
        if (E < 0)
            E = 0;
        nLimit = L;
        // Shrinking starts at the end of the row. Adjoining bars of 100, 120 and 80 with minimum
        // 40 and L = 250 have 50 too much: the last gives 40, the middle one 10, and the first
        // keeps its 100.
        for (size_t k = rc.size(); k-- > 0;)
        {
            int nCan = std::max(0, Len(rc[k], bHorz) - MinLen(items[nFirst + (INT_PTR)k], bHorz));
            int nGive = std::min(nCan, E);
            E -= nGive;
            int nNewLen = Len(rc[k], bHorz) - nGive;
            Far(rc[k], bHorz) = nLimit;
            Near(rc[k], bHorz) = nLimit - nNewLen;
            nLimit = Near(rc[k], bHorz);
        }
        // Even at their minimums the bars do not fit, so the caller has to wrap.
        if (E > 0 || nLimit < 0)
        {
            bNotWrapped = false;
            return false;
        }
        bFits = true;
        // The bars now fill the row from 0 to L, which lets length be traded between them without
        // changing the sum.
        bExact = nLimit == 0;
    }
    if (bExact && rc.size() > 1)
    {
        // A full row gives the bars of higher priority back their preferred length.
        for (size_t k = 0; k < rc.size(); k++)
            items[nFirst + (INT_PTR)k].m_rcNew = rc[k];
        OrderArray_t order;
        OrderRowItems(bHorz, order, items, false, nFirst, nLast);
        bool bChanged = false;
        // The order lists the highest priority first. The last entry has nobody behind it to take
        // from, so asking starts one before it; the highest asks last and can take from all
        // others.
        for (INT_PTR o = order.GetSize() - 2; o >= 0; o--)
        {
            OuterLayoutItemData& asking = items[order[o]];
            CExtControlBar::OuterRowData* pRec = RowRecord(asking.m_pBar);
            if (pRec == NULL || pRec->m_nOrder == 0)
                continue;
            int nPref = bHorz ? pRec->m_nPreferredWidth : pRec->m_nPreferredHeight;
            int nWant = nPref - Len(asking.m_rcNew, bHorz);
            if (nWant <= 0)
                continue;
            // The lowest priority gives first, down to its minimum. A bar of 60 that prefers 100
            // wants 40: a last bar of 80 with minimum 50 gives 30, the next one up the remaining
            // 10.
            for (INT_PTR g = order.GetSize() - 1; g > o && nWant > 0; g--)
            {
                OuterLayoutItemData& giver = items[order[g]];
                int nCan = std::max(0, Len(giver.m_rcNew, bHorz) - MinLen(giver, bHorz));
                int nGift = std::min(nCan, nWant);
                if (nGift <= 0)
                    continue;
                // Only far edges change here, so the bars may overlap or leave gaps until they are
                // lined up again below.
                Far(giver.m_rcNew, bHorz) -= nGift;
                Far(asking.m_rcNew, bHorz) += nGift;
                nWant -= nGift;
                bChanged = true;
            }
        }
        if (bChanged)
        {
            // Lines the bars up from 0 in row order. Since the gifts cancel out, the last one ends
            // at L again.
            int nPos = 0;
            for (INT_PTR i = nFirst; i <= nLast; i++)
            {
                ShiftAlong(items[i].m_rcNew, nPos - Near(items[i].m_rcNew, bHorz), bHorz);
                nPos = Far(items[i].m_rcNew, bHorz);
            }
        }
        for (size_t k = 0; k < rc.size(); k++)
            rc[k] = items[nFirst + (INT_PTR)k].m_rcNew;
    }
    for (size_t k = 0; k < rc.size(); k++)
        items[nFirst + (INT_PTR)k].m_rcNew = rc[k];
    // A value already set to true is kept, and a stretch in the middle of the items does not
    // count. Full means filled exactly by shrinking, or without gaps from 0 to at least L.
    if (pbFull != NULL && !*pbFull && (nFirst == 0 || nLast == items.GetSize() - 1))
    {
        bool bPacked = true;
        int nPos = 0;
        for (size_t k = 0; k < rc.size() && bPacked; k++)
        {
            bPacked = Near(rc[k], bHorz) == nPos;
            nPos = Far(rc[k], bHorz);
        }
        *pbFull = bExact || (bPacked && nPos >= L);
    }
    return true;
}

// Fills order with item indexes sorted by m_nOrder, where 1 is the highest priority and 0 means
// none given yet. With bAssign, missing values in the records are filled in; without it, bars
// lacking them go to the end.
void CExtDockOuterBar::OrderRowItems(bool bHorz, OrderArray_t& order, OuterItemsArray_t& items, bool bAssign,
                                     INT_PTR nFirst, INT_PTR nLast)
{
    order.RemoveAll();
    // A negative or too large nLast means up to the last item.
    if (nLast < 0 || nLast >= items.GetSize())
        nLast = items.GetSize() - 1;
    // New numbers start above the item count. With four items and nFirst 0 the first is 5, behind
    // the 1 to 4 that RaiseRowPriority gives a row of four.
    int nNext = (int)items.GetSize() + (int)nFirst + 1;
    auto orderOf = [&](INT_PTR i) -> int
    {
        CExtControlBar::OuterRowData* p = RowRecord(items[i].m_pBar);
        return p != NULL ? p->m_nOrder : 0;
    };
    for (INT_PTR i = nFirst; i <= nLast; i++)
    {
        CExtControlBar::OuterRowData* pRec = RowRecord(items[i].m_pBar);
        bool bAppend = pRec == NULL;
        if (pRec != NULL && pRec->m_nOrder == 0)
        {
            if (bAssign)
                pRec->m_nOrder = nNext++;
            else
                bAppend = true;
        }
        if (pRec != NULL && !bAppend && ::IsRectEmpty(&pRec->m_rcPreferred))
        {
            if (bAssign)
                pRec->m_rcPreferred = items[i].m_rcCurrent;
            else
                bAppend = true;
        }
        if (pRec != NULL && bAssign)
        {
            // The preferred length starts as the current one and is capped at the natural size, so
            // a bar whose content got smaller does not ask for room it cannot use.
            int& nPref = bHorz ? pRec->m_nPreferredWidth : pRec->m_nPreferredHeight;
            int nNatural = bHorz ? items[i].m_size.cx : items[i].m_size.cy;
            if (nPref == 0)
                nPref = Len(items[i].m_rcCurrent, bHorz);
            nPref = std::min(nPref, nNatural);
            pRec->m_bFresh = false;
        }
        if (bAppend)
        {
            order.Add(i);
            continue;
        }
        INT_PTR k = 0;
        // Inserts before the first larger or missing number. Equal numbers keep their order in the
        // row.
        for (; k < order.GetSize(); k++)
        {
            int o = orderOf(order[k]);
            if (o == 0 || RowRecord(items[order[k]].m_pBar) == NULL || o > pRec->m_nOrder)
                break;
        }
        order.InsertAt(k, i);
    }
}

// Gives the adjustable bars of a row the thickness of the thickest among them: 30 and 24 both
// become 30. The near edge across the row stays, and since the maximum comes from the bars
// themselves, the row does not get thicker. An empty range does nothing.
void CExtDockOuterBar::EqualizeRowThickness(bool bHorz, OuterItemsArray_t& items, INT_PTR nFirst, INT_PTR nLast)
{
    int nMax = 0, nCount = 0;
    for (INT_PTR i = std::max<INT_PTR>(0, nFirst); i <= nLast && i < items.GetSize(); i++)
    {
        CExtControlBar* p = AsExtBar(items[i].m_pBar);
        if (p == NULL || !p->IsRowThicknessAdjustable())
            continue;
        nMax = std::max(nMax, Thick(items[i].m_rcNew, bHorz));
        nCount++;
    }
    if (nCount < 2)
        return;
    for (INT_PTR i = std::max<INT_PTR>(0, nFirst); i <= nLast && i < items.GetSize(); i++)
    {
        CExtControlBar* p = AsExtBar(items[i].m_pBar);
        if (p == NULL || !p->IsRowThicknessAdjustable())
            continue;
        if (bHorz)
            items[i].m_rcNew.bottom = items[i].m_rcNew.top + nMax;
        else
            items[i].m_rcNew.right = items[i].m_rcNew.left + nMax;
    }
}

namespace
{

// Moves item i by d along the row, pushing neighbours when they are in the
// way; returns how far it actually moved.
int PushItem(bool bHorz, CExtDockOuterBar::OuterItemsArray_t& items, INT_PTR i, int d, int L)
{
    if (d == 0 || i < 0 || i >= items.GetSize())
        return 0;
    RECT& rc = items[i].m_rcNew;
    int nMoved;
    if (d < 0)
    {
        // The first bar measures its gap from the start of the row, the others from the end of
        // their predecessor. An overlap counts as no gap.
        int nGap = i > 0 ? Near(rc, bHorz) - Far(items[i - 1].m_rcNew, bHorz) : Near(rc, bHorz);
        nGap = std::max(0, nGap);
        // Where the gap is too small, the neighbour is asked to move by the rest. To move by -50
        // with a gap of 20 it is asked for -30; if it manages -10, the result is -30.
        if (-d <= nGap || i == 0)
            nMoved = -std::min(-d, nGap);
        else
            nMoved = -nGap + PushItem(bHorz, items, i - 1, d + nGap, L);
    }
    else
    {
        // The mirror image toward the far end, where L limits the last bar.
        INT_PTR nLastItem = items.GetSize() - 1;
        int nGap = i < nLastItem ? Near(items[i + 1].m_rcNew, bHorz) - Far(rc, bHorz) : L - Far(rc, bHorz);
        nGap = std::max(0, nGap);
        if (d <= nGap || i == nLastItem)
            nMoved = std::min(d, nGap);
        else
            nMoved = nGap + PushItem(bHorz, items, i + 1, d - nGap, L);
    }
    // The neighbours have moved already, so this shift only uses room that is free. The result has
    // the sign of d.
    ShiftAlong(rc, nMoved, bHorz);
    return nMoved;
}

} // namespace

void CExtDockOuterBar::PushTowardPreferred(bool bHorz, OuterItemsArray_t& items, INT_PTR nIndex,
                                           const CExtControlBar::OuterRowData& rec, int L)
{
    if (L <= 0)
        return;
    // A copy, because Near needs a rectangle it may write to and rec is const.
    RECT rcPref = rec.m_rcPreferred;
    int d = Near(rcPref, bHorz) - Near(items[nIndex].m_rcNew, bHorz);
    if (d != 0)
        PushItem(bHorz, items, nIndex, d, L);
}

// Unlike PushTowardPreferred this leaves the neighbours where they are and moves the bar by no
// more than the gap beside it.
void CExtDockOuterBar::SlideTowardPreferred(bool bHorz, OuterItemsArray_t& items, INT_PTR nIndex,
                                            const CExtControlBar::OuterRowData& rec, int L)
{
    if (L <= 0)
        return;
    RECT rcPref = rec.m_rcPreferred;
    RECT& rc = items[nIndex].m_rcNew;
    int d = Near(rcPref, bHorz) - Near(rc, bHorz);
    if (d == 0)
        return;
    INT_PTR nLastItem = items.GetSize() - 1;
    if (d < 0)
    {
        // The first bar does not move toward the start here; it is only pulled back when it lies
        // before it.
        if (nIndex == 0)
        {
            if (Near(rc, bHorz) < 0)
                ShiftAlong(rc, -Near(rc, bHorz), bHorz);
            return;
        }
        int nGap = std::max(0, (int)(Near(rc, bHorz) - Far(items[nIndex - 1].m_rcNew, bHorz)));
        ShiftAlong(rc, -std::min(-d, nGap), bHorz);
    }
    else
    {
        // Likewise the last bar is only pulled back when it ends beyond L.
        if (nIndex == nLastItem)
        {
            if (Far(rc, bHorz) > L)
                ShiftAlong(rc, L - Far(rc, bHorz), bHorz);
            return;
        }
        int nGap = std::max(0, (int)(Near(items[nIndex + 1].m_rcNew, bHorz) - Far(rc, bHorz)));
        ShiftAlong(rc, std::min(d, nGap), bHorz);
    }
}

// ---------------------------------------------------------------------------
// Row operations of dragged tool bars

void CExtDockBar::RaiseRowPriority(CControlBar* pBar)
{
    CExtControlBar* pExt = AsExtBar(pBar);
    if (pExt == NULL || pExt->GetOuterRowData() == NULL)
        return;
    ExtLibraryBarArray_t row;
    pExt->GetRowBars(row);
    // The dragged bar gets 1 before the others are moved back by one, so it is alone at the top.
    pExt->GetOuterRowData()->m_nOrder = 1;
    if (row.GetSize() <= 1)
        return;
    std::vector<CExtControlBar*> bars;
    int k = 0;
    // Bars without a number start here, meant to sort behind the ranked ones and in row order
    // among themselves.
    int nBase = 4 * (int)m_arrBars.GetSize();
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        CExtControlBar* p = AsExtBar(row[i]);
        if (p == NULL || p->GetOuterRowData() == NULL)
            continue;
        if (p != pExt)
        {
            int& nOrder = p->GetOuterRowData()->m_nOrder;
            nOrder = nOrder == 0 ? nBase + k++ : nOrder + 1;
        }
        bars.push_back(p);
    }
    // Numbers are then given out again without holes. If the dragged bar had 3 and the others 1
    // and 2, it ends with 1 and they follow with 2 and 3. Ties keep their row order.
    std::stable_sort(bars.begin(), bars.end(),
                     [](CExtControlBar* a, CExtControlBar* b)
                     { return a->GetOuterRowData()->m_nOrder < b->GetOuterRowData()->m_nOrder; });
    for (size_t i = 1; i < bars.size(); i++)
        bars[i]->GetOuterRowData()->m_nOrder = (int)i + 1;
}

bool CExtDockBar::SlideBarInRow(CControlBar* pBar, int nOffset, bool* pbFull)
{
    if (pbFull != NULL)
        *pbFull = false;
    CExtDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CExtDockOuterBar, this);
    // False means that nothing was done: no offset, a bar that is not in this dock bar, or a dock
    // bar of another kind.
    if (nOffset == 0 || pOuter == NULL || pBar == NULL || FindBar(pBar) <= 0)
        return false;
    return pOuter->SlideInRow(pBar, nOffset, pbFull);
}

// Builds fresh items from the array, so a change of order made there shows up in the next layout.
// False means that the row has no bar with a window.
bool CExtDockOuterBar::MakeRowItems(INT_PTR nPos, bool bHorz, CSize sizeMax, OuterItemsArray_t& items)
{
    items.RemoveAll();
    ExtLibraryBarArray_t row;
    CExtControlBar::GetRowControlBars(this, (int)nPos, row);
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        if (row[i]->m_hWnd == NULL)
            continue;
        OuterLayoutItemData item;
        MakeItem(row[i], bHorz, sizeMax, item);
        items.Add(item);
    }
    return items.GetSize() > 0;
}

void CExtDockOuterBar::LayoutRowAt(CControlBar* pBar, bool bMeasure, OuterItemsArray_t& items, int* pnRows,
                                   bool* pbFull)
{
    bool bHorz = IsHorizontal();
    CSize sizeMax = GetMaxLayoutSize();
    CExtControlBar* pExt = AsExtBar(pBar);
    CControlBar* pFirst = pExt != NULL ? pExt->FindRowEndBar(false) : NULL;
    if (!MakeRowItems(FindBar(pFirst != NULL ? pFirst : pBar), bHorz, sizeMax, items))
        return;
    CRect rcBar = WindowRectIn(pBar, this);
    // Along the row the pen starts at zero; across it, it starts where pBar stands now.
    CPoint pen = bHorz ? CPoint(0, rcBar.top) : CPoint(rcBar.left, 0);
    CSize sizeResult(0, 0);
    AFX_SIZEPARENTPARAMS layout = {};
    // A measuring call gets no batch, matching the flag that keeps LayoutRow from moving windows.
    layout.hDWP = bMeasure || m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)items.GetSize());
    m_bMeasuringRow = bMeasure;
    LayoutRow(sizeResult, sizeMax, pen, bHorz, layout, items, pnRows, pbFull);
    m_bMeasuringRow = false;
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

// Moves the preferred place by nOffset, measures the row without touching windows, decides from
// the result whether the bar passes a neighbour, and then lays the row out for real.
bool CExtDockOuterBar::SlideInRow(CControlBar* pBar, int nOffset, bool* pbFull)
{
    bool bHorz = IsHorizontal();
    CSize sizeMax = GetMaxLayoutSize();
    int nMax = bHorz ? sizeMax.cx : sizeMax.cy;
    CExtControlBar::OuterRowData* pRec = RowRecord(pBar);
    if (pRec != NULL)
    {
        if (::IsRectEmpty(&pRec->m_rcPreferred))
            pRec->m_rcPreferred = WindowRectIn(pBar, this);
        // The moved place is kept between 0 and nMax. With nMax = 900, a place from 700 to 850
        // moved by 100 would end at 950 and is set back to 750 to 900. One longer than nMax starts
        // at 0.
        ShiftAlong(pRec->m_rcPreferred, nOffset, bHorz);
        int nNear = Near(pRec->m_rcPreferred, bHorz);
        int nLen = Len(pRec->m_rcPreferred, bHorz);
        if (nNear < 0)
            ShiftAlong(pRec->m_rcPreferred, -nNear, bHorz);
        else if (nNear + nLen > nMax)
            ShiftAlong(pRec->m_rcPreferred, std::max(0, nMax - nLen) - nNear, bHorz);
    }
    OuterItemsArray_t items;
    int nRows = 1;
    bool bFull = false;
    LayoutRowAt(pBar, true, items, &nRows, &bFull);
    if (pbFull != NULL)
        *pbFull = bFull;
    if (m_bLayoutQuery)
        return true;
    // Stays -1 when the bar is hidden, because LayoutRow has removed it from the items.
    INT_PTR nDrag = -1;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
        if (items[i].m_pBar == pBar)
            nDrag = i;
    if (items.GetSize() > 1 && pRec != NULL && nDrag >= 0 && !KeepsPlaceInRow(items, nDrag, nOffset, nRows, bFull))
    {
        if (pRec->m_nOrder != 1)
            RaiseRowPriority(pBar);
        // The bar accepts its measured place as the preferred one, so the wish does not run ahead
        // of what the row allows.
        pRec->m_rcPreferred = items[nDrag].m_rcNew;
        SwapWithNeighbour(items, nDrag, nOffset);
    }
    // Builds the items again from the array, which brings a swap into effect; the measured
    // rectangles are replaced.
    LayoutRowAt(pBar, false, items, NULL, NULL);
    // Only bars that moved need their content again; the caller pumps the paints.
    for (INT_PTR i = 0; i < items.GetSize(); i++)
        if (items[i].m_pBar->m_hWnd != NULL && items[i].m_pBar->IsVisible() && items[i].m_rcNew != items[i].m_rcCurrent)
            items[i].m_pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_NOFRAME);
    return true;
}

// The measured row decides whether the dragged bar only moves toward its
// moved preferred place (true) or takes the new place and may pass a
// neighbour (false). In a full row, dragging changes its preferred length.
bool CExtDockOuterBar::KeepsPlaceInRow(OuterItemsArray_t& items, INT_PTR nDrag, int nOffset, int nRows, bool bFull)
{
    bool bHorz = IsHorizontal();
    INT_PTR nLastItem = items.GetSize() - 1;
    if (!bFull)
    {
        if (nRows > 1)
            return true;
        auto gapBefore = [&](INT_PTR i)
        { return Near(items[i].m_rcNew, bHorz) - (i > 0 ? Far(items[i - 1].m_rcNew, bHorz) : 0); };
        // Toward the start, any free space directly before the bar is enough to just move.
        if (nOffset < 0)
            return gapBefore(nDrag) > 0;
        if (nDrag == nLastItem)
            return true;
        // Toward the end, a gap anywhere behind the bar will do, because PushItem can pass the
        // movement on to it.
        for (INT_PTR i = nDrag + 1; i <= nLastItem; i++)
            if (gapBefore(i) > 0)
                return true;
        CRect rcClient;
        GetClientRect(&rcClient);
        return rcClient.IsRectEmpty() || Far(items[nLastItem].m_rcNew, bHorz) <= Far(rcClient, bHorz) - 1;
    }
    if (nRows > 1 || nDrag == 0)
        return false;
    OuterLayoutItemData& item = items[nDrag];
    CExtControlBar::OuterRowData* pRec = RowRecord(item.m_pBar);
    int nNatural = bHorz ? item.m_size.cx : item.m_size.cy;
    int nCur = Len(item.m_rcCurrent, bHorz);
    // Dragging toward the start lengthens the bar up to its natural size, dragging away shortens
    // it down to its minimum. With natural size 200, minimum 100 and current length 150, an offset
    // of -30 prefers 180 and one of 30 prefers 120.
    int nPrefNew = nOffset < 0 ? std::min(nNatural, nCur + std::min(nNatural - nCur, -nOffset))
                               : std::min(nNatural, nCur - std::min(nCur - MinLen(item, bHorz), nOffset));
    // FitRow hands out length by priority, so the dragged bar has to be first for its new
    // preferred length to count.
    if (pRec->m_nOrder != 1)
        RaiseRowPriority(item.m_pBar);
    int& nPref = bHorz ? pRec->m_nPreferredWidth : pRec->m_nPreferredHeight;
    // The length is already as wished, for example at its limit, so the caller may try to pass a
    // neighbour instead.
    if (nPref == nPrefNew)
        return false;
    nPref = nPrefNew;
    return true;
}

void CExtDockOuterBar::SwapWithNeighbour(OuterItemsArray_t& items, INT_PTR nDrag, int nOffset)
{
    bool bHorz = IsHorizontal();
    const RECT& rcDrag = items[nDrag].m_rcNew;
    if (nOffset > 0 && nDrag + 1 < items.GetSize())
    {
        const OuterLayoutItemData& next = items[nDrag + 1];
        CExtControlBar::OuterRowData* pNext = RowRecord(next.m_pBar);
        if (pNext == NULL)
            return;
        RECT rcPref = pNext->m_rcPreferred;
        RECT rcNext = next.m_rcNew;
        // Swaps when the neighbour prefers a place more than the dragged bar's length before its
        // own, or when the dragged bar reaches its far edge. With far edges at 200 and 260 an
        // offset of 59 is enough.
        if (Near(rcPref, bHorz) < Near(rcNext, bHorz) - Len(rcDrag, bHorz) ||
            Far(const_cast<RECT&>(rcDrag), bHorz) + nOffset + 1 >= Far(rcNext, bHorz))
            SwapBarsInRow(items, nDrag, nDrag + 1);
    }
    else if (nOffset < 0 && nDrag > 0)
    {
        const OuterLayoutItemData& prev = items[nDrag - 1];
        CExtControlBar::OuterRowData* pPrev = RowRecord(prev.m_pBar);
        if (pPrev == NULL)
            return;
        RECT rcPref = pPrev->m_rcPreferred;
        RECT rcPrev = prev.m_rcNew;
        RECT rcD = rcDrag;
        // The same toward the start: with near edges at 100 and 40 an offset of -59 swaps. It also
        // swaps when the neighbour prefers a place at or behind the near edge of the dragged bar.
        if (Near(rcPref, bHorz) >= Near(rcD, bHorz) || Near(rcD, bHorz) + nOffset - 1 <= Near(rcPrev, bHorz))
            SwapBarsInRow(items, nDrag - 1, nDrag);
    }
}

void CExtDockOuterBar::SwapBarsInRow(OuterItemsArray_t& items, INT_PTR i, INT_PTR j)
{
    if (i < 0 || j < 0 || i >= items.GetSize() || j >= items.GetSize() || i == j)
        return;
    // The array positions are looked up one by one, since other entries may lie between two
    // neighbouring items.
    INT_PTR nPosI = FindBar(items[i].m_pBar), nPosJ = FindBar(items[j].m_pBar);
    if (nPosI <= 0 || nPosJ <= 0)
        return;
    m_arrBars[nPosI] = items[j].m_pBar;
    m_arrBars[nPosJ] = items[i].m_pBar;
    // Moving item j to position i equals a swap only for direct neighbours with i before j, which
    // is how both callers pass them.
    OuterLayoutItemData item = items[j];
    items.RemoveAt(j);
    items.InsertAt(i, item);
    CheckArray();
}

bool CExtDockBar::MoveBarToRow(CControlBar* pBar, ExtLibraryBarArray_t& arrRowBars, int nOffset)
{
    if (pBar == NULL || arrRowBars.GetSize() == 0)
        return false;
    bool bHorz = IsHorizontal();
    // A toolkit bar counts with its minimum because the row layout can shrink it; other bars count
    // with their current length.
    auto need = [&](CControlBar* p)
    {
        CExtControlBar* e = AsExtBar(p);
        if (e != NULL)
        {
            CSize s = e->GetMinDockedSize(bHorz);
            return bHorz ? (int)s.cx : (int)s.cy;
        }
        return Len(WindowRectIn(p, this), bHorz);
    };
    int nOccupied = 0;
    for (INT_PTR i = 0; i < arrRowBars.GetSize(); i++)
        nOccupied += need(arrRowBars[i]);
    CRect rcClient;
    GetClientRect(&rcClient);
    // With a client length of 800 and 700 taken, a bar that needs 120 is refused.
    if (Len(rcClient, bHorz) - nOccupied < need(pBar))
        return false;
    CRect rc = WindowRectIn(pBar, this);
    // An offset beyond the start is cut so that the bar begins at 0.
    int nNewNear = std::max(0, (int)Near(rc, bHorz) + nOffset);
    ShiftAlong(rc, nNewNear - Near(rc, bHorz), bHorz);
    CControlBar* pCandidate = NULL;
    bool bAfter = false;
    // Looks for the bar to insert before, relying on the row being in order. A bar wholly behind
    // the dragged one is a candidate, one wholly before it only shows that there is something to
    // follow.
    for (INT_PTR i = 0; i < arrRowBars.GetSize(); i++)
    {
        CRect r = WindowRectIn(arrRowBars[i], this);
        if (Near(r, bHorz) >= Far(rc, bHorz))
        {
            if (pCandidate == NULL)
                pCandidate = arrRowBars[i];
            continue;
        }
        if (Far(r, bHorz) <= Near(rc, bHorz))
        {
            bAfter = true;
            continue;
        }
        // On overlap the middle decides: over a bar from 100 to 200, a dragged bar starting at 140
        // goes before it, one starting at 160 does not.
        if (Near(rc, bHorz) <= (Near(r, bHorz) + Far(r, bHorz)) / 2)
            pCandidate = arrRowBars[i];
        break;
    }
    // Nothing has been changed up to here, so a refusal leaves the array as it was.
    if (pCandidate == NULL && !bAfter)
        return false;
    // The old entry goes first, so the bar is not listed twice and the positions looked up below
    // already match the shortened array.
    INT_PTR nOld = FindBar(pBar);
    if (nOld > 0)
        RemoveEntry(nOld);
    CControlBar* pLast = arrRowBars[arrRowBars.GetSize() - 1];
    if (pCandidate != NULL)
    {
        CRect r = WindowRectIn(pCandidate, this);
        // Moves the bar back only if it starts behind the candidate, then aligns it with the row
        // across.
        ShiftAlong(rc, std::min(0, (int)(Near(r, bHorz) - Near(rc, bHorz))), bHorz);
        if (bHorz)
            rc.OffsetRect(0, r.top - rc.top);
        else
            rc.OffsetRect(r.left - rc.left, 0);
        m_arrBars.InsertAt(FindBar(pCandidate), pBar);
    }
    else
    {
        CRect r = WindowRectIn(pLast, this);
        // The opposite case: the bar moves forward only if it would start before the end of the
        // last one.
        ShiftAlong(rc, std::max(0, (int)(Far(r, bHorz) - Near(rc, bHorz))), bHorz);
        if (bHorz)
            rc.OffsetRect(0, r.top - rc.top);
        else
            rc.OffsetRect(r.left - rc.left, 0);
        m_arrBars.InsertAt(FindBar(pLast) + 1, pBar);
    }
    CheckArray();
    if (rc != WindowRectIn(pBar, this))
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    return true;
}

// ---------------------------------------------------------------------------
// Messages

void CExtDockOuterBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // In context help mode the double click is swallowed, not even passed to the base class.
    if (CExtControlBar::IsContextHelpMode(this))
        return;
    CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
    if (pSite == NULL)
    {
        CExtDockBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // A second double click while customizing is ignored.
    if (!pSite->IsCustomizeMode())
        pSite->DoCustomize();
}

void CExtDockOuterBar::OnSysColorChange()
{
    CDockBar::OnSysColorChange();
    // GetCurrentMessage returns the message being handled, so the relay gets its original
    // parameters.
    RelaySystemChange(this, GetCurrentMessage());
}

void CExtDockOuterBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CDockBar::OnSettingChange(uFlags, lpszSection);
    RelaySystemChange(this, GetCurrentMessage());
}

void CExtDockOuterBar::OnDisplayChange(UINT, int, int)
{
    // Default hands the current message on with its original parameters, which is why the
    // arguments stay unnamed.
    Default();
    RelaySystemChange(this, GetCurrentMessage());
}

LRESULT CExtDockOuterBar::OnThemeChanged()
{
    // The result is kept, so that the relay does not change what the sender gets back.
    LRESULT lResult = Default();
    RelaySystemChange(this, GetCurrentMessage());
    return lResult;
}
