// The ribbon in the frame's caption: caption skins and regions, the caption
// text in three pieces, the room left for the application button, and the
// application (file) button with the commands at the bottom of its menu.
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintRibbonRecords.h"

#include "ExtCmdIcon.h"
#include "PaintDib32.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonGallery.h"

#include <algorithm>

using namespace zvpaint;

// Paints the ribbon's share of the frame caption for the Office 2007 looks and works out where
// things go in it. The painting methods gather facts about the bar or button, pick a frame from
// the skins in m_ribbonSkins, draw it and then lay text or an icon on top, so background comes
// before text throughout. In high contrast the methods hand over to the Office 2003 base class or
// leave the caption alone. R1 differs from the other looks by showing the frame's icon in the
// caption and a text button instead of a picture one. Caption regions are built on first use and
// kept in m_rgnRibbonCaption.
typedef ExtRibbonButtonFacts Facts;
typedef CExtPaintManagerOffice2007_Impl O7;
typedef CExtPaintManagerOffice2007_R1 R1;

namespace
{
// The frame taken from the bar facts may be NULL or not yet have a window, and MFC asserts when
// IsZoomed is called without a handle, so both cases count as not maximized.
bool IsZoomedWindow(CWnd* window)
{
    return window != NULL && window->GetSafeHwnd() != NULL && window->IsZoomed();
}

// True also tells the caller that the window pointer can be used, which
// PaintRibbonFrameCaptionText relies on when it asks for the client rectangle.
bool IsRtlWindow(CWnd* window)
{
    return window != NULL && window->GetSafeHwnd() != NULL && (window->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

// IsKindOf accepts derived classes too, so a manager derived from one of these three gets the same
// spacing.
bool IsRelease3Look(const CObject* pm)
{
    return pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue)) ||
           pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver)) ||
           pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian));
}

// All pixels of the bitmap but those of the key colour, as a region; mirrored on request.
HRGN RegionWithout(CExtBitmap& bitmap, COLORREF key, bool mirrored)
{
    const CSize s = bitmap.GetSize();
    // Starts empty so that each run can be OR-ed in. If creation fails the loop is skipped and the
    // caller gets NULL.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < s.cy && region != NULL; ++y)
    {
        int x = 0;
        while (x < s.cx)
        {
            // The comparison uses colour only; the alpha byte in q is ignored.
            RGBQUAD q = {};
            auto keyed = [&](int px)
            {
                bitmap.GetPixel(px, y, q);
                return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == key;
            };
            while (x < s.cx && keyed(x))
                ++x;
            // Each run covers start up to but not including x. In a row of 10 pixels with key
            // pixels at 0, 1 and 9, the run is 2 to 9.
            const int start = x;
            while (x < s.cx && !keyed(x))
                ++x;
            // No run was found because the key pixels reached the end of the row; x equals the
            // width here, so the outer loop ends as well.
            if (x == start)
                continue;
            // Mirroring swaps the ends as well as subtracting them from the width, which keeps l
            // below r: the run 2 to 9 in a width of 10 becomes 1 to 8.
            const int l = mirrored ? s.cx - x : start, r = mirrored ? s.cx - start : x;
            HRGN run = ::CreateRectRgn(l, y, r, y + 1);
            ::CombineRgn(region, region, run, RGN_OR);
            ::DeleteObject(run);
        }
    }
    // The caller owns the handle; both callers attach it to a member region.
    return region;
}

// Measures with the font currently selected in the DC, so select the font before calling. A NULL
// string passed by a caller arrives here as an empty CString and gives 0.
int TextWidth(CDC& dc, const CString& text)
{
    if (text.IsEmpty())
        return 0;
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    return r.Width();
}

// Drops characters from the end, marking the cut with "...", until the text fits.
CString FitCaption(CDC& dc, const CString& text, int width)
{
    if (TextWidth(dc, text) <= width)
        return text;
    // Goes from the longest cut to the shortest, so the first that fits keeps the most text:
    // "Report" is tried as "Repor...", then "Repo...". At least one character stays in front of
    // the dots.
    for (int n = text.GetLength() - 1; n > 0; --n)
    {
        const CString shorter = text.Left(n) + L"...";
        if (TextWidth(dc, shorter) <= width)
            return shorter;
    }
    // Not even one character with the dots fits, so nothing is shown.
    return CString();
}

// Shared by the themed and the plain drawing so that both place the text alike. DT_NOPREFIX keeps
// an ampersand in a title visible.
const UINT kFrameCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The caption text through the "WINDOW" class into a memory DC holding a copy
// of the caption, then copied back; false (nothing drawn) when the class cannot
// draw it. The glow needs the composited path, which only a 32-bit DIB takes.
bool DrawStyledCaptionText(CDC& dc, CWnd* frame, bool active, const CString& text, const CRect& r, COLORREF color,
                           int glow)
{
    // The theme wrapper is shared by the paint managers, so a theme opened here has to be closed
    // before leaving. The empty rectangle is tested first, so that exit opens nothing.
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (r.IsRectEmpty() || ux.OpenThemeData(frame != NULL ? frame->GetSafeHwnd() : NULL, L"WINDOW") == NULL)
        return false;
    bool drawn = false;
    DWORD* bits = NULL;
    HDC mem = ::CreateCompatibleDC(dc.GetSafeHdc());
    // CreateDib32 is tried only with a memory DC; if either fails, drawn stays false and the
    // cleanup below still runs.
    HBITMAP dib = mem != NULL ? CreateDib32(dc.GetSafeHdc(), r.Width(), r.Height(), &bits) : NULL;
    if (dib != NULL)
    {
        HGDIOBJ oldBitmap = ::SelectObject(mem, dib);
        // A new memory DC starts with the system font, so it borrows the caller's font, which must
        // already be selected in dc.
        HGDIOBJ oldFont = ::SelectObject(mem, ::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT));
        ::BitBlt(mem, 0, 0, r.Width(), r.Height(), dc.GetSafeHdc(), r.left, r.top, SRCCOPY);
        DTTOPTS options = {};
        options.dwSize = sizeof options;
        // The glow flag is set only for a positive size; a maximized caption passes 0 and gets
        // plain coloured text.
        options.dwFlags = DTT_COMPOSITED | DTT_TEXTCOLOR | (glow > 0 ? DTT_GLOWSIZE : 0);
        options.crText = color;
        options.iGlowSize = glow;
        RECT box = {0, 0, r.Width(), r.Height()};
        drawn = ux.DrawThemeTextEx(mem, WP_CAPTION, active ? CS_ACTIVE : CS_INACTIVE, text, -1, kFrameCaptionFormat,
                                   &box, &options) == S_OK;
        // Copying back only on success leaves the target DC untouched after a failure, so the
        // caller can draw the text itself without doubling it.
        if (drawn)
            ::BitBlt(dc.GetSafeHdc(), r.left, r.top, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, oldFont);
        ::SelectObject(mem, oldBitmap);
        ::DeleteObject(dib);
    }
    // Outside the DIB block because the DC may exist when the DIB does not.
    if (mem != NULL)
        ::DeleteDC(mem);
    ux.CloseThemeData();
    return drawn;
}

// The frame window's small icon, or its class icon; NULL without either.
HICON FrameIcon(CWnd* frame)
{
    if (frame == NULL || frame->GetSafeHwnd() == NULL)
        return NULL;
    HICON icon = (HICON)frame->SendMessage(WM_GETICON, ICON_SMALL, 0);
    // The large icon comes before the class icon, since an icon set on the window itself is more
    // specific; it is drawn at small icon size anyway.
    if (icon == NULL)
        icon = (HICON)frame->SendMessage(WM_GETICON, ICON_BIG, 0);
    if (icon == NULL)
        icon = (HICON)::GetClassLongPtr(frame->GetSafeHwnd(), GCLP_HICONSM);
    // The icon still belongs to the window or its class, so callers must not destroy it.
    return icon;
}

// The kernel the application button's art is resampled with.
const int kFileButtonFilter = CExtBitmap::Filter::Bilinear;

// Room between the caption's edge and the application icon.
const int kCaptionIconInset = 4;

// The frame's icon at the caption's leading edge, greyed for a disabled frame.
void PaintCaptionIcon(CDC& dc, const RECT& caption, CWnd* frame, bool rtl)
{
    HICON icon = FrameIcon(frame);
    if (icon == NULL)
        return;
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    // With a caption from 0 to 400 and a 16 pixel icon, x is 4 normally and 400 - 4 - 16 = 380 for
    // right-to-left.
    const int x = rtl ? caption.right - kCaptionIconInset - cx : caption.left + kCaptionIconInset;
    const int y = caption.top + (caption.bottom - caption.top - cy) / 2;
    // FrameIcon returns an icon only for a frame with a window, so the frame needs no second check
    // here.
    if (frame->IsWindowEnabled())
        ::DrawIconEx(dc.GetSafeHdc(), x, y, icon, cx, cy, 0, NULL, DI_NORMAL);
    else
        ::DrawState(dc.GetSafeHdc(), NULL, NULL, (LPARAM)icon, 0, x, y, cx, cy, DST_ICON | DSS_DISABLED);
}
} // namespace

// ---------------------------------------------------------------------------
// Caption regions

auto O7::GetRibbonCaptionRegion(CWnd* window, INT value) -> HRGN
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonCaptionRegion(window, value);
    // A maximized window gets no region, but one already built stays cached for when the window is
    // restored.
    if (IsZoomedWindow(window) || m_ribbonSkins[eRibbonCaptionRegion].IsEmpty())
        return NULL;
    // Scanning the bitmap pixel by pixel is slow, so it is done once. The member goes on owning
    // the handle that is returned.
    if (m_rgnRibbonCaption[0].GetSafeHandle() == NULL)
        m_rgnRibbonCaption[0].Attach(RegionWithout(m_ribbonSkins[eRibbonCaptionRegion], RGB(255, 0, 255), false));
    return (HRGN)m_rgnRibbonCaption[0].GetSafeHandle();
}

// Reads the same bitmap as GetRibbonCaptionRegion but leaves out pure green instead of magenta,
// and gives a region for a maximized window too.
auto O7::GetRibbonCaptionRegionMirrored(CWnd* window, INT value) -> HRGN
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonCaptionRegionMirrored(window, value);
    if (m_ribbonSkins[eRibbonCaptionRegion].IsEmpty())
        return NULL;
    if (m_rgnRibbonCaption[1].GetSafeHandle() == NULL)
        m_rgnRibbonCaption[1].Attach(
            RegionWithout(m_ribbonSkins[eRibbonCaptionRegion], RGB(0, 255, 0), IsRtlWindow(window)));
    return (HRGN)m_rgnRibbonCaption[1].GetSafeHandle();
}

// ---------------------------------------------------------------------------
// Frame caption

auto O7::PaintRibbonFrameCaption(CDC& dc, UINT flags, INT dcWidth, bool active, const RECT& rect, const wchar_t* text,
                                 CExtRibbonBar* bar) -> void
{
    (void)flags, (void)dcWidth;
    if (IsHighContrast() || ::IsRectEmpty(&rect))
        return;
    const ExtRibbonBarFacts f = RibbonBarFactsOf(bar);
    const bool maximized = IsZoomedWindow(f.frame);
    const bool rtl = IsRtlWindow(f.frame);
    CRect r(rect);
    // A maximized window reaches past the screen by its sizing border, so the hidden strip is cut
    // from the left, top and right. The bottom edge lies inside the window and stays.
    if (maximized)
        r.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME), ::GetSystemMetrics(SM_CXFRAME),
                      0);
    const int left = active ? eRibbonCaptionLeftActive : eRibbonCaptionLeftInactive;
    const int right = active ? eRibbonCaptionRightActive : eRibbonCaptionRightInactive;
    const int leftWidth = m_ribbonSkins[left].GetSize().cx, rightWidth = m_ribbonSkins[right].GetSize().cx;
    // Both parts are clipped to the caption and may overlap when it is narrow: with skins 300 and
    // 200 wide in a caption of 400, they cover 0 to 300 and 200 to 400.
    const CRect leftPart(r.left, r.top, std::min<int>(r.right, r.left + leftWidth), r.bottom);
    const CRect rightPart(std::max<int>(r.left, r.right - rightWidth), r.top, r.right, r.bottom);
    // Reading direction changes only the painting order, not the side a skin is on. The trailing
    // part comes second and so covers any overlap.
    PaintRibbonSkin(dc, rtl ? right : left, 0, rtl ? rightPart : leftPart, m_ribbon.captionMargins);
    PaintRibbonSkin(dc, rtl ? left : right, 0, rtl ? leftPart : rightPart, m_ribbon.captionMargins);
    // R1 places no picture button in the caption, as its GetRibbonFileButtonLayout returns false
    // outside high contrast, so the leading edge shows the frame's icon.
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)))
        PaintCaptionIcon(dc, r, f.frame, rtl);
    CString caption(text != NULL ? text : L"");
    if (caption.IsEmpty())
        return;
    DcTextState saved(dc);
    // The font has to be selected before FitCaption measures and before DrawStyledCaptionText
    // borrows it from the DC.
    FontScope font(dc, ThemeFont(m_fontCaption, dc));
    dc.SetBkMode(TRANSPARENT);
    // Maximized wins over active: the text is then white in both states.
    const COLORREF color = maximized ? RGB(255, 255, 255) : active ? RGB(0, 0, 0) : RGB(96, 96, 96);
    caption = FitCaption(dc, caption, r.Width());
    // The plain DrawText below is the fallback when the theme cannot draw; it has no glow.
    if (!DrawStyledCaptionText(dc, f.frame, active, caption, r, color, maximized ? 0 : 10))
    {
        dc.SetTextColor(color);
        dc.DrawText(caption, r, kFrameCaptionFormat);
    }
}

auto O7::PaintRibbonFrameCaptionText(CDC& dc, const wchar_t* text, const wchar_t* documentText, int left, int top,
                                     int right, int bottom, CWnd* window, CObject* bridge) -> void
{
    CRect r(left, top, right, bottom);
    if (IsHighContrast() || text == NULL || text[0] == 0 || !IsVisibleIn(dc, r))
        return;
    (void)bridge;
    // With DT_CALCRECT left in, DrawText would only measure and nothing would appear.
    UINT format = GetRibbonFrameCaptionTextFlags(window) & ~DT_CALCRECT;
    const bool rtl = IsRtlWindow(window);
    if (rtl)
    {
        CRect client;
        window->GetClientRect(&client);
        // Mirrors the rectangle within the client area: in a client width of 800, 100 to 300
        // becomes 500 to 700.
        r.SetRect(client.right - (right - client.left), top, client.right - (left - client.left), bottom);
        // Toggling the bit turns left alignment into right and the reverse; centred text needs no
        // change.
        if ((format & DT_CENTER) == 0)
            format ^= DT_RIGHT;
    }
    const CString all(text), doc(documentText != NULL ? documentText : L"");
    // An empty or absent document name counts as not found, and the whole title then goes into the
    // first piece.
    const int at = doc.IsEmpty() ? -1 : all.Find(doc);
    CString pieces[3];
    // For the title "Report - Editor" and the document "Report", the pieces are "", "Report" and "
    // - Editor". Only what follows the document name gets the second colour.
    if (at < 0)
        pieces[0] = all;
    else
        pieces[0] = all.Left(at), pieces[1] = doc, pieces[2] = all.Mid(at + doc.GetLength());
    const COLORREF colors[3] = {m_ribbon.frameCaptionText[0], m_ribbon.frameCaptionText[0],
                                m_ribbon.frameCaptionText[1]};
    DcTextState saved(dc);
    FontScope font(dc, ThemeFont(m_fontCaption, dc));
    dc.SetBkMode(TRANSPARENT);
    int widths[3], total = 0;
    // The pieces are measured apart because each is drawn by its own call, and the sum is needed
    // before the first can be placed.
    for (int i = 0; i < 3; ++i)
        total += widths[i] = TextWidth(dc, pieces[i]);
    // Text wider than the room starts at the left edge whatever the alignment, so the beginning of
    // the title stays readable.
    int x = r.left;
    if (total <= r.Width())
    {
        // With 200 pixels of room and 120 of text, centring starts 40 from the left edge and right
        // alignment 80.
        if ((format & DT_CENTER) != 0)
            x = r.left + (r.Width() - total) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = r.right - total;
    }
    // Alignment is already in x, so the centre and right bits must go, or each piece would be
    // aligned again within its own box.
    const UINT pieceFormat = (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT | DT_SINGLELINE | DT_NOPREFIX |
                             DT_END_ELLIPSIS | (rtl ? DT_RTLREADING : 0);
    for (int i = 0; i < 3 && x < r.right; ++i)
    {
        if (pieces[i].IsEmpty())
            continue;
        // The piece that crosses the right edge is cut there and gets the ellipsis: with widths
        // 150 and 100 in 200 pixels, the second has 50 left. The loop then stops, as x has passed
        // the edge.
        CRect piece(x, r.top, std::min<int>(x + widths[i], r.right), r.bottom);
        dc.SetTextColor(colors[i]);
        dc.DrawText(pieces[i], piece, pieceFormat);
        x += widths[i];
    }
}

auto O7::AdjustRibbonFrameCaptionTextRect(RECT& rect, CExtRibbonBar* bar) -> void
{
    if (IsHighContrast())
        return;
    const ExtRibbonBarFacts f = RibbonBarFactsOf(bar);
    const bool rtl = IsRtlWindow(f.frame);
    if (!IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)))
    {
        const int edge = rtl ? rect.right : rect.left;
        // This is the least distance kept from the leading edge; quick access buttons can only
        // raise it.
        int room = f.drawsIntoCaption ? 10 + 15 : 15;
        if (f.quickAccessButtons > 0)
        {
            // Release 3 looks need 50 when the buttons are outside the caption. Otherwise it is
            // 100, plus a DPI-scaled 23 when they are in the caption under desktop composition and
            // the look is not Release 3.
            int least = 100;
            if (!f.quickAccessInCaption)
                least = IsRelease3Look(this) ? 50 : 100;
            else if (g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled() && !IsRelease3Look(this))
                least += ScaleByDpi(23, 0);
            // For a Release 3 look with buttons outside the caption, 50 beats both 15 and 25, so a
            // left edge of 0 moves to 50.
            room = std::max(room, least);
        }
        if (rtl)
            rect.right = std::min<LONG>(rect.right, edge - room);
        else
            rect.left = std::max<LONG>(rect.left, edge + room);
    }
    // Stands outside the R1 test, so this shift down applies to R1 as well.
    if (IsZoomedWindow(f.frame) && !f.drawsIntoCaption)
        ::OffsetRect(&rect, 0, 3);
}

// ---------------------------------------------------------------------------
// Application menu commands

auto CExtPaintManager::PaintRibbonFileMenuCommand(RibbonFileMenuCommandRec& rec, CExtCmdIcon* icon, const wchar_t* text,
                                                  LPARAM param) -> void
{
    const CSize is = icon != NULL && !icon->IsEmpty() ? icon->GetSize() : CSize(0, 0);
    // Without a DC the call only measures and returns the width in rec.width; with one it paints
    // into rec.rect.
    if (rec.dc == NULL)
    {
        CWindowDC screen(NULL);
        FontScope font(screen, ThemeFont(m_fontNormal, screen));
        // Text of 60 with a 16 pixel icon gives 60 + 16 + 10 + 5 = 91; without an icon the gap of
        // 5 is dropped.
        rec.width = TextWidth(screen, text) + is.cx + 10 + (is.cx > 0 ? 5 : 0);
        return;
    }
    PushButtonPaintRec push = RibbonPushRec(rec.rect, text, false, (rec.flags & 1) != 0, (rec.flags & 2) != 0, true);
    push.icon = icon;
    push.param = param;
    PaintPushButton(*rec.dc, push);
}

auto O7::PaintRibbonFileMenuCommand(RibbonFileMenuCommandRec& rec, CExtCmdIcon* icon, const wchar_t* text, LPARAM param)
    -> void
{
    if (IsHighContrast())
    {
        CExtPaintManagerOffice2003::PaintRibbonFileMenuCommand(rec, icon, text, param);
        return;
    }
    const CSize is = icon != NULL && !icon->IsEmpty() ? icon->GetSize() : CSize(0, 0);
    if (rec.dc == NULL)
    {
        CWindowDC screen(NULL);
        FontScope font(screen, ThemeFont(m_fontRibbon, screen));
        // The 20 is the 10 pixel inset taken from each side when painting and the 3 is the gap
        // after the icon, so change them together. Text of 60 with a 16 pixel icon gives 99;
        // painted, the icon takes 10 to 26 and the text 29 to 89, again 60 wide.
        rec.width = TextWidth(screen, text) + is.cx + 20 + (is.cx > 0 ? 3 : 0);
        return;
    }
    CDC& dc = *rec.dc;
    // Both bits may be set at once; pushed then decides the frame.
    const bool pushed = (rec.flags & 2) != 0, hover = (rec.flags & 1) != 0;
    PaintRibbonSkin(dc, eRibbonFileMenuCommand,
                    m_ribbon.fileMenuFrames[pushed  ? 2
                                            : hover ? 1
                                                    : 0],
                    rec.rect, m_ribbon.fileMenuMargins);
    CRect r(rec.rect);
    r.DeflateRect(10, 0);
    PaintRibbonIconCentered(*this, dc, icon, CRect(r.left, r.top, r.left + is.cx, r.bottom), true, hover, pushed);
    DcTextState saved(dc);
    FontScope font(dc, ThemeFont(m_fontRibbon, dc));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_ribbon.fileMenuText);
    PaintRibbonText(dc, text, CRect(r.left + is.cx + 3, r.top, r.right, r.bottom), DT_SINGLELINE | DT_VCENTER, false,
                    NULL, NULL, param);
}

// ---------------------------------------------------------------------------
// Application (file) button

auto O7::GetRibbonFileButtonLayout(CExtRibbonBar* ribbonBar, CExtRibbonButtonFile* fileButton, CObject* bar,
                                   LPARAM param) -> bool
{
    if (IsHighContrast() || m_ribbonSkins[eRibbonFileButton].IsEmpty())
        return CExtPaintManagerOffice2003::GetRibbonFileButtonLayout(ribbonBar, fileButton, bar, param);
    const ExtRibbonBarFacts f = RibbonBarFactsOf(ribbonBar);
    // The height comes from the frame height, not the bitmap, because the skin holds a frame for
    // each button state.
    const CSize size(ScaleByDpi(m_ribbonSkins[eRibbonFileButton].GetSize().cx, 0),
                     ScaleByDpi(m_ribbon.fileButtonFrameHeight, 1));
    CPoint at(0, 0);
    if (f.drawsIntoCaption)
    {
        const bool maximized = IsZoomedWindow(f.frame);
        // Moves the button back inside the visible area, since a maximized frame's border lies off
        // screen.
        if (maximized)
            at.Offset(::GetSystemMetrics(SM_CXFRAME) / 4, ::GetSystemMetrics(SM_CYFRAME));
        // With both frame metrics at 8, a maximized Release 3 look ends at (-2, 11) and the others
        // at (5, 8); when not maximized they are at (0, 3) and (3, 6).
        if (IsRelease3Look(this))
            at.Offset(maximized ? -4 : 0, 3);
        else
            at.Offset(3, maximized ? 0 : 6);
    }
    // Without a button there is nothing to place, yet the result is still true.
    if (fileButton != NULL)
        fileButton->SetRect(CRect(at, size));
    return true;
}

auto R1::GetRibbonFileButtonLayout(CExtRibbonBar* ribbonBar, CExtRibbonButtonFile* fileButton, CObject* bar,
                                   LPARAM param) -> bool
{
    // False reports that no rectangle was set here; the button is left as it was.
    return IsHighContrast() ? O7::GetRibbonFileButtonLayout(ribbonBar, fileButton, bar, param) : false;
}

auto O7::PaintRibbonFileButton(CDC& dc, CExtRibbonButtonFile* fileButton, CObject* bar) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonFileButton(dc, fileButton, bar);
    const Facts f = RibbonButtonFactsOf(fileButton);
    // Pushed wins over the rest, and an open menu keeps the button in its hover frame.
    const int index = f.pushed ? 2 : (f.hover || f.popupOpen) ? 1 : 0;
    const RECT src = RibbonSkinFrame(eRibbonFileButton, index, m_ribbon.fileButtonFrameHeight);
    const CRect dst(f.rect);
    // The exits with false come before any drawing, so the DC is still unchanged then.
    if (::IsRectEmpty(&src) || dst.IsRectEmpty())
        return false;
    const bool rtl = IsRtlWindow(RibbonBarFactsOf(f.ribbonBar).frame);
    CExtBitmap frame;
    // Works on a cut-out of its own because scaling and flipping change the bitmap, and the skin
    // is shared by later paints.
    if (!frame.FromBitmapPart(m_ribbonSkins[eRibbonFileButton], &src))
        return false;
    // A stretched round button shows its steps: resample it instead.
    if (dst.Size() != CRect(src).Size())
        frame.Scale(dst.Width(), dst.Height(), CExtBitmap::Filter(kFileButtonFilter));
    if (rtl)
        frame.FlipHorizontally();
    frame.AlphaBlendRect(dc.GetSafeHdc(), dst);
    // The large icon is preferred; the small one stands in when the large is missing or empty.
    CExtCmdIcon* icon = f.largeIcon != NULL && !f.largeIcon->IsEmpty() ? f.largeIcon : f.smallIcon;
    PaintRibbonIconCentered(*this, dc, icon, f.rect, f.enabled, f.hover || f.popupOpen, f.pushed);
    return true;
}

auto R1::PaintRibbonFileButton(CDC& dc, CExtRibbonButtonFile* fileButton, CObject* bar) -> bool
{
    if (IsHighContrast())
        return O7::PaintRibbonFileButton(dc, fileButton, bar);
    const Facts f = RibbonButtonFactsOf(fileButton);
    // There is no button behind these facts, so there is no text or rectangle to paint with.
    if (f.kind == Facts::kNone)
        return false;
    // At rest the button has no background and only its text and arrow show. Hover and an open
    // menu share frame 0.
    if (f.hover || f.pushed || f.popupOpen)
        PaintRibbonSkin(dc, eRibbonFileButtonR1, f.pushed ? 1 : 0, f.rect, RECT{3, 3, 3, 3}, 22);
    DcTextState saved(dc);
    FontScope font(dc, ThemeFont(m_fontRibbon, dc));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_ribbon.buttonText[0]);
    PaintRibbonText(dc, f.text, f.rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true, &m_skins[eSkinSmallDropArrow],
                    NULL, 0);
    return true;
}
