/*
 * Fills a combo box from numbered profile values, keeps the latest text on top while it is used
 * and writes the list back. LoadHistory sets the section and prefix on which AddString,
 * SaveHistory and ClearHistory depend, so it comes before them. The stored keys form one run from
 * 0 without gaps: reading, saving and clearing each take the first empty value as its end.
 */
#include "HistoryCombo.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHistoryCombo, CExtComboBox)

namespace
{
bool PathExists(LPCTSTR sPath)
{
    return ::GetFileAttributes(sPath) != INVALID_FILE_ATTRIBUTES;
}

// A missing key and an empty value look the same to the callers: both give an empty text.
CString ProfileString(LPCTSTR sSection, LPCTSTR sKey)
{
    return AfxGetApp()->GetProfileString(sSection, sKey, _T(""));
}
} // namespace

CHistoryCombo::CHistoryCombo(BOOL bAllowSortStyle)
    : m_bSaveCurrent(TRUE), m_nMaxItems(100), m_bAllowSortStyle(bAllowSortStyle), m_bCheckAccess(FALSE), m_nDropSize(10)
{
}

BOOL CHistoryCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // Works only on creation; a combo subclassed from a dialog template does not pass here and
    // keeps the template's sort style.
    if (!m_bAllowSortStyle)
        cs.style &= ~CBS_SORT;
    return CExtComboBox::PreCreateWindow(cs);
}

CString CHistoryCombo::CurrentKey() const
{
    if (!m_strCurrentKey.IsEmpty())
        return m_strCurrentKey;
    return m_strKeyPrefix.IsEmpty() ? CString(_T("Last")) : m_strKeyPrefix;
}

CString CHistoryCombo::ItemKey(int nIndex) const
{
    CString sKey;
    // Prefix "Folder" and index 7 give "Folder0007".
    sKey.Format(_T("%s%04d"), (LPCTSTR)m_strKeyPrefix, nIndex);
    return sKey;
}

void CHistoryCombo::DeleteItemsFrom(int nIndex)
{
    // Runs from the end so that a deletion does not shift the indexes still to come; a negative
    // nIndex empties the list.
    for (int i = GetCount() - 1; i >= nIndex && i >= 0; i--)
        DeleteString(i);
}

CString CHistoryCombo::LoadHistory(LPCTSTR sSection, LPCTSTR sKeyPrefix, BOOL bSaveCurrent, LPCTSTR sCurrentKey)
{
    // An empty prefix would store bare numbers: the history stays off.
    if (sSection == NULL || sKeyPrefix == NULL || *sSection == 0 || *sKeyPrefix == 0)
        return CString();
    m_strSection = sSection;
    m_strKeyPrefix = sKeyPrefix;
    m_bSaveCurrent = bSaveCurrent;
    m_strCurrentKey = sCurrentKey ? sCurrentKey : _T("");
    CString sValue;
    for (int n = 0; n < m_nMaxItems; n++)
    {
        sValue = ProfileString(m_strSection, ItemKey(n));
        if (sValue.IsEmpty())
            break;
        // The base AddString appends in stored order; the own one would put each text on top and
        // so reverse the list. A skipped path does not end the loop, but the next SaveHistory
        // renumbers the list without it.
        if (!m_bCheckAccess || PathExists(sValue))
            CExtComboBox::AddString(sValue);
    }
    if (!m_bSaveCurrent)
        return sValue;
    sValue = ProfileString(m_strSection, CurrentKey());
    if (sValue.IsEmpty())
        return sValue;
    int nFound = FindStringExact(-1, sValue);
    if (nFound >= 0)
        SetCurSel(nFound);
    else if ((GetStyle() & CBS_DROPDOWN) != 0)
        SetWindowText(sValue);
    return sValue;
}

CString CHistoryCombo::LoadHistoryFromArray(const CStringArray& arrTexts, BOOL bSelectFirst)
{
    ResetContent();
    // The limit counts entries in the list, so skipped empty texts use up no place.
    for (INT_PTR i = 0; i < arrTexts.GetSize() && GetCount() < m_nMaxItems; i++)
        if (!arrTexts[i].IsEmpty())
            CExtComboBox::AddString(arrTexts[i]);
    if (bSelectFirst && GetCount() > 0)
        SetCurSel(0);
    CString sText;
    GetWindowText(sText);
    return sText;
}

int CHistoryCombo::AddString(LPCTSTR sText)
{
    if (m_strSection.IsEmpty() || m_strKeyPrefix.IsEmpty())
        return CExtComboBox::AddString(sText);
    CString sItem(sText ? sText : _T(""));
    sItem.Trim();
    if (sItem.IsEmpty())
        return -1;
    InsertString(0, sItem);
    // The search starts after index 0 and reaches the new entry last, so a result above 0 is an
    // older equal one. Adding "b" to A, B, C gives b, A, B, C; 2 is found and deleted, leaving b,
    // A, C.
    int nFound = FindStringExact(0, sItem);
    if (nFound > 0)
        DeleteString(nFound);
    // Cut only after the duplicate is gone, so reusing an entry of a full list pushes no other one
    // out.
    DeleteItemsFrom(m_nMaxItems);
    SetCurSel(0);
    return 0;
}

void CHistoryCombo::StoreValue(BOOL bIgnoreEmpty)
{
    CString sText;
    GetWindowText(sText);
    if (!sText.IsEmpty() || !bIgnoreEmpty)
        AddString(sText);
}

void CHistoryCombo::SaveHistory(BOOL bAddCurrent)
{
    if (m_strSection.IsEmpty())
        return;
    CWinApp* pApp = AfxGetApp();
    if (bAddCurrent)
    {
        CString sTrimmed;
        GetWindowText(sTrimmed);
        sTrimmed.Trim();
        if (!sTrimmed.IsEmpty())
            AddString(sTrimmed);
    }
    int nWrite = std::min(GetCount(), m_nMaxItems + 1);
    for (int n = 0; n < nWrite; n++)
    {
        CString sItem;
        GetLBText(n, sItem);
        pApp->WriteProfileString(m_strSection, ItemKey(n), sItem);
    }
    // Keys of a longer earlier history would come back on the next load.
    for (int n = nWrite; n < kMaxProfileKeys; n++)
    {
        // With 12 stored keys and 9 entries now, keys 9 to 11 are deleted and the missing key 12
        // ends the loop.
        if (ProfileString(m_strSection, ItemKey(n)).IsEmpty())
            break;
        pApp->WriteProfileString(m_strSection, ItemKey(n), NULL);
    }
    // Read only now: the added text was selected, so it is stored trimmed.
    if (m_bSaveCurrent)
    {
        CString sCurrent;
        GetWindowText(sCurrent);
        pApp->WriteProfileString(m_strSection, CurrentKey(), sCurrent);
    }
}

void CHistoryCombo::ClearHistory(BOOL bDeleteFromProfile)
{
    ResetContent();
    if (m_strSection.IsEmpty() || !bDeleteFromProfile)
        return;
    CWinApp* pApp = AfxGetApp();
    for (int n = 0; n < kMaxProfileKeys; n++)
    {
        if (ProfileString(m_strSection, ItemKey(n)).IsEmpty())
            break;
        pApp->WriteProfileString(m_strSection, ItemKey(n), NULL);
    }
    pApp->WriteProfileString(m_strSection, CurrentKey(), NULL);
}

void CHistoryCombo::SetMaxHistoryItems(int nMaxItems)
{
    m_nMaxItems = nMaxItems;
    // Before the window exists there is no list to cut; the limit is just kept for LoadHistory.
    if (::IsWindow(m_hWnd))
        DeleteItemsFrom(nMaxItems);
}
