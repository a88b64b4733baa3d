// Ribbon galleries: item fonts and sizes, items, the background and the
// three buttons of the in-place scroll bar, in the base look and the Office
// 2007 looks. The gallery window, its tool box items and its in-place scroll
// bar are read directly.
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintRibbonRecords.h"

#include "ExtCmdIcon.h"
#include "ribbon/ExtRibbonGallery.h"

using namespace zvpaint;

namespace
{
// Office 2007 bodies hand over to the Office 2003 class in high contrast, and otherwise draw from
// the members and skins the look has loaded. Nothing is kept between calls: whether the gallery is
// hot, its popup is open or it sits in the file menu is asked afresh of the window each time,
// through the small helpers that also accept a null or windowless gallery. Measuring and painting
// both get item fonts from GetRibbonGalleryItemFont. Scroll buttons are drawn from skins, and a
// button whose skin cannot be drawn falls back to the push-button look of the base class.
const DWORD kGalleryHidesGroupCaptions = 0x10000;
const DWORD kGalleryPopupMenuLook = 0x200000;

// The two-pixel column at the icon column's edge of a menu-look gallery popup.
void PaintMenuLookColumn(CDC& dc, int x, int top, int bottom)
{
    // The right edge of a RECT is exclusive, so each fill is one pixel wide: with x = 24 the
    // darker line is pixel 24 and the lighter one pixel 25.
    FillColor(dc, RECT{x, top, x + 1, bottom}, RGB(197, 197, 197));
    FillColor(dc, RECT{x + 1, top, x + 2, bottom}, RGB(245, 245, 245));
}

// Distance from the left edge of the rectangle being painted. The background and the items both
// use it, so the column runs on without a break when their left edges agree.
const int kIconColumn = 24;

// One scroll-bar button in the push-button look with its "Marlett" glyph (up, down, menu).
void PaintMarlettScrollButton(CExtPaintManager& pm, CDC& dc, const RECT& rect, int button, bool hover, bool pushed,
                              bool enabled, LPARAM param)
{
    // Indexed by the scroll bar's part number, so the order up, down, menu has to match the order
    // of the skins in the Office 2007 body.
    static const LPCTSTR kGlyphs[3] = {_T("t"), _T("u"), _T("7")};
    CExtPaintManager::PushButtonPaintRec rec = RibbonPushRec(rect, kGlyphs[button], true, hover, pushed, enabled);
    rec.font = (HFONT)pm.m_fontMarlett.GetSafeHandle();
    rec.param = param;
    pm.PaintPushButton(dc, rec);
}
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA GalleryItem;

bool HasWindow(CWnd* wnd)
{
    // Covers a null pointer as well as a CWnd object whose window is not created yet or already
    // destroyed.
    return wnd != NULL && wnd->GetSafeHwnd() != NULL;
}
// The strip inside the ribbon while its gallery popup is open.
bool IsStripWithOpenPopup(CExtRibbonGalleryWnd* gallery)
{
    // A gallery that is not in-place gives false here, even if it is itself the one shown in the
    // popup.
    if (!HasWindow(gallery) || !gallery->IsInplace())
        return false;
    CExtRibbonButtonGallery* button = gallery->GetOwnerButton();
    return button != NULL && button->IsPopupOpen();
}
// The file menu's popup when the gallery sits in it (the menu look), else null.
CExtRibbonGalleryPopupMenuWnd* MenuLookPopup(CExtRibbonGalleryWnd* gallery)
{
    CExtRibbonGalleryPopupMenuWnd* popup = HasWindow(gallery) ? gallery->GetPopup() : NULL;
    return popup != NULL && popup->IsRibbonFileMenu() ? popup : NULL;
}
// The mouse is over the gallery or one of its items is hot.
bool IsGalleryHot(CExtRibbonGalleryWnd* gallery)
{
    if (!HasWindow(gallery))
        return false;
    // Both the cursor position and the window rectangle are in screen coordinates, so they compare
    // without conversion. A hover item alone is enough, even with the cursor outside.
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    gallery->GetWindowRect(&window);
    return gallery->GetHoverItem() != NULL || window.PtInRect(cursor);
}
// Group items are the gallery's group captions.
bool IsCaption(const GalleryItem* item)
{
    // A null item is no caption, so callers treat it as an ordinary item.
    return item != NULL && item->IsGroup();
}
} // namespace

// The returned font is a member of the paint manager, so callers must not delete it.
auto CExtPaintManagerOffice2007_Impl::GetRibbonGalleryItemFont(CExtRibbonGalleryWnd* gallery, GalleryItem* item,
                                                               LPARAM param) -> CFont*
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonGalleryItemFont(gallery, item, param);
    return IsCaption(item) ? &m_fontNormalBold : &m_fontNormal;
}

// Only captions are measured here; ordinary items, and everything in high contrast, go to the
// Office 2003 class. The result is written to `size`, and the same reference is returned.
auto CExtPaintManagerOffice2007_Impl::MeasureRibbonGalleryItem(SIZE& size, CDC& dc, CExtRibbonGalleryWnd* gallery,
                                                               GalleryItem* item, const wchar_t* text) -> SIZE&
{
    if (IsHighContrast() || !IsCaption(item))
        return CExtPaintManagerOffice2003::MeasureRibbonGalleryItem(size, dc, gallery, item, text);
    // Zeroed before the style test, so that a gallery that hides its captions reports 0 by 0 for
    // them and they take no room.
    size.cx = size.cy = 0;
    if (HasWindow(gallery) && (gallery->GetToolBoxWndStyle() & kGalleryHidesGroupCaptions) != 0)
        return size;
    CFont* font = GetRibbonGalleryItemFont(gallery, item, 0);
    // The font must be in the DC before DrawText measures, or the size would belong to whatever
    // font was selected before.
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT only grows the rectangle to fit the text and draws nothing; a null text is
    // measured as an empty one.
    dc.DrawText(text != NULL ? text : L"", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    // Room around the text: a caption measuring 60 by 13 is reported as 80 by 21.
    size.cx = r.Width() + 20;
    size.cy = r.Height() + 8;
    return size;
}

// Paints in layers: skin, icon, text, then the menu-look column. Captions leave early and are
// drawn as menu captions.
auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryItem(CDC& dc, CExtRibbonGalleryWnd* gallery, const RECT& rect,
                                                             GalleryItem* item, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryItem(dc, gallery, rect, item, param);
    // Having nothing to draw counts as handled, so the result is still true.
    if (item == NULL || !item->Is(GalleryItem::kVisible) || ::IsRectEmpty(&rect))
        return true;
    const CString text = item->GetText();
    if (IsCaption(item))
    {
        PaintMenuCaption(dc, rect, text, HasWindow(gallery) ? gallery->GetPopup() : NULL, param);
        return true;
    }
    const bool hot = item->Is(GalleryItem::kHover), pressed = item->Is(GalleryItem::kPressed),
               selected = item->Is(GalleryItem::kSelected);
    CExtCmdIcon* icon = &item->GetIcon();
    // Picks the entry of galleryItemFrames: 1 selected, 2 hot or pressed, 3 both. With the frames
    // set in InitRibbonMembers, a hot selected item gives index 3 and so frame 1. Index 0 paints
    // no skin and leaves the gallery background showing.
    const int index = (hot || pressed) ? (selected ? 3 : 2) : selected ? 1 : 0;
    if (index != 0)
        PaintRibbonSkin(dc, eRibbonGalleryItem, m_ribbon.galleryItemFrames[index], rect, m_ribbon.galleryItemMargins,
                        m_ribbon.galleryItemFrameHeight);
    const CRect r(rect);
    // An empty icon counts as zero wide, so the text then starts 3 pixels from the left edge.
    const CSize is = !icon->IsEmpty() ? icon->GetSize() : CSize(0, 0);
    if (text.IsEmpty())
        PaintRibbonIconCentered(*this, dc, icon, r, true, hot, pressed);
    else
    {
        // The strip is exactly as wide as the icon, so centring only acts vertically and the icon
        // stays at the left edge.
        PaintRibbonIconCentered(*this, dc, icon, CRect(r.left, r.top, r.left + is.cx, r.bottom), true, hot, pressed);
        // Below 7 pixels in either direction the text is left out and only the icon is drawn.
        if (r.Width() >= 7 && r.Height() >= 7)
        {
            DcTextState saved(dc);
            CFont* itemFont = GetRibbonGalleryItemFont(gallery, item, param);
            FontScope font(dc, itemFont != NULL ? (HFONT)itemFont->GetSafeHandle() : NULL);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(m_ribbon.galleryItemText);
            // Top and bottom both move up by one, which raises the centred text a pixel without
            // changing its height. With left = 10 and a 16-pixel icon the text starts at 29.
            CRect textRect(r.left + is.cx + 3, r.top - 1, r.right, r.bottom - 1);
            dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    // Drawn last, because the item's skin would otherwise cover the column the background has
    // painted.
    if (MenuLookPopup(gallery) != NULL)
        PaintMenuLookColumn(dc, r.left + kIconColumn, r.top, r.bottom);
    return true;
}

auto CExtPaintManager::PaintRibbonGalleryBackground(CDC& dc, const RECT& rect, INT value1, INT value2,
                                                    CExtRibbonGalleryWnd* gallery, LPARAM param) -> bool
{
    (void)value1, (void)value2, (void)param;
    FillColor(dc, rect, GetColor(IsStripWithOpenPopup(gallery) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryBackground(CDC& dc, const RECT& rect, INT value1, INT value2,
                                                                   CExtRibbonGalleryWnd* gallery, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryBackground(dc, rect, value1, value2, gallery, param);
    // Everything but the in-place strip is a plain fill without a border; a gallery without a
    // window ends here too and gets the window colour.
    if (!HasWindow(gallery) || !gallery->IsInplace())
    {
        if (MenuLookPopup(gallery) != NULL)
        {
            FillColor(dc, rect, RGB(233, 234, 238));
            PaintMenuLookColumn(dc, rect.left + kIconColumn, rect.top, rect.bottom);
        }
        else
            FillColor(dc, rect, GetColor(COLOR_WINDOW));
        return true;
    }
    COLORREF fill = m_ribbon.galleryFill, border = m_ribbon.galleryBorder;
    if (IsStripWithOpenPopup(gallery))
        fill = AdjustColorHLS(fill, 0.0, 0.5, 0.0);
    // Tested after the open popup, so the hot colours win when both apply.
    if (IsGalleryHot(gallery))
        fill = m_ribbon.galleryHotFill, border = m_ribbon.galleryHotBorder;
    FillColor(dc, rect, fill);
    // The frame follows the fill, which covers the whole rectangle including its edge.
    FrameColor(dc, rect, border);
    return true;
}

auto CExtPaintManager::AdjustRibbonGalleryRect(RECT& rect, CExtRibbonGalleryWnd* gallery, bool inPopup) -> void
{
    // The rectangle changes only when the flag is set, the gallery is in-place and its scroll bar
    // is visible; in all other cases it comes back as it was.
    if (!inPopup || !HasWindow(gallery) || !gallery->IsInplace())
        return;
    CExtRibbonGalleryInplaceScrollBar& bar = gallery->GetInplaceScrollBar();
    if (bar.GetSafeHwnd() == NULL || !bar.IsWindowVisible())
        return;
    // The right edge stays as it is: (0, 0, 100, 60) becomes (1, 1, 100, 59).
    ++rect.left;
    ++rect.top;
    --rect.bottom;
}

auto CExtPaintManager::PaintRibbonGalleryScrollButton(CDC& dc, CExtRibbonGalleryInplaceScrollBar* scrollBar,
                                                      LPARAM param) -> INT
{
    if (!HasWindow(scrollBar))
        return 0;
    // The cast yields NULL for a parent of another class, which the helper answers with false.
    const bool popupOpen = IsStripWithOpenPopup(DYNAMIC_DOWNCAST(CExtRibbonGalleryWnd, scrollBar->GetParent()));
    for (int i = 0; i < 3; ++i)
    {
        const int state = scrollBar->GetPartState(i);
        // The menu button (part 2) looks hot for as long as the popup it opened is showing.
        PaintMarlettScrollButton(*this, dc, scrollBar->GetPartRect(i), i, state == 2 || (i == 2 && popupOpen),
                                 state == 3, state != 0, param);
    }
    return 0;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryScrollButton(CDC& dc,
                                                                     CExtRibbonGalleryInplaceScrollBar* scrollBar,
                                                                     LPARAM param) -> INT
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryScrollButton(dc, scrollBar, param);
    if (!HasWindow(scrollBar))
        return 0;
    const bool popupOpen = IsStripWithOpenPopup(DYNAMIC_DOWNCAST(CExtRibbonGalleryWnd, scrollBar->GetParent()));
    // The value -1 means no fill, leaving what is already behind the buttons.
    if (m_ribbon.galleryScrollFill != COLORREF(-1))
    {
        CRect client;
        scrollBar->GetClientRect(&client);
        FillColor(dc, client, m_ribbon.galleryScrollFill);
    }
    static const int kSkins[3] = {eRibbonGalleryUp, eRibbonGalleryDown, eRibbonGalleryMenu};
    // Used where the look's own height is -1, as InitRibbonMembers sets it. A pushed up button has
    // state 3, frame 3 and height 21, so it is cut from rows 63 to 83.
    static const int kFrameHeights[3] = {21, 19, 20};
    for (int i = 0; i < 3; ++i)
    {
        const int partState = scrollBar->GetPartState(i);
        // A state outside 0 to 3 is drawn as normal, which keeps the index within the four entries
        // of galleryScrollFrames.
        int state = partState < 0 || partState > 3 ? 1 : partState;
        if (i == 2 && popupOpen)
            state = 2;
        const int member = m_ribbon.galleryScrollFrameHeights[i];
        const int frameHeight = member != -1 ? member : kFrameHeights[i];
        const CRect part = scrollBar->GetPartRect(i);
        // False means that the skin is not loaded, the frame does not fit its bitmap, the part is
        // empty or the blend failed; the glyph button is then drawn instead.
        if (PaintRibbonSkin(dc, kSkins[i], m_ribbon.galleryScrollFrames[state], part, m_ribbon.galleryScrollMargins,
                            frameHeight))
            continue;
        PaintMarlettScrollButton(*this, dc, part, i, state == 2, state == 3, partState != 0, param);
    }
    return 0;
}
