// The trip map view in its frame: selection, editing through the track
// commands, navigation, notifications and the edit project.
#include "ExtButton.h"
#include "LocationPane.h"
#include "MapViewTestUtil.h"
#include "RegOptions.h"
#include "ZvImage.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"

#include <zvwin_print.h>

namespace
{

// One notification as the listener heard it. Only NC_MAP_POSITION fills pos; for other codes it
// keeps its initial value and means nothing.
struct Heard
{
    int sender, code;
    NotifyMapPos_S pos;
};
// Shared by the tests that listen. Each clears it just before the step it measures, because
// entries pile up for as long as a listener is registered.
std::vector<Heard> g_heard;
void Listen(int sender, int code, void* data, void*)
{
    // The position is copied, because data points into the sender's own structure, which may be a
    // local variable that is gone when the test looks.
    Heard h = {sender, code, {}};
    if (code == NC_MAP_POSITION && data)
        h.pos = *static_cast<NotifyMapPos_S*>(data);
    g_heard.push_back(h);
}
int CountHeard(int code)
{
    // Counts since the last clear and includes what the test itself sent: a notification made by
    // the test and answered once by the view counts 2.
    int n = 0;
    for (const Heard& h : g_heard)
        n += h.code == code;
    return n;
}

// The rows build on each other: each click starts from the selection the row before has left.
// After "ctrl adds" waypoints 3 and 1 are selected, so the next ctrl click on 1 leaves 3 alone.
// Rows can't be reordered or dropped one by one.
TEST_F(MapViewTest, ClicksSelectByTheRules)
{
    const CPoint w1 = PixelOf(1), w2 = PixelOf(2), w3 = PixelOf(3), w5 = PixelOf(5);
    // Halfway between two vertices and one pixel to the side: near enough for the line, too far
    // from both ends for a vertex.
    const CPoint between(w2.x + 1, (w2.y + w3.y) / 2);
    kivObj_C* line = Obj(Line());
    std::vector<kivWayPoint_C*> wp = Wps();
    struct Case
    {
        const char* what;
        CPoint at;
        UINT keys;
        // The clicked object comes first and the rest of a run follows in line order: shift from 2
        // to 5 gives 5, 2, 3, 4.
        std::vector<kivObj_C*> selection; // head first
    } cases[] = {
        {"vertex", {w3.x + 2, w3.y - 3}, 0, {Obj(wp[3])}},
        {"line only", between, 0, {line}},
        {"far away", {w3.x + 60, w3.y}, 0, {}},
        {"vertex again", w1, 0, {Obj(wp[1])}},
        {"ctrl adds", w3, MK_CONTROL, {Obj(wp[3]), Obj(wp[1])}},
        {"ctrl toggles off", w1, MK_CONTROL, {Obj(wp[3])}},
        {"ctrl on the line replaces", between, MK_CONTROL, {line}},
        {"vertex", w2, 0, {Obj(wp[2])}},
        {"shift runs along the line", w5, MK_SHIFT, {Obj(wp[5]), Obj(wp[2]), Obj(wp[3]), Obj(wp[4])}},
    };
    for (const Case& c : cases)
    {
        Click(c.at, c.keys);
        EXPECT_EQ(Selection(), c.selection) << c.what;
    }
}

// The log times are 64-bit counts split in two halves. Between the third and
// the fourth point the low half passes 2^31: compared half by half as signed
// values the later point would come first and the run would go the wrong way.
TEST_F(MapViewTest, ShiftClickRunsFromTheEarlierLoggedPointWhateverItsHalves)
{
    std::vector<kivWayPoint_C*> wp = Wps();
    uint32_t hi2, lo2, hi5, lo5;
    double speed;
    ASSERT_TRUE(wp[2]->GetGPSLog(hi2, lo2, speed));
    ASSERT_TRUE(wp[5]->GetGPSLog(hi5, lo5, speed));
    // With equal high halves the low halves alone decide. Point 2 must be non-negative and point 5
    // negative as signed numbers, or the cases below would pass with a signed comparison too;
    // these asserts stop the test if the log times of the fixture change.
    ASSERT_EQ(hi2, hi5);
    ASSERT_GE((int32_t)lo2, 0);
    ASSERT_LT((int32_t)lo5, 0);

    struct Case
    {
        // A plain click on first, then a shift click on clicked. Going backwards from 5 to 2 puts
        // 2 at the head and still lists 3, 4, 5 in line order.
        int first, clicked;
        std::vector<kivObj_C*> selection; // head first
    } cases[] = {
        {2, 5, {Obj(wp[5]), Obj(wp[2]), Obj(wp[3]), Obj(wp[4])}},
        {5, 2, {Obj(wp[2]), Obj(wp[3]), Obj(wp[4]), Obj(wp[5])}},
        {1, 2, {Obj(wp[2]), Obj(wp[1])}},
    };
    for (const Case& c : cases)
    {
        // Without a key the click replaces the selection, so these rows don't depend on each
        // other.
        Click(PixelOf(c.first));
        Click(PixelOf(c.clicked), MK_SHIFT);
        EXPECT_EQ(Selection(), c.selection) << c.first << " to " << c.clicked;
    }
}

TEST_F(MapViewTest, AreaSelectionByCommandAndDrag)
{
    const CPoint w1 = PixelOf(1), w3 = PixelOf(3);
    // In this mode a drag spans a selection box instead of moving a vertex or the map. It serves
    // for one drag: the view is idle again afterwards.
    m_view->SendMessage(WM_COMMAND, ID_MAP_AREA_SELECT, 0);
    EXPECT_EQ(m_view->GetMode(), AreaMapWnd_V::eAreaSelect);
    // From below right to above left: the same box.
    Drag(CPoint(w1.x + 10, w1.y + 5), CPoint(w3.x - 10, w3.y - 5));
    std::vector<kivWayPoint_C*> wp = Wps();
    // The box reaches 10 pixels past the points sideways and 5 up and down, so waypoints 1 and 3
    // lie inside it. They are listed in line order, not in the direction of the drag.
    std::vector<kivObj_C*> expected = {Obj(wp[1]), Obj(wp[2]), Obj(wp[3])};
    EXPECT_EQ(Selection(), expected);
    EXPECT_EQ(m_view->GetMode(), AreaMapWnd_V::eIdle);
}

TEST_F(MapViewTest, DraggingAVertexMovesItThroughOneUndoableCommand)
{
    const std::vector<LinePt> before = PointsOf(Line());
    const CPoint w3 = PixelOf(3);
    // Lets the test check below that a whole drag, however many mouse moves it has, writes a
    // single command line to the log.
    const size_t logBefore = LogLines().size();

    // The offset (3, 4) is 5 pixels long but no more than 4 on either axis, so the threshold is
    // taken for each axis and not for the distance.
    Drag(w3, CPoint(w3.x + 3, w3.y + 4)); // within 4 pixels: nothing
    EXPECT_EQ(PointsOf(Line()), before);
    EXPECT_FALSE(CanUndo());

    const CPoint target(w3.x + 25, w3.y + 5);
    Drag(w3, target);
    std::vector<LinePt> after = PointsOf(Line());
    // Worked out after the drag, so it also relies on the drag leaving the centre and the zoom
    // level of the map alone.
    const kivGeoPoint_C expected = m_view->PixelToGeoPoint(target);
    EXPECT_DOUBLE_EQ(after[3].lon, expected.x);
    EXPECT_DOUBLE_EQ(after[3].lat, expected.y);
    EXPECT_EQ(after[2], before[2]);
    ASSERT_EQ(LogLines().size(), logBefore + 1);
    EXPECT_NE(LogLines().back().find(L"moveObject("), std::wstring::npos);
    EXPECT_TRUE(CanUndo());

    // Compared with the exact coordinates from before: a point recalculated from whole pixels
    // would not match.
    m_view->SendMessage(WM_COMMAND, ID_MAP_UNDO, 0);
    EXPECT_EQ(PointsOf(Line()), before);
    EXPECT_TRUE(CanRedo());
    m_view->SendMessage(WM_COMMAND, ID_MAP_REDO, 0);
    EXPECT_EQ(PointsOf(Line()), after);
}

TEST_F(MapViewTest, UndoRedoRemoveAndSplitButtonsFollowTheState)
{
    // The buttons are brought up to date in the view's timer handler. Sending the timer message
    // directly does this at once; otherwise the answer would be the state before the last action.
    auto enabled = [this](UINT id)
    {
        m_view->SendMessage(WM_TIMER, kMapButtonTimer, 0);
        return m_view->GetButton(id)->IsWindowEnabled() != FALSE;
    };
    EXPECT_FALSE(enabled(ID_MAP_UNDO));
    EXPECT_FALSE(enabled(ID_MAP_REDO));
    EXPECT_FALSE(enabled(ID_MAP_SPLIT));
    EXPECT_FALSE(enabled(ID_MAP_REMOVE));
    EXPECT_TRUE(enabled(ID_MAP_AREA_SELECT));
    EXPECT_TRUE(enabled(ID_MAP_ZOOM_IN));

    Click(PixelOf(3));
    EXPECT_TRUE(enabled(ID_MAP_SPLIT));
    EXPECT_TRUE(enabled(ID_MAP_REMOVE));
    Click(PixelOf(4), MK_CONTROL); // two waypoints: no split
    EXPECT_FALSE(enabled(ID_MAP_SPLIT));
    Click(CPoint(PixelOf(2).x + 1, (PixelOf(2).y + PixelOf(3).y) / 2)); // the line
    EXPECT_FALSE(enabled(ID_MAP_SPLIT));

    // Twenty pixels are beyond the drag threshold, so this makes one command. A single undo then
    // empties the undo list and fills the redo list.
    Drag(PixelOf(1), CPoint(PixelOf(1).x + 20, PixelOf(1).y));
    EXPECT_TRUE(enabled(ID_MAP_UNDO));
    m_view->SendMessage(WM_COMMAND, ID_MAP_UNDO, 0);
    EXPECT_FALSE(enabled(ID_MAP_UNDO));
    EXPECT_TRUE(enabled(ID_MAP_REDO));
}

TEST_F(MapViewTest, DeleteAsksForTheLineNotForAWayPoint)
{
    // The first Delete after a vertex pick only forgets the vertex.
    Click(PixelOf(3));
    Key(VK_DELETE);
    EXPECT_EQ(Wps().size(), (size_t)kTotal);
    Key(VK_DELETE);
    EXPECT_EQ(Wps().size(), (size_t)kTotal - 1);
    EXPECT_TRUE(Answers::s_asked.empty());

    // Removing waypoint 3 has not shifted 1 and 2, so their indices still give a spot on the line
    // away from both vertices.
    const CPoint between(PixelOf(1).x + 1, (PixelOf(1).y + PixelOf(2).y) / 2);
    Click(between);
    ASSERT_EQ(Selection(), std::vector<kivObj_C*>{Obj(Line())});
    Key(VK_DELETE); // declined
    ASSERT_EQ(Answers::s_asked.size(), 1u);
    EXPECT_EQ(Answers::s_asked[0], L"Are you sure you want to delete selection(s)?");
    EXPECT_EQ(Wps().size(), (size_t)kTotal - 1);
    // Answering No must keep the selection as well as the line.
    EXPECT_EQ(Selection().size(), 1u);
}

TEST_F(MapViewTest, RemovingAllButOnePointAsksBeforeTheWholeTripGoes)
{
    // The box runs from the last of the kPointCount points to point 1 and leaves out point 0,
    // hence kPointCount - 1 selected objects.
    m_view->SendMessage(WM_COMMAND, ID_MAP_AREA_SELECT, 0);
    Drag(CPoint(PixelOf(kPointCount - 1).x - 10, PixelOf(kPointCount - 1).y - 5),
         CPoint(PixelOf(1).x + 10, PixelOf(1).y + 5));
    ASSERT_EQ(Selection().size(), (size_t)kPointCount - 1);
    Drag(PixelOf(2), CPoint(PixelOf(2).x + 30, PixelOf(2).y)); // something to undo
    // Moving waypoint 2 has changed the selection's setting, so the points are collected again.
    // The right side of the box is now 40 pixels out instead of 10, to take in waypoint 2, which
    // has moved 30 pixels to the right.
    m_view->SendMessage(WM_COMMAND, ID_MAP_AREA_SELECT, 0);
    Drag(CPoint(PixelOf(kPointCount - 1).x - 10, PixelOf(kPointCount - 1).y - 5),
         CPoint(PixelOf(1).x + 40, PixelOf(1).y + 5));
    // Added to the selection rather than replacing it: kPointCount - 1 objects and this one make
    // kTotal - 1.
    m_view->Select(Obj(Wps().back()), true, false); // the far point too: only the first stays
    ASSERT_EQ(Selection().size(), (size_t)kTotal - 1);

    // A single point would be left, which makes no line, so the question is about the whole trip
    // and not about the selected points.
    m_view->SendMessage(WM_COMMAND, ID_MAP_REMOVE, 0); // No
    ASSERT_EQ(Answers::s_asked.size(), 1u);
    EXPECT_EQ(Answers::s_asked[0], L"Delete the whole trip?");
    EXPECT_EQ(Wps().size(), (size_t)kTotal);
    // After a No the earlier drag can still be undone; after the Yes below both lists are empty,
    // since their commands refer to a trip that is gone.
    EXPECT_TRUE(CanUndo());

    Answers::s_yes = true;
    m_view->SendMessage(WM_COMMAND, ID_MAP_REMOVE, 0);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(m_view->GetMap(), nullptr); // the view let go of the trip
}

TEST_F(MapViewTest, ContextMenuSelectsAndItsCommandsSplitAndDelete)
{
    CPoint at = PixelOf(3);
    CPoint screen = at;
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages, which use client
    // coordinates.
    m_view->ClientToScreen(&screen);
    m_view->SendMessage(WM_CONTEXTMENU, (WPARAM)m_view->GetSafeHwnd(), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(Selection(), std::vector<kivObj_C*>{Obj(Wps()[3])});
    // The menu is closed and its pending messages are handled before the commands are sent, so
    // that it can't take part in what follows. The commands go straight to the view and act on the
    // selection the right click has made.
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();

    m_view->SendMessage(WM_COMMAND, ID_MAP_DELETE_POINT, 0);
    EXPECT_EQ(Wps().size(), (size_t)kTotal - 1);
    EXPECT_TRUE(Answers::s_asked.empty());

    Click(PixelOf(2));
    const int tripsBefore = GetTrackObjectCount();
    m_view->SendMessage(WM_COMMAND, ID_MAP_SPLIT_TRACK, 0);
    EXPECT_EQ(GetTrackObjectCount(), tripsBefore + 1);
    // Split at index 2: the points 0, 1 and 2 stay in this trip and the others go to the new one.
    EXPECT_EQ(Wps().size(), 3u);
}

TEST_F(MapViewTest, PanStartsFiveOrMorePixelsAwayAndFollowsTheMouse)
{
    CMapScale& scale = CMapScale::GetInstance();
    const CPoint start(300, 50); // empty canvas
    const double lon0 = scale.m_dCentreLon, lat0 = scale.m_dCentreLat;
    Move(start);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, start);
    // Four pixels on each axis is still a click in the making, and the centre must be exactly what
    // it was. One more pixel on a single axis starts the pan.
    Move(CPoint(start.x - 4, start.y + 4), MK_LBUTTON);
    EXPECT_EQ(scale.m_dCentreLon, lon0);
    EXPECT_EQ(scale.m_dCentreLat, lat0);
    Move(CPoint(start.x - 5, start.y + 4), MK_LBUTTON); // the map follows from here
    // The pixel where the old centre now lies tells how far the map has moved.
    const kivPoint_C moved = m_view->GeoToPixelPoint(kivGeoPoint_C(lon0, lat0, 0));
    EXPECT_NE(scale.m_dCentreLon, lon0);
    Move(CPoint(start.x - 15, start.y + 4), MK_LBUTTON);
    const kivPoint_C moved2 = m_view->GeoToPixelPoint(kivGeoPoint_C(lon0, lat0, 0));
    // Only the step between the two moves is measured: 10 pixels further left moves the map by 10.
    // This doesn't depend on whether the first 5 pixels are made up for.
    EXPECT_NEAR(moved2.x - moved.x, -10, 1);
    Send(WM_LBUTTONUP, 0, CPoint(start.x - 15, start.y + 4));
    EXPECT_TRUE(Selection().empty());
}

TEST_F(MapViewTest, ArrowKeysMoveATenthOfTheWindow)
{
    struct Case
    {
        UINT key;
        // The window moves over the map, so the points go the other way: the left arrow shifts
        // them to the right by a tenth of the width.
        int dx, dy; // of a fixed point's pixel
    } cases[] = {
        {VK_LEFT, kViewW / 10, 0},
        {VK_RIGHT, -kViewW / 10, 0},
        {VK_UP, 0, kViewH / 10},
        {VK_DOWN, 0, -kViewH / 10},
    };
    for (const Case& c : cases)
    {
        const CPoint before = PixelOf(3);
        Key(c.key);
        const CPoint after = PixelOf(3);
        // One pixel of tolerance, because the positions are rounded to whole pixels before and
        // after.
        EXPECT_NEAR(after.x - before.x, c.dx, 1) << c.key;
        EXPECT_NEAR(after.y - before.y, c.dy, 1) << c.key;
    }
}

// A view with the inner tool bar, which the trip map view never makes.
class CInnerBarMapView : public CMainAreaMapWnd
{
public:
    // Opens the protected bar pointer of the base class to the test.
    CWnd* Bar() const { return m_pInnerBar; }

protected:
    // Called while the window is being created: the test finds the bar right after Create.
    // m_bInnerBar records whether the bar has a window and not just an object.
    void CreateInnerToolBar() override
    {
        m_pInnerBar = new CInnerToolControlBar;
        m_bInnerBar = m_pInnerBar->Create(NULL, this, 0xE910, WS_CHILD | WS_VISIBLE | CBRS_TOP) != FALSE;
    }
};

TEST_F(MapViewTest, ResizingLaysOutTheInnerToolBarAndTheViewBelowIt)
{
    CInnerBarMapView view;
    ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 202, 102), m_frame, 2));
    ASSERT_NE(view.Bar(), nullptr);
    ASSERT_NE(view.Bar()->GetSafeHwnd(), (HWND)NULL);
    // Both sizes differ from the size at creation and from each other, so every pass makes a real
    // size change.
    for (CSize size : {CSize(302, 202), CSize(502, 252)})
    {
        view.SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client, bar;
        view.GetClientRect(&client);
        view.Bar()->GetWindowRect(&bar);
        // GetWindowRect gives screen coordinates; the checks need the bar's place within the view.
        view.ScreenToClient(&bar);
        EXPECT_EQ(bar.left, 0) << size.cx;
        EXPECT_EQ(bar.top, 0) << size.cx;
        EXPECT_GT(bar.Height(), 0);
        // The map is what the bar leaves.
        EXPECT_EQ(CMapScale::GetInstance().m_nWidth, client.Width()) << size.cx;
        // The scale is one object shared by all views, so here it holds the size of this view and
        // no longer that of m_view.
        EXPECT_EQ(CMapScale::GetInstance().m_nHeight, client.Height() - bar.Height()) << size.cx;
    }
    // Destroyed by hand while the object is still whole. Left to the destructor, the last window
    // messages would no longer reach the overrides of the derived class.
    view.DestroyWindow();
}

TEST_F(MapViewTest, ZoomStopsAtBothEndsAndDoubleClicksZoom)
{
    CMapScale& scale = CMapScale::GetInstance();
    int listener = CNotifyCenter::GetInstance()->Register(&Listen, nullptr);
    g_heard.clear();
    struct Case
    {
        // Levels 20 and 0 are the ends. A zoom that stops there changes nothing, so it must not
        // notify anyone either.
        int level;
        UINT command;
        int expected;
        bool notified;
    } cases[] = {
        {20, ID_MAP_ZOOM_IN, 20, false},
        {0, ID_MAP_ZOOM_OUT, 0, false},
        {10, ID_MAP_ZOOM_IN, 11, true},
        {10, ID_MAP_ZOOM_OUT, 9, true},
    };
    for (const Case& c : cases)
    {
        scale.SetView(scale.m_dCentreLon, scale.m_dCentreLat, c.level, kViewW, kViewH);
        // Setting the scale directly also leads to a position notification at the next paint. It
        // is painted out and dropped here, so that only what the command causes is counted.
        m_view->UpdateWindow();
        PumpPending();
        g_heard.clear();
        m_view->SendMessage(WM_COMMAND, c.command, 0);
        // The view sends its position after painting, so the paint has to happen before the count.
        m_view->UpdateWindow();
        EXPECT_EQ(scale.m_nZoomLevel, c.expected);
        EXPECT_EQ(CountHeard(NC_MAP_POSITION) > 0, c.notified) << c.level;
    }
    Recentre();
    const CPoint w5 = PixelOf(5);
    Send(WM_LBUTTONDBLCLK, 0, w5);
    EXPECT_EQ(scale.m_nZoomLevel, kLevel + 1);
    EXPECT_NEAR(PixelOf(5).x, kViewW / 2, 1); // the clicked pixel is the centre
    EXPECT_NEAR(PixelOf(5).y, kViewH / 2, 1);
    // At the centre a right double click goes back one level and has no reason to move the map.
    Send(WM_RBUTTONDBLCLK, 0, CPoint(kViewW / 2, kViewH / 2));
    EXPECT_EQ(scale.m_nZoomLevel, kLevel);
    CNotifyCenter::GetInstance()->Unregister(listener);
}

TEST_F(MapViewTest, ZoomBoxDrawnEitherWayGivesTheSameView)
{
    CMapScale& scale = CMapScale::GetInstance();
    // Waypoint 1 lies below waypoint 3, so top is larger than bottom here. That does no harm: the
    // two corners are only used as the start and end of a drag.
    const CRect box(PixelOf(1).x - 20, PixelOf(1).y, PixelOf(3).x + 20, PixelOf(3).y);
    double lon[2], lat[2];
    int level[2];
    for (int i = 0; i < 2; ++i)
    {
        // Both drags must start from the same view, or the same pixels would stand for different
        // places.
        Recentre();
        m_view->ToggleZoomBox();
        if (i == 0)
            Drag(box.TopLeft(), box.BottomRight());
        else
            Drag(box.BottomRight(), box.TopLeft());
        lon[i] = scale.m_dCentreLon;
        lat[i] = scale.m_dCentreLat;
        level[i] = scale.m_nZoomLevel;
    }
    // Compared exactly: both directions have to end in the same box before anything is calculated
    // from it.
    EXPECT_EQ(lon[0], lon[1]);
    EXPECT_EQ(lat[0], lat[1]);
    EXPECT_EQ(level[0], level[1]);
    EXPECT_GT(level[0], kLevel);
}

TEST_F(MapViewTest, MapPositionIsSentAfterAScaleChangeButNotEchoed)
{
    int listener = CNotifyCenter::GetInstance()->Register(&Listen, nullptr);
    g_heard.clear();
    Key(VK_RIGHT);
    // Forces the paint that sends the position; without it nothing would have been heard yet.
    m_view->UpdateWindow();
    ASSERT_EQ(CountHeard(NC_MAP_POSITION), 1);
    // The only sender so far is the view, which gives the id it signs with. It is needed below to
    // tell its messages from the test's own.
    const int viewId = g_heard.back().sender;
    EXPECT_EQ(g_heard.back().pos.nZoom, kLevel);

    // From elsewhere: the view recentres and tells the others after painting.
    g_heard.clear();
    // The order is zoom level, latitude, longitude.
    NotifyMapPos_S pos = {16, 47.001, 8.0005};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_MAP_POSITION, &pos);
    m_view->UpdateWindow();
    EXPECT_EQ(CMapScale::GetInstance().m_nZoomLevel, 16);
    EXPECT_DOUBLE_EQ(CMapScale::GetInstance().m_dCentreLat, 47.001);
    ASSERT_EQ(CountHeard(NC_MAP_POSITION), 2); // ours and the view's
    EXPECT_EQ(g_heard.back().sender, viewId);

    // A follower's answer with the view's own position, as a page writes it
    // back: taken as known, not sent round again.
    g_heard.clear();
    NotifyMapPos_S echo = pos;
    // Off by 4e-9 degrees, which is less than rounding to eight decimals can cost (5e-9). The view
    // must compare with a tolerance, or two followers would answer each other without end.
    echo.dLatitude = CMapScale::GetInstance().m_dCentreLat + 4e-9;
    echo.dLongitude = CMapScale::GetInstance().m_dCentreLon - 4e-9;
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_MAP_POSITION, &echo);
    m_view->UpdateWindow();
    EXPECT_EQ(CountHeard(NC_MAP_POSITION), 1); // only the echo

    // Its own: ignored.
    g_heard.clear();
    // A level other than the current 16, so that a view which accepted its own message would show
    // it.
    pos.nZoom = 12;
    CNotifyCenter::GetInstance()->Notify(viewId, NC_MAP_POSITION, &pos);
    m_view->UpdateWindow();
    EXPECT_EQ(CMapScale::GetInstance().m_nZoomLevel, 16);
    EXPECT_EQ(CountHeard(NC_MAP_POSITION), 1); // only ours
    CNotifyCenter::GetInstance()->Unregister(listener);
}

TEST_F(MapViewTest, LocationPaneAndPickedPointOnlyOverTheFirstSelected)
{
    int listener = CNotifyCenter::GetInstance()->Register(&Listen, nullptr);
    const CPoint w3 = PixelOf(3);
    Click(w3);
    g_heard.clear();
    Move(CPoint(w3.x + 1, w3.y));
    EXPECT_EQ(CountHeard(NC_LOCATION_PICKED), 1);
    // The pane shows the place under the cursor, one pixel beside the waypoint, and not the
    // waypoint's own coordinates. The latitude goes first: y before x.
    const kivGeoPoint_C geo = m_view->PixelToGeoPoint(CPoint(w3.x + 1, w3.y));
    EXPECT_EQ(m_frame->bar.GetPaneText(m_frame->bar.CommandToIndex(125)), FormatLocationPaneText(geo.y, geo.x));
    Move(PixelOf(4)); // hovering another waypoint
    Move(CPoint(w3.x + 80, w3.y));
    EXPECT_EQ(CountHeard(NC_LOCATION_PICKED), 1);

    // Without a trip there is nothing to be over: the next move must empty the text the pane still
    // shows.
    m_view->SetCurrentTrack(nullptr);
    Move(w3);
    EXPECT_EQ(m_frame->bar.GetPaneText(m_frame->bar.CommandToIndex(125)), L"");
    CNotifyCenter::GetInstance()->Unregister(listener);
}

TEST_F(MapViewTest, CursorFollowsTheMode)
{
    HINSTANCE res = AfxGetResourceHandle();
    struct Case
    {
        const char* what;
        // Brings the view into the state whose cursor is checked. Area selection comes last
        // because the view stays in that mode.
        std::function<void()> act;
        // LoadCursor returns the same shared handle each time for the same cursor, so handles can
        // be compared.
        HCURSOR cursor;
    } cases[] = {
        {"hovering a vertex", [this] { Move(PixelOf(3)); }, ::LoadCursor(res, MAKEINTRESOURCE(135))},
        {"over nothing", [this] { Move(CPoint(20, 200)); }, ::LoadCursor(NULL, IDC_ARROW)},
        {"area selection", [this] { m_view->SendMessage(WM_COMMAND, ID_MAP_AREA_SELECT, 0); },
         ::LoadCursor(res, MAKEINTRESOURCE(131))},
    };
    for (const Case& c : cases)
    {
        c.act();
        ::SetCursor(NULL);
        // The cursor has been cleared just before, so a handler that sets none leaves NULL and
        // fails the check, instead of passing on a cursor from the row before.
        m_view->SendMessage(WM_SETCURSOR, (WPARAM)m_view->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), c.cursor) << c.what;
    }
}

TEST_F(MapViewTest, EditNotificationsResetOrRepaintTheView)
{
    Click(PixelOf(3));
    struct Case
    {
        // The rows run in order on one selection. The first two leave waypoint 3 selected, a
        // change without an object clears the selection but keeps the map, and the removed line
        // comes last because the view then lets go of the map.
        int code, kind;
        // For eLineRemoved this is not a pointer to the line but its ID in pointer form, since the
        // line may no longer exist by then.
        void* object;
        size_t selection;
        bool hasMap;
    } cases[] = {
        {NC_TRACK_EDITED_ON_MAP, MapEditChange_S::ePlaceMoved, Line(), 1, true},
        {NC_TRACKS_CHANGED, MapEditChange_S::eWayPointMoved, Line(), 1, true},
        {NC_TRACK_EDITED_ON_MAP, MapEditChange_S::ePlaceMoved, nullptr, 0, true},
        {NC_TRACKS_CHANGED, MapEditChange_S::eLineRemoved, (void*)(uintptr_t)Line()->GetID(), 0, false},
    };
    for (const Case& c : cases)
    {
        MapEditChange_S change = {c.kind, c.object};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, c.code, &change);
        EXPECT_EQ(Selection().size(), c.selection) << c.kind;
        EXPECT_EQ(m_view->GetMap() != nullptr, c.hasMap) << c.kind;
    }
}

// The replayed script lines act on the trip the view shows, and on nothing
// once the view is gone.
TEST_F(MapViewTest, TheViewSetsTheProjectTheScriptEdits)
{
    EXPECT_EQ(GetEditProject(), m_trip->GetTrackProject());
    m_view->SetCurrentTrack(nullptr);
    EXPECT_EQ(GetEditProject(), nullptr);
    m_view->SetCurrentTrack(m_trip);
    EXPECT_EQ(GetEditProject(), m_trip->GetTrackProject());

    // Taken once at the start: the script names the waypoint by its ID, which stays usable after
    // the view is gone.
    const uint32_t id = Wps()[3]->GetID();
    auto play = [&](const wchar_t* lng)
    {
        // The script is a file of wide characters, so it starts with a byte order mark and is
        // written in binary mode to keep the line ends as they are.
        std::wstring script = L"\xFEFF";
        script += L"moveObject( {\"objectType\":\"waypoint\",\"objectId\":" + std::to_wstring(id) +
                  L",\"coord\":{\"lat\":47.0,\"lng\":" + lng + L",\"alt\":100}} );\r\r\n";
        const CString path = m_dir.Path() + L"\\replay.cmd";
        FILE* f = _wfopen(path, L"wb");
        // ASSERT_NE returns from the function it stands in, which is only this lambda, and
        // therefore the lambda must return void.
        ASSERT_NE(f, nullptr);
        fwrite(script.data(), sizeof(wchar_t), script.size(), f);
        fclose(f);
        trackCmdObj_C::GetInstance()->RegisterCmds();
        EXPECT_TRUE(CCmdMgr::GetInstance()->PlayScript(path));
    };
    play(L"8.25");
    // 8.25 has an exact binary form, so the text in the script and the stored value can be
    // compared without a tolerance.
    EXPECT_EQ(Wps()[3]->GetGeoPoint().x, 8.25);

    m_view->DestroyWindow();
    // The view does not delete itself with its window. The pointer is cleared so that nothing
    // afterwards uses the freed object.
    delete m_view;
    m_view = nullptr;
    EXPECT_EQ(GetEditProject(), nullptr);
    play(L"8.5");
    // The script still plays to its end, but without an edit project the move has no effect and
    // the longitude stays 8.25.
    EXPECT_EQ(Wps()[3]->GetGeoPoint().x, 8.25);
}

TEST_F(MapViewTest, RubberBandDrawnTwiceLeavesTheCanvas)
{
    DibCanvas canvas(kViewW, kViewH);
    m_view->Paint(canvas.DC());
    const std::vector<DWORD> before = canvas.Bits();
    CWayPointBand band(m_view);
    ASSERT_TRUE(band.BeginEdit(Line(), Wps()[3], CWayPointBand::eAroundPoint));
    // The waypoint itself and its neighbour on either side.
    EXPECT_EQ(band.GetCount(), 3);
    // This mode stores NOT (pen XOR screen), which undoes itself when repeated. With pen bit 0 and
    // screen bit 1 the first drawing gives 0 and the second gives 1 again.
    canvas.DC()->SetROP2(R2_NOTXORPEN);
    const kivPoint_C cursor(PixelOf(3).x + 60, PixelOf(3).y);
    band.DrawRubber(canvas.DC(), cursor);
    EXPECT_NE(canvas.Bits(), before);
    band.DrawRubber(canvas.DC(), cursor);
    EXPECT_EQ(canvas.Bits(), before);

    // The band of an end point holds two points; a point at the end's pixel
    // adds nothing.
    ASSERT_TRUE(band.BeginEdit(Line(), Wps()[0], CWayPointBand::eAroundPoint));
    EXPECT_EQ(band.GetCount(), 2);
    ASSERT_TRUE(band.BeginEdit(Line(), Wps().back(), CWayPointBand::eAroundPoint));
    EXPECT_EQ(band.GetCount(), 2);
    ASSERT_TRUE(band.BeginEdit(Line(), nullptr, CWayPointBand::eAfterLast));
    band.AddPoint(m_view->GeoToPixelPoint(Wps().back()->GetGeoPoint()), nullptr);
    // Continuing after the last point loads the whole line into the band; the added point falls on
    // the last pixel and is left out.
    EXPECT_EQ(band.GetCount(), kTotal);
}

// Points collected before a line's first waypoint go to its head.
TEST_F(MapViewTest, BandPointsBeforeTheFirstGoToTheHead)
{
    CWayPointBand band(m_view);
    ASSERT_TRUE(band.BeginEdit(Line(), nullptr, CWayPointBand::eBeforeFirst));
    const CPoint w0 = PixelOf(0);
    band.AddPoint(kivPoint_C(w0.x, w0.y + 40), nullptr);
    band.AddPoint(kivPoint_C(w0.x, w0.y + 80), nullptr); // goes before the one above
    ASSERT_TRUE(band.Commit());
    std::vector<kivWayPoint_C*> wps = Wps();
    ASSERT_EQ(wps.size(), (size_t)kTotal + 2);
    // The points went from pixels to coordinates and back, hence the tolerance. The old first
    // waypoint, now at index 2, has not been touched and must match exactly.
    EXPECT_NEAR(PixelOf(wps[0]).y, w0.y + 80, 1);
    EXPECT_NEAR(PixelOf(wps[1]).y, w0.y + 40, 1);
    EXPECT_EQ(PixelOf(wps[2]), w0);
}

TEST_F(MapViewTest, CanvasShowsTheTripAndTheSelection)
{
    Click(PixelOf(3));
    DibCanvas canvas(kViewW, kViewH);
    m_view->Paint(canvas.DC());
    const CPoint w3 = PixelOf(3), w1 = PixelOf(1);
    EXPECT_EQ(canvas.At(5, 5), RGB(242, 239, 233));
    EXPECT_EQ(canvas.At(w3.x, w3.y), RGB(189, 222, 252)); // selected waypoint
    EXPECT_EQ(canvas.At(w3.x - 3, w3.y), RGB(0, 0, 0));
    // Only checked to differ from the background, because the line takes its colour from its
    // style.
    EXPECT_NE(canvas.At(w1.x, (w1.y + PixelOf(2).y) / 2), RGB(242, 239, 233)); // the line
}

TEST_F(MapViewTest, PrintingDrawsTheCanvasOnlyForTheViewOfADocument)
{
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
    {
        // With a handler structure passed in, OnCmdMsg only looks up whether the command has a
        // handler and does not run it, so no print dialog opens.
        AFX_CMDHANDLERINFO handler = {};
        EXPECT_TRUE(m_view->OnCmdMsg(id, CN_COMMAND, NULL, &handler)) << id;
    }
    for (bool inDocument : {false, true})
    {
        CDocument doc;
        if (inDocument)
            doc.AddView(m_view);
        DibCanvas canvas(kViewW, kViewH);
        canvas.Fill(RGB(255, 255, 255));
        CPrintInfo info;
        m_view->OnPrint(canvas.DC(), &info);
        // White is what the test has filled in: without a document OnPrint draws nothing at all.
        EXPECT_EQ(inDocument ? RGB(242, 239, 233) : RGB(255, 255, 255), canvas.At(5, 5));
        doc.RemoveView(m_view);
    }
}

// Message boxes of this thread, read and closed from inside their own loop.
struct SeenBox
{
    CString caption, text;
};
// Filled by the timer callback and read by the test once the loads are done.
std::vector<SeenBox> g_boxes;

BOOL CALLBACK StaticText(HWND child, LPARAM text)
{
    wchar_t cls[32] = L"", buf[512] = L"";
    GetClassNameW(child, cls, 32);
    // The icon of a message box is a static control too, but has no text and is skipped by the
    // length check. The texts of the others are joined in child order.
    if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextW(child, buf, 512) > 0)
        *reinterpret_cast<CString*>(text) += buf;
    return TRUE;
}

BOOL CALLBACK CloseBox(HWND wnd, LPARAM)
{
    wchar_t cls[32] = L"";
    GetClassNameW(wnd, cls, 32);
    // #32770 is the window class of dialogs, message boxes included. Any other window of the
    // thread is passed over.
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(wnd))
        return TRUE;
    SeenBox box;
    wchar_t caption[256] = L"";
    GetWindowTextW(wnd, caption, 256);
    box.caption = caption;
    EnumChildWindows(wnd, &StaticText, reinterpret_cast<LPARAM>(&box.text));
    g_boxes.push_back(box);
    // Posted, not sent: the box closes from its own message loop after this callback has returned.
    // Returning FALSE ends the search, so one timer tick handles at most one box.
    PostMessageW(wnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// A message box blocks the call that opened it, but its loop still dispatches timer messages. That
// is how this runs while the test waits inside the load.
void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), &CloseBox, 0);
}

// The background loader reads every picture format the image layer reads;
// a file it cannot read is reported once until a load succeeds again.
TEST_F(MapViewTest, BackgroundPicturesLoadInEveryReadableFormat)
{
    TempFolder dir;
    ZvImage red;
    ASSERT_TRUE(red.Create(100, 80, ZvRGBA{255, 0, 0, 255}));
    for (int format : {ZVIMG_PNG, ZVIMG_JPG, ZVIMG_BMP, ZVIMG_TIF})
    {
        SCOPED_TRACE(format);
        CString path;
        // The extension is the same for every format, so the loader can't go by the file name.
        path.Format(L"%s\\picture%d.img", dir.Path().GetString(), format);
        ASSERT_TRUE(red.Save(path, format));
        ASSERT_TRUE(m_view->LoadBackgroundImage(path, false));
        EXPECT_TRUE(m_view->HasBackground());
        EXPECT_EQ(m_view->GetMap()->GetSize().x, 100);
        EXPECT_EQ(m_view->GetMap()->GetSize().y, 80);
        // The thumbnail: a tenth of the picture at 200 of 255 over white.
        DibCanvas canvas(40, 40);
        canvas.Fill(RGB(255, 255, 255));
        m_view->DrawBackgroundThumbnail(canvas.DC());
        // The middle of the 10 by 8 pixel thumbnail. Red over white stays 255; green and blue are
        // 255 * (255 - 200) / 255 = 55. The tolerance of 4 leaves room for JPEG losses. Pixel (10,
        // 8) is the first one outside.
        const COLORREF c = canvas.At(5, 4);
        EXPECT_NEAR(GetRValue(c), 255, 4);
        EXPECT_NEAR(GetGValue(c), 55, 4);
        EXPECT_NEAR(GetBValue(c), 55, 4);
        EXPECT_EQ(canvas.At(10, 8), RGB(255, 255, 255));
    }

    const CString broken = dir.Path() + L"\\broken.png";
    FILE* f = _wfopen(broken, L"wb");
    ASSERT_NE(f, nullptr);
    fputs("not a picture", f);
    fclose(f);
    // One of the files written by the loop above, which puts the format number in the name: one of
    // the four formats has to have the value 4.
    const CString good = dir.Path() + L"\\picture4.img";
    // Must run before the first load, since a box would otherwise wait for a user. The results are
    // kept and checked after the timer has stopped.
    const UINT_PTR timer = SetTimer(NULL, 0, 20, &BoxTimer);
    g_boxes.clear();
    const bool first = m_view->LoadBackgroundImage(broken, false);
    const bool second = m_view->LoadBackgroundImage(broken, false);
    const bool again = m_view->LoadBackgroundImage(good, false);
    // The good load in between has armed the report again, so this failure shows the second box.
    // It also takes away the background that the good load had set.
    const bool third = m_view->LoadBackgroundImage(broken, false);
    KillTimer(NULL, timer);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(again);
    EXPECT_FALSE(third);
    EXPECT_FALSE(m_view->HasBackground());
    ASSERT_EQ(g_boxes.size(), 2u) << "once, and again after a good load";
    EXPECT_EQ(g_boxes[0].caption, L"Open Image Error");
    EXPECT_EQ(g_boxes[0].text, L"Can't open image - " + broken + L"!");
}

// The program's printer named by its device blocks: here the display, which
// any machine has.
HGLOBAL DisplayDevNames()
{
    const wchar_t name[] = L"DISPLAY";
    // Counted in characters: the 8 byte header makes 4, and three slots of 8 follow, 28 in all.
    // "DISPLAY" with its final zero fills a slot exactly, so a longer name needs larger slots.
    const size_t chars = sizeof(DEVNAMES) / sizeof(wchar_t) + 3 * 8;
    // A movable block, as the device handles of the application are locked before use. The zero
    // fill leaves the output name in the third slot empty.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, chars * sizeof(wchar_t));
    DEVNAMES* names = static_cast<DEVNAMES*>(GlobalLock(block));
    const WORD first = sizeof(DEVNAMES) / sizeof(wchar_t);
    // The offsets count characters from the start of the block, not bytes.
    names->wDriverOffset = first;
    names->wDeviceOffset = first + 8;
    names->wOutputOffset = first + 16;
    wchar_t* text = reinterpret_cast<wchar_t*>(names);
    wcscpy(text + names->wDriverOffset, name);
    wcscpy(text + names->wDeviceOffset, name);
    GlobalUnlock(block);
    return block;
}

BOOL CALLBACK FindPreview(HWND wnd, LPARAM found)
{
    // FromHandlePermanent returns only objects that already belong to a window and NULL otherwise,
    // so the cast sees the real class. When no preview is found, the caller's pointer is left as
    // it was.
    if (dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(wnd)) != nullptr)
    {
        *reinterpret_cast<CPrintPreviewWnd**>(found) = static_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(wnd));
        return FALSE;
    }
    return TRUE;
}

// The preview shows what printing draws: the canvas only for the view of a
// document, on a sheet of the printer's page.
TEST_F(MapViewTest, PrintPreviewShowsThePrintedCanvas)
{
    CWinApp* app = AfxGetApp();
    app->ResetPrinterDefaults();
    app->m_hDevNames = DisplayDevNames();
    for (bool inDocument : {false, true})
    {
        CDocument doc;
        if (inDocument)
            doc.AddView(m_view);
        m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        PumpPending();
        CPrintPreviewWnd* preview = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindPreview, reinterpret_cast<LPARAM>(&preview));
        ASSERT_NE(preview, nullptr);
        CRect client;
        preview->GetClientRect(&client);
        // As large as the client area, so the sheet's rectangle can be used on the canvas without
        // conversion.
        DibCanvas canvas(client.Width(), client.Height());
        preview->Draw(*canvas.DC(), client);
        const CRect sheet = preview->GetSheetRect(client);
        ASSERT_GT(sheet.Width(), 100);
        // The top left corner of the sheet tells whether the view has drawn. The bottom right
        // corner is white in both passes, because the canvas does not fill the page.
        EXPECT_EQ(canvas.At(sheet.left + 3, sheet.top + 3), inDocument ? RGB(242, 239, 233) : RGB(255, 255, 255));
        EXPECT_EQ(canvas.At(sheet.right - 3, sheet.bottom - 3), RGB(255, 255, 255));
        preview->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE);
        PumpPending();
        // FindPreview writes only when it finds a window; without this the old pointer would look
        // like a preview that is still open.
        preview = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindPreview, reinterpret_cast<LPARAM>(&preview));
        EXPECT_EQ(preview, nullptr);
        doc.RemoveView(m_view);
    }
    // Takes the display back out as the program's printer, so that later tests don't print to it.
    app->ResetPrinterDefaults();
}

TEST_F(MapViewTest, TheOnePixelBorderIsTheThemesChildWindowBorder)
{
    // The program's look, whose border colour is its own.
    CRuntimeClass* before = g_PaintManagerHolder->GetRuntimeClass();
    // The class of the current look was noted before, and not its address, because the installed
    // object is replaced here. The end of the test makes a new one from that class.
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue));
    CRect rc;
    m_view->GetWindowRect(&rc);
    // A window DC starts at the outer corner of the window, border included. With the rectangle
    // moved to (0, 0) both pictures use the same coordinates.
    rc.OffsetRect(-rc.left, -rc.top);
    DibCanvas expected(rc.Width(), rc.Height());
    g_PaintManagerHolder->PaintWndBorder(*expected.DC(), rc, m_view);
    // A region value of 1 asks for the whole frame to be painted.
    m_view->SendMessage(WM_NCPAINT, 1, 0);
    CWindowDC screen(m_view);
    const int cx = rc.Width() / 2, cy = rc.Height() / 2;
    // The middle of each side. The right and bottom edges of a rectangle lie just outside it,
    // hence the - 1.
    for (CPoint p : {CPoint(0, cy), CPoint(rc.right - 1, cy), CPoint(cx, 0), CPoint(cx, rc.bottom - 1)})
        EXPECT_EQ(expected.At(p.x, p.y), screen.GetPixel(p)) << p.x << "," << p.y;
    g_PaintManagerHolder.InstallPaintManagerByClass(before);
}

} // namespace
