// The month calendar's background, border, month header bands, the line
// above its buttons and its "Today" and "None" buttons. Office 2003 (and so
// the Office 2007 looks) draws the border and the header bands flatter.
#include "PaintManager.h"

#include "PaintPartsDraw.h"

using namespace zvpaint;

// Draws a month calendar in separate pieces, each with its own rectangle from the caller. Most
// pieces return early when their rectangle lies outside what the DC can show, and take their
// colours from GetColor with the source object, so a control can influence them. The background
// must come before the other pieces, because it fills the whole client area. The Office 2003
// versions replace only the frame and the month header, and hand both back to the XP class in high
// contrast.
auto CExtPaintManager::PaintDatePickerClientArea(CDC& dc, const RECT& clientRect, const RECT& monthAreaRect,
                                                 CObject* source, LPARAM param) -> void
{
    (void)param;
    if (!IsVisibleIn(dc, clientRect))
        return;
    // The source may be NULL or some other CObject. The runtime check makes the cast valid, and
    // without a window the plain fill below is used.
    CWnd* wnd = (source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd))) ? static_cast<CWnd*>(source) : NULL;
    bool painted = false;
    if (wnd != NULL && wnd->GetSafeHwnd() != NULL && IsInheritedBackgroundEnabled(wnd, 0))
    {
        // The clip region shrinks only for this paint.
        const int saved = dc.SaveDC();
        ExcludeChildAreas(dc.GetSafeHdc(), wnd->GetSafeHwnd(), ExcludeChildFilterPaintThrough);
        painted = PaintBarAreaBackground(true, dc, wnd);
        // The clip is restored before the fills, so the areas cut out for child windows do not
        // limit them.
        dc.RestoreDC(saved);
    }
    // This fallback also runs when PaintBarAreaBackground reports that it painted nothing, so the
    // client area does not keep old pixels.
    if (!painted)
        FillColor(dc, clientRect, GetColor(1000, source));
    FillColor(dc, monthAreaRect, GetColor(COLOR_WINDOW, source));
}

// Draws four nested rings from the outside in, each row of the table giving the two colours of one
// ring. The rectangle shrinks by one pixel after each ring, so 0..100 ends as 4..96.
auto CExtPaintManager::PaintDatePickerFrame(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    const COLORREF face = GetColor(COLOR_BTNFACE, source, param), shadow = GetColor(COLOR_BTNSHADOW, source, param);
    const COLORREF frames[4][2] = {{face, GetColor(COLOR_3DDKSHADOW, source, param)},
                                   {RGB(255, 255, 255), shadow},
                                   {face, face},
                                   {shadow, RGB(255, 255, 255)}};
    RECT r = rect;
    for (const auto& f : frames)
    {
        Frame3d(dc, r, f[0], f[1]);
        ::InflateRect(&r, -1, -1);
    }
}

auto CExtPaintManager::PaintDatePickerButtonRowSeparator(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
    -> void
{
    (void)source, (void)param;
    if (IsVisibleIn(dc, rect))
        FillColor(dc, rect, ::GetSysColor(COLOR_BTNSHADOW));
}

auto CExtPaintManager::PaintDatePickerMonthHeader(int monthColumn, int monthRow, CDC& dc, int year, int month,
                                                  const RECT& headerRect, const RECT& headerFillRect,
                                                  const RECT& captionRect, const RECT& previousArrowRect,
                                                  const RECT& nextArrowRect, CObject* source, LPARAM param) -> void
{
    (void)monthColumn, (void)monthRow, (void)year, (void)month, (void)captionRect, (void)previousArrowRect,
        (void)nextArrowRect;
    // The frame is drawn first and the band after it, so where the two rectangles overlap the
    // band's colour wins.
    Frame3d(dc, headerRect, RGB(255, 255, 255), GetColor(COLOR_BTNSHADOW, source, param));
    FillColor(dc, headerFillRect, GetColor(1000, source, param));
}

auto CExtPaintManager::PaintDatePickerPushButton(CDC& dc, const RECT& rect, LONG buttonNumber, const wchar_t* caption,
                                                 bool flat, bool drawBorder, bool pushed, bool hover, HFONT font,
                                                 CObject* source, LPARAM param) -> int
{
    (void)buttonNumber, (void)param;
    // The result 0 tells the caller that nothing was drawn because the button is out of view.
    if (!IsVisibleIn(dc, rect))
        return 0;
    PushButtonPaintRec rec(source, true, rect, caption, NULL, flat, hover, pushed, false, true, drawBorder, false,
                           false, 9, font, false, 0, false);
    PaintPushButton(dc, rec);
    // The push-button painter answers nothing; a painted button counts as 1.
    return 1;
}

// One ring in the shadow colour replaces the four rings. The high contrast case leaves before the
// visibility test, which the called method makes itself.
auto CExtPaintManagerOffice2003::PaintDatePickerFrame(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintDatePickerFrame(dc, rect, source, param);
    if (IsVisibleIn(dc, rect))
        FrameColor(dc, rect, GetColor(COLOR_BTNSHADOW, source, param));
}

auto CExtPaintManagerOffice2003::PaintDatePickerMonthHeader(int monthColumn, int monthRow, CDC& dc, int year, int month,
                                                            const RECT& headerRect, const RECT& headerFillRect,
                                                            const RECT& captionRect, const RECT& previousArrowRect,
                                                            const RECT& nextArrowRect, CObject* source, LPARAM param)
    -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintDatePickerMonthHeader(monthColumn, monthRow, dc, year, month, headerRect,
                                                              headerFillRect, captionRect, previousArrowRect,
                                                              nextArrowRect, source, param);
    // The 3D edge is left out, so headerRect matters only on the high contrast path.
    FillColor(dc, headerFillRect, GetColor(1000, source, param));
}
