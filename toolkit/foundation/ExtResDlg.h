// CExtResDlg: the toolkit's dialog base. Templates, dialog-initialisation
// data and captions come through the resource manager (the preferred
// language first), the template's font follows the property-sheet font,
// right-to-left layout is applied when a class asks for it, and the dialog
// is linked to the paint manager. CExtWndPmBridge is that link for the
// dialog, page and sheet bases. GetPropertySheetFont answers the face and
// size the common-controls sheet uses.
#pragma once

#include <afxwin.h>

#include "DialogTemplate.h"
#include "ExtPmBridge.h"

class CExtWndPmBridge : public CExtPmBridge
{
public:
    explicit CExtWndPmBridge(CWnd* owner);
    ~CExtWndPmBridge() override;
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override;
    CExtPaintManager* GetPaintManager() override;

private:
    CWnd* m_pOwner;
};

// The common-controls sheet's dialog font (template 1006, or 1020 for a
// wizard, in the fallback language), read once per process; false when it
// could not be read.
bool GetPropertySheetFont(bool wizard, CString& face, WORD& pointSize);
// Test hook: forget the kept font, or (face non-null) force one.
void ExtSetPropertySheetFontForTest(LPCTSTR face, WORD pointSize);

// The default template rule of dialogs: a copy in which "MS Sans Serif" or
// "MS Shell Dlg" at the sheet's size takes the sheet's face.
bool ExtAdjustDialogFont(const DLGTEMPLATE* t, LPCTSTR sheetFace, WORD sheetSize, CExtDlgTemplateCopy& out);

class CExtResDlg : public CDialog, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtResDlg)
public:
    CExtResDlg();
    explicit CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CExtResDlg() override;

    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) override;
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL) override;
    BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL) override;
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL) override;
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    virtual LPCTSTR GetKindText() const;
    // The template to create from: the resource manager's or the paint
    // manager's when they supply one, else the default font rule's copy.
    virtual const DLGTEMPLATE* AdjustDialogTemplate(const DLGTEMPLATE* dialogTemplate);
    virtual INT_PTR RunModalDialog();
    virtual bool IsMirroringWanted() const;

    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    // The template name remembered by Create and DoModal (null: none).
    LPCTSTR GetRememberedTemplate() const { return m_lpszRemembered; }

protected:
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst, void* lpDialogInit);
    void Remember(LPCTSTR lpszTemplateName);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

    LPCTSTR m_lpszRemembered;
    CString m_strRemembered; // owns a string name
    CExtDlgTemplateCopy m_adjusted;
};

// Shared by the dialog, page and sheet bases: a resource's bytes in the
// module where the resource manager found it (valid while that module is
// loaded); NULL when no language has it.
// Runs DLGINIT records bounded by size, then sends WM_INITIALUPDATE to the
// direct children; false when a control refused a string or a record is cut.
BOOL ExtExecuteDlgInitData(CWnd* wnd, const void* data, DWORD size);
const void* ExtFindResourceData(LPCTSTR name, LPCTSTR type, HINSTANCE* module = NULL, DWORD* size = NULL);
