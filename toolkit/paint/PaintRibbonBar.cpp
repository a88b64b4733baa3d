// The ribbon bar's metrics and its pages, groups, tabs and bottom lines, in
// the base look and the Office 2007 looks (skins; the release-1 look where it
// differs). Every Office 2007 body answers as the base one in high contrast.
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintRibbonRecords.h"

#include "ExtCmdIcon.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"

#include <algorithm>

using namespace zvpaint;

// Answers how large the parts of the ribbon bar are and paints them from facts read afresh out of
// the button, page and bar objects, combined with the look's values in m_ribbon and its bitmaps in
// m_ribbonSkins. The metrics also steer the painting: a group asks for its caption height and
// edge, and an empty band ends the drawing before any caption. In high contrast an Office 2007
// override hands the call one class up, so a release-1 call travels through the Office 2007 body
// before it reaches the older look. A missing group or page skin leads to that older look as well.
typedef ExtRibbonButtonFacts Facts;
typedef CExtPaintManagerOffice2007_Impl O7;
typedef CExtPaintManagerOffice2007_R1 R1;

namespace
{
// The group's page shows one collapsed group (state bit 0 set, bit 1 clear): no caption band.
bool InCollapsedCaptionState(const Facts& f)
{
    // The mask ignores higher bits, so a state of 5 counts as 1 while 3 does not.
    return f.barIsPage && (f.pageState & 3) == 1;
}

// Three text lines plus a fixed number of units for the rest of the group, scaled together. With a
// font height of 17 and an extra of 56 the sum before scaling is 51 + 56 = 107. The second
// argument of ScaleByDpi picks the axis: 1 goes with heights, 0 with widths.
int GroupHeight(CExtPaintManager& pm, CExtRibbonButtonGroup* group, int extra)
{
    const Facts f = RibbonButtonFactsOf(group);
    int h = pm.ScaleByDpi(RibbonFontHeight(pm) * 3 + extra, 1);
    // Both calls are virtual, so a look that changes its caption answers also changes the group
    // height computed here.
    if (InCollapsedCaptionState(f) && !pm.HasRibbonGroupCaption(f.node))
        h -= pm.GetRibbonGroupCaptionHeight(group);
    return h;
}

// The caption band of a group's rectangle, at the top or the bottom.
CRect CaptionBand(const CRect& r, int height, bool atTop)
{
    // The band lies inside the rectangle and keeps its full width. For a rectangle from 10 to 100
    // and a height of 20 it is 10 to 30 at the top or 80 to 100 at the bottom. A height of 0 gives
    // an empty rectangle, which the group painters take as no caption.
    return atTop ? CRect(r.left, r.top, r.right, r.top + height) : CRect(r.left, r.bottom - height, r.right, r.bottom);
}

// The rectangle comes in by value because DrawText wants one it may write to; the caller's band
// stays as it was.
void WriteText(CDC& dc, HFONT font, COLORREF color, const CString& text, RECT r, UINT format)
{
    // Declared before the font scope, so it ends after it: locals are destroyed in reverse order,
    // and the font goes back first.
    DcTextState saved(dc);
    FontScope scope(dc, font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    dc.DrawText(text, &r, format);
}

// Gives an empty string for a null font, a font without a handle or a failed query. The page
// background compares the result with a face name, so an unreadable font simply counts as a
// different one.
CString FaceNameOf(CFont* font)
{
    LOGFONT lf = {};
    if (font == NULL || font->GetSafeHandle() == NULL || ::GetObject(font->GetSafeHandle(), sizeof(lf), &lf) == 0)
        return CString();
    return lf.lfFaceName;
}
} // namespace

// ---------------------------------------------------------------------------
// Metrics

auto CExtPaintManager::GetRibbonGroupHeight(CExtRibbonButtonGroup* group) -> INT
{
    return GroupHeight(*this, group, 56);
}

auto O7::GetRibbonGroupHeight(CExtRibbonButtonGroup* group) -> INT
{
    // The three looks differ in the extra alone: for a font height of 17 the sums before scaling
    // are 107 in the base look, 104 here and 105 in release 1.
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonGroupHeight(group) : GroupHeight(*this, group, 53);
}

auto R1::GetRibbonGroupHeight(CExtRibbonButtonGroup* group) -> INT
{
    return IsHighContrast() ? O7::GetRibbonGroupHeight(group) : GroupHeight(*this, group, 54);
}

auto CExtPaintManager::GetRibbonGroupCaptionHeight(CExtRibbonButtonGroup* group) -> INT
{
    // Zero is a regular answer and means that the group has no caption band.
    const Facts f = RibbonButtonFactsOf(group);
    // HasRibbonGroupCaption decides this per look. Release 1 answers false outside high contrast
    // and so loses the band in the collapsed state, while the other Office 2007 looks answer true
    // and keep it.
    if (InCollapsedCaptionState(f) && !HasRibbonGroupCaption(f.node))
        return 0;
    // The 4 pixels are added after scaling and just up to 96 DPI; above that the scaled font
    // height stands alone. The caption font is measured here, not the larger set of ribbon text
    // that the group height uses.
    return ScaleByDpi(RibbonFontHeight(*this, &m_fontRibbonCaption), 1) + (g_PaintManagerHolder.m_nDpiY <= 96 ? 4 : 0);
}

auto CExtPaintManager::GetRibbonTabStripHeight(CExtRibbonPage* page) -> INT
{
    (void)page;
    return ScaleByDpi(24, 1);
}

auto CExtPaintManagerOffice2007_R2_LunaBlue::GetRibbonTabStripHeight(CExtRibbonPage* page) -> INT
{
    return IsHighContrast() ? O7::GetRibbonTabStripHeight(page) : ScaleByDpi(26, 1);
}

auto CExtPaintManager::GetRibbonTabItemHeight(CExtRibbonBar* bar) -> INT
{
    (void)bar;
    // Text height plus 11 units of room, scaled as one sum: a font height of 17 gives 28 before
    // scaling.
    return ScaleByDpi(RibbonFontHeight(*this) + 11, 1);
}

auto CExtPaintManager::GetRibbonPageMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    (void)source, (void)param;
    ::SetRect(&margins, 3, 3, 3, 3);
    // The reference returned is the caller's own rectangle, so the value can be used in an
    // expression without a second variable.
    return margins;
}

auto O7::GetRibbonPageMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonPageMargins(margins, source, param);
    margins = m_ribbon.pageMargins;
    return margins;
}

auto O7::GetRibbonPageCollapsedHeight(CExtRibbonPage* page) -> INT
{
    // Returned as stored, without ScaleByDpi, unlike the integrated caption height further down.
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonPageCollapsedHeight(page)
                            : m_ribbon.pageCollapsedHeight;
}

auto O7::GetRibbonToolGroupTopInset(CExtRibbonButtonGroup* group) -> INT
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonToolGroupTopInset(group) : 0;
}

auto R1::GetRibbonToolGroupRowGap(CExtRibbonButtonGroup* group) -> INT
{
    return IsHighContrast() ? O7::GetRibbonToolGroupRowGap(group) : 0;
}

auto R1::QueryRibbonPageOption(int value1, int value2) -> bool
{
    return IsHighContrast() ? O7::QueryRibbonPageOption(value1, value2) : false;
}

auto O7::IsRibbonGroupCaptionAtTop(CExtRibbonButtonGroup* group) -> bool
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::IsRibbonGroupCaptionAtTop(group) : m_ribbon.groupCaptionAtTop;
}

auto O7::HasRibbonGroupCaption(CExtRibbonNode* node) -> bool
{
    // With true here GetRibbonGroupCaptionHeight does not drop to 0 in the collapsed state, and
    // GroupHeight takes nothing off.
    return IsHighContrast() ? CExtPaintManagerOffice2003::HasRibbonGroupCaption(node) : true;
}

auto R1::HasRibbonGroupCaption(CExtRibbonNode* node) -> bool
{
    // This answer lets the caption height become 0 in the collapsed state; the page background
    // below relies on that to leave out its shared band.
    return IsHighContrast() ? O7::HasRibbonGroupCaption(node) : false;
}

auto O7::GetRibbonPageValue(CExtRibbonPage* page) -> INT
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonPageValue(page) : m_ribbon.pageValue;
}

auto O7::GetRibbonBarStyleFlag(CExtRibbonBar* bar) -> INT
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonBarStyleFlag(bar) : m_ribbon.barStyleFlag;
}

auto O7::GetRibbonFrameCaptionTextFlags(CWnd* window) -> UINT
{
    return IsHighContrast() ? CExtPaintManagerOffice2003::GetRibbonFrameCaptionTextFlags(window)
                            : m_ribbon.frameCaptionTextFlags;
}

auto O7::IsRibbonFrameIntegrated() -> bool
{
    // Bit 0 of the flags switches integration on. High contrast turns it off whatever the flag
    // says, and callers such as the caption height and the tab offset inherit that.
    return !IsHighContrast() && (m_ribbon.integratedFlags & 1) != 0;
}

auto O7::GetRibbonIntegratedCaptionHeight() -> INT
{
    // A height of 0 means that there is no integrated caption, so callers need no separate test.
    return IsRibbonFrameIntegrated() ? ScaleByDpi(m_ribbon.integratedCaptionHeight, 1) : 0;
}

// Moves the tabs down in place when the bar draws into an integrated caption and desktop
// composition is on; if one of these fails the rectangle stays untouched. A top of 30 becomes 32,
// or 33 in a maximized frame. The offset is in plain pixels, not scaled, and the height is kept.
auto O7::AdjustRibbonTabsRect(CExtRibbonBar* bar, RECT& rect) -> void
{
    const ExtRibbonBarFacts f = RibbonBarFactsOf(bar);
    if (IsHighContrast() || !f.drawsIntoCaption || !IsRibbonFrameIntegrated() ||
        !g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled())
        return;
    // A bar may have no frame, or a frame without a window yet; both count as not maximized, and
    // the handle is tested before IsZoomed needs it.
    const bool maximized = f.frame != NULL && f.frame->GetSafeHwnd() != NULL && f.frame->IsZoomed();
    ::OffsetRect(&rect, 0, maximized ? 3 : 2);
}

// ---------------------------------------------------------------------------
// Collapsed-group icon

namespace
{
// `icon`, made from `other` scaled to the layout's icon size when it is empty.
CExtCmdIcon* IconOrScaledOther(CExtPaintManager& pm, CExtCmdIcon* icon, CExtCmdIcon* other, int mode)
{
    // The other icon cannot stand in for a null one, since the scaled picture needs an existing
    // object to be stored in.
    if (icon == NULL)
        return NULL;
    // An icon with a picture is returned at its own size; scaling happens just for the borrowed
    // picture.
    if (icon->IsEmpty() && other != NULL && !other->IsEmpty())
    {
        SIZE size;
        pm.GetRibbonButtonIconSize(size, NULL, mode);
        // Writes into the icon object that was passed in, not into a copy. As long as the group
        // hands out the same object, the next call finds it filled and skips the scaling.
        icon->AssignScaled(*other, size);
    }
    return icon;
}
} // namespace

auto CExtPaintManager::GetRibbonGroupCollapsedIcon(CExtRibbonButtonGroup* group) -> CExtCmdIcon*
{
    const Facts f = RibbonButtonFactsOf(group);
    // Prefers the large icon; mode 2 asks for the large size, 32 units, when it has to be made
    // from the small one.
    return IconOrScaledOther(*this, f.largeIcon, f.smallIcon, 2);
}

auto O7::GetRibbonGroupCollapsedIcon(CExtRibbonButtonGroup* group) -> CExtCmdIcon*
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonGroupCollapsedIcon(group);
    const Facts f = RibbonButtonFactsOf(group);
    // The reverse of the base choice: the small icon comes first, and mode 0 makes a missing one
    // 16 units wide and high from the large icon. It is meant to sit on the icon plate, which is
    // 38 by 38 without a skin.
    return IconOrScaledOther(*this, f.smallIcon, f.largeIcon, 0);
}

auto R1::GetRibbonGroupCollapsedIcon(CExtRibbonButtonGroup* group) -> CExtCmdIcon*
{
    if (IsHighContrast())
        return O7::GetRibbonGroupCollapsedIcon(group);
    // Names the base class directly and passes over the Office 2007 body, because that one would
    // prefer the small icon.
    CExtCmdIcon* icon = CExtPaintManager::GetRibbonGroupCollapsedIcon(group);
    // The size is fixed in pixels and not scaled by DPI, so an icon of 48 by 48 is brought back to
    // 32 by 32. The scaling changes the icon object itself, and the size test keeps later calls
    // from repeating it.
    if (icon != NULL && !icon->IsEmpty() && icon->GetSize() != CSize(32, 32))
        icon->Scale(SIZE{32, 32});
    return icon;
}

// ---------------------------------------------------------------------------
// Groups

auto CExtPaintManager::PaintRibbonGroup(CDC& dc, const RECT& rect, CExtRibbonButtonGroup* group, LPARAM param) -> void
{
    const Facts f = RibbonButtonFactsOf(group);
    if (f.kind == Facts::kNone || !f.visible || !IsVisibleIn(dc, rect))
        return;
    CRect r(rect);
    // The group is inset by one pixel at the left and top, while right and bottom stay.
    r.left += 1;
    r.top += 1;
    if (f.collapsed)
    {
        // An open popup counts as pushed, so the collapsed group stays down while its content is
        // showing.
        PushButtonPaintRec rec = RibbonPushRec(r, NULL, true, f.hover, f.pushed || f.popupOpen, f.enabled);
        rec.param = param;
        PaintPushButton(dc, rec);
        CExtCmdIcon* icon = GetRibbonGroupCollapsedIcon(group);
        // Without an icon the size is 0 and the caption moves up into its place: the text starts 6
        // pixels below the top instead of 38 with an icon 32 high.
        const CSize is = icon != NULL && !icon->IsEmpty() ? icon->GetSize() : CSize(0, 0);
        const CRect upper(r.left, r.top + 4, r.right, r.top + 4 + is.cy);
        PaintRibbonIconCentered(*this, dc, icon, upper, f.enabled, f.hover, f.pushed);
        const CString caption = RibbonSingleLine(f.text);
        if (!caption.IsEmpty())
        {
            DcTextState saved(dc);
            FontScope font(dc, ThemeFont(m_fontRibbonCaption, dc));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(GetColor(COLOR_BTNTEXT));
            PaintRibbonText(dc, caption, CRect(r.left, upper.bottom + 2, r.right, r.bottom), DT_CENTER | DT_TOP, false,
                            NULL, NULL, param);
        }
        return;
    }
    const CString caption = RibbonSingleLine(f.text);
    // While the bar is tracking, hover is ignored and the group keeps its idle colours.
    const bool hot = f.hover && !f.barTracking;
    const COLORREF frame = GetColor(hot ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    // The fill covers the whole group, so it has to come before the frame and the caption band.
    if (hot)
        FillColor(dc, r, GetColor(1001));
    const CRect band = CaptionBand(r, GetRibbonGroupCaptionHeight(group), IsRibbonGroupCaptionAtTop(group));
    FrameColor(dc, r, frame);
    // Without a band the group is just its frame, and the caption text is not drawn.
    if (band.IsRectEmpty())
        return;
    FillColor(dc, band, GetColor(COLOR_BTNSHADOW));
    FrameColor(dc, band, frame);
    WriteText(dc, ThemeFont(m_fontRibbonCaption, dc), GetColor(COLOR_BTNTEXT), caption, band,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

auto O7::PaintRibbonCollapsedGroup(CDC& dc, const RECT& rect, CExtRibbonButtonGroup* group, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonCollapsedGroup(dc, rect, group, param);
    const Facts f = RibbonButtonFactsOf(group);
    // No such group: nothing drawn, the caller keeps its own look.
    if (f.kind == Facts::kNone)
        return false;
    // True means handled. With false the caller would start painting the base look for an area
    // that needs no drawing.
    if (!IsVisibleIn(dc, rect))
        return true;
    // An open popup wins over pushed, and pushed over hover. The number is added to
    // eRibbonCollapsedGroup, so the four skins must follow one another in the enumeration in the
    // order idle, hover, pushed, open.
    const int index = f.popupOpen ? 3 : f.pushed ? 2 : f.hover ? 1 : 0;
    const RECT m3 = {3, 3, 3, 3};
    // If the skin cannot be painted, false makes the caller draw the whole group in the base look,
    // caption included.
    if (!PaintRibbonSkin(dc, eRibbonCollapsedGroup + index, 0, rect, m3))
        return false;
    const CRect plate = CollapsedIconPlate(rect);
    CExtBitmap& plateSkin = m_ribbonSkins[eRibbonCollapsedIconPlate];
    // The plate is optional. Without its skin the icon is still centred in the same rectangle.
    if (!plateSkin.IsEmpty())
        plateSkin.AlphaBlendRect(dc.GetSafeHdc(), plate);
    // Hover and pushed are passed as false because the group skin already shows them; the icon
    // itself just changes when disabled.
    PaintRibbonIconCentered(*this, dc, GetRibbonGroupCollapsedIcon(group), plate, f.enabled, false, false);
    return true;
}

// The square behind the icon, centred across the group and 4 pixels below its top. Painting uses
// it for the icon and again to find where the caption starts, so both follow a change here. The
// fallback of 38 by 38 keeps the layout without a plate skin: in a group 60 wide the plate runs
// from 11 to 49.
CRect O7::CollapsedIconPlate(const RECT& rect)
{
    const CSize s = m_ribbonSkins[eRibbonCollapsedIconPlate].IsEmpty()
                        ? CSize(38, 38)
                        : m_ribbonSkins[eRibbonCollapsedIconPlate].GetSize();
    const int x = rect.left + (rect.right - rect.left - s.cx) / 2;
    return CRect(x, rect.top + 4, x + s.cx, rect.top + 4 + s.cy);
}

auto O7::PaintRibbonGroup(CDC& dc, const RECT& rect, CExtRibbonButtonGroup* group, LPARAM param) -> void
{
    const Facts f = RibbonButtonFactsOf(group);
    // The group skin decides for collapsed groups too: if it is empty, they take the older look
    // even when their own skins exist.
    if (IsHighContrast() || m_ribbonSkins[eRibbonGroup].IsEmpty())
    {
        CExtPaintManagerOffice2003::PaintRibbonGroup(dc, rect, group, param);
        return;
    }
    if (f.kind == Facts::kNone || !f.visible || !IsVisibleIn(dc, rect))
        return;
    const CString caption = RibbonSingleLine(f.text);
    if (f.collapsed)
    {
        if (!PaintRibbonCollapsedGroup(dc, rect, group, param))
        {
            CExtPaintManagerOffice2003::PaintRibbonGroup(dc, rect, group, param);
            return;
        }
        CRect text(rect);
        // The caption starts 2 pixels below the plate. The shift is applied to top and bottom
        // alike, so it moves the text area without changing the room gained or lost at either end.
        text.top = CollapsedIconPlate(rect).bottom + 2 + m_ribbon.collapsedCaptionShift;
        text.bottom += m_ribbon.collapsedCaptionShift;
        WriteText(dc, ThemeFont(m_fontRibbonCaption, dc), m_ribbon.collapsedCaptionText, caption, text,
                  DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
        return;
    }
    const bool hot = f.hover && !f.barTracking;
    PaintRibbonSkin(dc, eRibbonGroup, hot ? 1 : 0, rect, m_ribbon.groupMargins);
    CRect band = CaptionBand(CRect(rect), GetRibbonGroupCaptionHeight(group), IsRibbonGroupCaptionAtTop(group));
    if (band.IsRectEmpty())
        return;
    // The band's skin is painted before the offset is applied, so groupCaptionOffset moves the
    // text and not its background.
    PaintRibbonSkin(dc, eRibbonGroupCaption, hot ? 1 : 0, band, m_ribbon.groupCaptionMargins);
    band.OffsetRect(m_ribbon.groupCaptionOffset);
    WriteText(dc, ThemeFont(m_fontRibbonCaption, dc), m_ribbon.groupCaptionText, caption, band,
              m_ribbon.groupCaptionFormat);
}

// ---------------------------------------------------------------------------
// Pages, rebar, bottom lines

bool zvpaint::RibbonPagePane(CDC& dc, const RECT& rect, CExtRibbonPage* page, CRect& pane)
{
    // On false the pane is left unset, so callers must return without using it.
    if (!IsVisibleIn(dc, rect) || RibbonPageFactsOf(page).inPopup)
        return false;
    pane = rect;
    // Takes 2 pixels off both sides and nothing off the height: 0 to 200 becomes 2 to 198.
    pane.InflateRect(-2, 0);
    return true;
}

auto CExtPaintManager::PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage* page, LPARAM param) -> void
{
    (void)param;
    CRect r;
    if (!RibbonPagePane(dc, rect, page, r))
        return;
    // The gradient fills the whole pane, so the frame has to be drawn after it.
    PaintGradientRect(dc, r, GetColor(COLOR_BTNFACE), GetColor(COLOR_BTNHIGHLIGHT), true);
    Frame3d(dc, r, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
}

auto O7::PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage* page, LPARAM param) -> void
{
    if (IsHighContrast() || m_ribbonSkins[eRibbonPage].IsEmpty())
    {
        CExtPaintManagerOffice2003::PaintRibbonPageBackground(dc, rect, page, param);
        return;
    }
    const ExtRibbonPageFacts f = RibbonPageFactsOf(page);
    if (!IsVisibleIn(dc, rect) || f.inPopup)
        return;
    RECT r = rect;
    // The skin reaches one pixel lower unless the page font is Segoe UI. A missing font yields an
    // empty name and therefore gets the extra row too.
    if (FaceNameOf(f.font) != _T("Segoe UI"))
        ++r.bottom;
    PaintRibbonSkin(dc, eRibbonPage, 0, r, m_ribbon.pageSkinMargins);
}

auto R1::PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage* page, LPARAM param) -> void
{
    // The inherited body paints the page first, since the caption band added below lies on top of
    // it. In high contrast this call does all the work.
    O7::PaintRibbonPageBackground(dc, rect, page, param);
    const ExtRibbonPageFacts f = RibbonPageFactsOf(page);
    // Asked without a group, since one band serves the whole page.
    const int h = GetRibbonGroupCaptionHeight(NULL);
    // A negative right edge stands for a page without groups, which gets no band.
    if (IsHighContrast() || h == 0 || f.inPopup || f.lastGroupRight < 0 || !IsVisibleIn(dc, rect))
        return;
    RECT margins;
    GetRibbonPageMargins(margins, NULL);
    // One continuous band from the page's left edge to the right edge of the last group, above the
    // bottom margin. With a bottom of 100, a margin of 3 and a height of 17 it covers 80 to 97.
    const CRect band(f.rect.left, rect.bottom - margins.bottom - h, f.lastGroupRight, rect.bottom - margins.bottom);
    PaintRibbonSkin(dc, eRibbonGroupCaption, 0, band, m_ribbon.groupCaptionMargins);
}

auto O7::PaintRibbonRebarBackground(CDC& dc, int left, int top, int right, int bottom, CExtRibbonBar* bar) -> void
{
    if (IsHighContrast())
    {
        CExtPaintManagerOffice2003::PaintRibbonRebarBackground(dc, left, top, right, bottom, bar);
        return;
    }
    PaintRibbonSkin(dc, eRibbonRebar, 0, RECT{left, top, right, bottom}, m_ribbon.rebarMargins);
}

auto O7::PaintRibbonBarBottomLines(CDC& dc, CExtRibbonBar* bar) -> void
{
    if (IsHighContrast())
    {
        CExtPaintManagerOffice2003::PaintRibbonBarBottomLines(dc, bar);
        return;
    }
    const ExtRibbonBarFacts f = RibbonBarFactsOf(bar);
    const RECT& c = f.client;
    // A colour of -1 in the first entry switches both lines off; the second is not looked at then.
    if (!f.exists || m_ribbon.bottomLines[0] == COLORREF(-1))
        return;
    // The first line takes the lowest pixel row of the client area, the second the row above it:
    // 149 and 148 for a bottom of 150.
    FillColor(dc, RECT{c.left, c.bottom - 1, c.right, c.bottom}, m_ribbon.bottomLines[0]);
    if (m_ribbon.bottomLines[1] != COLORREF(-1))
        FillColor(dc, RECT{c.left, c.bottom - 2, c.right, c.bottom - 1}, m_ribbon.bottomLines[1]);
}

// ---------------------------------------------------------------------------
// Tabs

namespace
{
// Measures the tab's text and paints it as a top tab of the tab strip.
void PaintTabAsStripItem(CExtPaintManager& pm, CDC& dc, bool selected, const RECT& rect, CFont* font,
                         const wchar_t* text, COLORREF textColor)
{
    // The size stays 0 by 0 for a tab without text, and nothing is measured.
    CSize size(0, 0);
    if (text != NULL && text[0] != 0)
    {
        // Measured with the same font that is handed to PaintTabItem, otherwise the size would not
        // fit the text drawn.
        FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
        CRect r(0, 0, 0, 0);
        dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
        size = r.Size();
    }
    const COLORREF none = COLORREF(-1);
    pm.PaintTabItem(dc, rect, true, true, selected, true, false, false, false, rect, size, font, text, NULL, NULL, 0,
                    textColor, none, none, none, none);
}

// The state picks one of four colours in a fixed order: selected before pushed before hover, else
// the first one. A selected tab under the pointer therefore keeps the second colour. The result
// can be -1 when the caller gave none for that state.
COLORREF TabTextColor(bool selected, INT hover, INT pushed, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4)
{
    return selected ? c2 : pushed != 0 ? c4 : hover != 0 ? c3 : c1;
}
} // namespace

auto CExtPaintManager::PaintRibbonTabItem(CDC& dc, INT tabIndex, bool selected, const RECT& rect, CFont* font,
                                          const wchar_t* text, INT hover, INT pushed, INT group, bool flag,
                                          COLORREF textColor1, COLORREF textColor2, COLORREF textColor3,
                                          COLORREF textColor4) -> INT
{
    (void)tabIndex, (void)group, (void)flag;
    RECT r = rect;
    // Tabs start 2 pixels lower, and unselected ones also end 2 pixels higher, so just the
    // selected tab reaches the page: of 0 to 24 it covers 2 to 24, the others 2 to 22.
    r.top += 2;
    if (!selected)
        r.bottom -= 2;
    COLORREF text1 = TabTextColor(selected, hover, pushed, textColor1, textColor2, textColor3, textColor4);
    // A state without its own colour falls back to the button text colour.
    if (text1 == COLORREF(-1))
        text1 = GetColor(COLOR_BTNTEXT);
    PaintTabAsStripItem(*this, dc, selected, r, font, text, text1);
    return 0;
}

auto O7::PaintRibbonTabItem(CDC& dc, INT tabIndex, bool selected, const RECT& rect, CFont* font, const wchar_t* text,
                            INT hover, INT pushed, INT group, bool flag, COLORREF textColor1, COLORREF textColor2,
                            COLORREF textColor3, COLORREF textColor4) -> INT
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonTabItem(dc, tabIndex, selected, rect, font, text, hover, pushed,
                                                              group, flag, textColor1, textColor2, textColor3,
                                                              textColor4);
    // The full rectangle is used, without the base look's insets, and a colour of -1 is passed on
    // as it is.
    PaintTabAsStripItem(*this, dc, selected, rect, font, text,
                        TabTextColor(selected, hover, pushed, textColor1, textColor2, textColor3, textColor4));
    return 0;
}

auto R1::PaintRibbonTabItem(CDC& dc, INT tabIndex, bool selected, const RECT& rect, CFont* font, const wchar_t* text,
                            INT hover, INT pushed, INT group, bool flag, COLORREF textColor1, COLORREF textColor2,
                            COLORREF textColor3, COLORREF textColor4) -> INT
{
    // The clip test leaves out the top pixel row: if nothing but that row needs painting, the tab
    // is skipped. The inherited call still gets the full rectangle.
    RECT below = rect;
    ++below.top;
    if (!IsHighContrast() && !IsVisibleIn(dc, below))
        return 0;
    return O7::PaintRibbonTabItem(dc, tabIndex, selected, rect, font, text, hover, pushed, group, flag, textColor1,
                                  textColor2, textColor3, textColor4);
}

auto R1::PaintRibbonTabStripDecoration(CDC& dc, const RECT& rect, const RECT& tabRect, INT value1, INT value2,
                                       CExtRibbonBar* bar) -> void
{
    if (IsHighContrast())
    {
        O7::PaintRibbonTabStripDecoration(dc, rect, tabRect, value1, value2, bar);
        return;
    }
    // A line one pixel high over the whole strip, directly below the tabs. It is drawn even when
    // the decoration bitmap is missing.
    FillColor(dc, RECT{rect.left, tabRect.bottom, rect.right, tabRect.bottom + 1}, RGB(216, 215, 214));
    CExtBitmap& end = m_ribbonSkins[eRibbonTabDecoration];
    if (end.IsEmpty())
        return;
    const CSize s = end.GetSize();
    // Placed flush against the right edge of the tab area, at the bitmap's own size and without
    // scaling.
    end.AlphaBlendRect(dc.GetSafeHdc(), RECT{tabRect.right, tabRect.top, tabRect.right + s.cx, tabRect.top + s.cy});
}
