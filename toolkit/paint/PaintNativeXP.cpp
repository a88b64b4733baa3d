// The native look's small controls, status bar, grid headers and metrics:
// visual-style parts while the controls are themed, the base bodies
// otherwise or when a part cannot be drawn.
#include "PaintNativeXPDraw.h"

#include "PaintGlyphs.h"
#include "grid/ExtGridBaseWnd.h"
#include "menus/PopupMenuWnd.h"
#include "reportgrid/ExtReportGridWnd.h"

using namespace zvnative;

// ---------------------------------------------------------------------------
// Status bar and size grip

bool CExtPaintManagerNativeXP::PaintStatusBarBackground(CDC& dc, const RECT& rect, CExtStatusControlBar* bar,
                                                        LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::PaintStatusBarBackground(dc, rect, bar, param);
    DrawPart(dc, NULL, L"STATUS", 0, 0, rect);
    return true;
}

bool CExtPaintManagerNativeXP::PaintStatusBarPane(CDC& dc, int paneIndex, const RECT& paneRect,
                                                  CExtStatusControlBar* bar, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::PaintStatusBarPane(dc, paneIndex, paneRect, bar, param);
    // The last pane gets part 2 and the others part 1: with three panes, index 2 gives part 2, and
    // indexes 0 and 1 give part 1. Without a bar the count is unknown, so the pane gets part 1.
    const bool last = bar != NULL && paneIndex == StatusBarPaneCount(bar) - 1;
    DrawPart(dc, NULL, L"STATUS", last ? 2 : 1, 0, paneRect);
    return true;
}

bool CExtPaintManagerNativeXP::PaintStatusBarSeparator(CDC& dc, int paneIndex, const RECT& paneRect,
                                                       const RECT& nextPaneRect, CExtStatusControlBar* bar,
                                                       LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::PaintStatusBarSeparator(dc, paneIndex, paneRect, nextPaneRect, bar, param);
    return true; // the themed panes carry their own edges
}

void CExtPaintManagerNativeXP::PaintResizingGripper(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    // A popup menu keeps the base gripper even with styles on. The downcast yields NULL for a NULL
    // source, so a missing source still goes on to the themed part.
    if (!StylesOn() || DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source) != NULL)
    {
        CExtPaintManager::PaintResizingGripper(dc, rect, source, param);
        return;
    }
    DrawPart(dc, WindowOf(source), L"STATUS", 3, 0, rect);
}

// ---------------------------------------------------------------------------
// Spin buttons, sliders, duration fields

RECT CExtPaintManagerNativeXP::GetSpinButtonMargins(bool alignedRight, bool alignedLeft, bool buddyHasScrollBars)
{
    // The base margins are the starting point in both modes. With styles on, only a side that is
    // exactly 3 shrinks to 1, so base margins of 3, 0, 3, 3 would become 1, 0, 1, 1, and other
    // widths pass through.
    RECT m = CExtPaintManager::GetSpinButtonMargins(alignedRight, alignedLeft, buddyHasScrollBars);
    if (StylesOn())
    {
        LONG* sides[4] = {&m.left, &m.top, &m.right, &m.bottom};
        for (LONG* v : sides)
            if (*v == 3)
                *v = 1;
    }
    return m;
}

void CExtPaintManagerNativeXP::PaintSpinButton(CDC& dc, const RECT& rect, bool up, bool horizontal, bool enabled,
                                               bool flat, bool drawBorder, bool pushed, bool hover, bool hotTrack,
                                               CObject* source, LPARAM param)
{
    if (StylesOn())
    {
        const int part = horizontal ? (up ? SPNP_UPHORZ : SPNP_DOWNHORZ) : (up ? SPNP_UP : SPNP_DOWN);
        // The style draws the arrow itself.
        if (DrawPart(dc, WindowOf(source), L"SPIN", part, ButtonState(enabled, pushed, hover), rect))
            return;
    }
    CExtPaintManager::PaintSpinButton(dc, rect, up, horizontal, enabled, flat, drawBorder, pushed, hover, hotTrack,
                                      source, param);
}

bool CExtPaintManagerNativeXP::PaintSliderChannel(CDC& dc, const RECT& rect, bool horizontal, bool unused,
                                                  CObject* source, LPARAM param)
{
    if (StylesOn() && dc.RectVisible(&rect) &&
        DrawPart(dc, WindowOf(source), L"TRACKBAR", horizontal ? TKP_TRACK : TKP_TRACKVERT, 1, rect))
        return true;
    return CExtPaintManager::PaintSliderChannel(dc, rect, horizontal, unused, source, param);
}

bool CExtPaintManagerNativeXP::PaintSliderThumb(CDC& dc, const RECT& rect, bool horizontal, bool ticksTopOrLeft,
                                                bool ticksBothSides, bool enabled, bool pushed, bool focused,
                                                bool hover, CObject* source, LPARAM param)
{
    if (StylesOn() && dc.RectVisible(&rect))
    {
        int part;
        if (horizontal)
            part = ticksBothSides ? TKP_THUMB : (ticksTopOrLeft ? TKP_THUMBTOP : TKP_THUMBBOTTOM);
        else
            part = ticksBothSides ? TKP_THUMBVERT : (ticksTopOrLeft ? TKP_THUMBLEFT : TKP_THUMBRIGHT);
        // The first match wins, in the order disabled, pushed, hover, focused, normal. A focused
        // thumb under the mouse therefore gets 2 and not 4, and a disabled one gets 5 whatever
        // else is set.
        const int state = !enabled ? 5 : pushed ? 3 : hover ? 2 : focused ? 4 : 1;
        if (DrawPart(dc, WindowOf(source), L"TRACKBAR", part, state, rect))
            return true;
    }
    return CExtPaintManager::PaintSliderThumb(dc, rect, horizontal, ticksTopOrLeft, ticksBothSides, enabled, pushed,
                                              focused, hover, source, param);
}

INT CExtPaintManagerNativeXP::GetDurationWndSpinButtonWidth(CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDurationWndSpinButtonWidth(source, param);
    SIZE size;
    // The button's width is taken from the part's height, cy, not from its cx. When the size
    // cannot be read, 15 pixels are used and the unset size is not looked at.
    return TruePartSize(WindowOf(source), L"SPIN", SPNP_UPHORZ, 0, size) ? size.cy : 15;
}

INT CExtPaintManagerNativeXP::GetDurationWndDropButtonWidth(CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDurationWndDropButtonWidth(source, param);
    SIZE size;
    return TruePartSize(WindowOf(source), L"COMBOBOX", CP_DROPDOWNBUTTON, 1, size) ? size.cx : 15;
}

RECT& CExtPaintManagerNativeXP::GetDurationWndMargins(RECT& margins, CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDurationWndMargins(margins, source, param);
    ::SetRect(&margins, 0, 0, 0, 0);
    return margins;
}

RECT& CExtPaintManagerNativeXP::GetDurationWndButtonMargins(RECT& margins, CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDurationWndButtonMargins(margins, source, param);
    ::SetRect(&margins, 1, 0, 0, 0);
    return margins;
}

void CExtPaintManagerNativeXP::PaintDurationWndSpinButton(CDC& dc, const RECT& rect, bool up, bool enabled, bool pushed,
                                                          bool hover, CObject* source, LPARAM param)
{
    if (StylesOn() && dc.RectVisible(&rect))
    {
        // One pixel wider on both sides and one pixel outwards, so the pair meets the field's frame.
        CRect r(rect);
        // For an up button at 10, 5, 25, 15 the part is drawn at 9, 4, 26, 14; a down button there
        // gets 9, 6, 26, 16. Only the copy changes, so the base body below still receives the
        // original rectangle.
        r.InflateRect(1, 0);
        r.OffsetRect(0, up ? -1 : 1);
        if (DrawPart(dc, WindowOf(source), L"SPIN", up ? SPNP_UP : SPNP_DOWN, ButtonState(enabled, pushed, hover), r))
            return;
    }
    CExtPaintManager::PaintDurationWndSpinButton(dc, rect, up, enabled, pushed, hover, source, param);
}

void CExtPaintManagerNativeXP::PaintDurationWndDropButton(CDC& dc, const RECT& rect, bool enabled, bool pushed,
                                                          bool hover, CObject* source, LPARAM param)
{
    if (StylesOn() && dc.RectVisible(&rect))
    {
        CRect r(rect);
        r.InflateRect(1, 1);
        if (DrawPart(dc, WindowOf(source), L"COMBOBOX", CP_DROPDOWNBUTTON, ButtonState(enabled, pushed, hover), r))
            return;
    }
    CExtPaintManager::PaintDurationWndDropButton(dc, rect, enabled, pushed, hover, source, param);
}

// ---------------------------------------------------------------------------
// Edit and combo frames

void CExtPaintManagerNativeXP::PaintControlFrame(CDC& dc, ControlFramePaintRec& rec)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintControlFrame(dc, rec);
        return;
    }
    // Disabled beats read-only, read-only beats focus, and focus beats hover: a read-only field
    // that has the focus gets state 6, not 5.
    const int state = !rec.enabled ? 4 : rec.readOnly ? 6 : rec.focused ? 5 : rec.hover ? 2 : 1;
    DrawPart(dc, WindowOf(rec.source), L"EDIT", EP_EDITTEXT, state, rec.bounds);
}

void CExtPaintManagerNativeXP::PaintComboFrame(CDC& dc, ComboFramePaintRec& rec)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintComboFrame(dc, rec);
        return;
    }
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    HWND hwnd = HandleOf(WindowOf(rec.source));
    const int state = ButtonState(rec.enabled, rec.pushed, rec.hover);
    // The theme stays open inside the shared wrapper, and the calls below name no theme handle. A
    // successful open therefore needs its CloseThemeData on the way out, and code between the two
    // must not use the wrapper for another class.
    if (ux.OpenThemeData(hwnd, L"COMBOBOX") == NULL)
        return;
    SIZE size = {};
    if (ux.GetThemePartSize(dc.GetSafeHdc(), CP_DROPDOWNBUTTON, state, NULL, TS_TRUE, &size) == S_OK)
    {
        CRect button(rec.bounds);
        // With bounds from 0 to 100 across and a w of 17, the button spans 82 to 99 and the inner
        // field 3 to 82. Right to left, the button spans 1 to 18 and the field 18 to 97.
        button.DeflateRect(1, 1);
        const int w = GetDropDownButtonWidth(rec.source, rec.param);
        if (rec.rightToLeft)
            button.right = button.left + w;
        else
            button.left = button.right - w;
        // The field inside keeps what the control drew there.
        CRect inner(rec.bounds);
        inner.DeflateRect(3, 3);
        if (rec.rightToLeft)
            inner.left = button.right;
        else
            inner.right = button.left;
        // The exclusion is meant for the frame alone. Restoring the DC puts back the clip region
        // the caller had; without it the field would stay cut out of whatever is drawn afterwards.
        const int saved = dc.SaveDC();
        dc.ExcludeClipRect(&inner);
        ux.DrawThemeBackground(dc.GetSafeHdc(), 0, state, &rec.bounds, &rec.bounds);
        dc.RestoreDC(saved);
        ux.DrawThemeBackground(dc.GetSafeHdc(), CP_DROPDOWNBUTTON, state, &button, &button);
    }
    ux.CloseThemeData();
}

INT CExtPaintManagerNativeXP::GetDropDownButtonWidth(CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDropDownButtonWidth(source, param);
    // With styles on, the width follows the system's scroll bar thumb, scaled for DPI.
    // PaintComboFrame reads it from here, so a change moves both the painted button and the edge
    // of the field that it leaves untouched.
    return ScaleByDpi(::GetSystemMetrics(SM_CXHTHUMB), 0);
}

INT CExtPaintManagerNativeXP::GetDropDownButtonWidth2(CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::GetDropDownButtonWidth2(source, param);
    return ScaleByDpi(::GetSystemMetrics(SM_CXHTHUMB), 0);
}

RECT& CExtPaintManagerNativeXP::GetPaddingRect(RECT& margins, CObject* source, LPARAM param)
{
    (void)source, (void)param;
    ::SetRect(&margins, 0, 1, 1, 1);
    return margins;
}

// ---------------------------------------------------------------------------
// Progress bar

bool CExtPaintManagerNativeXP::PaintProgressBar(CDC& dc, ProgressPaintRec& rec)
{
    if (!StylesOn())
        return false;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(::GetDesktopWindow(), L"PROGRESS") == NULL)
        return false;
    HDC hdc = dc.GetSafeHdc();
    ux.DrawThemeBackground(hdc, rec.horizontal ? PP_BAR : PP_BARVERT, 0, &rec.bounds, &rec.bounds);
    const CRect bounds(rec.bounds);
    // MulDiv rounds to the nearest pixel and returns -1 for a zero range, which the length test
    // below turns into an empty bar. A 200 pixel bar at 25 of 100 gives 50. The full bounds are
    // measured, not the deflated ones.
    const int length = ::MulDiv(rec.horizontal ? bounds.Width() : bounds.Height(), rec.position, rec.range);
    const int chunkPart = rec.horizontal ? PP_CHUNK : PP_CHUNKVERT;
    int chunk = 0, spacing = 0;
    // The test on chunk guards the loop: a chunk and a spacing of 0 would leave offset at 0 for
    // ever. When either metric cannot be read, the empty bar is the whole result.
    if (length > 0 && ux.GetThemeInt(chunkPart, 0, TMT_PROGRESSCHUNKSIZE, &chunk) == S_OK &&
        ux.GetThemeInt(chunkPart, 0, TMT_PROGRESSSPACESIZE, &spacing) == S_OK && chunk > 0)
    {
        CRect inner(bounds);
        inner.DeflateRect(2, 2);
        // The filled part needs a limit because length was measured on the full bounds: a full 200
        // pixel bar starting at 0 would end at 202, but is held at the inner edge, 198.
        CRect filled(inner);
        if (rec.horizontal)
            filled.right = std::min<LONG>(inner.right, inner.left + length);
        else
            filled.top = std::max<LONG>(inner.top, inner.bottom - length);
        // With length 45, chunk 8 and spacing 2, the offsets are 0, 10, 20, 30 and 40. Starting
        // from an inner.left of 2, the last piece spans 42 to 50 while the filled part ends at 47.
        // Vertical bars count the same offsets upwards from the bottom.
        for (int offset = 0; offset < length; offset += chunk + spacing)
        {
            CRect piece(inner);
            if (rec.horizontal)
                piece.SetRect(inner.left + offset, inner.top, inner.left + offset + chunk, inner.bottom);
            else
                piece.SetRect(inner.left, inner.bottom - offset - chunk, inner.right, inner.bottom - offset);
            CRect clipped;
            if (!clipped.IntersectRect(&piece, &filled))
                break;
            // The piece keeps its full size and only the clip shrinks, so a partial chunk is cut
            // off rather than squeezed.
            ux.DrawThemeBackground(hdc, chunkPart, 0, &piece, &clipped);
        }
    }
    ux.CloseThemeData();
    return true;
}

// ---------------------------------------------------------------------------
// Grid and report-grid headers

bool CExtPaintManagerNativeXP::PaintGridSortArrow(CDC& dc, const RECT& rect, bool turned, bool ascending,
                                                  const COLORREF* colors, CObject* cell, LPARAM param)
{
    (void)colors, (void)cell, (void)param;
    zvpaint::PaintFlatSortArrow(*this, dc, rect, turned, ascending, ::GetSysColor(COLOR_BTNSHADOW));
    return true;
}

bool CExtPaintManagerNativeXP::PaintReportGridHeaderBackground(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    (void)param;
    if (!StylesOn())
        return false;
    // The source may be a column or the grid itself. A column leads to its grid through GetOwner;
    // another source is tried as the grid, and grid stays NULL if neither fits.
    CExtReportGridColumn* column = dynamic_cast<CExtReportGridColumn*>(source);
    CExtReportGridWnd* grid = column != NULL ? dynamic_cast<CExtReportGridWnd*>(column->GetOwner())
                                             : dynamic_cast<CExtReportGridWnd*>(source);
    HWND hwnd = grid != NULL && grid->GetSafeHwnd() != NULL ? grid->GetSafeHwnd() : ::GetDesktopWindow();
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(hwnd, L"HEADER") == NULL)
        return false;
    // The HP_HEADERITEMRIGHT part fills the rectangle first. Only a column gets the item part over
    // it, so header space that belongs to no column keeps the first part alone.
    if (ux.DrawThemeBackground(dc.GetSafeHdc(), HP_HEADERITEMRIGHT, 1, &rect, &rect) == S_OK && column != NULL)
    {
        // Either bit of 0x201 in the column style is enough for state 2, and so is the bit of
        // value 2 in the grid's paint state.
        const bool hot = (column->GetStyle() & 0x201) != 0 || (grid != NULL && (grid->GetPaintStateBits() & 2) != 0);
        ux.DrawThemeBackground(dc.GetSafeHdc(), HP_HEADERITEM, hot ? 2 : 1, &rect, &rect);
    }
    ux.CloseThemeData();
    return true;
}

bool CExtPaintManagerNativeXP::PaintReportGridSortArrow(CDC& dc, const RECT& rect, bool ascending, CObject* column,
                                                        LPARAM param)
{
    (void)column, (void)param;
    zvpaint::PaintFlatSortArrow(*this, dc, rect, false, ascending, ::GetSysColor(COLOR_BTNSHADOW));
    return true;
}

COLORREF CExtPaintManagerNativeXP::GetReportGridColumnTextColor(CObject* column, DWORD stateFlags)
{
    // COLORREF(-1) is not a value that RGB can produce, so the caller can tell it from a real
    // colour.
    if (dynamic_cast<CExtReportGridColumn*>(column) == NULL)
        return COLORREF(-1);
    return ::GetSysColor((stateFlags & 0x80) != 0 ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}

// ---------------------------------------------------------------------------
// Bar metrics

bool CExtPaintManagerNativeXP::CalcDockingCaptionButtonRect(RECT& rect, const RECT& captionRect,
                                                            CExtBarNcAreaButton* button, CExtBarNcAreaButton* previous,
                                                            CObject* source, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::CalcDockingCaptionButtonRect(rect, captionRect, button, previous, source, param);
    SIZE size = {0, 0};
    if (!TruePartSize(NULL, L"WINDOW", WP_SMALLCLOSEBUTTON, CBS_NORMAL, size))
        size.cx = size.cy = 0;
    ::SetRect(&rect, captionRect.right - size.cx, captionRect.top, captionRect.right, captionRect.top + size.cy);
    ::OffsetRect(&rect, -2, 3);
    // A 13 by 13 button in a caption with right edge 200 and top 0 first lands at 185, 3, 198, 16.
    // If the previous button starts at 185, this one moves left by 16 to end at 182, which leaves
    // a gap of 3. Its vertical place stays.
    if (previous != NULL)
    {
        const RECT prev = NcButtonRect(previous);
        ::OffsetRect(&rect, prev.left - 3 - rect.right, 0);
    }
    return true;
}

bool CExtPaintManagerNativeXP::CalcContentExpandButtonSize(SIZE& size, const SIZE& barSize, CDC& dc, bool horizontal,
                                                           CExtBarContentExpandButton* button, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::CalcContentExpandButtonSize(size, barSize, dc, horizontal, button, param);
    // The button is 15 pixels long along the bar and as thick as the bar: a horizontal bar 26 high
    // gives 15 by 26, a vertical one 26 wide gives 26 by 15.
    size = horizontal ? SIZE{15, barSize.cy} : SIZE{barSize.cx, 15};
    return true;
}
