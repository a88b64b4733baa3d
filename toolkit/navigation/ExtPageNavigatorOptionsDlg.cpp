// The navigation pane's options dialog and its check-box list.
#include "ExtPageNavigatorOptionsDlg.h"

#include "ExtPageNavigatorWnd.h"

#include <algorithm>

namespace
{
const int kCheckSize = 13;
} // namespace

// ---------------------------------------------------------------------------
// The list

int CExtPageNavigatorOptionsDlg::CPagesListWnd::AddRow(LPCTSTR text, int check, DWORD_PTR data)
{
    const int row = AddString(text);
    if (row < 0)
        return row;
    SetItemData(row, data);
    m_checks.insert(m_checks.begin() + row, check != 0 ? 1 : 0);
    return row;
}

void CExtPageNavigatorOptionsDlg::CPagesListWnd::SetCheck(int row, int check)
{
    if (row < 0 || row >= (int)m_checks.size())
        return;
    m_checks[row] = check != 0 ? 1 : 0;
    CRect rc;
    if (m_hWnd != NULL && GetItemRect(row, &rc) != LB_ERR)
        InvalidateRect(&rc, FALSE);
}

int CExtPageNavigatorOptionsDlg::CPagesListWnd::GetCheck(int row) const
{
    return row >= 0 && row < (int)m_checks.size() ? m_checks[row] : 0;
}

CRect CExtPageNavigatorOptionsDlg::CPagesListWnd::GetItemTextMargins(int row) const
{
    return row >= 0 && row < GetCount() ? CRect(2, 1, 2, 0) : CRect(0, 0, 0, 0);
}

CRect CExtPageNavigatorOptionsDlg::CPagesListWnd::GetCheckBoxMargins(int row) const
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
    CString textA, textB;
    GetText(a, textA);
    GetText(b, textB);
    const DWORD_PTR dataA = GetItemData(a), dataB = GetItemData(b);
    DeleteString(b);
    InsertString(b, textA);
    SetItemData(b, dataA);
    DeleteString(a);
    InsertString(a, textB);
    SetItemData(a, dataB);
    std::swap(m_checks[a], m_checks[b]);
}

CRect CExtPageNavigatorOptionsDlg::CPagesListWnd::GetCheckRect(int row) const
{
    CRect rc;
    if (GetItemRect(row, &rc) == LB_ERR)
        return CRect(0, 0, 0, 0);
    const CRect m = GetCheckBoxMargins(row);
    const int top = rc.top + (rc.Height() - kCheckSize) / 2 + m.top;
    return CRect(rc.left + m.left, top, rc.left + m.left + kCheckSize, top + kCheckSize);
}

void CExtPageNavigatorOptionsDlg::CPagesListWnd::DrawRow(const DRAWITEMSTRUCT& dis)
{
    const int row = (int)dis.itemID;
    if (row < 0 || row >= GetCount())
        return;
    CDC* dc = CDC::FromHandle(dis.hDC);
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const CRect rc = dis.rcItem;
    dc->FillSolidRect(&rc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const CRect m = GetCheckBoxMargins(row);
    const int top = rc.top + (rc.Height() - kCheckSize) / 2 + m.top;
    CRect check(rc.left + m.left, top, rc.left + m.left + kCheckSize, top + kCheckSize);
    ::DrawFrameControl(dis.hDC, &check, DFC_BUTTON, DFCS_BUTTONCHECK | (GetCheck(row) ? DFCS_CHECKED : 0));
    const CRect tm = GetItemTextMargins(row);
    CRect text(check.right + m.right + tm.left, rc.top + tm.top, rc.right - tm.right, rc.bottom - tm.bottom);
    CString s;
    GetText(row, s);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->DrawText(s, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if ((dis.itemState & ODS_FOCUS) != 0)
        dc->DrawFocusRect(&rc);
}

LRESULT CExtPageNavigatorOptionsDlg::CPagesListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
    {
        const CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        BOOL outside = TRUE;
        const int row = (int)ItemFromPoint(pt, outside);
        if (!outside && GetCheckRect(row).PtInRect(pt))
            SetCheck(row, !GetCheck(row));
    }
    else if (message == WM_KEYDOWN && wParam == VK_SPACE)
    {
        const int row = GetCurSel();
        SetCheck(row, !GetCheck(row));
        return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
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
        m_wndList.AddRow(item->m_strCaption, item->IsVisible() ? 1 : 0, (DWORD_PTR)i);
    }
    UpdateButtons();
    return TRUE;
}

void CExtPageNavigatorOptionsDlg::UpdateButtons()
{
    const int sel = m_wndList.GetCurSel(), count = m_wndList.GetCount();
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
    m_wndList.SetCurSel(other);
    UpdateButtons();
}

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
    if (m_pNavigator == NULL || m_wndList.GetCount() != m_pNavigator->ItemGetCount())
        return;
    const int count = m_wndList.GetCount();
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
    if (message == WM_DRAWITEM && wParam == IDC_LIST)
    {
        m_wndList.DrawRow(*(const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    }
    if (message == WM_MEASUREITEM && wParam == IDC_LIST)
    {
        ((MEASUREITEMSTRUCT*)lParam)->itemHeight = 18;
        return TRUE;
    }
    return CExtResDlg::WindowProc(message, wParam, lParam);
}
