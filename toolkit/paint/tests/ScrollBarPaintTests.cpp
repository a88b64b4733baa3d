// The scroll bar's paint record: layout and hit testing over SCROLLINFO as
// tables, skinned painting with a hand-made skin (state fallback, margins,
// gripper, pressed page), the live look's skin loading and choice, and the
// classic look in high contrast.
#include "PaintPartsFixture.h"

#include "paint/PaintSubjectQueries.h"
#include "scroll/ExtScrollBar.h"

namespace
{

typedef CExtPaintManager::PAINTSCROLLBARDATA Data;
typedef CExtPaintManager::SCROLLBARSKINDATA Skin;

SCROLLINFO Info(int min, int max, UINT page, int pos, int track)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    si.nTrackPos = track;
    return si;
}

Data Record(const RECT& bar, bool horizontal, bool enabled, const SCROLLINFO& si, int button = 17, int minThumb = 8)
{
    Data d;
    d.horizontal = horizontal;
    d.enabled = enabled;
    d.barRect = bar;
    d.Layout(si, button, -1, minThumb);
    return d;
}

::testing::AssertionResult SameRect(const RECT& expected, const RECT& actual)
{
    if (::EqualRect(&expected, &actual) || (::IsRectEmpty(&expected) && ::IsRectEmpty(&actual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.left << "," << expected.top << ","
                                         << expected.right << "," << expected.bottom << ") got (" << actual.left << ","
                                         << actual.top << "," << actual.right << "," << actual.bottom << ")";
}

const RECT kNone = {0, 0, 0, 0};

TEST(ScrollBarRecord, LaysOutButtonsThumbAndPagesFromTheScrollInformation)
{
    const RECT bar = {0, 0, 200, 17};
    struct Case
    {
        const char* name;
        RECT bar;
        bool enabled;
        SCROLLINFO si;
        RECT first, second, thumb, before, after;
    } cases[] = {
        // Page 0: the thumb is a button long.
        {"page 0",
         bar,
         true,
         Info(0, 100, 0, 0, 0),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {17, 0, 34, 17},
         kNone,
         {34, 0, 183, 17}},
        // Page equal to the range makes the range one larger: thumb 166 * 10 / 11.
        {"page = range",
         bar,
         true,
         Info(0, 10, 10, 0, 0),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {17, 0, 168, 17},
         kNone,
         {168, 0, 183, 17}},
        // Proportional thumb in the middle: 166 * 10 / 99 = 17, moved 149 * 45 / 90 = 75 (rounded).
        {"middle",
         bar,
         true,
         Info(0, 99, 10, 45, 45),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {92, 0, 109, 17},
         {17, 0, 92, 17},
         {109, 0, 183, 17}},
        // The range starts anywhere.
        {"offset range",
         bar,
         true,
         Info(-50, 49, 10, -5, -5),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {92, 0, 109, 17},
         {17, 0, 92, 17},
         {109, 0, 183, 17}},
        // Stale track positions are clamped into the track.
        {"track past the end",
         bar,
         true,
         Info(0, 99, 10, 500, 500),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {166, 0, 183, 17},
         {17, 0, 166, 17},
         kNone},
        {"track before the start",
         bar,
         true,
         Info(0, 99, 10, -40, -40),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {17, 0, 34, 17},
         kNone,
         {34, 0, 183, 17}},
        // The minimum thumb wins over a tiny proportional one.
        {"minimum thumb",
         bar,
         true,
         Info(0, 9999, 1, 0, 0),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {17, 0, 25, 17},
         kNone,
         {25, 0, 183, 17}},
        // Disabled: buttons only.
        {"disabled", bar, false, Info(0, 99, 10, 45, 45), {0, 0, 17, 17}, {183, 0, 200, 17}, kNone, kNone, kNone},
        // Shorter than two buttons: they meet in the middle, no thumb.
        {"short", {0, 0, 30, 17}, true, Info(0, 99, 10, 0, 0), {0, 0, 15, 17}, {15, 0, 30, 17}, kNone, kNone, kNone},
        // Range smaller than the page: nothing to scroll, the minimum thumb rests at the start.
        {"nothing to scroll",
         bar,
         true,
         Info(0, 5, 20, 0, 0),
         {0, 0, 17, 17},
         {183, 0, 200, 17},
         {17, 0, 25, 17},
         kNone,
         kNone},
    };
    for (const Case& c : cases)
    {
        const Data d = Record(c.bar, true, c.enabled, c.si);
        EXPECT_TRUE(SameRect(c.first, d.firstButtonRect)) << c.name;
        EXPECT_TRUE(SameRect(c.second, d.secondButtonRect)) << c.name;
        EXPECT_TRUE(SameRect(c.thumb, d.thumbRect)) << c.name;
        EXPECT_TRUE(SameRect(c.before, d.pageBeforeRect)) << c.name;
        EXPECT_TRUE(SameRect(c.after, d.pageAfterRect)) << c.name;
        EXPECT_EQ(c.first.right, d.trackRect.left) << c.name;
        EXPECT_EQ(c.second.left, d.trackRect.right) << c.name;
        // The raw information is kept as read.
        EXPECT_EQ(c.si.nTrackPos, d.scrollInfo.nTrackPos) << c.name;
    }
}

TEST(ScrollBarRecord, VerticalBarsLayOutAlongTheHeight)
{
    const Data d = Record(RECT{0, 0, 17, 200}, false, true, Info(0, 99, 10, 45, 45));
    EXPECT_TRUE(SameRect(RECT{0, 0, 17, 17}, d.firstButtonRect));
    EXPECT_TRUE(SameRect(RECT{0, 183, 17, 200}, d.secondButtonRect));
    EXPECT_TRUE(SameRect(RECT{0, 92, 17, 109}, d.thumbRect));
    EXPECT_TRUE(SameRect(RECT{0, 17, 17, 183}, d.trackRect));
}

TEST(ScrollBarRecord, HitTestingFindsPartsInOrderAndTracksThem)
{
    Data d = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99, 10, 45, 45));
    const struct
    {
        POINT pt;
        int part;
    } cases[] = {{{5, 5}, Data::kFirstButton}, {{190, 5}, Data::kSecondButton}, {{95, 5}, Data::kThumb},
                 {{40, 5}, Data::kPageBefore}, {{150, 5}, Data::kPageAfter},    {{250, 5}, Data::kNone}};
    for (const auto& c : cases)
        EXPECT_EQ(c.part, d.HitTest(c.pt)) << c.pt.x;
    EXPECT_EQ(Data::kThumb, d.HitTestAndTrack(POINT{95, 5}));
    EXPECT_EQ(Data::kThumb, d.trackedPart);
    EXPECT_TRUE(SameRect(d.thumbRect, d.GetTrackedAreaRect()));
    EXPECT_TRUE(SameRect(kNone, d.GetAreaRect(0)));
    // A record without a window is empty and hits nothing.
    Data empty;
    EXPECT_EQ(Data::kNone, empty.HitTest(POINT{0, 0}));
    EXPECT_TRUE(empty.lightSkin);
}

// A skin whose every cell is one solid colour telling state and part.
COLORREF CellColor(int state, int part)
{
    return RGB(10 + 40 * state, 10 + 25 * part, 99);
}

void SetCell(Skin& skin, int state, int part, int w, int h)
{
    const COLORREF c = CellColor(state, part);
    HBITMAP bmp = MakeProbeBitmap(w, h, [c](int, int) { return ArgbOf(c); });
    skin.partBitmaps[state][part].FromHBITMAP(bmp, NULL, false, true);
    ::DeleteObject(bmp);
}

class SkinnedBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int part : {0, 1, 2, 3, 4, 5})
            SetCell(m_skin, 1, part, 12, 12);
        // Buttons hovered and pressed; the thumb has only state 1.
        for (int state : {3, 4})
            for (int part : {1, 2})
                SetCell(m_skin, state, part, 12, 12);
        SetCell(m_skin, 4, 5, 12, 12);
        SetCell(m_skin, 1, 8, 6, 6);
        m_skin.partMargins = RECT{1, 2, 1, 2};
    }
    COLORREF PaintAt(Data& d, int x, int y)
    {
        PaintDib dib(200, 17, RGB(255, 255, 255));
        d.PaintSkinned(dib.dc(), &m_pm, m_skin, 255);
        return dib.Px(x, y);
    }
    LunaBlue m_pm;
    Skin m_skin;
};

TEST_F(SkinnedBar, StatesFollowTheTrackedPartAndFallBackToLowerStates)
{
    Data d = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99, 10, 45, 45));
    // Nothing tracked: state 1 everywhere.
    EXPECT_EQ(CellColor(1, 1), PaintAt(d, 8, 8));
    EXPECT_EQ(CellColor(1, 3), PaintAt(d, 93, 8));
    // Hovering the first button: it shows state 3, the others the bar-hot
    // state 2, which falls back to state 1.
    d.trackedPart = Data::kFirstButton;
    EXPECT_EQ(CellColor(3, 1), PaintAt(d, 8, 8));
    EXPECT_EQ(CellColor(1, 2), PaintAt(d, 191, 8));
    EXPECT_EQ(CellColor(1, 3), PaintAt(d, 93, 8));
    // Pressed page: the pressed-page image.
    d.trackedPart = Data::kPageAfter;
    d.trackedPressed = true;
    EXPECT_EQ(CellColor(4, 5), PaintAt(d, 150, 8));
    EXPECT_EQ(CellColor(1, 4), PaintAt(d, 40, 8));
}

TEST_F(SkinnedBar, ButtonsAndThumbKeepTheirMargins)
{
    Data d = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99, 10, 45, 45));
    // First button inset left, top and bottom; the track lies between the buttons.
    EXPECT_EQ(RGB(255, 255, 255), PaintAt(d, 8, 1));
    EXPECT_EQ(RGB(255, 255, 255), PaintAt(d, 8, 15));
    EXPECT_EQ(RGB(255, 255, 255), PaintAt(d, 0, 8));
    EXPECT_EQ(CellColor(1, 1), PaintAt(d, 16, 8)); // no inset at the track side
    EXPECT_EQ(CellColor(1, 1), PaintAt(d, 1, 2));
    EXPECT_EQ(CellColor(1, 0), PaintAt(d, 93, 1)); // thumb inset at top: the track shows
}

TEST_F(SkinnedBar, GripperOnlyOnAThumbLongEnough)
{
    // Thumb 17 long, gripper 6: drawn in the thumb's middle.
    Data d = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99, 10, 45, 45));
    EXPECT_EQ(CellColor(1, 8), PaintAt(d, 99, 8));
    // A thumb of 9 pixels is shorter than gripper + 4: no gripper.
    Data small = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99999, 1, 0, 0), 17, 9);
    ASSERT_EQ(9, small.thumbRect.right - small.thumbRect.left);
    EXPECT_EQ(CellColor(1, 3), PaintAt(small, 21, 8));
}

TEST_F(SkinnedBar, DisabledBarShowsOnlyDisabledCells)
{
    SetCell(m_skin, 0, 6, 4, 4);
    Data d = Record(RECT{0, 0, 200, 17}, true, false, Info(0, 99, 10, 45, 45));
    EXPECT_EQ(CellColor(0, 6), PaintAt(d, 8, 8));
    EXPECT_EQ(RGB(255, 255, 255), PaintAt(d, 99, 8)); // no thumb, and track state 0 is empty
}

TEST(ScrollBarSkins, LunaBlueCutsItsButtonsGrippersGlyphsAndPages)
{
    LunaBlue pm;
    Skin* h = pm.GetScrollBarSkinData(true, NULL, 0, true);
    Skin* v = pm.GetScrollBarSkinData(false, NULL, 0, true);
    Skin* h2 = pm.GetScrollBarSkinData(true, NULL, 0, false);
    ASSERT_TRUE(h != NULL && v != NULL && h2 != NULL);
    EXPECT_NE(h, h2);
    // Rows of 29055 (21 x 15): row 1 is probe frame 1; its centre is part 4.
    EXPECT_EQ(CSize(21, 15), h->GetPart(3, 1).GetSize());
    EXPECT_EQ(RGB(36, 112, 200), h->GetPart(3, 1).GetPixelColor(10, 7));
    EXPECT_EQ(RGB(16, 112, 200), h->GetPart(1, 3).GetPixelColor(10, 7));
    EXPECT_EQ(RGB(56, 112, 200), h->GetPart(4, 2).GetPixelColor(10, 7));
    EXPECT_TRUE(h->partBitmaps[1][1].IsEmpty()); // normal buttons show their glyphs only
    EXPECT_EQ(CSize(15, 21), v->GetPart(3, 1).GetSize());
    EXPECT_EQ(CSize(8, 8), h->GetPart(3, 8).GetSize());
    // Glyphs and pages turned for the horizontal bar.
    EXPECT_EQ(CSize(4, 7), h->GetPart(1, 6).GetSize());
    EXPECT_EQ(CSize(7, 4), v->GetPart(0, 7).GetSize());
    EXPECT_EQ(CSize(32, 18), h->backgroundBitmap.GetSize());
    EXPECT_EQ(CSize(32, 18), h->GetPart(4, 4).GetSize());
    EXPECT_EQ(2, h->backgroundEdges.top);
    EXPECT_EQ(1, h->partMargins.left);
}

TEST(ScrollBarSkins, ZoomSkinsAreCutTurnedAndGreyed)
{
    class ZoomQueries : public CExtPaintSubjectQueries
    {
    public:
        int dock = 0;
        int GetZoomBarDockPosition(CObject*) override { return dock; }
    } queries;
    CExtPaintSubjectQueries* old = ExtSetPaintSubjectQueries(&queries);
    LunaBlue pm;
    CExtZoomScrollBar bar;
    Skin* top = pm.GetScrollBarSkinData(true, &bar);
    queries.dock = 2;
    Skin* left = pm.GetScrollBarSkinData(false, &bar);
    queries.dock = 7; // no dock side: by orientation
    EXPECT_EQ(left, pm.GetScrollBarSkinData(false, &bar));
    EXPECT_EQ(top, pm.GetScrollBarSkinData(true, &bar));
    ExtSetPaintSubjectQueries(old);
    ASSERT_TRUE(top != NULL && left != NULL);
    EXPECT_EQ(RGB(116, 150, 194), top->zoomDarkColor);
    // 29251 (11 x 45) cut into three rows of 15; the left dock turns the thumb.
    EXPECT_EQ(CSize(11, 15), top->GetPart(2, 3).GetSize());
    EXPECT_EQ(CSize(15, 11), left->GetPart(2, 3).GetSize());
    EXPECT_EQ(CSize(18, 18), top->GetPart(4, 2).GetSize());
    // State 0 is grey and faded.
    BYTE a2 = 0, a0 = 0;
    const COLORREF c0 = top->GetPart(0, 1).GetPixelColor(9, 9, &a0);
    top->GetPart(2, 1).GetPixelColor(9, 9, &a2);
    EXPECT_EQ(GetRValue(c0), GetGValue(c0));
    EXPECT_EQ(GetGValue(c0), GetBValue(c0));
    EXPECT_LT(a0, a2);
}

TEST(ScrollBarSkins, HighContrastPaintsTheClassicLook)
{
    HighContrastLunaBlue pm;
    EXPECT_EQ(NULL, pm.GetScrollBarSkinData(true, NULL, 0, true));
    Data d = Record(RECT{0, 0, 200, 17}, true, true, Info(0, 99, 10, 45, 45));
    PaintDib dib(200, 17, RGB(1, 2, 3));
    EXPECT_TRUE(pm.PaintScrollBar(dib.dc(), d));
    EXPECT_NE(RGB(1, 2, 3), dib.Px(60, 8));  // the half-tone track
    EXPECT_NE(dib.Px(60, 8), dib.Px(99, 8)); // a push-button thumb
    Data none;
    EXPECT_FALSE(pm.PaintScrollBar(dib.dc(), none));
}

} // namespace

namespace
{

// Bars with fixed button and thumb sizes, whatever the system metrics.
template <class Base> class FixedBar : public Base
{
public:
    void SyncBarMetrics() override
    {
        this->m_nHorzArrow = this->m_nVertArrow = 17;
        this->m_nHorzMinThumb = this->m_nVertMinThumb = 8;
    }
};

// A plain or a zoom bar, and the queries a zoom slider still asks.
class BarQueries : public CExtPaintSubjectQueries
{
public:
    FixedBar<CExtScrollBar> plain;
    FixedBar<CExtZoomScrollBar> zoomBar;
    bool zoom = false;
    BarQueries() : m_old(ExtSetPaintSubjectQueries(this)) {}
    ~BarQueries() override
    {
        ExtSetPaintSubjectQueries(m_old);
        for (CWnd* w : {(CWnd*)&plain, (CWnd*)&zoomBar})
            if (w->GetSafeHwnd() != NULL)
                w->DestroyWindow();
    }
    CExtScrollBar& Window() { return zoom ? (CExtScrollBar&)zoomBar : (CExtScrollBar&)plain; }
    CExtScrollBar* Bar() { return &Window(); }

private:
    CExtPaintSubjectQueries* m_old;
};

TEST(ScrollBarRecord, ReadsTheWindowsRectangleStateAndScrollInformation)
{
    BarQueries q;
    ASSERT_TRUE(q.Window().Create(WS_POPUP | SBS_HORZ, CRect(0, 0, 200, 17), NULL, 0));
    SCROLLINFO si = Info(0, 99, 10, 45, 45);
    q.Window().SetScrollInfo(&si, FALSE);
    Data d(q.Bar());
    EXPECT_TRUE(d.horizontal);
    EXPECT_TRUE(d.enabled);
    EXPECT_TRUE(SameRect(RECT{0, 0, 200, 17}, d.barRect));
    EXPECT_EQ(99, d.scrollInfo.nMax);
    EXPECT_TRUE(SameRect(RECT{92, 0, 109, 17}, d.thumbRect));
    // Disabled: no thumb; an unknown bar type: an empty record.
    q.Window().EnableWindow(FALSE);
    EXPECT_TRUE(SameRect(kNone, Data(q.Bar()).thumbRect));
    Data none(NULL);
    EXPECT_TRUE(::IsRectEmpty(&none.barRect));
    EXPECT_EQ(Data::kNone, none.HitTest(POINT{5, 5}));
}

TEST(ScrollBarRecord, ZoomSliderMetricsComeFromItsSkin)
{
    BarQueries q;
    LunaBlue pm;
    INT values[6] = {};
    EXPECT_FALSE(pm.GetScrollBarMetrics(values[0], values[1], values[2], values[3], values[4], values[5], q.Bar()));
    q.zoom = true;
    ASSERT_TRUE(pm.GetScrollBarMetrics(values[0], values[1], values[2], values[3], values[4], values[5], q.Bar()));
    // Buttons 18 x 18, thumb 11 x 15.
    const INT expected[6] = {20, 20, 18, 18, 11, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], values[i]) << i;
    HighContrastLunaBlue contrast;
    EXPECT_FALSE(
        contrast.GetScrollBarMetrics(values[0], values[1], values[2], values[3], values[4], values[5], q.Bar()));
}

} // namespace

namespace
{

class StatusPaneQueries : public BarQueries
{
public:
    CWnd statusBar;
    bool GetZoomSliderStatusPane(CWnd*, CExtStatusControlBar*& bar, CWnd*& barWindow, int& pane,
                                 RECT& paneRect) override
    {
        bar = reinterpret_cast<CExtStatusControlBar*>(&statusBar);
        barWindow = &statusBar;
        pane = 2;
        paneRect = RECT{90, 0, 230, 22};
        return true;
    }
};

class StatusBarTheme : public LunaBlue
{
public:
    RECT background = {}, pane = {};
    int paneIndex = -1;
    bool PaintStatusBarBackground(CDC& dc, const RECT& rect, CExtStatusControlBar*, LPARAM) override
    {
        background = rect;
        dc.FillSolidRect(&rect, RGB(10, 20, 30));
        return true;
    }
    bool PaintStatusBarPane(CDC& dc, int index, const RECT& rect, CExtStatusControlBar*, LPARAM) override
    {
        paneIndex = index;
        pane = rect;
        dc.FillSolidRect(&rect, RGB(40, 50, 60));
        return true;
    }
};

TEST(ScrollBarZoom, StatusBarPaintsItsPaneBehindTheSlider)
{
    StatusPaneQueries q;
    q.zoom = true;
    ASSERT_TRUE(q.statusBar.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 300, 22), NULL, 0));
    ASSERT_TRUE(q.Window().Create(WS_CHILD | SBS_HORZ, CRect(100, 2, 220, 19), &q.statusBar, 1));
    Data d(q.Bar());
    StatusBarTheme pm;
    Skin empty;
    PaintDib dib(120, 17, RGB(255, 255, 255));
    EXPECT_TRUE(d.PaintSkinned(dib.dc(), &pm, empty, 255));
    EXPECT_TRUE(SameRect(RECT{0, 0, 300, 22}, pm.background));
    EXPECT_EQ(2, pm.paneIndex);
    // The pane starts 10 pixels left of the slider in the bar's coordinates.
    EXPECT_EQ(RGB(40, 50, 60), dib.Px(0, 8));
    EXPECT_EQ(RGB(40, 50, 60), dib.Px(119, 8));
    POINT origin = {};
    ::GetViewportOrgEx(dib.dc().GetSafeHdc(), &origin);
    EXPECT_EQ(0, origin.x);
    q.Window().DestroyWindow();
    q.statusBar.DestroyWindow();
}

} // namespace

namespace
{

TEST(ScrollBarZoom, HighContrastDrawsRoundButtonsWithPlusAndMinus)
{
    BarQueries q;
    q.zoom = true;
    ASSERT_TRUE(q.Window().Create(WS_POPUP | SBS_HORZ, CRect(0, 0, 120, 17), NULL, 0));
    SCROLLINFO si = Info(0, 99, 10, 45, 45);
    q.Window().SetScrollInfo(&si, FALSE);
    Data d(q.Bar());
    HighContrastLunaBlue pm;
    PaintDib dib(120, 17, RGB(1, 2, 3));
    ASSERT_TRUE(pm.PaintScrollBar(dib.dc(), d));
    const COLORREF sign = pm.GetColor(COLOR_BTNTEXT);
    // Second button centred at (111, 8): a plus; first at (8, 8): a minus.
    EXPECT_EQ(sign, dib.Px(108, 8));
    EXPECT_EQ(sign, dib.Px(111, 5));
    EXPECT_EQ(sign, dib.Px(5, 8));
    EXPECT_NE(sign, dib.Px(8, 5));
    EXPECT_NE(RGB(1, 2, 3), dib.Px(60, 1)); // the background is painted
}

} // namespace
