// The customize form's four pages: which pages the flags give, the Options
// page's groups, the Keyboard page's keys reaching the frame, and the
// Toolbars page's rename, reset and menu-variant choice.
#include <gtest/gtest.h>

#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizePages.h"
#include "ExtToolControlBar.h"
#include "FormRun.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

namespace
{
typedef CExtCustomizeSite::CCmdKeyInfo Key;
typedef CExtCustomizePageParms Parms;

// Answers the Reset All question without opening a box that would wait for a user.
int AnswerYes(HWND, LPCTSTR, UINT)
{
    return IDYES;
}

// Asks by control id, so it also works for controls the page has no member for.
bool Enabled(CWnd* page, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)) != FALSE;
}

// Selects the command in the page's command list (and notifies the page).
template <class Page> bool SelectCommand(Page* page, UINT id)
{
    // Separators have no node and are passed over. The result is false when the current category
    // does not list the command, and then the selection stays as it was.
    for (int i = 0; i < page->m_wndCommands.GetCount(); i++)
        if (page->m_wndCommands.GetCmdNode(i) != NULL && page->m_wndCommands.GetCmdNode(i)->GetCmdID(false) == id)
        {
            // SetCurSel sends no notification when called from code, so the page is told by hand;
            // otherwise it would go on showing the previous command's keys.
            page->m_wndCommands.SetCurSel(i);
            Notify(page, Page::IDC_COMMANDS, LBN_SELCHANGE);
            return true;
        }
    return false;
}

void SelectAllCommands(CExtCustomizePageKeyboard* page)
{
    // A failed assertion leaves only this helper, not the test that called it, which then goes on
    // with the category that was selected before.
    const int index = page->m_comboCategory.FindStringExact(-1, _T("All commands"));
    ASSERT_GE(index, 0);
    page->m_comboCategory.SetCurSel(index);
    Notify(page, CExtCustomizePageKeyboard::IDC_CATEGORY, CBN_SELENDOK);
}

// Puts a key into the edit control as if it had been typed, then refreshes the page so that the
// Assign button and the key's present owner match it.
void SetNewKey(CExtCustomizePageKeyboard* page, const Key& key)
{
    ACCEL accel = key.ToAccel();
    page->m_wndNewKey.SetAccel(&accel);
    page->UpdateButtons();
}

TEST_F(SiteTest, FormMakesFourPagesInOrderAndOptionsFollowTheFlags)
{
    pFrame->m_bRealForm = true;
    // The flag is static and shared by all tool bars, so it is saved here and put back after the
    // form closes, or the change would reach later tests.
    const bool savedTips = CExtToolControlBar::g_bShowScreenTips;
    CExtToolControlBar::g_bShowScreenTips = true;
    const bool seen =
        RunCustomize(*this,
                     [&](HWND form)
                     {
                         CExtCustomizeForm* sheet = FormOf(form);
                         EXPECT_EQ(sheet->GetPageCount(), 4);
                         CRuntimeClass* order[] = {
                             RUNTIME_CLASS(CExtCustomizePageToolbars), RUNTIME_CLASS(CExtCustomizePageCommands),
                             RUNTIME_CLASS(CExtCustomizePageKeyboard), RUNTIME_CLASS(CExtCustomizePageParms)};
                         // The loop also stops at the real page count, because the failed
                         // expectation above would not end the callback and GetPage could be asked
                         // for a page that is not there.
                         for (int i = 0; i < 4 && i < sheet->GetPageCount(); i++)
                             EXPECT_TRUE(sheet->GetPage(i)->IsKindOf(order[i])) << i;
                         Parms* parms = ActivatePage<Parms>(form);
                         // ASSERT macros return void and cannot be used in a callback that returns
                         // bool. A missing page is therefore reported with EXPECT, and the
                         // callback then closes the form and returns by itself.
                         EXPECT_NE(parms, nullptr);
                         if (parms == nullptr)
                             return ::SendMessage(form, WM_COMMAND, IDCANCEL, 0), true;
                         // 0x40: the personalized-menu group is off; 0x80 clear: the other group works.
                         for (int id : {Parms::IDC_FULL_MENUS, Parms::IDC_EXPAND_DELAY, Parms::IDC_HIGHLIGHT_RARE,
                                        Parms::IDC_ANIMATE_EXPAND, Parms::IDC_SHADOWS, Parms::IDC_RESET_USAGE})
                             EXPECT_FALSE(Enabled(parms, id)) << id;
                         for (int id : {Parms::IDC_LARGE_MENU_ICONS, Parms::IDC_LARGE_BAR_ICONS, Parms::IDC_MENU_TIPS,
                                        Parms::IDC_BAR_TIPS, Parms::IDC_TIP_KEYS, Parms::IDC_ANIMATION})
                             EXPECT_TRUE(Enabled(parms, id)) << id;
                         EXPECT_EQ(ChildText(parms->m_hWnd, Parms::IDC_BAR_TIPS), _T("Show screen tips on toolbars"));
                         EXPECT_EQ(parms->m_comboAnimation.GetCount(), 11);
                         // Tips off on tool bars: their shortcut keys cannot show either.
                         parms->CheckDlgButton(Parms::IDC_BAR_TIPS, BST_UNCHECKED);
                         // CheckDlgButton changes only the box's look; the click notification is
                         // what makes the page act on it.
                         Notify(parms, Parms::IDC_BAR_TIPS, BN_CLICKED);
                         // The option takes effect at the click, while the form is still open, and
                         // does not wait for the form to be confirmed.
                         EXPECT_FALSE(CExtToolControlBar::g_bShowScreenTips);
                         EXPECT_FALSE(Enabled(parms, Parms::IDC_TIP_KEYS));
                         ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                         return true;
                     });
    CExtToolControlBar::g_bShowScreenTips = savedTips;
    EXPECT_TRUE(seen);
    EXPECT_FALSE(pFrame->IsCustomizeMode());
}

TEST_F(SiteTest, RightToLeftLanguageLaysTheFormOutFromTheRight)
{
    pFrame->m_bRealForm = true;
    // The call returns the earlier override, which goes back once the form is closed so that other
    // tests keep their layout.
    const int previous = g_ResourceManagerHolder->SetLayoutOverride(1);
    LONG_PTR exStyle = 0;
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     // The style has to be read while the window exists. The variable starts at 0,
                     // so the check at the end also fails if the callback never ran.
                     exStyle = ::GetWindowLongPtr(form, GWL_EXSTYLE);
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
    g_ResourceManagerHolder->SetLayoutOverride(previous);
    EXPECT_NE(exStyle & WS_EX_LAYOUTRTL, 0);
}

// Follows one key through the whole path: the page shows its owner, Assign moves it to Zoom, the
// menu variant's table answers with Zoom, and a real key press in the frame runs Zoom.
TEST_F(SiteTest, KeyboardPageMovesAKeyAndTheFrameRunsTheNewCommand)
{
    pFrame->m_bRealForm = true;
    CExtCustomizeSite::MENU_INFO* variant = pFrame->MenuInfoGetDefault();
    const Key ctrlO(true, true, false, false, 'O'), f5(true, false, false, false, VK_F5);
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     auto* page = ActivatePage<CExtCustomizePageKeyboard>(form);
                     EXPECT_NE(page, nullptr);
                     if (page == nullptr)
                         return ::SendMessage(form, WM_COMMAND, IDCANCEL, 0), true;
                     // One variant: nothing to choose, but Reset All works on it.
                     EXPECT_FALSE(page->m_comboVariant.IsWindowVisible());
                     EXPECT_TRUE(page->m_btnResetAll.IsWindowEnabled());
                     SelectAllCommands(page);
                     EXPECT_TRUE(SelectCommand(page, ID_S_ZOOM));
                     // Zoom starts with F5 alone. Assign stays disabled until a new key has been
                     // entered.
                     EXPECT_EQ(page->m_wndKeys.GetCount(), 1);
                     EXPECT_EQ(ChildText(page->m_hWnd, CExtCustomizePageKeyboard::IDC_DESCRIPTION), _T("Zooms"));
                     EXPECT_FALSE(page->m_btnAssign.IsWindowEnabled());
                     // Ctrl+O belongs to Open: the page says so before moving it.
                     SetNewKey(page, ctrlO);
                     EXPECT_TRUE(page->m_btnAssign.IsWindowEnabled());
                     // The owner text is the command's menu text with its ampersand, then its
                     // description in brackets on a second line.
                     EXPECT_EQ(ChildText(page->m_hWnd, CExtCustomizePageKeyboard::IDC_SHORTCUT_OWNER),
                               _T("&Open\r\n(Opens a trip log)"));
                     Notify(page, CExtCustomizePageKeyboard::IDC_ASSIGN, BN_CLICKED);
                     // The new key goes after F5, at index 1, and becomes the selected one.
                     EXPECT_EQ(page->m_wndKeys.GetCount(), 2);
                     EXPECT_EQ(page->m_wndKeys.GetCurSel(), 1);
                     // The lookup gives one command for a key, so from here on Ctrl+O belongs to
                     // Zoom and no longer to Open.
                     EXPECT_EQ(variant->GetCmdByKey(ctrlO), (UINT)ID_S_ZOOM);
                     // Remove F5, the first key.
                     page->m_wndKeys.SetCurSel(0);
                     Notify(page, CExtCustomizePageKeyboard::IDC_KEYS, LBN_SELCHANGE);
                     EXPECT_TRUE(page->m_btnRemove.IsWindowEnabled());
                     Notify(page, CExtCustomizePageKeyboard::IDC_REMOVE, BN_CLICKED);
                     EXPECT_EQ(page->m_wndKeys.GetCount(), 1);
                     // A key that no command owns gives 0. Ctrl+O is the one key Zoom has left.
                     EXPECT_EQ(variant->GetCmdByKey(f5), 0u);
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
    // The key press below has to reach the frame in its normal state, so the test stops here if
    // customizing has not ended.
    ASSERT_FALSE(pFrame->IsCustomizeMode());
    // Keyboard input goes to the window with the focus, so the frame is shown, brought to the
    // front and focused before the chord is sent.
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    pFrame->SetFocus();
    PumpPending();
    SendKeyChord(VK_CONTROL, 'O');
    // Comparing the whole list proves that Zoom ran exactly once and that Open, the former owner
    // of Ctrl+O, did not run as well.
    EXPECT_EQ(pFrame->m_commands, std::vector<UINT>{ID_S_ZOOM});
}

TEST_F(SiteTest, KeyboardResetAllAsksAndRestoresTheKeys)
{
    pFrame->m_bRealForm = true;
    CExtCustomizeSite::MENU_INFO* variant = pFrame->MenuInfoGetDefault();
    const Key ctrlO(true, true, false, false, 'O');
    // Installed before the form opens, because Reset All asks first and does its work only after
    // the answer.
    ExtSetCustomizeMessageBoxForTest(AnswerYes);
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     auto* page = ActivatePage<CExtCustomizePageKeyboard>(form);
                     if (page != nullptr)
                     {
                         SelectAllCommands(page);
                         // Save begins with Ctrl+S and gets Ctrl+O as a second key. The reset
                         // gives Ctrl+O back to Open and leaves Save with one.
                         SelectCommand(page, ID_S_SAVE);
                         SetNewKey(page, ctrlO);
                         Notify(page, CExtCustomizePageKeyboard::IDC_ASSIGN, BN_CLICKED);
                         EXPECT_EQ(variant->GetCmdByKey(ctrlO), (UINT)ID_S_SAVE);
                         Notify(page, CExtCustomizePageKeyboard::IDC_RESET_ALL, BN_CLICKED);
                         // The reset changes the variant's table at once, and the page's key list
                         // is refreshed for the command still selected.
                         EXPECT_EQ(variant->GetCmdByKey(ctrlO), (UINT)ID_S_OPEN);
                         EXPECT_EQ(page->m_wndKeys.GetCount(), 1); // Ctrl+S only
                     }
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
    // NULL brings back the normal message box for the tests that follow.
    ExtSetCustomizeMessageBoxForTest(NULL);
}

TEST_F(SiteTest, RenameShowsTheNameWithoutAmpersandButTheSiteGetsItAsTyped)
{
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Trips"), 0);
    ASSERT_NE(user, nullptr);
    pFrame->m_bRealForm = true;
    CString listed;
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     auto* page = ActivatePage<CExtCustomizePageToolbars>(form);
                     CExtCustomizeToolbarsListBox& bars = page->GetBarList();
                     const int index = bars.FindBar(user);
                     bars.SetCurSel(index);
                     Notify(page, CExtCustomizePageToolbars::IDC_LIST, LBN_SELCHANGE);
                     // The answer is arranged before Rename is clicked: the click opens a modal
                     // dialog and does not return until that dialog has closed.
                     AnswerDialog(_T("Rename Toolbar"),
                                  [](HWND dialog)
                                  {
                                      ::SetDlgItemText(dialog, CExtCustomizeDlgToolbarName::IDC_NAME,
                                                       _T(" Day &Trips "));
                                      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
                                  });
                     Notify(page, CExtCustomizePageToolbars::IDC_RENAME, BN_CLICKED);
                     // The bar is looked up again instead of using the old index, since a renamed
                     // entry may stand elsewhere in the list. The selection has to stay with the
                     // bar.
                     bars.GetText(bars.FindBar(user), listed);
                     EXPECT_EQ(bars.GetCurSel(), bars.FindBar(user));
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
    CString name;
    // Read after the form was cancelled, so this also shows that a rename is not undone by Cancel.
    // The site's name loses its edge spaces but keeps the ampersand that the list leaves out.
    EXPECT_TRUE(pFrame->GetToolbarInfo(user, NULL, NULL, &name));
    EXPECT_EQ(listed, _T("Day Trips"));
    EXPECT_EQ(name, _T("Day &Trips"));
}

TEST_F(SiteTest, ResetAsksTheSiteAndRestoresTheBar)
{
    pFrame->m_bRealForm = true;
    const int buttons = pBar->GetButtonsCount();
    // Removing Zoom takes two buttons away, itself and a separator. A bar of 10 would stay at 8
    // when the site refuses the reset and return to 10 when it agrees.
    struct Case
    {
        bool consent;
        int expected;
    } cases[] = {{false, buttons - 2}, {true, buttons}}; // Zoom goes with its group's separator
    for (const Case& c : cases)
    {
        pFrame->m_bConfirmReset = c.consent;
        RunCustomize(*this,
                     [&](HWND form)
                     {
                         // The button is removed while the form is open, so there is a customized
                         // bar for the reset to restore.
                         pBar->RemoveCustomizedButton(ButtonIndex(ID_S_ZOOM));
                         auto* page = ActivatePage<CExtCustomizePageToolbars>(form);
                         page->GetBarList().SetCurSel(page->GetBarList().FindBar(pBar));
                         Notify(page, CExtCustomizePageToolbars::IDC_LIST, LBN_SELCHANGE);
                         Notify(page, CExtCustomizePageToolbars::IDC_RESET, BN_CLICKED);
                         EXPECT_EQ(pBar->GetButtonsCount(), c.expected) << c.consent;
                         ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                         return true;
                     });
        // After a refused reset the bar still lacks its two buttons. It is restored here, or the
        // next case would start from a changed bar.
        if (!c.consent)
            pFrame->ResetToolbar(pBar);
    }
}

TEST_F(SiteTest, TwoMenuVariantsOfferTheChoiceOnBothPages)
{
    // The second variant is added before the form opens. With just one, the Keyboard page hides
    // its variant box.
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Second"), IDR_SITE_MENU, false));
    pFrame->m_bRealForm = true;
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     auto* keys = ActivatePage<CExtCustomizePageKeyboard>(form);
                     EXPECT_TRUE(keys->m_comboVariant.IsWindowVisible());
                     EXPECT_EQ(keys->m_comboVariant.GetCount(), 2);
                     auto* page = ActivatePage<CExtCustomizePageToolbars>(form);
                     EXPECT_TRUE(page->m_comboShowMenu.IsWindowVisible());
                     EXPECT_TRUE(
                         ::IsWindowVisible(::GetDlgItem(page->m_hWnd, CExtCustomizePageToolbars::IDC_SHOW_MENU_LABEL)));
                     page->m_comboShowMenu.SetCurSel(1);
                     // Selecting in code changes only the box; this notification makes the page
                     // activate the variant, at once and without closing the form.
                     Notify(page, CExtCustomizePageToolbars::IDC_SHOW_MENU, CBN_SELENDOK);
                     EXPECT_NE(pFrame->MenuInfoActiveGet(), nullptr);
                     // A failed EXPECT does not stop the callback, so the pointer is tested again
                     // before its name is read.
                     if (pFrame->MenuInfoActiveGet() != nullptr)
                     {
                         EXPECT_STREQ(pFrame->MenuInfoActiveGet()->GetName(), _T("Second"));
                     }
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
}

TEST_F(SiteTest, AShownVariantThatIsGoneGivesWayToTheActiveOneOnRefresh)
{
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Second"), IDR_SITE_MENU, false));
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Third"), IDR_SITE_MENU, false));
    pFrame->m_bRealForm = true;
    RunCustomize(*this,
                 [&](HWND form)
                 {
                     auto* page = ActivatePage<CExtCustomizePageToolbars>(form);
                     // Variants stand in the order they were added: the default at 0, "Second" at
                     // 1 and "Third" at 2.
                     pFrame->MenuInfoActiveSet(pFrame->MenuInfoGetAt(1));
                     // No notification follows, so the box shows "Third" while "Second" stays the
                     // active variant.
                     page->m_comboShowMenu.SetCurSel(2); // "Third" shown, not chosen
                     // Removes one variant starting at index 2 and returns how many went. The page
                     // still shows the removed name until it is told to refresh.
                     EXPECT_EQ(1, pFrame->MenuInfoRemove(2, 1));
                     page->SendMessage(CExtCustomizeSite::g_nMsgSyncContent, 0, 0);
                     CString shown;
                     // With nothing selected the text stays empty, and the comparison below
                     // reports that instead of asking the box for entry -1.
                     if (page->m_comboShowMenu.GetCurSel() >= 0)
                         page->m_comboShowMenu.GetLBText(page->m_comboShowMenu.GetCurSel(), shown);
                     EXPECT_STREQ(_T("Second"), shown);
                     ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                     return true;
                 });
}

} // namespace
