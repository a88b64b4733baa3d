// The "Edit Comment" dialog of the report's Comments cell: a multi-line
// edit that accepts Return. The caller reads m_strResult after IDOK.
#pragma once

#include "ExtButton.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CActivityCommentEditDlg : public CExtNCW<CExtResizableDialog>
{
public:
    explicit CActivityCommentEditDlg(LPCWSTR initial, CWnd* parent = nullptr);

    CString m_strInitial;
    CString m_strResult;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_label;
    CExtEdit m_edit;
    CExtButton m_ok, m_cancel;
};
