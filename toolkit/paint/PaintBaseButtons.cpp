// The base theme's push buttons in the classic 3D look: background, border,
// drop-down part and arrow, then the icon (or a system-command glyph), the
// caption and the focus rectangle. Every other theme falls back to these
// bodies where it has no look of its own.
#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintRibbonFacts.h"

#include "ExtCmdIcon.h"

using namespace zvpaint;

namespace
{

// The two masks split one alignment code into independent parts: 0x09 gives 1 along the button and
// 8 across it.
enum
{
    kHorzMask = 0x3,
    kVertMask = 0x1C,
};

// Margins larger than the rectangle give a reversed one, which the IsRectEmpty tests treat as
// empty.
CRect Deflated(const RECT& r, const RECT& margins)
{
    return CRect(r.left + margins.left, r.top + margins.top, r.right - margins.right, r.bottom - margins.bottom);
}

void FillWithBrush(CDC& dc, const RECT& r, HBRUSH brush, COLORREF fallback)
{
    if (brush != NULL)
        ::FillRect(dc.GetSafeHdc(), &r, brush);
    else
        dc.FillSolidRect(&r, fallback);
}

// The caption fonts of one call: the chosen font in the button's direction
// and its horizontal form (vertical captions are measured with it).
struct CaptionFonts
{
    // These handles are borrowed. A turned font belongs to the DerivedFont members below, so this
    // object must outlive every use of the handles.
    HFONT drawn = NULL, horizontal = NULL;
    DerivedFont turned, flat;

    // Settles both handles in order of cost: the caller's or the theme's font as it is, then the
    // theme's ready vertical font, and only last a font made for this call.
    void Choose(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::PushButtonPaintRec& rec)
    {
        HFONT base = rec.font;
        if (base == NULL)
        {
            base = ThemeFont(rec.defaultButton ? pm.m_fontNormalBold : pm.m_fontNormal, dc);
            HFONT vertical =
                (HFONT)(rec.defaultButton ? pm.m_fontNormalBoldVertTop : pm.m_fontNormalVertTop).GetSafeHandle();
            // Without a ready vertical font the code goes on below and turns the horizontal one.
            if (!rec.horizontal && vertical != NULL)
            {
                drawn = vertical;
                horizontal = base;
                return;
            }
        }
        if (rec.horizontal)
        {
            drawn = horizontal = base;
            return;
        }
        // A caller's font (or the DC's) is turned for this call when it is not already.
        const bool isTurned = EscapementOf(base) != 0;
        // Escapement counts tenths of a degree, so 2700 is 270 degrees and the caption runs from
        // top to bottom. A font that is already turned is drawn as it is, and only its flat twin
        // is made for measuring.
        drawn = isTurned ? base : turned.Make(base, 2700);
        horizontal = isTurned ? flat.Make(base, 0) : base;
        // Make returns NULL when the font cannot be read or created. The unturned base then stands
        // in, so both handles stay usable.
        if (drawn == NULL)
            drawn = base;
        if (horizontal == NULL)
            horizontal = base;
    }
};

} // namespace

// Builds the result one character at a time, so an index taken from its length fits the stripped
// text and not the source. "&Save && E&xit" becomes "Save & Exit" with index 0, because the mark
// before the x comes second.
int zvpaint::StripCaptionMnemonic(LPCTSTR text, CString& stripped)
{
    stripped.Empty();
    int mnemonic = -1;
    if (text == NULL)
        return -1;
    for (int i = 0; text[i] != 0; ++i)
    {
        if (text[i] != _T('&'))
        {
            stripped += text[i];
            continue;
        }
        if (text[i + 1] == _T('&'))
        {
            stripped += _T('&');
            ++i;
            continue;
        }
        // The marked character is appended in the next round, so the present length is its index.
        // A lone mark at the very end has nothing to mark and is just dropped.
        if (mnemonic < 0 && text[i + 1] != 0)
            mnemonic = stripped.GetLength();
    }
    return mnemonic;
}

// ---------------------------------------------------------------------------
// Push button

auto CExtPaintManager::PaintPushButton(CDC& dc, PushButtonPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    // The ribbon check comes before the record is changed, so PaintRibbonButton gets the flags as
    // the caller set them.
    if (IsDrawnByRibbon(rec.source))
    {
        PaintRibbonButton(dc, rec);
        return;
    }
    // This changes the caller's record, so the content painted at the end sees the cleared flags
    // too.
    if (!rec.enabled)
        rec.focused = rec.hover = rec.indeterminate = false;
    // With a separate drop-down part, pressing either part ends the hover look for both. The
    // checkerboard fills below need hover, so they do not occur in that state.
    if (rec.separateDropDown && (rec.pushed || rec.dropDownPushed))
        rec.hover = false;

    // FillSolidRect and Draw3dRect change the DC's background colour. This scope puts it back on
    // return, along with the text colour and background mode.
    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    const bool rtl = rec.IsRTL();
    // COLORREF(-1) means that the caller forces no colour. Only then do the state colours, the
    // brush patterns and the transparent option count.
    const bool unforced = rec.bkColor == COLORREF(-1);
    bool dithered = false;
    COLORREF bk;
    if (!unforced)
        bk = rec.bkColor;
    else if (rec.hover || rec.pushed)
        bk = GetColor(1001, rec.source, rec.param);
    else if (rec.indeterminate)
    {
        bk = GetColor(1001, rec.source, rec.param);
        dithered = true;
    }
    else
        bk = GetColor(1000, rec.source, rec.param);
    // Brush 0 is the face/highlight checkerboard, brush 9 the indeterminate dither.
    HBRUSH checker = GetStockBrush(0), dither = GetStockBrush(9);
    // Tells whether the arrow part looks pressed. In a one-piece button a push on the button is
    // enough, while a separate part needs its own dropDownPushed.
    const bool pressedLook = (rec.pushed && !rec.separateDropDown) || rec.dropDownPushed;

    const GlyphRec& arrow = rec.horizontal ? g_glyphDropArrow : g_glyphDropArrow270;
    // body is what gets the fill and frame, main is what holds icon and caption. They differ for a
    // one-piece drop-down button, whose frame also encloses the arrow.
    CRect body(rec.bounds), main(rec.bounds), drop(0, 0, 0, 0);
    if (rec.dropDown)
    {
        drop = rec.bounds;
        if (!rec.horizontal)
        {
            main.bottom = rec.bounds.bottom - arrow.glyphHeight - 6;
            drop.top = rec.bounds.bottom - arrow.glyphHeight - 7;
        }
        else if (rtl)
        {
            main.left = rec.bounds.left + arrow.glyphWidth + 6;
            drop.right = rec.bounds.left + arrow.glyphWidth + 7;
        }
        else
        {
            // The two parts overlap by one pixel so that their frames share an edge. With the
            // right side at 100 and an arrow 5 wide, main ends at 89 and drop starts at 88, so
            // both draw column 88. The other two layouts do the same on their own side.
            main.right = rec.bounds.right - arrow.glyphWidth - 6;
            drop.left = rec.bounds.right - arrow.glyphWidth - 7;
        }
        // A transparent button keeps what is already behind it, unless the caller forces a colour.
        if (!(rec.transparent && unforced))
        {
            if (rec.enabled && pressedLook && rec.hover && unforced)
                FillWithBrush(dc, drop, checker, bk);
            else
                dc.FillSolidRect(&drop, bk);
        }
        if (rec.separateDropDown)
        {
            // From here on the fill and frame leave out the arrow part, which gets its own frame
            // just below.
            body = main;
            if (pressedLook)
            {
                if (!rec.flat || rec.drawBorder)
                    dc.Draw3dRect(&drop, GetColor(1010, rec.source, rec.param), GetColor(1007, rec.source, rec.param));
            }
            else if (!rec.flat || (rec.hover && rec.drawBorder))
                dc.Draw3dRect(&drop, GetColor(1006, rec.source, rec.param), GetColor(1009, rec.source, rec.param));
        }
    }

    if (!(rec.transparent && unforced))
    {
        if (rec.enabled && rec.pushed && rec.hover && unforced)
            FillWithBrush(dc, body, checker, bk);
        else if (dithered)
            FillWithBrush(dc, body, dither, bk);
        else
            dc.FillSolidRect(&body, bk);
    }

    // A released button gets the raised frame and a pushed or indeterminate one the sunken frame.
    // A flat button shows the raised frame only under the pointer, and only with drawBorder.
    if (!rec.pushed && !rec.indeterminate)
    {
        if (!rec.flat || (rec.hover && rec.drawBorder))
            dc.Draw3dRect(&body, GetColor(1006, rec.source, rec.param), GetColor(1009, rec.source, rec.param));
        // The hover look of a non-flat button is two nested frames around the full bounds, the
        // second one pixel further in. They come after the body frame and cover it where they
        // meet.
        if (!rec.flat && rec.hover)
        {
            CRect outer(rec.bounds);
            dc.Draw3dRect(&outer, GetColor(1009, rec.source, rec.param), GetColor(1012, rec.source, rec.param));
            outer.DeflateRect(1, 1);
            dc.Draw3dRect(&outer, GetColor(1006, rec.source, rec.param), GetColor(1009, rec.source, rec.param));
        }
    }
    else
    {
        // The dither is laid again here without the transparent test, so an indeterminate button
        // that is transparent still shows its pattern.
        if (dithered)
            FillWithBrush(dc, body, dither, bk);
        if (!rec.flat || rec.drawBorder)
            dc.Draw3dRect(&body, GetColor(1010, rec.source, rec.param), GetColor(1007, rec.source, rec.param));
    }

    if (rec.dropDown && !rec.hideDropDownArrow)
    {
        CRect at(drop);
        if (pressedLook)
        {
            SIZE offset;
            GetPushedOffset(offset);
            at.OffsetRect(offset.cx, offset.cy);
        }
        // Right to left, an odd width grows by one pixel, for instance from 13 to 14, so the arrow
        // is centred in an even width.
        if (rtl && (at.Width() % 2) != 0)
            ++at.right;
        const COLORREF colors[2] = {0, GetColor(rec.enabled ? 1015 : 1009, rec.source, rec.param)};
        PaintGlyphCentered(dc, at, arrow, colors);
    }

    // The fills and frames above left their own colours as the DC's background colour. This sets
    // the button's colour again before the content is drawn, and main keeps that content out of
    // the arrow part.
    dc.SetBkColor(bk);
    PaintPushButtonContent(*this, dc, main, rec);
}

// ---------------------------------------------------------------------------
// Icon, glyph and caption

auto CExtPaintManager::PaintPushButtonIcon(CDC& dc, RECT& iconRect, RECT& captionRect, RECT& focusRect,
                                           PushButtonPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds) || ::IsRectEmpty(&iconRect))
        return;
    const bool rtl = rec.IsRTL();
    const bool popupMenu = IsKindOfClassNamed(rec.source, "CExtPopupMenuWnd");
    // Without an icon the space goes to a system-command glyph, and nothing is drawn for a command
    // that PaintSysCmdGlyph does not know. The caption then skips the text margins below, and only
    // a popup menu narrows it, by 3 pixels at each end.
    if (rec.icon == NULL || rec.icon->IsEmpty())
    {
        if (popupMenu)
        {
            if (rec.horizontal)
                ::InflateRect(&captionRect, -3, 0);
            else
                ::InflateRect(&captionRect, 0, -3);
        }
        PaintSysCmdGlyph(dc, rec.sysCommandId, iconRect, false, rec.pushed, rec.enabled);
        return;
    }
    // On return captionRect is the space the icon leaves over, or all zero when the icon takes the
    // middle or nothing remains.
    PaintIcon(dc, rec.horizontal, rec.icon, iconRect, rec.pushed, rec.enabled, rec.hover, rec.iconAlign,
              rec.forceRightToLeft && rec.horizontal, NULL, &captionRect, &rec.iconMargins, rec.disabledIconColor);
    // Copied before the menu gap and text margins are taken off, so this focus rectangle encloses
    // them as well.
    if (rec.focusMode == 0)
        focusRect = captionRect;
    if (popupMenu && rec.horizontal)
    {
        if (rtl)
            captionRect.right -= 3;
        else
            captionRect.left += 3;
    }
    // An icon without a caption area ends here, since taking margins off an all-zero rectangle
    // would only reverse it.
    if (::IsRectEmpty(&captionRect))
        return;
    const RECT& m = rec.textMargins;
    if (rec.horizontal)
        captionRect = Deflated(captionRect, m);
    else
        captionRect = CRect(captionRect.left + m.top, captionRect.top + m.right, captionRect.right - m.bottom,
                            captionRect.bottom - m.left);
}

// Lays out first, then paints, then reports. iconRect and captionRect are optional and receive the
// icon's final place and the space left for the caption.
auto CExtPaintManager::PaintIcon(CDC& dc, bool horizontal, CExtCmdIcon* icon, const RECT& rect, bool pushed,
                                 bool enabled, bool hover, INT alignment, bool mirrored, RECT* iconRect,
                                 RECT* captionRect, const RECT* margins, COLORREF disabledIconColor) -> void
{
    (void)mirrored;
    RECT placed = {}, left = {};
    // When there is no icon, LayoutPaintIcon has already filled the optional rectangles, so
    // nothing is left to do.
    if (!LayoutPaintIcon(icon, horizontal, rect, alignment, margins, iconRect, captionRect, placed, left))
        return;
    const CSize size = icon->GetSize();
    CRect at(placed), caption(left);
    // Only the icon moves with the push. The caption area goes back unshifted, and
    // PaintPushButtonText adds the offset itself, so shifting it here would move the text twice.
    if (pushed)
    {
        SIZE offset;
        GetPushedOffset(offset);
        at.OffsetRect(offset.cx, offset.cy);
    }
    HDC hdc = dc.GetSafeHdc();
    // Pressed wins over hover. A disabled icon is embossed in the given colour, or painted in its
    // own disabled state when that colour is COLORREF(-1).
    if (enabled)
        icon->Paint(this, hdc, at.left, at.top, size.cx, size.cy,
                    pushed  ? CExtCmdIcon::eStatePressed
                    : hover ? CExtCmdIcon::eStateHover
                            : CExtCmdIcon::eStateNormal);
    else if (disabledIconColor != COLORREF(-1))
        icon->PaintEmbossed(this, hdc, disabledIconColor, at.left, at.top, size.cx, size.cy);
    else
        icon->Paint(this, hdc, at.left, at.top, size.cx, size.cy, CExtCmdIcon::eStateDisabled);
    if (iconRect != NULL)
        *iconRect = at;
    if (captionRect != NULL)
        *captionRect = caption;
}

bool zvpaint::LayoutPaintIcon(CExtCmdIcon* icon, bool horizontal, const RECT& rect, int alignment, const RECT* margins,
                              RECT* iconRect, RECT* captionRect, RECT& placed, RECT& caption)
{
    if (icon == NULL || icon->IsEmpty())
    {
        if (iconRect != NULL)
            ::SetRectEmpty(iconRect);
        if (captionRect != NULL)
            *captionRect = rect;
        // On this path placed and caption are not written, so a caller must not read them after
        // false.
        return false;
    }
    const RECT m = margins != NULL ? *margins : RECT{0, 0, 0, 0};
    LayoutButtonIcon(horizontal, icon->GetSize(), rect, alignment, m, placed, caption);
    return true;
}

// The rectangle is moved but never resized. In a caption from 10 to 110, a centred text 40 wide
// gets an offset of 30 and runs from 40 to 80; one 140 wide gets -20 and sticks out equally on
// both sides.
UINT zvpaint::PlaceCaption(CRect& text, const CRect& caption, int alignment, bool multiLine)
{
    const int h = alignment & kHorzMask, v = alignment & kVertMask;
    text.OffsetRect(caption.left - text.left, caption.top - text.top);
    UINT flags = multiLine ? DT_WORDBREAK : DT_SINGLELINE;
    if (h == ZV_PM_ALIGN_RIGHT)
    {
        text.OffsetRect(caption.right - text.right, 0);
        flags |= DT_RIGHT;
    }
    else if (h == ZV_PM_ALIGN_HCENTER)
    {
        text.OffsetRect((caption.Width() - text.Width()) / 2, 0);
        flags |= DT_CENTER;
    }
    // DrawText heeds DT_BOTTOM and DT_VCENTER only for a single line, so a multi-line caption owes
    // its height in the area to these moves alone. Any code other than bottom and top is centred.
    if (v == ZV_PM_ALIGN_BOTTOM)
    {
        text.OffsetRect(0, caption.bottom - text.bottom);
        flags |= DT_BOTTOM;
    }
    else if (v != ZV_PM_ALIGN_TOP)
    {
        text.OffsetRect(0, (caption.Height() - text.Height()) / 2);
        flags |= DT_VCENTER;
    }
    return flags;
}

// The icon starts in one corner and is moved along each axis in turn. The caption starts as the
// whole rectangle and loses the side where the icon ends up.
void zvpaint::LayoutButtonIcon(bool horizontal, SIZE size, const RECT& rect, int alignment, const RECT& m, RECT& icon,
                               RECT& caption)
{
    const CRect r(rect);
    CRect c(r), at;
    int h = alignment & kHorzMask, v = alignment & kVertMask;
    if (horizontal)
    {
        at.SetRect(r.left, r.top, r.left + size.cx, r.top + size.cy);
        // An icon 16 wide with margins of 2 and 2 needs 20 pixels, so in a width of 18 its code is
        // replaced by centred. The height is tested on its own, so one axis can be centred while
        // the other keeps its code.
        if (size.cx + m.left + m.right > r.Width())
            h = ZV_PM_ALIGN_HCENTER;
        if (size.cy + m.top + m.bottom > r.Height())
            v = ZV_PM_ALIGN_VCENTER;
        // In a width of 100, a right-aligned icon 16 wide with margins left 2 and right 3 lands at
        // 81 to 97, and the caption ends at 79. A centred icon moves by the full difference of its
        // margins, not by half of it.
        if (h == ZV_PM_ALIGN_RIGHT)
        {
            at.OffsetRect(r.right - m.right - at.right, 0);
            c.right = at.left - m.left;
        }
        else if (h == ZV_PM_ALIGN_HCENTER)
            at.OffsetRect((r.right - at.right) / 2 + m.left - m.right, 0);
        else
        {
            at.OffsetRect(m.left, 0);
            c.left = at.right + m.right;
        }
        // The caption gives up height only when the icon is centred along the button. Otherwise it
        // sits beside the icon and keeps the full height.
        if (v == ZV_PM_ALIGN_TOP)
        {
            at.OffsetRect(0, m.top);
            if (h == ZV_PM_ALIGN_HCENTER)
                c.top = at.bottom + m.bottom;
        }
        else if (v == ZV_PM_ALIGN_BOTTOM)
        {
            at.OffsetRect(0, r.bottom - m.bottom - at.bottom);
            if (h == ZV_PM_ALIGN_HCENTER)
                c.bottom = at.top - m.top;
        }
        else
            at.OffsetRect(0, (r.bottom - at.bottom) / 2 + m.top - m.bottom);
    }
    else
    {
        // A vertical button: the code's parts change axes; the icon starts at the top-right corner.
        at.SetRect(r.right - size.cx, r.top, r.right, r.top + size.cy);
        // The along-the-button part of the code now runs down the rectangle, so it is tested
        // against the height, and the across part against the width.
        if (size.cy + m.top + m.bottom > r.Height())
            h = ZV_PM_ALIGN_HCENTER;
        if (size.cx + m.left + m.right > r.Width())
            v = ZV_PM_ALIGN_VCENTER;
        if (h == ZV_PM_ALIGN_RIGHT)
        {
            at.OffsetRect(0, r.bottom - m.bottom - at.bottom);
            c.bottom = at.top - m.top;
        }
        else if (h == ZV_PM_ALIGN_HCENTER)
            at.OffsetRect(0, (r.bottom - at.bottom) / 2 + m.top - m.bottom);
        else
        {
            at.OffsetRect(0, m.top);
            c.top = at.bottom;
        }
        // The margins move the icon inward: outward it would paint beyond its rectangle.
        if (v == ZV_PM_ALIGN_TOP)
        {
            // Top in the code means the right edge of a vertical button, where the icon already
            // starts, so only the margin is applied.
            at.OffsetRect(-m.right, 0);
            if (h == ZV_PM_ALIGN_HCENTER)
                c.right = at.left;
        }
        else if (v == ZV_PM_ALIGN_BOTTOM)
        {
            // Bottom in the code means the left edge here. The caption again loses width only when
            // the icon is centred along the button.
            at.OffsetRect(r.left + m.left - at.left, 0);
            if (h == ZV_PM_ALIGN_HCENTER)
                c.left = at.right;
        }
        else
            at.OffsetRect((r.left - at.left) / 2 + m.right - m.left, 0);
    }
    // An icon in the very middle leaves no usable side for a caption. Zeroing the rectangle gives
    // callers one form of "no caption" to test with IsRectEmpty.
    if ((h == ZV_PM_ALIGN_HCENTER && v == ZV_PM_ALIGN_VCENTER) || c.IsRectEmpty())
        c.SetRect(0, 0, 0, 0);
    icon = at;
    caption = c;
}

void zvpaint::WriteUndoRedoText(CExtPaintManager& pm, CDC& dc, const RECT& rect, const wchar_t* text, CObject* source,
                                LPARAM param)
{
    if (text == NULL || text[0] == 0)
        return;
    LOGFONTW lf = {};
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
    lf.lfWeight = FW_NORMAL;
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC hDC = dc.GetSafeHdc();
    // If the font cannot be created, the stock GUI font takes its place. SelectObject returns the
    // former font, which has to go back before the new one is deleted.
    HGDIOBJ oldFont = ::SelectObject(hDC, font != NULL ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
    const COLORREF oldColor = ::SetTextColor(hDC, pm.GetColor(COLOR_WINDOWTEXT, source, param));
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    // The same tab flag goes into measuring and drawing, since a width measured without expanded
    // tabs would put the text off centre.
    const UINT tabs = wcschr(text, L'\t') != NULL ? DT_EXPANDTABS : 0;
    RECT measured = rect;
    ::DrawTextW(hDC, text, -1, &measured, DT_CALCRECT | tabs);
    RECT r = rect;
    // Only the left and top edges move, while right and bottom stay those of rect. A text 80 wide
    // in a rect from 0 to 200 is drawn from 60 with its limit still at 200.
    r.left += ((rect.right - rect.left) - (measured.right - measured.left)) / 2;
    r.top += ((rect.bottom - rect.top) - (measured.bottom - measured.top)) / 2;
    ::DrawTextW(hDC, text, -1, &r, DT_END_ELLIPSIS | tabs);
    ::SetBkMode(hDC, oldMode);
    ::SetTextColor(hDC, oldColor);
    ::SelectObject(hDC, oldFont);
    // Only the font made here is deleted, as the stock font belongs to the system.
    if (font != NULL)
        ::DeleteObject(font);
}

// The classic look sinks the status line into the list's face.
auto CExtPaintManager::PaintUndoRedoCaption(CDC& dc, const RECT& rect, const wchar_t* text, CObject* source,
                                            LPARAM param) -> void
{
    dc.FillSolidRect(&rect, GetColor(1000, source, param));
    CRect inner(rect);
    inner.DeflateRect(3, 3);
    // A rectangle (0,0)-(200,24) gives a frame at (3,4)-(197,22): three pixels free at the sides,
    // four above and two below.
    inner.OffsetRect(0, 1);
    dc.Draw3dRect(&inner, GetColor(COLOR_BTNSHADOW, source, param), GetColor(COLOR_WINDOW, source, param));
    WriteUndoRedoText(*this, dc, inner, text, source, param);
}

// The command picks a position in GlyphTable, so these numbers must follow that table's order.
// Commands not listed draw nothing.
auto CExtPaintManager::PaintSysCmdGlyph(CDC& dc, UINT sysCommandId, const RECT& rect, bool hot, bool pushed,
                                        bool enabled) -> void
{
    int index;
    switch (sysCommandId)
    {
    case SC_CLOSE:
        index = 1;
        break;
    case SC_MINIMIZE:
        index = 6;
        break;
    case SC_MAXIMIZE:
        index = 8;
        break;
    case SC_RESTORE:
        index = 7;
        break;
    case SC_CONTEXTHELP:
        index = 9;
        break;
    default:
        return;
    }
    const GlyphRec& glyph = *GlyphTable[index];
    CRect at(rect);
    if (pushed)
    {
        SIZE offset;
        GetPushedOffset(offset);
        at.OffsetRect(offset.cx, offset.cy);
    }
    if (enabled)
    {
        const COLORREF colors[2] = {0, GetColor(hot ? 1019 : 1018, this, 0)};
        PaintGlyphCentered(dc, at, glyph, colors);
        return;
    }
    // Embossed: the light copy one pixel down and right, the shadow in place.
    const COLORREF light[2] = {0, GetColor(1006, this, 0)};
    // The light copy goes first so that the shadow glyph covers it where the two overlap.
    CRect lightAt(at);
    lightAt.OffsetRect(1, 1);
    PaintGlyphCentered(dc, lightAt, glyph, light);
    const COLORREF shadow[2] = {0, GetColor(1009, this, 0)};
    PaintGlyphCentered(dc, at, glyph, shadow);
}

namespace
{

// Writes a caption once, or embossed (light copy one pixel down and right,
// then the shadow in place) when `emboss` is set.
template <class F> void WriteCaption(CDC& dc, bool emboss, COLORREF color, COLORREF light, COLORREF shadow, F write)
{
    // write receives the pixel shift of the pass, 0 or 1. The colour reaches it through the DC's
    // text colour, so a writer that draws with a pen must read it from there.
    if (!emboss)
    {
        dc.SetTextColor(color);
        write(0);
        return;
    }
    dc.SetTextColor(light);
    write(1);
    dc.SetTextColor(shadow);
    write(0);
}

} // namespace

// Works on a copy of captionRect, so the caller's rectangle stays as it was. Horizontal captions
// leave placing to PlaceCaption; vertical ones are measured flat, turned by hand and get their
// underline drawn as a line.
auto CExtPaintManager::PaintPushButtonText(CDC& dc, RECT& captionRect, PushButtonPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds) || ::IsRectEmpty(&captionRect) || IsTextEmpty(rec.text))
        return;
    const bool rtl = rec.IsRTL();
    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    CRect caption(captionRect);
    if (rec.pushed && rec.horizontal)
    {
        SIZE offset;
        GetPushedOffset(offset);
        caption.OffsetRect(offset.cx, offset.cy);
    }

    // For an enabled button the pressed colour comes first, then hover, then normal. A pushed
    // button without a pressed colour can still take the hover colour.
    COLORREF color;
    bool emboss = false;
    if (!rec.enabled)
    {
        color = rec.textColorDisabled;
        if (color == COLORREF(-1))
        {
            color = GetColor(COLOR_BTNFACE, rec.source, rec.param);
            // A forced disabled colour is written once. When the caption is embossed, WriteCaption
            // ignores color and uses light and shadow.
            emboss = !rec.plainTextOutput;
        }
    }
    else if (rec.pushed && rec.textColorPressed != COLORREF(-1))
        color = rec.textColorPressed;
    else if (rec.hover && rec.textColorHover != COLORREF(-1))
        color = rec.textColorHover;
    else
        color =
            rec.textColorNormal != COLORREF(-1) ? rec.textColorNormal : GetColor(COLOR_BTNTEXT, rec.source, rec.param);
    const COLORREF light = GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param);
    const COLORREF shadow = GetColor(COLOR_BTNSHADOW, rec.source, rec.param);

    // fonts is declared before either FontScope, so it is destroyed after them: a font made here
    // is out of the DC by the time it is deleted.
    CaptionFonts fonts;
    fonts.Choose(*this, dc, rec);
    const int h = rec.textAlign & kHorzMask, v = rec.textAlign & kVertMask;

    if (rec.horizontal)
    {
        FontScope font(dc, fonts.drawn);
        UINT measure = DT_CALCRECT | (rec.multiLine ? DT_WORDBREAK : DT_SINGLELINE);
        if (rtl || rec.rtlReading)
            measure |= DT_RTLREADING;
        // With DT_WORDBREAK the measuring call wraps at the width given here, so a multi-line text
        // needs the caption's width. A single line finds its own width from zero.
        CRect text(0, 0, rec.multiLine ? caption.Width() : 0, 0);
        dc.DrawText(rec.text, -1, &text, measure);
        const UINT flags = PlaceCaption(text, caption, rec.textAlign, rec.multiLine);
        WriteCaption(dc, emboss, color, light, shadow,
                     [&](int shift)
                     {
                         CRect at(text);
                         at.OffsetRect(shift, shift);
                         dc.DrawText(rec.text, -1, &at, flags);
                     });
        return;
    }

    // The vertical text is drawn with DT_NOPREFIX, so its marks must be removed first and the
    // underline drawn separately.
    CString stripped;
    const int mnemonic = StripCaptionMnemonic(rec.text, stripped);
    const CRect measured = MeasureTextRect(dc, fonts.horizontal, stripped, DT_SINGLELINE);
    // Height and width change places: a caption measured as 60 by 13 takes a rectangle 13 wide and
    // 60 high.
    CRect text(caption.left, caption.top, caption.left + measured.Height(), caption.top + measured.Width());
    if (h == ZV_PM_ALIGN_RIGHT)
        text.OffsetRect(0, caption.bottom - text.bottom);
    else if (h == ZV_PM_ALIGN_HCENTER)
        text.OffsetRect(0, (caption.Height() - text.Height()) / 2);
    // Across a vertical button, top means the right edge. A code that is neither top nor centred
    // leaves the text at the left edge, where it was placed.
    if (v == ZV_PM_ALIGN_TOP)
        text.OffsetRect(caption.right - text.right, 0);
    else if (v == ZV_PM_ALIGN_VCENTER)
        text.OffsetRect((caption.Width() - text.Width()) / 2, 0);
    text.OffsetRect(1, 0);
    if (mnemonic >= 0)
    {
        // The widths of the text before and through the marked character become distances down the
        // button. For index 2 the line runs from the width of two characters to the width of
        // three. It lies on the left because the feet of the turned letters point there.
        const int from = text.top + MeasureTextWidth(dc, fonts.horizontal, stripped.Left(mnemonic));
        const int to = text.top + MeasureTextWidth(dc, fonts.horizontal, stripped.Left(mnemonic + 1));
        WriteCaption(dc, emboss, color, light, shadow,
                     [&](int shift)
                     {
                         // The pen takes the text colour that WriteCaption has just set, so an
                         // embossed underline gets its light and shadow passes like the letters.
                         CPen pen(PS_SOLID, 1, dc.GetTextColor());
                         CPen* old = dc.SelectObject(&pen);
                         dc.MoveTo(text.left + shift, from + shift);
                         dc.LineTo(text.left + shift, to + shift);
                         dc.SelectObject(old);
                     });
    }
    // A turned font writes to the left of its origin.
    text.OffsetRect(text.Width() + 1, 0);
    FontScope font(dc, fonts.drawn);
    WriteCaption(dc, emboss, color, light, shadow,
                 [&](int shift)
                 {
                     CRect at(text);
                     at.OffsetRect(shift, shift);
                     // The rectangle was moved right past the place where the turned letters
                     // appear, so without DT_NOCLIP they would be cut off.
                     dc.DrawText(stripped, -1, &at, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
                 });
}
