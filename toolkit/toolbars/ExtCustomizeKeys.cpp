// Key combinations, the keyboard maps and their archive forms, the
// menu-variant record with its accelerator table, and key names.
#include "ExtCustomizeSite.h"

#include <memory>
#include <vector>

#include "controls/ExtEditHotKeyBase.h"

// Converts shortcut keys between flag fields, a packed DWORD and the system's ACCEL, and keeps
// them in maps. A MENU_INFO mirrors key to command in command to keys, and holds an initial key
// map to return to. AssignKey and RemoveKey change both maps and clear bit 0 of m_dwAccelFlags, so
// the next GetAccelTable builds a new table. Archives made by SerializeAccel carry only the key
// map; the reverse map is refilled from it. The record also owns an initial and a current menu
// tree.
typedef CExtCustomizeSite Site;

// ---------------------------------------------------------------------------
// CCmdKeyInfo

Site::CCmdKeyInfo::CCmdKeyInfo(bool virtKey, bool ctrl, bool alt, bool shift, WORD key)
    : m_bVirtKey(virtKey ? 1 : 0), m_bCtrl(ctrl ? 1 : 0), m_bAlt(alt ? 1 : 0), m_bShift(shift ? 1 : 0), m_nKey(key)
{
}

Site::CCmdKeyInfo Site::CCmdKeyInfo::FromDWORD(DWORD value)
{
    // The low word is the key and bits 16 to 23 are the ACCEL flags. Ctrl+S as a virtual key is
    // FVIRTKEY 1 + FCONTROL 8 = 9 with key 0x53, so 0x00090053.
    const BYTE flags = (BYTE)(value >> 16);
    return CCmdKeyInfo((flags & FVIRTKEY) != 0, (flags & FCONTROL) != 0, (flags & FALT) != 0, (flags & FSHIFT) != 0,
                       (WORD)value);
}

Site::CCmdKeyInfo Site::CCmdKeyInfo::FromAccel(const ACCEL& accel)
{
    // Only these four flags are kept. Two entries that differ just in FNOINVERT become the same
    // key.
    return CCmdKeyInfo((accel.fVirt & FVIRTKEY) != 0, (accel.fVirt & FCONTROL) != 0, (accel.fVirt & FALT) != 0,
                       (accel.fVirt & FSHIFT) != 0, accel.key);
}

DWORD Site::CCmdKeyInfo::ToDWORD() const
{
    // Equal combinations give equal values, which is what lets CMapKey2Cmd use this number as its
    // map key.
    return ((DWORD)ToAccel().fVirt << 16) | m_nKey;
}

ACCEL Site::CCmdKeyInfo::ToAccel(WORD cmd) const
{
    ACCEL accel = {};
    accel.fVirt =
        (BYTE)((m_bVirtKey ? FVIRTKEY : 0) | (m_bCtrl ? FCONTROL : 0) | (m_bAlt ? FALT : 0) | (m_bShift ? FSHIFT : 0));
    accel.key = m_nKey;
    accel.cmd = cmd;
    return accel;
}

void Site::CCmdKeyInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << ToDWORD();
        return;
    }
    DWORD value = 0;
    ar >> value;
    *this = FromDWORD(value);
}

// ---------------------------------------------------------------------------
// CCmdKeySet

Site::CCmdKeySet::CCmdKeySet(const CCmdKeySet& other) : CArray()
{
    // CArray has no usable copy constructor, so the base starts empty and the elements are copied
    // here.
    Copy(other);
}

Site::CCmdKeySet& Site::CCmdKeySet::operator=(const CCmdKeySet& other)
{
    // CArray::Copy asserts when the source is the array itself.
    if (&other != this)
        Copy(other);
    return *this;
}

INT_PTR Site::CCmdKeySet::FindKey(const CCmdKeyInfo& key) const
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        if (GetAt(i) == key)
            return i;
    return -1;
}

bool Site::CCmdKeySet::AddKey(const CCmdKeyInfo& key, INT_PTR position)
{
    // A set never gains the same key twice through this method.
    if (FindKey(key) >= 0)
        return false;
    // A negative position or one past the end means append: with three keys, position 5 becomes 3.
    if (position < 0 || position > GetSize())
        position = GetSize();
    CCmdKeyInfo copy = key;
    InsertAt(position, copy);
    return true;
}

bool Site::CCmdKeySet::RemoveKey(const CCmdKeyInfo& key)
{
    const INT_PTR index = FindKey(key);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

void Site::CCmdKeySet::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (DWORD)GetSize();
        for (INT_PTR i = 0; i < GetSize(); i++)
            ElementAt(i).Serialize(ar);
        return;
    }
    DWORD count = 0;
    ar >> count;
    ExtCheckArchiveCount(ar, count, sizeof(DWORD));
    // Reading goes into a local set, so an archive exception halfway leaves this set as it was.
    CCmdKeySet loaded;
    for (DWORD i = 0; i < count; i++)
    {
        CCmdKeyInfo key;
        key.Serialize(ar);
        loaded.Add(key);
    }
    Copy(loaded);
}

// ---------------------------------------------------------------------------
// CMapCmd2KeySet

bool Site::CMapCmd2KeySet::GetKeySet(UINT cmd, CCmdKeySet& keys) const
{
    const CPair* pair = PLookup(cmd);
    // The caller's set is left untouched when the command has no entry; AddCmdKey relies on that
    // to start from an empty one.
    if (pair == NULL)
        return false;
    keys = pair->value;
    return true;
}

bool Site::CMapCmd2KeySet::AddCmdKey(UINT cmd, const CCmdKeyInfo& key, INT_PTR position)
{
    CCmdKeySet keys;
    GetKeySet(cmd, keys);
    if (!keys.AddKey(key, position))
        return false;
    // The changed copy is stored only after AddKey succeeds, so a duplicate leaves the map alone
    // and a new command needs no special case.
    SetAt(cmd, keys);
    return true;
}

bool Site::CMapCmd2KeySet::RemoveCmdKey(UINT cmd, const CCmdKeyInfo& key)
{
    CPair* pair = PLookup(cmd);
    if (pair == NULL || !pair->value.RemoveKey(key))
        return false;
    // A command without keys keeps no entry. The pair must not be used after this call, since its
    // memory goes back to the map.
    if (pair->value.GetSize() == 0)
        RemoveKey(cmd);
    return true;
}

void Site::CMapCmd2KeySet::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (DWORD)GetCount();
        for (const CPair* pair = PGetFirstAssoc(); pair != NULL; pair = PGetNextAssoc(pair))
        {
            ar << (DWORD)pair->key;
            const_cast<CCmdKeySet&>(pair->value).Serialize(ar);
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    // An entry holds at least its command id and its key count.
    ExtCheckArchiveCount(ar, count, 2 * sizeof(DWORD));
    // Entries are gathered first and the map is cleared only after the whole archive section has
    // been read, so a failed read keeps the old content.
    std::vector<std::pair<UINT, CCmdKeySet>> entries;
    for (DWORD i = 0; i < count; i++)
    {
        DWORD cmd = 0;
        ar >> cmd;
        CCmdKeySet keys;
        keys.Serialize(ar);
        entries.emplace_back((UINT)cmd, keys);
    }
    RemoveAll();
    for (auto& entry : entries)
        SetAt(entry.first, entry.second);
}

// ---------------------------------------------------------------------------
// CMapKey2Cmd

UINT Site::CMapKey2Cmd::GetCmdByKey(const CCmdKeyInfo& key) const
{
    // Zero stands for "no command", so a command id of 0 cannot be told from a missing key.
    UINT cmd = 0;
    return Lookup(key.ToDWORD(), cmd) ? cmd : 0;
}

void Site::CMapKey2Cmd::SetCmdByKey(const CCmdKeyInfo& key, UINT cmd)
{
    SetAt(key.ToDWORD(), cmd);
}

bool Site::CMapKey2Cmd::RemoveKeyEntry(const CCmdKeyInfo& key)
{
    return RemoveKey(key.ToDWORD()) != FALSE;
}

void Site::CMapKey2Cmd::CopyFrom(const CMapKey2Cmd& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (const CPair* pair = other.PGetFirstAssoc(); pair != NULL; pair = other.PGetNextAssoc(pair))
        SetAt(pair->key, pair->value);
}

HACCEL Site::CMapKey2Cmd::BuildAccelTable() const
{
    // No keys means no table; callers must expect NULL.
    if (GetCount() == 0)
        return NULL;
    std::vector<ACCEL> entries;
    entries.reserve(GetCount());
    for (const CPair* pair = PGetFirstAssoc(); pair != NULL; pair = PGetNextAssoc(pair))
        entries.push_back(CCmdKeyInfo::FromDWORD(pair->key).ToAccel((WORD)pair->value));
    return ::CreateAcceleratorTable(entries.data(), (int)entries.size());
}

void Site::CMapKey2Cmd::FillCmd2KeySet(CMapCmd2KeySet& cmd2keys) const
{
    // Keys of one command end up in the order the map is walked, so a position given to AssignKey
    // does not survive a refill.
    cmd2keys.RemoveAll();
    for (const CPair* pair = PGetFirstAssoc(); pair != NULL; pair = PGetNextAssoc(pair))
        cmd2keys.AddCmdKey(pair->value, CCmdKeyInfo::FromDWORD(pair->key));
}

void Site::CMapKey2Cmd::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (DWORD)GetCount();
        for (const CPair* pair = PGetFirstAssoc(); pair != NULL; pair = PGetNextAssoc(pair))
            ar << pair->key << (DWORD)pair->value;
        return;
    }
    DWORD count = 0;
    ar >> count;
    ExtCheckArchiveCount(ar, count, 2 * sizeof(DWORD));
    std::vector<std::pair<DWORD, UINT>> entries;
    entries.reserve(count);
    for (DWORD i = 0; i < count; i++)
    {
        DWORD key = 0, cmd = 0;
        ar >> key >> cmd;
        entries.emplace_back(key, (UINT)cmd);
    }
    RemoveAll();
    for (const auto& entry : entries)
        SetAt(entry.first, entry.second);
}

// ---------------------------------------------------------------------------
// MENU_INFO

Site::MENU_INFO::MENU_INFO(CExtCustomizeSite* site, LPCTSTR name, bool isDefault)
    : m_pSite(site), m_strName(name != NULL ? name : _T("")), m_pNodeI(NULL), m_pNodeC(NULL),
      m_dwFlags(isDefault ? flagDefault : 0), m_dwAccelFlags(0), m_hAccelTable(NULL)
{
}

Site::MENU_INFO::~MENU_INFO()
{
    m_listFrameClasses.RemoveAll();
    m_listViewClasses.RemoveAll();
    m_listDocClasses.RemoveAll();
    DeleteTrees();
    DestroyAccelTable();
    m_mapKey2Cmd.RemoveAll();
    m_mapKey2CmdInitial.RemoveAll();
    m_mapCmd2KeySet.RemoveAll();
}

void Site::MENU_INFO::SetDefault(bool on)
{
    m_dwFlags = on ? (m_dwFlags | flagDefault) : (m_dwFlags & ~(DWORD)flagDefault);
}

void Site::MENU_INFO::DeleteTrees()
{
    delete m_pNodeC;
    delete m_pNodeI;
    // Clearing both pointers lets SetTrees or the destructor call this again without harm.
    m_pNodeC = m_pNodeI = NULL;
}

bool Site::MENU_INFO::LoadMenuTree(CWnd* cmdReceiver, CMenu* menu, bool useFirstSubmenu)
{
    // The smart pointer frees a partly loaded root on failure, and the trees already held stay in
    // place until SetTrees takes the new one.
    std::unique_ptr<CExtCustomizeCmdTreeNode> root(m_pSite != NULL ? m_pSite->CreateCmdNode()
                                                                   : new CExtCustomizeCmdTreeNode());
    if (!root || !root->LoadMenuTree(cmdReceiver, m_pSite, menu, useFirstSubmenu))
        return false;
    SetTrees(root.release());
    return true;
}

void Site::MENU_INFO::SetTrees(CExtCustomizeCmdTreeNode* initialRoot)
{
    // Takes ownership of the root; null stands for an empty tree.
    if (initialRoot == NULL)
        initialRoot = m_pSite != NULL ? m_pSite->CreateCmdNode() : new CExtCustomizeCmdTreeNode();
    // Cloned before the old trees are deleted, so an exception while cloning leaves the old pair
    // intact.
    CExtCustomizeCmdTreeNode* current = initialRoot->CloneNode(m_pSite, true);
    DeleteTrees();
    m_pNodeI = initialRoot;
    m_pNodeC = current;
}

namespace
{

bool AddClass(bool loaded, Site::RuntimeClassList_t& list, CRuntimeClass* rtc)
{
    // Classes are accepted only once the record is loaded, and a null class is refused.
    if (!loaded || rtc == NULL)
        return false;
    list.AddTail(rtc);
    return true;
}

bool MatchClass(const Site::RuntimeClassList_t& list, const CObject* object)
{
    if (object == NULL)
        return false;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        if (object->IsKindOf(list.GetNext(pos)))
            return true;
    return false;
}

} // namespace

bool Site::MENU_INFO::AddFrameClass(CRuntimeClass* rtc)
{
    return AddClass(IsLoaded(), m_listFrameClasses, rtc);
}

bool Site::MENU_INFO::AddViewClass(CRuntimeClass* rtc)
{
    return AddClass(IsLoaded(), m_listViewClasses, rtc);
}

bool Site::MENU_INFO::AddDocClass(CRuntimeClass* rtc)
{
    return AddClass(IsLoaded(), m_listDocClasses, rtc);
}

bool Site::MENU_INFO::MatchFrame(const CObject* object) const
{
    return MatchClass(m_listFrameClasses, object);
}

bool Site::MENU_INFO::MatchView(const CObject* object) const
{
    return MatchClass(m_listViewClasses, object);
}

bool Site::MENU_INFO::MatchDoc(const CObject* object) const
{
    return MatchClass(m_listDocClasses, object);
}

UINT Site::MENU_INFO::GetCmdByKey(const CCmdKeyInfo& key) const
{
    return m_mapKey2Cmd.GetCmdByKey(key);
}

bool Site::MENU_INFO::GetKeysForCmd(UINT cmd, CCmdKeySet& keys) const
{
    return m_mapCmd2KeySet.GetKeySet(cmd, keys);
}

void Site::MENU_INFO::AssignKey(UINT cmd, const CCmdKeyInfo& key, int position)
{
    CCmdKeySet keys;
    // A key the command already has keeps its place, even if another position was asked for, and
    // the built table stays valid.
    if (m_mapCmd2KeySet.GetKeySet(cmd, keys) && keys.FindKey(key) >= 0)
        return;
    // One key belongs to one command. Moving Ctrl+S from command 100 to 200 first takes it out of
    // both maps for 100, then enters it for 200.
    RemoveKey(key);
    m_mapCmd2KeySet.AddCmdKey(cmd, key, position);
    m_mapKey2Cmd.SetCmdByKey(key, cmd);
    m_dwAccelFlags &= ~1u;
}

UINT Site::MENU_INFO::RemoveKey(const CCmdKeyInfo& key)
{
    // Returns the command that lost the key, or 0 when the key was free and nothing changed.
    const UINT cmd = m_mapKey2Cmd.GetCmdByKey(key);
    if (cmd == 0)
        return 0;
    m_mapKey2Cmd.RemoveKeyEntry(key);
    m_mapCmd2KeySet.RemoveCmdKey(cmd, key);
    m_dwAccelFlags &= ~1u;
    return cmd;
}

void Site::MENU_INFO::DestroyAccelTable()
{
    if (m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = NULL;
}

namespace
{

// The entries of a table; false when it cannot be read completely.
bool ReadAccelTable(HACCEL table, std::vector<ACCEL>& entries)
{
    entries.clear();
    if (table == NULL)
        return false;
    // With a null buffer the call returns the number of entries. An empty table counts as
    // unreadable, as does a second call that copies fewer entries.
    const int count = ::CopyAcceleratorTable(table, NULL, 0);
    if (count <= 0)
        return false;
    entries.assign(count, ACCEL());
    return ::CopyAcceleratorTable(table, entries.data(), count) == count;
}

} // namespace

HACCEL Site::MENU_INFO::GetAccelTable(bool copy)
{
    // Bit 0 says that the table matches the key map. It is set even when the map is empty and the
    // table is NULL, so that case is not rebuilt on each call.
    if (!(m_dwAccelFlags & 1))
    {
        // Each edit builds a new table: the old one goes first.
        DestroyAccelTable();
        m_hAccelTable = m_mapKey2Cmd.BuildAccelTable();
        m_dwAccelFlags |= 1;
    }
    // Without copy the handle stays owned by this record and dies with the next rebuild, so it
    // must not be stored or destroyed. With copy the caller owns the new table and destroys it.
    if (m_hAccelTable == NULL || !copy)
        return m_hAccelTable;
    std::vector<ACCEL> entries;
    if (!ReadAccelTable(m_hAccelTable, entries))
        return NULL;
    return ::CreateAcceleratorTable(entries.data(), (int)entries.size());
}

void Site::MENU_INFO::ResetAccelTable()
{
    DestroyAccelTable();
    m_dwAccelFlags &= ~1u;
    m_mapKey2Cmd.CopyFrom(m_mapKey2CmdInitial);
    // Both maps must change together, so the reverse map is rebuilt from the restored keys.
    m_mapKey2Cmd.FillCmd2KeySet(m_mapCmd2KeySet);
}

void Site::MENU_INFO::SerializeAccel(CArchive& ar)
{
    m_mapKey2Cmd.Serialize(ar);
    if (ar.IsStoring())
        return;
    // After loading, the old table no longer fits the keys. The initial map is not touched, so
    // ResetAccelTable still goes back to the keys from before the load.
    DestroyAccelTable();
    m_dwAccelFlags &= ~1u;
    m_mapKey2Cmd.FillCmd2KeySet(m_mapCmd2KeySet);
}

bool Site::MENU_INFO::SetAccelTable(HACCEL table)
{
    std::vector<ACCEL> entries;
    const bool readable = ReadAccelTable(table, entries);
    // The old keys go even when the table cannot be read, which leaves the record without
    // shortcuts.
    m_mapKey2Cmd.RemoveAll();
    if (readable)
    {
        // The first of two equal keys wins, as TranslateAccelerator finds it.
        for (const ACCEL& accel : entries)
        {
            const CCmdKeyInfo key = CCmdKeyInfo::FromAccel(accel);
            if (m_mapKey2Cmd.GetCmdByKey(key) == 0)
                m_mapKey2Cmd.SetCmdByKey(key, accel.cmd);
        }
    }
    m_mapKey2Cmd.FillCmd2KeySet(m_mapCmd2KeySet);
    // These keys become the state that ResetAccelTable returns to.
    m_mapKey2CmdInitial.CopyFrom(m_mapKey2Cmd);
    // When the record's own table is passed back in, it must survive, because it is stored again
    // below.
    if (table != m_hAccelTable)
        DestroyAccelTable();
    if (!readable)
    {
        // A table we could not read is not taken: it stays the caller's.
        m_hAccelTable = NULL;
        m_dwAccelFlags &= ~1u;
        return false;
    }
    // From here the record owns the caller's table and will destroy it.
    m_hAccelTable = table;
    m_dwAccelFlags |= 1;
    return true;
}

// ---------------------------------------------------------------------------
// Key names

CString& CExtCustomizeSite::FormatKeyName(CString& out, const CCmdKeyInfo& key)
{
    out = ExtFormatCmdKeyName(key);
    return out;
}

CString ExtFormatCmdKeyName(const CExtCustomizeSite::CCmdKeyInfo& key)
{
    ACCEL accel = {};
    accel.fVirt = (BYTE)((key.m_bCtrl ? FCONTROL : 0) | (key.m_bShift ? FSHIFT : 0) | (key.m_bAlt ? FALT : 0) |
                         (key.m_bVirtKey ? FVIRTKEY : 0));
    accel.key = (WORD)key.m_nKey;
    // The text comes from the hot-key edit control's own formatter, so a key reads the same here
    // as there.
    return CExtEditHotKeyBase::FormatAccelText(accel);
}
