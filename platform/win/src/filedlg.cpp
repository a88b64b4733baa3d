#include <afxdlgs.h>

#include <commdlg.h>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpen(bOpenFileDialog), m_strFilter(lpszFilter ? lpszFilter : _T("")),
      m_strDefExt(lpszDefExt ? lpszDefExt : _T(""))
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    memset(m_szFile, 0, sizeof(m_szFile));
    if (lpszFileName)
        wcsncpy(m_szFile, lpszFileName, _countof(m_szFile) - 1);
    // The platform wants '\0' between the parts and two at the end.
    m_strFilter.Replace(L'|', L'\0');
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? NULL : m_strFilter.GetString();
    m_ofn.lpstrFile = m_szFile;
    m_ofn.nMaxFile = _countof(m_szFile);
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : m_strDefExt.GetString();
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = ::GetActiveWindow();
    BOOL ok = m_bOpen ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}
