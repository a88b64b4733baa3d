// The quick access toolbar's commands and the ribbon's saved state: the
// toolbar's place, the minimised state, which defaults are hidden and the
// commands the user added.
#include <memory>
#include <vector>

#include "ExtRibbonButtons.h"
#include "foundation/ThrowBoundary.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ExtCmdManager.h"
#include "ExtLocalResourceHelper.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include "toolbars/ExtCustomizeDlgToolbarName.h"

namespace
{
// OnCmdMsg claims kCmdAdd to kCmdAbove as one range and kCmdMinimize on its own, so the commands
// from 30511 to 30516 must stay contiguous. A command numbered outside them needs its own test
// there and a case in OnQuickAccessCommand.
enum : UINT
{
    kMenuQuickAccess = 30510,
    kCmdAdd = 30511,
    kCmdRemove = 30512,
    kCmdCustomize = 30513,
    kCmdReset = 30514,
    kCmdBelow = 30515,
    kCmdAbove = 30516,
    kStrResetText = 30517,
    kStrResetCaption = 30518,
    kCmdMinimize = 30522,
    kPageQuickAccess = 30525,
};

// Ribbon flags as stored (not the in-memory bits).
enum : DWORD
{
    // These values go into archives, so changing one would misread states already saved. A toolbar
    // above a minimised ribbon is stored as 1, above an expanded one as 3.
    storedAbove = 0x1,
    storedExpanded = 0x2,
};

// The second value of a stored quick access pair.
enum : DWORD
{
    // A visible default is stored as 1, a hidden default as 3 and a command the user added as 0.
    entryDefault = 0x1,
    entryHidden = 0x2,
};

// Popup tracking: fade the chain out, no animation, owner draw, show all.
const UINT kTrackFlags = 0x108900;
// The menu's items are the bar's own commands, always handled there; a
// command-UI pass would ask the frame, which knows none of them, and
// disable every item.
const UINT kTrackNoCmdUI = 0x400;
const UINT g_styleHidden = CExtBarButton::kStyleHidden;

CExtRibbonNode* RibbonNodeOf(const CExtBarButton* button)
{
    return button != NULL ? DYNAMIC_DOWNCAST(CExtRibbonNode, button->GetCmdNode()) : NULL;
}

// Looks only at the root's direct children and returns the first match. A null root skips the loop
// and gives null.
CExtRibbonNodeQuickAccessButtonsCollection* QuickAccessCollection(CExtRibbonNode* root)
{
    for (int i = 0; root != NULL && i < root->GetNodeCount(); i++)
        if (auto* quick = DYNAMIC_DOWNCAST(CExtRibbonNodeQuickAccessButtonsCollection, root->GetNodeAt(i)))
            return quick;
    return NULL;
}

// A toolkit string, or false when it cannot be loaded.
bool LoadToolkitString(UINT id, CString& text)
{
    CExtLocalResourceHelper local;
    // A string that loads but is empty counts as a failure too.
    return g_ResourceManagerHolder->LoadString(text, id) && !text.IsEmpty();
}

// Nodes read from a state and not yet handed to the collection.
struct LoadedNodes
{
    // Owns its nodes: whoever takes one out must set its slot to NULL, or the destructor deletes a
    // node that the tree is using.
    std::vector<CExtRibbonNode*> nodes;
    ~LoadedNodes()
    {
        for (CExtRibbonNode* node : nodes)
            delete node;
    }
};
} // namespace

// ---------------------------------------------------------------------------
// Saved state

bool CExtRibbonPage::SerializeState(CArchive& ar, bool enableThrow)
{
    // The base state comes first in the archive in both directions; the flags follow it.
    if (!CExtCustomizeSite::SerializeState(ar, enableThrow))
        return false;
    try
    {
        if (ar.IsStoring())
        {
            ar << (DWORD)((IsQuickAccessAbove() ? storedAbove : 0) | (IsRibbonExpanded() ? storedExpanded : 0));
            return true;
        }
        ResetGroupSizes();
        DWORD flags = 0;
        ar >> flags;
        SetQuickAccessAbove((flags & storedAbove) != 0, false);
        SetRibbonExpanded((flags & storedExpanded) != 0, false);
        return true;
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
}

// The archive holds the page's state, the number of defaults, the id and kind pairs, then the user
// nodes. With a visible default 100, a hidden default 101 and a user command 102 it writes 2, the
// count 6, the values 100, 1, 101, 3, 102, 0, then 1 and the node of 102.
bool CExtRibbonBar::SerializeState(CArchive& ar, bool enableThrow)
{
    if (!CExtRibbonPage::SerializeState(ar, enableThrow))
        return false;
    try
    {
        if (ar.IsStoring())
        {
            std::vector<DWORD> pairs;
            std::vector<CExtRibbonNode*> userNodes;
            DWORD defaults = 0;
            for (int i = 0; i < GetQuickAccessButtonCount(); i++)
            {
                CExtBarButton* button = GetQuickAccessButton(i);
                CExtRibbonNode* node = RibbonNodeOf(button);
                // The content-expand button belongs to the bar itself and is not part of the saved
                // list.
                if (button == (CExtBarButton*)m_pQuickAccessExpand || node == NULL)
                    continue;
                pairs.push_back(node->GetCmdID(false));
                if (IsUserQuickAccessButton(button))
                {
                    pairs.push_back(0);
                    // Nodes are collected in the order of their pairs, because loading matches the
                    // first pair of kind 0 with the first stored node, the second with the second,
                    // and so on.
                    userNodes.push_back(node);
                    continue;
                }
                pairs.push_back(entryDefault | (button->IsHidden() ? entryHidden : 0));
                defaults++;
            }
            ar << defaults;
            // WriteCount uses a variable-length form, so this count has to be read back with
            // ReadCount and not as a plain DWORD.
            ar.WriteCount(pairs.size());
            for (DWORD value : pairs)
                ar << value;
            ar << (DWORD)userNodes.size();
            for (CExtRibbonNode* node : userNodes)
                CExtCustomizeCmdTreeNode::WriteTip(ar, node);
            return true;
        }

        // Everything is read before anything changes: a damaged state
        // leaves the toolbar as it was.
        ResetGroupSizes();
        DWORD defaults = 0;
        // Read to keep the archive in step; the loop below recognises a default by the
        // entryDefault bit of its pair.
        ar >> defaults;
        std::vector<DWORD> pairs;
        for (DWORD_PTR count = ar.ReadCount(); count > 0; count--)
        {
            // The vector grows by one value at a time, so a count larger than the data ends in the
            // archive's end-of-file exception, not in one huge allocation.
            DWORD value = 0;
            ar >> value;
            pairs.push_back(value);
        }
        DWORD nodeCount = 0;
        ar >> nodeCount;
        LoadedNodes loaded;
        for (; nodeCount > 0; nodeCount--)
        {
            std::unique_ptr<CObject> object(CExtCustomizeCmdTreeNode::ReadTip(ar, RUNTIME_CLASS(CExtRibbonNode)));
            CExtRibbonNode* node = DYNAMIC_DOWNCAST(CExtRibbonNode, object.get());
            // The exception unwinds through LoadedNodes, which deletes the nodes read so far,
            // before the handler below turns it into the result. The quick access list has not
            // been touched yet.
            if (node == NULL)
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            // The smart pointer lets go only after the vector holds the node, so a failing
            // push_back does not leak it.
            loaded.nodes.push_back(node);
            object.release();
        }

        // This also shows the hidden defaults again, so the loop below only has to hide the ones
        // stored as hidden.
        RemoveUserQuickAccessEntries();
        // Only the defaults, so a longer stored list never reaches the
        // user-added buttons inserted below.
        std::vector<CExtBarButton*> defaultButtons;
        for (int i = 0; i < GetQuickAccessButtonCount(); i++)
            if (GetQuickAccessButton(i) != (CExtBarButton*)m_pQuickAccessExpand)
                defaultButtons.push_back(GetQuickAccessButton(i));
        // User nodes and default buttons advance separately, since their pairs may be mixed in the
        // stored list.
        size_t nextNode = 0, nextDefault = 0;
        // Stops before an incomplete pair: of five values, the pairs at 0 and 2 are used and the
        // fifth is ignored.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        {
            const UINT id = pairs[i];
            const DWORD kind = pairs[i + 1];
            if ((kind & entryDefault) == 0)
            {
                // More user entries than stored nodes: the extra pairs name nothing.
                if (nextNode >= loaded.nodes.size())
                    continue;
                CExtRibbonNode* node = loaded.nodes[nextNode];
                // The slot is cleared before the call because AddUserQuickAccessNode takes the
                // node over even when it fails; otherwise it could be deleted twice.
                loaded.nodes[nextNode++] = NULL;
                AddUserQuickAccessNode(node);
                continue;
            }
            if (nextDefault >= defaultButtons.size())
                continue;
            CExtBarButton* button = defaultButtons[nextDefault++];
            CExtRibbonNode* node = RibbonNodeOf(button);
            // Defaults are matched by position and then checked by id. If the second stored pair
            // is 101 and 3 but the second default is now 105, that button stays visible instead of
            // being hidden in place of another command.
            if ((kind & entryHidden) != 0 && node != NULL && node->GetCmdID(false) == id)
                button->ModifyStyle(g_styleHidden);
        }
        OnQuickAccessChanged();
        return true;
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
}

// ---------------------------------------------------------------------------
// Quick access operations

bool CExtRibbonBar::IsUserQuickAccessButton(const CExtBarButton* button)
{
    // The mark sits on the node, not on the button, so a button without a ribbon node does not
    // count as added by the user.
    const CExtRibbonNode* node = RibbonNodeOf(button);
    return node != NULL && (node->GetFlags() & CExtRibbonNode::nodeQuickAccessUser) != 0;
}

// Takes over the node whatever the result, so a caller must not delete it or use it after a
// failure. Until the collection has it, the smart pointer frees it on an early return.
bool CExtRibbonBar::AddUserQuickAccessNode(CExtRibbonNode* node)
{
    std::unique_ptr<CExtRibbonNode> owned(node);
    CExtRibbonNodeQuickAccessButtonsCollection* quick = QuickAccessCollection(GetRibbonRoot());
    if (quick == NULL)
        return false;
    // The copy drops the size rules it brought from its source.
    node->GetSizeRules().RemoveAll();
    node->ModifyFlags(CExtRibbonNode::nodeQuickAccessUser);
    quick->InsertNode(NULL, owned.release());
    CExtBarButton* button = node->CreateRibbonButton(this);
    // Sorted into the quick access list (before the content-expand button,
    // which the first one creates) as it is inserted.
    if (button == NULL || !InsertSpecButton(-1, button, false))
    {
        // A button that was not inserted still belongs to this function; deleting a null one does
        // nothing. The node is taken out again so that the tree keeps no entry without a button.
        delete button;
        node->RemoveFromParent();
        return false;
    }
    return true;
}

void CExtRibbonBar::DeleteUserQuickAccessButton(CExtBarButton* button)
{
    // The node is fetched first because the button must not be used once RemoveButton has run.
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    RemoveButton(FindButtonIndex(button), false);
    if (node != NULL && node->GetParentNode() != NULL)
        node->RemoveFromParent();
}

void CExtRibbonBar::RemoveUserQuickAccessEntries()
{
    // The buttons are gathered before any is deleted, because a deletion shifts the list. Deleting
    // at index 1 while counting up would move the next button to 1 and skip it.
    std::vector<CExtBarButton*> buttons;
    for (int i = 0; i < GetQuickAccessButtonCount(); i++)
        if (GetQuickAccessButton(i) != (CExtBarButton*)m_pQuickAccessExpand)
            buttons.push_back(GetQuickAccessButton(i));
    for (CExtBarButton* button : buttons)
    {
        if (IsUserQuickAccessButton(button))
            DeleteUserQuickAccessButton(button);
        else
            button->ModifyStyle(0, g_styleHidden);
    }
}

void CExtRibbonBar::OnQuickAccessChanged()
{
    UpdateRibbonLayout();
    // Only a toolbar drawn in the caption needs the frame's non-client area repainted; elsewhere
    // the new layout is enough.
    if (!IsQuickAccessAbove() || !IsQuickAccessInCaption())
        return;
    CWnd* parent = GetParentFrame();
    if (parent != NULL && (parent->GetStyle() & WS_CHILD) == 0)
        parent->SendMessage(WM_NCPAINT, 1);
}

bool CExtRibbonBar::QuickAccessAdd(int target)
{
    // The remembered target is used up by one command, whether or not it succeeds, so a later
    // command cannot act on a stale index. The index itself arrived by value and is still usable
    // here.
    m_nContextMenuTarget = -1;
    CExtBarButton* button = target >= 0 && target < GetButtonsCount() ? GetButtonPtr(target) : NULL;
    CExtRibbonNode* source = RibbonNodeOf(button);
    // Buttons already in the quick access list are refused, and so is a ribbon without a
    // collection to receive the copy.
    if (source == NULL || GetRibbonRoot() == NULL || FindQuickAccessButton(button) >= 0 ||
        QuickAccessCollection(GetRibbonRoot()) == NULL)
        return false;
    // Created from the source's runtime class, so a derived node keeps its type. The result is
    // null for a class that does not support dynamic creation, and the check below covers that.
    CObject* object = source->GetRuntimeClass()->CreateObject();
    CExtRibbonNode* copy = DYNAMIC_DOWNCAST(CExtRibbonNode, object);
    if (copy == NULL)
    {
        delete object;
        return false;
    }
    copy->AssignFromOther(*source);
    if (!AddUserQuickAccessNode(copy))
        return false;
    OnQuickAccessChanged();
    return true;
}

// A command the user added is deleted with its node, while a default is only hidden, which lets
// QuickAccessReset bring it back.
bool CExtRibbonBar::QuickAccessRemove(int target)
{
    m_nContextMenuTarget = -1;
    CExtBarButton* button = target >= 0 && target < GetButtonsCount() ? GetButtonPtr(target) : NULL;
    if (button == NULL || button == (CExtBarButton*)m_pQuickAccessExpand || FindQuickAccessButton(button) < 0 ||
        button->GetCmdNode() == NULL)
        return false;
    if (IsUserQuickAccessButton(button))
        DeleteUserQuickAccessButton(button);
    else
        button->ModifyStyle(g_styleHidden);
    OnQuickAccessChanged();
    return true;
}

bool CExtRibbonBar::QuickAccessReset(bool ask)
{
    m_nContextMenuTarget = -1;
    if (ask)
    {
        // Without its question the reset is not asked for: it cancels.
        CString text, caption;
        if (!LoadToolkitString(kStrResetText, text) || !LoadToolkitString(kStrResetCaption, caption) ||
            ::MessageBox(GetSafeHwnd(), text, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    RemoveUserQuickAccessEntries();
    OnQuickAccessChanged();
    return true;
}

void CExtRibbonBar::QuickAccessPlace(bool above)
{
    m_nContextMenuTarget = -1;
    SetQuickAccessAbove(above, false);
    // Set before the positions are recalculated, so that the pending reset is already known to
    // that pass.
    m_dwLayoutFlags |= layoutResetPending;
    RecalcButtonPositions();
    if (CFrameWnd* frame = GetParentFrame())
    {
        // The frame lays out its bars again around the moved toolbar, then repaints its non-client
        // area, since the toolbar may enter or leave the caption.
        frame->RecalcLayout();
        frame->SendMessage(WM_NCPAINT, 1);
        frame->UpdateWindow();
    }
    else if (CWnd* parent = GetParent())
    {
        // Without a frame, for example in a dialog, repositioning the bars over the whole id range
        // takes the place of RecalcLayout.
        parent->RepositionBars(0, 0xFFFF, 0);
        parent->SendMessage(WM_NCPAINT, 1);
        parent->UpdateWindow();
    }
}

bool CExtRibbonBar::OnQuickAccessCommand(UINT id)
{
    // Copied first because the handlers clear the member.
    const int target = m_nContextMenuTarget;
    // A known command returns true even when its operation refuses or the user cancels, so it is
    // not routed any further.
    switch (id)
    {
    case kCmdAdd:
        QuickAccessAdd(target);
        return true;
    case kCmdRemove:
        QuickAccessRemove(target);
        return true;
    case kCmdCustomize:
        m_nContextMenuTarget = -1;
        ShowOptionsDialog(kPageQuickAccess);
        return true;
    case kCmdReset:
        QuickAccessReset(true);
        return true;
    case kCmdBelow:
    case kCmdAbove:
        QuickAccessPlace(id == kCmdAbove);
        return true;
    case kCmdMinimize:
        m_nContextMenuTarget = -1;
        SetRibbonExpanded(!IsRibbonExpanded(), true);
        return true;
    }
    return false;
}

BOOL CExtRibbonBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool ours = (nID >= kCmdAdd && nID <= kCmdAbove) || nID == kCmdMinimize;
    // With handler info given, MFC only asks whether the command has a handler. The answer is yes,
    // but the command must not run.
    if (ours && nCode == CN_COMMAND)
        return pHandlerInfo != NULL || OnQuickAccessCommand(nID);
    if (ours && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
    {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    return CExtRibbonPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------
// Context menus

CExtPopupMenuWnd* CExtRibbonBar::CreateQuickAccessMenu(CExtBarButton* target)
{
    const HWND hWnd = GetSafeHwnd();
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(g_CmdManagerHolder->GetProfileNameForWnd(hWnd));
    std::unique_ptr<CExtPopupMenuWnd> popup(new CExtPopupMenuWnd);
    {
        CExtLocalResourceHelper local;
        // The commands go into the profile before the menu is loaded. If either step fails, the
        // smart pointer frees the popup and the caller gets null.
        if (hWnd == NULL || profile == NULL || !profile->LoadFromMenuResource(kMenuQuickAccess, true, true) ||
            !popup->LoadMenuResource(hWnd, kMenuQuickAccess, true))
            return NULL;
    }
    const bool inList = target != NULL && FindQuickAccessButton(target) >= 0;
    // Items are looked up by id at the moment of each change, because earlier deletions and
    // separators shift the positions.
    const auto remove = [&](UINT id)
    {
        const int pos = popup->FindItemByCmdID(id);
        if (pos >= 0)
            popup->DeleteItem(pos);
    };
    // Either keeps the item and puts a separator after it, or deletes it.
    const auto keepSeparated = [&](UINT id, bool keep)
    {
        const int pos = popup->FindItemByCmdID(id);
        if (pos >= 0 && keep)
            popup->InsertItem(0, pos + 1);
        else if (pos >= 0)
            popup->DeleteItem(pos);
    };
    keepSeparated(kCmdAdd, target != NULL && !inList);
    keepSeparated(kCmdRemove, inList);
    // The place commands appear for the bar itself or for a button in the list, and then only the
    // one that would change something. A ribbon button outside the list gets Add without them, a
    // listed button gets Remove and one of them, and no target gets just one of them.
    const bool place = target == NULL || inList;
    if (!place || !IsQuickAccessAbove())
        remove(kCmdBelow);
    if (!place || IsQuickAccessAbove())
        remove(kCmdAbove);
    const int pos = popup->FindItemByCmdID(kCmdMinimize);
    if (pos >= 0)
    {
        // The check mark means minimised, the reverse of the expanded state.
        if (!IsRibbonExpanded())
            popup->GetItem(pos).m_nState2 |= CExtPopupMenuItemData::kChecked;
        // No separator when the item is first, as nothing would stand above it.
        if (pos > 0)
            popup->InsertItem(0, pos);
    }
    return popup.release();
}

// Takes the popup over, and accepts null so that callers can pass on a failed
// CreateQuickAccessMenu. The point is in client coordinates. If tracking does not start, the popup
// is deleted here.
bool CExtRibbonBar::TrackQuickAccessPopup(CExtPopupMenuWnd* popup, UINT flags, CPoint point)
{
    if (popup == NULL)
        return false;
    ClientToScreen(&point);
    if (!popup->TrackPopupMenu(kTrackFlags | kTrackNoCmdUI | flags, point.x, point.y))
    {
        delete popup;
        return false;
    }
    return true;
}

bool CExtRibbonBar::TrackRibbonContextMenu(UINT flags, CPoint point)
{
    if (GetSafeHwnd() == NULL)
        return false;
    if (IsCaptionIntegrated() && IsQuickAccessAbove() && m_rcCaptionText.PtInRect(point))
        return false;
    CWnd* parent = GetParent();
    CPoint screen = point;
    ClientToScreen(&screen);
    // The parent is asked what lies at the point: where it reports a caption or a border instead
    // of client area, the ribbon shows no menu.
    if (parent == NULL || parent->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) != HTCLIENT)
        return false;
    return TrackQuickAccessPopup(CreateQuickAccessMenu(NULL), flags, point);
}

bool CExtRibbonBar::TrackButtonContextMenu(CExtBarButton* button, UINT flags, CPoint point)
{
    // The file button, the content-expand button, the tab buttons and the buttons at the right
    // have no quick access menu.
    if (GetSafeHwnd() == NULL || button == NULL || button == (CExtBarButton*)m_pFileButton ||
        button == (CExtBarButton*)m_pQuickAccessExpand || FindTabPageButton(button) >= 0 ||
        FindRightButton(button) >= 0)
        return false;
    CExtBarButton* target = button;
    // A dialog launcher stands for its group, a group for its top-level group.
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonDialogLauncher)))
        target = button->GetParentButton();
    // Climbs to the outermost group: a launcher in a group nested in another ends at the outer
    // one. A group inside anything other than a group is refused, as is a button with children
    // that is not a group, or a launcher without a parent.
    if (target != NULL && target->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)))
    {
        for (CExtBarButton* parent = target->GetParentButton(); parent != NULL; parent = parent->GetParentButton())
        {
            if (!parent->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)))
                return false;
            target = parent;
        }
    }
    else if (target == NULL || target->ChildButtonGetCount() > 0)
        return false;
    CExtPopupMenuWnd* popup = CreateQuickAccessMenu(target);
    if (popup == NULL)
        return false;
    // Stored before tracking starts, because the chosen command reads it in OnQuickAccessCommand.
    // An index can be checked against the button count later, which a pointer to a removed button
    // could not.
    m_nContextMenuTarget = FindButtonIndex(target);
    return TrackQuickAccessPopup(popup, flags, point);
}
