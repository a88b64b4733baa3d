// The chevron's menu of hidden buttons, its tip, and the buttons' tool tips.
#include "ToolBarFixture.h"

#include <functional>

#include "ExtComboBox.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtEditBase.h"
#include "PopupMenuWnd.h"
#include "PopupMenuSite.h"
#include "PopupTipWnd.h"

namespace
{

class ChevronTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CExtToolControlBar::g_bShowScreenTips = true;
        CExtToolControlBar::g_bShowShortcutKeysInTips = false;
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpPending();
        f.Destroy();
    }
    void Narrow(int cx)
    {
        CRect rc;
        f.pBar->GetClientRect(&rc);
        f.pBar->SetWindowPos(NULL, 0, 0, cx, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.pBar->RecalcButtonPositions();
    }
    std::vector<UINT> MenuIds(CExtBarContentExpandButton* ce)
    {
        std::unique_ptr<CExtPopupMenuWnd> popup(new CExtPopupMenuWnd);
        popup->CreatePopupMenu(f.pFrame->m_hWnd);
        popup->m_dwTrackFlags = ce->GetTrackPopupFlags() | 0x800;
        ce->FillChevronMenu(popup.get());
        std::vector<UINT> ids;
        for (int i = 0; i < popup->GetItemCount(); i++)
            ids.push_back(popup->GetItemCmdID(i));
        return ids;
    }
    ToolBarFrame f;
};

TEST_F(ChevronTest, TheMenuListsTheHiddenButtonsInBarOrderWithoutSeparators)
{
    f.Create(600);
    Narrow(60);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_LE(3, ce->m_arrHidden.GetSize());
    std::vector<UINT> expected;
    for (INT_PTR i = 0; i < ce->m_arrHidden.GetSize(); i++)
        if (!ce->m_arrHidden[i]->IsSeparator())
            expected.push_back(ce->m_arrHidden[i]->GetCmdID());
    // The tool bar's menu shows bar contents: separators go. Without a frame
    // that lists panels nothing follows the buttons.
    EXPECT_EQ(0x10000u, ce->GetTrackPopupFlags() & 0x10000);
    EXPECT_EQ(expected, MenuIds(ce));
}

TEST_F(ChevronTest, TheMenuEndsWithTheFramesBarsBetweenTheFramesNotifications)
{
    f.Create(600);
    f.pBar->SetWindowText(_T("Standard"));
    CExtToolControlBar* pExtra = new CExtToolControlBar;
    pExtra->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pExtra->Create(_T("Extra"), f.pFrame, 0xE805, 0x50002814));
    pExtra->EnableDocking(CBRS_ALIGN_TOP);
    f.pFrame->DockControlBar(pExtra, AFX_IDW_DOCKBAR_TOP);
    f.pFrame->RecalcLayout();
    Narrow(60);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_LE(1, ce->m_arrHidden.GetSize());
    ASSERT_NE(0, f.pBar->m_nOptions & CExtToolControlBar::kOptShowHidePanels);
    std::vector<UINT> hidden;
    for (INT_PTR i = 0; i < ce->m_arrHidden.GetSize(); i++)
        if (!ce->m_arrHidden[i]->IsSeparator())
            hidden.push_back(ce->m_arrHidden[i]->GetCmdID());
    using E = CTestBarFrame::MenuEvent;
    struct
    {
        WORD handledPre;
        bool panels;
        std::vector<E> events;
    } const cases[] = {
        {0, true, {{12, false}, {13, false}, {14, false}, {14, true}, {13, true}, {12, true}}},
        // The frame builds the panel part: no sub-menu, and no separator left trailing.
        {13, false, {{12, false}, {13, false}, {13, true}, {12, true}}},
        // The frame builds the whole menu.
        {12, false, {{12, false}}},
    };
    for (const auto& c : cases)
    {
        f.pFrame->m_menuEvents.clear();
        f.pFrame->m_nHandlePre = c.handledPre;
        std::unique_ptr<CExtPopupMenuWnd> popup(new CExtPopupMenuWnd);
        popup->CreatePopupMenu(f.pFrame->m_hWnd);
        popup->m_dwTrackFlags = ce->GetTrackPopupFlags() | 0x800;
        ce->FillChevronMenu(popup.get());
        EXPECT_EQ(c.events, f.pFrame->m_menuEvents) << c.handledPre;
        std::vector<UINT> ids;
        for (int i = 0; i < popup->GetItemCount(); i++)
            ids.push_back(popup->GetItemCmdID(i));
        if (c.handledPre == 12)
        {
            EXPECT_TRUE(ids.empty());
            continue;
        }
        std::vector<UINT> expected = hidden;
        if (!c.panels)
        {
            EXPECT_EQ(expected, ids);
            continue;
        }
        ASSERT_EQ(hidden.size() + 2, ids.size()) << testing::PrintToString(ids) << testing::PrintToString(hidden);
        EXPECT_EQ(expected, std::vector<UINT>(ids.begin(), ids.begin() + hidden.size()));
        EXPECT_TRUE(popup->GetItem((int)hidden.size()).IsSeparator());
        const int last = popup->GetItemCount() - 1;
        EXPECT_STREQ(_T("&Show/hide panels"), popup->GetItemText(last));
        CExtPopupMenuWnd* sub = popup->GetItemPopup(last);
        ASSERT_NE(nullptr, sub);
        std::vector<UINT> bars;
        for (int i = 0; i < sub->GetItemCount(); i++)
            bars.push_back(sub->GetItemCmdID(i));
        EXPECT_EQ((std::vector<UINT>{AFX_IDW_TOOLBAR, 0xE805}), bars);
    }
    f.pFrame->m_nHandlePre = 0;
}

TEST_F(ChevronTest, WithNothingHiddenAndNoPanelOptionThePressOpensNothing)
{
    f.Create(600);
    f.pBar->m_nOptions &= ~CExtToolControlBar::kOptShowHidePanels;
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_EQ(0, ce->m_arrHidden.GetSize());
    EXPECT_TRUE(ce->IsEmptyChevron());
    f.pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ce->Rect().CenterPoint().x, ce->Rect().CenterPoint().y));
    f.pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ce->Rect().CenterPoint().x, ce->Rect().CenterPoint().y));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(nullptr, CExtBarButton::g_pTrackingMenuButton);
}

TEST_F(ChevronTest, TheChevronOpensAndASecondPressClosesIt)
{
    f.Create(600);
    Narrow(60);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    const CPoint pt = ce->Rect().CenterPoint();
    f.pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(ce, CExtBarButton::g_pTrackingMenuButton);
    f.pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ce->OnClick(pt, true);
    PumpPending();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(ChevronTest, TheChevronTipFallsBackToItsEnglishText)
{
    f.Create(600);
    TOOLINFO ti = {};
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    EXPECT_EQ(-1, ce->OnToolHitTest(ce->Rect().CenterPoint(), NULL));
    EXPECT_EQ(0xE001, ce->OnToolHitTest(ce->Rect().CenterPoint(), &ti));
    // The test program carries no toolkit strings: the fallback is used.
    EXPECT_STREQ(_T("Where are buttons?"), ti.lpszText);
    free(ti.lpszText);
}

TEST_F(ChevronTest, ButtonTipsAddTheShortcutOnlyWhenAskedAndVanishWhenOff)
{
    f.Create(600);
    // The framework's tips answer only while the bar does not show its own.
    const bool savedBarTips = CExtControlBar::g_bUseBarTips;
    CExtControlBar::g_bUseBarTips = false;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd);
    g_CmdManagerHolder->GetCommand(profile, ID_TB_CUT)->m_sAccelText = _T("Ctrl+X");
    struct
    {
        bool tips, keys;
        UINT id;
        int result;
        LPCTSTR text;
    } const cases[] = {
        {true, false, ID_TB_CUT, ID_TB_CUT, _T("Cut")},
        {true, true, ID_TB_CUT, ID_TB_CUT, _T("Cut (Ctrl+X)")},
        {true, true, ID_TB_SAVE, ID_TB_SAVE, _T("Save")}, // no accelerator text
        {false, true, ID_TB_CUT, -1, NULL},
    };
    for (const auto& c : cases)
    {
        CExtToolControlBar::g_bShowScreenTips = c.tips;
        CExtToolControlBar::g_bShowShortcutKeysInTips = c.keys;
        TOOLINFO ti = {};
        const INT_PTR result = f.pBar->OnToolHitTest(f.Centre(c.id), &ti);
        EXPECT_EQ(c.result, result) << c.tips << c.keys << c.id;
        if (c.text != NULL)
        {
            EXPECT_STREQ(c.text, ti.lpszText);
            EXPECT_EQ(f.Button(c.id)->Rect(), CRect(ti.rect));
            EXPECT_EQ(f.pBar->m_hWnd, ti.hwnd);
        }
        if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
            free(ti.lpszText);
    }
    // With its own tip window the bar leaves the framework's tips silent,
    // or two tips would show at once.
    CExtToolControlBar::g_bShowScreenTips = true;
    CExtControlBar::g_bUseBarTips = true;
    ASSERT_NE(nullptr, f.pBar->GetToolTipWnd());
    TOOLINFO own = {};
    EXPECT_EQ(-1, f.pBar->OnToolHitTest(f.Centre(ID_TB_CUT), &own));
    EXPECT_EQ(nullptr, own.lpszText);
    CExtControlBar::g_bUseBarTips = false;
    // A command without a tooltip text gives none.
    g_CmdManagerHolder->GetCommand(profile, ID_TB_CUT)->m_sTipTool.Empty();
    TOOLINFO ti = {};
    EXPECT_EQ(-1, f.pBar->OnToolHitTest(f.Centre(ID_TB_CUT), &ti));
    CExtControlBar::g_bUseBarTips = savedBarTips;
}

} // namespace

namespace
{

// The bar answers tips of its buttons only while it does not show them in
// its own tip window (see ButtonTipsAddTheShortcutOnlyWhenAskedAndVanishWhenOff).
struct BarTipsOff
{
    const bool saved = CExtControlBar::g_bUseBarTips;
    BarTipsOff() { CExtControlBar::g_bUseBarTips = false; }
    ~BarTipsOff() { CExtControlBar::g_bUseBarTips = saved; }
};

// An edit hosted in a real tool bar answers its tip through the bar.
TEST(HostedControlTip, AnEditOnAToolBarTakesTheButtonsTip)
{
    ToolBarFrame f;
    f.Create(600);
    BarTipsOff framework;
    const int index = f.pBar->CommandToIndex(ID_TB_CUT);
    CExtEditBase* edit = new CExtEditBase;
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 80, 20), f.pBar, ID_TB_CUT));
    ASSERT_TRUE(f.pBar->SetButtonCtrl(index, edit));
    f.pBar->RecalcButtonPositions();
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_EQ(-1, edit->OnToolHitTest(CPoint(5, 5), &ti));
    ASSERT_EQ(1, edit->m_wndToolTip.GetToolCount());
    CString text;
    edit->m_wndToolTip.GetText(text, edit, 1);
    EXPECT_STREQ(_T("Cut"), text);
    f.Destroy();
}

// A combo box hosted in a real tool bar answers its tip through the bar too.
TEST(HostedControlTip, AComboBoxOnAToolBarTakesTheButtonsTip)
{
    ToolBarFrame f;
    f.Create(600);
    BarTipsOff framework;
    const int index = f.pBar->CommandToIndex(ID_TB_CUT);
    CExtComboBox* combo = new CExtComboBox;
    ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 90, 120), f.pBar, ID_TB_CUT));
    ASSERT_TRUE(f.pBar->SetButtonCtrl(index, combo));
    f.pBar->RecalcButtonPositions();
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_EQ(-1, combo->OnToolHitTest(CPoint(5, 5), &ti));
    ASSERT_EQ(1, combo->m_wndToolTip.GetToolCount());
    CString text;
    combo->m_wndToolTip.GetText(text, combo, 1);
    EXPECT_STREQ(_T("Cut"), text);
    // Outside a tool bar the combo keeps the platform's own answer.
    CExtComboBox* loose = new CExtComboBox;
    ASSERT_TRUE(loose->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 90, 120), f.pPane, 1));
    TOOLINFO ti2 = {};
    ti2.cbSize = sizeof(ti2);
    loose->OnToolHitTest(CPoint(5, 5), &ti2);
    EXPECT_EQ(0, loose->m_wndToolTip.GetSafeHwnd() != NULL ? loose->m_wndToolTip.GetToolCount() : 0);
    f.Destroy();
    delete combo; // the button does not own its control
    delete loose;
}

// The Cut button with a separated drop-down; its node has a screen tip for
// the main part and none for the arrow.
class NodeScreenTip : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Create(600);
        const int index = f.pBar->CommandToIndex(ID_TB_CUT);
        ASSERT_TRUE(f.pBar->SetButtonMenu(index, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU))));
        b = f.Button(ID_TB_CUT);
        b->SetSeparatedDropDown(true);
        f.pFrame->RecalcLayout();
        PumpPending();
        tip.SetCaptionMain(_T("Cut"));
        tip.SetTextMain(_T("Moves the selected trips to the clipboard."));
        node.SetScreenTip(&tip, true, true);
        b->SetInitialCmdNode(&node);
    }
    void TearDown() override
    {
        if (b != nullptr)
            b->SetInitialCmdNode(NULL);
        f.Destroy();
    }
    ToolBarFrame f;
    CExtCustomizeCmdTreeNode node;
    CExtCustomizeCmdScreenTip tip;
    CExtBarButton* b = nullptr;
};

// A node's screen tip wins over the command's tool tip: the bar gets the
// marker text over the part of the button the tip belongs to.
TEST_F(NodeScreenTip, TheButtonAnswersTheMarkerOverThePartWhoseTipIsNotEmpty)
{
    const CPoint ptMain = b->RectWithoutDropDown().CenterPoint(), ptArrow = b->RectDropDown().CenterPoint();
    struct
    {
        CPoint pt;
        LPCTSTR text;
        CRect rc;
    } const cases[] = {{ptMain, _T("ScreenTip"), b->RectWithoutDropDown()}, {ptArrow, _T("Cut"), b->Rect()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        EXPECT_EQ(ID_TB_CUT, (UINT)b->OnToolHitTest(c.pt, &ti));
        ASSERT_NE(nullptr, ti.lpszText);
        EXPECT_STREQ(c.text, ti.lpszText);
        EXPECT_EQ(c.rc, CRect(ti.rect));
        EXPECT_EQ(f.pBar->m_hWnd, ti.hwnd);
        free(ti.lpszText);
    }
}

// Pointing at the button, the bar shows the node's screen tip over the main
// part and the command's plain tip over the arrow, one at a time.
TEST_F(NodeScreenTip, TheBarShowsTheScreenTipOverItsPartAndThePlainTipElsewhere)
{
    f.Activate();
    CExtPopupMenuTipWnd* plain = g_PopupMenuSite.GetTipWnd();
    ASSERT_NE(nullptr, plain);
    auto visible = [](CWnd* w) { return w != nullptr && w->GetSafeHwnd() != NULL && w->IsWindowVisible(); };
    // Tips show after their delay: pump until `shown` is visible, two seconds at most.
    auto pointAt = [&](CPoint pt, std::function<CWnd*()> shown)
    {
        CPoint screen = pt;
        f.pBar->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        f.pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        for (int i = 0; i < 200 && !visible(shown()); i++)
        {
            ::Sleep(10);
            PumpPending();
        }
    };

    pointAt(b->RectWithoutDropDown().CenterPoint(), [&] { return (CWnd*)f.pBar->m_pScreenTipWnd; });
    ASSERT_NE(nullptr, f.pBar->m_pScreenTipWnd);
    EXPECT_TRUE(visible(f.pBar->m_pScreenTipWnd));
    EXPECT_STREQ(_T("Cut"), f.pBar->m_pScreenTipWnd->m_cmdScreenTip.GetCaptionMain());
    CRect main = b->RectWithoutDropDown();
    f.pBar->ClientToScreen(&main);
    EXPECT_EQ(main, CRect(f.pBar->m_pScreenTipWnd->m_rcExcludeArea));
    EXPECT_FALSE(visible(plain));

    pointAt(b->RectDropDown().CenterPoint(), [&] { return (CWnd*)plain; });
    EXPECT_FALSE(visible(f.pBar->m_pScreenTipWnd));
    EXPECT_TRUE(visible(plain));
    EXPECT_STREQ(_T("Cut"), plain->GetText());
}

} // namespace

namespace
{
class CoveringTest : public testing::Test
{
protected:
    void TearDown() override { f.Destroy(); }
    ToolBarFrame f;
};

// Hovering a button tells the frame which item the pointer covers; a frame
// that asks for no tips leaves the bar's tips off until the next answer.
TEST_F(CoveringTest, TheFrameHearsTheCoveredButtonAndMayTurnItsTipsOff)
{
    f.Create(600);
    // The real pointer stays off the bar: only the moves below count.
    ::SetCursorPos(1270, 1010);
    f.pBar->UpdateHover(-1, -1, false);
    f.pFrame->m_covering.clear();
    const CPoint cut = f.Centre(ID_TB_CUT), copy = f.Centre(ID_TB_COPY);
    f.pFrame->m_nCoveringFlags = CExtPopupMenuWnd::ITEM_COVERING_DATA::kSuppressTips;
    f.pBar->UpdateHover(cut.x, cut.y, false);
    EXPECT_EQ(std::vector<int>{1}, f.pFrame->m_covering);
    EXPECT_EQ(nullptr, f.pBar->GetToolTipWnd());
    f.pFrame->m_nCoveringFlags = 0;
    f.pBar->UpdateHover(copy.x, copy.y, false);
    EXPECT_EQ((std::vector<int>{1, 0, 1}), f.pFrame->m_covering);
    EXPECT_NE(nullptr, f.pBar->GetToolTipWnd());
}
} // namespace
