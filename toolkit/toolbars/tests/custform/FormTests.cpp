// The customize form opened by the site in customize mode: its one Close
// button, the Toolbars page filled from the site, and both ways of closing
// it ending customize mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizeForm.h"
#include "FormRun.h"
#include "SiteFixture.h"

namespace
{

// Opens the real customize form through RunCustomize and checks its pages from scripts that run
// while the form is modal. A script finds the sheet from its window handle, works the page's
// controls by message as a user would, and closes the form itself, since DoCustomize does not
// return before that. Later tests replace the message box with a function that records the
// question and returns a preset answer. The last test needs no form and works on the frame's
// toolbar list directly.
TEST_F(SiteTest, FormShowsToolbarsAndBothClosesEndCustomizeMode)
{
    pFrame->m_bRealForm = true;
    struct Case
    {
        UINT message;
        WPARAM wParam;
    } closes[] = {{WM_COMMAND, IDCANCEL}, {WM_SYSCOMMAND, SC_CLOSE}};
    for (const Case& c : closes)
    {
        const bool seen = RunCustomize(*this,
                                       [&](HWND form)
                                       {
                                           EXPECT_TRUE(pFrame->IsCustomizeMode());
                                           HWND close = ::GetDlgItem(form, IDCANCEL);
                                           EXPECT_TRUE(::IsWindowVisible(close));
                                           EXPECT_EQ(ChildText(form, IDCANCEL), _T("Close"));
                                           HWND ok = ::GetDlgItem(form, IDOK);
                                           EXPECT_TRUE(ok == NULL || !::IsWindowVisible(ok));
                                           CExtCustomizeForm* sheet =
                                               DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(form));
                                           EXPECT_NE(sheet, nullptr);
                                           if (sheet != nullptr)
                                           {
                                               auto* page =
                                                   DYNAMIC_DOWNCAST(CExtCustomizePageToolbars, sheet->GetPage(0));
                                               EXPECT_NE(page, nullptr);
                                               if (page != nullptr && page->m_hWnd != NULL)
                                               {
                                                   CExtCustomizeToolbarsListBox& bars = page->GetBarList();
                                                   EXPECT_EQ(bars.FindBar(pBar), 0);
                                                   EXPECT_EQ(bars.GetCheck(0), 1);
                                                   // One menu variant: no choice to offer.
                                                   EXPECT_FALSE(page->m_comboShowMenu.IsWindowVisible());
                                                   // The fixture's bar came from resources: reset only.
                                                   EXPECT_FALSE(page->m_btnDelete.IsWindowEnabled());
                                                   EXPECT_TRUE(page->m_btnReset.IsWindowEnabled());
                                               }
                                           }
                                           ::SendMessage(form, c.message, c.wParam, 0);
                                           return true;
                                       });
        EXPECT_TRUE(seen);
        EXPECT_FALSE(pFrame->IsCustomizeMode());
        EXPECT_FALSE(::IsWindow(pFrame->m_hWndForm));
    }
}

// Covers the second page: the category list, the command list that depends on it, and the
// description that follows the selected command.
TEST_F(SiteTest, CommandsPageListsCategoriesAndDescribesCommands)
{
    pFrame->m_bRealForm = true;
    const bool seen = RunCustomize(
        *this,
        [&](HWND form)
        {
            CExtCustomizeForm* sheet = DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(form));
            EXPECT_EQ(sheet->GetPageCount(), 4);
            // MFC creates a page's window when the page is first activated, so without this m_hWnd
            // would still be NULL and the checks below would be skipped.
            sheet->SetActivePage(1);
            auto* page = DYNAMIC_DOWNCAST(CExtCustomizePageCommands, sheet->GetPage(1));
            EXPECT_NE(page, nullptr);
            if (page != nullptr && page->m_hWnd != NULL)
            {
                // Starting with an empty name puts a bar in front of the first category too. The
                // names File and All commands join to |File|All commands|, so a search for a name
                // between bars matches whole names, wherever they stand in the list.
                std::vector<CString> names{CString()};
                for (int i = 0; i < page->m_wndCategories.GetCount(); i++)
                {
                    CString name;
                    page->m_wndCategories.GetText(i, name);
                    names.push_back(name);
                }
                CString all;
                for (const CString& n : names)
                    all += n + _T("|");
                EXPECT_NE(all.Find(_T("|All commands|")), -1) << CStringA(all).GetString();
                EXPECT_NE(all.Find(_T("|New Menu|")), -1) << CStringA(all).GetString();
                // The first category is shown at once, nothing selected.
                EXPECT_GT(page->m_wndCommands.GetCount(), 0);
                // -1 is the list box's answer for no selection.
                EXPECT_EQ(page->m_wndCommands.GetCurSel(), -1);
                // With nothing selected there is no command to move.
                EXPECT_FALSE(page->m_wndCommands.CanMoveCommand());
                // Finds the row by command id and not by text or position. Rows without a node are
                // passed over, and -1 means that the command is not listed.
                const int open = [&]
                {
                    for (int i = 0; i < page->m_wndCommands.GetCount(); i++)
                        if (page->m_wndCommands.GetCmdNode(i) != NULL &&
                            page->m_wndCommands.GetCmdNode(i)->GetCmdID(false) == ID_S_OPEN)
                            return i;
                    return -1;
                }();
                EXPECT_GE(open, 0);
                page->m_wndCommands.SetCurSel(open);
                // SetCurSel called from code sends no LBN_SELCHANGE to the parent, so the
                // notification is sent by hand; without it the description would not be updated.
                page->SendMessage(WM_COMMAND, MAKEWPARAM(CExtCustomizePageCommands::IDC_COMMANDS, LBN_SELCHANGE),
                                  (LPARAM)page->m_wndCommands.m_hWnd);
                EXPECT_EQ(ChildText(page->m_hWnd, CExtCustomizePageCommands::IDC_DESCRIPTION), _T("Opens a trip log"));
            }
            ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    // Fails if the form never opened, in which case none of the checks in the script ran.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(pFrame->IsCustomizeMode());
}

} // namespace

namespace
{

// The questions asked so far, oldest first. It is shared by the whole program, so a test clears it
// before use.
std::vector<CString> g_asked;
// What the next question gets as its answer; a script changes it between clicks.
int g_answer = IDNO;

// Has the form of a message box call but returns at once, so a question cannot block the script.
int AnswerBox(HWND, LPCTSTR text, UINT)
{
    g_asked.push_back(text);
    return g_answer;
}

// Presses Delete twice on a toolbar made at run time: No must leave it in the list and registered,
// Yes must remove it from the list.
TEST_F(SiteTest, DeletingUserToolbarAsksFirst)
{
    CExtToolControlBar* user = pFrame->ToolbarCreate(_T("Trips"), 0);
    ASSERT_NE(user, nullptr);
    pFrame->m_bRealForm = true;
    g_asked.clear();
    // Installed before the form opens and taken out again after it closes, so later tests get the
    // usual message box.
    ExtSetCustomizeMessageBoxForTest(AnswerBox);
    const bool seen =
        RunCustomize(*this,
                     [&](HWND form)
                     {
                         CExtCustomizeForm* sheet =
                             DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(form));
                         auto* page = DYNAMIC_DOWNCAST(CExtCustomizePageToolbars, sheet->GetPage(0));
                         CExtCustomizeToolbarsListBox& bars = page->GetBarList();
                         // Kept for the comparison after the refused delete, which must not move
                         // the bar in the list either.
                         const int index = bars.FindBar(user);
                         EXPECT_GE(index, 0);
                         bars.SetCurSel(index);
                         // The buttons follow this notification, which setting the selection from
                         // code does not send.
                         page->SendMessage(WM_COMMAND, MAKEWPARAM(CExtCustomizePageToolbars::IDC_LIST, LBN_SELCHANGE),
                                           (LPARAM)bars.m_hWnd);
                         // The reverse of the fixture's own bar: one created by the user can be
                         // deleted but has no original state to return to.
                         EXPECT_TRUE(page->m_btnDelete.IsWindowEnabled());
                         EXPECT_FALSE(page->m_btnReset.IsWindowEnabled());
                         const WPARAM del = MAKEWPARAM(CExtCustomizePageToolbars::IDC_DELETE, BN_CLICKED);
                         g_answer = IDNO;
                         page->SendMessage(WM_COMMAND, del, (LPARAM)page->m_btnDelete.m_hWnd);
                         EXPECT_EQ(bars.FindBar(user), index);
                         EXPECT_TRUE(pFrame->IsBarRegistered(user));
                         g_answer = IDYES;
                         page->SendMessage(WM_COMMAND, del, (LPARAM)page->m_btnDelete.m_hWnd);
                         // The fixture's bar is the one left, and the selection moves to it, so
                         // the page is not left without a selected bar.
                         EXPECT_EQ(bars.GetCount(), 1);
                         EXPECT_EQ(bars.GetCurSel(), 0);
                         ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
                         return true;
                     });
    ExtSetCustomizeMessageBoxForTest(NULL);
    EXPECT_TRUE(seen);
    // One question for each click. This is an ASSERT because the next line reads the first
    // element, which an empty list does not have.
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[0], _T("Are you sure you want to delete the 'Trips' toolbar?"));
}

// The check mark has to follow the bar's visibility even when the change comes from the frame and
// not from a click in the list.
TEST_F(SiteTest, TheToolbarsPageFollowsABarShownOrHiddenOutsideTheForm)
{
    pFrame->m_bRealForm = true;
    const bool seen = RunCustomize(
        *this,
        [&](HWND form)
        {
            CExtCustomizeForm* sheet = DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(form));
            auto* page = sheet != nullptr ? DYNAMIC_DOWNCAST(CExtCustomizePageToolbars, sheet->GetPage(0)) : nullptr;
            EXPECT_NE(page, nullptr);
            if (page != nullptr && page->m_hWnd != NULL)
            {
                CExtCustomizeToolbarsListBox& bars = page->GetBarList();
                // The bar starts out visible. Without this the later 0 could simply be the state
                // it began with.
                EXPECT_EQ(bars.GetCheck(0), 1);
                // The last argument turns off MFC's delayed showing, so the bar changes state
                // within the call.
                pFrame->ShowControlBar(pBar, FALSE, FALSE);
                // Runs the messages still waiting, so an update of the page that comes by message
                // has arrived before the check.
                PumpPending();
                EXPECT_EQ(bars.GetCheck(0), 0);
                // Shown again, which tests the other direction and leaves the bar as the fixture
                // made it.
                pFrame->ShowControlBar(pBar, TRUE, FALSE);
                PumpPending();
                EXPECT_EQ(bars.GetCheck(0), 1);
            }
            ::SendMessage(form, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    EXPECT_TRUE(seen);
}

// Separates two kinds of clean-up: resetting the state drops the remembered bar but keeps the
// registrations, and deleting the infos removes those as well.
TEST_F(SiteTest, ResettingTheStateForgetsTheResetBarAndDeletingInfosUnregistersTheBars)
{
    pFrame->SetResetBar(pBar);
    // Proves that the bar was remembered, so the null result after the reset means something.
    ASSERT_EQ(pBar, pFrame->GetResetBar());
    pFrame->ResetState();
    EXPECT_EQ(nullptr, pFrame->GetResetBar());
    EXPECT_TRUE(pFrame->IsBarRegistered(pBar)); // the bars themselves stay
    pFrame->DeleteToolbarInfos();
    EXPECT_FALSE(pFrame->IsBarRegistered(pBar));
    // Looking up a bar that is no longer registered yields nothing, in step with IsBarRegistered.
    EXPECT_FALSE(pFrame->GetToolbarInfo(pBar));
}
} // namespace
