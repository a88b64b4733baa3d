// CActivityTrackExpenseDlg: the modal "Trip Expense" dialog. Creates an
// expense for a trip (mode 0) or changes one (mode 1); the categories offered
// are the registry's most-recently-used list, the confirmed one moved first.
#pragma once

#include <afxcoll.h>

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtDateTimeWnd.h"
#include "ExtEdit.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CSportTrack;
class CTripExpense;

class CActivityTrackExpenseDlg : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CActivityTrackExpenseDlg)

public:
    static const wchar_t* const kAmountWarning;
    static const wchar_t* const kCategoryWarning;
    static const wchar_t* const kDateWarning;

    CActivityTrackExpenseDlg(CSportTrack* track, CTripExpense* expense, int mode, CWnd* parent);
    ~CActivityTrackExpenseDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void SetControlTexts();
    void LoadExpenseData();
    bool ValidateAmount();
    bool ValidateDate();
    bool ValidateCategory();
    void Warn(const wchar_t* text, CWnd& focus);

    CExtGroupBox m_group;
    CExtLabel m_labels[4];
    CExtComboBox m_comboCategory;
    CExtDateTimeWnd m_date;
    CExtEdit m_editAmount, m_editDescription;
    CExtButton m_btnOK, m_btnCancel;
    CSportTrack* m_pTrack;
    CTripExpense* m_pExpense;
    double m_dAmount;
    int m_nMode;
    CString m_strCategory;
    CStringArray m_categories;
};
