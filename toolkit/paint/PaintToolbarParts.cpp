// The tool bar's expand button (a flat push button with the customise arrow
// and, when buttons are hidden, the chevron) and the tips' backgrounds, text
// colour and window corners. The rounded Office 2003 expand button is in
// PaintToolbarFields.cpp.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintPartsDraw.h"

using namespace zvpaint;

// Arrow and chevron places in `r`: the arrow at the bar's far edge, the
// chevron at its near edge, `extra` pixels off the centre across the bar.
void CExtPaintManager::PlaceExpandGlyphs(const RECT& rect, bool horizontalBar, const GlyphRec& arrow,
                                         const GlyphRec& chevron, int extra, bool swap, POINT& arrowAt,
                                         POINT& chevronAt)
{
    // GetPushedOffset is called with a zeroed SIZE, so a theme that leaves it alone still gives a
    // usable margin through the `std::max` below.
    SIZE offset = {0, 0};
    GetPushedOffset(offset);
    const CRect r(rect);
    const CSize a = arrow.GetSize(), c = chevron.GetSize();
    if (horizontalBar)
    {
        // The edge margin is three times the pushed offset and at least 3 pixels: an offset of 0
        // or 1 gives 3, one of 2 gives 6. With a margin of 3, a 5 x 3 arrow in a 14 x 26 button
        // lands at x = left + 4, y = top + 20.
        const int i = 3 * std::max(1, (int)offset.cy);
        arrowAt = CPoint(r.left + (r.Width() - a.cx) / 2, r.bottom - i - a.cy);
        chevronAt = CPoint(r.left + (r.Width() - c.cx) / 2 + extra, r.top + i);
        return;
    }
    const int i = 3 * std::max(1, (int)offset.cx);
    arrowAt = CPoint(r.left + i, r.top + (r.Height() - a.cy) / 2);
    chevronAt = CPoint(r.right - i - c.cx, r.top + (r.Height() - c.cy) / 2 + extra);
    // Only vertical bars get here, since the horizontal branch has returned. The points are
    // exchanged, not the glyphs, so `extra` goes to the arrow along with the right-hand place.
    if (swap)
        std::swap(arrowAt, chevronAt);
}

auto CExtPaintManager::PaintToolbarExpandButton(CDC& dc, const RECT& rect, bool horizontalBar, bool noHiddenButtons,
                                                bool enabled, bool pushed, bool hover, CObject* source, LPARAM param,
                                                bool transparent) -> void
{
    // The rectangle is put in order first, because the visibility test and the centring by Width()
    // and Height() need left <= right and top <= bottom.
    CRect r(rect);
    r.NormalizeRect();
    if (!dc.RectVisible(&r))
        return;
    // The button gets neither caption nor icon; the glyphs are drawn over it afterwards, so this
    // call has to come first.
    PushButtonPaintRec button(source, true, r, _T(""), NULL, true, hover, pushed, false, enabled, true, false, false,
                              ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER, NULL, false, 0, transparent);
    button.param = param;
    PaintPushButton(dc, button);
    // The button itself is already painted, so moving `r` shifts only the glyphs, which then
    // follow the pressed look.
    if (pushed)
    {
        SIZE offset = {0, 0};
        GetPushedOffset(offset);
        r.OffsetRect(offset.cx, offset.cy);
    }
    const GlyphRec *arrow = &g_glyphDropArrow, *chevron = &g_glyphChevron;
    bool swap = false;
    int extra = 0;
    // Themes of the XP class or derived from it bring their own glyphs for each bar direction. The
    // chosen pointers are dereferenced below, so the theme must have set them before this is
    // called.
    if (CExtPaintManagerXP* xp = DYNAMIC_DOWNCAST(CExtPaintManagerXP, this))
    {
        arrow = horizontalBar ? xp->m_pGlyphExpandArrow : xp->m_pGlyphExpandArrowV;
        chevron = horizontalBar ? xp->m_pGlyphExpandChevron : xp->m_pGlyphExpandChevronV;
        swap = (xp->m_xpFlags & 4) != 0;
        extra = 1;
    }
    else if (!horizontalBar)
    {
        arrow = &g_glyphDropArrow90;
        chevron = &MenuExpandGlyph;
    }
    POINT arrowAt, chevronAt;
    PlaceExpandGlyphs(r, horizontalBar, *arrow, *chevron, extra, swap, arrowAt, chevronAt);
    // A disabled button shows its arrow only; the return skips the chevron even when buttons are
    // hidden.
    if (!enabled)
    {
        // `extra` is 0 only outside the XP family, so it also serves as the test for the base
        // look.
        if (extra == 0)
        {
            // The base look embosses a disabled arrow.
            const COLORREF light[2] = {0, GetColor(COLOR_BTNHIGHLIGHT, source, param)};
            // The highlight copy sits one pixel down and right and has to be drawn before the
            // shadow copy, which must stay on top.
            PaintGlyph(dc, arrowAt.x + 1, arrowAt.y + 1, *arrow, light);
        }
        const COLORREF shadow[2] = {0, GetColor(COLOR_BTNSHADOW, source, param)};
        PaintGlyph(dc, arrowAt.x, arrowAt.y, *arrow, shadow);
        return;
    }
    const COLORREF ink[2] = {0, GetColor(1015, source, param)};
    PaintGlyph(dc, arrowAt.x, arrowAt.y, *arrow, ink);
    if (!noHiddenButtons)
        PaintGlyph(dc, chevronAt.x, chevronAt.y, *chevron, ink);
}

// ---------------------------------------------------------------------------
// Tip backgrounds, text colour and window corners

auto CExtPaintManager::PaintScreenTipBackground(CDC& dc, const RECT& rect, CExtCustomizeCmdScreenTip& tip,
                                                CObject* requester, LPARAM param) -> void
{
    (void)tip;
    // The fill covers the edge pixels too, so the border has to be drawn after it.
    dc.FillSolidRect(&rect, GetColor(COLOR_INFOBK, requester, param));
    dc.Draw3dRect(&rect, GetColor(COLOR_BTNFACE, requester, param), GetColor(COLOR_3DSHADOW, requester, param));
}

// A light gradient under the rounded skin frame of the Office 2007 tips.
void CExtPaintManagerOffice2007_Impl::PaintTipSkin(CDC& dc, const RECT& rect)
{
    // The gradient stays one pixel inside, so the outermost pixels are left to the skin, which is
    // blended over the full rectangle.
    CRect inner(rect);
    inner.DeflateRect(1, 1);
    const COLORREF top =
        IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)) ? RGB(229, 229, 240) : RGB(204, 219, 240);
    PaintGradientRect(dc, inner, RGB(255, 255, 255), top, true, 255);
    CExtBitmapCache& skin = m_skins[eSkinScreenTip];
    // Without a loaded skin the tip still gets its gradient, just no frame.
    if (!skin.IsEmpty())
        skin.AlphaBlendSkinParts(dc.GetSafeHdc(), rect, m_skinMetrics[eSkinScreenTip].m_rcMargins, 2, true, true, 255);
}

void CExtPaintManagerOffice2007_Impl::PaintScreenTipBackground(CDC& dc, const RECT& rect,
                                                               CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                                               LPARAM param)
{
    if (IsHighContrast())
        CExtPaintManager::PaintScreenTipBackground(dc, rect, tip, requester, param);
    else
        PaintTipSkin(dc, rect);
}

bool CExtPaintManagerOffice2007_Impl::PaintTipBackground(CDC& dc, const RECT& rect, bool flag, CObject* requester,
                                                         LPARAM param)
{
    (void)flag;
    (void)requester;
    (void)param;
    // False means that nothing was drawn and the background is left to the caller.
    if (IsHighContrast())
        return false;
    PaintTipSkin(dc, rect);
    return true;
}

COLORREF CExtPaintManagerOffice2007_Impl::GetTipTextColor(CObject* requester, LPARAM param)
{
    (void)requester;
    (void)param;
    // The dark grey belongs to the light skin, so it is given under the same condition as
    // PaintTipBackground paints. COLORREF(-1) is no RGB colour; a caller has to test for it before
    // use.
    return IsHighContrast() ? COLORREF(-1) : RGB(64, 64, 64);
}

void CExtPaintManagerOffice2007_Impl::AdjustTipWindowRegion(HRGN region, const RECT& windowRect, bool flag,
                                                            INT shadowSize, CObject* requester, LPARAM param)
{
    (void)requester;
    (void)param;
    if (region == NULL || IsHighContrast())
        return;
    // The corners of the rounded skin frame stay outside the window.
    CRect r(windowRect);
    // The corners are those of the tip's body without the shadow strip. A 100 x 50 window with a
    // shadow of 4 has its body corners at x = 0 and 95, y = 0 and 45.
    r.right -= shadowSize;
    r.bottom -= shadowSize;
    POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
    // The bottom right corner is last in the array, so a count of 3 leaves just that one in the
    // region, as happens with a shadow or with `flag` set.
    const int count = (shadowSize == 0 && !flag) ? 4 : 3;
    for (int i = 0; i < count; ++i)
    {
        // A region excludes its right and bottom edges, so adding 1 to each makes it exactly one
        // pixel. `region` is changed in place and stays the caller's; only the temporary pixel
        // region is deleted.
        HRGN pixel = ::CreateRectRgn(corners[i].x, corners[i].y, corners[i].x + 1, corners[i].y + 1);
        ::CombineRgn(region, region, pixel, RGN_DIFF);
        ::DeleteObject(pixel);
    }
}
