// The ribbon page's gallery events on a bar docked in a frame: a popup-hosted
// page passes them to the page that opened it, and an item click ends the
// menus (the popup chain, or the gallery popup) unless the gallery popup is
// handling a key press.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"
#include "menus/PopupMenuItems.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"

namespace
{
// Runs a ribbon bar docked in a real frame window and checks where gallery events end up. The
// recording bar notes an event and then passes it to its base class, so a test sees both the
// report and what the bar does about it. The event tests open a popup, fill its gallery by hand
// and call the selection or click entry point directly, without mouse input. Menus close through
// the message queue, so the tests pump messages before they judge whether a popup is open or gone.
// The last test builds menus straight from a node tree instead.
const LPCTSTR kProfile = _T("RibbonGalleryEvents");
const UINT kGallery = 501;

// A bar that records what reaches it and then does what any bar does.
class CRecordingBar : public CExtRibbonBar
{
public:
    CExtRibbonGalleryWnd* selectionGallery = nullptr;
    CExtToolBoxWnd::Item* selected = nullptr;
    int clicks = 0;
    // The last gallery popup whose gallery was created.
    CExtRibbonGalleryPopupMenuWnd* created = nullptr;

    void OnGalleryCreated(CExtRibbonGalleryWnd* g, CExtRibbonGalleryPopupMenuWnd* p) override
    {
        // A gallery created without a popup leaves the remembered one in place, so it cannot wipe
        // the pointer that the gallery popup test reads.
        if (p != nullptr)
            created = p;
        CExtRibbonBar::OnGalleryCreated(g, p);
    }
    void OnGallerySelectionChanged(CExtRibbonGalleryWnd* g, CExtRibbonGalleryPopupMenuWnd* p, CExtToolBoxWnd::Item* o,
                                   CExtToolBoxWnd::Item* n) override
    {
        selectionGallery = g, selected = n;
        CExtRibbonBar::OnGallerySelectionChanged(g, p, o, n);
    }
    void OnGalleryItemClicked(CExtRibbonGalleryWnd* g, CExtRibbonGalleryPopupMenuWnd* p,
                              CExtToolBoxWnd::Item* item) override
    {
        // Counted before the base class reacts, and the base call has to stay: the closing that
        // the tests wait for is the bar's own reaction, not something recorded here.
        ++clicks;
        CExtRibbonBar::OnGalleryItemClicked(g, p, item);
    }
};

// Asks the condition first, so one that already holds pumps nothing. Otherwise it pumps and sleeps
// 10 ms for up to 200 rounds, so a condition that never comes true costs about two seconds before
// the answer is false.
template <class Pred> bool PumpUntil(Pred pred)
{
    for (int i = 0; i < 200 && !pred(); ++i)
    {
        PumpPending();
        if (!pred())
            ::Sleep(10);
    }
    return pred();
}

// Takes the common toolbar base so that it can search the docked bar as well as the page inside a
// popup. Buttons of other classes downcast to null and are skipped; null comes back when no
// gallery button carries the command.
CExtRibbonButtonGallery* FindGalleryButton(CExtToolControlBar& bar)
{
    for (int i = 0; i < bar.GetButtonsCount(); ++i)
        if (CExtRibbonButtonGallery* b = DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, bar.GetButton(i)))
            if (b->GetCmdID() == kGallery)
                return b;
    return nullptr;
}

// One group of three items; answers the first item.
CExtToolBoxWnd::Item* Fill(CExtRibbonGalleryWnd& gallery)
{
    CExtToolBoxWnd::Item* group = gallery.ItemInsert(NULL, _T("All"));
    for (LPCTSTR text : {_T("One"), _T("Two"), _T("Three")})
        gallery.ItemInsert(group, text);
    gallery.ExpandGroup(group, 2, false);
    gallery.UpdateToolBoxWnd(true);
    return group->m_pFirstChild;
}

class RibbonGalleryEventTest : public RibbonFrameTest<CFrameWnd, CRecordingBar>
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        // On the heap, because a CFrameWnd deletes itself when its window is destroyed.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("gallery events"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 1040, 440)));
        g_CmdManagerHolder->SetupProfile(kProfile, m_pFrame->m_hWnd);
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // as well. The list includes the ids of the two nodes added below, 501 and 601, so their
        // commands exist before the bar is given the tree.
        ASSERT_NO_FATAL_FAILURE(AllocRibbonCommands(kProfile, {101u, 102u, 201u, 301u, 401u, kGallery, 601u}));
        // A 120-pixel gallery strip in a group of the Home page, with one menu item.
        CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        m_tree.pages->GetNodeAt(0)->InsertNode(NULL, group);
        CExtRibbonNodeGallery* gallery = NewStripGallery(kGallery, _T("Styles"));
        gallery->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("More")));
        group->InsertNode(NULL, gallery);
        m_pBar = new CRecordingBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonBarOnTop(m_pFrame, m_pBar));
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), false));
        PumpPending();
    }
    void TearDown() override { CloseRibbonFrame(m_pFrame, kProfile, PumpPending); }
    // Minimises the ribbon, opens the Home page in its popup and answers the
    // gallery strip of the page there.
    CExtRibbonGalleryWnd* OpenPagePopupGallery()
    {
        m_pBar->SetRibbonExpanded(false, true);
        // The method returns a value, and fatal assertions work only in void functions. Failures
        // are therefore noted with EXPECT or answered as null, and the caller asserts on the
        // pointer.
        EXPECT_TRUE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0)));
        PumpPending();
        CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
        CExtRibbonButtonGallery* button = popup != nullptr ? FindGalleryButton(popup->GetRibbonPage()) : nullptr;
        // The tests insert and select items in this gallery, so it needs its window. GetSafeHwnd
        // also answers NULL for a null pointer, which covers a button that has no gallery at all.
        if (button == nullptr || button->GetGalleryWnd()->GetSafeHwnd() == NULL)
            return nullptr;
        return button->GetGalleryWnd();
    }
    bool PagePopupOpen() const
    {
        // Fetched anew on each call, so polling while the popup goes away never relies on a
        // pointer kept from before. A popup object without a window counts as closed.
        CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
        return popup != nullptr && popup->HasWindow();
    }
};

TEST_F(RibbonGalleryEventTest, SelectionInAPopupHostedPageReachesTheOwnerPage)
{
    CExtRibbonGalleryWnd* gallery = OpenPagePopupGallery();
    ASSERT_NE(nullptr, gallery) << "the popup's page shows the gallery strip";
    CExtRibbonGalleryWnd* barGallery = FindGalleryButton(*m_pBar)->GetGalleryWnd();
    // The strip in the bar and the one in the popup share command 501 but are separate windows.
    // Only because they differ does the check on selectionGallery prove that the event came from
    // the popup.
    ASSERT_NE(barGallery, gallery);
    CExtToolBoxWnd::Item* item = Fill(*gallery)->m_pNext;
    gallery->ItemSelect(item);
    EXPECT_EQ(gallery, m_pBar->selectionGallery) << "the popup page's gallery, reported to the bar";
    EXPECT_EQ(item, m_pBar->selected);
    EXPECT_TRUE(PagePopupOpen()) << "a selection leaves the popup open";
}

TEST_F(RibbonGalleryEventTest, AnItemClickInAPopupHostedPageClosesTheChain)
{
    CExtRibbonGalleryWnd* gallery = OpenPagePopupGallery();
    ASSERT_NE(nullptr, gallery);
    CExtToolBoxWnd::Item* item = Fill(*gallery);
    // What the gallery's button-up handler reports; the popup goes once it returned.
    gallery->OnItemClick(item);
    EXPECT_EQ(1, m_pBar->clicks) << "the owner page hears the click first";
    EXPECT_TRUE(PagePopupOpen()) << "not inside the gallery's own message";
    EXPECT_TRUE(PumpUntil([&] { return !PagePopupOpen(); }));
    EXPECT_FALSE(m_pBar->IsRibbonExpanded()) << "the ribbon stays minimised";
}

TEST_F(RibbonGalleryEventTest, AnItemClickInTheGalleryPopupClosesItUnlessAKeyPressIsUnderWay)
{
    CExtRibbonButtonGallery* button = FindGalleryButton(*m_pBar);
    ASSERT_NE(nullptr, button);
    ASSERT_GE(button->OnTrackPopup(CPoint(0, 0), false, true), 0);
    PumpPending();
    // Set by OnGalleryCreated while the popup opened, so it can be read only after OnTrackPopup
    // has succeeded.
    CExtRibbonGalleryPopupMenuWnd* popup = m_pBar->created;
    ASSERT_NE(nullptr, popup);
    CExtToolBoxWnd::Item* item = Fill(popup->GetGalleryWnd());

    // The first argument holds the flags to set and the second those to clear, so the later call
    // with the arguments swapped ends the simulated key press.
    popup->ModifyGalleryFlags(CExtRibbonGalleryPopupMenuWnd::flagKeyInProgress, 0);
    popup->GetGalleryWnd().OnItemClick(item);
    // Closing would go through the queue, so without this pump the popup would still be open and
    // the next check would pass for the wrong reason.
    PumpPending();
    EXPECT_TRUE(button->IsPopupOpen()) << "a click reported during a key press is ignored";

    popup->ModifyGalleryFlags(0, CExtRibbonGalleryPopupMenuWnd::flagKeyInProgress);
    popup->GetGalleryWnd().OnItemClick(item);
    // Both clicks were reported, the one during the key press and the one after it. The flag holds
    // back the closing, not the event.
    EXPECT_EQ(2, m_pBar->clicks);
    EXPECT_TRUE(PumpUntil([&] { return !button->IsPopupOpen(); })) << "the click closes the gallery popup";
}
TEST_F(RibbonGalleryEventTest, AGalleryMenuItemOpensAGalleryPopupOnlyForARibbonPage)
{
    // A menu node whose one child is the gallery node (with its one child).
    CExtCustomizeCmdTreeNode menuNode;
    CExtRibbonNodeGallery* gallery = new CExtRibbonNodeGallery(kGallery, NULL, 0, _T("Styles"));
    gallery->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("More")));
    menuNode.InsertNode(NULL, gallery);
    // The same node tree is loaded for two receivers. With the ribbon bar the gallery node becomes
    // a gallery popup, with the plain frame a popup of another class.
    const struct
    {
        HWND receiver;
        bool galleryPopup;
    } cases[] = {{m_pBar->GetSafeHwnd(), true}, {m_pFrame->GetSafeHwnd(), false}};
    for (const auto& c : cases)
    {
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        ASSERT_TRUE(menu->CreatePopupMenu(c.receiver));
        ASSERT_TRUE(menu->LoadFromMenu(c.receiver, &menuNode, true));
        // The menu node itself gives no item; its single child, the gallery node, gives the only
        // one.
        ASSERT_EQ(1, menu->GetItemCount());
        CExtPopupMenuItemData& item = menu->GetItem(0);
        EXPECT_TRUE(item.IsPopup());
        CExtRibbonGalleryPopupMenuWnd* popup = DYNAMIC_DOWNCAST(CExtRibbonGalleryPopupMenuWnd, item.m_pPopup);
        EXPECT_EQ(c.galleryPopup, popup != nullptr);
        if (popup != nullptr)
        {
            EXPECT_EQ(1, popup->GetItemCount()) << "the node's children below the gallery";
            // The node's width plus a scroll bar and the menu borders.
            EXPECT_GE(popup->m_sizeControl.cx, gallery->m_sizeControl.cx + ::GetSystemMetrics(SM_CXVSCROLL));
            EXPECT_EQ(m_pBar, popup->GetOwnerPage());
        }
        delete menu;
    }
}
} // namespace
