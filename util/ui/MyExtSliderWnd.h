// The application's slider: the themed trackbar with its thumb drawn as one
// solid block (red when enabled, light grey when disabled), whatever the
// theme, focus or hover.
#pragma once

#include "ExtSliderWnd.h"

class CMyExtSliderWnd : public CExtSliderWnd
{
    DECLARE_DYNAMIC(CMyExtSliderWnd)
public:
    CMyExtSliderWnd();
    ~CMyExtSliderWnd() override;

    // False (nothing drawn) when the rectangle is not visible, the slider is
    // not in the themed style or has no thumb.
    bool PaintThumb(CDC& dc, const CRect& rect, UINT itemState) override;

protected:
    DECLARE_MESSAGE_MAP()
};
