// Push buttons: the XP drawing (flat fills, gradients, one-colour borders)
// for bar buttons, popup menus and records without a source, and the Office
// 2007 skin drawing for dialog buttons and every other source.
#include "PaintManager.h"

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintSubjectQueries.h"
#include "ExtButton.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

// A negative id marks a gradient pair that is not available, and the button body then gets a flat
// fill.
bool ValidIds(int first, int second)
{
    return first >= 0 && second >= 0;
}

// Restores text colour, background colour and mode; transparent meanwhile.
class DcColorsScope
{
public:
    // The initialisers read the old colours and switch the mode in one go. The object keeps only
    // the HDC, so the DC has to outlive it.
    explicit DcColorsScope(CDC& dc)
        : m_dc(dc.GetSafeHdc()), m_text(::GetTextColor(m_dc)), m_bk(::GetBkColor(m_dc)),
          m_mode(::SetBkMode(m_dc, TRANSPARENT))
    {
    }
    // Restoring in the destructor covers every way out of the drawing, including the background
    // colour that the fills change.
    ~DcColorsScope()
    {
        ::SetTextColor(m_dc, m_text);
        ::SetBkColor(m_dc, m_bk);
        ::SetBkMode(m_dc, m_mode);
    }

private:
    // This member must stay declared first: members are initialised in declaration order, and the
    // others are read through it.
    HDC m_dc;
    COLORREF m_text, m_bk;
    int m_mode;
};

void Frame(CDC& dc, const RECT& r, COLORREF c)
{
    dc.Draw3dRect(&r, c, c);
}

// FillSolidRect leaves its colour behind as the DC's background colour, so callers rely on
// DcColorsScope to bring the old one back.
void Fill(CDC& dc, const RECT& r, COLORREF c)
{
    dc.FillSolidRect(&r, c);
}

} // namespace

void zvpaint::PaintPushButtonContent(CExtPaintManager& pm, CDC& dc, const RECT& body,
                                     CExtPaintManager::PushButtonPaintRec& rec)
{
    // The margins come off the given body, and a button too small for them shows no icon, text or
    // focus rectangle.
    RECT content = {body.left + rec.contentMargins.left, body.top + rec.contentMargins.top,
                    body.right - rec.contentMargins.right, body.bottom - rec.contentMargins.bottom};
    if (::IsRectEmpty(&content))
        return;
    // All three start as the full content. The icon is drawn first because it is handed the
    // caption and focus rectangles too, and both are tested only afterwards.
    RECT iconRect = content, captionRect = content, focusRect = content;
    pm.PaintPushButtonIcon(dc, iconRect, captionRect, focusRect, rec);
    const bool hasText = rec.text != NULL && rec.text[0] != 0;
    if (!::IsRectEmpty(&captionRect) && hasText)
        pm.PaintPushButtonText(dc, captionRect, rec);
    // A button without text shows the focus rectangle only in focus mode 1.
    if (rec.focused && (hasText || rec.focusMode == 1) && !::IsRectEmpty(&focusRect))
    {
        ::InflateRect(&focusRect, -2, -2);
        // DrawFocusRect works by XOR, so drawing it a second time at the same place would erase
        // it.
        dc.DrawFocusRect(&focusRect);
    }
}

void CExtPaintManagerXP::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    // This test comes before any change to the record, so the ribbon drawing receives it as the
    // caller filled it in.
    if (zvpaint::IsDrawnByRibbon(rec.source))
    {
        PaintRibbonButton(dc, rec);
        return;
    }
    // The changes are made in the caller's record. The pushed state is kept, so a disabled button
    // that is pushed still looks pushed.
    if (!rec.enabled)
    {
        rec.focused = false;
        rec.hover = false;
        rec.indeterminate = false;
    }
    DcColorsScope colors(dc);
    const bool rtl = rec.IsRTL();
    const COLORREF none = COLORREF(-1);

    // `bk` fills the main part and `dropBk` the arrow part; they differ only in some pushed or
    // indeterminate states.
    COLORREF bk, dropBk;
    int gradient = -1; // index of the first id of the pair
    // A colour given in the record overrides the state colours and leaves `gradient` at -1, so the
    // fill is flat.
    if (rec.bkColor != none)
        bk = dropBk = rec.bkColor;
    else if (!rec.hover && !rec.pushed && !rec.indeterminate && !rec.dropDownPushed)
        bk = dropBk = rec.flat ? GetColor(1000, rec.source, rec.param) : GetColor(COLOR_BTNFACE, rec.source, rec.param);
    else
    {
        bk = dropBk = GetColor(1001, rec.source, rec.param);
        if (rec.pushed || rec.dropDownPushed)
        {
            // The pressed colour goes to the part that is actually held down, with a different
            // colour while the mouse is over the button.
            COLORREF& pressed = rec.dropDownPushed ? dropBk : bk;
            pressed = GetColor(rec.hover ? 2003 : 1001, rec.source, rec.param);
        }
        // On a split button that is pushed but not hovered, the arrow part goes back to the plain
        // colour, so only the main part looks pushed.
        if (rec.pushed && !rec.hover && !rec.dropDownPushed && rec.separateDropDown)
            dropBk = GetColor(1000, rec.source, rec.param);
        if (rec.indeterminate && !rec.hover && !rec.pushed)
            bk = dc.GetNearestColor(AdjustColorHLS(bk, 0.0, 0.5, 0.5));
        // Each value is the start of a pair in m_buttonGradientIds: hovered and pushed uses
        // entries 4 and 5. A button with only its drop-down pushed keeps -1 and is filled flat.
        if (rec.hover && rec.pushed)
            gradient = 4;
        else if (rec.hover)
            gradient = 0;
        else if (rec.pushed)
            gradient = 2;
    }
    const COLORREF border = (rec.hover || rec.pushed || rec.dropDownPushed || rec.flat)
                                ? GetColor(2004, rec.source, rec.param)
                                : GetColor(COLOR_BTNSHADOW, rec.source, rec.param);
    // Pushing the main part of a split button does not count here, so its arrow neither moves nor
    // takes the pressed framing rule.
    const bool pressedLook = (rec.pushed && !rec.separateDropDown) || rec.dropDownPushed;

    const GlyphRec& glyph = rec.horizontal ? g_glyphDropArrow : g_glyphDropArrow270;
    const int gw = glyph.glyphWidth, gh = glyph.glyphHeight;
    // `body` is what gets filled and framed, while `main` is where the icon and text go. They
    // differ for a drop-down button that is not split, whose body also covers the arrow.
    RECT body = rec.bounds, main = rec.bounds, drop = {};
    if (rec.dropDown)
    {
        drop = rec.bounds;
        if (rec.horizontal && rtl)
        {
            main.left = rec.bounds.left + gw + 6;
            drop.right = rec.bounds.left + gw + 7;
        }
        else if (rec.horizontal)
        {
            // The two parts overlap by one pixel so that their frames share a line. With a 5-pixel
            // arrow and bounds from 0 to 80, `main` ends at 69 and `drop` starts at 68. The
            // right-to-left and vertical cases do the same at their own edge.
            main.right = rec.bounds.right - gw - 6;
            drop.left = rec.bounds.right - gw - 7;
        }
        else
        {
            main.bottom = rec.bounds.bottom - gh - 6;
            drop.top = rec.bounds.bottom - gh - 7;
        }
        // This fill lasts only on a split button; otherwise the body fill below covers the arrow
        // area as well.
        if (rec.bkColor != none || (!rec.transparent && (rec.hover || rec.dropDownPushed)))
            Fill(dc, drop, dropBk);
        if (rec.separateDropDown)
        {
            body = main;
            // A flat arrow part needs drawBorder for a frame and, unless it looks pressed, hover
            // as well.
            const bool framed =
                pressedLook ? (!rec.flat || rec.drawBorder) : (!rec.flat || (rec.hover && rec.drawBorder));
            if (framed)
                Frame(dc, drop, border);
        }
    }

    // A transparent button is still filled when it is indeterminate or has its own colour.
    if (!(rec.transparent && !rec.indeterminate && rec.bkColor == none))
    {
        if (gradient >= 0 && ValidIds(m_buttonGradientIds[gradient], m_buttonGradientIds[gradient + 1]))
        {
            const COLORREF first = GetColor(m_buttonGradientIds[gradient], rec.source, rec.param),
                           second = GetColor(m_buttonGradientIds[gradient + 1], rec.source, rec.param);
            // Top to bottom for a horizontal button (the vertical helper puts its first colour at the bottom).
            if (rec.horizontal)
                PaintGradientRect(dc, body, second, first, true, 256);
            else
                PaintGradientRect(dc, body, first, second, false, 256);
        }
        else
            Fill(dc, body, bk);
    }

    // These states are tested before the flat case, so a flat button that is pushed gets its
    // border without hover.
    if (rec.pushed || rec.indeterminate || rec.dropDownPushed)
    {
        if (!rec.flat || rec.drawBorder)
            Frame(dc, body, border);
    }
    else if (rec.flat)
    {
        if (rec.hover && rec.drawBorder)
            Frame(dc, body, border);
    }
    else
    {
        Frame(dc, body, border);
        // On a split button this outlines both parts together; otherwise it repeats the body's
        // frame.
        if (rec.hover)
            Frame(dc, rec.bounds, border);
    }

    // Hiding the arrow does not give its space back, because `main` has already been shortened.
    if (rec.dropDown && !rec.hideDropDownArrow)
    {
        RECT arrow = drop;
        if (pressedLook)
        {
            SIZE offset = {};
            GetPushedOffset(offset);
            ::OffsetRect(&arrow, offset.cx, offset.cy);
        }
        // A colour set in the theme's members wins over the system colour, separately for enabled
        // and disabled arrows.
        COLORREF ink = rec.enabled
                           ? (m_clrDropArrow != none ? m_clrDropArrow : GetColor(COLOR_BTNTEXT, rec.source, rec.param))
                           : (m_clrDropArrowDisabled != none ? m_clrDropArrowDisabled
                                                             : GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
        // In a right-to-left layout an even width is made odd, for example 12 becomes 13, which
        // affects where the glyph is centred.
        if (rtl && (arrow.right - arrow.left) % 2 == 0)
            arrow.right += 1;
        const COLORREF table[2] = {0, ink};
        PaintGlyphCentered(dc, arrow, glyph, table);
    }

    // The fills and frames above changed the background colour, so it is set again to match the
    // body before the content is drawn.
    dc.SetBkColor(bk);
    // Passing `main` rather than `body` keeps the text off the arrow even when the button is not
    // split.
    zvpaint::PaintPushButtonContent(*this, dc, main, rec);
}

void CExtPaintManagerOffice2007_Impl::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    PaintPushButtonOffice2007(dc, rec);
}

void CExtPaintManagerOffice2007_Impl::PaintPushButtonOffice2007(CDC& dc, PushButtonPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    // The NULL test must precede the class tests and also covers the later uses of rec.source.
    // High contrast, 8 bits per pixel or less, popup menus, bar buttons and a missing skin all
    // lead to the older drawing.
    const bool skinned = !IsHighContrast() && GetDCBitsPerPixel(dc) > 8 && rec.source != NULL &&
                         !IsKindOfClassNamed(rec.source, "CExtPopupMenuWnd") &&
                         !IsKindOfClassNamed(rec.source, "CExtBarButton") && !m_skins[eSkinPushButton].IsEmpty();
    if (!skinned)
    {
        // The qualified call avoids virtual dispatch, which would lead back into this function.
        CExtPaintManagerOffice2003::PaintPushButton(dc, rec);
        return;
    }
    const bool narrowArrow =
        IsKindOfClassNamed(rec.source, "CExtDatePickerWnd") || IsKindOfClassNamed(rec.source, "CExtToolBoxWnd");
    const GlyphRec& glyph = rec.horizontal ? g_glyphDropArrow : g_glyphDropArrow270;
    // With a 5-pixel arrow the area is 11 wide, or 9 for the date picker and tool box.
    const int arrowArea = g_glyphDropArrow.glyphWidth + (narrowArrow ? 4 : 6);
    // The skins are alpha blended, so what lies behind shows through and has to be painted first.
    // Transparent buttons, the two narrow-arrow windows and the button held in
    // g_pBtnPaintedAsChildBackground skip this step.
    if (!narrowArrow && rec.source->IsKindOf(RUNTIME_CLASS(CWnd)) && !rec.transparent &&
        rec.source != static_cast<CObject*>(CExtButton::g_pBtnPaintedAsChildBackground))
    {
        CWnd* wnd = static_cast<CWnd*>(rec.source);
        if (wnd->GetSafeHwnd() != NULL)
            CExtPaintManagerOffice2003::PaintBarAreaBackground(true, dc, wnd, 0);
    }
    if (!rec.enabled)
    {
        rec.focused = false;
        rec.hover = false;
        rec.indeterminate = false;
    }
    DcColorsScope colors(dc);
    const bool split = rec.separateDropDown;
    const Skin mainId = split ? eSkinSplitMain : eSkinPushButton;
    CExtBitmap& mainSkin = m_skins[mainId];
    // The order sets the priority: disabled beats pushed, pushed beats hover, and the default look
    // appears only when none of these applies.
    int mainIndex = !rec.enabled ? 4 : rec.pushed ? 2 : rec.hover ? 1 : rec.defaultButton ? 3 : 0;
    int dropIndex = mainIndex;
    // While a split button is hovered or pushed, the part not in use takes frame 5. Plain hover
    // gives main 1 and arrow 5; with the drop-down pushed, main is 5 and the arrow keeps 1 or 2.
    if (split && (mainIndex == 1 || mainIndex == 2))
    {
        if (rec.dropDownPushed)
            mainIndex = 5;
        else
            dropIndex = 5;
    }
    RECT body = rec.bounds, main = rec.bounds, drop = {};
    if (rec.dropDown)
    {
        drop = rec.bounds;
        // The parts meet at one edge without the shared pixel of the XP drawing: bounds ending at
        // 80 and an area of 11 put both edges at 69.
        drop.left = main.right = rec.bounds.right - arrowArea;
    }
    const RECT padding = {3, 3, 3, 3};
    // The state images are stacked from top to bottom at equal height, so index 2 with a height of
    // 20 selects rows 40 to 60 over the full width.
    auto frame = [this](Skin id, int index)
    {
        const int h = m_skinMetrics[id].m_sizeFrame.cy;
        RECT r = {0, index * h, m_skins[id].GetSize().cx, (index + 1) * h};
        return r;
    };
    if (split)
    {
        m_skins[eSkinSplitArrow].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), drop, frame(eSkinSplitArrow, dropIndex),
                                                       padding, 2, true, true, 255);
        body = main;
    }
    // If the button is not split, `body` is still the full bounds and this one skin also forms the
    // background of the arrow.
    mainSkin.AlphaBlendSkinPartsEx(dc.GetSafeHdc(), body, frame(mainId, mainIndex), padding, 2, true, true, 255);

    if (rec.dropDown && !rec.hideDropDownArrow)
    {
        RECT arrow = drop;
        // The arrow moves only when the drop-down itself is pushed, whereas the XP drawing also
        // moves it on a pushed button that is not split.
        if (rec.dropDownPushed)
        {
            SIZE offset = {};
            GetPushedOffset(offset);
            ::OffsetRect(&arrow, offset.cx, offset.cy);
        }
        const COLORREF none = COLORREF(-1);
        const COLORREF ink =
            rec.enabled
                ? (m_clrDropArrow != none ? m_clrDropArrow : GetColor(COLOR_BTNTEXT, rec.source, rec.param))
                : (m_clrDropArrowDisabled != none ? m_clrDropArrowDisabled : GetColor(1017, rec.source, rec.param));
        if (rec.IsRTL() && (arrow.right - arrow.left) % 2 == 0)
            arrow.right += 1;
        const COLORREF table[2] = {0, ink};
        PaintGlyphCentered(dc, arrow, glyph, table);
    }
    // The content stays clear of the arrow area whenever there is a drop-down, split or not.
    zvpaint::PaintPushButtonContent(*this, dc, rec.dropDown ? main : rec.bounds, rec);
}

void CExtPaintManagerOffice2007_Impl::PaintPushButtonGreyDisabled(CDC& dc, PushButtonPaintRec& rec)
{
    // The grey is only a default: a disabled text colour already set by the caller is kept. The
    // value is written to the caller's record and stays there.
    if (rec.textColorDisabled == COLORREF(-1))
        rec.textColorDisabled = RGB(141, 141, 141);
    // The skin drawing is called by its own name and not through PaintPushButton, because an
    // override of that method may lead back here and recurse without end.
    PaintPushButtonOffice2007(dc, rec);
}

void CExtPaintManagerOffice2007_R2_LunaBlue::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    PaintPushButtonGreyDisabled(dc, rec);
}
