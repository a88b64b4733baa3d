// The generic configuration dialog: opening, showing the record, the
// connection and password controls, and apply.
#include "GPSConfigDlg.h"

#include "AGPSDlg.h"

#include <memory>

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "DeviceFields.h"
#include "DeviceProgress.h"
#include "PDlg.h"
#include "PasswordDlgs.h"

using namespace DeviceField;

namespace
{

// Pairs a control with the string that SetTexts loads into it.
struct ControlText_S
{
    UINT control;
    UINT text;
};

// One string may serve several controls: the seconds, metres and km/h units appear both beside the
// inputs and in the device column.
const ControlText_S kControlTexts[] = {
    {IDC_CFG_CONNECTION_GROUP, IDS_DEV_CONNECTION},
    {IDC_CFG_AUTO_SCAN, IDS_DEV_AUTO_SCAN},
    {IDC_CFG_MANUAL, IDS_DEV_MANUAL},
    {IDC_CFG_PORT_LABEL, IDS_DEV_COM_PORT},
    {IDC_CFG_CONNECT, IDS_DEV_CONNECT},
    {IDC_CFG_RESET, IDS_DEV_RESET},
    {IDC_CFG_NAME_LABEL, IDS_DEV_NAME_LABEL},
    {IDC_CFG_LOG_GROUP, IDS_DEV_LOG_GROUP},
    {IDC_CFG_CRITERIA_LABEL, IDS_DEV_LOG_CRITERIA},
    {IDC_CFG_PERIOD_CHECK, IDS_DEV_LOG_EVERY_PERIOD},
    {IDC_CFG_PERIOD_UNIT, IDS_DEV_SECONDS},
    {IDC_CFG_DISTANCE_CHECK, IDS_DEV_LOG_EVERY_DISTANCE},
    {IDC_CFG_DISTANCE_UNIT, IDS_DEV_METERS},
    {IDC_CFG_SPEED_CHECK, IDS_DEV_LOG_OVER},
    {IDC_CFG_SPEED_UNIT, IDS_DEV_KMH},
    {IDC_CFG_STATUS_LABEL, IDS_DEV_STATUS},
    {IDC_CFG_DEV_PERIOD_UNIT, IDS_DEV_SECONDS},
    {IDC_CFG_DEV_DISTANCE_UNIT, IDS_DEV_METERS},
    {IDC_CFG_DEV_SPEED_UNIT, IDS_DEV_KMH},
    {IDC_CFG_LOW_LABEL, IDS_DEV_LOW_SPEED},
    {IDC_CFG_HIGH_LABEL, IDS_DEV_HIGH_SPEED},
    {IDC_CFG_5HZ, IDS_DEV_5HZ},
    {IDC_CFG_MEMORY_GROUP, IDS_DEV_MEMORY_GROUP},
    {IDC_CFG_FULL_LABEL, IDS_DEV_WHEN_FULL},
    {IDC_CFG_OVERWRITE, IDS_DEV_OVERWRITE},
    {IDC_CFG_STOP_LOG, IDS_DEV_STOP_LOG},
    {IDC_CFG_BUZZER, IDS_DEV_BUZZER},
    {IDC_CFG_VIBRATION, IDS_DEV_VIBRATION},
    {IDC_CFG_POI, IDS_DEV_POI},
    {IDC_CFG_CHARGING, IDS_DEV_CHARGING},
    {IDC_CFG_AGPS, IDS_DEV_AGPS},
    {IDOK, IDS_DEV_OK},
    {IDCANCEL, IDS_DEV_CANCEL},
    {IDC_CFG_APPLY, IDS_DEV_APPLY},
};

// The toolkit object of each control, by kind, in member order.
const UINT kGroupIds[] = {IDC_CFG_CONNECTION_GROUP, IDC_CFG_LOG_GROUP, IDC_CFG_MEMORY_GROUP};
// DoDataExchange pairs entry i of these tables with element i of the matching member array, so a
// new control needs its table entry and the count in the class changed together.
const UINT kRadioIds[] = {IDC_CFG_AUTO_SCAN, IDC_CFG_MANUAL, IDC_CFG_OVERWRITE, IDC_CFG_STOP_LOG};
const UINT kCheckIds[] = {IDC_CFG_SMART_LOG, IDC_CFG_PERIOD_CHECK,   IDC_CFG_DISTANCE_CHECK, IDC_CFG_SPEED_CHECK,
                          IDC_CFG_5HZ,       IDC_CFG_CHECK_PASSWORD, IDC_CFG_BUZZER,         IDC_CFG_VIBRATION,
                          IDC_CFG_POI,       IDC_CFG_CHARGING};
const UINT kEditIds[] = {IDC_CFG_NAME, IDC_CFG_PERIOD, IDC_CFG_DISTANCE, IDC_CFG_SPEED};
const UINT kLabelIds[] = {IDC_CFG_PORT_LABEL,      IDC_CFG_NAME_LABEL,   IDC_CFG_CRITERIA_LABEL,    IDC_CFG_PERIOD_UNIT,
                          IDC_CFG_DISTANCE_UNIT,   IDC_CFG_SPEED_UNIT,   IDC_CFG_STATUS_LABEL,      IDC_CFG_DEV_PERIOD,
                          IDC_CFG_DEV_PERIOD_UNIT, IDC_CFG_DEV_DISTANCE, IDC_CFG_DEV_DISTANCE_UNIT, IDC_CFG_DEV_SPEED,
                          IDC_CFG_DEV_SPEED_UNIT,  IDC_CFG_RULE_LOW,     IDC_CFG_RULE_MID,          IDC_CFG_RULE_HIGH,
                          IDC_CFG_LOW_LABEL,       IDC_CFG_LOW_VALUE,    IDC_CFG_HIGH_LABEL,        IDC_CFG_HIGH_VALUE,
                          IDC_CFG_5HZ_SWITCH,      IDC_CFG_MEMORY_TEXT,  IDC_CFG_FULL_LABEL};
// Order matters here beyond the pairing: OnInitDialog takes the focus rectangle from the first
// five, so a button inserted before IDC_CFG_APPLY would push that one out of the group.
const UINT kButtonIds[] = {IDC_CFG_CONNECT, IDC_CFG_RESET, IDOK, IDCANCEL, IDC_CFG_APPLY, IDC_CFG_SET_PASSWORD};
// The first five draw no focus rectangle.
const int kNoFocusRectButtons = 5;

// The criteria view and its device-status column.
const UINT kCriteriaIds[] = {
    IDC_CFG_PERIOD_CHECK, IDC_CFG_DISTANCE_CHECK,    IDC_CFG_SPEED_CHECK,   IDC_CFG_PERIOD,
    IDC_CFG_PERIOD_UNIT,  IDC_CFG_DISTANCE,          IDC_CFG_DISTANCE_UNIT, IDC_CFG_SPEED,
    IDC_CFG_SPEED_UNIT,   IDC_CFG_STATUS_LABEL,      IDC_CFG_DEV_PERIOD,    IDC_CFG_DEV_PERIOD_UNIT,
    IDC_CFG_DEV_DISTANCE, IDC_CFG_DEV_DISTANCE_UNIT, IDC_CFG_DEV_SPEED,     IDC_CFG_DEV_SPEED_UNIT};
// The other view: sliders, their values and the three rule lines. It takes the place of the
// criteria view, and ShowSmartLogView switches both.
const UINT kSmartLogIds[] = {IDC_CFG_RULE_LOW,    IDC_CFG_RULE_MID,   IDC_CFG_RULE_HIGH,
                             IDC_CFG_LOW_LABEL,   IDC_CFG_HIGH_LABEL, IDC_CFG_LOW_SLIDER,
                             IDC_CFG_HIGH_SLIDER, IDC_CFG_LOW_VALUE,  IDC_CFG_HIGH_VALUE};
// What the 5 Hz switch position hides: the criteria view and its caption.
const UINT k5HzSwitchHides[] = {IDC_CFG_CRITERIA_LABEL};
// The inputs that a ticked 5 Hz box greys. The unit labels are left out and keep their look.
const UINT kCriteriaEnables[] = {IDC_CFG_PERIOD_CHECK, IDC_CFG_DISTANCE_CHECK, IDC_CFG_PERIOD,
                                 IDC_CFG_DISTANCE,     IDC_CFG_SPEED_CHECK,    IDC_CFG_SPEED};

// Links a check box to the index of its byte in the record's options, where 1 is on and 0xFF means
// the device lacks the option.
struct SwitchBox_S
{
    UINT control;
    int option;
};
const SwitchBox_S kSwitchBoxes[] = {
    {IDC_CFG_BUZZER, kBuzzer},
    {IDC_CFG_VIBRATION, kVibration},
    {IDC_CFG_POI, kPoiButton},
    {IDC_CFG_CHARGING, kChargingVibration},
};

CString IntText(int value)
{
    CString text;
    text.Format(_T("%d"), value);
    return text;
}

} // namespace

// Accepts an empty name, which ApplySettings later turns into one blank. Characters must fit in
// one byte: U+00E9 passes, U+0141 is refused.
bool IsValidDeviceName(const CString& name)
{
    if (name.GetLength() > kMaxDeviceName)
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if ((unsigned)name[i] > 0xFF)
            return false;
    return true;
}

// Returns the port from 1 to 255, or 0 for text that names none. "COM12" and " 12 " give 12,
// "com7" gives 7; "COM" alone keeps its letters and gives 0, as does "300".
int ParseComPortText(const CString& text)
{
    CString t = text;
    t.Trim();
    if (t.GetLength() > 3 && t.Left(3).CompareNoCase(_T("COM")) == 0)
        t = t.Mid(3);
    // At most three characters remain, so the number cannot exceed 999 and the conversion cannot
    // overflow. "0012" is refused for its length, though its value would be in range.
    if (t.IsEmpty() || t.GetLength() > 3)
        return 0;
    for (int i = 0; i < t.GetLength(); ++i)
        if (t[i] < L'0' || t[i] > L'9')
            return 0;
    int port = _wtoi(t);
    return port >= 1 && port <= 255 ? port : 0;
}

BEGIN_MESSAGE_MAP(CGPSConfigDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDC_CFG_AUTO_SCAN, OnClickedAutoScan)
    ON_BN_CLICKED(IDC_CFG_MANUAL, OnClickedManualSetting)
    ON_BN_CLICKED(IDC_CFG_CONNECT, OnClickedReconnect)
    ON_BN_CLICKED(IDC_CFG_RESET, OnClickedResetDevice)
    ON_BN_CLICKED(IDC_CFG_APPLY, OnClickedApply)
    ON_BN_CLICKED(IDOK, OnClickedOk)
    ON_BN_CLICKED(IDC_CFG_AGPS, OnClickedAgpsSetting)
    ON_BN_CLICKED(IDC_CFG_5HZ, OnClicked5Hz)
    ON_BN_CLICKED(IDC_CFG_SMART_LOG, OnClickedSmartLog)
    ON_BN_CLICKED(IDC_CFG_VIBRATION, OnClickedVibration)
    ON_BN_CLICKED(IDC_CFG_OVERWRITE, OnClickedOverwrite)
    ON_BN_CLICKED(IDC_CFG_STOP_LOG, OnClickedStopLog)
    ON_BN_CLICKED(IDC_CFG_SET_PASSWORD, OnClickedSetPassword)
    ON_BN_CLICKED(IDC_CFG_CHECK_PASSWORD, OnClickedCheckPassword)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CGPSConfigDlg::CGPSConfigDlg(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                             unsigned char passwordFeature, const CString& user, const CString& password, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_GPS_CONFIG, parent), m_pInfo(info), m_nReadResult(readResult),
      m_bPasswordCheckOn(passwordCheckOn), m_bPasswordFeature(passwordFeature), m_strUser(user),
      m_strPassword(password), m_bAutoScan(1), m_bConnected(0), m_bDeviceName(0), m_bSmartLog(0), m_nLogMode(0),
      m_nFullMode(1), m_pLogOptions(LoadGPSLogOptions()), m_b5HzSwitch(0)
{
    // The mode picks the row of m_pLogOptions that the dialog shows and edits.
    m_nLogMode = GetGPSLogModeSetting();
    // A stored mode outside the nine sets would index past them.
    if (m_nLogMode < 0 || m_nLogMode >= kGPSLogOptionCount)
        m_nLogMode = 0;
}

// Attaches the toolkit objects to the dialog's controls. Until this has run, the members have no
// window and calls such as SetRange have nothing to act on.
void CGPSConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    for (int i = 0; i < kGroups; ++i)
        DDX_Control(pDX, kGroupIds[i], m_groups[i]);
    for (int i = 0; i < kRadios; ++i)
        DDX_Control(pDX, kRadioIds[i], m_radios[i]);
    for (int i = 0; i < kChecks; ++i)
        DDX_Control(pDX, kCheckIds[i], m_checks[i]);
    for (int i = 0; i < kEdits; ++i)
        DDX_Control(pDX, kEditIds[i], m_edits[i]);
    for (int i = 0; i < kLabels; ++i)
        DDX_Control(pDX, kLabelIds[i], m_labels[i]);
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, kButtonIds[i], m_buttons[i]);
    DDX_Control(pDX, IDC_CFG_PORT, m_cboPort);
    DDX_Control(pDX, IDC_CFG_LOW_SLIDER, m_sldLow);
    DDX_Control(pDX, IDC_CFG_HIGH_SLIDER, m_sldHigh);
    DDX_Control(pDX, IDC_CFG_MEMORY_BAR, m_memoryBar);
}

BOOL CGPSConfigDlg::OnInitDialog()
{
    // The base class runs DoDataExchange from here, so the control members can be used only after
    // this call.
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(false);
    for (int i = 0; i < kNoFocusRectButtons; ++i)
        m_buttons[i].SetDrawFocusRect(false);
    // Both start hidden; Show5Hz brings them back when the record calls for it, and after a failed
    // read they stay hidden.
    ShowDlgItem(IDC_CFG_5HZ, false);
    ShowDlgItem(IDC_CFG_5HZ_SWITCH, false);
    // Must come before ReadDeviceSettings, which adds the model name to the title; the other way
    // round the plain title would replace it.
    SetTexts();
    m_bAutoScan = GetGPSAutoScanSetting() ? 1 : 0;
    // With false no device is contacted: the record and the result handed to the constructor are
    // shown.
    ReadDeviceSettings(false);
    for (int port = 1; port <= 255; ++port)
    {
        CString item;
        item.Format(_T("COM%d"), port);
        m_cboPort.AddString(item);
    }
    // The position in the list stands for the port: COM1 is at 0, so port 5 selects entry 4, and
    // GetChosenPort adds the 1 back. The list must therefore keep the order in which it was
    // filled.
    m_cboPort.SetCurSel(GetGPSComPortSetting() - 1);
    // Removing the edge style needs SWP_FRAMECHANGED, or Windows keeps the old frame size.
    m_memoryBar.ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    m_memoryBar.SetRange(0, 100);
    // 99 percent still allows OK; from 100 on the message appears and OK is greyed.
    if (m_pInfo != nullptr && m_pInfo->memUsedPercent > 99)
    {
        AfxMessageBox(LoadDeviceText(IDS_DEV_MEMORY_FULL), MB_OK);
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    // ReadDeviceSettings returns early after a failed read, before it draws the log options, so
    // the stored set is drawn here in either case.
    ShowLogOption();
    UpdateConnectionControls();
    return TRUE;
}

void CGPSConfigDlg::SetTexts()
{
    SetDeviceText(this, IDS_DEV_CONFIG_TITLE);
    for (const ControlText_S& t : kControlTexts)
        SetDeviceText(GetDlgItem(t.control), t.text);
}

// An id without a control in the dialog is passed over, so callers need not test for it.
void CGPSConfigDlg::ShowDlgItem(UINT id, bool show)
{
    if (CWnd* w = GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CGPSConfigDlg::ShowDlgItems(const UINT* ids, int count, bool show)
{
    for (int i = 0; i < count; ++i)
        ShowDlgItem(ids[i], show);
}

// Builds the connection from the stored scan and port settings, not from what the dialog shows.
// Changed choices must be stored first, as OnClickedReconnect does. The target has to outlive the
// returned object, since progress is reported to it.
CGPSCtrl MakeDeviceCtrl(GPSProgressFn fn, INT_PTR target)
{
    // The empty braces give the members not set below a defined start value.
    CGPSCtrl ctrl = {};
    ctrl.family = 5;
    ctrl.autoScan = GetGPSAutoScanSetting() ? 1 : 0;
    ctrl.comPort = GetGPSComPortSetting();
    ctrl.baudRate = 115200;
    ctrl.progress.Set(fn, target, 0, 100);
    return ctrl;
}

CGPSCtrl CGPSConfigDlg::MakeCtrl(GPSProgressFn fn, INT_PTR target) const
{
    return MakeDeviceCtrl(fn, target);
}

// With read true it first asks the device for its password state, has the user log in if needed
// and reads the record anew. In both cases it then fills the controls from m_pInfo, so opening and
// reconnecting share one path.
void CGPSConfigDlg::ReadDeviceSettings(bool read)
{
    if (read)
    {
        CPDlgThread window;
        CDeviceProgressTarget target(&window);
        PrepareConnectingWindow(window);
        CGPSCtrl ctrl = MakeCtrl((GPSProgressFn)DeviceProgressProc, (INT_PTR)&target);
        unsigned char checkOn = 0;
        // The query runs on a temporary copy, so the members of ctrl stay as MakeCtrl set them for
        // the login and the read. If the query fails, the password part is skipped and the read is
        // still tried.
        if (CGPSCtrl(ctrl).GetPasswordState(checkOn) == 0)
        {
            if (checkOn)
            {
                CCheckPasswordDlg login(ctrl, CCheckPasswordDlg::MODE_LOGIN, 0);
                if (login.DoModal() != IDOK)
                {
                    // The base class's OnOK closes the dialog without going through ApplySettings,
                    // so a refused login sends no settings.
                    CExtNCW<CExtResizableDialog>::OnOK();
                    return;
                }
            }
            CheckDlgButton(IDC_CFG_CHECK_PASSWORD, checkOn ? BST_CHECKED : BST_UNCHECKED);
            // A device that answered the password query has the feature, whatever the constructor
            // was told.
            m_bPasswordFeature = 1;
        }
        window.Show();
        m_nReadResult = ctrl.ReadConfig(*m_pInfo);
        if (m_nReadResult != 0)
            ShowDeviceError(m_nReadResult);
        window.Hide();
        window.Close();
    }
    // Everything below uses the record, so a failed read or an absent record has to leave here.
    if (m_nReadResult != 0 || m_pInfo == nullptr)
    {
        ShowFailedRead();
        return;
    }
    // Comes first because the fields below are filled from the record that the rule is given.
    if (UsesLogModeRule(FindGPSModel(5, m_pInfo->modelId), m_pInfo->modelId))
        ApplyLogModeRule(FindGPSModel(5, m_pInfo->modelId), *m_pInfo, m_nLogMode);
    m_memoryBar.SetPos(m_pInfo->memUsedPercent);
    SetDlgItemText(IDC_CFG_MEMORY_TEXT, FormatDeviceText(IDS_DEV_MEMORY_USED, m_pInfo->memUsedPercent, _T("%")));
    SetDlgItemText(IDC_CFG_DEV_PERIOD, IntText(m_pInfo->criteria[kPeriod]));
    SetDlgItemText(IDC_CFG_DEV_DISTANCE, IntText(m_pInfo->criteria[kDistance]));
    SetDlgItemText(IDC_CFG_DEV_SPEED, IntText(m_pInfo->criteria[kSpeed]));
    Show5Hz();
    // Only the value 1 counts as support; 0xFF and other values hide the name field, and
    // ApplySettings then skips the name check.
    m_bDeviceName = m_pInfo->options[kNameSupported] == 1 ? 1 : 0;
    ShowDlgItem(IDC_CFG_NAME_LABEL, m_bDeviceName != 0);
    ShowDlgItem(IDC_CFG_NAME, m_bDeviceName != 0);
    if (m_bDeviceName)
        SetDlgItemText(IDC_CFG_NAME, utString_C(m_pInfo->deviceName.GetText()).GetText());
    ShowSmartLog();
    if (m_pInfo->modelName.GetLength() > 0)
        SetWindowText(LoadDeviceText(IDS_DEV_CONFIG_TITLE) + _T(": ") + m_pInfo->modelName.GetText());
    ShowSwitches();
    m_bConnected = 1;
    // The sense is turned round here: the record's overwrite byte 1 becomes mode 0, and any other
    // value becomes mode 1, stop when full.
    m_nFullMode = m_pInfo->options[kOverwrite] == 1 ? 0 : 1;
    if (m_bPasswordFeature)
    {
        CheckDlgButton(IDC_CFG_CHECK_PASSWORD, m_bPasswordCheckOn == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    else
    {
        ShowDlgItem(IDC_CFG_SET_PASSWORD, false);
        ShowDlgItem(IDC_CFG_CHECK_PASSWORD, false);
    }
    // Draws from m_nFullMode and the smart log state, so both have to be set by now.
    ShowLogOption();
    UpdateConnectionControls();
    // Reads the tick of the vibration box, which ShowSwitches has to set first.
    UpdateChargingVibration();
}

// Leaves the dialog usable without a device: the scan, port and log options can still be edited.
// What belongs to the device is greyed or hidden.
void CGPSConfigDlg::ShowFailedRead()
{
    // Set before the update that reads it. ApplySettings also passes it on as applyToDevice.
    m_bConnected = 0;
    UpdateConnectionControls();
    CString text = FormatDeviceText(IDS_DEV_MEMORY_USED, 0, _T("%"));
    text.Replace(_T("0"), _T("??"));
    SetDlgItemText(IDC_CFG_MEMORY_TEXT, text);
    ShowDlgItem(IDC_CFG_NAME_LABEL, false);
    ShowDlgItem(IDC_CFG_NAME, false);
    ShowDlgItem(IDC_CFG_CHARGING, false);
}

void CGPSConfigDlg::Show5Hz()
{
    // The device's own switch decides here, so the box is ticked but greyed. BoxState then reports
    // -1 for it instead of a choice by the user.
    if (m_pInfo->options[k5HzSwitch] == 1)
    {
        ShowDlgItem(IDC_CFG_5HZ, true);
        CheckDlgButton(IDC_CFG_5HZ, BST_CHECKED);
        GetDlgItem(IDC_CFG_5HZ)->EnableWindow(FALSE);
        ShowDlgItem(IDC_CFG_5HZ_SWITCH, true);
        // Remembered because ShowSmartLogControls runs again later and would otherwise bring the
        // criteria back.
        m_b5HzSwitch = 1;
        ShowDlgItems(k5HzSwitchHides, 1, false);
        ShowDlgItems(kCriteriaIds, _countof(kCriteriaIds), false);
    }
    else if (m_pInfo->options[k5Hz] == 0xFF)
    {
        ShowDlgItem(IDC_CFG_5HZ, false);
    }
    else
    {
        ShowDlgItem(IDC_CFG_5HZ, true);
        CheckDlgButton(IDC_CFG_5HZ, m_pInfo->options[k5Hz] == 1 ? BST_CHECKED : BST_UNCHECKED);
        // Setting a tick from code sends no click message, so the handler is called directly to
        // grey the criteria.
        OnClicked5Hz();
    }
}

void CGPSConfigDlg::ShowSmartLog()
{
    // 0xFF marks a device without the feature: the box and the smart view disappear and the plain
    // criteria remain.
    if (m_pInfo->options[kSmartLog] == 0xFF)
    {
        m_bSmartLog = 0;
        ShowDlgItem(IDC_CFG_SMART_LOG, false);
        ShowSmartLogControls(false);
        return;
    }
    m_bSmartLog = 1;
    // The ranges do not meet, 3 to 14 and 20 to 119, so the low speed stays below the high one
    // without a check. They must be set before the positions: a slider starts with 0 to 100 and
    // would cut a stored 110 to 100.
    m_sldLow.SetRange(3, 14, TRUE);
    m_sldHigh.SetRange(20, 119, TRUE);
    m_sldLow.SetTicFreq(1);
    m_sldHigh.SetTicFreq(1);
    m_sldLow.SetPos(m_pInfo->criteria[kLowSpeed]);
    m_sldHigh.SetPos(m_pInfo->criteria[kHighSpeed]);
    // The labels take their numbers from the sliders, so a stored value outside the range is shown
    // as the limit it was moved to.
    UpdateSmartLogLabels();
    SetDeviceText(GetDlgItem(IDC_CFG_SMART_LOG), IDS_DEV_SMART_LOG);
    bool on = m_pInfo->options[kSmartLog] == 1;
    CheckDlgButton(IDC_CFG_SMART_LOG, on ? BST_CHECKED : BST_UNCHECKED);
    ShowSmartLogControls(on);
}

void CGPSConfigDlg::ShowSwitches()
{
    for (const SwitchBox_S& s : kSwitchBoxes)
    {
        unsigned char state = m_pInfo->options[s.option];
        CWnd* box = GetDlgItem(s.control);
        if (state == 0xFF)
        {
            // Hiding alone would not be enough, because BoxState judges by the enabled state and
            // not by visibility.
            box->EnableWindow(FALSE);
            box->ShowWindow(SW_HIDE);
        }
        else
        {
            CheckDlgButton(s.control, state == 1 ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Brings the controls in line with m_bConnected and m_bAutoScan. It changes neither, so it can be
// called after any change to them.
void CGPSConfigDlg::UpdateConnectionControls()
{
    static const UINT kConnected[] = {IDC_CFG_MEMORY_TEXT, IDC_CFG_MEMORY_BAR, IDC_CFG_RESET, IDC_CFG_NAME_LABEL,
                                      IDC_CFG_NAME};
    for (UINT id : kConnected)
        GetDlgItem(id)->EnableWindow(m_bConnected == 1);
    CheckDlgButton(IDC_CFG_AUTO_SCAN, m_bAutoScan == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_MANUAL, m_bAutoScan == 1 ? BST_UNCHECKED : BST_CHECKED);
    // A port can be chosen only in manual mode; with auto scan the label and list are greyed.
    GetDlgItem(IDC_CFG_PORT_LABEL)->EnableWindow(m_bAutoScan == 0);
    m_cboPort.EnableWindow(m_bAutoScan == 0);
}

// Redraws the inputs from the current row and so discards edits that StoreLogOption has not saved.
// Callers that want to keep them store first.
void CGPSConfigDlg::ShowLogOption()
{
    const DataLogOption_S& set = m_pLogOptions->ElementAt(m_nLogMode);
    CheckDlgButton(IDC_CFG_PERIOD_CHECK, set.bPeriodChecked ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_DISTANCE_CHECK, set.bDistanceChecked ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_SPEED_CHECK, set.bSpeedChecked ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_CFG_PERIOD, IntText(set.nPeriod));
    SetDlgItemText(IDC_CFG_DISTANCE, IntText(set.nDistance));
    SetDlgItemText(IDC_CFG_SPEED, IntText(set.nSpeed));
    CheckDlgButton(IDC_CFG_OVERWRITE, m_nFullMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_STOP_LOG, m_nFullMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    // The smart view needs both the feature and a ticked box; otherwise the criteria view gets its
    // turn.
    ShowSmartLogControls(m_bSmartLog == 1 && IsDlgButtonChecked(IDC_CFG_SMART_LOG) == BST_CHECKED);
}

// The reverse of ShowLogOption: copies the inputs into the row of the current mode and leaves the
// other rows alone.
void CGPSConfigDlg::StoreLogOption()
{
    DataLogOption_S& set = m_pLogOptions->ElementAt(m_nLogMode);
    set.bPeriodChecked = IsDlgButtonChecked(IDC_CFG_PERIOD_CHECK) == BST_CHECKED;
    set.bDistanceChecked = IsDlgButtonChecked(IDC_CFG_DISTANCE_CHECK) == BST_CHECKED;
    set.bSpeedChecked = IsDlgButtonChecked(IDC_CFG_SPEED_CHECK) == BST_CHECKED;
    // Empty text, letters or a minus sign are read as 0, since GetDlgItemInt returns 0 for text it
    // cannot convert as unsigned.
    set.nPeriod = (int)GetDlgItemInt(IDC_CFG_PERIOD, NULL, FALSE);
    set.nDistance = (int)GetDlgItemInt(IDC_CFG_DISTANCE, NULL, FALSE);
    set.nSpeed = (int)GetDlgItemInt(IDC_CFG_SPEED, NULL, FALSE);
}

// The two flags are separate because both views can be hidden at once, as with the 5 Hz switch on.
// Taking any window lets other dialogs with the same control ids use it.
void ShowSmartLogView(CWnd* dlg, bool smart, bool criteria)
{
    for (UINT id : kCriteriaIds)
        if (CWnd* item = dlg->GetDlgItem(id))
            item->ShowWindow(criteria ? SW_SHOW : SW_HIDE);
    for (UINT id : kSmartLogIds)
        if (CWnd* item = dlg->GetDlgItem(id))
            item->ShowWindow(smart ? SW_SHOW : SW_HIDE);
}

// With low 10 and high 60, the middle rule gets both numbers and the outer rules one each, so
// moving either slider changes more than its own value text.
void ShowSmartLogLabels(CWnd* dlg, int low, int high)
{
    dlg->SetDlgItemText(IDC_CFG_LOW_LABEL, LoadDeviceText(IDS_DEV_LOW_SPEED));
    dlg->SetDlgItemText(IDC_CFG_HIGH_LABEL, LoadDeviceText(IDS_DEV_HIGH_SPEED));
    dlg->SetDlgItemText(IDC_CFG_LOW_VALUE, FormatDeviceText(IDS_DEV_SPEED_VALUE, low));
    dlg->SetDlgItemText(IDC_CFG_HIGH_VALUE, FormatDeviceText(IDS_DEV_SPEED_VALUE, high));
    dlg->SetDlgItemText(IDC_CFG_RULE_LOW, FormatDeviceText(IDS_DEV_RULE_LOW, low));
    dlg->SetDlgItemText(IDC_CFG_RULE_MID, FormatDeviceText(IDS_DEV_RULE_MID, low, high));
    dlg->SetDlgItemText(IDC_CFG_RULE_HIGH, FormatDeviceText(IDS_DEV_RULE_HIGH, high));
}

void CGPSConfigDlg::ShowSmartLogControls(bool show)
{
    // True shows the smart view alone. False shows the criteria, unless the 5 Hz switch is on,
    // when neither view is shown.
    ShowSmartLogView(this, show, !show && m_b5HzSwitch != 1);
}

void CGPSConfigDlg::UpdateSmartLogLabels()
{
    ShowSmartLogLabels(this, m_sldLow.GetPos(), m_sldHigh.GetPos());
}

void CGPSConfigDlg::UpdateChargingVibration()
{
    GetDlgItem(IDC_CFG_CHARGING)->EnableWindow(IsDlgButtonChecked(IDC_CFG_VIBRATION) == BST_CHECKED);
}

// Gives -1 for a greyed box, else 1 or 0. Cast to unsigned char the -1 becomes 255, the same 0xFF
// that marks an absent option in the record.
int CGPSConfigDlg::BoxState(UINT id)
{
    if (!GetDlgItem(id)->IsWindowEnabled())
        return -1;
    return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
}

// A list entry wins over typed text; entry 0 is COM1. When neither gives a port the result is
// false with port at 0, and callers keep the stored port.
bool CGPSConfigDlg::GetChosenPort(int& port)
{
    int sel = m_cboPort.GetCurSel();
    if (sel >= 0)
    {
        port = sel + 1;
        return true;
    }
    CString typed;
    m_cboPort.GetWindowText(typed);
    port = ParseComPortText(typed);
    return port != 0;
}

// The parameter is a reference to an array of the full size, so a shorter array does not compile.
// The middle three values are set to zero for all rows.
void CGPSConfigDlg::FillLogRows(GPSLogOptionRow_S (&rows)[kGPSLogOptionCount]) const
{
    for (int i = 0; i < kGPSLogOptionCount; ++i)
    {
        const DataLogOption_S& set = m_pLogOptions->ElementAt(i);
        rows[i] = {{set.bPeriodChecked, set.bDistanceChecked, set.bSpeedChecked},
                   {0, 0, 0},
                   {set.nPeriod, set.nDistance, set.nSpeed}};
    }
}

// Gathers the controls into one settings object and hands it to ConfigDevice. False means that the
// name was refused and nothing was sent; true means that the call was made, not that the device
// accepted it.
bool CGPSConfigDlg::ApplySettings()
{
    int port = 0;
    bool portChosen = GetChosenPort(port);
    // Has to run before FillLogRows, or the rows would lack the edits still in the inputs.
    StoreLogOption();
    CString name;
    if (m_bDeviceName == 1)
    {
        GetDlgItemText(IDC_CFG_NAME, name);
        if (!IsValidDeviceName(name))
        {
            AfxMessageBox(FormatDeviceText(IDS_DEV_BAD_NAME, kMaxDeviceName), MB_OK);
            CEdit* edit = (CEdit*)GetDlgItem(IDC_CFG_NAME);
            // Selects the whole name, so that typing replaces it.
            edit->SetSel(0, -1);
            edit->SendMessage(EM_SCROLLCARET);
            edit->SetFocus();
            return false;
        }
        // Replaces one character by one, so the length checked above still holds: "My GPS" becomes
        // "My_GPS".
        name.Replace(_T(" "), _T("_"));
        // Comes after the replacement, which would otherwise turn this blank into an underscore.
        if (name.IsEmpty())
            name = _T(" ");
    }
    GPSLogOptionRow_S rows[kGPSLogOptionCount];
    FillLogRows(rows);
    GPSConfigSettings_S s;
    s.autoScan = m_bAutoScan;
    // Nothing usable in the port list: the stored port stays.
    s.comPort = portChosen ? port : GetGPSComPortSetting();
    s.activity = m_nLogMode;
    s.fullMode = m_nFullMode;
    // Points to the local array, so the settings object must not be used after this method
    // returns.
    s.rows = rows;
    s.applyToDevice = m_bConnected;
    s.autoHotStart = 0;
    s.nameSupported = m_bDeviceName;
    s.deviceName = utString_C((LPCWSTR)name);
    s.speedFeature = m_bSmartLog;
    // Without the feature the sliders were given no range or position, so zeros are passed instead
    // of their values.
    s.lowSpeed = m_bSmartLog == 1 ? m_sldLow.GetPos() : 0;
    s.highSpeed = m_bSmartLog == 1 ? m_sldHigh.GetPos() : 0;
    s.option15 = (unsigned char)BoxState(IDC_CFG_5HZ);
    s.option12 = (unsigned char)BoxState(IDC_CFG_VIBRATION);
    s.option11 = (unsigned char)BoxState(IDC_CFG_BUZZER);
    s.speedSwitch = BoxState(IDC_CFG_SMART_LOG);
    s.option14 = (unsigned char)BoxState(IDC_CFG_POI);
    s.option13 = (unsigned char)BoxState(IDC_CFG_CHARGING);
    // With the check unticked the stored user and password are dropped, and ConfigDevice receives
    // empty texts.
    if (IsDlgButtonChecked(IDC_CFG_CHECK_PASSWORD) != BST_CHECKED)
    {
        m_strUser.Empty();
        m_strPassword.Empty();
    }
    CGPSCmdObj::g_GetCmdObj().ConfigDevice(s, *m_pInfo, m_strUser, m_strPassword);
    return true;
}

void CGPSConfigDlg::OnClickedAutoScan()
{
    if (IsDlgButtonChecked(IDC_CFG_AUTO_SCAN) == BST_CHECKED)
        m_bAutoScan = 1;
    UpdateConnectionControls();
}

void CGPSConfigDlg::OnClickedManualSetting()
{
    if (IsDlgButtonChecked(IDC_CFG_MANUAL) == BST_CHECKED)
        m_bAutoScan = 0;
    UpdateConnectionControls();
}

// Stores the connection choices first, because both the reconnect and the read that follows should
// work with them; MakeDeviceCtrl takes its values from the stored settings.
void CGPSConfigDlg::OnClickedReconnect()
{
    int port = 0;
    SetGPSAutoScanSetting(m_bAutoScan != 0);
    // With auto scan, or when no usable port was given, the stored port stays as it is.
    if (!m_bAutoScan && GetChosenPort(port))
        SetGPSComPortSetting(port);
    CGPSCmdObj::g_GetCmdObj().Reconnect();
    ReadDeviceSettings(true);
}

// Asks first, then resets with the connection choices shown in the dialog. Other edits are not
// applied, and the dialog closes with IDOK.
void CGPSConfigDlg::OnClickedResetDevice()
{
    if (AfxMessageBox(LoadDeviceText(IDS_DEV_RESET_QUESTION), MB_YESNO) != IDYES)
        return;
    int port = 0;
    bool chosen = GetChosenPort(port);
    CGPSCmdObj::g_GetCmdObj().ResetDevice(m_bAutoScan, chosen ? port : GetGPSComPortSetting(), m_bConnected);
    UpdateConnectionControls();
    EndDialog(IDOK);
}

void CGPSConfigDlg::OnClickedApply()
{
    // The result is not needed: a refused name has already been reported, and the dialog stays
    // open either way.
    ApplySettings();
    // Shows what was stored, so a period left empty now reads 0.
    ShowLogOption();
    UpdateConnectionControls();
}

void CGPSConfigDlg::OnClickedOk()
{
    // A refused name keeps the dialog open, as Apply does.
    if (ApplySettings())
        EndDialog(IDOK);
}

void RunAgpsSetting(CWnd* parent)
{
    CAGPSDlg dlg(parent); // a serial logger: flag and drive stay unset
    dlg.DoModal();
}

void CGPSConfigDlg::OnClickedAgpsSetting()
{
    RunAgpsSetting(this);
}

// A tick greys the criteria and clearing it frees them; the values stay in the inputs and are
// still stored.
void CGPSConfigDlg::OnClicked5Hz()
{
    bool enable = IsDlgButtonChecked(IDC_CFG_5HZ) != BST_CHECKED;
    for (UINT id : kCriteriaEnables)
        GetDlgItem(id)->EnableWindow(enable);
}

void CGPSConfigDlg::OnClickedSmartLog()
{
    // The redraw on the next line would otherwise reset numbers typed before the click.
    StoreLogOption();
    ShowLogOption();
}

void CGPSConfigDlg::OnClickedVibration()
{
    UpdateChargingVibration();
}

// Sets both buttons itself, so variable and display agree even if the dialog does not group the
// two: mode 0 ticks overwrite, mode 1 ticks stop.
void SetFullModeChoice(CWnd* dlg, int& fullMode, int mode)
{
    fullMode = mode;
    dlg->CheckDlgButton(IDC_CFG_OVERWRITE, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    dlg->CheckDlgButton(IDC_CFG_STOP_LOG, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Changes user and password only after OK. The caller's members then hold the new pair, which the
// next ConfigDevice call uses.
void RunSetPassword(CString& user, CString& password)
{
    // A progress holder whose window is never shown.
    CPDlgModeless holder;
    // Keeps the address of the holder, so the holder is declared first and destroyed last.
    CDeviceProgressTarget target(&holder);
    CSetPasswordDlg dlg(MakeDeviceCtrl((GPSProgressFn)DeviceProgressProc, (INT_PTR)&target));
    if (dlg.DoModal() != IDOK)
        return;
    user = dlg.m_strNewUser;
    password = dlg.m_strNewPassword;
}

void RunCheckPasswordSwitch(CWnd* dlg, CString& user, CString& password)
{
    // The click has already changed the box, so this is the state the user wants and not the one
    // before.
    unsigned char on = dlg->IsDlgButtonChecked(IDC_CFG_CHECK_PASSWORD) == BST_CHECKED ? 1 : 0;
    CPDlgModeless holder;
    CDeviceProgressTarget target(&holder);
    CGPSCtrl ctrl = MakeDeviceCtrl((GPSProgressFn)DeviceProgressProc, (INT_PTR)&target);
    unsigned char state = 0;
    if (CGPSCtrl(ctrl).GetPasswordState(state) != 0)
        return;
    CCheckPasswordDlg check(ctrl, CCheckPasswordDlg::MODE_SWITCH, on);
    // OK hands the entered pair to the caller. A cancel sets the box back: a tick just made is
    // cleared, one just cleared returns.
    if (check.DoModal() == IDOK)
        check.GetUserPassword(user, password);
    else
        dlg->CheckDlgButton(IDC_CFG_CHECK_PASSWORD, on ? BST_UNCHECKED : BST_CHECKED);
}

void CGPSConfigDlg::OnClickedOverwrite()
{
    SetFullModeChoice(this, m_nFullMode, 0);
}

void CGPSConfigDlg::OnClickedStopLog()
{
    SetFullModeChoice(this, m_nFullMode, 1);
}

void CGPSConfigDlg::OnClickedSetPassword()
{
    RunSetPassword(m_strUser, m_strPassword);
}

void CGPSConfigDlg::OnClickedCheckPassword()
{
    RunCheckPasswordSwitch(this, m_strUser, m_strPassword);
}

// Both sliders report to the dialog through this one message, so the sender is told apart by its
// window handle. The pointer is null for the dialog's own scroll bar, which goes to the base
// class.
void CGPSConfigDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CWnd* from = (CWnd*)bar;
    if (from != nullptr && (from->m_hWnd == m_sldLow.m_hWnd || from->m_hWnd == m_sldHigh.m_hWnd))
        UpdateSmartLogLabels();
    else
        CExtNCW<CExtResizableDialog>::OnHScroll(code, pos, bar);
}
