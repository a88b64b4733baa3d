// The abort procedure pumps messages between pages: a quit seen there ends the
// job and must still reach the program's own loop with its exit code.
#include <gtest/gtest.h>

#include "ExtPPVW.h"

TEST(PrintAbortProc, QuitSeenBetweenPagesEndsTheJobAndIsPostedAgainWithItsCode)
{
    CExtPPVW_Printable::g_bPrintAbort = false;
    ::PostQuitMessage(7);
    EXPECT_FALSE(CExtPPVW_Printable::PrintAbortProc(NULL, 0));
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}
