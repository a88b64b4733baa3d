// CChartWnd: drawing of the grid, axes, bars, labels and the hovered bar.
#include "ChartWnd.h"

#include "SportTrack.h"

namespace
{
const COLORREF kBackground = RGB(220, 220, 226);
const COLORREF kOddRow = RGB(228, 228, 234);
const COLORREF kBarOutline = RGB(50, 50, 255);
const COLORREF kBarFill = RGB(120, 120, 255);
const COLORREF kHoverOutline = RGB(20, 20, 255);
const COLORREF kHoverFill = RGB(80, 80, 255);
const COLORREF kHoverText = RGB(0, 0, 120);
const COLORREF kAverage = RGB(128, 64, 0);

// Selects a pen and a brush for the length of a scope.
class PenAndBrush
{
public:
    // The initialisers run in the members' declaration order, so the pen and the brush exist
    // before SelectObject takes them.
    PenAndBrush(CDC& dc, int width, COLORREF line, COLORREF fill)
        : m_dc(dc), m_pen(PS_SOLID, width, line), m_brush(fill), m_pOldPen(dc.SelectObject(&m_pen)),
          m_pOldBrush(dc.SelectObject(&m_brush))
    {
    }
    ~PenAndBrush()
    {
        // The old objects go back here, before the members are destroyed: GDI cannot delete a pen
        // or brush that is still selected.
        m_dc.SelectObject(m_pOldPen);
        m_dc.SelectObject(m_pOldBrush);
    }

private:
    CDC& m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_pOldPen;
    CBrush* m_pOldBrush;
};

void Line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

int TextWidth(CDC& dc, const CString& s)
{
    return dc.GetTextExtent(s).cx;
}
} // namespace

// Scales i over the whole plot width instead of adding up column widths, so rounding does not pile
// up: with 700 pixels and 365 bars, bar 100 starts 191 pixels in, where whole one-pixel steps
// would give 100. m_nCount must not be 0, which Draw checks.
int CChartWnd::BarLeft(int i, int gap) const
{
    return m_rcPlot.left + gap + (int)((double)m_rcPlot.Width() * i / m_nCount);
}

// One step is worth one row height: with rows of 30 pixels and a step of 20, a value of 50 lies 75
// pixels above the bottom edge. m_dStep must not be 0.
int CChartWnd::ValueY(double value) const
{
    return m_rcPlot.bottom - (int)(m_nRowHeight * value / m_dStep);
}

// The order of the calls is the stacking order, with the highlighted bar and its texts on top.
// Layout must have run for this client size, as the plot rectangle and the row height come from
// members. Without bars nothing is painted, not even the background.
void CChartWnd::Draw(CDC& dc, const CRect& client) const
{
    if (m_nCount <= 0 || m_pValues == nullptr)
        return;
    DrawGrid(dc, client);
    DrawBars(dc);
    DrawLabels(dc);
    DrawHover(dc);
}

void CChartWnd::DrawGrid(CDC& dc, const CRect& client) const
{
    dc.FillSolidRect(&client, kBackground);
    // Rows count up from the bottom axis; the even ones repeat the background colour, so just the
    // odd ones show as stripes.
    for (int k = 0; k < 10; k++)
        dc.FillSolidRect(m_rcPlot.left, m_rcPlot.bottom - (k + 1) * m_nRowHeight, m_rcPlot.Width(), m_nRowHeight,
                         k % 2 == 0 ? kBackground : kOddRow);
    {
        PenAndBrush pen(dc, 2, RGB(0, 0, 0), kBackground);
        Line(dc, m_rcPlot.left, m_rcPlot.bottom, m_rcPlot.left, m_rcPlot.top);
        Line(dc, m_rcPlot.right, m_rcPlot.top, m_rcPlot.right, m_rcPlot.bottom);
        Line(dc, m_rcPlot.left, m_rcPlot.bottom, m_rcPlot.right, m_rcPlot.bottom);
    }
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const bool duration = m_nValueKind == VALUE_TOTAL_TIME || m_nValueKind == VALUE_MOVING_TIME;
    for (int i = 0; i <= 10; i++)
    {
        const int v = (int)(m_dBase + i * m_dStep);
        CString text;
        // Durations are in seconds and shown as hours and minutes: 5400 gives 01:30.
        if (duration)
            text.Format(L"%.2d:%.2d", v / 3600, v / 60 % 60);
        else
            text.Format(L"%d", v);
        // The box starts 10 pixels above the row's edge so that the text sits about level with it:
        // with the bottom at 300 and rows of 30, label 2 starts at 230 for the edge at 240.
        const int top = m_rcPlot.bottom - 10 - i * m_nRowHeight, bottom = m_rcPlot.bottom + 40 - i * m_nRowHeight;
        CRect left(client.left, top, m_rcPlot.left - 3, bottom), right(m_rcPlot.right + 3, top, client.right, bottom);
        dc.DrawText(text, &left, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        dc.DrawText(text, &right, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    }
    CRect title(client.left + 20, client.top + 5, client.right - 20, client.bottom);
    dc.DrawText(m_strUnit, &title, DT_LEFT | DT_SINGLELINE);
    dc.DrawText(m_strUnit, &title, DT_RIGHT | DT_SINGLELINE);
    if (m_dAverage > 0)
    {
        CString text;
        text.Format(L"Average: %s", (LPCWSTR)FormatValue(m_dAverage));
        dc.SetTextColor(kAverage);
        dc.DrawText(text, &title, DT_CENTER | DT_SINGLELINE);
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void CChartWnd::DrawBars(CDC& dc) const
{
    // A 12-pixel column gives a 10-pixel bar with a gap on both sides. Below 5 pixels the gap is
    // dropped, since a 2-pixel column would have no width left. DrawHover uses the same rule, so
    // its bar covers this one exactly.
    const int gap = m_nColumnWidth >= 5 ? 1 : 0;
    {
        PenAndBrush pen(dc, 1, kBarOutline, kBarFill);
        for (int i = 0; i < m_nCount; i++)
        {
            const int x = BarLeft(i, gap);
            dc.RoundRect(x, ValueY(m_pValues[i]), x + m_nColumnWidth - 2 * gap, m_rcPlot.bottom, 10, 10);
        }
    }
    if (m_dAverage > 0)
    {
        // Drawn after the bars so that they do not hide the line.
        PenAndBrush pen(dc, 2, kAverage, kBackground);
        const int y = ValueY(m_dAverage);
        Line(dc, m_rcPlot.left, y, m_rcPlot.right, y);
    }
}

void CChartWnd::DrawLabels(CDC& dc) const
{
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kBarFill);
    const int gap = m_nColumnWidth >= 5 ? 1 : 0;
    if (m_nColumnWidth > 16)
        for (int i = 0; i < m_nCount; i++)
        {
            if (m_pValues[i] <= 0)
                continue;
            CString text = FormatValue(m_pValues[i]);
            // Text that does not fit is left out here; DrawHover still shows it for the bar under
            // the mouse.
            if (TextWidth(dc, text) >= m_nColumnWidth)
                continue;
            const int x = BarLeft(i, gap), y = ValueY(m_pValues[i]);
            CRect box(x, y - 25, x + m_nColumnWidth, y);
            dc.DrawText(text, &box, DT_CENTER | DT_SINGLELINE);
        }
    dc.SetTextColor(RGB(0, 0, 0));
    // Right end of the last label drawn; a label that would start before it is skipped. With
    // 20-pixel columns, 45-pixel texts and the plot's left edge at 0, label 0 starts at 5 and sets
    // this to 52, so bar 3 at 65 is the next one labelled.
    int end = 0;
    utListNode_S* pos = m_Trips.GetHeadPosition();
    for (int i = 0; i < m_nCount; i++)
    {
        // Taken before the overlap test below: a skipped label must still use up its trip, or
        // later bars would show the names of earlier trips.
        CSportTrack* pTrip = m_nPeriodKind == STAT_PERIOD_TRIP && pos ? utList_C<CSportTrack>::GetNext(pos) : NULL;
        const int lx = m_rcPlot.left + m_nColumnWidth / 4 + (int)((double)m_rcPlot.Width() * i / m_nCount);
        if (lx <= end)
            continue;
        CString text = FormatPeriodLabel(i, pTrip, true);
        const int width = TextWidth(dc, text);
        if (width < m_nColumnWidth / 2)
        {
            CRect box(lx, m_rcPlot.bottom, lx + m_nColumnWidth / 2, m_rcPlot.bottom + 30);
            dc.DrawText(text, &box, DT_CENTER | DT_SINGLELINE);
        }
        else
        {
            CRect box(lx, m_rcPlot.bottom, lx + 500, m_rcPlot.bottom + 30);
            dc.DrawText(text, &box, DT_LEFT | DT_SINGLELINE);
        }
        end = lx + width + 2;
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void CChartWnd::DrawHover(CDC& dc) const
{
    const int i = m_nHoverIndex;
    if (i < 0 || i >= m_nCount)
        return;
    const int gap = m_nColumnWidth >= 5 ? 1 : 0;
    const int x = BarLeft(i, gap), y = ValueY(m_pValues[i]);
    {
        PenAndBrush pen(dc, 1, kHoverOutline, kHoverFill);
        dc.RoundRect(x, y, x + m_nColumnWidth - 2 * gap, m_rcPlot.bottom, 10, 10);
    }
    if (m_pValues[i] <= 0)
        return;
    const int oldMode = dc.SetBkMode(OPAQUE);
    const COLORREF oldBack = dc.SetBkColor(kBackground);
    const COLORREF oldColour = dc.SetTextColor(kHoverText);
    CString value = FormatValue(m_pValues[i]);
    if (TextWidth(dc, value) < m_nColumnWidth)
    {
        CRect box(x, y - 25, x + m_nColumnWidth, y);
        dc.DrawText(value, &box, DT_CENTER | DT_SINGLELINE);
    }
    else
    {
        // DrawText clips to its box, so text wider than the column gets 500 pixels to run to the
        // right.
        CRect box(x, y - 25, x + 500, y);
        dc.DrawText(value, &box, DT_LEFT | DT_SINGLELINE);
    }
    CString label = FormatPeriodLabel(i, m_nPeriodKind == STAT_PERIOD_TRIP ? TripAt(i) : NULL, false);
    if (TextWidth(dc, label) < m_nColumnWidth)
    {
        CRect box(x, y - 50, x + m_nColumnWidth, y - 25);
        dc.DrawText(label, &box, DT_CENTER | DT_SINGLELINE);
    }
    else if (x > m_rcPlot.CenterPoint().x)
    {
        // In the right half the text ends at the column's right edge and runs left, so that it
        // does not run off the chart on the right.
        CRect box(x + m_nColumnWidth - 500, y - 50, x + m_nColumnWidth, y - 25);
        dc.DrawText(label, &box, DT_RIGHT | DT_SINGLELINE);
    }
    else
    {
        CRect box(x, y - 50, x + 500, y - 25);
        dc.DrawText(label, &box, DT_LEFT | DT_SINGLELINE);
    }
    dc.SetTextColor(oldColour);
    dc.SetBkColor(oldBack);
    dc.SetBkMode(oldMode);
}
