/*
 * Draws a list box with a check box or radio mark before each item and lets mouse and space bar
 * change it. The list box's item data holds a pointer to a record with check state, enabled flag
 * and the owner's own value. WindowProc translates the item data messages so that the owner sees
 * its value and not the record, while the class itself reaches the raw pointer through
 * DefWindowProc, past that translation. Input steps the state, stores it and then tells the
 * parent. Records are freed in DeleteItem.
 */
#include "ExtCheckListWnd.h"

#include <algorithm>
#include <functional>

#include "ExtControlHelpers.h"
#include "PaintManager.h"

namespace
{
bool IsThreeState(UINT style)
{
    return style == BS_3STATE || style == BS_AUTO3STATE;
}

bool IsRadio(UINT style)
{
    return style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON;
}

bool IsCheckBox(UINT style)
{
    return style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || IsThreeState(style);
}

// Measuring and drawing share these flags, so the measured size fits the drawn text. DT_NOPREFIX
// shows an ampersand as it is, and tabs are expanded only when the text has one.
UINT TextFlags(const CString& text)
{
    return DT_SINGLELINE | DT_NOPREFIX | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0);
}
} // namespace

IMPLEMENT_DYNAMIC(CExtCheckListWnd, CListBox)

CExtCheckListWnd::CExtCheckListWnd() : CExtWndPmBridge(this), m_nCheckStyle(BS_CHECKBOX)
{
    RegisterWithPaintManager();
}

CExtCheckListWnd::~CExtCheckListWnd()
{
    UnregisterFromPaintManager();
}

BOOL CExtCheckListWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Variable owner draw makes the list box ask for sizes and painting through MeasureItem and
    // DrawItem. This runs only for windows created through MFC; a subclassed control keeps its own
    // styles, which is why other methods still test LBS_HASSTRINGS.
    cs.style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    return CListBox::PreCreateWindow(cs);
}

// ---------------------------------------------------------------------------
// Records

CExtCheckListWnd::ITEM_DATA* CExtCheckListWnd::GetRecord(int index)
{
    // Goes to DefWindowProc because this class's own LB_GETITEMDATA answers with the owner's
    // value. NULL means either no record yet or a bad index, and callers read both as unchecked
    // and enabled.
    LRESULT data = DefWindowProc(LB_GETITEMDATA, index, 0);
    return (data == 0 || data == LB_ERR) ? NULL : (ITEM_DATA*)data;
}

// Returns the item's record or a new one. A new record is not attached yet: the caller must store
// it with LB_SETITEMDATA and delete it if that fails. `created` tells the caller that this duty
// exists, and `failed` reports a bad index.
CExtCheckListWnd::ITEM_DATA* CExtCheckListWnd::EnsureRecord(int index, bool& created, bool& failed)
{
    created = failed = false;
    LRESULT data = DefWindowProc(LB_GETITEMDATA, index, 0);
    if (data == LB_ERR)
    {
        failed = true;
        return NULL;
    }
    if (data != 0)
        return (ITEM_DATA*)data;
    created = true;
    return new ITEM_DATA;
}

int CExtCheckListWnd::GetCheck(int index)
{
    ITEM_DATA* record = GetRecord(index);
    return record != NULL ? record->m_nCheck : 0;
}

// Shared path for changing a record: find or make it, apply the change, then store the pointer.
// DefWindowProc is needed for the store, because this class's LB_SETITEMDATA would take the
// pointer for an owner value.
void CExtCheckListWnd::StoreRecord(int index, const std::function<void(ITEM_DATA&)>& change)
{
    bool created = false, failed = false;
    ITEM_DATA* record = EnsureRecord(index, created, failed);
    if (failed)
        return;
    change(*record);
    // Only a record made in this call is deleted on failure. An older one is still referenced by
    // the list box, and deleting it would leave a dangling pointer.
    if (DefWindowProc(LB_SETITEMDATA, index, (LPARAM)record) == LB_ERR && created)
        delete record;
    Invalidate();
}

void CExtCheckListWnd::SetCheck(int index, int state)
{
    // State 2 is the mixed state, so it is dropped unless the style has three states.
    if (state == 2 && !IsThreeState(m_nCheckStyle))
        return;
    StoreRecord(index, [state](ITEM_DATA& record) { record.m_nCheck = state; });
}

bool CExtCheckListWnd::IsItemEnabled(int index)
{
    ITEM_DATA* record = GetRecord(index);
    // An item without a record counts as enabled, so items need no record until something about
    // them changes.
    return record == NULL || record->m_bEnabled;
}

void CExtCheckListWnd::EnableItem(int index, bool enable)
{
    StoreRecord(index, [enable](ITEM_DATA& record) { record.m_bEnabled = enable; });
}

void CExtCheckListWnd::SetCheckForSelection(int state)
{
    // A single-selection list returns LB_ERR, which is negative, so it leaves here as an empty
    // selection does.
    int count = GetSelCount();
    if (count <= 0)
        return;
    CArray<int, int> selected;
    selected.SetSize(count);
    // The count is taken again from the call that fills the array. An error gives -1 and the loop
    // does not run.
    count = GetSelItems(count, selected.GetData());
    for (int i = 0; i < count; ++i)
        if (IsItemEnabled(selected[i]))
            SetCheck(selected[i], state);
    Invalidate();
}

int CExtCheckListWnd::NextCheckState(int state) const
{
    // BS_AUTO3STATE runs 0, 1, 2, 0. Other styles alternate between 0 and 1; a mixed item under
    // BS_3STATE goes from 2 to (2 + 1) % 2 = 1.
    int modulus = m_nCheckStyle == BS_AUTO3STATE ? 3 : 2;
    return (state + 1) % modulus;
}

// Searches a list without strings by the owner's values. A start of -1 begins at item 0, and
// LB_SELECTSTRING also selects the item found.
LRESULT CExtCheckListWnd::FindByUserData(UINT message, WPARAM start, LPARAM value)
{
    int count = GetCount();
    for (int i = (int)start == -1 ? 0 : (int)start; i >= 0 && i < count; ++i)
    {
        ITEM_DATA* record = GetRecord(i);
        // An item without a record has raw data 0, so a search for 0 finds it.
        DWORD_PTR data = record != NULL ? record->m_dwUserData : (DWORD_PTR)DefWindowProc(LB_GETITEMDATA, i, 0);
        if (data != (DWORD_PTR)value)
            continue;
        if (message == LB_SELECTSTRING)
            SetCurSel(i);
        return i;
    }
    return LB_ERR;
}

// ---------------------------------------------------------------------------
// Geometry

HFONT CExtCheckListWnd::GetItemFont(int index)
{
    if (index < 0 || index >= GetCount())
        return NULL;
    return ExtControlFont(this);
}

CRect CExtCheckListWnd::GetItemTextMargins(int index)
{
    // The CRect carries four separate margins, left, top, right and bottom, and not a rectangle.
    return (index >= 0 && index < GetCount()) ? CRect(2, 1, 2, 1) : CRect(0, 0, 0, 0);
}

CRect CExtCheckListWnd::GetCheckBoxMargins(int index)
{
    return (index >= 0 && index < GetCount()) ? CRect(1, 0, 2, 0) : CRect(0, 0, 0, 0);
}

// Chooses the theme part from the style and the state from check and enabled flag. Returns false
// for a style that is neither check box nor radio button, and then part and state are 0. For a
// radio button, any check other than 0 counts as checked.
bool CExtCheckListWnd::ThemePart(int index, int& part, int& state)
{
    bool enabled = IsItemEnabled(index);
    int check = GetCheck(index);
    if (IsCheckBox(m_nCheckStyle))
    {
        part = BP_CHECKBOX;
        state = check == 0   ? (enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED)
                : check == 1 ? (enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                             : (enabled ? CBS_MIXEDNORMAL : CBS_MIXEDDISABLED);
        return true;
    }
    if (IsRadio(m_nCheckStyle))
    {
        part = BP_RADIOBUTTON;
        state = check == 0 ? (enabled ? RBS_UNCHECKEDNORMAL : RBS_UNCHECKEDDISABLED)
                           : (enabled ? RBS_CHECKEDNORMAL : RBS_CHECKEDDISABLED);
        return true;
    }
    part = state = 0;
    return false;
}

CSize CExtCheckListWnd::GetCheckBoxSize(CDC& dc, int index)
{
    CExtUxTheme& api = g_PaintManagerHolder.m_themeApi;
    // 13 x 13 is the size without themes, and it also stays when the theme gives no usable size.
    // Theme data opened here must be closed again before the method returns.
    CSize size(13, 13);
    if (!api.IsControlsThemed() || api.OpenThemeData(m_hWnd, L"BUTTON") == NULL)
        return size;
    int part = 0, state = 0;
    ThemePart(index, part, state);
    SIZE themed = {0, 0};
    if (SUCCEEDED(api.GetThemePartSize(dc.GetSafeHdc(), part, state, NULL, TS_TRUE, &themed)) && themed.cx > 0 &&
        themed.cy > 0)
        size = themed;
    api.CloseThemeData();
    return size;
}

int CExtCheckListWnd::ItemFromPointEx(int x, int y, bool& onCheckBox)
{
    onCheckBox = false;
    CPoint pt(x, y);
    int count = GetCount();
    // Items above the top index are scrolled out of view, so the search begins there. A point
    // below the last item ends in -1.
    for (int i = std::max(0, GetTopIndex()); i < count; ++i)
    {
        CRect item;
        if (GetItemRect(i, &item) == LB_ERR || !item.PtInRect(pt))
            continue;
        CClientDC dc(this);
        CRect margins = GetCheckBoxMargins(i);
        // The check zone runs from the item's left edge through both margins over the full row
        // height. With a 13 pixel box that is 1 + 13 + 2 = 16 pixels.
        onCheckBox = x < item.left + margins.left + GetCheckBoxSize(dc, i).cx + margins.right;
        return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Measuring and drawing

void CExtCheckListWnd::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    int index = (int)mis->itemID;
    if (index < 0 || index >= GetCount())
        return;
    CClientDC dc(this);
    // An item without text keeps a height of 15. With a 13 pixel box and text margins of 1 above
    // and below, the row becomes 17 high and 1 + 13 + 2 + 2 + 2 = 20 wide.
    CSize size(0, 15);
    CString text;
    if (GetStyle() & LBS_HASSTRINGS)
        GetText(index, text);
    if (!text.IsEmpty())
    {
        // The font must be selected before measuring, and the old one goes back before the DC is
        // released.
        HGDIOBJ old = dc.SelectObject(GetItemFont(index));
        CRect rc(0, 0, 0, 0);
        dc.DrawText(text, &rc, TextFlags(text) | DT_CALCRECT);
        dc.SelectObject(old);
        size = rc.Size();
    }
    CSize box = GetCheckBoxSize(dc, index);
    CRect boxMargins = GetCheckBoxMargins(index), textMargins = GetItemTextMargins(index);
    size.cx += box.cx + boxMargins.left + boxMargins.right;
    size.cy = std::max(size.cy, box.cy + boxMargins.top + boxMargins.bottom);
    mis->itemWidth = size.cx + textMargins.left + textMargins.right;
    mis->itemHeight = size.cy + textMargins.top + textMargins.bottom;
}

void CExtCheckListWnd::DrawItem(LPDRAWITEMSTRUCT dis)
{
    int index = (int)dis->itemID;
    if (index < 0 || index >= GetCount())
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect item = dis->rcItem;
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        ExtFillItemBackground(*dc, m_hWnd, item, index == GetCount() - 1, pm->GetColor(COLOR_WINDOW, this));
    CSize box = GetCheckBoxSize(*dc, index);
    CRect margins = GetCheckBoxMargins(index);
    CRect boxRect(item.left, item.top, item.left + box.cx, item.bottom);
    boxRect.OffsetRect(margins.left, margins.top);
    boxRect.right += margins.right;
    boxRect.bottom += margins.bottom;
    // Centres the box in the row: with a row 17 high and a box of 13, the top moves down by (17 -
    // 13) / 2 = 2 and the bottom ends at 15.
    boxRect.top += (boxRect.Height() - box.cy) / 2;
    boxRect.bottom = boxRect.top + box.cy;
    PaintCheckBox(*dc, boxRect, index);

    CString text;
    if (GetStyle() & LBS_HASSTRINGS)
        GetText(index, text);
    if (text.IsEmpty())
        return;
    CRect area(boxRect.right + margins.right, item.top, item.right, item.bottom);
    // A list with LBS_NOSEL shows no highlight even when the item is reported as selected.
    bool highlighted = (dis->itemState & ODS_SELECTED) != 0 && (GetStyle() & LBS_NOSEL) == 0;
    HGDIOBJ oldFont = dc->SelectObject(GetItemFont(index));
    COLORREF oldText = dc->SetTextColor(pm->GetColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT, this));
    COLORREF oldBack = dc->SetBkColor(pm->GetColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW, this));
    int oldMode = dc->SetBkMode(OPAQUE);
    CRect measured(0, 0, 0, 0);
    dc->DrawText(text, &measured, TextFlags(text) | DT_CALCRECT);
    // Text is centred by its measured height, since the row may be taller because of the box.
    CRect textRect(area.left, area.top + (area.Height() - measured.Height()) / 2, area.right, 0);
    textRect.bottom = textRect.top + measured.Height();
    textRect.OffsetRect(GetItemTextMargins(index).left, 0);
    if (highlighted)
        dc->FillSolidRect(&area, pm->GetColor(COLOR_HIGHLIGHT, this));
    dc->DrawText(text, &textRect, TextFlags(text));
    if (highlighted)
        ExtDrawItemFocusRect(*dc, area);
    // The DC belongs to the sender of the draw request, so mode, colours and font go back to what
    // they were.
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}

void CExtCheckListWnd::PaintCheckBox(CDC& dc, const CRect& rect, int index)
{
    if (!dc.RectVisible(&rect))
        return;
    int check = GetCheck(index);
    bool enabled = IsItemEnabled(index);
    CExtUxTheme& api = g_PaintManagerHolder.m_themeApi;
    if (api.IsControlsThemed() && api.OpenThemeData(m_hWnd, L"BUTTON") != NULL)
    {
        int part = 0, state = 0;
        // A style without a theme part counts as drawn, and nothing is painted for it. If the
        // theme fails to draw, control falls through to the classic frame below.
        bool drawn = !ThemePart(index, part, state) ||
                     SUCCEEDED(api.DrawThemeBackground(dc.GetSafeHdc(), part, state, &rect, NULL));
        api.CloseThemeData();
        if (drawn)
            return;
    }
    // The three-state look is used only for the mixed state; checked and unchecked items of a
    // three-state list look like plain check boxes. State 2 also gets DFCS_CHECKED below.
    UINT flags = IsRadio(m_nCheckStyle)                        ? DFCS_BUTTONRADIO
                 : (IsThreeState(m_nCheckStyle) && check == 2) ? DFCS_BUTTON3STATE
                                                               : DFCS_BUTTONCHECK;
    if (check >= 1)
        flags |= DFCS_CHECKED;
    if (!enabled)
        flags |= DFCS_INACTIVE;
    CRect rc = rect;
    dc.DrawFrameControl(&rc, DFC_BUTTON, flags);
}

int CExtCheckListWnd::CompareItem(LPCOMPAREITEMSTRUCT cis)
{
    const ITEM_DATA* first = (const ITEM_DATA*)cis->itemData1;
    const ITEM_DATA* second = (const ITEM_DATA*)cis->itemData2;
    // Works on a copy in which the owner's values replace the record pointers, so the comparison
    // sees what the owner stored. A missing record gives 0.
    COMPAREITEMSTRUCT owner = *cis;
    owner.itemData1 = first != NULL ? first->m_dwUserData : 0;
    owner.itemData2 = second != NULL ? second->m_dwUserData : 0;
    return CListBox::CompareItem(&owner);
}

void CExtCheckListWnd::DeleteItem(LPDELETEITEMSTRUCT dis)
{
    ITEM_DATA* record = (ITEM_DATA*)dis->itemData;
    // When the message carries no record, the list is asked for it, provided the window still
    // exists.
    if (record == NULL && GetSafeHwnd() != NULL)
        record = GetRecord((int)dis->itemID);
    DELETEITEMSTRUCT owner = *dis;
    owner.itemData = record != NULL ? record->m_dwUserData : 0;
    // The owner is told first, with its own value, and the record is freed afterwards. Deleting
    // NULL does nothing, so items without a record need no test.
    CListBox::DeleteItem(&owner);
    delete record;
}

// ---------------------------------------------------------------------------
// Input

void CExtCheckListWnd::NotifyParent()
{
    // SendMessage returns after the parent has handled the notice. The parent may read the check
    // state meanwhile, so callers store the new state before calling this.
    CWnd* parent = GetParent();
    if (parent != NULL)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLN_CHKCHANGE), (LPARAM)m_hWnd);
}

// The new state comes from this one item and is then given to the whole selection. Stepping an
// unchecked item in a mixed selection therefore checks the enabled ones and does not toggle each
// by itself.
void CExtCheckListWnd::StepItem(int index, bool applyToSelection)
{
    int state = NextCheckState(GetCheck(index));
    SetCheck(index, state);
    Invalidate();
    if (applyToSelection)
        SetCheckForSelection(state);
}

bool CExtCheckListWnd::OnButtonDown(UINT message, CPoint point)
{
    SetFocus();
    bool onCheckBox = false;
    int index = ItemFromPointEx(point.x, point.y, onCheckBox);
    // A single click counts only on the box, a double click anywhere in the row. In other cases
    // false sends the message on to the list box, which selects as usual.
    if (index < 0 || !IsItemEnabled(index) || (!onCheckBox && message != WM_LBUTTONDBLCLK))
        return false;
    // The whole selection follows only if the clicked item is already part of it. The click is
    // then kept from the list box, which could otherwise change the selection.
    bool multi = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0 && GetSel(index) > 0;
    StepItem(index, multi);
    if (!multi)
        Default(); // the click selects as usual
    NotifyParent();
    return true;
}

// Returns true when the key has been used up, and the list box then does not see it.
bool CExtCheckListWnd::OnSpace()
{
    int caret = GetCaretIndex();
    if (caret == LB_ERR || caret < 0)
        return false;
    bool enabled = IsItemEnabled(caret);
    if (GetStyle() & LBS_MULTIPLESEL)
    {
        if (!enabled)
        {
            SetSel(caret, FALSE);
            return true;
        }
        // In a multiple-selection list the space bar also toggles the selection. On an unselected
        // item it only selects; on a selected one it steps the check, tells the parent and
        // deselects.
        bool selected = GetSel(caret) > 0;
        if (selected)
        {
            SetCheck(caret, NextCheckState(GetCheck(caret)));
            NotifyParent();
        }
        SetSel(caret, !selected);
        return true;
    }
    if (!enabled)
    {
        SetSel(caret, FALSE);
        return true;
    }
    // In an extended-selection list the state goes to the selected items as well; in a
    // single-selection list it stays with the caret item.
    StepItem(caret, (GetStyle() & LBS_EXTENDEDSEL) != 0);
    NotifyParent();
    return true;
}

LRESULT CExtCheckListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD style = GetSafeHwnd() != NULL ? GetStyle() : 0;
    bool strings = (style & LBS_HASSTRINGS) != 0;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The casts to short keep the sign, since client coordinates can be negative.
        if (OnButtonDown(message, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))))
            return 0;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && OnSpace())
            return 0;
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    {
        // With strings lParam points to the text, so the list box handles it and a record follows
        // when something is stored for the item.
        if (strings)
            break;
        // The owner's item data travels inside a record.
        ITEM_DATA* record = new ITEM_DATA;
        record->m_dwUserData = (DWORD_PTR)lParam;
        // The record must exist before the insert, because the list box may ask for drawing or
        // comparing during the call. A negative result means that it was not taken over, so it is
        // freed.
        LRESULT index = CListBox::WindowProc(message, wParam, (LPARAM)record);
        if (index < 0)
            delete record;
        return index;
    }
    case LB_GETITEMDATA:
    {
        LRESULT data = CListBox::WindowProc(message, wParam, lParam);
        // 0 and LB_ERR are passed through, since neither is a pointer to a record.
        return (data == 0 || data == LB_ERR) ? data : (LRESULT)((ITEM_DATA*)data)->m_dwUserData;
    }
    case LB_SETITEMDATA:
    {
        bool created = false, failed = false;
        ITEM_DATA* record = EnsureRecord((int)wParam, created, failed);
        if (failed)
            return LB_ERR;
        // Only the owner's value changes; an existing record keeps its check state and enabled
        // flag.
        record->m_dwUserData = (DWORD_PTR)lParam;
        LRESULT result = CListBox::WindowProc(message, wParam, (LPARAM)record);
        if (result == LB_ERR && created)
            delete record;
        return result;
    }
    case LB_GETTEXT:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // Without strings the "text" is the item data: the owner's value.
        if (!strings && result != LB_ERR && lParam != 0)
        {
            ITEM_DATA* record = GetRecord((int)wParam);
            *(DWORD_PTR*)lParam = record != NULL ? record->m_dwUserData : 0;
        }
        return result;
    }
    case LB_FINDSTRING:
    case LB_SELECTSTRING:
        if (!strings)
            return FindByUserData(message, wParam, lParam);
        break;
    case LB_FINDSTRINGEXACT:
        // Values are compared directly only in a list with neither strings nor sorting. A sorted
        // list keeps the list box's own search.
        if ((style & (LBS_HASSTRINGS | LBS_SORT)) == 0)
            return FindByUserData(message, wParam, lParam);
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
