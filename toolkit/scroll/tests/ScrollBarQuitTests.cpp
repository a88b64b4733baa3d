// A quit posted while the bar's tracking loop holds the mouse ends the loop
// and reaches the program's own loop with its exit code.
#include <gtest/gtest.h>

#include "ExtScrollBar.h"
#include "InputScript.h"
#include "paint/PaintManager.h"

namespace
{
using namespace zvscrolltest;
using Data = CExtPaintManager::PAINTSCROLLBARDATA;

// Presses at `screen`, posts quit 7 from a timer once the loop runs, and
// returns the code of the quit the outer loop sees (-1: none).
int PressAndQuit(POINT screen)
{
    MouseAt(screen, 0);
    UINT_PTR timer = ::SetTimer(NULL, 0, 150,
                                [](HWND, UINT, UINT_PTR id, DWORD)
                                {
                                    ::KillTimer(NULL, id);
                                    ::PostQuitMessage(7);
                                });
    MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
    int code = -1;
    const DWORD start = ::GetTickCount();
    MSG msg;
    while (code < 0 && ::GetTickCount() - start < 3000)
    {
        while (code < 0 && ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                code = (int)msg.wParam;
            else
                ::DispatchMessage(&msg);
        }
        ::Sleep(5);
    }
    ::KillTimer(NULL, timer);
    MouseAt(screen, MOUSEEVENTF_LEFTUP);
    PumpFor(50);
    return code;
}
} // namespace

TEST(ScrollBarQuit, QuitWhileTrackingReachesTheOuterLoopWithItsCode)
{
    const struct
    {
        const char* what;
        int part;
    } cases[] = {
        {"arrow", Data::kSecondButton},
        {"page area", Data::kPageAfter},
        {"thumb", Data::kThumb},
    };
    for (const auto& c : cases)
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_DBLCLKS), _T("bars"), WS_POPUP | WS_VISIBLE,
                                    100, 100, 400, 100, NULL, NULL));
        CExtScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 340, 20), &parent, 1));
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
        bar.SetScrollInfo(&si, TRUE);
        parent.SetForegroundWindow();
        parent.UpdateWindow();
        Data data(&bar);
        POINT p = CRect(data.GetAreaRect(c.part)).CenterPoint();
        bar.ClientToScreen(&p);
        EXPECT_EQ(7, PressAndQuit(p)) << c.what;
        parent.DestroyWindow();
    }
}
