// The tab strip's painting, the items' close glyph and the strip buttons.
#include "ExtTabWnd.h"

#include "ExtBitmap.h"
#include "PaintManager.h"
#include "ResourceManager.h"
#include "menus/PopupMenuWnd.h"

namespace
{
const UINT kCloseGlyphId = 30547;
// Menu command ids are this base plus the item index, so item 0 gets 0xFFFF and item 3 gets
// 0x10002. ShowTabListMenu subtracts it again, and a result below it means nothing was chosen.
const UINT kTabListCmdBase = 0xFFFF;

struct StripButton
{
    // Negative, so that a button code and an item index, which is zero or more, can share
    // m_nPushedCode.
    int code;
    // IsStripButtonEnabled reports the button as disabled unless this bit is set in the strip's
    // style.
    DWORD enableStyle;
    UINT stringId;
    const wchar_t* english;
    // Used when the string resource cannot be loaded; where it is empty, GetStripButtonText then
    // returns empty text.
    const wchar_t* fallback;
};
// In painting order.
const StripButton kButtons[] = {
    {-4, __ETWS_ENABLED_BTN_UP, 30052, L"Previous", L"Previous"},
    {-5, __ETWS_ENABLED_BTN_DOWN, 30053, L"Next", L"Next"},
    {-6, __ETWS_ENABLED_BTN_HELP, 30054, L"Help", L"Help"},
    {-7, __ETWS_ENABLED_BTN_CLOSE, 30055, L"Close", L""},
    {-8, __ETWS_ENABLED_BTN_TAB_LIST, 30342, L"Tabs", L""},
    {-9, __ETWS_ENABLED_BTN_SCROLL_HOME, 30385, L"Home", L"Home"},
    {-10, __ETWS_ENABLED_BTN_SCROLL_END, 30386, L"End", L"End"},
};

// Returns a pointer into the static table, so nobody frees it. NULL stands for any code without a
// row, item indexes included.
const StripButton* FindButton(int code)
{
    for (const StripButton& b : kButtons)
        if (b.code == code)
            return &b;
    return NULL;
}

BYTE PressedBit(int code)
{
    // Code -4 gives bit 0 (0x01) and -10 gives bit 6 (0x40), so the seven codes fit in a BYTE.
    // Other codes give 0, which IsStripButtonPressed reads as not pressed.
    return code <= -4 && code >= -10 ? (BYTE)(1 << (-code - 4)) : 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Painting

void CExtTabWnd::PaintTabWnd(CDC* dc, const RECT& client)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (dc == NULL || pm == NULL)
        return;
    // A different paint manager class makes the old layout stale, so it has to be marked dirty
    // before RecalcLayout runs.
    if (pm->GetRuntimeClass() != m_pLastPaintManagerClass)
    {
        m_pLastPaintManagerClass = pm->GetRuntimeClass();
        m_bLayoutDirty = true;
    }
    RecalcLayout();
    {
        // The inner scope destroys the memory DC before NotifyChange is called.
        CExtMemoryDC mem(dc, &client);
        PaintStrip(&mem, client);
    }
    pm->NotifyChange(this, 0);
}

CRect CExtTabWnd::GetItemClientRect(const TAB_ITEM_INFO* item) const
{
    // Works on a copy of the laid-out rectangle and shifts it along the strip's own axis only.
    // With the strip's left at 20 and a scroll position of 50, an item laid out at 100 lands at
    // 70.
    CRect rc = item->GetItemRect();
    if (IsHorizontal())
        rc.OffsetRect(m_rcStrip.left - m_nScrollPos, 0);
    else
        rc.OffsetRect(0, m_rcStrip.top - m_nScrollPos);
    return rc;
}

// Needs a current paint manager; PaintTabWnd has tested for one before painting gets here.
void CExtTabWnd::PaintBackground(CDC* dc, const RECT& client, const RECT& strip, const RECT& remainder, int orientation,
                                 bool grouped)
{
    g_PaintManagerHolder.GetPaintManager()->PaintTabClientArea(*dc, client, strip, remainder, (DWORD)orientation,
                                                               grouped, this);
}

void CExtTabWnd::PaintStrip(CDC* dc, const RECT& client)
{
    const bool grouped = (GetTabWndStyle() & __ETWS_GROUPED) != 0;
    PaintBackground(dc, client, m_rcStrip, m_rcRemainder, GetOrientation(), grouped);
    const int count = GetItemCount();
    // Items are painted only if the visible range lies wholly inside the array. With an empty
    // strip or an unset range, just the background and the buttons are drawn.
    if (count > 0 && ItemGetVisibleCount() > 0 && m_nFirstVisibleIndex >= 0 &&
        m_nLastVisibleIndex >= m_nFirstVisibleIndex && m_nLastVisibleIndex < count)
    {
        // Items may reach one pixel past the strip (two when grouped), and
        // one more toward the content they belong to.
        CRect clip = m_rcStrip;
        // For an ungrouped strip from y 0 to 25 in orientation 0, inflating gives -1 to 26, and
        // the extra pixel below moves the bottom to 27.
        const int grow = grouped ? 2 : 1;
        if (IsHorizontal())
            clip.InflateRect(0, grow);
        else
            clip.InflateRect(grow, 0);
        switch (GetOrientation())
        {
        case 0:
            clip.bottom += 1;
            break;
        case 1:
            clip.top -= 1;
            break;
        case 2:
            clip.right += 1;
            break;
        default:
            clip.left -= 1;
            break;
        }
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&clip);
        // GDI keeps its own copy of the region, so the same rgn can be selected again inside the
        // loop.
        dc->SelectClipRgn(&rgn);
        for (int i = m_nFirstVisibleIndex; i <= m_nLastVisibleIndex; ++i)
        {
            if (i == m_nSelIndex)
                continue;
            PaintItem(dc, i);
            // Drawing an item may leave a different clip in the DC, so the strip's clip is put
            // back before the next one.
            dc->SelectClipRgn(&rgn);
        }
        // The selected item overlaps its neighbours: it comes last.
        if (m_nSelIndex >= m_nFirstVisibleIndex && m_nSelIndex <= m_nLastVisibleIndex)
            PaintItem(dc, m_nSelIndex);
        // The buttons below have their own rectangles, which the items' clip must not cut.
        dc->SelectClipRgn(NULL);
    }
    // Hover is worked out from the live cursor position rather than from stored state, and needs
    // client coordinates to compare with the button rectangles.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    for (const StripButton& b : kButtons)
    {
        const CRect* rc = GetButtonRect(b.code);
        if (rc == NULL || rc->IsRectEmpty() || !dc->RectVisible(rc))
            continue;
        const bool enabled = IsStripButtonEnabled(b.code);
        // A disabled button gets no hover look even with the cursor over it.
        DrawStripButton(dc, *rc, b.code, IsTopOrLeft(), IsHorizontal(), enabled, enabled && rc->PtInRect(cursor),
                        IsStripButtonPressed(b.code), grouped);
    }
}

void CExtTabWnd::PaintItem(CDC* dc, int index)
{
    TAB_ITEM_INFO* item = ItemGet(index);
    if (item == NULL || !item->IsVisible())
        return;
    const CRect rc = GetItemClientRect(item);
    if (!dc->RectVisible(&rc))
        return;
    // The font is a local object: it must outlive the DrawItem call, and its destructor frees the
    // GDI handle.
    CFont font;
    CreateItemFont(font, item->IsSelected(), GetOrientation());
    const DWORD style = GetTabWndStyle();
    DrawItem(dc, m_rcStrip, index, item, IsTopOrLeft(), IsHorizontal(), item->IsSelected(),
             (style & __ETWS_CENTERED_TEXT) != 0, (style & __ETWS_GROUPED) != 0, item->IsGroupCurrent(),
             (style & __ETWS_INVERT_VERT_FONT) != 0, rc, item->GetTextSize(), &font, item->GetText(),
             item->GetIconPtr());
}

void CExtTabWnd::DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal,
                          bool selected, bool centerText, bool grouped, bool groupCurrent, bool rotated90,
                          const RECT& itemRect, const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon)
{
    // The item's own style can switch centring on, but cannot switch off what the strip asks for.
    if ((item->GetItemStyle() & __ETWI_CENTERED_TEXT) != 0)
        centerText = true;
    const COLORREF none = COLORREF(-1);
    g_PaintManagerHolder.GetPaintManager()->PaintTabItem(*dc, strip, topOrLeft, horizontal, selected, centerText,
                                                         grouped, groupCurrent, rotated90, itemRect, textSize, font,
                                                         text, icon, this, (LPARAM)index, none, none, none, none, none);
}

void CExtTabWnd::DrawStripButton(CDC* dc, const RECT& rect, int code, bool topOrLeft, bool horizontal, bool enabled,
                                 bool hover, bool pressed, bool grouped)
{
    g_PaintManagerHolder.GetPaintManager()->PaintTabButton(*dc, rect, code, topOrLeft, horizontal, enabled, hover,
                                                           pressed, grouped, this);
}

// ---------------------------------------------------------------------------
// Close glyph

void ExtKeyOutMagenta(CExtBitmap& bitmap)
{
    // The pixels need a fourth byte to hold alpha, so the conversion comes before the loop.
    bitmap.Make32();
    const CSize size = bitmap.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
        {
            RGBQUAD q;
            // Only exact magenta (255, 0, 255) matches; a blended edge pixel such as (254, 0, 255)
            // stays as it is.
            if (bitmap.GetPixel(x, y, q) && q.rgbRed == 255 && q.rgbGreen == 0 && q.rgbBlue == 255)
            {
                // Colour is cleared along with alpha, so no magenta is left behind in the
                // transparent pixels.
                q.rgbRed = q.rgbGreen = q.rgbBlue = q.rgbReserved = 0;
                bitmap.SetPixel(x, y, q, true, true, true, true);
            }
        }
}

// One icon serves all items and is loaded on first need. NULL means no close glyph, because of the
// strip's styles, the item's own opt-out or a failed load. A NULL item asks about the strip alone.
CExtCmdIcon* CExtTabWnd::GetItemCloseButtonIcon(TAB_ITEM_INFO* item)
{
    if ((GetTabWndStyle() & __ETWS_GROUPED) != 0 || (GetTabWndStyleEx() & __ETWS_EX_CLOSE_ON_TABS) == 0)
        return NULL;
    if (item != NULL && (item->GetItemStyleEx() & __ETWI_EX_NO_CLOSE_ON_TAB) != 0)
        return NULL;
    if (!m_bCloseButtonLoaded)
    {
        // Set before loading, so a missing or unsuitable bitmap is not tried again on later calls.
        m_bCloseButtonLoaded = true;
        CExtBitmap cells;
        // The cutting below assumes four cells of 16 by 16 side by side. Any other size leaves the
        // icon empty, and the method returns NULL.
        if (cells.LoadFromResource(MAKEINTRESOURCE(kCloseGlyphId), RT_BITMAP, NULL, true) &&
            cells.GetSize() == CSize(64, 16))
        {
            ExtKeyOutMagenta(cells);
            // The order must match the cells in the bitmap from left to right.
            CExtBitmap* images[4] = {&m_iconCloseButton.m_bmpDisabled, &m_iconCloseButton.m_bmpNormal,
                                     &m_iconCloseButton.m_bmpHover, &m_iconCloseButton.m_bmpPressed};
            for (int cell = 0; cell < 4; ++cell)
            {
                // Cell 2, for example, covers x from 32 up to 48.
                const CRect part(cell * 16, 0, cell * 16 + 16, 16);
                images[cell]->FromBitmapPart(cells, &part);
            }
            // The adjustments come after the cells are cut apart, so the hover and pressed images
            // keep their original colours.
            m_iconCloseButton.m_bmpDisabled.AdjustHLS(COLORREF(-1), 0, -1.0, 0.0, -1.0);
            m_iconCloseButton.m_bmpDisabled.AdjustAlpha(0.75);
            m_iconCloseButton.m_bmpNormal.AdjustHLS(COLORREF(-1), 0, -0.25, 0.0, -0.25);
            m_iconCloseButton.m_dwFlags |= CExtCmdIcon::eFlagDisabledExplicit | CExtCmdIcon::eFlagHoverExplicit |
                                           CExtCmdIcon::eFlagPressedExplicit;
        }
    }
    return m_iconCloseButton.IsEmpty() ? NULL : &m_iconCloseButton;
}

// The order of the tests decides which state wins: hidden, then disabled, pressed and hover, and
// last the resting look.
int CExtTabWnd::GetItemCloseButtonState(TAB_ITEM_INFO* item)
{
    if (item == NULL)
        return CExtCmdIcon::eStateHidden;
    const int index = ItemGetIndexOf(item);
    if ((GetTabWndStyleEx() & __ETWS_EX_CLOSE_ON_SELECTED_ONLY) != 0 && index != m_nSelIndex)
        return CExtCmdIcon::eStateHidden;
    if (!item->IsEnabled())
        return CExtCmdIcon::eStateDisabled;
    // m_nPushedCode also matches when the tab's body was pressed; the flag narrows it to a press
    // that began on the glyph.
    if (index == m_nPushedCode && m_bPressedOnCloseButton)
        return CExtCmdIcon::eStatePressed;
    if (index == m_nHoverPaintCode)
        return CExtCmdIcon::eStateHover;
    // An enabled tab that is neither selected nor hovered shows the disabled image as its resting
    // look.
    return index == m_nSelIndex ? CExtCmdIcon::eStateNormal : CExtCmdIcon::eStateDisabled;
}

// ---------------------------------------------------------------------------
// Strip buttons

bool CExtTabWnd::IsStripButtonEnabled(int code) const
{
    const StripButton* b = FindButton(code);
    if (b == NULL || (GetTabWndStyle() & b->enableStyle) == 0)
        return false;
    // The list button also needs at least one item to list.
    return code != __ETWH_BUTTON_TAB_LIST || GetItemCount() > 0;
}

bool CExtTabWnd::IsStripButtonPressed(int code) const
{
    return (m_nPressedButtons & PressedBit(code)) != 0;
}

CString CExtTabWnd::GetStripButtonText(int code)
{
    const StripButton* b = FindButton(code);
    if (b == NULL)
        return CString();
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, b->stringId))
        text = b->fallback;
    return text;
}

bool CExtTabWnd::OnPushTrackingStart(int button, int code)
{
    // While one press is tracked, another mouse button or target is refused; a repeat of the same
    // pair goes through.
    if (m_bPushTracking && (m_nPushedMouseButton != button || m_nPushedCode != code))
        return false;
    m_nPressedButtons = 0;
    // Button codes run downwards from LEFTUP to SCROLL_END, hence the upper bound being LEFTUP.
    if (code <= __ETWH_BUTTON_LEFTUP && code >= __ETWH_BUTTON_SCROLL_END)
    {
        // Leaves before any tracking field is set, so a refused press starts no tracking and takes
        // no capture.
        if (button != 1 || !IsStripButtonEnabled(code))
            return false;
        m_nPressedButtons = PressedBit(code);
        UpdateTabWnd(true);
    }
    m_bPushTracking = true;
    m_bPressedOnCloseButton = false;
    m_nPushedMouseButton = button;
    m_nPushedCode = code;
    if (TAB_ITEM_INFO* item = code >= 0 ? ItemGet(code) : NULL)
    {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // Laid out in client coordinates.
        const CRect close = item->GetCloseButtonRect();
        const bool selectedOnly = (GetTabWndStyleEx() & __ETWS_EX_CLOSE_ON_SELECTED_ONLY) != 0;
        // With the selected-only style, a press over another tab's glyph area counts as a press on
        // the tab itself.
        if (!close.IsRectEmpty() && close.PtInRect(cursor) && (!selectedOnly || code == m_nSelIndex))
            m_bPressedOnCloseButton = true;
    }
    // Capture brings the button release to this window even if the cursor has left it.
    if (::GetCapture() != m_hWnd)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    return true;
}

void CExtTabWnd::OnPushTrackingStop(bool releaseCapture)
{
    if ((GetTabWndStyle() & __ETWS_SCROLL_BY_PAGE) == 0 && m_nPendingScrollDistance != 0)
    {
        // Timer 1 drives the smooth scroll.
        KillTimer(1);
        m_nPendingScrollDistance = 0;
    }
    m_ptPress = CPoint(-1, -1);
    // Has to be read before m_nPushedCode is reset below.
    const bool button = m_nPushedCode <= __ETWH_BUTTON_LEFTUP && m_nPushedCode >= __ETWH_BUTTON_SCROLL_END;
    m_nPressedButtons = 0;
    if (button)
        UpdateTabWnd(true);
    m_bPressedOnCloseButton = false;
    m_bPushTracking = false;
    m_nPushedCode = -1;
    m_nPushedMouseButton = -1;
    // Releasing capture sends WM_CAPTURECHANGED at once, so it comes last, when the tracking
    // fields are already cleared. Capture held by another window is left alone.
    if (releaseCapture && m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Returns false only for codes outside the button range. True means the code was a strip button's,
// even if the click had no effect.
bool CExtTabWnd::OnStripButtonClick(int code, bool pressed, int button, UINT keyFlags)
{
    (void)keyFlags;
    if (code > __ETWH_BUTTON_LEFTUP || code < __ETWH_BUTTON_SCROLL_END)
        return false;
    if (pressed)
    {
        if (OnPushTrackingStart(button, code))
        {
            // Paints the pressed look at once, before the scroll starts. The arrows act on the
            // press; home, end and the tab list wait for the release.
            Invalidate();
            UpdateWindow();
            if (code == __ETWH_BUTTON_LEFTUP || code == __ETWH_BUTTON_RIGHTDOWN)
                ScrollBy(code == __ETWH_BUTTON_LEFTUP ? -1 : 1, true);
        }
        return true;
    }
    // Ends tracking before the command runs, so the tab list's modal menu does not open while the
    // strip still holds the capture. A release of any mouse button gets this far.
    OnPushTrackingStop(true);
    if (button != 1 || GetItemCount() == 0 || !IsStripButtonEnabled(code))
        return true;
    switch (code)
    {
    case __ETWH_BUTTON_SCROLL_HOME:
        EnsureVisible(0, true);
        break;
    case __ETWH_BUTTON_SCROLL_END:
        EnsureVisible(GetItemCount() - 1, true);
        break;
    case __ETWH_BUTTON_TAB_LIST:
        ShowTabListMenu();
        break;
    default:
        break;
    }
    return true;
}

namespace
{
// Draws the tab-list button where the open menu joins it; the strip is the
// menu's command receiver, and may be gone by the time the menu paints.
void PaintTabListButtonInMenu(LPVOID, CDC& dc, CExtPopupMenuWnd& menu, const RECT& area, int)
{
    // FromHandlePermanent looks only in MFC's permanent map and makes no temporary object, so a
    // destroyed strip gives NULL here.
    CExtTabWnd* tab = DYNAMIC_DOWNCAST(CExtTabWnd, CWnd::FromHandlePermanent(menu.GetCmdReceiverHWND()));
    if (tab == NULL || tab->GetSafeHwnd() == NULL)
        return;
    tab->DrawStripButton(&dc, area, CExtTabWnd::__ETWH_BUTTON_TAB_LIST, tab->IsTopOrLeft(), tab->IsHorizontal(), true,
                         false, false, (tab->GetTabWndStyle() & __ETWS_GROUPED) != 0);
}
} // namespace

void CExtTabWnd::ShowTabListMenu()
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // A menu that could not be created is never tracked, so it has to be deleted here.
    if (!menu->CreatePopupMenu(m_hWnd))
    {
        delete menu;
        return;
    }
    const bool grouped = (GetTabWndStyle() & __ETWS_GROUPED) != 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        TAB_ITEM_INFO* item = m_arrItems[i];
        // Tested before visibility, so a hidden item at the head of a group still separates that
        // group from the one before.
        if (grouped && i > 0 && item->IsGroupStart())
            menu->InsertItem(0, -1);
        if (!item->IsVisible())
            continue;
        CExtCmdIcon* icon = GetItemIcon(item);
        // The id uses the array index, not the menu position. With item 1 hidden, items 0 and 2
        // get 0xFFFF and 0x10001, and the choice still maps back correctly.
        menu->InsertItemWithText(kTabListCmdBase + i, -1, item->GetText(), NULL, icon != NULL ? *icon : CExtCmdIcon(),
                                 i == m_nSelIndex ? 1 : 0, m_hWnd);
        // The item was just appended, so it is the last one in the menu.
        menu->EnableItem(menu->GetItemCount() - 1, item->IsEnabled());
    }
    CRect button = m_rcBtnTabList;
    ClientToScreen(&button);
    // Indexed by orientation; the mask below keeps the index inside the four entries.
    static const UINT kAlign[4] = {4, 6, 1, 3};
    const UINT flags = kAlign[GetOrientation() & 3] | 0xFA0;
    // The strip may be gone when the menu returns.
    const HWND self = m_hWnd;
    UINT chosen = 0;
    // Modal and result-only: the choice comes back here, not as WM_COMMAND.
    if (!menu->TrackPopupMenu(flags, button.left, button.bottom, &button, NULL, &PaintTabListButtonInMenu, &chosen) &&
        CExtPopupMenuWnd::IsLiveMenu(menu))
        delete menu;
    // Compares this only as a pointer and touches no member until the handle is known to belong to
    // this same object. IsWindow alone would not do, since a handle can be reused.
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
        return;
    // The count is checked again because items may have been removed while the menu was open.
    if (chosen >= kTabListCmdBase && (int)(chosen - kTabListCmdBase) < GetItemCount())
        SetSelection((int)(chosen - kTabListCmdBase), true, true);
    Invalidate();
}
