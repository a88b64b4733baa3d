// CExtCustomizeSite: the context menu of a button or menu item in customize
// mode (reset, delete, name, image commands, display style, group start)
// and the image set of "Change Button Image".
#include "ExtCustomizeButtonMenu.h"

#include "ExtBarButton.h"
#include "ExtBarMdiButtons.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizeSite.h"
#include "ExtIconEditDlg.h"
#include "ExtLocalResourceHelper.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

// Runs the customize-mode context menu for one command node and applies what the user picks.
// ButtonContextMenu fills a MenuRun, BuildMenu loads the menu and sets its entries from the node's
// flags, TrackMenu shows it modally, then a changed name is stored and ApplyCommand carries out
// the chosen entry. MenuRun is the state these steps share, and it has to stay alive while the
// menu is open because the name entry points at its string. Deletion is first reported as a flag;
// the button overload then removes the button itself, while MenuItemContextMenu leaves that to its
// caller.
typedef CExtCustomizeSite Site;
typedef CExtCustomizeCmdTreeNode Node;

namespace
{
const UINT kMenuButtonContext = 30221;
// Grid cells take consecutive IDs from here: 6 columns by 7 rows run from 10000 to 10041.
// ApplyCommand tests against these constants, so the IDs that GetButtonImageSet reports must stay
// inside that range.
const UINT kFirstImageId = 10000;
const int kImageColumns = 6, kImageRows = 7, kImageCell = 16;
const COLORREF kMagenta = RGB(255, 0, 255);
const UINT_PTR kFormTimer = 2048;
const UINT kTrackFlags = 0x780;
const DWORD kStyleMask = 0x03, kGroupFlag = 0x10, kNoImageFlag = 0x80, kInitialLinkFlag = 0x08;
const DWORD kCmdNoImageState = 0x200;

// Null means real tracking. A function set here replaces the modal menu and must not delete the
// popup, because TrackMenu does so after the call.
ExtButtonMenuTrack_F g_pfnTrack = NULL;

// Style entry -> node display style.
const struct
{
    UINT id;
    DWORD style;
} kStyles[] = {{ID_EXT_BTN_STYLE_DEFAULT, 0},
               {ID_EXT_BTN_STYLE_TEXT_ALWAYS, 2},
               {ID_EXT_BTN_STYLE_TEXT_IN_MENUS, 1},
               {ID_EXT_BTN_STYLE_IMAGE_TEXT, 3}};

const UINT kImageEntries[] = {ID_EXT_BTN_COPY_IMAGE, ID_EXT_BTN_PASTE_IMAGE, ID_EXT_BTN_EDIT_IMAGE,
                              ID_EXT_BTN_CHANGE_IMAGE, ID_EXT_BTN_RESET_IMAGE};

// What one run of the menu works on.
struct MenuRun
{
    Site* site;
    Node* initial;
    Node* node;
    CExtCmdItem* cmd;
    CObject* owner;
    HWND hWndForm;
    CExtCmdProfile* profile;
    bool menuOwner;     // the item lives in a popup menu
    bool canEditIcon;   // the node's icon may change at all
    bool imagesAllowed; // neither the command nor the node forbids images
    CExtCmdIcon* iconToEdit;
    CExtCmdIcon pasted; // the clipboard's candidate image
    CString name, nameBefore;
};

// The site's image set for the run's node.
struct ImageSet
{
    UINT firstId = 0;
    CExtBitmap images;
    int columns = 0, rows = 0;
    CSize cell = CSize(0, 0);
    COLORREF transparent = COLORREF(-1);
    explicit ImageSet(MenuRun& run)
    {
        run.site->GetButtonImageSet(run.initial, run.node, run.cmd, run.owner, &firstId, &images, &columns, &rows,
                                    &cell, &transparent);
    }
};

void EnableEntry(CExtPopupMenuWnd* popup, UINT id, bool on)
{
    const int pos = popup->FindItemByCmdID(id);
    if (pos >= 0)
        popup->EnableItem(pos, on);
}

void CheckEntry(CExtPopupMenuWnd* popup, UINT id)
{
    const int pos = popup->FindItemByCmdID(id);
    if (pos >= 0)
        popup->GetItem(pos).m_nState2 |= CExtPopupMenuItemData::kChecked;
}

// The clipboard's bitmap when it covers the tool-bar icon: its top-left part.
void ReadPastedImage(MenuRun& run, CExtCmdIcon* toolbarIcon)
{
    // Each early return leaves run.pasted empty, which PrepareImageEntries turns into a disabled
    // Paste. Windows makes CF_BITMAP from CF_DIB on request, so either format will do.
    if (toolbarIcon == NULL || toolbarIcon->IsEmpty() ||
        !(::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB)) ||
        !::OpenClipboard(run.hWndForm))
        return;
    // The clipboard owns this handle: it must not be deleted and has to be read before
    // CloseClipboard. For a 16 by 16 icon, a 32 by 20 bitmap gives its top-left 16 by 16; a 12 by
    // 16 one is too narrow and gives nothing.
    const HBITMAP bitmap = (HBITMAP)::GetClipboardData(CF_BITMAP);
    BITMAP info = {};
    const CSize size = toolbarIcon->GetSize();
    // A smaller bitmap leaves Paste disabled.
    if (bitmap != NULL && ::GetObject(bitmap, sizeof(info), &info) != 0 && info.bmWidth >= size.cx &&
        info.bmHeight >= size.cy)
    {
        const RECT part = {0, 0, size.cx, size.cy};
        run.pasted.AssignFromHBITMAP(bitmap, kMagenta, &part, true);
    }
    ::CloseClipboard();
}

void PrepareImageEntries(MenuRun& run, CExtPopupMenuWnd* popup)
{
    if (run.canEditIcon && run.imagesAllowed)
    {
        run.iconToEdit = run.node->GetIconToEdit(true, run.cmd);
        ReadPastedImage(run, run.node->GetIconPtrInToolbar(run.cmd, true));
        EnableEntry(popup, ID_EXT_BTN_PASTE_IMAGE, !run.pasted.IsEmpty());
        EnableEntry(popup, ID_EXT_BTN_COPY_IMAGE, run.iconToEdit != NULL);
        return;
    }
    // Reached when images are barred. The style entries go too if the node's icon cannot change at
    // all; a no-image flag alone leaves them usable.
    for (UINT id : kImageEntries)
        EnableEntry(popup, id, false);
    if (!run.canEditIcon)
        for (const auto& style : kStyles)
            EnableEntry(popup, style.id, false);
}

// The image grid submenu in place of "Change Button Image".
void AddImageGrid(MenuRun& run, CExtPopupMenuWnd* popup)
{
    const int pos = popup->FindItemByCmdID(ID_EXT_BTN_CHANGE_IMAGE);
    if (pos < 0 || !run.canEditIcon || !run.imagesAllowed)
        return;
    const ImageSet set(run);
    if (set.images.IsEmpty() || set.columns <= 0 || set.rows <= 0 || set.cell.cx <= 0 || set.cell.cy <= 0 ||
        set.firstId == 0)
        return;
    CExtPopupMenuWnd* grid = new CExtPopupMenuWnd;
    grid->CreatePopupMenu(run.hWndForm);
    grid->ModifyTrackFlags(CExtPopupMenuWnd::kTrackRowLayout);
    HBITMAP strip = set.images.CreateHBITMAP();
    for (int r = 0; r < set.rows; r++)
        for (int c = 0; c < set.columns; c++)
        {
            // The menu shows rows, but the bitmap is one horizontal strip: row 1, column 2 of a 6
            // wide grid is cell 8, cut from x 128 to 144 with 16 wide cells and given ID 10008.
            const int k = r * set.columns + c;
            const RECT rect = {k * set.cell.cx, 0, (k + 1) * set.cell.cx, set.cell.cy};
            // The cells are no profile commands: their items are made here.
            auto* item = new CExtPopupMenuItemData(grid);
            item->m_hWndCmdReceiver = run.hWndForm;
            item->m_nCmdID = set.firstId + (UINT)k;
            item->m_iconOwn.AssignFromHBITMAP(strip, set.transparent, &rect, true);
            item->m_nState1 |= CExtPopupMenuItemData::kDisplayed;
            item->m_nState2 |= CExtPopupMenuItemData::kEnabled;
            item->Measure();
            grid->InsertItemAt(-1, item);
            if (c == set.columns - 1)
                grid->SetItemWrap(grid->GetItemCount() - 1, true);
        }
    if (strip != NULL)
        ::DeleteObject(strip);
    // Read before DeleteItem takes the entry away, so that the submenu keeps the same text and
    // place.
    const CString text = popup->GetItemText(pos);
    popup->DeleteItem(pos);
    popup->InsertPopup(grid, pos, text, CExtCmdIcon());
}

// Builds the menu; NULL when the commands or the menu cannot be loaded.
CExtPopupMenuWnd* BuildMenu(MenuRun& run, bool allowGroup)
{
    CExtCmdProfile* profile = run.profile;
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    bool loaded;
    {
        CExtLocalResourceHelper local;
        loaded = profile != NULL && profile->LoadFromMenuResource(kMenuButtonContext, true, true) &&
                 popup->LoadMenuResource(run.hWndForm, kMenuButtonContext, true);
    }
    if (!loaded)
    {
        delete popup;
        return NULL;
    }
    run.canEditIcon = run.node->IsIconEditable(run.cmd);
    run.imagesAllowed = !(run.cmd != NULL && (run.cmd->m_dwStateFlags & kCmdNoImageState) != 0) &&
                        (run.node->GetFlags() & kNoImageFlag) == 0;
    PrepareImageEntries(run, popup);
    EnableEntry(popup, ID_EXT_BTN_GROUP, allowGroup);
    for (const auto& style : kStyles)
        if ((run.node->GetFlags() & kStyleMask) == style.style)
            CheckEntry(popup, style.id);
    if (run.node->GetFlags() & kGroupFlag)
        CheckEntry(popup, ID_EXT_BTN_GROUP);
    // Menu and tool-bar texts are separate, so the one shown where the item lives is edited, and
    // ButtonContextMenu writes it back through the matching setter.
    run.name = run.menuOwner ? run.node->GetTextInMenu(run.cmd, true) : run.node->GetTextInToolbar(run.cmd, true);
    run.nameBefore = run.name;
    const int namePos = popup->FindItemByCmdID(ID_EXT_BTN_NAME);
    if (namePos >= 0)
    {
        // The entry edits run.name through this pointer; nameBefore keeps the old text for the
        // comparison after the menu closes.
        popup->GetItem(namePos).m_pInplaceText = &run.name;
        popup->GetItem(namePos).m_nInplaceWidth = 100;
    }
    AddImageGrid(run, popup);
    return popup;
}

// Shows the menu modally at the cursor; false when it could not be tracked.
bool TrackMenu(MenuRun& run, CExtPopupMenuWnd* popup, UINT* chosen)
{
    if (!run.menuOwner && ::IsWindow(run.hWndForm))
        ::SetForegroundWindow(run.hWndForm);
    // From the call on, popup is no longer the caller's: a failure deletes it here, and after
    // success the caller must not touch it either.
    POINT cursor;
    if (!::GetCursorPos(&cursor))
    {
        delete popup;
        return false;
    }
    const HWND hWndForm = run.hWndForm;
    if (g_pfnTrack != NULL)
    {
        const bool tracked = g_pfnTrack(popup, chosen);
        delete popup;
        return tracked;
    }
    ::SetTimer(hWndForm, kFormTimer, 50, NULL);
    // The open tree owns the menu from here on.
    const bool tracked = popup->TrackPopupMenu(kTrackFlags, cursor.x, cursor.y, NULL, NULL, NULL, chosen);
    // The form can be destroyed while the modal menu runs, so its handle is checked again.
    if (::IsWindow(hWndForm))
        ::KillTimer(hWndForm, kFormTimer);
    if (!tracked)
        delete popup;
    return tracked;
}

void Relayout(CObject* owner)
{
    CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, owner);
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->m_pDockBar == NULL)
        return;
    if (CFrameWnd* frame = bar->GetParentFrame())
        frame->RecalcLayout();
    bar->RedrawWindow(NULL, NULL,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

void CopyImage(MenuRun& run)
{
    CExtCmdIcon* icon = run.iconToEdit;
    if (icon == NULL || icon->IsEmpty())
        icon = run.node->GetIconPtrInToolbar(run.cmd, false);
    if (icon == NULL || icon->IsEmpty())
        return;
    const HBITMAP bitmap = icon->m_bmpNormal.CreateHBITMAP();
    if (bitmap == NULL)
        return;
    if (::OpenClipboard(run.hWndForm))
    {
        // SetClipboardData gives the memory to the system on success, so it is freed here just
        // after a failure. The bitmap is not handed over and is deleted either way.
        if (::EmptyClipboard())
            if (HGLOBAL dib = CExtBitmap::HBITMAPToDIB(bitmap))
                if (::SetClipboardData(CF_DIB, dib) == NULL)
                    ::GlobalFree(dib);
        ::CloseClipboard();
    }
    ::DeleteObject(bitmap);
}

// The open customize popup hidden while the editor runs (menu owners only).
void ShowCustomizePopup(MenuRun& run, bool show)
{
    CExtPopupMenuWnd* popup = run.menuOwner ? run.site->GetCustomizePopup() : NULL;
    if (popup != NULL && popup->GetSafeHwnd() != NULL)
        popup->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

bool EditImage(MenuRun& run)
{
    CExtCmdIcon* source = run.iconToEdit;
    if (source == NULL || source->IsEmpty())
        source = run.node->GetIconPtrInToolbar(run.cmd, true);
    CWnd* parent = run.menuOwner ? DYNAMIC_DOWNCAST(CWnd, run.owner) : CWnd::FromHandle(run.hWndForm);
    // The editor works on a copy, so cancelling leaves the node's icon as it was. The copy starts
    // from the tool-bar icon when iconToEdit is missing or empty.
    CExtCmdIcon icon;
    if (source != NULL)
        icon = *source;
    ShowCustomizePopup(run, false);
    const bool edited = ExtEditButtonImage(parent, icon);
    ShowCustomizePopup(run, true);
    if (!edited || run.iconToEdit == NULL)
        return false;
    *run.iconToEdit = icon;
    run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
    return true;
}

bool TakeImageCell(MenuRun& run, UINT id)
{
    const ImageSet set(run);
    // For ID 10041 k is 41, the strip's last cell, from x 656 to 672. An ID below firstId would
    // wrap in the unsigned subtraction, so the next test compares the IDs themselves as well as k.
    const int k = (int)(id - set.firstId);
    if (run.iconToEdit == NULL || set.firstId == 0 || id < set.firstId || k >= set.columns * set.rows ||
        set.images.IsEmpty())
        return false;
    const RECT rect = {k * set.cell.cx, 0, (k + 1) * set.cell.cx, set.cell.cy};
    const HBITMAP strip = set.images.CreateHBITMAP();
    const bool done = strip != NULL && run.iconToEdit->AssignFromHBITMAP(strip, set.transparent, &rect, true);
    if (strip != NULL)
        ::DeleteObject(strip);
    run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
    return done;
}

bool ApplyStyle(MenuRun& run, DWORD style)
{
    if ((run.node->GetFlags() & kStyleMask) == style)
        return false;
    // Adding bits alone could not lower the style: going from 3 to 1 has to clear both bits first,
    // or the value would stay 3.
    run.node->ModifyFlags(0, kStyleMask);
    run.node->ModifyFlags(style);
    Relayout(run.owner);
    return true;
}

void ResetNode(MenuRun& run)
{
    // With an initial node, the node is assigned from that; otherwise it is assigned from the
    // command item and its style bits are cleared to the default, 0.
    if (run.initial != NULL)
    {
        CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, run.owner);
        if (menu == NULL || menu->GetSafeHwnd() == NULL)
            run.site->SetCustomizePopupState(-2);
        run.node->AssignFromOther(*run.initial);
    }
    else
    {
        run.node->AssignFromCmdItem(run.cmd);
        run.node->ModifyFlags(0, kStyleMask);
    }
    run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
}

// The chosen command's effect; the result unless the command leaves it.
bool ApplyCommand(MenuRun& run, UINT chosen, bool* deleteRequested, bool changed)
{
    for (const auto& style : kStyles)
        if (chosen == style.id)
            return ApplyStyle(run, style.style) || changed;
    switch (chosen)
    {
    case ID_EXT_BTN_RESET:
        ResetNode(run);
        return true;
    case ID_EXT_BTN_DELETE:
        if (deleteRequested != NULL)
            *deleteRequested = true;
        return true;
    case ID_EXT_BTN_COPY_IMAGE:
        CopyImage(run);
        return true;
    case ID_EXT_BTN_PASTE_IMAGE:
        if (run.iconToEdit != NULL && !run.pasted.IsEmpty())
            *run.iconToEdit = run.pasted;
        run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
        return true;
    case ID_EXT_BTN_RESET_IMAGE:
        run.node->ResetIcon(run.cmd);
        run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
        return true;
    case ID_EXT_BTN_EDIT_IMAGE:
        return EditImage(run) || changed;
    case ID_EXT_BTN_CHANGE_IMAGE:
        run.site->UpdateCmdButtons(run.node->GetCmdID(false), true);
        return true;
    case ID_EXT_BTN_GROUP:
        // The first argument adds bits and the second removes them, so a set group flag leads to 0
        // and 0x10, and a clear one to 0x10 and 0.
        run.node->ModifyFlags((run.node->GetFlags() & kGroupFlag) ? 0 : kGroupFlag,
                              (run.node->GetFlags() & kGroupFlag) ? kGroupFlag : 0);
        Relayout(run.owner);
        return true;
    default:
        break;
    }
    if (chosen >= kFirstImageId && chosen < kFirstImageId + kImageColumns * kImageRows)
        return TakeImageCell(run, chosen) || changed;
    return changed;
}
} // namespace

void ExtSetButtonMenuTrackForTest(ExtButtonMenuTrack_F track)
{
    g_pfnTrack = track;
}

void Site::GetButtonImageSet(Node*, Node*, CExtCmdItem*, CObject*, UINT* firstId, CExtBitmap* images, int* columns,
                             int* rows, CSize* cell, COLORREF* transparent)
{
    // Loaded on first use and kept. While the member is empty each call tries the load again, and
    // AddImageGrid leaves the plain entry in place.
    if (m_bmpImageSet.IsEmpty())
    {
        CExtLocalResourceHelper local;
        m_bmpImageSet.LoadFromResource(MAKEINTRESOURCE(ID_EXT_BTN_IMAGE_SET_BITMAP));
    }
    if (firstId != NULL)
        *firstId = kFirstImageId;
    if (images != NULL)
        *images = m_bmpImageSet;
    if (columns != NULL)
        *columns = kImageColumns;
    if (rows != NULL)
        *rows = kImageRows;
    if (cell != NULL)
        *cell = CSize(kImageCell, kImageCell);
    if (transparent != NULL)
        *transparent = kMagenta;
}

bool Site::ButtonContextMenu(Node* initial, Node* node, CExtCmdItem* cmd, bool* deleteRequested, bool allowGroup,
                             CObject* owner)
{
    if (node == NULL)
        return false;
    // A node without an initial one is looked up by its command if it carries the link flag;
    // otherwise initial stays null and Reset works from the command item.
    if (initial == NULL && (node->GetFlags() & kInitialLinkFlag) != 0)
        initial = FindNodeByCmd(node->GetCmdID(false));
    // The members after profile start as false, null or empty. The later steps rely on that, as
    // iconToEdit is not written when images are barred.
    MenuRun run = {this, initial, node, cmd, owner, GetCustomizeFormWnd(), GetFrameProfile()};
    if (!::IsWindow(run.hWndForm) && GetFrame() != NULL)
        run.hWndForm = GetFrame()->GetSafeHwnd();
    run.menuOwner = owner != NULL && owner->IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd));
    CExtPopupMenuWnd* popup = BuildMenu(run, allowGroup);
    UINT chosen = 0;
    if (popup == NULL || !TrackMenu(run, popup, &chosen))
        return false;
    // The name is stored before the command runs, and also when no entry matches the chosen ID.
    bool changed = false;
    // An exact comparison: a changed case is a new name.
    if (run.name != run.nameBefore)
    {
        if (run.menuOwner)
            node->SetTextInMenu(run.name);
        else
            node->SetTextInToolbar(run.name);
        changed = true;
    }
    return ApplyCommand(run, chosen, deleteRequested, changed);
}

bool Site::ButtonContextMenu(CExtBarButton* button, CPoint, CWnd* wnd)
{
    CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, wnd);
    Node* node = button != NULL ? button->GetCmdNode() : NULL;
    if (bar == NULL || node == NULL)
        return false;
    CExtCmdItem* cmd =
        g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(bar->m_hWnd), node->GetCmdID(false));
    // Kept because the bar may be destroyed while the menu is open; bar must not be used after
    // that, so the saved handle is tested first.
    const HWND hWndBar = bar->m_hWnd;
    bool deleteRequested = false;
    // A group mark needs a neighbour on the separator's side, and a document button is none.
    const int at = bar->FindButtonIndex(button);
    // In normal order button 2 checks button 1, in reversed order button 3.
    CExtBarButton* neighbour = bar->GetButtonPtr(bar->IsReversedOrder() ? at + 1 : at - 1);
    const bool groupToggle = neighbour != NULL && !neighbour->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton));
    const bool changed = ButtonContextMenu(button->GetCmdNode(true), node, cmd, &deleteRequested, groupToggle, bar);
    if (!::IsWindow(hWndBar))
        return false;
    // Looked up again because positions may have changed while the menu was open; with a negative
    // index nothing is removed.
    const int index = bar->FindButtonIndex(button);
    if (!deleteRequested || index < 0)
        return changed;
    bar->RemoveCustomizedButton(index);
    // The button is gone: nothing of it to refresh.
    return false;
}

bool Site::MenuItemContextMenu(Node* node, CExtCmdItem* cmd, bool& remove, bool notFirst, CExtPopupMenuWnd* menu)
{
    // Delete sets remove to true but nothing here clears it, so the caller has to start it at
    // false.
    return ButtonContextMenu(NULL, node, cmd, &remove, notFirst, menu);
}
