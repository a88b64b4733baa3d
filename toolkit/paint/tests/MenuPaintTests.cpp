// Popup menu items and frames in the live look: icon column with its
// gradient and edge, caption and accelerator placement, selection, check
// frame, sub-menu and split arrows, right-to-left items, separators, the
// border and its metrics, separator lines by source, and the button joint.
#include "PaintTestHarness.h"

#include <afxext.h>

#include "menus/PopupMenuWnd.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

typedef CExtPaintManager PM;
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Live;
const COLORREF kPaper = RGB(1, 2, 3);

class RtlMenu : public CExtPopupMenuWnd
{
public:
    bool IsRightToLeft() const override { return true; }
};

class MenuItems : public testing::Test
{
protected:
    void SetUp() override { m_facts.SetDisplayBitsPerPixel(32); }
    // One 200 x 22 row with a 24-pixel icon column; the item is the row less one pixel at each side.
    PM::MenuItemPaintRec Item(CObject* source, LPCTSTR text, LPCTSTR accel)
    {
        PM::MenuItemPaintRec rec(source, CRect(1, 0, 199, 22), CRect(0, 0, 200, 22), 24, text, accel, NULL, false,
                                 false, false, false, false, true, false, false, false, 0, NULL);
        return rec;
    }
    // Columns (in [from, to)) of row band y0..y1 holding a pixel of `ink`.
    static int FirstColumnOf(PaintDib& dib, COLORREF ink, int from, int to)
    {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < dib.height(); ++y)
                if (dib.Px(x, y) == ink)
                    return x;
        return -1;
    }
    static int LastColumnOf(PaintDib& dib, COLORREF ink, int from, int to)
    {
        for (int x = to - 1; x >= from; --x)
            for (int y = 0; y < dib.height(); ++y)
                if (dib.Px(x, y) == ink)
                    return x;
        return -1;
    }
    HolderFactsScope m_facts;
    CExtPopupMenuWnd m_menu;
    Live m_live;
};

} // namespace

TEST_F(MenuItems, IconColumnEdgeCaptionAndAcceleratorTakeTheirPlaces)
{
    PaintDib dib(200, 22, kPaper);
    PM::MenuItemPaintRec rec = Item(&m_menu, _T("&Open trip"), _T("Ctrl+O"));
    m_live.PaintMenuItem(dib.dc(), rec);
    const COLORREF ink = m_live.GetColor(1018), back = m_live.GetColor(2001);
    EXPECT_EQ(m_live.GetColor(3015), dib.Px(0, 11)); // the gradient starts at the column's left
    EXPECT_EQ(RGB(197, 197, 197), dib.Px(23, 11));
    EXPECT_EQ(RGB(245, 245, 245), dib.Px(24, 11));
    EXPECT_EQ(back, dib.Px(25, 0));
    EXPECT_EQ(back, dib.Px(199, 21));
    // Text from x 32; the accelerator ends 21 pixels before the text rectangle's end (197).
    EXPECT_GE(FirstColumnOf(dib, ink, 25, 200), 32);
    EXPECT_LE(FirstColumnOf(dib, ink, 25, 200), 34);
    const int lastInk = LastColumnOf(dib, ink, 25, 200);
    EXPECT_LT(lastInk, 176);
    EXPECT_GT(lastInk, 140);
}

TEST_F(MenuItems, SelectedAndDisabledItemsKeepTheirFillFrameAndTextColours)
{
    struct Case
    {
        bool selected, enabled;
        int fill, text;
    } cases[] = {{true, true, 1001, 1019}, {true, false, 1001, 1020}, {false, false, 2001, 1020}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selected << c.enabled);
        PaintDib dib(200, 22, kPaper);
        PM::MenuItemPaintRec rec = Item(&m_menu, _T("Statistics"), NULL);
        rec.selected = c.selected;
        rec.enabled = c.enabled;
        m_live.PaintMenuItem(dib.dc(), rec);
        if (c.selected)
        {
            const COLORREF frame = m_live.GetColor(2004);
            for (const POINT& p : {CPoint(1, 0), CPoint(198, 21), CPoint(100, 0), CPoint(1, 11)})
                EXPECT_EQ(frame, dib.Px(p.x, p.y)) << p.x << "," << p.y;
            EXPECT_EQ(m_live.GetColor(1001), dib.Px(5, 11)); // over the icon column
            EXPECT_NE(frame, dib.Px(0, 11));
        }
        EXPECT_EQ(m_live.GetColor(c.fill), dib.Px(190, 11));
        if (m_live.GetColor(c.text) != m_live.GetColor(c.fill))
        {
            EXPECT_GT(ChangedPixelsIn(dib, CRect(32, 2, 120, 20), m_live.GetColor(c.fill)), 0);
        }
        EXPECT_GE(FirstColumnOf(dib, m_live.GetColor(c.text), 25, 200), 32);
    }
}

TEST_F(MenuItems, CheckedItemWithoutIconGetsAFramedCheckMark)
{
    PaintDib dib(200, 22, kPaper);
    PM::MenuItemPaintRec rec = Item(&m_menu, _T("Show map"), NULL);
    rec.checked = true;
    m_live.PaintMenuItem(dib.dc(), rec);
    // Icon 16 x 16 at x (24 - 16) / 2 - 1 + 1 = 4 from the item's left (1), y 3; frame grown by 2.
    const CRect icon(4, 3, 20, 19), frame(2, 1, 22, 21);
    const COLORREF ring = m_live.GetColor(2004);
    for (const POINT& p : {frame.TopLeft(), CPoint(frame.right - 1, frame.bottom - 1), CPoint(12, 1), CPoint(2, 10)})
        EXPECT_EQ(ring, dib.Px(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_GT(ChangedPixelsIn(dib, icon, m_live.GetColor(3024)) + 0, 0);
    int mark = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            mark += dib.Px(x, y) == m_live.GetColor(1018);
    EXPECT_GE(mark, 7);
}

TEST_F(MenuItems, TheBaseLookHighlightsPastTheColumnAndFramesAMarkSunken)
{
    ReadyTheme<CExtPaintManager> base;
    // Selected, no icon: the highlight starts one pixel into the item, over the column.
    PaintDib dib(200, 22, kPaper);
    PM::MenuItemPaintRec rec = Item(&m_menu, _T("&Open trip"), _T("Ctrl+O"));
    rec.selected = true;
    base.PaintMenuItem(dib.dc(), rec);
    const COLORREF highlight = base.GetColor(COLOR_HIGHLIGHT), ink = base.GetColor(1019);
    EXPECT_EQ(base.GetColor(1000), dib.Px(1, 11));
    EXPECT_EQ(highlight, dib.Px(2, 11));
    EXPECT_EQ(highlight, dib.Px(198, 21));
    // Text from x 30 (column 24, one pixel, six of margin); the accelerator ends 16 pixels before 193.
    EXPECT_GE(FirstColumnOf(dib, ink, 2, 200), 31);
    EXPECT_LE(FirstColumnOf(dib, ink, 2, 200), 33);
    EXPECT_LE(LastColumnOf(dib, ink, 2, 200), 177);
    EXPECT_GT(LastColumnOf(dib, ink, 2, 200), 150);

    // Checked, not selected: a dithered box with the mark, framed sunken.
    PaintDib mark(200, 22, kPaper);
    PM::MenuItemPaintRec checked = Item(&m_menu, _T("Show map"), NULL);
    checked.checked = true;
    base.PaintMenuItem(mark.dc(), checked);
    const CRect frame(3, 1, 23, 21); // icon 16 x 16 centred in the column of the item at x 1
    EXPECT_EQ(base.GetColor(1009), mark.Px(frame.left, frame.top));
    EXPECT_EQ(base.GetColor(1006), mark.Px(frame.right - 1, frame.bottom - 1));
    EXPECT_GE(ChangedPixelsIn(mark, CRect(5, 3, 21, 19), base.GetColor(1018)), 7);
    EXPECT_EQ(base.GetColor(1000), mark.Px(26, 11)) << "no highlight";

    // Disabled: the caption comes out embossed, never in the enabled ink.
    PaintDib off(200, 22, kPaper);
    PM::MenuItemPaintRec disabled = Item(&m_menu, _T("Statistics"), NULL);
    disabled.enabled = false;
    base.PaintMenuItem(off.dc(), disabled);
    EXPECT_EQ(-1, FirstColumnOf(off, base.GetColor(1018), 2, 200));
    EXPECT_GE(FirstColumnOf(off, ::GetSysColor(COLOR_3DHILIGHT), 25, 200), 30);
}

TEST_F(MenuItems, SubMenuAndSplitArrowsSitAtTheRight)
{
    {
        PaintDib dib(200, 22, kPaper);
        PM::MenuItemPaintRec rec = Item(&m_menu, _T("Export"), NULL);
        rec.popup = true;
        m_live.PaintMenuItem(dib.dc(), rec);
        // Arrow rectangle: item less 3, the right 16 pixels: x 180..195.
        const int first = FirstColumnOf(dib, m_live.GetColor(1018), 150, 200);
        EXPECT_GE(first, 182);
        EXPECT_LE(LastColumnOf(dib, m_live.GetColor(1018), 150, 200), 195);
    }
    {
        PaintDib dib(200, 22, kPaper);
        PM::MenuItemPaintRec rec = Item(&m_menu, _T("Export"), NULL);
        rec.popup = rec.splitPopup = true;
        m_live.PaintMenuItem(dib.dc(), rec);
        // Not selected: a 2002 line in column 179, text top + 1 .. text bottom - 1 (y 2..19).
        const COLORREF line = m_live.GetColor(2002);
        EXPECT_EQ(line, dib.Px(179, 2));
        EXPECT_EQ(line, dib.Px(179, 19));
        EXPECT_NE(line, dib.Px(179, 1));
        EXPECT_NE(line, dib.Px(179, 20));
    }
    {
        PaintDib dib(200, 22, kPaper);
        PM::MenuItemPaintRec rec = Item(&m_menu, _T("Export"), NULL);
        rec.popup = rec.splitPopup = rec.selected = rec.arrowPartHot = true;
        m_live.PaintMenuItem(dib.dc(), rec);
        // Arrow part x 179..197, y 1..20: filled 2003, divider 2004 at x 179, arrow in 1019.
        EXPECT_EQ(m_live.GetColor(2003), dib.Px(182, 3));
        EXPECT_EQ(m_live.GetColor(2004), dib.Px(179, 10));
        EXPECT_GE(FirstColumnOf(dib, m_live.GetColor(1019), 180, 200), 182);
    }
}

TEST_F(MenuItems, RightToLeftMovesColumnAndArrowToTheOtherSide)
{
    RtlMenu menu;
    PaintDib dib(200, 22, kPaper);
    PM::MenuItemPaintRec rec = Item(&menu, _T("Trips"), _T("F5"));
    rec.popup = true;
    m_live.PaintMenuItem(dib.dc(), rec);
    EXPECT_EQ(m_live.GetColor(2001), dib.Px(5, 11));
    EXPECT_EQ(RGB(197, 197, 197), dib.Px(199, 11)); // the edge stays at the column's right
    EXPECT_EQ(m_live.GetColor(3015), dib.Px(176, 11));
    const int first = FirstColumnOf(dib, m_live.GetColor(1018), 0, 200);
    EXPECT_GE(first, 4);
    EXPECT_LE(first, 20);
    EXPECT_LT(LastColumnOf(dib, m_live.GetColor(1018), 0, 200), 168);
}

TEST_F(MenuItems, SeparatorLineSitsAboveTheMiddleAfterTheIconColumn)
{
    PaintDib dib(100, 7, kPaper);
    m_live.PaintMenuSeparator(dib.dc(), CRect(0, 0, 100, 7), 26, false, false, &m_menu);
    const COLORREF line = m_live.GetColor(2002);
    EXPECT_EQ(line, dib.Px(29, 2));
    EXPECT_EQ(line, dib.Px(99, 2));
    EXPECT_NE(line, dib.Px(28, 2));
    EXPECT_NE(line, dib.Px(50, 3));
    EXPECT_EQ(m_live.GetColor(2001), dib.Px(50, 3));
    EXPECT_EQ(RGB(197, 197, 197), dib.Px(25, 3));
}

TEST_F(MenuItems, TheBaseSeparatorIsAnEngravedLineInsetByHalfASmallIcon)
{
    ReadyTheme<CExtPaintManager> base;
    const int inset = ::GetSystemMetrics(SM_CXSMICON) / 2;
    for (const bool band : {false, true})
    {
        SCOPED_TRACE(band);
        PaintDib dib(100, 8, kPaper);
        base.PaintMenuSeparator(dib.dc(), CRect(0, 0, 100, 8), 26, band, false, &m_menu);
        const COLORREF top = base.GetColor(band ? 1000 : 1009), bottom = base.GetColor(1006);
        EXPECT_EQ(top, dib.Px(inset, 3));
        EXPECT_EQ(bottom, dib.Px(50, 4));
        EXPECT_EQ(bottom, dib.Px(99 - inset, 3));
        EXPECT_NE(top, dib.Px(inset - 1, 3));
        EXPECT_NE(kPaper, dib.Px(0, 0));
        if (!band)
        {
            EXPECT_EQ(base.GetColor(1000), dib.Px(50, 0));
        }
    }
    PaintDib clear(100, 8, kPaper);
    base.PaintMenuSeparator(clear.dc(), CRect(0, 0, 100, 8), 26, false, true, &m_menu);
    EXPECT_EQ(kPaper, clear.Px(0, 0)) << "a transparent separator keeps the background";
}

TEST_F(MenuItems, TheBaseJointRaisesTheButtonAndLeavesTheMenuSideOpen)
{
    ReadyTheme<CExtPaintManager> base;
    // Button above the menu (side 1): it reaches two pixels (the base border) into the menu.
    PaintDib dib(60, 60, kPaper);
    const CRect button(10, 5, 40, 25), menu(5, 27, 55, 55);
    base.PaintMenuButtonJoint(dib.dc(), button, menu, 1, &m_menu);
    EXPECT_EQ(base.GetColor(1000), dib.Px(10, 5)) << "outer ring, top left";
    EXPECT_EQ(base.GetColor(1006), dib.Px(11, 6)) << "inner ring, top left";
    EXPECT_EQ(base.GetColor(1009), dib.Px(39, 15)) << "outer ring, right";
    EXPECT_EQ(base.GetColor(1012), dib.Px(38, 15)) << "inner ring, right";
    EXPECT_EQ(base.GetColor(1000), dib.Px(20, 26)) << "no bottom edge on the menu side";
    EXPECT_EQ(base.GetColor(1009), dib.Px(39, 26));
    EXPECT_EQ(kPaper, dib.Px(20, 27)) << "the menu stays out of the clip";
    EXPECT_EQ(kPaper, dib.Px(41, 15));
}

TEST_F(MenuItems, BorderAndMetricsPerLook)
{
    ReadyTheme<CExtPaintManager> base;
    RECT m = {};
    EXPECT_EQ(CRect(1, 1, 1, 1), CRect(m_live.GetMenuBorderMetrics(m, &m_menu)));
    EXPECT_EQ(CRect(2, 2, 2, 2), CRect(base.GetMenuBorderMetrics(m, &m_menu)));
    PaintDib dib(40, 30, kPaper);
    m_live.PaintMenuBorder(dib.dc(), CRect(0, 0, 40, 30), &m_menu);
    const COLORREF c = m_live.GetColor(2008);
    EXPECT_EQ(c, dib.Px(0, 0));
    EXPECT_EQ(c, dib.Px(39, 29));
    EXPECT_EQ(kPaper, dib.Px(1, 1));
    EXPECT_EQ(4, m_live.GetMenuShadowSize());
    EXPECT_EQ(-1, m_live.GetMenuIconAreaWidth());
}

TEST_F(MenuItems, SeparatorLinesAreEngravedOnBarsAndFlatInMenus)
{
    NamedObject<CWnd> toolBar("CExtToolControlBar", "CExtControlBar");
    NamedObject<CWnd> statusBar("CExtStatusControlBar", "CExtControlBar");
    struct Case
    {
        CObject* source;
        int top, bottom; // first and last row of the line at x 4 (vertical, 20 high)
        bool engraved;
    } cases[] = {{&toolBar, 1, 18, true}, {&statusBar, 0, 19, true}, {&m_menu, 1, 18, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(10, 20, kPaper);
        m_live.PaintSeparatorLine(dib.dc(), CRect(0, 0, 10, 20), true, true, c.source);
        const COLORREF ink = c.engraved ? m_live.GetColor(3011) : m_live.GetColor(2002);
        EXPECT_EQ(ink, dib.Px(4, c.top));
        EXPECT_EQ(c.engraved ? m_live.GetColor(3010) : ink, dib.Px(c.engraved ? 5 : 4, c.bottom));
        if (c.top > 0)
        {
            EXPECT_EQ(kPaper, dib.Px(4, c.top - 1));
        }
        EXPECT_EQ(kPaper, dib.Px(6, 10));
    }
}

// The bar a menu was opened from, as the menu finds it: a tool bar bound to a
// plain window that the menu names as its notify window.
class JointBar
{
public:
    JointBar(CExtToolControlBar& bar, CExtPopupMenuWnd& menu, bool docked) : m_bar(bar), m_menu(menu)
    {
        m_wnd = ::CreateWindowExW(0, L"STATIC", L"bar", WS_POPUP, 0, 0, 50, 20, NULL, NULL, NULL, NULL);
        m_bar.Attach(m_wnd);
        m_bar.m_pDockSite = docked ? &m_site : NULL;
        m_menu.m_hWndNotify = m_wnd;
    }
    ~JointBar()
    {
        m_menu.m_hWndNotify = NULL;
        m_bar.m_pDockSite = NULL;
        m_bar.Detach();
        ::DestroyWindow(m_wnd);
    }

private:
    CExtToolControlBar& m_bar;
    CExtPopupMenuWnd& m_menu;
    CFrameWnd m_site;
    HWND m_wnd;
};

class IconButton : public CExtBarButton
{
public:
    IconButton() { m_icon.AssignFromHICON(::LoadIcon(NULL, IDI_APPLICATION), true); }
    CExtCmdIcon* GetIconPtr() const override { return const_cast<CExtCmdIcon*>(&m_icon); }

private:
    CExtCmdIcon m_icon;
};

TEST_F(MenuItems, JointJoinsAnOpenButtonAndKeepsMenuBarAndIconButtonsApart)
{
    CExtToolControlBar toolBar;
    NamedObject<CExtToolControlBar> menuBar("CExtMenuControlBar", "CExtToolControlBar");
    struct Case
    {
        CExtToolControlBar* bar;
        bool icon, docked;
        int fill;
    } cases[] = {{&toolBar, false, true, 2000},
                 {&menuBar, false, true, 2001},
                 {&toolBar, true, true, 2001},
                 {&menuBar, false, false, 2000}}; // a bar in a dialog takes the XP joint
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        CExtBarButton* button = c.icon ? new IconButton : new CExtBarButton;
        ASSERT_TRUE(c.bar->InsertSpecButton(-1, button, false));
        JointBar bound(*c.bar, m_menu, c.docked);
        c.bar->SetMenuTrackingButton(c.bar->GetButtonsCount() - 1);
        PaintDib dib(60, 60, kPaper);
        // The button above the menu (side 1); the menu starts at the button's bottom.
        m_live.PaintMenuButtonJoint(dib.dc(), CRect(10, 5, 40, 25), CRect(5, 25, 55, 55), 1, &m_menu);
        EXPECT_EQ(m_live.GetColor(c.fill), dib.Px(20, 15));
        EXPECT_EQ(m_live.GetColor(2008), dib.Px(10, 15));
        EXPECT_EQ(m_live.GetColor(2008), dib.Px(20, 5));
        EXPECT_EQ(kPaper, dib.Px(20, 30)); // inside the menu nothing is drawn
        c.bar->SetMenuTrackingButton(-1);
    }
}

TEST_F(MenuItems, AnOpenChevronOnlyPatchesTheBarCornerBesideTheMenu)
{
    CExtToolControlBar bar;
    ASSERT_TRUE(bar.InsertSpecButton(-1, new CExtBarContentExpandButton(&bar), false));
    JointBar bound(bar, m_menu, true);
    bar.SetMenuTrackingButton(0);
    PaintDib dib(60, 60, kPaper);
    m_live.PaintMenuButtonJoint(dib.dc(), CRect(10, 5, 40, 25), CRect(5, 25, 55, 55), 1, &m_menu);
    // Corner 4 x 4: the patch is {34, 20, 40, 24}.
    const COLORREF patch = m_live.GetColor(3008);
    EXPECT_EQ(patch, dib.Px(34, 20));
    EXPECT_EQ(patch, dib.Px(39, 23));
    EXPECT_EQ(kPaper, dib.Px(33, 20));
    EXPECT_EQ(kPaper, dib.Px(34, 24));
    EXPECT_EQ(kPaper, dib.Px(20, 15)); // the chevron itself keeps the bar's drawing
    bar.SetMenuTrackingButton(-1);
}

TEST_F(MenuItems, ExpandButtonShadingMaskSitsCentredOnAnEvenWidth)
{
    const COLORREF light = m_live.GetColor(3037), dark = m_live.GetColor(3038);
    auto shade = [&](int w)
    {
        return RGB(GetRValue(dark) - (GetRValue(dark) - GetRValue(light)) * w / 255,
                   GetGValue(dark) - (GetGValue(dark) - GetGValue(light)) * w / 255,
                   GetBValue(dark) - (GetBValue(dark) - GetBValue(light)) * w / 255);
    };
    for (int width : {30, 31})
    {
        SCOPED_TRACE(width);
        PaintDib dib(40, 20, kPaper);
        m_live.PaintMenuExpandButton(dib.dc(), CRect(0, 0, width, 20), false, false, &m_menu);
        // The odd column goes: the mask starts at x (30 - 16) / 2, y (20 - 16) / 2.
        EXPECT_EQ(shade(234), dib.Px(7 + 0, 2 + 5));
        EXPECT_EQ(shade(0), dib.Px(7 + 13, 2 + 12));
        EXPECT_EQ(shade(126), dib.Px(7 + 1, 2 + 10));
        EXPECT_NE(shade(234), dib.Px(7 + 0, 2 + 0)); // weight 255 keeps the item look
        EXPECT_EQ(kPaper, dib.Px(30, 10));
    }
}

TEST_F(MenuItems, TearOffBarDotsFitTheMiddleOfTheBar)
{
    const COLORREF dot = m_live.GetColor(3003), shade = m_live.GetColor(3002), fill = m_live.GetColor(2000);
    // The dot area loses 36 pixels a side, or 10 when 36 would leave less than 10.
    struct Case
    {
        int width, first, last;
    } cases[] = {{120, 36, 80}, {80, 10, 66}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        PaintDib dib(c.width, 9, kPaper);
        m_live.PaintMenuTearOffBar(dib.dc(), CRect(0, 0, c.width, 9), false, false, &m_menu);
        // Three rows at the middle of the 8 left after the bottom row: y 2.
        EXPECT_EQ(dot, dib.Px(c.first, 2));
        EXPECT_EQ(shade, dib.Px(c.first + 2, 4));
        EXPECT_EQ(dot, dib.Px(c.last, 2));
        EXPECT_EQ(shade, dib.Px(c.last + 2, 4));
        EXPECT_EQ(fill, dib.Px(c.last + 4, 2));
        EXPECT_EQ(fill, dib.Px(c.first - 1, 2));
        EXPECT_EQ(kPaper, dib.Px(c.first, 8)); // the bottom row is left out
    }
}

// The XP bar and the live look's both fill the bar but its bottom row, in
// the hover colour while hovered or pressed.
TEST_F(MenuItems, TearOffBarsFillAllButTheBottomRowByTheirState)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    for (CExtPaintManager* pm : {(CExtPaintManager*)&xp, (CExtPaintManager*)&m_live})
        for (bool on : {false, true})
        {
            SCOPED_TRACE(pm == &xp ? "XP" : "live");
            SCOPED_TRACE(on ? "hovered" : "normal");
            PaintDib dib(80, 9, kPaper);
            pm->PaintMenuTearOffBar(dib.dc(), CRect(0, 0, 80, 9), on, false, &m_menu);
            EXPECT_EQ(pm->GetColor(on ? 1001 : 2000), dib.Px(2, 3));
            EXPECT_EQ(kPaper, dib.Px(2, 8));
        }
}

TEST_F(MenuItems, ResizeBarMetricsFollowTheResizeFlags)
{
    ReadyTheme<CExtPaintManager> base;
    const DWORD both = CExtPopupMenuWnd::kTrackResizable,
                heightOnly = CExtPopupMenuWnd::kTrackResizable | CExtPopupMenuWnd::kTrackResizeHeightOnly;
    struct Case
    {
        DWORD flags;
        int baseHeight, baseGripper;
        bool liveHeight, liveGripper;
    } cases[] = {{0, 0, 0, false, false}, {both, 10, 10, true, true}, {heightOnly, 10, 0, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        m_menu.m_dwTrackFlags = c.flags;
        int height = -1, gripper = -1;
        base.GetMenuResizeBarMetrics(height, gripper, &m_menu);
        EXPECT_EQ(c.baseHeight, height);
        EXPECT_EQ(c.baseGripper, gripper);
        height = gripper = 0;
        m_live.GetMenuResizeBarMetrics(height, gripper, &m_menu);
        EXPECT_EQ(c.liveHeight, height > 0);
        EXPECT_EQ(c.liveGripper, gripper > 0);
    }
    m_menu.m_dwTrackFlags = 0;
}

TEST_F(MenuItems, RibbonMenuCornersStayOutOfTheClipAfterPassZero)
{
    HWND wnd = ::CreateWindowExW(0, L"STATIC", L"menu", WS_POPUP, 0, 0, 40, 30, NULL, NULL, NULL, NULL);
    m_menu.Attach(wnd);
    for (DWORD flags : {DWORD(0), DWORD(CExtPopupMenuWnd::kTrackFadeOutChain | CExtPopupMenuWnd::kTrackNoShadow)})
    {
        SCOPED_TRACE(flags);
        m_menu.m_dwTrackFlags = flags;
        PaintDib dib(40, 30, kPaper);
        const int saved = dib.dc().SaveDC();
        m_live.ClipMenuCorners(&m_menu, dib.dc(), 0);
        dib.dc().FillSolidRect(0, 0, 40, 30, RGB(9, 9, 9));
        dib.dc().RestoreDC(saved);
        const COLORREF corner = flags != 0 ? kPaper : RGB(9, 9, 9);
        EXPECT_EQ(corner, dib.Px(0, 0));
        EXPECT_EQ(corner, dib.Px(0, 29));
        EXPECT_EQ(corner, dib.Px(39, 0));
        EXPECT_EQ(RGB(9, 9, 9), dib.Px(1, 0));
        EXPECT_EQ(RGB(9, 9, 9), dib.Px(39, 29)); // no shadow: that corner is painted
    }
    m_menu.m_dwTrackFlags = 0;
    m_menu.Detach();
    ::DestroyWindow(wnd);
}
