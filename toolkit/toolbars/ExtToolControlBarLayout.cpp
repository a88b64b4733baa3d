// CExtToolControlBar: sizes for the docking code, wrapping into rows and
// placing the buttons (which go behind the chevron when they do not fit).
#include "ExtToolControlBar.h"

#include <algorithm>

#include "ExtDockBar.h"
#include "PaintManager.h"

namespace
{
// Stands for no limit on a length. Passed to WrapToWidth as nHeight it also acts as a switch: that
// value turns wrapping on for a docked single-row bar.
const int kMaxLength = 32767;

// The orientation font selected into a client DC for one layout pass.
class LayoutDC
{
public:
    // Button measuring depends on the selected font, so each layout pass holds one of these for
    // its whole duration. The font is chosen by orientation, so horz must match the orientation
    // later passed to CalculateLayout.
    LayoutDC(CExtToolControlBar& bar, bool horz) : m_dc(&bar) { m_old = m_dc.SelectObject(bar.GetBarFont(horz)); }
    // Runs before m_dc is destroyed, so the bar's font is already deselected when the DC is
    // released.
    ~LayoutDC()
    {
        if (m_old != NULL)
            m_dc.SelectObject(m_old);
    }
    CDC& dc() { return m_dc; }

private:
    CClientDC m_dc;
    CFont* m_old;
};

// Gives the work area of the monitor nearest to the window, or that of the primary monitor if the
// query fails.
CRect WorkAreaOf(HWND hWnd)
{
    // GetMonitorInfo needs cbSize filled in beforehand; the remaining fields start as zero.
    MONITORINFO mi = {sizeof(mi)};
    HMONITOR mon = ::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
    if (mon != NULL && ::GetMonitorInfo(mon, &mi))
        return mi.rcWork;
    CRect rc;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}
} // namespace

// Passes -1, meaning that no length is requested, so CalcLayoutSize derives the length from the
// mode and the bar's style.
CSize CExtToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayoutSize(-1, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CExtToolControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A docking query with no length that neither commits nor asks for the MRU width takes the
    // fixed path. That path keeps only the stretch and orientation bits: LM_VERTDOCK with
    // LM_STRETCH arrives in CalcLayoutSize as LM_STRETCH alone.
    if (nLength == -1 && (nMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0)
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayoutSize(nLength, nMode);
}

DWORD CExtToolControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    const DWORD style = CExtControlBar::RecalcDelayShow(lpLayout);
    // A floating bar is skipped here; only a visible docked bar with a window has its buttons
    // placed again. The base class result is returned unchanged.
    if (GetSafeHwnd() != NULL && IsVisible() && !IsFloating())
        RecalcButtonPositions();
    return style;
}

// Decides whether a button takes part in measuring, wrapping and placing. A separator goes
// together with the button right after it: in A | B C with B hidden, the separator drops out too
// and C follows A directly. A separator with nothing after it stays.
bool CExtToolControlBar::IsShownInLayout(int i) const
{
    CExtBarButton* button = m_buttons[i];
    if (button->IsHidden())
        return false;
    CExtBarButton* next = GetButtonPtr(i + 1);
    return !(button->IsSeparator() && next != NULL && next->IsHidden());
}

// Shrinks rect by the borders. CalcLayoutSize passes an empty rectangle on purpose and reads the
// borders back as a negative size: with a system border of 1, both side styles set and side
// borders of 3, left becomes 5 and right -5, so Width() is -10.
void CExtToolControlBar::CalcInsideRectEx(CRect& rect, bool bHorz)
{
    // This call also refreshes the border members that DeflateRect uses below, so it has to come
    // first.
    if (!QueryThemeNcMetrics())
    {
        CalcInsideRect(rect, bHorz);
        return;
    }
    const int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += cx * 2;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += cy * 2;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cx * 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cy * 2;
    rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

// Besides answering whether the theme supplies metrics, this updates the gripper size, the four
// border members and, for a docked bar with a window, the grip rectangle. On false the borders and
// the grip rectangle keep their former values.
bool CExtToolControlBar::QueryThemeNcMetrics()
{
    // The theme fills the bar's own gripper width (m_nGripperSize) and height (m_nGripperIndent).
    CRect borders(0, 0, 0, 0);
    if (!GetPaintManager()->CalcToolBarNcMetrics(borders, m_nGripperSize, m_nGripperIndent, this))
        return false;
    // Without the gripper style both sizes become zero, which collapses the docked grip rectangle
    // below to an empty strip.
    if ((m_dwStyle & CBRS_GRIPPER) == 0)
        m_nGripperSize = m_nGripperIndent = 0;
    const int gripW = m_nGripperSize, gripH = m_nGripperIndent;
    m_cxLeftBorder = borders.left;
    m_cxRightBorder = borders.right;
    m_cyTopBorder = borders.top;
    m_cyBottomBorder = borders.bottom;
    if (!IsFloating() && GetSafeHwnd() != NULL)
    {
        CRect rc;
        GetWindowRect(&rc);
        // Moving the window rectangle to the origin gives window coordinates, not client ones,
        // because the gripper lies outside the client area. It becomes a strip at the left of a
        // horizontal bar or at the top of a vertical one.
        rc.OffsetRect(-rc.TopLeft());
        rc.DeflateRect(borders);
        if (IsHorzLayout())
            rc.right = rc.left + gripW;
        else
            rc.bottom = rc.top + gripH;
        SetGripRect(rc);
    }
    return true;
}

// Chooses a length, wraps the buttons to it, measures the result and adds the borders. It is not a
// pure query: it rewrites the wrap flags and the remembered floating or docked sizes, and may
// reposition the buttons or store the MRU width. A bar with no buttons skips all of the wrapping
// and starts from the default button size.
CSize CExtToolControlBar::CalcLayoutSize(int nLength, DWORD dwMode)
{
    // Only the outer call clears the full-row flag. The nested call below must keep it, since it
    // is set just before that call.
    if ((m_nLayoutFlags & kLayoutReentry) == 0)
        m_nLayoutFlags &= ~kLayoutFullRow;
    CSize size = GetDefaultButtonSize();
    const bool horzMode = (dwMode & LM_HORZ) != 0;
    if (GetButtonsCount() > 0)
    {
        // The starting values are the two extremes: no limit gives one row, while 0 makes every
        // shown button other than a separator start a new row in a docked single-row bar.
        int len = horzMode ? kMaxLength : 0;
        bool alongY = false;
        if (m_dwStyle & CBRS_SIZE_DYNAMIC)
        {
            if (dwMode & LM_MRUWIDTH)
                len = m_nMRUWidth;
            else if (dwMode & LM_HORZDOCK)
                len = kMaxLength;
            else if (dwMode & LM_VERTDOCK)
                len = 0;
            else if (nLength != -1)
            {
                CRect rc(0, 0, 0, 0);
                CalcInsideRectEx(rc, horzMode);
                alongY = (dwMode & LM_LENGTHY) != 0;
                // nLength includes the borders and the inside rectangle has a negative size, so
                // adding it removes them: 200 requested with 10 pixels of borders leaves 190 for
                // buttons.
                len = nLength + (alongY ? rc.Height() : rc.Width());
            }
            else if (m_dwStyle & CBRS_FLOATING)
                len = m_nMRUWidth;
        }
        const bool multi = IsMultiRowLayout() && !IsPanelLayout();
        CRect rcAvail(0, 0, 0, 0);
        if (multi)
        {
            if (m_pDockBar != NULL)
                ((CExtDockBar*)m_pDockBar)->GetClientRect(&rcAvail);
            else if (GetParent() != NULL)
                GetParent()->GetClientRect(&rcAvail);
            // A vertical multi-row bar ignores the length chosen above and fills the height of the
            // dock bar or parent.
            if (!horzMode)
                len = rcAvail.Height(), alongY = true;
        }
        // The order matters: CalcWrappedSize only reads the wrap flags that this call leaves on
        // the buttons.
        WrapToLength(len, alongY);
        size = CalcWrappedSize(!horzMode);
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && multi)
        {
            CSize extra(6, 6);
            if (m_pContentExpand != NULL && m_pContentExpand->IsVisible())
                (horzMode ? extra.cx : extra.cy) +=
                    (horzMode ? m_pContentExpand->Size().cx : m_pContentExpand->Size().cy);
            const int avail = horzMode ? rcAvail.Width() : rcAvail.Height();
            const int need = horzMode ? size.cx + extra.cx : size.cy + extra.cy;
            // Leaves room for the chevron and a margin when the bar is too long. With 300
            // available, a 12 pixel chevron and a measured width of 310, extra is 18, need is 328
            // and fit becomes 282. If everything fits, a positive len is kept and no second pass
            // follows.
            const int fit = std::max<int>(1, need > avail ? avail - (horzMode ? extra.cx : extra.cy) : len);
            // The re-entry flag limits this to one retry, as the nested call falls through here.
            // Its result already includes the borders and is returned as it is, so nothing below
            // may be applied to it again.
            if (fit != len && (m_nLayoutFlags & kLayoutReentry) == 0)
            {
                m_nLayoutFlags |= kLayoutFullRow | kLayoutReentry;
                CSize result = CalcLayoutSize(fit, dwMode);
                if (len != kMaxLength)
                    RecalcButtonPositions();
                m_nLayoutFlags &= ~kLayoutReentry;
                return result;
            }
            if (len != kMaxLength)
                RecalcButtonPositions();
        }
        if (m_pContentExpand != NULL && m_pContentExpand->m_arrHidden.GetSize() == 0)
            size = CalcWrappedSize(!horzMode);
        // Stored before the borders are added, which matches the LM_MRUWIDTH case above, where the
        // value is used as an inside width with no borders taken off.
        if ((dwMode & LM_COMMIT) && (m_dwStyle & (CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) && horzMode)
            m_nMRUWidth = size.cx;
        CRect rc(0, 0, 0, 0);
        CalcInsideRectEx(rc, horzMode);
        // Subtracting the negative inside size adds the borders back.
        size += CSize(-rc.Width(), -rc.Height());
        // For a stretched bar the base class returns a very large extent along the bar, and the
        // larger value wins, so the bar fills its row.
        const CSize fixed = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, horzMode);
        size = CSize(std::max<int>(size.cx, fixed.cx), std::max<int>(size.cy, fixed.cy));
        if (IsFloating() && IsBarWithGripper())
        {
            // The gripper of a floating bar lies across the top; the smaller side of its rectangle
            // is its thickness.
            const CRect grip = GetGripRect();
            size.cy += std::min<int>(grip.Width(), grip.Height());
        }
    }
    // Remembers the size under the bar's current state. The minimum of two default buttons applies
    // to m_sizeFloated only, not to the returned size. For a vertical bar, width is the thickness
    // and height the length. A bar without a window ends up in the horizontal fields.
    if (GetSafeHwnd() != NULL && IsFloating())
        m_sizeFloated = CSize(std::max<int>((int)size.cx, GetDefaultButtonSize().cx * 2), size.cy);
    else if (GetSafeHwnd() != NULL && IsDockedVertically())
        m_nDockedVertThickness = size.cx, m_nDockedVertLength = size.cy;
    else
        m_nDockedHorzLength = size.cx, m_nDockedHorzThickness = size.cy;
    // Added across the bar after the sizes are stored, so the remembered values do not contain
    // these 4 pixels.
    if (m_pDockSite == NULL)
        (IsDockedVertically() ? size.cx : size.cy) += 4;
    return size;
}

// Measures the buttons as the current wrap flags divide them, without borders. It must follow one
// of the wrapping methods, or it describes an earlier layout. As a side effect it may set the
// full-row flag.
CSize CExtToolControlBar::CalcWrappedSize(bool bVertical)
{
    const CSize def = GetDefaultButtonSize();
    if (GetButtonsCount() == 0 || GetSafeHwnd() == NULL)
        return def;
    const bool panel = IsPanelLayout(), multi = IsMultiRowLayout(), floating = IsFloating();
    // A panel is measured in horizontal rows even when the bar is vertical.
    const bool rows = !bVertical || panel;
    LayoutDC ldc(*this, rows);
    const int gap = GetPaintManager()->GetBarLayoutGap(this);
    const int kind = GetWrapKind();
    int widest = 0, tallest = 0, run = 0, thick = 0, total = 0;
    bool wrapped = false;
    // Relies on the chevron being the last button; it is measured separately after the loop.
    const int n = GetButtonsCount() - (m_pContentExpand != NULL ? 1 : 0);
    for (int i = 0; i < n; i++)
    {
        if (!IsShownInLayout(i))
            continue;
        CExtBarButton* b = m_buttons[i];
        CSize s = b->CalculateLayout(ldc.dc(), def, rows);
        // A separator that starts or ends a row takes no space, so it cannot widen the row.
        if (b->IsSeparator() && (run == 0 || b->IsWrap(kind)))
            s = CSize(0, 0);
        // A vertical single-row bar is measured as one column even if wrap flags are set, since
        // wrapping to length 0 leaves a flag on nearly every button.
        const bool ends = b->IsWrap(kind) && (rows || multi);
        if (rows)
        {
            run += s.cx;
            thick = std::max<int>(thick, (int)s.cy);
            widest = std::max<int>(widest, run);
            // The total grows only when a later button is measured, so a wrap flag on the last
            // button adds no empty row. With 22 pixel rows and a gap of 2, the first row gives 22,
            // the wrap moves total to 24 and the second row gives 46.
            tallest = std::max<int>(tallest, total + thick);
        }
        else
        {
            run += s.cy;
            thick = std::max<int>(thick, (int)s.cx);
            tallest = std::max<int>(tallest, run);
            widest = std::max<int>(widest, total + thick);
        }
        if (ends)
        {
            total += thick + gap;
            run = 0;
            thick = rows ? def.cy : def.cx;
            wrapped = true;
        }
    }
    if (m_pContentExpand != NULL && (multi || !floating))
    {
        const CSize s = m_pContentExpand->CalculateLayout(ldc.dc(), def, rows);
        // In a multi-row bar the chevron occupies a strip beside all the rows, so it adds to the
        // longest one. In a docked single-row bar it simply follows the last button, and a
        // floating single-row bar does not count it.
        if (multi)
        {
            (rows ? widest : tallest) += rows ? s.cx : s.cy;
            if (wrapped && !panel)
                m_nLayoutFlags |= kLayoutFullRow;
        }
        else if (rows)
            widest = std::max<int>(widest, run + (int)s.cx), tallest = std::max<int>(tallest, (int)s.cy);
        else
            tallest = std::max<int>(tallest, run + (int)s.cy), widest = std::max<int>(widest, (int)s.cx);
    }
    CSize size(std::max<int>(widest, (int)def.cx), std::max<int>(tallest, (int)def.cy));
    if (bVertical)
        size.cy += gap;
    else
        size.cx += gap / 2;
    if (floating)
        size += CSize(1, 1);
    return size;
}

// Sets the wrap flags for the given width and returns the number of rows. The flag goes on the
// last button of a row, not on the first of the next. nHeight is only compared with kMaxLength, to
// allow wrapping in a docked single-row bar. A panel keeps its own flags, and its rows are just
// counted.
int CExtToolControlBar::WrapToWidth(int nWidth, int nHeight)
{
    const bool panel = IsPanelLayout(), horz = IsHorzLayout();
    const bool wrapping = IsFloating() || nHeight == kMaxLength || IsMultiRowLayout();
    LayoutDC ldc(*this, true);
    const CSize def = GetDefaultButtonSize();
    int avail = nWidth;
    // Room for the chevron is held back only when the bar cannot wrap, because then surplus
    // buttons have to go behind it.
    if (horz && m_pContentExpand != NULL && !panel && !wrapping)
        avail -= m_pContentExpand->CalculateLayout(ldc.dc(), def, true).cx;
    const int kind = GetWrapKind();
    int rows = 1, x = 0;
    CExtBarButton* prev = NULL;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (b == m_pContentExpand)
            break;
        // Cleared before the visibility test, so that a button left out of the layout does not
        // keep a flag from an earlier pass.
        if (!panel)
            b->SetWrap(kind, false);
        if (!IsShownInLayout(i))
            continue;
        const CSize s = b->CalculateLayout(ldc.dc(), def, true);
        const int w = b->IsSeparator() && x == 0 ? 0 : s.cx;
        if (panel)
        {
            if (prev != NULL && prev->IsWrap(kind))
                rows++, x = 0;
        }
        else if (wrapping && prev != NULL && x + w > avail && !b->IsSeparator())
        {
            // With 100 available and three 40 pixel buttons, the third would reach 120, so the
            // second gets the flag and the third starts a new row at 0. A separator never starts a
            // row this way; it stays at the end of the previous one. A button wider than the limit
            // still gets a row to itself.
            prev->SetWrap(kind, true);
            rows++;
            x = 0;
        }
        x += (b->IsSeparator() && x == 0) ? 0 : w;
        prev = b;
    }
    return rows;
}

// The column counterpart of WrapToWidth. It always reserves the chevron's height and returns the
// number of columns. With 100 given, a 12 pixel chevron and 22 pixel buttons, four fill the
// remaining 88 exactly and the fifth opens a new column.
int CExtToolControlBar::WrapToHeight(int nHeight)
{
    LayoutDC ldc(*this, false);
    const CSize def = GetDefaultButtonSize();
    int avail = nHeight;
    if (m_pContentExpand != NULL)
        avail -= m_pContentExpand->CalculateLayout(ldc.dc(), def, false).cy;
    const int kind = GetWrapKind();
    int cols = 1, y = 0;
    CExtBarButton* prev = NULL;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (b == m_pContentExpand)
            break;
        b->SetWrap(kind, false);
        if (!IsShownInLayout(i))
            continue;
        const CSize s = b->CalculateLayout(ldc.dc(), def, false);
        const int h = b->IsSeparator() && y == 0 ? 0 : s.cy;
        if (prev != NULL && y + h > avail && !b->IsSeparator())
        {
            prev->SetWrap(kind, true);
            cols++;
            y = 0;
        }
        y += (b->IsSeparator() && y == 0) ? 0 : h;
        prev = b;
    }
    return cols;
}

// Turns a length along either axis into wrap flags. Panels are left alone, so the flags they
// already carry survive.
void CExtToolControlBar::WrapToLength(int nLength, bool bVertical)
{
    if (IsPanelLayout() || GetButtonsCount() == 0 || GetSafeHwnd() == NULL)
        return;
    const bool multi = IsMultiRowLayout();
    if (!IsFloating() && !multi)
    {
        if (bVertical)
            WrapToWidth(kMaxLength, nLength);
        else
            WrapToWidth(nLength, kMaxLength);
        return;
    }
    if (multi)
    {
        if (IsHorzLayout())
        {
            WrapToWidth(nLength, kMaxLength);
            return;
        }
        // The measured height includes the chevron and the gap, so the first attempt starts below
        // the target and shrinks until the measurement fits. For 200 the attempts are 178, 167,
        // 156 and so on. If none fits, the flags of the last attempt remain.
        for (int h = std::max<int>(nLength - 22, 22); h >= 1; h -= 11)
        {
            WrapToHeight(h);
            if (CalcWrappedSize(true).cy <= nLength)
                break;
        }
        return;
    }
    const int f = GetDefaultButtonSize().cx / 2;
    if (!bVertical)
    {
        // By width: the narrowest width that keeps the row count.
        const int rows0 = WrapToWidth(nLength);
        // If even half a button's width gives the same number of rows, nothing narrower is worth
        // searching for, and the flags of that attempt stand.
        if (WrapToWidth(f) != rows0)
        {
            // The binary search relies on the row count never rising as the width grows. Three 40
            // pixel buttons in 100 pixels make two rows, and the search ends at 80, the smallest
            // width that still holds two buttons.
            int low = f, high = nLength, best = nLength;
            while (low <= high)
            {
                const int mid = (low + high) / 2;
                if (WrapToWidth(mid) == rows0)
                    best = mid, high = mid - 1;
                else
                    low = mid + 1;
            }
            // Each probe rewrites the flags and the last one need not be the best, so the best
            // width is applied again.
            WrapToWidth(best);
        }
        // Wraps once more to the measured width, so that the flags agree with the size the bar
        // will be given.
        WrapToWidth(CalcWrappedSize(false).cx, kMaxLength);
        return;
    }
    if (nLength == kMaxLength)
    {
        WrapToWidth(kMaxLength);
        return;
    }
    // By height: widen in half-button steps until the height fits.
    const int limit = WorkAreaOf(m_hWnd).Width() + f;
    // Every step wraps and measures afresh. Past the work area's width the search gives up and
    // keeps the flags of that last width, even if the bar is still too tall.
    for (int w = f;; w += f)
    {
        WrapToWidth(w);
        if (w > limit)
            return;
        if (CalcWrappedSize(false).cy <= nLength)
            break;
    }
    WrapToWidth(CalcWrappedSize(false).cx, kMaxLength);
}

// Places the chevron and takes its strip off the usable area, which pass 1 then uses as its
// overflow limit. It also empties the hidden list, so it must run before the buttons are placed. A
// floating bar or a panel hides the chevron and keeps the whole area.
void CExtToolControlBar::PlaceContentExpand(const CRect& rcClient, CRect& rcUsable, bool bHorz, bool bFloat)
{
    CExtBarContentExpandButton* ce = m_pContentExpand;
    ce->m_arrHidden.RemoveAll();
    CClientDC dc(this);
    const CSize s = ce->CalculateLayout(dc, GetDefaultButtonSize(), bHorz);
    if (bFloat || IsPanelLayout())
    {
        ce->Show(false);
        ce->SetRect(CRect(rcClient.TopLeft(), s));
        return;
    }
    CRect rc = bHorz ? CRect(rcClient.right - s.cx, rcClient.top, rcClient.right, rcClient.bottom)
                     : CRect(rcClient.left, rcClient.bottom - s.cy, rcClient.right, rcClient.bottom);
    if (IsMultiRowLayout() && GetPaintManager()->GetThemeId() <= 29902)
        rc.OffsetRect(bHorz ? 0 : 1, bHorz ? -1 : 0);
    ce->Show(true);
    ce->SetRect(rc);
    CSize gap(0, 0);
    GetPaintManager()->GetRoundedCornerSize(gap);
    if (bHorz)
        rcUsable.right -= s.cx + gap.cx;
    else
        rcUsable.bottom -= s.cy + gap.cy;
}

// Turns the existing wrap flags into button rectangles and visibility; it does not wrap anything
// itself. The passes work on m_rc in plain client coordinates, and SetRect receives the final
// rectangles at the end.
void CExtToolControlBar::RecalcButtonPositions()
{
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd) || GetButtonsCount() == 0)
        return;
    CExtPaintManager* pm = GetPaintManager();
    const bool panel = IsPanelLayout(), floating = IsFloating(), multi = IsMultiRowLayout();
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0, rowsHorz = horz || panel;
    const bool vertMulti = multi && !rowsHorz;
    // Wrap flags count only for these layouts. A docked single-row bar may still carry flags from
    // measuring, and they must not break its row here.
    const bool wrapRows = floating || multi || panel;
    const int kind = GetWrapKind();
    CRect R;
    GetClientRect(&R);
    if (multi && !floating)
        R.OffsetRect(rowsHorz ? 0 : -(pm->GetThemeId() <= 29902 ? 1 : 2),
                     rowsHorz ? (pm->GetThemeId() <= 29902 ? 1 : 2) : 0);
    LayoutDC ldc(*this, rowsHorz);
    const CSize def = GetDefaultButtonSize();
    const int gap = pm->GetBarLayoutGap(this);
    CRect usable = R;
    int n = GetButtonsCount();
    if (m_pContentExpand != NULL)
    {
        n--;
        PlaceContentExpand(R, usable, rowsHorz, floating);
        if (n == 0)
            return;
    }
    // Pass 1: placement.
    CArray<bool, bool> shown;
    shown.SetSize(n);
    // Columns of a vertical multi-row bar run from right to left, so x is a column's right edge.
    // From 60, a 22 pixel button covers 38 to 60, and with a gap of 2 the next column's right edge
    // is 36.
    int x = vertMulti ? R.right : R.left, y = R.top;
    int thick = vertMulti ? def.cx : def.cy;
    bool anyHidden = false;
    int lastShown = -1;
    for (int i = 0; i < n; i++)
    {
        CExtBarButton* b = m_buttons[i];
        bool show = IsShownInLayout(i);
        if (show)
        {
            b->SetVertDocked(!horz && !panel);
            // Drops a separator at the very start and one that follows another shown separator, so
            // a run of them appears as one.
            if (b->IsSeparator() && (i == 0 || (lastShown >= 0 && m_buttons[lastShown]->IsSeparator())))
                show = false;
        }
        shown[i] = false;
        if (!show)
            continue;
        const CSize s = b->CalculateLayout(ldc.dc(), def, rowsHorz);
        CRect rc(x, y, x + s.cx, y + s.cy);
        if (vertMulti)
            rc.OffsetRect(-s.cx, 0);
        thick = std::max<int>(thick, vertMulti ? (int)s.cx : (int)s.cy);
        // The flagged button itself still belongs to the current row; only the position for the
        // next button moves on.
        if (wrapRows && b->IsWrap(kind))
        {
            if (vertMulti)
                y = R.top, x -= thick + gap, thick = def.cx;
            else
                x = R.left, y += thick + gap, thick = def.cy;
        }
        else
        {
            (horz || panel ? x : y) += horz || panel ? s.cx : s.cy;
            const bool beyond = !multi && (rowsHorz ? x > usable.right : y > usable.bottom);
            // The position is rolled back and the loop goes on, so a later, narrower button can
            // still take the free space. With a limit of 100 and x at 80, a 30 pixel button is
            // hidden while a following 20 pixel one fits. Separators are not added to the
            // chevron's list here.
            if (beyond)
            {
                (horz || panel ? x : y) -= horz || panel ? s.cx : s.cy;
                if (!floating && !panel)
                    anyHidden = true;
                if (!b->IsSeparator() && m_pContentExpand != NULL)
                    m_pContentExpand->m_arrHidden.Add(b);
                b->Show(false);
                continue;
            }
        }
        shown[i] = true;
        lastShown = i;
        b->m_rc = rc;
    }
    // Pass 2: no shown run starts or ends with a separator after hiding.
    if (anyHidden)
    {
        int shift = 0;
        for (int i = 0; i < n; i++)
        {
            if (!shown[i])
                continue;
            CExtBarButton* b = m_buttons[i];
            if (!b->IsSeparator())
                break;
            // Leading separators leave a hole, so their total extent is collected and everything
            // after them moves back by it. Trailing ones need no shift.
            shift += rowsHorz ? b->m_rc.Width() : b->m_rc.Height();
            shown[i] = false;
        }
        for (int i = 0; shift != 0 && i < n; i++)
            if (shown[i])
                m_buttons[i]->m_rc.OffsetRect(rowsHorz ? -shift : 0, rowsHorz ? 0 : -shift);
        for (int i = n - 1; i >= 0; i--)
        {
            if (!shown[i])
                continue;
            if (!m_buttons[i]->IsSeparator())
                break;
            shown[i] = false;
        }
    }
    // Right-to-left rows: each group is moved to the far side.
    if (IsMirroredLayout() && (horz || floating || panel))
    {
        int first = 0;
        for (int i = 0; i < n; i++)
        {
            // A row also ends at a button that is not shown, since the test looks only at the flag
            // and the index.
            const bool end = i == n - 1 || (wrapRows && m_buttons[i]->IsWrap(kind));
            if (!end)
                continue;
            int w = 0;
            for (int j = first; j <= i; j++)
                if (shown[j])
                    w += m_buttons[j]->Size().cx;
            // The group moves as one block, so its buttons keep their left-to-right order. In a
            // 200 pixel client area a group of 120 moves right by 73.
            for (int j = first; j <= i; j++)
                if (shown[j])
                    m_buttons[j]->m_rc.OffsetRect(R.Width() - w - 7, 0);
            first = i + 1;
        }
    }
    // Pass 3: rows are aligned; separators stretched across, others centred.
    int rowStart = 0, rowCount = 0;
    for (int i = 0; i < n; i++)
    {
        const bool end = i == n - 1 || (wrapRows && m_buttons[i]->IsWrap(kind));
        if (!end)
            continue;
        rowCount++;
        // The thickness of the row, taken over all its buttons, including those not shown.
        int K = 0;
        for (int j = rowStart; j <= i; j++)
            K = std::max<int>(K, rowsHorz ? (int)m_buttons[j]->Size().cy : (int)m_buttons[j]->Size().cx);
        for (int j = rowStart; j <= i; j++)
        {
            CExtBarButton* b = m_buttons[j];
            b->Show(shown[j]);
            if (!shown[j])
                continue;
            CRect& rc = b->m_rc;
            if (b->IsSeparator())
            {
                if (rowsHorz)
                    rc.bottom = rc.top + K;
                else
                    rc.left = rc.right - K;
            }
            else if (rowsHorz)
                rc.OffsetRect(0, (rc.top + K - rc.bottom) / 2);
            else
                rc.OffsetRect(-(rc.left + K - rc.right) / 2, 0);
            if (floating)
                rc.OffsetRect(2, 1);
        }
        rowStart = i + 1;
    }
    CRect client;
    GetClientRect(&client);
    // A single docked row is centred in the client area. Subtracting the current top or left makes
    // this an absolute position, so the offset from pass 3 has no effect on it: a 22 pixel button
    // in 26 pixels ends at 2.
    if (rowCount == 1 && !floating && !multi && !panel)
    {
        for (int i = 0; i < n; i++)
        {
            if (!shown[i])
                continue;
            CRect& rc = m_buttons[i]->m_rc;
            if (horz)
                rc.OffsetRect(0, (client.Height() - rc.Height()) / 2 - rc.top);
            else
                rc.OffsetRect((client.Width() - rc.Width()) / 2 - rc.left, 0);
        }
    }
    else if (!panel)
    {
        rowStart = 0;
        for (int i = 0; i < n; i++)
        {
            const bool end = i == n - 1 || (wrapRows && m_buttons[i]->IsWrap(kind));
            if (!end)
                continue;
            // With the buttons centred, the true extent of each row is known and its inner
            // separators are fitted to it. The row's last item is left out, so a separator that
            // ends a row keeps the extent from pass 3.
            int lo = INT_MAX, hi = INT_MIN;
            for (int j = rowStart; j <= i; j++)
                if (shown[j])
                {
                    const CRect& rc = m_buttons[j]->m_rc;
                    lo = std::min<int>(lo, rowsHorz ? (int)rc.top : (int)rc.left);
                    hi = std::max<int>(hi, rowsHorz ? (int)rc.bottom : (int)rc.right);
                }
            for (int j = rowStart; j < i; j++)
                if (shown[j] && m_buttons[j]->IsSeparator())
                {
                    CRect& rc = m_buttons[j]->m_rc;
                    if (rowsHorz)
                        rc.top = lo, rc.bottom = hi;
                    else
                        rc.left = lo, rc.right = hi;
                }
            rowStart = i + 1;
        }
    }
    if (m_pContentExpand != NULL && !panel)
    {
        CArray<CExtBarButton*, CExtBarButton*>& hidden = m_pContentExpand->m_arrHidden;
        // Goes backwards, so that a removal does not move entries still to be checked.
        for (INT_PTR k = hidden.GetSize() - 1; k >= 0; k--)
            if (hidden[k]->IsHidden())
                hidden.RemoveAt(k);
        if (m_pDockSite == NULL)
            m_pContentExpand->ModifyStyle(hidden.GetSize() == 0 ? CExtBarButton::kStyleDisabled : 0,
                                          hidden.GetSize() == 0 ? 0 : CExtBarButton::kStyleDisabled);
        if (!floating && !multi && hidden.GetSize() >= 2)
        {
            // A separator between hidden groups that a separator divides in the bar.
            for (INT_PTR k = hidden.GetSize() - 1; k > 0; k--)
            {
                const int a = FindButtonIndex(hidden[k - 1]), b = FindButtonIndex(hidden[k]);
                if (b == a + 1)
                    continue;
                for (int s = a + 1; s < b; s++)
                    if (m_buttons[s]->IsSeparator())
                    {
                        hidden.InsertAt(k, m_buttons[s]);
                        break;
                    }
            }
        }
    }
    const CSize offset = pm->GetToolBarButtonOffset(horz);
    for (int i = 0; i < n; i++)
    {
        CExtBarButton* b = m_buttons[i];
        // The theme offset goes on a copy and only to shown buttons of a docked bar, so the
        // alignment above never has to allow for it.
        CRect rc = b->m_rc;
        if (!floating && shown[i])
            rc.OffsetRect(offset.cx + (panel && !horz ? 2 : 0), offset.cy + (panel && horz ? 2 : 0));
        b->SetRect(rc);
    }
}

// The least length at which the bar is still usable: the chevron, the smallest visible button and
// the non-client part. With 12, 22 and 10 this gives 44. A panel cannot shrink and reports its
// fixed size. Without a window the result is zero.
CSize CExtToolControlBar::GetMinDockedSize(bool bHorz) const
{
    // Measuring needs non-const calls. For a panel, CalcFixedLayout also updates the remembered
    // sizes, so this const method can change the bar's state.
    CExtToolControlBar* self = const_cast<CExtToolControlBar*>(this);
    if (IsPanelLayout())
        return self->CalcFixedLayout(FALSE, bHorz);
    CSize size(0, 0);
    if (GetSafeHwnd() == NULL)
        return size;
    LayoutDC ldc(*self, bHorz);
    if (m_pContentExpand != NULL)
        size = m_pContentExpand->CalculateLayout(ldc.dc(), GetDefaultButtonSize(), bHorz);
    int smallest = INT_MAX;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        // Buttons pushed behind the chevron are not counted, so the result depends on the last
        // placement.
        if (b != m_pContentExpand && b->IsVisible() && !b->IsHidden() && !b->IsSeparator())
            smallest = std::min<int>(smallest, bHorz ? (int)b->Size().cx : (int)b->Size().cy);
    }
    if (smallest != INT_MAX)
        (bHorz ? size.cx : size.cy) += smallest;
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    if (bHorz)
        size.cx += rcWnd.Width() - rcClient.Width();
    else
        size.cy += rcWnd.Height() - rcClient.Height();
    return size;
}
