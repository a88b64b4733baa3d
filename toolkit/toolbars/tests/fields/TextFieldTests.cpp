// Text, combo and date fields in the frame's tool bar: editing, the
// clipboard menu, the drop-downs, and the button leaving its bar while its
// editor or list is open. Keys and clicks go through SendInput.
#include "FieldsFixture.h"

#include "ExtBarTextFieldButton.h"
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupListItemDraw.h"
#include "PopupMenuSite.h"
#include "controls/ExtDatePickerWnd.h"
#include "menus/tests/MenuInput.h"

// Drives text, combo and date fields in the fixture's tool bar while their own message loops run.
// Opening an editor, list or field menu blocks the caller, so a test first arms a CTimerAction or
// CTickUntil and then makes the blocking call. The callback runs inside that loop, where it types,
// clicks, checks the open state and ends the loop. Once the call returns, the test checks the
// field's value, the clipboard and the static pointers to the open editor or button. The frame's
// recorders, reached through Frame(), supply refusals and answers and note what the site was told.
std::vector<std::pair<DWORD_PTR, UINT>> g_helpRequests;

namespace
{
// Counts the calls of CountingWait. It is a global because the wait hook is a plain function
// without context, and a test that reads it sets it back to 0 before each run.
int g_nIdleWaits = 0;

// Waits just as the hook that TearDown puts back does, so the editor's loop behaves the same and
// merely gets counted.
void CountingWait()
{
    ++g_nIdleWaits;
    ::WaitMessage();
}

// The newest live menu of the given class.
template <class T> T* NewestMenu()
{
    T* found = nullptr;
    // A later match replaces an earlier one, so the last match in the list wins; this is the
    // newest as long as menus are added at the tail. With no match the result is null, which
    // callers must check.
    for (POSITION pos = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); pos != NULL;)
    {
        CExtPopupMenuWnd* menu = CExtPopupMenuWnd::g_listAllMenus->GetNext(pos);
        // A menu object can be listed without having a window, and such an entry is skipped. With
        // T as the base class any menu with a window matches, whatever its kind.
        if (menu->GetSafeHwnd() != NULL && dynamic_cast<T*>(menu) != nullptr)
            found = dynamic_cast<T*>(menu);
    }
    return found;
}

// Replaces the whole clipboard content. A failed open ends just this helper, since ASSERT_TRUE
// returns from the function it stands in; the calling test goes on with the failure recorded.
void SetClipboardText(HWND owner, LPCWSTR text)
{
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    // The terminating zero is part of the block: "my " takes (3 + 1) * 2 = 8 bytes.
    const SIZE_T bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    // SetClipboardData wants movable memory and owns the block once it succeeds, which is why the
    // block is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(block), text, bytes);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
}

// Gives an empty string both when the clipboard cannot be opened and when it holds no text, so
// tests compare against non-empty text to tell a real result from a failure.
CString ClipboardText(HWND owner)
{
    CString text;
    if (!::OpenClipboard(owner))
        return text;
    // The handle still belongs to the clipboard: it is locked for reading and unlocked, but must
    // not be freed.
    if (HGLOBAL block = ::GetClipboardData(CF_UNICODETEXT))
    {
        // The assignment copies the characters, so the text stays valid after the unlock and the
        // close.
        text = (LPCWSTR)::GlobalLock(block);
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}
} // namespace

// Adds to the base fixture a counted idle wait and helpers that put a field on the bar and find
// its place on the screen.
class TextFieldTest : public FieldsTest
{
protected:
    // Set by each test from AddField; the fixture does not delete it. A test that removes its
    // button keeps a local pointer instead, so no stale one stays here.
    CExtBarTextFieldButton* pField = nullptr;

    void SetUp() override
    {
        FieldsTest::SetUp();
        g_nIdleWaits = 0;
        // The hook is static and shared by the fields, so it is set for the length of one test and
        // must be put back in TearDown.
        CExtBarTextFieldButton::g_pfnWaitIdle = CountingWait;
    }
    void TearDown() override
    {
        // Restored before the base class tears down, so a loop running during that teardown is not
        // counted and the next test starts with the plain wait.
        CExtBarTextFieldButton::g_pfnWaitIdle = [] { ::WaitMessage(); };
        FieldsTest::TearDown();
    }
    // Appends the field to the bar and returns the same pointer with its own type, so a date field
    // needs no cast. The layout has to run before a test asks for the field's rectangle to aim a
    // click.
    template <class T> T* AddField(T* field)
    {
        pBar->InsertSpecButton(pBar->GetButtonsCount(), field, true);
        pFrame->RecalcLayout();
        // SendInput delivers keys to the foreground window, so without this the typed keys could
        // land in another program.
        pFrame->SetForegroundWindow();
        PumpPending();
        return field;
    }
    // The field's rectangles are in the bar's client coordinates; the result is in screen
    // coordinates, as SetCursorPos needs.
    CPoint FieldPoint(CExtBarTextFieldButton* field) const
    {
        CPoint pt = field->GetFieldTextRect(field->Rect()).CenterPoint();
        pBar->ClientToScreen(&pt);
        return pt;
    }
};

TEST_F(TextFieldTest, EnterCommitsThroughTheSitesVerifyAndEscapeCancels)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    struct Row
    {
        std::vector<WORD> keys;
        // The character the frame's verification turns down in this row; 0 stands for no refusal.
        TCHAR refused;
        LPCTSTR value;
    };
    // Keys pressed without Shift give small letters, and the selected old text is replaced by the
    // first one: "old" becomes "a", then "ab". In the second row the x is turned down between
    // them, which leaves "ab" again.
    const Row rows[] = {
        {{'A', 'B', VK_RETURN}, 0, _T("ab")},
        {{'A', 'X', 'B', VK_RETURN}, _T('x'), _T("ab")}, // the refused character never gets in
        {{'A', 'B', VK_ESCAPE}, 0, _T("old")},
    };
    for (const Row& row : rows)
    {
        // Each row starts from the same value, so the Escape row shows that the typed "ab" was
        // thrown away and "old" kept.
        ASSERT_TRUE(pField->SetFieldText(_T("old"), false));
        Frame()->m_cRefused = row.refused;
        g_nIdleWaits = 0;
        bool typed = false;
        // Armed before the blocking call because nothing after that call runs until the editor is
        // gone. The captured locals outlive the callback, since the call returns within the same
        // scope.
        CTimerAction act(300,
                         [&]
                         {
                             typed = true;
                             EXPECT_TRUE(pField->IsEditing());
                             EXPECT_EQ(pField, CExtBarTextFieldButton::g_pEditingButton);
                             TypeKeys(row.keys);
                             // Checked straight after typing, so the keys must have been handled
                             // by the time TypeKeys returns.
                             EXPECT_FALSE(pField->IsEditing());
                             // Also reached after a commit, where it must not bring the old value
                             // back: the first row still expects "ab" afterwards.
                             pField->OnInplaceControlCancel(); // never wait for good
                         });
        pField->OnInplaceControlRun(); // returns when the editor is gone
        EXPECT_TRUE(typed);
        EXPECT_EQ(CString(row.value), CString(pField->GetFieldText()));
        // These three pointers describe the open editor, and one left set would refer to a window
        // that no longer exists.
        EXPECT_EQ(nullptr, pField->CtrlGet());
        EXPECT_EQ(nullptr, CExtBarTextFieldButton::CInPlaceEditWnd::g_pLastEditor);
        EXPECT_EQ(nullptr, CExtBarTextFieldButton::g_pEditingButton);
        // The loop slept while nothing was queued.
        EXPECT_GT(g_nIdleWaits, 0);
    }
}

// The editor takes its clipboard keys before the frame's accelerators for them.
TEST_F(TextFieldTest, TheEditorsClipboardKeysWorkEvenWhereTheFrameHasAcceleratorsForThem)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    // Each clipboard key is also bound to a frame command. If the frame translated the key first,
    // the editor would never see it and the value or the clipboard would come out wrong.
    ACCEL accels[] = {{FVIRTKEY | FCONTROL, 'C', ID_S_REPLACE},     {FVIRTKEY | FCONTROL, 'V', ID_S_REPLACE},
                      {FVIRTKEY | FCONTROL, 'X', ID_S_REPLACE},     {FVIRTKEY | FCONTROL, VK_INSERT, ID_S_REPLACE},
                      {FVIRTKEY | FSHIFT, VK_INSERT, ID_S_REPLACE}, {FVIRTKEY | FSHIFT, VK_DELETE, ID_S_REPLACE}};
    const HACCEL table = ::CreateAcceleratorTable(accels, _countof(accels));
    const HACCEL before = pFrame->m_hAccelTable;
    pFrame->m_hAccelTable = table;
    struct Row
    {
        std::vector<WORD> keys;
        LPCTSTR value, clipboardAfter;
    };
    // The copy rows leave with Escape, so the clipboard alone shows the effect. The paste rows
    // first press Home or End to drop the initial selection, which the paste would otherwise
    // replace: "my " goes in front of "trip" as "my trip", or behind it as "tripmy ".
    const Row rows[] = {
        {{kCtrl | 'A', kCtrl | 'C', VK_ESCAPE}, _T("trip"), _T("trip")},
        {{kCtrl | 'A', kCtrl | VK_INSERT, VK_ESCAPE}, _T("trip"), _T("trip")},
        {{kCtrl | 'A', kCtrl | 'X', VK_RETURN}, _T(""), _T("trip")},
        {{kCtrl | 'A', kShift | VK_DELETE, VK_RETURN}, _T(""), _T("trip")},
        {{VK_HOME, kCtrl | 'V', VK_RETURN}, _T("my trip"), _T("my ")},
        {{VK_END, kShift | VK_INSERT, VK_RETURN}, _T("tripmy "), _T("my ")},
    };
    for (const Row& row : rows)
    {
        pField->SetFieldText(_T("trip"), false);
        // Set anew for each row: the copy and cut rows must change it to "trip", and the paste
        // rows must leave it alone.
        SetClipboardText(pBar->m_hWnd, L"my ");
        bool typed = false;
        CTimerAction act(300,
                         [&]
                         {
                             typed = true;
                             TypeKeys(row.keys);
                             pField->OnInplaceControlCancel(); // never wait for good
                         });
        pField->OnInplaceControlRun();
        EXPECT_TRUE(typed);
        // The second key is the clipboard key in each row, so it names the row that failed.
        EXPECT_EQ(CString(row.value), CString(pField->GetFieldText())) << row.keys[1];
        EXPECT_EQ(CString(row.clipboardAfter), ClipboardText(pBar->m_hWnd)) << row.keys[1];
    }
    // The frame gets its own table back before the temporary one is destroyed, so it never holds a
    // dead handle.
    pFrame->m_hAccelTable = before;
    ::DestroyAcceleratorTable(table);
}

TEST_F(TextFieldTest, TheFieldMenuCopiesTheValueAndPastesInFrontOfIt)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    struct Row
    {
        int item; // 1 Copy, 2 Paste
        LPCWSTR clipboardBefore;
        LPCTSTR value, clipboardAfter;
    };
    // The copy row starts with "-" on the clipboard, so "trip" can only come from the command.
    // Paste works without an editor and puts its text in front: "my " + "trip" gives "my trip".
    const Row rows[] = {
        {1, L"-", _T("trip"), _T("trip")},
        {2, L"my ", _T("my trip"), _T("my ")},
    };
    for (const Row& row : rows)
    {
        pField->SetFieldText(_T("trip"), false);
        SetClipboardText(pBar->m_hWnd, row.clipboardBefore);
        bool chosen = false;
        CTimerAction act(300,
                         [&]
                         {
                             CExtPopupMenuWnd* menu = NewestMenu<CExtPopupMenuWnd>();
                             ASSERT_NE(nullptr, menu);
                             EXPECT_EQ(3, menu->GetItemCount());
                             EXPECT_FALSE(menu->IsItemEnabled(0)); // Cut needs the editor's selection
                             // Set once the menu has been found, so the check after the right
                             // click also fails if no menu ever opened.
                             chosen = true;
                             ClickAt(ItemPoint(menu, row.item));
                             // Gives the click time to be handled; cancelling the tracking at once
                             // could end the menu before its command was chosen.
                             PumpFor(100);
                             CExtPopupMenuWnd::CancelMenuTracking(); // never wait for good
                         });
        // A right click on the bar reaches the field.
        CPoint at = pField->GetFieldTextRect(pField->Rect()).CenterPoint();
        // Returns after the menu has closed, which is why the action is armed first and its result
        // can be checked on the next line. The message carries client coordinates, so the point is
        // not converted.
        pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(CString(row.value), CString(pField->GetFieldText()));
        EXPECT_EQ(CString(row.clipboardAfter), ClipboardText(pBar->m_hWnd));
    }
}

// The field menu opened from the editor works on the editor's selection:
// the editor stays open while its menu is tracked.
TEST_F(TextFieldTest, TheEditorsFieldMenuCutsItsSelection)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    pField->SetFieldText(_T("trip"), false);
    // Differs from the field's text, so finding "trip" at the end proves that the cut reached the
    // clipboard.
    SetClipboardText(pBar->m_hWnd, L"-");
    ::SetCursorPos(FieldPoint(pField).x, FieldPoint(pField).y);
    // 0 waits for the editor, 1 for its menu, 2 for the menu call to end after Cut was clicked. A
    // run that stalls keeps a lower number, and the check for 2 at the end shows it.
    int step = 0;
    bool cutEnabled = false, editingAfterMenu = false;
    CString textAfter;
    // Tells whether the editor is still inside the call that shows its menu. The editor is read
    // only after IsEditing, because CtrlGet is null when no editor is open.
    auto OwnMenuOpen = [&]
    {
        auto* editor = static_cast<CExtBarTextFieldButton::CInPlaceEditWnd*>(pField->CtrlGet());
        return pField->IsEditing() && (editor->m_nFlags & CExtBarTextFieldButton::CInPlaceEditWnd::kOwnMenuOpen) != 0;
    };
    int ticks = 0;
    // The callback is a small state machine: false asks for another tick, true ends the ticking.
    // It has to work from ticks because the editor's loop and the menu's loop are nested.
    CTickUntil tick(
        [&]
        {
            // Never wait for good: a step that does not come fails below.
            if (++ticks > 200)
            {
                // Both loops are cancelled, the menu's as well as the editor's, and the ticks go
                // on until the editor has really closed.
                CExtPopupMenuWnd::CancelMenuTracking();
                pField->OnInplaceControlCancel();
                return !pField->IsEditing();
            }
            // A menu counts only while tracking runs; otherwise a closed one that is still listed
            // could be taken for the field menu.
            CExtPopupMenuWnd* menu = CExtPopupMenuWnd::IsMenuTracking() ? NewestMenu<CExtPopupMenuWnd>() : nullptr;
            if (step == 0 && pField->IsEditing())
            {
                step = 1; // the whole text is selected as editing starts
                // Posted rather than sent, since a send would run the whole menu call inside this
                // callback and hold up the later steps.
                pField->CtrlGet()->PostMessage(WM_RBUTTONUP, 0, 0);
            }
            else if (step == 1 && menu != nullptr && menu->GetItemCount() == 3 &&
                     g_PopupMenuSite.GetAnimatingMenu() == NULL)
            {
                // By now the menu has its three items and no animation is running, so the item
                // rectangle is final and the click hits Cut.
                step = 2;
                cutEnabled = menu->IsItemEnabled(0);
                ClickAt(ItemPoint(menu, 0));
            }
            // The menu's own loop still runs ticks after its tracking ended and
            // before the field runs the chosen command: wait for the field's
            // menu call to return.
            else if (step == 2 && !CExtPopupMenuWnd::IsMenuTracking() && !OwnMenuOpen())
            {
                // Noted, with the text read, before the cancel below destroys the editor.
                editingAfterMenu = pField->IsEditing();
                if (editingAfterMenu)
                    pField->CtrlGet()->GetWindowText(textAfter);
                pField->OnInplaceControlCancel();
                return true;
            }
            return false;
        });
    pField->OnInplaceControlRun();
    EXPECT_EQ(2, step);
    EXPECT_TRUE(cutEnabled);
    EXPECT_TRUE(editingAfterMenu);
    // An editor that had closed would leave this string empty too, so the check means something
    // only together with editingAfterMenu above.
    EXPECT_EQ(CString(), textAfter);
    // Empty although the editing was cancelled: the cut has to change the field's own value, not
    // just the text in the editor.
    EXPECT_EQ(CString(), CString(pField->GetFieldText()));
    EXPECT_EQ(CString(_T("trip")), ClipboardText(pBar->m_hWnd));
}

TEST_F(TextFieldTest, TheComboListIsSizedByTheDefaultsAndAChosenItemBecomesTheValue)
{
    pField = AddField(new CExtBarTextFieldButton(true, 120, pBar, ID_S_REPLACE));
    const int button = pBar->GetPaintManager()->GetDropDownButtonWidth(pField);
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    // Sizes with no strings and with many (cut to the maximum, room for the scroll bar).
    EXPECT_EQ(CSize(150, 250), pField->OnPopupListBoxCalcSize());
    for (int i = 0; i < 20; ++i)
        pField->m_arrLbItems.Add(_T("Home to office"));
    pField->m_nDropDownWidth = -1;
    const CSize many = pField->OnPopupListBoxCalcSize();
    EXPECT_EQ(250, many.cy);
    const CSize line = ExtMeasureSingleLine(&pBar->GetPaintManager()->m_fontNormal, _T("Home to office"));
    EXPECT_EQ(line.cx + 2 * 2 + 3 * frame + button, many.cx);
    // With -2 the strings do not matter: the list is as wide as the field, here 120, plus its
    // drop-down button.
    pField->m_nDropDownWidth = -2;
    EXPECT_EQ(120 + button, pField->OnPopupListBoxCalcSize().cx);

    pField->m_arrLbItems.RemoveAll();
    pField->m_arrLbItems.Add(_T("office"));
    pField->m_arrLbItems.Add(_T("xtra"));
    pField->m_arrLbItems.Add(_T("home"));
    struct Row
    {
        int item;
        TCHAR refused;
        LPCTSTR value;
    };
    // The rows build on each other, as the value is set once before the loop. The first turns
    // "office" into "home"; the second picks "xtra", whose x is refused, and so must still find
    // "home".
    const Row rows[] = {
        {2, 0, _T("home")}, {1, _T('x'), _T("home")}, // refused by the site: the old value stays
    };
    pField->SetFieldText(_T("office"), false);
    for (const Row& row : rows)
    {
        Frame()->m_cRefused = row.refused;
        bool clicked = false;
        CTimerAction act(300,
                         [&]
                         {
                             CExtPopupListBoxMenuWnd* popup = NewestMenu<CExtPopupListBoxMenuWnd>();
                             ASSERT_NE(nullptr, popup);
                             // Both states hold while the list is open, and the checks after the
                             // clicks require that closing it clears them again.
                             EXPECT_TRUE(pField->IsComboPopupDropped());
                             EXPECT_TRUE(pField->IsAnimationLocked());
                             CListBox* list = (CListBox*)CWnd::FromHandle(popup->GetControlHwnd());
                             ASSERT_EQ(3, list->GetCount());
                             CRect rc;
                             list->GetItemRect(row.item, &rc);
                             // Item rectangles are relative to the list box, while the click needs
                             // a screen position.
                             list->ClientToScreen(&rc);
                             clicked = true;
                             ClickAt(rc.CenterPoint());
                             PumpFor(100);
                             CExtPopupMenuWnd::CancelMenuTracking();
                         });
        CRect arrow = pField->GetDropDownButtonRect(pField->Rect());
        // A click is a press and a release. The list's loop runs within this pair, so the chosen
        // item can be checked once both calls have returned.
        pField->OnClick(arrow.CenterPoint(), true);
        pField->OnClick(arrow.CenterPoint(), false);
        EXPECT_TRUE(clicked);
        EXPECT_FALSE(pField->IsComboPopupDropped());
        EXPECT_FALSE(pField->IsAnimationLocked());
        EXPECT_EQ(CString(row.value), CString(pField->GetFieldText()));
    }
}

TEST_F(TextFieldTest, HoverTellsTheFrameWhichFieldThePointerCoversAndTakesItsAnswerOnTips)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    const CPoint inside = pField->GetFieldTextRect(pField->Rect()).CenterPoint();
    struct Row
    {
        bool hover;
        BYTE answer;
        bool suspended;
    };
    const Row rows[] = {{true, 0, false},
                        {true, CExtPopupMenuWnd::ITEM_COVERING_DATA::kSuppressTips, true},
                        {false, CExtPopupMenuWnd::ITEM_COVERING_DATA::kSuppressTips, true}};
    for (const Row& row : rows)
    {
        Frame()->m_coverings.clear();
        Frame()->m_nCoveringAnswer = row.answer;
        // Starts as the opposite of the expected answer, so a hover that leaves the flag untouched
        // fails in each row.
        bool suspended = !row.suspended;
        pField->OnHover(inside, row.hover, suspended);
        // The frame is told 1 when the pointer comes onto the field and 0 when it leaves, exactly
        // once for each call.
        EXPECT_EQ(std::vector<int>{row.hover ? 1 : 0}, Frame()->m_coverings);
        EXPECT_EQ(row.suspended, suspended);
        // A capture left on the bar would direct the mouse there in the following rows and tests.
        if (CWnd::GetCapture() == pBar)
            ::ReleaseCapture();
    }
    // Customize mode hears nothing.
    Frame()->m_coverings.clear();
    // The frame's answer is still the one that suppresses tips from the last row. The flag must
    // nevertheless turn from true to false, which shows that the frame is not asked in this mode.
    Frame()->SetCustomizing(true);
    bool suspended = true;
    pField->OnHover(inside, true, suspended);
    Frame()->SetCustomizing(false);
    EXPECT_TRUE(Frame()->m_coverings.empty());
    EXPECT_FALSE(suspended);
}

// What a click does by the field's mode: E editing, L the list (with the
// index it preselected); Down in the editor opens the list on the current text.
TEST_F(TextFieldTest, AClickEditsOrOpensTheListByTheFieldsModeAndDownInTheEditorPreselectsTheText)
{
    pField = AddField(new CExtBarTextFieldButton(true, 120, pBar, ID_S_REPLACE));
    for (LPCTSTR item : {_T("office"), _T("xtra"), _T("home")})
        pField->m_arrLbItems.Add(item);
    struct Row
    {
        bool notEditable, editAfter, onArrow, downInEditor;
        LPCTSTR sequence;
    };
    // "L-1E" means the list opened with nothing selected and editing followed once it closed.
    // "EL2" means editing came first and Down opened the list at index 2. A field that is not
    // editable stays with "L-1" even when editing after the list is asked for.
    const Row rows[] = {
        {false, false, false, false, _T("E")},  {false, false, true, false, _T("L-1")},
        {true, false, false, false, _T("L-1")}, {false, true, true, false, _T("L-1E")},
        {true, true, true, false, _T("L-1")},   {false, false, false, true, _T("EL2")},
    };
    for (const Row& row : rows)
    {
        // "ho" begins "home" at index 2 and neither of the other items, so Down has one item to
        // preselect; lists opened by a click ignore the text and report -1.
        pField->SetFieldText(_T("ho"), false);
        pField->m_bTextFieldIsNotEditable = row.notEditable;
        pField->m_bEditAfterDropDown = row.editAfter;
        CString seen;
        bool keyed = false;
        CTickUntil tick(
            [&]
            {
                // Looked at before the editor, because after Down both are open and the list must
                // be closed first.
                if (pField->IsComboPopupDropped())
                {
                    CExtPopupListBoxMenuWnd* popup = NewestMenu<CExtPopupListBoxMenuWnd>();
                    CListBox* list = popup != nullptr ? (CListBox*)CWnd::FromHandle(popup->GetControlHwnd()) : nullptr;
                    // The popup can be flagged as dropped before its list box exists; a later tick
                    // tries again.
                    if (list == nullptr || list->GetSafeHwnd() == NULL)
                        return false;
                    seen.AppendFormat(_T("L%d"), list->GetCurSel());
                    CExtPopupMenuWnd::CancelMenuTracking();
                    // Goes on ticking because an editor may follow the list. In rows that end with
                    // the list, the ticking stops when the tick object leaves its scope.
                    return false;
                }
                if (!pField->IsEditing())
                    return false;
                if (row.downInEditor && !keyed)
                {
                    // Makes the key go out once. When the list has closed and the editor is seen
                    // again, this block is passed over, no second E is added and the editor is
                    // cancelled below.
                    keyed = true;
                    seen += _T("E");
                    pField->CtrlGet()->PostMessage(WM_KEYDOWN, VK_DOWN, 0);
                    return false;
                }
                if (!row.downInEditor)
                    seen += _T("E");
                pField->OnInplaceControlCancel();
                return true;
            });
        const CRect rc = pField->Rect();
        const CPoint at =
            row.onArrow ? pField->GetDropDownButtonRect(rc).CenterPoint() : pField->GetFieldTextRect(rc).CenterPoint();
        pField->OnClick(at, true);
        pField->OnClick(at, false);
        // A list that leads to editing returns before the editing phase ends.
        for (int i = 0; i < 100 && (pField->IsEditing() || pField->IsComboPopupDropped()); ++i)
            PumpFor(30);
        EXPECT_EQ(CString(row.sequence), seen) << row.notEditable << row.editAfter << row.onArrow;
        EXPECT_FALSE(pField->IsEditing());
    }
    pField->m_bTextFieldIsNotEditable = pField->m_bEditAfterDropDown = false;
}

TEST_F(TextFieldTest, AVerticalBarShowsTheFieldAsAPlainButtonUnlessTheButtonKeepsItsField)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    CClientDC dc(pBar);
    struct Row
    {
        bool vertical, keep, field;
    };
    // A shown field is 120 + 2 + 2 = 124 wide. The first and third rows expect that width and the
    // second expects any other, as the upright bar turns the field into a plain button there.
    const Row rows[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const Row& row : rows)
    {
        pField->SetVertDocked(row.vertical);
        pField->SetCtrlVisibleVertically(row.keep);
        // The last argument asks for a horizontal layout, so it is the reverse of the docking
        // state set above.
        const CSize size = pField->CalculateLayout(dc, CSize(0, 0), !row.vertical);
        // The field's width and its margins of 2, or the plain button's own size.
        EXPECT_EQ(row.field, size.cx == 120 + 2 + 2) << row.vertical << row.keep << " " << size.cx;
    }
    pField->SetVertDocked(false);
    pField->SetCtrlVisibleVertically(false);
}

TEST_F(TextFieldTest, TheDateFieldsPickerReportsItsChoiceToTheSite)
{
    CExtBarDateFieldButton* date = AddField(new CExtBarDateFieldButton(100, pBar, ID_S_REPLACE));
    bool picked = false;
    CTimerAction act(300,
                     [&]
                     {
                         CExtPopupDatePickerMenuWnd* popup = NewestMenu<CExtPopupDatePickerMenuWnd>();
                         ASSERT_NE(nullptr, popup);
                         EXPECT_EQ(CSize(1, 1), popup->m_sizeCalendarDimensions); // one month
                         CExtDatePickerWnd::SELECTION_NOTIFY_DATA data = {};
                         // Begin and end are the same day, which makes the choice a single date.
                         data.m_dtBegin = data.m_dtEnd = COleDateTime(2026, 3, 14, 0, 0, 0);
                         data.m_hWndPicker = popup->GetControlHwnd();
                         data.m_nFlags = 0x01;
                         // The picker's notification is sent directly, so the test does not depend
                         // on where a day is drawn. It must be sent, not posted, because the data
                         // lives on this callback's stack.
                         EXPECT_EQ(1,
                                   popup->SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&data));
                         picked = true;
                         // Closes the picker after the choice. The count of 1 checked below means
                         // that closing it with Escape must not report a second selection.
                         TypeKeys({VK_ESCAPE});
                         CExtPopupMenuWnd::CancelMenuTracking();
                     });
    date->OnTrackPopup(date->GetDropDownButtonRect(date->Rect()).CenterPoint(), false, true);
    EXPECT_TRUE(picked);
    EXPECT_EQ(1, Frame()->m_nDateSelections);
    EXPECT_FALSE(date->IsComboPopupDropped());
}

TEST_F(TextFieldTest, AButtonRemovedWhileItsEditorOrListIsOpenEndsThemAndIsNotTouched)
{
    for (bool list : {false, true})
    {
        CExtBarTextFieldButton* field = AddField(new CExtBarTextFieldButton(true, 120, pBar, ID_S_REPLACE));
        field->m_arrLbItems.Add(_T("home"));
        // Taken while the button is still on the bar, as the callback removes it by position.
        const int index = pBar->FindButtonIndex(field);
        bool removed = false;
        CTimerAction act(300,
                         [&]
                         {
                             // Runs while the field's own OnTrackPopup or OnInplaceControlRun is
                             // still on the call stack, so those calls have to notice the removal
                             // and return without using the button again.
                             removed = pBar->RemoveButton(index, true);
                             if (list)
                                 TypeKeys({VK_ESCAPE});
                             CExtPopupMenuWnd::CancelMenuTracking();
                         });
        if (list)
            field->OnTrackPopup(field->GetDropDownButtonRect(field->Rect()).CenterPoint(), false, true);
        else
            field->OnInplaceControlRun();
        EXPECT_TRUE(removed) << list;
        // From here on the pointer serves merely as an address to look for; the object behind it
        // may be gone and must not be used.
        EXPECT_EQ(-1, pBar->FindButtonIndex(field)) << list;
        EXPECT_EQ(nullptr, CExtBarTextFieldButton::CInPlaceEditWnd::g_pLastEditor) << list;
        EXPECT_EQ(nullptr, CExtBarTextFieldButton::g_pEditingButton) << list;
        EXPECT_EQ(nullptr, CExtBarButton::g_pTrackingMenuButton) << list;
        // Handles messages still queued from the removal now, so a late use of the button would
        // show up in this test.
        PumpPending();
    }
}

TEST_F(TextFieldTest, FieldNodesBecomeFieldButtons)
{
    typedef CExtCustomizeCmdTreeNode Node;
    Node text(ID_S_REPLACE, ID_S_REPLACE, NULL, Node::flagTextField | Node::flagCombo);
    Node date(ID_S_REPLACE, ID_S_REPLACE, NULL, Node::flagTextField | Node::flagDateField);
    text.SetTextFieldWidth(140);
    // These buttons are never inserted into the bar, so the test owns them and the smart pointers
    // delete them.
    std::unique_ptr<CExtBarButton> a(pFrame->CreateButtonFromNode(pBar, NULL, &text));
    std::unique_ptr<CExtBarButton> b(pFrame->CreateButtonFromNode(pBar, NULL, &date));
    // Null if the node produced another class of button. It points into the object that a owns and
    // must not be deleted separately.
    CExtBarTextFieldButton* field = DYNAMIC_DOWNCAST(CExtBarTextFieldButton, a.get());
    ASSERT_NE(nullptr, field);
    EXPECT_TRUE(field->IsComboField());
    EXPECT_EQ(140, field->GetFieldWidth());
    EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CExtBarDateFieldButton)));
}

TEST_F(TextFieldTest, EditingAFieldOfAFloatingBarGivesTheKeysBackToTheMainFrame)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    // A floating bar sits in a mini frame of its own, so the focus could end up there when the
    // editor closes.
    pBar->FloatControlBar(400, 300, CBRS_ALIGN_TOP);
    PumpPending();
    ASSERT_TRUE(pBar->IsFloating());
    // Commit and cancel both close the editor, and each must hand the focus back.
    for (WORD key : {(WORD)VK_RETURN, (WORD)VK_ESCAPE})
    {
        bool typed = false;
        CTimerAction act(300,
                         [&]
                         {
                             typed = true;
                             TypeKeys({key});
                             pField->OnInplaceControlCancel(); // never wait for good
                         });
        pField->OnInplaceControlRun();
        EXPECT_TRUE(typed);
        // The frame hands the focus on to its own child; never the floating bar's mini frame.
        const HWND focus = ::GetFocus();
        EXPECT_TRUE(focus == pFrame->GetSafeHwnd() || ::IsChild(pFrame->GetSafeHwnd(), focus)) << key;
    }
}

TEST_F(TextFieldTest, AQuitWhileEditingEndsTheLoopAndReachesTheOuterLoopWithItsCode)
{
    pField = AddField(new CExtBarTextFieldButton(false, 120, pBar, ID_S_REPLACE));
    // Puts a quit into the thread's queue while the editor's loop is the one reading it. That loop
    // has to stop and pass the quit on for the loop outside it.
    CTimerAction act(300, [] { ::PostQuitMessage(7); });
    pField->OnInplaceControlRun();
    MSG msg;
    // Looks for nothing but the quit and removes it, because one left in the queue would end the
    // message loops of later tests.
    const bool quit = ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    // Done before the assertion, which would leave the test at once and keep the editor open.
    if (pField->IsEditing())
        pField->OnInplaceControlCancel();
    ASSERT_TRUE(quit);
    // The exit code has to survive the passing on: 7 was posted and 7 must arrive.
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_EQ(nullptr, CExtBarTextFieldButton::g_pEditingButton);
}
