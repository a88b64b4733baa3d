// The reimbursement rate dialog: the rate per distance unit of the first six
// trip purposes (Public and Private are left as they are). OK stores the
// rates in the data manager's reimbursement object, in memory; they reach
// the store with the next save.
#pragma once

#include "ExtButton.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CReimbersementRateSettingDlg : public CExtNCW<CExtResizableDialog>
{
public:
    enum
    {
        kRateRows = 6
    };
    explicit CReimbersementRateSettingDlg(CWnd* parent = nullptr);

    // The user's currency symbol, whatever its length.
    static CString GetCurrencySymbol();
    void SetTexts();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_labels[kRateRows];
    CExtLabel m_currency[kRateRows];
    CExtEdit m_edits[kRateRows];
    CExtButton m_ok, m_cancel;
};
