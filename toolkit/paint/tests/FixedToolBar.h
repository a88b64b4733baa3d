// A real tool bar of a fixed size for the drawing tests: no buttons, so
// its layout answers the size it was made with, docked or floating; and a
// frame that docks one.
#pragma once

#include <gtest/gtest.h>

#include "toolbars/ExtToolControlBar.h"

class PaintTestToolBar : public CExtToolControlBar
{
public:
    explicit PaintTestToolBar(CSize size = CSize(200, 33)) : m_size(size) {}
    CSize CalcFixedLayout(BOOL, BOOL) override { return m_size; }
    CSize CalcDynamicLayout(int, DWORD) override { return m_size; }

private:
    CSize m_size;
};

// A 400 x 300 frame that may dock the tool bar, which is made in it but not
// docked yet and goes with the frame's window. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void CreateToolBarFrame(CFrameWnd*& frame, PaintTestToolBar*& toolBar)
{
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(frame));
    toolBar = new PaintTestToolBar;
    toolBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(toolBar->Create(_T("tools"), frame, 0xE800, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    toolBar->EnableDocking(CBRS_ALIGN_ANY);
}
