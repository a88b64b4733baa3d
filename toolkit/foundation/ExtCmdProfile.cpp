// Command profiles: the item map and icon array, registration and removal,
// icons, and filling from menus, tool-bar resources and tool-bar controls.
#include "ExtCmdManager.h"

#include <vector>

#include "ThrowBoundary.h"
#include "ExtBitmap.h"
#include "ExtCmdIcon.h"
#include "RegistryArchive.h"
#include "ResourceManager.h"

// Holds one named set of commands and owns both the items, mapped by id, and their icons, kept in
// an array. An item refers to its icon by index, with -1 for none, so removing an icon means
// renumbering the items behind it. Menus, tool-bar resources and tool-bar controls are read into
// temporary items that pass through SetupCommand, which merges each into a registered item or
// stores a copy. Usage counts sit in the items and their total in the profile; both travel
// together through an archive that can be kept in the registry.
CExtCmdProfile::CExtCmdProfile(LPCTSTR name) : m_nRarelyPercent(10), m_nTotalTickCount(0), m_dwReserved(0)
{
    m_cmds.InitHashTable(17);
    if (name != NULL && IS_INTRESOURCE(name))
        g_ResourceManagerHolder->LoadString(m_sName, (UINT)(UINT_PTR)name);
    else if (name != NULL)
        m_sName = name;
}

// Delegating first gives an empty, working profile for AssignFrom to fill; if the copying throws,
// the destructor still runs and frees what was copied. During construction the virtual CreateItem
// resolves to this class's version, even for a derived profile.
CExtCmdProfile::CExtCmdProfile(const CExtCmdProfile& other) : CExtCmdProfile()
{
    AssignFrom(other);
}

CExtCmdProfile& CExtCmdProfile::operator=(const CExtCmdProfile& other)
{
    AssignFrom(other);
    return *this;
}

CExtCmdProfile::~CExtCmdProfile()
{
    DeleteAllIcons();
    DeleteAllItems();
}

// The position is moved on before f runs, so f may delete the item, which DeleteAllItems relies
// on. f must not add or remove commands.
template <typename F> void CExtCmdProfile::ForEachItem(F f)
{
    POSITION pos = m_cmds.GetStartPosition();
    while (pos != NULL)
    {
        UINT id = 0;
        CExtCmdItem* item = NULL;
        m_cmds.GetNextAssoc(pos, id, item);
        f(item);
    }
}

void CExtCmdProfile::DeleteAllIcons()
{
    for (INT_PTR i = 0; i < m_icons.GetSize(); ++i)
        delete m_icons[i];
    m_icons.RemoveAll();
}

void CExtCmdProfile::DeleteAllItems()
{
    ForEachItem([](CExtCmdItem* item) { delete item; });
    // Until this call the map still holds pointers to deleted items, so nothing may look up a
    // command in between.
    m_cmds.RemoveAll();
}

// The index must lie inside the array; the callers check it. With items at icons 0, 1 and 2,
// removing icon 1 sets the second item to -1 and moves the third from 2 to 1.
void CExtCmdProfile::RemoveIconAt(INT index)
{
    delete m_icons[index];
    m_icons.RemoveAt(index);
    // Items point into the array by index: every later one moves down.
    ForEachItem(
        [index](CExtCmdItem* item)
        {
            if (item->m_nIconIdx == index)
                item->m_nIconIdx = -1;
            else if (item->m_nIconIdx > index)
                --item->m_nIconIdx;
        });
}

bool CExtCmdProfile::SetupCommand(const CExtCmdItem& item, bool replaceOld, bool* addedNew)
{
    if (addedNew != NULL)
        *addedNew = false;
    if (!CExtCmdItem::IsCommand(item.m_nCmdID))
        return false;
    // A registered item keeps its address in both branches, so pointers from GetCommand stay good
    // through a repeated setup.
    CExtCmdItem* registered = NULL;
    if (m_cmds.Lookup(item.m_nCmdID, registered))
    {
        if (replaceOld)
            registered->OverrideFrom(item);
        else
            registered->FillEmptyFrom(item);
        return true;
    }
    // The caller's item is only read, so it may be a temporary. CreateItem is virtual, which lets
    // a derived profile store its own item type.
    CExtCmdItem* copy = CreateItem(item);
    // The stored copy must point to the profile that holds it, whatever profile the source item
    // named.
    copy->m_pProfile = this;
    m_cmds.SetAt(copy->m_nCmdID, copy);
    if (addedNew != NULL)
        *addedNew = true;
    return true;
}

bool CExtCmdProfile::RemoveCommand(UINT cmdId, bool* removed)
{
    if (removed != NULL)
        *removed = false;
    if (!CExtCmdItem::IsCommand(cmdId))
        return false;
    CExtCmdItem* item = NULL;
    if (!m_cmds.Lookup(cmdId, item))
        return true;
    // Read before the item is deleted. The item also has to leave the map before RemoveIconAt
    // runs, because that walks every item in the map and would touch freed memory.
    INT iconIndex = item->m_nIconIdx;
    m_cmds.RemoveKey(cmdId);
    delete item;
    if (removed != NULL)
        *removed = true;
    // Skips -1, the mark for no icon, and any index outside the array.
    if (iconIndex >= 0 && iconIndex < m_icons.GetSize())
        RemoveIconAt(iconIndex);
    return true;
}

void CExtCmdProfile::RemoveAllCommands()
{
    DeleteAllIcons();
    DeleteAllItems();
}

void CExtCmdProfile::RemoveCommandsByMask(DWORD stateMask, DWORD exStateMask, bool allStateBits, bool allExStateBits)
{
    // Collected first: the map must not change while it is walked.
    std::vector<UINT> ids;
    ForEachItem(
        [&](CExtCmdItem* item)
        {
            // An item qualifies when it has at least one bit of either mask, so two zero masks
            // remove nothing. With stateMask 0x3, an item whose flags are 0x1 gives m = 1: it is
            // removed normally, but kept with allStateBits, since 1 is not 3. If both "all" flags
            // are set, both masks must be matched in full.
            DWORD m = item->m_dwStateFlags & stateMask, e = item->m_dwExStateFlags & exStateMask;
            if ((m != 0 || e != 0) && (!allStateBits || m == stateMask) && (!allExStateBits || e == exStateMask))
                ids.push_back(item->m_nCmdID);
        });
    for (UINT id : ids)
        RemoveCommand(id);
}

CExtCmdItem* CExtCmdProfile::AllocCommand(UINT cmdId)
{
    if (cmdId == 0)
    {
        // The search goes downwards: if 0xFFFE and 0xFFFD are taken, the result is 0xFFFC.
        // Reaching 0 means that every id in the range is in use.
        cmdId = 0xFFFE;
        while (cmdId != 0 && IsCommandRegistered(cmdId))
            --cmdId;
        if (cmdId == 0)
            return NULL;
    }
    else if (!CExtCmdItem::IsCommand(cmdId) || IsCommandRegistered(cmdId))
        return NULL;
    if (!SetupCommand(CExtCmdItem(cmdId)))
        return NULL;
    // SetupCommand stored a copy of the temporary item, so the owned one has to be looked up to be
    // returned.
    return GetCommand(cmdId);
}

CExtCmdItem* CExtCmdProfile::GetCommand(UINT cmdId)
{
    CExtCmdItem* item = NULL;
    if (!CExtCmdItem::IsCommand(cmdId) || !m_cmds.Lookup(cmdId, item))
        return NULL;
    // The item still belongs to the profile. The pointer ends with RemoveCommand,
    // RemoveAllCommands or an AssignFrom into this profile.
    return item;
}

bool CExtCmdProfile::IsCommandRegistered(UINT cmdId) const
{
    CExtCmdItem* item = NULL;
    return CExtCmdItem::IsCommand(cmdId) && m_cmds.Lookup(cmdId, item);
}

bool CExtCmdProfile::SetCommandIcon(UINT cmdId, CExtCmdIcon* icon, bool useInstance)
{
    if (!CExtCmdItem::IsCommand(cmdId))
    {
        if (useInstance)
            delete icon; // handed over: never leaked
        return false;
    }
    if (icon != NULL && icon->IsEmpty())
    {
        if (useInstance)
            delete icon;
        // From here on an empty icon and NULL are one case, removal, and an icon deleted above
        // cannot be deleted a second time below.
        icon = NULL;
    }
    CExtCmdItem* item = GetCommand(cmdId);
    if (item == NULL)
    {
        if (useInstance)
            delete icon;
        return false;
    }
    if (icon == NULL)
    {
        if (item->m_nIconIdx >= 0 && item->m_nIconIdx < m_icons.GetSize())
            RemoveIconAt(item->m_nIconIdx);
        // RemoveIconAt has already reset a valid index; this line also clears one that lay outside
        // the array.
        item->m_nIconIdx = -1;
        return true;
    }
    return RunCatchingAll(
        [&]()
        {
            // A command without a valid icon gets a new slot at the end, which leaves the indexes
            // of the other items alone. A command that has one keeps its slot and index.
            if (item->m_nIconIdx < 0 || item->m_nIconIdx >= m_icons.GetSize())
            {
                CExtCmdIcon* stored = useInstance ? icon : new CExtCmdIcon(*icon);
                item->m_nIconIdx = (INT)m_icons.Add(stored);
            }
            else if (useInstance)
            {
                // Replacing the object ends any pointer obtained earlier from GetCommandIcon. The
                // copying branch below assigns into the existing object, so such pointers stay
                // good there.
                delete m_icons[item->m_nIconIdx];
                m_icons[item->m_nIconIdx] = icon;
            }
            else
                m_icons[item->m_nIconIdx]->AssignFromOther(*icon);
        });
}

CExtCmdIcon* CExtCmdProfile::GetCommandIcon(UINT cmdId)
{
    CExtCmdItem* item = GetCommand(cmdId);
    // An index outside the array counts as no icon.
    if (item == NULL || item->m_nIconIdx < 0 || item->m_nIconIdx >= m_icons.GetSize())
        return NULL;
    return m_icons[item->m_nIconIdx];
}

bool CExtCmdProfile::AssignCommandIcon(UINT cmdId, const CExtCmdIcon& icon)
{
    // The cast drops const only to fit the parameter type: with useInstance false, SetCommandIcon
    // copies from the icon and neither keeps nor deletes it.
    return SetCommandIcon(cmdId, icon.IsEmpty() ? NULL : const_cast<CExtCmdIcon*>(&icon), false);
}

bool CExtCmdProfile::SetCommandIconFromBitmap(UINT cmdId, const CExtBitmap& bitmap, COLORREF transparent,
                                              const RECT* rect)
{
    if (bitmap.IsEmpty())
        return SetCommandIcon(cmdId, NULL, false);
    CExtCmdIcon icon;
    // A failure here returns before the profile is touched, so the command keeps the icon it had.
    if (!icon.m_bmpNormal.FromBitmapPart(bitmap, rect))
        return false;
    // If the conversion to 32 bits fails, the icon is still set, just without the transparent
    // colour.
    if (transparent != COLORREF(-1) && icon.m_bmpNormal.Make32())
        icon.m_bmpNormal.SetAlphaForColorRange(transparent, 0, 0);
    // The icon is a local object, so the profile has to copy it; passing true would hand over an
    // address on the stack.
    return SetCommandIcon(cmdId, &icon, false);
}

// ---------------------------------------------------------------------------
// Menus

bool CExtCmdProfile::LoadFromMenuResource(UINT menuId, bool replaceOld, bool loadTips)
{
    CMenu menu;
    if (!g_ResourceManagerHolder->LoadMenu(&menu, menuId))
        return false;
    // The items keep their own copies of the texts, so the menu can be destroyed straight
    // afterwards.
    bool ok = LoadFromMenu(menu.GetSafeHmenu(), replaceOld, true, loadTips);
    menu.DestroyMenu();
    return ok;
}

namespace
{
// Menu text and accelerator of an item text: line breaks removed, split at the last TAB.
void SplitMenuText(CString text, CExtCmdItem& item)
{
    text.Remove(_T('\n'));
    text.Remove(_T('\r'));
    // Trim also removes tabs at the ends, so a text such as "Open" followed by a lone TAB is
    // treated as having no accelerator.
    text.Trim();
    if (text.IsEmpty())
        return;
    // "&Save", TAB, "Ctrl+S" gives the menu text "&Save" and the accelerator "Ctrl+S". With
    // several tabs only the part after the last one is the accelerator.
    int tab = text.ReverseFind(_T('\t'));
    if (tab < 0)
    {
        item.m_sMenuText = text;
        return;
    }
    item.m_sAccelText = text.Mid(tab + 1);
    item.m_sAccelText.Trim();
    item.m_sMenuText = text.Left(tab);
    item.m_sMenuText.Trim();
}
} // namespace

// True means that the handle was a menu. Items that are skipped or refused do not change the
// result.
bool CExtCmdProfile::LoadFromMenu(HMENU hMenu, bool replaceOld, bool recursive, bool loadTips)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return false;
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i)
    {
        // Buffer and structure are set up anew in each round, because GetMenuItemInfo writes the
        // text length back into cch and may replace dwTypeData.
        TCHAR buffer[1024] = {};
        MENUITEMINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        info.dwTypeData = buffer;
        info.cch = 1023;
        if (!::GetMenuItemInfo(hMenu, (UINT)i, TRUE, &info))
            continue;
        if (info.fType & MFT_SEPARATOR)
            continue;
        if (info.hSubMenu != NULL)
        {
            // Submenus always recurse and always load tips.
            if (recursive)
                LoadFromMenu(info.hSubMenu, replaceOld, true, true);
            continue;
        }
        if (info.wID == 0)
            continue;
        CExtCmdItem item(info.wID);
        // For bitmap and owner-drawn items the type data is not a text, so the menu text stays
        // empty and only the tips can be filled.
        if ((info.fType & (MFT_BITMAP | MFT_OWNERDRAW)) == 0)
            SplitMenuText(buffer, item);
        if (loadTips)
            item.LoadTipTextsFromResource();
        // If an id occurs twice in the menu, the later item only fills empty texts of the first,
        // unless replaceOld is set. The result is ignored, so a refused id does not stop the loop.
        SetupCommand(item, replaceOld);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tool bars

bool CExtCmdProfile::AddToolBarButton(const CExtBitmap& strip, UINT cmdId, int index, CSize button, bool replaceOld,
                                      bool loadTips, COLORREF transparent)
{
    CExtCmdIcon* icon = new CExtCmdIcon;
    // The strip holds the pictures side by side. For index 2 and buttons of 16 by 15 the part runs
    // from x = 32 to 48 and from y = 0 to 15.
    RECT part = {index * button.cx, 0, (index + 1) * button.cx, button.cy};
    if (icon->m_bmpNormal.FromBitmapPart(strip, &part) && transparent != COLORREF(-1))
        icon->m_bmpNormal.SetAlphaForColorRange(transparent, 0, 0);
    // Tested before SetupCommand, so a button without a picture registers no command.
    if (icon->IsEmpty())
    {
        delete icon;
        return false;
    }
    CExtCmdItem item(cmdId);
    if (loadTips)
        item.LoadTipTextsFromResource();
    if (!SetupCommand(item, replaceOld))
    {
        delete icon;
        return false;
    }
    // The profile takes the icon whatever the result, so it must not be deleted here afterwards.
    return SetCommandIcon(cmdId, icon, true);
}

bool CExtCmdProfile::LoadFromToolBarResource(LPCTSTR resourceName, UINT** ids, INT* count, bool replaceOld,
                                             bool loadTips, COLORREF transparent)
{
    // Both outputs are cleared before the first test, so each return of false leaves NULL and 0
    // behind.
    if (ids != NULL)
        *ids = NULL;
    if (count != NULL)
        *count = 0;
    CExtResourceManager::CExtResourceMemoryBuffer data;
    if (resourceName == NULL || !g_ResourceManagerHolder->LoadResourceData(data, MAKEINTRESOURCE(241), resourceName))
        return false;
    CExtBitmap strip;
    if (!g_ResourceManagerHolder->LoadBitmap(strip, resourceName) || !strip.Make32())
        return false;
    // Words: version, button width, button height, item count, ids (0 = separator).
    const BYTE* bytes = data.GetBuffer();
    const DWORD size = data.GetSize();
    // Eight bytes are the four leading words, which must be there before word(1) to word(3) are
    // read.
    if (bytes == NULL || size < 8)
        return false;
    // The index counts words, not bytes, and the low byte comes first: the bytes 0x10 0x00 read as
    // 16.
    auto word = [bytes](DWORD i) { return (WORD)(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    const CSize button(word(1), word(2));
    const DWORD n = word(3);
    // Three ids, for example, need 8 + 2 * 3 = 14 bytes. A zero width or height would cut empty
    // pictures.
    if (size < 8 + 2 * n || button.cx == 0 || button.cy == 0)
        return false; // a damaged resource reads no id past its end
    // Counts buttons only, since separators have no picture in the strip. For the ids 100, 0, 101
    // the last one uses picture 1 although it stands at position 2.
    int buttonIndex = 0;
    for (DWORD i = 0; i < n; ++i)
    {
        UINT id = word(4 + i);
        if (id == 0)
            continue;
        AddToolBarButton(strip, id, buttonIndex++, button, replaceOld, loadTips, transparent);
    }
    // At least one element is allocated, so on success the caller gets a pointer to free even for
    // a tool bar without items. The separators stay in this array as 0.
    if (ids != NULL)
    {
        *ids = new UINT[n > 0 ? n : 1];
        for (DWORD i = 0; i < n; ++i)
            (*ids)[i] = word(4 + i);
    }
    if (count != NULL)
        *count = (INT)n;
    return true;
}

bool CExtCmdProfile::LoadFromToolBarCtrl(CToolBar* toolBar, bool replaceOld, bool loadTips)
{
    HWND hBar = toolBar != NULL ? toolBar->GetSafeHwnd() : NULL;
    if (hBar == NULL || !::IsWindow(hBar))
        return false;
    HIMAGELIST images = (HIMAGELIST)::SendMessage(hBar, TB_GETIMAGELIST, 0, 0);
    // Without an image list the call fails before any command is registered.
    if (images == NULL)
        return false;
    int buttons = (int)::SendMessage(hBar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < buttons; ++i)
    {
        TBBUTTON button = {};
        if (!::SendMessage(hBar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&button) || button.idCommand == 0 ||
            (button.fsStyle & BTNS_SEP))
            continue;
        const UINT id = (UINT)button.idCommand;
        TCHAR text[1024] = {};
        TBBUTTONINFO info = {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_TEXT | TBIF_IMAGE;
        info.pszText = text;
        info.cchText = 1023;
        int image = -1;
        // TB_GETBUTTON goes by position, but this message goes by command id and returns a
        // negative value on failure. The tool bar's own methods, which take the position, then
        // supply image and text.
        if (::SendMessage(hBar, TB_GETBUTTONINFO, (WPARAM)id, (LPARAM)&info) >= 0)
            image = info.iImage;
        else
        {
            UINT ignoredId = 0, style = 0;
            toolBar->GetButtonInfo(i, ignoredId, style, image);
            lstrcpyn(text, toolBar->GetButtonText(i), 1024);
        }
        CExtCmdItem item(id);
        item.m_sToolbarText = text;
        if (loadTips)
            item.LoadTipTextsFromResource();
        // A refused id is skipped, and the remaining buttons are still read.
        if (!SetupCommand(item, replaceOld))
            continue;
        CExtCmdItem* registered = GetCommand(id);
        // Only a command without an icon gets one from the image list. Unlike the loading from a
        // resource, replaceOld replaces the texts here but not an existing icon.
        if (image < 0 || registered == NULL || registered->m_nIconIdx >= 0)
            continue;
        CExtCmdIcon* icon = new CExtCmdIcon;
        if (!icon->AssignFromHICON(ImageList_GetIcon(images, image, ILD_NORMAL), false))
        {
            delete icon;
            continue;
        }
        registered->m_nIconIdx = (INT)m_icons.Add(icon);
    }
    return true;
}

bool CExtCmdProfile::SetBasicCommands(const UINT* ids, bool basic)
{
    if (ids == NULL)
        return false;
    bool all = true;
    for (; *ids != 0; ++ids)
    {
        // System commands are refused even when they are registered here.
        CExtCmdItem* item = CExtCmdItem::IsSystemCommand(*ids) ? NULL : GetCommand(*ids);
        if (item == NULL)
        {
            all = false; // the walk goes on
            continue;
        }
        item->SetBasic(basic);
    }
    return all;
}

// ---------------------------------------------------------------------------
// Notifications, usage, copies

void CExtCmdProfile::OnPaintManagerChanged(CExtPaintManager* pm)
{
    ForEachItem([pm](CExtCmdItem* item) { item->OnPaintManagerChanged(pm); });
}

void CExtCmdProfile::OnSysColorChange(CExtPaintManager* pm)
{
    ForEachItem([pm](CExtCmdItem* item) { item->OnSysColorChange(pm); });
}

void CExtCmdProfile::OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section)
{
    ForEachItem([&](CExtCmdItem* item) { item->OnSettingChange(pm, flags, section); });
}

void CExtCmdProfile::OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height)
{
    ForEachItem([&](CExtCmdItem* item) { item->OnDisplayChange(pm, bitsPerPixel, width, height); });
}

void CExtCmdProfile::OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam)
{
    ForEachItem([&](CExtCmdItem* item) { item->OnThemeChanged(pm, wParam, lParam); });
}

void CExtCmdProfile::ResetUsage()
{
    ForEachItem([](CExtCmdItem* item) { item->ResetUsage(); });
    // Set last, so the total ends at zero whatever the items' own resets did to it.
    m_nTotalTickCount = 0;
}

void CExtCmdProfile::AssignFrom(const CExtCmdProfile& other)
{
    // Assigning a profile to itself would otherwise delete the items it is about to copy.
    if (&other == this)
        return;
    m_sName = other.m_sName;
    m_nRarelyPercent = other.m_nRarelyPercent;
    m_nTotalTickCount = other.m_nTotalTickCount;
    m_dwReserved = other.m_dwReserved;
    DeleteAllItems();
    POSITION pos = other.m_cmds.GetStartPosition();
    while (pos != NULL)
    {
        UINT id = 0;
        CExtCmdItem* item = NULL;
        other.m_cmds.GetNextAssoc(pos, id, item);
        CExtCmdItem* copy = CreateItem(*item);
        // Each copy must name this profile, not the one it was copied from; the two profiles share
        // no items or icons afterwards.
        copy->m_pProfile = this;
        m_cmds.SetAt(id, copy);
    }
    // Same order, so the items' icon indexes stay valid.
    DeleteAllIcons();
    for (INT_PTR i = 0; i < other.m_icons.GetSize(); ++i)
        m_icons.Add(new CExtCmdIcon(*other.m_icons[i]));
}

CExtCmdItem* CExtCmdProfile::CreateItem(const CExtCmdItem& item)
{
    return new CExtCmdItem(item);
}

// ---------------------------------------------------------------------------
// Usage persistence

bool CExtCmdProfile::SerializeUsage(CArchive& ar, bool enableThrow)
{
    try
    {
        if (ar.IsStoring())
        {
            for (int i = 0; i < 5; ++i)
                ar << (DWORD)0;
            ar << (DWORD)m_nTotalTickCount;
            // Each tracked item adds two words. With two of them the stream has 5 + 1 + 4 + 1 = 11
            // words, or 44 bytes.
            ForEachItem(
                [&ar](CExtCmdItem* item)
                {
                    if (item->IsUsageTracked())
                        ar << (DWORD)item->m_nCmdID << (DWORD)item->m_nUsageTickCount;
                });
            // Zero can end the list because SetupCommand refuses it as a command id.
            ar << (DWORD)0;
            return true;
        }
        DWORD word = 0;
        for (int i = 0; i < 5; ++i)
            ar >> word;
        ar >> word;
        // Loading writes straight into the profile. Items that the stream does not mention keep
        // the counts they had.
        m_nTotalTickCount = word;
        for (;;)
        {
            DWORD id = 0, count = 0;
            ar >> id;
            if (id == 0)
                return true;
            // The count is read before the item is looked up, so an unknown id still uses up its
            // two words and the next read starts at an id.
            ar >> count;
            CExtCmdItem* item = GetCommand(id);
            // A command may have become basic or excluded since the counts were stored; its stored
            // count is then passed over.
            if (item != NULL && !item->IsBasic() && !item->IsUsageExcluded() && !CExtCmdItem::IsSystemCommand(id))
                item->m_nUsageTickCount = count;
        }
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
    catch (...)
    {
        if (enableThrow)
            throw;
        return false;
    }
}

CString CExtCmdProfile::GetUsageRegistryPath(LPCTSTR company, LPCTSTR product) const
{
    CString path;
    path.Format(_T("Software\\%s\\%s\\%s\\%s\\%s\\%s"), company != NULL ? company : _T(""),
                product != NULL ? product : _T(""), _T("Calvadi"), _T("Profiles"), m_sName.GetString(),
                _T("CommandManager"));
    // The replacement covers the whole path, company and product included. A profile named "a?b"
    // is stored under "a_b", and so is one named "a*b".
    for (TCHAR c : {_T('\r'), _T('\t'), _T('\n'), _T('?'), _T('*')})
        path.Replace(c, _T('_'));
    return path;
}

bool CExtCmdProfile::SaveLoadUsageInRegistry(LPCTSTR company, LPCTSTR product, bool save, HKEY root, bool)
{
    const CString path = GetUsageRegistryPath(company, product);
    try
    {
        CMemFile file(1024);
        if (save)
        {
            CArchive ar(&file, CArchive::store, 4096);
            // Errors are asked for as exceptions, so a failed write jumps to the handlers below
            // and an incomplete stream never reaches the registry.
            SerializeUsage(ar, true);
            // The archive holds data in its own buffer, so it must be flushed and closed before
            // the memory file is complete. The file position then stands at the end and has to go
            // back to the start.
            ar.Flush();
            ar.Close();
            file.SeekToBegin();
            return RegistryArchiveStore(file, path, root, false);
        }
        // If nothing can be loaded, the counts in the profile are left untouched.
        if (!RegistryArchiveLoad(file, path, root, false))
            return false;
        file.SeekToBegin();
        // Declared after the file, so the archive is destroyed before the file it reads from.
        CArchive ar(&file, CArchive::load, 4096);
        return SerializeUsage(ar, true);
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer, and the handler that ends them has to release
        // them.
        e->Delete();
        return false;
    }
    catch (...)
    {
        return false;
    }
}
