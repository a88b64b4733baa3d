/*
 * Takes over the drawing of the system progress bar, while the system control keeps the range and
 * position. WindowProc lets the base class store a new range or position first and then repaints,
 * so DoPaint reads the current values back through GetRange and GetPos. OnPaint and the print
 * messages both end in DoPaint, which fills the background, offers the bar to the paint manager
 * and, if that declines, draws the border and a solid bar or blocks itself. A colour of
 * COLORREF(-1) means unset and is resolved at paint time.
 */
#include "ExtProgressWnd.h"

#include "ExtControlHelpers.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PaintRecords.h"

#include <algorithm>

// Blocks are cut to `inner`, not to `bar`, so progress advances in whole blocks. With an inner
// area 100 wide and 20 high, 7/10 gives a length of 14; a gap of 2 makes blocks start at 0, 16 and
// 32. A bar that ends at 40 gets all three, and the last one reaches 46.
void ExtProgressBlocks(const RECT& inner, const RECT& bar, bool horizontal, int gap, int num, int den,
                       std::vector<RECT>& blocks)
{
    blocks.clear();
    const CRect in(inner), filled(bar);
    int length = ::MulDiv(horizontal ? in.Height() : in.Width(), num, den > 0 ? den : 1);
    // A length of at least 1 and a gap of at least 0 keep the step positive; with a step of 0 the
    // loops below would not end.
    length = length < 1 ? 1 : length;
    gap = gap < 0 ? 0 : gap;
    if (horizontal)
    {
        for (int x = in.left; x < filled.right; x += length + gap)
        {
            CRect block(x, in.top, x + length, in.bottom), cut;
            if (cut.IntersectRect(&block, &in))
                blocks.push_back(cut);
        }
        return;
    }
    // Here y is the lower edge of a block. With an inner area from 0 to 100, length 14, gap 2 and
    // a bar top of 60, blocks end at 100, 84 and 68; the next edge, 52, is above the bar and stops
    // the loop.
    for (int y = in.bottom; y > filled.top; y -= length + gap)
    {
        CRect block(in.left, y - length, in.right, y), cut;
        if (cut.IntersectRect(&block, &in))
            blocks.push_back(cut);
    }
}

IMPLEMENT_DYNCREATE(CExtProgressWnd, CProgressCtrl)

BEGIN_MESSAGE_MAP(CExtProgressWnd, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtProgressWnd::CExtProgressWnd()
    : CExtWndPmBridge(this), m_clrBar(COLORREF(-1)), m_clrBarEnd(COLORREF(-1)), m_clrBackground(COLORREF(-1)),
      m_clrBorderTopLeft(COLORREF(-1)), m_clrBorderBottomRight(COLORREF(-1)), m_dLightnessStart(-0.25),
      m_dLightnessEnd(0.25), m_nMarginH(2), m_nMarginV(2), m_nGapH(2), m_nGapV(2), m_nBlockNumH(7), m_nBlockDenH(10),
      m_nBlockNumV(7), m_nBlockDenV(10),
      m_nOptions(OPT_BORDER | OPT_GRADIENT_DIRECTION | OPT_REPAINT_AT_ONCE | OPT_THEME_FIRST)
{
    // The bar paints itself on every update; a theme change needs no re-frame from the holder.
    UnregisterFromPaintManager();
}

void CExtProgressWnd::PreSubclassWindow()
{
    // The base class goes first. SWP_FRAMECHANGED then forces a WM_NCCALCSIZE although size and
    // position stay as they are, so a control that already existed before subclassing is laid out
    // again too.
    CProgressCtrl::PreSubclassWindow();
    CRect rc;
    GetWindowRect(&rc);
    // The empty WM_NCCALCSIZE answer takes the system border away.
    if (!rc.IsRectEmpty())
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

LRESULT CExtProgressWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCALCSIZE:
        // Leaving the proposed rectangle untouched makes the client area the whole window, so the
        // border in DoPaint is drawn on client pixels.
        return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return ExtPrintClient(this, wParam, [this](CDC& dc, const CRect& client) { DoPaint(dc, client); });
    case PBM_SETRANGE:
    case PBM_SETPOS:
    case PBM_DELTAPOS:
    case PBM_STEPIT:
    case PBM_SETRANGE32:
    {
        // The result is kept and returned unchanged, because callers of PBM_SETPOS and its kin
        // expect the previous position from it.
        LRESULT result = CProgressCtrl::WindowProc(message, wParam, lParam);
        if ((m_nOptions & OPT_REPAINT_AT_ONCE) && GetSafeHwnd() != NULL && IsWindowVisible())
            ExtRedrawNow(this);
        return result;
    }
    default:
        return CProgressCtrl::WindowProc(message, wParam, lParam);
    }
}

void CExtProgressWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // The buffer covers only the update rectangle, but DoPaint still gets the full client
    // rectangle: the bar's geometry must not depend on which part is invalid.
    CExtMemoryDC mem(&paint, &paint.m_ps.rcPaint, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    DoPaint(mem, client);
}

void CExtProgressWnd::BarColors(COLORREF& start, COLORREF& end, CDC& dc) const
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    start = m_clrBar != COLORREF(-1) ? m_clrBar : pm->GetColor(COLOR_HIGHLIGHT, const_cast<CExtProgressWnd*>(this));
    end = m_clrBarEnd;
    // With the default factors the start colour is moved by -0.25 and the end colour is that moved
    // colour changed again by 0.25. A factor of 0.0 leaves its colour alone.
    if (m_dLightnessStart != 0.0)
        start = CExtPaintManager::AdjustColorHLS(start, 0.0, m_dLightnessStart, 0.0);
    // An explicit end colour takes the second factor itself; by default it
    // is derived from the adjusted start colour.
    if (m_dLightnessEnd != 0.0)
        end = CExtPaintManager::AdjustColorHLS(end != COLORREF(-1) ? end : start, 0.0, m_dLightnessEnd, 0.0);
    else if (end == COLORREF(-1))
        end = start;
    // Mapping to device colours comes last, so that FillBar compares what the device will show:
    // two shades that fall on one device colour are filled solid.
    start = dc.GetNearestColor(start);
    end = dc.GetNearestColor(end);
}

void CExtProgressWnd::FillBar(CDC& dc, const RECT& rc, COLORREF start, COLORREF end) const
{
    if (start == end)
        dc.FillSolidRect(&rc, start);
    else
        CExtPaintManager::PaintGradientRect(dc, rc, start, end, (m_nOptions & OPT_GRADIENT_DIRECTION) != 0, 256);
}

void CExtProgressWnd::DoPaint(CDC& dc, const CRect& rc)
{
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    int low = 0, high = 0;
    GetRange(low, high);
    const int span = high - low;
    // Capped at the span but possibly negative. The theme record gets it raised to 0, and the
    // drawing below stops at 0 or less.
    const int filled = std::min(GetPos() - low, span);
    const DWORD style = GetStyle();
    const bool horizontal = !(style & PBS_VERTICAL), smooth = (style & PBS_SMOOTH) != 0;

    bool painted = false;
    if (pm->IsInheritedBackgroundEnabled(this))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        painted = pm->PaintBarAreaBackground(true, dc, this);
    }
    if (!painted)
        dc.FillSolidRect(&rc, dc.GetNearestColor(m_clrBackground != COLORREF(-1) ? m_clrBackground
                                                                                 : pm->GetColor(COLOR_BTNFACE, this)));
    if (m_nOptions & OPT_THEME_FIRST)
    {
        CExtPaintManager::ProgressPaintRec rec(std::max(filled, 0), span, rc, horizontal, smooth,
                                               (m_nOptions & OPT_BORDER) != 0, this);
        // The record carries the border option along with the whole rectangle, so a manager that
        // accepts the bar ends the painting here, before the border below is drawn.
        if (pm->PaintProgressBar(dc, rec))
            return;
    }
    CRect inner(rc);
    if (m_nOptions & OPT_BORDER)
    {
        COLORREF topLeft =
            m_clrBorderTopLeft != COLORREF(-1) ? m_clrBorderTopLeft : pm->GetColor(COLOR_3DDKSHADOW, this);
        COLORREF bottomRight = m_clrBorderBottomRight != COLORREF(-1) ? m_clrBorderBottomRight : topLeft;
        dc.Draw3dRect(&inner, dc.GetNearestColor(topLeft), dc.GetNearestColor(bottomRight));
        inner.DeflateRect(pm->ScaleByDpi(m_nMarginH, 0), pm->ScaleByDpi(m_nMarginV, 1));
        // In a very small control the margins use up the area, and the border is all that is
        // drawn.
        if (inner.IsRectEmpty())
            return;
    }
    // Also keeps a span of 0 out of MulDiv as the divisor.
    if (span <= 0 || filled <= 0)
        return;
    // Starts as the full inner area and has its far edge pulled in. For an inner width of 196, a
    // range of 0 to 50 and position 10, MulDiv rounds 39.2 to a bar 39 pixels long.
    CRect bar(inner);
    if (horizontal)
        bar.right = inner.left + ::MulDiv(inner.Width(), filled, span);
    else
        bar.top = inner.bottom - ::MulDiv(inner.Height(), filled, span);
    if (bar.IsRectEmpty() || !dc.RectVisible(&bar))
        return;
    COLORREF start, end;
    BarColors(start, end, dc);
    if (smooth)
    {
        FillBar(dc, bar, start, end);
        return;
    }
    std::vector<RECT> blocks;
    int gap = horizontal ? pm->ScaleByDpi(m_nGapH, 1) : pm->ScaleByDpi(m_nGapV, 0);
    ExtProgressBlocks(inner, bar, horizontal, gap, horizontal ? m_nBlockNumH : m_nBlockNumV,
                      horizontal ? m_nBlockDenH : m_nBlockDenV, blocks);
    // A gradient runs through its full colour range inside each block, not once across the row.
    for (const RECT& block : blocks)
        if (dc.RectVisible(&block))
            FillBar(dc, block, start, end);
}
