/*
 * Fills the thumb's rectangle with one colour chosen by the enabled state alone and returns
 * whether it drew; the item state passed in is ignored.
 */
#include "MyExtSliderWnd.h"

IMPLEMENT_DYNAMIC(CMyExtSliderWnd, CExtSliderWnd)

BEGIN_MESSAGE_MAP(CMyExtSliderWnd, CExtSliderWnd)
END_MESSAGE_MAP()

CMyExtSliderWnd::CMyExtSliderWnd() = default;

CMyExtSliderWnd::~CMyExtSliderWnd() = default;

bool CMyExtSliderWnd::PaintThumb(CDC& dc, const CRect& rect, UINT)
{
    if (!dc.RectVisible(&rect) || m_nSliderStyle != STYLE_THEMED || (GetStyle() & TBS_NOTHUMB) != 0)
        return false;
    dc.FillSolidRect(&rect, IsWindowEnabled() ? RGB(255, 0, 0) : RGB(200, 200, 200));
    return true;
}
