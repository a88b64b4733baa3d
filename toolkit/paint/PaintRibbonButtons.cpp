// Ribbon buttons, separators, the quick-access customize button, dialog
// launchers and galleries: their measuring and drawing in the base look and
// in the Office 2007 looks (skins). Buttons and bars are read from the
// ribbon's classes, galleries through the subject queries.
#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintPartsDraw.h"
#include "PaintRibbonRecords.h"

#include "ExtCmdIcon.h"
#include "ribbon/ExtRibbonButtons.h"

#include <algorithm>

using namespace zvpaint;

// Measures ribbon buttons and the smaller ribbon controls, and paints them in two steps: a
// background split into halves where needed, then the icon and caption on top. Mode 2 is the large
// layout with the text under the icon; the other modes put the text beside it or leave it out.
// Measuring and painting share the icon choice, fonts, gaps and arrow sizes, so a change to one of
// these moves both. The Office 2007 bodies fall back to the older look in high contrast or when a
// skin they need is empty.
typedef ExtRibbonButtonFacts Facts;

namespace
{
bool IsGroupKind(int kind)
{
    return kind == Facts::kGroup || kind == Facts::kToolGroup;
}

CSize TextExtent(CDC& dc, HFONT font, const CString& text, UINT format)
{
    // Empty text takes no room, not even a line height, so callers can add the result without a
    // test.
    if (text.IsEmpty())
        return CSize(0, 0);
    FontScope scope(dc, font);
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT makes DrawText grow the empty rectangle to the text instead of drawing it.
    dc.DrawText(text, &r, format | DT_CALCRECT);
    return r.Size();
}

// The node's icon for the mode (large for mode 2), or the other one when that is empty.
CExtCmdIcon* NodeIcon(const Facts& f, int mode)
{
    CExtCmdIcon* first = mode == 2 ? f.largeIcon : f.smallIcon;
    CExtCmdIcon* second = mode == 2 ? f.smallIcon : f.largeIcon;
    if (first != NULL && !first->IsEmpty())
        return first;
    // Null means that neither icon has a picture. Measuring and painting both read it as no icon
    // and show the caption instead.
    return second != NULL && !second->IsEmpty() ? second : NULL;
}

// The lines of a ribbon caption: CR and TAB dropped, blanks folded, split at LF.
void SplitRibbonLines(LPCTSTR text, CStringArray& lines)
{
    CString all(text != NULL ? text : _T(""));
    all.Remove(_T('\r'));
    all.Replace(_T('\t'), _T(' '));
    int start = 0;
    for (;;)
    {
        const int lf = all.Find(_T('\n'), start);
        // The piece is trimmed as well as folded, so blanks around a line break do not shift
        // centred text.
        CString line = RibbonSingleLine(lf < 0 ? all.Mid(start) : all.Mid(start, lf - start));
        // Empty lines are dropped: "A", two line feeds and "B" give two lines, and a text of
        // blanks gives none. The array is added to, not cleared, so callers pass an empty one.
        if (!line.IsEmpty())
            lines.Add(line);
        // The test comes after the line is added, so the piece behind the last line feed is kept.
        if (lf < 0)
            break;
        start = lf + 1;
    }
}

// The drop arrow of a ribbon text: the bitmap, or the small glyph with a light shadow.
void PaintRibbonArrow(CExtPaintManager& pm, CDC& dc, const RECT& rect, CExtBitmap* bitmap)
{
    // The bitmap is drawn centred at its own size and may stick out of a smaller rectangle.
    if (bitmap != NULL && !bitmap->IsEmpty())
    {
        const CSize s = bitmap->GetSize();
        const int x = rect.left + (rect.right - rect.left - s.cx) / 2;
        const int y = rect.top + (rect.bottom - rect.top - s.cy) / 2;
        bitmap->AlphaBlend(dc.GetSafeHdc(), x, y, s.cx, s.cy, 0, 0, s.cx, s.cy);
        return;
    }
    const COLORREF shadow[2] = {0, pm.GetColor(COLOR_BTNHIGHLIGHT)};
    const COLORREF ink[2] = {0, pm.GetColor(COLOR_BTNTEXT)};
    RECT lower = rect;
    ::OffsetRect(&lower, 0, 1);
    // The shadow goes first and one pixel lower, so that the arrow painted next covers it except
    // for its lower edge.
    pm.PaintGlyphCentered(dc, lower, CExtPaintManager::g_glyphDropArrow, shadow);
    pm.PaintGlyphCentered(dc, rect, CExtPaintManager::g_glyphDropArrow, ink);
}

// Makes the same choice between bitmap and glyph as PaintRibbonArrow, so the room reserved matches
// what is drawn.
CSize ArrowExtent(CExtBitmap* bitmap)
{
    if (bitmap != NULL && !bitmap->IsEmpty())
        return bitmap->GetSize();
    return CExtPaintManager::g_glyphDropArrow.GetSize();
}

int IconState(bool enabled, bool hover, bool pushed)
{
    // Disabled wins over the pointer states, and pressed over hover.
    if (!enabled)
        return CExtCmdIcon::eStateDisabled;
    return pushed ? CExtCmdIcon::eStatePressed : hover ? CExtCmdIcon::eStateHover : CExtCmdIcon::eStateNormal;
}

// A split ribbon button's two parts; `drop` is empty for other buttons.
struct RibbonButtonParts
{
    CRect main, drop;
    // Tells which half the hover and pushed states belong to; the other half is then drawn idle.
    bool dropActive;
};

// Divides the bounds into two parts that meet without a gap: one above the other in mode 2, side
// by side otherwise. An empty drop part is the sign for an undivided button, and the painters test
// for that instead of the record's flag.
RibbonButtonParts SplitRibbonButton(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::PushButtonPaintRec& rec,
                                    CExtBarButton* button, int mode)
{
    RibbonButtonParts parts;
    parts.main = rec.bounds;
    parts.drop.SetRectEmpty();
    parts.dropActive = rec.dropDownPushed;
    if (!rec.separateDropDown)
        return parts;
    if (mode == 2)
    {
        RECT lower;
        pm.GetRibbonButtonDropDownPartRect(lower, button, rec.param);
        // Just the top is taken from the queried rectangle; the other edges come from the bounds.
        // It is kept from rising above them. Before scaling, a button from 0 to 74 splits at 39.
        parts.drop.SetRect(rec.bounds.left, std::max(lower.top, rec.bounds.top), rec.bounds.right, rec.bounds.bottom);
        parts.main.bottom = parts.drop.top;
    }
    else
    {
        SIZE arrow;
        pm.GetRibbonButtonDropDownArrowSize(arrow, dc, mode, button, rec.param);
        // The arrow's width is cut off at the right but not beyond the left edge: bounds from 0 to
        // 60 with an arrow 10 wide give 0 to 50 and 50 to 60.
        parts.drop.SetRect(std::max(rec.bounds.right - arrow.cx, rec.bounds.left), rec.bounds.top, rec.bounds.right,
                           rec.bounds.bottom);
        parts.main.right = parts.drop.left;
    }
    return parts;
}

// The icon and caption of a ribbon button over its painted background.
void PaintRibbonButtonContent(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::PushButtonPaintRec& rec,
                              const Facts& f, int mode, const RibbonButtonParts& parts, COLORREF textColor,
                              CExtBitmap* arrow)
{
    CExtBarButton* button = AsBarButton(rec.source);
    // Lives as long as the function because the icon pointer may be redirected to it below. The
    // node's own icon is left at its size.
    CExtCmdIcon scaled;
    CExtCmdIcon* icon = NodeIcon(f, mode);
    SIZE want = {0, 0};
    pm.GetRibbonButtonIconSize(want, button, mode, rec.param);
    if (icon != NULL && icon->GetSize() != CSize(want))
    {
        scaled.AssignScaled(*icon, want);
        // If scaling produced nothing, the unscaled icon is drawn rather than none.
        icon = scaled.IsEmpty() ? icon : &scaled;
    }
    const CSize is = icon != NULL ? icon->GetSize() : CSize(0, 0);
    const int state = IconState(rec.enabled, rec.hover, rec.pushed);
    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColor);
    FontScope font(dc, RibbonFont(pm, f.barFont, dc));
    // Large buttons carry the arrow in the caption even when split. A small split button has a
    // part of its own for it, which is filled at the end.
    const bool arrowInText = (rec.dropDown || f.dropDown) && (mode == 2 || !rec.separateDropDown);
    // Text in the record takes precedence over the node's caption.
    const CString text = rec.text != NULL && rec.text[0] != 0 ? CString(rec.text) : f.text;
    if (mode == 2)
    {
        const int top = rec.bounds.top + 4;
        if (icon != NULL)
            icon->Paint(&pm, dc.GetSafeHdc(), rec.bounds.left + (rec.bounds.right - rec.bounds.left - is.cx) / 2, top,
                        is.cx, is.cy, state);
        // The caption starts under the icon: with a top of 0, an icon 32 high and a gap of 1 that
        // is 4 + 32 + 1 = 37. Without an icon it moves up to 5.
        RECT caption = {rec.bounds.left + 1, top + is.cy + pm.GetRibbonButtonTextGap(dc, mode, button, rec.param),
                        rec.bounds.right - 1, rec.bounds.bottom};
        pm.PaintRibbonText(dc, text, caption, DT_CENTER | DT_TOP, arrowInText, arrow, button, rec.param);
        return;
    }
    const CRect& main = parts.main;
    int x = main.left + 3;
    if (icon != NULL)
    {
        icon->Paint(&pm, dc.GetSafeHdc(), x, main.top + (main.Height() - is.cy) / 2, is.cx, is.cy, state);
        // The text of a small button starts 5 pixels behind the icon: 3 + 16 + 5 = 24 from the
        // left edge of the main part.
        x += is.cx + 5;
    }
    // In mode 0 the caption appears only if there is no icon, so the button does not stay blank.
    // MeasureRibbonButton applies the same rule when it reserves the width.
    if (mode == 1 || icon == NULL)
    {
        RECT caption = {x, main.top, main.right - 1, main.bottom};
        pm.PaintRibbonText(dc, text, caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE, arrowInText, arrow, button,
                           rec.param);
    }
    // Reached by small buttons alone, since the large layout has returned above.
    if (!parts.drop.IsRectEmpty())
        PaintRibbonArrow(pm, dc, parts.drop, arrow);
}

// Frame of a ribbon button skin for a part's state: 0 normal, 1 hot, 2
// pushed, 3 checked, 4 checked and hot (six-frame skins), the last frame the
// idle half of a hot split button.
int RibbonButtonFrame(bool hover, bool pushed, bool checked, bool idleHalf, int frames)
{
    // Tested first because the half away from the pointer must not show the pushed or checked look
    // of the active one. The result depends on the strip: 5 with six frames, 4 with five.
    if (idleHalf)
        return frames - 1;
    if (pushed)
        return 2;
    // With five frames number 4 is the idle half, so checked and hot needs a sixth frame; without
    // one, hovering over a checked button leaves it at 3.
    if (checked)
        return hover && frames > 5 ? 4 : 3;
    return hover ? 1 : 0;
}
// The member offset of the quick-access customize button, scaled, for a bar
// that draws into an integrated caption and has quick-access buttons.
POINT QuickAccessOffset(CExtPaintManagerOffice2007_Impl& pm, CExtRibbonBar* bar)
{
    // Stays at 0, 0 for bars that do not qualify. Measuring, painting and the offset query further
    // down all take it from here, which keeps them in step.
    POINT offset = {0, 0};
    const ExtRibbonBarFacts f = RibbonBarFactsOf(bar);
    if (f.exists && f.drawsIntoCaption && f.quickAccessButtons > 0 && pm.IsRibbonFrameIntegrated())
    {
        offset.x = pm.ScaleByDpi(pm.m_ribbon.quickAccessOffset.x, 0);
        offset.y = pm.ScaleByDpi(pm.m_ribbon.quickAccessOffset.y, 1);
    }
    return offset;
}
} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

int zvpaint::RibbonFontHeight(CExtPaintManager& pm, CFont* font)
{
    // Without a font the ribbon's own one is measured.
    if (font == NULL)
        font = &pm.m_fontRibbon;
    HDC screen = ::GetDC(NULL);
    HGDIOBJ old = NULL;
    // A font without a handle is not selected, and the screen DC's default font is measured
    // instead.
    if (font->GetSafeHandle() != NULL)
        old = ::SelectObject(screen, font->GetSafeHandle());
    TEXTMETRIC tm = {};
    const bool ok = ::GetTextMetrics(screen, &tm) != 0;
    // The old font must be back in the DC before it is released.
    if (old != NULL)
        ::SelectObject(screen, old);
    ::ReleaseDC(NULL, screen);
    // The fallback of 17 keeps a failed query from making heights collapse to the fixed extras.
    return ok && tm.tmHeight > 0 ? tm.tmHeight : 17;
}

CString zvpaint::RibbonSingleLine(const CString& text)
{
    CString s(text);
    s.Replace(_T('\r'), _T(' '));
    s.Replace(_T('\n'), _T(' '));
    s.Replace(_T('\t'), _T(' '));
    // One pass can leave pairs behind: four blanks become two, then one. The loop ends when
    // Replace reports no more changes.
    while (s.Replace(_T("  "), _T(" ")) > 0)
    {
    }
    // Comes after the folding, so a text of nothing but blanks and breaks ends up empty, which
    // callers treat as no caption.
    s.Trim();
    return s;
}

HFONT zvpaint::RibbonFont(CExtPaintManager& pm, CFont* font, CDC& dc)
{
    // A font given by the bar is used as it is; a missing or empty one is replaced by the ribbon's
    // theme font.
    if (font != NULL && font->GetSafeHandle() != NULL)
        return (HFONT)font->GetSafeHandle();
    return ThemeFont(pm.m_fontRibbon, dc);
}

void zvpaint::PaintRibbonIconCentered(CExtPaintManager& pm, CDC& dc, CExtCmdIcon* icon, const RECT& rect, bool enabled,
                                      bool hover, bool pushed)
{
    if (icon == NULL || icon->IsEmpty())
        return;
    const CSize s = icon->GetSize();
    // The icon keeps its own size, and a larger one sticks out evenly on both sides.
    icon->Paint(&pm, dc.GetSafeHdc(), rect.left + (rect.right - rect.left - s.cx) / 2,
                rect.top + (rect.bottom - rect.top - s.cy) / 2, s.cx, s.cy, IconState(enabled, hover, pushed));
}

// Fills the long positional constructor once for all callers here. What varies less often, such as
// checked, param or the drop-down flag, is set on the returned record afterwards.
CExtPaintManager::PushButtonPaintRec zvpaint::RibbonPushRec(const RECT& bounds, LPCTSTR text, bool flat, bool hover,
                                                            bool pushed, bool enabled)
{
    CExtPaintManager::PushButtonPaintRec rec(NULL, true, bounds, text, NULL, flat, hover, pushed, false, enabled, true,
                                             false, false, ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER, NULL, false, 0,
                                             false);
    return rec;
}

// ---------------------------------------------------------------------------
// Metrics

auto CExtPaintManager::GetRibbonButtonMargins(RECT& margins, CExtBarButton* button) -> RECT&
{
    // The margins are in unscaled units; MeasureRibbonButton scales them. Top-level groups get
    // room on all four sides, while nested groups and buttons get none above and below, so that
    // their rows touch.
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    int c = 0;
    if (f.kind == Facts::kSeparator)
        ::SetRect(&margins, 1, 1, 1, 1);
    else if (IsGroupKind(f.kind) && f.parentKind == Facts::kNone)
        ::SetRect(&margins, 2, 2, 2, 2);
    else if (IsGroupKind(f.kind))
        c = f.kind == Facts::kToolGroup ? 1 : 0, ::SetRect(&margins, c, 0, c, 0);
    else
    {
        // A ribbon button gets 3 at each side without a parent or below a nested group, 2 directly
        // in a top-level group, and 0 inside a tool group. Other kinds of button also keep 0.
        if (f.kind == Facts::kRibbonButton && f.parentKind != Facts::kToolGroup)
            c = f.parentKind == Facts::kNone || f.parentHasParent ? 3 : 2;
        ::SetRect(&margins, c, 0, c, 0);
    }
    return margins;
}

// Top-level groups are set wider at the sides than in the base look, 4 against 2. Nested groups
// and separators keep the inherited values, and a ribbon button outside a tool group gets 3 at any
// depth, without the base look's step down to 2.
auto CExtPaintManagerOffice2007_R1::GetRibbonButtonMargins(RECT& margins, CExtBarButton* button) -> RECT&
{
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    if (IsGroupKind(f.kind) && f.parentKind == Facts::kNone)
        ::SetRect(&margins, 4, 2, 4, 2);
    else if (IsGroupKind(f.kind) || f.kind == Facts::kSeparator)
        CExtPaintManagerOffice2007_Impl::GetRibbonButtonMargins(margins, button);
    else
    {
        const int c = f.kind == Facts::kRibbonButton && f.parentKind != Facts::kToolGroup ? 3 : 0;
        ::SetRect(&margins, c, 0, c, 0);
    }
    return margins;
}

auto CExtPaintManager::GetRibbonButtonIconSize(SIZE& size, CExtBarButton* button, INT mode, LPARAM param) -> SIZE&
{
    (void)button, (void)param;
    // A negative mode counts as large here. Width and height are scaled separately, so the icon
    // need not stay square when the two resolutions differ.
    const int side = mode == 2 || mode < 0 ? 32 : 16;
    size.cx = ScaleByDpi(side, 0);
    size.cy = ScaleByDpi(side, 1);
    return size;
}

auto CExtPaintManager::GetRibbonButtonDropDownArrowSize(SIZE& size, CDC& dc, INT mode, CExtBarButton* button,
                                                        LPARAM param) -> SIZE&
{
    (void)dc, (void)mode, (void)button, (void)param;
    size.cx = ScaleByDpi(10, 0);
    size.cy = ScaleByDpi(6, 1);
    return size;
}

auto CExtPaintManager::GetRibbonButtonTextGap(CDC& dc, INT mode, CExtBarButton* button, LPARAM param) -> INT
{
    (void)dc, (void)button, (void)param;
    // The axis changes with the layout: in mode 2 the gap lies between icon and text below it,
    // otherwise between icon and text beside it.
    return mode == 2 ? ScaleByDpi(1, 1) : ScaleByDpi(2, 0);
}

auto CExtPaintManager::GetRibbonButtonDropDownPartRect(RECT& rect, CExtBarButton* button, LPARAM param) -> RECT&
{
    (void)param;
    // Works on the button's own rectangle and moves just its top, so the drop part reaches down to
    // the button's bottom edge.
    rect = RibbonButtonFactsOf(BarButtonObject(button)).rect;
    rect.top += ScaleByDpi(39, 1);
    return rect;
}

// Adds up the same pieces that painting lays out, then raises the result to a minimum size. Width
// and height are scaled on their own axes. With a font height of 17 and no scaling, a large button
// is at least 42 by 74 and a small one at least 23 by 23.
auto CExtPaintManager::MeasureRibbonButton(SIZE& size, CDC& dc, INT mode, CExtBarButton* button, LPARAM param) -> SIZE&
{
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    size.cx = size.cy = 0;
    // Tested before the node, so a separator gets its fixed 2 by 2 pixels in any mode.
    if (f.kind == Facts::kSeparator)
    {
        size.cx = size.cy = 2;
        return size;
    }
    if (f.node == NULL)
        return size;
    // A negative mode asks for the layout the button is in now. It has to be resolved before the
    // icon is chosen, since that depends on the mode.
    if (mode < 0)
        mode = f.mode;
    SIZE icon = {0, 0};
    const bool hasIcon = NodeIcon(f, mode) != NULL;
    if (hasIcon)
        GetRibbonButtonIconSize(icon, button, mode, param);
    CString caption;
    // Large captions keep their line breaks, so the height covers all lines; the other modes
    // flatten the text to one line.
    if (mode != 0 || !hasIcon)
        caption = mode == 2 ? f.text : RibbonSingleLine(f.text);
    int tw = 0, th = 0;
    if (!caption.IsEmpty())
    {
        const CSize t = TextExtent(dc, RibbonFont(*this, f.barFont, dc), caption, mode == 2 ? 0 : DT_SINGLELINE);
        tw = ScaleByDpi(t.cx, 0);
        th = ScaleByDpi(t.cy, 1);
        // Text gets 4 pixels of air, but no text adds nothing.
        if (tw != 0)
            tw += 4;
    }
    SIZE arrow = {0, 0};
    if (f.dropDown)
        GetRibbonButtonDropDownArrowSize(arrow, dc, mode, button, param);
    RECT m;
    GetRibbonButtonMargins(m, button);
    const int l = ScaleByDpi(m.left, 0), r = ScaleByDpi(m.right, 0);
    const int t = ScaleByDpi(m.top, 1), b = ScaleByDpi(m.bottom, 1);
    const int gap = GetRibbonButtonTextGap(dc, mode, button, param);
    const int h = RibbonFontHeight(*this);
    if (mode == 2)
    {
        // Icon and caption share the width, so the wider one counts. An icon of 32 against text of
        // 44 with an arrow of 10 and margins of 3 gives 54 + 6 = 60, above the minimum of 42.
        size.cx = std::max<int>(std::max<int>(icon.cx, tw + arrow.cx) + l + r, ScaleByDpi(42, 0));
        // The arrow stands on the text line and counts only when it is higher than the text.
        const int text = caption.IsEmpty() ? 0 : std::max<int>(arrow.cy, th) + gap;
        // The minimum leaves room for two text lines, 2 * 17 + 40 = 74, so buttons with one-line
        // and two-line captions come out equally high: 32 + 18 and 32 + 35 both stay below it.
        size.cy = std::max<int>(icon.cy + text + t + b, ScaleByDpi(2 * h + 40, 1));
    }
    else
    {
        // Everything stands in a row here, so the widths add up: margin 3, icon 16, 4, text 44,
        // gap 2 and margin 3 make 72. The gap is left out without an icon.
        if (!caption.IsEmpty())
            size.cx = l + icon.cx + 4 + tw + arrow.cx + (hasIcon ? gap : 0) + r;
        else
        {
            size.cx = l + icon.cx + r;
            // The extra width for an icon without text depends on its surroundings; a tool group's
            // 8 pixels replace the 7 for other drop-down buttons and are not added to them.
            if (f.parentKind == Facts::kToolGroup)
                size.cx += 8;
            else if (f.dropDown && f.kind != Facts::kRibbonButton && !IsGroupKind(f.kind))
                size.cx += 7;
        }
        size.cy = std::max<int>(icon.cy, std::max<int>(arrow.cy, th)) + t + b;
    }
    // Room for the drop-down part comes on top of the arrow. In a tool group this holds for any
    // mode, elsewhere for small buttons that are not groups themselves.
    if (f.dropDown && (f.parentKind == Facts::kToolGroup || (mode != 2 && !IsGroupKind(f.kind))))
        size.cx += GetDropDownButtonWidth(BarButtonObject(button), param);
    if (mode != 2)
    {
        // Comes last so that it applies to the finished sum: an icon of 16 with margins of 3 is 22
        // wide and is raised to max(17 + 6, 22) = 23.
        const int least = std::max(h + 6, 22);
        size.cx = std::max<int>(size.cx, ScaleByDpi(least, 0));
        size.cy = std::max<int>(size.cy, ScaleByDpi(least, 1));
    }
    return size;
}

auto CExtPaintManager::GetRibbonPopupMenuMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    (void)source, (void)param;
    ::SetRect(&margins, 2, 2, 2, 2);
    return margins;
}

auto CExtPaintManagerXP::GetRibbonPopupMenuMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    (void)source, (void)param;
    ::SetRect(&margins, 1, 1, 1, 1);
    return margins;
}

auto CExtPaintManagerOffice2007_Impl::GetRibbonPopupMenuMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonPopupMenuMargins(margins, source, param);
    margins = m_ribbon.popupMenuMargins;
    return margins;
}

auto CExtPaintManagerOffice2007_R1::GetRibbonPopupMenuMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    return CExtPaintManagerOffice2007_Impl::GetRibbonPopupMenuMargins(margins, source, param);
}

// ---------------------------------------------------------------------------
// Text

auto CExtPaintManager::PaintRibbonText(CDC& dc, const wchar_t* text, const RECT& rect, UINT format, bool withArrow,
                                       CExtBitmap* arrowBitmap, CExtBarButton* button, LPARAM param) -> void
{
    (void)button, (void)param;
    // Splits the text itself instead of leaving it to DrawText, because the arrow has to follow
    // the end of the last line.
    CStringArray lines;
    SplitRibbonLines(text, lines);
    const CSize arrow = withArrow ? ArrowExtent(arrowBitmap) : CSize(0, 0);
    // Lines are placed by their own rectangles, so vertical alignment must go; DT_CALCRECT would
    // measure without drawing.
    const UINT lineFormat = (format & ~(DT_CALCRECT | DT_VCENTER | DT_BOTTOM)) | DT_SINGLELINE;
    // Several lines are stacked from the top of the rectangle, whatever vertical alignment was
    // asked for.
    if (lines.GetSize() > 1)
    {
        CRect r(rect);
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        {
            // No font is passed, as the drawing below also uses the one the caller has selected.
            const CSize ext = TextExtent(dc, NULL, lines[i], DT_SINGLELINE);
            CRect line(r.left, r.top, r.right, r.top + ext.cy);
            dc.DrawText(lines[i], &line, lineFormat);
            if (withArrow && i + 1 == lines.GetSize())
            {
                // Finds where the visible text ends, which depends on the alignment. Centred text
                // 40 wide in a line of 60 ends at 50, and the arrow starts 2 pixels later at 52.
                int right = line.left + ext.cx;
                if ((format & DT_CENTER) != 0)
                    right = line.left + (line.Width() + ext.cx) / 2;
                else if ((format & DT_RIGHT) != 0)
                    right = line.right;
                RECT at = {right + 2, line.top, right + 2 + arrow.cx, line.bottom};
                PaintRibbonArrow(*this, dc, at, arrowBitmap);
            }
            r.top += ext.cy;
        }
        return;
    }
    CRect r(rect);
    // Text of blanks also counts as none, since it yields no lines.
    if (withArrow && lines.GetSize() == 0)
    {
        // A large button's caption without text: the arrow alone, under the icon.
        RECT at = {r.left, r.top + 4, r.right, r.top + 4 + arrow.cy};
        PaintRibbonArrow(*this, dc, at, arrowBitmap);
        return;
    }
    if (withArrow)
    {
        // With a single line the arrow takes the right edge of the rectangle, not the end of the
        // text. The rectangle is then narrowed so that the text is centred or cut off in what is
        // left.
        RECT at = {r.right - arrow.cx, r.top, r.right, r.bottom};
        PaintRibbonArrow(*this, dc, at, arrowBitmap);
        r.right -= arrow.cx;
    }
    // Here the caller's vertical alignment still applies. Without lines and without an arrow
    // nothing is drawn.
    if (lines.GetSize() == 1)
        dc.DrawText(lines[0], &r, format | DT_SINGLELINE);
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonText(CDC& dc, const wchar_t* text, const RECT& rect, UINT format,
                                                      bool withArrow, CExtBitmap* arrowBitmap, CExtBarButton* button,
                                                      LPARAM param) -> void
{
    // Callers that bring no arrow get the skin's one. Should that be empty too, the base body
    // falls back to the glyph, both when measuring and when painting.
    if (!IsHighContrast() && withArrow && (arrowBitmap == NULL || arrowBitmap->IsEmpty()))
        arrowBitmap = &m_skins[eSkinSmallDropArrow];
    CExtPaintManagerOffice2003::PaintRibbonText(dc, text, rect, format, withArrow, arrowBitmap, button, param);
}

// ---------------------------------------------------------------------------
// Separators

auto CExtPaintManager::PaintRibbonSeparator(CDC& dc, CExtBarButton* button, LPARAM param) -> INT
{
    CRect r(RibbonButtonFactsOf(BarButtonObject(button)).rect);
    // Widens a thin separator evenly on both sides to at least 3 pixels: a width of 2 grows by 1
    // per side to 4, a width of 1 to 3.
    if (r.Width() <= 2)
        r.InflateRect((3 - r.Width() + 1) / 2, 0);
    if (r.Height() < 3)
        r.bottom = r.top + 3;
    // The direction is read from the adjusted rectangle: taller than wide is a vertical line.
    PaintSeparatorLine(dc, r, r.Width() < r.Height(), true, BarButtonObject(button), param);
    return 0;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonSeparator(CDC& dc, CExtBarButton* button, LPARAM param) -> INT
{
    const CRect r(RibbonButtonFactsOf(BarButtonObject(button)).rect);
    const bool horizontal = r.Width() > r.Height();
    const int skin = horizontal ? eRibbonSeparatorH : eRibbonSeparatorV;
    const CSize s = m_ribbonSkins[skin].GetSize();
    if (IsHighContrast() || m_ribbonSkins[skin].IsEmpty())
        return CExtPaintManagerOffice2003::PaintRibbonSeparator(dc, button, param);
    // The skin keeps its own thickness and is centred across the line, while the length follows
    // the button: a skin 2 wide in a width of 8 runs from 3 to 5.
    CRect at(r);
    if (horizontal)
        at.top = r.top + (r.Height() - s.cy) / 2, at.bottom = at.top + s.cy;
    else
        at.left = r.left + (r.Width() - s.cx) / 2, at.right = at.left + s.cx;
    const RECT src = RibbonSkinFrame(skin, 0);
    // The margins are stored by direction, horizontal first.
    m_ribbonSkins[skin].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), at, src, m_ribbon.separatorMargins[horizontal ? 0 : 1],
                                              m_ribbon.separatorType, true, true, 255);
    return 0;
}

// ---------------------------------------------------------------------------
// Buttons

auto CExtPaintManager::PaintRibbonButton(CDC& dc, PushButtonPaintRec& rec) -> void
{
    // Empty bounds are left before any part is computed, so the split below works on a real area.
    if (::IsRectEmpty(&rec.bounds))
        return;
    CExtBarButton* button = AsBarButton(rec.source);
    const Facts f = RibbonButtonFactsOf(rec.source);
    const int mode = f.mode;
    const RibbonButtonParts parts = SplitRibbonButton(*this, dc, rec, button, mode);
    if (!parts.drop.IsRectEmpty())
    {
        const CRect* both[2] = {&parts.main, &parts.drop};
        for (int i = 0; i < 2; ++i)
        {
            // True for exactly one half, the one the pointer state belongs to. The other half is
            // drawn without hover and pushed, but both show the checked state.
            const bool active = (i == 1) == parts.dropActive;
            PushButtonPaintRec part =
                RibbonPushRec(*both[i], NULL, rec.flat, active && rec.hover, active && rec.pushed, rec.enabled);
            part.checked = rec.checked;
            PaintPushButton(dc, part);
        }
        // The dividing line is drawn over both backgrounds, at the drop part's top in the large
        // layout and at its left edge otherwise. Without hover the halves look like one button.
        if (rec.hover)
        {
            const COLORREF line = GetColor(COLOR_BTNSHADOW, rec.source, rec.param);
            if (mode == 2)
                FillLine(dc, parts.drop.left, parts.drop.top, parts.drop.right - 1, parts.drop.top, line);
            else
                FillLine(dc, parts.drop.left, parts.drop.top, parts.drop.left, parts.drop.bottom - 1, line);
        }
    }
    else
    {
        PushButtonPaintRec whole = RibbonPushRec(rec.bounds, NULL, rec.flat, rec.hover, rec.pushed, rec.enabled);
        whole.checked = rec.checked;
        // The border flag is carried over for undivided buttons; the halves above keep the
        // record's default.
        whole.drawBorder = rec.drawBorder;
        PaintPushButton(dc, whole);
    }
    const COLORREF text = GetColor(rec.enabled ? COLOR_BTNTEXT : 1017, rec.source, rec.param);
    // Comes after the backgrounds, which would cover it. No arrow bitmap is named here, so the
    // text painter chooses one.
    PaintRibbonButtonContent(*this, dc, rec, f, mode, parts, text, NULL);
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonButton(CDC& dc, PushButtonPaintRec& rec) -> void
{
    const Facts f = RibbonButtonFactsOf(rec.source);
    const int mode = f.mode;
    const int mainSkin = mode == 2 ? eRibbonButtonLarge : eRibbonButtonSmall;
    const int dropSkin = mode == 2 ? eRibbonButtonLargeDrop : eRibbonButtonSmallDrop;
    // Both skins are required even for a button that is not split, so that buttons in one bar do
    // not mix two looks.
    if (IsHighContrast() || m_ribbonSkins[mainSkin].IsEmpty() || m_ribbonSkins[dropSkin].IsEmpty())
    {
        CExtPaintManagerOffice2003::PaintRibbonButton(dc, rec);
        return;
    }
    if (::IsRectEmpty(&rec.bounds))
        return;
    const RibbonButtonParts parts = SplitRibbonButton(*this, dc, rec, AsBarButton(rec.source), mode);
    const bool split = !parts.drop.IsRectEmpty();
    // A disabled button ignores the pointer. It shows the normal frame or, if checked, the checked
    // one.
    const bool hover = rec.enabled && rec.hover, pushed = rec.enabled && rec.pushed;
    const int mainFrames = m_ribbonSkinMetrics[mainSkin].m_nFrames;
    const int dropFrames = m_ribbonSkinMetrics[dropSkin].m_nFrames;
    // An undivided button is active as a whole, whatever the record says about its drop part.
    const bool mainActive = !split || !parts.dropActive;
    // The fourth argument asks for the idle frame when the pointer is on the other half. With six
    // frames and hover over the drop part, the main part gets frame 5 and the drop part frame 1.
    const int mainIndex = RibbonButtonFrame(mainActive && hover, mainActive && pushed, rec.checked,
                                            split && !mainActive && (hover || pushed), mainFrames);
    const RECT m3 = {3, 3, 3, 3};
    // Large parts have a stored height of their own, the main part first and the drop part second;
    // small ones pass -1 instead.
    const int mainHeight = mode == 2 ? m_ribbon.largePartHeights[0] : -1;
    PaintRibbonSkin(dc, mainSkin, mainIndex, parts.main, m3, mainHeight);
    if (split)
    {
        const int dropIndex = RibbonButtonFrame(!mainActive && hover, !mainActive && pushed, rec.checked,
                                                mainActive && (hover || pushed), dropFrames);
        PaintRibbonSkin(dc, dropSkin, dropIndex, parts.drop, m3, mode == 2 ? m_ribbon.largePartHeights[1] : -1);
    }
    PaintRibbonButtonContent(*this, dc, rec, f, mode, parts, m_ribbon.buttonText[rec.enabled ? 0 : 1],
                             &m_skins[eSkinSmallDropArrow]);
}

// ---------------------------------------------------------------------------
// Quick-access customize button

auto CExtPaintManager::MeasureRibbonQuickAccessCustomizeButton(CExtRibbonBar* bar, CExtBarButton* button, LPARAM param)
    -> bool
{
    (void)bar, (void)param;
    // The size is in plain pixels. A null button is accepted and still answered with true.
    if (button != NULL)
        button->SetSize(CSize(13, 22));
    return true;
}

auto CExtPaintManagerOffice2007_Impl::MeasureRibbonQuickAccessCustomizeButton(CExtRibbonBar* bar, CExtBarButton* button,
                                                                              LPARAM param) -> bool
{
    if (IsHighContrast() || m_ribbonSkins[eRibbonQuickAccessCustomize].IsEmpty())
        return CExtPaintManagerOffice2003::MeasureRibbonQuickAccessCustomizeButton(bar, button, param);
    (void)param;
    const POINT offset = QuickAccessOffset(*this, bar);
    // The offset is added to the size because painting shifts the skin by the same amount; without
    // it the shifted image would run out of the button. A width of 14 with an offset of 3 gives
    // 17. The height is that of a single frame, not of the whole bitmap.
    const SIZE size = {ScaleByDpi(m_ribbonSkins[eRibbonQuickAccessCustomize].GetSize().cx, 0) + offset.x,
                       ScaleByDpi(m_ribbon.quickAccessFrameHeight, 1) + offset.y};
    if (button != NULL)
        button->SetSize(size);
    return true;
}

auto CExtPaintManager::PaintRibbonQuickAccessCustomizeButton(CDC& dc, CExtBarButton* button, LPARAM param) -> bool
{
    (void)param;
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    // The button is passed as enabled whatever its own state.
    PushButtonPaintRec rec = RibbonPushRec(f.rect, NULL, true, f.hover, f.pushed, true);
    rec.dropDown = true;
    rec.transparent = true;
    PaintPushButton(dc, rec);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonQuickAccessCustomizeButton(CDC& dc, CExtBarButton* button,
                                                                            LPARAM param) -> bool
{
    if (IsHighContrast() || m_ribbonSkins[eRibbonQuickAccessCustomize].IsEmpty())
        return CExtPaintManagerOffice2003::PaintRibbonQuickAccessCustomizeButton(dc, button, param);
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    // In customize mode the button whose node is the active item shows hot.
    const bool tracked = RibbonBarFactsOf(f.ribbonBar).customizing && button->IsCustomizeActiveItem();
    // The state picks an entry of a table that holds the skin's frame numbers, so a look can order
    // or share its frames freely. Pushed wins over hot.
    const int index = m_ribbon.quickAccessFrames[f.pushed ? 2 : (f.hover || tracked) ? 1 : 0];
    (void)param;
    const POINT offset = QuickAccessOffset(*this, f.ribbonBar);
    // Works on a copy of the button's rectangle, which is itself not moved.
    RECT r = f.rect;
    ::OffsetRect(&r, offset.x, offset.y);
    PaintRibbonSkin(dc, eRibbonQuickAccessCustomize, index, r, m_ribbon.quickAccessMargins,
                    m_ribbon.quickAccessFrameHeight);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::GetRibbonQuickAccessCustomizeButtonOffset(POINT& offset, CObject* bar,
                                                                                CExtBarButton* button, LPARAM param)
    -> POINT&
{
    (void)button, (void)param;
    // Reports the shift used by measuring and painting, so whoever places the button can allow for
    // it.
    offset = QuickAccessOffset(*this, AsRibbonBar(bar));
    return offset;
}

// ---------------------------------------------------------------------------
// Dialog launchers

auto CExtPaintManager::IsRibbonDialogLauncherShown(CExtBarButton* button, LPARAM param) -> bool
{
    (void)param;
    const Facts f = RibbonButtonFactsOf(BarButtonObject(button));
    // On a page the launcher is hidden in one state alone, bit 0 set and bit 1 clear: 1 hides it,
    // while 0, 2 and 3 show it. Outside a page it is not shown.
    return f.barIsPage && ((f.pageState & 1) == 0 || (f.pageState & 2) != 0);
}

auto CExtPaintManagerOffice2007_Impl::IsRibbonDialogLauncherShown(CExtBarButton* button, LPARAM param) -> bool
{
    // Release 1 and classes derived from it follow the base rule. The type test sits here, so they
    // need no override of their own; the other Office 2007 looks show the launcher in any state.
    if (IsHighContrast() || IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)))
        return CExtPaintManagerOffice2003::IsRibbonDialogLauncherShown(button, param);
    return true;
}

auto CExtPaintManager::GetRibbonDialogLauncherSize(SIZE& size, CObject* source, LPARAM param) -> SIZE&
{
    (void)source, (void)param;
    size.cx = ScaleByDpi(17, 0);
    size.cy = ScaleByDpi(15, 1);
    return size;
}

auto CExtPaintManagerOffice2007_Impl::GetRibbonDialogLauncherSize(SIZE& size, CObject* source, LPARAM param) -> SIZE&
{
    // A negative entry marks a frame the look does not have. One of them is enough to use the base
    // size, since painting picks its frame from the same table.
    bool framesSet = true;
    for (int frame : m_ribbon.launcherFrames)
        framesSet = framesSet && frame >= 0;
    if (IsHighContrast() || m_ribbonSkins[eRibbonLauncher].IsEmpty() || !framesSet)
        return CExtPaintManagerOffice2003::GetRibbonDialogLauncherSize(size, source, param);
    size.cx = ScaleByDpi(m_ribbonSkins[eRibbonLauncher].GetSize().cx, 0);
    // The height of one frame is used, as the bitmap holds several.
    size.cy = ScaleByDpi(m_ribbon.launcherFrameHeight, 1);
    return size;
}

auto CExtPaintManager::PaintRibbonDialogLauncher(CDC& dc, CExtRibbonButtonDialogLauncher* launcher, LPARAM param)
    -> void
{
    const Facts f = RibbonButtonFactsOf(launcher);
    // The dots stand in for a picture, as the base look has none for the launcher.
    PushButtonPaintRec rec = RibbonPushRec(f.rect, _T("..."), false, f.hover, f.pushed, f.enabled);
    rec.param = param;
    PaintPushButton(dc, rec);
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonDialogLauncher(CDC& dc, CExtRibbonButtonDialogLauncher* launcher,
                                                                LPARAM param) -> void
{
    const Facts f = RibbonButtonFactsOf(launcher);
    // The table starts with disabled, then normal, hover and pushed, which is not the order of the
    // button skins. Disabled is tested first and hides the pointer states.
    const int state = !f.enabled ? 0 : f.pushed ? 3 : f.hover ? 2 : 1;
    // High contrast stops the test before the skin is touched. If the skin cannot be painted, the
    // base launcher is drawn, so the button does not stay invisible.
    if (IsHighContrast() || !PaintRibbonSkin(dc, eRibbonLauncher, m_ribbon.launcherFrames[state], f.rect,
                                             m_ribbon.launcherMargins, m_ribbon.launcherFrameHeight))
        CExtPaintManagerOffice2003::PaintRibbonDialogLauncher(dc, launcher, param);
}
