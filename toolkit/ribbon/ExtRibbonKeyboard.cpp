// The ribbon's answers to the tool bar's keyboard navigation: the Tab
// order, which buttons move along their row, the moves refused, and the
// keys of a minimised tab page shown in a popup.
#include <afxwin.h>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ExtRibbonPopupMenuWnd.h"

bool CExtRibbonPage::GetTabOrderButtons(ButtonArray_t& arr) const
{
    arr.RemoveAll();
    auto add = [&](CExtBarButton* b)
    {
        if (IsKeyboardReachable(b))
            arr.Add(b);
    };
    auto addQuickAccess = [&]()
    {
        for (int i = 0; i < GetQuickAccessButtonCount(); i++)
            add(GetQuickAccessButton(i));
    };
    CExtBarButton* file = NULL;
    for (int i = 0; i < GetButtonsCount() && file == NULL; i++)
        if (GetButtonPtr(i)->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonFile)))
            file = GetButtonPtr(i);
    add(file);
    if (IsQuickAccessAbove())
        addQuickAccess();
    add(GetTabPageButton(GetSelectedTabPageIndex()));
    for (int i = 0; i < GetRightButtonCount(); i++)
        add(GetRightButton(i));
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = GetButtonPtr(i);
        if (b != file && FindTabPageButton(b) < 0 && FindRightButton(b) < 0 && FindQuickAccessButton(b) < 0 &&
            b != (CExtBarButton*)m_pQuickAccessExpand)
            add(b);
    }
    if (!IsQuickAccessAbove())
        addQuickAccess();
    return true;
}

bool CExtRibbonPage::IsNavigationLineRequired(CExtBarButton* button, UINT nVK) const
{
    (void)nVK;
    if (button == NULL)
        return false;
    if (button->GetParentButton() != NULL &&
        button->GetParentButton()->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonToolGroup)))
        return true;
    // Small and medium buttons stand in rows of their group.
    return button->IsKindOf(RUNTIME_CLASS(CExtRibbonButton)) &&
           button->GetSizeModeForLevel(button->GetSizeLevel()) < CExtRibbonNode::modeLarge;
}

bool CExtRibbonPage::AcceptNavigationTarget(UINT nVK, int pass, CExtBarButton* from, CExtBarButton* to)
{
    (void)pass;
    return !((nVK == VK_LEFT || nVK == VK_RIGHT) && from != NULL && from->GetParentButton() != NULL &&
             FindTabPageButton(to) >= 0);
}

int CExtRibbonPage::NavigateByKey(UINT nVK, int nCurrent)
{
    const int found = CExtMenuControlBar::NavigateByKey(nVK, nCurrent);
    // A refused arrow keeps the tracked button; the menu bar would step on.
    const bool arrow = nVK == VK_LEFT || nVK == VK_RIGHT || nVK == VK_UP || nVK == VK_DOWN;
    if (found < 0 && arrow && (m_nStateFlags & 0x06) != 0 && GetButtonPtr(nCurrent) != NULL)
        return nCurrent;
    return found;
}

BOOL CExtRibbonPage::PreTranslateMessage(MSG* pMsg)
{
    if (IsShowingMinimizedPage() && pMsg != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYFIRST + 9 &&
        m_pPopupGroup != NULL && m_pPopupGroup->HasWindow() && m_pPopupGroup->GetRibbonPage().GetSafeHwnd() != NULL)
        return m_pPopupGroup->GetRibbonPage().FilterFrameMessage(pMsg) ? TRUE : FALSE;
    return CExtMenuControlBar::PreTranslateMessage(pMsg);
}
