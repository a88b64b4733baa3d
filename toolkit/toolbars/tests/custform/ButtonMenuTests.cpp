// The context menu of a button in customize mode: which entries it offers,
// the image commands with the clipboard and the image set, the display
// styles, the group start, the in-place name and Delete. The menu is handed
// to a script instead of being tracked; the icon editor is closed by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ExtIconEditDlg.h"
#include "ExtBarButton.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeButtonMenu.h"
#include "ExtIconEditDlg.h"
#include "ExtToolControlBar.h"
#include "FormRun.h"
#include "PopupMenuWnd.h"

namespace
{
// Drives the button context menu without a user: a test stores a script in g_choose, the tracking
// hook passes the finished popup to it, and the id it returns is treated as the user's choice, 0
// meaning cancelled. The fixture installs the hook and runs a test's body while the customize form
// is open. Some tests call the frame's ButtonContextMenu directly to check its result and the
// node, while others go through the bar to check that its buttons are rebuilt as well. Layout and
// RunSteps turn the latter into tables of expected button orders.
std::function<UINT(CExtPopupMenuWnd*)> g_choose;

// Stands in for the modal menu loop. With no script set it answers 0, as if the menu had been
// dismissed.
bool ScriptedTrack(CExtPopupMenuWnd* popup, UINT* chosen)
{
    *chosen = g_choose ? g_choose(popup) : 0;
    return true;
}

// An entry that is absent counts as disabled, so a false result does not tell the two apart.
bool EntryEnabled(CExtPopupMenuWnd* popup, UINT id)
{
    const int pos = popup->FindItemByCmdID(id);
    return pos >= 0 && popup->IsItemEnabled(pos);
}

// As with EntryEnabled, an absent entry reads as unchecked.
bool EntryChecked(CExtPopupMenuWnd* popup, UINT id)
{
    const int pos = popup->FindItemByCmdID(id);
    return pos >= 0 && (popup->GetItem(pos).m_nState2 & CExtPopupMenuItemData::kChecked) != 0;
}

// Size 0 leaves the clipboard empty. After SetClipboardData the system owns the bitmap, which is
// why it is not deleted here.
void PutBitmapOnClipboard(HWND owner, int size)
{
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    if (size > 0)
    {
        HDC screen = ::GetDC(NULL);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
        ::ReleaseDC(NULL, screen);
        ::SetClipboardData(CF_BITMAP, bitmap);
    }
    ::CloseClipboard();
}

COLORREF IconPixel(CExtCmdIcon* icon, int x, int y)
{
    // A missing icon yields 0xFFFFFFFF. RGB() leaves the top byte zero, so this cannot equal a
    // colour a test spells out.
    return icon != NULL ? icon->m_bmpNormal.GetPixelColor(x, y) : COLORREF(-1);
}

// Runs customize mode with the real form; the body gets the frame's site.
class ButtonMenuTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        pFrame->m_bRealForm = true;
        pFrame->m_bRealContextMenu = true;
        // From here on the menu is handed to ScriptedTrack, so no test waits for a real click.
        ExtSetButtonMenuTrackForTest(ScriptedTrack);
    }
    void TearDown() override
    {
        ExtSetButtonMenuTrackForTest(NULL);
        // A script may hold references to locals of the test that has just ended, so it must not
        // outlive it.
        g_choose = nullptr;
        SiteTest::TearDown();
    }
    // RunCustomize blocks until the form closes, and the body runs from its timer in the meantime.
    // A failed ASSERT inside the body leaves just the body, so the form is still told to close and
    // the test cannot hang on it.
    void InCustomizeMode(std::function<void()> body)
    {
        const bool seen = RunCustomize(*this,
                                       [&](HWND form)
                                       {
                                           body();
                                           ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                                           return true;
                                       });
        // Without this check a form that never appeared would skip the body and let the test pass
        // with nothing verified.
        EXPECT_TRUE(seen);
    }
    // Finds the button anew on every call, because a menu command can rebuild the bar and shift
    // the indexes.
    CExtCustomizeCmdTreeNode* NodeOf(UINT id) { return pBar->GetButtonPtr(ButtonIndex(id))->GetCmdNode(); }
    CExtCmdItem* CmdOf(UINT id) { return Profile()->GetCommand(id); }
    // The menu for a button of the bar; what it returned.
    bool Menu(UINT id, UINT chosen, bool* deleteRequested = nullptr)
    {
        // Replaces the current script, so a test that needs to inspect the popup has to call
        // ButtonContextMenu itself. The id is captured by value because the script stays in
        // g_choose after this returns.
        g_choose = [chosen](CExtPopupMenuWnd*) { return chosen; };
        bool ignored = false;
        return pFrame->ButtonContextMenu(NULL, NodeOf(id), CmdOf(id),
                                         deleteRequested != nullptr ? deleteRequested : &ignored, true, pBar);
    }
};

// Five setups of one button show what enables the image entries. Copy depends on the node and the
// command, paste also needs a bitmap large enough to cover the icon, and the style entries stay
// enabled throughout.
TEST_F(ButtonMenuTest, ImageEntriesFollowTheCommandTheNodeAndTheClipboard)
{
    struct Case
    {
        const char* what;
        DWORD nodeFlags, cmdState;
        int clipboard; // bitmap size, 0: none
        bool copy, paste, styles;
    } cases[] = {
        {"plain, empty clipboard", 0, 0, 0, true, false, true},
        {"clipboard bitmap smaller than the icon", 0, 0, 8, true, false, true},
        {"clipboard bitmap covering the icon", 0, 0, 24, true, true, true},
        {"node without images", 0x80, 0, 24, false, false, true},
        {"command without images", 0, 0x200, 24, false, false, true},
    };
    InCustomizeMode(
        [&]
        {
            for (const Case& c : cases)
            {
                CExtCustomizeCmdTreeNode* node = NodeOf(ID_S_OPEN);
                CExtCmdItem* cmd = CmdOf(ID_S_OPEN);
                // All cases work on the same node and command, so both states are saved here and
                // put back at the end of the round.
                const DWORD flags = node->GetFlags(), state = cmd->m_dwStateFlags;
                node->ModifyFlags(c.nodeFlags);
                cmd->m_dwStateFlags |= c.cmdState;
                PutBitmapOnClipboard(pFrame->m_hWnd, c.clipboard);
                bool copy = false, paste = false, styles = false, checked = false;
                g_choose = [&](CExtPopupMenuWnd* popup)
                {
                    copy = EntryEnabled(popup, ID_EXT_BTN_COPY_IMAGE);
                    paste = EntryEnabled(popup, ID_EXT_BTN_PASTE_IMAGE);
                    styles = EntryEnabled(popup, ID_EXT_BTN_STYLE_IMAGE_TEXT);
                    checked = EntryChecked(popup, ID_EXT_BTN_STYLE_DEFAULT);
                    // 0 chooses nothing, so the menu can be inspected without changing the button,
                    // and the call is expected to return false.
                    return 0u;
                };
                bool deleted = false;
                EXPECT_FALSE(pFrame->ButtonContextMenu(NULL, node, cmd, &deleted, true, pBar)) << c.what;
                EXPECT_EQ(copy, c.copy) << c.what;
                EXPECT_EQ(paste, c.paste) << c.what;
                EXPECT_EQ(styles, c.styles) << c.what;
                // Expected in every case, so it also proves that the script ran: checked starts
                // out false.
                EXPECT_TRUE(checked) << c.what;
                EXPECT_FALSE(deleted);
                // Adds the saved flags and removes all others. If the node had 0x10 and the case
                // added 0x80, then 0x90 loses everything outside 0x10 and ends as 0x10.
                node->ModifyFlags(flags, ~flags);
                cmd->m_dwStateFlags = state;
            }
        });
}

// Follows a single pixel: Open's icon is copied, pasted onto Save, and Save is then reset to its
// own icon.
TEST_F(ButtonMenuTest, CopyPasteAndResetMoveTheIconThroughTheClipboard)
{
    InCustomizeMode(
        [&]
        {
            const COLORREF open = IconPixel(NodeOf(ID_S_OPEN)->GetIconPtrInToolbar(CmdOf(ID_S_OPEN)), 8, 8);
            const COLORREF save = IconPixel(NodeOf(ID_S_SAVE)->GetIconPtrInToolbar(CmdOf(ID_S_SAVE)), 8, 8);
            // The two icons must differ at this pixel, or the checks after paste and reset would
            // hold even if nothing had happened.
            ASSERT_NE(open, save);
            EXPECT_TRUE(Menu(ID_S_OPEN, ID_EXT_BTN_COPY_IMAGE));
            // Windows converts between CF_BITMAP and CF_DIB by itself, so this holds whichever of
            // the two was put there.
            EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
            EXPECT_TRUE(Menu(ID_S_SAVE, ID_EXT_BTN_PASTE_IMAGE));
            EXPECT_EQ(IconPixel(NodeOf(ID_S_SAVE)->GetIconPtrInToolbar(CmdOf(ID_S_SAVE)), 8, 8), open);
            EXPECT_TRUE(Menu(ID_S_SAVE, ID_EXT_BTN_RESET_IMAGE));
            EXPECT_EQ(IconPixel(NodeOf(ID_S_SAVE)->GetIconPtrInToolbar(CmdOf(ID_S_SAVE)), 8, 8), save);
        });
}

TEST_F(ButtonMenuTest, ChangeButtonImageTakesTheChosenCellOfTheImageSet)
{
    // The generated set: cell 0 a blue square, cell 41 dark grey bars.
    struct Case
    {
        // The command id is 10000 plus the cell number, so 10041 picks cell 41, the last of the
        // 42.
        UINT id;
        COLORREF centre;
    } cases[] = {{10000, RGB(0, 96, 176)}, {10041, RGB(45, 45, 45)}};
    InCustomizeMode(
        [&]
        {
            // -1 remains if the script does not find the submenu, which keeps that apart from an
            // empty grid.
            int cells = -1;
            bool lastWraps = false;
            g_choose = [&](CExtPopupMenuWnd* popup)
            {
                // Looked up by its text, because the entry opens a submenu.
                const int pos = popup->FindItemByText(_T("Change &Button Image"));
                CExtPopupMenuWnd* grid = pos >= 0 ? popup->GetItemPopup(pos) : NULL;
                cells = grid != NULL ? grid->GetItemCount() : -1;
                // Cells 5 and 41 both end a row when rows hold six cells: 42 cells make seven full
                // rows. The NULL test comes first, so the grid is not asked for a cell it lacks.
                lastWraps = grid != NULL && grid->GetItemWrap(cells - 1) && grid->GetItemWrap(5);
                return 0u;
            };
            bool deleted = false;
            pFrame->ButtonContextMenu(NULL, NodeOf(ID_S_OPEN), CmdOf(ID_S_OPEN), &deleted, true, pBar);
            EXPECT_EQ(cells, 42);
            EXPECT_TRUE(lastWraps);
            for (const Case& c : cases)
            {
                EXPECT_TRUE(Menu(ID_S_OPEN, c.id)) << c.id;
                EXPECT_EQ(IconPixel(NodeOf(ID_S_OPEN)->GetIconPtrInToolbar(CmdOf(ID_S_OPEN)), 7, 7), c.centre) << c.id;
            }
        });
}

// The low two flag bits hold the display style: 0 is the default, 1 text in menus, 3 image and
// text. Choosing the style already in force returns false, and a real change returns true.
TEST_F(ButtonMenuTest, StylesChangeOnlyWhenDifferentAndGroupToggles)
{
    InCustomizeMode(
        [&]
        {
            CExtCustomizeCmdTreeNode* node = NodeOf(ID_S_SAVE);
            EXPECT_FALSE(Menu(ID_S_SAVE, ID_EXT_BTN_STYLE_DEFAULT));
            EXPECT_EQ(node->GetFlags() & 3, 0u);
            EXPECT_TRUE(Menu(ID_S_SAVE, ID_EXT_BTN_STYLE_IMAGE_TEXT));
            EXPECT_EQ(node->GetFlags() & 3, 3u);
            EXPECT_FALSE(Menu(ID_S_SAVE, ID_EXT_BTN_STYLE_IMAGE_TEXT));
            EXPECT_TRUE(Menu(ID_S_SAVE, ID_EXT_BTN_STYLE_TEXT_IN_MENUS));
            EXPECT_EQ(node->GetFlags() & 3, 1u);
            // Reset has to clear the style left by the step before, which is 1 at this point.
            EXPECT_TRUE(Menu(ID_S_SAVE, ID_EXT_BTN_RESET));
            EXPECT_EQ(node->GetFlags() & 3, 0u);
            // Through the bar: the separator follows the group flag both ways.
            for (int round = 0; round < 2; round++)
            {
                // Read afresh in each round, so the loop works from either starting state: one
                // round adds the separator and the other takes it away.
                const bool before = (node->GetFlags() & 0x10) != 0;
                const int buttons = pBar->GetButtonsCount();
                g_choose = [](CExtPopupMenuWnd*) { return (UINT)ID_EXT_BTN_GROUP; };
                // Goes through the bar and not the frame, because it is the bar that has to add or
                // remove the separator button.
                EXPECT_TRUE(pBar->OnCustomizeContextMenu(ButtonIndex(ID_S_SAVE), CPoint(1, 1)));
                EXPECT_NE((node->GetFlags() & 0x10) != 0, before);
                // If the flag was clear, the bar gains one button; if it was set, it loses one.
                EXPECT_EQ(pBar->GetButtonsCount(), buttons + (before ? -1 : 1));
                // The index is looked up again because the separator in front moves Save: it sits
                // at 1 without one and at 2 with it.
                EXPECT_EQ(pBar->GetButtonPtr(ButtonIndex(ID_S_SAVE) - 1)->IsSeparator(), !before);
            }
        });
}

// The name field writes straight into the item's text, so an edit counts even though the script
// then answers 0. The first call shows the contrast: cancelled without an edit, it returns false
// and leaves the name alone.
TEST_F(ButtonMenuTest, AnEditedNameStaysEvenWhenTheMenuIsCancelled)
{
    InCustomizeMode(
        [&]
        {
            CExtCustomizeCmdTreeNode* node = NodeOf(ID_S_OPEN);
            const CString before = node->GetTextInToolbar(CmdOf(ID_S_OPEN), true);
            EXPECT_FALSE(Menu(ID_S_OPEN, 0));
            EXPECT_EQ(node->GetTextInToolbar(CmdOf(ID_S_OPEN), true), before);
            g_choose = [](CExtPopupMenuWnd* popup)
            {
                const int pos = popup->FindItemByCmdID(ID_EXT_BTN_NAME);
                // The item has in-place text only if this pointer is set; the NULL test turns a
                // missing field into a failed check further down and not a crash.
                if (pos >= 0 && popup->GetItem(pos).m_pInplaceText != NULL)
                    *popup->GetItem(pos).m_pInplaceText = _T("Open log");
                return 0u;
            };
            bool deleted = false;
            EXPECT_TRUE(pFrame->ButtonContextMenu(NULL, node, CmdOf(ID_S_OPEN), &deleted, true, pBar));
            EXPECT_EQ(node->GetTextInToolbar(CmdOf(ID_S_OPEN), true), _T("Open log"));
        });
}

// The bar's ids with 0 for a separator. Every node's group flag must match a
// separator in front of its button (after it in right-to-left order), and the
// nodes the buttons.
std::vector<UINT> Layout(CExtToolControlBar* bar)
{
    std::vector<UINT> ids;
    // Taken from the parent of the buttons' nodes. It stays 0 on a bar without nodes, which then
    // matches an empty list.
    size_t nodes = 0;
    for (int i = 0; i < bar->GetButtonsCount(); i++)
    {
        CExtBarButton* b = bar->GetButtonPtr(i);
        // The expand button is no command and has no place in the expected order.
        if (bar->IsContentExpandButton(i))
            continue;
        ids.push_back(b->IsSeparator() ? 0u : b->GetCmdID(false));
        CExtCustomizeCmdTreeNode* node = b->GetCmdNode();
        if (node == NULL)
            continue;
        nodes = node->GetParentNode()->GetNodeCount();
        // At either end of the bar the index falls outside the range, and NULL then means that
        // there is no separator in front.
        CExtBarButton* front = bar->GetButtonPtr(bar->IsReversedOrder() ? i + 1 : i - 1);
        EXPECT_EQ((node->GetFlags() & 0x10) != 0, front != NULL && front->IsSeparator()) << b->GetCmdID(false);
    }
    // Catches a node left behind after its button was removed, and a button that lost its node.
    EXPECT_EQ(nodes, (size_t)std::count_if(ids.begin(), ids.end(), [](UINT id) { return id != 0; }));
    return ids;
}

// One menu command on one button: the button's id, the entry chosen, and the order Layout must
// report afterwards.
struct MenuStep
{
    UINT id, command;
    std::vector<UINT> after;
};

// Runs each step through the bar's context menu; a deleted node must not
// stay the site's active item, a kept one becomes it.
void RunSteps(CExtToolControlBar* bar, CExtCustomizeSite* site, const std::vector<MenuStep>& steps)
{
    // Steps build on each other, so a row's expected order is also the starting point of the next
    // row.
    for (const MenuStep& step : steps)
    {
        const UINT command = step.command;
        g_choose = [command](CExtPopupMenuWnd*) { return command; };
        const int index = bar->CommandToIndex(step.id);
        // The ASSERT ends RunSteps but not the test that called it.
        ASSERT_GE(index, 0) << step.id;
        // Fetched before the menu runs, since the button may be gone afterwards. After a delete
        // the pointer is not used again.
        CExtCustomizeCmdTreeNode* node = bar->GetButtonPtr(index)->GetCmdNode();
        EXPECT_TRUE(bar->OnCustomizeContextMenu(index, CPoint(1, 1)));
        EXPECT_EQ(Layout(bar), step.after) << step.id;
        EXPECT_EQ(site->GetActiveItem(), command == ID_EXT_BTN_DELETE ? nullptr : node) << step.id;
    }
}

TEST_F(ButtonMenuTest, DeleteTakesTheSeparatorInFrontOrElseTheOneBehindAndKeepsTheNextGroup)
{
    const UINT del = ID_EXT_BTN_DELETE, group = ID_EXT_BTN_GROUP;
    // All six rows act on one bar. The first starts from Open, Save, 0, Cut, Copy, 0, Zoom,
    // NoText, and deleting Cut drops the separator in front of it, leaving a single one behind
    // Copy.
    const std::vector<MenuStep> steps = {
        // Cut starts a group: its separator goes and Copy joins Save's group.
        {ID_S_CUT, del, {ID_S_OPEN, ID_S_SAVE, ID_S_COPY, 0, ID_S_ZOOM, ID_S_NOTEXT}},
        // Copy now ends a group: the separator behind it goes with it.
        {ID_S_COPY, del, {ID_S_OPEN, ID_S_SAVE, ID_S_ZOOM, ID_S_NOTEXT}},
        {ID_S_SAVE, group, {ID_S_OPEN, 0, ID_S_SAVE, ID_S_ZOOM, ID_S_NOTEXT}},
        {ID_S_ZOOM, group, {ID_S_OPEN, 0, ID_S_SAVE, 0, ID_S_ZOOM, ID_S_NOTEXT}},
        // Save is alone in its group: only its own separator goes, Zoom's group stays.
        {ID_S_SAVE, del, {ID_S_OPEN, 0, ID_S_ZOOM, ID_S_NOTEXT}},
        // The first button with a separator behind it: the next one becomes first.
        {ID_S_OPEN, del, {ID_S_ZOOM, ID_S_NOTEXT}},
    };
    InCustomizeMode(
        [&]
        {
            // The table holds for this starting order alone, so any other ends the body here.
            ASSERT_EQ(Layout(pBar),
                      (std::vector<UINT>{ID_S_OPEN, ID_S_SAVE, 0, ID_S_CUT, ID_S_COPY, 0, ID_S_ZOOM, ID_S_NOTEXT}));
            RunSteps(pBar, pFrame, steps);
            // A menu item asks for its removal the same way.
            bool remove = false;
            CExtPopupMenuWnd menu;
            // No new script is set: g_choose still answers Delete from the last row of the table.
            // The removal is reported through remove and left to the caller.
            EXPECT_TRUE(pFrame->MenuItemContextMenu(NodeOf(ID_S_ZOOM), CmdOf(ID_S_ZOOM), remove, true, &menu));
            EXPECT_TRUE(remove);
        });
}

// Right to left, as a menu bar in a right-to-left language lays out.
class CReversedBar : public CExtToolControlBar
{
public:
    // Both the bar and Layout ask this, so Layout looks for a group's separator at the next higher
    // index.
    bool IsReversedOrder() const override { return true; }
};

TEST_F(ButtonMenuTest, ARightToLeftBarWithoutADockBarKeepsSeparatorsOnTheNodesSideAndLaysOutAtOnce)
{
    CExtCustomizeCmdTreeNode root;
    for (UINT id : {ID_S_OPEN, ID_S_SAVE, ID_S_CUT, ID_S_COPY})
        root.InsertNode(pFrame, new CExtCustomizeCmdTreeNode(id, id));
    // Node 2 is Cut. In reversed order its separator comes after it, which gives Copy, Cut, 0,
    // Save, Open below.
    root.GetNodeAt(2)->ModifyFlags(0x10);
    // A bar the frame places itself: it never docks, so it has no dock bar.
    CReversedBar* bar = new CReversedBar;
    // The bar frees itself when its window is destroyed at the end of the test.
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(_T("Reversed"), pFrame, AFX_IDW_TOOLBAR + 5, 0x50002814));
    bar->m_nCustomizeFlags |= 0x02;
    bar->SetBarCustomizeSite(pFrame);
    ASSERT_TRUE(bar->SetButtons(&root));
    pFrame->RecalcLayout();
    // The premise of the test: with a dock bar present, the immediate layout checked below would
    // prove less.
    ASSERT_EQ(nullptr, bar->m_pDockBar);
    ASSERT_EQ(Layout(bar), (std::vector<UINT>{ID_S_COPY, ID_S_CUT, 0, ID_S_SAVE, ID_S_OPEN}));
    const UINT del = ID_EXT_BTN_DELETE, group = ID_EXT_BTN_GROUP;
    InCustomizeMode(
        [&]
        {
            // Open is rightmost, so a separator inserted between Save and Open has to push it to
            // the right.
            const int openLeft = bar->GetButtonPtr(bar->CommandToIndex(ID_S_OPEN))->Rect().left;
            RunSteps(bar, pFrame, {{ID_S_SAVE, group, {ID_S_COPY, ID_S_CUT, 0, ID_S_SAVE, 0, ID_S_OPEN}}});
            // Nothing in the test recalculates the layout between the command and this check, so
            // the bar must have done it itself.
            EXPECT_GT(bar->GetButtonPtr(bar->CommandToIndex(ID_S_OPEN))->Rect().left, openLeft)
                << "the new separator is laid out at once";
            // Save now has separators on both sides. Its own is the one after it, so Copy, Cut, 0,
            // Save, 0, Open becomes Copy, Cut, 0, Open.
            RunSteps(bar, pFrame,
                     {// Save is alone in its group: Cut keeps its own.
                      {ID_S_SAVE, del, {ID_S_COPY, ID_S_CUT, 0, ID_S_OPEN}},
                      // Open is first with a separator behind it: Cut becomes first.
                      {ID_S_OPEN, del, {ID_S_COPY, ID_S_CUT}}});
        });
    bar->DestroyWindow();
}

TEST_F(ButtonMenuTest, EditButtonImageOpensTheEditorAndKeepsTheIconUnlessEdited)
{
    struct Case
    {
        UINT answer;
        bool changed;
    } cases[] = {{IDCANCEL, false}, {IDOK, false}}; // OK on an unedited icon ends as Cancel
    InCustomizeMode(
        [&]
        {
            for (const Case& c : cases)
            {
                // Zero until the dialog script has found the editor, so a dialog of another class
                // fails the style checks.
                DWORD editorStyle = 0, previewStyle = 0;
                // Set up before the menu call, because the editor runs modally inside it and this
                // call would not be reached until it had closed. The script posts its answer, so
                // it returns before the dialog closes.
                AnswerDialog(_T("Button Editor"),
                             [&](HWND dialog)
                             {
                                 // The one launcher the program and the toolkit share.
                                 CExtIconEditDlg* editor =
                                     dynamic_cast<CExtIconEditDlg*>(CWnd::FromHandlePermanent(dialog));
                                 if (editor != NULL)
                                 {
                                     editorStyle = editor->m_wndEditor.GetEditStyle();
                                     previewStyle = editor->m_wndPreview.GetEditStyle();
                                 }
                                 ::PostMessage(dialog, WM_COMMAND, c.answer, 0);
                             });
                EXPECT_EQ(Menu(ID_S_OPEN, ID_EXT_BTN_EDIT_IMAGE), c.changed) << c.answer;
                EXPECT_EQ(0x00E5u, editorStyle);
                EXPECT_EQ(0x030Fu, previewStyle);
                // PollDialog clears g_onDialog when it finds the caption; if it is still set, no
                // such dialog appeared.
                EXPECT_FALSE(g_onDialog) << "the editor never showed";
            }
        });
}

} // namespace
