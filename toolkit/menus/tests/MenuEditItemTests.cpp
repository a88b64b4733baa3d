// Items that act inside the open menu: in-place edit fields typed into
// through the input queue, item callbacks, and the F1 item help.
#include <memory>

#include "MenuInput.h"
#include "MenuTrackFixture.h"
#include "PopupMenuInplaceEdit.h"

namespace
{

// Refuses any text with a digit in it.
bool NoDigits(CWnd*, void* cookie, const CString&, const CString& after)
{
    // The cookie points at the fixture's m_validations, so calls are counted whether the text is
    // then accepted or refused.
    ++*(int*)cookie;
    // FindOneOf gives the index of the first digit, or -1 without one: "h1" gives 1 and is
    // refused, "he" gives -1 and passes. An empty text passes too, so deleting and cutting stay
    // possible.
    return after.FindOneOf(_T("0123456789")) < 0;
}

// RememberChange is a plain function that ignores its cookie, so the text has to land in a global.
CString g_changedText;
void RememberChange(CWnd*, void*, const CString& text)
{
    // The fixture's m_value is not written here, so a test can tell a text given to the callback
    // from one stored in the value.
    g_changedText = text;
}

int g_callbackRuns = 0;
// The tests store this function in m_pCbItem as a void pointer. The compiler cannot check the
// signature there, so it must be kept in step with the callback type by hand.
bool CountRun(CExtPopupMenuWnd*, CExtPopupMenuWnd::MENUITEMDATA*)
{
    ++g_callbackRuns;
    return true;
}

class RightToLeftEditMenu : public CExtPopupMenuWnd
{
public:
    bool IsRightToLeft() const override { return true; }
};

// An empty result means either an empty field or no field window at all, so a test that expects
// empty text should first make sure that the field is open.
CString EditText(CWnd* edit)
{
    CString text;
    if (edit != NULL && edit->GetSafeHwnd() != NULL)
        edit->GetWindowText(text);
    return text;
}

// Records the in-place fields the theme is asked to paint.
class FieldRecordingTheme : public CExtPaintManager
{
public:
    // Entries pile up over all paints, those of the open menu on screen included; a test clears
    // the vector right before the paint it wants to look at.
    std::vector<std::pair<CRect, CString>> fields;
    std::vector<int> callbackMarks; // per item: -1 none, else the pressed state
    void PaintMenuItemInPlaceField(CDC& dc, MenuItemPaintRec& rec) override
    {
        callbackMarks.push_back(rec.checkBoxArea ? (int)rec.checkBoxChecked : -1);
        // An item without a field arrives with an empty rectangle and is left out, so the size of
        // the vector is the number of fields painted.
        if (!::IsRectEmpty(&rec.extraRect))
            fields.push_back({CRect(rec.extraRect), rec.ownedText});
        CExtPaintManager::PaintMenuItemInPlaceField(dc, rec);
    }
};

} // namespace

// Opens a three-item menu whose middle item edits m_value. A test sets m_validate and m_changed
// before TrackEditMenu, which copies them into the item; a later change to these members does not
// reach the open menu.
class MenuEditItemTest : public MenuTrackTest
{
protected:
    void SetUp() override
    {
        MenuTrackTest::SetUp();
        ::SetCursorPos(1270, 1010);
        // SendInput delivers keys to the focus window of the foreground thread, so the frame must
        // be visible, in front and focused before anything is typed.
        m_frame->ShowWindow(SW_SHOW);
        m_frame->SetForegroundWindow();
        m_frame->SetFocus();
        // These globals outlive the fixture object, so what an earlier test left in them is
        // dropped here.
        g_changedText.Empty();
        g_callbackRuns = 0;
        PaintTestPump();
    }
    void TearDown() override
    {
        // The flag is static and one test turns it on. Resetting it here also covers a test that
        // left early through a failed ASSERT.
        CExtPopupMenuWnd::g_bItemContextHelp = false;
        ::SetCursorPos(1270, 1010);
        MenuTrackTest::TearDown();
    }
    // Command &1, then "&Name" editing m_value, then Command &2.
    CExtPopupMenuWnd* TrackEditMenu(CExtPopupMenuWnd* menu = NULL)
    {
        if (menu == NULL)
            menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItem(1001);
        CExtCmdIcon none;
        menu->InsertItemWithText(1005, -1, _T("&Name"), NULL, none);
        menu->InsertItem(1002);
        // The edit item has index 1, between 1001 at 0 and 1002 at 2; the tests rely on these
        // positions.
        Item& item = menu->GetItem(1);
        // The item holds the address of the member, so a committed text shows up in m_value
        // without any copying by the test.
        item.m_pInplaceText = &m_value;
        item.m_nInplaceWidth = 80;
        item.m_pCbInplaceValidate = m_validate;
        item.m_pCbInplaceChanged = m_changed;
        // NoDigits casts the cookie back to int*, so this has to stay the address of an int.
        item.m_pInplaceCookie = &m_validations;
        menu->SyncItems();
        // A menu that fails to open is reported as NULL, which the callers catch with an ASSERT
        // before they use it.
        if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300))
            return NULL;
        // Input starts only after the site reports no animating menu.
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        return menu;
    }
    CWnd* Edit(CExtPopupMenuWnd* menu) { return menu->GetItem(1).m_pWndInplace; }
    bool EditShown(CExtPopupMenuWnd* menu)
    {
        CWnd* edit = Edit(menu);
        // Visibility alone is not enough: the field must also hold the keyboard focus of this
        // thread to count as open for typing.
        return edit != NULL && edit->IsWindowVisible() && ::GetFocus() == edit->GetSafeHwnd();
    }

    CString m_value = _T("abc");
    int m_validations = 0;
    CExtPopupMenuWnd::MENUITEMDATA::InplaceValidateFn m_validate = NULL;
    CExtPopupMenuWnd::MENUITEMDATA::InplaceChangedFn m_changed = NULL;
};

TEST_F(MenuEditItemTest, EnterStoresTheTypedTextAndEscapeDiscardsIt)
{
    struct Case
    {
        const char* name;
        bool byClick, withChangeCallback;
        // The keys are typed once the field is open. Letters are virtual key codes without Shift,
        // so 'X' arrives as "x".
        std::vector<WORD> keys;
        CString value, changed;
        bool tracking;
    } cases[] = {
        {"mnemonic, type, enter", false, false, {'X', 'Y', VK_RETURN}, _T("xy"), _T(""), false},
        {"click, type, enter", true, false, {'Q', VK_RETURN}, _T("q"), _T(""), false},
        {"the change callback takes the text", false, true, {'Z', VK_RETURN}, _T("abc"), _T("z"), false},
        {"escape keeps the menu and the value", false, false, {'X', VK_ESCAPE}, _T("abc"), _T(""), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Earlier cases write to the member, the first one leaving "xy", so each case starts again
        // from "abc".
        m_value = _T("abc");
        g_changedText.Empty();
        // With a callback set, Enter hands the text to it and leaves m_value alone: 'Z' puts "z"
        // in g_changedText while the value stays "abc".
        m_changed = c.withChangeCallback ? &RememberChange : NULL;
        CExtPopupMenuWnd* menu = TrackEditMenu();
        ASSERT_NE(nullptr, menu);
        ASSERT_NE(nullptr, Edit(menu));
        // The edit window exists as soon as the menu is open but stays hidden until the item is
        // activated.
        EXPECT_FALSE(Edit(menu)->IsWindowVisible());
        if (c.byClick)
        {
            Item& item = menu->GetItem(1);
            CRect rcItem, rcEdit;
            menu->GetItemRect(1, &rcItem);
            // The click is aimed at the field's own rectangle, worked out from the item's
            // rectangle, and not at the item's centre.
            item.GetInplaceEditRect(&rcEdit, &rcItem, false);
            ClickAt(PartPoint(menu, rcEdit));
        }
        else
            TypeKeys({'N'});
        ASSERT_TRUE(EditShown(menu));
        EXPECT_EQ(CString(_T("abc")), EditText(Edit(menu)));
        TypeKeys(c.keys);
        // Where the menu should stay open the condition holds at once, as there is no close to
        // wait for.
        PumpUntil([&] { return c.tracking || !CExtPopupMenuWnd::IsMenuTracking(); });
        EXPECT_EQ(c.tracking, CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_EQ(c.value, m_value);
        EXPECT_EQ(c.changed, g_changedText);
        // Neither storing nor discarding the text sends the frame a command.
        EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
        if (c.tracking)
        {
            // Escape hands the keys back to the menu with the item still selected.
            EXPECT_EQ(1, menu->GetCurrentIndex());
            EXPECT_FALSE(Edit(menu)->IsWindowVisible());
            // The typed "x" is gone from the hidden field too, so opening it again would start
            // from the stored value.
            EXPECT_EQ(CString(_T("abc")), EditText(Edit(menu)));
            TypeKeys({VK_DOWN});
            EXPECT_EQ(2, menu->GetCurrentIndex());
        }
        // The Escape case leaves its menu open; it has to be closed before the next test or case
        // tracks another one.
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// A fading menu keeps its window for a while after it was closed; the field
// must go at the close, not linger on for keys and focus with the faded menu.
TEST_F(MenuEditItemTest, ClosingAFadingMenuDestroysAndForgetsItsFieldsAtOnce)
{
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        GTEST_SKIP() << "no layered windows";
    CExtPopupMenuWnd* menu = TrackEditMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, Edit(menu));
    // Both handles are taken before the close, because the item's window pointer is NULL
    // afterwards.
    const HWND edit = Edit(menu)->GetSafeHwnd(), self = menu->GetSafeHwnd();
    // The menu was opened without animation, so the fade is set up by hand: a step count and the
    // fade-out flag. The assertion below checks that the two suffice.
    menu->m_nFadeStepCount = 8;
    menu->m_dwTrackFlags |= CExtPopupMenuWnd::kTrackFadeOutChain;
    ASSERT_TRUE(menu->IsFadeOutEnabled());
    menu->DestroyWindow();
    ASSERT_TRUE(::IsWindow(self)) << "the faded window stays";
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(nullptr, Edit(menu));
    CExtPopupMenuWnd::CancelMenuTracking();
    // The fade ends in its own time, so the test pumps until the menu object is no longer live and
    // does not leave it to the next test.
    PumpUntil([&] { return !CExtPopupMenuWnd::IsLiveMenu(menu); });
}

// The menu's keyboard hook forwards key-downs to the edit and eats every key-up.
TEST_F(MenuEditItemTest, TheEditGetsTheKeyDownsButNoKeyUpWhileTheMenuIsOpen)
{
    // A member function of a local class can use only static variables of the enclosing function,
    // so the counters and the former window procedure are static.
    static int downs = 0, ups = 0;
    static WNDPROC next = NULL;
    struct Counter
    {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
        {
            downs += m == WM_KEYDOWN ? 1 : 0;
            ups += m == WM_KEYUP ? 1 : 0;
            // Every message goes on to the edit's former procedure, so the field keeps working
            // while it is watched.
            return ::CallWindowProc(next, h, m, w, l);
        }
    };
    CExtPopupMenuWnd* menu = TrackEditMenu();
    ASSERT_NE(nullptr, menu);
    TypeKeys({'N'});
    ASSERT_TRUE(EditShown(menu));
    const HWND edit = Edit(menu)->GetSafeHwnd();
    // The edit is subclassed only after 'N' has opened it, and the counters are zeroed next, so
    // the mnemonic's own key events are not counted.
    next = (WNDPROC)::SetWindowLongPtr(edit, GWLP_WNDPROC, (LONG_PTR)&Counter::Proc);
    downs = ups = 0;
    TypeKeys({'X', 'Y'});
    // TypeKeys sends a down and an up for both letters: two downs arrive, and neither of the two
    // ups does.
    EXPECT_EQ(2, downs);
    EXPECT_EQ(0, ups);
    EXPECT_EQ(CString(_T("xy")), EditText(Edit(menu)));
    ::SetWindowLongPtr(edit, GWLP_WNDPROC, (LONG_PTR)next);
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
}

TEST_F(MenuEditItemTest, FieldsShowTheValueOrTheListsPreviewAndCallbackItemsTheirMark)
{
    FieldRecordingTheme* theme = new FieldRecordingTheme;
    struct Restore
    {
        CRuntimeClass* old;
        // The paint manager is global. Restoring it in a destructor also works when an ASSERT
        // leaves the test early.
        ~Restore() { g_PaintManagerHolder.InstallPaintManagerByClass(old); }
    } restore{g_PaintManagerHolder.GetPaintManager()->GetRuntimeClass()};
    g_PaintManagerHolder.InstallPaintManager(theme);
    CExtPopupMenuWnd* menu = TrackEditMenu();
    ASSERT_NE(nullptr, menu);
    CRect client, rcItem, rcEdit;
    menu->GetClientRect(&client);
    menu->GetItemRect(1, &rcItem);
    menu->GetItem(1).GetInplaceEditRect(&rcEdit, &rcItem, false);
    PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
    // The menu has already painted itself on the screen through this theme; those records go, so
    // that only the paint into the bitmap counts.
    theme->fields.clear();
    menu->DoPaint(&dib.dc(), false);
    ASSERT_EQ(1u, theme->fields.size()) << "only the edit item has a field";
    // Where the edit window goes; the visible-item rectangle ends one pixel short of it.
    const CRect& got = theme->fields[0].first;
    // The four edges of a RECT lie one after another as LONGs, so indexing from left visits left,
    // top, right and bottom. Each may differ by one pixel.
    for (int edge = 0; edge < 4; ++edge)
        EXPECT_LE(std::abs((&got.left)[edge] - (&rcEdit.left)[edge]), 1) << edge;
    EXPECT_STREQ(_T("abc"), (LPCTSTR)theme->fields[0].second);
    Item& item = menu->GetItem(1);
    item.m_sInplaceDisplay = _T("preview");
    // With this bit set the painted field shows m_sInplaceDisplay in place of the edited value.
    item.m_nState4 |= Item::kInplaceDisplay;
    theme->fields.clear();
    menu->DoPaint(&dib.dc(), false);
    ASSERT_EQ(1u, theme->fields.size());
    EXPECT_STREQ(_T("preview"), (LPCTSTR)theme->fields[0].second);
    // An item with a callback shows its mark, pressed by the item's own state.
    menu->GetItem(2).m_pCbItem = (void*)&CountRun;
    menu->GetItem(2).m_nState3 |= Item::kCallbackPressed;
    theme->callbackMarks.clear();
    menu->DoPaint(&dib.dc(), false);
    // One mark per item in order: the command and the edit item have no callback and give -1, the
    // last has one and is pressed, giving 1.
    EXPECT_EQ((std::vector<int>{-1, -1, 1}), theme->callbackMarks);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuEditItemTest, RefusedTextsDeleteSelectAllAndTheClipboardWorkInTheField)
{
    m_validate = &NoDigits;
    CExtPopupMenuWnd* menu = TrackEditMenu();
    ASSERT_NE(nullptr, menu);
    TypeKeys({'N'});
    ASSERT_TRUE(EditShown(menu));
    // The whole value is selected: typing replaces it; a digit is refused.
    TypeKeys({'H', '1', 'E', 'L', 'L', 'O'});
    // 'H' replaces the selected "abc", the '1' is refused, and the remaining letters follow,
    // giving "hello".
    EXPECT_EQ(CString(_T("hello")), EditText(Edit(menu)));
    EXPECT_GT(m_validations, 0);
    // Delete without a selection takes the character after the caret.
    TypeKeys({VK_HOME, VK_DELETE});
    EXPECT_EQ(CString(_T("ello")), EditText(Edit(menu)));
    // Copies "ello" and then deletes the selection, so the pastes below start from an empty field.
    TypeKeys({'A' | kCtrl, 'C' | kCtrl, VK_DELETE});
    EXPECT_EQ(CString(), EditText(Edit(menu)));
    TypeKeys({'V' | kCtrl, VK_INSERT | kShift});
    // Ctrl+V and Shift+Insert each paste "ello" once.
    EXPECT_EQ(CString(_T("elloello")), EditText(Edit(menu)));
    // A paste the validation refuses leaves the text as it was.
    ASSERT_TRUE(::OpenClipboard(m_frame->m_hWnd));
    ::EmptyClipboard();
    // Room for two digits and the terminating zero that CF_UNICODETEXT needs. The block must be
    // movable, and it belongs to the system once SetClipboardData has taken it, so it is not freed
    // here.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(WCHAR));
    memcpy(::GlobalLock(mem), L"42", 3 * sizeof(WCHAR));
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
    TypeKeys({'V' | kCtrl});
    // The paste is refused as a whole; no part of "42" gets in.
    EXPECT_EQ(CString(_T("elloello")), EditText(Edit(menu)));
    // Cut empties the field; nothing was committed.
    TypeKeys({'A' | kCtrl, 'X' | kCtrl});
    EXPECT_EQ(CString(), EditText(Edit(menu)));
    EXPECT_EQ(CString(_T("abc")), m_value);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // Alt with a key closes the tree from the field.
    TypeKeys({VK_MENU});
    // Closing this way discards the edit: the field was empty by now, yet m_value keeps "abc".
    PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(CString(_T("abc")), m_value);
}

TEST_F(MenuEditItemTest, AReceiverMayMakeItsOwnEditWindowAndRightToLeftMirrorsTheField)
{
    std::unique_ptr<CEdit> own;
    CRect asked;
    // The lambda refers to locals of this test, so it is removed from the frame as soon as the
    // menu is open.
    m_frame->react = [&](UINT msg, WPARAM wParam, LPARAM)
    {
        if (msg != CExtPopupMenuWnd::g_nMsgCreateInplaceEdit)
            return;
        // The request carries a pointer to its data in wParam, and the receiver answers by storing
        // its window through m_ppWnd.
        auto* data = (CExtPopupMenuWnd::INPLACE_EDIT_CREATE_DATA*)wParam;
        asked = data->m_rcEdit;
        own.reset(new CEdit);
        // The edit is a child of the popup and is created without WS_VISIBLE, so it starts hidden
        // like the default field.
        own->Create(WS_CHILD, data->m_rcEdit, data->m_pPopup, 77);
        *data->m_ppWnd = own.get();
    };
    CExtPopupMenuWnd* menu = TrackEditMenu();
    m_frame->react = nullptr;
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(own.get(), Edit(menu));
    EXPECT_EQ(menu->GetSafeHwnd(), ::GetParent(own->GetSafeHwnd()));
    EXPECT_FALSE(asked.IsRectEmpty());
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    // Closing the menu destroyed the window but not the CEdit object, which still belongs to the
    // unique_ptr.
    EXPECT_EQ((HWND)NULL, own->GetSafeHwnd());

    // The default field of a right-to-left menu is mirrored.
    menu = TrackEditMenu(new RightToLeftEditMenu);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, Edit(menu));
    EXPECT_NE(0u, Edit(menu)->GetExStyle() & WS_EX_LAYOUTRTL);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuEditItemTest, ItemCallbacksActInPlaceAndF1AsksForTheItemsHelp)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    menu->GetItem(0).m_pCbItem = (void*)&CountRun;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    // Down selects the first item; Enter runs its callback and leaves the menu open for the click
    // that follows.
    TypeKeys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(1, g_callbackRuns);
    ClickAt(ItemPoint(menu, 0));
    EXPECT_EQ(2, g_callbackRuns);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
    // F1 is no help key while item help is off.
    ::SetCursorPos(1270, 1010);
    TypeKeys({VK_DOWN, VK_F1});
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_TRUE(g_helpRequests.empty());
    CExtPopupMenuWnd::CancelMenuTracking();

    CExtPopupMenuWnd::g_bItemContextHelp = true;
    menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    // Two Downs reach the second item, whose command id 1002 is then expected as the help topic.
    TypeKeys({VK_DOWN, VK_DOWN, VK_F1});
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    ASSERT_EQ(1u, g_helpRequests.size());
    EXPECT_EQ((DWORD_PTR)1002, g_helpRequests[0].first);
    EXPECT_EQ((UINT)HELP_CONTEXT, g_helpRequests[0].second);
    // Gives a command that was posted late the time to arrive before the count is checked for
    // zero.
    PumpFor(50);
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
    // The list is global to the test program, so it is left empty for other tests.
    g_helpRequests.clear();
}
