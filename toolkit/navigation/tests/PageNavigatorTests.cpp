// The navigation pane's items, panes, selection and geometry, on real
// windows: a navigator built like the application's, in a parent that
// records the selection notifications.
#include "ExtCmdManager.h"
#include "ExtPageNavigatorWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
typedef CExtPageNavigatorWnd Nav;

// Fixed metrics, so the geometry does not depend on the installed theme.
class CTestNavigator : public CExtPageNavigatorWnd
{
public:
    int GetCaptionHeight() const override { return 24; }
    int GetItemPaneCaptionHeight() const override { return 19; }
    int GetSplitterHeight() const override { return (m_nSplitterFlags & 0x01) != 0 ? 6 : 0; }
};

struct Notification
{
    int phase, oldIndex, newIndex;
    bool operator==(const Notification& o) const
    {
        return phase == o.phase && oldIndex == o.oldIndex && newIndex == o.newIndex;
    }
};

class CRecordingParent : public CWnd
{
public:
    std::vector<Notification> m_seen;
    LRESULT m_vetoFirstPhase = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == Nav::g_nMsgSelectionNotification)
        {
            const Nav::SELECTION_NOTIFICATION* rec = (const Nav::SELECTION_NOTIFICATION*)wParam;
            m_seen.push_back({rec->nPhase, rec->nOldIndex, rec->nNewIndex});
            return rec->nPhase == 0 ? m_vetoFirstPhase : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The window's own visibility bit: the test parent stays hidden, since
// showing top-level windows is slow under the test display.
bool Shown(HWND h)
{
    return (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

HWND MakePane(HWND parent)
{
    return ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, NULL,
                            ::GetModuleHandle(NULL), NULL);
}

CRect PaneRectInNavigator(const Nav& nav, HWND pane)
{
    CRect rc;
    ::GetWindowRect(pane, &rc);
    ::MapWindowPoints(NULL, nav.m_hWnd, (POINT*)&rc, 2);
    return rc;
}

class PageNavigator : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("nav parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 400, 700), NULL, 0));
    }
    void TearDown() override
    {
        m_nav.reset();
        m_parent.DestroyWindow();
    }

    void MakeNavigator(int width, int height)
    {
        m_nav.reset(new CTestNavigator);
        ASSERT_TRUE(m_nav->Create(&m_parent, CRect(0, 0, width, height)));
    }

    // The application's four items and their panes; the configuration
    // button hidden.
    void BuildLikeTheApplication(int width = 230, int height = 600)
    {
        MakeNavigator(width, height);
        m_nav->SetConfigItemVisible(false, false);
        const struct
        {
            const wchar_t* caption;
            std::vector<int> heights;
        } items[] = {
            {L"Report", {-1}},
            {L"Trip Details", {210, -1, 96}},
            {L"Customer List", {-1, 80}},
            {L"User Profile", {-1, 75}},
        };
        for (const auto& it : items)
        {
            Nav::PAGE_ITEM_INFO* item = m_nav->ItemInsert(-1, it.caption);
            std::vector<HWND> panes;
            for (int h : it.heights)
            {
                HWND pane = MakePane(m_parent.m_hWnd);
                panes.push_back(pane);
                item->PaneInsert(pane, -1, _T(""), h);
            }
            m_panes.push_back(panes);
        }
    }

    CRecordingParent m_parent;
    std::unique_ptr<CTestNavigator> m_nav;
    std::vector<std::vector<HWND>> m_panes;
};

TEST_F(PageNavigator, LargeButtonsAppearOnlyWhenThePaneAreaKeepsItsMinimum)
{
    // Below the client height bottom row (32) + splitter (6) + 200 + 32 no
    // large button fits; each further 32 pixels allow one more.
    const struct
    {
        int height, requested, expected;
    } cases[] = {
        {269, 4, 0}, {270, 4, 1}, {301, 4, 1}, {302, 4, 2}, {600, 4, 4}, {600, 2, 2}, {600, 0, 0}, {600, -3, 0},
    };
    for (const auto& c : cases)
    {
        BuildLikeTheApplication(230, c.height);
        m_nav->SetItemsExpandedCount(c.requested);
        EXPECT_EQ(c.expected, m_nav->ItemGetExpandedCount()) << c.height << " " << c.requested;
        // Large buttons are the first visible items, stacked above the
        // bottom row with one pixel of overlap.
        const CRect& area = m_nav->GetExpandedAreaRect();
        EXPECT_EQ(c.height - 32 - 32 * c.expected, area.top);
        for (int k = 0; k < c.expected; ++k)
            EXPECT_EQ(CRect(0, area.top + 32 * k, 230, area.top + 32 * (k + 1) + 1),
                      m_nav->GetItemByIndex(k)->m_rcButton);
        EXPECT_EQ(4, m_nav->ItemGetShownCount());
        m_nav.reset();
    }
}

TEST_F(PageNavigator, SmallButtonsFitTheInnerWidthAndEndWithTheConfigButton)
{
    // Inner width 228: ten 22-pixel buttons, or nine and the config button.
    const struct
    {
        bool config;
        int items, shown;
    } cases[] = {{false, 12, 10}, {true, 12, 9}, {false, 4, 4}, {true, 4, 4}};
    for (const auto& c : cases)
    {
        MakeNavigator(230, 400);
        m_nav->SetConfigItemVisible(c.config, false);
        for (int i = 0; i < c.items; ++i)
            m_nav->ItemInsert(-1, _T("x"));
        EXPECT_EQ(c.shown, m_nav->ItemGetShownCount()) << c.items << " " << c.config;
        const int rowTop = 400 - 32;
        const int cfg = c.config ? 1 : 0;
        // Right-aligned, shifted one pixel left and down.
        for (int j = 0; j < c.shown; ++j)
            EXPECT_EQ(CRect(230 - (cfg + c.shown - j) * 22 - 1, rowTop + 1, 230 - (cfg + c.shown - j - 1) * 22 - 1,
                            rowTop + 31),
                      m_nav->GetItemByIndex(j)->m_rcButton);
        for (int j = c.shown; j < c.items; ++j)
            EXPECT_TRUE(m_nav->GetItemByIndex(j)->m_rcButton.IsRectEmpty());
        const CRect config = c.config ? CRect(207, rowTop + 1, 229, rowTop + 31) : CRect(0, 0, 0, 0);
        EXPECT_EQ(config, m_nav->GetConfigItem()->m_rcButton);
        m_nav.reset();
    }
}

TEST_F(PageNavigator, PanesAreFixedFillingOrClippedByTheArea)
{
    // Pane area: below the 24-pixel caption inside the 1-pixel border, above
    // the splitter (6) and the bottom row (32).
    const struct
    {
        int height;
        int item;
        std::vector<CRect> expected;
    } cases[] = {
        {600, 0, {CRect(1, 25, 229, 562)}},
        {600, 1, {CRect(1, 25, 229, 235), CRect(1, 235, 229, 466), CRect(1, 466, 229, 562)}},
        {600, 2, {CRect(1, 25, 229, 482), CRect(1, 482, 229, 562)}},
        // 237 pixels: the first keeps 210, the last is clipped, the filling
        // pane is left nothing.
        {300, 1, {CRect(1, 25, 229, 235), CRect(0, 0, 0, 0), CRect(1, 235, 229, 262)}},
    };
    for (const auto& c : cases)
    {
        BuildLikeTheApplication(230, c.height);
        ASSERT_TRUE(m_nav->SelectItem(c.item));
        Nav::PAGE_ITEM_INFO* item = m_nav->GetItemByIndex(c.item);
        ASSERT_EQ((int)c.expected.size(), item->PaneGetCount());
        for (int i = 0; i < item->PaneGetCount(); ++i)
        {
            EXPECT_EQ(c.expected[i], item->PaneGet(i)->m_rcWindow) << c.height << " item " << c.item << " pane " << i;
            if (!c.expected[i].IsRectEmpty())
            {
                EXPECT_EQ(c.expected[i], PaneRectInNavigator(*m_nav, m_panes[c.item][i]));
            }
        }
        m_nav.reset();
        m_panes.clear();
    }
}

TEST_F(PageNavigator, CaptionedPanesCollapseToTheirCaptionBand)
{
    MakeNavigator(230, 600);
    Nav::PAGE_ITEM_INFO* item = m_nav->ItemInsert(-1, _T("One"));
    HWND top = MakePane(m_parent.m_hWnd), fill = MakePane(m_parent.m_hWnd), bottom = MakePane(m_parent.m_hWnd);
    Nav::ITEM_PANE_INFO* a = item->PaneInsert(top, -1, _T("Top"), 100);
    Nav::ITEM_PANE_INFO* b = item->PaneInsert(fill, -1, _T("Fill"), -1);
    Nav::ITEM_PANE_INFO* c = item->PaneInsert(bottom, -1, _T("Bottom"), 80);
    // Pane area 25..562: no large buttons.
    const int areaBottom = 600 - 32 - 6;
    EXPECT_EQ(CRect(1, 25, 229, 44), a->m_rcCaption);
    EXPECT_EQ(CRect(1, 44, 229, 125), a->m_rcWindow);
    EXPECT_EQ(CRect(1, areaBottom - 80, 229, areaBottom - 61), c->m_rcCaption);
    EXPECT_EQ(CRect(1, 125, 229, 144), b->m_rcCaption);
    EXPECT_EQ(CRect(1, 144, 229, areaBottom - 80), b->m_rcWindow);

    ASSERT_TRUE(a->Expand(2));
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_FALSE(Shown(top));
    EXPECT_TRUE(a->m_rcWindow.IsRectEmpty());
    EXPECT_EQ(CRect(1, 44, 229, 63), b->m_rcCaption);
    ASSERT_TRUE(a->Expand(2));
    EXPECT_TRUE(Shown(top));
    EXPECT_EQ(CRect(1, 44, 229, 125), a->m_rcWindow);

    EXPECT_FALSE(a->Expand(3));
    Nav::ITEM_PANE_INFO* dead = item->PaneInsert(NULL, -1, _T("No window"), 20);
    EXPECT_FALSE(dead->Expand(1));
}

TEST_F(PageNavigator, RawIndexZeroIsTheConfigurationItem)
{
    MakeNavigator(230, 400);
    EXPECT_EQ(0, m_nav->ItemGetCount());
    EXPECT_EQ(-1, m_nav->GetSelectedItemIndex());
    EXPECT_EQ(NULL, m_nav->GetItemByIndex(0));
    ASSERT_NE(nullptr, m_nav->GetConfigItem());
    EXPECT_TRUE(m_nav->GetConfigItem()->IsConfigItem());
    EXPECT_EQ(CString(_T("Configure buttons")), m_nav->GetConfigItem()->m_strTooltip);

    m_nav->ItemInsert(-1, _T("Report\nfirst line only"));
    m_nav->ItemInsert(0, _T("Front"));
    EXPECT_EQ(CString(_T("Front")), m_nav->GetItemByIndex(0)->GetText());
    EXPECT_EQ(CString(_T("Report")), m_nav->GetItemByIndex(1)->GetText());
    EXPECT_EQ(1, m_nav->GetSelectedItemIndex());
    EXPECT_TRUE(m_nav->GetItem(0)->IsConfigItem());
    EXPECT_FALSE(m_nav->ItemRemove(5));
}

TEST_F(PageNavigator, SelectionIsAnnouncedBeforeAndAfter)
{
    BuildLikeTheApplication();
    // The first item inserted was selected, announced in both phases.
    ASSERT_GE(m_parent.m_seen.size(), 2u);
    EXPECT_EQ((Notification{0, -1, 0}), m_parent.m_seen[0]);
    EXPECT_EQ((Notification{1, -1, 0}), m_parent.m_seen[1]);
    EXPECT_EQ(2u, m_parent.m_seen.size());
    EXPECT_EQ(0, m_nav->GetSelectedItemIndex());

    m_parent.m_seen.clear();
    ASSERT_TRUE(m_nav->SelectItem(2));
    EXPECT_EQ((std::vector<Notification>{{0, 0, 2}, {1, 0, 2}}), m_parent.m_seen);
    EXPECT_FALSE(Shown(m_panes[0][0]));
    for (HWND pane : m_panes[2])
        EXPECT_TRUE(Shown(pane));

    // A veto in the first phase keeps the old item and its panes.
    m_parent.m_seen.clear();
    m_parent.m_vetoFirstPhase = -1;
    EXPECT_FALSE(m_nav->SelectItem(1));
    EXPECT_EQ((std::vector<Notification>{{0, 2, 1}}), m_parent.m_seen);
    EXPECT_EQ(2, m_nav->GetSelectedItemIndex());
    for (HWND pane : m_panes[2])
        EXPECT_TRUE(Shown(pane));
    for (HWND pane : m_panes[1])
        EXPECT_FALSE(Shown(pane));
}

TEST_F(PageNavigator, SelectItemTakesApplicationIndicesOrMinusOne)
{
    BuildLikeTheApplication();
    const struct
    {
        int index;
        bool accepted;
        int selected;
    } cases[] = {
        {-2, false, 0},
        {5, false, 0},
        {3, true, 3},
        {-1, true, -1},
        {1, true, 1},
        // Raw count - 1 is accepted but has no raw item: nothing selected.
        {4, true, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.accepted, m_nav->SelectItem(c.index)) << c.index;
        EXPECT_EQ(c.selected, m_nav->GetSelectedItemIndex()) << c.index;
    }
}

TEST_F(PageNavigator, NotificationsGoToTheTargetWithTheCookie)
{
    CRecordingParent target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), _T("target"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    BuildLikeTheApplication();
    m_nav->SetNotifyTarget(target.m_hWnd);
    m_parent.m_seen.clear();
    ASSERT_TRUE(m_nav->SelectItem(3));
    EXPECT_TRUE(m_parent.m_seen.empty());
    EXPECT_EQ((std::vector<Notification>{{0, 0, 3}, {1, 0, 3}}), target.m_seen);
    target.DestroyWindow();
    // A dead target: back to the parent.
    ASSERT_TRUE(m_nav->SelectItem(0));
    EXPECT_EQ(2u, m_parent.m_seen.size());
}

TEST_F(PageNavigator, ResetRestoresInsertionOrderAndDefaultVisibility)
{
    BuildLikeTheApplication();
    ASSERT_TRUE(m_nav->ItemMove(0, 3, false));
    ASSERT_TRUE(m_nav->ItemMove(0, 2, false));
    EXPECT_FALSE(m_nav->ItemMove(1, 1, false));
    EXPECT_FALSE(m_nav->ItemMove(0, 4, false));
    m_nav->GetItemByIndex(1)->SetVisible(false);
    m_nav->GetItemByIndex(2)->SetVisible(false, true);
    EXPECT_EQ(2, m_nav->ItemGetVisibleCount());
    m_nav->ItemsReset();
    const wchar_t* order[] = {L"Report", L"Trip Details", L"Customer List", L"User Profile"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CString(order[i]), m_nav->GetItemByIndex(i)->GetText()) << i;
    // The item hidden with its default stays hidden.
    EXPECT_EQ(3, m_nav->ItemGetVisibleCount());
}

TEST_F(PageNavigator, HitTestFindsBandsAndButtons)
{
    BuildLikeTheApplication(230, 400);
    m_nav->SetItemsExpandedCount(1);
    ASSERT_EQ(1, m_nav->ItemGetExpandedCount());
    // Caption 1..25, pane area 25..330, splitter 330..336, large button
    // 336..369, bottom row 368..400.
    const struct
    {
        CPoint pt;
        int hit;
        int item; // application index, -1 none
    } cases[] = {
        {CPoint(10, 10), 2, -1},  {CPoint(10, 100), 1, 0},  {CPoint(10, 332), 5, -1}, {CPoint(10, 340), 4, 0},
        {CPoint(220, 380), 3, 3}, {CPoint(10, 380), 3, -1}, {CPoint(300, 10), 0, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.hit, m_nav->HitTest(c.pt)) << c.pt.x << "," << c.pt.y;
        Nav::PAGE_ITEM_INFO* item = m_nav->HitTestItem(c.pt);
        EXPECT_EQ(c.item < 0 ? NULL : m_nav->GetItemByIndex(c.item), item) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(PageNavigator, EveryLiveNavigatorHasItsOwnProfile)
{
    MakeNavigator(230, 400);
    CTestNavigator other;
    ASSERT_TRUE(other.Create(&m_parent, CRect(0, 0, 100, 100)));
    CString first = m_nav->GetProfileName(), second = other.GetProfileName();
    EXPECT_EQ(0, first.Find(_T("PageNavigator-")));
    EXPECT_NE(first, second);
    EXPECT_NE(nullptr, g_CmdManagerHolder->GetProfile(first));
    EXPECT_STREQ(first, g_CmdManagerHolder->GetProfileNameForWnd(m_nav->m_hWnd));
    m_nav->DestroyWindow();
    EXPECT_EQ(nullptr, g_CmdManagerHolder->GetProfile(first));
    EXPECT_NE(nullptr, g_CmdManagerHolder->GetProfile(second));
}

TEST_F(PageNavigator, APaneOfAnItemNotSelectedStaysHiddenWhenExpanded)
{
    BuildLikeTheApplication();
    Nav::ITEM_PANE_INFO* pane = m_nav->GetItemByIndex(1)->PaneGet(0);
    ASSERT_TRUE(pane->Expand(0));
    ASSERT_TRUE(pane->Expand(1));
    EXPECT_FALSE(Shown(m_panes[1][0]));
    EXPECT_TRUE(Shown(m_panes[0][0]));
}
} // namespace
