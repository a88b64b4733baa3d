// Button content in the XP look and its descendants: icon placement by
// alignment code, system-command glyphs, captions (vertical ones with their
// own mnemonic line) and the undo/redo status line.
#include "PaintManager.h"

#include "ExtCmdIcon.h"
#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"

namespace
{

// Shadowed hot icons belong to the plain XP look; Office 2003 and its
// descendants clear the flag.
bool RaisedHotIcon(const CExtPaintManager& pm)
{
    // The test is by runtime class, so a look derived from Office 2003 also answers false here and
    // loses the raised icon and its shadow without a setting of its own.
    return !pm.IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003));
}

// The button caption font: normal or bold, turned by 270 degrees for vertical
// buttons. The caller deletes it.
HFONT CreateButtonFont(bool bold, bool vertical)
{
    // Face and height come from the stock GUI font; only the weight and the angle are changed
    // below.
    LOGFONT lf = {};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // Angles are in tenths of a degree, so 2700 is 270 degrees and the text runs downward.
    // Escapement and orientation are set alike because GDI's compatible graphics mode does not
    // support different values.
    if (vertical)
        lf.lfEscapement = lf.lfOrientation = 2700;
    return ::CreateFontIndirect(&lf);
}

} // namespace

void CExtPaintManagerXP::PaintIcon(CDC& dc, bool horizontal, CExtCmdIcon* icon, const RECT& rect, bool pushed,
                                   bool enabled, bool hover, INT alignment, bool mirrored, RECT* iconRect,
                                   RECT* captionRect, const RECT* margins, COLORREF disabledIconColor)
{
    RECT ic = {}, caption = {};
    // Nothing below tests icon again, so this answer alone decides whether there is an icon to
    // draw.
    if (!zvpaint::LayoutPaintIcon(icon, horizontal, rect, alignment, margins, iconRect, captionRect, ic, caption))
        return;
    const CSize size = icon->GetSize();
    if (pushed)
    {
        // The shift moves ic itself, so the rectangle handed back through iconRect includes it.
        // The caption is not moved here; PaintPushButtonText applies the same offset to its own
        // copy.
        SIZE offset = {};
        GetPushedOffset(offset);
        ::OffsetRect(&ic, offset.cx, offset.cy);
    }
    const bool raised = RaisedHotIcon(*this);
    POINT at = {ic.left, ic.top};
    if (raised)
    {
        // The raised look rests the icon one pixel off ic and lifts it by two when hot. With
        // ic.left = 10 and no mirroring, the resting icon and the silhouette start at 11 and the
        // hot icon at 9.
        at.x += mirrored ? -1 : 1;
        at.y += 1;
    }
    HDC hDC = dc.GetSafeHdc();
    if (enabled)
    {
        if (raised && hover && !pushed)
        {
            // An icon with its own disabled, hover or pressed image gets no silhouette. The
            // silhouette is painted first, so the hot icon covers it except for the offset edge.
            if ((icon->m_dwFlags & (CExtCmdIcon::eFlagDisabledExplicit | CExtCmdIcon::eFlagHoverExplicit |
                                    CExtCmdIcon::eFlagPressedExplicit)) == 0)
                icon->PaintSilhouette(this, hDC, disabledIconColor, at.x, at.y, size.cx, size.cy);
            icon->Paint(this, hDC, at.x - 2, at.y - 2, size.cx, size.cy, CExtCmdIcon::eStateHover);
        }
        else
            icon->Paint(this, hDC, at.x, at.y, size.cx, size.cy,
                        pushed  ? CExtCmdIcon::eStatePressed
                        : hover ? CExtCmdIcon::eStateHover
                                : CExtCmdIcon::eStateNormal);
    }
    else if (disabledIconColor != COLORREF(-1))
        icon->PaintTinted(this, hDC, disabledIconColor, ic.left, ic.top - 1, size.cx, size.cy);
    else
        icon->Paint(this, hDC, ic.left, ic.top, size.cx, size.cy, CExtCmdIcon::eStateDisabled);
    // These copies come after the pushed shift but leave out the one or two pixel shifts of the
    // raised look, which exist only in at.
    if (iconRect != NULL)
        *iconRect = ic;
    if (captionRect != NULL)
        *captionRect = caption;
}

// Picks a fixed GlyphTable entry for the system command, then paints it centred in the ink for its
// state: 1018 normal, 1019 hot, 1020 disabled. A command outside the five cases paints nothing, so
// the -1 start value is never used as an index.
void CExtPaintManagerXP::PaintSysCmdGlyph(CDC& dc, UINT sysCommandId, const RECT& rect, bool hot, bool pushed,
                                          bool enabled)
{
    int entry = -1;
    switch (sysCommandId)
    {
    case SC_CLOSE:
        entry = 1;
        break;
    case SC_MINIMIZE:
        entry = 6;
        break;
    case SC_MAXIMIZE:
        entry = 8;
        break;
    case SC_RESTORE:
        entry = 7;
        break;
    case SC_CONTEXTHELP:
        entry = 9;
        break;
    default:
        return;
    }
    const GlyphRec* glyph = GlyphTable[entry];
    if (glyph == NULL)
        return;
    RECT r = rect;
    if (pushed)
    {
        SIZE offset = {};
        GetPushedOffset(offset);
        ::OffsetRect(&r, offset.cx, offset.cy);
    }
    COLORREF color;
    if (enabled)
    {
        // The hot glyph of the raised look is painted twice: first in the shadow colour at its
        // place, then in its own ink two pixels up and to the left. A pushed glyph gets no shadow.
        if (RaisedHotIcon(*this) && hot && !pushed)
        {
            const COLORREF shadow[2] = {0, GetColor(COLOR_BTNSHADOW, this, 0)};
            PaintGlyphCentered(dc, r, *glyph, shadow);
            ::OffsetRect(&r, -2, -2);
        }
        color = GetColor(hot ? 1019 : 1018, this, 0);
    }
    else
        color = GetColor(1020, this, 0);
    const COLORREF table[2] = {0, color};
    PaintGlyphCentered(dc, r, *glyph, table);
}

// Chooses a colour and a font for the button's state, measures the text and places it inside the
// caption by the alignment bits. Horizontal text goes through DrawText with its prefix handling;
// vertical text is stripped of its mnemonic and the underline is drawn by hand. The shift works on
// a copy, so captionRect stays as the caller gave it.
void CExtPaintManagerXP::PaintPushButtonText(CDC& dc, RECT& captionRect, PushButtonPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds) || ::IsRectEmpty(&captionRect) || rec.text == NULL || rec.text[0] == 0)
        return;
    HDC hDC = dc.GetSafeHdc();
    const bool rtl = rec.IsRTL();
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldColor = ::GetTextColor(hDC);
    RECT caption = captionRect;
    if (rec.pushed || rec.dropDownPushed)
    {
        SIZE offset = {};
        GetPushedOffset(offset);
        ::OffsetRect(&caption, offset.cx, offset.cy);
    }
    const COLORREF none = COLORREF(-1);
    COLORREF color;
    // An unset colour falls through to the next state: a pushed button with no pressed colour
    // takes the hover colour if it is hot and has one, else the normal colour. Disabled comes
    // first and does not fall through.
    if (!rec.enabled)
        color = rec.textColorDisabled != none ? rec.textColorDisabled : GetColor(1017, rec.source, rec.param);
    else if (rec.pushed && rec.textColorPressed != none)
        color = rec.textColorPressed;
    else if (rec.hover && rec.textColorHover != none)
        color = rec.textColorHover;
    else
        color = rec.textColorNormal != none ? rec.textColorNormal : GetColor(COLOR_BTNTEXT, rec.source, rec.param);
    ::SetTextColor(hDC, color);

    // The font to write with, and its horizontal form for measuring.
    HFONT write = NULL, measure = NULL, owned = NULL, ownedMeasure = NULL;
    // write and measure may point at fonts of the record or the manager. A font created here is
    // also kept in owned or ownedMeasure, and only those two are deleted at the end.
    if (rec.font != NULL)
    {
        measure = rec.font;
        write = rec.font;
        if (!rec.horizontal)
        {
            LOGFONT lf = {};
            ::GetObject(rec.font, sizeof lf, &lf);
            // A level font gets a turned copy for writing; a font that is already turned is
            // written with as it is and gets a level copy for measuring. Either way the measuring
            // font is level, as DrawText needs for correct extents.
            if (lf.lfEscapement == 0)
            {
                lf.lfEscapement = lf.lfOrientation = 2700;
                write = owned = ::CreateFontIndirect(&lf);
            }
            else
            {
                lf.lfEscapement = lf.lfOrientation = 0;
                measure = ownedMeasure = ::CreateFontIndirect(&lf);
            }
        }
    }
    else if ((rec.defaultButton ? m_fontNormalBold : m_fontNormal).GetSafeHandle() != NULL)
    {
        measure = (HFONT)(rec.defaultButton ? m_fontNormalBold : m_fontNormal).GetSafeHandle();
        write = rec.horizontal
                    ? measure
                    : (HFONT)(rec.defaultButton ? m_fontNormalBoldVertTop : m_fontNormalVertTop).GetSafeHandle();
    }
    else
    {
        // A theme whose fonts are not made yet.
        measure = ownedMeasure = CreateButtonFont(rec.defaultButton, false);
        // For horizontal text write is the same handle as measure, tracked by ownedMeasure alone,
        // so it is deleted once.
        write = rec.horizontal ? measure : (owned = CreateButtonFont(rec.defaultButton, true));
    }
    // The low two bits place the text along its reading direction (1 centre, 2 far end, else the
    // start), and the bits 4, 8 and 16 place it across.
    const int h = rec.textAlign & 0x3, v = rec.textAlign & 0x1C;
    if (rec.horizontal)
    {
        HGDIOBJ oldFont = ::SelectObject(hDC, write);
        // With multiLine the caption width is the wrapping width for DT_CALCRECT; a single line
        // starts from zero and grows to its own width.
        RECT measured = {0, 0, rec.multiLine ? caption.right - caption.left : 0, 0};
        UINT calc = DT_CALCRECT | (rec.multiLine ? DT_WORDBREAK : DT_SINGLELINE);
        if (rtl || rec.rtlReading)
            calc |= DT_RTLREADING;
        ::DrawText(hDC, rec.text, -1, &measured, calc);
        const LONG tw = measured.right - measured.left, th = measured.bottom - measured.top;
        RECT placed = {caption.left, caption.top, caption.left + tw, caption.top + th};
        UINT flags = rec.multiLine ? DT_WORDBREAK : DT_SINGLELINE;
        // In a caption 100 wide, text 40 wide moves right by 60 for value 2 and by 30 for value 1.
        if (h == 2)
        {
            ::OffsetRect(&placed, caption.right - placed.right, 0);
            flags |= DT_RIGHT;
        }
        else if (h == 1)
        {
            ::OffsetRect(&placed, ((caption.right - caption.left) - tw) / 2, 0);
            flags |= DT_CENTER;
        }
        if (v == 16)
        {
            ::OffsetRect(&placed, 0, caption.bottom - placed.bottom);
            flags |= DT_BOTTOM;
        }
        else if (v != 4)
        {
            ::OffsetRect(&placed, 0, ((caption.bottom - caption.top) - th) / 2);
            flags |= DT_VCENTER;
        }
        ::DrawText(hDC, rec.text, -1, &placed, flags);
        ::SelectObject(hDC, oldFont);
    }
    else
    {
        CString text;
        const int mnemonic = zvpaint::StripCaptionMnemonic(rec.text, text);
        const RECT ext = MeasureTextRect(dc, measure, text, DT_SINGLELINE);
        // The extents are swapped because the text is turned: one measured as 60 by 13 takes a box
        // 13 wide and 60 high. From here h moves the box vertically and v horizontally, with 4
        // (top) at the right edge, where the tops of the turned letters point.
        const LONG tw = ext.bottom - ext.top, th = ext.right - ext.left;
        RECT placed = {caption.left, caption.top, caption.left + tw, caption.top + th};
        if (h == 2)
            ::OffsetRect(&placed, 0, caption.bottom - placed.bottom);
        else if (h == 1)
            ::OffsetRect(&placed, 0, ((caption.bottom - caption.top) - th) / 2);
        if (v == 4)
            ::OffsetRect(&placed, caption.right - placed.right, 0);
        else if (v == 8)
            ::OffsetRect(&placed, ((caption.right - caption.left) - tw) / 2, 0);
        ::OffsetRect(&placed, 1, 0);
        // The mnemonic line runs down the left side of the column, which is the underside of the
        // turned letters. If the text before the mnemonic is 12 wide and with it 19, the line goes
        // from placed.top + 12 to placed.top + 19. A negative index means no mnemonic.
        if (mnemonic >= 0)
        {
            const int from = MeasureTextWidth(dc, measure, text.Left(mnemonic));
            const int to = MeasureTextWidth(dc, measure, text.Left(mnemonic + 1));
            CPen pen(PS_SOLID, 1, color);
            HGDIOBJ oldPen = ::SelectObject(hDC, pen.GetSafeHandle());
            ::MoveToEx(hDC, placed.left, placed.top + from, NULL);
            ::LineTo(hDC, placed.left, placed.top + to);
            ::SelectObject(hDC, oldPen);
        }
        ::OffsetRect(&placed, tw + 1, 0);
        // The box has just been moved right by its own width, because a font turned by 270 degrees
        // spreads to the left of its start point. The glyphs therefore fall outside the rectangle,
        // and DT_NOCLIP keeps them visible.
        HGDIOBJ oldFont = ::SelectObject(hDC, write);
        ::DrawText(hDC, text, -1, &placed, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
        ::SelectObject(hDC, oldFont);
    }
    // Deletion waits until the old font is back in the DC, since a font must not be deleted while
    // it is selected.
    if (owned != NULL)
        ::DeleteObject(owned);
    if (ownedMeasure != NULL)
        ::DeleteObject(ownedMeasure);
    ::SetTextColor(hDC, oldColor);
    ::SetBkMode(hDC, oldMode);
}

// The background is colour 2001, the one the XP look also answers for menus, so the status line
// blends with the list around it.
void CExtPaintManagerXP::PaintUndoRedoCaption(CDC& dc, const RECT& rect, const wchar_t* text, CObject* source,
                                              LPARAM param)
{
    dc.FillSolidRect(&rect, GetColor(2001, source, param));
    zvpaint::WriteUndoRedoText(*this, dc, rect, text, source, param);
}
