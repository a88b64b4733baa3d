// Keyboard maps of a menu variant: the key forms, the two maps kept in
// step, accelerator tables built, copied, reset and destroyed exactly once,
// the archive forms, and the record's trees and class lists.
#include "TreeTestUtil.h"

#include <map>
#include <set>

#include "custmodel_ids.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{

typedef CExtCustomizeSite::CCmdKeyInfo Key;
typedef CExtCustomizeSite::MENU_INFO MenuInfo;

// Counts the accelerator tables this program creates and destroys, by
// replacing the two entries in its own import table.
class AccelTableCount
{
public:
    // Tables created through the patched entry or adopted, and not yet destroyed. Its size is the
    // number of tables the program still owns.
    static std::set<HACCEL> g_live;
    // Destroy calls for a handle that is not in g_live: one destroyed twice, or one never recorded
    // here.
    static int g_strayDestroys;

    static bool Install()
    {
        // Success is remembered because Patch cannot succeed twice: after the first run the import
        // entries hold the replacements, no longer match the real address, and a second search
        // would report failure. The entries stay replaced until the process ends, so the tests
        // share the two counters.
        static bool installed = false;
        if (!installed)
            installed = Patch("CreateAcceleratorTableW", (void*)&Create, (void**)&g_create) &&
                        Patch("DestroyAcceleratorTable", (void*)&Destroy, (void**)&g_destroy);
        return installed;
    }
    // A table made elsewhere (a resource) that the code under test now owns.
    static void Adopt(HACCEL table) { g_live.insert(table); }

private:
    static HACCEL(WINAPI* g_create)(LPACCEL, int);
    static BOOL(WINAPI* g_destroy)(HACCEL);

    static HACCEL WINAPI Create(LPACCEL entries, int count)
    {
        // The saved pointer leads to the real function. Calling CreateAcceleratorTable by name
        // here would go through the patched entry and back into this method.
        HACCEL table = g_create(entries, count);
        if (table != NULL)
            g_live.insert(table);
        return table;
    }
    static BOOL WINAPI Destroy(HACCEL table)
    {
        // The handle leaves the set before the real call, while its value still belongs to this
        // table. An unknown handle is counted but passed on all the same, so the result the caller
        // sees is the system's.
        if (g_live.erase(table) == 0)
            g_strayDestroys++;
        return g_destroy(table);
    }
    // Walks the import descriptors of the running executable, finds the slot that holds the
    // address of the named user32 function and puts the replacement there. Calls made from this
    // module then arrive at the replacement; other modules have import tables of their own and are
    // not affected. Returns false when no slot matches.
    static bool Patch(const char* name, void* replacement, void** original)
    {
        BYTE* base = reinterpret_cast<BYTE*>(::GetModuleHandle(NULL));
        const IMAGE_NT_HEADERS* nt =
            reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The loader has already filled the import slots with resolved addresses, so a slot is
        // recognised by comparing it with the address GetProcAddress gives, not by its name.
        const FARPROC target = ::GetProcAddress(::GetModuleHandleA("user32.dll"), name);
        bool patched = false;
        // The descriptor array ends with an entry whose Name is zero; names and tables are stored
        // as offsets from the module base.
        for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; desc++)
        {
            if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), "user32.dll") != 0)
                continue;
            // FirstThunk is the table that calls really go through, ended by a zero entry.
            for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk); thunk->u1.Function;
                 thunk++)
            {
                if (reinterpret_cast<FARPROC>(thunk->u1.Function) != target)
                    continue;
                // The import table may lie on a read-only page, so writing to it directly could
                // fault. The page is made writable just for the swap, and the old protection, kept
                // in this variable, is put back afterwards.
                DWORD protect = 0;
                ::VirtualProtect(&thunk->u1.Function, sizeof(void*), PAGE_READWRITE, &protect);
                *original = reinterpret_cast<void*>(thunk->u1.Function);
                // The real address has to be saved before this write, since the slot is where it
                // is taken from. The loops go on afterwards, so a second slot with the same target
                // is replaced too.
                thunk->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
                ::VirtualProtect(&thunk->u1.Function, sizeof(void*), protect, &protect);
                patched = true;
            }
        }
        return patched;
    }
};
std::set<HACCEL> AccelTableCount::g_live;
int AccelTableCount::g_strayDestroys = 0;
HACCEL(WINAPI* AccelTableCount::g_create)(LPACCEL, int) = NULL;
BOOL(WINAPI* AccelTableCount::g_destroy)(HACCEL) = NULL;

// Copies the MFC map into an ordered one, so that two maps can be compared with == whatever order
// the hash table walks them in.
std::map<DWORD, UINT> KeyMap(const CExtCustomizeSite::CMapKey2Cmd& map)
{
    std::map<DWORD, UINT> result;
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        DWORD key = 0;
        UINT cmd = 0;
        map.GetNextAssoc(pos, key, cmd);
        result[key] = cmd;
    }
    return result;
}

// Keeps the order of the key set, which the tests rely on. A command without keys gives an empty
// vector.
std::vector<DWORD> Keys(const MenuInfo& info, UINT cmd)
{
    CExtCustomizeSite::CCmdKeySet set;
    std::vector<DWORD> keys;
    if (info.GetKeysForCmd(cmd, set))
        for (INT_PTR i = 0; i < set.GetSize(); i++)
            keys.push_back(set[i].ToDWORD());
    return keys;
}

// Reads a table back in the same key form as KeyMap, so the two can be compared directly. If a
// table names one key twice, the later entry overwrites the earlier one here.
std::map<DWORD, UINT> TableEntries(HACCEL table)
{
    std::map<DWORD, UINT> entries;
    // With no buffer the function returns the number of entries, which sizes the vector for the
    // real copy.
    const int count = ::CopyAcceleratorTable(table, NULL, 0);
    std::vector<ACCEL> accels(count > 0 ? count : 0);
    if (count > 0)
        ::CopyAcceleratorTable(table, accels.data(), count);
    for (const ACCEL& accel : accels)
        entries[Key::FromAccel(accel).ToDWORD()] = accel.cmd;
    return entries;
}

// The flags sit in the high word and the key in the low word: FVIRTKEY 1 and FCONTROL 8 make 9, so
// Ctrl+O is 0x0009004F.
const DWORD kCtrlO = ((FVIRTKEY | FCONTROL) << 16) | 'O';
const DWORD kCtrlShiftS = ((FVIRTKEY | FCONTROL | FSHIFT) << 16) | 'S';
const DWORD kF1 = (FVIRTKEY << 16) | VK_F1;
const DWORD kAltF2 = ((FVIRTKEY | FALT) << 16) | VK_F2;
// No flags at all: the character q, not the virtual key Q.
const DWORD kQ = 'q';

// The test resource's table, owned by the record it is given to.
HACCEL LoadTestKeys()
{
    // A table loaded from a resource does not come through the patched create entry. Without Adopt
    // its destruction by the record would count as stray.
    HACCEL table = ::LoadAccelerators(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_KEYS));
    if (table != NULL)
        AccelTableCount::Adopt(table);
    return table;
}

} // namespace

TEST(CmdKeyInfoTest, DwordAndAccelFormsAgree)
{
    // The high word is the sum of the flags: FVIRTKEY 1, FSHIFT 4, FCONTROL 8 and FALT 0x10 make
    // 0x1D for Ctrl+Shift+Alt+F5. The third case adds FNOINVERT, which must not show up in the
    // result: 1 + 0x10 is 0x11.
    struct Case
    {
        BYTE fVirt;
        WORD key;
        DWORD dword;
        bool virt, ctrl, alt, shift;
    } cases[] = {
        {FVIRTKEY | FCONTROL, 'O', 0x00090000 | 'O', true, true, false, false},
        {FVIRTKEY | FCONTROL | FSHIFT | FALT, VK_F5, 0x001D0000 | VK_F5, true, true, true, true},
        {FVIRTKEY | FALT | FNOINVERT, VK_F2, 0x00110000 | VK_F2, true, false, true, false},
        {0, 'q', 'q', false, false, false, false},
        {FSHIFT, 0xE9, 0x00040000 | 0xE9, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        ACCEL accel = {c.fVirt, c.key, 77};
        const Key key = Key::FromAccel(accel);
        EXPECT_EQ(c.dword, key.ToDWORD()) << c.key;
        EXPECT_EQ(c.virt, key.m_bVirtKey != 0);
        EXPECT_EQ(c.ctrl, key.m_bCtrl != 0);
        EXPECT_EQ(c.alt, key.m_bAlt != 0);
        EXPECT_EQ(c.shift, key.m_bShift != 0);
        EXPECT_TRUE(Key::FromDWORD(c.dword) == key);
        const ACCEL back = key.ToAccel(77);
        // FNOINVERT has no place in the key form, so it is lost on the way and is masked out of
        // the expected flags.
        EXPECT_EQ((BYTE)(c.fVirt & ~FNOINVERT), back.fVirt);
        EXPECT_EQ(c.key, back.key);
        EXPECT_EQ(77, back.cmd);
    }
    EXPECT_TRUE(Key().IsEmpty());
    EXPECT_EQ(0u, Key().ToDWORD());
}

TEST(MenuInfoKeysTest, TableFillsBothMapsAndTheFirstOfEqualKeysWins)
{
    ASSERT_TRUE(AccelTableCount::Install());
    MenuInfo info(NULL, _T("Default"), true);
    HACCEL table = LoadTestKeys();
    ASSERT_NE(nullptr, table);
    ASSERT_TRUE(info.SetAccelTable(table));

    const std::map<DWORD, UINT> expected = {
        {kCtrlO, ID_OPEN}, {kCtrlShiftS, ID_SAVE}, {kF1, ID_HELP}, {kAltF2, ID_OPEN}, {kQ, ID_RECENT}};
    // The map has one command per key, so the second Ctrl+O of the resource is dropped and the
    // first one, for Open, stays.
    EXPECT_EQ(expected, KeyMap(info.GetKey2CmdMap()));
    EXPECT_EQ((std::vector<DWORD>{kCtrlO, kAltF2}), Keys(info, ID_OPEN)) << "keys in table order";
    EXPECT_EQ((std::vector<DWORD>{kF1}), Keys(info, ID_HELP)) << "the duplicate Ctrl+O is not Help's";
    EXPECT_EQ((UINT)ID_RECENT, info.GetCmdByKey(Key::FromDWORD(kQ)));
    EXPECT_EQ(table, info.GetAccelTable(false)) << "taken without copying";

    // A copy belongs to the caller, who must destroy it; the table returned for false stays with
    // the record.
    HACCEL copy = info.GetAccelTable(true);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(table, copy);
    // The handles differ, so the contents are compared.
    EXPECT_EQ(TableEntries(table), TableEntries(copy));
    ::DestroyAcceleratorTable(copy);
}

TEST(MenuInfoKeysTest, AssignedKeysMoveAndResetRestores)
{
    ASSERT_TRUE(AccelTableCount::Install());
    MenuInfo info(NULL, _T("Default"));
    ASSERT_TRUE(info.SetAccelTable(LoadTestKeys()));
    // Taken before any edit, to compare with the state after the reset.
    const std::map<DWORD, UINT> loaded = KeyMap(info.GetKey2CmdMap());

    // F1 moves from Help, its only key, to Save: Help leaves the map.
    info.AssignKey(ID_SAVE, Key::FromDWORD(kF1), 0);
    EXPECT_EQ((UINT)ID_SAVE, info.GetCmdByKey(Key::FromDWORD(kF1)));
    // Position 0 puts F1 in front of the key Save already had.
    EXPECT_EQ((std::vector<DWORD>{kF1, kCtrlShiftS}), Keys(info, ID_SAVE));
    EXPECT_TRUE(Keys(info, ID_HELP).empty());
    // A key that nobody holds gives command 0.
    EXPECT_EQ(0u, info.GetCmdByKey(Key(true, true, true, true, 'Z')));

    // A key the command holds already changes nothing.
    info.AssignKey(ID_SAVE, Key::FromDWORD(kF1), 5);
    // The requested position 5 has no effect either: the order is the same as before.
    EXPECT_EQ((std::vector<DWORD>{kF1, kCtrlShiftS}), Keys(info, ID_SAVE));

    // RemoveKey returns the command that lost the key. The second call finds nothing and returns
    // 0.
    EXPECT_EQ((UINT)ID_OPEN, info.RemoveKey(Key::FromDWORD(kAltF2)));
    EXPECT_EQ(0u, info.RemoveKey(Key::FromDWORD(kAltF2)));
    EXPECT_EQ((std::vector<DWORD>{kCtrlO}), Keys(info, ID_OPEN));

    // The next table has the edited keys.
    std::map<DWORD, UINT> edited = KeyMap(info.GetKey2CmdMap());
    // Four of the five loaded keys remain: Ctrl+O for Open, Ctrl+Shift+S and F1 for Save, and q
    // for the recent entry. The table has to be built from the edited map, not from the resource.
    EXPECT_EQ(edited, TableEntries(info.GetAccelTable(false)));

    info.ResetAccelTable();
    EXPECT_EQ(loaded, KeyMap(info.GetKey2CmdMap()));
    EXPECT_EQ((std::vector<DWORD>{kF1}), Keys(info, ID_HELP));
    // The table must follow the reset as well, or the keys shown and the keys that work would
    // differ.
    EXPECT_EQ(loaded, TableEntries(info.GetAccelTable(false)));
}

TEST(MenuInfoKeysTest, EveryTableIsDestroyedExactlyOnce)
{
    ASSERT_TRUE(AccelTableCount::Install());
    // Earlier tests share these counters, so both start from zero here.
    AccelTableCount::g_live.clear();
    AccelTableCount::g_strayDestroys = 0;
    {
        MenuInfo info(NULL, _T("Default"));
        EXPECT_EQ(nullptr, info.GetAccelTable(false)) << "an empty map builds no table";
        EXPECT_EQ(nullptr, info.GetAccelTable(true));
        ASSERT_TRUE(info.SetAccelTable(LoadTestKeys()));
        // Only the adopted resource table is live: building the maps from it has created no other.
        EXPECT_EQ(1u, AccelTableCount::g_live.size());
        for (int round = 0; round < 3; round++)
        {
            // F5, F6 and F7 in turn. A new key each round changes the map, so the table from the
            // round before is out of date and must be replaced.
            info.AssignKey(ID_HELP, Key(true, false, false, false, (WORD)(VK_F5 + round)));
            info.GetAccelTable(false);
            HACCEL copy = info.GetAccelTable(true);
            ::DestroyAcceleratorTable(copy);
            // The copy is gone by now, so the one left is the record's own. A count of 2 would
            // mean that the outdated table was leaked.
            EXPECT_EQ(1u, AccelTableCount::g_live.size()) << "round " << round;
        }
        info.ResetAccelTable();
        // The reset drops the current table without building another; the next GetAccelTable call
        // does that.
        EXPECT_EQ(0u, AccelTableCount::g_live.size());
        info.GetAccelTable(false);
        // If the record destroyed its old table before taking the new one, it would be left
        // holding a dead handle here, because the two are the same.
        info.SetAccelTable(info.GetAccelTable(false)); // its own table again: kept
        EXPECT_EQ(1u, AccelTableCount::g_live.size());
        ASSERT_TRUE(info.SetAccelTable(LoadTestKeys()));
        EXPECT_EQ(1u, AccelTableCount::g_live.size()) << "the replaced table went";
    }
    EXPECT_EQ(0u, AccelTableCount::g_live.size()) << "deleting the record destroys its table";
    // Together with the empty set this gives exactly once: nothing left over, and nothing
    // destroyed a second time.
    EXPECT_EQ(0, AccelTableCount::g_strayDestroys);
}

TEST(MenuInfoKeysTest, UnreadableTablesLeaveNoKeys)
{
    ASSERT_TRUE(AccelTableCount::Install());
    MenuInfo info(NULL, _T("Default"));
    ASSERT_TRUE(info.SetAccelTable(LoadTestKeys()));
    // The call reports failure but still empties both maps; the keys loaded before are not kept.
    EXPECT_FALSE(info.SetAccelTable(NULL));
    EXPECT_TRUE(KeyMap(info.GetKey2CmdMap()).empty());
    EXPECT_TRUE(Keys(info, ID_OPEN).empty());
    EXPECT_EQ(nullptr, info.GetAccelTable(false));
    info.ResetAccelTable();
    // The reset goes back to the state of the last SetAccelTable call, which was empty, and not to
    // the test keys loaded before it.
    EXPECT_TRUE(KeyMap(info.GetKey2CmdMap()).empty());
}

TEST(MenuInfoKeysTest, ArchiveHoldsTheKeyMapAndLoadingRebuildsTheOther)
{
    MenuInfo info(NULL, _T("Default"));
    info.AssignKey(ID_OPEN, Key::FromDWORD(kCtrlO));
    info.AssignKey(ID_OPEN, Key::FromDWORD(kF1));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        info.SerializeAccel(ar);
    }
    // A count of 4 bytes, then 8 bytes for each key: its DWORD form and its command. Two keys make
    // 20 bytes.
    ASSERT_EQ(4u + 2 * 8, file.GetLength());
    std::vector<DWORD> words(5);
    file.SeekToBegin();
    file.Read(words.data(), 20);
    EXPECT_EQ(2u, words[0]);
    // The pairs are compared as a map because the order in which they are written is not fixed.
    const std::map<DWORD, UINT> stored = {{words[1], words[2]}, {words[3], words[4]}};
    EXPECT_EQ((std::map<DWORD, UINT>{{kCtrlO, ID_OPEN}, {kF1, ID_OPEN}}), stored);

    MenuInfo loaded(NULL, _T("Other"));
    // This key must be gone after loading: the archive replaces the keys and does not add to them.
    loaded.AssignKey(ID_SAVE, Key::FromDWORD(kQ));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        loaded.SerializeAccel(ar);
    }
    EXPECT_EQ(stored, KeyMap(loaded.GetKey2CmdMap()));
    // The archive holds only the map from keys to commands, so the sets of each command must have
    // been rebuilt from it.
    EXPECT_EQ(2u, Keys(loaded, ID_OPEN).size());
    EXPECT_TRUE(Keys(loaded, ID_SAVE).empty());
    EXPECT_EQ(stored, TableEntries(loaded.GetAccelTable(false)));

    // Damaged: the map stays as it was.
    std::vector<BYTE> bytes(20);
    file.SeekToBegin();
    file.Read(bytes.data(), 20);
    // The first form is cut to 17 bytes, inside the last command. The second announces 9 keys and
    // has data for one.
    for (const std::vector<BYTE>& damaged :
         {std::vector<BYTE>(bytes.begin(), bytes.end() - 3), std::vector<BYTE>{9, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}})
    {
        // The cast lets the damaged bytes load straight into the record's own map, past
        // SerializeAccel.
        EXPECT_TRUE(LoadObjectFails(const_cast<CExtCustomizeSite::CMapKey2Cmd&>(loaded.GetKey2CmdMap()), damaged));
        EXPECT_EQ(stored, KeyMap(loaded.GetKey2CmdMap()));
    }
}

TEST(MenuInfoKeysTest, KeySetsAndCommandMapRoundTrip)
{
    CExtCustomizeSite::CMapCmd2KeySet map;
    EXPECT_TRUE(map.AddCmdKey(5, Key::FromDWORD(kF1)));
    EXPECT_TRUE(map.AddCmdKey(5, Key::FromDWORD(kCtrlO), 0));
    EXPECT_FALSE(map.AddCmdKey(5, Key::FromDWORD(kF1)));
    EXPECT_TRUE(map.AddCmdKey(6, Key::FromDWORD(kQ)));
    const std::vector<BYTE> bytes = StoreObject(map);
    // A 4-byte head, then 8 bytes for each command plus 4 for each of its keys: 4 + 16 + 12 = 32
    // bytes.
    EXPECT_EQ(4u + (4 + 4 + 2 * 4) + (4 + 4 + 4), bytes.size());

    CExtCustomizeSite::CMapCmd2KeySet back;
    ASSERT_FALSE(LoadObjectFails(back, bytes));
    CExtCustomizeSite::CCmdKeySet keys;
    ASSERT_TRUE(back.GetKeySet(5, keys));
    ASSERT_EQ(2, keys.GetSize());
    // Ctrl+O was added second but at position 0, so it comes first, and the archive keeps that
    // order.
    EXPECT_EQ(kCtrlO, keys[0].ToDWORD());
    EXPECT_EQ(kF1, keys[1].ToDWORD());
    EXPECT_TRUE(back.RemoveCmdKey(6, Key::FromDWORD(kQ)));
    EXPECT_FALSE(back.GetKeySet(6, keys)) << "an emptied set leaves the map";
    EXPECT_FALSE(back.RemoveCmdKey(6, Key::FromDWORD(kQ)));
}

class MenuInfoTreeTest : public ProfileFrameTest
{
};

TEST_F(MenuInfoTreeTest, LoadedRecordHasTwoTreesAndTakesClasses)
{
    MenuInfo info(NULL, _T("Default"), true);
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_FALSE(info.AddFrameClass(RUNTIME_CLASS(CFrameWnd))) << "refused while not loaded";
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TREE_MENU));
    ASSERT_TRUE(info.LoadMenuTree(m_frame, &menu, false));
    ASSERT_TRUE(info.IsLoaded());
    // The trees are equal in content but are separate objects, so a change to one does not touch
    // the other.
    ASSERT_NE(info.GetNode(true), info.GetNode(false));
    EXPECT_EQ(Picture(*info.GetNode(true)), Picture(*info.GetNode(false)));
    EXPECT_EQ(2, info.GetNode(false)->GetNodeCount());

    EXPECT_TRUE(info.AddFrameClass(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(info.AddViewClass(NULL));
    EXPECT_TRUE(info.MatchFrame(m_frame));
    // No view class is registered, because the NULL one was refused, so nothing matches as a view.
    EXPECT_FALSE(info.MatchView(m_frame));
    EXPECT_TRUE(info.IsDefault());

    // A failed load keeps the trees.
    CMenu none;
    // This menu object has no menu attached, so there is nothing to load.
    EXPECT_FALSE(info.LoadMenuTree(m_frame, &none));
    EXPECT_EQ(2, info.GetNode(true)->GetNodeCount());
    info.SetTrees(NULL);
    // Passing NULL leaves empty trees rather than null pointers: GetNode can still be used, and
    // the record still counts as loaded.
    EXPECT_EQ(0, info.GetNode(true)->GetNodeCount());
    EXPECT_TRUE(info.IsLoaded());
}
