// The trip play dialog: controls without a trip, the map loaded at the
// first paint, play and stop driven tick by tick, the map page recreated on
// an engine change, and the map pages' panel seam.
#include "TripDetailFixture.h"

#include "ActivityTrackPlayDlg.h"
#include "TripDetailRes.h"

namespace
{
// The dialog is created as a child of a host that stays hidden until a test shows it, so a test
// can check the state before the first paint. Ticks and notifications are sent directly, so the
// results can be checked right after each call without running a message loop.
class TripPlay : public TripDetailTest
{
protected:
    void SetUp() override
    {
        TripDetailTest::SetUp();
        ASSERT_TRUE(m_dlg.Create(IDD_TRIP_PLAY, &m_host));
    }
    void TearDown() override
    {
        // The dialog window goes first, while its parent host still exists and before the base
        // fixture takes its own setup down.
        m_dlg.DestroyWindow();
        TripDetailTest::TearDown();
    }
    std::wstring ButtonText()
    {
        CString text;
        m_dlg.GetPlayButton().GetWindowText(text);
        return (LPCWSTR)text;
    }

    CTestHost m_host{900, 700};
    CActivityTrackPlayDlg m_dlg;
};

TEST_F(TripPlay, ATripSelectedWhileHiddenLoadsItsMapAtTheFirstPaintAndEnablesTheControls)
{
    EXPECT_FALSE(m_dlg.GetPlayButton().IsWindowEnabled());
    EXPECT_FALSE(m_dlg.GetSlider().IsWindowEnabled());
    EXPECT_EQ(0, m_dlg.GetSlider().GetRangeMin());
    EXPECT_EQ(1000, m_dlg.GetSlider().GetRangeMax());
    EXPECT_EQ(L"Play", ButtonText());

    CSportTrack* trip = MakeTrip(L"Play", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    // The notification carries the address of the trip pointer, not the pointer itself.
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &trip);
    EXPECT_EQ(trip, m_dlg.GetTrack());
    EXPECT_TRUE(m_dlg.IsLoadPending());
    EXPECT_EQ(nullptr, m_dlg.GetMap()->m_pTrack) << "a hidden tab loads no map";
    EXPECT_FALSE(m_dlg.GetPlayButton().IsWindowEnabled());

    m_host.ShowWindow(SW_SHOW);
    // UpdateWindow sends WM_PAINT before it returns, so the pending load has already run when the
    // next line checks it.
    m_dlg.UpdateWindow();
    EXPECT_FALSE(m_dlg.IsLoadPending());
    EXPECT_EQ(trip, m_dlg.GetMap()->m_pTrack);
    EXPECT_TRUE(m_dlg.GetPlayButton().IsWindowEnabled());
    EXPECT_TRUE(m_dlg.GetSlider().IsWindowEnabled());
}

TEST_F(TripPlay, PlayStepsToTheEndThenRewindsAndStops)
{
    CSportTrack* trip = MakeTrip(L"Play", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    int count = 0;
    TrackPoint* points = trip->GetPoints(count);
    m_dlg.ShowTrack(trip, true);
    m_dlg.PressPlay();
    EXPECT_TRUE(m_dlg.IsPlaying());
    EXPECT_EQ(L"Stop", ButtonText());
    PointEvents events;
    // Each tick moves the slider by 3, so 333 ticks reach 999. The 334th would give 1002 and stops
    // at 1000, still playing; only the tick after that rewinds.
    for (int tick = 1; tick <= 333; ++tick)
        m_dlg.Tick();
    EXPECT_EQ(999, m_dlg.GetSlider().GetPos());
    m_dlg.Tick();
    EXPECT_EQ(1000, m_dlg.GetSlider().GetPos());
    EXPECT_TRUE(m_dlg.IsPlaying());
    // Asserted rather than expected because the next line indexes from the end. Each tick adds the
    // point first and the location second, so size() - 2 is the point of the latest tick.
    ASSERT_EQ(334u * 2, events.events.size()) << "every tick announces its point and location";
    EXPECT_EQ(points[10].waypoint, events.events[events.events.size() - 2].waypoint);
    m_dlg.Tick();
    EXPECT_EQ(0, m_dlg.GetSlider().GetPos());
    EXPECT_FALSE(m_dlg.IsPlaying());
    EXPECT_EQ(L"Play", ButtonText());
    EXPECT_EQ(points[0].waypoint, events.events[events.events.size() - 2].waypoint) << "the start is shown";

    // Stop by the button.
    m_dlg.PressPlay();
    EXPECT_EQ(L"Stop", ButtonText());
    m_dlg.PressPlay();
    EXPECT_FALSE(m_dlg.IsPlaying());
    EXPECT_EQ(L"Play", ButtonText());
}

TEST_F(TripPlay, AnEngineChangeRecreatesTheMapPageWithTheCurrentTrip)
{
    CSportTrack* trip = MakeTrip(L"Play", Straight(11, 0.2, 100, 7.2));
    ASSERT_NE(nullptr, trip);
    m_dlg.ShowTrack(trip, true);
    // Kept so that the test can tell a new page from a reused one and see that the old window is
    // really destroyed.
    HWND oldPage = m_dlg.GetMapContainer().GetPageHwnd(0);
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_MAP_ENGINE_CHANGED, nullptr);
    ASSERT_EQ(1, m_dlg.GetMapContainer().GetPageCount());
    EXPECT_NE(oldPage, m_dlg.GetMapContainer().GetPageHwnd(0));
    EXPECT_FALSE(::IsWindow(oldPage));
    EXPECT_NE(nullptr, m_dlg.GetMap());
    EXPECT_EQ(trip, m_dlg.GetMap()->m_pTrack);
    EXPECT_FALSE(m_dlg.GetMap()->m_bEnableEarthView);
}

TEST_F(TripPlay, TheMapPagesReachTheDialogAsTheirPlayPanel)
{
    ASSERT_EQ(static_cast<ITripPlayPanel*>(&m_dlg), GetTripPlayPanel());
    GetTripPlayPanel()->SetEarthView(true);
    EXPECT_TRUE(m_dlg.IsEarthView());
}
} // namespace
