// The wheel and the keyboard over a docked ribbon with three tab pages.
#include "../structure/RibbonBarFixture.h"

namespace
{
class RibbonInputTest : public RibbonStructureTest
{
protected:
    void SetUp() override
    {
        RibbonStructureTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // A third page, so the wheel has a middle to start from.
        m_tree.pages->InsertNode(NULL, new CExtRibbonNodeTabPage(0, NULL, _T("Insert")));
        ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
        m_pBar->SetWindowPos(NULL, 0, 0, 760, 140, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pFrame->RecalcLayout();
        PumpPending();
        ASSERT_EQ(3, m_pBar->GetTabPageButtonCount());
    }
    LRESULT Wheel(short delta)
    {
        CRect rc;
        m_pBar->GetWindowRect(&rc);
        return m_pBar->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta), MAKELPARAM(rc.left + 5, rc.top + 5));
    }
    int Index(CExtBarButton* b) { return m_pBar->FindButtonIndex(b); }
};

TEST_F(RibbonInputTest, WheelStepsBetweenTabPagesWithoutWrapping)
{
    enum Setup
    {
        Plain,
        Minimised,
        FocusInside
    };
    struct Case
    {
        const char* name;
        Setup setup;
        int start;
        short delta;
        int expected;
    } cases[] = {
        {"away from the user goes left", Plain, 1, WHEEL_DELTA, 0},
        {"towards the user goes right", Plain, 1, -WHEEL_DELTA, 2},
        {"first page stays", Plain, 0, WHEEL_DELTA, 0},
        {"last page stays", Plain, 2, -WHEEL_DELTA, 2},
        {"zero delta", Plain, 1, 0, 1},
        {"minimised", Minimised, 1, -WHEEL_DELTA, 1},
        {"focus in the bar", FocusInside, 1, -WHEEL_DELTA, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pBar->SetRibbonExpanded(c.setup != Minimised, true);
        ASSERT_TRUE(m_pBar->SelectTabPage(c.start));
        if (c.setup == FocusInside)
            m_pBar->SetFocus();
        else
            m_pFrame->SetFocus();
        PumpPending();
        Wheel(c.delta);
        PumpPending();
        EXPECT_EQ(c.expected, m_pBar->GetSelectedTabPageIndex());
    }
}

TEST_F(RibbonInputTest, ArrowsTravelTheTabLine)
{
    // Quick access below keeps it off the tab line: file, tabs, right side.
    m_pBar->SetQuickAccessAbove(false, true);
    ASSERT_TRUE(m_pBar->SelectTabPage(0));
    PumpPending();
    ASSERT_NE(nullptr, m_pBar->GetFileButton());
    PumpPending();
    CExtBarButton* file = (CExtBarButton*)m_pBar->GetFileButton();
    CExtBarButton* help = m_pBar->GetRightButton(0);
    ASSERT_NE(nullptr, help);
    // Alt starts on the selected tab page.
    EXPECT_EQ(Index(m_pBar->GetTabPageButton(0)), m_pBar->NavigateByKey(VK_MENU, -1));

    // Right through the pages selects each, then the right side, then the file button.
    int at = Index(m_pBar->GetTabPageButton(0));
    at = m_pBar->NavigateByKey(VK_RIGHT, at);
    EXPECT_EQ(Index(m_pBar->GetTabPageButton(1)), at);
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    at = m_pBar->NavigateByKey(VK_RIGHT, m_pBar->NavigateByKey(VK_RIGHT, at) /* page 2 */);
    EXPECT_EQ(2, m_pBar->GetSelectedTabPageIndex());
    EXPECT_EQ(Index(help), at);
    at = m_pBar->NavigateByKey(VK_RIGHT, at);
    EXPECT_EQ(Index(file), at);

    // Left from the file button wraps to the right side, then back onto the last page.
    at = m_pBar->NavigateByKey(VK_LEFT, at);
    EXPECT_EQ(Index(help), at);
    at = m_pBar->NavigateByKey(VK_LEFT, at);
    EXPECT_EQ(Index(m_pBar->GetTabPageButton(2)), at);
    // Left before the first page goes to the file button.
    ASSERT_TRUE(m_pBar->SelectTabPage(0));
    PumpPending();
    EXPECT_EQ(Index(file), m_pBar->NavigateByKey(VK_LEFT, Index(m_pBar->GetTabPageButton(0))));

    // Minimised, Alt starts on the file button.
    m_pBar->SetRibbonExpanded(false, true);
    PumpPending();
    EXPECT_EQ(Index(file), m_pBar->NavigateByKey(VK_MENU, -1));
}

TEST_F(RibbonInputTest, ArrowLeftFromFirstPageReachesQuickAccessAbove)
{
    m_pBar->SetQuickAccessAbove(true, true);
    ASSERT_TRUE(m_pBar->SelectTabPage(0));
    PumpPending();
    if (m_pBar->IsQuickAccessInCaption())
        GTEST_SKIP() << "quick access drawn in the caption";
    // The content-expand button closes the strip: it is the last one reached.
    const int n = m_pBar->GetQuickAccessButtonCount();
    ASSERT_LE(2, n);
    CExtBarButton* last = m_pBar->GetQuickAccessButton(n - 1);
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(), last);
    EXPECT_EQ(Index(last), m_pBar->NavigateByKey(VK_LEFT, Index(m_pBar->GetTabPageButton(0))));
}
} // namespace

namespace
{
TEST_F(RibbonInputTest, ScreenTipShowsShortcutInParentheses)
{
    g_CmdManagerHolder->GetCommand(kProfile, 101)->m_sAccelText = _T("Ctrl+S");
    CExtBarButton* paste = m_pBar->GetButtonPtr(m_pBar->CommandToIndex(101));
    CExtBarButton* save = m_pBar->GetQuickAccessButton(0);
    CExtBarButton* zoom = m_pBar->GetButtonPtr(m_pBar->CommandToIndex(201));
    ASSERT_NE(nullptr, paste);
    ASSERT_NE(nullptr, save);
    struct Case
    {
        const char* name;
        LPCTSTR caption, text, wantCaption, wantText;
    } cases[] = {
        {"caption takes the shortcut", _T("Paste"), _T("Pastes the clipboard"), _T("Paste (Ctrl+S)"),
         _T("Pastes the clipboard")},
        {"without a caption the text does", _T(""), _T("Pastes"), _T(""), _T("Pastes (Ctrl+S)")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtCustomizeCmdScreenTip tip;
        tip.SetCaptionMain(c.caption);
        tip.SetTextMain(c.text);
        CRect exclude(10, 10, 20, 20);
        m_pBar->PrepareScreenTip(paste, tip, exclude);
        EXPECT_STREQ(c.wantCaption, tip.GetCaptionMain());
        EXPECT_STREQ(c.wantText, tip.GetTextMain());
    }

    // A button of the groups: its tip opens below the ribbon, at its left edge.
    CRect client;
    m_pBar->GetClientRect(&client);
    m_pBar->ClientToScreen(&client);
    CExtCustomizeCmdScreenTip tip;
    tip.SetCaptionMain(_T("Paste"));
    CRect exclude(30, client.top + 40, 60, client.top + 60);
    m_pBar->PrepareScreenTip(paste, tip, exclude);
    EXPECT_EQ(CRect(30, client.top, 60, client.bottom), exclude);
    // The tab line's buttons keep theirs; a command without a shortcut keeps its caption.
    const CRect quickArea(5, 5, 25, 25);
    exclude = quickArea;
    m_pBar->PrepareScreenTip(save, tip, exclude);
    EXPECT_EQ(quickArea, exclude);
    if (zoom != NULL)
    {
        CExtCustomizeCmdScreenTip plain;
        plain.SetCaptionMain(_T("Zoom in"));
        m_pBar->PrepareScreenTip(zoom, plain, exclude);
        EXPECT_STREQ(_T("Zoom in"), plain.GetCaptionMain());
    }
}
} // namespace
