// CGraphWnd: curve tables, the view (zoom and scroll), axes, screen points,
// the mark comparison and the mouse.
#include "GraphWnd.h"

#include "Photo.h"

#include <algorithm>
#include <cmath>

#include "kivObj.h"

IMPLEMENT_DYNAMIC(CGraphWnd, CWnd)

BEGIN_MESSAGE_MAP(CGraphWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

namespace
{
// The step tables must be in ascending order, because FitGraphAxis takes the first step that fits.
// Steps are in the raw unit of the curve, before its scale is applied.
const int kSpeedSteps[] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 50, 100, 200, 500, 1000, 2000};
const int kAltitudeSteps[] = {10,  20,  25,  30,  40,   50,   100,  200,  250,  300,   350,   500,
                              600, 700, 800, 900, 1000, 1500, 2000, 2500, 5000, 10000, 20000, 50000};
const int kDistanceSteps[] = {1,    2,    5,    10,   15,    20,    25,    30,    50,     100,    200,   500,
                              1000, 2000, 2500, 5000, 10000, 15000, 20000, 50000, 100000, 200000, 500000};
const int kTimeSteps[] = {60, 120, 300, 600, 3600, 7200, 10800, 18000};
const int kAccelerationSteps[] = {1, 2, 3, 4, 5, 10, 20, 30, 50, 100, 200, 300, 500, 1000};
const int kGradeSteps[] = {1, 5, 10};
const int kAscentSteps[] = {10,   50,   100,  150,   200,   250,   300,    350,    500,    1000,
                            2000, 2500, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
const int kCadenceSteps[] = {1, 2, 5, 10, 15, 20, 50, 100, 200, 250, 500, 1000};
const int kHeartSteps[] = {10, 15, 20, 25, 30, 50, 100};

// Expands to two initialisers, the table and its length. It works on real arrays only, as sizeof
// of a pointer would give a wrong count.
#define ZV_STEPS(a) a, (int)(sizeof(a) / sizeof(a[0]))
// Row n describes curve id n + 1. The number after the units divides raw values for the axis
// labels, so a distance step of 5000 metres is labelled 5. The table is not const, because
// SetLabels renames the first four rows.
GraphCurveInfo_S g_CurveInfo[10] = {
    {L"Speed", L"km/h", L"mi/h", 1, ZV_STEPS(kSpeedSteps)},
    {L"Altitude", L"m", L"ft", 1, ZV_STEPS(kAltitudeSteps)},
    {L"Distance", L"km", L"mi", 1000, ZV_STEPS(kDistanceSteps)},
    {L"Time", L"hr:min:sec", L"hr:min:sec", 1, ZV_STEPS(kTimeSteps)},
    {L"", L"m/sec*sec", L"m/sec*sec", 1000, ZV_STEPS(kAccelerationSteps)},
    {L"Grade", L"%", L"%", 1, ZV_STEPS(kGradeSteps)},
    {L"Total Ascent", L"m", L"ft", 1, ZV_STEPS(kAscentSteps)},
    {L"Cadence", L"/min", L"/min", 1, ZV_STEPS(kCadenceSteps)},
    {L"Heart Rate", L"/min", L"/min", 1, ZV_STEPS(kHeartSteps)},
    {L"Earth Elevation", L"m", L"ft", 1, ZV_STEPS(kAltitudeSteps)},
};
#undef ZV_STEPS
// The names and units SetLabels gives curves 1-4 live on with the window's texts.
CString g_CurveTexts[4][3];

// Grid spacings in seconds and in metres, ascending, for GridStep.
const int kTimeGrid[] = {60, 120, 300, 600, 1200, 1800, 3600, 7200, 21600, 43200};
const int kDistanceGrid[] = {100,  500,   1000,  1500,  2000,  2500,  3000,   4000,
                             5000, 10000, 20000, 30000, 40000, 50000, 100000, 200000};

// The order is that of the LABEL_ indices. SetLabels also reaches the speed and height units by
// the plain numbers 12 to 15.
const wchar_t* const kDefaultLabels[CGraphWnd::LABEL_COUNT] = {
    L"Speed",        L"Altitude",      L"Time",      L"Distance",
    L"Moving Time",  L"Stopped Time",  L"Max Speed", L"Average Speed",
    L"Total Ascent", L"Total Descent", L"km",        L"mi",
    L"km/h",         L"mi/h",          L"m",         L"ft"};

// Rounds towards minus infinity, where integer division would round towards zero: FloorTo(37, 10)
// is 30 and FloorTo(-3, 10) is -10. Axes with negative values need this to start below their
// minimum.
int FloorTo(int value, int step)
{
    return (int)std::floor((double)value / step) * step;
}

bool GraphMarkerInfo(void* chartWnd, MarkerInfo_S& info)
{
    return chartWnd != nullptr && static_cast<CGraphWnd*>(chartWnd)->GetMarkerInfo(info);
}
} // namespace

// Ids count from 1. Values outside 1 to 10 are clamped, so 0 gives the speed row and the index
// stays inside the table.
const GraphCurveInfo_S& GetGraphCurveInfo(int id)
{
    return g_CurveInfo[std::min(10, std::max(1, id)) - 1];
}

// Finds the smallest step with which five intervals, starting at a multiple of that step, cover
// the values. For altitudes 37 to 180, steps 10, 20 and 25 reach only 80, 120 and 150; step 30
// starts at 30 and reaches 180, so it is taken.
void FitGraphAxis(int id, int minValue, int maxValue, int& base, int& step)
{
    const GraphCurveInfo_S& info = GetGraphCurveInfo(id);
    for (int i = 0; i < info.stepCount; i++)
    {
        base = FloorTo(minValue, info.steps[i]);
        if (base + 5 * info.steps[i] >= maxValue)
        {
            step = info.steps[i];
            return;
        }
    }
    // Even the largest step is too small. The axis then runs from two steps below zero to three
    // above, and values beyond it fall outside the plot.
    step = info.steps[info.stepCount - 1];
    base = -2 * step;
}

CGraphWnd::CGraphWnd()
    : m_pLine(nullptr), m_nAxisMode(AXIS_DISTANCE), m_nTotal(0), m_nViewStart(0), m_nViewWidth(5), m_nGridStep(0),
      m_nUnit(0), m_dMaxSpeed(0), m_dStoppedTime(0), m_dTotalAscent(0), m_dTotalDescent(0), m_bBanner(false),
      m_bMarksShown(false), m_bCursorShown(false), m_nCursorTime(0), m_dCursorDistance(0), m_nMouseState(MOUSE_IDLE),
      m_nDragMark(-1), m_bDataStale(true), m_bScreenStale(true), m_pScroll(nullptr), m_pZoomOut(nullptr),
      m_pZoomIn(nullptr), m_pLineList(nullptr), m_rcPlot(0, 0, 0, 0)
{
    m_nUnit = CUnitFormatter::Instance().m_distanceUnit == CUnitFormatter::Kilometres ? 0 : 1;
    m_nMark[0] = m_nMark[1] = 0;
    // -1 means that no point is hovered. Zero would be a valid point index.
    m_nHover[0] = m_nHover[1] = -1;
    m_nHoverPhoto = -1;
    const COLORREF colours[2] = {RGB(0, 150, 0), RGB(0, 0, 160)};
    for (int c = 0; c < 2; c++)
    {
        GraphCurve_S& curve = m_Curves[c];
        // The two curves start as ids 1 and 2, speed and altitude.
        curve.id = c + 1;
        curve.colour = colours[c];
        curve.penWidth = 1;
        curve.shown = true;
        curve.step = 1;
        curve.base = 0;
        curve.minValue = curve.maxValue = 0;
        curve.firstVisible = curve.lastVisible = -1;
    }
    for (int i = 0; i < LABEL_COUNT; i++)
        m_Labels[i] = kDefaultLabels[i];
    // Receivers of the marks-changed notification read the comparison
    // through this seam; any graph window that exists can answer it.
    g_pfnGetMarkerInfo = &GraphMarkerInfo;
}

CGraphWnd::~CGraphWnd() {}

BOOL CGraphWnd::Create(CWnd* parent, const RECT& rect, UINT id)
{
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), L"",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

int CGraphWnd::OnCreate(LPCREATESTRUCT cs)
{
    return CWnd::OnCreate(cs);
}

// The companions are kept as plain pointers and are not deleted here, so they must outlive their
// use by this window. Each may be null, and a scroll bar or button without a window is skipped.
void CGraphWnd::SetCompanions(CScrollBar* scroll, CWnd* zoomOut, CWnd* zoomIn, CComboBox* lines)
{
    m_pScroll = scroll;
    m_pZoomOut = zoomOut;
    m_pZoomIn = zoomIn;
    m_pLineList = lines;
    UpdateCompanions();
}

// The stale flag must be set before ResetView, which rebuilds the points through EnsureData and
// takes the new total from them.
void CGraphWnd::SetLine(kivLine_C* line, bool refillList)
{
    m_pLine = line;
    m_bDataStale = true;
    if (refillList)
        FillLineList();
    ResetView();
}

// View start and width are in axis units, seconds or metres, so a zoom cannot carry over to the
// other axis and the whole line is shown again.
void CGraphWnd::SetTimeAxis()
{
    m_nAxisMode = AXIS_TIME;
    ResetView();
}

void CGraphWnd::SetDistanceAxis()
{
    m_nAxisMode = AXIS_DISTANCE;
    ResetView();
}

void CGraphWnd::SetCurve(int index, int curveId)
{
    if (index < 0 || index > 1)
        return;
    m_Curves[index].id = curveId;
    // The values are not rebuilt here. The next EnsureData call does it, so several changes in a
    // row cost one rebuild.
    m_bDataStale = true;
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

void CGraphWnd::SetCurveColour(int index, COLORREF colour)
{
    if (index < 0 || index > 1)
        return;
    m_Curves[index].colour = colour;
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

void CGraphWnd::SetLabels(const CString texts[LABEL_COUNT])
{
    for (int i = 0; i < LABEL_COUNT; i++)
        m_Labels[i] = texts[i];
    // Names and units of speed, altitude, distance and time follow them.
    const int names[4] = {LABEL_SPEED, LABEL_ALTITUDE, LABEL_DISTANCE, LABEL_TIME};
    // Indices 12 to 15 are km/h, mi/h, m and ft. -1 marks time, which has the same fixed unit text
    // in both systems.
    const int metric[4] = {12, 14, LABEL_KM, -1}, imperial[4] = {13, 15, LABEL_MI, -1};
    for (int i = 0; i < 4; i++)
    {
        g_CurveTexts[i][0] = m_Labels[names[i]];
        g_CurveTexts[i][1] = metric[i] >= 0 ? m_Labels[metric[i]] : CString(L"hr:min:sec");
        g_CurveTexts[i][2] = imperial[i] >= 0 ? m_Labels[imperial[i]] : CString(L"hr:min:sec");
        // The table is shared by all graph windows, so the last call decides the names for each of
        // them.
        g_CurveInfo[i].name = g_CurveTexts[i][0];
        g_CurveInfo[i].metricUnit = g_CurveTexts[i][1];
        g_CurveInfo[i].imperialUnit = g_CurveTexts[i][2];
    }
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

void CGraphWnd::SetMarksShown(bool shown)
{
    m_bMarksShown = shown;
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

void CGraphWnd::SetBannerShown(bool shown)
{
    m_bBanner = shown;
    // The banner moves the top of the plot by 80 pixels, which makes the computed screen points
    // wrong.
    m_bScreenStale = true;
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

// Rebuilds the point data only if something marked it stale. New points always make the screen
// points stale too, and the hovered photo is dropped because its index belonged to the former
// data.
void CGraphWnd::EnsureData()
{
    if (!m_bDataStale)
        return;
    m_bDataStale = false;
    m_nHoverPhoto = -1;
    BuildPointData();
    m_bScreenStale = true;
}

// Shows the whole line. The total is the axis position of the last point, or 0 without points. The
// width never drops below 5, which keeps it usable as a divisor.
void CGraphWnd::ResetView()
{
    EnsureData();
    m_nTotal = 0;
    if (!m_Points.empty())
        m_nTotal = m_nAxisMode == AXIS_TIME ? m_Points.back().seconds : m_Points.back().metres;
    m_nViewStart = 0;
    m_nViewWidth = std::max(5, m_nTotal);
    ViewChanged();
}

void CGraphWnd::ViewChanged()
{
    m_bScreenStale = true;
    UpdateCompanions();
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

// Halves the view around its middle: start 0 and width 1000 become start 250 and width 500.
void CGraphWnd::ZoomIn()
{
    m_nViewStart += m_nViewWidth / 4;
    m_nViewWidth = std::max(5, m_nViewWidth / 2);
    ViewChanged();
}

// Doubles the view around its middle, then trims it to the line. With a total of 1000, start 600
// and width 300 first become 450 and 600; that would end at 1050, so the width is cut to 550.
void CGraphWnd::ZoomOut()
{
    m_nViewStart = std::max(0, m_nViewStart - m_nViewWidth / 2);
    m_nViewWidth = m_nViewWidth * 2;
    if (m_nViewStart + m_nViewWidth > m_nTotal)
        m_nViewWidth = m_nTotal - m_nViewStart;
    m_nViewWidth = std::max(5, m_nViewWidth);
    ViewChanged();
}

// Works in thousandths of the total, the range of the scroll bar. With a total of 50000 and a
// start of 10000 the position is 200; a page right makes it 300, which is a start of 15000. The
// products are 64-bit, since a total above about 2.1 million times 1000 would overflow an int.
void CGraphWnd::OnScroll(int code, int position)
{
    if (m_nTotal <= 0)
        return;
    int pos = (int)((int64_t)m_nViewStart * 1000 / m_nTotal);
    switch (code)
    {
    case SB_LINELEFT:
        pos -= 10;
        break;
    case SB_LINERIGHT:
        pos += 10;
        break;
    case SB_PAGELEFT:
        pos -= 100;
        break;
    case SB_PAGERIGHT:
        pos += 100;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = position;
        break;
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = 999;
        break;
    default:
        // Other codes, such as SB_ENDSCROLL, leave the view unchanged.
        return;
    }
    const int page = (int)((int64_t)m_nViewWidth * 1000 / m_nTotal);
    // The last allowed position leaves room for one page, so the view does not run past the end of
    // the line. The outer max covers a page that fills the whole range.
    pos = std::max(0, std::min(pos, 999 - page));
    m_nViewStart = (int)((int64_t)pos * m_nTotal / 1000);
    ViewChanged();
}

void CGraphWnd::UpdateCompanions()
{
    if (m_pScroll != nullptr && m_pScroll->GetSafeHwnd() != NULL)
    {
        SCROLLINFO si = {sizeof(si)};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 999;
        // Without data the page covers the full range, which leaves nothing to scroll.
        si.nPage = m_nTotal > 0 ? (UINT)((int64_t)m_nViewWidth * 1000 / m_nTotal) : 1000;
        si.nPos = m_nTotal > 0 ? (int)((int64_t)m_nViewStart * 1000 / m_nTotal) : 0;
        m_pScroll->SetScrollInfo(&si, TRUE);
    }
    if (m_pZoomOut != nullptr && m_pZoomOut->GetSafeHwnd() != NULL)
        m_pZoomOut->EnableWindow(m_nViewWidth < m_nTotal);
    // Zooming in ends once the view is narrower than a thousandth of the total: with 50000, below
    // 50.
    if (m_pZoomIn != nullptr && m_pZoomIn->GetSafeHwnd() != NULL)
        m_pZoomIn->EnableWindow((int64_t)m_nViewWidth * 1000 >= m_nTotal);
}

int CGraphWnd::AxisPosition(int i) const
{
    return m_nAxisMode == AXIS_TIME ? m_Points[i].seconds : m_Points[i].metres;
}

// Returns the point nearest to the mark and relies on positions that never decrease. With points
// at 100 and 200, a mark at 140 finds the first and one at 150 the second, as a tie goes to the
// later point. A mark beyond the last point, or an empty line, gives -1.
int CGraphWnd::FindMarkPoint(int mark) const
{
    for (int i = 0; i < (int)m_Points.size(); i++)
    {
        const int pos = AxisPosition(i);
        if (pos < mark)
            continue;
        if (i > 0 && mark - AxisPosition(i - 1) < pos - mark)
            return i - 1;
        return i;
    }
    return -1;
}

// Picks the first spacing wider than 100 pixels. If 10000 metres fill 500 pixels, 100 pixels are
// 2000 metres and the spacing becomes 2500. When none is wide enough the largest is used.
int CGraphWnd::GridStep() const
{
    const bool time = m_nAxisMode == AXIS_TIME;
    const int* steps = time ? kTimeGrid : kDistanceGrid;
    const int n = time ? (int)(sizeof(kTimeGrid) / sizeof(int)) : (int)(sizeof(kDistanceGrid) / sizeof(int));
    const int64_t per100 = m_rcPlot.Width() > 0 ? (int64_t)m_nViewWidth * 100 / m_rcPlot.Width() : 0;
    for (int i = 0; i < n; i++)
        if (steps[i] > per100)
            return steps[i];
    return steps[n - 1];
}

// A client area of 600 by 300 gives a plot from 45 to 555 across and 35 to 280 down; with the
// banner the top is at 115.
CRect CGraphWnd::PlotRect(const CRect& client) const
{
    CRect plot(client.left + 45, client.top + 35, client.right - 45, client.bottom - 20);
    if (m_bBanner)
        plot.top += 80;
    return plot;
}

// Takes the range from all points and not only the visible ones, so the axis stays the same while
// the user zooms or scrolls.
void CGraphWnd::ComputeAxis(int c)
{
    GraphCurve_S& curve = m_Curves[c];
    curve.minValue = curve.maxValue = 0;
    for (size_t i = 0; i < m_Points.size(); i++)
    {
        const int v = m_Points[i].value[c];
        curve.minValue = i == 0 ? v : std::min(curve.minValue, v);
        curve.maxValue = i == 0 ? v : std::max(curve.maxValue, v);
    }
    FitGraphAxis(curve.id, curve.minValue, curve.maxValue, curve.base, curve.step);
    const int scale = GetGraphCurveInfo(curve.id).scale;
    // Five intervals need six labels. Curve 4 is time, where 3725 seconds become 01:02:05.
    for (int k = 0; k < 6; k++)
    {
        const int v = (curve.base + k * curve.step) / scale;
        if (curve.id == 4)
            curve.labels[k].Format(L"%02d:%02d:%02d", v / 3600, v / 60 % 60, v % 60);
        else
            curve.labels[k].Format(L"%d", v);
    }
}

// Converts points to pixels measured from the lower left corner of the plot, with y growing
// upwards; code that compares them with the mouse subtracts y from the bottom edge. The axis base
// and step must be set beforehand. With a view of 4000 from 1000 on 400 pixels, position 2000
// lands at x 100.
void CGraphWnd::BuildScreenPoints(const CRect& plot)
{
    // Stored before GridStep is called, because that reads the plot width.
    m_rcPlot = plot;
    m_nGridStep = GridStep();
    const int64_t width = std::max(1, m_nViewWidth), plotW = plot.Width(), plotH = plot.Height();
    for (GraphCurve_S& curve : m_Curves)
    {
        const int c = (int)(&curve - m_Curves);
        std::vector<GraphScreenPt_S> all;
        all.reserve(m_Points.size());
        // The plot height stands for five steps. With base 0, step 20 and 200 pixels, a value of
        // 50 lies 100 pixels up.
        const int64_t range = 5 * (int64_t)std::max(1, curve.step);
        for (int i = 0; i < (int)m_Points.size(); i++)
            all.push_back(GraphScreenPt_S{(int)((AxisPosition(i) - (int64_t)m_nViewStart) * plotW / width),
                                          (int)(plotH * (m_Points[i].value[c] - (int64_t)curve.base) / range), i});
        curve.screen.clear();
        // Short lines are kept whole, as thinning would gain little.
        if (all.size() < 100)
            curve.screen = all;
        else
            // A run of points on one x keeps its ends and its extremes.
            for (size_t i = 0; i < all.size();)
            {
                // i and j are the ends of the run, low and high its extremes. Heights 5, 6, 9, 2,
                // 4, 7 on one x leave 5, 9, 2, 7, so the drawn column keeps its full height and
                // still joins its neighbours correctly.
                size_t j = i, low = i, high = i;
                while (j + 1 < all.size() && all[j + 1].x == all[i].x)
                {
                    j++;
                    if (all[j].y < all[low].y)
                        low = j;
                    if (all[j].y > all[high].y)
                        high = j;
                }
                curve.screen.push_back(all[i]);
                // Sorting the two extremes keeps the points in line order, and the tests below
                // stop a point from being added twice when an extreme is also an end.
                const size_t lo = std::min(low, high), hi = std::max(low, high);
                if (lo != i && lo != j)
                    curve.screen.push_back(all[lo]);
                if (hi != i && hi != j && hi != lo)
                    curve.screen.push_back(all[hi]);
                if (j != i)
                    curve.screen.push_back(all[j]);
                i = j + 1;
            }
        for (GraphPhoto_S& photo : m_Photos)
            photo.screen[c] = POINT{(int)((AxisPosition(photo.index) - (int64_t)m_nViewStart) * plotW / width),
                                    (int)(plotH * (photo.value[c] - (int64_t)curve.base) / range)};
        curve.firstVisible = curve.lastVisible = -1;
        for (int k = 0; k < (int)curve.screen.size(); k++)
            if (curve.screen[k].x >= 0 && curve.screen[k].x <= plotW)
            {
                // The range takes in one neighbour on each side, so that the segments crossing the
                // plot edges belong to it. For x values -20, 10, 50, 420 in a plot 400 wide it is
                // 0 to 3. Both ends stay -1 if no point is inside.
                if (curve.firstVisible < 0)
                    curve.firstVisible = std::max(0, k - 1);
                curve.lastVisible = std::min((int)curve.screen.size() - 1, k + 1);
            }
    }
    m_bScreenStale = false;
}

// Compares the points nearest to the two marks. It returns false, leaving info untouched, if the
// marks are hidden, there is no line, a mark lies beyond the last point, or a point has no GPS
// log. Time and distance differences are absolute; those of speed and elevation are mark 2 minus
// mark 1 and can be negative.
bool CGraphWnd::GetMarkerInfo(MarkerInfo_S& info)
{
    if (!m_bMarksShown || m_pLine == nullptr)
        return false;
    EnsureData();
    const int i1 = FindMarkPoint(m_nMark[0]), i2 = FindMarkPoint(m_nMark[1]);
    if (i1 < 0 || i2 < 0)
        return false;
    const GraphPoint_S &p1 = m_Points[i1], &p2 = m_Points[i2];
    uint32_t h1, l1, h2, l2;
    double s1, s2;
    if (p1.wp == nullptr || p2.wp == nullptr || !p1.wp->GetGPSLog(h1, l1, s1) || !p2.wp->GetGPSLog(h2, l2, s2))
        return false;
    info = MarkerInfo_S();
    info.time1 = FILETIME{l1, h1};
    info.time2 = FILETIME{l2, h2};
    // Joins the halves of each FILETIME into one count of 100-nanosecond units, 10 million to the
    // second.
    const int64_t t1 = (int64_t)(((uint64_t)h1 << 32) | l1), t2 = (int64_t)(((uint64_t)h2 << 32) | l2);
    info.timeDiff = t2 > t1 ? t2 - t1 : t1 - t2;
    info.distance1 = p1.metres / 1000.0;
    info.distance2 = p2.metres / 1000.0;
    info.distanceDiff = std::fabs(info.distance2 - info.distance1);
    info.speed1 = s1;
    info.speed2 = s2;
    info.speedDiff = s2 - s1;
    // Less than a whole second apart gives 0 rather than a division by zero.
    const int64_t seconds = info.timeDiff / 10000000;
    if (seconds > 0)
    {
        // Kilometres per hour: 1.5 km in 180 seconds give 30. The line below first turns km/h into
        // metres per second, so a gain of 36 km/h within 10 seconds gives 1.
        info.averageSpeed = info.distanceDiff * 3600.0 / seconds;
        info.acceleration = (info.speedDiff * 1000.0 / 3600.0) / seconds;
    }
    const kivGeoPoint_C g1 = p1.wp->GetGeoPoint(), g2 = p2.wp->GetGeoPoint();
    info.elevation1 = g1.z;
    info.elevation2 = g2.z;
    info.elevationDiff = info.elevation2 - info.elevation1;
    // Percent of height over distance: 25 metres on 0.5 km are 5. Two marks on one spot skip the
    // division.
    if (info.distanceDiff > 0)
        info.grade = 100.0 * info.elevationDiff / (info.distanceDiff * 1000.0);
    // Whole minutes only. Marks less than a minute apart skip the division.
    const int64_t minutes = info.timeDiff / 600000000;
    if (minutes > 0)
        info.verticalSpeed = info.elevationDiff / minutes;
    info.latitude1 = g1.y;
    info.longitude1 = g1.x;
    info.latitude2 = g2.y;
    info.longitude2 = g2.x;
    return true;
}

// The reverse of the x calculation in BuildScreenPoints. The pixel is first clamped to the plot,
// so a mark dragged outside stops at the edge of the view.
int CGraphWnd::PositionAtX(int x) const
{
    const int w = std::max(1, m_rcPlot.Width());
    const int dx = std::max(0, std::min((int)(x - m_rcPlot.left), w));
    return (int)((int64_t)dx * m_nViewWidth / w) + m_nViewStart;
}

// Keeps both time and distance, in kilometres, so the cursor position is known on either axis. An
// index out of range changes nothing.
void CGraphWnd::MoveCursorTo(int index)
{
    if (index < 0 || index >= (int)m_Points.size())
        return;
    m_bCursorShown = true;
    m_nCursorTime = m_Points[index].seconds;
    m_dCursorDistance = m_Points[index].metres / 1000.0;
}

void CGraphWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    m_bScreenStale = true;
}

BOOL CGraphWnd::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done. OnPaint covers the whole client area, and erasing first would make
    // it flicker.
    return TRUE;
}

// The first move after a press only turns the press into a selection. Any other move looks for the
// nearest point and photo, and also moves a dragged mark.
void CGraphWnd::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    m_ptLast = point;
    if (m_nMouseState == MOUSE_DOWN)
        m_nMouseState = MOUSE_SELECTING;
    else
    {
        for (int c = 0; c < 2; c++)
        {
            m_nHover[c] = -1;
            // Compares squared distances, so starting at 26 accepts points up to 5 pixels away.
            // The nearest wins, and of equal ones the first.
            int best = 26;
            for (const GraphScreenPt_S& p : m_Curves[c].screen)
            {
                const int dx = m_rcPlot.left + p.x - point.x, dy = m_rcPlot.bottom - p.y - point.y;
                if (dx * dx + dy * dy < best)
                {
                    best = dx * dx + dy * dy;
                    m_nHover[c] = p.index;
                }
            }
        }
        m_nHoverPhoto = PhotoAt(point);
        // The thumbnail is fetched on the first hover and kept for later ones.
        if (m_nHoverPhoto >= 0 && m_Photos[m_nHoverPhoto].thumb == nullptr)
            m_Photos[m_nHoverPhoto].thumb = m_Photos[m_nHoverPhoto].photo->GetThumbnail(100);
        if (m_nMouseState == MOUSE_MARK && m_nDragMark >= 0)
            m_nMark[m_nDragMark] = PositionAtX(point.x);
    }
    Invalidate(FALSE);
}

// Finds the photo nearest to the mouse at a squared distance below 20, a little over 4 pixels.
// Each photo sits on both curves, but a hidden curve is not searched.
int CGraphWnd::PhotoAt(CPoint point) const
{
    int found = -1, best = 20;
    for (int k = 0; k < (int)m_Photos.size(); k++)
        for (int c = 0; c < 2; c++)
        {
            if (!m_Curves[c].shown)
                continue;
            const int dx = m_rcPlot.left + m_Photos[k].screen[c].x - point.x;
            const int dy = m_rcPlot.bottom - m_Photos[k].screen[c].y - point.y;
            if (dx * dx + dy * dy < best)
            {
                best = dx * dx + dy * dy;
                found = k;
            }
        }
    return found;
}

void CGraphWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    // The marks are tested before the plot, so a press on a handle that overlaps the plot drags
    // the mark and starts no selection.
    if (m_bMarksShown)
        for (int m = 0; m < 2; m++)
            if (m_rcMarkHit[m].PtInRect(point))
            {
                m_nMouseState = MOUSE_MARK;
                m_nDragMark = m;
                SetCapture();
                return;
            }
    if (m_rcPlot.PtInRect(point))
    {
        m_nMouseState = MOUSE_DOWN;
        m_ptPress = point;
        // The capture brings the release to this window even if the mouse has left it by then.
        SetCapture();
    }
}

void CGraphWnd::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    if (GetCapture() == this)
        ReleaseCapture();
    // The state goes back to idle before the notifications below, so code they run does not meet a
    // drag that is already over.
    const int state = m_nMouseState;
    m_nMouseState = MOUSE_IDLE;
    if (state == MOUSE_MARK)
    {
        m_nDragMark = -1;
        OnMarksChanged();
    }
    else if (state == MOUSE_SELECTING && std::abs(point.x - m_ptPress.x) > 2)
    {
        const int w = std::max(1, m_rcPlot.Width());
        // Both ends are clamped to the plot and put in order, so dragging leftwards works too. In
        // a plot of 400 pixels showing 0 to 4000, a drag from 100 to 300 gives start 1000 and
        // width 2000.
        int a = std::max(0, std::min((int)(m_ptPress.x - m_rcPlot.left), w));
        int b = std::max(0, std::min((int)(point.x - m_rcPlot.left), w));
        if (a > b)
            std::swap(a, b);
        const int width = m_nViewWidth;
        m_nViewStart += (int)((int64_t)a * width / w);
        m_nViewWidth = std::max(5, (int)((int64_t)(b - a) * width / w));
        ViewChanged();
    }
    else if (state != MOUSE_IDLE)
    {
        // A plain click, or a drag of at most 2 pixels, picks the hovered point. The first curve
        // wins if both have one.
        const int index = m_nHover[0] >= 0 ? m_nHover[0] : m_nHover[1];
        if (index >= 0 && index < (int)m_Points.size())
        {
            MoveCursorTo(index);
            OnPointPicked(m_Points[index].wp, index);
        }
    }
    Invalidate(FALSE);
}

void CGraphWnd::RunContextCommand(int command, CPoint point)
{
    const int index = m_nHover[0] >= 0 ? m_nHover[0] : m_nHover[1];
    if (command == CMD_SET_CURSOR)
    {
        if (index >= 0 && index < (int)m_Points.size())
        {
            MoveCursorTo(index);
            OnPointPicked(m_Points[index].wp, index);
        }
    }
    else if (command == CMD_SET_MARK1 || command == CMD_SET_MARK2)
    {
        // Subtracting the first id gives index 0 or 1, so the two mark commands must have
        // consecutive ids.
        m_nMark[command - CMD_SET_MARK1] = PositionAtX(point.x);
        OnMarksChanged();
    }
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

void CGraphWnd::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    const int c = m_nHover[0] >= 0 ? 0 : 1;
    const int index = m_nHover[c];
    if (!m_bMarksShown || index < 0)
        return;
    // The hovered point must lie near the click.
    int x = -1000;
    // The hover comes from the last mouse move and may be out of date. If the point is no longer
    // among the screen points, x stays at -1000 and the distance test below ends the call.
    for (const GraphScreenPt_S& p : m_Curves[c].screen)
        if (p.index == index)
            x = m_rcPlot.left + p.x;
    if (std::abs(x - point.x) > 20)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, CMD_SET_CURSOR, L"Set Cursor");
    menu.AppendMenu(MF_STRING, CMD_SET_MARK1, L"Set Mark 1");
    menu.AppendMenu(MF_STRING, CMD_SET_MARK2, L"Set Mark 2");
    CPoint screen = point;
    ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 if the menu is closed
    // without a choice, so no WM_COMMAND is sent.
    const int command = (int)::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                              screen.x, screen.y, 0, m_hWnd, NULL);
    RunContextCommand(command, point);
}

// Draws into a bitmap in memory and copies it to the screen in one go, so no half-drawn graph is
// seen.
void CGraphWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    Draw(memory, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before its destructor runs, since GDI does not delete a
    // bitmap that is still selected.
    memory.SelectObject(old);
}

// Draws the same picture straight into the caller's DC, passed in wParam. FromHandle gives only a
// temporary wrapper, which must not be kept.
LRESULT CGraphWnd::OnPrintClient(WPARAM wParam, LPARAM)
{
    CRect client;
    GetClientRect(&client);
    Draw(*CDC::FromHandle((HDC)wParam), client);
    return 0;
}
