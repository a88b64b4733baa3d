// An MDI frame with a strip of the given class over it, and helpers to add
// children, let the strip sync and click its tabs.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtTabMdiWnd.h"
#include "OneNoteMdiTestUtil.h"

namespace tabmdi
{
const UINT kStripId = 0x5A00;

template <class Strip> struct MdiFrame
{
    CMDIFrameWnd* frame = nullptr;
    Strip* strip = nullptr;
    MdiFrame()
    {
        ExtToolkitStartUp();
        frame = new CMDIFrameWnd;
        EXPECT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 700, 500)));
        strip = new Strip;
        EXPECT_TRUE(strip->Create(frame, CRect(0, 0, 0, 0), kStripId,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  __ETWS_ORIENT_TOP | __ETWS_SHOW_BTN_CLOSE));
        // The strip was created with an empty rectangle, so this layout gives it its first real
        // place.
        frame->RecalcLayout();
        PumpFor(30);
    }
    ~MdiFrame()
    {
        // Destroying the frame also destroys the strip's window, and the frame object deletes
        // itself. The strip object does not, so it is deleted here, after pending messages have
        // run.
        frame->DestroyWindow();
        PumpPending();
        delete strip;
    }
    CMDIChildWnd* NewChild(LPCTSTR title)
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        EXPECT_TRUE(
            child->Create(NULL, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
        // Waiting lets timers fire, so tests can read the new tab without calling Settle.
        PumpFor(30);
        return child;
    }
    int Find(CWnd* child) const { return strip->ItemFindByHwnd(child->m_hWnd, -1, true, true); }
    void Settle()
    {
        // Syncs directly instead of waiting for the timer. The layout follows because a sync can
        // change which tabs are visible, and with them the strip.
        strip->SyncMdiItems();
        frame->RecalcLayout();
        PumpFor(30);
    }
    HWND Active() const
    {
        CMDIChildWnd* active = frame->MDIGetActive();
        return active != nullptr ? active->m_hWnd : NULL;
    }
    void Click(CPoint client)
    {
        CPoint screen = client;
        strip->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        // The handlers are called directly with client coordinates. The real cursor is moved first
        // so that code asking for its position agrees with the click.
        strip->OnMouseButton(client, true, 1, 0);
        strip->OnMouseButton(client, false, 1, 0);
        PumpFor(30);
    }
};
} // namespace tabmdi
