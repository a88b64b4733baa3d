// Small helpers of the navigator, grid, scroll bar, tab and date picker
// drawing: fills and frames that leave the DC's colours as they were, the
// visibility test every operation starts with, and the bold "Arial" caption
// font made from the icon-title font. Internal to toolkit/paint.
#pragma once

#include "PaintManager.h"

#include <algorithm>

namespace zvpaint
{

// The flat filled sort arrow (up when ascending; turned by 90 degrees) in one colour.
void PaintFlatSortArrow(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool turned, bool ascending, COLORREF color);

inline bool IsVisibleIn(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && ::RectVisible(dc.GetSafeHdc(), &r);
}

// A brush fill: unlike CDC::FillSolidRect it keeps the DC's background colour.
inline void FillColor(CDC& dc, const RECT& r, COLORREF c)
{
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    HBRUSH brush = ::CreateSolidBrush(c);
    ::FillRect(dc.GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

inline void FrameColor(CDC& dc, const RECT& r, COLORREF c)
{
    HBRUSH brush = ::CreateSolidBrush(c);
    ::FrameRect(dc.GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

// Top and left lines in one colour, bottom and right in the other.
inline void Frame3d(CDC& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    FillColor(dc, RECT{r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
    FillColor(dc, RECT{r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
    FillColor(dc, RECT{r.left + w - 1, r.top, r.right, r.bottom}, bottomRight);
    FillColor(dc, RECT{r.left, r.top + h - 1, r.right, r.bottom}, bottomRight);
}

// A one-pixel line from (x1, y1) to (x2, y2) along one axis, end included.
inline void FillLine(CDC& dc, int x1, int y1, int x2, int y2, COLORREF c)
{
    FillColor(dc, RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}, c);
}

// The icon-title font with the face "Arial", the weight and, when not 0,
// the height; deleted with the object.
class CaptionFont
{
public:
    explicit CaptionFont(int weight = FW_BOLD, int height = 0)
    {
        LOGFONT lf = {};
        ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
        lstrcpyn(lf.lfFaceName, _T("Arial"), LF_FACESIZE);
        lf.lfWeight = weight;
        if (height != 0)
            lf.lfHeight = height;
        m_font = ::CreateFontIndirect(&lf);
    }
    ~CaptionFont()
    {
        if (m_font != NULL)
            ::DeleteObject(m_font);
    }
    HFONT Get() const { return m_font; }

private:
    HFONT m_font;
    CaptionFont(const CaptionFont&) = delete;
    void operator=(const CaptionFont&) = delete;
};

} // namespace zvpaint
