// CExtCustomizeSite: tool-bar registration and reset, the button made for a
// node, user-defined tool bars and the frame's accelerator table.
#include "ExtCustomizeSite.h"

#include <afxext.h>

#include "ExtBarButton.h"
#include "ExtBarCheckBoxButton.h"
#include "ExtBarColorButton.h"
#include "ExtBarTextFieldButton.h"
#include "ExtBarUndoRedoButton.h"
#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtMenuControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "ExtToolControlBar.h"
#include "paint/PaintManager.h"

// Keeps the tool bars a frame's user can customize. m_mapToolbars ties each registered bar to a
// TOOLBAR_INFO, and two command trees run in parallel: the initial one holds what a reset goes
// back to, the current one holds what the buttons are built from. Registering a bar clones its
// initial node into the current tree, and resetting copies the children back the other way.
// User-defined bars pass through the same registration, are then flagged, and are also kept in
// m_listUserBars and m_mapBarCommands, so deleting one has to undo every one of these entries. The
// accelerator part gives the frame the key table of the active menu variant and rewrites the key
// texts of the profile's commands.
typedef CExtCustomizeSite Site;

namespace
{
const DWORD kUserBarStyle = 0x4040283C;
const BYTE kBarTakesPart = 0x02;
const DWORD kNodeGroupStart = 0x10;
const DWORD kNodeSeparator = 0x100;
const DWORD kNodeHidden = 0x400;
const UINT kTopDockBar = 0xE81B;

// The text is taken by value, so Remove edits a copy. Captions use this form, while TOOLBAR_INFO
// and the command texts keep the name with its ampersands: "&My Bar" is shown as "My Bar" in the
// caption.
CString WithoutAmpersands(CString text)
{
    text.Remove(_T('&'));
    return text;
}
} // namespace

void Site::RegisterToolbar(CExtControlBar* bar)
{
    CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
    // The tests run left to right, so SetBarCustomizeSite is called only for a tool bar that is
    // not registered yet. If the bar refuses the site, nothing has been allocated or stored.
    if (toolBar == NULL || IsBarRegistered(bar) || !toolBar->SetBarCustomizeSite(this))
        return;
    if (m_pNodeToolbarsI == NULL)
        m_pNodeToolbarsI = CreateCmdNode();
    if (m_pNodeToolbarsC == NULL)
        m_pNodeToolbarsC = CreateCmdNode();
    TOOLBAR_INFO* info = new TOOLBAR_INFO;
    const UINT id = toolBar->GetSafeHwnd() != NULL ? (UINT)toolBar->GetDlgCtrlID() : 0;
    // A menu bar gets no node of its own, because its content comes from a menu variant. Its
    // m_pNodeI stays NULL unless FillCustomizeBarInfo sets it, and the cloning at the end is then
    // skipped.
    if (toolBar->IsMenuBarLike())
    {
        m_pMenuBarBar = toolBar;
        // This is NULL for a menu-like bar of another class; comparisons with the menu bar
        // therefore use m_pMenuBarBar.
        m_pMenuBar = dynamic_cast<CExtMenuControlBar*>(toolBar);
    }
    else
    {
        info->m_pNodeI = CreateCmdNode(id, id);
        m_pNodeToolbarsI->InsertNode(this, info->m_pNodeI);
    }
    // Must run before CloneNode below: whatever the bar puts under its initial node here is then
    // part of the current node too.
    toolBar->FillCustomizeBarInfo(info);
    // The record stays allocated as long as it is in the map; ToolbarDelete removes the entry and
    // deletes it.
    m_mapToolbars.SetAt(bar, info);
    RegisterDropTarget(toolBar, toolBar);
    if (info->m_pNodeI == NULL)
        return;
    info->m_pNodeC = info->m_pNodeI->CloneNode(this, true);
    m_pNodeToolbarsC->InsertNode(this, info->m_pNodeC);
    // The buttons are rebuilt from the current node, not the initial one, so later customizing
    // leaves the reset state untouched.
    toolBar->RebuildFromCustomizeNode(info->m_pNodeC, false);
}

// Every output is optional and is cleared before any test, so a caller that gets false sees NULL
// nodes, an empty name and false rather than old values.
bool Site::GetToolbarInfo(CExtControlBar* bar, CExtCustomizeCmdTreeNode** current, CExtCustomizeCmdTreeNode** initial,
                          CString* name, bool* userDefined)
{
    if (current != NULL)
        *current = NULL;
    if (initial != NULL)
        *initial = NULL;
    if (name != NULL)
        name->Empty();
    if (userDefined != NULL)
        *userDefined = false;
    TOOLBAR_INFO* info = NULL;
    if (bar == NULL || !m_mapToolbars.Lookup(bar, info) || info == NULL)
        return false;
    if (bar == (CExtControlBar*)m_pMenuBarBar)
    {
        // The menu bar's nodes follow the active variant, with the default variant as fallback.
        // With neither, the call fails although the bar is registered.
        MENU_INFO* variant = GetMenuBarVariant();
        if (variant == NULL)
            variant = MenuInfoGetDefault();
        if (variant == NULL)
            return false;
        if (current != NULL)
            *current = variant->GetNode(false);
        if (initial != NULL)
            *initial = variant->GetNode(true);
    }
    else
    {
        if (current != NULL)
            *current = info->m_pNodeC;
        if (initial != NULL)
            *initial = info->m_pNodeI;
    }
    if (name != NULL)
        *name = info->m_strName;
    if (userDefined != NULL)
        *userDefined = (info->m_dwFlags & TOOLBAR_INFO::flagUserDefined) != 0;
    return true;
}

bool Site::ResetToolbar(CExtControlBar* bar, bool redraw)
{
    CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
    CExtCustomizeCmdTreeNode *current = NULL, *initial = NULL;
    bool userDefined = false;
    if (toolBar == NULL || !GetToolbarInfo(bar, &current, &initial, NULL, &userDefined) || current == NULL ||
        initial == NULL)
        return false;
    SetCustomizePopupState(-2);
    // Buttons hold pointers to nodes of the current tree, set in CreateButtonFromNode, so they
    // must go before CopyChildrenFrom replaces those nodes.
    toolBar->RemoveAllButtons();
    // The initial node of a user-defined bar dates from its registration, before the user filled
    // the bar. Copying it would throw the user's commands away, so such a bar only has its buttons
    // rebuilt from the current node.
    if (!userDefined)
        current->CopyChildrenFrom(this, *initial);
    if (toolBar == m_pMenuBarBar)
        UpdateMenuBarContent(redraw);
    else
        toolBar->SetButtons(current);
    if (redraw)
        RedrawResetBar(toolBar);
    return true;
}

void Site::RedrawResetBar(CExtToolControlBar* toolBar)
{
    if (toolBar->GetSafeHwnd() == NULL)
        return;
    if ((toolBar->m_dwBarFlags & 0x4) == 0)
    {
        if (CFrameWnd* frame = toolBar->GetParentFrame())
            frame->DelayRecalcLayout();
        toolBar->SetWindowPos(NULL, 0, 0, 0, 0, 0x227);
        toolBar->RecalcButtonPositions();
        if (CFrameWnd* frame = toolBar->GetParentFrame())
            frame->RecalcLayout();
    }
    toolBar->Invalidate();
    // Invalidate covers only the client area; the border and caption need this separate message.
    toolBar->PostMessage(WM_NCPAINT);
    CExtPaintManager::PumpPaintMessages(toolBar->m_hWnd);
}

// Returns the number of matching buttons that are not hidden, counted over the visible tool bars:
// two on one bar and one on another give 3. Bars without a window or not visible are passed over
// and their buttons are not updated.
int Site::UpdateCmdButtons(UINT id, bool updateNow)
{
    int count = 0;
    for (POSITION pos = m_mapToolbars.GetStartPosition(); pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
        if (toolBar == NULL || toolBar->GetSafeHwnd() == NULL || !toolBar->IsWindowVisible())
            continue;
        int inBar = 0;
        for (int i = 0; i < toolBar->GetButtonsCount(); i++)
        {
            CExtBarButton* button = toolBar->GetButtonPtr(i);
            if (button == NULL || button->IsHidden() || button->GetCmdID(false) != id)
                continue;
            inBar++;
            button->OnCustomizeNodeUpdate(NULL);
            toolBar->RedrawButton(i, false);
        }
        // Painting is forced once per bar, after all its buttons are marked, and only if the bar
        // had a match.
        if (inBar > 0 && updateNow)
            toolBar->UpdateWindow();
        count += inBar;
    }
    return count;
}

// Returns how many bars were redrawn. RDW_UPDATENOW makes each one paint before the loop goes on
// to the next.
int Site::RedrawRegisteredBars()
{
    int count = 0;
    for (POSITION pos = m_mapToolbars.GetStartPosition(); pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        if (bar == NULL || bar->GetSafeHwnd() == NULL || !bar->IsWindowVisible())
            continue;
        bar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        count++;
    }
    return count;
}

// The node's flags choose the button class.
CExtBarButton* Site::CreateButtonFromNode(CExtToolControlBar* bar, CExtCustomizeCmdTreeNode* initial,
                                          CExtCustomizeCmdTreeNode* node, bool flag)
{
    (void)flag;
    if (bar == NULL || node == NULL)
        return NULL;
    typedef CExtCustomizeCmdTreeNode Node;
    const DWORD flags = node->GetFlags();
    const UINT id = node->GetCmdID(false);
    // A second, typed pointer to the same button, kept for the OnSyncIcon call at the end; it
    // stays NULL for other classes.
    CExtBarColorButton* colorButton = NULL;
    CExtBarButton* button = NULL;
    // The first matching flag wins, so the order matters: a node with both flagDateField and
    // flagTextField becomes a date field. A node with none of these flags leaves the choice of
    // class to the bar, which may return NULL.
    if ((flags & Node::flagColorButton) != 0)
        button = colorButton =
            new CExtBarColorButton(bar, id, 0, 0, 0, (LPARAM)node->GetLParam(),
                                   (flags & Node::flagColorDefaultItem) != 0, (flags & Node::flagColorCustomItem) != 0);
    else if ((flags & Node::flagUndoRedo) != 0)
        button = new CExtBarUndoRedoButton(bar, id, 0, (LPARAM)node->GetLParam());
    else if ((flags & Node::flagDateField) != 0)
        button = new CExtBarDateFieldButton(node->GetTextFieldWidth(), bar, id, 0);
    else if ((flags & Node::flagTextField) != 0)
        button = new CExtBarTextFieldButton((flags & Node::flagCombo) != 0, node->GetTextFieldWidth(), bar, id, 0);
    else if ((flags & Node::flagCheckBox) != 0)
        button = new CExtBarCheckBoxButton(bar, id, 0);
    else if ((flags & Node::flagRadioBox) != 0)
        button = new CExtBarRadioBoxButton(bar, id, 0);
    else
        button = bar->CreateButtonObject(id);
    if (button == NULL)
        return NULL;
    // The bar may have picked a separator from the command id alone, so the node is marked to
    // agree with the button.
    if (button->IsSeparator())
        node->ModifyFlags(kNodeSeparator);
    if (initial != NULL)
        button->SetInitialCmdNode(initial);
    // The button first takes its state from the initial node, if there is one, and is tied to the
    // current node only afterwards.
    button->OnCustomizeNodeUpdate(initial != NULL ? initial : node);
    button->SetCmdNode(node);
    // The flags are read again because the node may have been modified since they were copied
    // above.
    const bool hidden = (node->GetFlags() & kNodeHidden) != 0;
    button->ModifyStyle(hidden ? CExtBarButton::kStyleHidden : 0, hidden ? 0 : CExtBarButton::kStyleHidden);
    if (colorButton != NULL)
        colorButton->OnSyncIcon();
    return button;
}

// Appends to the caller's lists without emptying them; passing NULL for a list skips its loop.
// User-defined bars and the menu bar are left out of the first list, and both lists take only bars
// with the kBarTakesPart bit.
void Site::GetToolbarLists(BarList_t* toolBars, BarList_t* userBars)
{
    for (POSITION pos = m_mapToolbars.GetStartPosition(); toolBars != NULL && pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
        if (toolBar != NULL && toolBar != m_pMenuBarBar && (info->m_dwFlags & TOOLBAR_INFO::flagUserDefined) == 0 &&
            (toolBar->m_nCustomizeFlags & kBarTakesPart) != 0)
            toolBars->AddTail(bar);
    }
    for (POSITION pos = m_listUserBars.GetHeadPosition(); userBars != NULL && pos != NULL;)
    {
        CExtControlBar* bar = m_listUserBars.GetNext(pos);
        CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
        if (toolBar != NULL && (toolBar->m_nCustomizeFlags & kBarTakesPart) != 0)
            userBars->AddTail(bar);
    }
}

void Site::RemoveUserToolbars()
{
    while (!m_listUserBars.IsEmpty())
    {
        CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, m_listUserBars.GetHead());
        // A successful ToolbarDelete takes the bar out of this list itself. When it refuses, the
        // head is dropped by hand, as the loop would otherwise never end.
        if (bar == NULL || !ToolbarDelete(bar, false))
            m_listUserBars.RemoveHead();
    }
}

// ---- user-defined tool bars -------------------------------------------------------

CFrameWnd* Site::GetUserBarFrame()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (frame == NULL || frame->GetSafeHwnd() == NULL)
        return NULL;
    // User bars need a frame whose top dock bar is a CExtDockOuterBar. Otherwise NULL is returned,
    // and both ToolbarCreate and ToolbarDelete give up.
    CWnd* top = frame->GetControlBar(kTopDockBar);
    return top != NULL && IsKindOfClassNamed(top, "CExtDockOuterBar") ? frame : NULL;
}

// Creates and docks a bar, registers it, then flags it as user-defined. The caller may pass its
// own bar object or NULL to have one allocated. NULL is returned if the frame, profile, name,
// command or window is not available.
CExtToolControlBar* Site::ToolbarCreate(LPCTSTR name, UINT id, bool hidden, CExtToolControlBar* bar)
{
    CFrameWnd* frame = GetUserBarFrame();
    CExtCmdProfile* profile = GetFrameProfile();
    if (frame == NULL || profile == NULL || name == NULL)
        return NULL;
    CExtCmdItem* item = profile->GetCommand(id);
    if (item == NULL)
        item = profile->AllocCommand(id);
    if (item == NULL)
        return NULL;
    // The id is taken back from the command, since the bar, the map key and the tree nodes must
    // all share the id the command really has.
    id = item->m_nCmdID;
    item->SetBasic(true);
    item->SetStateFlag(0x80);
    item->Enable(true);
    item->m_sMenuText = item->m_sToolbarText = item->m_sTipTool = item->m_sTipStatus = name;
    // Remembers who allocated the bar, so that a failed Create deletes only an object made here
    // and never the caller's.
    const bool made = bar == NULL;
    if (made)
        bar = new CExtToolControlBar;
    if (!bar->Create(name, frame, id, kUserBarStyle))
    {
        if (made)
            delete bar;
        return NULL;
    }
    // From here on the object is deleted along with its window, so a bar passed in must be on the
    // heap. ToolbarDelete relies on this and has no delete of its own for the bar.
    bar->m_bAutoDelete = TRUE;
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    bar->SetWindowText(WithoutAmpersands(name));
    RegisterToolbar(bar);
    m_mapBarCommands.SetAt((WORD)id, bar);
    m_listUserBars.AddTail(bar);
    TOOLBAR_INFO* info = NULL;
    // RegisterToolbar creates the record without knowing that the bar is the user's. Without this
    // flag ToolbarRename and ToolbarDelete would refuse the bar, and ResetToolbar would overwrite
    // its content.
    if (m_mapToolbars.Lookup(bar, info) && info != NULL)
    {
        info->m_dwFlags |= TOOLBAR_INFO::flagUserDefined;
        info->m_strName = name;
    }
    bar->EnsureContentExpandButton();
    frame->ShowControlBar(bar, !hidden, TRUE);
    frame->RecalcLayout();
    if (!hidden)
        bar->ShowWindow(SW_SHOWNA);
    if (IsCustomizeMode())
    {
        m_listCustomizeModeBars.AddTail(bar);
        SyncFormContent();
    }
    CExtControlBar::UpdateFrameBars(frame);
    return bar;
}

// Changes the name in the record, the caption and the four command texts together. Bars that are
// not user-defined are left alone.
void Site::ToolbarRename(CExtToolControlBar* bar, LPCTSTR name)
{
    TOOLBAR_INFO* info = NULL;
    CExtCmdProfile* profile = GetFrameProfile();
    if (bar == NULL || name == NULL || profile == NULL || !m_mapToolbars.Lookup(bar, info) || info == NULL ||
        (info->m_dwFlags & TOOLBAR_INFO::flagUserDefined) == 0)
        return;
    CExtCmdItem* item = profile->GetCommand(bar->GetDlgCtrlID());
    if (item == NULL)
        return;
    info->m_strName = name;
    bar->SetWindowText(WithoutAmpersands(name));
    item->m_sMenuText = item->m_sToolbarText = item->m_sTipTool = item->m_sTipStatus = name;
    item->Enable(true);
    if (CFrameWnd* parent = bar->GetParentFrame())
    {
        parent->RecalcLayout();
        // While the bar floats, its title is drawn in the mini frame's non-client area, which has
        // to be repainted separately.
        if (IsKindOfClassNamed(parent, "CExtMiniDockFrameWnd"))
            parent->SendMessage(WM_NCPAINT);
    }
    SyncFormContent();
}

// Removes a user-defined bar from each place ToolbarCreate and RegisterToolbar entered it. With
// keepWindow the window survives but the site no longer knows the bar. False means nothing was
// changed.
bool Site::ToolbarDelete(CExtToolControlBar* bar, bool keepWindow)
{
    CFrameWnd* frame = GetUserBarFrame();
    TOOLBAR_INFO* info = NULL;
    if (frame == NULL || bar == NULL || !m_mapToolbars.Lookup(bar, info) || info == NULL ||
        (info->m_dwFlags & TOOLBAR_INFO::flagUserDefined) == 0)
        return false;
    // Read now, while the window exists; the command, the map entry and the tree nodes are found
    // by this id after the window may be gone.
    const UINT id = bar->GetSafeHwnd() != NULL ? (UINT)bar->GetDlgCtrlID() : 0;
    CExtToolControlBar::CancelAllTracking();
    ParkCustomizePopup();
    bar->RemoveAllButtons();
    UnregisterDropTarget(bar);
    // Unless keepWindow is set, destroying the window also deletes the bar object. Below this call
    // the pointer serves only as a value to look up and compare, and must not be dereferenced.
    DetachUserBarWindow(frame, bar, keepWindow);
    if (POSITION pos = frame->m_listControlBars.Find(bar))
        frame->m_listControlBars.RemoveAt(pos);
    if (CExtCmdProfile* profile = GetFrameProfile())
        profile->RemoveCommand(id);
    m_mapBarCommands.RemoveKey((WORD)id);
    m_mapToolbars.RemoveKey(bar);
    if (m_pResetBar == bar)
        m_pResetBar = NULL;
    delete info;
    RemoveFromList(m_listUserBars, bar);
    RemoveFromList(m_listCustomizeModeBars, bar);
    RemoveToolbarNodes(id);
    frame->RecalcLayout();
    SyncFormContent();
    CExtControlBar::UpdateFrameBars(frame);
    return true;
}

void Site::DetachUserBarWindow(CFrameWnd* frame, CExtToolControlBar* bar, bool keepWindow)
{
    (void)frame;
    if (bar->GetSafeHwnd() == NULL)
        return;
    // A floating bar lives inside a mini frame, so that frame is destroyed instead of the bar.
    // With keepWindow a floating bar is left as it is.
    if (bar->IsFloating())
    {
        CWnd* mini = bar->GetParentFrame();
        if (!keepWindow && mini != NULL && mini->GetSafeHwnd() != NULL)
            mini->DestroyWindow(); // takes the bar's window with it
        return;
    }
    if (bar->m_pDockBar != NULL)
        bar->m_pDockBar->RemoveControlBar(bar);
    // Cleared so that a bar kept alive does not point to a dock bar that has let go of it.
    bar->m_pDockBar = NULL;
    bar->m_pDockSite = NULL;
    if (!keepWindow)
        bar->DestroyWindow();
}

void Site::RemoveFromList(BarList_t& list, CExtControlBar* bar)
{
    if (POSITION pos = list.Find(bar))
        list.RemoveAt(pos);
}

void Site::RemoveToolbarNodes(UINT id)
{
    CExtCustomizeCmdTreeNode* roots[] = {m_pNodeToolbarsI, m_pNodeToolbarsC};
    // Counts down so that a removal does not shift nodes still to be checked: after removing index
    // 2 of 4, indexes 1 and 0 are unchanged. A NULL root starts at -1 and is skipped.
    for (CExtCustomizeCmdTreeNode* root : roots)
        for (int i = root != NULL ? root->GetNodeCount() - 1 : -1; i >= 0; i--)
            if (root->GetNodeAt(i)->GetCmdID(false) == id)
                root->RemoveNodes(i, 1);
}

// ---- accelerators -------------------------------------------------------------------

void Site::SyncAccelTable(bool post)
{
    CWnd* accelFrame = GetAccelFrame();
    if ((m_nState & 0x01) == 0 || accelFrame == NULL || accelFrame->GetSafeHwnd() == NULL ||
        (m_dwCustomizeFlags & 0x08) == 0 || MenuInfoGetCount() == 0)
        return;
    // The posted form only queues a message to the frame, so the work is done later; it is dropped
    // if the message id is 0.
    if (post)
    {
        if (g_nMsgSyncAccelTable != 0)
            accelFrame->PostMessage(g_nMsgSyncAccelTable);
        return;
    }
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, accelFrame);
    MENU_INFO* variant = frame != NULL ? MenuInfoGetActiveForFrame() : NULL;
    if (variant == NULL)
        variant = MenuInfoGetDefault();
    // The old tables go first. The frame's table can be destroyed here because it is given a copy
    // of its own below, never the variant's table.
    if (frame != NULL)
        ClearFrameAccelTables(frame);
    HACCEL table = variant != NULL ? variant->GetAccelTable(false) : NULL;
    // The window is offered the variant's own table first. A nonzero answer means it has dealt
    // with it, and the frame's m_hAccelTable then stays NULL.
    const LRESULT taken = accelFrame->SendMessage(g_nMsgAssignAccelTable, (WPARAM)table, 0);
    // The frame gets its own copy: the variant keeps and destroys its table.
    if (frame != NULL && taken == 0 && variant != NULL)
        frame->m_hAccelTable = variant->GetAccelTable(true);
    ApplyAccelTexts(variant);
}

// Destroys the tables of the frame, the MDI document templates and the active MDI child, as any of
// them could go on translating the old keys. Each handle is set to NULL at once so it is not
// destroyed twice.
void Site::ClearFrameAccelTables(CFrameWnd* frame)
{
    if (frame->m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = NULL;
    if (CWinApp* app = AfxGetApp())
    {
        POSITION pos = app->GetFirstDocTemplatePosition();
        while (pos != NULL)
        {
            CMultiDocTemplate* tpl = DYNAMIC_DOWNCAST(CMultiDocTemplate, app->GetNextDocTemplate(pos));
            if (tpl != NULL && tpl->m_hAccelTable != NULL)
            {
                ::DestroyAcceleratorTable(tpl->m_hAccelTable);
                tpl->m_hAccelTable = NULL;
            }
        }
    }
    CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame);
    CMDIChildWnd* child = mdi != NULL && m_hWndMdiClient != NULL ? mdi->MDIGetActive() : NULL;
    if (child != NULL && child->m_hAccelTable != NULL)
    {
        ::DestroyAcceleratorTable(child->m_hAccelTable);
        child->m_hAccelTable = NULL;
    }
}

// Works in two passes: the key texts of all but system commands are emptied, then those with keys
// in the variant are filled in. A command that has lost its keys thus ends up blank, and a NULL
// variant leaves them all blank.
void Site::ApplyAccelTexts(MENU_INFO* variant)
{
    CExtCmdProfile* profile = GetFrameProfile();
    if (profile == NULL)
        return;
    for (POSITION pos = profile->m_cmds.GetStartPosition(); pos != NULL;)
    {
        UINT id = 0;
        CExtCmdItem* item = NULL;
        profile->m_cmds.GetNextAssoc(pos, id, item);
        if (item != NULL && !CExtCmdItem::IsSystemCommand(id))
            item->m_sAccelText.Empty();
    }
    if (variant == NULL)
        return;
    const CMapCmd2KeySet& keys = variant->GetCmd2KeySetMap();
    for (POSITION pos = keys.GetStartPosition(); pos != NULL;)
    {
        UINT id = 0;
        CCmdKeySet set;
        keys.GetNextAssoc(pos, id, set);
        CExtCmdItem* item = profile->GetCommand(id);
        if (item == NULL || CExtCmdItem::IsSystemCommand(id))
            continue;
        const int chosen = ChooseKeyToShow(item, set);
        // The range check covers a command with an empty key set: index 0 is not below size 0, so
        // its text stays empty.
        if (chosen >= 0 && chosen < set.GetSize())
            FormatKeyName(item->m_sAccelText, set[chosen]);
    }
}

// Gives the index of the key shown beside a command. It is 0 for any input, so a command with
// three keys shows the first; the caller checks the index against the set and would take a
// negative one as no key.
int Site::ChooseKeyToShow(CExtCmdItem* item, const CCmdKeySet& keys)
{
    (void)item, (void)keys;
    return 0;
}
