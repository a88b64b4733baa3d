// Bar frames and grippers: the docked tool bar's gripper dots (Office 2003
// and the live look), XP grip lines at 8 bits, a floating tool bar's caption
// cut to its text rectangle, the floating frame's rings, and the style-bit
// and pane borders, on real docked and floating bars.
#include "ExtEdit.h"
#include "PaintTestHarness.h"
#include "menus/PopupMenuWnd.h"

#include <afxext.h>

#include "FixedToolBar.h"

namespace
{

typedef CExtPaintManager PM;
// The colour the DIBs start in. A pixel that still has it counts as not drawn, so no look may use
// it as a real colour in these tests.
const COLORREF kPaper = RGB(1, 2, 3);

typedef NamedObject<CWnd> NamedWnd;

// A frame with a tool bar docked at the top and another floating in its
// mini frame.
class BarFrames : public ::testing::Test
{
protected:
    // Docks both bars first and then floats the second, which gives that one a mini frame. The
    // order matters: the frame must allow docking before a bar docks, and the layout must be
    // recalculated before the tests read rectangles.
    void SetUp() override
    {
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(NULL, _T("frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(m_frame));
        // 26 high: a client area 22 high between the docked bar's borders.
        for (PaintTestToolBar* bar :
             {m_toolBar = new PaintTestToolBar(CSize(100, 26)), m_floatingBar = new PaintTestToolBar(CSize(100, 26))})
        {
            // The bar object is deleted with its window, so the fixture holds plain pointers and
            // TearDown deletes no bar.
            bar->m_bAutoDelete = TRUE;
            // The two bars need different ids within one frame: 0xE800 for the docked one, 0xE801
            // for the floating one.
            ASSERT_TRUE(bar->Create(_T("tools"), m_frame, bar == m_toolBar ? 0xE800 : 0xE801,
                                    WS_CHILD | WS_VISIBLE | CBRS_TOP));
            bar->EnableDocking(CBRS_ALIGN_ANY);
            m_frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        }
        m_floatingBar->FloatControlBar(CPoint(600, 400));
        m_frame->RecalcLayout();
        // For a floating bar the parent frame is the mini frame around it, not m_frame.
        m_miniFrame = m_floatingBar->GetParentFrame();
        ASSERT_TRUE(m_toolBar->IsDocked());
        ASSERT_TRUE(m_floatingBar->IsFloating());
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp failed, and then the frame may have no window
        // to destroy.
        if (m_frame->GetSafeHwnd() != NULL)
            m_frame->DestroyWindow();
        PaintTestPump();
    }
    // The docked bar's client rectangle in its window coordinates.
    CRect ToolBarClient()
    {
        CRect window, client;
        m_toolBar->GetWindowRect(&window);
        m_toolBar->GetClientRect(&client);
        m_toolBar->ClientToScreen(&client);
        // Both rectangles are in screen coordinates at this point, so subtracting the window's
        // origin leaves the client's offset inside the window: a window top of 50 and a client top
        // of 52 give 2.
        client.OffsetRect(-window.left, -window.top);
        return client;
    }
    // Builds a record for the docked bar with an empty text and text rectangle. A side caption is
    // a strip 8 wide and 26 high, otherwise the two are swapped.
    PM::GripperPaintRec ToolBarGripper(bool sideCaption)
    {
        const CRect g = sideCaption ? CRect(0, 0, 8, 26) : CRect(0, 0, 26, 8);
        return PM::GripperPaintRec(m_toolBar, g, CRect(0, 0, 0, 0), false, false, sideCaption, false, _T(""), false);
    }

    HolderFactsScope m_facts;
    CFrameWnd* m_frame = nullptr;
    PaintTestToolBar* m_toolBar = nullptr;
    PaintTestToolBar* m_floatingBar = nullptr;
    CFrameWnd* m_miniFrame = nullptr;
};

} // namespace

TEST_F(BarFrames, DockedToolBarGripperShowsThreeDotsOverTheirShadows)
{
    ReadyTheme<CExtPaintManagerOffice2003> office;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    for (PM* pm : {(PM*)&office, (PM*)&live})
    {
        SCOPED_TRACE(pm->GetRuntimeClass()->m_lpszClassName);
        const COLORREF dot = pm->GetColor(3003), shadow = pm->GetColor(3002);
        const CRect client = ToolBarClient();
        // The dot rows expected below are worked out from this height and would shift with another
        // one.
        ASSERT_EQ(22, client.Height());
        const int top = client.top;
        PaintDib dib(100, 26, kPaper);
        PM::GripperPaintRec rec = ToolBarGripper(true);
        pm->PaintGripper(dib.dc(), rec);
        // Client 22 high: a strip of 22 - 2 x 4 - 2 = 12 pixels, dots at y 4, 8 and 12, x 4.
        int dots = 0;
        // Counts rows in which both x 4 and x 5 have the dot colour. Three dots of two rows make
        // 6; an extra dot or a missing one changes the sum.
        for (int y = 0; y < 26; ++y)
            dots += dib.Px(4, y) == dot && dib.Px(5, y) == dot;
        EXPECT_EQ(6, dots);
        for (int y : {top + 4, top + 8, top + 12})
        {
            // A dot covers x 4 to 5 and rows y to y + 1. Its shadow lies one pixel right and down,
            // so it stays visible at x 6 in rows y + 1 and y + 2.
            EXPECT_EQ(dot, dib.Px(4, y)) << y;
            EXPECT_EQ(dot, dib.Px(5, y + 1)) << y;
            EXPECT_EQ(shadow, dib.Px(6, y + 2)) << y;
            EXPECT_EQ(shadow, dib.Px(6, y + 1)) << y;
        }
        // Where a fourth dot would start at the same spacing of 4, and the row just above the
        // first dot.
        EXPECT_NE(dot, dib.Px(4, top + 16));
        EXPECT_NE(dot, dib.Px(4, top + 3));
    }
}

TEST_F(BarFrames, AtEightBitsTheLiveLookDrawsXpGripLines)
{
    m_facts.SetDisplayBitsPerPixel(8);
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    PaintDib dib(100, 22, kPaper);
    PM::GripperPaintRec rec = ToolBarGripper(true);
    live.PaintGripper(dib.dc(), rec);
    const COLORREF ink = live.GetColor(2013), face = live.GetColor(1000);
    // Lines 3 pixels wide (x 5..7) on odd rows 3..19, the face between them.
    for (int y = 3; y <= 19; y += 2)
    {
        // The first and last column of the line; the row below it, y + 1, must be back to the face
        // colour.
        EXPECT_EQ(ink, dib.Px(5, y)) << y;
        EXPECT_EQ(ink, dib.Px(7, y)) << y;
        EXPECT_EQ(face, dib.Px(6, y + 1)) << y;
    }
    EXPECT_EQ(face, dib.Px(4, 3));
    EXPECT_EQ(kPaper, dib.Px(0, 0)); // the face stops one pixel in
}

TEST_F(BarFrames, FloatingToolBarCaptionIsCutToItsTextRectangle)
{
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    PaintDib dib(80, 18, kPaper);
    // The caption is 80 wide but the text may use x 2 to 39 only.
    PM::GripperPaintRec rec(m_miniFrame, CRect(0, 0, 80, 18), CRect(2, 0, 40, 18), false, true, false, false,
                            _T("Standard tool bar"), false);
    live.PaintGripper(dib.dc(), rec);
    const COLORREF back = RGB(49, 101, 165);
    EXPECT_EQ(back, dib.Px(0, 0));
    EXPECT_EQ(back, dib.Px(79, 17));
    // Anything that differs from the flat caption colour is taken as text, smoothed edges
    // included.
    int text = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const COLORREF c = dib.Px(x, y);
            if (c == back)
                continue;
            ++text;
            EXPECT_LT(x, 40) << "text beyond its rectangle at " << x;
        }
    // Without this a caption with no text at all would pass the loop above.
    EXPECT_GT(text, 10);
    EXPECT_GT(ChangedPixelsIn(dib, CRect(2, 0, 40, 18), back), 0);
}

TEST_F(BarFrames, FloatingFrameHasTwoBorderRingsAndAFillRingWithBorderCorners)
{
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    PaintDib dib(60, 40, kPaper);
    // The client rectangle leaves 3 pixels on each side: two for the border rings and one for the
    // fill ring.
    PM::DockFramePaintRec rec(m_miniFrame, CRect(0, 0, 60, 40), CRect(3, 3, 57, 37), true, true, false, false);
    live.PaintDockingFrame(dib.dc(), rec);
    const COLORREF ring = RGB(49, 101, 165), fill = live.GetColor(2010);
    EXPECT_EQ(ring, dib.Px(30, 0));
    EXPECT_EQ(ring, dib.Px(0, 20));
    // On the right the frame takes x 57 to 59. Since the client ends before 57, the fill ring is
    // at 57 and the border rings are at 58 and 59.
    EXPECT_EQ(ring, dib.Px(58, 20));
    EXPECT_EQ(fill, dib.Px(30, 2));
    EXPECT_EQ(fill, dib.Px(57, 20));
    // The four corner pixels of the fill ring take the border colour instead of the fill.
    for (const POINT& p : {CPoint(2, 2), CPoint(57, 2), CPoint(2, 37), CPoint(57, 37)})
        EXPECT_EQ(ring, dib.Px(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(3, 3, 57, 37), kPaper)); // the client is left alone
}

TEST(BarBorders, StyleBitsAndPaneBordersPerLook)
{
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    // Style borders on every side, 3-D: shadow lines at 0 and R - 2 / B - 2, hilite at 1 and R - 1 / B - 1.
    for (PM* pm : {(PM*)&base, (PM*)&xp, (PM*)&live})
    {
        PaintDib dib(40, 30, kPaper);
        // The style bits 0x0F00 ask for the four sides and 0x80 for the 3-D form. There is no
        // window behind the record, so the drawing has to do with what the record holds.
        PM::BarBordersPaintRec rec(NULL, PM::BarBordersPaintRec::BORDER_STATUS_BAR, 0x0F00 | 0x80, CRect(0, 0, 40, 30));
        pm->PaintControlBarBorders(dib.dc(), rec);
        const COLORREF c = pm->GetColor(1000);
        // Two lines per side, and both are expected in colour 1000 in these three looks. For the
        // right side of a 40-wide bar they are x 38 and 39, which is why x 37 below must still be
        // paper.
        for (const POINT& p : {CPoint(0, 15), CPoint(38, 15), CPoint(20, 0), CPoint(20, 28), CPoint(1, 15),
                               CPoint(39, 15), CPoint(20, 1), CPoint(20, 29)})
            EXPECT_EQ(c, dib.Px(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(kPaper, dib.Px(20, 15));
        EXPECT_EQ(kPaper, dib.Px(37, 15));
    }
    // Colour ids, not colours: they are looked up in the look itself. The base look has one for
    // left and top and another for right and bottom; the other two use the same id twice.
    struct Pane
    {
        PM* pm;
        int topLeft, bottomRight;
    } panes[] = {{&base, 1009, 1006}, {&xp, COLOR_BTNSHADOW, COLOR_BTNSHADOW}, {&live, 3014, 3014}};
    for (const Pane& p : panes)
    {
        PaintDib dib(40, 20, kPaper);
        PM::BarBordersPaintRec rec(NULL, PM::BarBordersPaintRec::BORDER_STATUS_PANE, 0, CRect(0, 0, 40, 20));
        p.pm->PaintControlBarBorders(dib.dc(), rec);
        EXPECT_EQ(p.pm->GetColor(p.topLeft), dib.Px(0, 10));
        EXPECT_EQ(p.pm->GetColor(p.bottomRight), dib.Px(39, 10));
        EXPECT_EQ(kPaper, dib.Px(20, 10));
    }
    // No side bit: nothing.
    PaintDib none(40, 20, kPaper);
    // Has the 3-D bit but no side, and so must draw nothing.
    PM::BarBordersPaintRec rec(NULL, PM::BarBordersPaintRec::BORDER_DOCK_BAR, 0x80, CRect(0, 0, 40, 20));
    base.PaintControlBarBorders(none.dc(), rec);
    EXPECT_EQ(0, ChangedPixelsIn(none, CRect(0, 0, 40, 20), kPaper));
}

TEST_F(BarFrames, OnlyARibbonMenusControlFrameTakesTheLiveBorder)
{
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    CExtPopupMenuWnd menu;
    for (DWORD flags : {DWORD(CExtPopupMenuWnd::kTrackFadeOutChain), DWORD(0)})
    {
        SCOPED_TRACE(flags);
        // The menu has no window; this flag alone separates the two passes, so a difference in the
        // picture comes from it.
        menu.m_dwTrackFlags = flags;
        PaintDib dib(40, 20, kPaper);
        PM::ControlFramePaintRec rec(&menu, CRect(0, 0, 40, 20), false, true, false, false);
        live.PaintControlFrame(dib.dc(), rec);
        // The live look's middle ring; a plain menu's field is framed the Office 2003 way.
        EXPECT_EQ(flags != 0, dib.Px(20, 1) == RGB(179, 199, 225));
    }
    menu.m_dwTrackFlags = 0;
}

TEST_F(BarFrames, ControlFramesRingsByStateAndLook)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    CExtEdit edit;
    const COLORREF border = RGB(179, 199, 225), none = kPaper;
    // Expected colour of the three outermost rings, taken from the top edge at y 0, 1 and 2.
    struct Case
    {
        PM* pm;
        bool enabled, hover, focused;
        COLORREF ring0, ring1, ring2; // ids below 0x1000000 are colour ids, kPaper untouched
        bool ids;
    } cases[] = {
        {&live, true, false, false, none, border, (COLORREF)COLOR_WINDOW, false},
        {&live, true, true, true, border, border, (COLORREF)COLOR_WINDOW, false},
        {&live, false, false, false, none, (COLORREF)COLOR_WINDOW, (COLORREF)COLOR_BTNFACE, false},
        {&xp, true, false, false, 1000, COLOR_WINDOW, none, true},
        {&xp, true, true, false, 1000, 2004, none, true},
        {&xp, true, true, true, 2004, 2004, none, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pm->GetRuntimeClass()->m_lpszClassName << c.enabled << c.hover
                                        << c.focused);
        // Turns a table entry into a colour: paper stays paper, an id is looked up in the look
        // under test, and the rest is a literal colour.
        auto colour = [&](COLORREF v, bool id) { return v == kPaper ? kPaper : id ? c.pm->GetColor((int)v) : v; };
        PaintDib dib(40, 20, kPaper);
        PM::ControlFramePaintRec rec(&edit, CRect(0, 0, 40, 20), c.hover, c.enabled, c.focused, false);
        c.pm->PaintControlFrame(dib.dc(), rec);
        EXPECT_EQ(colour(c.ring0, c.ids), dib.Px(20, 0));
        // The live rows mix literal colours and ids although their ids field is false. Small
        // values are read as ids: COLOR_WINDOW lies below 0x1000, while RGB(179, 199, 225) and
        // kPaper lie far above it.
        const bool liveIds = c.pm == &live;
        EXPECT_EQ(c.ring1 < 0x1000 && liveIds ? c.pm->GetColor((int)c.ring1) : colour(c.ring1, c.ids), dib.Px(20, 1));
        // For the XP rows the third ring is given as none and is not compared.
        if (c.ring2 != kPaper)
        {
            EXPECT_EQ(c.ring2 < 0x1000 && liveIds ? c.pm->GetColor((int)c.ring2) : colour(c.ring2, c.ids),
                      dib.Px(20, 2));
        }
        EXPECT_EQ(kPaper, dib.Px(20, 10));
    }
}
