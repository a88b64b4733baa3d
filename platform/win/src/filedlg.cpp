/*
 * Runs the system open and save dialogs behind a window object. The constructor fills an
 * OPENFILENAMEW whose pointers lead into the object's own strings and buffer, so the object must
 * outlive the call. DoModal finds an owner and RunSystemDialog makes the call, or hands it to a
 * test function. With OFN_ENABLETEMPLATE the hook attaches the dialog's child window to the
 * object, and selection and folder changes then arrive in OnNotify.
 */
#include <afxdlgs.h>

#include <commdlg.h>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::RunProc CFileDialog::g_pfnTestRun = NULL;

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter ? lpszFilter : _T("")),
      m_strDefExt(lpszDefExt ? lpszDefExt : _T(""))
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    memset(m_szFileName, 0, sizeof(m_szFileName));
    m_pParentWnd = pParentWnd;
    // One character less than the buffer is copied, so the zero left by memset still ends a name
    // that had to be cut.
    if (lpszFileName)
        wcsncpy(m_szFileName, lpszFileName, _countof(m_szFileName) - 1);
    // The platform wants '\0' between the parts and two at the end.
    m_strFilter.Replace(L'|', L'\0');
    m_ofn.lStructSize = dwSize != 0 ? dwSize : sizeof(m_ofn);
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    m_ofn.hInstance = AfxGetInstanceHandle();
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? NULL : m_strFilter.GetString();
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : m_strDefExt.GetString();
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

CFileDialog::~CFileDialog()
{
    // The child window died with the system dialog; only the handle is left.
    if (m_hWnd != NULL && !::IsWindow(m_hWnd))
        Detach();
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = ::GetActiveWindow();
    return RunSystemDialog(m_ofn) ? IDOK : IDCANCEL;
}

BOOL CFileDialog::RunSystemDialog(OPENFILENAMEW& ofn)
{
    if (g_pfnTestRun != NULL)
        return g_pfnTestRun(*this, ofn);
    // Always hooked: the hook places the dialog over its owner.
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = HookProc;
    ofn.lCustData = (LPARAM)this;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
    if (m_hWnd != NULL && !::IsWindow(m_hWnd))
        Detach();
    return ok;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // The system would open it in a corner of the screen, away from the
    // window it asks for.
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == CDN_INITDONE)
    {
        // The hook gets the child window; the dialog the user sees is its parent.
        CWnd::FromHandle(::GetParent(hWnd))->CenterWindow();
        return 0;
    }
    if (message != WM_INITDIALOG)
        return 0;
    const OPENFILENAMEW* ofn = (OPENFILENAMEW*)lParam;
    // Without a template the object gets no window, so OnInitDialog and OnNotify are not reached
    // and GetFolderPath returns an empty string.
    if ((ofn->Flags & OFN_ENABLETEMPLATE) == 0)
        return 0;
    CFileDialog* pDlg = (CFileDialog*)ofn->lCustData;
    // The child arrives here before any message reaches the object: from now
    // on its messages go through the object's message map.
    if (pDlg == NULL || !pDlg->SubclassWindow(hWnd))
        return 0;
    return pDlg->OnInitDialog();
}

BOOL CFileDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = (const NMHDR*)lParam;
    if (pHdr != NULL && pHdr->code == CDN_SELCHANGE)
    {
        OnFileNameChange();
        return TRUE;
    }
    if (pHdr != NULL && pHdr->code == CDN_FOLDERCHANGE)
    {
        OnFolderChange();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

CString CFileDialog::GetFolderPath() const
{
    CString path;
    HWND hDialog = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hDialog == NULL)
        return path;
    // The buffer holds 1040 characters. A negative result means failure and releases the string as
    // empty; otherwise -1 measures it up to its terminator.
    LRESULT n = ::SendMessage(hDialog, CDM_GETFOLDERPATH, MAX_PATH * 4, (LPARAM)path.GetBuffer(MAX_PATH * 4));
    path.ReleaseBuffer(n > 0 ? -1 : 0);
    return path;
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole name.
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
    // The last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz".
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}
