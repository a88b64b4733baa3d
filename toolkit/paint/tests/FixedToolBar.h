// A real tool bar of a fixed size for the drawing tests: no buttons, so
// its layout answers the size it was made with, docked or floating.
#pragma once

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
