// The tool box's drawing: background, group captions, items, expand glyphs
// and the classic mode's arrow buttons. Drawing changes no state.
#include "ExtToolBoxWnd.h"
#include "ExtLocalStatic.h"

#include <algorithm>

#include "paint/PaintGlyphs.h"
#include "paint/PaintManager.h"

// Paints the tool box from back to front: background, rows and captions, then the arrow buttons.
// In tree mode each visible caption is followed by its visible rows if it is expanded. Otherwise
// the rows of the active and the previous group come first, each group clipped to its own region,
// and the captions follow. A single item is drawn as an animation frame if it has one to show, or
// else as background, icon, text and border. Those steps inset the item's rectangle in the same
// way, so a change to one inset must be made in all of them.
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

namespace
{
// Boxed plus and minus: frame and sign in the first colour, inside in the second.
const UINT kPlus[81] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1,
    1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1,
    1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
const UINT kMinus[81] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1,
    1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1,
    1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
// Indexes into CExtPaintManager::GlyphTable, read by OnPaintScrollButton; they must follow that
// table's order.
const int kGlyphArrowUp = 2, kGlyphArrowDown = 3;

// The group test comes first, so the parent is read for rows alone; a row must therefore have a
// parent.
bool IsCaptionOrList(const Item* item)
{
    return item->IsGroup() || item->m_pParent->Is(Item::kList);
}

// Width and height are scaled separately, because the horizontal and the vertical DPI are asked
// for by axis, 0 and 1.
CSize ScaledIconSize(CExtPaintManager* pm, CExtCmdIcon& icon)
{
    const CSize size = icon.GetSize();
    return CSize(pm->ScaleByDpi(size.cx, 0), pm->ScaleByDpi(size.cy, 1));
}
} // namespace

void CExtToolBoxWnd::OnPaintEntire(CDC& dc, const RECT& rect)
{
    // Must come first: a row that is neither coloured, selected nor hovered fills nothing of its
    // own and lets this background show through.
    OnPaintBackground(dc, rect);
    if (IsTreeMode())
    {
        for (Item* g = m_pRoot->m_pFirstChild; g != NULL; g = g->m_pNext)
        {
            // A hidden group is skipped together with its rows, even if it is still marked as
            // expanded.
            if (!g->Is(Item::kVisible))
                continue;
            g->Paint(dc, GetItemRect(g));
            if (g->Is(Item::kExpanded))
                for (Item* r = g->m_pFirstChild; r != NULL; r = r->m_pNext)
                    if (r->Is(Item::kVisible))
                        r->Paint(dc, GetItemRect(r));
        }
        return;
    }
    // Rows go before captions, so a caption covers a row where the two overlap. When there is no
    // previous group, the second call returns at once.
    PaintGroupItems(dc, m_pActiveGroup, m_rgnContent);
    PaintGroupItems(dc, m_pPreviousGroup, m_rgnPreviousContent);
    for (Item* g = m_pRoot->m_pFirstChild; g != NULL; g = g->m_pNext)
        if (g->Is(Item::kVisible))
            g->Paint(dc, GetItemRect(g));
    // While a group switch is animated, the arrows are drawn released even if the hot bit is set.
    // The previous group's arrows get false for the same reason: they cannot be held. An empty
    // rectangle means that the arrow is not shown.
    const bool animating = IsSwitchAnimating();
    if (!::IsRectEmpty(&m_rcUp))
        OnPaintScrollButton(dc, m_rcUp, true, CanScroll(true), !animating && (m_nState & kStateUpHot) != 0);
    if (!::IsRectEmpty(&m_rcDown))
        OnPaintScrollButton(dc, m_rcDown, false, CanScroll(false), !animating && (m_nState & kStateDownHot) != 0);
    if (!::IsRectEmpty(&m_rcPreviousUp))
        OnPaintScrollButton(dc, m_rcPreviousUp, true, CanScrollPrevious(true), false);
    if (!::IsRectEmpty(&m_rcPreviousDown))
        OnPaintScrollButton(dc, m_rcPreviousDown, false, CanScrollPrevious(false), false);
}

void CExtToolBoxWnd::PaintGroupItems(CDC& dc, Item* group, CRgn& clip)
{
    // Without a region there is nothing to limit the rows to, so they are left out rather than
    // drawn over the whole window.
    if (group == NULL || clip.GetSafeHandle() == NULL)
        return;
    // The saved state brings the old clip back at the end; otherwise the next group and the
    // captions would be cut to this group's region. The region belongs to the caller and is
    // shifted in place, so each shift needs its reverse: with the client origin at device point
    // (10, 20) it moves by 10, 20 and then by -10, -20. RGN_AND can narrow the clip already set
    // but not widen it.
    const int saved = dc.SaveDC();
    // The region is in client pixels and a clip region in device pixels: a
    // capture DC maps the client to its own origin.
    POINT origin = {0, 0};
    ::LPtoDP(dc.GetSafeHdc(), &origin, 1);
    ::OffsetRgn(clip, origin.x, origin.y);
    ::ExtSelectClipRgn(dc.GetSafeHdc(), clip, RGN_AND);
    ::OffsetRgn(clip, -origin.x, -origin.y);
    for (Item* r = group->m_pFirstChild; r != NULL; r = r->m_pNext)
        if (r->Is(Item::kVisible))
            r->Paint(dc, GetItemRect(r));
    dc.RestoreDC(saved);
}

void CExtToolBoxWnd::OnPaintBackground(CDC& dc, const RECT& rect)
{
    CExtPaintManager* pm = GetPaintManager();
    // COLORREF(-1) stands for a colour not set. Both must be set; with just one, painting falls
    // through to the inherited or plain background.
    if (m_clrBackground1 != COLORREF(-1) && m_clrBackground2 != COLORREF(-1))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (m_clrBackground1 == m_clrBackground2)
            dc.FillSolidRect(&rect, m_clrBackground1);
        else
            CExtPaintManager::PaintGradientRect(dc, rect, m_clrBackground1, m_clrBackground2, m_nGradientDirection != 0,
                                                256);
        return;
    }
    if (pm->IsInheritedBackgroundEnabled(this))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        // The paint manager may decline by returning false, and then the plain fill below does the
        // work.
        if (pm->PaintBarAreaBackground(true, dc, this))
            return;
    }
    dc.FillSolidRect(&rect, pm->GetColor(1000, this));
}

void CExtToolBoxWnd::OnPaintItemBackground(Item* item, const RECT& rect, CDC& dc)
{
    // RectVisible tests against the clip region, so items outside the area being repainted cost
    // next to nothing.
    if (!item->Is(Item::kVisible) || ::IsRectEmpty(&rect) || !dc.RectVisible(&rect))
        return;
    CExtPaintManager* pm = GetPaintManager();
    const bool group = item->IsGroup();
    CRect r(rect);
    // OnPaintItem repeats this inset of 2 for the text and again for the border.
    if (IsCaptionOrList(item) && (m_dwStyle & (kFlatGroups | kPushButtonItems)) != 0)
        r.DeflateRect(2, 0);
    if (group && (m_dwStyle & kFlatGroups) != 0)
    {
        // The line takes the lowest pixel row, and the fill ends one pixel above it. For a caption
        // from 0 to 20 the line is at 19, the fill covers 0 to 17, and row 18 keeps the window
        // background.
        dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, pm->GetColor(1000, this));
        r.bottom -= 2;
    }
    // A group can keep a selected row while another group is active. Such a row gets no selection
    // fill.
    const bool inActive = item->m_pParent == m_pActiveGroup;
    const bool selectedHere = item->Is(Item::kSelected) && inActive;
    if (!group && (m_dwStyle & kPushButtonItems) != 0)
    {
        // A row at rest has no button face; leaving here keeps the window background.
        if (!item->Is(Item::kHover | Item::kPressed) && !selectedHere)
            return;
        // A selected row is passed with the same flag as a hovered one.
        CExtPaintManager::PushButtonPaintRec rec(
            this, true, r, _T(""), NULL, true, item->Is(Item::kHover) || item->Is(Item::kSelected),
            item->Is(Item::kPressed), false, item->Is(Item::kEnabled), true, false, false, 0, NULL, false, 0, false);
        rec.param = (LPARAM)item;
        pm->PaintPushButton(dc, rec);
        return;
    }
    // The order sets the priority: dark colours, shadow colours, selection, then the plain fill. A
    // selected row under the cursor fails the third test and takes the plain fill of the fourth.
    if (item->Is(Item::kDarkColors))
        dc.FillSolidRect(&r, pm->GetColor(21, this));
    else if (item->Is(Item::kShadowColors))
        dc.FillSolidRect(&r, pm->GetColor(16, this));
    else if (!group && selectedHere && item != m_pHoverItem)
        ::FillRect(dc.GetSafeHdc(), &r, pm->GetStockBrush(0));
    else if (group || item == m_pHoverItem)
        dc.FillSolidRect(&r, pm->GetColor(1000, this));
}

void CExtToolBoxWnd::OnPaintItem(Item* item, const RECT& rect, CDC& dc)
{
    if (!item->Is(Item::kVisible) || ::IsRectEmpty(&rect) || !dc.RectVisible(&rect))
        return;
    // An animation that paints its own frame replaces the whole item, border included. If it
    // returns false, the item is drawn as usual.
    if (GetClientTimer(item) != 0 && item->PaintAnimationFrame(dc))
        return;
    OnPaintItemBackground(item, rect, dc);
    CExtPaintManager* pm = GetPaintManager();
    const bool group = item->IsGroup();
    const bool enabled = item->Is(Item::kEnabled);
    CExtCmdIcon& icon = item->GetIcon();
    const int iconState = enabled ? CExtCmdIcon::eStateNormal : CExtCmdIcon::eStateDisabled;
    // Rows of a group without the list style show just their icon, centred: in a cell from 0 to 40
    // an icon 16 wide starts at 20 - 8 = 12.
    if (!IsCaptionOrList(item))
    {
        if (!icon.IsEmpty())
        {
            const CSize size = ScaledIconSize(pm, icon);
            const CPoint at(CRect(rect).CenterPoint() - CPoint(size.cx / 2, size.cy / 2));
            icon.Paint(pm, dc.GetSafeHdc(), at.x, at.y, size.cx, size.cy, iconState);
        }
    }
    else
    {
        CRect r(rect);
        if ((m_dwStyle & (kFlatGroups | kPushButtonItems)) != 0)
            r.DeflateRect(2, 0);
        if (group && (m_dwStyle & kExpandGlyphs) != 0)
        {
            // The glyph's box is as wide as the caption is high, but at least 16: a height of 22
            // gives 22, a height of 12 gives 16.
            const CRect glyph(r.left, r.top, r.left + std::max(r.Height(), 16), r.bottom);
            // Outside tree mode the open group is the active one, so the glyph follows that mark
            // instead.
            const bool expanded = IsTreeMode() ? item->Is(Item::kExpanded) : item->Is(Item::kActive);
            OnPaintExpandGlyph(item, rect, glyph, expanded, dc);
            // Icon and text are laid out from the left edge, which moves right past each part
            // already drawn.
            r.left = glyph.right;
        }
        r.DeflateRect(3, 1);
        if (!icon.IsEmpty())
        {
            const CSize size = ScaledIconSize(pm, icon);
            icon.Paint(pm, dc.GetSafeHdc(), r.left, r.CenterPoint().y - size.cy / 2, size.cx, size.cy, iconState);
            r.left += size.cx + 3;
        }
        LPCTSTR text = item->GetText();
        // Below 7 pixels either way the text would be unreadable, so it is left out.
        if (r.Width() >= 7 && r.Height() >= 7 && text != NULL && *text != 0)
        {
            CFont* font = item->GetFont();
            // Without a font of its own the item uses the one already in the DC, and then there is
            // nothing to select back.
            CFont* oldFont = font != NULL ? dc.SelectObject(font) : NULL;
            const int oldMode = dc.SetBkMode(TRANSPARENT);
            const COLORREF oldColor = dc.GetTextColor();
            const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
            const bool colored = item->Is(Item::kDarkColors | Item::kShadowColors);
            // Disabled text is etched: a light copy one pixel right and down, then the grey text
            // over it. In the other order the light copy would cover the grey one. Items with dark
            // or shadow colours keep their normal text colour when disabled.
            if (!enabled && !colored)
            {
                CRect etched(r);
                etched.OffsetRect(1, 1);
                dc.SetTextColor(pm->GetColor(20, this));
                dc.DrawText(text, -1, &etched, format);
                dc.SetTextColor(pm->GetColor(16, this));
            }
            else
                dc.SetTextColor(pm->GetColor(item->Is(Item::kDarkColors)     ? 15
                                             : item->Is(Item::kShadowColors) ? 20
                                                                             : 18,
                                             this));
            dc.DrawText(text, -1, &r, format);
            dc.SetTextColor(oldColor);
            dc.SetBkMode(oldMode);
            if (oldFont != NULL)
                dc.SelectObject(oldFont);
        }
    }
    // Borders.
    CRect border(rect);
    if (IsCaptionOrList(item) && (m_dwStyle & (kFlatGroups | kPushButtonItems)) != 0)
        border.DeflateRect(2, 0);
    const COLORREF light = pm->GetColor(20, this), shadow = pm->GetColor(16, this);
    if (group)
    {
        // A flat caption already got its bottom line in OnPaintItemBackground.
        if ((m_dwStyle & kFlatGroups) != 0)
            return;
        if (item->Is(Item::kPressed))
        {
            // A pressed caption's frame is two pixels thick and grows by one pixel up and down:
            // for 10 to 30 the outer frame spans 9 to 31 and the inner one 10 to 30.
            border.InflateRect(0, 1);
            dc.Draw3dRect(&border, shadow, light);
            border.DeflateRect(1, 1);
            dc.Draw3dRect(&border, pm->GetColor(21, this), pm->GetColor(15, this));
        }
        else
            dc.Draw3dRect(&border, light, shadow);
        return;
    }
    // In this style PaintPushButton has drawn the button, so no frame is added.
    if ((m_dwStyle & kPushButtonItems) != 0)
        return;
    const bool hot = item->Is(Item::kHover | Item::kPressed);
    // Pressed wins over selected, and selected over hovered. In tree mode a selected row outside
    // the active group is framed just while it is hot, and then raised like an unselected row.
    if (item->Is(Item::kPressed))
        dc.Draw3dRect(&border, shadow, light);
    else if (item->Is(Item::kSelected) && IsTreeMode() && item->m_pParent != m_pActiveGroup)
    {
        if (hot)
            dc.Draw3dRect(&border, light, shadow);
    }
    else if (item->Is(Item::kSelected))
        dc.Draw3dRect(&border, shadow, light);
    else if (item->Is(Item::kHover))
        dc.Draw3dRect(&border, light, shadow);
}

void CExtToolBoxWnd::OnPaintExpandGlyph(Item*, const RECT&, const RECT& glyphRect, bool expanded, CDC& dc)
{
    CExtPaintManager* pm = GetPaintManager();
    if ((m_dwStyle & kTreeGlyphBitmaps) != 0)
    {
        CExtCmdIcon& icon = expanded ? m_iconExpanded : m_iconCollapsed;
        // Loaded on first use and kept in the member. If loading leaves the icon empty, nothing is
        // drawn and the next paint tries again.
        if (icon.IsEmpty())
            pm->LoadTreeExpandGlyphBitmap(icon, expanded, false);
        if (!icon.IsEmpty())
        {
            const CSize size = icon.GetSize();
            const CPoint at(CRect(glyphRect).CenterPoint() - CPoint(size.cx / 2, size.cy / 2));
            icon.Paint(pm, dc.GetSafeHdc(), at.x, at.y, size.cx, size.cy);
        }
        return;
    }
    // The static records are shared by all tool boxes. The arguments must fit the tables: 9 by 9
    // makes their 81 entries, and 3 is the length of the colour array below.
    static CExtLocalStatic<CExtPaintManager::GlyphRec> s_plus("tool-box plus glyph"), s_minus("tool-box minus glyph");
    // The tables hold just 1 and 2, so entry 0 is a filler that keeps the indexes right.
    const COLORREF colors[3] = {0, pm->GetColor(1015, this), pm->GetColor(5, this)};
    pm->PaintGlyphCentered(dc, glyphRect, expanded ? s_minus.Get(9, 9, 3, kMinus) : s_plus.Get(9, 9, 3, kPlus), colors);
}

void CExtToolBoxWnd::OnPaintScrollButtonBackground(CDC& dc, const RECT& rect)
{
    dc.FillSolidRect(&rect, GetPaintManager()->GetColor(15, this));
}

void CExtToolBoxWnd::OnPaintScrollButton(CDC& dc, const RECT& rect, bool up, bool enabled, bool pressed)
{
    CExtPaintManager* pm = GetPaintManager();
    OnPaintScrollButtonBackground(dc, rect);
    const COLORREF light = pm->GetColor(20, this), shadow = pm->GetColor(16, this);
    // Swapping the two edge colours turns the raised frame into a sunken one; the glyph then moves
    // by one pixel to follow.
    dc.Draw3dRect(&rect, pressed ? shadow : light, pressed ? light : shadow);
    CRect glyphRect(rect);
    if (pressed)
        glyphRect.OffsetRect(1, 1);
    const CExtPaintManager::GlyphRec& glyph = *CExtPaintManager::GlyphTable[up ? kGlyphArrowUp : kGlyphArrowDown];
    if (enabled)
    {
        const COLORREF colors[2] = {0, pm->GetColor(1015, this)};
        pm->PaintGlyphCentered(dc, glyphRect, glyph, colors);
        return;
    }
    // Same etching as for disabled text: the highlight must be drawn before the grey glyph.
    CRect etched(glyphRect);
    etched.OffsetRect(1, 1);
    const COLORREF highlight[2] = {0, light}, gray[2] = {0, pm->GetColor(17, this)};
    pm->PaintGlyphCentered(dc, etched, glyph, highlight);
    pm->PaintGlyphCentered(dc, glyphRect, glyph, gray);
}
