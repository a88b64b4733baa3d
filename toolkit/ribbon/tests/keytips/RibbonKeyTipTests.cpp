// Key tips of a docked ribbon, with real keys: Alt shows the tab line's
// labels, a tab page's label shows its groups', leaving the keyboard mode
// hides them; none while the application is being deactivated; the quick
// access labels by position and the gallery's label.
#include <algorithm>
#include <string>
#include <vector>

#include "../../../menus/tests/MenuInput.h"
#include "../structure/RibbonBarFixture.h"
#include "PopupTipWnd.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"

namespace
{
// Gives the nodes of a docked ribbon fixed key tip texts and checks which labels are on screen
// after real key strokes. SetUp only prepares the tree; a test may still add nodes, then calls
// Build, and calls Activate before typing because the keys go to the foreground window. ShownKeys
// reads the visible labels back as one sorted string, such as "1 F H W Y" for the tab line, so a
// whole state is compared at once. The table test needs no window and checks only the texts for
// quick access positions.
const UINT kGallery = 501;

void SetKeys(CExtCustomizeCmdTreeNode* node, LPCTSTR keys)
{
    CExtCustomizeCmdKeyTip tip;
    tip.SetKeyText(keys);
    node->SetKeyTip(&tip, true);
}

// A label's window may be absent, not yet created or merely hidden, and each of these counts as
// not shown.
bool TipShown(const CExtBarButton* button)
{
    CExtPopupKeyTipWnd* wnd = button->KeyTipWndGet();
    return wnd != nullptr && wnd->GetSafeHwnd() != NULL && wnd->IsWindowVisible();
}

class RibbonKeyTipTest : public RibbonStructureTest
{
protected:
    void SetUp() override
    {
        RibbonStructureTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(nullptr, g_CmdManagerHolder->AllocCommand(kProfile, kGallery));
        // Labels: file F, tabs H and W, right side Y; Clipboard C with Paste V
        // and Cut X; Zoom in Z; the gallery G. Quick access takes "1".
        CExtCustomizeCmdTreeNode* home = m_tree.pages->GetNodeAt(0);
        CExtCustomizeCmdTreeNode* view = m_tree.pages->GetNodeAt(1);
        CExtCustomizeCmdTreeNode* clip = home->GetNodeAt(0);
        SetKeys(home, _T("H"));
        SetKeys(view, _T("W"));
        SetKeys(clip, _T("C"));
        SetKeys(clip->GetNodeAt(0), _T("V"));
        SetKeys(clip->GetNodeAt(1), _T("X"));
        SetKeys(view->GetNodeAt(0)->GetNodeAt(0), _T("Z"));
        SetKeys(m_tree.right->GetNodeAt(0), _T("Y"));
        // The file node is found by its class among the root's children, so the test does not
        // depend on its position there.
        for (int i = 0; i < m_tree.root->GetNodeCount(); ++i)
            if (CExtRibbonNodeFile* file = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, m_tree.root->GetNodeAt(i)))
                SetKeys(file, _T("F"));
        // A wide gallery whose strip shows in the ribbon.
        CExtRibbonNodeGroup* styles = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        home->InsertNode(NULL, styles);
        CExtRibbonNodeGallery* gallery = new CExtRibbonNodeGallery(kGallery, NULL, 0, _T("Styles"));
        CArray<DWORD, DWORD> rules;
        rules.Add(CExtRibbonNode::MakeRule(10, 120));
        rules.Add(CExtRibbonNode::MakeRule(0, 120));
        gallery->SetSizeRules(rules);
        gallery->InsertNode(NULL, new CExtRibbonNode(101, 101, NULL, 0, _T("More")));
        styles->InsertNode(NULL, gallery);
        SetKeys(gallery, _T("G"));
        // The wide frame leaves room for the groups to stay expanded. The tests count on that,
        // since they expect the labels of the buttons in Clipboard and not its own C.
        m_pFrame->SetWindowPos(NULL, 20, 20, 1100, 400, SWP_NOZORDER);
    }
    void TearDown() override
    {
        // Menus and the keyboard mode are ended and the queue is pumped before the base class
        // takes the frame down. The bar is checked first because TearDown also runs after a SetUp
        // that stopped early.
        CExtPopupMenuWnd::CancelMenuTracking();
        if (m_pBar != nullptr && m_pBar->GetSafeHwnd() != NULL)
            m_pBar->ExitTrackingMode(true);
        PumpFor(30);
        RibbonStructureTest::TearDown();
    }
    // Builds the bar from the tree, once per test.
    void Build()
    {
        // Kept out of SetUp so that a test can extend the tree beforehand, as the quick access
        // test does with its 20 extra entries.
        ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
        ASSERT_NE(nullptr, m_pBar->GetFileButton());
        m_pFrame->RecalcLayout();
        m_pBar->RecalcButtonPositions();
        PumpFor(30);
    }
    void Activate()
    {
        // A pointer left over the ribbon would hover its buttons.
        ::SetCursorPos(1250, 1000);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        ::SetActiveWindow(m_pFrame->m_hWnd);
        ::SetFocus(m_pFrame->m_hWnd);
        // Lets the activation and focus messages arrive before the first key is typed.
        PumpFor(100);
    }
    // The labels on screen, sorted and joined by blanks.
    static std::wstring ShownKeys(const CExtToolControlBar& bar)
    {
        // Works on whichever bar is passed, so the page inside a popup can be read in the same way
        // as the docked ribbon.
        std::vector<CString> keys;
        for (int i = 0; i < bar.GetButtonsCount(); ++i)
            if (TipShown(bar.GetButtonPtr(i)))
                keys.push_back(bar.GetButtonPtr(i)->KeyTipGetText(0));
        // Sorting makes the result independent of the order in which the bar keeps its buttons.
        std::sort(keys.begin(), keys.end());
        CString text;
        for (const CString& k : keys)
            text += (text.IsEmpty() ? _T("") : _T(" ")) + k;
        // Compiles only where TCHAR is wchar_t, that is in a Unicode build.
        return std::wstring((LPCTSTR)text);
    }
    std::wstring ShownKeys() const { return ShownKeys(*m_pBar); }
    CExtRibbonButtonGallery* Gallery() const
    {
        for (int i = 0; i < m_pBar->GetButtonsCount(); ++i)
            if (CExtRibbonButtonGallery* b = DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, m_pBar->GetButtonPtr(i)))
                if (b->GetCmdID() == kGallery)
                    return b;
        return nullptr;
    }
};

TEST(RibbonQuickAccessKeyTipTable, DigitsThenDigitsDownThenDigitLetterPairs)
{
    // Indexes 0 to 8 give "1" to "9", and 9 to 17 count down from "09" to "01". From 18 on each
    // leading digit takes 26 letters: "0A" is 18, "0Z" is 43 and "1A" is 44. Ten digits make 260
    // pairs, so the last, "9Z", is 18 + 259 = 277. Indexes outside the range give an empty text.
    const struct
    {
        int index;
        LPCTSTR text;
    } cases[] = {{0, _T("1")},   {8, _T("9")},   {9, _T("09")},   {17, _T("01")}, {18, _T("0A")},
                 {43, _T("0Z")}, {44, _T("1A")}, {277, _T("9Z")}, {278, _T("")},  {-1, _T("")}};
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.text), CExtRibbonBar::GetQuickAccessKeyTipText(c.index)) << c.index;
}

TEST_F(RibbonKeyTipTest, QuickAccessButtonsAreLabelledByPositionSkippingHiddenOnes)
{
    // 21 entries below the ribbon; the third is hidden, so 20 stay visible.
    for (UINT id = 302; id <= 321; ++id)
    {
        // The ids 302 to 321 are 20 commands; together with the one entry the tree already has
        // they make 21.
        ASSERT_NE(nullptr, g_CmdManagerHolder->AllocCommand(kProfile, id));
        m_tree.quick->InsertNode(NULL, new CExtRibbonNode(id, id, NULL, 0, _T("Q")));
    }
    ASSERT_NO_FATAL_FAILURE(Build());
    m_pBar->SetQuickAccessAbove(false, true);
    PumpFor(30);
    ASSERT_EQ(22, m_pBar->GetQuickAccessButtonCount()) << "21 entries and the content-expand button";
    CExtBarButton* hidden = m_pBar->GetQuickAccessButton(2);
    hidden->ModifyStyle(CExtBarButton::kStyleHidden);
    // The button was hidden after the bar had been built, so the labels have to be assigned again
    // to close the gap.
    m_pBar->AssignQuickAccessKeyTips();

    std::vector<CString> labels;
    for (int i = 0; i < m_pBar->GetQuickAccessButtonCount(); ++i)
    {
        CExtBarButton* b = m_pBar->GetQuickAccessButton(i);
        if (b != (CExtBarButton*)m_pBar->GetQuickAccessExpandButton() && b->IsVisible() && !b->IsHidden())
            labels.push_back(b->KeyTipGetText(0));
    }
    ASSERT_EQ(20u, labels.size());
    EXPECT_EQ(CString(_T("1")), labels[0]);
    // This is the label of the fourth button, since the third is hidden and left out of the list.
    // Had the hidden one used up a position, it would read "4".
    EXPECT_EQ(CString(_T("3")), labels[2]) << "the hidden button takes no entry";
    EXPECT_EQ(CString(_T("09")), labels[9]);
    EXPECT_EQ(CString(_T("01")), labels[17]);
    EXPECT_EQ(CString(_T("0A")), labels[18]);
    // The twentieth visible button has index 19, one past "0A" at 18.
    EXPECT_EQ(CString(_T("0B")), labels[19]);
    EXPECT_TRUE(hidden->KeyTipGetText(0).IsEmpty());
}

TEST_F(RibbonKeyTipTest, AltShowsTheTabLineATabLabelShowsItsGroupsAndLeavingHidesAll)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    Activate();
    TypeKeys({VK_MENU});
    ASSERT_TRUE(m_pBar->IsTrackingMode());
    EXPECT_TRUE(m_pBar->IsKeyTipMode());
    EXPECT_EQ(L"1 F H W Y", ShownKeys());
    // A second Alt leaves the keyboard mode, so Alt acts as a switch and the state before it
    // matters.
    TypeKeys({VK_MENU});
    EXPECT_FALSE(m_pBar->IsTrackingMode());
    EXPECT_FALSE(m_pBar->IsKeyTipMode());
    EXPECT_EQ(L"", ShownKeys());

    // The View tab's label selects its page and shows its groups' labels;
    // the keyboard mode stays for them.
    TypeKeys({VK_MENU, 'W'});
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    EXPECT_TRUE(m_pBar->IsTrackingMode());
    // The groups' labels have taken over from those of the tab line, which are armed again only by
    // the Escape further down.
    EXPECT_FALSE(m_pBar->IsTopLevelKeyTipsArmed());
    EXPECT_EQ(L"Z", ShownKeys());
    // Back on Home: the expanded groups show their buttons' labels, not their own.
    ASSERT_TRUE(m_pBar->SelectTabPage(0));
    // The page was changed by a call and not by its label, so the labels are asked for explicitly.
    m_pBar->ShowKeyTips(false, true);
    EXPECT_EQ(L"G V X", ShownKeys());

    TypeKeys({VK_ESCAPE});
    EXPECT_EQ(L"", ShownKeys());
    EXPECT_TRUE(m_pBar->IsTopLevelKeyTipsArmed());
    // Leaves the mode for certain, since an Alt typed inside it would end it instead of showing
    // the tab line.
    m_pBar->ExitTrackingMode(true);
    Activate();
    TypeKeys({VK_MENU});
    EXPECT_EQ(L"1 F H W Y", ShownKeys()) << "the tab line is armed again";
}

TEST_F(RibbonKeyTipTest, NoKeyTipsWhileTheApplicationIsBeingDeactivated)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    // The active round comes first and shows that the same key strokes do bring up labels. Without
    // it an empty result in the second round would prove nothing.
    for (bool deactivating : {false, true})
    {
        SCOPED_TRACE(deactivating ? "deactivation queued" : "active");
        Activate();
        // Everything but the deactivation is pumped, so it stays queued.
        if (deactivating)
            ::PostMessage(m_pFrame->m_hWnd, WM_ACTIVATEAPP, FALSE, 0);
        for (bool up : {false, true})
        {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = VK_MENU;
            in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            ::SendInput(1, &in, sizeof(in));
            // SendInput only queues the key, so each press and each release gets 20 rounds of 5
            // ms, about 100 ms, to arrive and take effect.
            for (int n = 0; n < 20; ++n)
            {
                MSG msg;
                // The two ranges together cover all message numbers except WM_ACTIVATEAPP. Pumping
                // without this filter would dispatch the posted deactivation and end the state
                // under test.
                while (::PeekMessage(&msg, NULL, 0, WM_ACTIVATEAPP - 1, PM_REMOVE) ||
                       ::PeekMessage(&msg, NULL, WM_ACTIVATEAPP + 1, 0xFFFFFFFF, PM_REMOVE))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
                ::Sleep(5);
            }
        }
        EXPECT_EQ(deactivating ? L"" : L"1 F H W Y", ShownKeys());
        MSG msg;
        // Takes the posted deactivation out without dispatching it, so the pumping below does not
        // deliver it late.
        while (::PeekMessage(&msg, NULL, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_REMOVE))
        {
        }
        m_pBar->ExitTrackingMode(true);
        PumpFor(30);
    }
}

TEST_F(RibbonKeyTipTest, GalleryLabelSitsOnTheExpandPartAndOpensThePopupFromTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    CExtRibbonButtonGallery* gallery = Gallery();
    ASSERT_NE(nullptr, gallery);
    ASSERT_TRUE(gallery->IsInplaceGalleryShown());
    CExtRibbonGalleryInplaceScrollBar& bar = gallery->GetGalleryWnd()->GetInplaceScrollBar();
    ASSERT_TRUE(bar.IsWindowVisible());
    // The part's rectangle is relative to the scroll bar's window, while the label position is
    // given in screen coordinates, hence the conversion before comparing.
    CPoint corner = bar.GetPartRect(CExtRibbonGalleryInplaceScrollBar::partExpand).BottomRight();
    bar.ClientToScreen(&corner);
    EXPECT_EQ(corner, gallery->KeyTipGetGuideLines());

    // Without the strip the label goes back to the button's own place.
    gallery->GetGalleryWnd()->ShowWindow(SW_HIDE);
    // The button's own place is the middle of its bottom edge, measured in the bar's client area
    // and then converted to the screen.
    CPoint below(gallery->Rect().CenterPoint().x, gallery->Rect().bottom);
    m_pBar->ClientToScreen(&below);
    EXPECT_EQ(below, gallery->KeyTipGetGuideLines());
    // Shows the strip again without activating it, so the state before the hiding is restored for
    // the keyboard part.
    gallery->GetGalleryWnd()->ShowWindow(SW_SHOWNA);

    Activate();
    TypeKeys({VK_MENU, 'H'});
    ASSERT_EQ(L"G V X", ShownKeys());
    TypeKeys({'G'});
    PumpFor(100);
    // Two separate facts: the button considers its popup open, and the menu loop that takes the
    // next keys is running.
    EXPECT_TRUE(gallery->IsPopupOpen());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(L"", ShownKeys()) << "the bar's labels go when the popup opens";
}

TEST_F(RibbonKeyTipTest, ATabLabelOnAMinimisedRibbonMovesTheKeyboardIntoThePagePopup)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    m_pBar->SetRibbonExpanded(false, true);
    PumpFor(30);
    Activate();
    TypeKeys({VK_MENU});
    ASSERT_EQ(L"1 F H W Y", ShownKeys());
    // Typed apart from Alt, so that the labels of the tab line can be checked in between.
    TypeKeys({'W'});
    PumpFor(100);
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_NE((HWND)NULL, popup->GetSafeHwnd());
    EXPECT_EQ(1, m_pBar->GetSelectedTabPageIndex());
    // The bar gives up the keyboard mode and its labels while the popup's page shows its own. "Z"
    // appearing there, with nothing left on the bar, shows that the keyboard was handed over.
    EXPECT_FALSE(m_pBar->IsTrackingMode());
    EXPECT_EQ(L"", ShownKeys());
    EXPECT_EQ(L"Z", ShownKeys(popup->GetRibbonPage()));
}
} // namespace
