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
            EXPECT_GT(ChangedPixelsIn(dib, CRect(32, 2, 120, 20), m_live.GetColor(c.fill)), 0);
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
            EXPECT_EQ(kPaper, dib.Px(4, c.top - 1));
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
