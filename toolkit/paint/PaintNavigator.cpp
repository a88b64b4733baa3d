// The navigation pane's surface: background, border, caption band, pane
// captions, item buttons and the bar they sit in, the configuration arrow and
// the splitter with its dots. Base, XP, Office 2003 and Office 2007 bodies;
// the Office 2007 ones step back to older looks in high contrast and on
// palette devices.
#include "PaintManager.h"

#include "PaintGlyphs.h"
#include "ExtCmdIcon.h"
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"

using namespace zvpaint;

namespace
{

// Seven cells by twelve, row by row; a cell is an index into the two colours given when the glyph
// is painted. The first five rows form a double chevron, four rows are blank, and the last three
// form an arrow 5, 3 and 1 cells wide.
const UINT kConfigureCells[7 * 12] = {
    1, 1, 0, 1, 1, 0, 0, //
    0, 1, 1, 0, 1, 1, 0, //
    0, 0, 1, 1, 0, 1, 1, //
    0, 1, 1, 0, 1, 1, 0, //
    1, 1, 0, 1, 1, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, //
    0, 1, 1, 1, 1, 1, 0, //
    0, 0, 1, 1, 1, 0, 0, //
    0, 0, 0, 1, 0, 0, 0, //
};
// The same arrow alone, for the Office 2007 look.
const UINT kConfigureArrowCells[5 * 3] = {
    1, 1, 1, 1, 1, //
    0, 1, 1, 1, 0, //
    0, 0, 1, 0, 0, //
};

// Accepts NULL, which counts as having no tab. The callers add DT_EXPANDTABS when this is true.
bool HasTab(const wchar_t* text)
{
    return text != NULL && wcschr(text, L'\t') != NULL;
}

// Measures the text in a copy of `rect`, then draws it `inset` pixels from
// the left edge, centred vertically and cut to `rect`.
void DrawCentredText(CDC& dc, const RECT& rect, const wchar_t* text, UINT format, int inset, UINT drawExtra)
{
    // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy and `rect`
    // stays whole for the placing below. `drawExtra` is kept out of the measuring, so an ellipsis
    // flag does not affect the size.
    RECT m = rect;
    ::DrawTextW(dc.GetSafeHdc(), text, -1, &m, format | DT_CALCRECT);
    const int w = m.right - m.left, h = m.bottom - m.top, height = rect.bottom - rect.top;
    // Text of 80 by 16 in a rectangle (0, 0, 200, 30) with inset 4 goes to (4, 7, 84, 23). When
    // the text is too wide, the cut that follows makes this rectangle narrower than the text, and
    // that is what lets DT_END_ELLIPSIS shorten it.
    RECT t = {rect.left + inset, rect.top + (height - h) / 2, rect.left + inset + w, rect.top + (height + h) / 2};
    ::IntersectRect(&t, &t, &rect);
    ::DrawTextW(dc.GetSafeHdc(), text, -1, &t, format | drawExtra);
}

// Vertical gradient from `top` at the top edge to `bottom` at the bottom edge.
void GradientDown(CDC& dc, const RECT& r, COLORREF top, COLORREF bottom)
{
    // PaintGradientRect takes the bottom colour before the top one, so the two are swapped here;
    // callers of this helper write them from top to bottom.
    CExtPaintManager::PaintGradientRect(dc, r, bottom, top, true);
}

// True for 256 colours or fewer, where the bodies below choose a flat fill or an older look in
// place of their gradients.
bool PaletteDc(CDC& dc)
{
    return CExtPaintManager::GetDCBitsPerPixel(dc) <= 8;
}

// The push-button face of a selected or hot item in the XP and Office 2003 looks.
void PaintItemPushButton(CExtPaintManager& pm, CDC& dc, const RECT& fill, bool selected, bool hot)
{
    // The record has an empty caption and no icon, because PaintPageNavigatorItemContent draws
    // those over the face afterwards. The arguments go by position, so `hot` and `selected` must
    // stay in this order.
    CExtPaintManager::PushButtonPaintRec rec(&pm, true, fill, _T(""), NULL, true, hot, selected, false, true, false,
                                             false, false, 0, NULL, false, 0, false);
    pm.PaintPushButton(dc, rec);
}

// Frames a row item in `frame` and answers the rectangle left to fill.
RECT RowFill(CDC& dc, const RECT& rect, bool row, COLORREF frame)
{
    // An item that is not a row gets no frame and is filled to its edges. A row at (0, 0, 100, 30)
    // is framed and leaves (1, 1, 99, 29).
    RECT fill = rect;
    if (row)
    {
        FrameColor(dc, rect, frame);
        ::InflateRect(&fill, -1, -1);
    }
    return fill;
}

// Draws the expand or collapse glyph of a pane caption at the right of
// `inner` and answers the rectangle left for the text.
RECT PaneCaptionGlyph(CExtPaintManager& pm, CDC& dc, const RECT& inner, bool expandable, bool expanded)
{
    RECT text = inner;
    // A caption that cannot be expanded has no glyph, and its text may use the full width.
    if (!expandable)
        return text;
    const CExtPaintManager::GlyphRec& glyph =
        expanded ? CExtPaintManager::g_glyphNavigatorPaneCollapse : CExtPaintManager::g_glyphNavigatorPaneExpand;
    // The box is 2 pixels wider than the glyph and ends 6 pixels before the right edge. With the
    // edge at 200 and a glyph 7 wide it runs from 185 to 194, and the text must end at 185.
    RECT box = {inner.right - 6 - glyph.glyphWidth - 2, inner.top, inner.right - 6, inner.bottom};
    const COLORREF colors[2] = {0, pm.GetColor(COLOR_3DDKSHADOW)};
    pm.PaintGlyphCentered(dc, box, glyph, colors);
    text.right = box.left;
    return text;
}

} // namespace

// Width and height must agree with the cell array, which holds exactly 7 * 12 entries; a larger
// size here would claim cells beyond its end.
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphNavigatorConfigure(7, 12, 2, kConfigureCells);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphNavigatorConfigureArrow(5, 3, 2, kConfigureArrowCells);

// ---------------------------------------------------------------------------
// Base bodies

auto CExtPaintManager::PaintPageNavigatorBackground(CDC& dc, const RECT& rect, CWnd* source) -> void
{
    if (IsVisibleIn(dc, rect))
        FillColor(dc, rect, GetColor(COLOR_WINDOW, source));
}

auto CExtPaintManager::PaintPageNavigatorBorder(CDC& dc, const RECT& rect) -> void
{
    if (IsVisibleIn(dc, rect))
        Frame3d(dc, rect, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_WINDOW));
}

auto CExtPaintManager::PaintPageNavigatorItem(CDC& dc, const RECT& rect, const wchar_t* text, CExtCmdIcon* icon,
                                              bool row, bool selected, bool hot) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    RECT fill = rect;
    // A row leaves one pixel free at the left, right and bottom but not at the top, where a darker
    // line is drawn over the fill.
    if (row)
    {
        ++fill.left;
        --fill.right;
        --fill.bottom;
    }
    FillColor(dc, fill, GetColor(COLOR_BTNSHADOW));
    if (row)
        FillColor(dc, RECT{fill.left, fill.top, fill.right, fill.top + 1}, GetColor(COLOR_3DDKSHADOW));
    // The 3D frame goes round the full `rect`, not the reduced fill. The light and dark colours
    // change places between hot and selected, and an item that is both is framed as selected.
    if (hot && !selected)
        Frame3d(dc, rect, GetColor(COLOR_WINDOW), GetColor(COLOR_3DDKSHADOW));
    else if (selected)
        Frame3d(dc, rect, GetColor(COLOR_3DDKSHADOW), GetColor(COLOR_WINDOW));
    PaintPageNavigatorItemContent(dc, rect, text, icon, row, selected, hot, true);
}

auto CExtPaintManager::PaintPageNavigatorItemCaption(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (text == NULL || !IsVisibleIn(dc, rect))
        return;
    // Locals are destroyed in reverse order, so the font outlives `fontScope`, which was given its
    // handle. The same order is kept wherever a font is made in the bodies below.
    CaptionFont font(FW_BOLD, 20);
    zvpaint::FontScope fontScope(dc, font.Get());
    zvpaint::DcTextState state(dc);
    dc.SetTextColor(GetColor(1031));
    dc.SetBkMode(TRANSPARENT);
    DrawCentredText(dc, rect, text, HasTab(text) ? DT_EXPANDTABS : 0, 4, 0);
}

auto CExtPaintManager::PaintPageNavigatorCaption(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    // The band is the fill alone; the text has its own method, so the Office looks can put another
    // background under the same caption.
    FillColor(dc, rect, GetColor(COLOR_BTNSHADOW));
    PaintPageNavigatorItemCaption(dc, rect, text);
}

auto CExtPaintManager::PaintPageNavigatorItemContent(CDC& dc, const RECT& rect, const wchar_t* text, CExtCmdIcon* icon,
                                                     bool row, bool selected, bool hot, bool lightTextAllowed) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    // A missing icon and an empty one are treated alike: the size is 0 by 0 and no room is kept
    // for it.
    const bool hasIcon = icon != NULL && !icon->IsEmpty();
    const CSize size = hasIcon ? icon->GetSize() : CSize(0, 0);
    // The icon's slot is one and a half times its width: 16 gives 16 + 8 = 24. MulDiv rounds to
    // the nearest number, so 15 gives 15 + 8 = 23.
    const int slot = size.cx + ::MulDiv(size.cx, 1, 2);
    // Text is drawn for row items alone. It starts after the slot, or right at the left edge when
    // there is no icon.
    if (row && text != NULL)
    {
        RECT t = rect;
        t.left += slot;
        PaintPageNavigatorItemLabel(dc, t, text, selected, hot, lightTextAllowed);
    }
    if (!hasIcon)
        return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int span = row ? slot : w;
    // In a row the icon is centred in its slot, otherwise in the whole item. A 16 by 16 icon in a
    // row item (0, 0, 150, 32) has a slot of 24 and lands at (4, 8, 20, 24).
    RECT r = {rect.left + (span - size.cx) / 2, rect.top + (h - size.cy) / 2, rect.left + (span + size.cx) / 2,
              rect.top + (h + size.cy) / 2};
    PaintIcon(dc, true, icon, r, selected, true, hot, 4, false, NULL, NULL, NULL, COLORREF(-1));
}

auto CExtPaintManager::PaintPageNavigatorItemText(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (text == NULL || !IsVisibleIn(dc, rect))
        return;
    // Font and text colour are the caller's business, as PaintPageNavigatorItemLabel shows; this
    // method changes the background mode alone and puts it back.
    const int mode = dc.SetBkMode(TRANSPARENT);
    // With DT_WORDBREAK the measuring keeps to the item's width and grows downwards, so a long
    // label is centred as a block of several lines.
    DrawCentredText(dc, rect, text, DT_WORDBREAK | (HasTab(text) ? DT_EXPANDTABS : 0), 0, DT_END_ELLIPSIS);
    dc.SetBkMode(mode);
}

auto CExtPaintManager::PaintPageNavigatorItemLabel(CDC& dc, const RECT& rect, const wchar_t* text, bool selected,
                                                   bool hot, bool lightTextAllowed) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    CaptionFont font;
    zvpaint::FontScope fontScope(dc, font.Get());
    // The light text needs all three conditions. The base and XP items allow it, while the Office
    // 2003 and 2007 items pass false and so keep dark text on their pale selected faces.
    const COLORREF old =
        dc.SetTextColor(GetColor((selected && hot && lightTextAllowed) ? COLOR_WINDOW : COLOR_BTNTEXT));
    PaintPageNavigatorItemText(dc, rect, text);
    dc.SetTextColor(old);
}

auto CExtPaintManager::PaintPageNavigatorPaneCaptionText(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (text == NULL || !IsVisibleIn(dc, rect))
        return;
    const int mode = dc.SetBkMode(TRANSPARENT);
    // Pane captions stay on one line, start 7 pixels in and are shortened with an ellipsis when
    // the glyph or the edge leaves too little room.
    DrawCentredText(dc, rect, text, HasTab(text) ? DT_EXPANDTABS : 0, 7, DT_END_ELLIPSIS);
    dc.SetBkMode(mode);
}

auto CExtPaintManager::PaintPageNavigatorPaneCaptionLabel(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (text == NULL || !IsVisibleIn(dc, rect))
        return;
    // The text uses the system's font for icon titles. The structure is zeroed first, so if the
    // query fails the font is made from default values rather than random ones.
    LOGFONT lf = {};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    CFont font;
    font.CreateFontIndirect(&lf);
    zvpaint::FontScope fontScope(dc, (HFONT)font.GetSafeHandle());
    const COLORREF old = dc.SetTextColor(GetColor(COLOR_WINDOWTEXT));
    PaintPageNavigatorPaneCaptionText(dc, rect, text);
    dc.SetTextColor(old);
}

auto CExtPaintManager::PaintPageNavigatorPaneCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot,
                                                     bool pressed, bool expandable, bool expanded, bool notFirst)
    -> void
{
    (void)hot, (void)pressed, (void)notFirst;
    if (!IsVisibleIn(dc, rect))
        return;
    // The base look is the same for hot, pressed and later captions; derived looks use some of
    // those flags.
    FillColor(dc, rect, GetColor(COLOR_BTNFACE));
    FillColor(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, GetColor(COLOR_BTNSHADOW));
    // The inner call runs first: it paints the glyph and answers the rectangle that remains, so
    // the label cannot run under the glyph.
    PaintPageNavigatorPaneCaptionLabel(dc, PaneCaptionGlyph(*this, dc, rect, expandable, expanded), text);
}

auto CExtPaintManager::PaintPageNavigatorConfigGlyph(CDC& dc, const RECT& rect, bool pressed, bool hot) -> void
{
    (void)pressed, (void)hot;
    if (!IsVisibleIn(dc, rect))
        return;
    // Entry 1 colours the glyph's cells of value 1. The base glyph looks the same whether pressed,
    // hot or idle.
    const COLORREF colors[2] = {0, GetColor(COLOR_BTNTEXT)};
    PaintGlyphCentered(dc, rect, g_glyphNavigatorConfigure, colors);
}

auto CExtPaintManager::PaintPageNavigatorSplitter(CDC& dc, const RECT& rect, bool drawGrip) -> void
{
    // The fill must come first, as the edge lines are drawn over it. The light row and the light
    // left column both start one pixel down, so the shadow line on top keeps its full width.
    FillColor(dc, rect, GetColor(1000));
    FillColor(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, GetColor(COLOR_BTNSHADOW));
    FillColor(dc, RECT{rect.left, rect.top + 1, rect.right, rect.top + 2}, GetColor(COLOR_WINDOW));
    FillColor(dc, RECT{rect.left, rect.top + 1, rect.left + 1, rect.bottom}, GetColor(COLOR_WINDOW));
    if (drawGrip)
        PaintPageNavigatorSplitterGrip(dc, rect, 0);
}

auto CExtPaintManager::PaintPageNavigatorSplitterGrip(CDC& dc, const RECT& rect, int yOffset) -> void
{
    // Nine dots; the Office 2007 look draws five through the same helper.
    PaintPageNavigatorDots(dc, rect, GetColor(COLOR_3DDKSHADOW), GetColor(COLOR_WINDOW), yOffset, 9);
}

// Draws a centred row of `count` dots, each taking 4 pixels of width, and moves the row by
// `yOffset`. The looks differ just in colours, count and offset.
auto CExtPaintManager::PaintPageNavigatorDots(CDC& dc, const RECT& rect, COLORREF dotColor, COLORREF lightColor,
                                              int yOffset, int count) -> void
{
    // Just the left and top of this rectangle are used later. For 9 dots in a rectangle 200 wide
    // and 7 high, left becomes (200 - 36) / 2 = 82 and top becomes (7 - 3) / 2 + 1 = 3, so the
    // dots start at x = 82, 86 and so on up to 114.
    RECT area = rect;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    ::InflateRect(&area, -((w - 4 * count) / 2), -((h - 3) / 2) - 1);
    ::OffsetRect(&area, 0, yOffset);
    for (int i = 0; i < count; ++i)
    {
        RECT dot = {area.left + 4 * i, area.top, area.left + 4 * i + 2, area.top + 2};
        // The light square lies one pixel right and down of the dot and is painted first. The dot
        // then covers most of it and leaves a thin light edge at the lower right.
        RECT light = dot;
        ::OffsetRect(&light, 1, 1);
        FillColor(dc, light, lightColor);
        FillColor(dc, dot, dotColor);
    }
}

// ---------------------------------------------------------------------------
// XP

auto CExtPaintManagerXP::PaintPageNavigatorBorder(CDC& dc, const RECT& rect) -> void
{
    if (IsVisibleIn(dc, rect))
        FrameColor(dc, rect, GetColor(COLOR_BTNSHADOW));
}

auto CExtPaintManagerXP::PaintPageNavigatorItem(CDC& dc, const RECT& rect, const wchar_t* text, CExtCmdIcon* icon,
                                                bool row, bool selected, bool hot) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    const RECT fill = RowFill(dc, rect, row, GetColor(COLOR_BTNSHADOW));
    // An idle item is a flat fill, in another colour on palette devices. A selected or hot one
    // takes the face of a push button, so it follows whatever the manager draws for those.
    if (!selected && !hot)
        FillColor(dc, fill, GetColor(PaletteDc(dc) ? 2001 : 1000));
    else
        PaintItemPushButton(*this, dc, fill, selected, hot);
    PaintPageNavigatorItemContent(dc, rect, text, icon, row, selected, hot, true);
}

// ---------------------------------------------------------------------------
// Office 2003

auto CExtPaintManagerOffice2003::PaintPageNavigatorBorder(CDC& dc, const RECT& rect) -> void
{
    // High contrast goes to the XP body, whose colours here are plain system colours rather than
    // the Office 2003 ones.
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintPageNavigatorBorder(dc, rect);
    if (IsVisibleIn(dc, rect))
        FrameColor(dc, rect, GetColor(3027));
}

auto CExtPaintManagerOffice2003::PaintPageNavigatorItem(CDC& dc, const RECT& rect, const wchar_t* text,
                                                        CExtCmdIcon* icon, bool row, bool selected, bool hot) -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintPageNavigatorItem(dc, rect, text, icon, row, selected, hot);
    if (!IsVisibleIn(dc, rect))
        return;
    // The frame is drawn before the face, and the face is limited to the inside so that it does
    // not cover the frame.
    const RECT fill = RowFill(dc, rect, row, GetColor(3027));
    // Selected and hot items take the push-button face on every device; the palette test matters
    // just for the idle background.
    if (selected || hot)
        PaintItemPushButton(*this, dc, fill, selected, hot);
    else if (!PaletteDc(dc))
        GradientDown(dc, fill, GetColor(3035), GetColor(3036));
    else
        FillColor(dc, fill, GetColor(2001));
    PaintPageNavigatorItemContent(dc, rect, text, icon, row, selected, hot, false);
}

auto CExtPaintManagerOffice2003::PaintPageNavigatorCaption(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorCaption(dc, rect, text);
    if (!IsVisibleIn(dc, rect))
        return;
    // The gradient is used for the theme schemes 1 to 3. With another scheme, or on a palette
    // device, the band has the base look's flat colour.
    const int scheme = GetThemeScheme();
    if (!PaletteDc(dc) && scheme >= 1 && scheme <= 3)
        GradientDown(dc, rect, GetColor(3028), GetColor(3029));
    else
        FillColor(dc, rect, GetColor(COLOR_BTNSHADOW));
    PaintPageNavigatorItemCaption(dc, rect, text);
}

auto CExtPaintManagerOffice2003::PaintPageNavigatorPaneCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot,
                                                               bool pressed, bool expandable, bool expanded,
                                                               bool notFirst) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorPaneCaption(dc, rect, text, hot, pressed, expandable, expanded,
                                                               notFirst);
    if (!IsVisibleIn(dc, rect))
        return;
    // `hot` counts as 0 or 1 in the colour index: an idle caption runs from 3030 to 3031, a hot
    // one from 3032 to 3033. Renumbering these colours would break that step of 2.
    if (PaletteDc(dc))
        FillColor(dc, rect, GetColor(COLOR_BTNSHADOW));
    else
        GradientDown(dc, rect, GetColor(3030 + 2 * hot), GetColor(3031 + 2 * hot));
    // The bottom and top lines go over the background just painted, so they must stay after it.
    // They have the same colours for hot and idle captions.
    FillColor(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, GetColor(3034));
    FillColor(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, GetColor(3031));
    PaintPageNavigatorPaneCaptionLabel(dc, PaneCaptionGlyph(*this, dc, rect, expandable, expanded), text);
}

auto CExtPaintManagerOffice2003::PaintPageNavigatorSplitter(CDC& dc, const RECT& rect, bool drawGrip) -> void
{
    if (IsHighContrast() || PaletteDc(dc))
        return CExtPaintManager::PaintPageNavigatorSplitter(dc, rect, true);
    GradientDown(dc, rect, GetColor(3028), GetColor(3029));
    // The dots sit one pixel higher than in the base look.
    if (drawGrip)
        PaintPageNavigatorSplitterGrip(dc, rect, -1);
}

// ---------------------------------------------------------------------------
// Office 2007

void CExtPaintManagerOffice2007_Impl::InitNavigatorColors(int variant)
{
    // The initialisers below are matched to these members by position, so a member that is moved
    // or added here needs the same change in each set.
    struct Set
    {
        // The four item colours are two gradients: entries 0 and 1 are the top and bottom of the
        // upper band, 2 and 3 those of the lower band.
        COLORREF normal[4], splitterBottom, gripDots, paneCaptionText, itemText, configGlyph;
    };
    // One set for each variant, picked by its index, so the order of the sets matters.
    static const Set kSets[] = {
        {{RGB(248, 248, 249), RGB(223, 226, 229), RGB(199, 203, 209), RGB(220, 223, 226)},
         RGB(196, 200, 206),
         RGB(124, 124, 124),
         RGB(0, 0, 0),
         RGB(55, 60, 67),
         RGB(49, 52, 49)},
        {{RGB(227, 239, 255), RGB(197, 222, 255), RGB(173, 209, 255), RGB(193, 220, 255)},
         RGB(182, 214, 255),
         RGB(101, 147, 207),
         RGB(21, 66, 139),
         RGB(32, 77, 137),
         RGB(67, 113, 176)},
        {{RGB(235, 238, 250), RGB(215, 219, 229), RGB(197, 199, 209), RGB(212, 216, 226)},
         RGB(120, 119, 151),
         RGB(124, 124, 124),
         RGB(21, 66, 139),
         RGB(76, 83, 92),
         RGB(101, 104, 112)},
    };
    // The selected, hot and selected-hot faces are the same for every variant; what changes with
    // the variant is the idle face, the splitter's bottom, the dots, the glyph and two of the text
    // colours.
    static const COLORREF kSelected[4] = {RGB(255, 217, 170), RGB(255, 188, 111), RGB(255, 171, 63),
                                          RGB(254, 225, 123)};
    static const COLORREF kHover[4] = {RGB(255, 254, 228), RGB(255, 233, 168), RGB(255, 215, 103), RGB(255, 230, 159)};
    static const COLORREF kSelectedHover[4] = {RGB(255, 189, 105), RGB(255, 173, 67), RGB(251, 140, 60),
                                               RGB(255, 187, 103)};
    // A variant outside 0 to 2 takes the first set: both -1 and 3 give set 0.
    const Set& s = kSets[variant >= 0 && variant <= 2 ? variant : 0];
    for (int i = 0; i < 4; ++i)
    {
        m_clrNavItemNormal[i] = s.normal[i];
        m_clrNavItemSelected[i] = kSelected[i];
        m_clrNavItemHover[i] = kHover[i];
        m_clrNavItemSelectedHover[i] = kSelectedHover[i];
    }
    // The Office 2007 bodies below read these members as they are, so the colours of a new variant
    // appear once this has run and the pane is painted again.
    m_clrNavSplitterTop = RGB(255, 255, 255);
    m_clrNavSplitterBottom = s.splitterBottom;
    m_clrNavGripDots = s.gripDots;
    m_clrNavPaneCaptionText = s.paneCaptionText;
    m_clrNavItemTextSelected = RGB(0, 0, 0);
    m_clrNavItemText = s.itemText;
    m_clrNavConfigGlyph = s.configGlyph;
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorItem(CDC& dc, const RECT& rect, const wchar_t* text,
                                                             CExtCmdIcon* icon, bool row, bool selected, bool hot)
    -> void
{
    // The Office 2003 body makes its own check for high contrast and then draws flat colours for a
    // palette.
    if (PaletteDc(dc))
        return CExtPaintManagerOffice2003::PaintPageNavigatorItem(dc, rect, text, icon, row, selected, hot);
    if (!IsVisibleIn(dc, rect))
        return;
    RECT fill = RowFill(dc, rect, row, GetColor(3027));
    // Selection and hover together choose one of four colour sets, so a selected item still
    // changes under the mouse.
    const COLORREF* set = selected ? (hot ? m_clrNavItemSelectedHover : m_clrNavItemSelected)
                                   : (hot ? m_clrNavItemHover : m_clrNavItemNormal);
    RECT upper = fill, lower = fill;
    // The upper band takes two fifths of the height: a fill 30 high is split at 12. Both bands
    // share this one value, so rounding cannot leave a gap or an overlap between them.
    upper.bottom = lower.top = fill.top + ::MulDiv(fill.bottom - fill.top, 2, 5);
    // Entry 1 ends the upper band and entry 2 starts the lower one. The jump between these two
    // colours gives the face its glossy edge.
    GradientDown(dc, upper, set[0], set[1]);
    GradientDown(dc, lower, set[2], set[3]);
    PaintPageNavigatorItemContent(dc, rect, text, icon, row, selected, hot, false);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorCaption(CDC& dc, const RECT& rect, const wchar_t* text) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorCaption(dc, rect, text);
    if (!IsVisibleIn(dc, rect))
        return;
    // The white fill stays visible as a line along the top and the left, because the inner
    // rectangle starts one pixel in on those sides. On the right it reaches the edge.
    FillColor(dc, rect, RGB(255, 255, 255));
    FillColor(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, GetColor(3027));
    const RECT inner = {rect.left + 1, rect.top + 1, rect.right, rect.bottom - 1};
    if (PaletteDc(dc))
        FillColor(dc, inner, GetColor(COLOR_BTNSHADOW));
    else
        GradientDown(dc, inner, GetColor(3028), GetColor(3029));
    // The text is centred in the inner rectangle, so it keeps clear of the border lines.
    PaintPageNavigatorItemCaption(dc, inner, text);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorItemLabel(CDC& dc, const RECT& rect, const wchar_t* text,
                                                                  bool selected, bool hot, bool lightTextAllowed)
    -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorItemLabel(dc, rect, text, selected, hot, lightTextAllowed);
    if (!IsVisibleIn(dc, rect))
        return;
    CaptionFont font;
    zvpaint::FontScope fontScope(dc, font.Get());
    // The colour depends on the selection alone; `hot` and `lightTextAllowed` matter just when
    // high contrast hands over to the base body.
    const COLORREF old = dc.SetTextColor(selected ? m_clrNavItemTextSelected : m_clrNavItemText);
    PaintPageNavigatorItemText(dc, rect, text);
    dc.SetTextColor(old);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorPaneCaptionLabel(CDC& dc, const RECT& rect, const wchar_t* text)
    -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorPaneCaptionLabel(dc, rect, text);
    if (text == NULL || !IsVisibleIn(dc, rect))
        return;
    // This look uses the toolkit's caption font here, where the base label uses the system's icon
    // title font.
    CaptionFont font;
    zvpaint::FontScope fontScope(dc, font.Get());
    const COLORREF old = dc.SetTextColor(m_clrNavPaneCaptionText);
    PaintPageNavigatorPaneCaptionText(dc, rect, text);
    dc.SetTextColor(old);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorPaneCaption(CDC& dc, const RECT& rect, const wchar_t* text,
                                                                    bool hot, bool pressed, bool expandable,
                                                                    bool expanded, bool notFirst) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorPaneCaption(dc, rect, text, hot, pressed, expandable, expanded,
                                                               notFirst);
    if (!IsVisibleIn(dc, rect))
        return;
    // What remains after the lines are taken off. A later caption at (0, 0, 200, 24) loses its top
    // row to the separator and its bottom row to the lower line, then one more pixel at the left
    // and top, which gives (1, 2, 200, 23). Those last two strips stay white.
    RECT inner = rect;
    FillColor(dc, rect, RGB(255, 255, 255));
    // A caption with another one above it gets a separating line; the first has none and so keeps
    // one more row for its gradient.
    if (notFirst)
    {
        FillColor(dc, RECT{inner.left, inner.top, inner.right, inner.top + 1}, GetColor(3027));
        ++inner.top;
    }
    FillColor(dc, RECT{inner.left, inner.bottom - 1, inner.right, inner.bottom}, GetColor(3034));
    --inner.bottom;
    ++inner.left;
    ++inner.top;
    if (PaletteDc(dc))
        FillColor(dc, inner, GetColor(COLOR_BTNSHADOW));
    else
    {
        // The gradient goes from the edge colour to the middle colour and back. A hot caption uses
        // the pair 3032 and 3033 in place of 3030 and 3031.
        const COLORREF edge = GetColor(hot ? 3033 : 3031), middle = GetColor(hot ? 3032 : 3030);
        PaintGradientRect2(dc, inner, edge, middle, edge, false, 1, 2);
    }
    // The glyph and the text are placed inside the lines, so the distance of 6 pixels is counted
    // from the inner right edge.
    PaintPageNavigatorPaneCaptionLabel(dc, PaneCaptionGlyph(*this, dc, inner, expandable, expanded), text);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorConfigGlyph(CDC& dc, const RECT& rect, bool pressed, bool hot)
    -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorConfigGlyph(dc, rect, pressed, hot);
    if (!IsVisibleIn(dc, rect))
        return;
    // The light copy first, then the arrow one pixel above it: a shadow below.
    const COLORREF light[2] = {0, GetColor(COLOR_WINDOW)};
    // This look draws the small arrow alone, without the chevron of the base glyph. The order
    // matters: painted second, the light copy would cover most of the arrow.
    PaintGlyphCentered(dc, rect, g_glyphNavigatorConfigureArrow, light);
    RECT up = rect;
    ::OffsetRect(&up, 0, -1);
    const COLORREF arrow[2] = {0, m_clrNavConfigGlyph};
    PaintGlyphCentered(dc, up, g_glyphNavigatorConfigureArrow, arrow);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorSplitter(CDC& dc, const RECT& rect, bool drawGrip) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorSplitter(dc, rect, drawGrip);
    // On a palette device the Office 2003 body in turn hands over to the base splitter with its
    // flat fill.
    if (PaletteDc(dc))
        return CExtPaintManagerOffice2003::PaintPageNavigatorSplitter(dc, rect, true);
    GradientDown(dc, rect, m_clrNavSplitterTop, m_clrNavSplitterBottom);
    // The line replaces the top row of the gradient, so it must be drawn after it.
    FillColor(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, GetColor(3027));
    if (drawGrip)
        PaintPageNavigatorSplitterGrip(dc, rect, 0);
}

auto CExtPaintManagerOffice2007_Impl::PaintPageNavigatorSplitterGrip(CDC& dc, const RECT& rect, int yOffset) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintPageNavigatorSplitterGrip(dc, rect, yOffset);
    // Five dots need 20 pixels, so on a splitter 200 wide they start at (200 - 20) / 2 = 90.
    PaintPageNavigatorDots(dc, rect, m_clrNavGripDots, GetColor(COLOR_WINDOW), yOffset, 5);
}
