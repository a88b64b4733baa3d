// The end of a docking test's frame, shared by the bar and tool bar tests:
// the frame goes with its bars, the pane (its view) is deleted after it.
#pragma once

#include <afxwin.h>

// Destroys the frame when it still has a window, deletes the pane and
// forgets both; the caller pumps what the destruction left.
template <class Frame> void DestroyFrameAndPane(Frame*& frame, CWnd*& pane)
{
    if (frame != nullptr && frame->m_hWnd != NULL)
        frame->DestroyWindow();
    delete pane;
    frame = nullptr;
    pane = nullptr;
}
