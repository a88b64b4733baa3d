// Dynamic bars: the four states through SetBarState and the state menu's
// commands, the menu's checks and enabled items per detached mode, hiding
// that keeps the state, tab groups only of docked bars, the documents as
// pages of a tab page container (and its forwarding to the site) and as MDI
// children, and the state record of SerializeState.
#include "BarsFixture.h"

#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynamicBarSite.h"
#include "ExtDynamicControlBar.h"
#include "ExtTabPageContainerWnd.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

#include <afxext.h>

#include <map>
#include <string>
#include <thread>

namespace
{

// A plain frame that is its own dynamic bar site; its pane is a tab page
// container (the tabbed document mode).
class CSiteFrame : public CFrameWnd, public CExtDynamicBarSite
{
public:
    // CFrameWnd is listed first among the bases and so is already constructed when the site base
    // receives the pointer to this frame.
    CSiteFrame() : CExtDynamicBarSite(this) { m_nDetachedMode = kTabPages; }
    CExtTabPageContainerWnd* m_pContainer = nullptr;
    // Null until SetUp has made the container, and from then on the page host for bars in the
    // document state.
    CExtTabPageContainerWnd* GetTabPageContainer() override { return m_pContainer; }
    int m_nRemoved = 0;
    // Counts the removals reported by the site, which lets the tests tell a bar taken off through
    // OnBarDestroy from a bar whose window was simply destroyed.
    void OnBarRemoved(UINT) override { m_nRemoved++; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The site sees each message before MFC does. When it has answered the search for a site,
        // the 1 returned here ends the handling and the base class never gets the message.
        if (AnswerFindMessage(message, wParam))
            return 1;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The MDI counterpart of the frame above. It has no tab page container, since its documents are
// MDI child frames, and it answers the site search in the same way.
class CMdiSiteFrame : public CMDIFrameWnd, public CExtDynamicBarSite
{
public:
    CMdiSiteFrame() : CExtDynamicBarSite(this) { m_nDetachedMode = kMdiChildren; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (AnswerFindMessage(message, wParam))
            return 1;
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A dynamic bar with a content window, docked at nSide of pFrame.
CExtDynamicControlBar* MakeBar(CFrameWnd* pFrame, UINT nID, LPCTSTR strName, UINT nSide, HWND* phContent = nullptr)
{
    // The content window is made before docking, so the bar already has it when it is first laid
    // out. A null result means that creating or docking the bar failed; phContent is filled in
    // before the docking step.
    auto* p = new CExtDynamicControlBar;
    if (!p->Create(strName, pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC))
        return nullptr;
    HWND hContent = ::CreateWindowEx(0, _T("STATIC"), strName, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p->m_hWnd, NULL,
                                     AfxGetInstanceHandle(), NULL);
    if (phContent != nullptr)
        *phContent = hContent;
    p->EnableDocking(CBRS_ALIGN_ANY);
    if (!p->DockControlBar(nSide, 0))
        return nullptr;
    return p;
}

class DynamicBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Shorter slider animation keeps the many auto hide changes quick. Both values are static,
        // so TearDown puts 1.0 and 10 back for other tests.
        CExtDynAutoHideSlider::g_dTimeScale = 0.2;
        CExtDynAutoHideSlider::g_nAnimationStepTime = 2;
        ExtToolkitStartUp();
        pFrame = new CSiteFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("site"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 640)));
        pFrame->m_pContainer = new CExtTabPageContainerWnd;
        // The container takes the id of the frame's main pane, so RecalcLayout gives it the area
        // the bars leave, whatever its size of 10 by 10 here. The same id marks it as the place
        // for documents.
        ASSERT_TRUE(pFrame->m_pContainer->Create(pFrame, CRect(0, 0, 10, 10), AFX_IDW_PANE_FIRST));
        // Docking has to be enabled before a bar can dock, and the auto hide areas are set up
        // before the first bar is made, so bars find a complete frame.
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        ASSERT_NE(nullptr, CExtDynAutoHideSlider::CreateFrameSet(pFrame));
        pFrame->ShowWindow(SW_SHOWNA);
        pA = MakeBar(pFrame, 0xE830, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT, &hContentA);
        ASSERT_NE(nullptr, pA);
        Relayout();
    }
    void TearDown() override
    {
        // MFC deletes a frame object when its window is destroyed, so there is no delete here. The
        // pump afterwards lets posted clean-up finish before the next test.
        if (pFrame != nullptr && pFrame->m_hWnd != NULL)
            pFrame->DestroyWindow();
        PumpPending();
        CExtDynAutoHideSlider::g_dTimeScale = 1.0;
        CExtDynAutoHideSlider::g_nAnimationStepTime = 10;
    }
    void Relayout()
    {
        pFrame->RecalcLayout();
        PumpPending();
    }
    CExtTabPageContainerWnd& Container() { return *pFrame->m_pContainer; }
    // Where the bar is, as the user sees it, for its state.
    void ExpectPlacement(CExtDynamicControlBar* p, HWND hContent, int nState, const char* how)
    {
        SCOPED_TRACE(how);
        EXPECT_EQ(nState, p->GetBarState());
        bool bVisible = false;
        p->GetBarState(&bVisible);
        if (nState != CExtDynamicControlBar::kAutoHide) // there: shown while the slider shows it
        {
            EXPECT_TRUE(bVisible);
        }
        EXPECT_EQ(nState == CExtDynamicControlBar::kAutoHide, p->IsAutoHideMode());
        EXPECT_EQ(nState == CExtDynamicControlBar::kDocument, ::GetParent(hContent) == Container().m_hWnd);
        EXPECT_EQ(nState == CExtDynamicControlBar::kDocument, Container().PageFind(hContent) >= 0);
        // A bar shown as a document must be out of the panels menu, and in the other three states
        // it must be in it.
        EXPECT_EQ(nState == CExtDynamicControlBar::kDocument, (p->m_dwBarFlags & CExtControlBar::kInPanelsMenu) == 0);
        if (nState == CExtDynamicControlBar::kFloating)
        {
            EXPECT_TRUE(p->IsFloating());
        }
        if (nState == CExtDynamicControlBar::kDocked)
        {
            EXPECT_TRUE(p->IsVisible());
        }
        if (nState == CExtDynamicControlBar::kDocument)
        {
            EXPECT_FALSE(p->IsVisible());
        }
    }
    // The menu of the Menu caption button as built for the bar.
    struct MenuFacts
    {
        // Keyed by command id, so two items with the same id would fall together into one entry
        // and show up as a wrong size.
        std::map<UINT, std::pair<bool, bool>> items; // id -> checked, enabled
    };
    MenuFacts BuildMenu(CExtDynamicControlBar* p)
    {
        MenuFacts facts;
        // The menu is filled but never shown, so this function still owns it and deletes it once
        // the facts are copied out.
        CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
        EXPECT_TRUE(pMenu->CreatePopupMenu(p->m_hWnd));
        EXPECT_TRUE(p->PopulateStateMenu(pMenu, p->m_hWnd));
        for (int i = 0; i < pMenu->GetItemCount(); i++)
        {
            CExtPopupMenuWnd::MENUITEMDATA& item = pMenu->GetItem(i);
            facts.items[item.GetCmdID()] = {(item.m_nState2 & CExtPopupMenuWnd::MENUITEMDATA::kChecked) != 0,
                                            item.IsEnabled()};
        }
        delete pMenu;
        return facts;
    }

    CSiteFrame* pFrame = nullptr;
    CExtDynamicControlBar* pA = nullptr;
    HWND hContentA = NULL;
};

// Indexed by the state number, so the order has to stay 0 floating, 1 docked, 2 document, 3 auto
// hide.
const UINT kCommandOfState[] = {CExtDynamicControlBar::kCmdFloating, CExtDynamicControlBar::kCmdDockable,
                                CExtDynamicControlBar::kCmdTabbedDocument, CExtDynamicControlBar::kCmdAutoHide};

TEST_F(DynamicBarTest, EveryStateReachesEveryOtherThroughSetBarStateAndTheMenuCommands)
{
    ExpectPlacement(pA, hContentA, CExtDynamicControlBar::kDocked, "initial");
    // Four states give 12 ordered pairs, and each pair runs once through SetBarState and once
    // through the menu command, 24 changes in all.
    for (int nDriver = 0; nDriver < 2; nDriver++)
        for (int nFrom = 0; nFrom < 4; nFrom++)
            for (int nTo = 0; nTo < 4; nTo++)
            {
                if (nFrom == nTo)
                    continue;
                // The starting state is always set directly, so the two drivers differ only in the
                // step under test. ASSERT stops the run here, because a wrong start would make the
                // rest meaningless.
                ASSERT_TRUE(pA->SetBarState(nFrom, true));
                Relayout();
                if (nDriver == 0)
                    EXPECT_TRUE(pA->SetBarState(nTo, true));
                else
                    pA->SendMessage(WM_COMMAND, kCommandOfState[nTo], 0);
                Relayout();
                char how[64];
                sprintf(how, "%s %d -> %d", nDriver == 0 ? "SetBarState" : "command", nFrom, nTo);
                ExpectPlacement(pA, hContentA, nTo, how);
            }
}

TEST_F(DynamicBarTest, ADocumentWithoutContentIsRefusedAndOtherStatesAreOnlyStored)
{
    ::DestroyWindow(hContentA);
    // The bar keeps the handle of its content, and that window is now gone. Clearing the handle
    // puts the bar in the condition of never having had any content.
    pA->m_hWndContent = NULL;
    EXPECT_FALSE(pA->SetBarState(CExtDynamicControlBar::kDocument, true));
    EXPECT_EQ(CExtDynamicControlBar::kDocked, pA->GetBarState());
    // A refusal must leave the requested state alone as well, not only the current one.
    EXPECT_EQ(CExtDynamicControlBar::kDocked, pA->m_nRequestedState);
    // The known states are 0 to 3. Other numbers are accepted and remembered but have no placement
    // of their own, so the bar has to stay docked and visible.
    for (int nState : {4, 7})
    {
        EXPECT_TRUE(pA->SetBarState(nState, true)) << nState;
        Relayout();
        EXPECT_EQ(nState, pA->GetBarState()) << nState;
        EXPECT_EQ(nState, pA->m_nRequestedState) << nState;
        EXPECT_TRUE(pA->IsVisible()) << nState; // the bar stays where it was
        EXPECT_FALSE(pA->IsFloating()) << nState;
        EXPECT_FALSE(pA->IsAutoHideMode()) << nState;
    }
}

TEST_F(DynamicBarTest, HidingKeepsTheStateAndShowingReturnsToTheSamePlacement)
{
    // State 2 is missing here because hiding a document is checked with the close button of its
    // page further down.
    for (int nState : {0, 1, 3})
    {
        ASSERT_TRUE(pA->SetBarState(nState, true));
        Relayout();
        pA->SendMessage(WM_COMMAND, CExtDynamicControlBar::kCmdHide, 0);
        Relayout();
        // Starts as true, so the check for false also fails if GetBarState does not write the flag
        // at all.
        bool bVisible = true;
        EXPECT_EQ(nState, pA->GetBarState(&bVisible)) << nState;
        EXPECT_FALSE(bVisible) << nState;
        EXPECT_FALSE(pA->IsVisible()) << nState;
        EXPECT_FALSE(pA->IsAutoHideMode()) << nState;
        // Asking for the state the bar already has is not without effect when it is hidden: this
        // is the call that shows it again.
        ASSERT_TRUE(pA->SetBarState(nState, true));
        Relayout();
        ExpectPlacement(pA, hContentA, nState, "shown again");
    }
}

TEST_F(DynamicBarTest, TheCloseButtonHidesADockedBarAndKeepsItsState)
{
    pA->CreateNcButtons();
    // The order of creation matters to callers: 0 is close, 1 auto hide and 2 menu, and the tests
    // below fetch the buttons by these indexes.
    ASSERT_EQ(3, pA->NcButtonsGetCount());
    EXPECT_TRUE(pA->NcButtonsGetAt(0)->IsKindOf(RUNTIME_CLASS(CExtDynamicBarNcAreaButtonClose)));
    EXPECT_TRUE(pA->NcButtonsGetAt(1)->IsKindOf(RUNTIME_CLASS(CExtDynamicBarNcAreaButtonAutoHide)));
    EXPECT_TRUE(pA->NcButtonsGetAt(2)->IsKindOf(RUNTIME_CLASS(CExtDynamicBarNcAreaButtonMenu)));
    EXPECT_TRUE(pA->NcButtonsGetAt(2)->OnQueryVisibility());
    CExtBarNcAreaButton* pClose = pA->NcButtonsGetAt(0);
    // The buttons get their rectangles here. Without this step the click point would be the middle
    // of an empty rectangle.
    pA->RepositionNcButtons();
    ASSERT_FALSE(pClose->GetRect().IsRectEmpty());
    pClose->OnNcAreaClicked(pClose->GetRect().CenterPoint());
    Relayout();
    bool bVisible = true;
    EXPECT_EQ(CExtDynamicControlBar::kDocked, pA->GetBarState(&bVisible));
    EXPECT_FALSE(bVisible);
    EXPECT_FALSE(pA->IsVisible());
}

TEST_F(DynamicBarTest, AutoHideOfAFloatingBarDocksItAtTheLeftFirst)
{
    // Beta starts on the right, so finding it in the left area at the end cannot be a leftover of
    // its first place.
    CExtDynamicControlBar* pB = MakeBar(pFrame, 0xE831, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_NE(nullptr, pB);
    ASSERT_TRUE(pB->SetBarState(CExtDynamicControlBar::kFloating, true));
    Relayout();
    ASSERT_TRUE(pB->IsFloating());
    pB->SendMessage(WM_COMMAND, CExtDynamicControlBar::kCmdAutoHide, 0);
    Relayout();
    EXPECT_EQ(CExtDynamicControlBar::kAutoHide, pB->GetBarState());
    EXPECT_TRUE(pB->IsAutoHideMode());
    CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(pB);
    ASSERT_NE(nullptr, pArea);
    // An auto hide area carries the control id of the dock bar on its side, which is how the side
    // is read here.
    EXPECT_EQ((int)AFX_IDW_DOCKBAR_LEFT, pArea->GetDlgCtrlID());
}

TEST_F(DynamicBarTest, TheStateMenuChecksTheStateAndOffersTheModesDocumentKind)
{
    // state -> items enabled: dockable/floating/document, auto hide.
    const struct
    {
        int nState;
        // bDocking is the enabled state shared by the floating, dockable and document items;
        // bAutoHide belongs to the auto hide item. A floating bar, state 0, therefore has its auto
        // hide item disabled, and an auto hidden one, state 3, has only auto hide and hide
        // enabled.
        bool bDocking, bAutoHide;
    } states[] = {{1, true, true}, {0, true, false}, {2, true, false}, {3, false, true}};
    const struct
    {
        // Mode 1 offers the MDI document and modes 2 and 3 the tabbed one. The other kind must be
        // absent from the menu, not merely disabled.
        int nMode;
        UINT nOffered, nAbsent;
    } modes[] = {{1, CExtDynamicControlBar::kCmdMdiDocument, CExtDynamicControlBar::kCmdTabbedDocument},
                 {2, CExtDynamicControlBar::kCmdTabbedDocument, CExtDynamicControlBar::kCmdMdiDocument},
                 {3, CExtDynamicControlBar::kCmdTabbedDocument, CExtDynamicControlBar::kCmdMdiDocument}};
    for (const auto& s : states)
    {
        ASSERT_TRUE(pA->SetBarState(s.nState, true));
        Relayout();
        for (const auto& m : modes)
        {
            pFrame->m_nDetachedMode = m.nMode;
            MenuFacts f = BuildMenu(pA);
            const std::string at = "state " + std::to_string(s.nState) + " mode " + std::to_string(m.nMode);
            // The five are floating, dockable, one document kind, auto hide and hide.
            EXPECT_EQ(5u, f.items.size()) << at;
            EXPECT_EQ(0u, f.items.count(m.nAbsent)) << at;
            // Presence is tested before the entries are read, because operator[] on the map would
            // quietly add a missing id as unchecked and disabled.
            ASSERT_EQ(1u, f.items.count(m.nOffered)) << at;
            const std::pair<UINT, int> stateItems[] = {
                {CExtDynamicControlBar::kCmdFloating, 0}, {CExtDynamicControlBar::kCmdDockable, 1}, {m.nOffered, 2}};
            for (const auto& item : stateItems)
            {
                // In state 2 with mode 1, for example, the MDI document item is the checked one,
                // while floating and dockable are unchecked.
                EXPECT_EQ(s.nState == item.second, f.items[item.first].first) << at << " item " << item.first;
                EXPECT_EQ(s.bDocking, f.items[item.first].second) << at << " item " << item.first;
            }
            EXPECT_EQ(s.nState == 3, f.items[CExtDynamicControlBar::kCmdAutoHide].first) << at;
            EXPECT_EQ(s.bAutoHide, f.items[CExtDynamicControlBar::kCmdAutoHide].second) << at;
            EXPECT_FALSE(f.items[CExtDynamicControlBar::kCmdHide].first) << at;
            EXPECT_TRUE(f.items[CExtDynamicControlBar::kCmdHide].second) << at;
        }
        // The loop ends in mode 3. The next state may be the document, which has to go to the tab
        // page container, so the fixture's own mode is put back first.
        pFrame->m_nDetachedMode = CExtDynamicBarSite::kTabPages;
    }
}

TEST_F(DynamicBarTest, WithoutDocumentsOrItsResourceThereIsNoStateMenuAndAFilledMenuGetsASeparatorFirst)
{
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(pA->m_hWnd));
    // A site without documents refuses the state menu as a whole, and the menu passed in has to
    // stay empty.
    pFrame->m_nDetachedMode = CExtDynamicBarSite::kNoDocuments;
    EXPECT_FALSE(pA->PopulateStateMenu(pMenu, pA->m_hWnd));
    EXPECT_EQ(0, pMenu->GetItemCount());
    pFrame->m_nDetachedMode = CExtDynamicBarSite::kTabPages;
    const CExtCmdIcon none;
    ASSERT_TRUE(pMenu->InsertItemWithText(0xE123, -1, _T("Other"), NULL, none, 0, pA->m_hWnd));
    ASSERT_TRUE(pA->PopulateStateMenu(pMenu, pA->m_hWnd));
    // One item that was there, one separator and the five state items make 7, which puts the
    // floating command at index 2.
    ASSERT_EQ(7, pMenu->GetItemCount());
    EXPECT_TRUE(pMenu->IsItemEnabled(0)); // items before the state menu keep their state
    EXPECT_TRUE(pMenu->GetItem(1).IsSeparator());
    EXPECT_EQ(CExtDynamicControlBar::kCmdFloating, pMenu->GetItemCmdID(2));
    EXPECT_EQ(_T("&Floating"), pMenu->GetItemText(2));
    delete pMenu;

    // A menu resource that cannot be loaded gives no state menu, into an
    // empty menu or after other items.
    struct CNoMenus : CExtResourceManager
    {
        using CExtResourceManager::LoadMenu;
        // Only this overload fails. The using line keeps the inherited overloads visible, which a
        // declaration of the same name would otherwise hide.
        bool LoadMenu(CMenu*, LPCTSTR, WORD*, HINSTANCE*) override { return false; }
    };
    g_ResourceManagerHolder.Install(new CNoMenus);
    for (bool bFilled : {false, true})
    {
        pMenu = new CExtPopupMenuWnd;
        ASSERT_TRUE(pMenu->CreatePopupMenu(pA->m_hWnd));
        if (bFilled)
        {
            ASSERT_TRUE(pMenu->InsertItemWithText(0xE123, -1, _T("Other"), NULL, none, 0, pA->m_hWnd));
        }
        EXPECT_FALSE(pA->PopulateStateMenu(pMenu, pA->m_hWnd)) << bFilled;
        // In the filled round the earlier item may still be there, so the check is not for an
        // empty menu but for the absence of the state commands.
        for (int i = 0; i < pMenu->GetItemCount(); i++)
            EXPECT_NE(CExtDynamicControlBar::kCmdFloating, pMenu->GetItemCmdID(i)) << bFilled;
        delete pMenu;
    }
    // The manager is shared by the whole process, and later tests need their menus to load, so the
    // failing one must not stay installed.
    g_ResourceManagerHolder.Install(NULL);
}

TEST_F(DynamicBarTest, TwoDynamicBarsTabTogetherOnlyWhenBothAreDocked)
{
    CExtDynamicControlBar* pB = MakeBar(pFrame, 0xE831, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_NE(nullptr, pB);
    const struct
    {
        int nA, nB;
        bool bTabs;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {1, 2, false}, {3, 1, false}};
    for (const auto& c : cases)
    {
        // The states are written straight into the members. Both bars stay docked on screen, so
        // the answer can depend only on the stored numbers, and only the pair 1 and 1 may give
        // true.
        pA->m_nState = c.nA;
        pB->m_nState = c.nB;
        EXPECT_EQ(c.bTabs, pA->CanTabWith(pB)) << c.nA << "," << c.nB;
    }
    // The last case left Alpha in state 3, and the two bars would refuse to join unless both are
    // docked again.
    pA->m_nState = pB->m_nState = 1;
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    auto* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pA->GetTabContainer());
    ASSERT_NE(nullptr, pGroup);
    // A group of dynamic bars follows its members' states.
    pB->m_nState = 0;
    // Joining needs the consent of both sides, so it is enough that either the group or the member
    // refuses.
    EXPECT_FALSE(pGroup->CanTabWith(pB) && pA->CanTabWith(pB));
    pB->m_nState = 1;
    // Only Alpha is told to change. Beta has to follow because the group moves as one, both into
    // auto hide and back out of it.
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kAutoHide, true));
    Relayout();
    EXPECT_EQ(CExtDynamicControlBar::kAutoHide, pB->GetBarState());
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocked, true));
    Relayout();
    EXPECT_EQ(CExtDynamicControlBar::kDocked, pB->GetBarState());
    EXPECT_FALSE(pA->IsAutoHideMode());
}

TEST_F(DynamicBarTest, TheTabbedDocumentIsAPageThatNamesItsBarAndTheContainerForwardsItsCloseToTheSite)
{
    // Changed before the switch, so the page title checked below must be the caption of that
    // moment and not the name the bar was created with.
    pA->m_strCaption = _T("Alpha document");
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocument, true));
    Relayout();
    ASSERT_EQ(0, Container().PageFind(hContentA));
    EXPECT_EQ(0, Container().GetSelectedPageIndex());
    CExtTabWnd* pTabs = Container().GetSafeTabWindow();
    ASSERT_NE(nullptr, pTabs);
    EXPECT_STREQ(_T("Alpha document"), pTabs->ItemGet(0)->GetText());
    // The page keeps a pointer to its bar, which is the way back from a tab to the bar it stands
    // for.
    EXPECT_EQ(pA, pTabs->ItemGet(0)->GetUserPtr());
    EXPECT_EQ(1, pFrame->GetDocumentBarCount());
    EXPECT_FALSE(pA->IsDockLayoutMember());
    EXPECT_EQ(pA, pFrame->FindBarByContent(hContentA));
    EXPECT_EQ(static_cast<CExtDynamicBarSite*>(pFrame), CExtDynamicBarSite::FindBarSite(hContentA));

    // The page's close button reaches the site, which hides the bar in its state.
    Container().OnTabWndClickedItemCloseButton(0);
    Relayout();
    bool bVisible = true;
    EXPECT_EQ(CExtDynamicControlBar::kDocument, pA->GetBarState(&bVisible));
    EXPECT_FALSE(bVisible);
    EXPECT_EQ(-1, Container().PageFind(hContentA));
    // Closing the page gives the content back to the bar's own window and does not destroy it, so
    // the document can be shown again later.
    EXPECT_EQ(pA->m_hWnd, ::GetParent(hContentA));
    EXPECT_EQ(0, pFrame->GetDocumentBarCount());
    EXPECT_TRUE(::IsWindow(hContentA));
}

TEST_F(DynamicBarTest, TheContainerForwardsNothingOutsideDocumentMode)
{
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocument, true));
    Relayout();
    // The container is known as the document area by its id, so a different id is enough to stop
    // the forwarding. The click must then leave the page where it is.
    pFrame->m_pContainer->SetDlgCtrlID(0xE901); // no longer the frame's pane
    Container().OnTabWndClickedItemCloseButton(0);
    EXPECT_EQ(0, Container().PageFind(hContentA));
    // The frame is laid out and destroyed after this, so its pane gets its id back first.
    pFrame->m_pContainer->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
}

TEST_F(DynamicBarTest, TheSiteAnswersOnlyItsOwnThread)
{
    // The value 1 is neither null nor a real site, so the loop below can tell that the thread has
    // not reported yet.
    CExtDynamicBarSite* pFromThread = (CExtDynamicBarSite*)1;
    HWND hFrame = pFrame->m_hWnd;
    std::thread t(
        [&]
        {
            // Stays null unless the frame writes its site through the pointer in wParam.
            CExtDynamicBarSite* p = nullptr;
            DWORD_PTR result = 0;
            ::SendMessageTimeout(hFrame, CExtDynamicBarSite::g_nMsgFindDynamicBarSite, (WPARAM)&p, 0, SMTO_BLOCK, 2000,
                                 &result);
            pFromThread = p;
        });
    // A message sent from another thread is handled only when this thread takes messages. Joining
    // at once would block both until the 2000 ms limit, and the null result would then say nothing
    // about the site's answer.
    while (pFromThread == (CExtDynamicBarSite*)1)
    {
        PumpPending();
        ::Sleep(5);
    }
    t.join();
    EXPECT_EQ(nullptr, pFromThread);
    // The same search from the frame's own thread succeeds, which shows that the null above came
    // from the thread and not from a missing site.
    EXPECT_EQ(static_cast<CExtDynamicBarSite*>(pFrame), CExtDynamicBarSite::FindBarSite(pA));
}

TEST_F(DynamicBarTest, DestroyingABarTakesItOffTheSite)
{
    CExtDynamicControlBar* pB = MakeBar(pFrame, 0xE831, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_NE(nullptr, pB);
    POSITION pos = NULL;
    int nBars = 0;
    // A null position starts the enumeration, and the bar returned is null once the list is used
    // up.
    while (pFrame->EnumNextBar(pos) != nullptr)
        nBars++;
    EXPECT_EQ(2, nBars);
    pFrame->OnBarDestroy(pB, false, false);
    PumpPending();
    EXPECT_EQ(1, pFrame->m_nRemoved);
    pos = NULL;
    EXPECT_EQ(pA, pFrame->EnumNextBar(pos));
    EXPECT_EQ(nullptr, pFrame->EnumNextBar(pos));
    Relayout();
    EXPECT_TRUE(pA->IsVisible());
}

TEST_F(DynamicBarTest, DestroyingABarsWindowTakesItOffTheSiteItsDockBarAndTheFrame)
{
    for (bool bFloating : {false, true})
    {
        SCOPED_TRACE(bFloating ? "floating" : "docked");
        CExtDynamicControlBar* pB = MakeBar(pFrame, 0xE831, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
        ASSERT_NE(nullptr, pB);
        if (bFloating)
            ASSERT_TRUE(pB->SetBarState(CExtDynamicControlBar::kFloating, true));
        Relayout();
        // The dock bar and the holder are noted while the bar still has a window. After
        // DestroyWindow pB serves only as a value to look up.
        CDockBar* pDockBar = pB->m_pDockBar;
        ASSERT_NE(nullptr, pDockBar);
        CFrameWnd* pHolder = pB->GetParentFrame();
        const HWND hHolder = pHolder->m_hWnd;
        pB->DestroyWindow();
        // MFC returns -1 for a bar it does not find, and slot 0 of a dock bar is the empty row
        // mark, so a docked bar has an index of at least 1. This is asked before the pump because
        // a floating holder and its dock bar are gone afterwards.
        EXPECT_LE(pDockBar->FindBar(pB), 0);
        EXPECT_EQ(nullptr, pFrame->m_listControlBars.Find(pB));
        PumpPending();
        EXPECT_EQ(0, pFrame->m_nRemoved); // a bar going by itself is not "removed"
        POSITION pos = NULL;
        EXPECT_EQ(pA, pFrame->EnumNextBar(pos));
        EXPECT_EQ(nullptr, pFrame->EnumNextBar(pos));
        // The holder of a docked bar is the main frame, which has to survive. For a floating bar
        // it is the small frame around it.
        EXPECT_EQ(!bFloating, ::IsWindow(hHolder) != FALSE); // an emptied floating frame goes
        Relayout();
        EXPECT_TRUE(pA->IsVisible());
    }
}

TEST_F(DynamicBarTest, ATabbedDocumentAsksTheBarsOwnBarsForTheirShareOfThePage)
{
    ASSERT_EQ(hContentA, pA->GetContentWindow());
    // One of the bar's own bars: it records the area it is offered.
    class CStrip : public CWnd
    {
    public:
        CRect m_rcOffered;
        int m_nAsked = 0;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_SIZEPARENT)
            {
                m_nAsked++;
                // WM_SIZEPARENT passes the area still free. The strip copies it and takes nothing
                // from it, so the whole page remains for the content.
                m_rcOffered = ((AFX_SIZEPARENTPARAMS*)lParam)->rect;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } strip;
    ASSERT_TRUE(strip.CreateEx(0, _T("STATIC"), _T("strip"), WS_CHILD, CRect(0, 0, 5, 5), pA, 0x101));
    // Creating the strip may already have led to a layout of the bar, so counting starts afresh
    // just before the switch.
    strip.m_nAsked = 0;
    // No Relayout follows here, since a further layout could ask the strip again and spoil the
    // count of exactly one.
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocument, true));
    ASSERT_EQ(Container().m_hWnd, ::GetParent(hContentA));
    CRect rcClient;
    Container().GetClientRect(&rcClient);
    EXPECT_EQ(1, strip.m_nAsked);
    EXPECT_EQ(rcClient, strip.m_rcOffered);
    // The window goes while the local object that handles its messages still exists.
    strip.DestroyWindow();
}

TEST_F(DynamicBarTest, TheMenuButtonGivesTheBarTheFocusAndAnActiveCaptionWhileItsMenuIsOpen)
{
    pA->CreateNcButtons();
    pA->RepositionNcButtons();
    CExtBarNcAreaButton* pMenuBtn = pA->NcButtonsGetAt(2);
    ASSERT_FALSE(pMenuBtn->GetRect().IsRectEmpty());
    // The focus starts outside the bar, so an active caption afterwards can only come from the
    // click.
    pFrame->SetFocus();
    PumpPending();
    ASSERT_FALSE(pA->IsBarWindowActive());
    ASSERT_TRUE(pMenuBtn->OnNcAreaClicked(pMenuBtn->GetRect().CenterPoint()));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_TRUE(pA->IsBarWindowActive());
    HWND hFocus = ::GetFocus();
    EXPECT_TRUE(hFocus == pA->m_hWnd || ::IsChild(pA->m_hWnd, hFocus));
    // The click returns with the menu still open. It has to be closed and its messages handled
    // before TearDown destroys the bar it belongs to.
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
}

TEST_F(DynamicBarTest, SerializeStateRoundTripsAnyStoredStateAndRefusesDamagedValues)
{
    pA->m_nDocMenuResourceID = 30378;
    pA->m_bDocAccelerators = 1;
    // Passing false stores the floating state as hidden, so the record carries a state flag as
    // well as a state number.
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kFloating, false));
    CMemFile file;
    {
        // The archive writes its buffer to the file when it is destroyed, so the inner block has
        // to end before the length is read.
        CArchive ar(&file, CArchive::store);
        pA->SerializeState(ar);
    }
    // Four values of 4 bytes each: the state, its flags, the menu id and the accelerator setting,
    // in that order.
    ASSERT_EQ(16u, (UINT)file.GetLength());
    // All stored members are now set to something else, so the values checked after loading must
    // have come from the record.
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocked, true));
    pA->m_nDocMenuResourceID = 0;
    pA->m_bDocAccelerators = 0;
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        pA->SerializeState(ar);
    }
    EXPECT_EQ(CExtDynamicControlBar::kFloating, pA->m_nState);
    EXPECT_EQ((DWORD)CExtDynamicControlBar::kStateHidden, pA->m_dwStateFlags);
    EXPECT_EQ(30378u, pA->m_nDocMenuResourceID);
    EXPECT_EQ(1, pA->m_bDocAccelerators);

    // A state beyond the four, as SetBarState stores it, loads back.
    ASSERT_TRUE(pA->SetBarState(5, true));
    CMemFile beyond;
    {
        CArchive ar(&beyond, CArchive::store);
        pA->SerializeState(ar);
    }
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocked, true));
    beyond.SeekToBegin();
    {
        CArchive ar(&beyond, CArchive::load);
        pA->SerializeState(ar);
    }
    EXPECT_EQ(5, pA->m_nState);

    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocked, true));
    const struct
    {
        // Each record has one bad value among valid ones, so the refusal can be traced to that
        // value. For the menu id it is 0x10000, one more than the largest 16-bit number, 0xFFFF.
        DWORD values[4];
        const char* why;
    } bad[] = {{{1, 0x80, 0, 0}, "unknown state flag"}, {{1, 0, 0x10000, 0}, "menu id beyond 16 bits"}};
    for (const auto& b : bad)
    {
        CMemFile damaged;
        damaged.Write(b.values, sizeof b.values);
        damaged.SeekToBegin();
        bool bThrown = false;
        try
        {
            CArchive ar(&damaged, CArchive::load);
            pA->SerializeState(ar);
        }
        catch (CArchiveException* e)
        {
            bThrown = true;
            // MFC exceptions are caught by pointer and must be released through Delete.
            e->Delete();
        }
        EXPECT_TRUE(bThrown) << b.why;
        EXPECT_EQ(CExtDynamicControlBar::kDocked, pA->m_nState) << b.why;
        EXPECT_EQ(0u, pA->m_dwStateFlags) << b.why;
        // Both records name state 1, which the bar already has, so the menu id is what would
        // reveal a record applied in part: 30378 has to survive the 0 and the 0x10000.
        EXPECT_EQ(30378u, pA->m_nDocMenuResourceID) << b.why;
        EXPECT_TRUE(pA->IsVisible()) << b.why;
    }
}

TEST(DynamicBarMdi, TheMdiDocumentIsAChildFrameWithTheBarsMenuAndTheContentComesBackWhole)
{
    ExtToolkitStartUp();
    auto* pFrame = new CMdiSiteFrame;
    HMENU hBar = ::CreateMenu();
    ::AppendMenu(hBar, MF_STRING, 0xE140, _T("&File"));
    ASSERT_TRUE(pFrame->Create(NULL, _T("mdi site"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 640)));
    // The menu is set both as the frame's default and on its window. The child frame made for the
    // document has to share this very handle, which is checked below.
    pFrame->m_hMenuDefault = hBar;
    ::SetMenu(pFrame->m_hWnd, hBar);
    ASSERT_NE((HWND)NULL, pFrame->m_hWndMDIClient);
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
    pFrame->ShowWindow(SW_SHOWNA);
    HWND hContent = NULL;
    CExtDynamicControlBar* pA = MakeBar(pFrame, 0xE830, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT, &hContent);
    ASSERT_NE(nullptr, pA);
    pFrame->RecalcLayout();
    PumpPending();

    pA->SendMessage(WM_COMMAND, CExtDynamicControlBar::kCmdMdiDocument, 0);
    PumpPending();
    EXPECT_EQ(CExtDynamicControlBar::kDocument, pA->GetBarState());
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    EXPECT_EQ(pChild->m_hWnd, ::GetParent(hContent));
    EXPECT_EQ(hBar, pChild->m_hMenuShared);
    EXPECT_TRUE(pChild->IsZoomed()); // no restored child was active
    CString strTitle;
    pChild->GetWindowText(strTitle);
    EXPECT_EQ(_T("Alpha"), strTitle);
    EXPECT_EQ(1, pFrame->GetDocumentBarCount());
    EXPECT_FALSE(pA->IsVisible());

    // The child frame's object goes with its window, so only the handle is kept for the check
    // after the switch.
    HWND hChild = pChild->m_hWnd;
    ASSERT_TRUE(pA->SetBarState(CExtDynamicControlBar::kDocked, true));
    PumpPending();
    EXPECT_FALSE(::IsWindow(hChild));
    // Destroying a window destroys its children too, so the content survives only if it is moved
    // back to the bar before the child frame goes.
    ASSERT_TRUE(::IsWindow(hContent));
    EXPECT_EQ(pA->m_hWnd, ::GetParent(hContent));
    EXPECT_EQ(0, pFrame->GetDocumentBarCount());
    EXPECT_TRUE(pA->IsVisible());
    pFrame->DestroyWindow();
    PumpPending();
}

} // namespace

namespace
{

TEST(DynamicBarTabColors, OnlyADynamicBarThatAsksForThemForcesItsTabColours)
{
    struct CAsking : CExtDynamicControlBar
    {
        // The assignment sets the caller's flag and is at the same time the returned value, so
        // both say yes.
        bool GetTabColors(bool& bUse) const override { return bUse = true; }
    } asking;
    asking.m_clrTabText = RGB(1, 2, 3);
    asking.m_clrTabBack = RGB(4, 5, 6);
    CExtDynamicControlBar plain;
    // This bar has a text colour but does not ask for it to be used, so the colour must not reach
    // the caller.
    plain.m_clrTabText = RGB(7, 8, 9);
    CExtControlBar other;
    const struct
    {
        CObject* pObject;
        bool bForced;
    } cases[] = {{&asking, true}, {&plain, false}, {&other, false}, {nullptr, false}};
    for (const auto& c : cases)
    {
        // RGB leaves the top byte 0 and so can never produce this value. If it is still there
        // after a call that forces nothing, the outputs were left untouched, which must hold for a
        // null object as well.
        COLORREF text = COLORREF(-1), back = COLORREF(-1);
        EXPECT_EQ(c.bForced, CExtDynamicControlBar::GetForcedTabColors(c.pObject, text, back));
        EXPECT_EQ(c.bForced ? RGB(1, 2, 3) : COLORREF(-1), text);
        EXPECT_EQ(c.bForced ? RGB(4, 5, 6) : COLORREF(-1), back);
    }
}

} // namespace
