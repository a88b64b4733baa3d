// The graph window on synthetic lines (points north along a meridian, so
// that distances are whole multiples of the step): point data, the view, the
// mark comparison, painting into a memory bitmap, the right-click actions,
// the photo list's codes and the photo markers.
#include <gtest/gtest.h>

#include <vector>

#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "PixtrelGraphWnd.h"
#include "TripTestUtil.h"
#include "ZvImage.h"
#include "paint/tests/PaintTestHarness.h"
#include "test_util.h"

namespace
{
// Records the codes and data of the photo list.
class PhotoListener
{
public:
    PhotoListener() { m_id = CNotifyCenter::GetPhotoInstance()->Register(&PhotoListener::On, this); }
    ~PhotoListener() { CNotifyCenter::GetPhotoInstance()->Unregister(m_id); }
    static void On(int, int code, void* data, void* user)
    {
        PhotoListener* self = static_cast<PhotoListener*>(user);
        self->codes.push_back(code);
        if (code == GN_POSITION_PICKED)
            self->lonLat[0] = static_cast<double*>(data)[0], self->lonLat[1] = static_cast<double*>(data)[1];
        else
            self->data.push_back(data);
    }
    int m_id;
    std::vector<int> codes;
    std::vector<void*> data;
    double lonLat[2] = {};
};

class Graph : public WorkspaceTest
{
protected:
    CPixtrelGraphWnd graph;
    kivProject_C* project = nullptr;

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        CString file;
        project = NewTrackFile(file);
        ASSERT_NE(nullptr, project);
    }
    void TearDown() override
    {
        if (graph.GetSafeHwnd() != NULL)
            graph.DestroyWindow();
        WorkspaceTest::TearDown();
    }
    kivLine_C* Line(const std::vector<Pt>& pts) { return AddLine(project, L"L", pts); }
    // Six points, 500 m and a minute apart, at 35 - i km/h and 100 + 20 x i m.
    kivLine_C* Ramp()
    {
        std::vector<Pt> pts;
        for (int i = 0; i < 6; i++)
            pts.push_back(P(0.5 * i, 60 * i, 35 - i, 100 + 20 * i));
        return Line(pts);
    }
    void Create(int w, int h)
    {
        ASSERT_TRUE(graph.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, 0, 0, w, h, NULL, NULL));
        PumpPending();
    }
};
TEST_F(Graph, PointDataCountsStopsAndGaps)
{
    // Fast, fast, two slow points (an extended stop), a gap of 220 s while
    // stopped, fast, then a gap of 140 s while moving.
    graph.SetLine(Line({P(0, 0, 30, 100), P(0.5, 60, 30, 105), P(0.5, 120, 0.5, 120), P(0.5, 180, 1, 111),
                        P(1.0, 400, 30, 95), P(1.5, 460, 30, 98), P(2.0, 600, 4000, 130)}),
                  false);
    ASSERT_EQ(7u, graph.m_Points.size());
    const int seconds[] = {0, 60, 120, 180, 400, 460, 600};
    const int metres[] = {0, 500, 500, 500, 1000, 1500, 2000};
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(seconds[i], graph.m_Points[i].seconds) << i;
        EXPECT_NEAR(metres[i], graph.m_Points[i].metres, 1) << i;
    }
    // 60 s of the slow run and the 140 s gap; the gap inside the run is not counted again.
    EXPECT_EQ(200, graph.m_dStoppedTime);
    // 4000 km/h is no speed: 0, and the maximum stays 30.
    EXPECT_EQ(30, graph.m_dMaxSpeed);
    EXPECT_EQ(0, graph.m_Points[6].value[0]);
    EXPECT_EQ(30, graph.m_Points[0].value[0]);
    EXPECT_EQ(105, graph.m_Points[1].value[1]);
    // Climbs and drops count beyond 9 m from the last turn: +20, -25, +35 (from 95).
    EXPECT_EQ(20 + 35, graph.m_dTotalAscent);
    EXPECT_EQ(25, graph.m_dTotalDescent);
    EXPECT_EQ(1, graph.m_Points[0].key);
    EXPECT_EQ(1, graph.m_Points[6].key);
    // Acceleration in thousandths of m/s2 at point 1: 30 -> 30 over a minute.
    graph.SetCurve(1, 5);
    graph.EnsureData();
    EXPECT_EQ(0, graph.m_Points[1].value[1]);
    // Point 2 (30 -> 0.5, then 1 rises again): to itself, -29.5 km/h in 60 s.
    EXPECT_EQ((int)(-29.5 / 3.6 / 60 * 1000), graph.m_Points[2].value[1]);
}

TEST_F(Graph, ViewZoomAndScrollKeepTheCompanionsInStep)
{
    Create(500, 300);
    CScrollBar scroll;
    CButton zoomOut, zoomIn;
    ASSERT_TRUE(scroll.Create(SBS_HORZ | WS_CHILD, CRect(0, 0, 100, 10), &graph, 1));
    ASSERT_TRUE(zoomOut.Create(L"-", WS_CHILD, CRect(0, 0, 10, 10), &graph, 2));
    ASSERT_TRUE(zoomIn.Create(L"+", WS_CHILD, CRect(0, 0, 10, 10), &graph, 3));
    graph.SetCompanions(&scroll, &zoomOut, &zoomIn, nullptr);
    graph.SetLine(Ramp(), false);
    graph.SetTimeAxis();
    EXPECT_EQ(300, graph.m_nTotal);
    EXPECT_EQ(0, graph.m_nViewStart);
    EXPECT_FALSE(zoomOut.IsWindowEnabled());
    EXPECT_TRUE(zoomIn.IsWindowEnabled());

    struct Step
    {
        int action; // 0 zoom in, 1 zoom out, 2 scroll
        int code, pos;
        int start, width, scrollPos, page;
    } steps[] = {
        {0, 0, 0, 75, 150, 250, 500},         {2, SB_PAGERIGHT, 0, 105, 150, 350, 500},
        {2, SB_RIGHT, 0, 149, 150, 496, 500}, {2, SB_LINELEFT, 0, 145, 150, 483, 500},
        {2, SB_LEFT, 0, 0, 150, 0, 500},      {2, SB_THUMBTRACK, 300, 90, 150, 300, 500},
        {1, 0, 0, 15, 285, 50, 950},          {1, 0, 0, 0, 300, 0, 1000},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.action << " " << s.code);
        if (s.action == 0)
            graph.ZoomIn();
        else if (s.action == 1)
            graph.ZoomOut();
        else
            graph.OnScroll(s.code, s.pos);
        EXPECT_EQ(s.start, graph.m_nViewStart);
        EXPECT_EQ(s.width, graph.m_nViewWidth);
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        scroll.GetScrollInfo(&si);
        EXPECT_EQ(999, si.nMax);
        EXPECT_EQ(s.scrollPos, si.nPos);
        EXPECT_EQ(s.page, (int)si.nPage);
        EXPECT_EQ(s.width < 300, zoomOut.IsWindowEnabled() != FALSE);
    }
    // On a long total the zoom-in button greys once a thousandth is reached.
    graph.m_nTotal = 10000;
    // Zooming in never goes below 5 units.
    graph.m_nViewWidth = 9;
    graph.ZoomIn();
    EXPECT_EQ(5, graph.m_nViewWidth);
    graph.ZoomIn();
    EXPECT_EQ(5, graph.m_nViewWidth);
    EXPECT_FALSE(zoomIn.IsWindowEnabled());
}

TEST_F(Graph, GridStepAndScreenPointReduction)
{
    struct Case
    {
        int mode, width, plot, step;
    } cases[] = {{CGraphWnd::AXIS_DISTANCE, 2000, 400, 1000},
                 {CGraphWnd::AXIS_DISTANCE, 400, 400, 500},
                 {CGraphWnd::AXIS_DISTANCE, 10000000, 400, 200000},
                 {CGraphWnd::AXIS_TIME, 3600, 400, 1200},
                 {CGraphWnd::AXIS_TIME, 100, 400, 60}};
    for (const Case& k : cases)
    {
        graph.m_nAxisMode = k.mode;
        graph.m_nViewWidth = k.width;
        graph.BuildScreenPoints(CRect(0, 0, k.plot, 100));
        EXPECT_EQ(k.step, graph.m_nGridStep) << k.width;
    }
    // 400 points over 100 pixels: each run of one x keeps at most four.
    std::vector<Pt> pts;
    for (int i = 0; i < 400; i++)
        pts.push_back(P(0.01 * i, i, 20 + (i * 7) % 13, 100));
    graph.SetLine(Line(pts), false);
    graph.SetDistanceAxis();
    graph.BuildScreenPoints(CRect(0, 0, 100, 100));
    const std::vector<GraphScreenPt_S>& screen = graph.m_Curves[0].screen;
    EXPECT_LT(screen.size(), 410u);
    EXPECT_GE(screen.size(), 200u);
    for (size_t i = 0; i + 4 < screen.size(); i++)
        EXPECT_FALSE(screen[i].x == screen[i + 4].x) << i;
    EXPECT_EQ(0, screen.front().index);
    EXPECT_EQ(399, screen.back().index);
    // 99 points are kept as they are.
    pts.resize(99);
    graph.SetLine(Line(pts), false);
    graph.BuildScreenPoints(CRect(0, 0, 100, 100));
    EXPECT_EQ(99u, graph.m_Curves[0].screen.size());
}

TEST_F(Graph, MarkerInfoComparesTheTwoMarkedPoints)
{
    // Points at 0, 30, 59, 60 and 60.5 s, 0.1 km apart, speeds 10..50, altitudes 100..160.
    graph.SetLine(
        Line({P(0, 0, 10, 100), P(0.1, 30, 20, 130), P(0.2, 59, 30, 145), P(0.3, 60, 40, 150), P(0.4, 60.5, 50, 160)}),
        false);
    graph.SetTimeAxis();
    MarkerInfo_S info;
    EXPECT_FALSE(graph.GetMarkerInfo(info)) << "marks hidden";
    graph.SetMarksShown(true);
    struct Case
    {
        int mark1, mark2;
        double elapsedSec, km, speedDiff, average, acceleration, altDiff, grade, vertical;
    } cases[] = {
        // The same point: everything 0.
        {30, 30, 0, 0, 0, 0, 0, 0, 0, 0},
        // Reversed marks: elapsed and distance positive, changes keep point 2 minus point 1.
        {59, 0, 59, 0.2, -20, 0.2 * 3600 / 59, (-20 / 3.6) / 59, -45, 100.0 * -45 / 200, 0},
        // 60 s: a whole minute gives the vertical speed.
        {0, 60, 60, 0.3, 30, 0.3 * 60, (30 / 3.6) / 60, 50, 100.0 * 50 / 300, 50},
        // 16 lies nearer 30 than 0 (14 against 16); 15 is as near to both and takes the later.
        {16, 15, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.mark1 << " " << k.mark2);
        graph.m_nMark[0] = k.mark1;
        graph.m_nMark[1] = k.mark2;
        ASSERT_TRUE(graph.GetMarkerInfo(info));
        EXPECT_EQ((int64_t)(k.elapsedSec * 10000000), info.timeDiff);
        EXPECT_NEAR(k.km, info.distanceDiff, 0.002);
        EXPECT_NEAR(k.speedDiff, info.speedDiff, 1e-9);
        EXPECT_NEAR(k.average, info.averageSpeed, 0.15);
        EXPECT_NEAR(k.acceleration, info.acceleration, 1e-9);
        EXPECT_NEAR(k.altDiff, info.elevationDiff, 1e-9);
        EXPECT_NEAR(k.grade, info.grade, 0.2);
        EXPECT_NEAR(k.vertical, info.verticalSpeed, 1e-9);
    }
    // Half a second apart (points at 60 and 60.5 s, found by distance): no
    // division by zero whole seconds.
    graph.SetDistanceAxis();
    graph.m_nMark[0] = graph.m_Points[3].metres;
    graph.m_nMark[1] = graph.m_Points[4].metres;
    ASSERT_TRUE(graph.GetMarkerInfo(info));
    EXPECT_EQ(5000000, info.timeDiff);
    EXPECT_EQ(10, info.speedDiff);
    EXPECT_EQ(0, info.averageSpeed);
    EXPECT_EQ(0, info.acceleration);
    EXPECT_EQ(0, info.verticalSpeed);
    EXPECT_NEAR(10, info.grade, 0.2);
    graph.SetTimeAxis();
    // The seam answers for a graph window given as the notification's data.
    graph.m_nMark[0] = 0;
    graph.m_nMark[1] = 60;
    MarkerInfo_S viaSeam;
    ASSERT_TRUE(GetChartMarkerInfo(&graph, viaSeam));
    EXPECT_EQ(600000000, viaSeam.timeDiff);
    EXPECT_EQ(0u, viaSeam.time1.dwHighDateTime >> 31);
    EXPECT_EQ((uint64_t)kBaseTime, ((uint64_t)viaSeam.time1.dwHighDateTime << 32) | viaSeam.time1.dwLowDateTime);
    EXPECT_NEAR(47.0, viaSeam.latitude1, 1e-9);
    EXPECT_NEAR(8.0, viaSeam.longitude1, 1e-9);
    // A mark past the last point finds none.
    graph.m_nMark[1] = 61;
    EXPECT_FALSE(graph.GetMarkerInfo(info));
}

TEST_F(Graph, EmptyAndSinglePointLinesDrawAnEmptyPlot)
{
    Create(400, 300);
    for (int n : {0, 1})
    {
        std::vector<Pt> pts;
        if (n == 1)
            pts.push_back(P(0, 0, 20, 100));
        graph.SetLine(n == 0 ? nullptr : Line(pts), false);
        EXPECT_EQ(5, graph.m_nViewWidth);
        graph.ZoomIn();
        graph.ZoomOut();
        graph.OnScroll(SB_PAGERIGHT, 0);
        PaintDib dib(400, 300);
        graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        EXPECT_EQ(RGB(220, 220, 226), dib.Px(200, 250));
        graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
        graph.SetMarksShown(true);
        MarkerInfo_S info;
        EXPECT_EQ(n == 1, graph.GetMarkerInfo(info)) << n;
        graph.SetMarksShown(false);
    }
}

TEST_F(Graph, CurvesAndMarksAtTheirPixels)
{
    Create(490, 355);
    graph.SetLine(Ramp(), false);
    graph.SetMarksShown(true);
    graph.m_nMark[0] = 0;
    graph.m_nMark[1] = graph.m_nTotal;
    PaintDib dib(490, 355);
    graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // Plot 45..445 x 35..335, bands of 60 pixels.
    EXPECT_EQ(RGB(228, 228, 234), dib.Px(300, 335 - 90));
    // Altitude 100..200 on steps of 50 from 100: the line rises from the
    // bottom left corner to the top right; at the middle it is at half height.
    // Speed falls from the top left, altitude rises from the bottom left.
    bool altitude = false, speed = false;
    for (int y = 170; y <= 200; y++)
        altitude |= dib.Px(245, y) == RGB(0, 0, 160);
    for (int y = 36; y < 120; y++)
        speed |= dib.Px(105, y) == RGB(0, 150, 0);
    EXPECT_TRUE(altitude);
    EXPECT_TRUE(speed);
    // Mark 2's triangle below the axis at the right end, mark 1's at the left.
    EXPECT_EQ(RGB(128, 0, 0), dib.Px(445, 349));
    EXPECT_EQ(RGB(255, 128, 0), dib.Px(45, 349));
    EXPECT_EQ(CRect(437, 335, 453, 351), graph.m_rcMarkHit[1]);
}

TEST_F(Graph, RightClickActionsAndThePhotoListCodes)
{
    Create(490, 355);
    kivLine_C* line = Ramp();
    graph.SetLine(line, false);
    graph.SetMarksShown(true);
    PaintDib dib(490, 355);
    graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // Hover point 2 of the speed curve.
    const GraphScreenPt_S& p = graph.m_Curves[0].screen[2];
    CPoint at(45 + p.x, 335 - p.y);
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(2, graph.m_nHover[0]);
    PhotoListener listener;
    graph.RunContextCommand(CGraphWnd::CMD_SET_CURSOR, at);
    EXPECT_TRUE(graph.m_bCursorShown);
    EXPECT_EQ(120, graph.m_nCursorTime);
    ASSERT_EQ((std::vector<int>{GN_WAYPOINT_PICKED, GN_POSITION_PICKED}), listener.codes);
    EXPECT_EQ((void*)graph.m_Points[2].wp, listener.data[0]);
    EXPECT_NEAR(8.0, listener.lonLat[0], 1e-9);
    graph.RunContextCommand(CGraphWnd::CMD_SET_MARK2, CPoint(245, 100));
    EXPECT_NEAR(graph.m_nTotal / 2, graph.m_nMark[1], 10);
    graph.RunContextCommand(CGraphWnd::CMD_SET_MARK1, CPoint(10, 100));
    EXPECT_EQ(0, graph.m_nMark[0]);

    // A drag of more than 2 pixels zooms to the dragged span.
    graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(145, 200));
    graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(245, 200));
    graph.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(245, 200));
    EXPECT_EQ(graph.m_nTotal / 4, graph.m_nViewStart);
    EXPECT_EQ(graph.m_nTotal / 4, graph.m_nViewWidth);

    // Codes in: 8 shows the line passed, 12 switches units, 3 marks the data
    // stale, 0 and 1 show the project's first line or none.
    kivLine_C* other = Line({P(0, 0, 5), P(1, 600, 5)});
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_LINE_SHOWN, other);
    EXPECT_EQ(other, graph.m_pLine);
    int miles = CUnitFormatter::Miles;
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_UNITS_CHANGED, &miles);
    EXPECT_EQ(1, graph.m_nUnit);
    graph.EnsureData();
    EXPECT_EQ((int)(5 * CUnitFormatter::MilesPerKm), graph.m_Points[0].value[0]);
    int km = CUnitFormatter::Kilometres;
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_UNITS_CHANGED, &km);
    EXPECT_EQ(0, graph.m_nUnit);
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_DATA_CHANGED, nullptr);
    EXPECT_TRUE(graph.m_bDataStale);
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_PROJECT_OPENED, project);
    EXPECT_EQ(line, graph.m_pLine);
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_PROJECT_CHANGED, nullptr);
    EXPECT_EQ(nullptr, graph.m_pLine);
}

TEST_F(Graph, PhotoMarkersAndTheHoveredPhotosThumbnail)
{
    Create(490, 355);
    kivLine_C* line = Ramp();
    std::vector<kivWayPoint_C*> wps;
    line->GetWPList(wps, -1);
    ZvImage picture;
    ASSERT_TRUE(picture.Create(40, 30, ZvRGBA{200, 30, 30, 255}));
    const std::wstring path = std::wstring(m_dir.Path()) + L"\\photo.jpg";
    ASSERT_TRUE(picture.Save(path.c_str(), ZVIMG_JPG));
    CPhoto* photo = new CPhoto(path.c_str(), 0, 0, nullptr);
    photo->SetTrackPoint(wps[3]);
    CPhotoManager::GetInstance()->AddPhoto(photo);
    // A photo of another line is not listed.
    CPhoto* stranger = new CPhoto(path.c_str(), 0, 0, nullptr);
    kivLine_C* other = Line({P(0, 0, 5), P(1, 600, 5)});
    std::vector<kivWayPoint_C*> otherWps;
    other->GetWPList(otherWps, -1);
    stranger->SetTrackPoint(otherWps[0]);
    CPhotoManager::GetInstance()->AddPhoto(stranger);

    graph.SetLine(line, false);
    PaintDib dib(490, 355);
    graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    ASSERT_EQ(1u, graph.m_Photos.size());
    EXPECT_EQ(3, graph.m_Photos[0].index);
    EXPECT_EQ(180, graph.m_Photos[0].seconds);
    // A marker on each curve: the curve's colour inside, a white edge.
    for (int c = 0; c < 2; c++)
    {
        const POINT& s = graph.m_Photos[0].screen[c];
        const int x = 45 + s.x, y = 335 - s.y;
        EXPECT_EQ(graph.m_Curves[c].colour, dib.Px(x, y)) << c;
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(x - 4, y)) << c;
    }
    EXPECT_NE(RGB(200, 30, 30), dib.Px(490 - 25, 20));

    // Hovering the marker reads the thumbnail and shows it at the top right.
    const POINT& s = graph.m_Photos[0].screen[1];
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(45 + s.x + 2, 335 - s.y + 1));
    ASSERT_EQ(0, graph.m_nHoverPhoto);
    ASSERT_NE(nullptr, graph.m_Photos[0].thumb);
    graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    const COLORREF shown = dib.Px(490 - 5 - 20, 5 + 15);
    EXPECT_NEAR(200, GetRValue(shown), 12);
    EXPECT_NEAR(30, GetGValue(shown), 12);
    // Moving away hides it; a rebuilt list forgets the hovered photo.
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 300));
    EXPECT_EQ(-1, graph.m_nHoverPhoto);
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(45 + s.x, 335 - s.y));
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, GN_PHOTOS_BOUND, nullptr);
    graph.EnsureData();
    EXPECT_EQ(-1, graph.m_nHoverPhoto);
    EXPECT_EQ(1u, graph.m_Photos.size());

    CPhotoManager::GetInstance()->RemovePhoto(photo);
    CPhotoManager::GetInstance()->RemovePhoto(stranger);
}

TEST_F(Graph, RightClickOpensTheRealMenuAndRunsTheChosenAction)
{
    Create(490, 355);
    graph.SetLine(Ramp(), false);
    graph.SetMarksShown(true);
    PaintDib dib(490, 355);
    graph.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    const GraphScreenPt_S& p = graph.m_Curves[0].screen[4];
    const CPoint at(45 + p.x, 335 - p.y);
    graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(4, graph.m_nHover[0]);
    // Keys waiting in the queue are read by the menu's own loop: the third
    // item, "Set Mark 2".
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
        graph.PostMessage(WM_KEYDOWN, key, 0);
    graph.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_NEAR(graph.m_Points[4].metres, graph.m_nMark[1], 10);
    EXPECT_EQ(0, graph.m_nMark[0]);
    EXPECT_FALSE(graph.m_bCursorShown);
}

} // namespace
