// Menu 30510 as the ribbon's context menus show it: which items apply to
// a command, a quick access button and free ribbon space.
#include "PopupMenuWnd.h"
#include "RibbonQuickAccessFixture.h"

namespace
{
// The items by id, "-" for a separator, "v" after a checked one.
CString Items(CExtPopupMenuWnd* popup)
{
    CString text;
    for (int i = 0; popup != nullptr && i < popup->GetItemCount(); i++)
    {
        CString part = _T("-");
        if (!popup->GetItem(i).IsSeparator())
            part.Format(_T("%u"), popup->GetItemCmdID(i));
        if ((popup->GetItem(i).m_nState2 & CExtPopupMenuItemData::kChecked) != 0)
            part += _T('v');
        text += (text.IsEmpty() ? _T("") : _T(" ")) + part;
    }
    delete popup;
    return text;
}
} // namespace

TEST_F(RibbonQuickAccessTest, MenuOffersTheItemsThatApply)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtBarButton* command = m_pBar->GetButtonPtr(IndexOf(102));
    CExtBarButton* quick = m_pBar->GetQuickAccessButton(0);
    const struct
    {
        CExtBarButton* target;
        bool above, expanded;
        LPCTSTR items;
    } cases[] = {
        {command, true, true, _T("30511 - 30513 30514 - 30522")},
        {command, false, true, _T("30511 - 30513 30514 - 30522")},
        {quick, true, true, _T("30512 - 30513 30514 30515 - 30522")},
        {quick, false, true, _T("30512 - 30513 30514 30516 - 30522")},
        {nullptr, true, true, _T("30513 30514 30515 - 30522")},
        {nullptr, false, false, _T("30513 30514 30516 - 30522v")},
    };
    for (const auto& c : cases)
    {
        m_pBar->SetQuickAccessAbove(c.above);
        m_pBar->SetRibbonExpanded(c.expanded);
        EXPECT_STREQ(c.items, Items(m_pBar->CreateQuickAccessMenu(c.target)));
    }
}

TEST_F(RibbonQuickAccessTest, ButtonMenuTargetsTheCommandAndSkipsTheTabLine)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    m_pBar->RecalcButtonPositions();
    // No menu for the tab line's buttons or the content-expand button.
    CExtBarButton* none[] = {m_pBar->GetTabPageButton(0), m_pBar->GetRightButton(0),
                             (CExtBarButton*)m_pBar->GetQuickAccessExpandButton(),
                             (CExtBarButton*)m_pBar->GetFileButton()};
    for (CExtBarButton* button : none)
    {
        EXPECT_FALSE(m_pBar->TrackButtonContextMenu(button, 0, CPoint(10, 10)));
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    }
    // A group stands for itself; a command is its own target, and the
    // menu's Add then copies it.
    const struct
    {
        CExtBarButton* button;
        int target;
    } cases[] = {{m_pBar->GetGroupButton(0), m_pBar->FindButtonIndex(m_pBar->GetGroupButton(0))},
                 {m_pBar->GetButtonPtr(IndexOf(102)), IndexOf(102)}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_pBar->TrackButtonContextMenu(c.button, 0, CPoint(10, 10)));
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_EQ(c.target, m_pBar->GetContextMenuTarget());
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpPending();
    }
    m_pBar->SendMessage(WM_COMMAND, kAdd, 0);
    EXPECT_STREQ(_T("301 102*"), Describe());
    // The right button's routing opens the same menus at a client point.
    const CPoint point(20, 20);
    EXPECT_TRUE(m_pBar->TrackContextMenuAt(m_pBar->GetQuickAccessButton(0), 0, point));
    EXPECT_EQ(QuickIndex(0), m_pBar->GetContextMenuTarget());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    EXPECT_TRUE(m_pBar->TrackContextMenuAt(nullptr, 0, point));
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
}
