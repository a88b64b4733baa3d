// Ribbon galleries: item fonts and sizes, items, the background and the
// three buttons of the in-place scroll bar, in the base look and the Office
// 2007 looks. The gallery is read through the subject queries, its in-place
// scroll bar directly.
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintRibbonRecords.h"

#include "ExtCmdIcon.h"
#include "ribbon/ExtRibbonGallery.h"

using namespace zvpaint;

namespace
{
const DWORD kGalleryHidesGroupCaptions = 0x10000;
const DWORD kGalleryPopupMenuLook = 0x200000;

// The two-pixel column at the icon column's edge of a menu-look gallery popup.
void PaintMenuLookColumn(CDC& dc, int x, int top, int bottom)
{
    FillColor(dc, RECT{x, top, x + 1, bottom}, RGB(197, 197, 197));
    FillColor(dc, RECT{x + 1, top, x + 2, bottom}, RGB(245, 245, 245));
}

const int kIconColumn = 24;

// One scroll-bar button in the push-button look with its "Marlett" glyph (up, down, menu).
void PaintMarlettScrollButton(CExtPaintManager& pm, CDC& dc, const RECT& rect, int button, bool hover, bool pushed,
                              bool enabled, LPARAM param)
{
    static const LPCTSTR kGlyphs[3] = {_T("t"), _T("u"), _T("7")};
    CExtPaintManager::PushButtonPaintRec rec = RibbonPushRec(rect, kGlyphs[button], true, hover, pushed, enabled);
    rec.font = (HFONT)pm.m_fontMarlett.GetSafeHandle();
    rec.param = param;
    pm.PaintPushButton(dc, rec);
}
// The in-place scroll bar's parts and states; no facts without a window.
ExtRibbonGalleryScrollFacts ScrollFactsOf(CExtRibbonGalleryInplaceScrollBar* bar)
{
    ExtRibbonGalleryScrollFacts s;
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return s;
    s.exists = true;
    s.gallery = DYNAMIC_DOWNCAST(CExtRibbonGalleryWnd, bar->GetParent());
    bar->GetClientRect(&s.client);
    for (int i = 0; i < 3; ++i)
    {
        s.buttons[i] = bar->GetPartRect(i);
        s.states[i] = bar->GetPartState(i);
    }
    CExtRibbonButtonGallery* button = s.gallery != NULL ? s.gallery->GetOwnerButton() : NULL;
    s.inFocusedPopup = button != NULL && button->IsPopupOpen();
    return s;
}
} // namespace

ExtRibbonGalleryFacts CExtPaintSubjectQueries::GetRibbonGalleryFacts(CExtRibbonGalleryWnd* gallery)
{
    ExtRibbonGalleryFacts g;
    if (gallery == NULL || gallery->GetSafeHwnd() == NULL)
        return g;
    g.exists = true;
    g.style = gallery->GetToolBoxWndStyle();
    // "In the menu" is the strip inside the ribbon, "focused" its popup being open.
    g.inMenu = gallery->IsInplace();
    CExtRibbonButtonGallery* button = gallery->GetOwnerButton();
    g.focused = g.inMenu && button != NULL && button->IsPopupOpen();
    CExtRibbonGalleryPopupMenuWnd* popup = gallery->GetPopup();
    g.parentIsGalleryPopup = popup != NULL;
    g.parentPopup = popup;
    g.parentPopupStyle = popup != NULL && popup->IsRibbonFileMenu() ? kGalleryPopupMenuLook : 0;
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    gallery->GetWindowRect(&window);
    g.hot = gallery->GetHoverItem() != NULL || window.PtInRect(cursor);
    gallery->GetClientRect(&g.client);
    CExtRibbonGalleryInplaceScrollBar& bar = gallery->GetInplaceScrollBar();
    g.scrollBarShown = g.inMenu && bar.GetSafeHwnd() != NULL && bar.IsWindowVisible();
    return g;
}

auto CExtPaintManagerOffice2007_Impl::GetRibbonGalleryItemFont(CExtRibbonGalleryWnd* gallery, CObject* item,
                                                               LPARAM param) -> CFont*
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetRibbonGalleryItemFont(gallery, item, param);
    const ExtRibbonGalleryFacts g = Q().GetRibbonGalleryFacts(gallery);
    return item != NULL && item == g.captionItem ? &m_fontNormalBold : &m_fontNormal;
}

auto CExtPaintManagerOffice2007_Impl::MeasureRibbonGalleryItem(SIZE& size, CDC& dc, CExtRibbonGalleryWnd* gallery,
                                                               CObject* item, const wchar_t* text) -> SIZE&
{
    const ExtRibbonGalleryFacts g = Q().GetRibbonGalleryFacts(gallery);
    if (IsHighContrast() || item == NULL || item != g.captionItem)
        return CExtPaintManagerOffice2003::MeasureRibbonGalleryItem(size, dc, gallery, item, text);
    size.cx = size.cy = 0;
    if ((g.style & kGalleryHidesGroupCaptions) != 0)
        return size;
    CFont* font = GetRibbonGalleryItemFont(gallery, item, 0);
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    CRect r(0, 0, 0, 0);
    dc.DrawText(text != NULL ? text : L"", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    size.cx = r.Width() + 20;
    size.cy = r.Height() + 8;
    return size;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryItem(CDC& dc, CExtRibbonGalleryWnd* gallery, const RECT& rect,
                                                             CObject* item, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryItem(dc, gallery, rect, item, param);
    const ExtRibbonGalleryItemFacts it = Q().GetRibbonGalleryItemFacts(gallery, item);
    if (!it.visible || ::IsRectEmpty(&rect))
        return true;
    const ExtRibbonGalleryFacts g = Q().GetRibbonGalleryFacts(gallery);
    if (item != NULL && item == g.captionItem)
    {
        PaintMenuCaption(dc, rect, it.text, g.parentPopup, param);
        return true;
    }
    const int index = (it.hot || it.pressed) ? (it.selected ? 3 : 2) : it.selected ? 1 : 0;
    if (index != 0)
        PaintRibbonSkin(dc, eRibbonGalleryItem, m_ribbon.galleryItemFrames[index], rect, m_ribbon.galleryItemMargins,
                        m_ribbon.galleryItemFrameHeight);
    const CRect r(rect);
    const CSize is = it.icon != NULL && !it.icon->IsEmpty() ? it.icon->GetSize() : CSize(0, 0);
    if (it.text.IsEmpty())
        PaintRibbonIconCentered(*this, dc, it.icon, r, true, it.hot, it.pressed);
    else
    {
        PaintRibbonIconCentered(*this, dc, it.icon, CRect(r.left, r.top, r.left + is.cx, r.bottom), true, it.hot,
                                it.pressed);
        if (r.Width() >= 7 && r.Height() >= 7)
        {
            DcTextState saved(dc);
            FontScope font(dc, g.font != NULL ? (HFONT)g.font->GetSafeHandle() : NULL);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(m_ribbon.galleryItemText);
            CRect text(r.left + is.cx + 3, r.top - 1, r.right, r.bottom - 1);
            dc.DrawText(it.text, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    if (g.parentIsGalleryPopup && (g.parentPopupStyle & kGalleryPopupMenuLook) != 0)
        PaintMenuLookColumn(dc, r.left + kIconColumn, r.top, r.bottom);
    return true;
}

auto CExtPaintManager::PaintRibbonGalleryBackground(CDC& dc, const RECT& rect, INT value1, INT value2,
                                                    CExtRibbonGalleryWnd* gallery, LPARAM param) -> bool
{
    (void)value1, (void)value2, (void)param;
    const ExtRibbonGalleryFacts g = Q().GetRibbonGalleryFacts(gallery);
    FillColor(dc, rect, GetColor(g.inMenu && g.focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryBackground(CDC& dc, const RECT& rect, INT value1, INT value2,
                                                                   CExtRibbonGalleryWnd* gallery, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryBackground(dc, rect, value1, value2, gallery, param);
    const ExtRibbonGalleryFacts g = Q().GetRibbonGalleryFacts(gallery);
    if (!g.inMenu)
    {
        if (g.parentIsGalleryPopup && (g.parentPopupStyle & kGalleryPopupMenuLook) != 0)
        {
            FillColor(dc, rect, RGB(233, 234, 238));
            PaintMenuLookColumn(dc, rect.left + kIconColumn, rect.top, rect.bottom);
        }
        else
            FillColor(dc, rect, GetColor(COLOR_WINDOW));
        return true;
    }
    COLORREF fill = m_ribbon.galleryFill, border = m_ribbon.galleryBorder;
    if (g.focused)
        fill = AdjustColorHLS(fill, 0.0, 0.5, 0.0);
    if (g.hot)
        fill = m_ribbon.galleryHotFill, border = m_ribbon.galleryHotBorder;
    FillColor(dc, rect, fill);
    FrameColor(dc, rect, border);
    return true;
}

auto CExtPaintManager::AdjustRibbonGalleryRect(RECT& rect, CExtRibbonGalleryWnd* gallery, bool inPopup) -> void
{
    if (!inPopup || !Q().GetRibbonGalleryFacts(gallery).scrollBarShown)
        return;
    ++rect.left;
    ++rect.top;
    --rect.bottom;
}

auto CExtPaintManager::PaintRibbonGalleryScrollButton(CDC& dc, CExtRibbonGalleryInplaceScrollBar* scrollBar,
                                                      LPARAM param) -> INT
{
    const ExtRibbonGalleryScrollFacts s = ScrollFactsOf(scrollBar);
    for (int i = 0; i < 3 && s.exists; ++i)
    {
        const int state = s.states[i];
        PaintMarlettScrollButton(*this, dc, s.buttons[i], i, state == 2 || (i == 2 && s.inFocusedPopup), state == 3,
                                 state != 0, param);
    }
    return 0;
}

auto CExtPaintManagerOffice2007_Impl::PaintRibbonGalleryScrollButton(CDC& dc,
                                                                     CExtRibbonGalleryInplaceScrollBar* scrollBar,
                                                                     LPARAM param) -> INT
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintRibbonGalleryScrollButton(dc, scrollBar, param);
    const ExtRibbonGalleryScrollFacts s = ScrollFactsOf(scrollBar);
    if (!s.exists)
        return 0;
    if (m_ribbon.galleryScrollFill != COLORREF(-1))
        FillColor(dc, s.client, m_ribbon.galleryScrollFill);
    static const int kSkins[3] = {eRibbonGalleryUp, eRibbonGalleryDown, eRibbonGalleryMenu};
    static const int kFrameHeights[3] = {21, 19, 20};
    for (int i = 0; i < 3; ++i)
    {
        int state = s.states[i] < 0 || s.states[i] > 3 ? 1 : s.states[i];
        if (i == 2 && s.inFocusedPopup)
            state = 2;
        const int member = m_ribbon.galleryScrollFrameHeights[i];
        const int frameHeight = member != -1 ? member : kFrameHeights[i];
        if (PaintRibbonSkin(dc, kSkins[i], m_ribbon.galleryScrollFrames[state], s.buttons[i],
                            m_ribbon.galleryScrollMargins, frameHeight))
            continue;
        PaintMarlettScrollButton(*this, dc, s.buttons[i], i, state == 2, state == 3, s.states[i] != 0, param);
    }
    return 0;
}
