#include "ExtGridCellCombo.h"

#include <algorithm>

#include "ExtArchiveBytes.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"
#include "foundation/ResourceManager.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"

IMPLEMENT_SERIAL(CExtGridCellComboBox, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellDropListComboBox, CExtGridCellComboBox, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellCheckListComboBox, CExtGridCellComboBox, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellComboBox)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellDropListComboBox)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellCheckListComboBox)

CExtGridCellComboBox::ITEM_INFO::ITEM_INFO()
    : m_dwData(0), m_nIconList(-1), m_nIconCell(-1), m_nIconListSelected(-1), m_nIndentLevel(0), m_nCheck(0),
      m_nFlags(1), m_clrText((COLORREF)-1), m_clrBack((COLORREF)-1)
{
}

void CExtGridCellComboBox::ITEM_INFO::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strText << (DWORD)m_dwData << (LONG)m_nIconList << (LONG)m_nIconCell << (LONG)m_nIconListSelected
           << (LONG)m_nIndentLevel << (LONG)m_nCheck << (BYTE)(m_nFlags & 0x01) << (DWORD)m_clrText << (DWORD)m_clrBack;
        return;
    }
    LONG list = 0, cell = 0, selected = 0, indent = 0, check = 0;
    DWORD data = 0, text = 0, back = 0;
    ar >> m_strText >> data >> list >> cell >> selected >> indent >> check >> m_nFlags >> text >> back;
    m_dwData = data;
    m_nIconList = list;
    m_nIconCell = cell;
    m_nIconListSelected = selected;
    m_nIndentLevel = indent;
    m_nCheck = check;
    m_clrText = text;
    m_clrBack = back;
}

CExtGridCellComboBox::CExtGridCellComboBox(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_nModeFlags(0), m_pImageList(NULL), m_pCurItem(NULL)
{
    ModifyStyle(__EGCS_BUTTON_DROPDOWN);
}

CExtGridCellComboBox::~CExtGridCellComboBox()
{
    ResetContent();
    SetImageList(NULL);
}

INT CExtGridCellComboBox::AddString(LPCTSTR sText, DWORD dwData, INT nPos)
{
    ITEM_INFO* item = new ITEM_INFO;
    item->m_strText = sText != NULL ? sText : _T("");
    item->m_dwData = dwData;
    if (nPos < 0 || nPos >= GetItemCount())
        return (INT)m_arrItems.Add(item);
    m_arrItems.InsertAt(nPos, item);
    return nPos;
}

CExtGridCellComboBox::ITEM_INFO* CExtGridCellComboBox::GetItem(INT nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? m_arrItems[nIndex] : NULL;
}

LPCTSTR CExtGridCellComboBox::GetItemText(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    return item != NULL ? (LPCTSTR)item->m_strText : NULL;
}

DWORD CExtGridCellComboBox::GetItemData(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    return item != NULL ? item->m_dwData : 0;
}

COLORREF CExtGridCellComboBox::GetItemTextColor(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    return item != NULL ? item->m_clrText : (COLORREF)-1;
}

COLORREF CExtGridCellComboBox::GetItemBkColor(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    return item != NULL ? item->m_clrBack : (COLORREF)-1;
}

INT CExtGridCellComboBox::FindItem(const ITEM_INFO* pItem) const
{
    for (INT i = 0; pItem != NULL && i < GetItemCount(); ++i)
        if (m_arrItems[i] == pItem)
            return i;
    return -1;
}

INT CExtGridCellComboBox::FindString(LPCTSTR sText, INT nStart) const
{
    const INT count = GetItemCount();
    if (nStart < -1 || nStart >= count)
        return -1;
    const INT first = nStart == -1 || nStart == count - 1 ? 0 : nStart + 1;
    for (INT n = 0; n < count; ++n)
    {
        const INT i = (first + n) % count;
        if (_wcsicmp(m_arrItems[i]->m_strText, sText != NULL ? sText : _T("")) == 0)
            return i;
    }
    return -1;
}

INT CExtGridCellComboBox::GetItemCheck(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    return item != NULL ? item->m_nCheck : 0;
}

bool CExtGridCellComboBox::SetItemCheck(INT nIndex, INT nCheck)
{
    ITEM_INFO* item = GetItem(nIndex);
    if (item == NULL)
        return false;
    item->m_nCheck = nCheck;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return true;
}

void CExtGridCellComboBox::SetAllItemChecks(INT nCheck)
{
    for (INT i = 0; i < GetItemCount(); ++i)
        SetItemCheck(i, nCheck);
}

INT CExtGridCellComboBox::GetCurSel() const
{
    return FindItem(m_pCurItem);
}

bool CExtGridCellComboBox::SetCurSel(INT nIndex, bool bSetText)
{
    if (nIndex < -1 || nIndex >= GetItemCount())
        return false;
    ITEM_INFO* item = nIndex < 0 ? NULL : m_arrItems[nIndex];
    if (bSetText)
        SetText(item != NULL ? (LPCTSTR)item->m_strText : _T(""));
    // After the text: in enumeration mode SetText picks the first item of a
    // text, which need not be this one.
    m_pCurItem = item;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return true;
}

void CExtGridCellComboBox::ResetContent()
{
    m_pCurItem = NULL;
    for (INT i = 0; i < GetItemCount(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

void CExtGridCellComboBox::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        ResetContent();
    CExtGridCellString::SetEmpty(bEmpty);
}

void CExtGridCellComboBox::SetText(LPCTSTR str, bool bAllowChangeDataType)
{
    CString text = str != NULL ? str : _T("");
    if (IsEnumMode() && !text.IsEmpty())
    {
        // The text names an item, or the cell holds none.
        const INT found = FindString(text, -1);
        m_pCurItem = found >= 0 ? m_arrItems[found] : NULL;
        if (found < 0)
            text.Empty();
    }
    CExtGridCellString::SetText(text, bAllowChangeDataType);
}

HRESULT CExtGridCellComboBox::ParseText(LPCTSTR sText) const
{
    HRESULT hr = CExtGridCellString::ParseText(sText);
    if (SUCCEEDED(hr) && IsEnumMode() && FindString(sText, -1) < 0)
        return DISP_E_PARAMNOTFOUND;
    return hr;
}

void CExtGridCellComboBox::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    ResetContent();
    const CExtGridCellComboBox* combo = DYNAMIC_DOWNCAST(CExtGridCellComboBox, const_cast<CExtGridCell*>(&other));
    if (combo == NULL)
        return;
    for (INT i = 0; i < combo->GetItemCount(); ++i)
        m_arrItems.Add(new ITEM_INFO(*combo->m_arrItems[i]));
    m_nModeFlags = combo->m_nModeFlags;
    SetImageList(combo->m_pImageList);
    if (combo->GetCurSel() >= 0)
        SetCurSel(combo->GetCurSel(), true);
}

bool CExtGridCellComboBox::GetButtonState(const CExtGridWnd& wndGrid, INT nButtonType, bool& bEnabled, bool& bPressed,
                                          bool& bTracksUntilRelease, UINT& nRepeatDelay) const
{
    if (!CExtGridCellString::GetButtonState(wndGrid, nButtonType, bEnabled, bPressed, bTracksUntilRelease,
                                            nRepeatDelay))
        return false;
    // Nothing to pick from.
    if (nButtonType == __EBTT_DROPDOWN && GetItemCount() == 0)
        bEnabled = false;
    return true;
}

COLORREF CExtGridCellComboBox::GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                            INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    const COLORREF color =
        CExtGridCellString::GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags);
    if (color != COLORREF(-1) || m_pCurItem == NULL || wndGrid.IsCellSelected(nColNo, nRowNo))
        return color;
    return m_pCurItem->m_clrText;
}

COLORREF CExtGridCellComboBox::GetBkColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                          INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    const COLORREF color =
        CExtGridCellString::GetBkColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags);
    if (color != COLORREF(-1) || m_pCurItem == NULL || wndGrid.IsCellSelected(nColNo, nRowNo))
        return color;
    return m_pCurItem->m_clrBack;
}

bool CExtGridCellComboBox::CanStepUp() const
{
    return IsEnumMode() && (GetStyleEx() & (__EGCS_EX_UNDEFINED_ROLE | __EGCS_EX_EMPTY)) == 0;
}

bool CExtGridCellComboBox::CanStepDown() const
{
    return CanStepUp();
}

bool CExtGridCellComboBox::StepUp()
{
    INT index = GetCurSel() - 1;
    if (index < 0)
        index = GetItemCount() - 1;
    SetCurSel(index, true);
    return true;
}

bool CExtGridCellComboBox::StepDown()
{
    INT index = GetCurSel() + 1;
    if (index >= GetItemCount())
        index = 0;
    SetCurSel(index, true);
    return true;
}

void CExtGridCellComboBox::ShowItemInEditor(HWND hWndInplaceControl, bool bStepUp, bool bSelectAll)
{
    if (bStepUp)
        StepUp();
    else
        StepDown();
    if (hWndInplaceControl == NULL)
        return;
    const INT current = GetCurSel();
    ::SetWindowText(hWndInplaceControl, current >= 0 ? GetItemText(current) : _T(""));
    if (bSelectAll)
        ::SendMessage(hWndInplaceControl, EM_SETSEL, 0, -1);
}

bool CExtGridCellComboBox::IsSearchKey(UINT nChar)
{
    static const TCHAR kPunctuation[] = _T("~`!@#$%^&*()_-+={}[]:;\"'|\\<,>.?/ ");
    return nChar != 0 && (::IsCharAlphaNumeric((TCHAR)nChar) || _tcschr(kPunctuation, (TCHAR)nChar) != NULL);
}

INT CExtGridCellComboBox::FindByFirstChar(UINT nChar, bool bSkipDisabled) const
{
    const INT count = GetItemCount();
    const TCHAR wanted = (TCHAR)(UINT_PTR)::CharLower((LPTSTR)(UINT_PTR)(TCHAR)nChar);
    INT index = GetCurSel();
    for (INT n = 0; n < count; ++n)
    {
        index = index + 1 >= count ? 0 : index + 1;
        const ITEM_INFO* item = m_arrItems[index];
        if (item->m_strText.IsEmpty() || (bSkipDisabled && (item->m_nFlags & 0x01) == 0))
            continue;
        if ((TCHAR)(UINT_PTR)::CharLower((LPTSTR)(UINT_PTR)item->m_strText[0]) == wanted)
            return index;
    }
    return -1;
}

bool CExtGridCellComboBox::OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0)
        return false;
    if (bKeyDownEvent && (GetStyleEx() & __EGCS_EX_NO_TYPING_EDIT) == 0 && IsSearchKey(nChar))
    {
        const INT match = FindByFirstChar(nChar, true);
        if (match >= 0 && match != GetCurSel())
        {
            SetCurSel(match, true);
            const CPoint focus = wndGrid.GetFocusedCell();
            if (focus.x >= 0 && focus.y >= 0)
                wndGrid.OnCellInputComplete(*this, focus.x, focus.y, 0, 0, NULL);
            return true;
        }
    }
    return CExtGridCellString::OnKeyEvent(wndGrid, bKeyDownEvent, nChar, nRepCnt, nFlags);
}

bool CExtGridCellComboBox::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                            UINT nFlags, bool bKeyDownEvent)
{
    if ((GetStyle() & __EGCS_NO_INPUT) == 0)
    {
        if (IsEnumMode() && (nChar == VK_UP || nChar == VK_DOWN) && (wndGrid.GetGridStyle() & 0x40) == 0)
        {
            // Up takes the next item and Down the previous one, as users of
            // the cell have always had it.
            if (bKeyDownEvent)
                ShowItemInEditor(hWndInplaceControl, nChar == VK_DOWN, true);
            return true;
        }
        if (IsEnumMode() && nChar == VK_DELETE && bKeyDownEvent)
            return true;
        if (nChar == VK_F4 && bKeyDownEvent && DropDownFromEditor(hWndInplaceControl, wndGrid, false))
            return true;
    }
    return CExtGridCellString::FilterInplaceKey(hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellComboBox::FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage,
                                                WPARAM wParam, LPARAM lParam)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0 || !IsEnumMode())
        return CExtGridCellString::FilterInplaceMessage(hWndInplaceControl, wndGrid, nMessage, wParam, lParam);
    switch (nMessage)
    {
    case WM_LBUTTONDBLCLK:
    {
        ShowItemInEditor(hWndInplaceControl, true, false);
        CExtGridInplaceEdit* editor =
            DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
        if (editor != NULL)
            editor->CommitAndClose(true);
        return true;
    }
    case WM_MOUSEWHEEL:
    {
        const short delta = (short)HIWORD(wParam);
        if (delta != 0)
            ShowItemInEditor(hWndInplaceControl, delta < 0, false);
        return true;
    }
    case WM_CHAR:
        if (IsSearchKey((UINT)wParam))
        {
            const INT match = FindByFirstChar((UINT)wParam, false);
            if (match >= 0 && match != GetCurSel())
            {
                SetCurSel(match, true);
                ::SetWindowText(hWndInplaceControl, GetItemText(match));
                ::SendMessage(hWndInplaceControl, EM_SETSEL, 0, -1);
            }
        }
        return true;
    }
    return CExtGridCellString::FilterInplaceMessage(hWndInplaceControl, wndGrid, nMessage, wParam, lParam);
}

void CExtGridCellComboBox::CommitInplaceText(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                             LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LPCTSTR sTextNew,
                                             bool bSave)
{
    CString current;
    GetText(current);
    if (bSave && current != (sTextNew != NULL ? sTextNew : _T("")))
        SetCurSel(FindString(sTextNew, -1), false);
    CExtGridCellString::CommitInplaceText(hWnd, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                          nRowType, sTextNew, bSave);
}

CSize CExtGridCellComboBox::GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd*) const
{
    CWindowDC dc(NULL);
    const HFONT gridFont = const_cast<CExtGridWnd&>(wndGrid).GetGridFont();
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(SYSTEM_FONT));
    const CSize margins = GetDropDownItemMargins();
    LONG widest = 0, height = 0;
    for (INT i = 0; i < GetItemCount(); ++i)
    {
        const CString& text = m_arrItems[i]->m_strText;
        // Measured in the font the list draws the item in.
        const HFONT own = GetListItemFont(wndGrid, i);
        ::SelectObject(dc.GetSafeHdc(), own != NULL ? (HGDIOBJ)own : (HGDIOBJ)gridFont);
        CRect rc(0, 0, 0, 0);
        dc.DrawText(text, &rc,
                    DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0));
        ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(SYSTEM_FONT));
        if (own != NULL)
            ::DeleteObject(own);
        const CSize icon = ListIconSize(i);
        widest = std::max<LONG>(widest, icon.cx + rc.Width() + 2 * margins.cx + 3 + GetItemIndent(i));
        // A long list asks for about 200 pixels and scrolls.
        if (height < 200)
            height += std::max<LONG>(icon.cy, rc.Height()) + 2 * margins.cy;
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    return CSize(std::max(50L, widest + 30), std::max(15L, height));
}

bool CExtGridCellComboBox::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    for (INT i = 0; i < GetItemCount(); ++i)
    {
        const ITEM_INFO& item = *m_arrItems[i];
        const int index = list.AddString(item.m_strText);
        list.SetItemData(index, item.m_dwData);
        list.EnableItem(index, (item.m_nFlags & 0x01) != 0);
        list.SetItemBkColor(index, item.m_clrBack);
        list.SetItemTextColor(index, item.m_clrText);
    }
    list.SetCurSel(GetCurSel());
    info.m_nSelAtStart = GetCurSel();
    return true;
}

bool CExtGridCellComboBox::OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    const int sel = info.AcceptSelection(list);
    if (sel < 0)
        return false;
    SetCurSel(sel, true);
    CString text;
    list.GetText(sel, text);
    SetText(text);
    info.CompleteInput(*this, list);
    return false;
}

void CExtGridCellComboBox::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (DWORD)GetItemCount();
        for (INT i = 0; i < GetItemCount(); ++i)
            m_arrItems[i]->Serialize(ar);
        ar << (LONG)GetCurSel() << (BYTE)(IsEnumMode() ? 1 : 0);
        WriteImageList(ar);
        return;
    }
    ResetContent();
    DWORD count = 0;
    ar >> count;
    // A count the rest of the archive cannot hold is damage, not a size to allocate.
    if ((ULONGLONG)count * ITEM_INFO::MIN_STORED_SIZE > ExtArchiveBytesLeft(ar))
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD i = 0; i < count; ++i)
    {
        ITEM_INFO* item = new ITEM_INFO;
        try
        {
            item->Serialize(ar);
        }
        catch (...)
        {
            delete item;
            throw;
        }
        m_arrItems.Add(item);
    }
    LONG current = -1;
    BYTE mode = 0;
    ar >> current >> mode;
    SetCurSel(current, true);
    m_nModeFlags = mode == 1 ? 0x01 : 0;
    ReadImageList(ar);
}

// ---------------------------------------------------------------------------

CExtGridCellDropListComboBox::CExtGridCellDropListComboBox(CExtGridDataProvider* pDataProvider)
    : CExtGridCellComboBox(pDataProvider)
{
    ModifyStyle(__EGCS_READ_ONLY);
}

bool CExtGridCellDropListComboBox::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                                UINT nEvent, UINT nFlags)
{
    if (nButton != 1 || (nEvent != 1 && nEvent != 2) || (nFlags & (MK_SHIFT | MK_CONTROL)) != 0)
        return CExtGridCellComboBox::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags);
    CExtGridHitTestInfo press(htInfo);
    press.m_dwAreaFlags |= CExtGridHitTestInfo::PART_BUTTON;
    press.m_nButtonType = __EBTT_DROPDOWN;
    return wndGrid.TrackCellButton(this, press);
}

// ---------------------------------------------------------------------------

CExtGridCellCheckListComboBox::CExtGridCellCheckListComboBox(CExtGridDataProvider* pDataProvider)
    : CExtGridCellComboBox(pDataProvider)
{
}

void zvgrid::LocaleListSeparator(CString& strSeparator)
{
    TCHAR buffer[4] = {};
    const int n = g_ResourceManagerHolder->GetLocaleInfo(LOCALE_SLIST, buffer, 4);
    strSeparator = n > 0 ? CString(buffer) : CString();
    if (strSeparator.IsEmpty())
        strSeparator = _T(";");
}

void CExtGridCellCheckListComboBox::GetListSeparator(CString& strSeparator) const
{
    zvgrid::LocaleListSeparator(strSeparator);
}

void CExtGridCellCheckListComboBox::GetText(CString& strText, bool) const
{
    strText.Empty();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
        return;
    CString separator;
    GetListSeparator(separator);
    for (INT i = 0; i < GetItemCount(); ++i)
        if (GetItemCheck(i) > 0)
        {
            if (!strText.IsEmpty())
                strText += separator + _T(" ");
            strText += GetItemText(i);
        }
}

void CExtGridCellCheckListComboBox::SetText(LPCTSTR str, bool)
{
    SetAllItemChecks(0);
    CString separator;
    GetListSeparator(separator);
    CString rest = str != NULL ? str : _T("");
    while (!rest.IsEmpty())
    {
        const int at = rest.Find(separator);
        CString name = at >= 0 ? rest.Left(at) : rest;
        rest = at >= 0 ? rest.Mid(at + separator.GetLength()) : CString();
        name.Trim();
        // Names that are no item are ignored.
        const INT index = name.IsEmpty() ? -1 : FindString(name, -1);
        if (index >= 0)
            SetItemCheck(index, 1);
    }
}

void CExtGridCellCheckListComboBox::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        SetAllItemChecks(0);
    CExtGridCellComboBox::SetEmpty(bEmpty);
}

bool CExtGridCellCheckListComboBox::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    CExtGridCellComboBox::OnDropDownInitContent(list, info);
    // The items are checked, not selected.
    list.SetCurSel(-1);
    info.m_nSelAtStart = -1;
    return true;
}

bool CExtGridCellCheckListComboBox::OnDropDownItemClick(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    const int sel = list.GetCurSel();
    if (list.GetCount() == 0 || sel < 0 || sel >= list.GetCount())
        return true;
    SetItemCheck(sel, GetItemCheck(sel) < 1 ? 1 : 0);
    list.Invalidate();
    info.m_wndGrid.InvalidateRect(&info.m_rcRepaint);
    info.m_wndGrid.UpdateNow();
    return true;
}

bool CExtGridCellCheckListComboBox::OnDropDownResult3(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    info.CompleteInput(*this, list);
    return true;
}

CSize CExtGridCellCheckListComboBox::GetDropDownDefaultSize(const CExtGridWnd& wndGrid,
                                                            CExtPopupListBoxMenuWnd* pPopup) const
{
    const CSize size = CExtGridCellComboBox::GetDropDownDefaultSize(wndGrid, pPopup);
    CSize check;
    MeasureDropDownCheck(check, NULL, wndGrid);
    return CSize(size.cx + check.cx + 4, std::max(size.cy, check.cy));
}

bool CExtGridCellCheckListComboBox::CanStepUp() const
{
    return false;
}

bool CExtGridCellCheckListComboBox::CanStepDown() const
{
    return false;
}

bool CExtGridCellCheckListComboBox::StepUp()
{
    return false;
}

bool CExtGridCellCheckListComboBox::StepDown()
{
    return false;
}

CSize CExtGridCellCheckListComboBox::GetIconSize() const
{
    return CExtGridCellString::GetIconSize();
}

void CExtGridCellCheckListComboBox::PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo,
                                              LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                              DWORD dwHelperPaintFlags) const
{
    CExtGridCellString::PaintIcon(wndGrid, dc, rcIcon, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                  dwHelperPaintFlags);
}

bool CExtGridCellCheckListComboBox::OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                          LPMEASUREITEMSTRUCT pMIS)
{
    if (!CExtGridCellComboBox::OnDropDownMeasureItem(list, info, pMIS))
        return false;
    CSize check;
    MeasureDropDownCheck(check, NULL, info.m_wndGrid);
    pMIS->itemWidth += check.cx + 4;
    pMIS->itemHeight = std::max<UINT>(pMIS->itemHeight, check.cy);
    return true;
}

bool CExtGridCellCheckListComboBox::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                       LPDRAWITEMSTRUCT pDIS)
{
    const int item = (int)pDIS->itemID;
    if (item < 0 || item >= list.GetCount() || item >= GetItemCount())
        return CExtGridCellComboBox::OnDropDownDrawItem(list, info, pDIS);
    CDC* dc = CDC::FromHandle(pDIS->hDC);
    CSize check;
    MeasureDropDownCheck(check, dc, info.m_wndGrid);
    // The item as usual, right of its indent and the check box column; the
    // focus rectangle marks a selected item even when it is disabled.
    const int indent = std::min<int>(GetItemIndent(item), pDIS->rcItem.right - pDIS->rcItem.left);
    DRAWITEMSTRUCT text = *pDIS;
    text.rcItem.left = std::min(text.rcItem.right, text.rcItem.left + indent + 2 + check.cx + 4);
    if (!DrawListItem(list, info, &text, false, true))
        return false;
    CRect column(pDIS->rcItem.left, pDIS->rcItem.top, text.rcItem.left, pDIS->rcItem.bottom);
    dc->FillSolidRect(&column, info.m_wndGrid.GetThemeColor(COLOR_WINDOW));
    column.left += indent;
    CRect box(column.left + 2, column.top + (column.Height() - check.cy) / 2, column.left + 2 + check.cx, 0);
    box.bottom = box.top + check.cy;
    typedef CExtPaintManager::CheckRadioPaintRec CheckRec;
    const bool checked = GetItemCheck(item) > 0, enabled = list.IsItemEnabled(item),
               selected = (pDIS->itemState & ODS_SELECTED) != 0;
    const int state = (!enabled   ? CheckRec::BOX_DISABLED_UNCHECKED
                       : selected ? CheckRec::BOX_MOUSE_HOVER_UNCHECKED
                                  : CheckRec::BOX_UNCHECKED) +
                      (checked ? 1 : 0);
    CheckRec rec(&list, state, false, false, box, _T(""), selected, checked, enabled, false, 0, NULL, true);
    rec.boxRect = box;
    g_PaintManagerHolder->PaintCheckBoxGlyph(*dc, rec);
    return true;
}
