// The navigation pane's options dialog and its check-box list.
#include "ExtPageNavigatorOptionsDlg.h"

#include "ExtPageNavigatorWnd.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// The list

int CExtPageNavigatorOptionsDlg::CPagesListWnd::AddRow(LPCTSTR text, int check, DWORD_PTR data)
{
    // A negative value is the list box's error code. It goes back to the caller before row data or
    // a check state is set on a row that was not added.
    const int row = AddString(text);
    if (row < 0)
        return row;
    SetItemData(row, data);
    // Folds any non-zero value into 1, so a row is either checked or clear.
    SetCheck(row, check != 0 ? 1 : 0);
    return row;
}

CRect CExtPageNavigatorOptionsDlg::CPagesListWnd::GetItemTextMargins(int row)
{
    // The rectangle carries four separate margins, not a box: (2, 1, 2, 0) shifts the text 2 right
    // and 1 down and widens it by 2.
    return row >= 0 && row < GetCount() ? CRect(2, 1, 2, 0) : CRect(0, 0, 0, 0);
}

CRect CExtPageNavigatorOptionsDlg::CPagesListWnd::GetCheckBoxMargins(int row)
{
    return row >= 0 && row < GetCount() ? CRect(0, 0, 2, 0) : CRect(0, 0, 0, 0);
}

void CExtPageNavigatorOptionsDlg::CPagesListWnd::SwapRows(int a, int b)
{
    const int count = GetCount();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    if (a > b)
        std::swap(a, b);
    // Deleting a row discards its text, data and check state, so both rows are read in full before
    // either is touched.
    CString textA, textB;
    GetText(a, textA);
    GetText(b, textB);
    const DWORD_PTR dataA = GetItemData(a), dataB = GetItemData(b);
    const int checkA = GetCheck(a), checkB = GetCheck(b);
    DeleteString(b);
    // InsertString takes an explicit place even when b was the last row, and the count is whole
    // again before row a is handled.
    InsertString(b, textA);
    SetItemData(b, dataA);
    SetCheck(b, checkA);
    DeleteString(a);
    InsertString(a, textB);
    SetItemData(a, dataB);
    SetCheck(a, checkB);
}

// ---------------------------------------------------------------------------
// The dialog

CExtPageNavigatorOptionsDlg::CExtPageNavigatorOptionsDlg(CExtPageNavigatorWnd* navigator)
    : CExtResDlg(IDD, navigator), m_pNavigator(navigator)
{
}

BOOL CExtPageNavigatorOptionsDlg::OnInitDialog()
{
    CExtResDlg::OnInitDialog();
    m_wndList.SubclassDlgItem(IDC_LIST, this);
    m_btnUp.SubclassDlgItem(IDC_MOVE_UP, this);
    m_btnDown.SubclassDlgItem(IDC_MOVE_DOWN, this);
    m_btnReset.SubclassDlgItem(IDC_RESET, this);
    for (int i = 0; m_pNavigator != NULL && i < m_pNavigator->ItemGetCount(); ++i)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_pNavigator->GetItemByIndex(i);
        // The row data is the item's index in the navigator as the dialog opens. It travels with
        // the row through every swap and stays valid because the navigator's order is not changed
        // before OnOK.
        m_wndList.AddRow(item->m_strCaption, item->IsVisible() ? 1 : 0, (DWORD_PTR)i);
    }
    UpdateButtons();
    return TRUE;
}

void CExtPageNavigatorOptionsDlg::UpdateButtons()
{
    const int sel = m_wndList.GetCurSel(), count = m_wndList.GetCount();
    // The buttons may not be attached to their windows yet, hence the handle tests. With no
    // selection GetCurSel gives -1, which disables both.
    if (m_btnUp.m_hWnd != NULL)
        m_btnUp.EnableWindow(sel > 0);
    if (m_btnDown.m_hWnd != NULL)
        m_btnDown.EnableWindow(sel >= 0 && sel < count - 1);
}

void CExtPageNavigatorOptionsDlg::MoveSelected(int delta)
{
    const int sel = m_wndList.GetCurSel(), other = sel + delta;
    if (sel < 0 || other < 0 || other >= m_wndList.GetCount())
        return;
    m_wndList.SwapRows(sel, other);
    // The swap deleted and reinserted the selected row, so the selection is set again at its new
    // place. SetCurSel sends no LBN_SELCHANGE, so the buttons are refreshed by hand.
    m_wndList.SetCurSel(other);
    UpdateButtons();
}

// Changes the list alone; the navigator keeps its order and visibility until OnOK.
void CExtPageNavigatorOptionsDlg::ResetRows()
{
    if (m_pNavigator == NULL)
        return;
    const int count = m_wndList.GetCount();
    m_wndList.SetRedraw(FALSE);
    auto insertionOf = [&](int row)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_pNavigator->GetItemByIndex((int)m_wndList.GetItemData(row));
        return item != NULL ? item->m_nInsertionIndex : row;
    };
    // Bubble sort by neighbour swaps: insertion indexes 2, 0, 1 become 0, 1, 2 in the first pass.
    // The strict comparison leaves rows with equal indexes in their present order.
    for (int pass = 0; pass < count; ++pass)
        for (int row = 0; row + 1 < count; ++row)
            if (insertionOf(row) > insertionOf(row + 1))
                m_wndList.SwapRows(row, row + 1);
    for (int row = 0; row < count; ++row)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_pNavigator->GetItemByIndex((int)m_wndList.GetItemData(row));
        m_wndList.SetCheck(row, item != NULL && (item->m_nDefaultState & 0x01) != 0);
    }
    m_wndList.SetRedraw(TRUE);
    m_wndList.Invalidate();
    UpdateButtons();
}

void CExtPageNavigatorOptionsDlg::OnOK()
{
    // If the items no longer match the rows, nothing is applied and the dialog stays open.
    if (m_pNavigator == NULL || m_wndList.GetCount() != m_pNavigator->ItemGetCount())
        return;
    const int count = m_wndList.GetCount();
    // All pointers are collected before the first ItemSetAt. With items A, B, C and row data 2, 0,
    // 1, writing C to place 0 at once would make the next row's lookup of index 0 find C instead
    // of A.
    std::vector<CExtPageNavigatorWnd::PAGE_ITEM_INFO*> items;
    for (int row = 0; row < count; ++row)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_pNavigator->GetItemByIndex((int)m_wndList.GetItemData(row));
        if (item == NULL)
            return;
        items.push_back(item);
    }
    for (int row = 0; row < count; ++row)
    {
        // Passing false keeps the default visibility, so a later Reset can still return to it.
        items[row]->SetVisible(m_wndList.GetCheck(row) != 0, false);
        m_pNavigator->ItemSetAt(row, items[row]);
    }
    m_pNavigator->UpdateLayout(true);
    CExtResDlg::OnOK();
}

BOOL CExtPageNavigatorOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDC_MOVE_UP:
        MoveSelected(-1);
        return TRUE;
    case IDC_MOVE_DOWN:
        MoveSelected(1);
        return TRUE;
    case IDC_RESET:
        ResetRows();
        return TRUE;
    case IDC_LIST:
        if (HIWORD(wParam) == LBN_SELCHANGE)
            UpdateButtons();
        return TRUE;
    default:
        return CExtResDlg::OnCommand(wParam, lParam);
    }
}

LRESULT CExtPageNavigatorOptionsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Measured while the template builds the list, before it has its object.
    if (message == WM_MEASUREITEM && wParam == IDC_LIST)
    {
        ((MEASUREITEMSTRUCT*)lParam)->itemHeight = 18;
        return TRUE;
    }
    return CExtResDlg::WindowProc(message, wParam, lParam);
}
