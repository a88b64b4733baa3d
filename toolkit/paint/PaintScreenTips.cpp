// Screen tips of commands: the theme's fonts, margins, separator and text
// colours, and the measuring and painting of the two-part tip (caption,
// text and picture above; picture, second caption and text below).
#include <afxext.h>
#include <algorithm>

#include "ExtBitmap.h"
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "menus/PopupTipWnd.h"
#include "toolbars/ExtCustomizeTips.h"

using namespace zvpaint;

namespace
{

// Element sizes of one tip, margins included; an absent element is 0 x 0.
struct TipLayout
{
    // The measuring code writes a size here just for an element that exists, so the layout relies
    // on the rest staying 0 x 0 and dropping out of the sums below.
    CSize picture[2], caption[2], text[2]; // [0] upper part, [1] lower part
    bool hasUpper = false, hasLower = false;

    // Picture and text stand side by side under the caption. With a 90 x 16 caption, a 100 x 20
    // text and a 32 x 32 picture the width is max(100 + 32, 90) = 132 and the height 16 + max(20,
    // 32) = 48.
    CSize Upper() const
    {
        return CSize(std::max(text[0].cx + picture[0].cx, caption[0].cx),
                     caption[0].cy + std::max(text[0].cy, picture[0].cy));
    }
    // Here the picture stands beside both texts, so its width is added to the wider of them and
    // its height competes with their sum. The same three sizes give max(100, 90) + 32 = 132 by
    // max(16 + 20, 32) = 36. PaintScreenTipPart must place the elements by the same rules.
    CSize Lower() const
    {
        return CSize(std::max(text[1].cx, caption[1].cx) + picture[1].cx,
                     std::max(caption[1].cy + text[1].cy, picture[1].cy));
    }
};

CExtBitmap* TipPicture(CExtCustomizeCmdScreenTip& tip, bool upper)
{
    return upper ? tip.GetBmpMain() : tip.GetBmpSecondary();
}

LPCTSTR TipCaption(CExtCustomizeCmdScreenTip& tip, bool upper)
{
    return upper ? tip.GetCaptionMain() : tip.GetCaptionSecondary();
}

LPCTSTR TipText(CExtCustomizeCmdScreenTip& tip, bool upper)
{
    return upper ? tip.GetTextMain() : tip.GetTextSecondary();
}

// Adds the margins on both sides of each axis. The painting takes the same margins off again
// before it draws a text.
CSize Grown(CSize size, const RECT& m)
{
    return CSize(size.cx + m.left + m.right, size.cy + m.top + m.bottom);
}

// Draws `text` in the font and colour of one element, restoring both.
void DrawTipText(CDC& dc, const RECT& area, LPCTSTR text, CFont* font, COLORREF color, UINT flags)
{
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    const COLORREF old = dc.SetTextColor(color);
    // DrawText wants a writable rectangle, so it gets a copy and the caller's area stays as it
    // was.
    CRect r(area);
    dc.DrawText(text, -1, &r, flags);
    dc.SetTextColor(old);
}

} // namespace

// ---------------------------------------------------------------------------
// Queries

auto CExtPaintManager::GetScreenTipFont(bool bold, bool upperPart, CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                        LPARAM param) -> CFont*
{
    (void)upperPart, (void)tip, (void)param;
    // Both the measuring and the painting pass their caption flag as `bold`, which is why captions
    // come out bold and texts in the default font.
    return bold ? &m_fontDefaultBold : GetDefaultFont(requester);
}

auto CExtPaintManager::GetScreenTipContentMargins(RECT& margins, CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                                  LPARAM param) -> RECT&
{
    (void)requester, (void)param;
    // A tip of a main text alone has the text margins only (pictures do not count).
    const bool textOnly = !IsTextEmpty(tip.GetTextMain()) && IsTextEmpty(tip.GetCaptionMain()) &&
                          IsTextEmpty(tip.GetCaptionSecondary()) && IsTextEmpty(tip.GetTextSecondary());
    // The margin is 0 or 5 units on all four sides, scaled separately for the horizontal and the
    // vertical axis.
    const int m = textOnly ? 0 : 5;
    ::SetRect(&margins, ScaleByDpi(m, 0), ScaleByDpi(m, 1), ScaleByDpi(m, 0), ScaleByDpi(m, 1));
    return margins;
}

// Returns the rectangle the caller passed in, already filled, so the measuring can hand the call
// straight to Grown.
auto CExtPaintManager::GetScreenTipMargins(RECT& margins, bool upperPart, CExtCustomizeCmdScreenTip& tip,
                                           CObject* requester, LPARAM param) -> RECT&
{
    (void)upperPart, (void)tip, (void)requester, (void)param;
    ::SetRect(&margins, ScaleByDpi(2, 0), ScaleByDpi(2, 1), ScaleByDpi(2, 0), ScaleByDpi(2, 1));
    return margins;
}

// A text starts 13 units from the left and a caption 3, which indents the text by 10 units under
// its caption before scaling. The other three sides are 3 for both.
auto CExtPaintManager::GetScreenTipTextMargins(RECT& margins, bool caption, bool upperPart,
                                               CExtCustomizeCmdScreenTip& tip, CObject* requester, LPARAM param)
    -> RECT&
{
    (void)upperPart, (void)tip, (void)requester, (void)param;
    ::SetRect(&margins, ScaleByDpi(caption ? 3 : 13, 0), ScaleByDpi(3, 1), ScaleByDpi(3, 0), ScaleByDpi(3, 1));
    return margins;
}

auto CExtPaintManager::GetScreenTipSeparatorHeight(CExtCustomizeCmdScreenTip& tip, CObject* requester, LPARAM param)
    -> INT
{
    (void)requester, (void)param;
    // Zero doubles as the sign for no separator: PaintScreenTip draws the line just when this
    // height is not 0.
    return (tip.GetFlags() & CExtCustomizeCmdScreenTip::flagSeparator) != 0 ? ScaleByDpi(11, 1) : 0;
}

auto CExtPaintManager::GetScreenTipTextColor(bool caption, bool upperPart, CExtCustomizeCmdScreenTip& tip,
                                             CObject* requester, LPARAM param) -> COLORREF
{
    (void)caption, (void)upperPart, (void)tip;
    return GetColor(COLOR_INFOTEXT, requester, param);
}

COLORREF CExtPaintManagerOffice2007_Impl::GetScreenTipTextColor(bool caption, bool upperPart,
                                                                CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                                                LPARAM param)
{
    // This test must come first. The fixed colours below would otherwise replace the system's
    // colour in high contrast, where the base class's answer is wanted.
    if (IsHighContrast())
        return CExtPaintManager::GetScreenTipTextColor(caption, upperPart, tip, requester, param);
    // IsKindOf also accepts derived classes, so a theme derived from one of the classes named here
    // takes the same colour. Themes that match none of them get the last value.
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)))
        return RGB(32, 0, 112);
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver)) ||
        IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian)))
        return RGB(0, 0, 0);
    return RGB(45, 83, 144);
}

// ---------------------------------------------------------------------------
// Measuring and painting

namespace
{

// Measures the picture, caption and text of one part into `layout`.
void MeasureScreenTipPart(CExtPaintManager& pm, TipLayout& layout, CDC& dc, CExtCustomizeCmdScreenTip& tip, bool upper,
                          CObject* requester, LPARAM param)
{
    const int k = upper ? 0 : 1;
    // A reference into the layout: setting it to true below marks the part as present for
    // MeasureScreenTip and PaintScreenTip.
    bool& present = upper ? layout.hasUpper : layout.hasLower;
    RECT m = {};
    CExtBitmap* picture = TipPicture(tip, upper);
    const CSize natural = picture != NULL && !picture->IsEmpty() ? picture->GetSize() : CSize(0, 0);
    const CSize scaled(pm.ScaleByDpi(natural.cx, 0), pm.ScaleByDpi(natural.cy, 1));
    // A missing or empty picture has size 0 x 0 and is skipped whole. It gets no margins and does
    // not make its part present, so it cannot reserve blank space.
    if (scaled.cx > 0 && scaled.cy > 0)
    {
        layout.picture[k] = Grown(scaled, pm.GetScreenTipMargins(m, upper, tip, requester, param));
        present = true;
    }
    for (bool caption : {true, false})
    {
        LPCTSTR text = caption ? TipCaption(tip, upper) : TipText(tip, upper);
        // An empty text leaves its 0 x 0 entry alone. Adding margins to it would give an invisible
        // element a size.
        if (IsTextEmpty(text))
            continue;
        CFont* font = pm.GetScreenTipFont(caption, upper, tip, requester, param);
        // DT_CALCRECT draws nothing and grows this rectangle to fit. Without DT_WORDBREAK a text
        // breaks at its own line breaks alone, so the width is that of its longest line; a caption
        // stays on one line.
        CRect r(0, 0, 0, 0);
        {
            FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
            dc.DrawText(text, -1, &r, DT_CALCRECT | (caption ? DT_SINGLELINE : 0));
        }
        (caption ? layout.caption : layout.text)[k] =
            Grown(r.Size(), pm.GetScreenTipTextMargins(m, caption, upper, tip, requester, param));
        present = true;
    }
}

// The caption above, then beside each other the picture (left) and the text
// (right); the lower part keeps its picture at the left of both texts.
void PaintScreenTipPart(CExtPaintManager& pm, CDC& dc, const TipLayout& layout, const RECT& partRect,
                        CExtCustomizeCmdScreenTip& tip, bool upper, CObject* requester, LPARAM param)
{
    const int k = upper ? 0 : 1;
    const CRect part(partRect);
    CRect captionArea, textArea, pictureArea;
    if (upper)
    {
        // Without a caption this strip has height 0 and the row below starts at the top of the
        // part. With part.left and part.top at 5, a caption 22 high and a picture 36 wide, the
        // text begins at x = 41, y = 27.
        captionArea.SetRect(part.left, part.top, part.right, part.top + layout.caption[0].cy);
        textArea.SetRect(part.left + layout.picture[0].cx, captionArea.bottom, part.right, part.bottom);
        pictureArea.SetRect(part.left, captionArea.bottom, part.left + layout.picture[0].cx, part.bottom);
    }
    else
    {
        const int left = part.left + layout.picture[1].cx;
        captionArea.SetRect(left, part.top, part.right, part.top + layout.caption[1].cy);
        textArea.SetRect(left, captionArea.bottom, part.right, part.bottom);
        pictureArea.SetRect(part.left, part.top, left, part.bottom);
    }
    RECT m = {};
    LPCTSTR caption = TipCaption(tip, upper), text = TipText(tip, upper);
    if (!IsTextEmpty(caption))
    {
        CRect r(captionArea);
        // Takes off the margins that the measuring added, which leaves the caption the room it was
        // measured for. Both must ask for them with the same arguments.
        r.DeflateRect(&pm.GetScreenTipTextMargins(m, true, upper, tip, requester, param));
        DrawTipText(dc, r, caption, pm.GetScreenTipFont(true, upper, tip, requester, param),
                    pm.GetScreenTipTextColor(true, upper, tip, requester, param), DT_SINGLELINE);
    }
    if (!IsTextEmpty(text))
    {
        // A main text without a caption stands centred on one line.
        const bool centred = upper && IsTextEmpty(caption);
        CRect r(textArea);
        // Centred text keeps the whole area. The text margins are uneven, 13 at the left against 3
        // at the right, and would push it off centre.
        if (!centred)
            r.DeflateRect(&pm.GetScreenTipTextMargins(m, false, upper, tip, requester, param));
        // DT_VCENTER works only together with DT_SINGLELINE, so the three centring flags belong
        // together.
        DrawTipText(dc, r, text, pm.GetScreenTipFont(false, upper, tip, requester, param),
                    pm.GetScreenTipTextColor(false, upper, tip, requester, param),
                    centred ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : 0);
    }
    CExtBitmap* picture = TipPicture(tip, upper);
    // A width above 0 means the measuring found a picture with an area, so one that is set but
    // empty is not drawn.
    if (layout.picture[k].cx > 0 && picture != NULL)
    {
        pm.GetScreenTipMargins(m, upper, tip, requester, param);
        // Drawn in its natural size: the measure only reserved the scaled one.
        const CSize natural = picture->GetSize();
        const CRect at(pictureArea.left + m.left, pictureArea.top + m.top, pictureArea.left + m.left + natural.cx,
                       pictureArea.top + m.top + natural.cy);
        picture->AlphaBlendRect(dc.GetSafeHdc(), at, 255);
    }
}

} // namespace

auto CExtPaintManager::MeasureScreenTip(SIZE& size, CDC& dc, CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                        LPARAM param) -> SIZE&
{
    // A size of 0 x 0 is the answer for a tip with nothing to show. It is set first so that both
    // early returns deliver it.
    size.cx = size.cy = 0;
    if (tip.IsEmpty())
        return size;
    TipLayout layout;
    MeasureScreenTipPart(*this, layout, dc, tip, true, requester, param);
    MeasureScreenTipPart(*this, layout, dc, tip, false, requester, param);
    if (!layout.hasUpper && !layout.hasLower)
        return size;
    RECT content = {};
    GetScreenTipContentMargins(content, tip, requester, param);
    int extraHeight = content.top + content.bottom;
    // The separator takes room only between two parts that both exist. PaintScreenTip repeats this
    // condition, and the two must agree or the lower part shifts.
    if (layout.hasUpper && layout.hasLower)
        extraHeight += GetScreenTipSeparatorHeight(tip, requester, param);
    const CSize upper = layout.Upper(), lower = layout.Lower();
    size.cx = std::max(upper.cx, lower.cx) + content.left + content.right;
    // An absent part adds 0. With parts of 132 x 48 and 100 x 36, content margins of 5 and a
    // separator of 11, the size is 142 wide and 48 + 36 + 10 + 11 = 105 high.
    size.cy = upper.cy + lower.cy + extraHeight;
    return size;
}

auto CExtPaintManager::PaintScreenTip(CDC& dc, const RECT& rect, CExtCustomizeCmdScreenTip& tip, CObject* requester,
                                      LPARAM param) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    CExtPopupMenuTipWnd* tipWnd = requester != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuTipWnd, requester) : NULL;
    // The balloon shape has filled and framed its own region.
    const bool balloon = tipWnd != NULL && tipWnd->GetTipType() == 1;
    // The background comes before the test for an empty tip, so even a tip without content gets
    // one.
    if (!balloon)
        PaintScreenTipBackground(dc, rect, tip, requester, param);
    if (tip.IsEmpty())
        return;
    // The layout is not kept from MeasureScreenTip. It is measured anew with the same functions,
    // so the painted positions follow the measured ones as long as tip, requester and DC settings
    // are the same.
    TipLayout layout;
    MeasureScreenTipPart(*this, layout, dc, tip, true, requester, param);
    MeasureScreenTipPart(*this, layout, dc, tip, false, requester, param);
    if (!layout.hasUpper && !layout.hasLower)
        return;
    const CSize upper = layout.Upper(), lower = layout.Lower();
    const int separator = layout.hasUpper && layout.hasLower ? GetScreenTipSeparatorHeight(tip, requester, param) : 0;
    RECT content = {};
    GetScreenTipContentMargins(content, tip, requester, param);
    // The width follows the caller's rectangle and the height follows the measure, so the 0 given
    // as bottom holds just until the next line replaces it.
    CRect inner(rect.left + content.left, rect.top + content.top, rect.right - content.right, 0);
    inner.bottom = inner.top + upper.cy;
    // A rectangle smaller than the measured size cuts the content rather than the DC's neighbours.
    const int state = dc.SaveDC();
    dc.IntersectClipRect(&rect);
    // Without this, text output would fill a box of background colour behind the letters.
    dc.SetBkMode(TRANSPARENT);
    if (upper.cx > 0 && upper.cy > 0)
        PaintScreenTipPart(*this, dc, layout, inner, tip, true, requester, param);
    // The line is 2 pixels high, dark above light, which looks engraved. In a separator 11 high it
    // starts 11 / 2 = 5 pixels down and leaves 4 below it.
    if (separator != 0)
        dc.Draw3dRect(inner.left, inner.bottom + separator / 2, inner.Width(), 2, RGB(145, 153, 164),
                      RGB(224, 224, 224));
    // Without an upper part its height and the separator are both 0, so the lower part starts at
    // the top of the content.
    const int lowerTop = inner.bottom + separator;
    if (lower.cx > 0 && lower.cy > 0)
        PaintScreenTipPart(*this, dc, layout, CRect(inner.left, lowerTop, inner.right, lowerTop + lower.cy), tip, false,
                           requester, param);
    // Gives the DC back its clipping region and background mode, both changed above.
    dc.RestoreDC(state);
}
