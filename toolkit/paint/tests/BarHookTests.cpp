// Menu and tool-bar metrics, the bars' layout hooks, customise marks, the
// tool-bar row background, tracked-button backgrounds and combo frames, in
// the looks of the live chain (probe art), with real bar buttons in tool bars
// (no window needed for what the drawing reads).
#include "PaintTestHarness.h"

#include <afxext.h>

#include "bars/ExtControlBar.h"
#include "bars/ExtMiniDockFrameWnd.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintSubjectQueries.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

typedef CExtPaintManager PM;
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Live;
// The starting colour of the DIBs; a pixel that still has it was not drawn.
const COLORREF kPaper = RGB(1, 2, 3);

typedef NamedObject<CExtBarButton> NamedButton;

// Puts `button` on `bar` (which then owns it) at `rect`.
template <class Button> Button* AddButton(CExtToolControlBar& bar, Button* button, const RECT& rect = RECT{})
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(bar.InsertSpecButton(-1, button, false));
    button->SetRect(rect);
    return button;
}

// A tool bar that answers docked vertically (no dock site, left style).
class VerticalToolBar : public CExtToolControlBar
{
public:
    // The style is set directly, as the bar gets no window that could supply it.
    VerticalToolBar() { m_dwStyle = CBRS_LEFT; }
};

} // namespace

// Wider mini-frame borders and caption, given with a "no answer" bool.
class WideFrameTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
    // Needed so that the class can be installed through its runtime class like the built-in
    // themes.
    DECLARE_DYNCREATE(WideFrameTheme)

public:
    // Fills in the metrics and still returns false. The caption test installs this theme and
    // expects the three values to be used all the same.
    bool GetMiniFrameNcMetrics(int& borderX, int& borderY, int& captionHeight, CExtMiniDockFrameWnd*, CObject*,
                               LPARAM) override
    {
        borderX = 5;
        borderY = 6;
        captionHeight = 21;
        return false;
    }
};
IMPLEMENT_DYNCREATE(WideFrameTheme, CExtPaintManagerOffice2007_R2_LunaBlue)

TEST(BarHooks, MetricAnswersPerLookWithAndWithoutHighContrast)
{
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    ReadyTheme<CExtPaintManagerStudio2008> studio;
    Live live;
    // The same class as live, but answering as in high contrast; its row below matches the XP row.
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> liveHc;
    // Read from the system, since the expected heights depend on the machine: with 15 the Office
    // looks answer 18, with 20 they answer 20.
    const int check = ::GetSystemMetrics(SM_CYMENUCHECK);
    // Both are plain CObjects that differ in the class names given here. The live look answers
    // true for this one and false for the next, so the names decide.
    NamedObject<CObject> toolBar("CExtToolControlBar", "CExtControlBar");
    NamedObject<CObject> other("CExtSomethingElse");
    // One row of expected answers per look. A dockMarker of -1 means that the answer is not
    // compared; in offsetH and offsetV only cy is read.
    struct Row
    {
        PM* pm;
        int menuCheck;
        bool flatNone, flatToolBar, flatOther, plainXp;
        SIZE offsetH, offsetV;
        int dockMarker, autoHide;
    } rows[] = {
        {&base, check, false, false, false, false, {0, 0}, {0, 0}, 0, 0},
        {&xp, check, true, true, true, true, {0, 0}, {0, 0}, 0, 0},
        {&office, std::max(check, 18), true, true, true, false, {0, -1}, {0, 0}, 0, 0},
        {&studio, std::max(check, 18), false, false, false, false, {0, -1}, {0, 0}, -1, 1},
        {&live, std::max(check, 18), false, true, false, false, {0, -1}, {0, 0}, 1, 1},
        {&liveHc, check, true, true, true, true, {0, 0}, {0, 0}, 0, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pm->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(r.menuCheck, r.pm->GetMenuCheckHeight());
        EXPECT_EQ(r.flatNone, r.pm->UsesFlatBarLook(NULL));
        EXPECT_EQ(r.flatToolBar, r.pm->UsesFlatBarLook(&toolBar));
        EXPECT_EQ(r.flatOther, r.pm->UsesFlatBarLook(&other));
        EXPECT_EQ(r.plainXp, r.pm->IsPlainXpLook());
        EXPECT_EQ(r.offsetH.cy, r.pm->GetToolBarButtonOffset(true).cy);
        EXPECT_EQ(r.offsetV.cy, r.pm->GetToolBarButtonOffset(false).cy);
        EXPECT_EQ(0, r.pm->GetToolBarButtonOffset(true).cx);
        if (r.dockMarker >= 0)
        {
            EXPECT_EQ(r.dockMarker, r.pm->GetDockMarkerType());
        }
        EXPECT_EQ(r.autoHide, r.pm->GetAutoHideTabStyle());
        // Answers the same in every look.
        SIZE marker = {};
        // The size comes back twice, as the result and through the argument; the width is read
        // from one and the height from the other.
        EXPECT_EQ(6, r.pm->GetDropMarkerSize(marker).cx);
        EXPECT_EQ(6, marker.cy);
        EXPECT_EQ(8, r.pm->GetConstantEight());
        RECT pad = {};
        EXPECT_EQ(CRect(0, 3, 3, 3), CRect(r.pm->GetPaddingRect(pad)));
        EXPECT_GT(r.pm->GetTextLineHeight(false), 2);
        EXPECT_EQ(r.pm->GetTextLineHeight(false), r.pm->GetTextLineHeight(true));
        // The bars keep their own defaults: no answer from any look of the chain.
        EXPECT_EQ(-1, r.pm->GetBarSeparatorWidth(NULL));
        EXPECT_EQ(-1, r.pm->GetBarGripperHeight(NULL));
        EXPECT_EQ(NULL, r.pm->GetToolBarFont(true, NULL));
        RECT borders = {};
        // Arbitrary starting values: with a false answer the call must leave them as they are.
        int gw = 8, gh = 10;
        EXPECT_FALSE(r.pm->CalcToolBarNcMetrics(borders, gw, gh, NULL));
        EXPECT_EQ(8, gw);
        EXPECT_EQ(10, gh);
        int bx = 0, by = 0, caption = 0;
        // In contrast to the calls around it this one does answer, with borders of 3 and a caption
        // of 17, which the caption test below builds on.
        EXPECT_TRUE(r.pm->GetMiniFrameNcMetrics(bx, by, caption, NULL, NULL));
        EXPECT_EQ(3, bx);
        EXPECT_EQ(3, by);
        EXPECT_EQ(17, caption);
        RECT client = {};
        EXPECT_FALSE(r.pm->CalcMiniFrameClientRect(client, NULL, NULL));
    }
}

TEST(BarHooks, MenuPartColorsAreTheBaseAnswerInTheLiveLook)
{
    Live live;
    COLORREF text = 0, face = 0, dark = 0;
    // One of the four outputs is passed as NULL, so the call must cope with a colour nobody asked
    // for.
    live.GetMenuPartColors(&text, &face, NULL, &dark);
    EXPECT_EQ(live.GetColor(COLOR_BTNTEXT), text);
    EXPECT_EQ(live.GetColor(1000), face);
    EXPECT_EQ(live.GetColor(COLOR_3DDKSHADOW), dark);
}

TEST(BarHooks, DropButtonWidthScalesWithDpiButARibbonTextFieldKeepsFourteen)
{
    HolderFactsScope facts;
    // The same three buttons on a tool bar and on a ribbon page.
    CExtToolControlBar bar;
    CExtRibbonPage page;
    struct Buttons
    {
        CExtBarButton *textField, *plain, *grouped;
    };
    // Puts the same set of buttons on either bar. The ribbon page is passed as a tool bar, so a
    // difference in width comes from the kind of bar and not from the buttons.
    auto fill = [](CExtToolControlBar& on)
    {
        Buttons b;
        b.textField = AddButton(on, new NamedButton("CExtBarTextFieldButton", "CExtBarButton"));
        b.plain = AddButton(on, new CExtBarButton);
        b.grouped = AddButton(on, new CExtBarButton);
        // The group is itself inserted in the bar, which then owns it, and becomes the parent of
        // the third button.
        b.grouped->SetParentButton(AddButton(on, new CExtRibbonButtonToolGroup(&on)));
        return b;
    };
    const Buttons onBar = fill(bar), onPage = fill(page);
    Live live;
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> liveHc;
    // Expected widths per button. The plain width of 15 scales to 15 x 120 / 96 = 18.75, rounded
    // to 19. On a ribbon page the live look has its own widths (14, 16, 13), while high contrast
    // keeps 19.
    struct Case
    {
        int dpi;
        CExtBarButton* button;
        int live, highContrast;
    } cases[] = {
        {96, NULL, 15, 15},
        {120, NULL, 19, 19},
        {120, onPage.textField, 14, 19},
        {120, onBar.textField, 19, 19},
        {120, onPage.plain, 16, 19},
        {120, onPage.grouped, 13, 19},
        {120, onBar.plain, 19, 19},
        {120, onBar.grouped, 19, 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, case " << (&c - cases));
        // The looks were built before the loop, so the width has to follow the dpi in force at the
        // call: 15 in the first case, 19 in the next.
        facts.SetDpi(c.dpi, c.dpi);
        g_PaintManagerHolder.m_bDpiScaleX = g_PaintManagerHolder.m_bDpiScaleY = true;
        EXPECT_EQ(c.live, live.GetDropDownButtonWidth(c.button));
        EXPECT_EQ(c.live, live.GetDropDownButtonWidth2(c.button));
        EXPECT_EQ(c.highContrast, liveHc.GetDropDownButtonWidth(c.button));
    }
}

TEST(BarHooks, DropMarkerIsAnIBeamAndTheBottomMarkIsOnePixelShorter)
{
    Live live;
    const COLORREF ink = live.GetColor(COLOR_BTNTEXT);
    {
        // Vertical, at the start edge: bar x 9..10 over y 9..31, caps 6 and 4 wide.
        PaintDib dib(40, 40, kPaper);
        // The first flag selects the start edge, the second the upright mark.
        live.PaintDropMarker(dib.dc(), CRect(10, 10, 30, 30), true, true);
        EXPECT_EQ(ink, dib.Px(9, 20));
        EXPECT_EQ(ink, dib.Px(10, 20));
        EXPECT_EQ(kPaper, dib.Px(8, 20));
        EXPECT_EQ(kPaper, dib.Px(11, 20));
        EXPECT_EQ(ink, dib.Px(7, 9));
        EXPECT_EQ(ink, dib.Px(12, 9));
        EXPECT_EQ(kPaper, dib.Px(6, 9));
        // The cap narrows towards the bar: x 7 to 12 in row 9, but x 8 to 11 in row 10.
        EXPECT_EQ(ink, dib.Px(8, 10));
        EXPECT_EQ(kPaper, dib.Px(7, 10));
        EXPECT_EQ(ink, dib.Px(7, 30));
        // The last drawn row is 30, so the upright mark covers rows 9 to 30, which is 22 pixels.
        EXPECT_EQ(kPaper, dib.Px(9, 31));
        EXPECT_EQ(kPaper, dib.Px(9, 8));
    }
    // Indexed by the flag: [1] is the mark at the top edge, [0] the one at the bottom.
    int width[2] = {};
    for (bool start : {true, false})
    {
        PaintDib dib(40, 40, kPaper);
        live.PaintDropMarker(dib.dc(), CRect(10, 10, 30, 30), start, false);
        // One row of the bar for each edge, counted over the full width of the DIB; it runs
        // through both caps, so the sum is the mark's whole length.
        const int y = start ? 10 : 30;
        for (int x = 0; x < 40; ++x)
            width[start] += dib.Px(x, y) == ink;
        // The cap in column 9 reaches three rows above y and no further.
        EXPECT_EQ(ink, dib.Px(9, y - 3));
        EXPECT_EQ(kPaper, dib.Px(9, y - 4));
        EXPECT_EQ(kPaper, dib.Px(8, y));
    }
    EXPECT_EQ(22, width[1]);
    EXPECT_EQ(21, width[0]);
}

TEST(BarHooks, DragSourceHasTwoNestedFrames)
{
    Live live;
    PaintDib dib(30, 30, kPaper);
    live.PaintDragSourceRect(dib.dc(), CRect(5, 5, 25, 25));
    const COLORREF ink = live.GetColor(COLOR_BTNTEXT);
    // The rectangle ends before 25, so the outer frame runs from 5 to 24 and the inner one from 6
    // to 23. The pixel (23, 23) is the inner frame's corner, and x 7 is already untouched inside.
    EXPECT_EQ(ink, dib.Px(5, 15));
    EXPECT_EQ(ink, dib.Px(6, 15));
    EXPECT_EQ(ink, dib.Px(23, 23));
    EXPECT_EQ(kPaper, dib.Px(7, 15));
    EXPECT_EQ(kPaper, dib.Px(4, 15));
    EXPECT_EQ(kPaper, dib.Px(25, 15));
}

TEST(BarHooks, ToolBarRowsGetTheBarGradientExceptInHighContrast)
{
    Live live;
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> liveHc;
    ReadyTheme<CExtPaintManagerXP> xp;
    PaintDib dib(60, 30, kPaper), expected(60, 30, kPaper);
    const CRect row(0, 5, 60, 27);
    live.PaintToolbarRowBackground(dib.dc(), NULL, 1, row);
    // The reference is the look's own bar gradient in the same rectangle, which ties the two
    // methods together without naming a colour.
    live.PaintBarGradient(expected.dc(), row, false, NULL);
    // Runs over the whole DIB height, so paint above row 5 or from row 27 down is caught as well.
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(expected.Px(30, y), dib.Px(30, y)) << y;
    EXPECT_EQ(kPaper, dib.Px(30, 4));
    for (PM* pm : {(PM*)&liveHc, (PM*)&xp})
    {
        PaintDib none(60, 30, kPaper);
        pm->PaintToolbarRowBackground(none.dc(), NULL, 0, row);
        EXPECT_EQ(0, ChangedPixelsIn(none, CRect(0, 0, 60, 30), kPaper));
    }
}

TEST(BarHooks, MiniFrameCaptionRectangleFollowsTheBorders)
{
    Live live;
    RECT caption = {7, 7, 7, 7};
    // Without a frame there is nothing to measure: the answer is false and the rectangle must keep
    // its 7s.
    EXPECT_FALSE(live.CalcMiniFrameNcRect(caption, NULL, NULL));
    EXPECT_EQ(CRect(7, 7, 7, 7), CRect(caption));
    CExtMiniDockFrameWnd* frame = new CExtMiniDockFrameWnd;
    // 200 x 120, the size from which the rectangles below follow.
    ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), _T("mini"), WS_POPUP, CRect(50, 60, 250, 180), NULL, 0));
    EXPECT_TRUE(live.CalcMiniFrameNcRect(caption, frame, NULL));
    // Borders of 3 and a caption of 17: left 3, right 200 - 3 = 197, top 3, bottom 3 + 17 = 20.
    EXPECT_EQ(CRect(3, 3, 197, 20), CRect(caption));

    // A theme change with the size kept takes the new theme's metrics,
    // whatever the theme's bool says, for the caption and the client area.
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(WideFrameTheme)));
    // Sent rather than posted, so the frame has handled it before the next line reads the caption.
    frame->SendMessage(WM_THEMECHANGED);
    // With the wide metrics: left 5, right 200 - 5 = 195, top 6, bottom 6 + 21 = 27.
    EXPECT_EQ(CRect(5, 6, 195, 27), frame->m_rcFrameCaption);
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // From screen to window coordinates, to match the way the caption rectangle is given.
    client.OffsetRect(-window.TopLeft());
    // The client starts where the caption ends, at 27, and stops at 120 - 6 = 114.
    EXPECT_EQ(CRect(5, 27, 195, 114), client);
    frame->DestroyWindow();
    // The holder is global, so the wide theme must not stay installed for later tests.
    g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
}

// ---------------------------------------------------------------------------
// Tracked buttons

class TrackedButtons : public testing::Test
{
protected:
    void SetUp() override { m_facts.SetDisplayBitsPerPixel(32); }
    // The bar takes ownership of the new button, and the rectangle is used as DIB coordinates. A
    // second call on the same bar adds another button beside the first.
    void Paint(PaintDib& dib, CExtToolControlBar& bar, const RECT& r)
    {
        CExtBarButton* button = AddButton(bar, new CExtBarButton, r);
        m_live.PaintTrackedButtonBackground(dib.dc(), button);
    }
    // Declared before m_live, so it is in place when the look is built and is still there when the
    // look is destroyed.
    HolderFactsScope m_facts;
    Live m_live;
};

TEST_F(TrackedButtons, HorizontalToolBarButtonGetsTheGradientInsideAOnePixelMargin)
{
    CExtToolControlBar toolBar;
    PaintDib dib(40, 40, kPaper);
    Paint(dib, toolBar, CRect(5, 5, 30, 27));
    // The whole button less a pixel round it: top colour at the top, bottom colour at the bottom.
    PaintDib expected(40, 40, kPaper);
    // The first colour ends up at the bottom and the second at the top, as the check of 3043 in
    // row 6 confirms.
    PM::PaintGradientRect(expected.dc(), CRect(6, 6, 29, 26), m_live.GetColor(3044), m_live.GetColor(3043), true);
    EXPECT_EQ(m_live.GetColor(3043), dib.Px(10, 6));
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(expected.Px(10, y), dib.Px(10, y)) << y;
    EXPECT_EQ(kPaper, dib.Px(5, 15));
    EXPECT_EQ(kPaper, dib.Px(10, 26));
    // The right edge is exclusive: the button ends before 30, so its last column is 29, and that
    // is the margin.
    EXPECT_EQ(kPaper, dib.Px(29, 15));
}

TEST_F(TrackedButtons, MenuBarButtonClipsTheBandAboveItsBottomEdge)
{
    // A tool bar that gives the menu bar's class name; the picture differs from the test above
    // through that name.
    NamedObject<CExtToolControlBar> menuBar("CExtMenuControlBar", "CExtToolControlBar");
    PaintDib dib(40, 40, kPaper);
    // 18 high: the band (21 rows from y 6) is cut off at y 22; the 2001 fill shows at y 22.
    Paint(dib, menuBar, CRect(5, 5, 30, 23));
    // The button ends before row 23. The band starts at 6 and is cut after row 21, which leaves
    // row 22 to the second fill.
    EXPECT_EQ(m_live.GetColor(3043), dib.Px(10, 6));
    EXPECT_EQ(m_live.GetColor(2001), dib.Px(10, 22));
    EXPECT_EQ(kPaper, dib.Px(10, 23));
    EXPECT_EQ(kPaper, dib.Px(5, 10));
}

TEST_F(TrackedButtons, VerticalBarButtonGetsBandBottomFillAndFrameButNothingAtEightBits)
{
    VerticalToolBar bar;
    const COLORREF top = m_live.GetColor(3043), bottom = m_live.GetColor(3044), frame = m_live.GetColor(2008);
    {
        // 60 high: the band over rows 6..26, the bottom colour below, the frame round the button.
        PaintDib dib(40, 70, kPaper);
        Paint(dib, bar, CRect(5, 5, 30, 65));
        EXPECT_EQ(top, dib.Px(10, 6));
        // The band ends at row 26, so rows 40 and 63 show the fill that continues its last colour
        // down to the frame.
        EXPECT_EQ(bottom, dib.Px(10, 40));
        EXPECT_EQ(bottom, dib.Px(10, 63));
        // One pixel per side of the frame, which lies on the button's own edge: x 5 and 29, y 5
        // and 64.
        for (const POINT& p : {CPoint(5, 30), CPoint(29, 30), CPoint(15, 5), CPoint(15, 64)})
            EXPECT_EQ(frame, dib.Px(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(kPaper, dib.Px(4, 30));
        EXPECT_EQ(kPaper, dib.Px(15, 65));
    }
    m_facts.SetDisplayBitsPerPixel(8);
    PaintDib dib(40, 70, kPaper);
    // The same bar with a new button at the same place, now at 8 bits: not even the frame may be
    // drawn.
    Paint(dib, bar, CRect(5, 5, 30, 65));
    EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 40, 70), kPaper));
}

// ---------------------------------------------------------------------------
// Combo frames

class ComboFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.SetDisplayBitsPerPixel(32);
        // Gets no rectangle of its own; the tests pass the bounds in the paint record instead. The
        // bar owns the button.
        m_button = AddButton(m_bar, new CExtBarButton);
    }
    HolderFactsScope m_facts;
    CExtToolControlBar m_bar;
    CExtBarButton* m_button = nullptr;
    Live m_live;
};

TEST_F(ComboFrames, LiveLookDrawsTheSkinRowBorderAndArrowOfEachState)
{
    const CRect bounds(0, 0, 80, 22);
    // Frame {1,1,79,21}; button 15 wide at the right: {64,1,79,21}; text {2,2,62,20}.
    // The arrow lies in the button's middle rows: the skin shows above it.
    struct State
    {
        // The row serves twice, as the skin row to look for and as the index of the border colour:
        // 0 normal, 1 hover, 2 pushed, 3 disabled.
        bool hover, pushed, enabled;
        int row;
    } states[] = {{false, false, true, 0}, {true, false, true, 1}, {true, true, true, 2}, {false, false, false, 3}};
    for (const State& s : states)
    {
        SCOPED_TRACE(s.row);
        PaintDib dib(90, 30, kPaper);
        dib.dc().FillSolidRect(30, 10, 1, 1, RGB(9, 9, 9)); // a sentinel in the edit part
        PM::ComboFramePaintRec rec(m_button, bounds, s.hover, s.pushed, s.enabled, false);
        m_live.PaintComboFrame(dib.dc(), rec);
        // In the middle of the button, x 64 to 78, but above the arrow, which would hide the skin.
        EXPECT_EQ(ProbeColor(s.row), dib.Px(71, 6));
        // For the disabled state the arrow is compared with the system's grey text colour and not
        // with a colour of the look.
        const COLORREF arrow = s.enabled ? m_live.GetColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT);
        int ink = 0;
        for (int y = 1; y < 21; ++y)
            for (int x = 64; x < 79; ++x)
                ink += dib.Px(x, y) == arrow;
        EXPECT_GE(ink, 9) << "the drop arrow";
        // Left edge and bottom right corner of the frame {1, 1, 79, 21}, whose last column is 78
        // and last row 20.
        EXPECT_EQ(m_live.m_clrComboBorder[s.row], dib.Px(1, 11));
        EXPECT_EQ(m_live.m_clrComboBorder[s.row], dib.Px(78, 20));
        EXPECT_EQ(RGB(9, 9, 9), dib.Px(30, 10));
        EXPECT_EQ(kPaper, dib.Px(85, 11)); // nothing beyond the bounds
    }
    EXPECT_EQ(RGB(171, 193, 222), m_live.m_clrComboBorder[3]);
}

TEST_F(ComboFrames, RightToLeftPutsTheButtonAtTheLeft)
{
    PaintDib dib(90, 30, kPaper);
    PM::ComboFramePaintRec rec(m_button, CRect(0, 0, 80, 22), false, false, true, true);
    m_live.PaintComboFrame(dib.dc(), rec);
    // The mirror image of the sample at x 71 in the 80-wide bounds: 79 - 71 = 8.
    EXPECT_EQ(ProbeColor(0), dib.Px(8, 6));
    EXPECT_NE(ProbeColor(0), dib.Px(71, 6));
}

TEST_F(ComboFrames, FallbacksAtEightBitsAndInMenusDrawAnArrowAndKeepTheEditPart)
{
    NamedObject<CWnd> menu("CExtPopupMenuWnd");
    ReadyTheme<CExtPaintManagerXP> xp;
    // Three ways to miss the skin: too few colours, a source that is named a menu but carries no
    // ribbon flag, and a look without this skin.
    struct Case
    {
        PM* pm;
        int bits;
        CObject* source;
    } cases[] = {{&m_live, 8, m_button}, {&m_live, 32, &menu}, {&xp, 32, m_button}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        m_facts.SetDisplayBitsPerPixel(c.bits);
        PaintDib dib(90, 30, kPaper);
        PM::ComboFramePaintRec rec(c.source, CRect(0, 0, 80, 22), false, false, true, false);
        c.pm->PaintComboFrame(dib.dc(), rec);
        const COLORREF arrow = c.pm->GetColor(COLOR_BTNTEXT);
        EXPECT_GT(ChangedPixelsIn(dib, CRect(64, 1, 79, 21), kPaper), 0);
        // Counted over the whole right end, because the exact place of the arrow is not laid down
        // for these fallbacks.
        int ink = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 60; x < 80; ++x)
                ink += dib.Px(x, y) == arrow;
        EXPECT_GE(ink, 9) << "the drop arrow";
        EXPECT_EQ(kPaper, dib.Px(30, 10));
        // No skin colour in the button, which shows that the fallback was taken.
        EXPECT_NE(ProbeColor(0), dib.Px(71, 11));
    }
}

TEST_F(ComboFrames, ARibbonMenusFieldTakesTheSkinWithItsButtonInsetAndAPlainMenusDoesNot)
{
    CExtPopupMenuWnd menu;
    // In a menu the frame is the whole field: button {65,0,80,22}, inset by 1
    // and by 2 more on the text side: {68,1,79,21}.
    for (DWORD flags : {DWORD(CExtPopupMenuWnd::kTrackFadeOutChain), DWORD(0)})
    {
        SCOPED_TRACE(flags);
        // The menu has no window; the flag is what makes it a ribbon menu for the drawing, and the
        // second pass clears it.
        menu.m_dwTrackFlags = flags;
        PaintDib dib(90, 30, kPaper);
        PM::ComboFramePaintRec rec(&menu, CRect(0, 0, 80, 22), false, false, true, false);
        m_live.PaintComboFrame(dib.dc(), rec);
        if (flags != 0)
        {
            // Inside the inset button, x 68 to 78. Column 66 lies in the gap on the text side and
            // must stay paper, and the border is now at x 0, not at 1 as in a tool bar.
            EXPECT_EQ(ProbeColor(0), dib.Px(73, 5));
            EXPECT_EQ(kPaper, dib.Px(66, 5));
            EXPECT_EQ(m_live.m_clrComboBorder[0], dib.Px(0, 11));
        }
        else
            EXPECT_NE(ProbeColor(0), dib.Px(73, 5));
    }
    menu.m_dwTrackFlags = 0;
}

TEST(ExpandButton, ArrowAtTheFarEndChevronOnlyWhenButtonsAreHidden)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    Live live;
    const CRect r(0, 0, 14, 22);
    // The two ink fields are used as yes or no: a non-zero value asks for at least one pixel in
    // that half, not for that exact number.
    struct Case
    {
        bool noHidden, enabled;
        int arrowInk, chevronInk; // pixels of the ink in the bottom and top halves
    } cases[] = {{false, true, 1, 1}, {true, true, 1, 0}, {false, false, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(14, 22, kPaper);
        live.PaintToolbarExpandButton(dib.dc(), r, true, c.noHidden, c.enabled, false, false, NULL, 0, true);
        // A disabled button draws its arrow in the shadow colour, so the ink to look for changes
        // with the state.
        const COLORREF ink = c.enabled ? live.GetColor(1015) : live.GetColor(COLOR_BTNSHADOW);
        // The 22 rows are split at 11, so the chevron near the top and the arrow near the bottom
        // are counted apart.
        int top = 0, bottom = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 14; ++x)
                (y < 11 ? top : bottom) += dib.Px(x, y) == ink;
        EXPECT_EQ(c.arrowInk != 0, bottom > 0);
        EXPECT_EQ(c.chevronInk != 0, top > 0);
        // The arrow ends 3 pixels above the bottom, the chevron starts 3 below the top.
        for (int x = 0; x < 14; ++x)
        {
            // The arrow's last row is 18 and the chevron's first is 3, so rows 21, 19 and 2 must
            // hold no ink.
            EXPECT_NE(ink, dib.Px(x, 21));
            EXPECT_NE(ink, dib.Px(x, 19));
            EXPECT_NE(ink, dib.Px(x, 2));
        }
    }
}

TEST(Tips, LiveLookPaintsTheTipAndCutsItsCorners)
{
    Live live;
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> liveHc;
    EXPECT_EQ(RGB(64, 64, 64), live.GetTipTextColor(NULL));
    // In high contrast the value -1 stands for no answer of its own.
    EXPECT_EQ(COLORREF(-1), liveHc.GetTipTextColor(NULL));
    EXPECT_EQ(NULL, live.GetTipFont(NULL));
    PaintDib dib(60, 30, kPaper);
    EXPECT_TRUE(live.PaintTipBackground(dib.dc(), CRect(5, 5, 55, 25), false, NULL));
    // The pixels just outside the tip stay paper on both sides; the right edge at 55 is exclusive.
    EXPECT_EQ(kPaper, dib.Px(4, 15));
    EXPECT_EQ(kPaper, dib.Px(55, 15));
    EXPECT_NE(kPaper, dib.Px(30, 15));
    EXPECT_NE(kPaper, dib.Px(6, 15));
    // A false answer leaves the painting of the tip to the caller.
    EXPECT_FALSE(liveHc.PaintTipBackground(dib.dc(), CRect(5, 5, 55, 25), false, NULL));
    // The bottom right corner is cut only when there is neither a shadow nor the flag.
    struct Case
    {
        int shadow;
        bool flag;
        bool bottomRightKept;
    } cases[] = {{0, false, false}, {0, true, true}, {3, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        const CRect window(0, 0, 40, 20);
        HRGN rgn = ::CreateRectRgnIndirect(&window);
        live.AdjustTipWindowRegion(rgn, window, c.flag, c.shadow, NULL);
        // The corner pixels of the tip without its shadow: (39, 19) with none, (36, 16) with a
        // shadow of 3.
        const int r = 40 - c.shadow - 1, b = 20 - c.shadow - 1;
        EXPECT_FALSE(::PtInRegion(rgn, 0, 0));
        EXPECT_FALSE(::PtInRegion(rgn, r, 0));
        EXPECT_FALSE(::PtInRegion(rgn, 0, b));
        EXPECT_EQ(c.bottomRightKept, ::PtInRegion(rgn, r, b) != FALSE);
        // Just one pixel is taken from the corner, so its neighbours must still belong to the
        // region.
        EXPECT_TRUE(::PtInRegion(rgn, 1, 0));
        EXPECT_TRUE(::PtInRegion(rgn, 0, 1));
        ::DeleteObject(rgn);
        // A fresh region of the full window, since the first one has already been cut; in high
        // contrast the corner must survive.
        HRGN untouched = ::CreateRectRgnIndirect(&window);
        liveHc.AdjustTipWindowRegion(untouched, window, false, 0, NULL);
        EXPECT_TRUE(::PtInRegion(untouched, 0, 0));
        ::DeleteObject(untouched);
    }
}
