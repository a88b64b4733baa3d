// CExtTabWnd layout: item fonts and measuring, the strip and its buttons,
// item placement, hit testing, keeping items in view and scrolling.
// Item rectangles run along the strip from the row start, unscrolled; every
// other rectangle is in client coordinates.
#include "ExtTabWnd.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "PaintManager.h"

using TAB_ITEM_INFO = CExtTabWnd::TAB_ITEM_INFO;

namespace
{
// RecalcLayout adds this in both its measuring and its placing pass; the scroll limit comes from
// the first and the rectangles from the second, so the two must stay in step.
const int kGroupGap = 20;
// Reserving room for the buttons and stepping from one button to the next must use the same gap,
// or the buttons would not fit the room kept for them.
const int kButtonGap = 2;
// The mouse code stops this timer through its own constant, kSmoothScrollTimerId, so the two
// values must stay equal.
const UINT_PTR kSmoothScrollTimer = 1;

// Size of a rectangle along the strip: its width on a horizontal strip, its height on a vertical
// one.
int Along(const CRect& rc, bool horizontal)
{
    return horizontal ? rc.Width() : rc.Height();
}

// Thickness of a size, measured at right angles to the strip.
int Across(const SIZE& size, bool horizontal)
{
    return horizontal ? size.cy : size.cx;
}

int Length(const SIZE& size, bool horizontal)
{
    return horizontal ? size.cx : size.cy;
}

// DT_CALCRECT makes DrawText measure without drawing. No DT_NOPREFIX is given, so a single
// ampersand counts as a mnemonic prefix and adds no width. The old font goes back into the DC
// because the caller may destroy this one straight afterwards.
CSize TextExtent(CDC& dc, CFont& font, LPCTSTR text)
{
    CFont* old = dc.SelectObject(&font);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(old);
    return rc.Size();
}
} // namespace

// ---------------------------------------------------------------------------
// Fonts and measuring

void CExtTabWnd::CreateItemFont(CFont& out, bool selected, int orientation)
{
    // CreateFontIndirect attaches a new handle and expects the object to be empty, so a font left
    // from an earlier call has to go first.
    out.DeleteObject();
    LOGFONT lf = {};
    // A font supplied by OnQueryItemFont wins over everything below: neither the selected state
    // nor the orientation changes it. Only its LOGFONT is taken, so out owns a separate font and
    // the queried handle is left as it was.
    if (HFONT queried = OnQueryItemFont())
    {
        ::GetObject(queried, sizeof(lf), &lf);
        out.CreateFontIndirect(&lf);
        return;
    }
    // A negative orientation stands for the strip's current one.
    if (orientation < 0)
        orientation = GetOrientation();
    bool bold = selected && IsBoldSelection();
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CFont* font = NULL;
    if (orientation <= 1)
        font = bold ? &pm->m_fontNormalBold : &pm->m_fontNormal;
    else if (GetTabWndStyle() & __ETWS_INVERT_VERT_FONT)
        font = bold ? &pm->m_fontNormalBoldVertBottom : &pm->m_fontNormalVertBottom;
    else
        font = bold ? &pm->m_fontNormalBoldVertTop : &pm->m_fontNormalVertTop;
    // The painter's font is copied, not shared, so the caller can delete out without touching the
    // painter's own.
    font->GetLogFont(&lf);
    out.CreateFontIndirect(&lf);
}

// Keeps the item fonts for the length of one layout pass: a strip of many
// items would otherwise make two fonts for every item it measures.
class CExtTabLayoutFontPass
{
public:
    // A counter rather than a flag, so passes can nest: going from 2 to 1 keeps the fonts, and
    // only the step from 1 to 0 deletes them. The next pass then builds its fonts anew and picks
    // up a changed font or style.
    explicit CExtTabLayoutFontPass(CExtTabWnd& tab) : m_tab(tab) { ++m_tab.m_nLayoutFontPass; }
    ~CExtTabLayoutFontPass()
    {
        if (--m_tab.m_nLayoutFontPass == 0)
        {
            m_tab.m_fontLayout[0].DeleteObject();
            m_tab.m_fontLayout[1].DeleteObject();
        }
    }

private:
    CExtTabWnd& m_tab;
};

// Returns NULL outside a layout pass, which tells ItemTextExtent to make a font of its own. Within
// a pass each of the two fonts is created on first use, slot 1 for selected items and slot 0 for
// the others. The tab keeps ownership, and the pointer is good only until the outermost pass ends.
CFont* CExtTabWnd::GetLayoutItemFont(bool selected)
{
    if (m_nLayoutFontPass <= 0)
        return NULL;
    CFont& font = m_fontLayout[selected ? 1 : 0];
    if (font.m_hObject == NULL)
        CreateItemFont(font, selected);
    return &font;
}

namespace
{
// Uses the pass's cached font when there is one; otherwise a local font is built for this single
// measurement and destroyed on return.
CSize ItemTextExtent(CExtTabWnd& tab, CDC& dc, bool selected, LPCTSTR text)
{
    if (CFont* cached = tab.GetLayoutItemFont(selected))
        return TextExtent(dc, *cached, text);
    CFont font;
    tab.CreateItemFont(font, selected);
    return TextExtent(dc, font, text);
}
} // namespace

// Works out the item's natural size and leaves it in m_size, with the parts in m_sizeText and
// m_sizeIcon. RecalcLayout reads m_size when it places items and m_sizeText when it collapses
// groups, so an item has to be measured before either step.
void TAB_ITEM_INFO::Measure(SIZE& out, CDC* dc)
{
    CExtTabWnd& tab = *m_pWndTab;
    std::unique_ptr<CClientDC> windowDC;
    // Without a DC from the caller, one is opened on the tab window and released when the pointer
    // goes out of scope.
    if (dc == NULL)
    {
        windowDC.reset(new CClientDC(&tab));
        dc = windowDC.get();
    }
    LPCTSTR text = GetText();
    m_sizeText = ItemTextExtent(tab, *dc, IsSelected(), text);
    // Stable sizing measures the opposite selection state as well and keeps the larger value of
    // each dimension. With a normal text of 50 and a bold one of 56, the item gets 56 in both
    // states, so selecting it does not shift its neighbours.
    if (tab.IsStableItemSize())
    {
        CSize size = ItemTextExtent(tab, *dc, !IsSelected(), text);
        m_sizeText.cx = std::max(m_sizeText.cx, size.cx);
        m_sizeText.cy = std::max(m_sizeText.cy, size.cy);
    }
    m_sizeIcon = GetIconSize();
    CSize close(0, 0);
    tab.MeasureItemCloseButton(close, this);
    bool hasClose = close.cx > 0 && close.cy > 0;
    CSize size;
    if (tab.IsHorizontal())
    {
        // Example: text 50x13 with a 16x16 icon gives 50 + 16 + 6 + 4 = 76 by 16 + 4 = 20. A close
        // button 14 wide adds 17, making 93. Without icon or close button the same text gives 50 +
        // 3 + 4 = 57.
        size.cx = m_sizeText.cx + m_sizeIcon.cx + (m_sizeIcon.cx > 0 ? 6 : 3) + 4;
        size.cy = std::max(m_sizeText.cy, m_sizeIcon.cy) + 4;
        if (hasClose)
        {
            size.cx += close.cx + 3;
            size.cy = std::max(size.cy, close.cy);
        }
        // Lower limits for an item with little or no text: an empty one would come to 7 pixels and
        // is raised to 24.
        size.cx = std::max(size.cx, 24L);
        size.cy = std::max(size.cy, 20L);
    }
    else
    {
        // m_sizeText keeps the text's own axes, so its cx runs along the vertical strip and feeds
        // the item's height. Text 50x13 becomes 60x15, and with a 16x16 icon the item is max(16,
        // 15) + 4 = 20 wide and 60 + 4 + 16 + 6 = 86 high. The padding is stored too, so code that
        // subtracts m_sizeText.cx takes it off again.
        m_sizeText.cx += 10;
        m_sizeText.cy += 2;
        size.cx = std::max(m_sizeIcon.cx, m_sizeText.cy) + 4;
        size.cy = m_sizeText.cx + 4 + m_sizeIcon.cy + (m_sizeIcon.cy > 0 ? 6 : 3);
        if (hasClose)
        {
            size.cy += close.cy + 3;
            size.cx = std::max(size.cx, close.cx);
        }
        size.cx = std::max(size.cx, 20L);
        size.cy = std::max(size.cy, 24L);
    }
    // Comes after the minimum sizes, so the adjustment has the last word and is not raised to them
    // again.
    tab.AdjustItemSize(this, *dc, size);
    m_size = size;
    out = size;
}

void CExtTabWnd::AdjustItemSize(TAB_ITEM_INFO* item, CDC& dc, SIZE& size)
{
    g_PaintManagerHolder.GetPaintManager()->AdjustTabItemSize(this, item, dc, size);
}

void CExtTabWnd::GetItemAreaMargins(int& leading, int& trailing, int& edge)
{
    g_PaintManagerHolder.GetPaintManager()->GetTabStripMargins(this, leading, trailing, edge);
    // A grouped strip lies directly on its edge of the layout rectangle, whatever edge margin the
    // painter returned.
    if (GetTabWndStyle() & __ETWS_GROUPED)
        edge = 0;
}

// A size of 0x0 means the item has no close button, and callers test for that. Measure and
// PlaceItemCloseButton both come here, so the room kept in the item matches the rectangle placed
// in it.
void CExtTabWnd::MeasureItemCloseButton(CSize& out, TAB_ITEM_INFO* item)
{
    out = CSize(0, 0);
    CExtCmdIcon* icon = GetItemCloseButtonIcon(item);
    if (icon == NULL || icon->IsEmpty())
        return;
    const CSize size = icon->GetSize();
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    out.cx = pm != NULL ? pm->ScaleByDpi(size.cx, 0) : size.cx;
    out.cy = pm != NULL ? pm->ScaleByDpi(size.cy, 1) : size.cy;
}

// ---------------------------------------------------------------------------
// Strip buttons

void CExtTabWnd::GetStripButtonSize(CSize& out)
{
    // Three quarters of the smaller small-caption button dimension plus 1, and at least 12. A
    // metric of 20 in both directions gives 15 + 1 = 16.
    int side =
        std::min(::MulDiv(::GetSystemMetrics(SM_CYSMSIZE), 3, 4), ::MulDiv(::GetSystemMetrics(SM_CXSMSIZE), 3, 4)) + 1;
    side = std::max(side, 12);
    out = CSize(side, side);
}

// Length to keep free at the far end of the strip. It goes by styles alone and does not ask
// whether the items overflow, because the strip length, and with it the scroll limit, depends on
// this result. Space for the arrows is therefore kept even when LayoutStripButtons later hides
// them.
int CExtTabWnd::CalcStripButtonsExtent(int size, int gap)
{
    DWORD style = GetTabWndStyle();
    int count = 0;
    count += (style & __ETWS_SHOW_BTN_CLOSE) ? 1 : 0;
    count += (style & __ETWS_SHOW_BTN_HELP) ? 1 : 0;
    count += (style & __ETWS_SHOW_BTN_TAB_LIST) ? 1 : 0;
    // Equal-width and multi-row strips reserve nothing for scroll buttons. On the others the two
    // arrows always count, and home and end only with their styles.
    if ((style & __ETWS_EQUAL_WIDTHS) == 0 && !IsMultiRow())
    {
        count += (style & __ETWS_SHOW_BTN_SCROLL_HOME) ? 1 : 0;
        count += 2;
        count += (style & __ETWS_SHOW_BTN_SCROLL_END) ? 1 : 0;
    }
    // One gap goes with each button and one more closes the row: three buttons of 16 with a gap of
    // 2 need 3 * 18 + 2 = 56. With no buttons not even a gap is kept.
    return count == 0 ? 0 : count * (size + gap) + gap;
}

// Fills the button rectangles from the far end inwards. On entry last is the outermost place, and
// each placed button moves it back by size plus gap. The order of the calls is therefore the
// reverse of what is seen: home, previous, next, end, help, tab list, close.
void CExtTabWnd::LayoutStripButtons(CRect& last, int size, int gap)
{
    // A button that is not placed below keeps an empty rectangle, which ItemHitTest skips; without
    // the reset a button from the previous layout could still be hit.
    for (CRect* rc :
         {&m_rcBtnPrev, &m_rcBtnNext, &m_rcBtnHome, &m_rcBtnEnd, &m_rcBtnHelp, &m_rcBtnClose, &m_rcBtnTabList})
        rc->SetRectEmpty();
    bool horizontal = IsHorizontal();
    auto place = [&](CRect& target)
    {
        target = last;
        if (horizontal)
            last.OffsetRect(-(size + gap), 0);
        else
            last.OffsetRect(0, -(size + gap));
    };
    DWORD style = GetTabWndStyle();
    if (style & __ETWS_SHOW_BTN_CLOSE)
        place(m_rcBtnClose);
    if (style & __ETWS_SHOW_BTN_TAB_LIST)
        place(m_rcBtnTabList);
    if (style & __ETWS_SHOW_BTN_HELP)
        place(m_rcBtnHelp);
    // The enabled bits describe the current scroll position, not a setting. They are cleared
    // before the early returns so that none survives from an earlier layout.
    m_dwTabWndStyle &= ~(__ETWS_ENABLED_BTN_UP | __ETWS_ENABLED_BTN_DOWN | __ETWS_ENABLED_BTN_SCROLL_HOME |
                         __ETWS_ENABLED_BTN_SCROLL_END);
    if (style & __ETWS_EQUAL_WIDTHS)
        return;
    bool multiRow = IsMultiRow();
    // With nothing to scroll, the arrows go away under the auto-hide style and on multi-row
    // strips; otherwise they are placed but stay disabled.
    if (!IsScrollable() && ((style & __ETWS_AUTOHIDE_SCROLL) || multiRow))
        return;
    if ((style & __ETWS_SHOW_BTN_SCROLL_END) && !multiRow)
        place(m_rcBtnEnd);
    place(m_rcBtnNext);
    place(m_rcBtnPrev);
    if ((style & __ETWS_SHOW_BTN_SCROLL_HOME) && !multiRow)
        place(m_rcBtnHome);
    // Scrolling back needs a position above 0 and scrolling on needs one below the limit. At
    // position 0 of 120, only the forward arrow and the end button are enabled.
    if (IsScrollable() && m_nScrollPos > 0)
        m_dwTabWndStyle |= __ETWS_ENABLED_BTN_UP | __ETWS_ENABLED_BTN_SCROLL_HOME;
    if (IsScrollable() && m_nScrollPos < m_nScrollMaxPos)
        m_dwTabWndStyle |= __ETWS_ENABLED_BTN_DOWN | __ETWS_ENABLED_BTN_SCROLL_END;
}

// The pointer leads into the window's own members, so it follows later layouts. A button that is
// not shown gives an empty rectangle, and a code that is no strip button gives NULL; callers have
// to expect both.
const CRect* CExtTabWnd::GetButtonRect(int hitCode) const
{
    switch (hitCode)
    {
    case __ETWH_BUTTON_LEFTUP:
        return &m_rcBtnPrev;
    case __ETWH_BUTTON_RIGHTDOWN:
        return &m_rcBtnNext;
    case __ETWH_BUTTON_HELP:
        return &m_rcBtnHelp;
    case __ETWH_BUTTON_CLOSE:
        return &m_rcBtnClose;
    case __ETWH_BUTTON_TAB_LIST:
        return &m_rcBtnTabList;
    case __ETWH_BUTTON_SCROLL_HOME:
        return &m_rcBtnHome;
    case __ETWH_BUTTON_SCROLL_END:
        return &m_rcBtnEnd;
    default:
        return NULL;
    }
}

// ---------------------------------------------------------------------------
// Layout

void CExtTabWnd::GetLayoutRect(CRect& out)
{
    // A non-empty override takes the place of the client area, so a layout can be worked out for a
    // rectangle the window does not occupy yet.
    if (!m_rcLayoutOverride.IsRectEmpty())
        out = m_rcLayoutOverride;
    else
        GetClientRect(&out);
}

// Runs a trial layout for the given rectangle. The run overwrites the strip, item and button
// rectangles with trial values, so the layout is marked dirty again at the end and the next
// RecalcLayout goes back to the real client area.
void CExtTabWnd::CalcLayoutForRect(CRect& out, const RECT& in)
{
    m_rcLayoutOverride = in;
    // Without this, RecalcLayout would return at once and the old strip would be reported.
    m_bLayoutDirty = true;
    RecalcLayout();
    m_rcLayoutOverride.SetRectEmpty();
    if (m_rcStrip.IsRectEmpty())
        GetWindowRect(&out);
    else
        out = m_rcStrip;
    m_bLayoutDirty = true;
}

// Measures the items, cuts the strip out of the layout rectangle, settles the scroll range, then
// places buttons and items. It does nothing while the layout is clean, so a change that affects
// sizes must set m_bLayoutDirty first. The result is true also when there was nothing to do; false
// means the number of items placed differs from the visible count.
bool CExtTabWnd::RecalcLayout()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || !m_bLayoutDirty)
        return true;
    // Cleared before the work begins, so a nested call made during layout returns immediately
    // instead of recursing.
    m_bLayoutDirty = false;
    // Emptied before the size check below, so a window with no area ends up with no strip to hit
    // and no visible range.
    m_rcStrip.SetRectEmpty();
    m_rcRemainder.SetRectEmpty();
    m_nFirstVisibleIndex = m_nLastVisibleIndex = -1;
    CRect layout;
    GetLayoutRect(layout);
    if (layout.IsRectEmpty() || layout.Width() <= 0 || layout.Height() <= 0)
        return true;
    bool horizontal = IsHorizontal();
    DWORD style = GetTabWndStyle();
    bool grouped = (style & __ETWS_GROUPED) != 0;
    // Grouping overrides equal widths: items in groups keep their own lengths.
    bool fit = (style & __ETWS_EQUAL_WIDTHS) != 0 && !grouped;
    CClientDC dc(this);
    // Opened before the branch to RecalcLayoutRows, so that path measures with the cached fonts as
    // well.
    CExtTabLayoutFontPass fonts(*this);
    if (IsMultiRow() && !grouped)
        return RecalcLayoutRows(layout, dc);

    // Measure: extent along the strip and the largest thickness.
    int extent = grouped ? 10 : 0;
    int thickness = 0;
    bool firstPlaced = true;
    int count = GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        TAB_ITEM_INFO* item = ItemForLayout(i);
        if (item == NULL)
            continue;
        CSize size;
        // Ungrouped items, and grouped ones with the expand style, each keep their full measured
        // length.
        if (!grouped || (style & __ETWS_GROUPED_EXPAND_ITEMS))
        {
            item->Measure(size, &dc);
            extent += Length(size, horizontal);
            if (grouped && item->IsGroupStart() && !firstPlaced)
                extent += kGroupGap;
            thickness = std::max(thickness, Across(size, horizontal));
            firstPlaced = false;
            continue;
        }
        // Collapsed groups: only the current member shows its full length.
        int last = i;
        // The group reaches up to the item before the next group start; hidden members are inside
        // the range but are not measured.
        while (last + 1 < count && !m_arrItems[last + 1]->IsGroupStart())
            ++last;
        // All visible members share two lengths: the longest full length, and the longest length
        // left without text. Members of 76 and 96 with texts of 50 and 70 and icons leave 76 - 50
        // - 3 = 23 and 96 - 70 - 3 = 23, so the group takes 23 + 96 = 119.
        int full = 0, collapsed = 0, members = 0;
        for (int k = i; k <= last; ++k)
        {
            TAB_ITEM_INFO* member = m_arrItems[k];
            if (!member->IsVisible())
                continue;
            member->Measure(size, &dc);
            int length = Length(size, horizontal);
            full = std::max(full, length);
            // The text runs along the strip whichever side it stands on.
            int textLength = member->m_sizeText.cx;
            int iconGap = member->GetIconSize().cx > 0 ? 3 : 0;
            collapsed = std::max(collapsed, length - textLength - iconGap);
            thickness = std::max(thickness, Across(size, horizontal));
            ++members;
        }
        if (!firstPlaced)
            extent += kGroupGap;
        extent += (members - 1) * collapsed + full;
        // Overwrites the measured lengths, which the placing pass reads back from m_size. The
        // total added above fits these lengths only if exactly one visible member is the group's
        // current one.
        for (int k = i; k <= last; ++k)
        {
            TAB_ITEM_INFO* member = m_arrItems[k];
            if (horizontal)
                member->m_size.cx = member->IsGroupCurrent() ? full : collapsed;
            else
                member->m_size.cy = member->IsGroupCurrent() ? full : collapsed;
        }
        firstPlaced = false;
        // The whole group is done, so the outer loop goes on with the item after it.
        i = last;
    }
    m_nItemsExtent = extent;

    // The strip along its edge, minus the leading margin and the buttons.
    int leading = 0, trailing = 0, edge = 0;
    GetItemAreaMargins(leading, trailing, edge);
    CSize button;
    GetStripButtonSize(button);
    // Everything kept free at the far end: the strip buttons with their gaps, then the trailing
    // margin.
    int reserve = CalcStripButtonsExtent(horizontal ? button.cx : button.cy, kButtonGap) + trailing;
    int band = std::max(thickness, 20);
    CRect strip = layout;
    // The strip hugs the edge named by the orientation and is clipped to the layout rectangle;
    // what is left becomes m_rcRemainder. For orientation 0 with a layout from 0 to 300, an edge
    // margin of 2 and a band of 20, the strip runs from 2 to 22 and the remainder from 22 to 300.
    switch (GetOrientation())
    {
    case 0:
        strip.top = layout.top + edge;
        strip.bottom = std::min(strip.top + band, layout.bottom);
        if (strip.bottom < layout.bottom)
            m_rcRemainder.SetRect(layout.left, strip.bottom, layout.right, layout.bottom);
        break;
    case 1:
        strip.bottom = layout.bottom - edge;
        strip.top = std::max(layout.top, strip.bottom - band);
        if (strip.top > layout.top)
            m_rcRemainder.SetRect(layout.left, layout.top, layout.right, strip.top);
        break;
    case 2:
        strip.left = layout.left + edge;
        strip.right = std::min(strip.left + band, layout.right);
        if (strip.right < layout.right)
            m_rcRemainder.SetRect(strip.right, layout.top, layout.right, layout.bottom);
        break;
    default:
        strip.right = layout.right - edge;
        strip.left = std::max(layout.left, strip.right - band);
        if (strip.left > layout.left)
            m_rcRemainder.SetRect(layout.left, layout.top, strip.left, layout.bottom);
        break;
    }
    // Shortened only now, so the remainder set above still spans the full length of the layout
    // rectangle.
    if (horizontal)
    {
        strip.left += leading;
        strip.right -= reserve;
    }
    else
    {
        strip.top += leading;
        strip.bottom -= reserve;
    }
    m_rcStrip = strip;
    int stripLength = Along(strip, horizontal);
    // Items of 500 in a strip of 380 give a limit of 120. The position is clamped too, since a
    // strip that has grown or lost items may be scrolled past its new limit.
    m_nScrollMaxPos = std::max(0, extent - stripLength);
    m_nScrollPos = std::min(m_nScrollPos, m_nScrollMaxPos);

    int visible = ItemGetVisibleCount();
    int equal = -1;
    // A value of -1 leaves each item its measured length. Items are evened out only when they
    // overflow or when the full-width style asks for it. A strip of 380 with 5 visible items gives
    // 76 each; with 20 items the share of 19 is raised to 24.
    if (fit && visible > 0 && (extent > stripLength || (style & __ETWS_FULL_WIDTH)))
        equal = std::max(24, stripLength / visible);

    // Must follow the scroll clamp, because LayoutStripButtons enables the scroll buttons from
    // m_nScrollPos and m_nScrollMaxPos.
    PlaceStripButtons(layout, strip, button, trailing);

    // Place the items.
    m_bTextTruncated = false;
    int position = 0, placed = 0;
    firstPlaced = true;
    int start = horizontal ? strip.left : strip.top;
    for (int i = 0; i < count; ++i)
    {
        TAB_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible())
            continue;
        // Flag 0x1 marks an item given less than its measured length, and m_bTextTruncated records
        // that there is at least one such item. Both are reset on each layout.
        item->m_nLayoutFlags &= ~0x1;
        CSize size = item->m_size;
        int length = Length(size, horizontal);
        if (equal >= 0)
        {
            if (length > equal)
            {
                item->m_nLayoutFlags |= 0x1;
                m_bTextTruncated = true;
            }
            length = equal;
        }
        if (grouped && item->IsGroupStart() && !firstPlaced)
            position += kGroupGap;
        firstPlaced = false;
        // Along the strip the rectangle starts at 0 and ignores scrolling; across it, it already
        // holds client coordinates.
        CRect rc = horizontal ? CRect(position, strip.top, position + length, strip.top + size.cy)
                              : CRect(strip.left, position, strip.left + size.cx, position + length);
        item->SetItemRect(rc);
        position += length;
        ++placed;
        // The close button is kept in client coordinates with the present scroll position built
        // in, so a change of m_nScrollPos calls for a new layout.
        CRect client = rc;
        if (horizontal)
            client.OffsetRect(start - m_nScrollPos, 0);
        else
            client.OffsetRect(0, start - m_nScrollPos);
        PlaceItemCloseButton(item, client);
        int nearEdge = (horizontal ? client.left : client.top) - start;
        int farEdge = (horizontal ? client.right : client.bottom) - start;
        // The first item whose far edge reaches the strip's start opens the visible range, and the
        // last one starting no more than 8 pixels past the end closes it. With a scroll position
        // of 100, an item from 0 to 90 ends at -10 and is left out, while one from 90 to 180 ends
        // at 80 and opens the range.
        if (m_nFirstVisibleIndex < 0 && farEdge >= 0)
            m_nFirstVisibleIndex = i;
        if (nearEdge <= stripLength + 8)
            m_nLastVisibleIndex = i;
    }
    if (placed != visible)
        return false;
    // Either both indexes are valid and in order, or both are -1; hit testing relies on this.
    if (m_nFirstVisibleIndex < 0 || m_nLastVisibleIndex < 0)
        m_nFirstVisibleIndex = m_nLastVisibleIndex = -1;
    else if (m_nLastVisibleIndex < m_nFirstVisibleIndex)
        m_nLastVisibleIndex = m_nFirstVisibleIndex;
    return true;
}

// Places the outermost button 2 pixels inside the trailing margin, centred across the strip, and
// lets LayoutStripButtons work inwards. It measures from the layout rectangle because the strip
// has already been cut short: with a right edge of 400, a trailing margin of 4 and a button of 16,
// the button covers 378 to 394 and the strip ends at 376.
void CExtTabWnd::PlaceStripButtons(const CRect& layout, const CRect& strip, const CSize& button, int trailing)
{
    const bool horizontal = IsHorizontal();
    CRect buttonRect(CPoint(0, 0), button);
    if (horizontal)
        buttonRect.OffsetRect(layout.right - trailing - button.cx - 2, strip.top + (strip.Height() - button.cy) / 2);
    else
        buttonRect.OffsetRect(strip.left + (strip.Width() - button.cx) / 2, layout.bottom - trailing - button.cy - 2);
    LayoutStripButtons(buttonRect, horizontal ? button.cx : button.cy, kButtonGap);
}

// Puts the button 3 pixels from the item's far end, the same 3 that Measure added. For an item
// ending at 193 and a button 14 wide that is 176 to 190.
void CExtTabWnd::PlaceItemCloseButton(TAB_ITEM_INFO* item, const CRect& client)
{
    CSize close(0, 0);
    MeasureItemCloseButton(close, item);
    if (close.cx <= 0 || close.cy <= 0)
    {
        // An empty rectangle contains no point, so an item without a close button can never be
        // pressed on one.
        item->SetCloseButtonRect(CRect(0, 0, 0, 0));
        return;
    }
    CRect closeRect(CPoint(0, 0), close);
    if (IsHorizontal())
        closeRect.OffsetRect(client.right - close.cx - 3, client.top + (client.Height() - close.cy) / 2);
    else
        closeRect.OffsetRect(client.left + (client.Width() - close.cx) / 2, client.bottom - close.cy - 3);
    item->SetCloseButtonRect(closeRect);
}

// Several rows: items wrap instead of scrolling, and the strip grows across
// from the layout rectangle's top (or left) edge whatever the orientation.
CExtTabWnd::TAB_ITEM_INFO* CExtTabWnd::ItemForLayout(int index)
{
    TAB_ITEM_INFO* item = m_arrItems[index];
    // Cleared for hidden items as well, so that no row end from an earlier layout is left behind.
    // NULL then tells the measuring loops to skip the item.
    item->SetRowEnd(false);
    return item->IsVisible() ? item : NULL;
}

// The multi-row counterpart of the passes in RecalcLayout, which has already reset the strip, the
// remainder and the visible range and holds the font pass open. The first loop decides the rows
// and marks their ends; the second places items by those marks.
bool CExtTabWnd::RecalcLayoutRows(const CRect& layout, CDC& dc)
{
    const bool horizontal = IsHorizontal();
    int leading = 0, trailing = 0, edge = 0;
    GetItemAreaMargins(leading, trailing, edge);
    CSize button;
    GetStripButtonSize(button);
    const int reserve = CalcStripButtonsExtent(horizontal ? button.cx : button.cy, kButtonGap) + trailing;
    // Rows wrap at the strip's own length, so no item runs under the buttons
    // or past the trailing margin where the paint clip would cut it.
    const int rowLimit = Along(layout, horizontal) - leading - reserve;
    const int rowGap = GetRowGap();
    m_nItemsExtent = 0;
    // Rows show everything by wrapping, so a scroll position left from single-row use must not
    // shift them.
    m_nScrollPos = m_nScrollMaxPos = 0;

    // Break into rows; each row is as thick as its thickest item.
    std::vector<int> rowThickness;
    int across = edge;
    int rowLength = 0;
    TAB_ITEM_INFO* previous = NULL;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        TAB_ITEM_INFO* item = ItemForLayout(i);
        if (item == NULL)
            continue;
        CSize size;
        item->Measure(size, &dc);
        const int length = Length(size, horizontal);
        // The strip grows by each finished row, or by the item that wraps
        // when that one is thicker; the rows themselves keep their own.
        if (previous != NULL && rowLength + length > rowLimit)
        {
            // The mark goes on the last item of the finished row, which is where the placing loop
            // starts a new one. With a limit of 200 and lengths of 90, 80 and 60, the third would
            // reach 230, so the second item ends the row. An item longer than the limit still gets
            // a row to itself.
            previous->SetRowEnd(true);
            // After a row 20 thick, a wrapping item 24 thick and a row gap of 2 add 26 to the
            // strip.
            across += std::max(rowThickness.back(), Across(size, horizontal)) + rowGap;
            rowLength = 0;
        }
        if (rowLength == 0)
            rowThickness.push_back(0);
        rowLength += length;
        rowThickness.back() = std::max(rowThickness.back(), Across(size, horizontal));
        previous = item;
    }
    // The last row has no item wrapping after it, so its thickness is added here, without a gap.
    if (!rowThickness.empty())
        across += rowThickness.back();

    CRect strip = layout;
    if (horizontal)
    {
        // Rows that do not fit are clipped at the layout rectangle, and then no remainder is left
        // over.
        strip.bottom = std::min(layout.top + across, layout.bottom);
        if (strip.bottom < layout.bottom)
            m_rcRemainder.SetRect(layout.left, strip.bottom, layout.right, layout.bottom);
        strip.left += leading;
        strip.right -= reserve;
    }
    else
    {
        strip.right = std::min(layout.left + across, layout.right);
        if (strip.right < layout.right)
            m_rcRemainder.SetRect(strip.right, layout.top, layout.right, layout.bottom);
        strip.top += leading;
        strip.bottom -= reserve;
    }
    m_rcStrip = strip;
    PlaceStripButtons(layout, strip, button, trailing);

    m_bTextTruncated = false;
    const int start = horizontal ? strip.left : strip.top;
    int rowStart = (horizontal ? layout.top : layout.left) + edge;
    size_t row = 0;
    int position = 0;
    for (int i = 0; i < count; ++i)
    {
        TAB_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible())
            continue;
        // Rows keep every item at its measured length, so truncation marks from an equal-width
        // layout are only removed here, never set.
        item->m_nLayoutFlags &= ~0x1;
        const CSize size = item->m_size;
        const int length = Length(size, horizontal);
        CRect rc = horizontal ? CRect(position, rowStart, position + length, rowStart + size.cy)
                              : CRect(rowStart, position, rowStart + size.cx, position + length);
        item->SetItemRect(rc);
        CRect client = rc;
        if (horizontal)
            client.OffsetRect(start, 0);
        else
            client.OffsetRect(0, start);
        PlaceItemCloseButton(item, client);
        // Nothing is scrolled out of sight, so the range simply runs from the first visible item
        // to the last.
        if (m_nFirstVisibleIndex < 0)
            m_nFirstVisibleIndex = i;
        m_nLastVisibleIndex = i;
        position += length;
        if (item->IsRowEnd())
        {
            // One thickness was stored per row and the last row carries no end mark, so the index
            // stays inside the vector.
            rowStart += rowThickness[row++] + rowGap;
            position = 0;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Hit testing, keeping in view, scrolling

int CExtTabWnd::ItemHitTest(const POINT& clientPoint)
{
    // Works on the rectangles of the last layout and does not run a new one. Callers take a result
    // of zero or more as an item index and a negative one as an area code.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return __ETWH_NOWHERE;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty() || !client.PtInRect(clientPoint))
        return __ETWH_NOWHERE;
    struct
    {
        // Held by reference, so nothing is copied. The list is searched in order and before the
        // strip, so a button wins wherever it overlaps the items.
        const CRect& rc;
        int code;
    } const areas[] = {
        {m_rcRemainder, __ETWH_BORDER_AREA},    {m_rcBtnPrev, __ETWH_BUTTON_LEFTUP},
        {m_rcBtnNext, __ETWH_BUTTON_RIGHTDOWN}, {m_rcBtnHome, __ETWH_BUTTON_SCROLL_HOME},
        {m_rcBtnEnd, __ETWH_BUTTON_SCROLL_END}, {m_rcBtnHelp, __ETWH_BUTTON_HELP},
        {m_rcBtnClose, __ETWH_BUTTON_CLOSE},    {m_rcBtnTabList, __ETWH_BUTTON_TAB_LIST},
    };
    for (const auto& area : areas)
    {
        if (!area.rc.IsRectEmpty() && area.rc.PtInRect(clientPoint))
            return area.code;
    }
    if (m_rcStrip.IsRectEmpty() || !m_rcStrip.PtInRect(clientPoint))
        return __ETWH_NOWHERE;
    int count = GetItemCount();
    // The indexes date from the last layout; if items have been removed since, they could point
    // past the end of m_arrItems.
    if (ItemGetVisibleCount() == 0 || m_nFirstVisibleIndex < 0 || m_nLastVisibleIndex < m_nFirstVisibleIndex ||
        m_nFirstVisibleIndex >= count || m_nLastVisibleIndex >= count)
        return __ETWH_ITEMS_AREA;
    // Converts only the coordinate along the strip into the unscrolled system of the item
    // rectangles: with the strip starting at 10 and scrolled by 100, a client x of 60 becomes 150.
    CPoint pt = clientPoint;
    if (IsHorizontal())
        pt.x += m_nScrollPos - m_rcStrip.left;
    else
        pt.y += m_nScrollPos - m_rcStrip.top;
    for (int i = m_nFirstVisibleIndex; i <= m_nLastVisibleIndex; ++i)
    {
        if (m_arrItems[i]->HitTest(pt))
            return i;
    }
    return __ETWH_ITEMS_AREA;
}

// Scrolls just far enough to show the item. A missing or hidden item, or a strip that cannot
// scroll, gives false, but the window is updated in that case too.
bool CExtTabWnd::EnsureVisible(int index, bool update)
{
    // Rectangles and the scroll limit must be current before they are read.
    RecalcLayout();
    TAB_ITEM_INFO* item = ItemGet(index);
    if (item == NULL || !IsScrollable() || !item->IsVisible())
    {
        UpdateTabWnd(update);
        return false;
    }
    bool horizontal = IsHorizontal();
    const CRect& rc = item->GetItemRect();
    int nearEdge = (horizontal ? rc.left : rc.top) - m_nScrollPos;
    int farEdge = (horizontal ? rc.right : rc.bottom) - m_nScrollPos;
    int length = Along(m_rcStrip, horizontal);
    // An overhang of up to 6 pixels is tolerated. With a strip of 200 at position 0, an item from
    // 180 to 260 moves the position to 54 and then, if the limit allows, to 60, which puts its far
    // edge exactly at the strip's end.
    if (farEdge > length + 6)
    {
        m_nScrollPos += farEdge - length - 6;
        m_nScrollPos += std::min(6, m_nScrollMaxPos - m_nScrollPos);
    }
    // Brings the near edge to the start and shows up to 6 pixels before it. From position 100, an
    // item starting at 70 gives 64; one starting at 4 gives 0, since the margin never takes the
    // position below zero.
    if (nearEdge < 0)
    {
        int p = m_nScrollPos + nearEdge;
        m_nScrollPos = p - std::min(p, 6);
    }
    m_nScrollPos = std::min(m_nScrollPos, m_nScrollMaxPos);
    UpdateTabWnd(update);
    return true;
}

// A negative delta moves towards the first item. With smooth set, only the sign of delta matters:
// the call stores a distance and starts the timer, and OnSmoothScrollTimer then calls back with
// smooth off to make the actual steps.
void CExtTabWnd::ScrollBy(int delta, bool smooth)
{
    if (!IsScrollable() || m_rcStrip.IsRectEmpty() || GetItemCount() == 0 || ItemGetVisibleCount() == 0)
        return;
    bool byPage = (GetTabWndStyle() & __ETWS_SCROLL_BY_PAGE) != 0;
    int page = Along(m_rcStrip, IsHorizontal());
    if (delta < 0)
    {
        if (m_nScrollPos == 0)
            return;
        if (smooth)
        {
            // Without the by-page style the distance is everything left in that direction, so the
            // scroll runs to the end unless something stops it.
            m_nPendingScrollDistance = -(byPage ? page : m_nScrollPos);
            SetTimer(kSmoothScrollTimer, 20, NULL);
            return;
        }
        m_nScrollPos = std::max(0, m_nScrollPos + delta);
    }
    else
    {
        if (m_nScrollPos >= m_nScrollMaxPos)
            return;
        if (smooth)
        {
            m_nPendingScrollDistance = byPage ? page : m_nScrollMaxPos - m_nScrollPos;
            SetTimer(kSmoothScrollTimer, 20, NULL);
            return;
        }
        m_nScrollPos = std::min(m_nScrollMaxPos, m_nScrollPos + delta);
    }
    UpdateTabWnd(true);
}

// Moves at most 10 pixels per tick and counts the distance down: 25 is done as steps of 10, 10 and
// 5. The count falls even when ScrollBy is already at its limit, so the timer always comes to an
// end.
void CExtTabWnd::OnSmoothScrollTimer()
{
    int d = m_nPendingScrollDistance;
    if (d == 0)
    {
        KillTimer(kSmoothScrollTimer);
        return;
    }
    ScrollBy(std::max(-10, std::min(10, d)), false);
    int next = d > 0 ? d - 10 : d + 10;
    // A change of sign means the last step was a short one; the timer stops in this same tick.
    if ((d > 0 && next <= 0) || (d < 0 && next >= 0))
    {
        next = 0;
        KillTimer(kSmoothScrollTimer);
    }
    m_nPendingScrollDistance = next;
}

// ---------------------------------------------------------------------------
// The parent's bar layout

int CExtTabWnd::GetContentGap(int orientation) const
{
    int gap = 6;
    // The painter's value counts only when it returns true. Otherwise the fixed 6 is returned,
    // since gap may have been changed by the refused call.
    if (g_PaintManagerHolder.GetPaintManager()->GetTabWndFrameGap(gap, (DWORD)orientation,
                                                                  const_cast<CExtTabWnd*>(this)))
        return gap;
    return 6;
}

// Takes a band for the strip out of the rectangle the parent offers and shrinks that rectangle, so
// bars asked later share what remains.
void CExtTabWnd::OnSizeParent(AFX_SIZEPARENTPARAMS* layout)
{
    CRect offered = layout->rect;
    if (offered.IsRectEmpty())
    {
        if (layout->hDWP != NULL)
            layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, NULL, 0, 0, 0, 0,
                                            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    OnUpdateVisibility();
    // Tests the window's own style bit rather than IsWindowVisible, so a strip in a parent that is
    // still hidden takes its space as well. OnUpdateVisibility runs first so that this test sees
    // its effect.
    if ((GetStyle() & WS_VISIBLE) == 0)
        return;
    m_bLayoutDirty = true;
    // The strip is measured for the offered space before the window has been moved there.
    m_rcLayoutOverride = offered;
    RecalcLayout();
    m_rcLayoutOverride.SetRectEmpty();
    int w = m_rcStrip.Width(), h = m_rcStrip.Height();
    if (w <= 0 || h <= 0)
        return;
    int orientation = GetOrientation();
    int gap = GetContentGap(orientation);
    CWnd* parent = GetParent();
    bool rtl = parent != NULL && (parent->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    // A mirrored parent counts x from the right, so the left and right sides trade places for the
    // band.
    if (rtl && orientation >= 2)
        orientation = orientation == 2 ? 3 : 2;
    CRect band = offered;
    switch (orientation)
    {
    case 0:
        // With a strip 20 high and a gap of 6 the top band takes 26; the bottom band below takes 2
        // more.
        band.bottom = band.top + gap + h;
        layout->rect.top = band.bottom;
        layout->sizeTotal.cy += band.Height();
        break;
    case 1:
        band.top = band.bottom - (gap + h + 2);
        layout->rect.bottom = band.top;
        layout->sizeTotal.cy += band.Height();
        break;
    case 2:
        band.right = band.left + gap + w;
        layout->rect.left = band.right;
        layout->sizeTotal.cx += band.Width();
        break;
    default:
        band.left = band.right - (gap + w + 2);
        layout->rect.right = band.left;
        layout->sizeTotal.cx += band.Width();
        break;
    }
    // Without a deferred-position handle the parent is only asking for sizes: the rectangle and
    // totals are updated, but no window moves.
    if (layout->hDWP == NULL)
        return;
    AfxRepositionWindow(layout, m_hWnd, &band);
    // SWP_FRAMECHANGED makes Windows recalculate the non-client area even though the size and
    // position in this call stay the same.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateTabWnd(true);
}

// HandleMouseMessage gets each message first, and the switch sees only what it declines. It claims
// the hover timer but not the scroll timer, which is why the latter is handled here.
LRESULT CExtTabWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled = 0;
    if (HandleMouseMessage(message, wParam, lParam, handled))
        return handled;
    switch (message)
    {
    case WM_PAINT:
    {
        // Created even when the client area is empty, because constructing it validates the update
        // region; otherwise WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        if (!client.IsRectEmpty())
            PaintTabWnd(&dc, client);
        return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CRect client;
        GetClientRect(&client);
        // The DC belongs to the sender of the message, so it is only wrapped, not released.
        PaintTabWnd(CDC::FromHandle((HDC)wParam), client);
        return 1;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, since painting covers the whole client area; a
        // separate erase would flicker.
        return 1;

    case WM_TIMER:
        if (wParam == kSmoothScrollTimer)
        {
            OnSmoothScrollTimer();
            return 0;
        }
        break;
    case WM_SIZEPARENT:
        if (m_bReflectParentSizing)
        {
            OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
