// The navigation pane's items, panes, selection and geometry, on real
// windows: a navigator built like the application's, in a parent that
// records the selection notifications.
#include "ExtCmdManager.h"
#include "menus/PopupMenuSite.h"
#include "ExtPageNavigatorWnd.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks the navigator from the outside in: layout and selection first, then painting, mouse input
// and menus, and last the state kept in the registry. The fixtures build on one another: a base
// creates the recording parent and the navigator, one derived fixture installs a theme that logs
// its paint calls, another adds a clean registry key. Fixed metrics make the expected rectangles
// plain arithmetic. Panes are created as children of the parent and handed to items. Tests that
// loop over cases build a new navigator for a case where the previous layout would matter.
typedef CExtPageNavigatorWnd Nav;

// Fixed metrics, so the geometry does not depend on the installed theme.
class CTestNavigator : public CExtPageNavigatorWnd
{
public:
    int GetCaptionHeight() const override { return 24; }
    int GetItemPaneCaptionHeight() const override { return 19; }
    // Bit 0x01 of the flags switches the splitter on; without it the band takes no height. The
    // metrics used by the tests are 24 for the caption, 19 for a pane caption and 6 here.
    int GetSplitterHeight() const override { return (m_nSplitterFlags & 0x01) != 0 ? 6 : 0; }
};

struct Notification
{
    // Phase 0 comes before the switch and phase 1 after it. An index of -1 means no item.
    int phase, oldIndex, newIndex;
    bool operator==(const Notification& o) const
    {
        return phase == o.phase && oldIndex == o.oldIndex && newIndex == o.newIndex;
    }
};

// Stands in for the application's window and for a separate notification target. It copies the
// three numbers out of the record, so the list stays usable after the message returns.
class CRecordingParent : public CWnd
{
public:
    std::vector<Notification> m_seen;
    // The answer to phase 0; any answer to phase 1 is fixed at 0. The veto test sets it to -1 to
    // refuse the switch.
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

// The pane starts with WS_VISIBLE set, so a pane found without it must have been hidden by the
// navigator.
HWND MakePane(HWND parent)
{
    return ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, NULL,
                            ::GetModuleHandle(NULL), NULL);
}

// Gives the pane window's real position in navigator coordinates, to compare with the rectangle
// the layout stored. Mapping both corners as two points goes through the screen, so it does not
// matter which window is the pane's parent.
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
    // The navigator is deleted while its parent window still exists.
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
        // MakeNavigator replaces any navigator left from an earlier case, but m_panes is not
        // cleared here. A test that indexes m_panes after building twice has to clear it first.
        MakeNavigator(width, height);
        m_nav->SetConfigItemVisible(false, false);
        const struct
        {
            const wchar_t* caption;
            // -1 marks a filling pane; other values are fixed heights in pixels.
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
            // Kept by item and pane, so m_panes[1][2] is the third pane of the second item.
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
        // 32 + 6 + 200 + 32 is 270, so 269 gives none, 270 one and 302 two. The request is an
        // upper limit: at 600 all four fit but a request of 2 gives 2, and -3 counts as 0.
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
        // With a height of 600 and four large buttons the area starts at 600 - 32 - 128 = 440.
        EXPECT_EQ(c.height - 32 - 32 * c.expected, area.top);
        for (int k = 0; k < c.expected; ++k)
            EXPECT_EQ(CRect(0, area.top + 32 * k, 230, area.top + 32 * (k + 1) + 1),
                      m_nav->GetItemByIndex(k)->m_rcButton);
        // The shown count takes in large and small buttons alike, so it stays at 4 however the
        // items are divided between them.
        EXPECT_EQ(4, m_nav->ItemGetShownCount());
        m_nav.reset();
    }
}

TEST_F(PageNavigator, SmallButtonsFitTheInnerWidthAndEndWithTheConfigButton)
{
    // Inner width 228: ten 22-pixel buttons, or nine and the config button.
    const struct
    {
        // 228 / 22 leaves room for 10 whole buttons. The configuration button uses up one of these
        // places, which leaves 9 for items.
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
        // The configuration button holds the rightmost place and pushes the items one place left.
        // With nine items shown, the last one (j = 8) spans 230 - 44 - 1 = 185 to 207, and the
        // configuration button follows from 207 to 229.
        const int cfg = c.config ? 1 : 0;
        // Right-aligned, shifted one pixel left and down.
        for (int j = 0; j < c.shown; ++j)
            EXPECT_EQ(CRect(230 - (cfg + c.shown - j) * 22 - 1, rowTop + 1, 230 - (cfg + c.shown - j - 1) * 22 - 1,
                            rowTop + 31),
                      m_nav->GetItemByIndex(j)->m_rcButton);
        // Items that found no room are still in the list but have an empty rectangle, so no point
        // can hit them.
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
        // At a height of 600 the area runs from 25 to 562, 537 pixels. The second item's fixed
        // panes take 210 + 96, which leaves 231 for the filling one: 235 to 466. At 300 the area
        // ends at 262, so after the first 210 pixels only 27 of the last pane's 96 remain.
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
            // A pane that got no room is checked by its stored rectangle alone, not by where its
            // window was left.
            if (!c.expected[i].IsRectEmpty())
            {
                EXPECT_EQ(c.expected[i], PaneRectInNavigator(*m_nav, m_panes[c.item][i]));
            }
        }
        m_nav.reset();
        // The next case indexes m_panes from 0 again and must not find the handles of this case.
        m_panes.clear();
    }
}

TEST_F(PageNavigator, CaptionedPanesCollapseToTheirCaptionBand)
{
    MakeNavigator(230, 600);
    Nav::PAGE_ITEM_INFO* item = m_nav->ItemInsert(-1, _T("One"));
    HWND top = MakePane(m_parent.m_hWnd), fill = MakePane(m_parent.m_hWnd), bottom = MakePane(m_parent.m_hWnd);
    // The height given for a pane includes its caption: 100 pixels are 19 of caption, 25 to 44,
    // and 81 of window, 44 to 125.
    Nav::ITEM_PANE_INFO* a = item->PaneInsert(top, -1, _T("Top"), 100);
    Nav::ITEM_PANE_INFO* b = item->PaneInsert(fill, -1, _T("Fill"), -1);
    Nav::ITEM_PANE_INFO* c = item->PaneInsert(bottom, -1, _T("Bottom"), 80);
    // Pane area 25..562: no large buttons.
    const int areaBottom = 600 - 32 - 6;
    // Fixed panes are laid from both ends: the last one hangs from the area's bottom at 562, so
    // its caption starts at 482. The filling pane takes what is between, its own caption included.
    EXPECT_EQ(CRect(1, 25, 229, 44), a->m_rcCaption);
    EXPECT_EQ(CRect(1, 44, 229, 125), a->m_rcWindow);
    EXPECT_EQ(CRect(1, areaBottom - 80, 229, areaBottom - 61), c->m_rcCaption);
    EXPECT_EQ(CRect(1, 125, 229, 144), b->m_rcCaption);
    EXPECT_EQ(CRect(1, 144, 229, areaBottom - 80), b->m_rcWindow);

    // An argument of 2 toggles, 0 collapses and 1 expands. Other values, such as the 3 below, are
    // refused.
    ASSERT_TRUE(a->Expand(2));
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_FALSE(Shown(top));
    EXPECT_TRUE(a->m_rcWindow.IsRectEmpty());
    // The collapsed pane keeps its 19-pixel caption, so the filling pane moves up from 125 to 44
    // and gains the difference.
    EXPECT_EQ(CRect(1, 44, 229, 63), b->m_rcCaption);
    ASSERT_TRUE(a->Expand(2));
    EXPECT_TRUE(Shown(top));
    EXPECT_EQ(CRect(1, 44, 229, 125), a->m_rcWindow);

    EXPECT_FALSE(a->Expand(3));
    // A pane without a window can be inserted, but there is nothing to show, so expanding it
    // fails.
    Nav::ITEM_PANE_INFO* dead = item->PaneInsert(NULL, -1, _T("No window"), 20);
    EXPECT_FALSE(dead->Expand(1));
}

TEST_F(PageNavigator, RawIndexZeroIsTheConfigurationItem)
{
    MakeNavigator(230, 400);
    // The application's indices leave out the configuration item, so a new navigator counts 0
    // although raw index 0 is already taken. Application index i is raw index i + 1.
    EXPECT_EQ(0, m_nav->ItemGetCount());
    EXPECT_EQ(-1, m_nav->GetSelectedItemIndex());
    EXPECT_EQ(NULL, m_nav->GetItemByIndex(0));
    ASSERT_NE(nullptr, m_nav->GetConfigItem());
    EXPECT_TRUE(m_nav->GetConfigItem()->IsConfigItem());
    EXPECT_EQ(CString(_T("Configure buttons")), m_nav->GetConfigItem()->m_strTooltip);

    m_nav->ItemInsert(-1, _T("Report\nfirst line only"));
    // Inserting at 0 puts the item ahead of the other items but still behind the configuration
    // item. The selection stays with its item, so the selected index goes from 0 to 1.
    m_nav->ItemInsert(0, _T("Front"));
    EXPECT_EQ(CString(_T("Front")), m_nav->GetItemByIndex(0)->GetText());
    // GetText stops at the line break, so the second line of the caption is left out.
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
    // Exactly two: the later inserts select nothing and so announce nothing.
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
    // After the refusal no phase 1 follows, so a listener cannot take phase 0 alone as proof that
    // the selection changed.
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
        // The cases build on each other, so their order matters. The two refused indices leave
        // item 0 selected from the setup, and index 4 at the end clears the selection that index 1
        // made. With four items the raw count is 5, which makes 4 the highest accepted index.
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
    // Building the navigator already announced the first item to the parent, so its list is
    // emptied before the target is tested.
    m_parent.m_seen.clear();
    ASSERT_TRUE(m_nav->SelectItem(3));
    EXPECT_TRUE(m_parent.m_seen.empty());
    EXPECT_EQ((std::vector<Notification>{{0, 0, 3}, {1, 0, 3}}), target.m_seen);
    target.DestroyWindow();
    // A dead target: back to the parent.
    ASSERT_TRUE(m_nav->SelectItem(0));
    // Both phases arrive at the parent again. The navigator still holds the old handle, so the
    // switch back depends on noticing that the window is gone.
    EXPECT_EQ(2u, m_parent.m_seen.size());
}

TEST_F(PageNavigator, ResetRestoresInsertionOrderAndDefaultVisibility)
{
    BuildLikeTheApplication();
    ASSERT_TRUE(m_nav->ItemMove(0, 3, false));
    ASSERT_TRUE(m_nav->ItemMove(0, 2, false));
    // Moving an item to its own place fails, and so does a destination equal to the item count:
    // valid indices run from 0 to 3.
    EXPECT_FALSE(m_nav->ItemMove(1, 1, false));
    EXPECT_FALSE(m_nav->ItemMove(0, 4, false));
    m_nav->GetItemByIndex(1)->SetVisible(false);
    // The second argument also changes the default, so the reset hides this item again. The item
    // hidden on the line before keeps its visible default and comes back, which takes the count
    // from 2 to 3.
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
        // The expected codes are 0 outside, 1 pane area, 2 caption, 3 bottom row, 4 large button
        // and 5 splitter.
        int hit;
        int item; // application index, -1 none
    } cases[] = {
        {CPoint(10, 10), 2, -1},  {CPoint(10, 100), 1, 0},  {CPoint(10, 332), 5, -1}, {CPoint(10, 340), 4, 0},
        {CPoint(220, 380), 3, 3}, {CPoint(10, 380), 3, -1}, {CPoint(300, 10), 0, -1},
    };
    // A point in the pane area yields the selected item, here item 0. In the bottom row the three
    // small buttons are right-aligned: 220 falls in the last one, 207 to 229, while 10 is in the
    // row but on no button, so the code is 3 without an item.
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
    // Two navigators alive at once must not share a profile, since the command manager finds a
    // profile by its name.
    CTestNavigator other;
    ASSERT_TRUE(other.Create(&m_parent, CRect(0, 0, 100, 100)));
    CString first = m_nav->GetProfileName(), second = other.GetProfileName();
    EXPECT_EQ(0, first.Find(_T("PageNavigator-")));
    EXPECT_NE(first, second);
    EXPECT_NE(nullptr, g_CmdManagerHolder->GetProfile(first));
    EXPECT_STREQ(first, g_CmdManagerHolder->GetProfileNameForWnd(m_nav->m_hWnd));
    m_nav->DestroyWindow();
    // Destroying the window removes its own profile and leaves the other navigator's in place.
    EXPECT_EQ(nullptr, g_CmdManagerHolder->GetProfile(first));
    EXPECT_NE(nullptr, g_CmdManagerHolder->GetProfile(second));
}

TEST_F(PageNavigator, APaneOfAnItemNotSelectedStaysHiddenWhenExpanded)
{
    BuildLikeTheApplication();
    Nav::ITEM_PANE_INFO* pane = m_nav->GetItemByIndex(1)->PaneGet(0);
    // Collapsing first makes the following expand a real change. It must set the pane's state
    // without showing a window that belongs to an item not selected.
    ASSERT_TRUE(pane->Expand(0));
    ASSERT_TRUE(pane->Expand(1));
    EXPECT_FALSE(Shown(m_panes[1][0]));
    EXPECT_TRUE(Shown(m_panes[0][0]));
}

// The theme's item height and spacing are other metrics, asked by no window.
TEST(NavigatorMetrics, PaneCaptionAndSplitterHeightsComeFromTheTheme)
{
    // The item height and spacing are set to values that would stand out if one of them were used
    // in place of the two heights tested.
    struct Theme : CExtPaintManager
    {
        int GetPageNavigatorPaneCaptionHeight() override { return 23; }
        int GetPageNavigatorSplitterHeight() override { return 9; }
        int GetPageNavigatorItemHeight() override { return 40; }
        int GetPageNavigatorSpacing() override { return 41; }
    };
    g_PaintManagerHolder.InstallPaintManager(new Theme);
    // No window is created: the heights can be asked from the object alone.
    Nav nav;
    EXPECT_EQ(23, nav.GetItemPaneCaptionHeight());
    EXPECT_EQ(9, nav.GetSplitterHeight());
    nav.m_nSplitterFlags = 0;
    EXPECT_EQ(0, nav.GetSplitterHeight());
    // The manager is global, so a plain one is put back. Otherwise later tests would be laid out
    // with this theme's heights.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}
} // namespace

// ---------------------------------------------------------------------------
// Painting, input, menus and saved state

namespace
{
// Records the navigator operations of the theme in call order.
class CRecordingTheme : public CExtPaintManager
{
public:
    std::vector<std::string> m_calls;
    // Makes one line per call: operation, rectangle, text if there is one, then two flags written
    // as digits. A large button with its text and the first flag set becomes "large 0,536,230,569
    // Report 10". A negative a leaves the digits out.
    void Add(const char* op, const RECT& rc, const wchar_t* text = NULL, int a = -1, int b = -1)
    {
        CStringA line;
        line.Format("%s %d,%d,%d,%d", op, rc.left, rc.top, rc.right, rc.bottom);
        if (text != NULL && *text != 0)
            line += " " + CStringA(text);
        if (a >= 0)
            line.AppendFormat(" %d%d", a, b);
        m_calls.push_back((LPCSTR)line);
    }
    void PaintPageNavigatorBackground(CDC&, const RECT& rc, CWnd*) override { Add("background", rc); }
    void PaintPageNavigatorBorder(CDC&, const RECT& rc) override { Add("border", rc); }
    void PaintPageNavigatorItem(CDC&, const RECT& rc, const wchar_t* text, CExtCmdIcon*, bool large, bool pushed,
                                bool hot) override
    {
        // The first digit is pushed and the second is hot.
        Add(large ? "large" : "small", rc, text, pushed, hot);
    }
    void PaintPageNavigatorCaption(CDC&, const RECT& rc, const wchar_t* text) override { Add("caption", rc, text); }
    void PaintPageNavigatorPaneCaption(CDC&, const RECT& rc, const wchar_t* text, bool hot, bool pressed, bool,
                                       bool expanded, bool) override
    {
        // Hot and pressed share the first digit and expanded is the second, so an idle expanded
        // pane ends in 01.
        Add("pane", rc, text, hot || pressed, expanded);
    }
    void PaintPageNavigatorConfigGlyph(CDC&, const RECT& rc, bool pressed, bool hot) override
    {
        Add("config", rc, NULL, pressed, hot);
    }
    void PaintPageNavigatorSplitter(CDC&, const RECT& rc, bool enabled) override
    {
        // The second digit has no meaning for the splitter; it is there because Add writes both.
        Add("splitter", rc, NULL, enabled, 0);
    }
};

// Reads the menu the navigator left open, then closes it.
class COpenMenuReader
{
public:
    struct Item
    {
        UINT id;
        CString text;
        bool enabled, checked, popup, icon;
    };
    // The open menu's entries and those of its submenu. With more than one submenu the last one
    // read would replace the others.
    std::vector<Item> m_items, m_subItems;
    CPoint m_point;
    void Read()
    {
        m_items.clear();
        m_subItems.clear();
        // No open menu leaves both lists empty, which is how a test sees that nothing was shown.
        // m_point then keeps its earlier value.
        CExtPopupMenuWnd* menu = g_PopupMenuSite.GetTopMenu();
        if (menu == NULL)
            return;
        m_point = menu->m_ptRequested;
        m_items = Items(*menu);
        for (int i = 0; i < menu->GetItemCount(); ++i)
            if (CExtPopupMenuWnd* sub = menu->GetItemPopup(i))
                m_subItems = Items(*sub);
        // Position, entries and submenu are copied out before this, because the menu is not to be
        // used after tracking is cancelled.
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    static std::vector<Item> Items(CExtPopupMenuWnd& menu)
    {
        std::vector<Item> out;
        for (int i = 0; i < menu.GetItemCount(); ++i)
        {
            CExtPopupMenuWnd::MENUITEMDATA& item = *menu.m_items[i];
            CExtCmdIcon* icon = item.GetIcon();
            // An entry that opens a submenu is recorded with id 0, so it is told apart by its
            // popup flag.
            out.push_back({item.IsPopup() ? 0u : item.GetCmdID(), item.GetText(), item.IsEnabled(),
                           (item.m_nState2 & CExtPopupMenuWnd::MENUITEMDATA::kChecked) != 0, item.IsPopup(),
                           icon != NULL && !icon->IsEmpty()});
        }
        return out;
    }
};

class NavigatorInput : public PageNavigator
{
protected:
    void SetUp() override
    {
        PageNavigator::SetUp();
        // The fixture keeps a plain pointer to read the log and never deletes the theme. It is
        // installed before a test builds its navigator, so the layout and painting go through it.
        m_theme = new CRecordingTheme;
        g_PaintManagerHolder.InstallPaintManager(m_theme);
    }
    void TearDown() override
    {
        // The menu is closed while the navigator that opened it still exists. The theme is
        // replaced last, after the windows that paint with it are gone; m_theme is not to be used
        // from then on.
        CExtPopupMenuWnd::CancelMenuTracking();
        PageNavigator::TearDown();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    }
    // A press and a release at the same point. Button 1 is the left one and 2 the right one.
    void Click(CPoint pt, int button = 1)
    {
        m_nav->OnNavigatorMouseClick(pt, true, button, 0);
        m_nav->OnNavigatorMouseClick(pt, false, button, 0);
    }
    CRecordingTheme* m_theme = nullptr;
    COpenMenuReader m_openMenu;
};

CPoint Center(const CRect& rc)
{
    return rc.CenterPoint();
}
} // namespace

TEST_F(NavigatorInput, PaintingCallsTheThemeInItsOrder)
{
    BuildLikeTheApplication(230, 600);
    m_nav->SetConfigItemVisible(true, false);
    // The caption is written straight into the pane, so it must be in place before the calls below
    // lay the navigator out again. That layout then sets aside the 19-pixel band from 25 to 44.
    m_nav->GetItemByIndex(0)->PaneGet(0)->m_strCaption = _T("Pane");
    m_nav->SetItemsExpandedCount(1);
    m_nav->SelectItem(0);
    CClientDC dc(m_nav.get());
    // Building and selecting may paint too, so the log is emptied to hold the calls of DoPaint
    // alone.
    m_theme->m_calls.clear();
    m_nav->DoPaint(dc, m_nav->GetClientRectCached());
    // The order matters as much as the rectangles, since what is painted later covers what came
    // before. The large entry without text is the bottom row's background, drawn before the small
    // buttons on it. Report ends in 10 because the selected item is painted pushed.
    const std::vector<std::string> expected = {
        "background 0,0,230,600",
        "border 0,0,230,600",
        "pane 1,25,229,44 Pane 01",
        "caption 1,1,229,25 Report",
        "large 0,568,230,600 00",
        // Raw order: the configuration item (raw 0) first, though drawn last in the row.
        "small 207,569,229,599 00",
        "config 207,569,229,599 00",
        "small 141,569,163,599 Trip Details 00",
        "small 163,569,185,599 Customer List 00",
        "small 185,569,207,599 User Profile 00",
        "large 0,536,230,569 Report 10",
        "splitter 1,530,229,536 10",
    };
    EXPECT_EQ(expected, m_theme->m_calls);
}

TEST_F(NavigatorInput, SplitterDragAddsAnItemPerWholeButtonHeight)
{
    const struct
    {
        // A button is added or dropped once the pointer has gone a whole 32 pixels. Up 31 changes
        // nothing, up 70 is two whole steps and gives 1 + 2 = 3, and down 33 removes the one there
        // was.
        int moveBy; // negative: up
        int expanded;
    } cases[] = {{-31, 1}, {-32, 2}, {-70, 3}, {31, 1}, {33, 0}};
    for (const auto& c : cases)
    {
        BuildLikeTheApplication(230, 600);
        m_nav->SetItemsExpandedCount(1);
        // A copy, because the splitter moves with the layout during the drag while the distances
        // are measured from the press.
        const CRect splitter = m_nav->GetSplitterRect();
        const CPoint press(100, splitter.top);
        m_nav->OnNavigatorMouseClick(press, true, 1, 0);
        // Bit 0x10 is set while the splitter is being dragged and must be clear again after the
        // release.
        EXPECT_EQ(0x10, m_nav->m_nStateFlags & 0x10);
        m_nav->OnNavigatorMouseMove(CPoint(100, press.y + c.moveBy));
        m_nav->OnNavigatorMouseClick(CPoint(100, press.y + c.moveBy), false, 1, 0);
        EXPECT_EQ(c.expanded, m_nav->ItemGetExpandedCount()) << c.moveBy;
        EXPECT_EQ(0, m_nav->m_nStateFlags & 0x10);
    }
}

TEST_F(NavigatorInput, FewerButtonsAfterOverAskingLowersOnlyTheRequest)
{
    // Two large buttons fit above the 200-pixel pane area.
    BuildLikeTheApplication(230, 330);
    m_nav->SetItemsExpandedCount(4);
    ASSERT_EQ(2, m_nav->ItemGetExpandedCount());
    // 330 - 32 - 6 - 200 leaves 92 pixels, enough for two buttons. The request goes 3, 2, 1, 0, so
    // the first two commands change nothing on screen.
    const int shown[] = {2, 2, 1, 0};
    for (int expected : shown)
    {
        m_nav->SendMessage(WM_COMMAND, 30375);
        EXPECT_EQ(expected, m_nav->ItemGetExpandedCount()) << m_nav->GetItemsExpandedCountRequested();
    }
    // The opposite command adds one to the request, which is 0 by now.
    m_nav->SendMessage(WM_COMMAND, 30376);
    EXPECT_EQ(1, m_nav->ItemGetExpandedCount());
}

TEST_F(NavigatorInput, ClicksSelectItemsAndTogglePaneCaptions)
{
    BuildLikeTheApplication(230, 600);
    m_nav->SetItemsExpandedCount(2);
    m_nav->GetItemByIndex(1)->PaneGet(0)->m_strCaption = _T("Trip");
    // Writing the caption into the pane does not lay anything out, so the caption band has no
    // rectangle to click until this call.
    m_nav->UpdateLayout(false);
    // A press on one button released on another selects nothing.
    const CRect first = m_nav->GetItemByIndex(0)->m_rcButton, second = m_nav->GetItemByIndex(1)->m_rcButton;
    m_nav->OnNavigatorMouseClick(Center(first), true, 1, 0);
    m_nav->OnNavigatorMouseClick(Center(second), false, 1, 0);
    EXPECT_EQ(0, m_nav->GetSelectedItemIndex());
    // A release in the wrong place must also forget the pressed button, or a later release could
    // complete the click.
    EXPECT_EQ(nullptr, m_nav->GetPressedItem());
    Click(Center(second));
    EXPECT_EQ(1, m_nav->GetSelectedItemIndex());
    Click(Center(m_nav->GetItemByIndex(3)->m_rcButton));
    EXPECT_EQ(3, m_nav->GetSelectedItemIndex());
    m_nav->SelectItem(1);

    Nav::ITEM_PANE_INFO* pane = m_nav->GetItemByIndex(1)->PaneGet(0);
    const CPoint caption = Center(pane->m_rcCaption);
    m_nav->OnNavigatorMouseMove(caption);
    // Moving over the caption sets bit 0x01 alone: the pane is hot but not pressed.
    EXPECT_EQ(0x01, pane->m_nState);
    Click(caption);
    EXPECT_FALSE(pane->IsExpanded());
    // Released off the caption: no toggle, and nothing stays pressed.
    m_nav->OnNavigatorMouseClick(Center(pane->m_rcCaption), true, 1, 0);
    m_nav->OnNavigatorMouseClick(CPoint(100, 300), false, 1, 0);
    EXPECT_FALSE(pane->IsExpanded());
    EXPECT_EQ(nullptr, m_nav->GetPressedPane());
    Click(Center(pane->m_rcCaption));
    EXPECT_TRUE(pane->IsExpanded());
}

TEST_F(NavigatorInput, RightClickOffersTheOptionsDisabledWithoutItems)
{
    MakeNavigator(230, 600);
    m_nav->SetConfigItemVisible(false, false);
    for (int withItem = 0; withItem < 2; ++withItem)
    {
        if (withItem)
            m_nav->ItemInsert(-1, _T("Report"));
        // The menu opens on the release of the right button, so no press is needed before it.
        EXPECT_TRUE(m_nav->OnNavigatorMouseClick(CPoint(100, 100), false, 2, 0));
        m_openMenu.Read();
        ASSERT_EQ(1u, m_openMenu.m_items.size());
        EXPECT_EQ(30407u, m_openMenu.m_items[0].id);
        EXPECT_EQ(CString(_T("Na&vigation Pane Options...")), m_openMenu.m_items[0].text);
        // The options entry is there in both rounds and is enabled in the second, once there is an
        // item to arrange.
        EXPECT_EQ(withItem == 1, m_openMenu.m_items[0].enabled);
    }
    // A right press alone shows nothing.
    m_openMenu.m_items.clear();
    EXPECT_FALSE(m_nav->OnNavigatorMouseClick(CPoint(100, 100), true, 2, 0));
    m_openMenu.Read();
    EXPECT_TRUE(m_openMenu.m_items.empty());
}

TEST_F(NavigatorInput, ConfigurationMenuListsItemsAndHidesThemByCommand)
{
    // Room for two small buttons besides the configuration button.
    BuildLikeTheApplication(70, 600);
    m_nav->SetConfigItemVisible(true, true);
    m_nav->SelectItem(3);
    Nav::PAGE_ITEM_INFO* config = m_nav->GetConfigItem();
    Click(Center(config->m_rcButton));
    m_openMenu.Read();
    // The menu opens one pixel right of the button and half the button's width below its top. The
    // point is compared in screen coordinates.
    CPoint expectedAt(config->m_rcButton.right + 1, config->m_rcButton.top + config->m_rcButton.Width() / 2);
    m_nav->ClientToScreen(&expectedAt);
    EXPECT_EQ(expectedAt, m_openMenu.m_point);
    EXPECT_EQ(0, config->m_nFlags & 0x08);
    const auto& items = m_openMenu.m_items;
    ASSERT_EQ(7u, items.size());
    EXPECT_EQ(30376u, items[0].id);
    EXPECT_EQ(30375u, items[1].id);
    // There are no large buttons yet, so there is nothing to take away.
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(30407u, items[2].id);
    // Only the first two carry their built-in icons.
    EXPECT_TRUE(items[0].icon);
    EXPECT_TRUE(items[1].icon);
    EXPECT_FALSE(items[2].icon);
    EXPECT_TRUE(items[3].popup);
    EXPECT_EQ(CString(_T("&Add or Remove Buttons")), items[3].text);
    EXPECT_EQ(0u, items[4].id); // separator, then the two items without a button
    // The ids are given out in two runs. With four items, 1 to 4 select an item and 5 to 8 switch
    // its visibility. Items 2 and 3 have no button here and so appear as 3 and 4, the selected one
    // checked.
    EXPECT_EQ(3u, items[5].id);
    EXPECT_FALSE(items[5].checked);
    EXPECT_EQ(4u, items[6].id);
    EXPECT_TRUE(items[6].checked);
    ASSERT_EQ(4u, m_openMenu.m_subItems.size());
    for (UINT i = 0; i < 4; ++i)
    {
        EXPECT_EQ(5 + i, m_openMenu.m_subItems[i].id);
        EXPECT_TRUE(m_openMenu.m_subItems[i].checked);
    }
    EXPECT_EQ(CString(_T("Customer List")), m_openMenu.m_subItems[2].text);

    // Id 6 is the second of the visibility run, so it hides the item at index 1.
    m_nav->SendMessage(WM_COMMAND, 4 + 2);
    EXPECT_FALSE(m_nav->GetItemByIndex(1)->IsVisible());
    // As in the options dialog, the user's choice leaves the default alone, so the reset at the
    // end shows the item again.
    EXPECT_EQ(0x01, m_nav->GetItemByIndex(1)->m_nDefaultState & 0x01);
    // A click of a pane's control with the same id is no menu choice.
    m_nav->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), (LPARAM)m_panes[0][0]);
    EXPECT_EQ(3, m_nav->GetSelectedItemIndex());
    m_nav->SendMessage(WM_COMMAND, 3);
    EXPECT_EQ(2, m_nav->GetSelectedItemIndex());
    m_nav->ItemsReset(false);
    EXPECT_TRUE(m_nav->GetItemByIndex(1)->IsVisible());
}

// ---------------------------------------------------------------------------
// Saved state

namespace
{
const TCHAR kCompany[] = _T("ZvNavigatorTests");
// The tests read and write the values here directly, so the path must match the one the navigator
// makes from the names passed to SaveState and LoadState.
const TCHAR kStateKey[] = _T("Software\\ZvNavigatorTests\\Product\\Calvadi\\Nav");

std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    return std::vector<BYTE>(list.begin(), list.end());
}

// Creates the key if it is missing, so it also works right after DeleteStateKey. A failed
// assertion leaves this helper only; the calling test runs on.
void PutValue(LPCTSTR name, DWORD type, const std::vector<BYTE>& bytes)
{
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kStateKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL));
    ::RegSetValueEx(key, name, 0, type, bytes.data(), (DWORD)bytes.size());
    ::RegCloseKey(key);
}

std::vector<BYTE> GetValue(LPCTSTR name)
{
    BYTE buffer[256];
    DWORD size = sizeof(buffer);
    // Any registry type is accepted. A missing value, or one longer than the buffer, comes back as
    // an empty vector and so fails the comparison with the expected bytes.
    if (::RegGetValue(HKEY_CURRENT_USER, kStateKey, name, RRF_RT_ANY, NULL, buffer, &size) != ERROR_SUCCESS)
        return {};
    return std::vector<BYTE>(buffer, buffer + size);
}

void DeleteStateKey()
{
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\ZvNavigatorTests"));
}

// A two-byte count, low byte first, then four bytes for each item: 2 + 4 * 4 = 18 bytes for the
// original order 0, 1, 2, 3.
const std::vector<BYTE> kExampleOrder = Bytes({4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
// For each item one byte for its visibility, then one for each of its panes: 2 + 4 + 3 + 3 = 12
// bytes, here with everything visible and expanded.
const std::vector<BYTE> kExampleProps = Bytes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
} // namespace

class NavigatorState : public PageNavigator
{
protected:
    void SetUp() override
    {
        PageNavigator::SetUp();
        // Clears what an interrupted earlier run may have left, so a test starts without saved
        // values.
        DeleteStateKey();
        BuildLikeTheApplication();
    }
    void TearDown() override
    {
        DeleteStateKey();
        PageNavigator::TearDown();
    }
    // Caption initials in display order, RTCU for the items as built.
    CString Order() const
    {
        CString out;
        for (int i = 0; i < m_nav->ItemGetCount(); ++i)
            out += m_nav->GetItemByIndex(i)->m_strCaption.Left(1);
        return out;
    }
    bool Load() { return m_nav->LoadState(kCompany, _T("Product"), _T("Nav"), true); }
};

TEST_F(NavigatorState, SavedStateIsWrittenByteForByteAndReadsBack)
{
    m_nav->SetItemsExpandedCount(2);
    ASSERT_TRUE(m_nav->SaveState(kCompany, _T("Product"), _T("Nav")));
    EXPECT_EQ(kExampleOrder, GetValue(_T("ItemsOrder")));
    EXPECT_EQ(kExampleProps, GetValue(_T("ItemsProperties")));
    EXPECT_EQ(Bytes({2, 0, 0, 0}), GetValue(_T("ItemsExpandedCount")));

    // Reversed order, the third item hidden, one pane collapsed.
    PutValue(_T("ItemsOrder"), REG_BINARY, Bytes({4, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // These bytes follow the order just stored, not the order of insertion: U takes the first
    // three, C the next three, then T four and R two. The zero at offset 3 thus hides C, and the
    // one at offset 7 collapses T's first pane.
    PutValue(_T("ItemsProperties"), REG_BINARY, Bytes({1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}));
    PutValue(_T("ItemsExpandedCount"), REG_DWORD, Bytes({1, 0, 0, 0}));
    ASSERT_TRUE(Load());
    EXPECT_EQ(CString(_T("UCTR")), Order());
    EXPECT_EQ(1, m_nav->GetItemsExpandedCountRequested());
    EXPECT_FALSE(m_nav->GetItemByIndex(1)->IsVisible());
    // Loading sets the default together with the visibility, unlike hiding by menu or dialog.
    EXPECT_EQ(0, m_nav->GetItemByIndex(1)->m_nDefaultState & 0x01);
    EXPECT_FALSE(m_nav->GetItemByIndex(2)->PaneGet(0)->IsExpanded());
    // Loading numbers the items anew by the loaded order. That is why the save below writes 0, 1,
    // 2, 3 although the items now stand as UCTR.
    EXPECT_EQ(2, m_nav->GetItemByIndex(2)->m_nInsertionIndex);

    ASSERT_TRUE(m_nav->SaveState(kCompany, _T("Product"), _T("Nav")));
    EXPECT_EQ(kExampleOrder, GetValue(_T("ItemsOrder")));
    EXPECT_EQ(Bytes({1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}), GetValue(_T("ItemsProperties")));
}

TEST_F(NavigatorState, DamagedStateIsRefusedAndKeepsTheOrder)
{
    const struct
    {
        const char* what;
        DWORD countType;
        std::vector<BYTE> order, props;
        // The count is applied before the order is examined, so a damaged order still leaves the
        // stored 1 behind. A count of the wrong type ends the load earlier and the 0 set
        // beforehand remains.
        int expandedAfter; // -1: the count was not applied
    } cases[] = {
        {"wrong count", REG_DWORD, Bytes({3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}), kExampleProps, 1},
        {"value out of range", REG_DWORD, Bytes({4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}), kExampleProps,
         1},
        {"duplicate value", REG_DWORD, Bytes({4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}), kExampleProps, 1},
        {"truncated order", REG_DWORD, Bytes({4, 0, 0, 0, 0, 0, 1}), kExampleProps, 1},
        {"wrong count type", REG_BINARY, kExampleOrder, kExampleProps, -1},
    };
    for (const auto& c : cases)
    {
        DeleteStateKey();
        // A known starting value that differs from the stored 1, so it shows whether the count was
        // applied.
        m_nav->SetItemsExpandedCount(0);
        PutValue(_T("ItemsExpandedCount"), c.countType, Bytes({1, 0, 0, 0}));
        PutValue(_T("ItemsOrder"), REG_BINARY, c.order);
        PutValue(_T("ItemsProperties"), REG_BINARY, c.props);
        EXPECT_FALSE(Load()) << c.what;
        // The order is checked completely before items move, so even a list whose fault is in its
        // last entry leaves them in place.
        EXPECT_EQ(CString(_T("RTCU")), Order()) << c.what;
        EXPECT_EQ(c.expandedAfter < 0 ? 0 : c.expandedAfter, m_nav->GetItemsExpandedCountRequested()) << c.what;
    }
    // Too few property bytes: the items read before keep what they read.
    PutValue(_T("ItemsExpandedCount"), REG_DWORD, Bytes({0, 0, 0, 0}));
    PutValue(_T("ItemsOrder"), REG_BINARY, kExampleOrder);
    // Five bytes cover the first item and its pane, then the second item and two of its three
    // panes. The load fails there, but the leading 0 has already hidden the first item.
    PutValue(_T("ItemsProperties"), REG_BINARY, Bytes({0, 1, 1, 1, 1}));
    EXPECT_FALSE(Load());
    EXPECT_FALSE(m_nav->GetItemByIndex(0)->IsVisible());
    // A missing key fails as well.
    DeleteStateKey();
    EXPECT_FALSE(m_nav->LoadState(kCompany, _T("Product"), _T("Missing"), true));
    DeleteStateKey();
}
