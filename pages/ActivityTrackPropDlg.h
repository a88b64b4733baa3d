// CActivityTrackPropDlg: the modal "Trip Properties" dialog. Edits a trip's
// name, user, purpose, places, note, mileages, time zone and expenses; OK
// writes the fields back and announces the change (1003 {0, line}) to every
// listener. Expense changes apply at once; Cancel keeps them.
#pragma once

#include <vector>

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtEdit.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "TimeZoneList.h"
#include "TripExpenseGridListWnd.h"

class CSportTrack;

class CActivityTrackPropDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CActivityTrackPropDlg(CSportTrack* track, CWnd* parent);
    ~CActivityTrackPropDlg() override;

    CTripExpenseGridListWnd& GetExpenseGrid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAddExpense();
    void OnEditExpense();
    void OnDeleteExpense();
    DECLARE_MESSAGE_MAP()

    void SetControlTexts();
    void LoadTrackData();
    void LoadTimeZone();
    void UpdateControls();
    bool ValidateName();
    void SaveTrackData();
    void SaveMileages();
    void RefillExpenses();

    CExtGroupBox m_groupTrip;
    CExtLabel m_labels[12];
    CExtEdit m_editName;
    CExtComboBox m_comboUser;
    CExtComboBox m_comboZone;
    CExtCheckBox m_checkDst;
    CExtComboBox m_comboType;
    CExtEdit m_editStart, m_editEnd, m_editNote, m_editBeginMile, m_editEndMile;
    CExtGroupBox m_groupExpense;
    CTripExpenseGridListWnd m_grid;
    CExtButton m_btnAdd, m_btnEdit, m_btnDelete, m_btnOK, m_btnCancel;
    CSportTrack* m_pTrack;
    std::vector<TimeZoneInfo_S> m_zones;
    CString m_strName;
};

// Reads a decimal number written with '.' or the user locale's decimal
// separator, up to the first character that is not part of it. False when
// no digit was read (value 0).
bool ReadDecimalText(const CString& text, double& value);

// Points the trip information page's property command at this dialog.
void InstallTrackPropDlgRunner();
