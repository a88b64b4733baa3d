// Property pages and property sheets over the common-controls sheet.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <commdlg.h>
#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    CPropertyPage(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle = 0,
                  DWORD dwSize = sizeof(PROPSHEETPAGE));
    virtual ~CPropertyPage();

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    void Construct(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle = 0);

    PROPSHEETPAGE m_psp; // what the sheet builds the page from
    PROPSHEETPAGE& GetPSP() { return m_psp; }
    const PROPSHEETPAGE& GetPSP() const { return m_psp; }

    void CancelToClose();
    void SetModified(BOOL bChanged = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    virtual HWND OnWizardFinishEx();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CPropertySheet* GetParentSheet() const;

    // Puts the page's template into m_psp as an in-memory template, with
    // the sheet's wizard flags; the sheet calls it while building its pages.
    virtual void PreProcessPageTemplate(PROPSHEETPAGE& psp, BOOL bWizard);

    CString m_strCaption;
    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;
    BOOL m_bFirstSetActive;

protected:
    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle);
    void Cleanup();
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

    friend class CPropertySheet;
};

// Called by the common-controls sheet around the page's window creation:
// hooks the creation so the page object is attached to its window.
UINT CALLBACK AfxPropPageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE pPropPage);

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                   HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    virtual ~CPropertySheet();

    void Construct(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    // Modeless sheet (no OK/Cancel/Apply unless a wizard).
    virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    using CWnd::Create;
    virtual INT_PTR DoModal();

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage);
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void SetWizardMode();
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCTSTR lpszText);
    BOOL PressButton(int nButton);
    void EndDialog(int nEndID);
    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
    void MapDialogRect(LPRECT lpRect) const;
    BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE)) != 0; }
    BOOL IsModeless() const { return m_bModeless; }

    // Copies the pages' PROPSHEETPAGE records into one block for the sheet
    // header; each page prepares its template here.
    virtual void BuildPropPageArray();
    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL ContinueModal() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    PROPSHEETHEADER m_psh;
    CPtrArray m_pages; // CPropertyPage*
    CString m_strCaption;
    CWnd* m_pParentWnd;
    BOOL m_bStacked;
    BOOL m_bModeless;
    HWND m_hWndDisabledOwner;

protected:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark, HPALETTE hpalWatermark,
                         HBITMAP hbmHeader);
    void FreePageArray();
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CPropertyPage;
};

int CALLBACK AfxPropSheetCallback(HWND hWnd, UINT message, LPARAM lParam);

// The common Open and Save As dialogs. Filters are "text|pattern|...||" with
// '|' separators; the chosen path is read after IDOK. With a child template
// (OFN_ENABLETEMPLATE, m_ofn.lpTemplateName) the object becomes that child
// window: its message map and OnNotify see the dialog's notifications.
class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // dwSize 0: the record of the current form; OPENFILENAME_SIZE_VERSION_400
    // gives the old one.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK or IDCANCEL (also when the dialog failed).
    INT_PTR DoModal() override;
    CString GetPathName() const { return m_szFileName; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    // The folder the open dialog shows; empty without a dialog window.
    CString GetFolderPath() const;

    // Runs instead of the system dialog when set (tests): answers as the
    // system call would, writing the chosen path into ofn.lpstrFile.
    typedef BOOL (*RunProc)(CFileDialog& dlg, OPENFILENAMEW& ofn);
    static RunProc g_pfnTestRun;

    OPENFILENAMEW m_ofn;
    BOOL m_bOpenFileDialog;

protected:
    // The system dialog over ofn, hooked when it has a child template.
    BOOL RunSystemDialog(OPENFILENAMEW& ofn);
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnInitDialog() override;
    // The system dialog's own buttons end it.
    void OnOK() override {}
    void OnCancel() override {}
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    CString m_strFilter; // '\0'-separated copy of the filter
    CString m_strDefExt;
    wchar_t m_szFileName[MAX_PATH * 4];
};

// The common font dialog. The chosen font is read after IDOK with
// GetCurrentFont, the colour with GetColor (CF_EFFECTS).
class CFontDialog
{
public:
    explicit CFontDialog(LPLOGFONTW lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
    virtual ~CFontDialog() {}
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    // IDOK or IDCANCEL (also when the dialog failed).
    virtual INT_PTR DoModal();
    void GetCurrentFont(LPLOGFONTW lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return (int)m_lf.lfWeight; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

    // Answers in place of the system dialog while set (tests): it reads
    // m_cf, may change m_lf and m_cf.rgbColors, and returns IDOK or IDCANCEL.
    typedef INT_PTR (*DoModalHook)(CFontDialog& dialog);
    static DoModalHook SetDoModalHook(DoModalHook hook);

    CHOOSEFONTW m_cf;
    LOGFONTW m_lf;
};
