// The ribbon's right button under Wine, sent with SendInput: the menu that
// opens over a command, free ribbon space, the tab line, the quick access
// toolbar, a dialog launcher and galleries, in the ribbon and in the
// minimised ribbon's page popup; adding through those menus, the added
// group as one quick access button, and the content-expand button's menu.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "../../../menus/tests/MenuInput.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "PopupMenuSite.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonPage.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"

std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{
const LPCTSTR kProfile = _T("RibbonContextMenu");
const UINT kLauncher = 501, kGallery = 502, kAdd = 30511, kBelow = 30515;

// The items of the open menu by id, "-" for a separator, "v" after a checked
// one; "none" without an open menu.
CString OpenMenuItems()
{
    CExtPopupMenuWnd* menu = CExtPopupMenuSite::GetValidTopMenu();
    if (menu == nullptr || !CExtPopupMenuWnd::IsMenuTracking())
        return _T("none");
    CString text;
    for (int i = 0; i < menu->GetItemCount(); i++)
    {
        CString part = _T("-");
        if (!menu->GetItem(i).IsSeparator())
            part.Format(_T("%u"), menu->GetItemCmdID(i));
        if ((menu->GetItem(i).m_nState2 & CExtPopupMenuItemData::kChecked) != 0)
            part += _T('v');
        text += (text.IsEmpty() ? _T("") : _T(" ")) + part;
    }
    return text;
}

// Chooses the open menu's item with the mouse.
void Choose(UINT id)
{
    for (int i = 0; i < 400 && g_PopupMenuSite.GetAnimatingMenu() != NULL; ++i)
        PumpFor(5);
    CExtPopupMenuWnd* menu = CExtPopupMenuSite::GetValidTopMenu();
    ASSERT_NE(nullptr, menu);
    const int pos = menu->FindItemByCmdID(id);
    ASSERT_GE(pos, 0);
    // Every item is enabled: the frame knows none of the bar's commands.
    EXPECT_TRUE(menu->IsItemEnabled(pos));
    ClickAt(ItemPoint(menu, pos));
    PumpFor(60);
}

void RightClickAt(POINT pt)
{
    MoveTo(pt);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    PumpFor(40);
}

CPoint ScreenCenter(CWnd* wnd, const CRect& rc)
{
    CRect screen(rc);
    wnd->ClientToScreen(&screen);
    return screen.CenterPoint();
}

CExtBarButton* ButtonOf(CExtRibbonPage& page, UINT id, CRuntimeClass* rtc = RUNTIME_CLASS(CExtBarButton))
{
    for (int i = 0; i < page.GetButtonsCount(); i++)
        if (page.GetButtonPtr(i)->GetCmdID(false) == id && page.GetButtonPtr(i)->IsKindOf(rtc))
            return page.GetButtonPtr(i);
    return nullptr;
}

// Group captions, so that a group's dialog launcher shows.
class CCaptionTheme : public CExtPaintManager
{
public:
    bool HasRibbonGroupCaption(CExtRibbonNode*) override { return true; }
    INT GetRibbonGroupCaptionHeight(CExtRibbonButtonGroup*) override { return 18; }
};

class RibbonContextMenuTest : public RibbonFrameTest<CFrameWnd, CExtRibbonBar>
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        g_PaintManagerHolder.InstallPaintManager(new CCaptionTheme);
        // Clipboard gets a dialog launcher; Home a group with a gallery strip.
        CExtCustomizeCmdTreeNode* home = m_tree.pages->GetNodeAt(0);
        home->GetNodeAt(0)->InsertNode(NULL, new CExtRibbonNodeDialogLauncher(kLauncher));
        CExtRibbonNodeGroup* styles = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        home->InsertNode(NULL, styles);
        styles->InsertNode(NULL, NewStripGallery(kGallery, _T("Quick styles")));

        m_pFrame = new CFrameWnd;
        m_pBar = new CExtRibbonBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonInFrame(m_pFrame, m_pBar, kProfile, CRect(40, 40, 1040, 540)));
        for (UINT id : {kLauncher, kGallery})
            g_CmdManagerHolder->AllocCommand(kProfile, id)->m_sToolbarText.Format(_T("Command %u"), id);
        m_pBar->SetOwner(m_pFrame);
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), true));
        PumpFor(50);
    }
    void TearDown() override
    {
        CloseRibbonFrame(m_pFrame, kProfile, [] { PumpFor(20); });
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    }
    void CloseMenus()
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllTracking();
        m_pBar->ClosePopups();
        PumpFor(40);
    }
    CPoint Center(CExtBarButton* button) { return ScreenCenter(m_pBar, button->Rect()); }
    // The quick access entries: "301" default, "102*" user-added, "g" a group.
    CString Quick() const
    {
        CString text;
        for (int i = 0; i < m_pBar->GetQuickAccessButtonCount(); i++)
        {
            CExtBarButton* b = m_pBar->GetQuickAccessButton(i);
            if (b == (CExtBarButton*)m_pBar->GetQuickAccessExpandButton())
                continue;
            CString part;
            part.Format(b->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)) ? _T("g") : _T("%u"), b->GetCmdID(false));
            if (CExtRibbonBar::IsUserQuickAccessButton(b))
                part += _T('*');
            text += (text.IsEmpty() ? _T("") : _T(" ")) + part;
        }
        return text;
    }
    // The strip of the page's gallery button, as a screen point inside it.
    static CPoint GalleryPoint(CExtRibbonPage& page)
    {
        CExtRibbonButtonGallery* button =
            DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, ButtonOf(page, kGallery, RUNTIME_CLASS(CExtRibbonButtonGallery)));
        EXPECT_NE(nullptr, button);
        if (button == nullptr || button->GetGalleryWnd()->GetSafeHwnd() == NULL)
            return CPoint(-1, -1);
        CRect rc;
        button->GetGalleryWnd()->GetWindowRect(&rc);
        return CPoint(rc.left + 8, rc.top + 8);
    }
    CExtRibbonPopupMenuWnd* OpenPagePopup()
    {
        m_pBar->SetRibbonExpanded(false, true);
        EXPECT_TRUE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0)));
        PumpFor(40);
        return m_pBar->GetMinimizedPagePopup();
    }
};

TEST_F(RibbonContextMenuTest, RightClickOpensTheMenuOfWhatIsUnderThePoint)
{
    CRect client;
    m_pBar->GetClientRect(&client);
    CExtBarButton* cut = ButtonOf(*m_pBar, 102);
    CExtBarButton* gallery = ButtonOf(*m_pBar, kGallery, RUNTIME_CLASS(CExtRibbonButtonGallery));
    ASSERT_NE(nullptr, cut);
    ASSERT_NE(nullptr, gallery);
    const struct
    {
        const char* name;
        CPoint point;
        int target;
        LPCTSTR items;
    } cases[] = {
        {"a command", Center(cut), m_pBar->FindButtonIndex(cut), _T("30511 - 30513 30514 - 30522")},
        {"a gallery strip", GalleryPoint(*m_pBar), m_pBar->FindButtonIndex(gallery), _T("30511 - 30513 30514 - 30522")},
        {"a quick access button", Center(m_pBar->GetQuickAccessButton(0)),
         m_pBar->FindButtonIndex(m_pBar->GetQuickAccessButton(0)), _T("30512 - 30513 30514 30515 - 30522")},
        // Free space and the tab line: the ribbon's menu, for no button.
        {"free ribbon space",
         ScreenCenter(m_pBar, CRect(client.right - 40, client.bottom - 30, client.right - 20, client.bottom - 20)), -1,
         _T("30513 30514 30515 - 30522")},
        {"a tab", Center(m_pBar->GetTabPageButton(1)), -1, _T("30513 30514 30515 - 30522")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pBar->SetContextMenuTarget(-1);
        RightClickAt(c.point);
        // The button's release is swallowed: the menu stays open.
        EXPECT_STREQ(c.items, OpenMenuItems());
        EXPECT_EQ(c.target, m_pBar->GetContextMenuTarget());
        CloseMenus();
    }
    // The command's menu adds it.
    RightClickAt(Center(cut));
    ASSERT_NO_FATAL_FAILURE(Choose(kAdd));
    EXPECT_STREQ(_T("301 102*"), Quick());
}

TEST_F(RibbonContextMenuTest, RightClickInTheMinimisedPagePopupUsesTheOwnerBarsButton)
{
    const struct
    {
        const char* name;
        UINT id;
        CRuntimeClass* rtc;
        LPCTSTR added;
    } cases[] = {
        {"a command", 102, RUNTIME_CLASS(CExtBarButton), _T("301 102*")},
        {"a gallery strip", kGallery, RUNTIME_CLASS(CExtRibbonButtonGallery), _T("301 502*")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pBar->SetContextMenuTarget(-1);
        CExtRibbonPopupMenuWnd* popup = OpenPagePopup();
        ASSERT_TRUE(popup != nullptr && popup->HasWindow());
        CExtRibbonPage& page = popup->GetRibbonPage();
        CExtBarButton* inPopup = ButtonOf(page, c.id, c.rtc);
        ASSERT_NE(nullptr, inPopup);
        RightClickAt(c.id == kGallery ? GalleryPoint(page) : ScreenCenter(&page, inPopup->Rect()));
        // The bar's own button of that command is the target, not the copy.
        EXPECT_STREQ(_T("30511 - 30513 30514 - 30522v"), OpenMenuItems());
        EXPECT_EQ(m_pBar->FindButtonIndex(ButtonOf(*m_pBar, c.id, c.rtc)), m_pBar->GetContextMenuTarget());
        // The bar's Add, chosen with the mouse over the open page popup,
        // copies the bar's own button.
        ASSERT_NO_FATAL_FAILURE(Choose(kAdd));
        EXPECT_STREQ(c.added, Quick());
        EXPECT_FALSE(popup->HasWindow());
        m_pBar->QuickAccessReset(false);
        m_pBar->SetRibbonExpanded(true, true);
        PumpFor(20);
    }
}

TEST_F(RibbonContextMenuTest, LauncherMenuAddsTheWholeGroupAsOneQuickAccessButton)
{
    CExtBarButton* launcher = ButtonOf(*m_pBar, kLauncher, RUNTIME_CLASS(CExtRibbonButtonDialogLauncher));
    ASSERT_NE(nullptr, launcher);
    ASSERT_FALSE(launcher->Rect().IsRectEmpty()) << "the launcher sits in the group's caption";
    CExtBarButton* clipboard = launcher->GetParentButton();
    const int groups = m_pBar->GetGroupButtonCount();
    RightClickAt(Center(launcher));
    EXPECT_STREQ(_T("30511 - 30513 30514 - 30522"), OpenMenuItems());
    EXPECT_EQ(m_pBar->FindButtonIndex(clipboard), m_pBar->GetContextMenuTarget());
    ASSERT_NO_FATAL_FAILURE(Choose(kAdd));
    PumpFor(40);

    // One button in the toolbar, not a group of the ribbon.
    ASSERT_STREQ(_T("301 g*"), Quick());
    CExtBarButton* added = m_pBar->GetQuickAccessButton(1);
    EXPECT_EQ(groups, m_pBar->GetGroupButtonCount());
    EXPECT_LT(m_pBar->FindGroupButton(added), 0);
    EXPECT_EQ(0, added->ChildButtonGetCount());
    EXPECT_STREQ(_T("Clipboard"), added->GetCmdNode()->GetNodeName());
    EXPECT_FALSE(added->Rect().IsRectEmpty());
    EXPECT_LT(added->Rect().bottom, m_pBar->GetTabPageButton(0)->Rect().bottom + 1);
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(), m_pBar->GetQuickAccessButton(2));
    // Its menu offers removing it.
    RightClickAt(Center(added));
    EXPECT_STREQ(_T("30512 - 30513 30514 30515 - 30522"), OpenMenuItems());
    CloseMenus();
    // Its drop-down shows the group's content in a popup.
    added->OnTrackPopup(CPoint(0, 0), false, false);
    PumpFor(60);
    CExtRibbonPopupMenuWnd* popup = m_pBar->GetGroupPopup();
    ASSERT_TRUE(popup != nullptr && popup->HasWindow());
    EXPECT_NE(nullptr, ButtonOf(popup->GetRibbonPage(), 101));
    EXPECT_NE(nullptr, ButtonOf(popup->GetRibbonPage(), 102));
}

TEST_F(RibbonContextMenuTest, ContentExpandButtonOffersTheToolbarsItemsOnly)
{
    const struct
    {
        bool above, expanded;
        LPCTSTR items;
    } cases[] = {
        {true, true, _T("30513 30514 30515 - 30522")},
        {false, true, _T("30513 30514 30516 - 30522")},
        {true, false, _T("30513 30514 30515 - 30522v")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.items);
        m_pBar->QuickAccessPlace(c.above);
        m_pBar->SetRibbonExpanded(c.expanded, true);
        PumpFor(30);
        CExtBarButton* expand = (CExtBarButton*)m_pBar->GetQuickAccessExpandButton();
        ASSERT_NE(nullptr, expand);
        ASSERT_FALSE(expand->Rect().IsRectEmpty());
        expand->OnTrackPopup(CPoint(0, 0), false, false);
        PumpFor(40);
        EXPECT_STREQ(c.items, OpenMenuItems());
        // Below the button.
        CRect menu, button(expand->Rect());
        m_pBar->ClientToScreen(&button);
        if (CExtPopupMenuWnd* open = CExtPopupMenuSite::GetValidTopMenu())
        {
            open->GetWindowRect(&menu);
            EXPECT_GE(menu.top, button.bottom - 1);
        }
        CloseMenus();
    }
    m_pBar->SetRibbonExpanded(true, true);
    m_pBar->QuickAccessPlace(true);
    PumpFor(30);
    // A press opens it again though the last menu was closed elsewhere;
    // its commands go to the bar.
    CExtBarButton* expand = (CExtBarButton*)m_pBar->GetQuickAccessExpandButton();
    expand->OnClick(expand->Rect().CenterPoint(), true);
    PumpFor(40);
    ASSERT_NO_FATAL_FAILURE(Choose(kBelow));
    EXPECT_FALSE(m_pBar->IsQuickAccessAbove());
}
} // namespace
