#include "ExtComboBox.h"

#include <algorithm>

#include "ExtComboBoxFilterPopup.h"
#include "ExtControlHelpers.h"
#include "ExtPopupSeam.h"
#include "ExtToolBarTip.h"
#include "PaintManager.h"

int ExtEnabledItemForKey(UINT key, int current, int count, const std::function<bool(int)>& enabled)
{
    switch (key)
    {
    case VK_PRIOR:
    case VK_HOME:
        for (int i = 0; i < count; ++i)
            if (enabled(i))
                return i;
        return -1;
    case VK_NEXT:
    case VK_END:
        for (int i = count - 1; i >= 0; --i)
            if (enabled(i))
                return i;
        return -1;
    case VK_RIGHT:
    case VK_DOWN:
        if (current < 0)
            return -1;
        for (int i = current + 1; i < count; ++i)
            if (enabled(i))
                return i;
        return -1;
    case VK_LEFT:
    case VK_UP:
        for (int i = (current < 0 ? 0 : current) - 1; i >= 0; --i)
            if (enabled(i))
                return i;
        return -1;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Item records

CExtComboBoxBase::LB_ITEM::~LB_ITEM()
{
    for (INT_PTR i = 0; i < m_arrCells.GetSize(); ++i)
        delete m_arrCells[i];
}

int CExtComboBoxBase::LB_ITEM::InsertCell(LPCTSTR text, int index)
{
    CELL* cell = new CELL;
    cell->m_sText = text != NULL ? text : _T("");
    if (index < 0 || index > GetCellCount())
        index = GetCellCount();
    m_arrCells.InsertAt(index, cell);
    return index;
}

IMPLEMENT_DYNCREATE(CExtComboBoxBase, CComboBox)

BEGIN_MESSAGE_MAP(CExtComboBoxBase, CComboBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CExtComboBoxBase::CExtComboBoxBase()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL),
      m_nOptions(OPT_AUTO_COMPLETE | OPT_EDIT_COMMANDS | OPT_COMPLETE_NOW), m_clrBack(COLORREF(-1)),
      m_clrBrush(COLORREF(-1)), m_clrText(COLORREF(-1)), m_pFilterPopup(NULL), m_sizeFilterPopup(-1, -1),
      m_bFilterPopupHooked(false)
{
    m_wndPopupList.m_pCombo = this;
    EnableToolTips(TRUE);
}

CExtComboBoxBase::~CExtComboBoxBase()
{
    RemoveClient(this);
    DeleteAllRecords();
    if (m_pFilterPopup != NULL)
    {
        if (m_pFilterPopup->GetSafeHwnd() != NULL)
            m_pFilterPopup->DestroyWindow();
        delete m_pFilterPopup;
    }
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.DestroyWindow();
}

bool CExtComboBoxBase::HasStrings() const
{
    // A combo that draws no items itself always keeps their strings.
    DWORD style = GetStyle();
    return (style & CBS_HASSTRINGS) != 0 || (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0;
}

CExtComboBoxBase::LB_ITEM* CExtComboBoxBase::GetItemRecord(int index) const
{
    return index >= 0 && index < m_arrItems.GetSize() ? m_arrItems[index] : NULL;
}

int CExtComboBoxBase::FindItemRecord(const LB_ITEM* record) const
{
    for (int i = 0; record != NULL && i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i] == record)
            return i;
    return -1;
}

bool CExtComboBoxBase::IsItemEnabled(int index) const
{
    if (index < 0 || GetSafeHwnd() == NULL || index >= GetCount())
        return false;
    const LB_ITEM* record = GetItemRecord(index);
    return record == NULL || record->IsEnabled();
}

void CExtComboBoxBase::EnableItem(int index, bool enable)
{
    LB_ITEM* record = GetItemRecord(index);
    if (record == NULL && index >= 0 && GetSafeHwnd() != NULL && index < GetCount())
    {
        record = new LB_ITEM;
        CString text;
        if (HasStrings())
            GetLBText(index, text);
        record->InsertCell(text);
        m_arrItems.SetAtGrow(index, record);
    }
    if (record != NULL)
        record->Enable(enable);
}

void CExtComboBoxBase::InsertItemRecord(int index, LB_ITEM* record)
{
    if (index > m_arrItems.GetSize())
        m_arrItems.SetSize(index);
    m_arrItems.InsertAt(index, record);
}

void CExtComboBoxBase::DeleteItemRecord(int index)
{
    if (index < 0 || index >= m_arrItems.GetSize())
        return;
    delete m_arrItems[index];
    m_arrItems.RemoveAt(index);
}

void CExtComboBoxBase::DeleteAllRecords()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

int CExtComboBoxBase::LookupColumnWidth(int column) const
{
    int width = -1;
    return m_mapColumnWidths.Lookup(column, width) ? width : -1;
}

int CExtComboBoxBase::GetColumnWidth(int column) const
{
    int width = LookupColumnWidth(column);
    if (width == 0)
        return 0; // hidden column
    return width < 25 ? 25 : width;
}

HFONT CExtComboBoxBase::QueryFont() const
{
    return ExtControlFont(const_cast<CExtComboBoxBase*>(this));
}

void CExtComboBoxBase::NotifyParent(UINT code)
{
    CWnd* parent = GetParent();
    if (parent != NULL)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

// ---------------------------------------------------------------------------
// Colours

void CExtComboBoxBase::SetBkColor(COLORREF color)
{
    m_clrBack = color;
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CExtComboBoxBase::SetTextColor(COLORREF color)
{
    m_clrText = color;
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

COLORREF CExtComboBoxBase::ThemeBackColor() const
{
    CExtComboBoxBase* self = const_cast<CExtComboBoxBase*>(this);
    if (m_clrBack != COLORREF(-1))
        return m_clrBack;
    return g_PaintManagerHolder->GetColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE, self);
}

HBRUSH CExtComboBoxBase::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_MSGBOX && nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC)
        return NULL;
    bool enabled = IsWindowEnabled() != FALSE;
    COLORREF text = m_clrText;
    if (text == COLORREF(-1))
        text = g_PaintManagerHolder->GetColor(enabled ? COLOR_WINDOWTEXT : 1017, this);
    COLORREF back = ThemeBackColor();
    return ExtCtlColorBrush(pDC, text, back, m_brush, m_clrBrush);
}

// ---------------------------------------------------------------------------
// Initialisation

bool CExtComboBoxBase::InitComboBox()
{
    if (m_nOptions & OPT_INITIALIZED)
        return true;
    m_nOptions |= OPT_INITIALIZED;
    SubclassInnerEdit();
    CExtHookSpy::Register(this);
    return true;
}

void CExtComboBoxBase::SubclassInnerEdit()
{
    if (m_wndInnerEdit.GetSafeHwnd() != NULL || GetSafeHwnd() == NULL)
        return;
    COMBOBOXINFO info = {sizeof(info)};
    HWND edit = GetComboBoxInfo(&info) ? info.hwndItem : NULL;
    if (edit == NULL || edit == m_hWnd || CWnd::FromHandlePermanent(edit) != NULL)
        return;
    m_wndInnerEdit.m_dwCommandFlags =
        (m_wndInnerEdit.m_dwCommandFlags & ~1u) | ((m_nOptions & OPT_EDIT_COMMANDS) ? 1u : 0u);
    m_wndInnerEdit.SubclassWindow(edit);
}

CExtComboEditCtrlHook* CExtComboBoxBase::GetInnerEditCtrl() const
{
    if ((GetStyle() & 0x3) == CBS_DROPDOWNLIST || m_wndInnerEdit.GetSafeHwnd() == NULL)
        return NULL;
    return const_cast<CExtComboEditCtrlHook*>(&m_wndInnerEdit);
}

void CExtComboBoxBase::ResetComboAnimation()
{
    ResetToWindow(this);
}

void CExtComboBoxBase::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    if (!InitComboBox())
        AfxThrowResourceException();
    if ((GetStyle() & WS_CLIPCHILDREN) == 0)
        ModifyStyle(0, WS_CLIPCHILDREN, SWP_FRAMECHANGED);
    ResetComboAnimation();
}

// ---------------------------------------------------------------------------
// Tooltips

void CExtComboBoxBase::EnsureTooltip()
{
    ExtEnsureControlTip(this, m_wndToolTip);
}

void CExtComboBoxBase::SetTooltipText(LPCTSTR text, bool activate)
{
    ExtSetControlTipText(this, m_wndToolTip, text, activate, GetTipMaxWidth());
}

void CExtComboBoxBase::ActivateTooltip(bool activate)
{
    ExtActivateControlTip(m_wndToolTip, activate);
}

INT_PTR CExtComboBoxBase::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CRect tool;
    GetWindowRect(&tool);
    if (GetParent() != NULL)
        GetParent()->ScreenToClient(&tool);
    return ExtTakeToolBarTip(this, point, pTI, tool) ? -1 : CComboBox::OnToolHitTest(point, pTI);
}

BOOL CExtComboBoxBase::PreTranslateMessage(MSG* pMsg)
{
    if (PreTranslateFilterPopupKey(pMsg))
        return TRUE;
    if (m_nOptions & OPT_AUTO_COMPLETE)
    {
        if (pMsg->message == WM_SYSCHAR)
            return FALSE;
        if (pMsg->message == WM_KEYDOWN)
        {
            if (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_BACK)
                m_nOptions &= ~OPT_COMPLETE_NOW;
            else
                m_nOptions |= OPT_COMPLETE_NOW;
        }
    }
    else
        m_nOptions &= ~OPT_COMPLETE_NOW;
    if (!ExtGetPopupSeam().isMenuTracking())
    {
        EnsureTooltip();
        if (m_wndToolTip.GetSafeHwnd() != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Messages

bool CExtComboBoxBase::OnKeyDown(UINT key)
{
    int current = GetCurSel();
    int target = ExtEnabledItemForKey(key, current, GetCount(), [this](int i) { return IsItemEnabled(i); });
    if (target < 0 || target == current)
        return true;
    SetCurSel(target);
    if ((m_nOptions & OPT_NOTIFY_PROGRAMMATIC) == 0)
    {
        NotifyParent(CBN_SELENDOK);
        NotifyParent(CBN_SELCHANGE);
    }
    return true;
}

// The system list is subclassed when it first asks for its colours.
void CExtComboBoxBase::OnCtlColorListBox(HWND list)
{
    if ((GetStyle() & 0x3) != CBS_SIMPLE && m_wndPopupList.GetSafeHwnd() == NULL && list != NULL && list != m_hWnd &&
        CWnd::FromHandlePermanent(list) == NULL)
        m_wndPopupList.SubclassWindow(list);
}

void CExtComboBoxBase::OnSize()
{
    ResetComboAnimation();
}

void CExtComboBoxBase::OnEnableCombo(bool enable)
{
    // The edit stays enabled, so that its text can still be selected and copied.
    if (m_wndInnerEdit.GetSafeHwnd() != NULL)
    {
        m_wndInnerEdit.EnableWindow(TRUE);
        m_wndInnerEdit.SendMessage(EM_SETREADONLY, !enable);
    }
    Invalidate();
}

LRESULT CExtComboBoxBase::OnValidateSelection()
{
    CString text;
    GetWindowText(text);
    int index = FindStringExact(-1, text);
    if (index >= 0 && !IsItemEnabled(index))
    {
        SetWindowText(m_sSavedText);
        NotifyParent(CBN_SELCHANGE);
    }
    return 0;
}

LRESULT CExtComboBoxBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        if (result != -1 && !InitComboBox())
            AfxThrowResourceException();
        // The creation hook's initialisation ran before the edit child existed.
        SubclassInnerEdit();
        return result;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    {
        LRESULT index = CComboBox::WindowProc(message, wParam, lParam);
        if (index >= 0)
        {
            LB_ITEM* record = new LB_ITEM;
            // Without strings lParam is the owner's item data, not text.
            record->InsertCell(HasStrings() ? (LPCTSTR)lParam : NULL);
            InsertItemRecord((int)index, record);
        }
        return index;
    }
    case CB_DELETESTRING:
    {
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        if (result != CB_ERR)
            DeleteItemRecord((int)wParam);
        return result;
    }
    case CB_RESETCONTENT:
    {
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        DeleteAllRecords();
        if (m_nOptions & OPT_NOTIFY_PROGRAMMATIC)
            NotifyParent(CBN_SELCHANGE);
        return result;
    }
    case CB_SETCURSEL:
    {
        int old = GetCurSel();
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        if ((m_nOptions & OPT_NOTIFY_PROGRAMMATIC) && result != CB_ERR && (int)result != old)
        {
            NotifyParent(CBN_SELENDOK);
            NotifyParent(CBN_SELCHANGE);
        }
        return result;
    }
    case WM_DESTROY:
        HideFilterPopup();
        CExtHookSpy::Unregister(this);
        DeleteAllRecords();
        break;
    case WM_SIZE:
        OnSize();
        break;
    case WM_KEYDOWN:
        if (wParam >= VK_PRIOR && wParam <= VK_DOWN && !GetDroppedState())
            return OnKeyDown((UINT)wParam) ? 0 : CComboBox::WindowProc(message, wParam, lParam);
        break;
    case WM_CHARTOITEM:
    {
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        return (result >= 0 && !IsItemEnabled((int)result)) ? -2 : result;
    }
    case WM_CTLCOLORLISTBOX:
        OnCtlColorListBox((HWND)lParam);
        break;
    case WM_ENABLE:
    {
        LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        OnEnableCombo(wParam != 0);
        return result;
    }
    case WM_VALIDATE_SELECTION:
        return OnValidateSelection();
    case WM_AUTO_COMPLETE:
        return OnAutoComplete(wParam != 0);
    case WM_NOTIFY:
    {
        const NMHDR* hdr = (const NMHDR*)lParam;
        if (hdr != NULL && hdr->code == TTN_SHOW && m_wndToolTip.GetSafeHwnd() != NULL &&
            hdr->hwndFrom == m_wndToolTip.m_hWnd)
            m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        break;
    }
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CExtComboBoxBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        switch (HIWORD(wParam))
        {
        case CBN_SELENDOK:
            if (HasStrings())
            {
                GetWindowText(m_sSavedText);
                PostMessage(WM_VALIDATE_SELECTION);
            }
            break;
        case CBN_EDITUPDATE:
            OnEditUpdate();
            break;
        case CBN_DROPDOWN:
            HideFilterPopup();
            break;
        default:
            break;
        }
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// Owner drawing

void CExtComboBoxBase::MeasureItemCells(LPMEASUREITEMSTRUCT mis)
{
    CClientDC dc(this);
    HGDIOBJ oldFont = dc.SelectObject(QueryFont());
    CSize size(0, 0);
    const LB_ITEM* record = GetItemRecord((int)mis->itemID);
    if (record != NULL)
    {
        for (int i = 0; i < record->GetCellCount(); ++i)
        {
            const CString& text = record->GetCell(i)->m_sText;
            if (text.IsEmpty())
                continue;
            UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT;
            if (text.Find(_T('\t')) >= 0)
                flags |= DT_EXPANDTABS;
            CRect rc(0, 0, 0, 0);
            dc.DrawText(text, &rc, flags);
            size.cx += rc.Width() + GetCellSpacing().cx;
            size.cy = std::max((int)size.cy, rc.Height());
        }
    }
    else if (HasStrings())
    {
        CString text;
        GetLBText((int)mis->itemID, text);
        CRect rc(0, 0, 0, 0);
        dc.DrawText(text, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        size = rc.Size();
    }
    dc.SelectObject(oldFont);
    mis->itemWidth = size.cx;
    mis->itemHeight = std::max(16, (int)size.cy);
}

void CExtComboBoxBase::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if ((GetStyle() & (CBS_HASSTRINGS | 0x40)) == 0)
        return;
    mis->itemWidth = mis->itemHeight = 16;
    if ((int)mis->itemID < 0 || (int)mis->itemID >= GetCount())
        return;
    MeasureItemCells(mis);
    CSize margins = GetItemMargins();
    mis->itemWidth += 2 * margins.cx;
    mis->itemHeight += 2 * margins.cy;
}

void CExtComboBoxBase::DrawItemCells(CDC& dc, const CRect& item, const CSize& margins, UINT state,
                                     const LB_ITEM* record)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    bool enabled = (GetDroppedState() || IsWindowEnabled()) && record->IsEnabled();
    bool selected = enabled && (state & ODS_SELECTED) != 0;
    if (selected)
        dc.FillSolidRect(&item, pm->GetColor(COLOR_HIGHLIGHT, this));
    CRect row = item;
    row.DeflateRect(margins.cx, margins.cy);
    HGDIOBJ oldFont = dc.SelectObject(QueryFont());
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.GetTextColor();
    int last = -1;
    for (int i = 0; i < record->GetCellCount(); ++i)
        if (GetColumnWidth(i) > 0)
            last = i;
    int x = row.left;
    for (int i = 0; i <= last; ++i)
    {
        int width = GetColumnWidth(i);
        if (width <= 0)
            continue;
        const LB_ITEM::CELL* cell = record->GetCell(i);
        CRect rc(x, row.top, i == last ? row.right : std::min(x + width, (int)row.right), row.bottom);
        x += width;
        if (!selected)
        {
            COLORREF back = ((state & ODS_COMBOBOXEDIT) && m_clrBack != COLORREF(-1)) ? m_clrBack : cell->m_clrBack;
            if (back != COLORREF(-1))
                dc.FillSolidRect(&rc, back);
        }
        // A selected row drops the cell's own colour but keeps the combo's.
        COLORREF text = cell->m_clrText;
        if ((state & ODS_SELECTED) != 0 || text == COLORREF(-1))
            text = m_clrText;
        if (text == COLORREF(-1))
            text = pm->GetColor(selected ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT, this);
        dc.SetTextColor(text);
        UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (cell->m_sText.Find(_T('\t')) >= 0)
            flags |= DT_EXPANDTABS;
        dc.DrawText(cell->m_sText, &rc, flags);
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
    if (selected)
        ExtDrawItemFocusRect(dc, item);
}

void CExtComboBoxBase::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if ((GetStyle() & (CBS_HASSTRINGS | 0x40)) == 0 || (int)dis->itemID < 0 || (int)dis->itemID >= GetCount())
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect item = dis->rcItem;
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        COLORREF back = ((dis->itemState & ODS_COMBOBOXEDIT) && m_clrBack != COLORREF(-1))
                            ? m_clrBack
                            : pm->GetColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE, this);
        ExtFillItemBackground(*dc, dis->hwndItem, item, (int)dis->itemID == GetCount() - 1, back);
    }
    const LB_ITEM* record = GetItemRecord((int)dis->itemID);
    if (record != NULL)
    {
        DrawItemCells(*dc, item, GetItemMargins(), dis->itemState, record);
        return;
    }
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    if (selected)
        dc->FillSolidRect(&item, pm->GetColor(COLOR_HIGHLIGHT, this));
    CString text;
    if (HasStrings())
        GetLBText((int)dis->itemID, text);
    CRect rc = item;
    rc.DeflateRect(2, 0);
    HGDIOBJ oldFont = dc->SelectObject(QueryFont());
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(pm->GetColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT, this));
    dc->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0));
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    if (selected)
        ExtDrawItemFocusRect(*dc, item);
}

int CExtComboBoxBase::CompareItem(LPCOMPAREITEMSTRUCT cis)
{
    // The item being inserted or searched for comes with index -1: its data
    // still has to be compared, or sorted lists would never sort.
    LPCTSTR first = (LPCTSTR)cis->itemData1, second = (LPCTSTR)cis->itemData2;
    if (first == NULL || second == NULL)
        return first == second ? 0 : (first == NULL ? -1 : 1);
    // First against second, so that sorted lists ascend.
    return lstrcmp(first, second);
}
