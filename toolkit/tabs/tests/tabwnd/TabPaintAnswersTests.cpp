// The drawing layer asks about a real tab window through its queries: the
// window is known as a tab window with its own style word, anything else is
// not, and a look that reads the style follows it.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ExtTabMdiWnd.h"
#include "ExtTabWnd.h"
#include "PaintManager.h"
#include "paint/PaintSubjectQueries.h"

TEST(TabPaintAnswers, ARealTabWindowAnswersItsKindAndStyleAndTheLooksFollowIt)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("answers"), WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
    CExtTabWnd tab;
    ASSERT_TRUE(tab.Create(&parent, CRect(0, 0, 200, 30), 100, WS_CHILD | WS_VISIBLE,
                           __ETWS_ORIENT_BOTTOM | __ETWS_HIDE_ICONS));
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    EXPECT_TRUE(q.IsTabWnd(&tab));
    EXPECT_EQ(&tab, q.GetTabWndObject(&tab));
    EXPECT_EQ(tab.GetTabWndStyle(), q.GetTabWndStyle(&tab));
    EXPECT_EQ(DWORD(__ETWS_ORIENT_BOTTOM | __ETWS_HIDE_ICONS),
              q.GetTabWndStyle(&tab) & (__ETWS_ORIENT_MASK | __ETWS_HIDE_ICONS));
    // Neither another window nor nothing is a tab window.
    EXPECT_FALSE(q.IsTabWnd(&parent));
    EXPECT_FALSE(q.IsTabWnd(NULL));
    EXPECT_EQ(0u, q.GetTabWndStyle(&parent));

    // The Studio 2005 look indents a strip in group mode, read through the window's style.
    CExtPaintManagerStudio2005 studio;
    struct
    {
        DWORD add, remove;
        int indent;
    } rows[] = {{__ETWS_GROUPED, 0, 3}, {0, __ETWS_GROUPED, 0}};
    for (const auto& row : rows)
    {
        tab.ModifyTabWndStyle(row.remove, row.add);
        EXPECT_EQ(tab.GetTabWndStyle(), q.GetTabWndStyle(&tab));
        int indent = -1, gap = -1, edge = -1;
        studio.GetTabStripMargins(&tab, indent, gap, edge);
        EXPECT_EQ(row.indent, indent) << row.add;
    }
    tab.DestroyWindow();
    parent.DestroyWindow();
}

namespace
{
// A real strip whose hover and push state a test sets as the mouse code would.
class CStateTabWnd : public CExtTabWnd
{
public:
    void SetMouseState(int hover, int pushed, bool onClose)
    {
        m_nHoverPaintCode = hover;
        m_nPushedCode = pushed;
        m_bPressedOnCloseButton = onClose;
    }
};

// A strip of four items with close buttons: 0 selected, 1 hovered, 2 pushed
// on its close button, 3 disabled.
class TabItemAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("items"), WS_POPUP, CRect(0, 0, 500, 100), NULL, 0));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 460, 30), 100, WS_CHILD | WS_VISIBLE, __ETWS_ORIENT_TOP));
        m_tab.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS);
        const LPCTSTR texts[] = {_T("Trips"), _T("Vehicles"), _T("Drivers"), _T("Archive")};
        for (LPCTSTR text : texts)
            m_tab.ItemInsert(text);
        m_tab.ItemGet(3)->ModifyItemStyle(0, __ETWI_DISABLED);
        m_tab.ItemGet(1)->SetExtraData(&m_object);
        m_tab.SetSelection(0);
        m_tab.RecalcLayout();
        m_tab.SetMouseState(1, 2, true);
    }
    void TearDown() override
    {
        m_tab.SetMouseState(-1, -1, false);
        m_tab.DestroyWindow();
        m_parent.DestroyWindow();
    }
    CWnd m_parent;
    CStateTabWnd m_tab;
    CCmdTarget m_object; // stands for a docked bar
};
} // namespace

TEST_F(TabItemAnswers, ItemQueriesAnswerFromTheRealStrip)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    EXPECT_EQ(1, q.GetTabHoverIndex(&m_tab));
    EXPECT_EQ(2, q.GetTabPushedIndex(&m_tab));
    EXPECT_FALSE(q.IsMdiTabStrip(&m_tab));

    const int hidden = CExtCmdIcon::eStateHidden;
    struct
    {
        LONG index;
        bool has, enabled, close;
        int closeState;
        CObject* object;
    } rows[] = {
        {0, true, true, true, CExtCmdIcon::eStateNormal, NULL},
        {1, true, true, true, CExtCmdIcon::eStateHover, &m_object},
        {2, true, true, true, CExtCmdIcon::eStatePressed, NULL},
        {3, true, false, true, CExtCmdIcon::eStateDisabled, NULL},
        // Indexes the strip does not hold are no item.
        {4, false, true, false, hidden, NULL},
        {-1, false, true, false, hidden, NULL},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(row.has, q.HasTabItem(&m_tab, row.index));
        EXPECT_EQ(row.enabled, q.IsTabItemEnabled(&m_tab, row.index));
        CExtCmdIcon* close = q.GetItemCloseButtonIcon(&m_tab, row.index);
        EXPECT_EQ(row.close, close != NULL);
        if (close != NULL)
        {
            EXPECT_FALSE(close->IsEmpty());
        }
        EXPECT_EQ(row.object, q.GetTabItemAssociatedObject(&m_tab, row.index));
        const CRect closeRect = q.GetTabItemCloseRect(&m_tab, row.index);
        if (!row.has)
            continue;
        EXPECT_EQ(row.closeState, q.GetItemCloseButtonState(&m_tab, row.index));
        // The close button sits inside its item, where the strip hit-tests it.
        const CRect item = m_tab.GetItemClientRect(m_tab.ItemGet(row.index));
        EXPECT_FALSE(closeRect.IsRectEmpty());
        EXPECT_EQ(item & closeRect, closeRect);
        EXPECT_EQ(m_tab.ItemGet(row.index)->GetCloseButtonRect(), closeRect);
    }

    // Strip buttons hover and push with negative codes: no item is hovered or pushed.
    m_tab.SetMouseState(CExtTabWnd::__ETWH_BUTTON_RIGHTDOWN, CExtTabWnd::__ETWH_BUTTON_CLOSE, false);
    EXPECT_EQ(-1, q.GetTabHoverIndex(&m_tab));
    EXPECT_EQ(-1, q.GetTabPushedIndex(&m_tab));
    // Grouped strips carry no close buttons.
    m_tab.ModifyTabWndStyle(0, __ETWS_GROUPED);
    EXPECT_EQ(NULL, q.GetItemCloseButtonIcon(&m_tab, 0));
    // Not a tab window: no items, nothing hovered.
    EXPECT_FALSE(q.HasTabItem(&m_parent, 0));
    EXPECT_EQ(-1, q.GetTabHoverIndex(&m_parent));
    EXPECT_EQ(NULL, q.GetItemCloseButtonIcon(&m_parent, 0));
}

TEST(TabPaintAnswers, AnMdiStripAnswersAsOne)
{
    CExtTabMdiWnd mdi;
    EXPECT_TRUE(ExtPaintSubjectQueries().IsMdiTabStrip(&mdi));
}

TEST_F(TabItemAnswers, TheLiveLookDrawsAHoveredItemOwnSkin)
{
    CExtPaintManagerOffice2007_R2_LunaBlue look;
    const CRect item = m_tab.GetItemClientRect(m_tab.ItemGet(1));
    const CRect area(0, 0, item.right + 4, 34);
    auto paint = [&](int hover)
    {
        m_tab.SetMouseState(hover, -1, false);
        CClientDC screen(NULL);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, area.Width(), area.Height());
        CBitmap* old = dc.SelectObject(&bmp);
        dc.FillSolidRect(area, RGB(255, 255, 255));
        CFont* font = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
        const COLORREF none = COLORREF(-1);
        look.PaintTabItem(dc, m_tab.GetStripRect(), true, true, false, false, false, false, false, item, CSize(40, 13),
                          font, _T("Vehicles"), NULL, &m_tab, 1, none, none, none, none, none);
        std::vector<COLORREF> pixels;
        for (int y = item.top; y < item.bottom; ++y)
            for (int x = item.left; x < item.right; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        dc.SelectObject(old);
        return pixels;
    };
    const std::vector<COLORREF> plain = paint(-1), hovered = paint(1), elsewhere = paint(2);
    EXPECT_NE(plain, hovered);
    // Another item's hover leaves this one plain.
    EXPECT_EQ(plain, elsewhere);
}
