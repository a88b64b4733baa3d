// The work area's five colour controls: constructed with the view, never
// given windows, registered with the paint manager only while it lives.
#include <gtest/gtest.h>

#include "ChildView.h"
#include "paint/PaintManager.h"

TEST(WorkArea, HoldsFiveColourControlsThatNeverGetWindows)
{
    const INT_PTR before = g_PaintManagerHolder.GetBridgeCount();
    {
        CChildView view;
        EXPECT_EQ(g_PaintManagerHolder.GetBridgeCount(), before + 5);
        EXPECT_EQ(view.GetSafeHwnd(), (HWND)NULL);
    }
    EXPECT_EQ(g_PaintManagerHolder.GetBridgeCount(), before);
}
