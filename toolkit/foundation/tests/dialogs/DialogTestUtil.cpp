#include "DialogTestUtil.h"

#include "ExtResizablePage.h"

#include <gtest/gtest.h>

void PumpDialogs()
{
    for (int round = 0; round < 3; ++round)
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
        ::Sleep(20);
    }
}

namespace
{
std::function<void(CExtResizablePropertySheet&)> g_body;
CExtResizablePropertySheet* g_sheet;
} // namespace

void RunSheet(CExtResizablePropertySheet& sheet, const std::function<void(CExtResizablePropertySheet&)>& body)
{
    g_body = body;
    g_sheet = &sheet;
    ::SetTimer(NULL, 0, 50,
               [](HWND, UINT, UINT_PTR id, DWORD)
               {
                   ::KillTimer(NULL, id);
                   for (int i = 0; i < 50 && !g_sheet->IsDelayedInitDone(); ++i)
                       PumpDialogs();
                   EXPECT_TRUE(g_sheet->IsDelayedInitDone());
                   g_body(*g_sheet);
                   g_sheet->PressButton(PSBTN_CANCEL);
               });
    sheet.DoModal();
}
