// The page container's metrics, caption measuring, layout and hit testing.
// Both layouts share one code path: "along" is y in the vertical layout and
// x in the horizontal one, "across" the other axis.
#include <algorithm>

#include "ExtPageContainerWnd.h"
#include "paint/PaintGlyphs.h"

// Turns the page records into rectangles and window positions, and maps a point back to an item.
// UpdatePageContainerWnd marks the layout pending; RecalcLayout then fetches the metrics, stacks
// the visible items from offset 0, settles the scroll position or stretches the open page, shifts
// the rectangles by the scroll position and moves the page windows in one batch. Each step reads
// what the earlier ones stored, so their order matters. Hit testing relies on the rectangles of
// the last pass and computes no layout itself.
typedef CExtPageContainerWnd::PAGE_ITEM_INFO PageItem;

namespace
{

// A rectangle's near and far edges along the layout axis and across it.
struct Axis
{
    bool horizontal;
    LONG& Near(RECT& r) const { return horizontal ? r.left : r.top; }
    LONG& Far(RECT& r) const { return horizontal ? r.right : r.bottom; }
    LONG& CrossNear(RECT& r) const { return horizontal ? r.top : r.left; }
    LONG& CrossFar(RECT& r) const { return horizontal ? r.bottom : r.right; }
    LONG Along(const RECT& r) const { return horizontal ? r.right - r.left : r.bottom - r.top; }
    LONG& Along(SIZE& s) const { return horizontal ? s.cx : s.cy; }
    void Move(RECT& r, int by) const { ::OffsetRect(&r, horizontal ? by : 0, horizontal ? 0 : by); }
};

void MoveItem(const Axis& axis, PageItem& item, int by)
{
    axis.Move(item.m_rcItem, by);
    axis.Move(item.m_rcCaption, by);
    // The page rectangle of a collapsed item is left alone, because LayOutPages parks it at fixed
    // coordinates that don't follow the caption.
    if (item.IsExpanded())
        axis.Move(item.m_rcPage, by);
}

} // namespace

void CExtPageContainerWnd::UpdatePageContainerWnd(bool updateNow)
{
    // The flag is set even without a window or an immediate update, so the request is kept:
    // WindowProc finds it on a later idle message, and RecalcLayout does nothing without it.
    m_nState |= kStateLayoutPending;
    if (!updateNow || GetSafeHwnd() == NULL)
        return;
    RecalcLayout();
    Invalidate(TRUE);
    UpdateWindow();
}

void CExtPageContainerWnd::OnQueryMetrics(CDC&, RECT& margins, int insets[2], int& gap, int& stripExtent,
                                          bool horizontal)
{
    if ((m_dwStyle & kFramedPages) != 0)
    {
        ::SetRect(&margins, 6, 6, 6, 6);
        insets[0] = insets[1] = 4;
    }
    else
    {
        // A 1-pixel far margin along the axis separates consecutive items.
        ::SetRect(&margins, 0, 0, horizontal ? 1 : 0, horizontal ? 0 : 1);
        insets[0] = insets[1] = 0;
    }
    gap = 1;
    // Filling needs both bits. A filled container doesn't scroll, so it gets no strip even with
    // kScrollStrip set.
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    stripExtent = (m_dwStyle & kScrollStrip) != 0 && !fill ? 6 : 0;
}

// Adds up the caption's parts along the text and takes the largest across it. In the vertical
// layout a 60 x 13 text with a 9 x 9 button and a 16 x 16 icon gives a width of 60 + 4 + 11 + 18 +
// 4 = 97 and a height of max(13, 9, 16, 15) + 4 = 20. OnHitTest places the button and icon with
// the same paddings, so the two have to change together.
void CExtPageContainerWnd::OnMeasureItemCaption(CDC& dc, bool horizontal, PAGE_ITEM_INFO* item, PAGE_ITEM_INFO*,
                                                SIZE& caption, SIZE& text)
{
    CExtCmdIcon* icon = OnQueryItemIcon(item);
    const bool hasIcon = icon != NULL && !icon->IsEmpty();
    const CSize iconSize = hasIcon ? icon->GetSize() : CSize(0, 0);
    CSize glyph(0, 0);
    if ((m_dwStyle & kExpandButton) != 0)
        if (const CExtPaintManager::GlyphRec* g = OnQueryExpandButtonGlyph(item, item->IsExpanded()))
            glyph = g->GetSize();
    LPCTSTR label = OnQueryItemText(item);
    CSize t(0, 0);
    if (label != NULL && *label != 0)
    {
        CFont* font = OnQueryItemFont(item, false);
        const CRect r = CExtPaintManager::MeasureTextRect(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL, label,
                                                          DT_SINGLELINE);
        t = r.Size();
    }
    CSize c;
    if (!horizontal)
    {
        c.cx = t.cx + 4 + (glyph.cx > 0 ? glyph.cx + 2 : 0);
        c.cy = std::max(t.cy, glyph.cy);
        if (hasIcon)
        {
            c.cx += iconSize.cx + 2;
            c.cy = std::max(c.cy, iconSize.cy);
        }
        c.cx += 4;
        c.cy = std::max(c.cy, 15L) + 4;
    }
    else
    {
        // The text size keeps its length in cx although the caption's axes are swapped: a 60 x 13
        // text is reported as 70 x 15, and 70 goes into the caption's height.
        t = CSize(t.cx + 10, t.cy + 2);
        // The text runs along the strip: its length is the caption's height.
        c.cy = t.cx + 4 + (glyph.cy > 0 ? glyph.cy + 2 : 0);
        c.cx = std::max(t.cy, glyph.cx);
        if (hasIcon)
        {
            c.cy += iconSize.cy + 2;
            c.cx = std::max(c.cx, iconSize.cx);
        }
        c.cx = std::max(c.cx, 15L) + 4;
        c.cy += 4;
    }
    text = t;
    caption = c;
}

void CExtPageContainerWnd::RecalcLayout()
{
    if ((m_nState & kStateLayoutPending) == 0 || (m_nState & kStateLayoutRunning) != 0 || GetSafeHwnd() == NULL)
        return;
    // Pending is cleared before the work starts, so a change reported during the pass sets it
    // again and is left for a later pass. The running flag turns away nested calls, which moving
    // windows can cause through their messages.
    m_nState = (BYTE)((m_nState & ~kStateLayoutPending) | kStateLayoutRunning);
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    const Axis axis{horizontal};
    m_nScrollLimit = 0;
    if (fill)
        m_nScrollPos = 0;
    ::SetRectEmpty(&m_rcStrip);
    CRect client;
    GetClientRect(&client);
    int strip = 0;
    {
        CClientDC dc(this);
        OnQueryMetrics(dc, m_rcMargins, m_nInsets, m_nGap, strip, horizontal);
    }
    axis.CrossFar(client) -= strip;
    const int crossNear = axis.CrossNear(m_rcMargins), crossFar = axis.CrossFar(m_rcMargins);
    // Keeps crossPage at 2 or more in a very narrow window. With equal cross margins the two terms
    // cancel, so a 200 pixel window with a 6 pixel strip gives 194; LayOutPages takes the margins
    // off each rectangle later.
    if (axis.CrossFar(client) - axis.CrossNear(client) < crossFar - crossNear + 2)
        axis.CrossFar(client) = axis.CrossNear(client) + crossFar - crossNear + 2;
    const int crossPage = axis.CrossFar(client) - axis.CrossNear(client) - crossFar + crossNear;
    m_rcStrip = client;
    axis.CrossNear(m_rcStrip) = axis.CrossFar(client);
    axis.CrossFar(m_rcStrip) = axis.CrossFar(client) + strip;

    PAGE_ITEM_INFO* fillPage = NULL;
    int offset = 0;
    if (GetPageCount() == 0)
        m_nScrollPos = 0;
    else
        LayOutPages(client, crossPage, fillPage, offset);
    if (!fill)
    {
        // The offset is now the stacked length of all visible items: 500 pixels of items in a 300
        // pixel window give a limit of 200. The position is lowered to the limit when items have
        // closed or the window has grown.
        m_nScrollLimit = std::max(0, offset - (int)(axis.Far(client) - axis.Near(client)));
        m_nScrollPos = std::min(m_nScrollPos, m_nScrollLimit);
    }
    BringItemIntoView(client);
    if (fill && fillPage != NULL)
    {
        m_nScrollLimit = m_nScrollPos = 0;
        StretchFillPage(client, fillPage);
    }

    CArray<HWND, HWND> hide;
    CArray<PAGE_ITEM_INFO*, PAGE_ITEM_INFO*> place;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrPages[i];
        HWND page = item->GetSafePageHwnd();
        if (!item->IsVisible())
        {
            if (page != NULL && ::IsWindowVisible(page))
                hide.Add(page);
            continue;
        }
        // Here the rectangles become client coordinates. This must happen once per pass, on
        // freshly stacked rectangles, or the scroll position would be counted twice.
        if (m_nScrollPos != 0)
            MoveItem(axis, *item, -m_nScrollPos);
        if (page == NULL)
            continue;
        if (!item->IsExpanded())
        {
            if (::IsWindowVisible(page))
                hide.Add(page);
            continue;
        }
        CRect now;
        ::GetWindowRect(page, &now);
        ScreenToClient(&now);
        // A window already shown in the right place is left out, so an unchanged layout moves
        // nothing.
        if (!::IsWindowVisible(page) || now != CRect(item->m_rcPage))
            place.Add(item);
    }
    PlaceWindows(hide, place);
    m_nState &= ~kStateLayoutRunning;
}

// Stacks the visible items in unscrolled coordinates. With vertical framed margins of 6, a gap of
// 1, a 19 pixel caption and a preferred page height of 100, the caption spans 0 to 19, the page 20
// to 120 and the item 0 to 126. The offset grows by 101 + 19 + 6 = 126, where the next item
// starts; a collapsed item adds 19 + 6 = 25.
void CExtPageContainerWnd::LayOutPages(const CRect& client, int crossPage, PAGE_ITEM_INFO*& fillPage, int& offset)
{
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    const Axis axis{horizontal};
    RECT margins = m_rcMargins, c = client;
    const int nearAlong = axis.Near(margins), farAlong = axis.Far(margins);
    CClientDC dc(this);
    PAGE_ITEM_INFO* previous = NULL;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrPages[i];
        if (!item->IsVisible())
            continue;
        SIZE caption = item->MeasureCaption(dc, horizontal, previous);
        previous = item;
        int e = axis.Along(caption);
        // The caption takes the place of the near margin, so it can't be shorter than that margin.
        // The stored size is raised too, to agree with the rectangle.
        if (e < nearAlong)
            e = axis.Along(item->m_sizeCaption) = nearAlong;

        CRect page(item->m_rcPreferred);
        page.OffsetRect(-page.left, -page.top);
        int a = 0;
        if (item->IsExpanded())
        {
            axis.CrossFar(page) = axis.CrossNear(page) + crossPage;
            a = axis.Along(page) + m_nGap;
            axis.Move(page, m_nGap);
            axis.CrossNear(page) += axis.CrossNear(margins);
            axis.CrossFar(page) -= axis.CrossFar(margins);
        }
        CRect cap(0, 0, caption.cx, caption.cy);
        axis.Far(cap) = axis.Near(cap) + e;
        axis.CrossNear(cap) = 0;
        axis.CrossFar(cap) = crossPage;
        if (horizontal)
            cap.top += m_nInsets[1], cap.bottom -= m_nInsets[0];
        else
            cap.left += m_nInsets[0], cap.right -= m_nInsets[1];
        axis.Move(cap, offset);
        CRect whole(cap);
        axis.CrossNear(whole) = axis.CrossNear(c);
        axis.CrossFar(whole) = axis.CrossFar(c);
        axis.CrossNear(cap) += axis.CrossNear(margins);
        axis.CrossFar(cap) -= axis.CrossFar(margins);
        // A collapsed page is parked with its right and bottom edges at -1, where no client point
        // can fall, and its item ends with the caption.
        if (item->IsExpanded())
        {
            axis.Move(page, e + offset);
            axis.Far(whole) = axis.Far(page) + farAlong;
        }
        else
            page.OffsetRect(-1 - page.right, -1 - page.bottom);
        item->m_rcCaption = cap;
        item->m_rcItem = whole;
        item->m_rcPage = page;
        // If several pages are open, the last one is stretched. While kStateAnimating is set none
        // is chosen, so the open page keeps the length given by m_rcPreferred.
        if (fill && item->IsExpanded() && (m_nState & kStateAnimating) == 0)
            fillPage = item;
        offset += a + e + farAlong;
    }
}

// Scrolls just far enough to show the item. In a 300 pixel window at position 100, an item at 350
// to 500 ends 100 pixels too far, so the position becomes 200. An item at 150 to 500 doesn't fit:
// at 200 its start would be at -50, so the position drops back to 150.
void CExtPageContainerWnd::BringItemIntoView(const CRect& client)
{
    PAGE_ITEM_INFO* item = m_pItemToView;
    // The request is spent even if it can't be met. PageFind compares pointers without reading
    // through them, so an item no longer in the list is dropped before IsVisible would touch it.
    m_pItemToView = NULL;
    if (item == NULL || PageFind(item) < 0 || !item->IsVisible())
        return;
    const Axis axis{(m_dwStyle & kHorizontal) != 0};
    RECT r = item->m_rcItem, c = client;
    const int farEdge = axis.Far(r) - m_nScrollPos;
    if (farEdge > axis.Far(c))
        m_nScrollPos += farEdge - axis.Far(c);
    const int nearEdge = axis.Near(r) - m_nScrollPos;
    // The near edge wins for an item larger than the window.
    if (nearEdge < axis.Near(c))
        m_nScrollPos -= axis.Near(c) - nearEdge;
    m_nScrollPos = std::max(0, std::min(m_nScrollPos, m_nScrollLimit));
}

// Packs the items after the open page against the far edge, last one first, and gives the open
// page the rest. In a 400 pixel window with two 19 pixel captions below it and margins of 6, those
// captions move to 381 and 356, the open item ends at 350 and its page at 344.
void CExtPageContainerWnd::StretchFillPage(const CRect& client, PAGE_ITEM_INFO* fillPage)
{
    const Axis axis{(m_dwStyle & kHorizontal) != 0};
    RECT margins = m_rcMargins, c = client;
    LONG farEdge = axis.Far(c);
    const int fillIndex = PageFind(fillPage);
    for (int i = GetPageCount() - 1; i > fillIndex; --i)
    {
        PAGE_ITEM_INFO* item = m_arrPages[i];
        if (!item->IsVisible())
            continue;
        MoveItem(axis, *item, farEdge - axis.Far(item->m_rcItem));
        farEdge = axis.Near(item->m_rcItem) - axis.Far(margins);
    }
    // The open page keeps its distance to its item's far edge.
    const LONG keep = axis.Far(fillPage->m_rcItem) - axis.Far(fillPage->m_rcPage);
    axis.Far(fillPage->m_rcItem) = farEdge;
    axis.Far(fillPage->m_rcPage) = farEdge - keep;
}

void CExtPageContainerWnd::PlaceWindows(const CArray<HWND, HWND>& hide,
                                        const CArray<PAGE_ITEM_INFO*, PAGE_ITEM_INFO*>& place)
{
    if (hide.GetSize() == 0 && place.GetSize() == 0)
        return;
    // DeferWindowPos may return a different handle, so each result replaces the batch, and a NULL
    // ends both loops.
    HDWP batch = ::BeginDeferWindowPos((int)(hide.GetSize() + place.GetSize()));
    for (INT_PTR i = 0; batch != NULL && i < hide.GetSize(); ++i)
        batch = ::DeferWindowPos(batch, hide[i], NULL, 0, 0, 0, 0, 0x297);
    for (INT_PTR i = 0; batch != NULL && i < place.GetSize(); ++i)
    {
        const RECT& r = place[i]->m_rcPage;
        batch = ::DeferWindowPos(batch, place[i]->m_hWndPage, NULL, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 0x254);
    }
    // A failed deferral already freed the batch; the next layout tries again.
    if (batch != NULL)
        ::EndDeferWindowPos(batch);
}

void CExtPageContainerWnd::OnHitTest(HIT_TEST_INFO& info)
{
    CRect client;
    GetClientRect(&client);
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || !client.PtInRect(info.m_pt))
        return;
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    if (!fill && (m_dwStyle & kScrollStrip) != 0 && !::IsRectEmpty(&m_rcStrip) && ::PtInRect(&m_rcStrip, info.m_pt))
    {
        info.m_dwHit = kHitStrip;
        return;
    }
    // The search depends on HitTest having set m_pItem to null. A point in the far margin after a
    // collapsed item lies in no item rectangle and reports no hit.
    for (int i = 0; i < GetPageCount() && info.m_pItem == NULL; ++i)
        if (m_arrPages[i]->IsVisible() && ::PtInRect(&m_arrPages[i]->m_rcItem, info.m_pt))
            info.m_nIndex = i, info.m_pItem = m_arrPages[i];
    if (info.m_pItem == NULL)
        return;
    PAGE_ITEM_INFO& item = *info.m_pItem;
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    if (::PtInRect(&item.m_rcCaption, info.m_pt))
    {
        info.m_dwHit = kHitCaption;
        CRect work(item.m_rcCaption);
        work.DeflateRect(horizontal ? 2 : 4, horizontal ? 4 : 2);
        // The button, then the icon, sit at the caption's start: its left, or
        // the bottom of a rotated caption.
        auto placeAtStart = [&](CSize size) -> CRect
        {
            CRect r;
            if (!horizontal)
                r = CRect(CPoint(work.left, work.CenterPoint().y - size.cy / 2), size);
            else
                r = CRect(CPoint(work.CenterPoint().x - size.cx / 2, work.bottom - size.cy), size);
            return r;
        };
        const CExtPaintManager::GlyphRec* glyph =
            (m_dwStyle & kExpandButton) != 0 ? OnQueryExpandButtonGlyph(&item, item.IsExpanded()) : NULL;
        if (glyph != NULL && glyph->GetSize().cx > 0 && glyph->GetSize().cy > 0)
        {
            // The lambda sees work by reference, so shortening it here moves the icon past the
            // button. In a caption starting at 0, a 9 pixel button at 4 puts the icon at 4 + 9 + 2
            // = 15.
            const CRect button = placeAtStart(glyph->GetSize());
            if (horizontal)
                work.bottom -= button.Height() + 2;
            else
                work.left += button.Width() + 2;
            if (button.PtInRect(info.m_pt))
                info.m_dwHit |= kHitButton;
        }
        CExtCmdIcon* icon = OnQueryItemIcon(&item);
        if (icon != NULL && !icon->IsEmpty() && icon->GetSize().cx > 0 && icon->GetSize().cy > 0 &&
            placeAtStart(icon->GetSize()).PtInRect(info.m_pt))
            info.m_dwHit |= kHitIcon;
        return;
    }
    if (!item.IsExpanded())
    {
        info.m_dwHit = horizontal ? kHitLeft : kHitTop;
        return;
    }
    const CRect whole(item.m_rcItem), cap(item.m_rcCaption);
    const RECT& m = m_rcMargins;
    struct Band
    {
        CRect rect;
        DWORD hit;
    };
    const Band captionSide =
        horizontal
            ? Band{CRect(whole.left, whole.top, whole.left + std::max((LONG)cap.Width(), m.left), whole.bottom),
                   kHitLeft}
            : Band{CRect(whole.left, whole.top, whole.right, whole.top + std::max((LONG)cap.Height(), m.top)), kHitTop};
    const Band otherNear = horizontal ? Band{CRect(whole.left, whole.top, whole.right, whole.top + m.top), kHitTop}
                                      : Band{CRect(whole.left, whole.top, whole.left + m.left, whole.bottom), kHitLeft};
    // The first band holding the point wins, so the order settles the corners: in a framed
    // vertical item the upper left corner is kHitTop and the lower left one kHitLeft. A margin of
    // zero makes an empty band, which is skipped.
    const Band bands[] = {
        captionSide,
        otherNear,
        {CRect(whole.right - m.right, whole.top, whole.right, whole.bottom), kHitRight},
        {CRect(whole.left, whole.bottom - m.bottom, whole.right, whole.bottom), kHitBottom},
    };
    info.m_dwHit = kHitPage;
    for (const Band& band : bands)
        if (!band.rect.IsRectEmpty() && band.rect.PtInRect(info.m_pt))
        {
            info.m_dwHit = band.hit;
            return;
        }
}
