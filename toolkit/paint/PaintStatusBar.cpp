// The status bar of the Office 2007 looks (pane skins, pane text, skinned
// separators), the size grip (Office 2003 dots, Office 2007 bitmap) and the
// group box frame and caption. The status bar is read through the subject
// queries until its class exists.
#include <afxext.h>

#include "ExtCmdIcon.h"
#include "PaintBaseDraw.h"
#include "toolbars/ExtStatusControlBar.h"

using namespace zvpaint;

namespace
{

// Kind value that GetPaneKind returns for a message pane. The painter below treats any other value
// as an indicator pane, so a new kind would get the indicator skin.
const int kMessagePane = 1;

// The empty test comes first, so a zero-sized pane is skipped without asking the DC; after that,
// only a rectangle that touches the clipping region counts as visible.
bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// Selects a pen and a brush for the scope.
class PenBrushScope
{
public:
    // The initialisers run in member order: m_dc is set first, then used by both SelectObject
    // calls, whose results are the previous objects that the destructor puts back. The scope does
    // not own the pen or brush it is given.
    PenBrushScope(CDC& dc, HPEN pen, HBRUSH brush)
        : m_dc(dc.GetSafeHdc()), m_pen(::SelectObject(m_dc, pen)), m_brush(::SelectObject(m_dc, brush))
    {
    }
    ~PenBrushScope()
    {
        ::SelectObject(m_dc, m_pen);
        ::SelectObject(m_dc, m_brush);
    }

private:
    // Must stay declared before m_pen and m_brush, because their initialisers select into it.
    HDC m_dc;
    HGDIOBJ m_pen, m_brush;
};

void RoundFrame(CDC& dc, const RECT& rect, COLORREF color)
{
    // Declared before the scope so that it is destroyed after it: the old pen is back in the DC
    // before this one is deleted, as GDI requires. The null brush leaves the interior untouched,
    // so whatever was painted inside the frame survives.
    CPen pen(PS_SOLID, 1, color);
    PenBrushScope scope(dc, (HPEN)pen.GetSafeHandle(), (HBRUSH)::GetStockObject(NULL_BRUSH));
    dc.RoundRect(&rect, CPoint(10, 10));
}

} // namespace

// ---------------------------------------------------------------------------
// Status bar

bool CExtPaintManagerOffice2007_Impl::IsStatusBarThemed(CExtStatusControlBar* bar, LPARAM param)
{
    // The Office 2007 status bar methods here share this test, so in high contrast the answer and
    // the painting both come from the Office 2003 class.
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::IsStatusBarThemed(bar, param);
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintStatusBarBackground(CDC& dc, const RECT& rect, CExtStatusControlBar* bar,
                                                               LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintStatusBarBackground(dc, rect, bar, param);
    CExtBitmapCache& message = m_skins[eSkinStatusMessagePane];
    CExtBitmapCache& indicator = m_skins[eSkinStatusIndicatorPane];
    // Both skins are checked before any drawing, so false means that nothing has been painted yet.
    if (message.IsEmpty() || indicator.IsEmpty())
        return false;
    const int count = bar != NULL ? bar->GetCount() : 0;
    // The last pane chooses the skin of the whole bar. With kinds 1, 2, 2 the indicator skin fills
    // the bar and only pane 0 is painted over with the message skin. A missing bar or one without
    // panes gets the indicator skin alone.
    const bool messageBack = count > 0 && bar->GetPaneKind(count - 1) == kMessagePane;
    // The message pane's margins serve for both skins, so the two bitmaps have to share one border
    // layout.
    const RECT& margins = m_skinMetrics[eSkinStatusMessagePane].m_rcMargins;
    (messageBack ? message : indicator).DrawSkinPartsRect(dc.GetSafeHdc(), rect, margins, 2);
    // Panes of the other kind wear their own skin over the background.
    const int otherKind = messageBack ? 2 : kMessagePane;
    CExtBitmapCache& other = messageBack ? indicator : message;
    for (int i = 0; i < count; ++i)
    {
        // Folds any kind other than 1 into 2 before comparing, so that unfamiliar kinds follow the
        // indicator panes.
        if ((bar->GetPaneKind(i) == kMessagePane ? kMessagePane : 2) != otherKind)
            continue;
        RECT pane = {};
        bar->GetItemRect(i, &pane);
        // Only the horizontal extent comes from the item; the skin is stretched over the full
        // height of the background, so no strip of the other skin shows above or below the pane.
        pane.top = rect.top;
        pane.bottom = rect.bottom;
        if (Visible(dc, pane))
            other.DrawSkinPartsRect(dc.GetSafeHdc(), pane, margins, 2);
    }
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintStatusBarPaneText(CDC& dc, int paneIndex, const RECT& paneRect,
                                                             UINT paneStyle, HICON icon, const wchar_t* text,
                                                             UINT textFlags, COLORREF textColor,
                                                             CExtStatusControlBar* bar, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintStatusBarPaneText(dc, paneIndex, paneRect, paneStyle, icon, text,
                                                                  textFlags, textColor, bar, param);
    const bool disabled = (paneStyle & SBPS_DISABLED) != 0;
    CRect area(paneRect);
    area.DeflateRect(1, 1);
    if (icon != NULL)
    {
        CExtCmdIcon cmdIcon;
        cmdIcon.AssignFromHICON(icon, true);
        const CSize size = cmdIcon.GetSize();
        // Centred vertically in the deflated area: a pane 22 high leaves 20, so an icon 16 high
        // starts 2 pixels below the area's top. The icon is painted before the text is considered,
        // so a disabled pane with hidden text still shows it.
        cmdIcon.Paint(this, dc.GetSafeHdc(), area.left, area.top + (area.Height() - size.cy) / 2, size.cx, size.cy);
        // The text starts one pixel after the icon: with the pane's left at 100 and an icon 16
        // wide, 101 becomes 118. The width may drop to zero or below here, which the next test
        // catches.
        area.left += size.cx + 1;
    }
    if ((disabled && (IsTextEmpty(text) || (bar != NULL && bar->IsHidingDisabledText()))) || area.Width() <= 0)
        return true;
    // A colour of -1 means that the caller chose none; the theme's pair then applies, entry 1 for
    // disabled panes and entry 0 for the others. If that is unset too, no text is drawn, yet the
    // result is still true.
    const COLORREF color = textColor != COLORREF(-1) ? textColor : m_clrStatusPaneText[disabled ? 1 : 0];
    if (color == COLORREF(-1) || IsTextEmpty(text))
        return true;
    const COLORREF old = dc.SetTextColor(color);
    dc.DrawText(text, -1, &area, textFlags);
    dc.SetTextColor(old);
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintStatusBarSeparator(CDC& dc, int paneIndex, const RECT& paneRect,
                                                              const RECT& nextPaneRect, CExtStatusControlBar* bar,
                                                              LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintStatusBarSeparator(dc, paneIndex, paneRect, nextPaneRect, bar, param);
    CExtBitmapCache& skin = m_skins[eSkinStatusSeparator];
    if (skin.IsEmpty())
        return false;
    // Gives the separator the height of the whole bar and not just of the pane. Without a live
    // window, the pane's own top and bottom are used.
    RECT client = {};
    if (bar != NULL && bar->GetSafeHwnd() != NULL)
        bar->GetClientRect(&client);
    else
        client = paneRect;
    // The gap between the two panes, so the panes must be passed in left-to-right order.
    RECT r = {paneRect.right, client.top, nextPaneRect.left, client.bottom};
    const int skinWidth = skin.GetSize().cx;
    if (r.right - r.left != skinWidth)
    {
        // Keeps the skin at its natural width, centred on the gap. A gap from 100 to 106 with a
        // skin 2 wide gives 102 to 104; a gap from 100 to 101 with a skin 4 wide gives 99 to 103,
        // overlapping both panes.
        r.left += (r.right - r.left - skinWidth) / 2;
        r.right = r.left + skinWidth;
    }
    skin.AlphaBlendSkinParts(dc.GetSafeHdc(), r, m_skinMetrics[eSkinStatusSeparator].m_rcMargins, 2, true, false, 255);
    return true;
}

// ---------------------------------------------------------------------------
// Size grip

void CExtPaintManagerOffice2003::PaintResizingGripper(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (IsHighContrast() || GetDCBitsPerPixel(dc) <= 8)
    {
        CExtPaintManager::PaintResizingGripper(dc, rect, source, param);
        return;
    }
    const COLORREF shadow = GetColor(3002, source, param), dot = GetColor(3003, source, param);
    const int r = rect.right, b = rect.bottom;
    // Columns of three, two and one dots from the corner, each dot over its shadow.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3 - column; ++row)
        {
            // Dots repeat every 4 pixels, counted back from the corner. With the corner at (200,
            // 100) the first shadow covers x 198 to 199 and y 98 to 99, and its dot lies one pixel
            // up and left. The shadow must come first, because the two squares overlap by one
            // pixel.
            const int x = r - 4 * column, y = b - 4 * row;
            dc.FillSolidRect(x - 2, y - 2, 2, 2, shadow);
            dc.FillSolidRect(x - 3, y - 3, 2, 2, dot);
        }
}

void CExtPaintManagerOffice2007_Impl::PaintResizingGripper(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManager::PaintResizingGripper(dc, rect, source, param);
        return;
    }
    CExtBitmapCache& grip = m_skins[eSkinMenuResizeGripper];
    // Low colour depth or a missing bitmap falls back to the Office 2003 dots, which in turn pass
    // 8 bits and below on to the base class.
    if (GetDCBitsPerPixel(dc) <= 8 || grip.IsEmpty())
    {
        CExtPaintManagerOffice2003::PaintResizingGripper(dc, rect, source, param);
        return;
    }
    StretchModeScope mode(dc, g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR);
    const CSize size = grip.GetSize();
    // Drawn at the bitmap's own size against the bottom right corner, so a larger rectangle does
    // not scale it.
    grip.AlphaBlend(dc.GetSafeHdc(), rect.right - size.cx, rect.bottom - size.cy, size.cx, size.cy, 0, 0, size.cx,
                    size.cy, 255);
}

// ---------------------------------------------------------------------------
// Group box

auto CExtPaintManager::PaintGroupBoxFrame(CDC& dc, const RECT& rect, COLORREF color, CObject* source, LPARAM param)
    -> bool
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    const bool themed = ux.IsControlsThemed(true);
    // An explicit colour overrides the visual style, since the themed part takes no colour; the
    // rounded frame stands in for it.
    if (themed && color != COLORREF(-1))
    {
        RoundFrame(dc, rect, color);
        return true;
    }
    if (themed)
    {
        // The source may be any object or NULL, so its run-time class is checked before the cast.
        // Without a window the box is drawn as enabled.
        CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
        HWND hwnd = wnd != NULL ? wnd->GetSafeHwnd() : NULL;
        bool drawn = false;
        if (ux.OpenThemeData(hwnd, L"BUTTON") != NULL)
        {
            const int state = (hwnd == NULL || ::IsWindowEnabled(hwnd)) ? 1 : 2;
            drawn = ux.DrawThemeBackground(dc.GetSafeHdc(), BP_GROUPBOX, state, &rect, &rect) == S_OK;
            // Closed whether or not the drawing succeeded, before the result is looked at, so the
            // fallback path leaves no theme handle open.
            ux.CloseThemeData();
        }
        if (drawn)
            return true;
        // A style that fails would leave the box without a frame: the etched line instead.
    }
    if (color == COLORREF(-1))
        color = GetColor(1032, source, param);
    const COLORREF window = GetColor(COLOR_WINDOW, source, param);
    CRect r(rect);
    // Two nested rectangles with the colours swapped form the etched groove: the outer one has the
    // frame colour at top and left, the inner one has it at bottom and right.
    dc.Draw3dRect(&r, color, window);
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, window, color);
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintGroupBoxFrame(CDC& dc, const RECT& rect, COLORREF color, CObject* source,
                                                         LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintGroupBoxFrame(dc, rect, color, source, param);
    RoundFrame(dc, rect, color != COLORREF(-1) ? color : GetColor(1032, source, param));
    return true;
}

auto CExtPaintManager::PaintGroupBoxCaption(CDC& dc, const wchar_t* text, COLORREF color, HFONT font, UINT textFlags,
                                            bool enabled, const RECT& rect, CObject* source, LPARAM param) -> bool
{
    FontScope fontScope(dc, font);
    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    // The colour is settled in steps: the caller's, then the control text colour, then the visual
    // style's own text drawing, and last the button text or disabled colour. A step is reached
    // only while the colour is still -1.
    if (color == COLORREF(-1))
        color = GetControlTextColor(&dc, enabled, false, false, false, source, param);
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    const bool themed = ux.IsControlsThemed(true);
    if (color == COLORREF(-1) && themed)
    {
        CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
        bool drawn = false;
        if (ux.OpenThemeData(wnd != NULL ? wnd->GetSafeHwnd() : NULL, L"BUTTON") != NULL)
        {
            drawn =
                ux.DrawThemeText(dc.GetSafeHdc(), BP_GROUPBOX, enabled ? 1 : 2, text, -1, textFlags, 0, &rect) == S_OK;
            ux.CloseThemeData();
        }
        // A caption the style could not write is written plainly rather than lost.
        if (drawn)
            return true;
    }
    if (color == COLORREF(-1))
        color = enabled ? GetColor(COLOR_BTNTEXT, source, param) : GetColor(1017, source, param);
    dc.SetTextColor(color);
    // DrawText takes a rectangle it may write to, so it gets a copy and the caller's stays
    // unchanged.
    RECT r = rect;
    if (!IsTextEmpty(text))
        dc.DrawText(text, -1, &r, textFlags);
    return true;
}
