// The tool-bar name dialog run modally and driven by a timer script: blank
// names are refused with the toolkit's message, edge spaces are dropped.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ExtCustomizeDlgToolbarName.h"
#include "SiteFixture.h"

namespace
{

// Steps still to run, one per timer tick. They are globals because a timer callback gets no
// pointer to the test's data.
std::vector<std::function<void(HWND)>> g_script;
std::vector<CString> g_boxes;
UINT_PTR g_timer = 0;

// Takes the place of the message box and answers at once, so no second modal window holds up the
// script.
int RecordBox(HWND, LPCTSTR text, UINT)
{
    g_boxes.push_back(text);
    return IDOK;
}

HWND FindDialog(LPCTSTR caption)
{
    return ::FindWindow(_T("#32770"), caption);
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_script.empty())
        return;
    // Until the dialog is up the step stays queued and a later tick tries again.
    HWND dialog = FindDialog(_T("New Toolbar"));
    if (dialog == NULL)
        return;
    // The step is copied and taken off the queue before it runs: it may run messages, and a nested
    // tick must not start it twice.
    auto step = g_script.front();
    g_script.erase(g_script.begin());
    step(dialog);
}

void TypeAndConfirm(HWND dialog, LPCTSTR text)
{
    ::SetDlgItemText(dialog, CExtCustomizeDlgToolbarName::IDC_NAME, text);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, IDOK));
}

TEST_F(SiteTest, NewToolbarNameRefusesBlankAndTrimsSpaces)
{
    g_boxes.clear();
    ExtSetCustomizeMessageBoxForTest(RecordBox);
    CString shownAtStart;
    g_script = {
        [&](HWND d)
        {
            CWnd::FromHandle(::GetDlgItem(d, CExtCustomizeDlgToolbarName::IDC_NAME))->GetWindowText(shownAtStart);
            TypeAndConfirm(d, _T("   "));
        },
        [&](HWND d)
        {
            EXPECT_TRUE(::IsWindowVisible(d)); // still open after the refusal
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, CExtCustomizeDlgToolbarName::IDC_NAME));
            TypeAndConfirm(d, _T("  Trip & Log  "));
        },
    };
    // DoModal does not return until the dialog closes, so the timer is started first; the dialog's
    // own message loop delivers its ticks.
    g_timer = ::SetTimer(NULL, 0, 50, RunStep);
    CExtCustomizeDlgToolbarName dlg(CExtCustomizeDlgToolbarName::IDD_NEW, pFrame);
    dlg.m_strToolbarName = _T("Custom 1");
    const INT_PTR result = dlg.DoModal();
    ::KillTimer(NULL, g_timer);
    ExtSetCustomizeMessageBoxForTest(NULL);

    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(g_script.empty());
    EXPECT_EQ(shownAtStart, _T("Custom 1"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], _T("Toolbar name can not be blank. Type a name."));
    // Only the edge spaces go; the ampersand and the spaces around it stay.
    EXPECT_EQ(dlg.m_strToolbarName, _T("Trip & Log"));
}

} // namespace
