// The New Toolbar and Rename Toolbar dialogs of the customize form, and the
// form's message boxes: toolkit texts, right-to-left reading when the
// language needs it.
#pragma once

#include <afxwin.h>

#include "ExtResDlg.h"

// A toolkit string loaded with the toolkit's resources selected, or the
// English literal when the table lacks it.
CString ExtCustomizeText(UINT textId, LPCTSTR fallback);
// Shows a toolkit string (the English literal when the table lacks it) in a
// message box owned by the window; the box's answer.
int ExtCustomizeMessageBox(CWnd* owner, UINT textId, LPCTSTR fallback, UINT type, LPCTSTR insert = NULL);
// Test hook: replaces the message box (null restores it).
typedef int (*ExtCustomizeMessageBox_F)(HWND owner, LPCTSTR text, UINT type);
void ExtSetCustomizeMessageBoxForTest(ExtCustomizeMessageBox_F box);

class CExtCustomizeDlgToolbarName : public CExtResDlg
{
public:
    enum
    {
        IDD_NEW = 30217,
        IDD_RENAME = 30218,
        IDC_NAME = 30216,
    };
    CExtCustomizeDlgToolbarName(UINT templateId, CWnd* parent);

    CString m_strToolbarName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
