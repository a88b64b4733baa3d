// The gallery popup's keys, typed with SendInput while the popup is
// tracked: Up and Down cross between the gallery and the menu items at
// their edges, Enter reports the selected gallery item as clicked.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "../../../menus/tests/MenuInput.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ToolkitLifetime.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"

namespace
{
// Types real keys into an open gallery popup and checks after each one which side has the
// keyboard. Gallery and menu items form a ring: Up from the first gallery item lands on the last
// menu item, and Down from the last menu item enters the gallery at its first item. The fixture
// docks a recording bar in a frame that enables the menu commands, and Open shows the popup and
// fills its gallery. The step table then runs in order, each row starting from the state the row
// before it left.
const LPCTSTR kProfile = _T("RibbonGalleryKeys");
const UINT kGallery = 501;
typedef CExtToolBoxWnd::Item Item;

// The bar already hears the gallery events; the overrides below record them.
class CClickRecordingBar : public CExtRibbonBar
{
public:
    CExtRibbonGalleryPopupMenuWnd* popup = nullptr;
    Item* clicked = nullptr;
    int clicks = 0;
    Item* selected = nullptr;

    // Stores whatever arrives, null included, so Open reads the member right after the popup was
    // opened. None of the overrides in this class calls the base, so the bar only records and its
    // own reaction to a click does not run.
    void OnGalleryCreated(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd* p) override { popup = p; }
    void OnGalleryItemClicked(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item* item) override
    {
        ++clicks, clicked = item;
    }
    void OnGalleryItemInserted(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item*) override {}
    void OnGalleryItemRemoved(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item*) override {}
    void OnGalleryExpandedChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item*, Item*) override {}
    void OnGallerySelectionChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item*, Item* n) override
    {
        selected = n;
    }
    void OnGalleryHoverChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, Item*, Item*) override {}
};

// A frame that handles the menu items' commands, so they can be selected.
class CEnablingFrame : public CFrameWnd
{
protected:
    // MFC disables a menu item whose command has no handler. Answering TRUE for 101 and 102 marks
    // them as handled, and the update request also enables the item through the CCmdUI passed in
    // pExtra. Other commands take the normal route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID != 101 && nID != 102)
            return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        // CN_UPDATE_COMMAND_UI is an unsigned -1, and the cast lets it be compared with the signed
        // code.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
            ((CCmdUI*)pExtra)->Enable(TRUE);
        return TRUE;
    }
};

class RibbonGalleryKeyTest : public RibbonFrameTest<CFrameWnd, CClickRecordingBar>
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        // A group on the Home page with a gallery whose two children become
        // the popup's menu items.
        CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        m_tree.pages->GetNodeAt(0)->InsertNode(NULL, group);
        CExtRibbonNodeGallery* gallery = new CExtRibbonNodeGallery(kGallery, NULL, 0, _T("Styles"));
        gallery->InsertNode(NULL, new CExtRibbonNode(101, 101, NULL, 0, _T("More")));
        gallery->InsertNode(NULL, new CExtRibbonNode(102, 102, NULL, 0, _T("Clear")));
        group->InsertNode(NULL, gallery);
        m_pFrame = new CEnablingFrame;
        m_pBar = new CClickRecordingBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonInFrame(m_pFrame, m_pBar, kProfile, CRect(40, 40, 840, 540)));
        // The gallery's command joins the profile before the tree is shown, since GalleryButton
        // later finds the button by this id.
        g_CmdManagerHolder->AllocCommand(kProfile, kGallery);
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), true));
        PumpFor(50);
    }
    void TearDown() override
    {
        CloseRibbonFrame(m_pFrame, kProfile, [] { PumpFor(20); });
    }
    CExtRibbonButtonGallery* GalleryButton()
    {
        return DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, m_pBar->GetButtonPtr(m_pBar->CommandToIndex(kGallery)));
    }
    // Opens the popup and gives its gallery one group of six items.
    CExtRibbonGalleryPopupMenuWnd* Open(Item*& group)
    {
        CExtRibbonButtonGallery* button = GalleryButton();
        EXPECT_NE(nullptr, button);
        // A negative result means that the popup did not open. On each early return the caller's
        // group pointer stays as it was, so the caller has to check the returned popup before
        // using the group.
        if (button == nullptr || button->OnTrackPopup(CPoint(0, 0), true, true) < 0)
            return nullptr;
        PumpFor(50);
        CExtRibbonGalleryPopupMenuWnd* popup = m_pBar->popup;
        if (popup == nullptr)
            return nullptr;
        CExtRibbonGalleryWnd& gallery = popup->GetGalleryWnd();
        group = gallery.ItemInsert(NULL, _T("All"));
        for (int i = 0; i < 6; ++i)
        {
            CString text;
            text.Format(_T("Item %d"), i);
            gallery.ItemInsert(group, text);
        }
        gallery.ExpandGroup(group, 2, false);
        gallery.UpdateToolBoxWnd(true);
        return popup;
    }
    static bool InGallery(CExtRibbonGalleryPopupMenuWnd* p)
    {
        // Reads the popup's own flag, because a gallery item can be selected whether or not the
        // arrow keys currently act on the gallery.
        return (p->GetGalleryFlags() & CExtRibbonGalleryPopupMenuWnd::flagKeyboardInGallery) != 0;
    }
};

TEST_F(RibbonGalleryKeyTest, UpAndDownCrossBetweenTheGalleryAndTheMenuItemsAtTheirEdges)
{
    Item* group = nullptr;
    CExtRibbonGalleryPopupMenuWnd* popup = Open(group);
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(2, popup->GetItemCount());
    Item* first = group->m_pFirstChild;
    Item* last = group->GetItem(Item::kLastChild, 0, true);
    // Puts the gallery at its upper edge, which the table relies on: the first Down moves one item
    // in, the first Up returns here and the second Up leaves the gallery.
    popup->GetGalleryWnd().ItemSelect(first);
    ASSERT_TRUE(InGallery(popup)) << "the keyboard starts in the gallery";

    struct Step
    {
        const char* name;
        WORD key;
        bool inGallery;
        int menuItem;       // current menu item when outside the gallery
        // Points to one of the locals first and last. Null means that the row does not check the
        // selection, as for a Down that stops somewhere in the middle.
        Item** galleryItem; // selected gallery item when inside
    } steps[] = {
        {"Down moves inside the gallery", VK_DOWN, true, -1, nullptr},
        {"Up back to the first item", VK_UP, true, -1, &first},
        {"Up on the first item leaves for the last menu item", VK_UP, false, 1, nullptr},
        {"Down on the last menu item enters at the first", VK_DOWN, true, -1, &first},
        {"Down moves on inside the gallery", VK_DOWN, true, -1, nullptr},
        {"Up, Up: out through the top", VK_UP, true, -1, &first},
        {"onto the last menu item", VK_UP, false, 1, nullptr},
        {"Up inside the menu items", VK_UP, false, 0, nullptr},
        {"Up on the first menu item enters at the last", VK_UP, true, -1, &last},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        TypeKeys({s.key});
        // A key could have closed the popup. The checks below read it and the later rows build on
        // it, so the test ends here in that case.
        ASSERT_TRUE(::IsWindow(popup->GetSafeHwnd()));
        EXPECT_EQ(s.inGallery, InGallery(popup));
        if (!s.inGallery)
        {
            EXPECT_EQ(s.menuItem, popup->GetCurrentIndex());
        }
        if (s.galleryItem != nullptr)
        {
            EXPECT_EQ(-1, popup->GetCurrentIndex()) << "no menu item stays current";
            // The selection is compared twice, once as the gallery holds it and once as the bar
            // was told, so a silent change of selection fails too.
            EXPECT_EQ(*s.galleryItem, popup->GetGalleryWnd().GetActiveGroup()->GetSelectedChild());
            EXPECT_EQ(*s.galleryItem, m_pBar->selected) << "selection reported";
        }
    }

    // Enter reports the selected gallery item as clicked.
    TypeKeys({VK_RETURN});
    // The last row left the last gallery item selected, so that is the one Enter must report. A
    // count of exactly 1 also shows that no arrow key was reported as a click.
    EXPECT_EQ(1, m_pBar->clicks);
    EXPECT_EQ(last, m_pBar->clicked);
}
} // namespace
