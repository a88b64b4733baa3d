// The rounded expand button that ends a docked tool bar in the Office 2003
// family, and the text and combo fields of bar buttons (background, frame,
// drop button and text). Ribbon fields draw as plain fields until the
// ribbon has its own skins.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintPartsDraw.h"
#include "ResourceManager.h"
#include "toolbars/ExtToolControlBar.h"

using namespace zvpaint;

namespace
{

typedef CExtPaintManager::TextFieldButtonPaintRec FieldRec;

// A region in device units of `dc`, made from a rectangle in its logical units.
HRGN RoundRegion(CDC& dc, const RECT& rect, SIZE corner)
{
    // GDI takes clip regions in device units, whatever the mapping mode, hence the conversion. The
    // caller owns the returned handle and must delete it; NULL means the region could not be
    // created.
    CRect r(rect);
    dc.LPtoDP(&r);
    return ::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy);
}

// The expand button's bar when it may take the rounded look: docked in a
// frame, no menu bar and no panel layout.
CExtToolControlBar* RoundedLookBar(CObject* source)
{
    // A source of another class and a button without a bar both end as a NULL bar, which the
    // caller takes as a request for the plain look.
    CExtBarContentExpandButton* button = source != NULL ? DYNAMIC_DOWNCAST(CExtBarContentExpandButton, source) : NULL;
    CExtToolControlBar* bar = button != NULL ? button->GetBar() : NULL;
    // The window has to exist because PaintRoundedExpandButton goes on to ask the bar for its
    // client rectangle.
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsPanelLayout() || bar->IsFloating() ||
        bar->m_pDockSite == NULL)
        return NULL;
    if (IsKindOfClassNamed(bar, "CExtMenuControlBar") || IsKindOfClassNamed(bar, "CExtPanelControlBar"))
        return NULL;
    return bar;
}

} // namespace

// ---------------------------------------------------------------------------
// Expand button

void CExtPaintManagerOffice2003::PaintToolbarExpandButton(CDC& dc, const RECT& rect, bool horizontalBar,
                                                          bool noHiddenButtons, bool enabled, bool pushed, bool hover,
                                                          CObject* source, LPARAM param, bool transparent)
{
    // The normalized copy serves the visibility test and the rounded look; the fallback gets the
    // rectangle as it was passed in.
    CRect r(rect);
    r.NormalizeRect();
    if (!dc.RectVisible(&r))
        return;
    // Stays NULL when one of the conditions below fails, which sends a disabled button, high
    // contrast and displays of 8 bits per pixel or less to the XP look.
    CExtToolControlBar* bar = NULL;
    if (!IsHighContrast() && enabled && IsInheritedBackgroundEnabled(source, 0) && GetDCBitsPerPixel(dc) > 8)
        bar = RoundedLookBar(source);
    // The rounded painter returns false before it has drawn anything, so the XP button can still
    // be painted in its place.
    if (bar == NULL ||
        !PaintRoundedExpandButton(dc, r, *bar, horizontalBar, noHiddenButtons, pushed, hover, source, param))
        CExtPaintManagerXP::PaintToolbarExpandButton(dc, rect, horizontalBar, noHiddenButtons, enabled, pushed, hover,
                                                     source, param, transparent);
}

// The button stretched over the bar's far end, clipped to the bar's rounded
// outline less the rounded buttons part; false when a region cannot be made.
bool CExtPaintManagerOffice2003::PaintRoundedExpandButton(CDC& dc, const RECT& rect, CExtToolControlBar& bar,
                                                          bool horizontalBar, bool noHiddenButtons, bool pushed,
                                                          bool hover, CObject* source, LPARAM param)
{
    SIZE corner = {0, 0};
    GetRoundedCornerSize(corner);
    CRect client;
    bar.GetClientRect(&client);
    CRect area(rect), buttons(client);
    if (horizontalBar)
    {
        // Only the width of the passed rectangle counts; the position comes from the client area.
        // With a client of 300 by 26, a button 11 wide and a corner of 2 the left edge is 300 - 11
        // - 2 - 1 = 286. The button then spans 286 to 300 and the buttons part ends at 286.
        area.SetRect(client.right - area.Width() - corner.cx - 1, client.top, client.right, client.bottom - 1);
        buttons.right = area.left;
    }
    else
    {
        // The same calculation turned: the button's height and the corner's height are counted
        // back from the bottom edge.
        area.SetRect(client.left, client.bottom - area.Height() - corner.cy - 1, client.right - 1, client.bottom);
        buttons.bottom = area.top;
    }
    // Both regions have rounded corners, so their difference is an end cap whose inner edge
    // follows the curve of the buttons part.
    HRGN outline = RoundRegion(dc, client, corner), inner = RoundRegion(dc, buttons, corner);
    // The null tests come first, so CombineRgn only runs with two valid regions. It writes the
    // result into outline, after which inner is no longer needed and is deleted on success and
    // failure alike.
    const bool made = outline != NULL && inner != NULL && ::CombineRgn(outline, outline, inner, RGN_DIFF) != ERROR;
    if (inner != NULL)
        ::DeleteObject(inner);
    if (!made)
    {
        if (outline != NULL)
            ::DeleteObject(outline);
        return false;
    }
    // RestoreDC below removes the clip again. RGN_AND narrows the clip the caller has set instead
    // of replacing it, and GDI uses a copy of the region, so outline can be deleted before the
    // painting starts.
    const int state = dc.SaveDC();
    ::ExtSelectClipRgn(dc.GetSafeHdc(), outline, RGN_AND);
    ::DeleteObject(outline);
    PaintRoundedExpandFace(dc, area, horizontalBar, pushed, hover, source, param);
    PaintRoundedExpandGlyphs(dc, area, horizontalBar, noHiddenButtons, source, param);
    dc.RestoreDC(state);
    return true;
}

// The gradient runs across the bar; hover and pressed looks reach one pixel further.
void CExtPaintManagerOffice2003::PaintRoundedExpandFace(CDC& dc, const RECT& area, bool horizontalBar, bool pushed,
                                                        bool hover, CObject* source, LPARAM param)
{
    CRect r(area);
    auto across = [&](const CRect& part, int from, int to)
    {
        const COLORREF a = GetColor(from, source, param), b = GetColor(to, source, param);
        if (horizontalBar)
            PaintGradientRect(dc, part, b, a, true, 256);
        else
            PaintGradientRect(dc, part, a, b, false, 256);
    };
    if (pushed || hover)
    {
        // The clip set by PaintRoundedExpandButton keeps the extra pixel inside the bar's outline.
        // Pushed wins when both states are set, with colours 3009 and 3008 instead of 3006 and
        // 3007.
        r.InflateRect(1, 1);
        across(r, pushed ? 3009 : 3006, pushed ? 3008 : 3007);
        return;
    }
    if (UseThemeSchemeColors())
    {
        across(r, 3004, 3005);
        return;
    }
    // Without scheme colours the gradient covers only the first three fifths, and the rest is
    // filled with its second colour, 3005. A height of 25 splits into 25 * 3 / 5 = 15 and 10.
    CRect head(r), rest(r);
    if (horizontalBar)
        head.bottom = rest.top = r.top + r.Height() * 3 / 5;
    else
        head.right = rest.left = r.left + r.Width() * 3 / 5;
    across(head, 3004, 3005);
    dc.FillSolidRect(&rest, GetColor(3005, source, param));
}

// Arrow at the bar's far edge, chevron at its near edge, each with a shadow
// one pixel down and right.
void CExtPaintManagerOffice2003::PaintRoundedExpandGlyphs(CDC& dc, const RECT& area, bool horizontalBar,
                                                          bool noHiddenButtons, CObject* source, LPARAM param)
{
    const GlyphRec& arrow = horizontalBar ? *m_pGlyphExpandArrow : *m_pGlyphExpandArrowV;
    const GlyphRec& chevron = horizontalBar ? *m_pGlyphExpandChevron : *m_pGlyphExpandChevronV;
    SIZE offset = {0, 0};
    GetPushedOffset(offset);
    const CRect r(area);
    const CSize a = arrow.GetSize(), c = chevron.GetSize();
    POINT arrowAt, chevronAt;
    if (horizontalBar)
    {
        // The pushed offset serves as the spacing unit and counts as at least 1: offsets of 0 and
        // 1 give a distance of 3, an offset of 2 gives 6. With a distance of 3 and an area bottom
        // of 25, an arrow 4 high starts at 25 - 3 - 1 - 4 = 17.
        const int i = 3 * std::max(1, (int)offset.cy);
        arrowAt = CPoint(r.left + (r.Width() - a.cx) / 2 + 1, r.bottom - i - 1 - a.cy);
        chevronAt = CPoint(r.left + (r.Width() - c.cx) / 2 + 1, r.top + i + 1);
    }
    else
    {
        const int i = 3 * std::max(1, (int)offset.cx);
        arrowAt = CPoint(r.left + i + 1, r.top + (r.Height() - a.cy) / 2 + 1);
        chevronAt = CPoint(r.right - i - 1 - c.cx, r.top + (r.Height() - c.cy) / 2 + 1);
        std::swap(arrowAt, chevronAt);
    }
    const COLORREF shade[2] = {0, GetColor(3012, source, param)}, ink[2] = {0, GetColor(3013, source, param)};
    // The shadow goes first so that the glyph itself covers the pixels where the two overlap.
    PaintGlyph(dc, arrowAt.x + 1, arrowAt.y + 1, arrow, shade);
    PaintGlyph(dc, arrowAt.x, arrowAt.y, arrow, ink);
    // The chevron stands for hidden buttons, so only the arrow is painted when there are none.
    if (noHiddenButtons)
        return;
    PaintGlyph(dc, chevronAt.x + 1, chevronAt.y + 1, chevron, shade);
    PaintGlyph(dc, chevronAt.x, chevronAt.y, chevron, ink);
}

// ---------------------------------------------------------------------------
// Text fields

// The field's text, right-aligned in right-to-left mode.
void CExtPaintManager::PaintToolbarFieldText(CDC& dc, const TextFieldButtonPaintRec& rec, bool systemColors)
{
    if (rec.text.IsEmpty())
        return;
    // The same number serves as an index for GetSysColor and as an id for the theme's GetColor, so
    // the flag only chooses the source. The base class field passes false, the XP field true.
    const int id = rec.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    DcTextState state(dc);
    FontScope font(dc, ThemeFont(m_fontNormal, dc));
    dc.SetTextColor(systemColors ? ::GetSysColor(id) : GetColor(id, rec.source, rec.param));
    dc.SetBkMode(TRANSPARENT);
    CRect t(rec.textRect);
    // Only the left and top are inset; right-aligned text therefore runs up to the right edge of
    // the text rectangle.
    t.left += 5;
    t.top += 2;
    UINT flags = rec.textFlags;
    if (g_ResourceManagerHolder->IsRightToLeft() != 0)
        flags |= DT_RIGHT | DT_RTLREADING;
    dc.DrawText(rec.text, &t, flags);
}

auto CExtPaintManager::PaintToolbarTextField(CDC& dc, TextFieldButtonPaintRec& rec) -> void
{
    const COLORREF field = GetColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE, rec.source, rec.param);
    CRect bounds(rec.bounds);
    // Leaves out the outermost ring, which Draw3dRect paints in the window colour further down.
    if (!rec.enabled)
        bounds.DeflateRect(1, 1);
    dc.FillSolidRect(&bounds, field);
    const bool rtl = g_ResourceManagerHolder->IsRightToLeft() != 0;
    if (rec.enabled && rec.comboStyle)
    {
        ComboFramePaintRec frame(rec.source, rec.bounds, rec.hover, rec.pushed, true, rtl);
        frame.param = rec.param;
        frame.noOuterBorder = true;
        PaintComboFrame(dc, frame);
    }
    else if (rec.enabled)
    {
        ControlFramePaintRec frame(rec.source, rec.bounds, rec.hover, true, false, false);
        frame.param = rec.param;
        PaintControlFrame(dc, frame);
    }
    else
    {
        const COLORREF window = GetColor(COLOR_WINDOW, rec.source, rec.param);
        dc.Draw3dRect(&rec.bounds, window, window);
        if (rec.comboStyle)
        {
            // A disabled combo does not go through PaintComboFrame, so its arrow is drawn here,
            // centred in a strip of drop button width at the right edge.
            CRect drop(rec.bounds);
            drop.left = drop.right - GetDropDownButtonWidth(rec.source, rec.param);
            const COLORREF ink[2] = {0, GetColor(COLOR_WINDOWTEXT, rec.source, rec.param)};
            PaintGlyphCentered(dc, drop, *GlyphTable[37], ink);
        }
    }
    CRect text(rec.textRect);
    if (!rec.enabled)
        text.DeflateRect(0, 1);
    // Fills the text area again after the frame, covering whatever the frame painting left inside
    // it. The text has to follow this fill.
    dc.FillSolidRect(&text, field);
    PaintToolbarFieldText(dc, rec, false);
}

// The XP look and, outside high contrast, the Office 2007 one: a flat field
// framed only while hot, the drop button a flat push button while hovered.
void CExtPaintManagerXP::PaintToolbarTextField(CDC& dc, TextFieldButtonPaintRec& rec)
{
    // In high contrast an Office 2007 look is handled like the XP one, both for the width of the
    // drop button and for the way it is painted.
    const bool office2007 = IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)) && !IsHighContrast();
    const COLORREF border = GetColor(2004, rec.source, rec.param), off = GetColor(2012, rec.source, rec.param);
    const COLORREF fill = ::GetSysColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    CRect box(rec.textRect);
    // Makes room for a one-pixel border around the text rectangle; an idle field keeps the
    // rectangle as it is.
    if (rec.hover || rec.pushed || !rec.enabled)
        box.InflateRect(1, 1);
    if (!rec.comboStyle)
    {
        dc.FillSolidRect(&box, fill);
        if (!rec.enabled)
            dc.Draw3dRect(&box, off, off);
        else if (rec.hover || rec.pushed)
            dc.Draw3dRect(&box, border, border);
        PaintToolbarFieldText(dc, rec, true);
        return;
    }
    const int width = office2007 ? ScaleByDpi(15, 0) : GetDropDownButtonWidth(rec.source, rec.param);
    // The text rectangle does not include the drop button, so the box is widened to the right.
    // With a width of 15 and text from 10 to 110, a hovered box first grows to 9 to 111 and then
    // to 126, and the button takes 111 to 126.
    box.right += width;
    CRect drop(box);
    drop.left = drop.right - width;
    {
        // The state is restored right after the fill; otherwise the excluded area would also cut
        // off the arrow painted later.
        const int state = dc.SaveDC();
        // An idle field keeps the background under its drop button.
        if (rec.enabled && !rec.hover && !rec.pushed)
            dc.ExcludeClipRect(drop.left + 3, drop.top + 1, drop.right - 1, drop.bottom - 1);
        dc.FillSolidRect(&box, fill);
        dc.RestoreDC(state);
    }
    if (rec.enabled && rec.hover)
    {
        PushButtonPaintRec button(rec.source, true, drop, _T(""), NULL, true, rec.hover, rec.pushed, false, true, true,
                                  false, false, ZV_PM_ALIGN_HCENTER, NULL, false, 0, false);
        button.param = rec.param;
        // The qualified call bypasses virtual dispatch and so gives an Office 2007 look the flat
        // XP button. The unqualified one reaches the override of the actual theme class.
        if (office2007)
            CExtPaintManagerXP::PaintPushButton(dc, button);
        else
            PaintPushButton(dc, button);
        // Drawn after the button so that the field's border stays on top along the edges they
        // share.
        dc.Draw3dRect(&box, border, border);
    }
    else if (!rec.enabled)
        dc.Draw3dRect(&box, off, off);
    CRect arrow(drop);
    arrow.top += 1;
    if (!rec.enabled)
        arrow.left += 1;
    // Pushed is tested before enabled. The disabled arrow takes the system grey directly, matching
    // the text, which is painted with system colours below.
    const COLORREF ink[2] = {0, rec.pushed    ? GetColor(COLOR_3DDKSHADOW, rec.source, rec.param)
                                : rec.enabled ? GetColor(COLOR_WINDOWTEXT, rec.source, rec.param)
                                              : ::GetSysColor(COLOR_GRAYTEXT)};
    PaintGlyphCentered(dc, arrow, *GlyphTable[37], ink);
    PaintToolbarFieldText(dc, rec, true);
}
