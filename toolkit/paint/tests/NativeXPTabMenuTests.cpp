// The native look's tab items (turned off-screen copies), strip client
// area, menu items, expand button, bar areas and frames through the
// recording visual-style library, with pixels where the drawing itself matters.
#include "RecordingVisualStyles.h"

#include <functional>

#include "FixedToolBar.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtControlBar.h"
#include "toolbars/ExtMenuControlBar.h"

namespace
{

typedef CExtPaintManager PM;
// Holds class, part and state of one recorded call, in that order: {L"TOOLBAR", 1, 6} is part 1 of
// TOOLBAR in state 6. Lists of these are compared whole, so the order of the calls counts too.
typedef std::tuple<std::wstring, int, int> Drawn;
typedef RecordingVisualStyles Rec;

// The two part colours come from the marked draw, which sets the part's top-left corner apart from
// its body, so a pixel can tell which way a part was turned. A pixel still in kStrip has not been
// painted since the last fill.
const COLORREF kPartFill = Rec::kMarkFill, kPartMark = Rec::kMarkCorner, kStrip = RGB(1, 2, 3);

// Four items on one strip: `tab` is the strip window.
class StripQueries : public CExtPaintSubjectQueries
{
public:
    // Installs itself as the global query object and keeps the one it replaced, which the
    // destructor puts back. Such objects must therefore end in the reverse order of their
    // creation, as locals of a test do.
    explicit StripQueries(CObject* strip) : tab(strip), m_old(ExtSetPaintSubjectQueries(this)) {}
    ~StripQueries() override { ExtSetPaintSubjectQueries(m_old); }
    bool IsTabWnd(CObject* o) override { return o == tab; }
    // Indices 0 to 3 exist, so item 0 has no neighbour before it and item 3 none after it. The
    // growth of a selected item is tested at both ends.
    bool HasTabItem(CObject*, LONG index) override { return index >= 0 && index < 4; }
    bool IsTabItemEnabled(CObject*, LONG index) override { return index != disabled; }
    LONG GetTabHoverIndex(CObject*) override { return hover; }
    LONG GetTabPushedIndex(CObject*) override { return pushed; }
    DWORD GetTabWndStyle(CObject*) override { return style; }

    CObject* tab;
    // Index -1 matches no item: nothing is hovered, pushed or disabled until a test sets the
    // field. The queries read the fields at the time of the call, so a test may change them
    // between two paints.
    LONG hover = -1, pushed = -1, disabled = -1;
    DWORD style = 0;

private:
    CExtPaintSubjectQueries* m_old;
};

class NativeXPParts : public ::testing::Test
{
protected:
    // The paint calls take this window as their source. The assertion stops a test before its body
    // runs if the window could not be created.
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    }
    void TearDown() override { m_wnd.DestroyWindow(); }

    // Item `index` of a strip of the given orientation (0 top, 1 bottom, 2 left, 3 right).
    void PaintItem(int orientation, const RECT& item, LONG index, bool selected, bool groupMode = false,
                   COLORREF tint = COLORREF(-1))
    {
        const RECT area = {0, 0, 64, 64};
        // The two flags after the area encode the orientation: top gives true/true, bottom
        // false/true, left true/false and right false/false. The tab window passed here is m_wnd,
        // so a StripQueries built on m_wnd answers for it.
        m_pm.PaintTabItem(m_dib.dc(), area, orientation == 0 || orientation == 2, orientation < 2, selected, false,
                          groupMode, false, false, item, SIZE{0, 0}, NULL, _T(""), NULL, &m_wnd, index, COLORREF(-1),
                          tint, COLORREF(-1), COLORREF(-1), COLORREF(-1));
    }
    // The item and its row share one 60 x 20 rectangle, with a 20-pixel icon column. The caption
    // is empty, so no text pixels mix with the highlight that is read back.
    PM::MenuItemPaintRec Item(bool selected, bool checked, bool enabled = true)
    {
        PM::MenuItemPaintRec rec(&m_wnd, CRect(0, 0, 60, 20), CRect(0, 0, 60, 20), 20, _T(""), NULL, NULL, false,
                                 selected, checked, false, false, enabled, false, false, false, 0, NULL);
        return rec;
    }

    // Members are built in this order and destroyed in reverse: the paint manager exists before
    // the recording styles and outlives them. Keep that in mind when moving a declaration.
    ReadyTheme<CExtPaintManagerNativeXP> m_pm;
    Rec m_styles;
    CWnd m_wnd;
    PaintDib m_dib{64, 64, kStrip};
};

TEST_F(NativeXPParts, TabItemsOfEveryStripAreTheUprightPartTurnedToFaceThePage)
{
    // The turned copies are checked by pixels, not just by the recorded rectangle, so the draw has
    // to leave the fill and the corner mark on the bitmap.
    g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeBackground = &Rec::MarkedDraw;
    StripQueries strip(&m_wnd);
    // A top item is drawn in place, 2 lower: y 10..30 becomes 12..32. The others are drawn at the
    // origin of a copy and then turned. At the bottom the item moves up to {10, 8, 40, 28} and a
    // half turn puts the part's top-left corner at (39, 27). At the left it moves to {12, 10, 32,
    // 40} and a quarter turn puts that corner at the bottom left, (12, 39). At the right it lands
    // at the top right of {8, 10, 28, 40}, which is (27, 10).
    struct Case
    {
        int orientation;
        RECT item;
        RECT upright;      // the rectangle the part is drawn into
        POINT mark, plain; // where the part's top-left corner lands, and a pixel of its body
    } cases[] = {
        {0, {10, 10, 40, 30}, {10, 12, 40, 32}, {10, 12}, {38, 30}},
        {1, {10, 10, 40, 30}, {0, 0, 30, 20}, {39, 27}, {10, 8}},
        {2, {10, 10, 30, 40}, {0, 0, 30, 20}, {12, 39}, {31, 10}},
        {3, {10, 10, 30, 40}, {0, 0, 30, 20}, {27, 10}, {8, 39}},
    };
    for (const Case& c : cases)
    {
        // The four items overlap on the bitmap, so both the pixels and the records of the previous
        // case have to go before the next one is painted.
        m_dib.Fill(kStrip);
        Rec::Clear();
        PaintItem(c.orientation, c.item, 1, false);
        // Also guards the access to element 0 below: a case that drew nothing ends the test here
        // instead of reading past the list.
        ASSERT_EQ(1u, Rec::DrawRects().size()) << c.orientation;
        const RECT drawn = Rec::DrawRects()[0];
        EXPECT_TRUE(::EqualRect(&c.upright, &drawn)) << c.orientation;
        EXPECT_EQ(kPartMark, m_dib.Px(c.mark.x, c.mark.y)) << c.orientation;
        EXPECT_EQ(kPartFill, m_dib.Px(c.plain.x, c.plain.y)) << c.orientation;
        // Moved 2 towards the page: the far edge's first 2 rows keep the strip.
        const POINT outer[4] = {{20, 11}, {20, 28}, {11, 20}, {28, 20}};
        EXPECT_EQ(kStrip, m_dib.Px(outer[c.orientation].x, outer[c.orientation].y)) << c.orientation;
    }
}

TEST_F(NativeXPParts, TintedTabItemIsBlendedOverTheDrawnPart)
{
    g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeBackground = &Rec::MarkedDraw;
    StripQueries strip(&m_wnd);
    PaintItem(0, RECT{10, 10, 40, 30}, 1, false, false, RGB(255, 0, 0));
    ASSERT_EQ(1u, Rec::DrawRects().size());
    // An untinted top item would be recorded at {10, 12, 40, 32}, in strip coordinates. A
    // rectangle starting at 0, 0 shows that the part was drawn into a separate bitmap first.
    const RECT drawn = Rec::DrawRects()[0], upright = {0, 0, 30, 20};
    EXPECT_TRUE(::EqualRect(&upright, &drawn)) << "a tinted top item goes through the copy";
    // This pixel is inside the item both before and after the move by 2, and away from the corner
    // mark. The limits below bracket a mixture, since either colour alone would mean that the
    // blend did not happen.
    const COLORREF body = m_dib.Px(30, 25);
    EXPECT_GT(GetRValue(body), 0) << "the tint shows";
    EXPECT_LT(GetGValue(body), 200) << "a quarter of the darkened copy covers the part";
    EXPECT_GT(GetGValue(body), 100) << "the part still shows";
    EXPECT_EQ(kStrip, m_dib.Px(50, 50)) << "nothing outside the item";
}

TEST_F(NativeXPParts, TabItemStatesAndTheSelectedItemsGrowth)
{
    StripQueries strip(&m_wnd);
    // Each state belongs to a different item, so the index passed to PaintItem picks the state and
    // item 0 stays normal.
    strip.hover = 1, strip.pushed = 2, strip.disabled = 3;
    // An unselected item is {10, 12, 40, 32}; selection grows it by 2 on each side to {8, 10, 42,
    // 34}. Item 0 keeps its left edge at 10 and item 3, the last, its right edge at 40. Disabled
    // beats selected for the state but not for the size, and selected beats hot.
    struct Case
    {
        const char* name;
        LONG index;
        bool selected;
        int state;
        RECT rect;
    } cases[] = {
        {"hot", 1, false, 2, {10, 12, 40, 32}},
        {"pushed", 2, false, 5, {10, 12, 40, 32}},
        {"disabled wins over selected", 3, true, 4, {8, 10, 40, 34}},
        {"normal", 0, false, 1, {10, 12, 40, 32}},
        {"selected first item keeps its leading edge", 0, true, 3, {10, 10, 42, 34}},
        {"selected hot item", 1, true, 3, {8, 10, 42, 34}},
    };
    for (const Case& c : cases)
    {
        // Just the records are compared here, so the bitmap needs no refill between cases.
        Rec::Clear();
        PaintItem(0, RECT{10, 10, 40, 30}, c.index, c.selected);
        EXPECT_EQ(std::vector<Drawn>{Drawn(L"TAB", 1, c.state)}, Rec::Draws()) << c.name;
        ASSERT_EQ(1u, Rec::DrawRects().size()) << c.name;
        const RECT drawn = Rec::DrawRects()[0];
        EXPECT_TRUE(::EqualRect(&c.rect, &drawn)) << c.name;
    }
}

TEST_F(NativeXPParts, TabItemsTakeTheBaseLookWithoutStylesOrInGroupMode)
{
    StripQueries strip(&m_wnd);
    PaintItem(0, RECT{10, 10, 40, 30}, 1, true, true);
    strip.style = 0x80;
    PaintItem(0, RECT{10, 10, 40, 30}, 1, true);
    Rec::SetThemed(false);
    PaintItem(0, RECT{10, 10, 40, 30}, 1, true);
    // The records are not cleared between the three calls, so this one count covers them all: a
    // part drawn by any of them would show up here.
    EXPECT_EQ(0, Rec::Count("draw"));
    EXPECT_NE(kStrip, m_dib.Px(20, 20)) << "the base item fills its body";
}

TEST_F(NativeXPParts, TabClientAreaDrawsTheEditBorderLine)
{
    // The near border starts at y 20, right below the items, and is 4 rows high. The line takes
    // its first row alone, which is why y 21 must differ.
    const RECT client = {0, 0, 64, 64}, items = {0, 0, 64, 20}, nearBorder = {0, 20, 64, 24};
    m_pm.PaintTabClientArea(m_dib.dc(), client, items, nearBorder, 0, false, &m_wnd);
    // A colour channel holds one byte, so the property number is cut to it: 3801 & 0xFF is 217,
    // and the expected colour is RGB(217, 1, 0).
    const COLORREF border = RGB(3801 & 0xFF, 1, 0); // what the fake answers for the property
    EXPECT_EQ(border, m_dib.Px(30, 20));
    EXPECT_NE(border, m_dib.Px(30, 21));
    EXPECT_EQ(std::vector<Drawn>{Drawn(L"EDIT", 1, 0)}, Rec::Draws("color"));

    // Without the border colour the line is left to the bar-area background.
    Rec::s_colorFails = true;
    // Without the refill, the line left by the first call could be taken for one drawn by the
    // second.
    m_dib.Fill(kStrip);
    m_pm.PaintTabClientArea(m_dib.dc(), client, items, nearBorder, 0, false, &m_wnd);
    EXPECT_NE(border, m_dib.Px(30, 20));
    // The theme has to be closed on the path where the colour lookup fails as well.
    EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme());
}

TEST_F(NativeXPParts, MenuMarksAndHighlightsWearToolBarButtonParts)
{
    // Each case changes a plain record through `set`. An empty `drawn` list is an expectation too:
    // a selected item without icon or mark must draw no part at all.
    struct Case
    {
        const char* name;
        std::function<void(PM::MenuItemPaintRec&)> set;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"checked", [](PM::MenuItemPaintRec& r) { r.checked = true; }, {{L"TOOLBAR", 1, 5}}},
        {"checked and selected", [](PM::MenuItemPaintRec& r) { r.checked = r.selected = true; }, {{L"TOOLBAR", 1, 6}}},
        {"indeterminate", [](PM::MenuItemPaintRec& r) { r.indeterminate = true; }, {{L"TOOLBAR", 1, 3}}},
        {"plain selected item without icon", [](PM::MenuItemPaintRec& r) { r.selected = true; }, {}},
        {"checked box",
         [](PM::MenuItemPaintRec& r) { r.checkBoxArea = r.checkBoxChecked = true; },
         {{L"TOOLBAR", 1, 5}}},
    };
    for (const Case& c : cases)
    {
        PM::MenuItemPaintRec rec = Item(false, false);
        c.set(rec);
        Rec::Clear();
        // Calls the icon step directly rather than through PaintMenuItem, so the records hold the
        // parts of the mark and nothing from the rest of the item.
        m_pm.PaintMenuItemIcon(m_dib.dc(), rec);
        EXPECT_EQ(c.drawn, Rec::Draws()) << c.name;
    }
    // The style's class cannot be opened: the base marks, no parts.
    Rec::s_failingClasses.insert(L"TOOLBAR");
    // Checked and selected would give TOOLBAR part 1 in state 6 if the class could be opened. The
    // failure is set after the loop because it would spoil the cases above.
    PM::MenuItemPaintRec rec = Item(true, true);
    Rec::Clear();
    m_pm.PaintMenuItemIcon(m_dib.dc(), rec);
    EXPECT_EQ(0, Rec::Count("draw"));
}

TEST_F(NativeXPParts, MenuHighlightStopsOnePixelShortOfTheItemEdge)
{
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    struct Case
    {
        bool themed;
        bool lastColumnLit;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases)
    {
        Rec::SetThemed(c.themed);
        m_dib.Fill(kStrip);
        PM::MenuItemPaintRec rec = Item(true, false);
        m_pm.PaintMenuItem(m_dib.dc(), rec);
        // Column 59 is the last of the 60-pixel item. Column 57 is checked first to show that
        // there is a highlight, as otherwise an item with no fill would pass the themed case.
        EXPECT_EQ(highlight, m_dib.Px(57, 10)) << c.themed;
        EXPECT_EQ(c.lastColumnLit, m_dib.Px(59, 10) == highlight) << c.themed;
    }
}

TEST_F(NativeXPParts, ExpandButtonAndBarAreasDrawTheirParts)
{
    const RECT r = {2, 2, 40, 30};
    // The operations have different signatures, so each is wrapped in a function that runs in the
    // loop, after the records are cleared. The lists are ordered: the floating frame must draw
    // parts 10, 11, 2 and 12 in that sequence.
    struct Case
    {
        const char* name;
        std::function<void()> op;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"expand button, hot",
         [&] { m_pm.PaintToolbarExpandButton(m_dib.dc(), r, true, false, true, false, true, &m_wnd); },
         {{L"TOOLBAR", 1, 2}}},
        {"expand button, pushed",
         [&] { m_pm.PaintToolbarExpandButton(m_dib.dc(), r, false, true, true, true, false, &m_wnd); },
         {{L"TOOLBAR", 1, 3}}},
        {"floating frame: window parts around the client",
         [&]
         {
             // The client leaves 4 pixels at the left, right and bottom and 20 at the top, so
             // there is room to draw on all four sides.
             PM::DockFramePaintRec rec(&m_wnd, CRect(0, 0, 50, 40), CRect(4, 20, 46, 36), false, true, true, false);
             m_pm.PaintDockingFrame(m_dib.dc(), rec);
         },
         {{L"WINDOW", 10, 1}, {L"WINDOW", 11, 1}, {L"WINDOW", 2, 1}, {L"WINDOW", 12, 1}}},
        {"bar client area of a window outside any dock bar",
         [&] { m_pm.PaintControlBarClientArea(m_dib.dc(), r, &m_wnd); },
         {}},
    };
    for (const Case& c : cases)
    {
        Rec::Clear();
        c.op();
        EXPECT_EQ(c.drawn, Rec::Draws()) << c.name;
        // Checked after each operation, including the one that draws nothing, so a theme left open
        // is reported under the name of the operation that caused it.
        EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme()) << c.name << ": left open";
    }
    // The bar client area is the button face.
    m_dib.Fill(kStrip);
    m_pm.PaintControlBarClientArea(m_dib.dc(), r, &m_wnd);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), m_dib.Px(20, 20));
    EXPECT_TRUE(m_pm.IsInheritedBackgroundEnabled(NULL));
}

TEST_F(NativeXPParts, FailingExpandButtonPartFallsBackToTheBaseButton)
{
    Rec::s_drawFails = true;
    const RECT r = {2, 2, 40, 30};
    m_pm.PaintToolbarExpandButton(m_dib.dc(), r, true, false, true, true, false, &m_wnd);
    const std::vector<Drawn> drawn = Rec::Draws();
    ASSERT_FALSE(drawn.empty());
    // A failed draw is recorded as well, which proves that the part was tried before the fallback.
    // Only the first record is compared, so the test does not depend on what the base button may
    // add.
    EXPECT_EQ(Drawn(L"TOOLBAR", 1, 3), drawn[0]);
    // The base button's glyphs land on the strip: the arrow near the bottom, centred.
    bool glyph = false;
    // The button spans x 2..39, so its centre is near 21 and the search covers x 15..26 in the
    // lower rows. Pixel (5, 15), on the button but away from the centre, serves as the background;
    // any difference from it counts as glyph.
    for (int y = 20; y < 30; ++y)
        for (int x = 15; x < 27; ++x)
            glyph = glyph || m_dib.Px(x, y) != m_dib.Px(5, 15);
    EXPECT_TRUE(glyph);
}

TEST_F(NativeXPParts, LitMenuBarCaptionsWriteInTheHighlightTextColour)
{
    // The bar is never created as a window; it only serves as the source object of the records.
    CExtMenuControlBar menuBar;
    const COLORREF lit = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The lit colour needs a menu bar, visual styles and hover together. Each of the last three
    // cases takes away one of them.
    struct Case
    {
        const char* name;
        CObject* source;
        bool themed, hover, litText;
    } cases[] = {
        {"menu bar, hot", &menuBar, true, true, true},
        {"menu bar, idle", &menuBar, true, false, false},
        {"menu bar without styles", &menuBar, false, true, false},
        {"other window, hot", &m_wnd, true, true, false},
    };
    for (const Case& c : cases)
    {
        Rec::SetThemed(c.themed);
        m_dib.Fill(kStrip);
        PM::PushButtonPaintRec rec(c.source, true, CRect(0, 0, 64, 30), _T("WWW"), NULL, true, c.hover, false, false,
                                   true, false, false, false, 0, NULL, false, 0, true);
        RECT caption = rec.bounds;
        m_pm.PaintPushButtonText(m_dib.dc(), caption, rec);
        bool found = false;
        for (int y = 0; y < 30 && !found; ++y)
            for (int x = 0; x < 64 && !found; ++x)
                found = m_dib.Px(x, y) == lit;
        EXPECT_EQ(c.litText, found) << c.name;
        // The lit colour must not stay behind in the caller's record, or a later paint from the
        // same record would use it again.
        EXPECT_EQ(COLORREF(-1), rec.textColorHover) << c.name << ": the record is left as it came";
    }
}

TEST_F(NativeXPParts, FloatingCaptionLeavesItsBackgroundToTheWindowPart)
{
    struct Case
    {
        // The background is left out only when the bar floats and styles are on; each of the other
        // two cases drops one condition and gets the fill.
        bool floating, themed, filled;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases)
    {
        Rec::SetThemed(c.themed);
        m_dib.Fill(kStrip);
        PM::GripperPaintRec rec(&m_wnd, CRect(0, 0, 64, 18), CRect(2, 0, 40, 18), true, c.floating, false, true, _T(""),
                                false);
        m_pm.PaintGripper(m_dib.dc(), rec);
        // x 50 is right of the inner rectangle, which ends at 40, so the pixel shows the caption's
        // background.
        EXPECT_EQ(c.filled, m_dib.Px(50, 9) != kStrip) << c.floating << c.themed;
    }
}

TEST_F(NativeXPParts, DockedToolBarsShowTheRebarOverTheirDockBar)
{
    CFrameWnd* frame = nullptr;
    PaintTestToolBar* toolBar = nullptr;
    // A fatal assertion inside a helper returns from the helper alone. This wrapper also ends the
    // test, so the two pointers are not used while still null.
    ASSERT_NO_FATAL_FAILURE(CreateToolBarFrame(frame, toolBar));
    frame->DockControlBar(toolBar, AFX_IDW_DOCKBAR_TOP);
    // The layout has to be settled before any rectangle is taken, because the expected values
    // below come from the real window positions.
    frame->RecalcLayout();
    CWnd combo;
    // A child placed away from the bar's corner: the dock bar's rectangle in its coordinates is
    // shifted by a further 50 and 5 pixels, so a painter that used the bar's coordinates would
    // fail.
    ASSERT_TRUE(combo.Create(_T("STATIC"), NULL, WS_CHILD, CRect(50, 5, 110, 27), toolBar, 3));
    ASSERT_TRUE(toolBar->m_pDockBar != NULL);
    // The dock bar's window rectangle in `wnd`'s client coordinates.
    auto dockIn = [&](CWnd& wnd)
    {
        CRect r;
        toolBar->m_pDockBar->GetWindowRect(&r);
        wnd.ScreenToClient(&r);
        return r;
    };
    const CRect rect(0, 0, 30, 20);
    struct Case
    {
        const char* name;
        std::function<void()> op;
        CWnd* coordinates; // NULL: the tool bar's window coordinates
    } cases[] = {
        {"bar client area", [&] { m_pm.PaintControlBarClientArea(m_dib.dc(), rect, toolBar); }, toolBar},
        {"a window on the bar", [&] { m_pm.PaintBarAreaBackground(true, m_dib.dc(), &combo); }, &combo},
        {"the bar's frame",
         [&]
         {
             CRect w;
             toolBar->GetWindowRect(&w);
             // A frame is drawn in window coordinates, where the bar's own top-left corner is 0,
             // 0, so the screen rectangle is moved there first.
             w.OffsetRect(-w.left, -w.top);
             PM::DockFramePaintRec rec(toolBar, w, CRect(2, 2, w.right - 2, w.bottom - 2), false, false, false, false);
             m_pm.PaintDockingFrame(m_dib.dc(), rec);
         },
         NULL},
    };
    for (const Case& c : cases)
    {
        Rec::Clear();
        c.op();
        // The expected rectangle is the whole dock bar, not the small area asked for. The bar, its
        // child and its frame thus show pieces of one continuous background that meet without a
        // seam.
        ASSERT_EQ(std::vector<Drawn>{Drawn(L"REBAR", 0, 0)}, Rec::Draws()) << c.name;
        CRect expected;
        if (c.coordinates != NULL)
            expected = dockIn(*c.coordinates);
        else
        {
            CRect bar;
            toolBar->m_pDockBar->GetWindowRect(&expected);
            toolBar->GetWindowRect(&bar);
            // With the dock bar at screen (100, 50) and the bar's window at (102, 52), the part
            // must start at (-2, -2). The client origin is not used here, since it would be off by
            // the bar's border.
            expected.OffsetRect(-bar.left, -bar.top);
        }
        const RECT drawn = Rec::DrawRects()[0];
        EXPECT_TRUE(::EqualRect(&expected, &drawn)) << c.name;
    }
    // Without the rebar class the bar shows the button face.
    Rec::s_failingClasses.insert(L"REBAR");
    m_dib.Fill(kStrip);
    m_pm.PaintControlBarClientArea(m_dib.dc(), rect, toolBar);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), m_dib.Px(10, 10));
    combo.DestroyWindow();
    // A CFrameWnd deletes itself once its window is gone, so the pointer must be neither used nor
    // deleted after this. The child on the stack is destroyed before its parent.
    frame->DestroyWindow();
}

TEST_F(NativeXPParts, InPlaceFieldIsFramedAsAControl)
{
    // A plain field is one EDIT part, in state 2 when selected and 1 otherwise. `popup` makes it a
    // drop field, which takes two COMBOBOX parts: part 0 first, then part 1 over it.
    struct Case
    {
        const char* name;
        bool themed, popup, selected;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"plain field, selected", true, false, true, {{L"EDIT", 1, 2}}},
        {"plain field", true, false, false, {{L"EDIT", 1, 1}}},
        {"drop field, selected", true, true, true, {{L"COMBOBOX", 0, 2}, {L"COMBOBOX", 1, 2}}},
        {"plain field without styles", false, false, true, {}},
    };
    for (const Case& c : cases)
    {
        Rec::SetThemed(c.themed);
        PM::MenuItemPaintRec rec = Item(c.selected, false);
        rec.popup = c.popup;
        // The field's own area, inside the 60 x 20 item and to the right of its 20-pixel icon
        // column.
        rec.extraRect = CRect(24, 3, 50, 17);
        Rec::Clear();
        m_pm.PaintMenuItemInPlaceField(m_dib.dc(), rec);
        EXPECT_EQ(c.drawn, Rec::Draws()) << c.name;
    }
}

TEST(Office2003NoThemes, NeverTakesTheSchemeColours)
{
    RecordingVisualStyles styles(true);
    CExtPaintManager::CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    // The holder is global, so the scheme and its flag are saved here and put back at the end. The
    // checks between are EXPECTs, which do not return early, so the restoring lines are reached
    // even when a check fails.
    const int scheme = h.m_nDetectedScheme;
    const bool valid = h.m_bTaskbandColorsValid;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    ReadyTheme<CExtPaintManagerOffice2003NoThemes> pm;
    h.m_nDetectedScheme = 1;
    h.m_bTaskbandColorsValid = true;
    // The control half of the test: under the same forced scheme the related theme does take the
    // colours, so the refusal below means something. In high contrast it may decline them, hence
    // the second condition.
    EXPECT_TRUE(office.UseThemeSchemeColors() || office.IsHighContrast()) << "the themed scheme is there to take";
    EXPECT_FALSE(pm.UseThemeSchemeColors());
    h.m_nDetectedScheme = scheme;
    h.m_bTaskbandColorsValid = valid;
}

} // namespace
