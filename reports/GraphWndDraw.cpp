// CGraphWnd: drawing of the banner, bands, grid, curves, marks, axes, hover
// tips, photo markers and the thumbnail, and the cursor.
#include "GraphWnd.h"

#include <algorithm>

#include "ZvImage.h"

namespace
{
const COLORREF kBanner = RGB(230, 230, 236);
// Fills the whole client area, the even bands and the side strips, so the margins and the plot
// share one ground colour.
const COLORREF kBand = RGB(220, 220, 226);
const COLORREF kOddBand = RGB(228, 228, 234);
const COLORREF kSelection = RGB(200, 200, 255);
const COLORREF kGridLine = RGB(180, 180, 180);
const COLORREF kGridText = RGB(120, 120, 120);
const COLORREF kMarkColours[2] = {RGB(255, 128, 0), RGB(128, 0, 0)};
const COLORREF kAxisTitle = RGB(30, 30, 30);
const COLORREF kTip = RGB(240, 240, 245);
const COLORREF kCursor = RGB(0, 128, 0);

// Hours are not wrapped at a day: 90061 seconds gives 25:01:01.
CString Hms(int seconds)
{
    CString s;
    s.Format(L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return s;
}

// The old pen goes back before the local CPen is destroyed, because GDI does not delete a pen that
// is still selected into a DC.
void Line(CDC& dc, COLORREF colour, int width, int x1, int y1, int x2, int y2)
{
    CPen pen(PS_SOLID, width, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(old);
}
} // namespace

// Maps an axis position linearly from the view onto the plot: with view start 600, view width
// 1200, plot left 50 and plot width 400, position 900 gives 50 + 300 * 400 / 1200 = 150. The
// product is 64-bit because metres times pixels can pass the int range, and a zero view width
// divides by 1. Positions outside the view are not clamped, so callers that must stay inside the
// plot test the result.
int CGraphWnd::PositionX(int position, const CRect& plot) const
{
    return plot.left + (int)(((int64_t)position - m_nViewStart) * plot.Width() / std::max(1, m_nViewWidth));
}

// Point values are stored multiplied by the curve's scale, so they are divided by it here: at
// scale 100, 1234 prints as 12.340. Curve 4 holds seconds and is shown as a time without a unit;
// curve 5 gets two decimals instead of three.
CString CGraphWnd::FormatCurveValue(int c, int value) const
{
    const GraphCurve_S& curve = m_Curves[c];
    const GraphCurveInfo_S& info = GetGraphCurveInfo(curve.id);
    const wchar_t* unit = m_nUnit ? info.imperialUnit : info.metricUnit;
    CString s;
    if (curve.id == 4)
        s = Hms(value);
    else if (curve.id == 5)
        s.Format(L"%.2f %s", (double)value / info.scale, unit);
    else if (info.scale != 1)
        s.Format(L"%.3f %s", (double)value / info.scale, unit);
    else
        s.Format(L"%d %s", value, unit);
    return s;
}

void CGraphWnd::Draw(CDC& dc, const CRect& client)
{
    // Must come first: it may rebuild the points and photos that the drawing steps below index.
    EnsureData();
    const CRect plot = PlotRect(client);
    // A resize or a banner change can move the plot without the data being stale, so the rectangle
    // is compared too.
    if (m_bScreenStale || plot != m_rcPlot)
    {
        // The axes are fitted before the points are laid out, so that heights and labels rest on
        // the same base and step.
        for (int c = 0; c < 2; c++)
            ComputeAxis(c);
        BuildScreenPoints(plot);
    }
    // Text is drawn without a background box, so the bands and the selection show through behind
    // it.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.GetTextColor();
    dc.FillSolidRect(&client, kBand);
    DrawBanner(dc, client);
    DrawBackground(dc, plot);
    DrawGrid(dc, plot);
    DrawCurves(dc, plot);
    // Drawn before the side strips are refilled, so a marker on the plot's edge is cut off there
    // just as the curves are.
    DrawPhotoMarkers(dc, plot);
    // The curves may run past the plot: the sides are filled again.
    dc.FillSolidRect(client.left, plot.top, plot.left - client.left, client.bottom - plot.top, kBand);
    dc.FillSolidRect(plot.right, plot.top, client.right - plot.right, client.bottom - plot.top, kBand);
    // From here on the drawing may reach into the side strips (mark triangles, axis labels, tips),
    // so it has to follow the refill or it would be painted over.
    DrawMarks(dc, plot);
    DrawAxes(dc, client, plot);
    DrawHover(dc, client, plot);
    DrawThumbnail(dc, client);
    if (m_bCursorShown)
    {
        // The cursor keeps its time in seconds and its distance in thousands of metres; the factor
        // 1000 brings the latter to the axis position.
        const int pos = m_nAxisMode == AXIS_TIME ? m_nCursorTime : (int)(m_dCursorDistance * 1000);
        const int x = PositionX(pos, plot);
        if (x >= plot.left && x <= plot.right)
            Line(dc, kCursor, 1, x, plot.top, x, plot.bottom);
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void CGraphWnd::DrawBanner(CDC& dc, const CRect& client) const
{
    // The empty test also guards the back() calls below.
    if (!m_bBanner || m_Points.empty())
        return;
    CRect banner(client.left, client.top, client.right, client.top + 80);
    dc.FillSolidRect(&banner, kBanner);
    dc.SetTextColor(RGB(0, 0, 0));
    // Stopped time is cut to whole seconds, and moving time never drops below zero even if more
    // stopped than elapsed time is recorded.
    const int elapsed = m_Points.back().seconds, moving = std::max(0, elapsed - (int)m_dStoppedTime);
    const double km = m_Points.back().metres / 1000.0;
    CString distance, unit, maxSpeed, speedUnit, average;
    CUnitFormatter::Instance().FormatDistance(km, distance, unit, true);
    CUnitFormatter::Instance().FormatSpeed(m_dMaxSpeed, maxSpeed, speedUnit, 1);
    // Average speed counts moving time only: 10 km in 3600 s with 600 s stopped gives 10 * 3600 /
    // 3000 = 12 km/h. Without moving time it is 0, which avoids a division by zero.
    CUnitFormatter::Instance().FormatSpeed(moving > 0 ? km * 3600 / moving : 0, average, speedUnit, 1);
    CString lines[5];
    lines[0].Format(L"%s: %s", (LPCWSTR)m_Labels[LABEL_TIME], (LPCWSTR)Hms(elapsed));
    lines[1].Format(L"%s: %s%s", (LPCWSTR)m_Labels[LABEL_DISTANCE], (LPCWSTR)distance, (LPCWSTR)unit);
    lines[2].Format(L"%s: %s   %s: %s", (LPCWSTR)m_Labels[LABEL_MOVING_TIME], (LPCWSTR)Hms(moving),
                    (LPCWSTR)m_Labels[LABEL_STOPPED_TIME], (LPCWSTR)Hms((int)m_dStoppedTime));
    lines[3].Format(L"%s: %s%s   %s: %s%s", (LPCWSTR)m_Labels[LABEL_MAX_SPEED], (LPCWSTR)maxSpeed, (LPCWSTR)speedUnit,
                    (LPCWSTR)m_Labels[LABEL_AVERAGE_SPEED], (LPCWSTR)average, (LPCWSTR)speedUnit);
    // Without ascent and descent the fifth line stays empty and its row is blank.
    if (m_dTotalAscent > 0 || m_dTotalDescent > 0)
    {
        const bool feet = m_nUnit != 0;
        const double k = feet ? CUnitFormatter::FeetPerMetre : 1;
        lines[4].Format(feet ? L"%s: %d(ft)   %s: %d(ft)" : L"%s: %d(m)   %s: %d(m)",
                        (LPCWSTR)m_Labels[LABEL_TOTAL_ASCENT], (int)(m_dTotalAscent * k),
                        (LPCWSTR)m_Labels[LABEL_TOTAL_DESCENT], (int)(m_dTotalDescent * k));
    }
    // Rows are 15 pixels apart, so the fifth starts at 62 and fits the banner's 80 pixels.
    for (int i = 0; i < 5; i++)
        dc.TextOut(banner.left + 10, banner.top + 2 + i * 15, lines[i]);
}

void CGraphWnd::DrawBackground(CDC& dc, const CRect& plot) const
{
    // Bands stack up from the bottom, and the division drops the remainder: a height of 203 gives
    // bands of 40 and leaves 3 pixels at the top in the ground colour. DrawAxes uses the same
    // division, which keeps its labels on the band edges.
    const int band = plot.Height() / 5;
    for (int k = 0; k < 5; k++)
        dc.FillSolidRect(plot.left, plot.bottom - (k + 1) * band, plot.Width(), band, k % 2 ? kOddBand : kBand);
    // The selection is an opaque fill, so it belongs to the background; painted later it would
    // hide the grid and curves. Taking the smaller and larger x lets the user drag either way, and
    // both ends are held inside the plot.
    if (m_nMouseState == MOUSE_SELECTING)
    {
        const int a = std::max((int)plot.left, (int)std::min(m_ptPress.x, m_ptLast.x));
        const int b = std::min((int)plot.right, (int)std::max(m_ptPress.x, m_ptLast.x));
        if (b > a)
            dc.FillSolidRect(a, plot.top, b - a, plot.Height(), kSelection);
    }
}

void CGraphWnd::DrawGrid(CDC& dc, const CRect& plot) const
{
    // A step of zero would divide by zero below and never advance the loop.
    if (m_nGridStep <= 0)
        return;
    dc.SetTextColor(kGridText);
    int drawn = 0;
    // Starts at the multiple of the step at or below the view start, so lines stay on round
    // positions while scrolling: start 130 with step 60 begins at 120, which is skipped, and the
    // first line is at 180. The 64-bit counter cannot overflow near the end of the int range, and
    // at most 200 lines are drawn.
    for (int64_t pos = (int64_t)(m_nViewStart / m_nGridStep) * m_nGridStep;
         pos <= (int64_t)m_nViewStart + m_nViewWidth && drawn < 200; pos += m_nGridStep)
    {
        if (pos < m_nViewStart)
            continue;
        const int x = PositionX((int)pos, plot);
        Line(dc, kGridLine, 1, x, plot.top, x, plot.bottom);
        CString text;
        if (m_nAxisMode == AXIS_TIME)
            text.Format(L"%.2d:%.2d:%.2d", (int)(pos / 3600), (int)(pos / 60 % 60), (int)(pos % 60));
        else
            text.Format(L"%.1f", pos / 1000.0);
        CRect box(x - 40, plot.bottom + 2, x + 40, plot.bottom + 18);
        dc.DrawText(text, &box, DT_CENTER | DT_SINGLELINE);
        drawn++;
    }
}

void CGraphWnd::DrawCurves(CDC& dc, const CRect& plot) const
{
    for (const GraphCurve_S& curve : m_Curves)
    {
        // A negative firstVisible means the curve has no points to draw in this view.
        if (!curve.shown || curve.firstVisible < 0)
            continue;
        std::vector<POINT> pts;
        // lastVisible is included.
        for (int k = curve.firstVisible; k <= curve.lastVisible; k++)
        {
            // Only y is held inside the plot. x may lie beyond its sides, and Draw covers what
            // sticks out.
            const int y = std::max(0, std::min(curve.screen[k].y, plot.Height()));
            pts.push_back(POINT{plot.left + curve.screen[k].x, plot.bottom - y});
        }
        CPen pen(PS_SOLID, curve.penWidth, curve.colour);
        CPen* old = dc.SelectObject(&pen);
        // A polyline needs at least two points, so a lone point is set as a pixel.
        if (pts.size() > 1)
            dc.Polyline(pts.data(), (int)pts.size());
        else if (pts.size() == 1)
            dc.SetPixel(pts[0], curve.colour);
        dc.SelectObject(old);
    }
}

void CGraphWnd::DrawPhotoMarkers(CDC& dc, const CRect& plot) const
{
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&white);
    for (const GraphPhoto_S& photo : m_Photos)
        for (int c = 0; c < 2; c++)
        {
            const POINT& pt = photo.screen[c];
            // Each photo has one marker per shown curve; those scrolled out of the view are left
            // out.
            if (!m_Curves[c].shown || pt.x < 0 || pt.x > plot.Width())
                continue;
            const int x = plot.left + pt.x, y = plot.bottom - std::max(0, std::min((int)pt.y, plot.Height()));
            CBrush fill(m_Curves[c].colour);
            CBrush* oldBrush = dc.SelectObject(&fill);
            dc.RoundRect(x - 4, y - 4, x + 4, y + 4, 3, 3);
            // The brush is local to this pass, so it must leave the DC before it is destroyed.
            dc.SelectObject(oldBrush);
        }
    dc.SelectObject(oldPen);
}

void CGraphWnd::DrawThumbnail(CDC& dc, const CRect& client) const
{
    // The hovered index is checked against the current list, which may have been rebuilt shorter
    // since.
    if (m_nHoverPhoto < 0 || m_nHoverPhoto >= (int)m_Photos.size())
        return;
    // Stays null until the photo has been hovered and its image read.
    const ZvImage* thumb = m_Photos[m_nHoverPhoto].thumb;
    if (thumb != nullptr && thumb->IsValid())
        DrawGraphImage(dc, thumb, client.right - thumb->GetWidth() - 5, client.top + 5);
}

void DrawGraphImage(CDC& dc, const ZvImage* image, int x, int y)
{
    if (image == nullptr || !image->IsValid())
        return;
    // Four bytes per pixel keep every row a multiple of four bytes, as a DIB requires, so no row
    // padding is needed.
    const int w = image->GetWidth(), h = image->GetHeight();
    // The image keeps R, G, B, A; a DIB wants B, G, R.
    std::vector<uint8_t> bgr((size_t)w * h * 4);
    const uint8_t* src = image->GetBits();
    for (size_t i = 0; i < bgr.size(); i += 4)
    {
        bgr[i] = src[i + 2];
        bgr[i + 1] = src[i + 1];
        bgr[i + 2] = src[i];
        // Alpha is dropped, so transparent pixels are drawn in their plain colour.
        bgr[i + 3] = 0;
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = w;
    // A negative height declares the rows top-down, matching the order in which they were copied.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc.GetSafeHdc(), x, y, w, h, 0, 0, 0, h, bgr.data(), &bmi, DIB_RGB_COLORS);
}

// Not const, because it also records where each mark's handle was drawn. Both rectangles are
// emptied first, so a hidden or scrolled-out mark leaves no old area that still contains a point.
void CGraphWnd::DrawMarks(CDC& dc, const CRect& plot)
{
    m_rcMarkHit[0].SetRectEmpty();
    m_rcMarkHit[1].SetRectEmpty();
    if (!m_bMarksShown)
        return;
    for (int m = 0; m < 2; m++)
    {
        const int x = PositionX(m_nMark[m], plot);
        if (x < plot.left || x > plot.right)
            continue;
        Line(dc, kMarkColours[m], 1, x, plot.top, x, plot.bottom);
        m_rcMarkHit[m].SetRect(x - 8, plot.bottom, x + 8, plot.bottom + 16);
        // The tip touches the plot's bottom edge at the mark's x, and the base lies 16 pixels
        // below, filling the hit rectangle.
        POINT triangle[3] = {{x, plot.bottom}, {x - 8, plot.bottom + 16}, {x + 8, plot.bottom + 16}};
        CBrush brush(kMarkColours[m]);
        CPen pen(PS_SOLID, 1, kMarkColours[m]);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Polygon(triangle, 3);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect label(x - 8, plot.bottom + 4, x + 8, plot.bottom + 16);
        dc.DrawText(m == 0 ? L"1" : L"2", &label, DT_CENTER | DT_SINGLELINE);
    }
}

void CGraphWnd::DrawAxes(CDC& dc, const CRect& client, const CRect& plot) const
{
    const int row = plot.Height() / 5;
    for (int c = 0; c < 2; c++)
    {
        const GraphCurve_S& curve = m_Curves[c];
        dc.SetTextColor(curve.colour);
        // Five bands have six edges: label 0 is at the bottom, label 5 at the top.
        for (int k = 0; k < 6; k++)
        {
            const int y = plot.bottom - k * row;
            // Curve 0 is labelled to the left of the plot, aligned towards it, and curve 1 to the
            // right.
            CRect box = c == 0 ? CRect(client.left, y - 7, plot.left - 3, y + 8)
                               : CRect(plot.right + 3, y - 7, client.right, y + 8);
            dc.DrawText(curve.labels[k], &box, (c == 0 ? DT_RIGHT : DT_LEFT) | DT_SINGLELINE);
        }
    }
    Line(dc, m_Curves[0].colour, 2, plot.left, plot.top, plot.left, plot.bottom);
    Line(dc, m_Curves[1].colour, 2, plot.right, plot.top, plot.right, plot.bottom);
    Line(dc, RGB(0, 0, 0), 2, plot.left, plot.bottom, plot.right, plot.bottom);

    CString title;
    if (m_nAxisMode == AXIS_TIME)
        title.Format(L"%s (hr:min:sec)", (LPCWSTR)m_Labels[LABEL_TIME]);
    else
        title.Format(L"%s (%s)", (LPCWSTR)m_Labels[LABEL_DISTANCE], (LPCWSTR)m_Labels[m_nUnit ? LABEL_MI : LABEL_KM]);
    dc.SetTextColor(kAxisTitle);
    CRect titleBox(plot.left, plot.bottom + 2, plot.right, client.bottom);
    // DT_BOTTOM works only together with DT_SINGLELINE.
    dc.DrawText(title, &titleBox, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    for (int c = 0; c < 2; c++)
    {
        const GraphCurveInfo_S& info = GetGraphCurveInfo(m_Curves[c].id);
        CString text;
        text.Format(L"%s(%s)", info.name,
                    m_Curves[c].id == 4 ? L"hr:min" : (m_nUnit ? info.imperialUnit : info.metricUnit));
        dc.SetTextColor(m_Curves[c].colour);
        CRect box(client.left + 5, plot.top - 20, client.right - 5, plot.top - 4);
        dc.DrawText(text, &box, (c == 0 ? DT_LEFT : DT_RIGHT) | DT_SINGLELINE);
    }
}

// Each curve has its own hovered point and its own tip, with value, elapsed time and distance. The
// box is as wide as the longest line.
void CGraphWnd::DrawHover(CDC& dc, const CRect& client, const CRect& plot) const
{
    for (int c = 0; c < 2; c++)
    {
        const int index = m_nHover[c];
        if (index < 0 || index >= (int)m_Points.size())
            continue;
        const GraphPoint_S& p = m_Points[index];
        CString distance, unit;
        CUnitFormatter::Instance().FormatDistance(p.metres / 1000.0, distance, unit, true);
        CString lines[3] = {FormatCurveValue(c, p.value[c]), Hms(p.seconds), distance + L"(" + unit + L")"};
        int width = 0;
        for (const CString& s : lines)
            width = std::max(width, (int)dc.GetTextExtent(s).cx);
        const int x = PositionX(AxisPosition(index), plot);
        // The value is held to the axis range of five steps above the base and then scaled to the
        // plot: base 0, step 20, value 50 and height 200 give 50 * 200 / 100 = 100 pixels above
        // the bottom.
        const int y = plot.bottom - std::max(0, std::min(p.value[c] - m_Curves[c].base, 5 * m_Curves[c].step)) *
                                        plot.Height() / std::max(1, 5 * m_Curves[c].step);
        CRect box(x + 8, y - 24, x + 16 + width, y + 24);
        // A tip that would leave the window flips to the left of the point with the same gap of 8
        // pixels: x 300 and width 60 give 308 to 376, moved by 84 to 224 to 292.
        if (box.right > client.right)
            box.OffsetRect(-(width + 24), 0);
        dc.FillSolidRect(&box, kTip);
        dc.SetTextColor(m_Curves[c].colour);
        for (int i = 0; i < 3; i++)
            dc.TextOut(box.left + 4, box.top + 1 + i * 15, lines[i]);
    }
}
