// A drag hovering a tab group: the group previews the drop with temporary
// tabs and takes them away again; the look of those tabs; the group kind of
// dynamic bars with its hooks; and the auto-hide refresh after a live float.
#include "GroupFixture.h"

#include "DragInput.h"
#include "ExtBarNcAreaButton.h"

namespace
{
// Answers true to the live-content question, which the refresh test needs while the marker
// override is 0: there this panel's float is recorded and the plain panel's is not.
class CLivePanel : public CTestPanel
{
public:
    bool IsShowContentWhenDragging() const override { return true; }
};

// Each test starts from A and B tabbed together in one group and D docked alone at the bottom, so
// D is the candidate for a drop and the strip reads A, B.
class TabPreviewTest : public PanelFrameTest
{
public: // the case tables' lambdas read the fixture
    void SetUp() override
    {
        // This static outlives the fixture, so TearDown has to put -1 back or later tests would
        // run with the override.
        CExtControlBar::g_nDockMarkerTypeOverride = 0;
        f.Create(CSize(900, 650), false);
        pA = CTestPanel::Make(f.pFrame, 0xE820, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT);
        pB = CTestPanel::Make(f.pFrame, 0xE821, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
        pD = CTestPanel::Make(f.pFrame, 0xE822, _T("Dragged"), AFX_IDW_DOCKBAR_BOTTOM);
        ASSERT_TRUE(pA && pB && pD);
        ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
        f.pFrame->SetForegroundWindow();
        Relayout();
        pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pA->GetTabContainer());
        ASSERT_NE(nullptr, pGroup);
        ASSERT_TRUE(pGroup->m_wndTabs.IsWindowVisible());
    }
    void TearDown() override
    {
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
    }
    // The bars of the strip's items, temporary ones included.
    std::vector<CExtControlBar*> Tabs() { return TabsOf(pGroup->m_wndTabs); }
    // The vector keeps the strip's order, so one comparison checks both which bars have tabs and
    // where they stand.
    static std::vector<CExtControlBar*> TabsOf(CExtDynTabWnd& strip)
    {
        std::vector<CExtControlBar*> v;
        for (int i = 0; i < strip.GetItemCount(); i++)
            v.push_back(strip.GetBarAt(i, false));
        return v;
    }
    // Counts the style bit and not foreign bars, so a member's own item marked temporary counts
    // too.
    int TemporaryCount()
    {
        int n = 0;
        for (int i = 0; i < pGroup->m_wndTabs.GetItemCount(); i++)
            n += (pGroup->m_wndTabs.ItemGet(i)->GetItemStyle() & CExtDynTabWnd::kItemTemporary) ? 1 : 0;
        return n;
    }
    // A screen point on tab n of the group's strip.
    CPoint OnTab(int n)
    {
        CExtDynTabWnd& strip = pGroup->m_wndTabs;
        // The item rectangle is read after this update so that it fits the tabs the strip holds
        // now.
        strip.UpdateTabWnd(true);
        CRect rc = strip.GetItemClientRect(strip.ItemGet(n));
        CPoint pt = rc.CenterPoint();
        strip.ClientToScreen(&pt);
        return pt;
    }
    CPoint OnCaption()
    {
        CRect rc;
        pGroup->GetWindowRect(&rc);
        return CPoint(rc.left + 60, rc.top + 10);
    }
    // Works out the drop target for a cursor position without mouse input or capture. D stays
    // docked; the returned state can then draw and erase its preview by hand.
    CExtControlBar::InternalDraggingState_t StateAt(CPoint pt)
    {
        CExtControlBar::InternalDraggingState_t s;
        s.m_pBar = pD;
        s.CalcState(pt, false);
        return s;
    }

    CTestPanel *pA = nullptr, *pB = nullptr, *pD = nullptr;
    CExtDynTabControlBar* pGroup = nullptr;
};
} // namespace

// The cases share one group, so the erase that ends each case must bring back A, B before the next
// one computes its state.
TEST_F(TabPreviewTest, HoveringTheGroupShowsTheDraggedPanelAsATemporaryTabUntilTheOutlineIsErased)
{
    const struct
    {
        const char* name;
        std::function<CPoint(TabPreviewTest*)> where;
        // Both tab cases give kind 29, so the kind alone can't tell which tab was hit; the order
        // column does.
        int kind;
        // For example {2, 0, 1} stands for D, A, B: the preview tab comes before the first member.
        std::vector<int> order; // indexes into {A, B, D}
    } cases[] = {
        {"the caption: at the end", [](TabPreviewTest* t) { return t->OnCaption(); }, 28, {0, 1, 2}},
        {"the first tab: before it", [](TabPreviewTest* t) { return t->OnTab(0); }, 29, {2, 0, 1}},
        {"the second tab: before it", [](TabPreviewTest* t) { return t->OnTab(1); }, 29, {0, 2, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtControlBar::InternalDraggingState_t s = StateAt(c.where(this));
        ASSERT_EQ(c.kind, s.m_nKind);
        // False draws the preview and true, further down, erases it; both calls go to the same
        // state object.
        s.DrawTrackedArea(false);
        CExtControlBar* bars[] = {pA, pB, pD};
        std::vector<CExtControlBar*> expected;
        for (int i : c.order)
            expected.push_back(bars[i]);
        EXPECT_EQ(expected, Tabs());
        EXPECT_EQ(1, TemporaryCount());
        // The preview tab looks selected, the selected member's does not.
        const int nTemp = pGroup->m_wndTabs.ItemFindByLParam((LPARAM)pD);
        EXPECT_TRUE(pGroup->m_wndTabs.IsItemPaintedSelected(nTemp));
        // The selection index still names a member during the preview; what changes is how the
        // items are painted.
        EXPECT_FALSE(pGroup->m_wndTabs.IsItemPaintedSelected(pGroup->m_wndTabs.GetSelectionIndex()));
        s.DrawTrackedArea(true);
        EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB}), Tabs());
        EXPECT_TRUE(pGroup->m_wndTabs.IsItemPaintedSelected(pGroup->m_wndTabs.GetSelectionIndex()));
        EXPECT_TRUE(pD->IsDockedAtBottom());
        EXPECT_EQ("", Problems());
    }
}

// Two items are temporary at once here, A's own and D's preview. An erase that went by the style
// alone would take both and leave just B, so it has to tell the dragged bar's tab from a member's.
TEST_F(TabPreviewTest, ErasingThePreviewKeepsTheTabOfAMemberBeingDraggedOutByIt)
{
    // A member dragged by its tab has its own item marked temporary meanwhile.
    pGroup->m_wndTabs.ItemGet(0)->ModifyItemStyle(0, CExtDynTabWnd::kItemTemporary);
    pGroup->ShowDropPreview(pD, 1, true);
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pD, pB}), Tabs());
    pGroup->ShowDropPreview(pD, 1, false);
    EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB}), Tabs());
}

// Once a strip has a temporary item, the selection is no longer painted; a temporary item is
// painted selected if the one before it is not temporary. With {0, T, 0, T} that gives items 1 and
// 3, with {T, T, 0} item 0 alone.
TEST(DynTabStrip, TemporaryTabsLookSelectedOnlyAtTheStartOfTheirRun)
{
    const DWORD T = CExtDynTabWnd::kItemTemporary;
    const struct
    {
        std::vector<DWORD> styles;
        int selection;
        std::vector<bool> painted;
    } cases[] = {
        {{0, 0, 0}, 1, {false, true, false}}, // no preview: the selection
        {{0, T, 0}, 0, {false, true, false}}, // a preview hides the selection
        {{T, T, 0}, 2, {true, false, false}}, // a container's members: the first one
        {{0, T, 0, T}, 0, {false, true, false, true}},
    };
    BarsFrame f;
    f.Create(CSize(500, 300), false);
    for (const auto& c : cases)
    {
        CExtDynTabWnd strip;
        ASSERT_TRUE(strip.Create(f.pFrame, CRect(0, 0, 300, 24), 7, WS_CHILD, __ETWS_ORIENT_BOTTOM));
        for (size_t i = 0; i < c.styles.size(); i++)
            strip.ItemInsert(_T("tab"), CExtCmdIcon(), c.styles[i]);
        // Selected after the inserts, since the index must name an existing item.
        strip.SetSelection(c.selection, false, false);
        for (size_t i = 0; i < c.painted.size(); i++)
            EXPECT_EQ(c.painted[i], strip.IsItemPaintedSelected((int)i)) << i;
        strip.DestroyWindow();
    }
    f.Destroy();
}

TEST_F(TabPreviewTest, DraggingOverTheStripPreviewsTheDropAndEscapeTakesThePreviewAway)
{
    for (bool bEscape : {false, true})
    {
        SCOPED_TRACE(bEscape ? "Escape" : "release");
        // Each pass needs a fresh frame: the release pass leaves D inside the group, and the
        // Escape pass expects to start from two tabs.
        TearDown();
        SetUp();
        // Both points are taken after SetUp because they depend on the windows it has just
        // created.
        const CPoint press = ClientMiddle(pD);
        const CPoint end = OnTab(1);
        std::vector<CExtControlBar*> seen;
        std::vector<std::function<void()>> steps;
        AppendMoves(steps, press, end);
        // One more move, a pixel further on, reaches the drag before the next step reads the
        // strip.
        steps.push_back(MoveStep(CPoint(end.x + 1, end.y)));
        // Runs in the middle of the drag, as the preview is gone by the time PressAndRun returns.
        // It writes to a local by reference, so the steps must run within this scope.
        steps.push_back([&] { seen = Tabs(); });
        if (bEscape)
            steps.push_back(EscapeStep());
        // Sent in both passes. After Escape the drag is already over, and this release must not
        // dock D.
        steps.push_back(ReleaseStep(end));
        PressAndRun(press, steps);
        Relayout();
        // The preview stood before the hovered tab while the cursor rested there.
        EXPECT_EQ((std::vector<CExtControlBar*>{pA, pD, pB}), seen);
        // Holds after a release as well: D then has a tab, but as a real member without the
        // temporary style.
        EXPECT_EQ(0, TemporaryCount());
        if (bEscape)
        {
            EXPECT_EQ((std::vector<CExtControlBar*>{pA, pB}), Tabs());
            EXPECT_TRUE(pD->IsDockedAtBottom());
        }
        else
        {
            EXPECT_EQ(3u, Tabs().size());
            EXPECT_EQ(pGroup, pD->GetTabContainer());
        }
        // The strip under the cursor may track its hover; the drag holds nothing.
        EXPECT_NE(pD->m_hWnd, ::GetCapture());
        EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
        EXPECT_EQ("", Problems());
    }
}

namespace
{
int g_nDynamicState = -1; // what the dynamic-bar hook answers for the dragged panel
CExtControlBar* g_pDynamicBar = nullptr;
// Bars other than the chosen one get -1, which the group accepts, so the state under test affects
// that one panel.
int DynamicState(const CExtControlBar* p)
{
    return p == g_pDynamicBar ? g_nDynamicState : -1;
}
// Adds a single button so that a count of 1 can't be mistaken for the plain set of three.
bool OneDynamicButton(CExtDynamicTabbedControlBar* pGroup)
{
    pGroup->NcButtonsAdd(new CExtBarNcAreaButtonMenu(pGroup));
    return true;
}
// Chooses the group's class: when docking asks the frame for a tabbed bar, it stores a new dynamic
// group through the pointer passed in wParam.
class CDynamicGroupFrame : public CFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // An id still at 0 would match WM_NULL, and the handler would then write through that
        // message's wParam; the second test prevents this.
        if (message == CExtControlBar::g_nMsgCreateTabbedBar && message != 0)
        {
            *(CExtDynTabControlBar**)wParam = new CExtDynamicTabbedControlBar;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

TEST(DynamicTabbedGroup, RefusesADynamicBarOutOfItsDockedStateAndTakesItsCaptionButtonsFromTheHook)
{
    BarsFrame f;
    f.Create(CSize(800, 600), false, new CDynamicGroupFrame);
    CTestPanel* pA = CTestPanel::Make(f.pFrame, 0xE820, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT);
    CTestPanel* pB = CTestPanel::Make(f.pFrame, 0xE821, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
    CTestPanel* pC = CTestPanel::Make(f.pFrame, 0xE822, _T("Gamma"), AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pA && pB && pC);
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    auto* pGroup = DYNAMIC_DOWNCAST(CExtDynamicTabbedControlBar, pA->GetTabContainer());
    ASSERT_NE(nullptr, pGroup);
    g_pDynamicBar = pC;
    CExtDynamicTabbedControlBar::g_pfnDynamicBarState = DynamicState;
    const struct
    {
        int state;
        bool accepted;
    } cases[] = {{0, false}, {2, false}, {-1, true}, {1, true}};
    for (const auto& c : cases)
    {
        g_nDynamicState = c.state;
        EXPECT_EQ(c.accepted, pGroup->CanTabWith(pC)) << c.state;
    }
    g_nDynamicState = 2;
    EXPECT_FALSE(pGroup->DockControlBarIntoTabbedContainer(pC));
    EXPECT_TRUE(pC->IsDockedAtBottom());
    // With no hook C is accepted although the state variable still says 2, so the refusal comes
    // from the hook's answer alone.
    CExtDynamicTabbedControlBar::g_pfnDynamicBarState = nullptr;
    EXPECT_TRUE(pGroup->CanTabWith(pC));

    // Caption buttons: the hook's, else the plain three; made once.
    CExtDynamicTabbedControlBar::g_pfnCreateDynamicNcButtons = OneDynamicButton;
    // Existing buttons make CreateNcButtons do nothing, so the set must be emptied before each
    // change of hook. Without the later removal the hook's one button would stay and the count
    // would be 1, not 3.
    pGroup->RemoveAllNcButtons();
    pGroup->CreateNcButtons();
    pGroup->CreateNcButtons();
    EXPECT_EQ(1, pGroup->NcButtonsGetCount());
    CExtDynamicTabbedControlBar::g_pfnCreateDynamicNcButtons = nullptr;
    pGroup->RemoveAllNcButtons();
    pGroup->CreateNcButtons();
    EXPECT_EQ(3, pGroup->NcButtonsGetCount());
    f.Destroy();
}

namespace
{
// Global because the hook is a plain function pointer and carries no context of its own.
std::vector<CFrameWnd*> g_refreshed;
void RecordRefresh(CFrameWnd* pSite)
{
    g_refreshed.push_back(pSite);
}
} // namespace

TEST(AutoHideRefresh, OnlyALiveDragThatFloatsAPanelAsksTheAutoHideAreasToRefresh)
{
    g_refreshed.clear(); // a repeated run starts from nothing recorded
    BarsFrame f;
    f.Create(CSize(800, 600), false);
    CTestPanel* pPlain = CTestPanel::Make(f.pFrame, 0xE820, _T("Plain"), AFX_IDW_DOCKBAR_LEFT);
    CLivePanel* pLive = new CLivePanel;
    // MFC deletes the object along with its window, so it must come from new and the test never
    // deletes it.
    pLive->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pLive->Create(_T("Live"), f.pFrame, 0xE821, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_SIZE_DYNAMIC));
    pLive->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(pPlain && pLive->DockControlBar(AFX_IDW_DOCKBAR_RIGHT, 0));
    CExtControlBar::g_pfnRefreshAutoHideAreas = RecordRefresh;
    CExtControlBar::g_nDockMarkerTypeOverride = 0; // the plain panel drags without live content
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (CExtControlBar* p : {(CExtControlBar*)pPlain, (CExtControlBar*)pLive})
    {
        CExtControlBar::InternalDraggingState_t s;
        s.m_pBar = p;
        s.m_bEmpty = false;
        // Kind 0 with a 200 by 200 rectangle makes ApplyDragState float the panel, with no mouse
        // drag needed.
        s.m_nKind = 0;
        s.m_rcTrack = CRect(300, 200, 500, 400);
        EXPECT_TRUE(p->ApplyDragState(s, false));
        EXPECT_TRUE(p->IsFloating());
    }
    CExtControlBar::g_pfnRefreshAutoHideAreas = nullptr;
    CExtControlBar::g_nDockMarkerTypeOverride = -1;
    // Two panels floated but one entry is expected, and it names the main frame, not the floating
    // one.
    EXPECT_EQ(std::vector<CFrameWnd*>{f.pFrame}, g_refreshed);
    f.Destroy();
}
