// The resizable wizard: delayed initialisation, buttons and separator
// anchored to the bottom, pages taking each other's place, Ctrl+Tab at the
// ends, and maximising to the work area.
#include "ExtResizablePage.h"
#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (!AfxGetThread()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

CRect ChildRect(HWND parent, HWND child)
{
    CRect rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(NULL, parent, (LPPOINT)&rc, 2);
    return rc;
}

std::function<void(CExtResizablePropertySheet&)> g_body;
CExtResizablePropertySheet* g_sheet;

// Runs body inside the wizard's modal loop once its delayed set-up is done.
void RunWizard(const std::function<void(CExtResizablePropertySheet&)>& body)
{
    CExtResizablePropertyPage one(IDD_PAGE_TWO), two(IDD_PAGE_TWO), three(IDD_PAGE_THREE);
    CExtResizablePropertySheet sheet(_T("Wizard"));
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.SetWizardMode();
    g_body = body;
    g_sheet = &sheet;
    ::SetTimer(NULL, 0, 50,
               [](HWND, UINT, UINT_PTR id, DWORD)
               {
                   ::KillTimer(NULL, id);
                   for (int i = 0; i < 100 && !g_sheet->IsDelayedInitDone(); ++i)
                   {
                       Pump();
                       ::Sleep(10);
                   }
                   EXPECT_TRUE(g_sheet->IsDelayedInitDone());
                   g_body(*g_sheet);
                   g_sheet->PressButton(PSBTN_CANCEL);
               });
    sheet.DoModal();
}

void SetKeys(bool ctrl, bool shift)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST(ResizableWizard, ButtonsKeepTheirSizeInTheCornerAndTheBottomLineStretches)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            std::map<HWND, CRect> before;
            HWND line = NULL;
            for (HWND c = ::GetWindow(sheet.m_hWnd, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
            {
                TCHAR cls[32] = {};
                ::GetClassName(c, cls, 32);
                if (_tcsicmp(cls, _T("button")) == 0 || _tcsicmp(cls, _T("static")) == 0)
                    before[c] = ChildRect(sheet.m_hWnd, c);
                if (_tcsicmp(cls, _T("static")) == 0 && line == NULL)
                    line = c;
            }
            ASSERT_GE(before.size(), 4u);
            CRect window;
            sheet.GetWindowRect(&window);
            sheet.SetWindowPos(NULL, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
            Pump();
            for (auto& entry : before)
            {
                CRect now = ChildRect(sheet.m_hWnd, entry.first);
                TCHAR cls[32] = {};
                ::GetClassName(entry.first, cls, 32);
                if (_tcsicmp(cls, _T("button")) == 0)
                {
                    CRect moved = entry.second;
                    moved.OffsetRect(60, 40);
                    EXPECT_EQ(moved, now) << ::GetDlgCtrlID(entry.first);
                }
            }
            if (line != NULL)
            {
                CRect now = ChildRect(sheet.m_hWnd, line);
                EXPECT_EQ(before[line].Width() + 60, now.Width());
                EXPECT_EQ(before[line].top + 40, now.top);
            }
            // The next page takes the place of the previous one.
            CRect first = ChildRect(sheet.m_hWnd, sheet.GetActivePage()->m_hWnd);
            sheet.PressButton(PSBTN_NEXT);
            Pump();
            ASSERT_EQ(1, sheet.GetActiveIndex());
            EXPECT_EQ(first, ChildRect(sheet.m_hWnd, sheet.GetActivePage()->m_hWnd));
        });
}

TEST(ResizableWizard, CtrlTabStepsThroughThePagesAndStopsAtTheEnds)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            sheet.GetActivePage()->GetDlgItem(IDC_EDIT)->SetFocus();
            struct Case
            {
                bool shift;
                int expected;
            } cases[] = {{true, 0}, {false, 1}, {false, 2}, {false, 2}, {true, 1}};
            for (const Case& c : cases)
            {
                SetKeys(true, c.shift);
                if (::GetFocus() == NULL || !::IsChild(sheet.m_hWnd, ::GetFocus()))
                    sheet.SetFocus();
                MSG msg = {::GetFocus(), WM_KEYDOWN, VK_TAB, 0};
                EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
                Pump();
                EXPECT_EQ(c.expected, sheet.GetActiveIndex()) << c.shift;
            }
            SetKeys(false, false);
        });
}

TEST(ResizableWizard, MaximisingFillsTheWorkArea)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            MONITORINFO info = {sizeof(info)};
            ::GetMonitorInfo(::MonitorFromWindow(sheet.m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
            MINMAXINFO mm = {};
            sheet.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mm);
            EXPECT_EQ(CPoint(info.rcWork.left, info.rcWork.top), CPoint(mm.ptMaxPosition));
            EXPECT_EQ(CSize(info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top),
                      CSize(mm.ptMaxSize.x, mm.ptMaxSize.y));
            sheet.ShowWindow(SW_MAXIMIZE);
            Pump();
            CRect window;
            sheet.GetWindowRect(&window);
            EXPECT_EQ(CRect(info.rcWork), window);
            sheet.ShowWindow(SW_RESTORE);
        });
}

} // namespace
