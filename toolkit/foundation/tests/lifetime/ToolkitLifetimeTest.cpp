// The toolkit's start-up builds its process-wide objects and registers its
// messages; the teardown destroys them in an order where the paint manager
// outlives everything that may still reach it.
#include "ToolkitLifetime.h"

#include "ExtCmdManager.h"
#include "ExtLocalStatic.h"
#include "ExtResDlg.h"
#include "ExtNamedColors.h"
#include "HookSink.h"
#include "HookSpy.h"
#include "PaintManager.h"
#include "RegisteredMessages.h"
#include "ResourceManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "SoundPlayer.h"
#include "controls/ExtIPAddressCtrl.h"
#include "grid/ExtGridCellFont.h"
#include "reportgrid/ExtReportGridWnd.h"
#include "toolbars/ExtCustomizeSite.h"

#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "paint/ExtBitmap.h"

namespace
{

// One teardown step, with the state of the three managers at the moment it was reported. The state
// has to be stored at once, because by the time a test looks, everything is gone.
struct Destruction
{
    int nGroup;
    std::string strObject;
    bool bPaintManagerAlive;
    bool bCmdManagerAlive;
    bool bResourceManagerAlive;
};

// The toolkit reports through plain function pointers that carry no context, so the reports are
// collected in globals, which SetUp empties.
std::vector<Destruction> g_log;
std::vector<std::string> g_built;

// One application object, as the program has one.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvLifetimeTests")) {}
};
// Being global, it is constructed before main, so the application object exists when main calls
// AfxWinInit.
CTestApp theApp;

void LogDestruction(int nGroup, LPCSTR strObject)
{
    // The report comes just before the object is destroyed: the paint manager holder still counts
    // as built in its own entry.
    g_log.push_back({nGroup, strObject, g_PaintManagerHolderSlot.IsBuilt(), g_CmdManagerHolderSlot.IsBuilt(),
                     g_ResourceManagerHolderSlot.IsBuilt()});
}

void LogConstruction(LPCSTR strObject)
{
    g_built.push_back(strObject);
}

// True if anything at all is left. The window-class cursors are judged by one of their handles,
// and objects kept in local statics by their count. A new process-wide object has to be added
// here, or the tests will not notice when it stays behind.
bool AnyBuilt()
{
    return g_PaintManagerHolderSlot.IsBuilt() || g_CmdManagerHolderSlot.IsBuilt() ||
           g_ResourceManagerHolderSlot.IsBuilt() || CExtHookSpy::g_listSpies.IsBuilt() ||
           CExtHookSink::g_mapHookChains.IsBuilt() || g_SharedBitmapSlot.IsBuilt() ||
           g_AnimationParameterSetsSlot.IsBuilt() || g_ExtWindowClassCursors.m_hTabWindow != NULL ||
           g_SoundPlayerHolderSlot.IsBuilt() || CExtSoundPlayer::g_SoundReadyEvent.IsBuilt() ||
           CExtSoundPlayer::g_SoundLock.IsBuilt() || g_PopupMenuSiteSlot.IsBuilt() ||
           CExtPopupMenuWnd::g_listAllMenus.IsBuilt() || CExtPopupMenuWnd::g_mapFocusChanges.IsBuilt() ||
           CExtPopupMenuTipWnd::g_listAllTips.IsBuilt() || CExtIPAddressCtrl::g_listIPAddressCtrls.IsBuilt() ||
           CExtCustomizeSite::g_mapTopLevelParents.IsBuilt() ||
           CExtGridCellFontFaceName::g_iconFontTypes[0].IsBuilt() ||
           CExtGridCellFontFaceName::g_iconFontTypes[1].IsBuilt() || ExtCountLocalStatics() != 0;
}

class ToolkitLifetimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes whatever earlier code in this process has built, so that each test begins with
        // nothing. The teardown gets no callback here and therefore reports nothing.
        ExtToolkitTearDown();
        g_log.clear();
        g_built.clear();
    }
    void TearDown() override { ExtToolkitTearDown(); }
};

} // namespace

TEST_F(ToolkitLifetimeTest, StartUpBuildsTheObjectsAndRegistersEveryMessage)
{
    ASSERT_FALSE(AnyBuilt());
    // The start-up returns how many messages it registered, so an equal count means that none
    // failed.
    EXPECT_EQ(g_nExtRegisteredMessageCount, ExtToolkitStartUp());
    EXPECT_TRUE(g_PaintManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(g_CmdManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(g_ResourceManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(CExtHookSpy::g_listSpies.IsBuilt());
    EXPECT_TRUE(CExtHookSink::g_mapHookChains.IsBuilt());
    EXPECT_TRUE(g_SoundPlayerHolderSlot.IsBuilt());
    EXPECT_TRUE(g_SharedBitmapSlot.IsBuilt());
    // Start-up makes the bitmap object but puts no picture into it.
    EXPECT_TRUE(g_SharedBitmapSlot.Peek()->IsEmpty());
    EXPECT_TRUE(g_AnimationParameterSetsSlot.IsBuilt());
    const HCURSOR arrow = ::LoadCursor(NULL, IDC_ARROW);
    for (HCURSOR cursor : {g_ExtWindowClassCursors.m_hTabPageContainer, g_ExtWindowClassCursors.m_hDurationWnd,
                           g_ExtWindowClassCursors.m_hPageNavigator, g_ExtWindowClassCursors.m_hTabWindow})
        EXPECT_EQ(arrow, cursor);
    WNDCLASS wc = {};
    EXPECT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), _T("Calvadi-TabWindow"), &wc)) << "no strip was made yet";
}

TEST_F(ToolkitLifetimeTest, StartUpBuildsInTheToolkitOrderAndOnlyOnce)
{
    ExtToolkitStartUp(&LogConstruction);
    // The vectors are compared whole, so a missing, extra or moved object fails the test. A change
    // of the start-up order has to be made here too.
    const std::vector<std::string> expected = {
        "font-face TrueType icon", "font-face printer icon",  "paint manager holder",    "shared bitmap",
        "control-bar data",        "sound-player lock",       "popup-menu site",         "sound-player event",
        "tip-window list",         "popup-menu map",          "popup-menu list",         "sound-player holder",
        "command manager holder",  "resource manager holder", "IP-address control list", "window-class cursors",
        "hook-spy list",           "hook-chain map",          "customization-site map",  "animation parameter sets"};
    EXPECT_EQ(expected, g_built);
    // A second start-up keeps what exists.
    CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek();
    // After the clear, one single report would show that something was built a second time. The
    // unchanged holder address below shows that the first object was kept.
    g_built.clear();
    ExtToolkitStartUp(&LogConstruction);
    EXPECT_TRUE(g_built.empty());
    EXPECT_EQ(holder, g_PaintManagerHolderSlot.Peek());
}

TEST_F(ToolkitLifetimeTest, TheFiveAnimationSetsAndTheToolkitClassesAreThereAfterStartUp)
{
    ExtToolkitStartUp();
    // Each row is the step count and step time of the set with the same index. The loop runs to
    // kCount, so the table needs a row for each set.
    const int expected[][2] = {{0, 0}, {5, 40}, {6, 40}, {7, 40}, {4, 80}};
    for (int i = 0; i < CExtAnimationParameterSets::kCount; ++i)
    {
        const CExtAnimationParameters& set = g_AnimationParameterSetsSlot.Peek()->m_sets[i];
        EXPECT_EQ(expected[i][0], set.GetStepCount()) << i;
        EXPECT_EQ(expected[i][1], set.GetStepTime()) << i;
    }
    // The exact number of classes, so it changes whenever a class is added to the registration or
    // taken out.
    EXPECT_EQ(88, ExtRegisterToolkitClasses());
    // One of each kind: grid cells, themes, report grid, bars and controls,
    // customization, property grid, ribbon nodes.
    for (LPCSTR name :
         {"CExtGridCell", "CExtGridCellFontFaceName", "CExtGridCellVariant", "CExtGridDataSortOrder",
          "CExtPaintManager", "CExtPaintManagerOffice2007_R2_LunaBlue", "CExtPaintManagerXP", "CExtReportGridItem",
          "CExtDynamicControlBar", "CExtProgressWnd", "CExtCustomizeCmdKeyTip", "CExtCustomizeCmdTreeNode",
          "CExtPropertyValueCompound", "CExtRibbonNode", "CExtRibbonNodeToolGroup"})
    {
        // The lookup gives NULL for a name that is not registered. The assertion stops the test
        // before the class name is read through that pointer.
        CRuntimeClass* rc = CRuntimeClass::FromName(name);
        ASSERT_NE((CRuntimeClass*)NULL, rc) << name;
        EXPECT_STREQ(name, rc->m_lpszClassName);
    }
}

TEST(ToolkitGlobals, NamedColourIdsFollowTheNamesNotThePositions)
{
    std::set<UINT> ids;
    for (const ExtNamedColor& c : g_ExtNamedColors40)
        EXPECT_TRUE(ids.insert(c.nNameId).second) << c.nNameId;
    // A set is sorted, so its ends are the smallest and the largest id. 30341 - 30302 + 1 is 40,
    // so forty different ids fill this range without a gap.
    EXPECT_EQ(30302u, *ids.begin());
    EXPECT_EQ(30341u, *ids.rbegin());
    EXPECT_STREQ(L"Grey - 50", g_ExtNamedColors40[15].strName);
    EXPECT_EQ(30325u, g_ExtNamedColors40[15].nNameId);
    EXPECT_EQ(RGB(102, 102, 102), g_ExtNamedColors40[15].color);
    EXPECT_STREQ(L"Grey - 40", g_ExtNamedColors40[23].strName);
    // Position 23 has a smaller id than position 15, 30317 against 30325, so an id cannot be
    // worked out from the position.
    EXPECT_EQ(30317u, g_ExtNamedColors40[23].nNameId);
    // The space at the end belongs to the name in the table, and the comparison is exact.
    EXPECT_STREQ(L"Pale green ", g_ExtNamedColors40[35].strName);
    EXPECT_EQ(RGB(165, 42, 0), g_ExtNamedColors40[1].color);
    EXPECT_EQ(RGB(255, 255, 255), g_ExtNamedColors40[39].color);

    // The short table repeats sixteen entries of the full one unchanged.
    const wchar_t* shortNames[16] = {L"Black",        L"Grey - 50", L"Dark red", L"Dark yellow", L"Green", L"Indigo",
                                     L"Dark blue",    L"Dark Teal", L"White",    L"Light grey",  L"Red",   L"Yellow",
                                     L"Bright green", L"Skyblue",   L"Blue",     L"Rose"};
    for (int i = 0; i < 16; ++i)
    {
        const ExtNamedColor& c = g_ExtNamedColors16[i];
        EXPECT_STREQ(shortNames[i], c.strName) << i;
        bool found = false;
        // Entries are matched by name because the two tables order them differently. The flag
        // makes a name without a match fail, since otherwise the loop would just check nothing.
        for (const ExtNamedColor& full : g_ExtNamedColors40)
            if (wcscmp(full.strName, c.strName) == 0)
            {
                found = true;
                EXPECT_EQ(full.nNameId, c.nNameId) << i;
                EXPECT_EQ(full.color, c.color) << i;
            }
        EXPECT_TRUE(found) << i;
    }
}

TEST_F(ToolkitLifetimeTest, TeardownRunsInOrderAndThePaintManagerOutlivesTheManagers)
{
    ExtToolkitStartUp();
    // Managers with content, so their destruction does real work.
    g_CmdManagerHolder->SetupProfile(_T("lifetime"));
    g_ResourceManagerHolder->SetLanguageSelection(true);

    ExtToolkitTearDown(&LogDestruction);

    // Almost the start-up order backwards. The popup-menu site goes earlier than its place in that
    // order, before the menu lists that closing its menus still uses, and the window-class cursors
    // have no entry of their own, which is why nineteen are expected here against twenty at
    // start-up.
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "animation parameter sets"}, {2, "customization-site map"},
        {2, "hook-chain map"},           {2, "hook-spy list"},
        {2, "IP-address control list"},  {3, "resource manager holder"},
        {4, "command manager holder"},   {5, "sound-player holder"},
        {5, "popup-menu site"},          {5, "popup-menu list"},
        {5, "popup-menu map"},           {5, "tip-window list"},
        {5, "sound-player event"},       {5, "sound-player lock"},
        {6, "control-bar data"},         {6, "shared bitmap"},
        {7, "paint manager holder"},     {8, "font-face printer icon"},
        {8, "font-face TrueType icon"}};
    // Stops the test when the lengths differ, since the loop and the fixed indexes below read
    // g_log without another check.
    ASSERT_EQ(expected.size(), g_log.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(expected[i].first, g_log[i].nGroup) << i;
        EXPECT_EQ(expected[i].second, g_log[i].strObject) << i;
        // Every object before the paint manager holder goes while it exists.
        EXPECT_EQ(g_log[i].nGroup <= 7, g_log[i].bPaintManagerAlive) << g_log[i].strObject;
    }
    // The resource manager goes first of the managers, then the command manager.
    EXPECT_TRUE(g_log[5].bCmdManagerAlive);
    // Entries 5, 6 and 7 are the resource manager, the command manager and the sound-player
    // holder. A manager's absence shows only in the entry after its own.
    EXPECT_FALSE(g_log[6].bResourceManagerAlive);
    EXPECT_FALSE(g_log[7].bCmdManagerAlive);
    EXPECT_FALSE(AnyBuilt());
}

TEST_F(ToolkitLifetimeTest, EveryLiveIPAddressControlIsListedAndOneOutlivingTheTeardownLeavesQuietly)
{
    ExtToolkitStartUp();
    // This pointer is good only until the teardown, which destroys the list. After that the slot
    // itself is asked.
    CExtIPAddressCtrl::IPAddressCtrlList_t* list = CExtIPAddressCtrl::g_listIPAddressCtrls.Peek();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->IsEmpty());
    CExtIPAddressCtrl* late = new CExtIPAddressCtrl;
    {
        // New controls are added at the tail, so the one made first stays at the head.
        CExtIPAddressCtrl first;
        ASSERT_EQ(2, (int)list->GetCount());
        EXPECT_EQ(late, list->GetHead());
        EXPECT_EQ(&first, list->GetTail());
        ASSERT_TRUE(first.Create(WS_POPUP, CRect(0, 0, 120, 20), NULL, 0));
        first.SetAddress(0x0A000201);
        DWORD address = 0;
        // The result is the number of address fields that are filled in, and all four are.
        EXPECT_EQ(4, first.GetAddress(address));
        EXPECT_EQ(0x0A000201u, address);
        first.DestroyWindow();
    }
    // The destructor took the inner control off the list, leaving only the one made on the heap.
    ASSERT_EQ(1, (int)list->GetCount());
    EXPECT_EQ(late, list->GetHead());
    ExtToolkitTearDown();
    EXPECT_EQ(nullptr, CExtIPAddressCtrl::g_listIPAddressCtrls.Peek());
    // The destructor runs when its list no longer exists. It must neither use the old list nor
    // build a new one, and the check below covers the second.
    delete late;
    EXPECT_FALSE(CExtIPAddressCtrl::g_listIPAddressCtrls.IsBuilt());
}

// Closing the open menu reaches the site being destroyed and the menu lists:
// neither may be built again (the site least of all over itself).
TEST_F(ToolkitLifetimeTest, ExitWithAnOpenMenuClosesItWhileThePaintManagerExistsAndLeavesNothingBuilt)
{
    ExtToolkitStartUp();
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(
        menu->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("menu"), WS_POPUP, 100, 100, 80, 60, NULL, NULL));
    // Kept apart from the object, so the check after the teardown does not have to go through the
    // menu.
    const HWND hMenu = menu->m_hWnd;
    g_PopupMenuSite.SetTopMenu(menu);
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    {
        // Exit in the middle of an item change: the change ends after the map is gone.
        CExtPopupMenuWnd::ItemFocusTracker_t change(menu);
        ASSERT_TRUE(CExtPopupMenuWnd::IsItemFocusChangeInProgress());

        // Runs inside the scope of the tracker, so the tracker's destructor comes after the
        // teardown and must not bring the map back.
        ExtToolkitTearDown(&LogDestruction);
    }

    EXPECT_FALSE(::IsWindow(hMenu));
    EXPECT_FALSE(CExtPopupMenuWnd::IsItemFocusChangeInProgress());
    EXPECT_FALSE(AnyBuilt());
    for (const Destruction& d : g_log)
        if (d.strObject == "popup-menu site")
        {
            // The entry is written as the site's destruction begins, so it shows that the paint
            // manager was there when the open menu was closed.
            EXPECT_TRUE(d.bPaintManagerAlive);
        }
}

// Exit deletes a menu that is still fading out, which only works while the
// menu list outlives the site; nothing is built again meanwhile.
TEST_F(ToolkitLifetimeTest, ExitDeletesAMenuStillFadingOutAndTheSharedTip)
{
    // Reports its own deletion through a flag that outlives it. The destructor writes through
    // pDeleted unchecked, so the pointer must be set before the menu can be destroyed.
    struct CCountedMenu : CExtPopupMenuWnd
    {
        bool* pDeleted = nullptr;
        ~CCountedMenu() override { *pDeleted = true; }
    };
    ExtToolkitStartUp();
    bool deleted = false;
    CCountedMenu* menu = new CCountedMenu;
    menu->pDeleted = &deleted;
    // From here on the site deletes the menu, so the test must not do so itself.
    g_PopupMenuSite.AddFadingMenu(menu);
    // Asking for the shared tip creates it, so the teardown has a tip to destroy as well as the
    // menu.
    ASSERT_NE(nullptr, g_PopupMenuSite.GetTipWnd());

    ExtToolkitTearDown(&LogDestruction);

    EXPECT_TRUE(deleted);
    EXPECT_FALSE(AnyBuilt());
}

TEST_F(ToolkitLifetimeTest, TeardownDestroysOnlyWhatWasBuilt)
{
    // A program that ran no start-up and used only the paint manager.
    g_PaintManagerHolder.GetInstalled();
    ExtToolkitTearDown(&LogDestruction);
    // One entry shows that the teardown passes over objects that were not built, and that using
    // the paint manager built none of the other reported ones.
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ("paint manager holder", g_log[0].strObject);

    // A second teardown has nothing left to destroy.
    g_log.clear();
    // Runs on an empty toolkit, which the fixture relies on too: it calls the teardown before and
    // after each test.
    ExtToolkitTearDown(&LogDestruction);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ToolkitLifetimeTest, TheFontFaceCellsMarksAreBuiltEmptyLoadedByTheFirstCellAndOutliveThePaintManager)
{
    ExtToolkitStartUp();
    for (CExtExplicitGlobal<CExtCmdIcon>& slot : CExtGridCellFontFaceName::g_iconFontTypes)
    {
        ASSERT_TRUE(slot.IsBuilt());
        EXPECT_TRUE(slot.Peek()->IsEmpty());
    }
    {
        // The first cell loads both marks into the shared slots, which were built but empty until
        // now.
        CExtGridCellFontFaceName cell;
        ASSERT_GT(cell.GetItemCount(), 0);
        for (CExtExplicitGlobal<CExtCmdIcon>& slot : CExtGridCellFontFaceName::g_iconFontTypes)
        {
            ASSERT_FALSE(slot.Peek()->IsEmpty());
            EXPECT_EQ(CSize(11, 11), slot.Peek()->m_bmpNormal.GetSize());
        }
        // An item of string output precision shows the printer mark, others the TrueType one.
        cell.AddString(_T("Printer face"), CExtGridCellFontFaceName::PackFaceData(ANSI_CHARSET, OUT_STRING_PRECIS, 0));
        cell.AddString(_T("Outline face"), CExtGridCellFontFaceName::PackFaceData(ANSI_CHARSET, OUT_TT_PRECIS, 0));
        // Taken after both items were added at the end, so they are the last two. With ten faces
        // before them the count is 12, and they are items 10 and 11.
        const int count = cell.GetItemCount();
        // The addresses are compared, which shows that the cell hands out the shared bitmap and
        // not a copy.
        EXPECT_EQ(&CExtGridCellFontFaceName::g_iconFontTypes[1].Peek()->m_bmpNormal, cell.GetFontTypeGlyph(count - 2));
        EXPECT_EQ(&CExtGridCellFontFaceName::g_iconFontTypes[0].Peek()->m_bmpNormal, cell.GetFontTypeGlyph(count - 1));
    }
    // The marks stay loaded when their cell is gone.
    EXPECT_FALSE(CExtGridCellFontFaceName::g_iconFontTypes[0].Peek()->IsEmpty());

    ExtToolkitTearDown(&LogDestruction);
    ASSERT_GE(g_log.size(), 3u);
    // Only the last three entries matter here, so they are found from the end, whatever else was
    // destroyed before them.
    const size_t n = g_log.size();
    EXPECT_EQ("paint manager holder", g_log[n - 3].strObject);
    EXPECT_EQ("font-face printer icon", g_log[n - 2].strObject);
    EXPECT_EQ("font-face TrueType icon", g_log[n - 1].strObject);
    EXPECT_FALSE(g_log[n - 1].bPaintManagerAlive);
    EXPECT_FALSE(AnyBuilt());
}

TEST_F(ToolkitLifetimeTest, ExitDestroysTheSheetFontCacheOnlyWhenADialogAskedForIt)
{
    // Two full rounds of start-up and teardown, first without the cache and then with it. This
    // also shows that the toolkit can start again after a teardown.
    for (bool asked : {false, true})
    {
        ExtToolkitStartUp();
        if (asked)
        {
            CString face;
            WORD size = 0;
            // Called only because the first request creates the cache. The face and size it
            // returns are not used.
            GetPropertySheetFont(false, face, size);
        }
        g_log.clear();
        ExtToolkitTearDown(&LogDestruction);
        const bool destroyed = std::any_of(g_log.begin(), g_log.end(),
                                           [](const Destruction& d)
                                           { return d.nGroup == 1 && d.strObject == "property-sheet font cache"; });
        EXPECT_EQ(asked, destroyed);
        EXPECT_EQ(0, ExtCountLocalStatics());
    }
}

// A kept object that reaches the paint manager while it is destroyed, as
// the kept icons and caches of the toolkit may.
struct CProbe
{
    int* pDestroyed;
    FILE* pOut;
    CProbe(int* destroyed, FILE* out) : pDestroyed(destroyed), pOut(out) {}
    // A copy would run the destructor once more and spoil the count of destructions.
    CProbe(const CProbe&) = delete;
    ~CProbe()
    {
        // The counter is outside the object, so it can still be read at exit when the probe is
        // gone.
        ++*pDestroyed;
        fprintf(pOut, "probe destroyed, paint manager %d, command manager %d\n",
                (int)g_PaintManagerHolderSlot.IsBuilt(), (int)g_CmdManagerHolderSlot.IsBuilt());
    }
};

// ExitChildLines passes this switch to the child and main looks for it, so both use this one
// constant.
const wchar_t kExitChildSwitch[] = L"--exit-order-child";
// Global because the exit handler takes no arguments and the teardown callback has a fixed
// signature.
FILE* g_exitOut = NULL;
int g_probeDestroyed = 0;

void WriteExitReport()
{
    fprintf(g_exitOut, "at exit: probe destroyed %d, kept objects %d\n", g_probeDestroyed, ExtCountLocalStatics());
    // The file is closed here and not in RunExitChild, since this handler writes the last line
    // after main has returned.
    fclose(g_exitOut);
}

void LogToExitFile(int nGroup, LPCSTR strObject)
{
    fprintf(g_exitOut, "%d %s, paint manager %d\n", nGroup, strObject, (int)g_PaintManagerHolderSlot.IsBuilt());
}

// The child: a program's life in short, from start-up to the run-time's exit.
int RunExitChild(const wchar_t* strOutPath)
{
    g_exitOut = _wfopen(strOutPath, L"w");
    if (g_exitOut == NULL)
        return 2;
    // Before anything else, so it runs after every other exit-list entry.
    atexit(&WriteExitReport);
    ExtToolkitStartUp();
    CString face;
    WORD size = 0;
    // The first use of a kept object creates it. This call, the menu icon, the header bitmap and
    // the probe follow in a fixed order, and the parent expects their destruction exactly the
    // other way round.
    GetPropertySheetFont(false, face, size);
    {
        CExtPopupMenuWnd menu;
        menu.GetItemIcon(0);
    }
    CExtReportGridWnd::GetHeaderBitmap();
    {
        CExtGridCellFontFaceName cell;
    }
    static CExtLocalStatic<CProbe> s_probe("probe");
    // The static wrapper above only gives the object its place and name. This call makes the probe
    // and passes the arguments to its constructor.
    s_probe.Get(&g_probeDestroyed, g_exitOut);
    ExtToolkitTearDown(&LogToExitFile);
    // Separates the two phases: a kept object destroyed by the run-time's exit would write its
    // line after this one.
    fprintf(g_exitOut, "teardown done\n");
    return 0;
}

// Starts this same program as a child with the exit switch, waits for it to end and returns the
// lines of its report. why holds the exit code or the start error, so an empty result can be
// explained.
std::vector<std::string> ExitChildLines(std::string& why)
{
    wchar_t exe[MAX_PATH], temp[MAX_PATH];
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps test runs at the same time from writing to the same file.
    std::wstring out = std::wstring(temp) + L"zv_exit_order_" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    // The paths are quoted because they may contain spaces, and the child accepts exactly two
    // arguments after its own name.
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + kExitChildSwitch + L" \"" + out + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::vector<std::string> lines;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant one.
    if (!::CreateProcessW(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
    {
        why = "CreateProcess failed, error " + std::to_string(::GetLastError());
        return lines;
    }
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    why = "exit code " + std::to_string(code);
    // Opened only after the child has ended, because its last line is written by its exit handler.
    // If the child could not create the file, the result stays empty.
    FILE* f = _wfopen(out.c_str(), L"r");
    if (f == NULL)
        return lines;
    char line[256];
    // Cuts the line break off, so that the lines can be compared with plain text.
    while (fgets(line, sizeof line, f) != NULL)
        lines.push_back(std::string(line, strcspn(line, "\r\n")));
    fclose(f);
    ::DeleteFileW(out.c_str());
    return lines;
}

TEST(ToolkitExit, KeptObjectsGoFirstLatestFirstUseFirstWhileThePaintManagerExistsAndNothingIsLeftForTheExitList)
{
    std::string why;
    const std::vector<std::string> lines = ExitChildLines(why);
    ASSERT_FALSE(lines.empty()) << why;
    EXPECT_EQ("exit code 0", why);
    // Gives the index of the first equal line, or lines.size() when there is none. That is why
    // each line is checked to be below the size before its position is used.
    auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    const std::vector<std::string> firstUseOrder = {
        "1 property-sheet font cache, paint manager 1", "1 popup-menu empty icon, paint manager 1",
        "1 report-grid header bitmap, paint manager 1", "1 probe, paint manager 1"};
    for (size_t i = 0; i < firstUseOrder.size(); ++i)
    {
        ASSERT_LT(at(firstUseOrder[i]), (ptrdiff_t)lines.size()) << firstUseOrder[i];
        if (i > 0)
        {
            // An object used later must have the smaller index: the probe, last in this list, has
            // to appear before the header bitmap.
            EXPECT_LT(at(firstUseOrder[i]), at(firstUseOrder[i - 1])) << firstUseOrder[i];
        }
    }
    // The probe's destructor ran right after its line, with both managers there.
    EXPECT_EQ(at("1 probe, paint manager 1") + 1, at("probe destroyed, paint manager 1, command manager 1"));
    // Every kept object went before anything of the later groups.
    ptrdiff_t lastKept = -1, firstLater = (ptrdiff_t)lines.size();
    // Finds the last line of group 1 and the first line of groups 2 to 8. Both patterns need a
    // digit followed by a space, so the lines of the probe and of the exit report count for
    // neither. The starting values stand for not found.
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].compare(0, 2, "1 ") == 0)
            lastKept = (ptrdiff_t)i;
        else if (lines[i].size() > 2 && lines[i][0] >= '2' && lines[i][0] <= '8' && lines[i][1] == ' ')
            firstLater = std::min(firstLater, (ptrdiff_t)i);
    }
    EXPECT_LT(lastKept, firstLater);
    const ptrdiff_t paintManager = at("7 paint manager holder, paint manager 1");
    EXPECT_LT(paintManager, at("8 font-face printer icon, paint manager 0"));
    EXPECT_LT(paintManager, at("8 font-face TrueType icon, paint manager 0"));
    // The run-time's exit list destroys none of them again.
    EXPECT_EQ("teardown done", lines[lines.size() - 2]);
    // A probe count of 1 shows that the exit did not destroy it a second time, and 0 that the
    // toolkit had let go of every kept object.
    EXPECT_EQ("at exit: probe destroyed 1, kept objects 0", lines.back());
}

int main(int argc, char** argv)
{
    // Comes before the choice between child and tests because both use MFC windows and classes.
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    int wargc = 0;
    LPWSTR* wargv = ::CommandLineToArgvW(::GetCommandLineW(), &wargc);
    // The child is recognised before the test framework starts, so it runs no tests. Its report is
    // finished when main returns and the exit handlers run. The wide arguments keep any character
    // of the path intact.
    if (wargc == 3 && wcscmp(wargv[1], kExitChildSwitch) == 0)
        return RunExitChild(wargv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
