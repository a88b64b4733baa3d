// A control bar's answers to the layout passes: its size in a dock row, the
// length distribution of a row of resizable bars, the frame's own layout
// pass, and the row walk the row queries share.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"

#include <algorithm>
#include <vector>

using namespace ExtBars;

namespace
{

int WindowExtent(CControlBar* pBar, bool bHorz)
{
    CRect rc;
    pBar->GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

// Hands out nDelta one pixel at a time over the row's resizable bars.
void DistributeRow(std::vector<CExtControlBar*>& resizable, int nDelta, int nThickness, bool bHorz)
{
    // Lengths must arrive at or above their minimum, as CalcDynamicLayout ensures. The loop ends
    // when nDelta is used up or no bar is left above its minimum; in the second case the rest of
    // nDelta stays undistributed.
    size_t nAtMin = 0;
    for (CExtControlBar* p : resizable)
        if (RowLength(p, bHorz) == MinRowLength(p, bHorz))
            nAtMin++;
    int nStep = nDelta > 0 ? 1 : -1;
    // Each pass moves at least one pixel while a bar is above its minimum, so this bound is ample
    // and serves to guarantee an end. For lengths 100, 100 and 30, the last at its minimum, a
    // delta of 5 gives 103, 102 and 30 in three passes.
    int nPassLimit = 2 * std::abs(nDelta);
    for (int nPass = 0; nDelta != 0 && nAtMin < resizable.size() && nPass < nPassLimit; nPass++)
    {
        for (size_t i = 0; i < resizable.size() && nDelta != 0; i++)
        {
            CExtControlBar* p = resizable[i];
            // Set before the minimum is tested, so that a bar which keeps its length still takes
            // the row's common thickness.
            RowThickness(p, bHorz) = nThickness;
            int nMin = MinRowLength(p, bHorz);
            // A bar at its minimum stays there when the row grows too: a panel
            // minimized on its row is not opened by a larger frame.
            if (RowLength(p, bHorz) == nMin)
                continue;
            RowLength(p, bHorz) += nStep;
            nDelta -= nStep;
            if (RowLength(p, bHorz) == nMin)
                nAtMin++;
        }
    }
}

} // namespace

CSize CExtControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (IsFixedMode())
        return CControlBar::CalcFixedLayout(bStretch, bHorz);
    return CalcDesiredSize(bHorz != FALSE);
}

// A docked bar reports its length as the width in a horizontal row and as the height in a vertical
// one: length 300 and thickness 120 give 300 by 120 or 120 by 300. A floating bar gives its
// floated size whatever bHorz says.
CSize CExtControlBar::CalcDesiredSize(bool bHorz)
{
    if (IsFloating())
        return m_sizeFloated;
    if (bHorz)
    {
        m_nDockedHorzThickness = std::max(m_nDockedHorzThickness, GetMinWidth());
        return CSize(m_nDockedHorzLength, m_nDockedHorzThickness);
    }
    m_nDockedVertThickness = std::max(m_nDockedVertThickness, GetMinHeight());
    return CSize(m_nDockedVertThickness, m_nDockedVertLength);
}

CSize CExtControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // Fixed bars (tool bars) measure themselves in their own fixed layout.
    if (IsFixedMode())
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    bool bHorzMode = (nMode & LM_HORZ) != 0;
    if (IsFloating() || !(nMode & (LM_HORZDOCK | LM_VERTDOCK)))
    {
        // While floating, nLength is the side being dragged: the height with LM_LENGTHY, otherwise
        // the width. The other side keeps its value, and without a positive length nothing is
        // changed.
        if (nLength > 0)
        {
            if (nMode & LM_LENGTHY)
                m_sizeFloated.cy = nLength;
            else
                m_sizeFloated.cx = nLength;
        }
        if (nMode & (LM_MRUWIDTH | LM_COMMIT))
            return m_sizeFloated;
        return CalcDesiredSize(bHorzMode);
    }
    // A negative length together with a docked mode is the dock bar asking during its own layout.
    // Other requests get the stored size and leave the row alone.
    if (nLength >= 0 || m_pDockBar == NULL || m_pDockBar->m_bFloating)
        return CalcDesiredSize(bHorzMode);

    // The dock bar lays out: the first resizable bar of the row lays out the row.
    CDockBar* pDockBar = m_pDockBar;
    bool bHorz = bHorzMode;
    CRect rcLayout = pDockBar->m_rectLayout;
    int nRowLen = bHorz ? rcLayout.Width() : rcLayout.Height();
    // The layout rectangle can be empty, in which case the client area gives the row length. The
    // floor of 3 keeps the calculations below on a positive length.
    if (nRowLen == 0 || rcLayout.IsRectEmpty())
    {
        CRect rcClient;
        pDockBar->GetClientRect(&rcClient);
        nRowLen = bHorz ? rcClient.Width() : rcClient.Height();
        if (nRowLen <= 0)
            nRowLen = 3;
    }
    int nSumMin = 2 * ::GetSystemMetrics(bHorz ? SM_CYBORDER : SM_CXBORDER);

    int nPos = pDockBar->FindBar(this);
    if (nPos <= 0)
        return CalcDesiredSize(bHorz);
    int nFirst = 0, nLast = 0;
    ExtLibraryBarArray_t row;
    GetRowControlBars(pDockBar, nPos, row, &nFirst, &nLast);
    std::vector<CControlBar*> visible;
    int nThickness = 0;
    bool bSeenSelf = false;
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        CControlBar* p = row[i];
        if (!p->IsVisible())
            continue;
        if (IsResizableExtBar(p))
        {
            // Only the first resizable bar of a row lays the row out.
            if (p != this && !bSeenSelf)
                return CalcDesiredSize(bHorz);
            // The thickest visible resizable bar sets the thickness for the row; DistributeRow
            // hands it to the others.
            nThickness = std::max(nThickness, RowThickness((CExtControlBar*)p, bHorz));
        }
        bSeenSelf = bSeenSelf || p == this;
        visible.push_back(p);
    }

    if (visible.size() == 1)
        RowLength(this, bHorz) = std::max(nRowLen, MinRowLength(this, bHorz));
    else
    {
        int nRest = 0;
        // nFree is the row less its fixed bars and nRest the present length of the resizable ones.
        // In a row of 800 with a tool bar of 200 and panels of 250 and 300, these are 600 and 550,
        // and the missing 50 makes the panels 275 and 325.
        int nFree = nRowLen;
        std::vector<CExtControlBar*> resizable;
        for (size_t i = 0; i < visible.size(); i++)
        {
            CControlBar* p = visible[i];
            bool bResizable = IsResizableExtBar(p);
            // Resizable bars count with their minimum and fixed ones with their actual window, so
            // a row is broken only when it would not fit even fully squeezed.
            int m = bResizable ? MinRowLength((CExtControlBar*)p, bHorz) : WindowExtent(p, bHorz);
            if (bResizable)
                RowLength((CExtControlBar*)p, bHorz) = std::max(RowLength((CExtControlBar*)p, bHorz), m);
            nSumMin += m;
            if (nSumMin > nRowLen)
            {
                int nPosH = pDockBar->FindBar(p);
                if (nPosH < nPos)
                {
                    // The row breaks after the bar that no longer fits.
                    pDockBar->m_arrBars.InsertAt(nPosH + 1, (void*)NULL);
                    return CalcDesiredSize(bHorz);
                }
                if (nPosH > nPos)
                {
                    // The NULL goes in front of the bar that does not fit, which starts a new row:
                    // NULL, A, B, C, NULL becomes NULL, A, B, NULL, C, NULL. Cutting the list back
                    // to A and B keeps the others out of this row's placement.
                    pDockBar->m_arrBars.InsertAt(nPosH, (void*)NULL);
                    visible.resize(i);
                    break;
                }
                RowLength(this, bHorz) = std::max(nRowLen, MinRowLength(this, bHorz));
                resizable.push_back(this);
                visible.resize(i + 1);
                break;
            }
            if (bResizable)
            {
                nRest += RowLength((CExtControlBar*)p, bHorz);
                resizable.push_back((CExtControlBar*)p);
            }
            else
                nFree -= m;
        }
        int nDelta = nFree - nRest;
        bool bAllAtMin = true;
        for (CExtControlBar* p : resizable)
            bAllAtMin = bAllAtMin && RowLength(p, bHorz) == MinRowLength(p, bHorz);
        if (bAllAtMin && !visible.empty())
        {
            // DistributeRow leaves bars at their minimum alone, so here the last visible bar takes
            // the whole difference. Two panels at 30 in a row of 800 become 30 and 770.
            CExtControlBar* pLast = AsExtBar(visible.back());
            if (pLast != NULL)
                RowLength(pLast, bHorz) += nDelta;
        }
        else
            DistributeRow(resizable, nDelta, nThickness, bHorz);
    }

    // Place the row's bars one after the other.
    HDWP hDWP = ::BeginDeferWindowPos((int)visible.size());
    int nOffset = 0;
    for (CControlBar* p : visible)
    {
        CRect rc = WindowRectIn(p, pDockBar);
        if (IsResizableExtBar(p))
        {
            CExtControlBar* e = (CExtControlBar*)p;
            CSize size = bHorz ? CSize(e->m_nDockedHorzLength, e->m_nDockedHorzThickness)
                               : CSize(e->m_nDockedVertThickness, e->m_nDockedVertLength);
            rc.right = rc.left + size.cx;
            rc.bottom = rc.top + size.cy;
        }
        CRect rcNew = rc;
        // Bars are set edge to edge from 0 along the row; their position across it is left as it
        // is.
        if ((bHorz ? rc.left : rc.top) != nOffset)
            rcNew.OffsetRect(bHorz ? nOffset - rc.left : 0, bHorz ? 0 : nOffset - rc.top);
        if (rcNew != WindowRectIn(p, pDockBar) && hDWP != NULL)
            hDWP = ::DeferWindowPos(hDWP, p->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        nOffset += bHorz ? rcNew.Width() : rcNew.Height();
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    // The row's other resizable bars are not laid out again when asked in turn: they return early
    // above with the lengths stored by this pass.
    return CalcDesiredSize(bHorz);
}

// The length along the row must equal the minimum exactly. A bar docked neither way, such as a
// floating one, does not count as minimized.
bool CExtControlBar::IsMinimizedOnRow()
{
    if (IsDockedVertically())
        return m_nDockedVertLength == GetMinHeight();
    if (IsDockedHorizontally())
        return m_nDockedHorzLength == GetMinWidth();
    return false;
}

void CExtControlBar::ExpandOnRow()
{
    if (m_pDockBar == NULL || IsFloating() || IsSingleVisibleInRow(false, false))
        return;
    bool bHorz = IsDockedHorizontally();
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    std::vector<CExtControlBar*> others;
    for (INT_PTR i = 0; i < row.GetSize(); i++)
        if (row[i] != this && IsResizableExtBar(row[i]))
            others.push_back((CExtControlBar*)row[i]);
    if (others.empty())
        return;
    int nFreed = 0;
    for (CExtControlBar* p : others)
    {
        int nMin = MinRowLength(p, bHorz);
        // What the others give up goes to this bar. With lengths 300, 200 for this bar and 250,
        // and minimums of 30, it gains 270 and 220 and becomes 690, so the row keeps its total of
        // 750.
        nFreed += std::max(0, RowLength(p, bHorz) - nMin);
        RowLength(p, bHorz) = nMin;
    }
    RowLength(this, bHorz) += nFreed;
    CFrameWnd* pFrame = GetParentFrame();
    // The new lengths reach the windows through this layout, which keeps the squeezed bars small
    // because bars at their minimum do not grow.
    if (pFrame != NULL)
        pFrame->RecalcLayout();
}

LRESULT CExtControlBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // Without the flag the message is answered but layout.rect stays untouched, so the bar takes
    // no space from its parent.
    if (!(m_dwBarFlags & kLayoutOnSizeParent))
        return 0;
    // The strip is taken as every bar takes it; the size comes from
    // CalcDynamicLayout above.
    return CControlBar::OnSizeParent(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Row walk

void CExtControlBar::GetRowControlBars(CDockBar* pDockBar, int nPos, ExtLibraryBarArray_t& arrBars, int* pnFirst,
                                       int* pnLast)
{
    // Cleared before the checks, so a bad position gives an empty row. *pnFirst and *pnLast are
    // not written then, and callers that use them have to initialise them.
    arrBars.RemoveAll();
    if (pDockBar == NULL || nPos <= 0 || nPos >= pDockBar->m_arrBars.GetSize())
        return;
    // The row reaches to the nearest NULL on both sides: in NULL, A, B, NULL, C, NULL position 2
    // gives 1 to 2. These limits are positions in m_arrBars and include placeholders, which the
    // loop below drops, so arrBars can be shorter than the range.
    int nFirst = nPos;
    while (nFirst > 1 && pDockBar->m_arrBars[nFirst - 1] != NULL)
        nFirst--;
    int nLast = nPos;
    while (nLast + 1 < pDockBar->m_arrBars.GetSize() && pDockBar->m_arrBars[nLast + 1] != NULL)
        nLast++;
    for (int i = nFirst; i <= nLast; i++)
    {
        CControlBar* p = pDockBar->GetDockedControlBar(i);
        if (p != NULL)
            arrBars.Add(p);
    }
    if (pnFirst != NULL)
        *pnFirst = nFirst;
    if (pnLast != NULL)
        *pnLast = nLast;
}

void CExtControlBar::GetRowBars(ExtLibraryBarArray_t& arrBars, int* pnPosInRow) const
{
    CExtControlBar* pThis = const_cast<CExtControlBar*>(this);
    int nPos = m_pDockBar != NULL ? m_pDockBar->FindBar(pThis) : -1;
    GetRowControlBars(m_pDockBar, nPos, arrBars);
    if (pnPosInRow == NULL)
        return;
    *pnPosInRow = -1;
    // The position reported is an index into arrBars, not into the dock bar's array. It stays -1
    // when this bar is not docked.
    for (INT_PTR i = 0; i < arrBars.GetSize(); i++)
        if (arrBars[i] == pThis)
            *pnPosInRow = (int)i;
}

bool CExtControlBar::IsSingleVisibleInRow(bool bOnlyFixed, bool bOnlyResizable) const
{
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    int nCount = 0;
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        CControlBar* p = row[i];
        if (!p->IsVisible())
            continue;
        bool bResizable = IsResizableExtBar(p);
        if (bOnlyFixed && bResizable)
            continue;
        if (!bOnlyFixed && bOnlyResizable && !bResizable)
            continue;
        nCount++;
    }
    // The one bar counted need not be this one: a hidden bar beside a single visible one also gets
    // true. With both flags set bOnlyFixed wins, and a bar outside a dock bar counts 0 and gets
    // false.
    return nCount == 1;
}
