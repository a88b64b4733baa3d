// Menu painting: background, border, caption band, special parts, left
// area, the items and separators, the joined area and the shadow, all
// through the installed theme and the three owner-draw messages.
#include "PopupMenuWnd.h"

#include <afxext.h>

#include "PopupMenuSite.h"
#include "bars/ExtControlBar.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
typedef CExtPopupMenuItemData Item;

// Sends an owner-draw record to a window; non-zero means it painted.
LRESULT OfferToOwner(HWND wnd, UINT msg, void* record)
{
    // The record goes by address and SendMessage returns only after the receiver is done, so
    // callers can build it on the stack. A null or destroyed window gives 0, which callers read as
    // "not painted" and then paint themselves.
    return ::IsWindow(wnd) ? ::SendMessage(wnd, msg, 0, (LPARAM)record) : 0;
}

// Tests the live cursor position, not a stored hover state. An empty rectangle or a failed cursor
// query counts as outside, and PtInRect leaves out the right and bottom edges.
bool CursorOn(const CWnd& wnd, const RECT& rect)
{
    POINT pt;
    if (::IsRectEmpty(&rect) || !::GetCursorPos(&pt))
        return false;
    ::ScreenToClient(wnd.m_hWnd, &pt);
    return ::PtInRect(&rect, pt) != FALSE;
}
} // namespace

// Paints in layers, so the order of steps decides what ends up on top: background, caption,
// border, resize bar, items, special parts, left area and joint go to one surface, which is copied
// to pDC if it was buffered. The shadow follows directly on pDC, and the joint is then painted
// once more over it. Without a window, m_rcContent stands in for the client area and the steps
// that need a handle are skipped.
void CExtPopupMenuWnd::DoPaint(CDC* pDC, bool bUseMemoryDC)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pDC == NULL || pm == NULL)
        return;
    if (GetSafeHwnd() != NULL)
        CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    RECT margins;
    GetMenuMargins(margins);
    CRect client;
    if (GetSafeHwnd() != NULL)
        GetClientRect(&client);
    else
        client = m_rcContent;
    CRect content;
    GetContentRect(&content);
    // Palette work is done only when the device is palette based and the theme has a palette.
    // Otherwise oldPalette stays NULL and the restore at the end is skipped.
    const bool palette = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0 && pm->m_palette.GetSafeHandle() != NULL;
    CPalette* oldPalette = NULL;
    if (palette)
    {
        oldPalette = pDC->SelectPalette(&pm->m_palette, FALSE);
        pDC->RealizePalette();
    }
    pm->PrepareMenuDC(this, *pDC, false);
    CDC memDC;
    CBitmap memBmp;
    CBitmap* oldBmp = NULL;
    CPalette* oldMemPalette = NULL;
    CDC* dc = pDC;
    CRect buffered(content);
    if (m_sizeMenuCaption.cx > 0 && m_sizeMenuCaption.cy > 0)
        buffered.top -= m_sizeMenuCaption.cy;
    buffered &= client;
    // Buffering is optional: if the DC or the bitmap cannot be created, dc still points at pDC and
    // the same code paints straight to the target.
    if (bUseMemoryDC && !buffered.IsRectEmpty() && memDC.CreateCompatibleDC(pDC) &&
        memBmp.CreateCompatibleBitmap(pDC, buffered.Width(), buffered.Height()))
    {
        oldBmp = memDC.SelectObject(&memBmp);
        // Shifts the origin so that the painting code can use client coordinates on either
        // surface. With buffered.left at 8, client x 8 lands in bitmap column 0.
        memDC.SetViewportOrg(-buffered.left, -buffered.top);
        // What the menu does not paint (rounded corners, the joined area) keeps the target's pixels.
        memDC.BitBlt(buffered.left, buffered.top, buffered.Width(), buffered.Height(), pDC, buffered.left, buffered.top,
                     SRCCOPY);
        if (palette)
        {
            oldMemPalette = memDC.SelectPalette(&pm->m_palette, FALSE);
            memDC.RealizePalette();
        }
        pm->PrepareMenuDC(this, memDC, true);
        dc = &memDC;
    }
    // Called with 0 before the painting and with 1 after it, on the same DC. Keep the two calls
    // around everything that draws the menu body.
    pm->ClipMenuCorners(this, *dc, 0);
    CFont* oldFont = dc->SelectObject(&pm->m_fontNormal);
    // The owner answers through m_nFlags, not through the message result. The flags start at 0, so
    // with no receiver both the background and the border are painted here; an owner may also take
    // over just one of them.
    DRAWBACKGROUNDDATA bk = {dc, content, 0, this};
    OfferToOwner(m_hWndCmdReceiver, g_nMsgPopupDrawBackground, &bk);
    if ((bk.m_nFlags & DRAWBACKGROUNDDATA::kBackgroundPainted) == 0)
    {
        COLORREF fill = pm->GetMenuBackgroundColor(this);
        // A fill of (COLORREF)-1 means that the bar background has been painted already and must
        // not be covered by a solid colour. The clip keeps that painter inside the content and is
        // undone at once.
        if (IsRowLayout() && (m_dwTrackFlags & kTrackRowBarBackground) != 0)
        {
            dc->SaveDC();
            dc->IntersectClipRect(&content);
            if (pm->PaintBarAreaBackground(true, *dc, this))
                fill = (COLORREF)-1;
            else
                fill = pm->GetColor(1000);
            dc->RestoreDC(-1);
        }
        if (fill != (COLORREF)-1)
            dc->FillSolidRect(&content, fill);
    }
    if (m_sizeMenuCaption.cx > 0 && m_sizeMenuCaption.cy > 0)
    {
        CRect band(content.left, content.top, content.right, content.top + m_sizeMenuCaption.cy);
        PaintMenuCaption(*dc, band);
    }
    if ((bk.m_nFlags & DRAWBACKGROUNDDATA::kBorderPainted) == 0)
        pm->PaintMenuBorder(*dc, content, this);
    if ((m_dwTrackFlags & kTrackResizable) != 0)
    {
        RECT border = {};
        pm->GetMenuBorderMetrics(border, this);
        int barHeight = 0, gripperWidth = 0;
        pm->GetMenuResizeBarMetrics(barHeight, gripperWidth, this);
        // The bar lies just inside the bottom border. With the content bottom at 200, a border of
        // 2 and a bar height of 10, the band runs from 188 to 198.
        CRect band(content.left + border.left, content.bottom - border.bottom - barHeight, content.right - border.right,
                   content.bottom - border.bottom);
        pm->PaintMenuResizeBar(*dc, band, this);
    }
    // The clip set here is for the items alone. It must be popped before PaintSpecialParts, which
    // draws in the very areas that ClipSpecialParts cuts out.
    dc->SaveDC();
    ClipSpecialParts(*dc, content, margins);
    PaintItems(dc);
    dc->RestoreDC(-1);
    PaintSpecialParts(*dc);
    if (m_nLeftAreaWidth != 0 && GetSafeHwnd() != NULL)
    {
        // This record goes to the menu's own window, not to the command receiver. The strip starts
        // inside the margins: with content.left 0, a left margin of 3 and a width of 24 it covers
        // x 3 to 27.
        DRAWLEFTAREADATA left = {dc,
                                 {content.left + margins.left, content.top + margins.top,
                                  content.left + margins.left + m_nLeftAreaWidth, content.bottom - margins.bottom},
                                 this};
        ::SendMessage(m_hWnd, g_nMsgPopupDrawLeftArea, 0, (LPARAM)&left);
    }
    // Worked out once and used twice: for the joint painted with the body and for the repaint
    // after the shadow.
    const bool joined = m_bMenuPlacement && m_nExcludeSide != 0 && GetSafeHwnd() != NULL;
    if (joined)
        PaintCombinedArea(*dc, content);
    if (IsRibbonFileMenu() && GetSafeHwnd() != NULL)
        PaintRibbonFileMenuButtons(*dc);
    pm->ClipMenuCorners(this, *dc, 1);
    dc->SelectObject(oldFont);
    if (dc == &memDC)
    {
        // The origin goes back to zero because the copy reads the bitmap from its own corner. With
        // the shift still in force, source point 0,0 would mean client 0,0, which lies off the
        // bitmap when the buffer starts further in.
        memDC.SetViewportOrg(0, 0);
        pDC->BitBlt(buffered.left, buffered.top, buffered.Width(), buffered.Height(), &memDC, 0, 0, SRCCOPY);
        if (oldMemPalette != NULL)
            memDC.SelectPalette(oldMemPalette, FALSE);
        // The bitmap has to leave the DC before the function ends: memBmp is destroyed before
        // memDC, and GDI does not delete a bitmap that is still selected.
        memDC.SelectObject(oldBmp);
    }
    const int shadow = GetShadowSize();
    if (IsShadowEnabled() && shadow > 0 && GetSafeHwnd() != NULL)
    {
        const int state = pDC->SaveDC();
        // The shadow falls outside the menu body, so the current clip is dropped for it. RestoreDC
        // brings that clip back, along with undoing the exclusion made below.
        pDC->SelectClipRgn(NULL);
        // A bar torn off this menu chain floats over the shadow: the shadow leaves it out.
        HWND floating = NULL;
        RECT floatingRect = {};
        TEAROFFNOTIFICATON* tearOff = GetTearOffTracker();
        if (tearOff != NULL && tearOff->m_pBar != NULL && ::IsWindow(tearOff->m_hWndBar) &&
            tearOff->m_pBar->IsFloating())
        {
            CFrameWnd* frame = tearOff->m_pBar->GetParentFrame();
            if (frame != NULL && frame->IsWindowVisible())
            {
                floating = frame->m_hWnd;
                frame->GetWindowRect(&floatingRect);
            }
        }
        CRect exclude;
        // Only a placed top-level menu gives the area it opens from a shadow of its own. Each of
        // the two Paint calls is told the other rectangle, and the area is clipped out before the
        // content's shadow is drawn, so that shadow cannot fall on it.
        if (m_bMenuPlacement && m_bTopLevel)
        {
            exclude = m_rcExcludeArea;
            ScreenToClient(&exclude);
            ShadowBackgroundFromDesktop(m_shadowExclude, exclude, shadow);
            m_shadowExclude.Paint(pm, *pDC, exclude, content, CRect(0, 0, 0, 0), shadow, 75, 100, true, true, m_hWnd,
                                  floating, floating != NULL ? &floatingRect : NULL);
            pDC->ExcludeClipRect(&exclude);
        }
        ShadowBackgroundFromDesktop(m_shadow, content, shadow);
        m_shadow.Paint(pm, *pDC, content, exclude, CRect(0, 0, 0, 0), shadow, 75, 100, true, true, m_hWnd, floating,
                       floating != NULL ? &floatingRect : NULL);
        pDC->RestoreDC(state);
    }
    // The shadow may have darkened the area the menu opens from: paint it again on top.
    if (joined)
    {
        CRect area(m_rcExcludeArea);
        ScreenToClient(&area);
        CDC areaDC;
        CBitmap areaBmp;
        // A second small buffer, filled with the current pixels first so that whatever
        // PaintCombinedArea leaves alone survives the copy back. If it cannot be created, the area
        // keeps what the earlier steps left there.
        if (!area.IsRectEmpty() && areaDC.CreateCompatibleDC(pDC) &&
            areaBmp.CreateCompatibleBitmap(pDC, area.Width(), area.Height()))
        {
            CBitmap* old = areaDC.SelectObject(&areaBmp);
            areaDC.SetViewportOrg(-area.left, -area.top);
            areaDC.BitBlt(area.left, area.top, area.Width(), area.Height(), pDC, area.left, area.top, SRCCOPY);
            CFont* areaFont = areaDC.SelectObject(&pm->m_fontNormal);
            pm->PrepareMenuDC(this, areaDC, true);
            PaintCombinedArea(areaDC, content);
            areaDC.SelectObject(areaFont);
            areaDC.SetViewportOrg(0, 0);
            pDC->BitBlt(area.left, area.top, area.Width(), area.Height(), &areaDC, 0, 0, SRCCOPY);
            areaDC.SelectObject(old);
        }
    }
    if (oldPalette != NULL)
        pDC->SelectPalette(oldPalette, FALSE);
}

// The exclude area is kept in screen coordinates, so it is converted on each call. The theme
// paints the joint first and the callback then draws its content on top. The stored pointer is
// cast without a check, so it must really have the PaintCombinedContentFn signature, as
// PaintParentItemInCombinedArea does.
void CExtPopupMenuWnd::PaintCombinedArea(CDC& dc, const RECT& content)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pm == NULL)
        return;
    CRect area(m_rcExcludeArea);
    ScreenToClient(&area);
    pm->PaintMenuButtonJoint(dc, area, content, m_nExcludeSide, this);
    if (m_pfnItemPaintCallback != NULL)
        ((PaintCombinedContentFn)m_pfnItemPaintCallback)(m_pCallbackCookie, dc, *this, area, m_nExcludeSide);
}

// The owner paints the exit and then the options button of a ribbon file menu.
void CExtPopupMenuWnd::PaintRibbonFileMenuButtons(CDC& dc)
{
    // The high bit means that the button is down right now. It is read once so that both buttons
    // are judged by the same state.
    const bool leftDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    const struct
    {
        DWORD kind;
        const RECT* rect;
    } buttons[2] = {{kTrackRibbonExit, &m_rcRibbonExitButton}, {kTrackRibbonOptions, &m_rcRibbonOptionsButton}};
    for (const auto& b : buttons)
    {
        // A button is sent to the owner only if the menu was tracked with its flag and layout gave
        // it a non-empty rectangle.
        if ((m_dwTrackFlags & b.kind) == 0 || ::IsRectEmpty(b.rect))
            continue;
        RIBBON_FILE_MENU_BUTTON_QUERY query(this, b.kind, &dc);
        if (leftDown && CursorOn(*this, *b.rect))
            query.m_nFlags |= RIBBON_FILE_MENU_BUTTON_QUERY::flagPressed;
        SendRibbonButtonQuery(query);
    }
}

// Narrows the clip so that rows scrolled partly out of view cannot draw over the special parts or
// the margins. It does not restore the clip, so the caller must save the DC first. The conditions
// match those in PaintSpecialParts; change them together, or items will show through a part or a
// hole will stay unpainted.
void CExtPopupMenuWnd::ClipSpecialParts(CDC& dc, const RECT& content, const RECT& margins)
{
    auto excludeBand = [&](const RECT& part)
    {
        // Expand button and tear-off bar block the full content width, while the scroll buttons
        // below block only their own rectangles.
        if (!::IsRectEmpty(&part))
            dc.ExcludeClipRect(content.left, part.top, content.right, part.bottom);
    };
    if (m_bHasHiddenItems)
        excludeBand(m_rcExpandButton);
    if (IsTearOffEnabled())
        excludeBand(m_rcTearOffBar);
    // The offset runs from 0 down to GetScrollMin(). With a minimum of -120, offset 0 has only the
    // down button, -50 has both and -120 only the up button.
    if (m_bScrolling && m_nScrollOffset != 0)
        dc.ExcludeClipRect(&m_rcScrollUp);
    if (m_bScrolling && m_nScrollOffset > GetScrollMin())
        dc.ExcludeClipRect(&m_rcScrollDown);
    dc.ExcludeClipRect(content.left, content.top, content.right, content.top + margins.top);
    dc.ExcludeClipRect(content.left, content.bottom - margins.bottom, content.right, content.bottom);
}

void CExtPopupMenuWnd::PaintSpecialParts(CDC& dc)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    // Hover is found by converting the cursor position to client coordinates, which needs a
    // window.
    if (pm == NULL || GetSafeHwnd() == NULL)
        return;
    if (m_bHasHiddenItems)
    {
        // The expand button does not light up while a tear-off is being tracked, and the tear-off
        // bar below does not in customize mode.
        const bool on = GetTearOffTracker() == NULL && CursorOn(*this, m_rcExpandButton);
        pm->PaintMenuExpandButton(dc, m_rcExpandButton, on, on, this);
    }
    if (IsTearOffEnabled())
    {
        const bool on = !IsCustomizeMode() && CursorOn(*this, m_rcTearOffBar);
        pm->PaintMenuTearOffBar(dc, m_rcTearOffBar, on, on, this);
    }
    if (m_bScrolling && m_nScrollOffset != 0)
        pm->PaintMenuScrollButton(dc, CursorOn(*this, m_rcScrollUp), m_nCurIndex == kHitScrollUp, true, m_rcScrollUp,
                                  this);
    // A running autoscroll keeps its button as the current index.
    if (m_bScrolling && m_nScrollOffset > GetScrollMin())
        pm->PaintMenuScrollButton(dc, CursorOn(*this, m_rcScrollDown), m_nCurIndex == kHitScrollDown, false,
                                  m_rcScrollDown, this);
}

void CExtPopupMenuWnd::PaintItems(CDC* dc)
{
    if (IsRowLayout())
    {
        PaintRowItems(dc);
        return;
    }
    CExtPaintManager* pm = GetMenuPaintManager();
    visible_items_t list;
    BuildVisibleItems(dc->GetSafeHdc(), list);
    // Customize mode turns owner drawing off: the drop and selection marks come from PaintItem,
    // which an owner that paints the item would bypass.
    const bool ownerDraw = !IsCustomizeMode() && (m_dwTrackFlags & kTrackOwnerDraw) != 0;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        const VisibleItemDefinition_t& vi = list[i];
        MENUITEMDATA& item = *m_items[vi.m_nIndex];
        if ((vi.m_nFlags & VisibleItemDefinition_t::kSeparator) == 0)
        {
            DRAWITEMDATA data = {dc, vi.m_rcItem, vi.m_rcItemWithIndents, &item, this, DrawFlagsOf(vi, ownerDraw)};
            if (!ownerDraw || OfferToOwner(m_hWndCmdReceiver, g_nMsgPopupDrawItem, &data) == 0)
                PaintItem(data);
            continue;
        }
        if (pm == NULL)
            continue;
        // Looks at the neighbour in m_items, not in the visible list. The index test comes first
        // because a separator at 0 has nothing before it.
        const bool afterButton =
            vi.m_nIndex > 0 && (m_items[vi.m_nIndex - 1]->m_nState1 & MENUITEMDATA::kButtonStyle) != 0;
        if (afterButton)
            pm->PaintSeparatorLine(*dc, vi.m_rcItem, false, true, this);
        else
            // Less its margins: the full row would paint over the drop mark
            // that the item above draws under its bottom edge.
            pm->PaintMenuSeparator(*dc, vi.m_rcItem, item.m_nIconAreaWidth,
                                   g_bHighlightRarelyUsedItems && (vi.m_nFlags & VisibleItemDefinition_t::kRarely) != 0,
                                   (item.m_nState2 & MENUITEMDATA::kRibbonMark) != 0 || IsRibbonFileMenu(), this);
    }
}

// The rarely-used bits pass through only while highlighting is switched on globally; the popup and
// owner-draw bits do not depend on it.
BYTE CExtPopupMenuWnd::DrawFlagsOf(const VisibleItemDefinition_t& vi, bool ownerDraw)
{
    BYTE flags = 0;
    if (g_bHighlightRarelyUsedItems)
    {
        if ((vi.m_nFlags & VisibleItemDefinition_t::kRarely) != 0)
            flags |= DRAWITEMDATA::kRarely;
        if ((vi.m_nFlags & VisibleItemDefinition_t::kRarelyPrev) != 0)
            flags |= DRAWITEMDATA::kRarelyPrev;
        if ((vi.m_nFlags & VisibleItemDefinition_t::kRarelyNext) != 0)
            flags |= DRAWITEMDATA::kRarelyNext;
    }
    if ((vi.m_nFlags & VisibleItemDefinition_t::kPopup) != 0)
        flags |= DRAWITEMDATA::kPopup;
    if (ownerDraw)
        flags |= DRAWITEMDATA::kOwnerDraw;
    return flags;
}

void CExtPopupMenuWnd::PaintRowItems(CDC* dc)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    visible_items_t list;
    BuildVisibleItems(dc->GetSafeHdc(), list);
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    // Unlike the column layout, a row takes the owner-draw setting from the top menu of the site,
    // not from its own flags. With no top menu the items are painted here.
    const bool ownerDraw = top != NULL && (top->m_dwTrackFlags & kTrackOwnerDraw) != 0;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        const VisibleItemDefinition_t& vi = list[i];
        MENUITEMDATA& item = *m_items[vi.m_nIndex];
        if ((vi.m_nFlags & VisibleItemDefinition_t::kSeparator) != 0)
        {
            if (pm != NULL)
                pm->PaintSeparatorLine(*dc, vi.m_rcItem, false, true, this);
            continue;
        }
        DRAWITEMDATA data = {dc, vi.m_rcItem, vi.m_rcItemWithIndents, &item, this, DrawFlagsOf(vi, ownerDraw)};
        if (ownerDraw && OfferToOwner(m_hWndCmdReceiver, g_nMsgPopupDrawItem, &data) != 0)
            continue;
        const bool iconOnly = (item.m_nState3 & MENUITEMDATA::kIconOnly) != 0;
        // An in-place item is painted without icon and text, since its field shows the value. An
        // icon-only item loses just the text.
        PaintItem(data, item.IsInplace(), item.IsInplace() || iconOnly);
    }
}

// Draws one item by one of two routes, as a push button or as a menu row, and both end in
// PaintCustomizeMarks. data.m_pItemData must not be null: it is dereferenced before the checks.
void CExtPopupMenuWnd::PaintItem(DRAWITEMDATA& data, bool bNoIcon, bool bNoText, bool bNoSelection, bool bForceEnabled,
                                 bool bNoHover)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    MENUITEMDATA& item = *data.m_pItemData;
    if (pm == NULL || data.m_pDC == NULL)
        return;
    CDC& dc = *data.m_pDC;
    // Customize mode overrides the caller: items look enabled whatever their state, and only those
    // with a popup can still be highlighted. The row route reads bNoHover but not bNoSelection, so
    // a selected popup row keeps its highlight.
    if (IsCustomizeMode())
    {
        bNoSelection = true;
        bForceEnabled = true;
        bNoHover = !item.IsPopup();
    }
    const bool childVisible = item.IsPopup() && item.m_pPopup != NULL && item.m_pPopup->GetSafeHwnd() != NULL &&
                              item.m_pPopup->IsWindowVisible();
    CExtCmdIcon* icon = bNoIcon ? NULL : item.GetIcon();
    if (icon != NULL && icon->IsEmpty())
        icon = NULL;
    // Measuring made room for twice the icon: paint it that size too.
    CExtCmdIcon large;
    if (icon != NULL && g_bLargeIcons)
    {
        const CSize size = icon->GetSize();
        // A 16x16 icon becomes 32x32. The copy is a local of the whole function because icon may
        // point to it until painting is over; if scaling yields nothing, the original icon is
        // used.
        large.AssignScaled(*icon, CSize(size.cx * 2, size.cy * 2));
        if (!large.IsEmpty())
            icon = &large;
    }
    const bool bold = (item.m_nState1 & MENUITEMDATA::kBold) != 0;
    HFONT font = (HFONT)(bold ? pm->m_fontNormalBold : pm->m_fontNormal).GetSafeHandle();
    const CString text = bNoText ? CString() : item.GetText();
    // In-place items skip this route even with the button style, because only the row route below
    // passes on the edit rectangle and its text.
    if ((item.m_nState1 & MENUITEMDATA::kButtonStyle) != 0 && !item.IsInplace())
    {
        const bool selected = !bNoSelection && (item.m_nState1 & MENUITEMDATA::kSelected) != 0;
        // A button looks pressed when it is selected, when its popup is showing, or when it is
        // checked or a radio choice. The hover look depends on selection alone.
        const bool pushed =
            selected || childVisible || (item.m_nState2 & (MENUITEMDATA::kChecked | MENUITEMDATA::kRadio)) != 0;
        CExtPaintManager::PushButtonPaintRec rec(this, true, data.m_rcItem, text, icon, true, selected && !bNoHover,
                                                 pushed, false, bForceEnabled || item.IsEnabled(), false, false, false,
                                                 0, font, item.IsPopup(), 0, false);
        pm->PaintPushButton(dc, rec);
        PaintCustomizeMarks(dc, data);
        return;
    }
    // The whole row, margins included, goes as the icon area: themes cut the
    // icon column (at either end, by reading order) and the text area from it.
    const int column = item.m_nIconAreaWidth;
    const CString accel =
        (bNoText || (m_dwTrackFlags & kTrackNoAccelTextExport) != 0) ? CString() : item.GetAccelText();
    CExtPaintManager::MenuItemPaintRec rec(
        this, data.m_rcItem, data.m_rcItemWithIndents, column, text, accel, icon, item.IsPopup(),
        !bNoHover && (item.m_nState1 & MENUITEMDATA::kSelected) != 0, (item.m_nState2 & MENUITEMDATA::kChecked) != 0,
        (item.m_nState2 & MENUITEMDATA::kRadio) != 0, (item.m_nState2 & MENUITEMDATA::kIndeterminate) != 0,
        bForceEnabled || item.IsEnabled(), (data.m_nFlags & DRAWITEMDATA::kRarely) != 0,
        (data.m_nFlags & DRAWITEMDATA::kRarelyPrev) != 0, (data.m_nFlags & DRAWITEMDATA::kRarelyNext) != 0,
        (int)item.GetCmdID(), font);
    rec.secondText = item.GetExtendedText();
    rec.largeItem = (item.m_nState2 & MENUITEMDATA::kTall) != 0;
    rec.ribbonMark = (item.m_nState2 & MENUITEMDATA::kRibbonMark) != 0 || IsRibbonFileMenu();
    rec.childVisible = childVisible;
    // An item with a callback gets a check box area, except in context help mode; the box shows
    // the callback's pressed state.
    if (item.HasCallback() && !IsContextHelpMode())
    {
        rec.checkBoxArea = true;
        rec.checkBoxChecked = (item.m_nState3 & MENUITEMDATA::kCallbackPressed) != 0;
    }
    // The split look comes only from the customize node, so an item without a node is painted as a
    // plain popup.
    rec.splitPopup =
        item.m_pNode != NULL && (item.m_pNode->GetFlags() & CExtCustomizeCmdTreeNode::flagSeparatedDropDown) != 0;
    if (item.IsInplace())
    {
        // The field shows the list's preview while one is set, else the value.
        RECT edit;
        item.GetInplaceEditRect(&edit, &data.m_rcItem, IsRightToLeft());
        rec.extraRect = edit;
        // Without a preview the text is read through m_pInplaceText, so that pointer must be set
        // for an in-place item.
        rec.ownedText =
            (item.m_nState4 & MENUITEMDATA::kInplaceDisplay) != 0 ? item.m_sInplaceDisplay : *item.m_pInplaceText;
    }
    pm->PaintMenuItem(dc, rec);
    PaintCustomizeMarks(dc, data);
}

void CExtPopupMenuWnd::PaintCustomizeMarks(CDC& dc, const DRAWITEMDATA& data)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    MENUITEMDATA& item = *data.m_pItemData;
    if (pm == NULL || !IsCustomizeMode())
        return;
    // A negative index means that no drop is in progress. Otherwise the mark goes before the item
    // at that index.
    if (m_nDropInsertIndex >= 0)
    {
        const int pos = GetItemPos(&item);
        SIZE mark = {};
        pm->GetDropMarkerSize(mark);
        // Normally the item at the drop index draws the mark on its top edge. When no item is
        // there, or a separator, which does not come through PaintItem, the item before draws it
        // on its bottom edge. With 5 items and index 5, item 4 draws it. The count is tested first
        // so that m_items is not read past its end.
        const bool next =
            pos + 1 == m_nDropInsertIndex && (pos + 1 == GetItemCount() || m_items[pos + 1]->IsSeparator());
        if (pos == m_nDropInsertIndex || next)
        {
            const int y = next ? data.m_rcItem.bottom : data.m_rcItem.top;
            // Centres the mark on the edge: for a height of 6 and y 40 it spans 37 to 43, so half
            // of it reaches into the neighbouring row.
            RECT line = {data.m_rcItem.left, y - mark.cy / 2, data.m_rcItem.right, y + mark.cy / 2};
            pm->PaintDropMarker(dc, line, !next, false);
        }
    }
    if (item.m_pNode == NULL)
        return;
    // The node the site works on (dragged, selected by a right press or with
    // its customize menu open) is framed too.
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWndCmdReceiver);
    if (item.m_pNode == m_pDragSourceNode ||
        (site != NULL && (item.m_pNode == site->GetDraggedNode() || item.m_pNode == site->GetCustomizePopupNode() ||
                          site->IsActiveItem(item.m_pNode))))
        pm->PaintDragSourceRect(dc, data.m_rcItem);
}

// A callback for PaintCombinedArea that repeats the parent's item in the area this menu opens
// from. The cookie is not a pointer but the item's position in the parent, so it is checked
// against the parent's current item count before use.
void CExtPopupMenuWnd::PaintParentItemInCombinedArea(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea,
                                                     int side)
{
    (void)side;
    CExtPopupMenuWnd* parent = menu.m_pWndParentMenu;
    const int pos = (int)(INT_PTR)cookie;
    if (parent == NULL || parent->GetSafeHwnd() == NULL || pos < 0 || pos >= parent->GetItemCount())
        return;
    CRect item;
    if (!parent->GetItemRect(pos, &item))
        return;
    // The rectangle is in the parent's client coordinates while the DC uses this menu's, so it
    // travels through screen coordinates.
    parent->ClientToScreen(&item);
    menu.ScreenToClient(&item);
    (void)rcArea;
    dc.SaveDC();
    // Keeps the parent's item from painting over this menu's own content where the two overlap.
    // Both ways out below must restore the DC.
    dc.ExcludeClipRect(&menu.m_rcContent);
    DRAWITEMDATA data = {&dc, item, item, parent->m_items[pos], parent, 0};
    if (parent->m_items[pos]->IsPopup())
        data.m_nFlags |= DRAWITEMDATA::kPopup;
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    if (top != NULL && (top->m_dwTrackFlags & kTrackOwnerDraw) != 0)
    {
        data.m_nFlags |= DRAWITEMDATA::kOwnerDraw;
        // The item belongs to the parent, so the parent's receiver is asked and the record names
        // the parent as its menu.
        if (OfferToOwner(parent->m_hWndCmdReceiver, g_nMsgPopupDrawItem, &data) != 0)
        {
            dc.RestoreDC(-1);
            return;
        }
    }
    // Called on the parent so that its flags, theme and customize state decide how the item looks.
    parent->PaintItem(data);
    dc.RestoreDC(-1);
}

void CExtPopupMenuWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CExtPopupBaseWnd::OnShowWindow(bShow, nStatus);
    if (bShow && IsCustomizeMode())
    {
        // In customize mode the menu is painted as soon as it is shown, without waiting for a
        // paint message.
        CClientDC dc(this);
        DoPaint(&dc, true);
    }
}
