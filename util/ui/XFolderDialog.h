// CXFolderDialog: a folder picker over the system's file-open dialog. The
// list shows folders only (the filter names an extension no file has), and
// a history combo of recently chosen folders (profile section
// "FolderHistory") replaces the file-name field. After IDOK, GetPath()
// is the folder the user confirmed.
#pragma once

#include <afxdlgs.h>

#include "HistoryCombo.h"

class CXFolderDialog : public CFileDialog
{
    DECLARE_DYNAMIC(CXFolderDialog)
public:
    enum
    {
        IDC_FOLDER_LABEL = 1001,
        IDC_FOLDER_COMBO = 1002,
        IDC_FOLDER_OK = 1003,
    };

    explicit CXFolderDialog(LPCTSTR sInitialFolder = NULL, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);

    // IDOK, or IDCANCEL when the system dialog fails or is cancelled.
    INT_PTR DoModal() override;

    CString GetPath() const { return m_strPath; }
    void SetTitle(LPCTSTR sTitle) { m_strTitle = sTitle ? sTitle : _T(""); }
    // 1 the old record form, 2 the new one, 0 by the platform.
    void SetStyleMode(int nStyleMode) { m_nStyleMode = nStyleMode; }

    // Shows the text of an inaccessible folder (a plain message box);
    // tests capture it.
    typedef void (*MessageProc)(HWND hWndOwner, LPCTSTR sText);
    static MessageProc g_pfnMessage;

    CHistoryCombo m_cmbHistory;

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHistorySelEndOk();
    DECLARE_MESSAGE_MAP()

    bool UseNewRecord() const;
    // A control of the system dialog (the parent of this child).
    HWND SystemControl(int nId) const;
    void LayoutControls();
    void GrowForPlacesBar();
    void ShowPath(const CString& sPath);

    CString m_strTitle;
    CString m_strInitialFolder;
    DWORD m_dwFlags;
    CString m_strPath;
    int m_nFileNameLabelId;
    int m_nFileNameComboId;
    int m_nFileTypeLabelId;
    int m_nFileTypeComboId;
    int m_nPlacesBarId;
    int m_nLabelLeft;
    int m_nStyleMode;
    bool m_bNtAbove4;
    bool m_bEndedByOk;
};
