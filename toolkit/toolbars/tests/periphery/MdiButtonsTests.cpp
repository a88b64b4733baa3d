// The menu bar's MDI document and right buttons over a real MDI frame: they
// follow the maximised child, its styles and its close item.
#include <algorithm>

#include "ExtBarMdiButtons.h"
#include "ExtMenuControlBar.h"
#include "PeripheryFixture.h"
#include "PeripheryMdiFrame.h"

TEST(MdiButtons, AppearWithAMaximisedChildAndGoWhenItIsRestoredOrDestroyed)
{
    MdiMenuFrame f;
    CMDIChildWnd* second = f.NewChild();
    CMDIChildWnd* first = f.NewChild();
    f.Sync();
    EXPECT_EQ(f.Doc(), nullptr);
    EXPECT_EQ(f.Right(), nullptr);

    f.Maximize(first);
    f.Sync();
    ASSERT_NE(f.Doc(), nullptr);
    ASSERT_NE(f.Right(), nullptr);
    EXPECT_EQ(f.Doc()->GetChildWindow(), first->m_hWnd);
    // The right button is the last one, or the one just before the chevron.
    const int right = f.bar->FindButtonIndex(f.Right());
    const int last = f.bar->GetButtonsCount() - 1;
    EXPECT_EQ(right, f.bar->GetContentExpandButton() != nullptr ? last - 1 : last);
    EXPECT_FALSE(f.Right()->IsVisibleLeaf());

    // Activating the other child keeps the maximised state: the buttons follow it.
    second->MDIActivate();
    PumpPending();
    f.Sync();
    ASSERT_NE(f.Right(), nullptr);
    EXPECT_EQ(f.Right()->GetChildWindow(), second->m_hWnd);

    f.Restore(second);
    f.Sync();
    EXPECT_EQ(f.Doc(), nullptr);
    EXPECT_EQ(f.Right(), nullptr);

    f.Maximize(second);
    f.Sync();
    ASSERT_NE(f.Right(), nullptr);
    second->MDIDestroy();
    first->MDIDestroy();
    PumpPending();
    f.Sync();
    EXPECT_EQ(f.Doc(), nullptr);
    EXPECT_EQ(f.Right(), nullptr);
}

TEST(MdiButtons, TheBoxesFollowTheChildsStylesAndItsCloseItem)
{
    // Box side from the running system, as the paint manager's version flag says.
    const int side =
        (g_PaintManagerHolder.m_bOsWinXPLater
             ? std::max<int>(std::max<int>(::GetSystemMetrics(SM_CYSMSIZE), ::GetSystemMetrics(SM_CXSMSIZE)) + 1, 18)
             : ::GetSystemMetrics(SM_CXSIZE)) -
        2;
    const DWORD base = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    struct Case
    {
        DWORD style, exStyle;
        bool grayClose;
        BYTE flags;
        int width;
    } cases[] = {
        {base | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false, 0x0F, 2 + 2 * side + 4 + side + 2},
        {base | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, true, 0x0D, 2 + 2 * side + 4},
        {base | WS_MAXIMIZEBOX, WS_EX_CONTEXTHELP, false, 0x17, 2 + 3 * (side + 2)},
        {base | WS_MAXIMIZEBOX, 0, false, 0x07, 2 + 2 * (side + 2)},
    };
    for (const Case& c : cases)
    {
        MdiMenuFrame f;
        CMDIChildWnd* child = f.NewChild(c.style, c.exStyle);
        // The MDI client adds boxes of its own: set exactly the case's.
        child->ModifyStyle(WS_MINIMIZEBOX | WS_MAXIMIZEBOX, c.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        if (c.grayClose)
            ::EnableMenuItem(::GetSystemMenu(child->m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        f.Maximize(child);
        f.Sync();
        ASSERT_NE(f.Right(), nullptr);
        MDI_BUTTONS_LAYOUT layout;
        ASSERT_EQ(f.bar->GetMdiButtonsLayout(layout, f.Right(), true), 1);
        EXPECT_EQ(layout.m_nFlags, c.flags) << std::hex << c.style;
        EXPECT_EQ(layout.m_nBoxWidth, side);
        EXPECT_EQ(CSize(layout.m_nTotalWidth, layout.m_nTotalHeight), CSize(c.width, side + 2));

        // Boxes in order, each box width + 2 apart, from left + 2.
        layout.Layout(CRect(100, 0, 100 + c.width, side + 2), true);
        const RECT& first = (c.flags & MDI_BUTTONS_LAYOUT::kHelp)       ? layout.m_rcHelp
                            : (c.flags & MDI_BUTTONS_LAYOUT::kMinimize) ? layout.m_rcMinimize
                                                                        : layout.m_rcMaximize;
        EXPECT_EQ(first.left, 102);
        if (c.flags & MDI_BUTTONS_LAYOUT::kClose)
        {
            EXPECT_EQ(layout.m_rcClose.right, 100 + c.width - 2);
        }
        if (c.flags & MDI_BUTTONS_LAYOUT::kHelp)
        {
            TOOLINFO ti = {};
            const CPoint in = CRect(f.Right()->Rect().TopLeft() + CPoint(3, 1), CSize(1, 1)).TopLeft();
            EXPECT_EQ(f.Right()->OnToolHitTest(in, &ti), 57669);
            EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACK);
        }
        // A double-click on the document icon closes only with an enabled close item.
        ASSERT_NE(f.Doc(), nullptr);
        f.Doc()->m_nOptions = CExtBarMdiDocButton::kOptDblClickCloses;
        EXPECT_TRUE(f.Doc()->OnDblClick(CPoint(1, 1)));
        PumpPending();
        EXPECT_EQ(::IsWindow(child->m_hWnd) != FALSE, c.grayClose);
    }
}

TEST(MdiButtons, TheSystemMenuOpensAwayFromTheBarsSide)
{
    struct Case
    {
        UINT dockBar;
        bool rtl;
        UINT flags;
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, false, 4},   {AFX_IDW_DOCKBAR_LEFT, false, 1}, {AFX_IDW_DOCKBAR_LEFT, true, 3},
        {AFX_IDW_DOCKBAR_RIGHT, false, 3}, {AFX_IDW_DOCKBAR_RIGHT, true, 1}, {AFX_IDW_DOCKBAR_BOTTOM, false, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExtBarMdiDocButton::SystemMenuTrackFlags(c.dockBar, c.rtl, false), c.flags) << c.dockBar;
    EXPECT_EQ(CExtBarMdiDocButton::SystemMenuTrackFlags(AFX_IDW_DOCKBAR_TOP, false, true), 0x8004u);
}
