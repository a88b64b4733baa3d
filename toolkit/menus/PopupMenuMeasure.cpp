// Item measuring, the menu window and its special parts (scroll and expand
// buttons, tear-off bar, ribbon file-menu buttons, resize gripper), hit
// testing and cursors; the item's status and screen tips.
#include "PopupMenuWnd.h"
#include "ExtLocalStatic.h"

#include "ExtCmdManager.h"
#include "ResourceManager.h"
#include "PopupSeams.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
// Turns an item's text, icon and flags into a size, then places the parts around the items and
// answers what lies under a point. MeasureItem fills m_nWidth, m_nHeight and m_nIconAreaWidth.
// CreatePopupWindow takes the placement rectangle, creates the window and then calls RecalcLayout,
// which stores the part rectangles in client coordinates relative to m_rcContent. HitTest reads
// those stored rectangles, so they must be recalculated whenever the content size, margins or
// track flags change. GetScrollMin also depends on them, because it takes the height of the expand
// button from its rectangle.
typedef CExtPopupMenuItemData Item;

int Scaled(CExtPaintManager* pm, int v, int axis)
{
    return pm->ScaleByDpi(v, axis);
}

// Size of a string on the screen in the given font.
SIZE MeasureString(HFONT font, const CString& text, UINT flags)
{
    // One screen-compatible DC for all measuring: asking for the screen DC
    // per item made building large menus slow.
    struct MeasureDC
    {
        HDC h = ::CreateCompatibleDC(NULL);
        ~MeasureDC()
        {
            if (h != NULL)
                ::DeleteDC(h);
        }
    };
    // The DC is created on the first call and kept for later ones. Since it is shared, the font
    // selected for one string has to be taken out again before returning, or the DC would still
    // hold a font that its owner may delete.
    static CExtLocalStatic<MeasureDC> s_dc("menu measuring DC");
    const HDC dc = s_dc.Get().h;
    HGDIOBJ old = ::SelectObject(dc, font != NULL ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT makes DrawText grow this rectangle instead of drawing. It starts at zero width,
    // so without DT_SINGLELINE the result is as wide as the widest line and as high as all lines
    // together.
    RECT r = {0, 0, 0, 0};
    ::DrawText(dc, text, text.GetLength(), &r, flags | DT_CALCRECT);
    ::SelectObject(dc, old);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    return size;
}

// The icon part of MeasureItem (step 10).
void MeasureIcon(Item& item, CExtPaintManager* pm, CExtCmdIcon* icon)
{
    const bool button = (item.m_nState1 & Item::kButtonStyle) != 0;
    SIZE size = icon->GetSize();
    int cx = Scaled(pm, size.cx, 0), cy = Scaled(pm, size.cy, 1);
    if (CExtPopupMenuWnd::g_bLargeIcons)
        cx *= 2, cy *= 2;
    // Small icons still take a 16 by 16 cell. Up to a width of 18 the cell is also made at least
    // as high as it is wide: at unscaled values an 18 by 16 icon gets height 18, while a 24 by 16
    // icon keeps height 16.
    cx = (std::max)(cx, Scaled(pm, 16, 0));
    cy = (std::max)(cy, Scaled(pm, 16, 1));
    if (cx <= Scaled(pm, 18, 0))
        cy = (std::max)(cy, cx);
    if (button)
        item.m_nWidth += Scaled(pm, 4, 0) + cx;
    else
        item.m_nIconAreaWidth = (std::max)(item.m_nIconAreaWidth, cx);
    item.m_nHeight = (std::max)(item.m_nHeight, Scaled(pm, 4, 1) + cy);
}
} // namespace

// Gives the text as the user sees it, for measuring. "Save && E&xit" becomes "Save & Exit", and a
// lone marker at the very end is dropped because it has no second "&" after it.
CString CExtPopupMenuItemData::StripMnemonicMarkers(const CString& text)
{
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i)
    {
        if (text[i] != _T('&'))
        {
            out += text[i];
            continue;
        }
        // "&&" is one literal "&"; a single "&" only marks the mnemonic.
        if (i + 1 < n && text[i + 1] == _T('&'))
        {
            out += _T('&');
            // Skips the second half of the pair, which would otherwise be read as the start of
            // another marker.
            ++i;
        }
    }
    return out;
}

// Computes the size in stages that build on each other: text, icon, minimum height, icon column,
// in-place field, then the button extras. A plain row without icon and with text of 80 by 13
// becomes 84 by 17, is raised to height 22, gets an icon column of 22 + 2 = 24, and ends with
// width 84 + 26 + 24 + 16 = 150, at unscaled values. Without any paint manager the old sizes stay
// as they are.
void CExtPopupMenuItemData::MeasureItem(CExtPaintManager* pm)
{
    if (pm == NULL)
        pm = g_PaintManagerHolder.GetPaintManager();
    if (pm == NULL)
        return;
    const bool button = (m_nState1 & kButtonStyle) != 0;
    m_nIconAreaWidth = button ? 0 : Scaled(pm, 16, 1);
    if (IsSeparator())
    {
        // A separator asks for no width of its own, so it does not influence how wide the menu
        // becomes; the other items decide that.
        m_nWidth = 0;
        m_nHeight = pm->GetMenuSeparatorHeight();
        return;
    }
    CExtCmdIcon* icon = GetIcon();
    // An empty icon is treated as no icon, so the tests on the pointer below also decide whether
    // an icon-only item falls back to its text.
    if (icon != NULL && icon->IsEmpty())
        icon = NULL;
    if (icon != NULL && (m_nState3 & kIconOnly) != 0)
        m_nWidth = m_nHeight = 0;
    else
    {
        UpdateMnemonic();
        CString measured = GetText();
        // The accelerator is measured as part of the same string, so it widens the row. It is left
        // out for in-place items and buttons, and for a menu whose track flags contain this bit.
        const bool noAccel = m_pOwnerMenu != NULL && (m_pOwnerMenu->m_dwTrackFlags & 0x20000000) != 0;
        if (!IsInplace() && !button && !noAccel)
            measured += GetAccelText();
        measured = StripMnemonicMarkers(measured);
        CFont& font = (m_nState1 & kBold) != 0 ? pm->m_fontNormalBold : pm->m_fontNormal;
        const SIZE text = MeasureString((HFONT)font.GetSafeHandle(), measured, DT_SINGLELINE);
        m_nWidth = text.cx;
        m_nHeight = text.cy;
        if (!m_sExtendedText.IsEmpty())
        {
            // The extended text may have several lines, so it is measured without DT_SINGLELINE.
            // The wider of the two texts sets the width and the heights add up: 13 for the caption
            // and 26 for two lines give 13 + 26 + 2 = 41, before the 4 added below.
            const SIZE ext = MeasureString((HFONT)font.GetSafeHandle(), m_sExtendedText, 0);
            m_nWidth = (std::max)(m_nWidth, (int)ext.cx);
            m_nHeight = text.cy + ext.cy + 2;
        }
        else if ((m_nState2 & kTall) != 0)
            m_nHeight *= 2;
        m_nWidth += 4;
        m_nHeight += 4;
    }
    if ((m_nState1 & kBold) != 0)
        m_nWidth += 5;
    if (icon != NULL && !(button && IsInplace()))
        MeasureIcon(*this, pm, icon);
    m_nHeight = (std::max)(m_nHeight, Scaled(pm, 22, 1));
    if (button)
    {
        if (icon == NULL)
            m_nHeight -= 2;
    }
    else
    {
        SIZE iconSize = icon != NULL ? icon->GetSize() : SIZE{0, 0};
        // The icon column is at least as wide as the row is high, so it must be computed after the
        // height has reached its minimum. An item with a callback gets room for two such cells and
        // a gap.
        m_nIconAreaWidth = (std::max)(icon != NULL ? Scaled(pm, (int)iconSize.cx, 0) : 0, m_nHeight);
        if (HasCallback())
            m_nIconAreaWidth = m_nIconAreaWidth * 2 + Scaled(pm, 4, 1);
        m_nIconAreaWidth += Scaled(pm, 2, 1);
        m_nWidth += 26;
    }
    // An in-place row leaves the method inside this block, so the final step for ordinary rows
    // does not apply to it. With small icons, a text width of 80 and a field of 100 the width is
    // 84 + 26 + 100 + 12 = 222, and the height is 2 less than before.
    if (IsInplace())
    {
        m_nWidth += m_nInplaceWidth;
        if (!button)
        {
            m_nWidth += 12;
            if (CExtPopupMenuWnd::g_bLargeIcons)
                m_nWidth += m_nIconAreaWidth;
        }
        if (!CExtPopupMenuWnd::g_bLargeIcons)
            m_nHeight -= 2;
        if (!button)
            return;
    }
    if (!button)
    {
        m_nWidth += m_nIconAreaWidth + 16;
        return;
    }
    // From here on only buttons are left. A button with a submenu needs room for its arrow, and 3
    // more when text stands beside it.
    if (IsPopup())
        m_nWidth += 12 + ((m_nState3 & kIconOnly) != 0 ? 0 : 3);
    if (!IsInplace())
        m_nWidth += 2;
    const SIZE minSize = pm->GetItemExtraSize(m_pOwnerMenu);
    m_nHeight = (std::max)(m_nHeight, (int)minSize.cy);
    // In this theme the extra width is added to the button; in the others it is a lower limit. A
    // width of 22 with an extra of 30 gives 52 here and 30 otherwise.
    if (pm->GetThemeId() == 29915)
        m_nWidth += minSize.cx;
    else
        m_nWidth = (std::max)(m_nWidth, (int)minSize.cx);
}

// Asks the command receiver first and the notification window second, and stops at the first one
// that sets the answered flag. The caller may use the values in the query only when this returns
// true; RecalcLayout falls back to a fixed width otherwise.
bool CExtPopupMenuWnd::SendRibbonButtonQuery(RIBBON_FILE_MENU_BUTTON_QUERY& query) const
{
    // A query object that was answered before must not count as answered again, so the flag is
    // cleared before anything is sent.
    query.m_nFlags &= ~RIBBON_FILE_MENU_BUTTON_QUERY::flagAnswered;
    const HWND targets[2] = {m_hWndCmdReceiver, m_hWndNotify};
    for (HWND target : targets)
    {
        if (target != NULL && ::IsWindow(target))
            ::SendMessage(target, g_nMsgRibbonFileMenuButtonQuery, (WPARAM)&query, 0);
        if ((query.m_nFlags & RIBBON_FILE_MENU_BUTTON_QUERY::flagAnswered) != 0)
            return true;
    }
    return false;
}

// The field lies at the trailing edge of the item, and m_nInplaceWidth includes the drop-down
// button. For an item from 0 to 200 with field width 100 and button width 16, the edit part is 99
// to 183 with a submenu and 99 to 199 without; right to left it is 1 to 85 or 1 to 101. HitTest
// relies on the button starting at the right edge of this rectangle in both directions.
RECT* CExtPopupMenuItemData::GetInplaceEditRect(RECT* out, const RECT* itemRect, bool bRightToLeft) const
{
    const int w = IsInplace() ? m_nInplaceWidth : 0;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const int d = pm != NULL ? pm->GetDropDownButtonWidth(NULL) : 0;
    *out = *itemRect;
    out->top += 2;
    out->bottom -= 2;
    if (!bRightToLeft)
    {
        out->left = itemRect->right - w - 1;
        out->right = IsPopup() ? itemRect->right - d - 1 : itemRect->right - 1;
    }
    else
    {
        out->left = itemRect->left + 1;
        out->right = IsPopup() ? itemRect->left + w - d + 1 : itemRect->left + w + 1;
    }
    return out;
}

// Looks for the text in a fixed order: the item's own status tip, the prompt of a system command,
// then the status tip of the command. Separators, submenu items and items without a command or own
// tip leave the output empty, which ShowItemTip takes as "show nothing".
void CExtPopupMenuItemData::GetTipText(CString& out) const
{
    out.Empty();
    if (IsSeparator() || IsPopup())
        return;
    if (!m_sStatusTip.IsEmpty())
    {
        out = m_sStatusTip;
        return;
    }
    CExtCmdItem* cmd = GetCmd();
    if (cmd == NULL)
        return;
    const UINT prompt = CExtPopupMenuWnd::GetSystemCommandPrompt(cmd->m_nCmdID);
    CString text;
    if (prompt != 0 && g_ResourceManagerHolder->LoadString(text, prompt) && !text.IsEmpty())
    {
        // Such prompts can hold two texts separated by a line feed. What stands before the last
        // line feed is the one wanted here.
        const int lf = text.ReverseFind(_T('\n'));
        out = lf >= 0 ? text.Left(lf) : text;
        return;
    }
    out = cmd->m_sTipStatus;
}

// Returns true when the tip is on the screen for this item, also if it was there already.
// ShowItemTip then leaves out the plain tool tip, so false must be returned in each case where
// nothing is shown.
bool CExtPopupMenuItemData::ShowScreenTip(CExtPopupScreenTipWnd& tip)
{
    CExtPopupMenuWnd* menu = m_pOwnerMenu;
    if (menu == NULL || menu->GetSafeHwnd() == NULL || menu->GetItemPos(this) < 0 || m_pNode == NULL)
        return false;
    CExtCustomizeCmdScreenTip* source = m_pNode->GetScreenTip();
    if (source == NULL || source->IsEmpty())
        return false;
    CRect rc;
    if (!menu->GetItemRect(m_nIndex, &rc) || rc.IsRectEmpty())
        return false;
    menu->ClientToScreen(&rc);
    // The mouse moves many times over the same item. A visible tip with the same anchor is left
    // alone, since hiding and showing it on each move would make it flicker.
    if (tip.GetSafeHwnd() != NULL && tip.IsWindowVisible() && ::EqualRect(&tip.m_rcAnchor, &rc))
        return true;
    tip.Hide();
    // The accelerator is added to the tip window's own content and not to the node's. Assigning
    // afresh each time also keeps the suffix from piling up: "Save" becomes "Save (Ctrl+S)"
    // however often it is shown.
    tip.m_cmdScreenTip = *source;
    CExtCmdItem* cmd = GetCmd();
    if (cmd != NULL && !cmd->m_sAccelText.IsEmpty())
    {
        const CString suffix = _T(" (") + cmd->m_sAccelText + _T(")");
        CString caption = tip.m_cmdScreenTip.GetCaptionMain();
        if (!caption.IsEmpty())
            tip.m_cmdScreenTip.SetCaptionMain(caption + suffix);
        else
            tip.m_cmdScreenTip.SetTextMain(CString(tip.m_cmdScreenTip.GetTextMain()) + suffix);
    }
    tip.Show(menu, &rc);
    return true;
}

// ---------------------------------------------------------------------------
// The menu window and its parts

bool CExtPopupMenuWnd::IsResizable() const
{
    return (m_dwTrackFlags & kTrackResizable) != 0 || GetRibbonFileMenuParent() != NULL;
}

// Covers the top-level file menu and its direct submenus. A menu two levels down does not count,
// because its parent is not top-level.
bool CExtPopupMenuWnd::IsRibbonFileMenu() const
{
    return (m_bTopLevel && (m_dwTrackFlags & kTrackRibbonFileMenu) != 0) || GetRibbonFileMenuParent() != NULL;
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetRibbonFileMenuParent() const
{
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    return parent != NULL && parent->m_bTopLevel && (parent->m_dwTrackFlags & kTrackRibbonFileMenu) != 0 ? parent
                                                                                                         : NULL;
}

int CExtPopupMenuWnd::GetTearOffBarHeight() const
{
    CExtPaintManager* pm = GetMenuPaintManager();
    return pm != NULL ? pm->GetConstant96() : 0;
}

// The track flag decides at once. Without it the menu's own command is looked up in the profile of
// the receiver window, so a menu without receiver or node cannot be torn off.
bool CExtPopupMenuWnd::IsTearOffEnabled() const
{
    if ((m_dwTrackFlags & kTrackTearOff) != 0)
        return true;
    if (m_hWndCmdReceiver == NULL || m_pNode == NULL)
        return false;
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(m_hWndCmdReceiver),
                                                      m_pNode->GetCmdID(false));
    return cmd != NULL && cmd->IsTearOffCommand();
}

// Collects what surrounds the items: the borders, the caption at the top and the resize bar at the
// bottom. With borders of 2, a caption 20 high and a bar of 8, the top margin is 22 and the bottom
// margin 10. RecalcLayout and GetScrollMin both use this result, so they agree on the space left
// for items.
RECT& CExtPopupMenuWnd::GetMenuMargins(RECT& margins) const
{
    ::SetRectEmpty(&margins);
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pm == NULL)
        return margins;
    pm->GetMenuBorderMetrics(margins, const_cast<CExtPopupMenuWnd*>(this));
    if (m_sizeMenuCaption.cx > 0 && m_sizeMenuCaption.cy > 0)
        margins.top += m_sizeMenuCaption.cy;
    int barHeight = 0, gripperWidth = 0;
    pm->GetMenuResizeBarMetrics(barHeight, gripperWidth, const_cast<CExtPopupMenuWnd*>(this));
    margins.bottom += barHeight;
    return margins;
}

// Places the parts from the content rectangle inwards. Each rectangle is emptied first and filled
// only if its part is present, and as no point lies in an empty rectangle, an absent part cannot
// be hit.
void CExtPopupMenuWnd::RecalcLayout()
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pm == NULL)
        return;
    const CRect k(m_rcContent);
    RECT g;
    GetMenuMargins(g);
    const int l = m_nLeftAreaWidth;
    const int t = IsTearOffEnabled() ? GetTearOffBarHeight() : 0;
    const int b = pm->GetMenuCheckHeight();
    ::SetRectEmpty(&m_rcExpandButton);
    if (m_bHasHiddenItems)
    {
        ::SetRect(&m_rcExpandButton, k.left + g.left + l, k.bottom - g.bottom - b, k.right - g.right,
                  k.bottom - g.bottom);
        ::OffsetRect(&m_rcExpandButton, 0, -1);
    }
    ::SetRectEmpty(&m_rcRibbonOptionsButton);
    ::SetRectEmpty(&m_rcRibbonExitButton);
    if ((m_dwTrackFlags & kTrackRibbonFileMenu) != 0)
    {
        // The footer buttons share the bottom margin and are placed from right to left, Exit
        // first. With the content ending at 300 and widths of 50, Exit takes 243 to 293 and
        // Options 188 to 238; without Exit, Options moves to the right end.
        CRect band(k.left, k.bottom - g.bottom, k.right - 7, k.bottom);
        band.DeflateRect(0, 3);
        const struct
        {
            DWORD kind;
            RECT* rect;
        } buttons[2] = {{kTrackRibbonExit, &m_rcRibbonExitButton}, {kTrackRibbonOptions, &m_rcRibbonOptionsButton}};
        for (const auto& b : buttons)
        {
            if ((m_dwTrackFlags & b.kind) == 0)
                continue;
            RIBBON_FILE_MENU_BUTTON_QUERY query(this, b.kind, NULL);
            const int width = SendRibbonButtonQuery(query) ? query.m_nValues[0] : 50;
            ::SetRect(b.rect, band.right - width, band.top, band.right, band.bottom);
            band.right = b.rect->left - 5;
        }
    }
    ::SetRectEmpty(&m_rcScrollUp);
    ::SetRectEmpty(&m_rcScrollDown);
    if (m_bScrolling)
    {
        const int left = k.left + g.left + l + 1, right = k.right - g.right - 1;
        ::SetRect(&m_rcScrollUp, left, k.top + g.top + 1, right, k.top + g.top + b + 1);
        const int bottom = k.bottom - g.bottom - 1 - (m_bHasHiddenItems ? b : 0);
        ::SetRect(&m_rcScrollDown, left, bottom - b, right, bottom);
        if (t > 0)
        {
            ::OffsetRect(&m_rcScrollUp, 0, t);
            ::OffsetRect(&m_rcScrollDown, 0, t);
        }
    }
    ::SetRectEmpty(&m_rcTearOffBar);
    if (t > 0)
        ::SetRect(&m_rcTearOffBar, k.left + l + g.left + 1, k.top + g.top + 1, k.right - g.right - 1,
                  k.top + g.top + t + 1);
}

// Returns an item index, or a code for a part or for nothing; callers recognise items by checking
// the result against 0 and GetItemCount(). The parts are tested before the items because scrolled
// items can lie beneath them. Both output flags are cleared first, so they are valid on each
// return.
int CExtPopupMenuWnd::HitTest(const POINT& pt, bool* pbInplaceEdit, bool* pbInplaceDropDown) const
{
    if (pbInplaceEdit != NULL)
        *pbInplaceEdit = false;
    if (pbInplaceDropDown != NULL)
        *pbInplaceDropDown = false;
    if (GetSafeHwnd() == NULL || !::PtInRect(&m_rcContent, pt))
        return kHitNone;
    if ((m_dwTrackFlags & kTrackRibbonFileMenu) != 0)
    {
        if ((m_dwTrackFlags & kTrackRibbonExit) != 0 && ::PtInRect(&m_rcRibbonExitButton, pt))
            return kHitRibbonExit;
        if ((m_dwTrackFlags & kTrackRibbonOptions) != 0 && ::PtInRect(&m_rcRibbonOptionsButton, pt))
            return kHitRibbonOptions;
    }
    if (m_bScrolling)
    {
        // A scroll button counts only while there is something left to scroll in its direction. At
        // the end of the range the point falls through to the item lying there.
        if (m_nScrollOffset != 0 && ::PtInRect(&m_rcScrollUp, pt))
            return kHitScrollUp;
        if (::PtInRect(&m_rcScrollDown, pt) && m_nScrollOffset > GetScrollMin())
            return kHitScrollDown;
    }
    if (m_bHasHiddenItems && ::PtInRect(&m_rcExpandButton, pt))
        return kHitExpand;
    // While customizing or in context help the bar cannot start a drag, but it still covers what
    // lies behind it, so the search ends here and does not go on to the items.
    if (IsTearOffEnabled() && ::PtInRect(&m_rcTearOffBar, pt))
        return (IsCustomizeMode() || IsContextHelpMode()) ? kHitNone : kHitTearOff;
    CExtPopupMenuWnd* self = const_cast<CExtPopupMenuWnd*>(this);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const MENUITEMDATA& item = *m_items[i];
        if (!item.IsDisplayed())
            continue;
        RECT rc;
        if (!self->GetItemRect(i, &rc) || !::PtInRect(&rc, pt))
            continue;
        if (item.IsInplace())
        {
            RECT edit;
            item.GetInplaceEditRect(&edit, &rc, IsRightToLeft());
            if (pbInplaceEdit != NULL)
                *pbInplaceEdit = ::PtInRect(&edit, pt) != FALSE;
            if (pbInplaceDropDown != NULL && item.IsPopup())
            {
                CExtPaintManager* pm = GetMenuPaintManager();
                RECT drop = {edit.right, edit.top, edit.right + (pm != NULL ? pm->GetDropDownButtonWidth(NULL) : 0),
                             edit.bottom};
                *pbInplaceDropDown = ::PtInRect(&drop, pt) != FALSE;
            }
        }
        return item.m_nIndex;
    }
    return kHitNone;
}

// Gives the lowest allowed scroll offset; valid offsets run from this value up to 0. Content of
// 500 with margins of 12, an expand button of 20 and a tear-off bar of 8 in a window of 400
// overflows by 140, so the result is -140. RecalcLayout must have run before, or the expand
// button's height is out of date.
int CExtPopupMenuWnd::GetScrollMin() const
{
    // Scrolled to the end, the last item sits where the scroll-down button
    // was: that button is gone there, as the scroll-up one is at the top.
    RECT g;
    GetMenuMargins(g);
    const int expand = m_bHasHiddenItems ? (m_rcExpandButton.bottom - m_rcExpandButton.top) : 0;
    const int tearOff = IsTearOffEnabled() ? GetTearOffBarHeight() : 0;
    const int overflow =
        m_sizeContent.cy + g.top + g.bottom + expand + tearOff - (m_rcContent.bottom - m_rcContent.top);
    return overflow > 0 ? -overflow : 0;
}

// The order matters: the placement needs no window and can still refuse, the parent must prepare
// the background before this window covers it, and the layout and in-place edits need the created
// window. False means that there is no usable window.
bool CExtPopupMenuWnd::CreatePopupWindow(CWnd* parent)
{
    bool hasInplace = false;
    for (int i = 0; i < GetItemCount() && !hasInplace; ++i)
        hasInplace = m_items[i]->IsInplace();
    if (hasInplace || IsRowLayout())
        SyncItems();
    CRect rc;
    CalcPlacementRect(rc);
    if (rc.IsRectEmpty())
        return false;
    const HWND hParent = parent != NULL ? parent->GetSafeHwnd() : NULL;
    if (::IsWindow(hParent))
        ::SendMessage(hParent, g_nMsgPrepareDesktopBk, (WPARAM)this, 0);
    static CExtLocalStatic<CString> s_wndClass("popup-menu window class");
    CString& wndClass = s_wndClass.Get();
    if (wndClass.IsEmpty())
        wndClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    DWORD exStyle = 0;
    if (!IsCustomizeMode())
    {
        exStyle = WS_EX_TOPMOST;
        if (IsFadeOutEnabled())
            exStyle |= WS_EX_LAYERED;
        if (g_PaintManagerHolder.m_bLayeredWindowsAvailable)
            exStyle |= WS_EX_NOINHERITLAYOUT;
    }
    if (!CreateEx(exStyle, wndClass, _T(""), WS_POPUP, rc.left, rc.top, rc.Width(), rc.Height(), hParent, NULL))
        return false;
    // A fading menu starts fully transparent, with alpha 0, and stays unseen until the alpha is
    // raised.
    if (IsFadeOutEnabled() && g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes != NULL)
        g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, 0, LWA_ALPHA);
    if (IsResizable())
        SyncItems();
    RecalcLayout();
    if (!IsContextHelpMode())
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    if (hasInplace)
        CreateInplaceEdits();
    // The steps since the creation can run other code that destroys the window, so success is
    // judged by the handle and not by having come this far.
    return ::IsWindow(m_hWnd) != FALSE;
}

// Reports the resize bar as a window border, which TranslateMouseClickEvent recognises when it
// asks for the hit code. With a content of 200 by 300, borders of 2, a bar of 8 and a gripper of
// 12, the gripper covers 186 to 198 across and 290 to 298 down. If only the height may change, the
// whole bar counts.
LRESULT CExtPopupMenuWnd::OnNcHitTest(CPoint point)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if ((m_dwTrackFlags & kTrackResizable) == 0 || pm == NULL)
        return CExtPopupBaseWnd::OnNcHitTest(point);
    RECT border;
    ::SetRectEmpty(&border);
    pm->GetMenuBorderMetrics(border, this);
    int barHeight = 0, gripperWidth = 0;
    pm->GetMenuResizeBarMetrics(barHeight, gripperWidth, this);
    CRect band(m_rcContent);
    band.left += border.left;
    band.right -= border.right;
    band.bottom -= border.bottom;
    band.top = band.bottom - barHeight;
    ClientToScreen(&band);
    if ((m_dwTrackFlags & kTrackResizeHeightOnly) != 0)
        return band.PtInRect(point) ? HTBOTTOM : CExtPopupBaseWnd::OnNcHitTest(point);
    band.left = band.right - gripperWidth;
    return band.PtInRect(point) ? HTBOTTOMRIGHT : CExtPopupBaseWnd::OnNcHitTest(point);
}

BOOL CExtPopupMenuWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (IsContextHelpMode())
    {
        ::SetCursor(GetContextHelpCursor());
        return TRUE;
    }
    POINT pt;
    if (::GetCursorPos(&pt))
    {
        ScreenToClient(&pt);
        bool edit = false;
        const int hit = HitTest(pt, &edit);
        if (hit == kHitTearOff)
        {
            ::SetCursor(::LoadCursor(NULL, IDC_SIZEALL));
            return TRUE;
        }
        if (hit >= 0 && hit < GetItemCount() && m_items[hit]->IsInplace() && !m_items[hit]->HasCallback() &&
            (m_items[hit]->m_nState4 & MENUITEMDATA::kEditable) != 0)
        {
            RECT rcEdit;
            if (IsCustomizeMode())
            {
                // While customizing, only the edge of a field can be dragged, so the sizing cursor
                // is limited to it and the rest of the item is left to the base class.
                if (HitFieldEdge(hit, pt, rcEdit) == 0)
                    return CExtPopupBaseWnd::OnSetCursor(pWnd, nHitTest, message);
                const HCURSOR sizing = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262));
                ::SetCursor(sizing != NULL ? sizing : ::LoadCursor(NULL, IDC_SIZEWE));
                return TRUE;
            }
            if (edit)
            {
                ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
                return TRUE;
            }
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        }
    }
    return CExtPopupBaseWnd::OnSetCursor(pWnd, nHitTest, message);
}
