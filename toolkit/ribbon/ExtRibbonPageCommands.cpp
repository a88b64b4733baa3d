// Clicks that the ribbon takes itself: a tab page button selects its page
// (and shows or expands a minimised ribbon), a double click on it toggles
// the minimised state, and a click inside a popup-hosted page closes the
// popup chain. Also the customize-site operations a popup-hosted page
// forwards to its owner page.
#include "ExtRibbonPage.h"

#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"

// Handles a tab button's double click, passes a page's customize-site requests on, and refreshes a
// page's buttons for one command. A request made on a popup-hosted page goes to the same method of
// its owner page, which applies the same test again, so nested popups climb until a page has no
// other owner; there CExtCustomizeSite answers. Drops and drag ends are not passed on this way:
// the menu bar base handles them first, and the popups close only after that. UpdateCmdButtons
// stays with the page's own button list.
bool CExtRibbonButtonTabPage::OnDblClick(CPoint point)
{
    (void)point;
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, GetBar());
    // A button whose bar is not a CExtRibbonBar reports the double click as not handled.
    if (bar == NULL)
        return false;
    bar->SetRibbonExpandedUpdate(!bar->IsRibbonExpanded());
    return true;
}

// ---------------------------------------------------------------------------
// Customize-site operations forwarded to the owner page

#define ZV_RIBBON_FORWARD(call)                                                                                        \
    CExtRibbonPage* ownerPage = IsPopupHosted() ? GetOwnerRibbonPage() : NULL;                                         \
    if (ownerPage != NULL && ownerPage != this)                                                                        \
        return ownerPage->call;                                                                                        \
    return CExtCustomizeSite::call;

// The macro supplies the whole body, including a local variable and both return statements, so
// nothing placed after it would run. Its test against this stops a page that is its own owner from
// calling itself without end.
HWND CExtRibbonPage::GetCustomizeFormWnd(){ZV_RIBBON_FORWARD(GetCustomizeFormWnd())}

LPVOID CExtRibbonPage::GetAuxObject()
{
    ZV_RIBBON_FORWARD(GetAuxObject())
}

// Setter and getter choose their target by the same test, so an object set through a popup-hosted
// page is the one its owner page returns.
bool CExtRibbonPage::SetAuxObject(LPVOID object){ZV_RIBBON_FORWARD(SetAuxObject(object))}

CExtPopupMenuWnd* CExtRibbonPage::TrackCustomizePopup(CExtCustomizeCmdTreeNode* node, const RECT* exclude, int x, int y,
                                                      UINT flags){
    ZV_RIBBON_FORWARD(TrackCustomizePopup(node, exclude, x, y, flags))}

CExtCustomizeCmdTreeNode* CExtRibbonPage::GetCustomizePopupNode(){ZV_RIBBON_FORWARD(GetCustomizePopupNode())}

CExtPopupMenuWnd* CExtRibbonPage::GetCustomizePopup(){ZV_RIBBON_FORWARD(GetCustomizePopup())}

CExtBarButton* CExtRibbonPage::CreateButtonFromNode(CExtToolControlBar* bar, CExtCustomizeCmdTreeNode* initial,
                                                    CExtCustomizeCmdTreeNode* node, bool flag)
{
    ZV_RIBBON_FORWARD(CreateButtonFromNode(bar, initial, node, flag))
}

// The macro's return also works in a void method, because the forwarded call is itself void.
void CExtRibbonPage::InsertNodeButton(CCmdDragInfo& data, CExtToolControlBar* bar, int index, bool recalc)
{
    ZV_RIBBON_FORWARD(InsertNodeButton(data, bar, index, recalc))
}

bool CExtRibbonPage::ButtonContextMenu(CExtBarButton* button, CPoint point, CWnd* wnd)
{
    ZV_RIBBON_FORWARD(ButtonContextMenu(button, point, wnd))
}

// The macro pastes the call with its full argument list, so the six arguments select this overload
// again on the owner page, and the three-argument form above stays separate.
bool CExtRibbonPage::ButtonContextMenu(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node,
                                       CExtCmdItem* cmd, bool* deleteRequested, bool allowGroup, CObject* owner)
{
    ZV_RIBBON_FORWARD(ButtonContextMenu(initial, node, cmd, deleteRequested, allowGroup, owner))
}

bool CExtRibbonPage::IsCmdForAllCommands(CExtCmdItem* item)
{
    ZV_RIBBON_FORWARD(IsCmdForAllCommands(item))
}

bool CExtRibbonPage::IsCmdForAllCommandsEx(CExtCmdItem* item)
{
    ZV_RIBBON_FORWARD(IsCmdForAllCommandsEx(item))
}

bool CExtRibbonPage::IsCmdCustomizable(CExtCmdItem* item)
{
    ZV_RIBBON_FORWARD(IsCmdCustomizable(item))
}

// The output pointers travel on unchanged and are not checked for null here; whichever site ends
// the chain receives the caller's own variables.
void CExtRibbonPage::GetButtonImageSet(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node,
                                       CExtCmdItem* cmd, CObject* owner, UINT* firstId, CExtBitmap* images,
                                       int* columns, int* rows, CSize* cell, COLORREF* transparent)
{
    ZV_RIBBON_FORWARD(GetButtonImageSet(initial, node, cmd, owner, firstId, images, columns, rows, cell, transparent))
}

bool CExtRibbonPage::DoCustomize(bool post)
{
    ZV_RIBBON_FORWARD(DoCustomize(post))
}

// The target is registered with the site that the forwarding reaches, not with the popup-hosted
// page. Unregistering looks the owner up afresh, so it must happen while the page still has the
// same owner, or it would reach another site.
bool CExtRibbonPage::RegisterDropTarget(CExtCustomizeSite::ICustomizeDropTarget* target, CWnd* wnd)
{
    ZV_RIBBON_FORWARD(RegisterDropTarget(target, wnd))
}

bool CExtRibbonPage::UnregisterDropTarget(CExtCustomizeSite::ICustomizeDropTarget* target)
{
    ZV_RIBBON_FORWARD(UnregisterDropTarget(target))
}

#undef ZV_RIBBON_FORWARD

// A drop and the end of a drag close the popup chain afterwards, as a
// closed menu does.
bool CExtRibbonPage::OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD effect)
{
    // The base finishes the drop before any popup closes, since the closing can take away the
    // window that the drop works on. Its result is kept in a local, so the return needs nothing
    // from the page.
    const bool dropped = CExtMenuControlBar::OnCustomizeDrop(data, point, effect);
    if (IsPopupHosted())
        ClosePopupChain();
    return dropped;
}

void CExtRibbonPage::OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive)
{
    // The base gets the drag result, and may use keepActive, before the popup chain is closed.
    CExtMenuControlBar::OnCustomizeDragComplete(effect, cancelled, keepActive);
    if (IsPopupHosted())
        ClosePopupChain();
}

// Returns how many buttons were refreshed, which is 0 when the page has no window, is not visible
// or has no buttons. With five buttons, two shown and one hidden under the requested id, the
// result is 2.
int CExtRibbonPage::UpdateCmdButtons(UINT id, bool updateNow)
{
    // The page is no registered tool bar of its site: it refreshes its own buttons.
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || GetButtonsCount() == 0)
        return 0;
    int count = 0;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* button = GetButtonPtr(i);
        // The id is compared last, after the null test that makes the other calls possible.
        // Buttons that are not on show are neither refreshed nor counted.
        if (button == NULL || !button->IsVisible() || button->IsHidden() || button->GetCmdID(true) != id)
            continue;
        count++;
        button->OnCustomizeNodeUpdate(NULL);
        // Passing false leaves the painting for later, so several matches can share the single
        // UpdateWindow after the loop.
        RedrawButton(i, false);
    }
    // Without updateNow the redrawn buttons wait for the next ordinary paint message.
    if (count > 0 && updateNow)
        UpdateWindow();
    return count;
}
