// COptionsDlg: the Options command's modal dialog. Distance unit,
// coordinate format, trip separation and the no-speed filter go through the
// toolOptions command (so they are logged); time zone and workspace are
// stored by the dialog. A new language shows at once as a preview that
// Cancel undoes; a new language or workspace restarts the program on OK.
// The two map-engine radios exist but are never visible; clicking one
// stores the engine at once.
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

// The language the dialog selects while none is stored: the system's
// user-interface language mapped by its primary language.
LANGID DeriveOptionsLanguage(LANGID systemLanguage);

class COptionsDlg : public CExtNCW<CExtResizableDialog>
{
public:
    enum
    {
        IDD = 382
    };
    explicit COptionsDlg(CWnd* parent = NULL);
    ~COptionsDlg() override;

    void LoadTexts();
    void RefreshLanguage();

    int GetSenderId() const { return m_nSenderId; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnLatLongClicked(UINT id);
    afx_msg void OnEngineClicked(UINT id);
    afx_msg void OnDistanceUnitChanged();
    afx_msg void OnLanguageChanged();
    afx_msg void OnBrowseWorkspace();
    DECLARE_MESSAGE_MAP()

private:
    void SetPairChecks(UINT first, UINT second, int value);
    void FillLanguages();
    void FillTimeZones();
    // Stores the workspace, saves everything and starts the new instance.
    void Restart();

    CExtGroupBox m_grpUnit, m_grpLanguage, m_grpTrip, m_grpTimeZone, m_grpWorkspace;
    CExtLabel m_lblDistance, m_lblLatLong, m_lblEngine, m_lblLanguage, m_lblSeparate, m_lblMinutes, m_lblTimeZone,
        m_lblWorkspace;
    CExtComboBox m_cmbDistance, m_cmbLanguage, m_cmbTimeZone;
    CExtRadioButton m_radDms, m_radDegrees, m_radChrome, m_radBrowser;
    CExtEdit m_edtSeparate, m_edtWorkspace;
    CExtCheckBox m_chkNoSpeed, m_chkDaylight;
    CExtButton m_btnOK, m_btnCancel, m_btnBrowse;
    std::vector<TimeZoneInfo_S> m_zones;
    int m_nDistanceUnit;
    int m_nLatLongUnit;
    int m_nEngine;
    int m_nSenderId;
};
