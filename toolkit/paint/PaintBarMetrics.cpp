// Menu and tool-bar metrics and the bars' layout hooks: check-mark height,
// drop-button width, flat-look answers, customise-mode drop markers, tool-bar
// row backgrounds, mini-frame metrics, docking-look queries, the tool bar's
// button offset and the background under a bar button drawn onto its own
// open menu. Most hooks answer "no answer" so the bars keep their defaults.
#include <afxext.h>

#include <algorithm>

#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtControlBar.h"
#include "bars/ExtMiniDockFrameWnd.h"
#include "toolbars/ExtToolControlBar.h"

using namespace zvpaint;

namespace
{

// The Office looks keep a check mark at least 18 high, except in high contrast.
int Office2003MenuCheckHeight(const CExtPaintManager& pm)
{
    // A system height of 15 comes back as 18 and one of 20 stays 20; in high contrast 15 stays 15.
    const int system = ::GetSystemMetrics(SM_CYMENUCHECK);
    return pm.IsHighContrast() ? system : std::max(system, 18);
}

} // namespace

// ---------------------------------------------------------------------------
// Menu metrics and flags

auto CExtPaintManager::GetMenuCheckHeight() -> int
{
    return ::GetSystemMetrics(SM_CYMENUCHECK);
}

int CExtPaintManagerOffice2003::GetMenuCheckHeight()
{
    return Office2003MenuCheckHeight(*this);
}

auto CExtPaintManager::GetMenuPartColors(COLORREF* text, COLORREF* face, COLORREF* light, COLORREF* dark,
                                         CObject* source, LPARAM param) -> void
{
    // Targets and colour ids pair up by index, so both arrays must keep the same order. A caller
    // passes NULL for a colour it does not want, and that slot is skipped without a lookup.
    COLORREF* out[4] = {text, face, light, dark};
    const int ids[4] = {COLOR_BTNTEXT, 1000, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW};
    for (int i = 0; i < 4; ++i)
        if (out[i] != NULL)
            *out[i] = GetColor(ids[i], source, param);
}

void CExtPaintManagerStudio2005::GetMenuPartColors(COLORREF* text, COLORREF* face, COLORREF* light, COLORREF* dark,
                                                   CObject* source, LPARAM param)
{
    if (IsHighContrast())
    {
        // The class name in the call is needed: an unqualified call would come straight back here
        // and recurse without end.
        CExtPaintManager::GetMenuPartColors(text, face, light, dark, source, param);
        return;
    }
    COLORREF* out[4] = {text, face, light, dark};
    // Light and dark share one shadow colour here, so an edge drawn with the pair has a single
    // tone, unlike the base set.
    const int ids[4] = {COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    for (int i = 0; i < 4; ++i)
        if (out[i] != NULL)
            *out[i] = GetColor(ids[i], source, param);
}

void CExtPaintManagerOffice2007_Impl::GetMenuPartColors(COLORREF* text, COLORREF* face, COLORREF* light, COLORREF* dark,
                                                        CObject* source, LPARAM param)
{
    CExtPaintManager::GetMenuPartColors(text, face, light, dark, source, param);
}

auto CExtPaintManager::GetDropDownButtonWidth(CObject* source, LPARAM param) -> INT
{
    (void)source;
    (void)param;
    return ScaleByDpi(15, 0);
}

INT CExtPaintManagerOffice2007_Impl::GetDropDownButtonWidth(CObject* source, LPARAM param)
{
    // The source must be a bar button before the ribbon is asked about. High contrast, a null
    // source and other classes take the base width of 15 before scaling; a button outside a ribbon
    // does so just below.
    if (IsHighContrast() || source == NULL || !IsKindOfClassNamed(source, "CExtBarButton"))
        return CExtPaintManager::GetDropDownButtonWidth(source, param);
    if (!zvpaint::IsInRibbon(source))
        return CExtPaintManager::GetDropDownButtonWidth(source, param);
    // A ribbon's text field keeps its unscaled button.
    if (IsKindOfClassNamed(source, "CExtBarTextFieldButton"))
        return 14;
    // A null result from the conversion is tolerated: the parent is not looked at and the width
    // falls through to 13. Buttons inside a tool group get the narrower 10, both before scaling.
    CExtBarButton* button = AsBarButton(source);
    if (button != NULL && IsKindOfClassNamed(button->GetParentButton(), "CExtRibbonButtonToolGroup"))
        return ScaleByDpi(10, 0);
    return ScaleByDpi(13, 0);
}

auto CExtPaintManager::GetDropDownButtonWidth2(CObject* source, LPARAM param) -> INT
{
    return GetDropDownButtonWidth(source, param);
}

INT CExtPaintManagerOffice2007_Impl::GetDropDownButtonWidth2(CObject* source, LPARAM param)
{
    return GetDropDownButtonWidth(source, param);
}

auto CExtPaintManager::GetPaddingRect(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    (void)source;
    (void)param;
    ::SetRect(&margins, 0, 3, 3, 3);
    // The caller's own rectangle is returned by reference, so the result lives only as long as the
    // argument does. The left margin is 0, the other three are 3.
    return margins;
}

// The default font's line for both weights: one measure, shared with the grid.
auto CExtPaintManager::GetTextLineHeight(bool bold) -> int
{
    (void)bold;
    CSize heights;
    return GetDefaultFontHeights(heights, false).cy;
}

auto CExtPaintManager::UsesFlatBarLook(CObject* object) -> bool
{
    (void)object;
    return false;
}

bool CExtPaintManagerXP::UsesFlatBarLook(CObject* object)
{
    (void)object;
    return true;
}

bool CExtPaintManagerStudio2008::UsesFlatBarLook(CObject* object)
{
    (void)object;
    return false;
}

bool CExtPaintManagerOffice2007_Impl::UsesFlatBarLook(CObject* object)
{
    // This test comes before the class list, so high contrast answers true for objects of other
    // classes as well.
    if (IsHighContrast())
        return true;
    static const char* const kFlatClasses[] = {"CExtToolControlBar", "CExtBarNcAreaButton", "CExtBarButton",
                                               "CExtMiniDockFrameWnd", "CExtPopupMenuWnd"};
    for (const char* name : kFlatClasses)
        if (IsKindOfClassNamed(object, name))
            return true;
    return false;
}

auto CExtPaintManager::IsPlainXpLook() -> bool
{
    return false;
}

bool CExtPaintManagerXP::IsPlainXpLook()
{
    return true;
}

bool CExtPaintManagerOffice2003::IsPlainXpLook()
{
    // True in just the mode where this look's other hooks give up their gradients and the button
    // offset.
    return IsHighContrast();
}

// ---------------------------------------------------------------------------
// Customise-mode marks

auto CExtPaintManager::GetDropMarkerSize(SIZE& size) -> SIZE&
{
    // Six pixels is also the span of the end caps that PaintDropMarker draws across its bar.
    size.cx = size.cy = 6;
    return size;
}

// Draws a two-pixel bar along one edge of the rectangle, with a stepped cap at each end. A
// vertical marker runs along the left or right edge, the other kind along the top or bottom, as
// atStartEdge chooses.
auto CExtPaintManager::PaintDropMarker(CDC& dc, const RECT& rect, bool atStartEdge, bool vertical) -> void
{
    const COLORREF c = GetColor(COLOR_BTNTEXT, this);
    CRect r(rect);
    if (vertical)
    {
        // One extra pixel at each end lets the caps reach past the rectangle, so painting needs
        // room outside it.
        r.InflateRect(0, 1);
        // The bar straddles the edge: with left at 100, x is 99 and the bar covers columns 99 and
        // 100. The 6-pixel rows then cover 97 to 102 and the 4-pixel rows 98 to 101, centred on
        // the same line.
        const int x = (atStartEdge ? r.left : r.right) - 1;
        dc.FillSolidRect(x, r.top, 2, r.Height(), c);
        // An I-beam: the end rows widen to 6 and 4 pixels.
        dc.FillSolidRect(x - 2, r.top, 6, 1, c);
        dc.FillSolidRect(x - 1, r.top + 1, 4, 1, c);
        dc.FillSolidRect(x - 2, r.bottom - 1, 6, 1, c);
        dc.FillSolidRect(x - 1, r.bottom - 2, 4, 1, c);
        return;
    }
    r.InflateRect(1, 0);
    const int y = (atStartEdge ? r.top : r.bottom) - 1;
    // Only the end-edge marker is shortened. A rectangle from 10 to 50 grows to 9 to 51, then
    // right drops to 50, so the last column drawn is 49 instead of 50. The right cap below is
    // placed from r.right and moves with it.
    if (!atStartEdge)
        --r.right;
    dc.FillSolidRect(r.left, y, r.Width(), 2, c);
    // The caps are columns here, 6 then 4 pixels high, the vertical marker's end rows turned on
    // their side.
    dc.FillSolidRect(r.left, y - 2, 1, 6, c);
    dc.FillSolidRect(r.left + 1, y - 1, 1, 4, c);
    dc.FillSolidRect(r.right - 1, y - 2, 1, 6, c);
    dc.FillSolidRect(r.right - 2, y - 1, 1, 4, c);
}

auto CExtPaintManager::PaintDragSourceRect(CDC& dc, const RECT& rect) -> void
{
    if (!dc.RectVisible(&rect))
        return;
    const COLORREF c = GetColor(COLOR_BTNTEXT, this);
    CRect r(rect);
    dc.Draw3dRect(&r, c, c);
    // A second one-pixel frame inside the first makes a border two pixels thick that stays within
    // the given rectangle.
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, c, c);
}

auto CExtPaintManager::GetConstantEight() -> int
{
    return 8;
}

// ---------------------------------------------------------------------------
// Tool-bar rows, button offset and tracked buttons

void CExtPaintManagerOffice2003::PaintToolbarRowBackground(CDC& dc, CExtToolControlBar* bar, int rowIndex,
                                                           const RECT& rowRect)
{
    (void)bar;
    (void)rowIndex;
    // Nothing is painted in high contrast, so whatever is already behind the row stays visible.
    if (IsHighContrast())
        return;
    // The gradient takes the theme's colours only; the bar is not asked.
    PaintBarGradient(dc, rowRect, false, NULL, 0);
}

SIZE CExtPaintManagerOffice2003::GetToolBarButtonOffset(bool horizontal) const
{
    // Only cy ever changes: -1 for a horizontal bar outside high contrast, otherwise 0.
    SIZE offset = {0, (!IsHighContrast() && horizontal) ? -1 : 0};
    return offset;
}

// Paints one of three backgrounds: a vertically docked bar gets a gradient band with a solid tail,
// a menu bar a solid fill with the band over it, and other bars a gradient over the button's whole
// interior. With no button, in high contrast or at 8 bits per pixel or less it paints nothing.
void CExtPaintManagerOffice2003::PaintTrackedButtonBackground(CDC& dc, CExtBarButton* button, LPARAM param)
{
    (void)param;
    CObject* object = BarButtonObject(button);
    if (button == NULL || IsHighContrast() || GetDCBitsPerPixel(dc) <= 8)
        return;
    CExtToolControlBar* bar = button->GetBar();
    // The cast yields NULL for a bar of another class, which then counts as not vertical.
    CExtControlBar* extBar = DYNAMIC_DOWNCAST(CExtControlBar, bar);
    const bool vertical = extBar != NULL && extBar->IsDockedVertically();
    const bool menuBar = IsKindOfClassNamed(bar, "CExtMenuControlBar");
    const CRect r(button->Rect());
    CRect band(r);
    band.DeflateRect(1, 1);
    // The band has a fixed height of 21 whatever the button's height; the vertical and menu-bar
    // branches use it.
    band.bottom = band.top + 21;
    const COLORREF top = GetColor(3043, object), bottom = GetColor(3044, object);
    if (vertical)
    {
        PaintGradientRect(dc, band, bottom, top, true, 256);
        // Fills what the band leaves on a tall button: for a button from 0 to 60 the band covers 1
        // to 22 and this fill 22 to 60. The test keeps a shorter button from producing a negative
        // height.
        if (r.bottom > band.bottom)
            dc.FillSolidRect(band.left, band.bottom, band.Width(), r.bottom - band.bottom, bottom);
        // The frame comes last because the fill above runs to the button's bottom edge and would
        // cover the frame's lowest row. Colour buttons and separated drop-downs go without it.
        if (!IsKindOfClassNamed(object, "CExtBarColorButton") && !button->IsSeparatedDropDown())
        {
            const COLORREF frame = GetColor(2008, object);
            dc.Draw3dRect(&r, frame, frame);
        }
        return;
    }
    if (menuBar)
    {
        dc.FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 1, GetColor(2001, object));
        // The band stops one pixel above the button's bottom edge.
        const int state = dc.SaveDC();
        // For a button from 0 to 22 the band ends at 22, so row 21 is clipped out and keeps the
        // solid colour laid down first. RestoreDC lifts the clip again, so later drawing on this
        // DC is not cut.
        dc.ExcludeClipRect(band.left, r.bottom - 1, band.right, band.bottom);
        PaintGradientRect(dc, band, bottom, top, true, 256);
        dc.RestoreDC(state);
        return;
    }
    CRect whole(r);
    whole.DeflateRect(1, 1);
    PaintGradientRect(dc, whole, bottom, top, true, 256);
}

// ---------------------------------------------------------------------------
// Shaded areas

auto CExtPaintManager::PaintShadedAreaBackground(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    // The static_cast below relies on this check; a source that is not a window goes to the flat
    // fill.
    const bool windowSource = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd));
    // A false result from PaintBarAreaBackground falls through to the flat colour, so the area
    // does not stay unpainted.
    if ((m_backgroundFlags & 4) != 0 && windowSource && PaintBarAreaBackground(true, dc, static_cast<CWnd*>(source), 0))
        return;
    // IsKindOf also accepts classes derived from the XP manager, so they share its colour.
    const bool xpFamily = IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP));
    dc.FillSolidRect(&rect, GetColor(xpFamily ? 1000 : COLOR_3DSHADOW, source, param));
}

// ---------------------------------------------------------------------------
// Mini frames and the bars' layout hooks

auto CExtPaintManager::GetMiniFrameNcMetrics(int& borderX, int& borderY, int& captionHeight,
                                             CExtMiniDockFrameWnd* miniFrame, CObject* bar, LPARAM param) -> bool
{
    (void)miniFrame;
    (void)bar;
    (void)param;
    borderX = borderY = 3;
    captionHeight = 17;
    return true;
}

bool CExtPaintManagerNativeXP::GetMiniFrameNcMetrics(int& borderX, int& borderY, int& captionHeight,
                                                     CExtMiniDockFrameWnd* miniFrame, CObject* bar, LPARAM param)
{
    (void)miniFrame;
    (void)bar;
    (void)param;
    // These sizes come from the system at each call, so they follow the user's window settings,
    // unlike the fixed 3 and 17 of the base.
    borderX = ::GetSystemMetrics(SM_CXFRAME);
    borderY = ::GetSystemMetrics(SM_CYFRAME);
    captionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
    return true;
}

auto CExtPaintManager::CalcMiniFrameNcRect(RECT& captionRect, CExtMiniDockFrameWnd* miniFrame, CObject* bar,
                                           LPARAM param) -> bool
{
    // On a null frame captionRect is left untouched, so callers must check the result before using
    // it.
    if (miniFrame == NULL)
        return false;
    int borderX = 0, borderY = 0, captionHeight = 0;
    GetMiniFrameNcMetrics(borderX, borderY, captionHeight, miniFrame, bar, param);
    CRect r;
    miniFrame->GetWindowRect(&r);
    // Moves the screen rectangle to a 0,0 origin, giving coordinates relative to the window's
    // corner. With borders of 3 and a caption of 17, a window 200 wide yields 3, 3, 197, 20
    // wherever it stands.
    r.OffsetRect(-r.left, -r.top);
    // The bottom is not deflated because the next line replaces it with the caption's lower edge.
    r.DeflateRect(borderX, borderY, borderX, 0);
    r.bottom = r.top + captionHeight;
    captionRect = r;
    return true;
}

// Dynamic docking markers and auto-hide tabs in the Studio and Office 2007 looks.
int CExtPaintManagerStudio2005::GetDockMarkerType()
{
    return IsHighContrast() ? 0 : 1;
}

int CExtPaintManagerStudio2008::GetDockMarkerType()
{
    // Type 4 needs all three conditions. A 16-bit display falls back to the Studio 2005 answer of
    // 1, and high contrast to 0.
    if (g_PaintManagerHolder.m_bOsWin2000Later && GetDisplayBitsPerPixel() >= 24 && !IsHighContrast())
        return 4;
    return CExtPaintManagerStudio2005::GetDockMarkerType();
}

int CExtPaintManagerOffice2007_Impl::GetDockMarkerType()
{
    return IsHighContrast() ? 0 : 1;
}

int CExtPaintManagerStudio2005::GetAutoHideTabStyle()
{
    return IsHighContrast() ? 0 : 1;
}

int CExtPaintManagerOffice2007_Impl::GetAutoHideTabStyle()
{
    return IsHighContrast() ? 0 : 1;
}
