// The text field's drop-downs: the list of a combo field, the date picker
// of a date field, their sizes and content, and what the field does with
// the choice. Each step is offered to the customize site first.
#include <algorithm>

#include "ExtBarTextFieldButton.h"

#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupListItemDraw.h"

// Opens the drop-down of a combo or date field and carries the choice back to the button.
// OnTrackPopup has a virtual create method build the menu, shows it, and restores the button's
// state once tracking returns. The menu holds only function pointers and a cookie, so the static
// functions below turn each callback into a virtual call on the button. For the list,
// m_sTextInplaceBuffer carries the highlighted text and SetFieldText takes the final one. Since
// those callbacks point at the button, ForgetDropDown must cut them before the button goes away.
IMPLEMENT_DYNCREATE(CExtBarDateFieldButton, CExtBarTextFieldButton)

namespace
{
// The cookie was stored from a CExtBarTextFieldButton pointer, so it must be cast back to exactly
// that type; a void pointer carries no type to adjust by.
CExtBarTextFieldButton& Field(void* cookie)
{
    return *static_cast<CExtBarTextFieldButton*>(cookie);
}

// Turns the popup's event number into one of the button's virtual handlers. An unlisted number
// returns false, which is also what the handlers return when the site did not take the event.
bool SelectionCb(CExtPopupInplaceListBox& list, void* cookie, int event)
{
    switch (event)
    {
    case 0:
        return Field(cookie).OnPopupListBoxSelChange(list);
    case 1:
        return Field(cookie).OnPopupListBoxSelEndOK(list);
    case 2:
        return Field(cookie).OnPopupListBoxSelEndCancel(list);
    case 3:
        return Field(cookie).OnPopupListBoxClose(list);
    default:
        return false;
    }
}

bool InitCb(CExtPopupInplaceListBox& list, void* cookie)
{
    return Field(cookie).OnPopupListBoxInitContent(list);
}

bool DrawCb(CExtPopupInplaceListBox& list, void* cookie, LPDRAWITEMSTRUCT dis)
{
    return Field(cookie).OnPopupListBoxItemDraw(list, dis);
}

bool MeasureCb(CExtPopupInplaceListBox& list, void* cookie, LPMEASUREITEMSTRUCT mis)
{
    return Field(cookie).OnPopupListBoxItemMeasure(list, mis);
}

// The date callbacks get their cookie from CExtBarDateFieldButton::OnCreateDropDownMenu, so the
// cast names that class and not the base.
bool DateSelectionCb(WPARAM notification, void* cookie)
{
    return static_cast<CExtBarDateFieldButton*>(cookie)->OnPopupDatePickerSelChange(notification);
}

bool DateInitCb(CExtPopupInplaceDatePicker& picker, void* cookie)
{
    return static_cast<CExtBarDateFieldButton*>(cookie)->OnPopupDatePickerInitContent(picker);
}

const TCHAR kEmptyItemSample[] = _T("AaWwPpQqRrWwZz");

// Yields the text of the current item. It returns false and leaves text alone when the list keeps
// no strings, is empty or has no selection (GetCurSel gives a negative index).
bool HasSelectedString(CExtPopupInplaceListBox& list, CString& text)
{
    const int sel = list.GetCurSel();
    if ((list.GetStyle() & LBS_HASSTRINGS) == 0 || list.GetCount() == 0 || sel < 0)
        return false;
    list.GetText(sel, text);
    return true;
}
} // namespace

// ---- tracking --------------------------------------------------------------------------------------

int CExtBarTextFieldButton::OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation)
{
    // Every path returns -1, so the result does not tell whether the list was shown. The early
    // exit covers a disabled or plain field, customize mode, and a list that is already dropped.
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode() || IsDisabled() || !IsComboField() ||
        !IsShownAsField() || IsComboPopupDropped())
        return -1;
    CExtToolControlBar::CancelAllTracking();
    // An open editor is cancelled, not committed: text typed but not yet committed is dropped
    // before the list opens.
    OnInplaceControlCancel();
    BringFloatingBarForward(bar);
    CExtPopupMenuWnd* popup = OnCreateDropDownMenu(false);
    if (popup == NULL)
        return -1;
    RECT margins;
    popup->GetMenuMargins(margins);
    // The rectangle handed to TrackPopupMenu is the text area grown by the menu margins plus the
    // drop-down button. With a text area from 10 to 100, margins of 3 and a button 12 wide, it
    // runs from 7 to 100 + 3 + 12 - 3 = 112.
    CRect exclude = GetFieldTextRect(m_rc);
    exclude.InflateRect(margins.left, margins.top, margins.right, margins.bottom);
    exclude.right += FieldPaintManager()->GetDropDownButtonWidth(this) - margins.left;
    bar->ClientToScreen(&exclude);
    bar->ClientToScreen(&point);
    const UINT flags = GetTrackPopupFlags() | 0x880 | (bForceNoAnimation ? 0x8000 : 0);
    ModifyStyle(kStylePressed);
    m_bComboPopupDropped = true;
    // The buffer starts as the present value, and OnPopupListBoxSelChange then overwrites it as
    // the highlight moves.
    m_sTextInplaceBuffer = GetFieldText();
    RedrawButton(true);
    // Must be set before tracking, because OnPopupListBoxInitContent reads it to decide whether to
    // select the current value.
    m_bSelectCurrentInList = bSelectAny;
    const HWND hBar = bar->m_hWnd;
    popup->m_hWndNotify = hBar;
    SetDropDownPartActive(true);
    g_pTrackingMenuButton = this;
    m_pDropDown = popup;
    // After tracking, the button is looked up by this pointer alone; no member is read until the
    // bar confirms that it still holds it.
    CExtBarTextFieldButton* self = this;
    if (!popup->TrackPopupMenu(flags, point.x, point.y, &exclude))
    {
        // A menu that failed to open is still owned here and is deleted here; after a successful
        // call this method does not delete it.
        g_pTrackingMenuButton = NULL;
        delete popup;
    }
    // The bar may have dropped the button while its list was open.
    if (!::IsWindow(hBar) || CWnd::FromHandlePermanent(hBar) != bar || bar->FindButtonIndex(self) < 0)
        return -1;
    m_pDropDown = NULL;
    // Cleared only if it still names this button, so that a menu opened by another button in the
    // meantime keeps its mark.
    if (g_pTrackingMenuButton == this)
        g_pTrackingMenuButton = NULL;
    // From here the state set before tracking is undone: the pressed style, the dropped flag and
    // the active drop-down part. Until the flag is cleared, OnTrackPopup refuses to open the list
    // again.
    ModifyStyle(0, kStylePressed);
    m_bComboPopupDropped = false;
    SetDropDownPartActive(false);
    RedrawButton(false);
    if (!m_bTextFieldIsNotEditable && m_bEditAfterDropDown)
        OnInplaceControlRun();
    return -1;
}

void CExtBarTextFieldButton::ForgetDropDown()
{
    // The pointer is taken and cleared first, then checked with IsLiveMenu before use, since the
    // menu may be gone while m_pDropDown still names it.
    CExtPopupMenuWnd* popup = m_pDropDown;
    m_pDropDown = NULL;
    if (popup == NULL || !CExtPopupMenuWnd::IsLiveMenu(popup))
        return;
    popup->ResetPopupCallbacks();
    if (CExtPopupDatePickerMenuWnd* date = DYNAMIC_DOWNCAST(CExtPopupDatePickerMenuWnd, popup))
    {
        // The date picker menu keeps callback fields of its own, so they are cleared here in
        // addition to ResetPopupCallbacks.
        date->m_pCbSelection = NULL;
        date->m_pSelectionCookie = NULL;
        date->m_pCbInitContent = NULL;
        date->m_pInitContentCookie = NULL;
    }
}

// ---- the list ----------------------------------------------------------------------------------------

CExtPopupMenuWnd* CExtBarTextFieldButton::OnCreateDropDownMenu(bool bForPopupMenu)
{
    CExtCustomizeSite* site = FieldSite();
    CWnd* target = GetCmdTargetWnd();
    // A menu supplied by the site is returned as it is, without the callbacks set below; a null
    // answer falls through to the standard list.
    if (site != NULL)
        if (CExtPopupMenuWnd* own = site->OnTextFieldCreateDropDown(this, GetCmdNode(), target, bForPopupMenu))
            return own;
    CExtPopupListBoxMenuWnd* popup = new CExtPopupListBoxMenuWnd(0, kDefaultListStyle);
    popup->m_lParamCookie = m_lParamCookie;
    popup->m_pCbSelection = SelectionCb;
    popup->m_pSelectionCookie = this;
    popup->m_pCbInitContent = InitCb;
    popup->m_pInitContentCookie = this;
    popup->m_pCbDrawItem = DrawCb;
    popup->m_pCbMeasureItem = MeasureCb;
    popup->m_pDrawMeasureCookie = this;
    DWORD style = m_dwListBoxStyle;
    // The site may have written to style before declining, so the button's own value is put back.
    if (site == NULL || !site->OnPopupListBoxGetStyle(this, GetCmdNode(), style))
        style = m_dwListBoxStyle;
    popup->m_dwListBoxStyles = style;
    popup->m_sizeControl = OnPopupListBoxCalcSize();
    if (!popup->CreatePopupMenu(target != NULL ? target->GetSafeHwnd() : NULL))
    {
        delete popup;
        return NULL;
    }
    return popup;
}

CSize CExtBarTextFieldButton::OnPopupListBoxGetTextMargins()
{
    CSize size(0, 0);
    if (CExtCustomizeSite* site = FieldSite())
        site->OnPopupListBoxGetTextMargins(size, this, GetCmdNode());
    // Both margins must be positive to count: a site answer of (4, 0) is replaced as a whole by
    // (2, 1).
    return size.cx > 0 && size.cy > 0 ? size : CSize(2, 1);
}

// Takes the widest item for the width and the sum of all items for the height. Margins count only
// for an owner-drawn list: items 40 and 55 wide and 13 high, with margins (2, 1), give 55 + 4 = 59
// by 2 * 15 = 30.
CSize CExtBarTextFieldButton::MeasureListItems(bool& ownerDraw) const
{
    ownerDraw = (m_dwListBoxStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    const CSize margins =
        ownerDraw ? const_cast<CExtBarTextFieldButton*>(this)->OnPopupListBoxGetTextMargins() : CSize(0, 0);
    CFont* font = &FieldPaintManager()->m_fontNormal;
    int width = 0, height = 0;
    for (INT_PTR i = 0; i < m_arrLbItems.GetSize(); ++i)
    {
        const CString& text = m_arrLbItems[i];
        // An empty string is measured with the sample text, so its row still gets a height.
        const CSize size = ExtMeasureSingleLine(font, text.IsEmpty() ? CString(kEmptyItemSample) : text);
        width = (std::max)(width, (int)size.cx + 2 * (int)margins.cx);
        height += size.cy + 2 * margins.cy;
    }
    return CSize(width, height);
}

CSize CExtBarTextFieldButton::OnPopupListBoxCalcSize()
{
    CSize answer(0, 0);
    if (CExtCustomizeSite* site = FieldSite())
        site->OnPopupListBoxCalcSize(answer, this, GetCmdNode());
    // The site's size wins only when both sides are positive; it is then used without the height
    // limit below.
    if (answer.cx > 0 && answer.cy > 0)
        return answer;
    // Nothing can be measured without strings or items, so the configured numbers are used, or 150
    // by 100. The codes -1 and -2 are not positive and so also give 150.
    if ((m_dwListBoxStyle & LBS_HASSTRINGS) == 0 || m_arrLbItems.GetSize() == 0)
        return CSize(m_nDropDownWidth > 0 ? m_nDropDownWidth : 150,
                     m_nDropDownHeightMax > 0 ? m_nDropDownHeightMax : 100);
    bool ownerDraw = false;
    CSize size = MeasureListItems(ownerDraw);
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    const int button = FieldPaintManager()->GetDropDownButtonWidth(this);
    // The 2 pixels are added before the height test, so they count against the limit. With width
    // code -1, a measured 59 by 30, a frame of 4, a button of 12 and a limit of 25, the height 32
    // is cut to 25 and the width becomes 59 + 8 + 16 = 83.
    size.cy += 2;
    if (m_nDropDownWidth == -1)
        size.cx += 2 * frame;
    const bool cut = size.cy > m_nDropDownHeightMax;
    if (cut)
        size.cy = m_nDropDownHeightMax;
    // Room for the scroll bar.
    if (m_nDropDownWidth == -1 && (cut || (m_dwListBoxStyle & LBS_DISABLENOSCROLL) != 0))
        size.cx += frame + button;
    // These two cases replace the measured width. Code -2 with a field of 100 and a button of 12
    // gives 112.
    if (m_nDropDownWidth == -2)
        size.cx = m_nTextFieldWidth + button;
    else if (m_nDropDownWidth > 0)
        size.cx = m_nDropDownWidth;
    return size;
}

bool CExtBarTextFieldButton::OnPopupListBoxInitContent(CExtPopupInplaceListBox& list)
{
    CExtCustomizeSite* site = FieldSite();
    if (site != NULL && site->OnPopupListBoxInitContent(this, GetCmdNode(), &list))
        return true;
    if ((list.GetStyle() & LBS_HASSTRINGS) == 0)
        return true;
    for (INT_PTR i = 0; i < m_arrLbItems.GetSize(); ++i)
        list.AddString(m_arrLbItems[i]);
    const CString current = GetFieldText();
    // SelectString searches from the top for an item that begins with the current text, ignoring
    // case, so a longer item can match too.
    if (m_bSelectCurrentInList && list.GetCount() > 0 && !current.IsEmpty())
        list.SelectString(-1, current);
    return true;
}

// Only previews the highlighted item through the buffer; the field's value is written in
// OnPopupListBoxSelEndOK.
bool CExtBarTextFieldButton::OnPopupListBoxSelChange(CExtPopupInplaceListBox& list)
{
    CExtCustomizeSite* site = FieldSite();
    if (site != NULL && site->OnPopupListBoxSelChange(this, GetCmdNode(), &list))
        return true;
    CString text;
    if (HasSelectedString(list, text))
    {
        m_sTextInplaceBuffer = text;
        RedrawButton(true);
    }
    return false;
}

bool CExtBarTextFieldButton::OnPopupListBoxSelEndOK(CExtPopupInplaceListBox& list)
{
    CExtCustomizeSite* site = FieldSite();
    if (site != NULL && site->OnPopupListBoxSelEndOK(this, GetCmdNode(), &list))
        return true;
    // The handle is saved because SetFieldText runs the verify step and may lead to the list being
    // closed. The repaint is done only if that window still exists.
    const HWND hList = list.GetSafeHwnd();
    CString text;
    if (hList != NULL && HasSelectedString(list, text))
    {
        m_sTextInplaceBuffer = text;
        SetFieldText(text, true);
        if (::IsWindow(hList))
            RedrawButton(false);
    }
    return false;
}

// Returns false whether or not the site handled it; the site's answer only decides about the
// repaint. There is no value to restore, as the highlight changed just the buffer.
bool CExtBarTextFieldButton::OnPopupListBoxSelEndCancel(CExtPopupInplaceListBox& list)
{
    CExtCustomizeSite* site = FieldSite();
    if (site == NULL || !site->OnPopupListBoxSelEndCancel(this, GetCmdNode(), &list))
        RedrawButton(false);
    return false;
}

bool CExtBarTextFieldButton::OnPopupListBoxClose(CExtPopupInplaceListBox& list)
{
    CExtCustomizeSite* site = FieldSite();
    return site != NULL && site->OnPopupListBoxClose(this, GetCmdNode(), &list);
}

bool CExtBarTextFieldButton::OnPopupListBoxItemDraw(CExtPopupInplaceListBox& list, LPDRAWITEMSTRUCT dis)
{
    CExtCustomizeSite* site = FieldSite();
    if (site != NULL && site->OnPopupListBoxItemDraw(this, GetCmdNode(), &list, dis))
        return true;
    CExtPaintManager* pm = FieldPaintManager();
    // Font and margins must match those of MeasureListItems and the measure handler, or the rows
    // would not fit the calculated list size.
    ExtDrawPopupListItem(list, dis, pm, &pm->m_fontNormal, OnPopupListBoxGetTextMargins());
    return true;
}

bool CExtBarTextFieldButton::OnPopupListBoxItemMeasure(CExtPopupInplaceListBox& list, LPMEASUREITEMSTRUCT mis)
{
    CExtCustomizeSite* site = FieldSite();
    if (site != NULL && site->OnPopupListBoxItemMeasure(this, GetCmdNode(), &list, mis))
        return true;
    ExtMeasurePopupListItem(list, mis, &FieldPaintManager()->m_fontNormal, OnPopupListBoxGetTextMargins());
    return true;
}

// ---- the date field ----------------------------------------------------------------------------------

CExtBarDateFieldButton::CExtBarDateFieldButton(int nTextFieldWidth, CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarTextFieldButton(true, nTextFieldWidth, bar, cmdId, style)
{
}

// The date version of the list menu: the site may supply a whole menu, or just adjust dimension
// and style in place before the picker is built. The values set here stay in force where the site
// leaves them alone.
CExtPopupMenuWnd* CExtBarDateFieldButton::OnCreateDropDownMenu(bool bForPopupMenu)
{
    CExtCustomizeSite* site = FieldSite();
    CWnd* target = GetCmdTargetWnd();
    if (site != NULL)
        if (CExtPopupMenuWnd* own = site->OnTextFieldCreateDropDown(this, GetCmdNode(), target, bForPopupMenu))
            return own;
    CSize dimension(1, 1);
    DWORD style = 0x1E17;
    if (site != NULL)
        site->OnPopupDatePickerGetParams(this, GetCmdNode(), dimension, style);
    CExtPopupDatePickerMenuWnd* popup = new CExtPopupDatePickerMenuWnd(m_lParamCookie, dimension, 0x52000000, style);
    popup->m_pCbSelection = DateSelectionCb;
    popup->m_pSelectionCookie = this;
    popup->m_pCbInitContent = DateInitCb;
    popup->m_pInitContentCookie = this;
    if (!popup->CreatePopupMenu(target != NULL ? target->GetSafeHwnd() : NULL))
    {
        delete popup;
        return NULL;
    }
    return popup;
}

bool CExtBarDateFieldButton::OnPopupDatePickerInitContent(CExtPopupInplaceDatePicker& picker)
{
    if (CExtCustomizeSite* site = FieldSite())
        site->OnPopupDatePickerInitContent(this, GetCmdNode(), &picker);
    return true;
}

// The date field does not write its text here: the site gets the selection as a pointer and has to
// act on it. Without a site the result is false.
bool CExtBarDateFieldButton::OnPopupDatePickerSelChange(WPARAM selection)
{
    CExtCustomizeSite* site = FieldSite();
    return site != NULL && site->OnPopupDatePickerSelChange(this, GetCmdNode(), (LPVOID)selection);
}
