// Bar frames and grippers: caption strips and tool-bar grippers (raised bars,
// XP grip lines, Office 2003 dots over the bar gradient, Office 2007 floating
// captions), the border between a bar's window and client rectangles, and
// the style-bit borders of status bars, panes and dock bars.
#include <afxext.h>

#include "ExtComboBox.h"
#include "ExtDurationWnd.h"
#include "ExtEdit.h"
#include "ExtResizableDialog.h"
#include "PaintBaseDraw.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtControlBar.h"
#include "bars/ExtMiniDockFrameWnd.h"
#include "menus/PopupMenuWnd.h"

using namespace zvpaint;

namespace
{

// Checked cast for the loosely typed source of the paint records: NULL for a null source and for
// an object that is no window. Callers must test the result before they use it as a window.
CWnd* WindowOf(CObject* source)
{
    return source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
}

// DYNAMIC_DOWNCAST yields NULL for a null pointer as well as for another class, so the two
// predicates below need just one test.
CExtControlBar* ExtBarOf(CObject* source)
{
    return DYNAMIC_DOWNCAST(CExtControlBar, source);
}

// A true result also proves that the source is a CExtControlBar. Office 2003's PaintGripper relies
// on this when it dereferences ExtBarOf(bar) without a test of its own.
bool InDockBar(CObject* source)
{
    CExtControlBar* bar = ExtBarOf(source);
    return bar != NULL && bar->m_pDockBar != NULL;
}

// False for anything that is not a CExtControlBar, so a negated result does not by itself prove
// that the source is a bar.
bool IsFixedBar(CObject* source)
{
    CExtControlBar* bar = ExtBarOf(source);
    return bar != NULL && bar->IsFixedMode();
}

// A tool bar of a ribbon page, docked: its non-client parts stay unpainted.
bool IsDockedRibbonToolBar(CObject* source)
{
    CWnd* wnd = WindowOf(source);
    // The window test comes first because IsRibbonPageBar is handed that pointer. A ribbon tool
    // bar outside a dock bar fails InDockBar and is painted like other bars.
    return wnd != NULL && IsKindOfClassNamed(source, "CExtToolControlBar") && InDockBar(source) &&
           zvpaint::IsRibbonPageBar(wnd);
}

// A mini frame whose floating bar is a tool bar (fixed mode) or, when
// `dynamicToo`, a dynamic container bar.
bool FloatsToolBar(CObject* source, bool dynamicToo)
{
    if (source == NULL || !IsKindOfClassNamed(source, "CExtMiniDockFrameWnd"))
        return false;
    CExtMiniDockFrameWnd* frame = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, source);
    CWnd* bar = frame != NULL ? frame->GetFloatingBar() : NULL;
    // A mini frame that holds no bar yields false and keeps its ordinary caption. Text drawing
    // asks for fixed-mode bars alone, while the Office 2007 gripper also accepts dynamic bars.
    return bar != NULL && (IsFixedBar(bar) || (dynamicToo && IsKindOfClassNamed(bar, "CExtDynControlBar")));
}

// A popup menu that is not a ribbon's (its own track flags lack the ribbon
// menus' fade-out chain bit): the Office 2007 look leaves it to Office 2003.
bool IsPlainMenu(CObject* source)
{
    if (!IsKindOfClassNamed(source, "CExtPopupMenuWnd"))
        return false;
    CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source);
    // A source that matches by name but fails the cast counts as a plain menu, so it takes the
    // Office 2003 route.
    return menu == NULL || (menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackFadeOutChain) == 0;
}

// Equal colours turn the two-tone Draw3dRect into a single ring, one pixel wide and just inside r.
// The right and bottom edges are exclusive: for 0,0,50,20 the last column painted is 49 and the
// last row 19.
void Frame(CDC& dc, const RECT& r, COLORREF c)
{
    dc.Draw3dRect(&r, c, c);
}

// Window and client rectangles of a bar in window coordinates.
void BarRects(CWnd* bar, CRect& window, CRect& client)
{
    // Both rectangles are taken to screen coordinates and then shifted by the window's corner. A
    // window at 100,200,300,230 whose client starts at 105,205 and measures 190 x 20 gives window
    // 0,0,200,30 and client 5,5,195,25. The client has to be shifted first, since shifting the
    // window sets its own left and top to zero.
    bar->GetWindowRect(&window);
    bar->GetClientRect(&client);
    bar->ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
}

} // namespace

// ---------------------------------------------------------------------------
// Caption text

void CExtPaintManager::PaintGripperCaptionText(CDC& dc, const GripperPaintRec& rec, COLORREF color, CFont& font,
                                               CFont& verticalFont)
{
    const RECT& t = rec.textRect;
    if (IsTextEmpty(rec.text) || t.left >= t.right || t.top >= t.bottom)
        return;
    DcTextState saved(dc);
    // While the bar flashes, the record's flash colour replaces whatever text colour the look
    // passed in.
    dc.SetTextColor(rec.flashing ? rec.flashTextColor : color);
    dc.SetBkMode(TRANSPARENT);
    CFont& chosen = rec.sideCaption ? verticalFont : font;
    FontScope fontScope(dc, (HFONT)chosen.GetSafeHandle());
    if (rec.sideCaption)
    {
        // The zeroed LOGFONT makes the height 0 when the font has no handle, so the centring below
        // still gets a defined value. lfHeight may be negative (character height), hence the abs.
        LOGFONT lf = {};
        if (chosen.GetSafeHandle() != NULL)
            chosen.GetLogFont(&lf);
        const int w = t.right - t.left, h = t.bottom - t.top, fh = abs(lf.lfHeight);
        // Centres a line of the font's height across the strip. With a text area of 2,30,20,110
        // and a 12-pixel font, w is 18 and x is 2 + 3 + 1 = 6. The rectangle begins at the bottom
        // of the text area, 110, and after the inset and shift it is 6,109,20,185. The text
        // therefore leaves it, which is why DT_NOCLIP is needed.
        const int x = t.left + (w - fh) / 2 + 1;
        CRect r(x, t.bottom, x + w, t.bottom + h);
        r.DeflateRect(2, 2);
        r.OffsetRect(-2, -3);
        // The caption buttons sit above the text; the clip is put back afterwards.
        const int state = dc.SaveDC();
        // DT_NOCLIP would let a long caption run on over the buttons, so the whole gripper width
        // above the text area is cut out of the clip for this one call.
        dc.ExcludeClipRect(rec.gripperRect.left, rec.gripperRect.top, rec.gripperRect.right, t.top);
        dc.DrawText(rec.text, -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        dc.RestoreDC(state);
        return;
    }
    const UINT align = rec.rightToLeft ? DT_RIGHT : DT_LEFT;
    CRect r(t);
    if (FloatsToolBar(rec.source, false))
    {
        // A floating tool bar's caption is cut character by character, without an ellipsis.
        CString text(rec.text);
        HFONT hfont = (HFONT)chosen.GetSafeHandle();
        // The text is measured again after each removed character. If even one character is too
        // wide the string ends up empty and nothing is drawn.
        while (!text.IsEmpty() && MeasureTextWidth(dc, hfont, text) > r.Width())
            text.Delete(text.GetLength() - 1);
        if (!text.IsEmpty())
            dc.DrawText(text, -1, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        return;
    }
    dc.DrawText(rec.text, -1, &r, align | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
}

// ---------------------------------------------------------------------------
// PaintGripper

auto CExtPaintManager::PaintGripper(CDC& dc, GripperPaintRec& rec) -> void
{
    CRect g(rec.gripperRect);
    // A docked bar that cannot be resized has no caption: it gets the grips and returns before any
    // text is drawn. All other combinations go on to the caption code.
    if (!rec.floating && !rec.resizableBar)
    {
        // Two raised grip bars.
        const COLORREF light = GetColor(1006, rec.source, rec.param), dark = GetColor(1009, rec.source, rec.param);
        // The second bar touches the first. For a gripper of 0,0,10,24 with a side caption the
        // bars cover x 4 to 6 and x 7 to 9, both from y 1 down. Light on the top left and dark on
        // the bottom right makes them look raised.
        CRect bar = rec.sideCaption ? CRect(g.left + 4, g.top + 1, g.left + 7, g.bottom)
                                    : CRect(g.left + 1, g.top + 4, g.right - 1, g.top + 7);
        dc.Draw3dRect(&bar, light, dark);
        bar.OffsetRect(rec.sideCaption ? 3 : 0, rec.sideCaption ? 0 : 3);
        dc.Draw3dRect(&bar, light, dark);
        return;
    }
    // A docked caption leaves one pixel free all round, while a floating one fills its whole
    // strip.
    if (!rec.floating)
        g.DeflateRect(1, 1);
    // This default serves the flashing and the floating tool bar branches. The gradient branch
    // replaces it with the caption text colour that fits its state.
    int textId = COLOR_HIGHLIGHTTEXT;
    if (rec.flashing)
        dc.FillSolidRect(&g, rec.flashBkColor);
    else if (rec.floating && !rec.resizableBar)
        dc.FillSolidRect(&g, GetColor(COLOR_HIGHLIGHT, rec.source, rec.param));
    else
    {
        // A floating bar is drawn with the active caption colours even when the record says it is
        // inactive.
        const bool active = rec.barActive || rec.floating;
        textId = active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
        const COLORREF first = GetColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION, rec.source, rec.param);
        const COLORREF second =
            GetColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION, rec.source, rec.param);
        // With 8 bits per pixel or less a gradient has too few colours, so the first one is used
        // flat. Right-to-left swaps the two colours to mirror the horizontal gradient. When
        // noBackground is set, all three branches are skipped but the text colour chosen above
        // still applies.
        if (!rec.noBackground && GetDCBitsPerPixel(dc) <= 8)
            dc.FillSolidRect(&g, first);
        else if (!rec.noBackground && rec.sideCaption)
            PaintGradientRect(dc, g, first, second, true, 256);
        else if (!rec.noBackground)
            PaintGradientRect(dc, g, rec.rightToLeft ? second : first, rec.rightToLeft ? first : second, false, 256);
    }
    // The docked fixed bar has already returned, so at this point the choice depends on
    // rec.floating alone: bold when floating, regular when docked.
    const bool floatingFont = !rec.resizableBar || rec.floating;
    PaintGripperCaptionText(dc, rec, GetColor(textId, rec.source, rec.param),
                            floatingFont ? m_fontCaptionBold : m_fontCaption,
                            floatingFont ? m_fontCaptionBoldVertBottom : m_fontCaptionVertBottom);
}

// Draws a filled caption with text for floating or resizable bars and grip lines for the rest. It
// leaves the record unchanged. The Office looks call it as their fallback and steer it through
// noBackground, so that flag has to keep suppressing both the fill and the frame.
void CExtPaintManagerXP::PaintGripper(CDC& dc, GripperPaintRec& rec)
{
    const CRect g(rec.gripperRect);
    if (rec.floating || rec.resizableBar)
    {
        if (rec.flashing)
            dc.FillSolidRect(&g, rec.flashBkColor);
        else if (!rec.noBackground)
        {
            // A resizable bar shows its activity through the fill colour. A bar that is not
            // resizable reaches this line only when floating, and then has one fixed caption
            // colour.
            const int id = rec.resizableBar ? (rec.barActive ? COLOR_HIGHLIGHT : 2000) : COLOR_BTNSHADOW;
            dc.FillSolidRect(&g, GetColor(id, rec.source, rec.param));
            if (rec.resizableBar && !rec.barActive && !rec.floating)
            {
                // A one-pixel frame without its corner pixels.
                const COLORREF c = GetColor(COLOR_BTNSHADOW, rec.source, rec.param);
                dc.FillSolidRect(g.left + 1, g.top, g.Width() - 2, 1, c);
                dc.FillSolidRect(g.left + 1, g.bottom - 1, g.Width() - 2, 1, c);
                dc.FillSolidRect(g.left, g.top + 1, 1, g.Height() - 2, c);
                dc.FillSolidRect(g.right - 1, g.top + 1, 1, g.Height() - 2, c);
            }
        }
        int textId = COLOR_HIGHLIGHTTEXT;
        // The order of these tests matters: an inactive resizable bar keeps button text in every
        // scheme. The class comparison is exact, not IsKindOf, so a look derived from one of the
        // two named classes keeps the highlight text colour.
        if (rec.resizableBar && !rec.barActive)
            textId = COLOR_BTNTEXT;
        else if (GetThemeScheme() == 3 && (GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerOffice2003) ||
                                           GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerStudio2005)))
            textId = COLOR_WINDOW;
        PaintGripperCaptionText(dc, rec, GetColor(textId, rec.source, rec.param),
                                rec.resizableBar ? m_fontCaption : m_fontCaptionBold,
                                rec.resizableBar ? m_fontCaptionVertBottom : m_fontCaptionBoldVertBottom);
        return;
    }
    // The docked ribbon tool bar skips only this fill, so what lies beneath stays visible. The
    // grip lines further down are still drawn for it.
    if (!IsDockedRibbonToolBar(rec.source))
    {
        CRect inner(g);
        inner.DeflateRect(1, 1);
        dc.FillSolidRect(&inner, GetColor(1000, rec.source, rec.param));
    }
    const COLORREF ink = GetColor(2013, rec.source, rec.param);
    if (rec.sideCaption)
    {
        // One-pixel lines on every second row, counted up from the bottom so that an odd leftover
        // row falls at the top. For a gripper of 0,0,12,26 the grip is 5,1,8,24, n is 11 and y0 is
        // 2, which puts lines at y 3, 5 and so on to 23. A gripper too short for a line gives n of
        // zero or less and the loop does not run.
        CRect grip(g.left + 4, g.top + 1, g.left + 9, g.bottom - 2);
        grip.DeflateRect(1, 0);
        const int n = grip.Height() / 2, y0 = grip.bottom - 2 * n;
        for (int i = 0; i < n; ++i)
            dc.FillSolidRect(grip.left, y0 + 1 + 2 * i, grip.Width(), 1, ink);
    }
    else
    {
        // The same pattern turned by 90 degrees, with the leftover column at the left. A gripper
        // of 0,0,26,12 gives the grip 2,5,25,8, n of 11 and x0 of 3, so three-pixel-high lines
        // stand at x 4, 6 and so on to 24.
        CRect grip(g.left + 2, g.top + 4, g.right - 1, g.top + 9);
        grip.DeflateRect(0, 1);
        const int n = grip.Width() / 2, x0 = grip.right - 2 * n;
        for (int i = 0; i < n; ++i)
            dc.FillSolidRect(x0 + 1 + 2 * i, grip.top, 1, grip.Height(), ink);
    }
}

// Sorts the bars into three cases: those left wholly to the XP look, resizable bars and sliders
// that get a gradient band and then the XP caption, and tool bars that get the bar gradient with
// dots on top. In the second case it writes rec.noBackground, and the caller sees that change
// after the return.
void CExtPaintManagerOffice2003::PaintGripper(CDC& dc, GripperPaintRec& rec)
{
    CWnd* bar = WindowOf(rec.source);
    const bool slider = bar != NULL && IsKindOfClassNamed(bar, "CExtDynAutoHideSlider");
    // The live window handle is required because BarRects asks the window for its rectangles
    // further down.
    if (IsHighContrast() || rec.floating || bar == NULL || bar->GetSafeHwnd() == NULL ||
        !(slider || IsKindOfClassNamed(bar, "CExtControlBar")) || GetDCBitsPerPixel(dc) <= 8)
    {
        CExtPaintManagerXP::PaintGripper(dc, rec);
        return;
    }
    bool skipBackground = false;
    if (!slider)
    {
        // These bars keep the background they already have; the flag suppresses the gradient but
        // not the dots.
        skipBackground = IsKindOfClassNamed(bar, "CExtPanelControlBar") || IsDockedRibbonToolBar(bar);
        if (InDockBar(bar) && ExtBarOf(bar)->IsFloating())
        {
            CExtPaintManagerXP::PaintGripper(dc, rec);
            return;
        }
        // A bar outside any dock bar also gets its dots without the gradient.
        if (!InDockBar(bar))
            skipBackground = true;
    }
    CRect window, client;
    BarRects(bar, window, client);
    if (rec.resizableBar || slider)
    {
        // For an inactive bar the flag keeps the XP body from filling over the gradient band drawn
        // below, so only its text is added. For an active bar the flag is cleared and the XP body
        // fills the caption with its highlight colour.
        rec.noBackground = !rec.barActive;
        if (!rec.barActive || slider)
        {
            CRect band(rec.gripperRect);
            // The band runs from the top of the gripper to 4 pixels below the client's top edge,
            // whatever the gripper's own height is.
            band.bottom = client.top + 4;
            const COLORREF left = GetColor(3000, rec.source, rec.param), right = GetColor(3001, rec.source, rec.param);
            PaintGradientRect(dc, band, rec.rightToLeft ? right : left, rec.rightToLeft ? left : right, false, 256);
        }
        CExtPaintManagerXP::PaintGripper(dc, rec);
        return;
    }
    if (!skipBackground && !IsKindOfClassNamed(bar, "CExtMenuControlBar"))
    {
        // The zone covers the gripper and the client together, not the gripper alone, so the
        // gripper shows the matching slice of one gradient across the whole bar. With a window of
        // 0,0,200,30, a client of 12,2,198,28 and a side caption the zone is 0,2,198,28.
        CRect zone(window);
        if (rec.sideCaption)
        {
            zone.top = client.top;
            zone.bottom = client.bottom;
            zone.right = client.right;
        }
        else
        {
            zone.left = client.left;
            zone.right = client.right;
            zone.bottom = client.bottom;
        }
        SIZE corner = {};
        GetRoundedCornerSize(corner);
        // The rounded region is combined with the clip already in force and must be gone before
        // the dots are drawn, hence the save and restore. If the look has no corner size or the
        // region cannot be created, the gradient is painted with square corners.
        const int state = dc.SaveDC();
        CRgn round;
        if (corner.cx > 0 && corner.cy > 0 &&
            round.CreateRoundRectRgn(zone.left, zone.top, zone.right, zone.bottom, corner.cx, corner.cy))
            dc.SelectClipRgn(&round, RGN_AND);
        PaintBarGradient(dc, zone, rec.sideCaption, rec.source, rec.param);
        dc.RestoreDC(state);
    }
    // The dots come last because the gradient would otherwise cover them.
    PaintGripperDots(dc, rec, client);
}

// The dots of a docked tool bar's gripper: one column (gripper at the left of
// a horizontal bar) or one row, each 2 x 2 dot over its shadow, 4 pixels apart.
void CExtPaintManagerOffice2003::PaintGripperDots(CDC& dc, const GripperPaintRec& rec, const RECT& client)
{
    const COLORREF shadow = GetColor(3002, rec.source, rec.param), dot = GetColor(3003, rec.source, rec.param);
    const int kDot = 2, kStep = 4;
    CRect strip(rec.gripperRect);
    if (rec.sideCaption)
    {
        // Example: a gripper from x 0 to 10 and a client from y 2 to 28. The column becomes x 5 to
        // 7, the end margins and the shift leave y 6 to 22, and n is 4, so dots start at y 6, 10,
        // 14 and 18. Counting back from the bottom leaves any remainder at the top.
        strip.top = client.top;
        strip.bottom = client.bottom;
        strip.OffsetRect(1, 0);
        strip.left += (strip.Width() - kDot) / 2;
        strip.right = strip.left + kDot;
        strip.DeflateRect(0, kStep + 1);
        strip.OffsetRect(0, -1);
        const int n = strip.Height() / kStep;
        for (int i = 0, y = strip.bottom - kStep * n; i < n; ++i, y += kStep)
        {
            // The shadow lies one pixel right and down and must be painted first, because the dot
            // overlaps one of its pixels.
            dc.FillSolidRect(strip.left + 1, y + 1, kDot, kDot, shadow);
            dc.FillSolidRect(strip.left, y, kDot, kDot, dot);
        }
        return;
    }
    // Example: a client from x 10 to 60 and a gripper from y 0 to 10. The row becomes y 5 to 7 and
    // x 14 to 54, so n is 10 and dots start at x 14, 18 and so on to 50.
    strip.left = client.left;
    strip.right = client.right;
    strip.OffsetRect(0, 1);
    strip.top += (strip.Height() - kDot) / 2;
    strip.bottom = strip.top + kDot;
    strip.DeflateRect(kStep, 0);
    strip.OffsetRect(-1, 0);
    strip.DeflateRect(1, 0);
    const int n = strip.Width() / kStep;
    for (int i = 0, x = strip.right - kStep * n; i < n; ++i, x += kStep)
    {
        dc.FillSolidRect(x + 1, strip.top + 1, kDot, kDot, shadow);
        dc.FillSolidRect(x, strip.top, kDot, kDot, dot);
    }
}

void CExtPaintManagerOffice2007_Impl::PaintGripper(CDC& dc, GripperPaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintGripper(dc, rec);
        return;
    }
    // Only captions of these three kinds of window are drawn here. Docked grippers, other sources
    // and displays with 8 bits per pixel or less take the Office 2003 route, which sorts them once
    // more.
    const bool own =
        (rec.floating || rec.resizableBar) && rec.source != NULL &&
        (IsKindOfClassNamed(rec.source, "CExtControlBar") || IsKindOfClassNamed(rec.source, "CExtDynAutoHideSlider") ||
         IsKindOfClassNamed(rec.source, "CExtMiniDockFrameWnd")) &&
        GetDCBitsPerPixel(dc) > 8;
    if (!own)
    {
        CExtPaintManagerOffice2003::PaintGripper(dc, rec);
        return;
    }
    // This has to run before the colours are chosen, since the fill, the text colour and the
    // caption text all read these flags. The changes stay in the record after the return.
    if (FloatsToolBar(rec.source, true))
    {
        // Drawn as a tool bar's caption.
        rec.floating = true;
        rec.barActive = rec.resizableBar = false;
    }
    const CRect g(rec.gripperRect);
    // The value -1 marks a look without a caption colour of its own. A floating tool bar then
    // falls through to the bar gradient, because its barActive was cleared above.
    const COLORREF captionBk = m_clrDockingFrame[0];
    // The order is a priority: flashing wins over everything, even noBackground, and the empty
    // noBackground branch leaves the surface alone while the text is still drawn.
    if (rec.flashing)
        dc.FillSolidRect(&g, rec.flashBkColor);
    else if (rec.noBackground)
        ;
    else if (rec.floating && !rec.resizableBar && captionBk != COLORREF(-1))
        dc.FillSolidRect(&g, captionBk);
    else if (rec.barActive)
    {
        const COLORREF first = GetColor(3025, rec.source, rec.param), second = GetColor(3026, rec.source, rec.param);
        if (rec.sideCaption)
            PaintGradientRect(dc, g, first, second, false, 256);
        else
            // The vertical helper puts its first colour at the bottom.
            PaintGradientRect(dc, g, second, first, true, 256);
    }
    else
        PaintBarGradient(dc, g, !rec.sideCaption, rec.source, rec.param);
    // Entries 2 and 3 are the active and inactive text colours of resizable bars, and entry 4
    // serves all the others. Unlike the XP body, this one uses the bold fonts in every state.
    const COLORREF text = rec.resizableBar ? m_clrDockingFrame[rec.barActive ? 2 : 3] : m_clrDockingFrame[4];
    PaintGripperCaptionText(dc, rec, text, m_fontCaptionBold, m_fontCaptionBoldVertBottom);
}

// ---------------------------------------------------------------------------
// PaintDockingFrame

auto CExtPaintManager::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.windowRect))
        return;
    const int state = dc.SaveDC();
    // The fill below covers the whole window rectangle, so the client has to be cut out first or
    // its content would be painted over.
    dc.ExcludeClipRect(&rec.clientRect);
    if (!IsDockedRibbonToolBar(rec.source))
    {
        CRect r(rec.windowRect);
        dc.FillSolidRect(&r, GetColor(1000, rec.source, rec.param));
        // A floating frame gets two nested rings, the inner one raised. A docked fixed bar gets
        // the raised ring alone at its edge, and a docked resizable bar only the plain fill.
        if (rec.floating)
        {
            dc.Draw3dRect(&r, GetColor(1000, rec.source, rec.param), GetColor(1012, rec.source, rec.param));
            r.DeflateRect(1, 1);
            dc.Draw3dRect(&r, GetColor(1006, rec.source, rec.param), GetColor(1009, rec.source, rec.param));
        }
        else if (!rec.resizableBar)
            dc.Draw3dRect(&r, GetColor(1006, rec.source, rec.param), GetColor(1009, rec.source, rec.param));
    }
    // The DC comes back as it was given: callers that want the client
    // excluded afterwards do it themselves.
    dc.RestoreDC(state);
}

// The floating frame's rings and docked fill shared by the XP and Office 2007 bodies.
static void PaintFrameRings(CExtPaintManager& pm, CDC& dc, CExtPaintManager::DockFramePaintRec& rec, COLORREF ring)
{
    const int fillId = rec.floating ? (rec.resizableBar ? 2009 : 2010) : 1000;
    const COLORREF fill = pm.GetColor(fillId, rec.source, rec.param);
    CRect r(rec.windowRect);
    if (rec.floating)
    {
        // For a window of 0,0,100,60 the ring colour fills the two outermost pixel rings and the
        // fill colour the third. The third ring's corner pixels, 2,2 and 97,57 among them, are
        // then set back to the ring colour, which rounds the inner edge. That step must follow the
        // third ring, which would overwrite it. Nothing further inside is painted.
        Frame(dc, r, ring);
        r.DeflateRect(1, 1);
        Frame(dc, r, ring);
        r.DeflateRect(1, 1);
        Frame(dc, r, fill);
        for (const POINT& p : {CPoint(r.left, r.top), CPoint(r.left, r.bottom - 1), CPoint(r.right - 1, r.top),
                               CPoint(r.right - 1, r.bottom - 1)})
            dc.SetPixel(p, ring);
        return;
    }
    // Tested after the floating branch, so it affects only the docked fill.
    if (IsDockedRibbonToolBar(rec.source))
        return;
    dc.FillSolidRect(&r, fill);
    if (!rec.resizableBar)
        Frame(dc, r, pm.GetColor(COLOR_BTNFACE, rec.source, rec.param));
}

void CExtPaintManagerXP::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    if (::IsRectEmpty(&rec.windowRect))
        return;
    const int state = dc.SaveDC();
    dc.ExcludeClipRect(&rec.clientRect);
    PaintFrameRings(*this, dc, rec, GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
    const CRect w(rec.windowRect);
    // DrawFocusRect inverts pixels, so it has to come after the fill by PaintFrameRings, and a
    // second call on the same rectangle would erase it. The text colour set here is undone by
    // RestoreDC.
    if (!rec.floating && IsHighContrast() && IsKindOfClassNamed(rec.source, "CExtToolControlBar") &&
        !IsKindOfClassNamed(rec.source, "CExtMenuControlBar"))
    {
        dc.SetTextColor(GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
        dc.DrawFocusRect(&w);
    }
    // Only displays with 8 bits per pixel or less get the dotted outline, and a caller can turn it
    // off through noDitheredFrame. It is drawn last, over the edge of the fill.
    if (!rec.floating && !rec.noDitheredFrame && GetDCBitsPerPixel(dc) <= 8 && !IsDockedRibbonToolBar(rec.source))
        PaintDitheredOutline(dc, w, (m_xpFlags & 2) != 0, GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
    dc.RestoreDC(state);
}

// A dotted outline through a checkerboard pen: square, or with 2-pixel chamfers.
void CExtPaintManagerXP::PaintDitheredOutline(CDC& dc, const RECT& r, bool square, COLORREF fallback)
{
    // CreateBitmap expects each scan line padded to 16 bits, so every 8-pixel row takes a whole
    // WORD.
    static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    CBitmap pattern;
    CBrush brush;
    CPen pen;
    LOGBRUSH lb = {BS_SOLID, 0, 0};
    if (pattern.CreateBitmap(8, 8, 1, 1, kRows) && brush.CreatePatternBrush(&pattern))
    {
        lb.lbStyle = BS_PATTERN;
        // For a BS_PATTERN pen lbHatch carries the handle of the bitmap itself, not of the brush.
        lb.lbHatch = (ULONG_PTR)pattern.GetSafeHandle();
        pen.Attach(::ExtCreatePen(PS_GEOMETRIC, 1, &lb, 0, NULL));
    }
    // A failed ExtCreatePen attaches a null handle, which leads here to a solid pen in the
    // fallback colour. If that fails too, the stock black pen is selected, so an outline is drawn
    // in any case.
    if (pen.GetSafeHandle() == NULL)
        pen.CreatePen(PS_SOLID, 1, fallback);
    // The previous pen is kept because it has to be selected again before the local pen is
    // destroyed: GDI cannot delete an object that is still selected.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), pen.GetSafeHandle() != NULL ? (HGDIOBJ)pen.GetSafeHandle()
                                                                              : ::GetStockObject(BLACK_PEN));
    if (square)
    {
        // The rectangle's right and bottom are exclusive, so the last pixels lie at right - 1 and
        // bottom - 1. The first point is repeated to close the figure.
        const POINT pts[] = {{r.left, r.top},
                             {r.right - 1, r.top},
                             {r.right - 1, r.bottom - 1},
                             {r.left, r.bottom - 1},
                             {r.left, r.top}};
        dc.Polyline(pts, 5);
    }
    else
    {
        // For 0,0,20,10 the path runs 2,0 to 17,0, 19,2, 19,7, 17,9, 2,9, 0,7, 0,2 and back to
        // 2,0, cutting two pixels off every corner.
        const POINT pts[] = {{r.left + 2, r.top},         {r.right - 3, r.top},        {r.right - 1, r.top + 2},
                             {r.right - 1, r.bottom - 3}, {r.right - 3, r.bottom - 1}, {r.left + 2, r.bottom - 1},
                             {r.left, r.bottom - 3},      {r.left, r.top + 2},         {r.left + 2, r.top}};
        dc.Polyline(pts, 9);
    }
    ::SelectObject(dc.GetSafeHdc(), old);
}

void CExtPaintManagerOffice2003::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    if (::IsRectEmpty(&rec.windowRect))
        return;
    if (!rec.floating && rec.source != NULL && IsKindOfClassNamed(rec.source, "CExtControlBar") &&
        GetDCBitsPerPixel(dc) > 8 && !IsHighContrast())
        return; // the non-client area shows the bar-area background
    // What arrives here is floating, no control bar, shown with few colours or in high contrast.
    CExtPaintManagerXP::PaintDockingFrame(dc, rec);
}

void CExtPaintManagerOffice2007_Impl::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    if (::IsRectEmpty(&rec.windowRect))
        return;
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintDockingFrame(dc, rec);
        return;
    }
    CWnd* bar = WindowOf(rec.source);
    // Fixed-mode bars are left out on purpose of this test: they go to the Office 2003 body, which
    // leaves them unpainted while docked. Resizable bars and mini frames get the rings and fill in
    // this look's own colour.
    const bool own = GetDCBitsPerPixel(dc) > 8 && bar != NULL &&
                     ((IsKindOfClassNamed(bar, "CExtControlBar") && !IsFixedBar(bar)) ||
                      IsKindOfClassNamed(bar, "CExtMiniDockFrameWnd"));
    if (!own)
    {
        CExtPaintManagerOffice2003::PaintDockingFrame(dc, rec);
        return;
    }
    const int state = dc.SaveDC();
    dc.ExcludeClipRect(&rec.clientRect);
    PaintFrameRings(*this, dc, rec, m_clrDockingFrame[1]);
    dc.RestoreDC(state);
}

// ---------------------------------------------------------------------------
// Style-bit borders

void CExtPaintManager::PaintBarStyleBorders(CDC& dc, const BarBordersPaintRec& rec, COLORREF hilite, COLORREF shadow)
{
    const DWORD s = rec.barStyle;
    if ((s & (CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM)) == 0)
        return;
    const int b = 2; // the framework's double border width
    const RECT& r = rec.bounds;
    const int R = r.right, B = r.bottom, L = r.left, T = r.top;
    // With the 3D bit each border is two lines, shadow outside at left and top but inside at right
    // and bottom. The shadow at right and bottom therefore moves in by one pixel to leave the edge
    // for the highlight.
    const bool three = (s & CBRS_BORDER_3D) != 0;
    const int r1 = three ? R - 1 : R, b1 = three ? B - 1 : B;
    // The horizontal borders own the corners, so the vertical ones are shortened by 2 pixels at
    // each end that has one. For 0,0,100,20 with all borders and 3D, the vertical lines span y 2
    // to 17, with shadow at x 0 and 98 and highlight at x 1 and 99. The horizontal shadows lie at
    // y 0 and 18, the highlights at y 1 and 19.
    const int y0 = (s & CBRS_BORDER_TOP) ? T + b : T, y1 = (s & CBRS_BORDER_BOTTOM) ? B - b : B, h = y1 - y0;
    const int w = R - L;
    if (s & CBRS_BORDER_LEFT)
        dc.FillSolidRect(L, y0, 1, h, shadow);
    if (s & CBRS_BORDER_TOP)
        dc.FillSolidRect(L, T, w, 1, shadow);
    if (s & CBRS_BORDER_RIGHT)
        dc.FillSolidRect(r1 - 1, y0, 1, h, shadow);
    if (s & CBRS_BORDER_BOTTOM)
        dc.FillSolidRect(L, b1 - 1, w, 1, shadow);
    if (!three)
        return;
    if (s & CBRS_BORDER_LEFT)
        dc.FillSolidRect(L + 1, y0, 1, h, hilite);
    if (s & CBRS_BORDER_TOP)
        dc.FillSolidRect(L, T + 1, w, 1, hilite);
    if (s & CBRS_BORDER_RIGHT)
        dc.FillSolidRect(R - 1, y0, 1, h, hilite);
    if (s & CBRS_BORDER_BOTTOM)
        dc.FillSolidRect(L, B - 1, w, 1, hilite);
}

auto CExtPaintManager::PaintControlBarBorders(CDC& dc, BarBordersPaintRec& rec) -> void
{
    if (rec.borderKind == BarBordersPaintRec::BORDER_STATUS_PANE)
    {
        // Dark at the top left and light at the bottom right, the reverse of the grip bars, so a
        // pane looks sunken.
        dc.Draw3dRect(&rec.bounds, GetColor(1009, rec.source, rec.param), GetColor(1006, rec.source, rec.param));
        return;
    }
    // One colour for both roles makes a 3D border a plain band two pixels wide and a flat border a
    // single line.
    const COLORREF c = GetColor(1000, rec.source, rec.param);
    PaintBarStyleBorders(dc, rec, c, c);
}

void CExtPaintManagerXP::PaintControlBarBorders(CDC& dc, BarBordersPaintRec& rec)
{
    if (rec.borderKind == BarBordersPaintRec::BORDER_STATUS_PANE)
    {
        Frame(dc, rec.bounds, GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
        return;
    }
    const COLORREF c = GetColor(1000, rec.source, rec.param);
    PaintBarStyleBorders(dc, rec, c, c);
}

void CExtPaintManagerOffice2003::PaintControlBarBorders(CDC& dc, BarBordersPaintRec& rec)
{
    // In high contrast a pane falls through to the XP body and its system shadow colour. Other
    // border kinds go there in every mode.
    if (rec.borderKind == BarBordersPaintRec::BORDER_STATUS_PANE && !IsHighContrast())
    {
        Frame(dc, rec.bounds, GetColor(3014, rec.source, rec.param));
        return;
    }
    CExtPaintManagerXP::PaintControlBarBorders(dc, rec);
}

// ---------------------------------------------------------------------------
// PaintControlFrame

// The control's own background (-1 none) and, for an edit, its parent's
// colour: a resizable dialog's background, a plain dialog's face, else -1.
static void ControlFrameColors(CObject* source, COLORREF& inner, COLORREF& parent)
{
    // Both outputs are set before any return, so callers can test for -1 whatever the source is,
    // null included.
    inner = parent = COLORREF(-1);
    CWnd* wnd = WindowOf(source);
    if (wnd == NULL)
        return;
    if (wnd->IsKindOf(RUNTIME_CLASS(CExtDurationWnd)))
        inner = static_cast<CExtDurationWnd*>(wnd)->GetBkColor();
    if (!wnd->IsKindOf(RUNTIME_CLASS(CExtEdit)))
        return;
    inner = static_cast<CExtEdit*>(wnd)->GetBkColor();
    // The parent is asked for only when the edit has a window; without one the parent colour stays
    // -1.
    CWnd* up = wnd->GetSafeHwnd() != NULL ? wnd->GetParent() : NULL;
    // The resizable dialog is tested first so that its own background colour wins over the plain
    // dialog face.
    if (up != NULL && up->IsKindOf(RUNTIME_CLASS(CExtResizableDialog)))
        parent = static_cast<CExtResizableDialog*>(up)->m_clrBackground;
    else if (up != NULL && up->IsKindOf(RUNTIME_CLASS(CDialog)))
        parent = ::GetSysColor(COLOR_BTNFACE);
}

// The three rings of the XP-style frames: inner at bounds - 1, the middle one
// at bounds (bounds - 1 when `tight`), the outer one a pixel further out. An
// outer ring that would fall outside `bounds` is not drawn.
static void ControlFrameRings(CDC& dc, const RECT& bounds, bool tight, COLORREF inner, COLORREF middleTL,
                              COLORREF middleBR, COLORREF outerTL, COLORREF outerBR)
{
    CRect r(bounds);
    // For bounds 0,0,50,20 that are not tight, the inner ring lies at 1,1,49,19 and the middle one
    // on the bounds. When tight, the middle ring is drawn at 1,1,49,19 over the inner one and the
    // outer ring takes the bounds. An outer colour of -1 leaves that edge untouched, so a caller
    // can show the background there.
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, inner, inner);
    if (!tight)
        r.InflateRect(1, 1);
    dc.Draw3dRect(&r, middleTL, middleBR);
    if (!tight || outerTL == COLORREF(-1))
        return;
    r.InflateRect(1, 1);
    dc.Draw3dRect(&r, outerTL, outerBR);
}

// Paints the bar-area background of `source` around `keep` (its client form).
static void BackgroundAround(CExtPaintManager& pm, CDC& dc, CObject* source, const RECT& keep)
{
    CWnd* wnd = WindowOf(source);
    if (wnd == NULL || wnd->GetSafeHwnd() == NULL)
        return;
    const int state = dc.SaveDC();
    // Cutting out the kept rectangle lets the background routine paint the whole window without
    // touching the control. A source without a live window is left as it is.
    dc.ExcludeClipRect(&keep);
    pm.PaintBarAreaBackground(true, dc, wnd);
    dc.RestoreDC(state);
}

auto CExtPaintManager::PaintControlFrame(CDC& dc, ControlFramePaintRec& rec) -> void
{
    COLORREF inner, parent;
    ControlFrameColors(rec.source, inner, parent);
    if (inner == COLORREF(-1))
        inner = GetColor(COLOR_WINDOW, rec.source, rec.param);
    // The parent's colour makes the outer ring blend into the dialog around an edit; other
    // controls use the look's own colour.
    COLORREF outerTL = parent != COLORREF(-1) ? parent : GetColor(1000, rec.source, rec.param), outerBR = outerTL;
    COLORREF middleTL = GetColor(1000, rec.source, rec.param), middleBR = middleTL;
    // Hover together with focus gives a sunken frame two pixels deep, through the middle and outer
    // rings. Either one alone gives a single sunken ring, and a disabled control keeps the flat
    // colours.
    if (rec.enabled && rec.hover && rec.focused)
    {
        middleTL = GetColor(COLOR_3DDKSHADOW, rec.source, rec.param);
        middleBR = GetColor(COLOR_BTNFACE, rec.source, rec.param);
        outerTL = GetColor(COLOR_BTNSHADOW, rec.source, rec.param);
        outerBR = GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param);
    }
    else if (rec.enabled && (rec.hover || rec.focused))
    {
        middleTL = GetColor(COLOR_BTNSHADOW, rec.source, rec.param);
        middleBR = GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param);
    }
    ControlFrameRings(dc, rec.bounds, rec.hover || rec.focused, inner, middleTL, middleBR, outerTL, outerBR);
}

void CExtPaintManagerXP::PaintControlFrame(CDC& dc, ControlFramePaintRec& rec)
{
    COLORREF inner, parent;
    ControlFrameColors(rec.source, inner, parent);
    if (inner == COLORREF(-1))
        inner = GetColor(COLOR_WINDOW, rec.source, rec.param);
    COLORREF outer = parent != COLORREF(-1) ? parent : GetColor(1000, rec.source, rec.param);
    COLORREF middle = GetColor(1000, rec.source, rec.param);
    if (rec.enabled && (rec.hover || rec.focused))
        middle = GetColor(2004, rec.source, rec.param);
    // Giving the outer ring the accent colour as well makes the border two pixels thick when the
    // control is both hovered and focused.
    if (rec.enabled && rec.hover && rec.focused)
        outer = middle;
    ControlFrameRings(dc, rec.bounds, rec.hover || rec.focused, inner, middle, middle, outer, outer);
}

void CExtPaintManagerOffice2003::PaintControlFrame(CDC& dc, ControlFramePaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintControlFrame(dc, rec);
        return;
    }
    COLORREF inner, outer;
    // The parent colour goes straight into the outer ring here. If it is -1, that ring is not
    // drawn and the bar-area background takes its place.
    ControlFrameColors(rec.source, inner, outer);
    if (inner == COLORREF(-1))
        inner = GetColor(COLOR_WINDOW, rec.source, rec.param);
    COLORREF middle = GetColor(1000, rec.source, rec.param);
    CRect keep(rec.bounds);
    // The kept rectangle grows along with the rings that were drawn. For bounds 0,0,50,20, an idle
    // control without a parent colour keeps 1,1,49,19, and so does an enabled one that is only
    // hovered. With a parent colour both keep the full bounds, so the outer ring survives the
    // background painted at the end.
    keep.DeflateRect((rec.hover || rec.focused) ? 2 : 1, (rec.hover || rec.focused) ? 2 : 1);
    if (rec.enabled && (rec.hover || rec.focused))
    {
        middle = GetColor(2004, rec.source, rec.param);
        keep.InflateRect(1, 1);
        if (rec.hover && rec.focused)
        {
            keep.InflateRect(1, 1);
            outer = middle;
        }
    }
    ControlFrameRings(dc, rec.bounds, rec.hover || rec.focused, inner, middle, middle, outer, outer);
    if (outer != COLORREF(-1))
        keep.InflateRect(1, 1);
    BackgroundAround(*this, dc, rec.source, keep);
}

void CExtPaintManagerOffice2007_Impl::PaintControlFrame(CDC& dc, ControlFramePaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintControlFrame(dc, rec);
        return;
    }
    if (IsPlainMenu(rec.source))
    {
        CExtPaintManagerOffice2003::PaintControlFrame(dc, rec);
        return;
    }
    COLORREF inner, outer;
    ControlFrameColors(rec.source, inner, outer);
    // A disabled control without a colour of its own takes the face colour, where the other looks
    // use the window colour in both states.
    if (inner == COLORREF(-1))
        inner = GetColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE, rec.source, rec.param);
    COLORREF middle = GetColor(COLOR_WINDOW, rec.source, rec.param);
    if (rec.enabled)
        middle = m_clrControlFrameBorder;
    if (rec.enabled && rec.hover && rec.focused)
        outer = m_clrControlFrameBorder;
    // The three rings always sit at the bounds, one pixel in and two pixels in, so hover and focus
    // change colours but never positions.
    CRect r(rec.bounds);
    if (outer != COLORREF(-1))
        Frame(dc, r, outer);
    r.DeflateRect(1, 1);
    Frame(dc, r, middle);
    r.DeflateRect(1, 1);
    Frame(dc, r, inner);
    // The outermost pixel was left undrawn in this case, so the surrounding bar-area background is
    // painted there.
    if (outer == COLORREF(-1))
    {
        CRect keep(rec.bounds);
        keep.DeflateRect(1, 1);
        BackgroundAround(*this, dc, rec.source, keep);
    }
}

// ---------------------------------------------------------------------------
// PaintComboFrame

namespace
{

bool IsComboBoxBase(CObject* source)
{
    return source != NULL && source->IsKindOf(RUNTIME_CLASS(CExtComboBoxBase));
}

// The control's own background, else the window or face colour by state.
COLORREF ComboBackground(CExtPaintManager& pm, const CExtPaintManager::ComboFramePaintRec& rec)
{
    COLORREF own = COLORREF(-1);
    // A combo box reports -1 when it has no colour of its own, which selects the state colour
    // below.
    if (IsComboBoxBase(rec.source))
        own = static_cast<CExtComboBoxBase*>(rec.source)->GetBkColor();
    if (own != COLORREF(-1))
        return own;
    return pm.GetColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE, rec.source, rec.param);
}

// The `width`-wide drop button at the trailing side of `r`.
CRect ButtonSide(const RECT& r, int width, bool rightToLeft)
{
    // For 0,0,100,22 and a width of 16 the button covers x 84 to 99, or x 0 to 15 when
    // right-to-left.
    CRect b(r);
    if (rightToLeft)
        b.right = b.left + width;
    else
        b.left = b.right - width;
    return b;
}

// A single colour set in the record is enough to send the combo to the XP body, which applies
// these colours itself.
bool NoRecordColors(const CExtPaintManager::ComboFramePaintRec& rec)
{
    return rec.innerFrameColor == COLORREF(-1) && rec.outerFrameColor == COLORREF(-1) &&
           rec.outerFrameHotColor == COLORREF(-1);
}

// The sources the Office looks draw flat or skinned.
bool IsFlatComboSource(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::ComboFramePaintRec& rec)
{
    CObject* s = rec.source;
    // All conditions must hold: no colours in the record, one of the three source classes, an
    // inherited background and more than 8 bits per pixel. Otherwise the Office looks hand the
    // combo to a simpler body.
    return s != NULL && NoRecordColors(rec) &&
           (IsKindOfClassNamed(s, "CComboBox") || IsKindOfClassNamed(s, "CExtBarButton") ||
            IsKindOfClassNamed(s, "CExtPopupMenuWnd")) &&
           pm.IsInheritedBackgroundEnabled(s, rec.param) && CExtPaintManager::GetDCBitsPerPixel(dc) > 8;
}

void PaintDropArrow(CExtPaintManager& pm, CDC& dc, const RECT& rect, COLORREF ink)
{
    const COLORREF colors[2] = {0, ink};
    pm.PaintGlyphCentered(dc, rect, CExtPaintManager::g_glyphDropArrow, colors);
}

// Frame, button and text area of the Office looks. Outside menus the clip
// keeps the text area (the control's edit part) untouched until ClipDone.
class OfficeComboGeometry
{
public:
    OfficeComboGeometry(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::ComboFramePaintRec& rec)
        : m_dc(dc), m_inMenu(IsKindOfClassNamed(rec.source, "CExtPopupMenuWnd")), m_state(0)
    {
        const int w = pm.GetDropDownButtonWidth(rec.source, rec.param);
        // Example outside a menu: bounds 0,0,100,22 and a button width of 16 give the frame
        // 1,1,99,21, the button from x 83 and the text area 2,2,81,20. Right-to-left the button
        // ends at x 17 and the text area spans x 18 to 96. In a menu the frame is the full bounds.
        frame = rec.bounds;
        if (!m_inMenu)
            frame.DeflateRect(1, 1);
        button = ButtonSide(frame, w, rec.rightToLeft);
        text = CRect(frame.left + 1, frame.top + 1, frame.right - 2, frame.bottom - 1);
        if (rec.rightToLeft)
            text.left = frame.left + 1 + w;
        else
            text.right = frame.right - w - 2;
        if (m_inMenu)
            text.InflateRect(1, 1);
        if (m_inMenu)
            return;
        m_state = dc.SaveDC();
        // From here until ClipDone nothing drawn through this DC reaches the text area. Drawing
        // that has to cover it must call ClipDone first.
        dc.ExcludeClipRect(&text);
    }
    ~OfficeComboGeometry() { ClipDone(); }
    bool InMenu() const { return m_inMenu; }
    void ClipDone()
    {
        // A saved state of 0 means there is no clip to undo, as in menus. Resetting it makes a
        // second call harmless, so the destructor may run after an explicit ClipDone.
        if (m_state != 0)
            m_dc.RestoreDC(m_state);
        m_state = 0;
    }
    // The background under the control; false when a combo box's background
    // could not be painted (the XP look then draws the control).
    bool PaintBackground(CExtPaintManager& pm, const CExtPaintManager::ComboFramePaintRec& rec)
    {
        // Only combo boxes get the bar-area background here. For buttons and menus the test stops
        // at the class check and the method cannot fail.
        if (IsComboBoxBase(rec.source) && !pm.PaintBarAreaBackground(true, m_dc, WindowOf(rec.source), rec.param))
            return false;
        if (m_inMenu)
            return true;
        const COLORREF back = ComboBackground(pm, rec);
        Frame(m_dc, frame, back);
        // Clears the strip between the frame and the text area; the clip keeps the text.
        CRect strip(frame.left, frame.top + 1, button.left + 1, frame.bottom - 1);
        if (rec.rightToLeft)
            strip = CRect(button.right - 1, frame.top + 1, frame.right, frame.bottom - 1);
        // Draws nested rings whose button-side edge moves one pixel per pass. With the frame
        // 1,1,99,21 and a button from x 83, that edge falls on x 83, 82, 81 and 80, which fills
        // the gap between text and button; column 80 already belongs to the text area and is
        // clipped away. Only the first pass also moves the far side.
        for (int i = 0; i < 4; ++i)
        {
            Frame(m_dc, strip, back);
            if (i == 0)
                strip.DeflateRect(1, 0);
            else if (rec.rightToLeft)
                ++strip.left;
            else
                --strip.right;
        }
        return true;
    }

    // PaintBackground; when it fails the XP look draws the control instead (false).
    bool PaintBackgroundOrXP(CExtPaintManagerXP& pm, CDC& dc, CExtPaintManager::ComboFramePaintRec& rec)
    {
        if (PaintBackground(pm, rec))
            return true;
        // The XP body paints the whole control, so the text area has to be released from the clip
        // first. The qualified call then bypasses virtual dispatch, which would otherwise lead
        // back into the Office look and recurse.
        ClipDone();
        pm.CExtPaintManagerXP::PaintComboFrame(dc, rec);
        return false;
    }

    // Set by the constructor. The Office 2007 look narrows the button afterwards for ribbon menus,
    // without any effect on the frame or the clip.
    CRect frame, button, text;

private:
    CDC& m_dc;
    bool m_inMenu;
    // The value from SaveDC, or 0 when there is nothing to restore.
    int m_state;
};

// A disabled themed combo box gets its own background around the frame.
void DisabledComboTouchUp(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::ComboFramePaintRec& rec)
{
    if (rec.enabled || !IsComboBoxBase(rec.source))
        return;
    // Only the outermost pixel ring is replaced by the background; everything inside it stays as
    // the XP body drew it.
    CRect keep(rec.bounds);
    keep.DeflateRect(1, 1);
    BackgroundAround(pm, dc, rec.source, keep);
}

} // namespace

auto CExtPaintManager::PaintComboFrame(CDC& dc, ComboFramePaintRec& rec) -> void
{
    // The record's inner and outer colours count only in the idle state. Hover and pushed use the
    // look's own colours.
    const bool idle = !rec.hover && !rec.pushed;
    const bool innerSet = rec.innerFrameColor != COLORREF(-1) && idle;
    const COLORREF stateColor =
        innerSet ? rec.innerFrameColor : GetColor(rec.enabled ? 1000 : 1006, rec.source, rec.param);
    CRect r(rec.bounds);
    if (idle)
    {
        const COLORREF outer =
            rec.outerFrameColor != COLORREF(-1) ? rec.outerFrameColor : GetColor(1000, rec.source, rec.param);
        dc.Draw3dRect(&r, outer, outer);
    }
    else
        dc.Draw3dRect(&r, GetColor(1010, rec.source, rec.param), GetColor(1007, rec.source, rec.param));
    r.DeflateRect(1, 1);
    Frame(dc, r, stateColor);
    CRect b = ButtonSide(r, GetDropDownButtonWidth(rec.source, rec.param), rec.rightToLeft);
    if (!idle)
        Frame(dc, b, stateColor);
    b.DeflateRect(1, 1);
    // Pushed takes precedence: the hover flag is passed on only while the button is not pressed.
    PushButtonPaintRec button(rec.source, true, b, _T(""), NULL, true, rec.hover && !rec.pushed, rec.pushed, false,
                              rec.enabled, true, false, false, 0, NULL, false, 0, false);
    PaintPushButton(dc, button);
    // Drawn after the button so that it covers the button's border: an idle combo then shows a
    // flat button.
    if (idle)
        Frame(dc, b, innerSet ? rec.innerFrameColor : ComboBackground(*this, rec));
    // Moving the arrow one pixel right and down makes the button appear to sink.
    if (rec.pushed)
        b.OffsetRect(1, 1);
    PaintDropArrow(*this, dc, b, GetColor(COLOR_BTNTEXT, rec.source, rec.param));
}

void CExtPaintManagerXP::PaintComboFrame(CDC& dc, ComboFramePaintRec& rec)
{
    const bool idle = !rec.hover && !rec.pushed, hot = !idle;
    const bool innerSet = rec.innerFrameColor != COLORREF(-1) && idle;
    const COLORREF inner = innerSet ? rec.innerFrameColor : ComboBackground(*this, rec);
    const COLORREF border = innerSet ? rec.innerFrameColor : GetColor(2001, rec.source, rec.param);
    COLORREF outer = GetColor(1000, rec.source, rec.param);
    // The hot colour applies only under hover or press and the normal one only when idle. If the
    // matching one is -1, the look's own colour stays.
    if (rec.outerFrameHotColor != COLORREF(-1) && hot)
        outer = rec.outerFrameHotColor;
    else if (rec.outerFrameColor != COLORREF(-1) && idle)
        outer = rec.outerFrameColor;
    const bool inMenu = IsKindOfClassNamed(rec.source, "CExtPopupMenuWnd");
    CRect r(rec.bounds);
    // In a menu there is no outer ring, so the frame moves out to the bounds themselves. With
    // noOuterBorder the ring is skipped but its pixel stays reserved.
    if (!inMenu)
    {
        if (!rec.noOuterBorder)
            Frame(dc, r, outer);
        r.DeflateRect(1, 1);
    }
    Frame(dc, r, hot ? GetColor(2004, rec.source, rec.param) : border);
    CRect b = ButtonSide(r, GetDropDownButtonWidth(rec.source, rec.param), rec.rightToLeft);
    if (!rec.enabled)
        b.DeflateRect(1, 1);
    // An idle field in a menu gives up one pixel at the top, right and bottom, while the left edge
    // stays.
    if (inMenu && idle)
        b.DeflateRect(0, 1, 1, 1);
    CWnd* wnd = WindowOf(rec.source);
    const bool opaque = rec.enabled && wnd != NULL && !IsKindOfClassNamed(wnd, "CListBox");
    PushButtonPaintRec button(rec.source, true, b, _T(""), NULL, true, rec.hover, rec.pushed, false, rec.enabled, true,
                              false, false, 0, NULL, false, 0, !opaque);
    PaintPushButton(dc, button);
    if (idle)
        Frame(dc, b, inner);
    // The value -1 marks the disabled state, whose grey comes straight from the system and not
    // from the look's own colour table.
    const int ink = !rec.enabled ? -1 : rec.pushed ? COLOR_3DDKSHADOW : COLOR_BTNTEXT;
    PaintDropArrow(*this, dc, b, ink < 0 ? ::GetSysColor(COLOR_GRAYTEXT) : GetColor(ink, rec.source, rec.param));
}

void CExtPaintManagerOffice2003::PaintComboFrame(CDC& dc, ComboFramePaintRec& rec)
{
    // Disabled combos always go to the XP body, so the code after this block deals with enabled
    // ones only. The touch-up has to follow the XP drawing because it replaces the outer ring.
    if (IsHighContrast() || !rec.enabled || !IsFlatComboSource(*this, dc, rec))
    {
        CExtPaintManagerXP::PaintComboFrame(dc, rec);
        if (!IsHighContrast())
            DisabledComboTouchUp(*this, dc, rec);
        return;
    }
    OfficeComboGeometry g(*this, dc, rec);
    // On failure the XP body has already drawn the complete control, so nothing may be added.
    if (!g.PaintBackgroundOrXP(*this, dc, rec))
        return;
    const bool hot = rec.hover || rec.pushed;
    // The accent frame appears only under hover or press. An idle menu field instead gets its
    // button area filled, inset so that a button of 84,0,100,22 is filled from x 85 to 97 and y 2
    // to 19.
    if (hot)
        Frame(dc, g.frame, GetColor(2004, rec.source, rec.param));
    else if (g.InMenu())
        dc.FillSolidRect(g.button.left + 1, g.button.top + 2, g.button.Width() - 3, g.button.Height() - 4,
                         GetColor(rec.enabled ? 2011 : 2012, rec.source, rec.param));
    PushButtonPaintRec button(rec.source, true, g.button, _T(""), NULL, true, hot, rec.pushed, false, rec.enabled, true,
                              false, false, 0, NULL, false, 0, !hot);
    PaintPushButton(dc, button);
    const COLORREF ink = !rec.enabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                      : GetColor(rec.pushed ? 2007 : COLOR_BTNTEXT, rec.source, rec.param);
    PaintDropArrow(*this, dc, g.button, ink);
}

void CExtPaintManagerOffice2007_Impl::PaintComboFrame(CDC& dc, ComboFramePaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintComboFrame(dc, rec);
        return;
    }
    CExtBitmapCache& skin = m_skins[eSkinComboButton];
    // Plain menus, a missing skin and sources that do not qualify use the Office 2003 body. That
    // body may in turn pass them on to XP.
    if (IsPlainMenu(rec.source) || skin.IsEmpty() || !IsFlatComboSource(*this, dc, rec))
    {
        CExtPaintManagerOffice2003::PaintComboFrame(dc, rec);
        return;
    }
    OfficeComboGeometry g(*this, dc, rec);
    if (!g.PaintBackgroundOrXP(*this, dc, rec))
        return;
    if (g.InMenu())
    {
        // A ribbon menu's field keeps its button clear of the menu's text.
        g.button.DeflateRect(1, 1);
        // The two extra pixels come off the side that faces the text, which is the right one when
        // right-to-left.
        if (rec.rightToLeft)
            g.button.right -= 2;
        else
            g.button.left += 2;
    }
    // Selects the state's row in the skin, disabled before pushed before hover. With cells 22
    // pixels high a pushed button is row 2 and takes y 44 to 66. The same number indexes the
    // border colours below, so both tables must keep this order and have four entries.
    const int row = !rec.enabled ? 3 : rec.pushed ? 2 : rec.hover ? 1 : 0;
    const SkinMetrics& m = m_skinMetrics[eSkinComboButton];
    const RECT cell = {0, row * m.m_sizeFrame.cy, m.m_sizeFrame.cx, (row + 1) * m.m_sizeFrame.cy};
    skin.AlphaBlendSkinPartsEx(dc.GetSafeHdc(), g.button, cell, m.m_rcMargins, 2, true, false, 255);
    Frame(dc, g.frame, m_clrComboBorder[row]);
    // The skin is only the button's face: without the arrow no one can tell
    // the field drops down.
    PaintDropArrow(*this, dc, g.button,
                   rec.enabled ? GetColor(COLOR_BTNTEXT, rec.source, rec.param) : ::GetSysColor(COLOR_GRAYTEXT));
}
