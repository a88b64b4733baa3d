// The native look's bars, menus and tab strips: tool-bar parts for buttons
// and separators, rebar backgrounds, window parts for the caption close
// button, and the tab strip's metrics; the base bodies with styles off.
#include "PaintNativeXPDraw.h"

#include "PaintSubjectQueries.h"
#include "menus/PopupMenuWnd.h"

using namespace zvnative;

namespace
{

const int kGlyphClose = 1;
const DWORD kTabGroupMode = 0x80, kTabNoHover = 0x80000000;

DWORD TabStyleOf(CExtTabWnd* tab)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    return q.GetTabWndStyle(q.GetTabWndObject(tab));
}

// Tabs wear the style's parts outside group mode while styles are on.
bool ThemedTabs(CExtTabWnd* tab)
{
    return StylesOn() && (TabStyleOf(tab) & kTabGroupMode) == 0;
}

bool HorizontalStrip(CExtTabWnd* tab)
{
    // The low two bits hold the side: 0 and 1 are horizontal strips, 2 and 3 vertical ones.
    return (TabStyleOf(tab) & 0x3) < 2; // top or bottom
}

void DrawGlyphInk(CExtPaintManager& pm, CDC& dc, const RECT& area, int glyph, COLORREF ink)
{
    // An index outside 0 to 59 or an empty table slot draws nothing, so PaintDockingCaptionButton
    // can pass rec.glyph unchecked.
    if (glyph < 0 || glyph >= 60 || CExtPaintManager::GlyphTable[glyph] == NULL)
        return;
    const COLORREF colors[2] = {0, ink};
    pm.PaintGlyphCentered(dc, area, *CExtPaintManager::GlyphTable[glyph], colors);
}

} // namespace

// ---------------------------------------------------------------------------
// Bar backgrounds and borders

void CExtPaintManagerNativeXP::PaintDockBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintDockBarClientArea(dc, rect, source, param);
        return;
    }
    if (PaintInheritedBackground(true, dc, source, param))
        return;
    DrawPart(dc, WindowOf(source), L"REBAR", 0, 0, rect);
}

void CExtPaintManagerNativeXP::PaintControlBarBorders(CDC& dc, BarBordersPaintRec& rec)
{
    if (!StylesOn())
        CExtPaintManager::PaintControlBarBorders(dc, rec);
}

void CExtPaintManagerNativeXP::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent,
                                                  CObject* source, LPARAM param)
{
    // The names cross over: a vertical line takes TP_SEPARATOR, and a horizontal line takes
    // TP_SEPARATORVERT, the separator of a vertical tool bar.
    if (StylesOn() && DrawPart(dc, WindowOf(source), L"TOOLBAR", vertical ? TP_SEPARATOR : TP_SEPARATORVERT, 1, rect))
        return;
    CExtPaintManager::PaintSeparatorLine(dc, rect, vertical, transparent, source, param);
}

void CExtPaintManagerNativeXP::PaintGripper(CDC& dc, GripperPaintRec& rec)
{
    // Only docked fixed bars count as tool bars here. With styles on, floating bars and resizable
    // panels go to PaintGripperCaption, which draws a caption instead of a grip.
    const bool toolBar = !rec.floating && !rec.resizableBar;
    if (StylesOn() && !toolBar)
    {
        PaintGripperCaption(*this, dc, rec);
        return;
    }
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    // OpenThemeData stands last so that it runs only for a tool bar with styles on. When this
    // branch is taken no theme has been opened, so it needs no CloseThemeData.
    if (!StylesOn() || !toolBar || ux.OpenThemeData(HandleOf(WindowOf(rec.source)), L"REBAR") == NULL)
    {
        CExtPaintManager::PaintGripper(dc, rec);
        return;
    }
    // The style's gripper part 1 stands along a side caption, part 2 across the bar.
    const int part = rec.sideCaption ? 1 : 2;
    SIZE size = {};
    if (ux.GetThemePartSize(dc.GetSafeHdc(), part, 0, NULL, TS_TRUE, &size) != S_OK)
        size = SIZE{0, 0};
    const CRect g(rec.gripperRect);
    // A size of 0, also set when the query fails, stands for the full gripper. Otherwise the part
    // is capped to the gripper and centred: a 4 by 30 part in a 10 by 24 gripper at 0, 0 is drawn
    // at 3, 0, 7, 24.
    const int w = size.cx > 0 ? std::min<int>(size.cx, g.Width()) : g.Width();
    const int h = size.cy > 0 ? std::min<int>(size.cy, g.Height()) : g.Height();
    const CRect r(g.left + (g.Width() - w) / 2, g.top + (g.Height() - h) / 2, g.left + (g.Width() - w) / 2 + w,
                  g.top + (g.Height() - h) / 2 + h);
    ux.DrawThemeBackground(dc.GetSafeHdc(), part, 0, &r, &r);
    ux.CloseThemeData();
}

// ---------------------------------------------------------------------------
// Docking caption buttons

void CExtPaintManagerNativeXP::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    if (!StylesOn() || ::IsRectEmpty(&rec.bounds))
    {
        CExtPaintManager::PaintDockingCaptionButton(dc, rec);
        return;
    }
    CWnd* wnd = WindowOf(rec.source);
    if (rec.glyph == kGlyphClose)
    {
        const int state = !rec.enabled ? 4 : rec.pushed ? 3 : rec.hover ? 2 : 1;
        // The close button ends in this branch either way, with the themed part or, if that cannot
        // be drawn, the base body. The glyph code below is not reached.
        if (!DrawPart(dc, wnd, L"WINDOW", WP_SMALLCLOSEBUTTON, state, rec.bounds))
            CExtPaintManager::PaintDockingCaptionButton(dc, rec);
        return;
    }
    // A disabled button is not highlighted even if hover or pushed is set.
    const bool highlighted = (rec.hover || rec.pushed) && rec.enabled;
    if (highlighted)
        DrawPart(dc, wnd, L"TOOLBAR", TP_BUTTON, rec.pushed ? 3 : 2, rec.bounds);
    // On the highlighted face the glyph takes the button text colour; without that face it stands
    // on the caption and takes the highlight text colour. Disabled is tested first.
    const int ink = !rec.enabled ? COLOR_GRAYTEXT : highlighted ? COLOR_BTNTEXT : COLOR_HIGHLIGHTTEXT;
    RECT area = rec.bounds;
    if (rec.pushed)
        ::OffsetRect(&area, 1, 1);
    DrawGlyphInk(*this, dc, area, rec.glyph, ::GetSysColor(ink));
}

// ---------------------------------------------------------------------------
// Menus

void CExtPaintManagerNativeXP::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool pressed, bool hover,
                                                     CObject* source, LPARAM param)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintMenuExpandButton(dc, rect, pressed, hover, source, param);
        return;
    }
    DrawPart(dc, WindowOf(source), L"TOOLBAR", TP_BUTTON, hover ? 2 : pressed ? 3 : 1, rect);
    const COLORREF ink[2] = {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)};
    PaintGlyphCentered(dc, rect, MenuExpandGlyph, ink);
}

void CExtPaintManagerNativeXP::PaintMenuSeparator(CDC& dc, const RECT& itemRect, int iconColumnWidth, bool rarelyUsed,
                                                  bool transparent, CObject* source, LPARAM param)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintMenuSeparator(dc, itemRect, iconColumnWidth, rarelyUsed, transparent, source, param);
        return;
    }
    if (::IsRectEmpty(&itemRect))
        return;
    const CRect r(itemRect);
    // The line is one pixel high at the item's middle and stops 3 pixels short of each side: an
    // item 7 high with its top at 10 gets row 13.
    const int y = r.top + r.Height() / 2;
    zvpaint::FillColor(dc, RECT{r.left + 3, y, r.right - 3, y + 1}, ::GetSysColor(COLOR_BTNSHADOW));
}

void CExtPaintManagerNativeXP::PaintMenuBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintMenuBorder(dc, rect, source, param);
        return;
    }
    if (!::IsRectEmpty(&rect))
        zvpaint::FrameColor(dc, rect, ::GetSysColor(COLOR_BTNSHADOW));
}

RECT& CExtPaintManagerNativeXP::GetMenuBorderMetrics(RECT& margins, CObject* source, LPARAM param)
{
    // The base must run first, as its bottom margin is what tells the tall menu from the others:
    // 30 there becomes 29, and another value becomes 1.
    CExtPaintManager::GetMenuBorderMetrics(margins, source, param);
    if (StylesOn())
    {
        // The one-pixel frame of the styled menus; the ribbon file menu keeps its tall bottom.
        const bool tall = margins.bottom == 30;
        ::SetRect(&margins, 1, 1, 1, tall ? 29 : 1);
    }
    return margins;
}

// ---------------------------------------------------------------------------
// Tab strips

void CExtPaintManagerNativeXP::PaintTabMdiBorder(CDC& dc, const RECT& windowRect, CObject* source, LPARAM param)
{
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    // Only a source that is both a CWnd and a tab window takes the themed path. windowRect then
    // goes unused, since PaintBarAreaBackground works out its own area.
    if (StylesOn() && wnd != NULL && ExtPaintSubjectQueries().IsTabWnd(source))
        PaintBarAreaBackground(false, dc, wnd);
    else
        CExtPaintManager::PaintTabMdiBorder(dc, windowRect, source, param);
}

void CExtPaintManagerNativeXP::GetTabStripMargins(CExtTabWnd* tabWnd, int& leadingIndent, int& trailingGap,
                                                  int& edgeDistance)
{
    if (!ThemedTabs(tabWnd))
    {
        CExtPaintManager::GetTabStripMargins(tabWnd, leadingIndent, trailingGap, edgeDistance);
        return;
    }
    leadingIndent = trailingGap = edgeDistance = 0;
}

void CExtPaintManagerNativeXP::AdjustTabItemSize(CExtTabWnd* tabWnd, CObject* item, CDC& dc, SIZE& itemSize)
{
    if (!ThemedTabs(tabWnd))
    {
        CExtPaintManager::AdjustTabItemSize(tabWnd, item, dc, itemSize);
        return;
    }
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    CObject* tab = ExtPaintSubjectQueries().GetTabWndObject(tabWnd);
    // 18 pixels stay in force when the TAB theme cannot be opened or the part's size cannot be
    // read.
    int thickness = 18;
    if (ux.OpenThemeData(HandleOf(WindowOf(tab)), L"TAB") != NULL)
    {
        SIZE part = {};
        if (ux.GetThemePartSize(dc.GetSafeHdc(), TABP_TABITEM, 1, NULL, TS_TRUE, &part) == S_OK)
            thickness = part.cy;
        ux.CloseThemeData();
    }
    // The part's height sets the size across the strip, for vertical strips too, and 4 pixels are
    // added along it. With a thickness of 21, a 60 by 16 item in a top strip becomes 64 by 21, and
    // a 16 by 60 item in a side strip becomes 21 by 64.
    if (HorizontalStrip(tabWnd))
    {
        itemSize.cy = thickness;
        itemSize.cx += 4;
    }
    else
    {
        itemSize.cx = thickness;
        itemSize.cy += 4;
    }
}

bool CExtPaintManagerNativeXP::GetTabWndFrameGap(int& gap, DWORD orientation, CExtTabWnd* tabWnd)
{
    if (!StylesOn())
        return CExtPaintManager::GetTabWndFrameGap(gap, orientation, tabWnd);
    // Styles alone decide here, so strips in group mode also get the gap of 1, whatever the
    // orientation.
    gap = 1;
    return true;
}

bool CExtPaintManagerNativeXP::IsTabItemHoverPainted(CExtTabWnd* tabWnd, LPARAM param)
{
    (void)param;
    // Group mode is not tested here: with styles on, only the kTabNoHover bit turns the hover look
    // off.
    return StylesOn() && (TabStyleOf(tabWnd) & kTabNoHover) == 0;
}
