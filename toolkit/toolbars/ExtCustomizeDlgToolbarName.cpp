// The tool-bar name dialogs and the customize form's message boxes.
#include "ExtCustomizeDlgToolbarName.h"

#include "ExtLocalResourceHelper.h"
#include "ResourceManager.h"

namespace
{
// Supplies the customize dialogs with texts that fall back to a literal, message boxes that follow
// the reading direction, and a dialog that asks for a toolbar name. The name travels in
// m_strToolbarName: a caller may fill it before DoModal, and after IDOK it holds the trimmed text.
// A blank name brings up the message box and leaves the dialog open.
const UINT kStrBlankName = 30215;
const UINT kRtlReading = 0x100000;
ExtCustomizeMessageBox_F g_pfnBox = NULL;
} // namespace

void ExtSetCustomizeMessageBoxForTest(ExtCustomizeMessageBox_F box)
{
    g_pfnBox = box;
}

CString ExtCustomizeText(UINT textId, LPCTSTR fallback)
{
    CExtLocalResourceHelper local;
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, textId) || text.IsEmpty())
        text = fallback;
    return text;
}

int ExtCustomizeMessageBox(CWnd* owner, UINT textId, LPCTSTR fallback, UINT type, LPCTSTR insert)
{
    CString text = ExtCustomizeText(textId, fallback);
    if (insert != NULL)
    {
        CString formatted;
        formatted.Format(text, insert);
        text = formatted;
    }
    if (g_ResourceManagerHolder->IsRightToLeft() > 0)
        type |= kRtlReading;
    const HWND hWnd = owner->GetSafeHwnd();
    if (g_pfnBox != NULL)
        return g_pfnBox(hWnd, text, type);
    return ::MessageBox(hWnd, text, AfxGetAppName(), type);
}

CExtCustomizeDlgToolbarName::CExtCustomizeDlgToolbarName(UINT templateId, CWnd* parent) : CExtResDlg(templateId, parent)
{
}

void CExtCustomizeDlgToolbarName::DoDataExchange(CDataExchange* pDX)
{
    CExtResDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strToolbarName);
}

BOOL CExtCustomizeDlgToolbarName::OnInitDialog()
{
    const BOOL result = CExtResDlg::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strToolbarName);
    return result;
}

void CExtCustomizeDlgToolbarName::OnOK()
{
    GetDlgItemText(IDC_NAME, m_strToolbarName);
    // Only spaces are trimmed, so "  Main " becomes "Main" and a name made of spaces counts as
    // blank.
    m_strToolbarName.Trim(_T(' '));
    if (!m_strToolbarName.IsEmpty())
    {
        EndDialog(IDOK);
        return;
    }
    // The handle is kept because the message box pumps messages, and the dialog may be gone
    // afterwards.
    const HWND hWnd = m_hWnd;
    ExtCustomizeMessageBox(this, kStrBlankName, _T("Toolbar name can not be blank. Type a name."), MB_OK);
    if (::IsWindow(hWnd))
        GetDlgItem(IDC_NAME)->SetFocus();
}
