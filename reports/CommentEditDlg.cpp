/*
 * Lets the user edit one text in a modal, resizable dialog: the starting text goes into the edit
 * box at init, and OK copies the box into the result before the dialog closes.
 */
#include "CommentEditDlg.h"

#include "ReportsRes.h"
#include "ResString.h"

BEGIN_MESSAGE_MAP(CActivityCommentEditDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnOkButton)
END_MESSAGE_MAP()

CActivityCommentEditDlg::CActivityCommentEditDlg(LPCWSTR initial, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_COMMENT_EDIT, parent), m_strInitial(initial ? initial : L"")
{
}

void CActivityCommentEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMMENT_LABEL, m_label);
    DDX_Control(pDX, IDC_COMMENT_EDIT, m_edit);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CActivityCommentEditDlg::OnInitDialog()
{
    // The base call comes first because it triggers DoDataExchange, which attaches the control
    // members used below.
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(true);
    m_ok.SetDrawFocusRect(false);
    AnchorDlgItem(IDC_COMMENT_EDIT, 0, 0, 100, 100);
    AnchorDlgItem(IDC_COMMENT_LINE, 0, 100, 100, 100);
    AnchorDlgItem(IDOK, 100, 100, 100, 100);
    AnchorDlgItem(IDCANCEL, 100, 100, 100, 100);
    m_edit.SetWindowText(m_strInitial);
    SetWindowText(LoadResString(IDS_RPT_EDIT_COMMENT));
    m_label.SetWindowText(LoadResString(IDS_RPT_COMMENTS));
    m_ok.SetWindowText(LoadResString(IDS_RPT_OK));
    m_cancel.SetWindowText(LoadResString(IDS_RPT_CANCEL));
    return FALSE;
}

void CActivityCommentEditDlg::OnOkButton()
{
    // The text is read while the edit window still exists. Nothing else here writes m_strResult,
    // so it stays empty after a cancel.
    m_edit.GetWindowText(m_strResult);
    EndDialog(IDOK);
}
