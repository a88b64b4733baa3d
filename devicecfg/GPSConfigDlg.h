// CGPSConfigDlg: the configuration dialog of the serial loggers. It shows
// what the logger reported (model, name, memory, criteria, smart-log speeds,
// 5 Hz, buzzer, vibration, POI button, memory-full choice, password check),
// stores the connection and logging choices in the options and writes the
// settings back through CGPSCmdObj. Reading and the password operations go
// straight through a CGPSCtrl of its own.
#pragma once

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtEdit.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtProgressWnd.h"
#include "ExtResizableDialog.h"
#include "ExtSliderWnd.h"
#include "GPSCmdObj.h"
#include "RegOptions.h"

// Longest device name in UTF-16 units.
const int kMaxDeviceName = 32;
// At most 32 units, none above U+00FF; the empty name is valid.
bool IsValidDeviceName(const CString& name);
// "COMn" (any case) or a plain n, 1 <= n <= 255; 0 for anything else.
int ParseComPortText(const CString& text);

// Shows the smart-log view or the criteria view (or neither) of a dialog or
// page; controls it does not hold are skipped.
void ShowSmartLogView(CWnd* dlg, bool smart, bool criteria);
// The speed labels and the three rule texts for the two slider positions.
void ShowSmartLogLabels(CWnd* dlg, int low, int high);

// The device dialogs' controller: family 5, the stored scan choice and
// port, 115200 baud, progress 0 to 100 through fn.
CGPSCtrl MakeDeviceCtrl(GPSProgressFn fn, INT_PTR target);
// The memory-full radios (0 overwrite, 1 stop) and the dialog's choice.
void SetFullModeChoice(CWnd* dlg, int& fullMode, int mode);
// Set Password...: the new account replaces user and password on OK.
void RunSetPassword(CString& user, CString& password);
// AGPS Setting ...: the assisted-GPS dialog of a serial logger, modal.
void RunAgpsSetting(CWnd* parent);
// The password check box was clicked: the logger's check is switched with
// the account dialog; on Cancel the box goes back.
void RunCheckPasswordSwitch(CWnd* dlg, CString& user, CString& password);

class CGPSConfigDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CGPSConfigDlg(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn, unsigned char passwordFeature,
                  const CString& user, const CString& password, CWnd* parent = NULL);

    // The title and the control texts in the interface language.
    void SetTexts();
    void ReadDeviceSettings(bool read);
    // False when the device name was refused (nothing stored or written).
    bool ApplySettings();
    void ShowLogOption();
    void StoreLogOption();
    void ShowSmartLogControls(bool show);
    void UpdateSmartLogLabels();
    void UpdateConnectionControls();
    void UpdateChargingVibration();

    // State the tests and the model dialogs read.
    int GetLogMode() const { return m_nLogMode; }
    bool IsConnected() const { return m_bConnected != 0; }
    const CString& GetUser() const { return m_strUser; }
    const CString& GetPassword() const { return m_strPassword; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The check-box field of the settings: -1 disabled, else the check.
    int BoxState(UINT id);
    void ShowDlgItem(UINT id, bool show);
    void ShowDlgItems(const UINT* ids, int count, bool show);
    void ShowCriteria();
    void ShowFailedRead();
    void Show5Hz();
    void ShowSmartLog();
    void ShowSwitches();
    CGPSCtrl MakeCtrl(GPSProgressFn fn, INT_PTR target) const;
    // False when the port list neither has a selection nor a port typed in.
    bool GetChosenPort(int& port);
    void FillLogRows(GPSLogOptionRow_S (&rows)[kGPSLogOptionCount]) const;

    afx_msg void OnClickedAutoScan();
    afx_msg void OnClickedManualSetting();
    afx_msg void OnClickedReconnect();
    afx_msg void OnClickedResetDevice();
    afx_msg void OnClickedApply();
    afx_msg void OnClickedOk();
    afx_msg void OnClickedAgpsSetting();
    afx_msg void OnClicked5Hz();
    afx_msg void OnClickedSmartLog();
    afx_msg void OnClickedVibration();
    afx_msg void OnClickedOverwrite();
    afx_msg void OnClickedStopLog();
    afx_msg void OnClickedSetPassword();
    afx_msg void OnClickedCheckPassword();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

    enum
    {
        kGroups = 3,
        kRadios = 4,
        kChecks = 10,
        kEdits = 4,
        kLabels = 23,
        kButtons = 6
    };
    CExtGroupBox m_groups[kGroups];
    CExtRadioButton m_radios[kRadios];
    CExtCheckBox m_checks[kChecks];
    CExtEdit m_edits[kEdits];
    CExtLabel m_labels[kLabels];
    CExtButton m_buttons[kButtons];
    CExtComboBox m_cboPort;
    CExtSliderWnd m_sldLow, m_sldHigh;
    CExtProgressWnd m_memoryBar;

    GPSDeviceInfo_S* m_pInfo;
    int m_nReadResult;
    unsigned char m_bPasswordCheckOn;
    unsigned char m_bPasswordFeature;
    CString m_strUser, m_strPassword;
    unsigned char m_bAutoScan;
    unsigned char m_bConnected;
    unsigned char m_bDeviceName;
    unsigned char m_bSmartLog;
    int m_nLogMode;
    int m_nFullMode;
    DataLogOptionArray* m_pLogOptions;
    unsigned char m_b5HzSwitch;
};
