// The customization site with a frame built like the application's:
// shortcuts, enabling, menu variants, categories, the frame hook, the site
// lookup, tool-bar registration and reset, and user tool bars.
#include "SiteFixture.h"

#include <string>
#include <vector>

#include "ExtBarButton.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtDockBar.h"
#include "ExtMenuControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PopupMenuWnd.h"
#include "PopupColorMenuWnd.h"

namespace
{
// Create shows the frame with SW_SHOWNA, which does not activate it. SendInput delivers keys to
// whichever window has the foreground and focus, so a test calls this before SendKeyChord, and
// again after anything that may have moved the focus.
void FocusFrame(CFrameWnd* frame)
{
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    frame->SetFocus();
    PumpPending();
}

// With a null buffer CopyAcceleratorTable copies nothing and returns the number of entries. A null
// table counts as 0, so a frame without a table can be compared the same way.
int AccelCount(HACCEL table)
{
    return table != NULL ? ::CopyAcceleratorTable(table, NULL, 0) : 0;
}

// Takes the direct children in tree order and does not descend into nested popups. A null root
// gives an empty list, so a missing category shows up as a failed comparison and not as a crash.
std::vector<std::wstring> ChildTexts(CExtCustomizeCmdTreeNode* root)
{
    std::vector<std::wstring> texts;
    for (int i = 0; root != NULL && i < root->GetNodeCount(); i++)
        texts.push_back((LPCTSTR)root->GetNodeAt(i)->GetTextInMenu(NULL, true));
    return texts;
}

// Keeps the order and any repeats of the direct children, so a comparison with an expected list
// checks sorting and duplicates along with membership. A null root gives an empty list.
std::vector<UINT> ChildIds(CExtCustomizeCmdTreeNode* root)
{
    std::vector<UINT> ids;
    for (int i = 0; root != NULL && i < root->GetNodeCount(); i++)
        ids.push_back(root->GetNodeAt(i)->GetCmdID(false));
    return ids;
}
} // namespace

// ---- shortcuts -------------------------------------------------------------------------

TEST_F(SiteTest, TheFramesShortcutsComeFromTheSiteAndSurviveALanguageChange)
{
    // The three entries are the keys typed below: Ctrl+O, Ctrl+S and F5.
    EXPECT_EQ(3, AccelCount(pFrame->m_hAccelTable));
    // The frame holds a copy: the variant keeps its own table.
    EXPECT_NE(pFrame->MenuInfoGetDefault()->GetAccelTable(false), pFrame->m_hAccelTable);
    FocusFrame(pFrame);
    SendKeyChord(VK_CONTROL, 'O');
    ASSERT_EQ(std::vector<UINT>{ID_S_OPEN}, pFrame->m_commands);

    // This removes the variants and loads new ones, so the old variant's table is gone. The frame
    // has to get a new copy from the SyncAccelTable(false) that ends the change.
    ChangeLanguage();
    EXPECT_EQ(3, AccelCount(pFrame->m_hAccelTable));
    FocusFrame(pFrame);
    SendKeyChord(VK_CONTROL, 'S');
    SendKeyChord(0, VK_F5);
    // m_commands is not cleared between the two halves, so the Open from before the language
    // change is still first in the list.
    EXPECT_EQ((std::vector<UINT>{ID_S_OPEN, ID_S_SAVE, ID_S_ZOOM}), pFrame->m_commands);
}

TEST_F(SiteTest, AcceleratorTextsComeOnlyFromTheKeyMapOutsideSystemCommands)
{
    // A system command with a text set by hand, though no entry of the key map names it. Cut gets
    // the same treatment below, and the two must come out differently.
    CExtCmdItem* close = Profile()->AllocCommand(SC_CLOSE);
    ASSERT_NE(nullptr, close);
    close->m_sAccelText = _T("Alt+F4");
    Profile()->GetCommand(ID_S_CUT)->m_sAccelText = _T("Ctrl+X");
    // Syncing rewrites the texts from the key map. Cut has no key there, so its "Ctrl+X" is
    // emptied, while SC_CLOSE keeps "Alt+F4".
    pFrame->SyncAccelTable(false);
    // The two keys differ in the second flag, set for Ctrl+O and clear for plain F5. The expected
    // texts come from the toolkit's own formatter, so the test does not depend on how key names
    // are spelled.
    const CExtCustomizeSite::CCmdKeyInfo ctrlO(true, true, false, false, 'O'), f5(true, false, false, false, VK_F5);
    EXPECT_STREQ(ExtFormatCmdKeyName(ctrlO), Profile()->GetCommand(ID_S_OPEN)->m_sAccelText);
    EXPECT_STREQ(ExtFormatCmdKeyName(f5), Profile()->GetCommand(ID_S_ZOOM)->m_sAccelText);
    EXPECT_STREQ(_T(""), Profile()->GetCommand(ID_S_CUT)->m_sAccelText);
    EXPECT_STREQ(_T("Alt+F4"), Profile()->GetCommand(SC_CLOSE)->m_sAccelText);
}

TEST_F(SiteTest, AFrameThatTakesTheTableItselfKeepsItsOwnTableEmpty)
{
    // The frame's WindowProc now answers 1 to g_nMsgAssignAccelTable, which tells the site that
    // the frame has taken the table. The site then leaves m_hAccelTable null instead of putting a
    // copy there.
    pFrame->m_bKeepOwnTable = true;
    pFrame->SyncAccelTable(false);
    EXPECT_EQ(nullptr, pFrame->m_hAccelTable);
    pFrame->m_bKeepOwnTable = false;
    pFrame->SyncAccelTable(true); // posted: nothing until the frame handles it
    EXPECT_EQ(nullptr, pFrame->m_hAccelTable);
    PumpPending();
    EXPECT_EQ(3, AccelCount(pFrame->m_hAccelTable));
}

// ---- enabling -------------------------------------------------------------------------------

TEST(SiteEnabling, ZeroFlagsAndASecondCallFailAndTheSitesCommandsAreBasic)
{
    // The fixture is a local here because SiteTest's SetUp would already have enabled
    // customization. Destroy therefore has to be called by hand at the end.
    SiteFixture f;
    f.Create(false);
    // The refused calls, with zero flags and with a null frame, must leave no trace: the valid
    // call after them still succeeds, and it is that success which makes the next identical call
    // fail.
    EXPECT_FALSE(f.pFrame->EnableCustomization(f.pFrame, 0));
    EXPECT_FALSE(f.pFrame->IsCustomizationEnabled());
    EXPECT_FALSE(f.pFrame->EnableCustomization(NULL, 0x6F));
    EXPECT_TRUE(f.pFrame->EnableCustomization(f.pFrame, 0x6F));
    EXPECT_FALSE(f.pFrame->EnableCustomization(f.pFrame, 0x6F));
    for (UINT id : {30189u, 30213u, 30222u, 30233u, 30401u, 30236u})
    {
        CExtCmdItem* item = SiteFixture::Profile()->GetCommand(id);
        ASSERT_NE(nullptr, item) << id;
        EXPECT_TRUE(item->IsBasic()) << id;
    }
    EXPECT_TRUE(SiteFixture::Profile()->GetCommand(30236)->IsStateFlag(0x100));
    EXPECT_STREQ(_T("&Customize ..."), SiteFixture::Profile()->GetCommand(30189)->m_sMenuText);
    // The bar was created and docked before customization was enabled, so enabling has to find and
    // register it by itself. The node built for it carries the bar's control id as its command id.
    CExtCustomizeCmdTreeNode* node = f.pFrame->GetToolbarNode(f.pBar, true);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ((UINT)AFX_IDW_TOOLBAR, node->GetCmdID());
    f.Destroy();
}

// A tool bar that says it is a menu bar: registered without a node, its
// trees are the menu variant's.
class CMenuLikeBar : public CExtToolControlBar
{
public:
    // This answer is the one difference from an ordinary tool bar, so whatever the site does
    // differently with the bar follows from it and not from the bar's contents.
    bool IsMenuBarLike() const override { return true; }
};

TEST(SiteEnabling, AMenuBarIsRegisteredWithoutANodeOfItsOwn)
{
    SiteFixture f;
    f.Create(false);
    CMenuLikeBar* menuBar = new CMenuLikeBar;
    menuBar->m_bAutoDelete = TRUE;
    // 0xE900 - 1 is 0xE8FF, the last id MFC reserves for control bars. It keeps this bar apart
    // from the fixture's, which has AFX_IDW_TOOLBAR.
    ASSERT_TRUE(menuBar->Create(_T("Menu"), f.pFrame, 0xE900 - 1, 0x50002814));
    menuBar->EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(menuBar, AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(f.pFrame->EnableCustomization(f.pFrame, 0x6F));
    EXPECT_EQ(menuBar, f.pFrame->GetMenuBarBar());
    EXPECT_TRUE(f.pFrame->IsBarRegistered(menuBar));
    CExtCustomizeCmdTreeNode *current = NULL, *initial = NULL;
    // The call succeeds although the bar has no node: it hands out the default variant's trees,
    // GetNode(false) as the current one and GetNode(true) as the initial one.
    ASSERT_TRUE(f.pFrame->GetToolbarInfo(menuBar, &current, &initial));
    EXPECT_EQ(f.pFrame->MenuInfoGetDefault()->GetNode(false), current);
    EXPECT_EQ(f.pFrame->MenuInfoGetDefault()->GetNode(true), initial);
    // The bar going before its site (as a frame's bar members do): the site
    // follows no pointer to it afterwards, not when it lets go of its menus.
    menuBar->DestroyWindow();
    // With m_bAutoDelete set, destroying the window has also deleted the object, so menuBar may
    // not be used from here on. The site must have dropped its own pointer by now.
    EXPECT_EQ(nullptr, f.pFrame->GetMenuBarBar());
    // A count of -1 removes everything from the start index on. The result is the number of
    // variants removed, here the default one.
    EXPECT_EQ(1, f.pFrame->MenuInfoRemove(0, -1));
    f.Destroy();
}

// The real menu bar of a frame without a menu takes its buttons from the
// site's default variant once customization is enabled.
TEST(SiteEnabling, TheMenuBarIsBuiltFromTheDefaultVariantsTree)
{
    SiteFixture f;
    f.Create(false);
    CExtMenuControlBar* menuBar = new CExtMenuControlBar;
    menuBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(menuBar->Create(NULL, f.pFrame, 23366, 0x50002800));
    menuBar->EnableDocking(CBRS_ALIGN_TOP);
    f.pFrame->DockControlBar(menuBar, AFX_IDW_DOCKBAR_TOP);
    // The frame was created without a menu and the site is not enabled yet, so the bar has nothing
    // to build buttons from.
    EXPECT_EQ(0, menuBar->GetButtonsCount());
    ASSERT_TRUE(f.pFrame->EnableCustomization(f.pFrame, 0x6F));
    EXPECT_EQ(menuBar, f.pFrame->GetMenuBarBar());
    std::vector<CString> texts;
    // The texts are copied before anything is asserted, so the size check can guard the fixed
    // indexes used below.
    for (int i = 0; i < menuBar->GetButtonsCount(); i++)
        texts.push_back(menuBar->GetButtonPtr(i)->GetText());
    ASSERT_EQ(3u, texts.size());
    EXPECT_STREQ(_T("&File"), texts[0]);
    EXPECT_STREQ(_T("&View"), texts[2]);
    // A language change removes the variants: the bar lets go of its one
    // and takes the new one on its next rebuild.
    EXPECT_EQ(f.pFrame->MenuInfoGetDefault(), menuBar->GetMenuInfo());
    f.pFrame->MenuInfoRemove(0, -1);
    EXPECT_EQ(nullptr, menuBar->GetMenuInfo());
    ASSERT_TRUE(f.pFrame->MenuInfoAdd(f.pFrame, _T("Default"), IDR_SITE_MENU, true));
    // Adding the variant does not fill the bar by itself in this test; the rebuild is what
    // connects it to the new default variant and restores the three buttons.
    ASSERT_TRUE(menuBar->UpdateMenuBar(false));
    EXPECT_EQ(f.pFrame->MenuInfoGetDefault(), menuBar->GetMenuInfo());
    EXPECT_EQ(3, menuBar->GetButtonsCount());
    f.Destroy();
}

// ---- menu variants -----------------------------------------------------------------------

TEST_F(SiteTest, MenuVariantsRefuseASecondDefaultAndEmptyNamesAndCompareNamesExactly)
{
    // Four refusals: a second default, an empty name, a null name and a menu resource that does
    // not exist. The count of 3 further down shows that none of them left an entry behind.
    EXPECT_FALSE(pFrame->MenuInfoAdd(pFrame, _T("Other"), IDR_SITE_MENU, true));
    EXPECT_FALSE(pFrame->MenuInfoAdd(pFrame, _T(""), IDR_SITE_MENU));
    EXPECT_FALSE(pFrame->MenuInfoAdd(pFrame, NULL, IDR_SITE_MENU));
    EXPECT_FALSE(pFrame->MenuInfoAdd(pFrame, _T("Broken"), 9999));
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Reports"), IDR_SITE_MENU));
    // This overload names no menu resource, so the variant starts with an empty tree, which the
    // node count of 0 below confirms.
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Empty"), false, NULL, NULL, NULL));
    ASSERT_EQ(3, pFrame->MenuInfoGetCount());
    EXPECT_STREQ(_T("Default"), pFrame->MenuInfoGetAt(0)->GetName());
    EXPECT_STREQ(_T("Reports"), pFrame->MenuInfoGetAt(1)->GetName());
    EXPECT_EQ(0, pFrame->MenuInfoGetAt(2)->GetNode()->GetNodeCount());
    // The lookup is case sensitive: "default" does not find "Default".
    EXPECT_EQ(nullptr, pFrame->MenuInfoFind(_T("default")));
    EXPECT_EQ(pFrame->MenuInfoGetAt(1), pFrame->MenuInfoFind(_T("Reports")));
    EXPECT_EQ(-1, pFrame->MenuInfoGetIndex(NULL));
    // With three variants the valid indexes are 0 to 2. An index past the end gives null, as an
    // unknown name does above.
    EXPECT_EQ(nullptr, pFrame->MenuInfoGetAt(3));
    // The count is cut to what is there: from index 1 two of the three variants remain, so asking
    // for 10 removes 2. A start past the end, as in the last call, removes none.
    EXPECT_EQ(2, pFrame->MenuInfoRemove(1, 10));
    EXPECT_EQ(1, pFrame->MenuInfoGetCount());
    EXPECT_EQ(0, pFrame->MenuInfoRemove(5, 1));
}

// ---- categories ----------------------------------------------------------------------------

TEST_F(SiteTest, AllCommandsAreSortedByTextWithTheExclusionsAndUntitledCommandsLast)
{
    CExtCustomizeCmdTreeNode* all = pFrame->CategoryFindRoot(_T("All commands"));
    ASSERT_NE(nullptr, all);
    // Texts are listed without their ampersands. The untitled command comes last, although an
    // empty string would sort first in a plain comparison.
    const std::vector<std::wstring> expected = {L"Copy",  L"Cut",     L"Exit", L"Find Next", L"Open",
                                                L"Print", L"Replace", L"Save", L"Zoom",      L""};
    EXPECT_EQ(expected, ChildTexts(all));
    EXPECT_EQ(ID_S_NOTEXT, all->GetNodeAt(all->GetNodeCount() - 1)->GetCmdID());
    // The bounds are the lowest and highest of the site command ids checked in the enabling test.
    // The loop looks at the ids because a site command could go unnoticed by its text.
    for (UINT id : ChildIds(all))
        EXPECT_TRUE(id < 30189 || id > 30401) << id; // the site's own commands stay out
}

TEST_F(SiteTest, ACategoryFromAMenuTakesNestedPopupsAndLosesDuplicates)
{
    // Fixed order matters here: Find Next and Replace come from a nested popup and are appended
    // flat to the category, not kept as a subtree.
    EXPECT_EQ((std::vector<UINT>{ID_S_CUT, ID_S_COPY, ID_S_FINDNEXT, ID_S_REPLACE}),
              ChildIds(pFrame->CategoryFindRoot(_T("Edit"))));
    // The recent-file slot never becomes a category entry.
    EXPECT_EQ((std::vector<UINT>{ID_S_OPEN, ID_S_SAVE, ID_S_PRINT, ID_S_EXIT}),
              ChildIds(pFrame->CategoryFindRoot(_T("File"))));
    const UINT again[] = {ID_S_COPY, ID_S_ZOOM, 30189};
    // The category exists already with four entries, and CategoryMake adds to it. Copy is a
    // repeat, Zoom is new and 30189 is not taken in, so removing duplicates leaves 4 + 1 = 5, the
    // number returned below. An empty category name gives 0.
    pFrame->CategoryMake(_T("Edit"), again, 3);
    EXPECT_EQ(5, pFrame->CategoryRemoveDuplicates(_T("Edit")));
    EXPECT_EQ(0, pFrame->CategoryRemoveDuplicates(_T("")));
    CExtCustomizeCmdTreeNode* newMenu = pFrame->CategoryFindRoot(_T("New Menu"));
    ASSERT_NE(nullptr, newMenu);
    ASSERT_EQ(1, newMenu->GetNodeCount());
    // The comparison is with the whole mask and not with zero, so both bits have to be set.
    EXPECT_EQ(0x0Cu, newMenu->GetNodeAt(0)->GetFlags() & 0x0C);
}

// ---- the frame hook ------------------------------------------------------------------------

TEST_F(SiteTest, CustomizeOpensTheFormAndSwallowsClosingCommandsOnlyWhileItIsOpen)
{
    // Proves that the timer's action ran. Without it the expectations inside the lambda could be
    // skipped and the test would still pass.
    bool checked = false;
    // The Customize command does not return until customizing ends, so everything that concerns
    // the open form has to run from a timer while that SendMessage is still waiting.
    CTimerAction during(50,
                        [&]
                        {
                            checked = true;
                            EXPECT_TRUE(pFrame->IsCustomizeMode());
                            EXPECT_EQ(1, pFrame->m_nFormsMade);
                            pFrame->SendMessage(WM_COMMAND, 30189); // already customizing: nothing new
                            EXPECT_EQ(1, pFrame->m_nFormsMade);
                            // The frame would record Print and Exit in m_commands if they reached
                            // OnCommand. The empty list checked below shows that the site stopped
                            // them first.
                            for (WPARAM id : {WPARAM(ID_S_PRINT), WPARAM(ID_S_EXIT), WPARAM(0xE106), WPARAM(0xE109)})
                                pFrame->SendMessage(WM_COMMAND, id);
                            // Default handling of either message would destroy the frame. Both are
                            // sent, so the site must stop the system command as well as a direct
                            // WM_CLOSE.
                            pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
                            pFrame->SendMessage(WM_CLOSE);
                            EXPECT_TRUE(::IsWindow(pFrame->m_hWnd));
                            EXPECT_TRUE(pFrame->m_commands.empty());
                            // Lets the SendMessage below return. Without this call the test would
                            // stay in customize mode.
                            pFrame->EndCustomize();
                        });
    pFrame->SendMessage(WM_COMMAND, 30189);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(pFrame->IsCustomizeMode());
    EXPECT_FALSE(::IsWindow(pFrame->m_hWndForm));
    // The command that was swallowed a moment ago now reaches the frame, so the filter ended with
    // the mode.
    pFrame->SendMessage(WM_COMMAND, ID_S_PRINT);
    EXPECT_EQ(std::vector<UINT>{ID_S_PRINT}, pFrame->m_commands);
}

TEST_F(SiteTest, TheResetCommandResetsTheResetBarOnlyWhenConfirmed)
{
    const int buttons = pBar->GetButtonsCount();
    CExtCustomizeCmdTreeNode* current = pFrame->GetToolbarNode(pBar);
    // Takes two of the six nodes out of the current tree only; the initial tree stays whole and is
    // what a reset restores from. The bar is then refilled from the shortened tree to match it.
    current->RemoveNodes(0, 2);
    pBar->RemoveAllButtons();
    pBar->SetButtons(current);
    ASSERT_LT(pBar->GetButtonsCount(), buttons);
    // Returns the bar set before, here none. The reset command carries no bar of its own and acts
    // on this one, and a declined confirmation does not clear it: the second command below still
    // finds it.
    EXPECT_EQ(nullptr, pFrame->SetResetBar(pBar));
    pFrame->m_bConfirmReset = false;
    pFrame->SendMessage(WM_COMMAND, 30213);
    EXPECT_LT(pBar->GetButtonsCount(), buttons);
    pFrame->m_bConfirmReset = true;
    pFrame->SendMessage(WM_COMMAND, 30213);
    EXPECT_EQ(buttons, pBar->GetButtonsCount());
    // The node pointer taken before the reset is used again, so the reset has to refill the same
    // node and not put another in its place.
    EXPECT_EQ(6, current->GetNodeCount());
    EXPECT_NE(-1, ButtonIndex(ID_S_OPEN));
}

TEST_F(SiteTest, TheQueryMessageFindsTheSiteThroughBarsFloatingFramesAndOwnedWindows)
{
    EXPECT_EQ(pFrame, CExtCustomizeSite::FindCustomizeSite(pBar->m_hWnd));
    // A bare window with no MFC object behind it: the lookup has to work from the handle alone.
    HWND raw = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 5, 5, pFrame->m_hWnd, NULL, NULL, NULL);
    EXPECT_EQ(pFrame, CExtCustomizeSite::FindCustomizeSite(raw));
    // With WS_POPUP the frame becomes the owner and not the parent, so a walk through child
    // windows would not lead to it.
    HWND owned = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 5, 5, pFrame->m_hWnd, NULL, NULL, NULL);
    EXPECT_EQ(pFrame, CExtCustomizeSite::FindCustomizeSite(owned));
    ::DestroyWindow(owned);
    // Floating moves the bar into a mini frame. The site must then be found both from the bar and
    // from the mini frame itself, which is why the test first makes sure that the bar's parent
    // frame has changed.
    pBar->FloatControlBar(300, 300);
    PumpPending();
    CWnd* mini = pBar->GetParentFrame();
    ASSERT_NE(nullptr, mini);
    EXPECT_NE(pFrame, mini);
    EXPECT_EQ(pFrame, CExtCustomizeSite::FindCustomizeSite(pBar->m_hWnd));
    EXPECT_EQ(pFrame, CExtCustomizeSite::FindCustomizeSite(mini->m_hWnd));
}

TEST(SiteLookup, AChildFrameIsFoundThroughItsTopLevelParent)
{
    // Built without the fixture because the site has to sit in a child window. The profile has a
    // name of its own, and the test removes it at the end.
    ExtToolkitStartUp();
    HWND top = CreateTestParent();
    CSiteFrame* frame = new CSiteFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("child"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), CWnd::FromHandle(top)));
    g_CmdManagerHolder->SetupProfile(_T("ChildSite"), frame->m_hWnd);
    ASSERT_TRUE(g_CmdManagerHolder->GetProfile(_T("ChildSite"))->LoadFromMenuResource(IDR_SITE_MENU));
    ASSERT_TRUE(frame->EnableCustomization(frame, 0x6F));
    // The search starts at the parent here, so it has to find a site below the given window, not
    // above it.
    EXPECT_EQ(frame, CExtCustomizeSite::FindCustomizeSite(top));
    frame->DestroyWindow();
    // The top window still exists, so the null result comes from the site being gone and not from
    // an invalid handle.
    EXPECT_EQ(nullptr, CExtCustomizeSite::FindCustomizeSite(top));
    ::DestroyWindow(top);
    g_CmdManagerHolder->RemoveProfile(_T("ChildSite"), true);
}

// ---- registration, reset and buttons ----------------------------------------------------

TEST_F(SiteTest, RegisteringBuildsBothNodesFromTheBarsButtons)
{
    CExtCustomizeCmdTreeNode *current = NULL, *initial = NULL;
    CString name;
    bool userDefined = true;
    ASSERT_TRUE(pFrame->GetToolbarInfo(pBar, &current, &initial, &name, &userDefined));
    EXPECT_FALSE(userDefined);
    EXPECT_STREQ(_T("Standard"), name);
    // Separators have no entries of their own. They survive as flag 0x10 on the node that follows,
    // here Cut at index 2.
    const std::vector<UINT> ids = {ID_S_OPEN, ID_S_SAVE, ID_S_CUT, ID_S_COPY, ID_S_ZOOM, ID_S_NOTEXT};
    EXPECT_EQ(ids, ChildIds(initial));
    EXPECT_EQ(ids, ChildIds(current));
    EXPECT_NE(initial, current);
    EXPECT_EQ(0x10u, current->GetNodeAt(2)->GetFlags() & 0x10); // after a separator
    CExtBarButton* open = pBar->GetButtonPtr(ButtonIndex(ID_S_OPEN));
    // Each button links to its node in both trees: GetCmdNode() gives the current one and
    // GetCmdNode(true) the initial one. The two trees are separate objects, so changing the
    // current one leaves the initial one intact.
    EXPECT_EQ(current->GetNodeAt(0), open->GetCmdNode());
    EXPECT_EQ(initial->GetNodeAt(0), open->GetCmdNode(true));
    EXPECT_EQ(nullptr, pFrame->FindNodeByCmd(ID_S_NOTEXT + 99));
}

TEST_F(SiteTest, UpdateCmdButtonsCountsOnlyVisibleButtonsOfVisibleBars)
{
    // Cut has one button on the one bar, hence 1. Find Next is a known command without a button,
    // hence 0.
    EXPECT_EQ(1, pFrame->UpdateCmdButtons(ID_S_CUT, true));
    EXPECT_EQ(0, pFrame->UpdateCmdButtons(ID_S_FINDNEXT));
    pBar->GetButtonPtr(ButtonIndex(ID_S_CUT))->ModifyStyle(CExtBarButton::kStyleHidden);
    EXPECT_EQ(0, pFrame->UpdateCmdButtons(ID_S_CUT));
    // The last argument turns delayed showing off, so the bar is hidden at once. Open's own button
    // is not hidden, and its count of 0 comes from the bar alone.
    pFrame->ShowControlBar(pBar, FALSE, FALSE);
    EXPECT_EQ(0, pFrame->UpdateCmdButtons(ID_S_OPEN));
}

// ---- user tool bars ------------------------------------------------------------------------

TEST_F(SiteTest, UserToolBarsAreCreatedRenamedToggledAndDeleted)
{
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("&Trips"), 0);
    ASSERT_NE(nullptr, user);
    // The control id is also the bar's command id: it finds the command in the profile, and
    // WM_COMMAND with it shows or hides the bar.
    const UINT id = user->GetDlgCtrlID();
    bool userDefined = false;
    ASSERT_TRUE(pFrame->GetToolbarInfo(user, NULL, NULL, NULL, &userDefined));
    EXPECT_TRUE(userDefined);
    CString text;
    user->GetWindowText(text);
    // The ampersand is dropped for the window's title but kept in the command's text, where it
    // marks the mnemonic.
    EXPECT_STREQ(_T("Trips"), text);
    EXPECT_STREQ(_T("&Trips"), Profile()->GetCommand(id)->m_sToolbarText);
    EXPECT_TRUE(pFrame->IsBarCommand((WORD)id));
    EXPECT_TRUE(user->IsWindowVisible());
    pFrame->SendMessage(WM_COMMAND, id); // outside customize mode too
    EXPECT_FALSE(user->IsWindowVisible());
    pFrame->SendMessage(WM_COMMAND, id);
    EXPECT_TRUE(user->IsWindowVisible());

    pFrame->ToolbarRename(user, _T("Visits"));
    user->GetWindowText(text);
    EXPECT_STREQ(_T("Visits"), text);
    EXPECT_STREQ(_T("Visits"), Profile()->GetCommand(id)->m_sMenuText);

    // The application's own bar is not the user's to delete.
    const int buttons = pBar->GetButtonsCount();
    // A refusal must change nothing, so the registration and the buttons are checked afterwards as
    // well as the result.
    EXPECT_FALSE(pFrame->ToolbarDelete(pBar));
    EXPECT_TRUE(pFrame->IsBarRegistered(pBar));
    EXPECT_EQ(buttons, pBar->GetButtonsCount());

    // Saved first because the bar may not be touched after the deletion. The handle and the id are
    // enough to check that window, registration and command are gone.
    const HWND hWndUser = user->m_hWnd;
    EXPECT_TRUE(pFrame->ToolbarDelete(user));
    EXPECT_FALSE(::IsWindow(hWndUser));
    EXPECT_FALSE(pFrame->IsBarCommand((WORD)id));
    EXPECT_EQ(nullptr, Profile()->GetCommand(id));
}

// A button showing a user tool bar stays enabled through the frame's
// command update, which has no handler for it.
TEST_F(SiteTest, TheCommandUpdateLeavesAButtonOfAUserToolBarCommandAlone)
{
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Trips"), 0);
    ASSERT_NE(nullptr, user);
    const UINT id = user->GetDlgCtrlID();
    ASSERT_TRUE(pBar->InsertButton(0, id, false));
    // The control case: with TRUE passed below, a button without a handler is disabled. Its being
    // disabled proves that the update ran, so the first button staying enabled is a real
    // exception.
    ASSERT_TRUE(pBar->InsertButton(1, ID_S_CUT + 0x100, false)); // a command nobody handles
    pBar->OnUpdateCmdUI(pFrame, TRUE);
    EXPECT_FALSE(pBar->GetButtonPtr(0)->IsDisabled());
    EXPECT_TRUE(pBar->GetButtonPtr(1)->IsDisabled());
    EXPECT_TRUE(pFrame->ToolbarDelete(user));
}

TEST_F(SiteTest, AFloatingUserBarGoesWithItsMiniFrame)
{
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Floating"), 0);
    ASSERT_NE(nullptr, user);
    user->FloatControlBar(300, 300);
    PumpPending();
    CWnd* mini = user->GetParentFrame();
    ASSERT_NE(pFrame, mini);
    // The handle is taken before the deletion because the mini frame's object may go with the bar.
    // Messages are pumped before the check so that pending destruction can finish.
    const HWND hWndMini = mini->m_hWnd;
    EXPECT_TRUE(pFrame->ToolbarDelete(user));
    PumpPending();
    EXPECT_FALSE(::IsWindow(hWndMini));
}

// ---- the bar menu's "Add or Remove Buttons" with a site ----------------------------------------

namespace
{
// Flattens one menu level to numbers: an item with a submenu becomes 1 whatever its id, and the
// others give their command id, 0 for a separator. The submenus have to be checked separately.
std::vector<UINT> MenuIds(CExtPopupMenuWnd* menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < menu->GetItemCount(); i++)
        ids.push_back(menu->GetItemPopup(i) != NULL ? 1 : menu->GetItemCmdID(i));
    return ids;
}
} // namespace

TEST_F(SiteTest, TheAddOrRemoveMenuListsTheRowsBarsWithTheirButtonsAndResetItems)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(CExtDockBar::BuildAddRemoveButtonsMenu(menu, pBar));
    // Building the menu also chooses the reset bar, so the Reset item (30213) at the end of the
    // button list knows which bar it acts on.
    EXPECT_EQ(pBar, pFrame->GetResetBar());
    ASSERT_EQ(1, menu->GetItemCount());
    EXPECT_STREQ(_T("&Add or Remove Buttons"), menu->GetItemText(0));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(0);
    ASSERT_NE(nullptr, sub);
    // The bar's submenu (1), a separator (0), then Customize.
    EXPECT_EQ((std::vector<UINT>{1, 0, 30189}), MenuIds(sub));
    EXPECT_STREQ(_T("Standard"), sub->GetItemText(0));
    CExtPopupMenuWnd* buttons = sub->GetItemPopup(0);
    EXPECT_EQ((std::vector<UINT>{ID_S_OPEN, ID_S_SAVE, ID_S_CUT, ID_S_COPY, ID_S_ZOOM, ID_S_NOTEXT, 0, 30213}),
              MenuIds(buttons));
    // The submenus belong to this menu, so sub and buttons may not be used after this.
    delete menu;

    // A user bar offers Customize only.
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Mine"), 0);
    ASSERT_NE(nullptr, user);
    menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(CExtDockBar::BuildAddRemoveButtonsMenu(menu, user));
    // Neither the button list nor the Reset item appears, and without them there is no separator
    // either.
    EXPECT_EQ((std::vector<UINT>{30189}), MenuIds(menu->GetItemPopup(0)));
    delete menu;
}

// ---- two hooks on one frame --------------------------------------------------------------------

namespace
{
// Stands where the menu bar's hook sits: before the site in the chain.
class CRecordingSink : public CExtHookSink
{
public:
    std::vector<WPARAM> m_commands;
    // Records the command and then passes the message on with the base class's answer. Returning
    // true here would claim the message and keep it from the site behind this sink.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override
    {
        if (message == WM_COMMAND)
            m_commands.push_back(wParam);
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }
};
} // namespace

TEST_F(SiteTest, AnEarlierSinkSeesTheCommandsTheSiteThenHandles)
{
    CRecordingSink menuBarPlace;
    ASSERT_TRUE(menuBarPlace.HookWindow(pFrame->m_hWnd, false, true));
    // As the Customize command waits until customizing ends, the timer has to end it or the next
    // command would not be sent.
    CTimerAction during(50, [&] { pFrame->EndCustomize(); });
    pFrame->SendMessage(WM_COMMAND, 30189);
    pFrame->SendMessage(WM_COMMAND, ID_S_SAVE);
    // The sink sees both commands, while the frame's own list below holds Save alone: 30189 was
    // handled by the site and did not reach OnCommand.
    EXPECT_EQ((std::vector<WPARAM>{30189, ID_S_SAVE}), menuBarPlace.m_commands);
    EXPECT_EQ(1, pFrame->m_nFormsMade);
    EXPECT_EQ(std::vector<UINT>{ID_S_SAVE}, pFrame->m_commands);
    // The sink is a local variable and the frame outlives it until TearDown, so it has to leave
    // the hook chain before the test returns.
    menuBarPlace.HookWindow(pFrame->m_hWnd, true);
}

// With the toolkit's strings in place the chevron's tip has its own text.
TEST_F(SiteTest, TheChevronTipReadsToolbarOptions)
{
    CExtBarContentExpandButton* chevron = pBar->GetContentExpandButton();
    ASSERT_NE(nullptr, chevron);
    TOOLINFO ti = {};
    // The centre of the button is certain to hit it. The call returns the tip's id and fills in
    // the text.
    ASSERT_EQ(0xE001, chevron->OnToolHitTest(chevron->Rect().CenterPoint(), &ti));
    EXPECT_STREQ(_T("Toolbar Options"), ti.lpszText);
    // By MFC's convention for OnToolHitTest the text is allocated with malloc and belongs to the
    // caller.
    free(ti.lpszText);
}

// ---- what the site supplies to menus -----------------------------------------------------------

namespace
{
typedef CExtPopupMenuWnd::MENUITEMDATA Item;

// Supplies the states of Copy (clear) and Zoom (checked) and the colours of
// colour nodes; records the colours its icons are made of.
class CSupplyingSiteFrame : public CSiteFrame
{
public:
    std::vector<COLORREF> m_iconColors;
    // False means that the site has no say and the command takes the usual update route, as Cut
    // does in the tests. For the two supplied ids the value is true for Zoom and false for Copy.
    bool QueryCmdState(UINT id, bool& value) override
    {
        if (id != ID_S_COPY && id != ID_S_ZOOM)
            return false;
        value = id == ID_S_ZOOM;
        return true;
    }
    // The two colours differ from each other and from the node colours used in the test, so a
    // mix-up between the three would show.
    bool OnColorItemGetValues(CExtCustomizeCmdTreeNode*, COLORREF& defaultColor, COLORREF& selectedColor) override
    {
        defaultColor = RGB(1, 2, 3);
        selectedColor = RGB(200, 100, 50);
        return true;
    }
    // Records the colour asked for and leaves the drawing to the base class, so the icons are
    // still made as usual.
    bool MakeColorButtonIcon(CExtBarColorButton* button, CExtCustomizeCmdTreeNode* node, COLORREF color,
                             CExtCmdIcon& icon) override
    {
        m_iconColors.push_back(color);
        return CSiteFrame::MakeColorButtonIcon(button, node, color, icon);
    }
};

// Runs the common fixture with the supplying frame in place of the plain one. SetUp must set
// pfnMakeFrame before it calls Create, which reads the pointer when it makes the frame; Frame()
// relies on that for its cast.
class SupplyingSiteTest : public testing::Test, public SiteFixture
{
protected:
    void SetUp() override
    {
        // The lambda captures nothing, so it converts to a function pointer. The return type is
        // written out because the pointer expects CSiteFrame*, not the derived type.
        pfnMakeFrame = []() -> CSiteFrame* { return new CSupplyingSiteFrame; };
        Create();
    }
    void TearDown() override { Destroy(); }
    CSupplyingSiteFrame& Frame() { return *static_cast<CSupplyingSiteFrame*>(pFrame); }
};
} // namespace

// The frame has no update handlers: Cut is disabled; the site's states make
// Copy and Zoom enabled, checked as it says, never indeterminate, and the
// commands keep the value.
TEST_F(SupplyingSiteTest, ItemsOfCommandsWhoseStateTheSiteSuppliesAreEnabledAndCheckedAsItSays)
{
    CExtPopupMenuWnd menu;
    ASSERT_TRUE(menu.CreatePopupMenu(pFrame->m_hWnd));
    for (UINT id : {ID_S_CUT, ID_S_COPY, ID_S_ZOOM})
        ASSERT_TRUE(menu.InsertItem(id));
    // Copy's item and command both start with the opposite of what the site will say. The cleared
    // marks afterwards therefore come from the update and not from the starting state.
    menu.GetItem(1).m_nState2 |= Item::kChecked | Item::kIndeterminate;
    Profile()->GetCommand(ID_S_COPY)->SetChecked(true);
    menu.UpdateItemsCmdUI();
    EXPECT_FALSE(menu.IsItemEnabled(0));
    // Masking both marks and comparing with exactly kChecked below requires Zoom to be checked and
    // not indeterminate.
    const BYTE marks = Item::kChecked | Item::kIndeterminate;
    EXPECT_TRUE(menu.IsItemEnabled(1));
    EXPECT_EQ(0, menu.GetItem(1).m_nState2 & marks);
    EXPECT_FALSE(Profile()->GetCommand(ID_S_COPY)->IsChecked());
    EXPECT_TRUE(menu.IsItemEnabled(2));
    EXPECT_EQ(Item::kChecked, menu.GetItem(2).m_nState2 & marks);
    EXPECT_TRUE(Profile()->GetCommand(ID_S_ZOOM)->IsChecked());
}

// A colour node's menu shows the node's drop-down text as its caption (none
// without one) and the site's two colours; its item's icon is made of the
// node's colour.
TEST_F(SupplyingSiteTest, AColourNodeTakesItsCaptionFromTheNodeAndItsColoursFromTheSite)
{
    CExtCustomizeCmdTreeNode root;
    const COLORREF nodeColors[] = {RGB(0, 128, 255), RGB(9, 9, 9)};
    for (COLORREF color : nodeColors)
        root.InsertNode(NULL, new CExtCustomizeCmdTreeNode(ID_S_ZOOM, ID_S_ZOOM, NULL,
                                                           CExtCustomizeCmdTreeNode::flagColorPopup, NULL,
                                                           _T("&Colour"), NULL, color));
    // The second node gets no drop-down text. Its caption must then be empty and not fall back to
    // the menu text "&Colour".
    root.GetNodeAt(0)->SetDropDownText(_T("Line colour"));
    CExtPopupMenuWnd menu;
    ASSERT_TRUE(menu.CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(menu.LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_EQ(2, menu.GetItemCount());
    const LPCTSTR captions[] = {_T("Line colour"), _T("")};
    for (int i = 0; i < 2; ++i)
    {
        // Gives null for a submenu of another class, so this also checks that the node's flag
        // produced a colour menu.
        auto* popup = DYNAMIC_DOWNCAST(CExtPopupColorMenuWnd, menu.GetItemPopup(i));
        ASSERT_NE(nullptr, popup) << i;
        EXPECT_STREQ(captions[i], (LPCTSTR)popup->GetMenuCaption()) << i;
        EXPECT_EQ(RGB(1, 2, 3), popup->m_clrDefault) << i;
        EXPECT_EQ(RGB(200, 100, 50), popup->m_clrInitial) << i;
    }
    // One icon is made for each node, in menu order and from the node's own colour. The site's two
    // colours go to the popup and must not appear here.
    EXPECT_EQ(std::vector<COLORREF>(std::begin(nodeColors), std::end(nodeColors)), Frame().m_iconColors);
}
