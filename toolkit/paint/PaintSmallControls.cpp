// Small controls: spin buttons (base, XP, Office 2003 and the Office 2007
// skinned push button) with their Marlett arrows, slider channel and thumb,
// the duration field's buttons, and the navigation-pane metrics of the
// Office 2007 looks.
#include <algorithm>

#include "PaintBaseDraw.h"

using namespace zvpaint;

namespace
{

// An empty rectangle is rejected before the device context is asked; otherwise the answer is
// whether some part of it lies in the clipping region. The slider and duration painters use it to
// leave early.
bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// The frame rule of the XP and Office 2003 spin buttons.
bool SpinFramed(bool down, bool hot, bool flat, bool drawBorder)
{
    // A pressed button keeps its frame unless it is flat with borders off, and hover plays no
    // part. An unpressed flat button needs both hover and `drawBorder`: with flat and `drawBorder`
    // set it has no frame at rest and gains one when hot.
    if (down)
        return !flat || drawBorder;
    return !flat || (hot && drawBorder);
}

} // namespace

// The top and bottom margins are 3 in every case. The aligned side also gets 3, and the opposite
// side gets 2 only when the buddy has scroll bars. Right alignment is tested first, so it wins if
// both flags are set; with neither flag both sides stay 0.
auto CExtPaintManager::GetSpinButtonMargins(bool alignedRight, bool alignedLeft, bool buddyHasScrollBars) -> RECT
{
    RECT m = {0, 3, 0, 3};
    if (alignedRight)
    {
        m.right = 3;
        m.left = buddyHasScrollBars ? 2 : 0;
    }
    else if (alignedLeft)
    {
        m.left = 3;
        m.right = buddyHasScrollBars ? 2 : 0;
    }
    return m;
}

// Draws the arrow as one Marlett character centred in `rect`, over a face the caller has already
// painted, since the text background is transparent. For a horizontal control `up` selects the
// left arrow and its opposite the right one.
auto CExtPaintManager::PaintSpinButtonArrow(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled,
                                            bool pushed, bool hover, bool hotTrack, CObject* source, LPARAM param)
    -> void
{
    const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    // The glyph takes two thirds of the shorter side, but at least 6: a side of 18 gives 12, while
    // a side of 8 rounds to 5 and is raised to 6.
    int points = ::MulDiv(side, 2, 3);
    if (points <= 5)
        points = 6;
    CFont marlett;
    const int dpi = ::GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSX);
    // CreatePointFont takes tenths of a point and scales them by the screen resolution, so the
    // factor 96/dpi cancels that scaling and the arrow keeps its pixel size. With 12 points at 192
    // dpi, 120 becomes 60, which is 16 pixels high, the same as 120 at 96 dpi. If no font can be
    // made, the button stays without an arrow.
    if (!marlett.CreatePointFont(::MulDiv(points * 10, 96, dpi > 0 ? dpi : 96), _T("Marlett")))
        return;
    const TCHAR* glyph = horizontal ? (up ? _T("3") : _T("4")) : (up ? _T("5") : _T("6"));
    // Declared after `marlett`, so this object and the next are destroyed before the font is. A
    // GDI font must not be deleted while it is still selected into a device context.
    FontScope font(dc, (HFONT)marlett.GetSafeHandle());
    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    CRect measured(0, 0, 0, 0);
    // DT_CALCRECT only measures and draws nothing; the size is needed for centring.
    dc.DrawText(glyph, 1, &measured, DT_CALCRECT | DT_SINGLELINE);
    CRect r(rect);
    CRect place(0, 0, measured.Width(), measured.Height());
    place.OffsetRect(r.left + (r.Width() - place.Width()) / 2, r.top + (r.Height() - place.Height()) / 2);
    // A glyph of even width is moved one pixel to the right of the computed centre: 10 wide in a
    // 16 wide button starts at 4, not 3.
    if (measured.Width() % 2 == 0)
        place.OffsetRect(1, 0);
    if (pushed)
    {
        SIZE offset = {};
        GetPushedOffset(offset);
        place.OffsetRect(offset.cx, offset.cy);
    }
    if (enabled)
    {
        // The dark blue needs both `hover` and `hotTrack`; an enabled arrow otherwise has the
        // button text colour.
        dc.SetTextColor((hover && hotTrack) ? RGB(0, 0, 128) : GetColor(COLOR_BTNTEXT, source, param));
        dc.DrawText(glyph, 1, &place, DT_SINGLELINE);
        return;
    }
    // Embossed: the light copy one pixel down and right, then the grey one in place.
    CRect light(place);
    light.OffsetRect(1, 1);
    dc.SetTextColor(GetColor(COLOR_WINDOW, source, param));
    dc.DrawText(glyph, 1, &light, DT_SINGLELINE);
    dc.SetTextColor(GetColor(1017, source, param));
    dc.DrawText(glyph, 1, &place, DT_SINGLELINE);
}

auto CExtPaintManager::PaintSpinButton(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled, bool flat,
                                       bool drawBorder, bool pushed, bool hover, bool hotTrack, CObject* source,
                                       LPARAM param) -> void
{
    // A disabled button ignores hover and press, so it is painted as at rest and its arrow is not
    // shifted.
    const bool hot = hover && enabled, down = pushed && enabled;
    dc.FillSolidRect(&rect, GetColor(COLOR_BTNFACE, source, param));
    CRect r(rect);
    if (down)
    {
        if (!flat || drawBorder)
            dc.Draw3dRect(&r, GetColor(1010, source, param), GetColor(1007, source, param));
    }
    else if (!flat || (hot && drawBorder))
    {
        // Only a raised button under the mouse gets two nested frames; a flat hot one, or a raised
        // one at rest, gets a single frame.
        if (hot && !flat)
        {
            // The two-level frame of a raised classic button.
            dc.Draw3dRect(&r, GetColor(1009, source, param), GetColor(1012, source, param));
            r.DeflateRect(1, 1);
            dc.Draw3dRect(&r, GetColor(1006, source, param), GetColor(1009, source, param));
        }
        else
            dc.Draw3dRect(&r, GetColor(1006, source, param), GetColor(1009, source, param));
    }
    // Passes `rect` and not `r`, which may have been deflated for the inner frame.
    PaintSpinButtonArrow(dc, rect, up, horizontal, enabled, down, hot, hotTrack, source, param);
}

void CExtPaintManagerXP::PaintSpinButton(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled, bool flat,
                                         bool drawBorder, bool pushed, bool hover, bool hotTrack, CObject* source,
                                         LPARAM param)
{
    const bool hot = hover && enabled, down = pushed && enabled;
    COLORREF fill, border;
    // Press outranks hover: the 1001 fill is for hover alone, while a pressed button takes 2003
    // whether or not the mouse is over it. At rest the flat flag picks both fill and border.
    if (!hot && !down)
    {
        fill = flat ? GetColor(1000, source, param) : GetColor(COLOR_BTNFACE, source, param);
        border = flat ? GetColor(2004, source, param) : GetColor(COLOR_BTNSHADOW, source, param);
    }
    else
    {
        fill = (hot && !down) ? GetColor(1001, source, param) : GetColor(2003, source, param);
        border = GetColor(2004, source, param);
    }
    dc.FillSolidRect(&rect, fill);
    if (SpinFramed(down, hot, flat, drawBorder))
        dc.Draw3dRect(&rect, border, border);
    PaintSpinButtonArrow(dc, rect, up, horizontal, enabled, down, hot, hotTrack, source, param);
}

void CExtPaintManagerOffice2003::PaintSpinButton(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled,
                                                 bool flat, bool drawBorder, bool pushed, bool hover, bool hotTrack,
                                                 CObject* source, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintSpinButton(dc, rect, up, horizontal, enabled, flat, drawBorder, pushed, hover,
                                            hotTrack, source, param);
        return;
    }
    const bool hot = hover && enabled, down = pushed && enabled;
    // COLORREF(-1) marks a colour as not available. At rest both keep this value, which leads to
    // the solid fill below.
    COLORREF first = COLORREF(-1), second = COLORREF(-1);
    if (hot || down)
    {
        // Each state uses a pair of neighbouring ids: 3021 and 3022 for hover, 3023 and 3024 for
        // pressed without hover, 3025 and 3026 for both.
        const int id = hot ? (down ? 3025 : 3021) : 3023;
        first = GetColor(id, source, param);
        second = GetColor(id + 1, source, param);
    }
    // One missing colour is enough to drop the gradient. The solid fill is then the one used at
    // rest, so a hot or pressed state shows in the border and arrow only.
    if (first == COLORREF(-1) || second == COLORREF(-1))
        dc.FillSolidRect(&rect, flat ? GetColor(1000, source, param) : GetColor(COLOR_BTNFACE, source, param));
    else if (horizontal)
        PaintGradientRect(dc, rect, first, second, false, 256);
    else
        // The vertical helper puts its first colour at the bottom.
        PaintGradientRect(dc, rect, second, first, true, 256);
    const COLORREF border = GetColor((hot || down) ? 2004 : COLOR_BTNSHADOW, source, param);
    if (SpinFramed(down, hot, flat, drawBorder))
        dc.Draw3dRect(&rect, border, border);
    PaintSpinButtonArrow(dc, rect, up, horizontal, enabled, down, hot, hotTrack, source, param);
}

void CExtPaintManagerOffice2007_Impl::PaintSpinButton(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled,
                                                      bool flat, bool drawBorder, bool pushed, bool hover,
                                                      bool hotTrack, CObject* source, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintSpinButton(dc, rect, up, horizontal, enabled, flat, drawBorder, pushed, hover,
                                            hotTrack, source, param);
        return;
    }
    // The push button painter draws the face from this record, and the arrow must follow it to
    // stay on top. `horizontal` is not entered in the record; it only selects the arrow.
    PushButtonPaintRec rec;
    rec.source = source;
    rec.bounds = rect;
    rec.flat = flat;
    rec.hover = hover;
    rec.pushed = pushed;
    rec.enabled = enabled;
    rec.drawBorder = drawBorder;
    rec.transparent = true;
    PaintPushButton(dc, rec);
    PaintSpinButtonArrow(dc, rect, up, horizontal, enabled, pushed, hover, hotTrack, source, param);
}

auto CExtPaintManager::PaintSliderChannel(CDC& dc, const RECT& rect, bool horizontal, bool unused, CObject* source,
                                          LPARAM param) -> bool
{
    (void)horizontal, (void)unused;
    // The return value tells the caller whether anything was painted, as in the thumb painters.
    if (!Visible(dc, rect))
        return false;
    dc.FillSolidRect(&rect, GetColor(1000, source, param));
    const COLORREF edge = GetColor(1009, source, param);
    dc.Draw3dRect(&rect, edge, edge);
    return true;
}

// The thumb as a push button without caption; `transparent` leaves the
// channel visible around a skinned face.
static void PaintThumbButton(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool horizontal, bool enabled,
                             bool pushed, bool hover, CObject* source, bool transparent)
{
    // The arguments are positional, and `hover` comes before `pushed` here, the reverse of this
    // function's own parameter order. Swapping the two would compile without an error, as both are
    // bool.
    CExtPaintManager::PushButtonPaintRec rec(source, horizontal, rect, _T(""), NULL, false, hover, pushed, false,
                                             enabled, false, false, false, 0, NULL, false, 0, transparent);
    pm.PaintPushButton(dc, rec);
}

auto CExtPaintManager::PaintSliderThumb(CDC& dc, const RECT& rect, bool horizontal, bool ticksTopOrLeft,
                                        bool ticksBothSides, bool enabled, bool pushed, bool focused, bool hover,
                                        CObject* source, LPARAM param) -> bool
{
    (void)ticksTopOrLeft, (void)ticksBothSides, (void)focused, (void)param;
    if (!Visible(dc, rect))
        return false;
    PaintThumbButton(*this, dc, rect, horizontal, enabled, pushed, hover, source, false);
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintSliderThumb(CDC& dc, const RECT& rect, bool horizontal, bool ticksTopOrLeft,
                                                       bool ticksBothSides, bool enabled, bool pushed, bool focused,
                                                       bool hover, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect))
        return false;
    // High contrast uses the base thumb, whose face is painted with `transparent` off.
    if (IsHighContrast())
        return CExtPaintManager::PaintSliderThumb(dc, rect, horizontal, ticksTopOrLeft, ticksBothSides, enabled, pushed,
                                                  focused, hover, source, param);
    PaintThumbButton(*this, dc, rect, horizontal, enabled, pushed, hover, source, true);
    return true;
}

// The button is vertical, not flat and without hot tracking, so an enabled arrow keeps the button
// text colour even under the mouse.
auto CExtPaintManager::PaintDurationWndSpinButton(CDC& dc, const RECT& rect, bool up, bool enabled, bool pushed,
                                                  bool hover, CObject* source, LPARAM param) -> void
{
    if (Visible(dc, rect))
        PaintSpinButton(dc, rect, up, false, enabled, false, false, pushed, hover, false, source, param);
}

auto CExtPaintManager::PaintDurationWndDropButton(CDC& dc, const RECT& rect, bool enabled, bool pushed, bool hover,
                                                  CObject* source, LPARAM param) -> void
{
    // With `up` and `horizontal` both false the drop button shows the down arrow, exactly like the
    // lower spin button.
    if (Visible(dc, rect))
        PaintSpinButton(dc, rect, false, false, enabled, false, false, pushed, hover, false, source, param);
}

// High contrast is tested on each call, so this and the following metrics change with that mode; a
// layout computed before a switch no longer matches.
int CExtPaintManagerOffice2007_Impl::GetPageNavigatorSpacing()
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetPageNavigatorSpacing() : 8;
}

int CExtPaintManagerOffice2007_Impl::GetPageNavigatorCaptionHeight()
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetPageNavigatorCaptionHeight() : 27;
}

int CExtPaintManagerOffice2007_Impl::GetPageNavigatorItemHeight()
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetPageNavigatorItemHeight() : 20;
}

int CExtPaintManagerOffice2007_Impl::GetPageNavigatorPaneCaptionHeight()
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetPageNavigatorPaneCaptionHeight() : 20;
}

// The qualified call runs the Office 2003 version directly, without coming back to this override.
// The fixed 8 is returned without any scaling for the screen resolution.
int CExtPaintManagerOffice2007_Impl::GetPageNavigatorSplitterHeight()
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetPageNavigatorSplitterHeight() : 8;
}
