// Auto-hidden panels, continued: whether an area may slide a panel in while
// the focus is elsewhere, the strips' end margins, the area's style and theme
// tab style, flashing tabs, the area's own panels menu, OLE accelerators in
// the slider and the Auto Hide button's state after a reposition.
#include "BarsFixture.h"
#include "DragInput.h"
#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

#include <zvole_site.h>

#include <vector>

namespace
{

// A frame that records the ids of the bar menus it sees after they are built.
class CMenuIdsFrame : public CFrameWnd
{
public:
    // Grows in step with m_postIds: entry i of both describes the same menu.
    std::vector<WORD> m_types;
    std::vector<std::vector<UINT>> m_postIds;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message id is a variable. If it were still 0, it would equal WM_NULL, and a stray
        // WM_NULL would have its wParam read as a pointer to menu data.
        if (message == CExtControlBar::g_nMsgConstructPopupMenu && message != 0)
        {
            auto* p = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            // The event is also sent before the menu is filled. Only the later notification is
            // recorded, since only then are the items there to be read.
            if (p->m_bPostNotification)
            {
                m_types.push_back(p->m_nHelperNotificationType);
                std::vector<UINT> ids;
                for (int i = 0; i < p->m_pPopupMenuWnd->GetItemCount(); i++)
                    ids.push_back(p->m_pPopupMenuWnd->GetItemCmdID(i));
                m_postIds.push_back(ids);
            }
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test gets a fresh frame with a slider and areas on its four sides. The usual course is to
// add panels, pin them with PinQuietly or SetAutoHideMode, and then look at the area from AreaOf
// or at the slider. Messages are pumped in between, because parts of the layout and sliding are
// finished by posted messages.
class AutoHideMoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With no animation steps a slide is over at once, so tests need not wait. The value is
        // static and outlives the frame, which is why TearDown puts the 5 back.
        CExtDynAutoHideSlider::g_nAnimationStepCount = 0;
        pRec = new CMenuIdsFrame;
        f.Create(CSize(700, 500), false, pRec);
        pSlider = CExtDynAutoHideSlider::CreateFrameSet(f.pFrame);
        ASSERT_NE(nullptr, pSlider);
        f.pFrame->SetForegroundWindow();
        // Whether an area may slide a panel in depends on where the focus is, so each test starts
        // with it in this frame.
        f.pFrame->SetFocus();
    }
    void TearDown() override
    {
        // A menu left open by a failed test has to be closed while the frame it belongs to still
        // exists.
        CExtPopupMenuWnd::CancelMenuTracking();
        f.Destroy();
        CExtDynAutoHideSlider::g_nAnimationStepCount = 5;
    }
    CExtControlBar* AddPanel(UINT nID, UINT nSide, CWnd* pContent = nullptr)
    {
        CExtControlBar* pPanel = f.AddPanel(nID, nSide);
        if (pPanel == nullptr)
            return nullptr;
        if (pContent == nullptr)
            pContent = new CWnd;
        // A content window passed in must not have been created yet; it is created here as child 1
        // of the panel and can then take the focus.
        pContent->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), pPanel, 1);
        f.pFrame->RecalcLayout();
        PumpPending();
        return pPanel;
    }
    // Panels at the given sides, ids from 0xE900 on; empty when one fails.
    std::vector<CExtControlBar*> AddPanels(std::initializer_list<UINT> sides)
    {
        std::vector<CExtControlBar*> panels;
        UINT nID = 0xE900;
        for (UINT nSide : sides)
        {
            // Ids follow the order of the list, so the second side gets 0xE901, and the result can
            // be indexed by position in that list.
            CExtControlBar* p = AddPanel(nID++, nSide);
            if (p == nullptr)
                return {};
            panels.push_back(p);
        }
        return panels;
    }
    // Panels pinned without being shown in the slider.
    void PinQuietly(std::initializer_list<CExtControlBar*> panels)
    {
        // A failing ASSERT leaves only this helper, not the test that called it.
        for (CExtControlBar* p : panels)
            ASSERT_TRUE(p->SetAutoHideMode(true));
        // Pinning slides the panel into view. Cancel mode sends it back out, so that the test
        // starts with only the tabs showing.
        pSlider->SendMessage(WM_CANCELMODE);
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    CExtDynAutoHideArea* AreaOf(UINT nSide)
    {
        // All four start as null, so an area that was not found is returned as null rather than as
        // garbage.
        CExtDynAutoHideArea* arr[4] = {};
        CExtDynAutoHideArea::FindFrameAreas(f.pFrame->m_hWnd, &arr[0], &arr[1], &arr[2], &arr[3]);
        // The indexes follow the order of the FindFrameAreas arguments: top, bottom, left, right.
        // Any side other than the first three is taken as right.
        return arr[nSide == AFX_IDW_DOCKBAR_TOP      ? 0
                   : nSide == AFX_IDW_DOCKBAR_BOTTOM ? 1
                   : nSide == AFX_IDW_DOCKBAR_LEFT   ? 2
                                                     : 3];
    }

    BarsFrame f;
    // The same window as f.pFrame, kept with its own type so that the recorded menus can be read.
    CMenuIdsFrame* pRec = nullptr;
    CExtDynAutoHideSlider* pSlider = nullptr;
};

TEST_F(AutoHideMoreTest, TheFocusInAnotherFrameKeepsTheAreaFromSlidingPanelsIn)
{
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pPanel);
    PinQuietly({pPanel});
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pArea);
    BarsFrame other;
    other.Create(CSize(300, 200), false);
    pArea->m_nAreaFlags |= CExtDynAutoHideArea::kForceActivation; // past the hover check
    struct Case
    {
        const char* name;
        HWND hFocus;
        bool bAllowed;
    } cases[] = {
        {"own view", f.pPane->m_hWnd, true},
        {"another frame's view", other.pPane->m_hWnd, false},
    };
    // The order of the cases matters: the last one leaves the focus in the other frame, and the
    // tab selection after the loop relies on that.
    for (const Case& c : cases)
    {
        ::SetFocus(c.hFocus);
        // If the focus did not arrive, the answer below would say nothing about the case, so the
        // test stops here.
        ASSERT_EQ(c.hFocus, ::GetFocus()) << c.name;
        EXPECT_EQ(c.bAllowed, pArea->IsActivationAllowed()) << c.name;
    }
    // A tab selected meanwhile slides nothing in.
    pArea->SetSelection(0, true, true);
    PumpPending();
    EXPECT_FALSE(pSlider->IsShown());
    pArea->m_nAreaFlags &= ~CExtDynAutoHideArea::kForceActivation;
    other.Destroy();
}

TEST(AutoHideMdi, AnMdiChildsAreaSlidesPanelsInOnlyWhileTheChildIsActive)
{
    // This test does not use the fixture and has to start the toolkit and build its windows by
    // itself.
    ExtToolkitStartUp();
    CMDIFrameWnd* pMdi = new CMDIFrameWnd;
    ASSERT_TRUE(pMdi->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 700, 500)));
    CMDIChildWnd* arrChildren[2] = {};
    for (CMDIChildWnd*& pChild : arrChildren)
    {
        pChild = new CMDIChildWnd;
        ASSERT_TRUE(
            pChild->Create(NULL, _T("doc"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), pMdi));
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pChild));
    }
    // Only the first child gets a slider and areas, so index 0 is the child whose activity decides
    // the outcome.
    ASSERT_NE(nullptr, CExtDynAutoHideSlider::CreateFrameSet(arrChildren[0]));
    CExtDynAutoHideArea* pArea = NULL;
    CExtDynAutoHideArea::FindFrameAreas(arrChildren[0]->m_hWnd, NULL, NULL, &pArea, NULL);
    ASSERT_NE(nullptr, pArea);
    pArea->m_nAreaFlags |= CExtDynAutoHideArea::kForceActivation; // past the hover check
    // A window of the MDI frame itself: its focus is in another frame.
    CWnd* pOwn = new CWnd;
    ASSERT_TRUE(pOwn->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), pMdi, 0x5A01));
    pMdi->SetForegroundWindow();
    // Going back to child 0 shows that the refusal lasts only as long as the other child is
    // active.
    for (int nActive : {0, 1, 0})
    {
        pMdi->MDIActivate(arrChildren[nActive]);
        PumpPending();
        // Must follow the activation, which moves the focus into the child. With the focus in the
        // same window each time, the active child is the only thing that differs between rounds.
        pOwn->SetFocus();
        ASSERT_EQ(pOwn->m_hWnd, ::GetFocus());
        EXPECT_EQ(nActive == 0, pArea->IsActivationAllowed()) << nActive;
    }
    pMdi->DestroyWindow();
    PumpPending();
    // A plain CWnd does not delete itself when its window is destroyed, unlike the frame windows,
    // so it is freed by hand once its parent has gone.
    delete pOwn;
}

TEST_F(AutoHideMoreTest, TopAndBottomTabsStartAndEndBesideTheSideStripsAndSideTabsStayInTheirStrip)
{
    std::vector<CExtControlBar*> panels =
        AddPanels({AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM});
    ASSERT_EQ(4u, panels.size());
    CExtControlBar* pLeft = panels[0];
    PinQuietly({panels[0], panels[1], panels[2], panels[3]});
    for (UINT nSide : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        AreaOf(nSide)->UpdateWindow();
    // Taken while both side strips have tabs. The left width is used again at the end, after that
    // strip has lost its only tab.
    CRect rcLeft, rcRight;
    AreaOf(AFX_IDW_DOCKBAR_LEFT)->GetClientRect(&rcLeft);
    AreaOf(AFX_IDW_DOCKBAR_RIGHT)->GetClientRect(&rcRight);
    for (UINT nSide : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
    {
        SCOPED_TRACE(nSide);
        CExtDynAutoHideArea* pArea = AreaOf(nSide);
        CRect rcClient, rcItem = pArea->GetItemClientRect(pArea->ItemGet(0));
        pArea->GetClientRect(&rcClient);
        EXPECT_FALSE(rcItem.IsRectEmpty());
        EXPECT_GE(rcItem.top, rcClient.top);
        EXPECT_LE(rcItem.bottom, rcClient.bottom);
    }
    for (UINT nSide : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM})
    {
        SCOPED_TRACE(nSide);
        CExtDynAutoHideArea* pArea = AreaOf(nSide);
        CRect rcItem = pArea->GetItemClientRect(pArea->ItemGet(0));
        EXPECT_GE(rcItem.left, rcLeft.Width());
        // The tab may begin up to 7 pixels past the side strip: for a strip 24 pixels wide,
        // anywhere from 24 to 31.
        EXPECT_LT(rcItem.left, rcLeft.Width() + 8);
    }
    // Without tabs at the left the top tabs start at the strip's start.
    ASSERT_TRUE(pLeft->SetAutoHideMode(false));
    // The top tabs' start depends on the left strip, so the layout has to run again before their
    // rectangles are read.
    f.pFrame->RecalcLayout();
    PumpPending();
    CExtDynAutoHideArea* pTopArea = AreaOf(AFX_IDW_DOCKBAR_TOP);
    pTopArea->UpdateWindow();
    EXPECT_LT(pTopArea->GetItemClientRect(pTopArea->ItemGet(0)).left, rcLeft.Width());
}

TEST_F(AutoHideMoreTest, TheAreaStyleSlidesOnHoverAndFollowsTheThemesTabStyle)
{
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(nullptr, pPanel);
    PinQuietly({pPanel});
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_TOP);
    // The qualified call bypasses the area's override and returns the stored style. The plain call
    // further down returns what the override makes of it.
    const DWORD dwStored = pArea->CExtTabWnd::GetTabWndStyle();
    EXPECT_EQ(0xC080u, dwStored & 0xFFFFu);
    EXPECT_NE(0u, pArea->GetTabWndStyle() & __ETWS_HOVER_SELECT);
    // The override reads this static switch on each call, so the change shows without recreating
    // the area. It is reset before the next checks because other areas share it.
    CExtDynAutoHideArea::g_bNoHoverSlide = true;
    EXPECT_EQ(0u,
              pArea->GetTabWndStyle() & ((DWORD)__ETWS_HOVER_SELECT | (DWORD)CExtDynAutoHideArea::kStyleHoverSlide));
    CExtDynAutoHideArea::g_bNoHoverSlide = false;

    // Painting is what carries the theme's tab style into the stored style. The lambda therefore
    // forces a synchronous redraw under the given override, returns the override to -1, and then
    // reads the stored bit.
    auto paintedStyle = [&](int nOverride)
    {
        CExtDynAutoHideArea::g_nAutoHideTabStyleOverride = nOverride;
        pArea->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        CExtDynAutoHideArea::g_nAutoHideTabStyleOverride = -1;
        return (pArea->CExtTabWnd::GetTabWndStyle() & __ETWS_GROUPED_EXPAND_ITEMS) != 0;
    };
    EXPECT_TRUE(paintedStyle(1));
    EXPECT_FALSE(paintedStyle(0));
    // Switching back from 0 to 1 shows that painting sets the bit as well as clearing it; style 2
    // then clears it just as 0 does.
    EXPECT_TRUE(paintedStyle(1));
    EXPECT_FALSE(paintedStyle(2));
    // An override of -1 leaves the choice to the installed theme, so the expected value is taken
    // from the theme and not fixed here.
    EXPECT_EQ(g_PaintManagerHolder.GetPaintManager()->GetAutoHideTabStyle() == 1, paintedStyle(-1));
}

TEST_F(AutoHideMoreTest, AFlashingPanelShowsItsTabInTheFlashColoursInTheHighlightedPhase)
{
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(nullptr, pPanel);
    PinQuietly({pPanel});
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_TOP);
    CRect rcItem = pArea->GetItemClientRect(pArea->ItemGet(0));
    ASSERT_FALSE(rcItem.IsRectEmpty());
    // An unusual colour, so that a matching pixel can hardly come from the theme's own painting;
    // the count of 0 before the flash confirms it.
    const COLORREF clrBack = RGB(201, 3, 7);
    // Has the area paint into a bitmap in memory and counts the pixels of the tab that have
    // exactly the flash background. Reading the screen instead would fail whenever another window
    // covers the frame.
    auto countBack = [&]
    {
        CRect rc;
        pArea->GetClientRect(&rc);
        CClientDC dcScreen(pArea);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dcScreen, rc.Width(), rc.Height());
        CBitmap* pOld = dc.SelectObject(&bmp);
        pArea->SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT);
        int n = 0;
        for (int y = rcItem.top; y < rcItem.bottom; y++)
            for (int x = rcItem.left; x < rcItem.right; x++)
                n += dc.GetPixel(x, y) == clrBack ? 1 : 0;
        // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that
        // is still selected, so the old one goes back first.
        dc.SelectObject(pOld);
        return n;
    };
    EXPECT_EQ(0, countBack());
    // The interval is so long that no timer tick should come during the test; the phases are
    // switched by calling the timer handler directly.
    ASSERT_TRUE(pPanel->FlashCaption(3, 100000, RGB(255, 255, 0), clrBack));
    pPanel->OnFlashCaptionTimer(); // the highlighted phase
    // A quarter of the tab is enough, since text, icon and borders cover part of the background.
    EXPECT_GT(countBack(), rcItem.Width() * rcItem.Height() / 4);
    pPanel->OnFlashCaptionTimer(); // the plain phase
    EXPECT_EQ(0, countBack());
    pPanel->FlashCaption(0, 0);
}

TEST_F(AutoHideMoreTest, TheAreaMenuListsItsPanelsByTabStripGroupUnlessTheFrameBuildsIt)
{
    std::vector<CExtControlBar*> panels =
        AddPanels({AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT});
    ASSERT_EQ(4u, panels.size());
    CExtControlBar *pA = panels[0], *pB = panels[1], *pUnlisted = panels[2]; // panels[3] stays docked
    g_CmdManagerHolder->SetupProfile(_T("auto-hide-menus"), f.pFrame->m_hWnd);
    // The panel is still pinned and has its tab on the strip, but without this flag the menu must
    // leave it out.
    pUnlisted->m_dwBarFlags &= ~CExtControlBar::kInPanelsMenu;
    PinQuietly({pA, pB, pUnlisted});
    CExtDynAutoHideArea* pArea = AreaOf(AFX_IDW_DOCKBAR_LEFT);
    CRect rc;
    pArea->GetWindowRect(&rc);
    // The position of a context menu message is in screen coordinates, hence GetWindowRect; the
    // point lies 4 pixels inside the area's corner.
    pArea->SendMessage(WM_CONTEXTMENU, (WPARAM)pArea->m_hWnd, MAKELPARAM(rc.left + 4, rc.top + 4));
    PumpPending();
    ASSERT_EQ(1u, pRec->m_postIds.size());
    EXPECT_EQ(8, pRec->m_types[0]);
    // One item per listed panel of the area; a separator between groups;
    // panels docked elsewhere are not in it.
    EXPECT_EQ((std::vector<UINT>{0xE900, 0, 0xE901}), pRec->m_postIds[0]);
    // SendMessage has returned while the menu is still open, so the test has to close it itself
    // before it detaches the frame from the command profile.
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
}

// An in-place active object that takes F5 as its accelerator.
class CAccelObject : public IOleInPlaceActiveObject
{
public:
    // Counts each time the object is asked, whether or not it takes the key.
    int m_nCalls = 0;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // Only these three interfaces are offered. For any other the pointer is set to NULL along
        // with the error, as COM requires.
        if (riid == IID_IUnknown || riid == IID_IOleInPlaceActiveObject || riid == IID_IOleWindow)
        {
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are fixed numbers and no Release ever
    // deletes it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG pMsg) override
    {
        m_nCalls++;
        // S_OK means the key was used up and must go no further; S_FALSE passes it on to normal
        // handling.
        return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5 ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

TEST_F(AutoHideMoreTest, AnOleControlInTheSliderTranslatesItsAcceleratorsFirst)
{
    CWnd* pHost = new CWnd;
    // The host becomes the panel's content; AddPanel creates its window, which is why the control
    // can only be created after this call.
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_LEFT, pHost);
    ASSERT_NE(nullptr, pPanel);
    CWnd* pControl = new CWnd;
    ASSERT_TRUE(pControl->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), pHost, 2));
    CAccelObject object;
    COleControlSite site(NULL);
    site.m_pObject = &object;
    pHost->m_pCtrlSite = &site; // the control's site is on its parent's way
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_TRUE(pSlider->IsShown());
    pControl->SetFocus();
    ASSERT_EQ(pControl->m_hWnd, ::GetFocus());
    struct Case
    {
        UINT nMsg;
        WPARAM vk;
        // F5 is offered and taken; 'A' is offered but declined, so the slider lets it pass. The
        // mouse message is not offered at all, since only keys can be accelerators.
        BOOL bTaken;
    } cases[] = {{WM_KEYDOWN, VK_F5, TRUE}, {WM_KEYDOWN, 'A', FALSE}, {WM_MOUSEMOVE, 0, FALSE}};
    for (const Case& c : cases)
    {
        MSG msg = {pControl->m_hWnd, c.nMsg, c.vk, 0};
        int nBefore = object.m_nCalls;
        EXPECT_EQ(c.bTaken, pSlider->PreTranslateMessage(&msg)) << c.vk;
        EXPECT_EQ(c.nMsg == WM_MOUSEMOVE ? 0 : 1, object.m_nCalls - nBefore) << c.vk;
    }
    // Outside the slider the control is not asked.
    pSlider->SendMessage(WM_CANCELMODE);
    // The same F5 now goes to the frame's view with the panel slid out, so the number of calls
    // must stay as it was.
    f.pPane->SetFocus();
    MSG msg = {f.pPane->m_hWnd, WM_KEYDOWN, VK_F5, 0};
    int nBefore = object.m_nCalls;
    pSlider->PreTranslateMessage(&msg);
    EXPECT_EQ(nBefore, object.m_nCalls);
    // Both links are cut because the site and the object are local and die before TearDown
    // destroys the host window. The host would be left with a dangling site, and the site's
    // destructor would try to close and release the object.
    pHost->m_pCtrlSite = NULL;
    site.m_pObject = NULL;
}

TEST_F(AutoHideMoreTest, TheAutoHideButtonForgetsItsStateWhenItsDockedBarIsLaidOutAndTipsPointIntoTheSlider)
{
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pPanel);
    CExtBarNcAreaButton* pButton = nullptr;
    // Buttons are found by runtime class, since their position among the caption buttons is not
    // fixed here.
    for (INT_PTR i = 0; i < pPanel->NcButtonsGetCount(); i++)
        if (pPanel->NcButtonsGetAt(i)->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonAutoHide)))
            pButton = pPanel->NcButtonsGetAt(i);
    ASSERT_NE(nullptr, pButton);
    // Shown in the slider the state stays through a reposition...
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_TRUE(pSlider->IsShown());
    pButton->SetHoverPushed(true, true);
    pPanel->RepositionNcButtons();
    EXPECT_TRUE(pButton->IsHover());
    EXPECT_TRUE(pButton->IsPushed());
    // ...and its tool rectangle is in the slider's client coordinates.
    CRect rcWnd, rcClient;
    pSlider->GetWindowRect(&rcWnd);
    pSlider->GetClientRect(&rcClient);
    pSlider->ClientToScreen(&rcClient);
    TOOLINFO ti = {};
    // The structure must state its size before use; the rest stays zero until the hit test fills
    // it.
    ti.cbSize = sizeof(ti);
    ASSERT_GT(pButton->OnToolHitTest(pButton->GetRect().CenterPoint(), &ti), 0);
    CRect rcExpected = pButton->GetRect();
    // The button's rectangle counts from the slider's window corner, the tool's from its client
    // corner. If the client area starts 4 pixels further right and down, the shift is -4, and a
    // button at x = 100 is expected at 96.
    rcExpected.OffsetRect(rcWnd.TopLeft() - rcClient.TopLeft());
    EXPECT_EQ(rcExpected, CRect(ti.rect));
    // The hit test returns text allocated with malloc, as MFC tool hit tests do, and the caller
    // frees it. LPSTR_TEXTCALLBACK is a marker and not memory, so it must not be freed.
    if (ti.lpszText != LPSTR_TEXTCALLBACK)
        free(ti.lpszText);
    // ...docked again, a reposition clears it.
    ASSERT_TRUE(pPanel->SetAutoHideMode(false));
    PumpPending();
    // The state is set afresh, so the clearing seen below comes from the reposition and not from
    // the unpinning.
    pButton->SetHoverPushed(true, true);
    pPanel->RepositionNcButtons();
    EXPECT_FALSE(pButton->IsHover());
    EXPECT_FALSE(pButton->IsPushed());
}

TEST_F(AutoHideMoreTest, TheHideTimerLeavesASizingDragAloneWhenTheCursorIsPastTheSlider)
{
    CExtControlBar* pPanel = AddPanel(0xE900, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pPanel);
    ASSERT_TRUE(pPanel->SetAutoHideMode(true));
    PumpPending();
    ASSERT_TRUE(pSlider->IsShown());
    CRect rc, rcClient;
    pSlider->GetWindowRect(&rc);
    f.pFrame->GetClientRect(&rcClient);
    f.pFrame->ClientToScreen(&rcClient);
    // A panel pinned at the left is sized by its right edge, so the press lands 2 pixels inside
    // it. The far point is 4 pixels from the frame's right side, further than the slider can grow.
    CPoint ptEdge(rc.right - 2, rc.top + 40), ptFar(rcClient.right - 4, rc.top + 40);
    DragInput::MouseTo(ptEdge);
    PumpPending();
    DragInput::MouseTo(ptEdge, MOUSEEVENTF_LEFTDOWN);
    PumpPending();
    DragInput::MouseTo(ptFar);
    PumpPending();
    ASSERT_EQ(HTRIGHT, pSlider->m_nSizingHitTest);
    pSlider->GetWindowRect(&rc);
    ASSERT_LT(rc.right, ptFar.x); // the edge stops short of the cursor
    // Sent directly instead of waiting for the timer. The cursor is outside the slider now, which
    // without the drag would be a reason to hide it.
    pSlider->SendMessage(WM_TIMER, CExtDynAutoHideSlider::kHideTimerId);
    EXPECT_TRUE(pSlider->IsShown());
    DragInput::MouseTo(ptFar, MOUSEEVENTF_LEFTUP);
    PumpPending();
    // HTCLIENT is the value for no drag in progress; releasing the button must bring it back.
    EXPECT_EQ(HTCLIENT, pSlider->m_nSizingHitTest);
}

TEST_F(AutoHideMoreTest, ASlideInSeeingAQuitEndsTheSizingDragAndGivesTheMouseBack)
{
    CExtControlBar* pOne = AddPanel(0xE900, AFX_IDW_DOCKBAR_LEFT);
    CExtControlBar* pTwo = AddPanel(0xE901, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(pOne->SetAutoHideMode(true, false, true, true));
    ASSERT_TRUE(pTwo->SetAutoHideMode(true, false, true, true));
    PumpPending();
    pSlider->SlideBar(pOne, true, false);
    ASSERT_TRUE(pSlider->IsShown());
    CRect rc;
    pSlider->GetWindowRect(&rc);
    CPoint ptEdge(rc.right - 2, rc.top + 40);
    DragInput::MouseTo(ptEdge);
    PumpPending();
    DragInput::MouseTo(ptEdge, MOUSEEVENTF_LEFTDOWN);
    PumpPending();
    ASSERT_EQ(HTRIGHT, pSlider->m_nSizingHitTest);
    // The drag holds the mouse capture, which has to be given up along with it when the slide
    // breaks off.
    ASSERT_EQ(pSlider->m_hWnd, ::GetCapture());

    // The thread is quitting when the other panel is asked in.
    ::PostQuitMessage(0);
    // Sliding in the second panel has to deal with the first one's drag while messages are
    // processed. On meeting the quit it must break off with nothing shown, no capture and no hooks
    // left behind.
    pSlider->SlideBar(pTwo, true, false);
    MSG msg;
    // The quit must still be in the queue so that the application's own loop ends. Removing it
    // here also keeps it from disturbing the pumping below and the tests that follow.
    EXPECT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit stays for the loop";
    EXPECT_FALSE(pSlider->IsShown());
    EXPECT_EQ(HTCLIENT, pSlider->m_nSizingHitTest);
    EXPECT_EQ((HWND)NULL, ::GetCapture());
    EXPECT_FALSE(CExtDynAutoHideSlider::AreHooksInstalled());
    // The button pressed through simulated input is released again, or the next test would start
    // with it held down.
    DragInput::MouseTo(ptEdge, MOUSEEVENTF_LEFTUP);
    PumpPending();
}

} // namespace
