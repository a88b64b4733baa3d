// Default drawing and measuring of popup list items.
#include "PopupListItemDraw.h"

#include "PaintManager.h"
#include "PopupInplaceListBox.h"

namespace
{
// Draws and measures one item of a popup list from its text, colours and enabled state. Both entry
// points rest on an index check that also demands LBS_HASSTRINGS, because an owner-drawn list
// without that style stores item data instead of text. Drawing goes from background to text to
// focus frame. Measuring must be given the same font and margins as drawing, or the text will not
// fit its item.
bool HasItem(CExtPopupInplaceListBox& list, int index)
{
    return (list.GetStyle() & LBS_HASSTRINGS) != 0 && index >= 0 && index < list.GetCount();
}

COLORREF TextColor(CExtPaintManager* pm, COLORREF own, bool selected, bool enabled)
{
    // An own colour holds for an unselected item even when it is disabled; a selected one falls
    // through to the disabled or highlight colour.
    if (own != (COLORREF)-1 && !selected)
        return own;
    if (!enabled)
        return pm->GetColor(1017);
    return pm->GetColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}
} // namespace

CSize ExtMeasureSingleLine(CFont* font, const CString& text)
{
    CWindowDC dc(NULL);
    CFont* old = font != NULL ? dc.SelectObject(font) : NULL;
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, &rc, DT_SINGLELINE | DT_CALCRECT);
    if (old != NULL)
        dc.SelectObject(old);
    return rc.Size();
}

bool ExtDrawPopupListItem(CExtPopupInplaceListBox& list, LPDRAWITEMSTRUCT dis, CExtPaintManager* pm, CFont* font,
                          CSize margins)
{
    const int index = (int)dis->itemID;
    // For an empty list Windows sends itemID -1, which the index check turns away.
    if (!HasItem(list, index))
        return false;
    const bool enabled = list.IsItemEnabled(index);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF ownText = list.GetItemTextColor(index), ownBack = list.GetItemBkColor(index);
    CDC dc;
    dc.Attach(dis->hDC);
    const CRect rc = dis->rcItem;
    if ((dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0)
    {
        // The last item also clears the strip below it down to the client's bottom, where no item
        // paints. This comes before its own background, which it would otherwise cover.
        if (index == list.GetCount() - 1)
        {
            CRect client;
            list.GetClientRect(&client);
            dc.FillSolidRect(CRect(rc.left, rc.top, rc.right, client.bottom), pm->GetColor(COLOR_WINDOW));
        }
        // A selected but disabled item keeps the window colour, so the highlight marks enabled
        // items alone.
        const COLORREF back = ownBack != (COLORREF)-1 && !selected ? ownBack
                              : selected && enabled                ? pm->GetColor(COLOR_HIGHLIGHT)
                                                                   : pm->GetColor(COLOR_WINDOW);
        dc.FillSolidRect(&rc, back);
    }
    CString text;
    list.GetText(index, text);
    if (!text.IsEmpty())
    {
        const COLORREF oldColor = dc.SetTextColor(TextColor(pm, ownText, selected, enabled));
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        CFont* oldFont = font != NULL ? dc.SelectObject(font) : NULL;
        CRect textRect = rc;
        textRect.DeflateRect(margins.cx, margins.cy);
        dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (oldFont != NULL)
            dc.SelectObject(oldFont);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
    }
    if (selected && enabled)
    {
        const COLORREF oldText = dc.SetTextColor(RGB(255, 255, 255));
        const COLORREF oldBack = dc.SetBkColor(RGB(0, 0, 0));
        dc.DrawFocusRect(&rc);
        dc.SetBkColor(oldBack);
        dc.SetTextColor(oldText);
    }
    // The DC belongs to the caller; without Detach the CDC destructor would delete it.
    dc.Detach();
    return true;
}

bool ExtMeasurePopupListItem(CExtPopupInplaceListBox& list, LPMEASUREITEMSTRUCT mis, CFont* font, CSize margins)
{
    if ((list.GetStyle() & LBS_HASSTRINGS) == 0)
        return false;
    mis->itemWidth = mis->itemHeight = 10;
    const int index = (int)mis->itemID;
    if (!HasItem(list, index))
        return true;
    CString text;
    list.GetText(index, text);
    if (text.IsEmpty())
        return true;
    const CSize size = ExtMeasureSingleLine(font, text);
    // A 50 x 13 text with margins of 3 x 2 gives an item of 56 x 17.
    mis->itemWidth = size.cx + 2 * margins.cx;
    mis->itemHeight = size.cy + 2 * margins.cy;
    return true;
}
