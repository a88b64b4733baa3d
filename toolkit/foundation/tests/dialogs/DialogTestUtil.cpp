/*
 * Runs a test body from a one-shot timer that fires inside the sheet's modal loop.
 */
#include "DialogTestUtil.h"

#include "ExtResizablePage.h"

#include <gtest/gtest.h>

namespace
{
// Globals carry the arguments because a timer callback must be a captureless lambda.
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
                   // Bounds the wait at 50 pumps, roughly 3 s (50 x 3 rounds x 20 ms).
                   for (int i = 0; i < 50 && !g_sheet->IsDelayedInitDone(); ++i)
                       PumpDialogs();
                   EXPECT_TRUE(g_sheet->IsDelayedInitDone());
                   g_body(*g_sheet);
                   // Ends the modal loop so DoModal can return.
                   g_sheet->PressButton(PSBTN_CANCEL);
               });
    sheet.DoModal();
}
