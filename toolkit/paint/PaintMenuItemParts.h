// Shared pieces of the popup-menu item drawing (PaintMenuItems.cpp for the
// XP family, PaintMenuItemsBase.cpp for the base look): the menu of a
// record, the icon column and text area, and the caption, second line and
// accelerator. Internal to toolkit/paint.
#pragma once

#include "PaintBaseDraw.h"
#include "menus/PopupMenuWnd.h"

namespace zvmenuitem
{

using zvpaint::DcTextState;
using zvpaint::FontScope;

typedef CExtPaintManager::MenuItemPaintRec ItemRec;

inline CExtPopupMenuWnd* MenuOf(CObject* source)
{
    return source != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source) : NULL;
}

// Items reverse when the menu they belong to reads right to left.
inline bool IsMenuRtl(CObject* source)
{
    CExtPopupMenuWnd* menu = MenuOf(source);
    return menu != NULL && menu->IsRightToLeft();
}

inline CRect IconColumnOf(const ItemRec& rec, bool rtl)
{
    CRect c(rec.iconAreaRect);
    if (rtl)
        c.left = c.right - rec.iconAreaWidth;
    else
        c.right = c.left + rec.iconAreaWidth;
    return c;
}

inline CRect TextAreaOf(const ItemRec& rec, bool rtl)
{
    CRect t(rec.iconAreaRect);
    if (rtl)
        t.right -= rec.iconAreaWidth;
    else
        t.left += rec.iconAreaWidth;
    return t;
}

// The sub-menu arrow's 16-pixel box at the item's far end.
inline CRect MenuArrowRect(const ItemRec& rec, bool rtl)
{
    CRect arrow(rec.itemRect);
    arrow.DeflateRect(3, 3);
    if (rtl)
        arrow.right = arrow.left + 16;
    else
        arrow.left = arrow.right - 16;
    return arrow;
}

inline LPCTSTR TextOrEmpty(LPCTSTR text)
{
    return text != NULL ? text : _T("");
}

inline CSize MeasureLine(CDC& dc, LPCTSTR text, UINT base)
{
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, -1, &r, base | DT_CALCRECT | DT_SINGLELINE);
    return r.Size();
}

// Font, text colour and background mode, put back on exit.
class TextScope
{
public:
    TextScope(CDC& dc, HFONT font, COLORREF color) : m_text(dc), m_font(dc, font)
    {
        dc.SetTextColor(color);
        dc.SetBkMode(TRANSPARENT);
    }

private:
    DcTextState m_text;
    FontScope m_font;
};

// A gradient of three theme colours, when all its ids are set and the DC has colours to show it.
inline bool GradientIds(CDC& dc, const int* ids, int count)
{
    if (CExtPaintManager::GetDCBitsPerPixel(dc) <= 8)
        return false;
    for (int i = 0; i < count; ++i)
        if (ids[i] < 0)
            return false;
    return true;
}

} // namespace zvmenuitem

namespace zvmenuitem
{

// Caption (centred, or on top of a second line in the default font) and the
// accelerator, which keeps 21 pixels free for the sub-menu arrow (16 in the
// base look). The base look draws texts of its own colour as state text.
void DrawMenuItemTexts(CDC& dc, CExtPaintManager& pm, ItemRec& rec, const RECT& textRect, bool rtl, bool baseLook);

// The icon's size: 16 by 16 without an icon; one up to 18 wide is square.
CSize MenuIconSize(const ItemRec& rec);
// The icon's rectangle in the item: centred in the icon column and moved by
// nudge, or centred in the column's right half beside a check box.
CRect MenuIconRect(const ItemRec& rec, CSize size, bool rtl, int nudge);
// The check mark or radio dot of a marked item that has no icon.
void PaintMenuMarkGlyph(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, const CRect& icon);

// The base body's item row; the native look draws the same row in system
// colours with a highlight one pixel in from both sides.
struct BaseItemLook
{
    COLORREF fill, ink, glyphInk, splitHotInk, splitColdInk;
    bool narrowHighlight;
};
void PaintBaseMenuItem(CDC& dc, CExtPaintManager& pm, ItemRec& rec, const BaseItemLook& look);
// The base in-place field; `native` frames a plain enabled field as a control.
void PaintBaseInPlaceField(CDC& dc, CExtPaintManager& pm, ItemRec& rec, bool native);
// The check box at the item's start.
CRect MenuCheckBoxRect(const ItemRec& rec, bool rtl);

} // namespace zvmenuitem
