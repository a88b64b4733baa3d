// Dialogs and dialog data exchange.
#pragma once

#include "zvwin_ctrl.h"

// Wraps a Win32 dialog window and the pass that moves values between its controls and the owner's
// variables. A dialog takes its template as a resource name, an id or a block of memory, then runs
// modeless through Create and CreateIndirect or modal through DoModal. For the data, one
// CDataExchange goes through a series of DDX_ and DDV_ calls and its m_bSaveAndValidate sets their
// direction. Fail leaves by exception, so calls after it in the series do not run.
class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // A literal 0 converts equally well to the name and the id, so CDialog(0) does not compile;
    // cast it to the type that is meant.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // Modeless creation
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // Goes through the virtual name version, so a class that overrides that one also receives ids.
    // MAKEINTRESOURCE keeps the low 16 bits: 130 becomes a pointer of value 130, and 65666 would
    // give the same one.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL)
    {
        return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
    }
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    // HGLOBAL is a void pointer, so an untyped pointer such as the result of LockResource selects
    // this overload; cast it to LPCDLGTEMPLATE to reach the other.
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    // Modal use of an in-memory template
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Converts dialog units to pixels in place, x by a quarter and y by an eighth of the font's
    // base units. With base units 6 by 13, a size of 40 by 16 becomes 60 by 26. The window must
    // exist, since its font sets the scale.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
    // With lParam 0, wParam is a direction: 0 moves on, nonzero moves back. Unlike a bare
    // SetFocus, the message also keeps the default button border right.
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    // The lParam of 1 says that wParam holds a window handle, not a direction.
    void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1); }
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    // The id is in the low word; the high word is DC_HASDEFID when a default button exists. Take
    // LOWORD before comparing with a control id. The whole result is 0 when there is none.
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont) { (void)pFont; }
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL CheckAutoCenter();

    // Template: a resource name or id, or a template in memory.
    LPCTSTR m_lpszTemplateName;
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    void* m_lpDialogInit; // DLGINIT data for the controls
    CWnd* m_pParentWnd;
    HWND m_hWndTop; // top-level owner disabled while modal
    UINT m_nIDHelp;
    BOOL m_bClosedByEndDialog;

protected:
    virtual void PreInitDialog() {}
    // Owner for a modal run; disables the top-level window above it.
    HWND PreModal();
    void PostModal();
    // Creates the window from a template with the library's dialog procedure.
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit, HINSTANCE hInst);

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleEndDialog(WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateInput(LPMSG lpMsg);
    DECLARE_MESSAGE_MAP()

private:
    void CommonConstruct();
    HWND m_hWndDisabledOwner;
};

// State of one UpdateData pass.
class CDataExchange
{
public:
    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    // Holds a window handle, not a control id, whatever the name says.
    HWND m_idLastControl;
    BOOL m_bEditLastControl;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Focuses the control that failed and throws CUserException.
    [[noreturn]] void Fail();
    // Leaves m_idLastControl and m_bEditLastControl as they were, so a later Fail does not learn
    // of this control from here.
    CWnd* PrepareOleCtrl(int nIDC) { return m_pDlgWnd->GetDlgItem(nIDC); }
};

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The overload follows the exact type of the variable, because a non-const reference does not bind
// to a converted value: a short needs an int in between.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// The DDV_ functions get no control id; their only link to a control is the state in pDX. Call
// each one right after the DDX_ call for the same value.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
