/*
 * Edits the settings file of a logger mounted as a drive. ReadSystemCfg has to run before DoModal:
 * it stores the drive root and loads the record that OnInitDialog spreads over the controls. The
 * value handlers change controls only; on OK, SaveSettings collects them into the record and
 * writes the file. A factory reset bypasses the record and copies a default file over the
 * logger's. Period, speed and distance are kept in tenths, the power-saving delay in seconds but
 * shown in minutes.
 */
#include "Dlg5200SRConfig.h"

#include "AGPSDlg.h"
#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "DlgDoubleCinfirm.h"
#include "DlgNumPad.h"
#include "MassStorageRes.h"
#include "StdioFileEx.h"
#include "icSys/sys.h"

#include <cwchar>

namespace
{
// The first ":" of the line; the texts after it.
CString AfterColon(const CString& line, int skip)
{
    // skip counts from the colon itself: 1 gives everything after it, and more drops leading
    // characters of the value.
    int colon = line.Find(L':');
    return colon < 0 ? CString() : line.Mid(colon + skip);
}

// Wraps the system error in an MFC file exception, whose ReportError shows the message box.
void ReportFileError(const CString& path, DWORD osError)
{
    CFileException e(CFileException::OsErrorToException(static_cast<LONG>(osError)), static_cast<LONG>(osError), path);
    e.ReportError();
}

long LabelNumber(CWnd& label)
{
    CString text;
    label.GetWindowText(text);
    return wcstol(text.GetString(), nullptr, 10); // leading digits; none give 0
}
} // namespace

// The first three tags need at least one character before them, while "SN:" may start the line.
// From "FAP:AB-1.5" the text is "AB-1.5" (skip 1) and the version "1.5" (skip 4). A later line
// with the same tag replaces the earlier values.
void DeviceSysInfo_S::ReadLine(const CString& line)
{
    if (line.Find(L"BL:") >= 1)
    {
        hasBl = true;
        blText = AfterColon(line, 1);
        blVersion = AfterColon(line, 4);
    }
    else if (line.Find(L"AP:") >= 1)
    {
        hasFw = true;
        fwText = AfterColon(line, 1);
        fwVersion = AfterColon(line, 4);
    }
    else if (line.Find(L"BLE:") >= 1)
    {
        hasBle = true;
        bleText = AfterColon(line, 1);
        bleVersion = AfterColon(line, 2);
    }
    else if (line.Find(L"SN:") >= 0)
    {
        hasSn = true;
        snText = AfterColon(line, 1);
        serial = snText;
    }
}

// False only when the file cannot be opened. A file without known lines gives true with no has
// flag set, so callers must test the flags.
bool DeviceSysInfo_S::Read(const CString& path)
{
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return false;
    CString line;
    while (file.ReadString(line))
        ReadLine(line);
    file.Close();
    return true;
}

IMPLEMENT_DYNAMIC(Dlg5200SRConfig, CExtResizableDialog)

BEGIN_MESSAGE_MAP(Dlg5200SRConfig, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnClickedOk)
    ON_BN_CLICKED(IDC_MS_FACTORY_RESET, OnFactoryReset)
    ON_BN_CLICKED(IDC_MS_UPDATE_FIRMWARE, FirmwareUpdate)
    ON_BN_CLICKED(IDC_MS_UPDATE_AGPS, OnUpdateAgps)
    ON_BN_CLICKED(IDC_MS_BLUETOOTH, OnNothing)
    ON_BN_CLICKED(IDC_MS_REVIEW, OnNothing)
    ON_BN_CLICKED(IDC_MS_PERIOD_CHECK, OnPeriodCheck)
    ON_BN_CLICKED(IDC_MS_SPEED_CHECK, OnSpeedCheck)
    ON_BN_CLICKED(IDC_MS_DISTANCE_CHECK, OnDistanceCheck)
    ON_BN_CLICKED(IDC_MS_POWER_SAVING, OnPowerSavingCheck)
    ON_CBN_SELCHANGE(IDC_MS_PERIOD, OnPeriodChanged)
    ON_STN_CLICKED(IDC_MS_SPEED, OnSpeedClicked)
    ON_STN_CLICKED(IDC_MS_DISTANCE, OnDistanceClicked)
    ON_STN_CLICKED(IDC_MS_MINUTES, OnMinutesClicked)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

Dlg5200SRConfig::Dlg5200SRConfig(CWnd* parent) : CExtNCW<CExtResizableDialog>(IDD_5200SR_CONFIG, parent) {}

Dlg5200SRConfig::~Dlg5200SRConfig() = default;

// True means only that the file could be opened. Whether a record came out of it is tested in
// OnInitDialog, which closes the dialog without one.
bool Dlg5200SRConfig::ReadSystemCfg(const CString& driveRoot)
{
    m_strDrive = driveRoot;
    CString path = SystemCfgPath();
    FILE* f = _wfopen(path, L"rb");
    if (!f)
    {
        // Fetched at once, before another call can replace it. Should it be 0, "file not found"
        // stands in, so that the box never reports success.
        DWORD error = GetLastError();
        ReportFileError(path, error ? error : ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The record belongs to the dialog from here on; an earlier one is freed.
    m_pCfg.reset(SystemCfg_S::Read(f));
    fclose(f);
    return true;
}

// A control needs a row in this table before its member can be used; the base OnInitDialog
// triggers the binding.
void Dlg5200SRConfig::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    struct Bind
    {
        UINT id;
        CWnd* wnd;
    } const binds[] = {
        {IDC_MS_BL_LABEL, &m_wndBl},
        {IDC_MS_FW_LABEL, &m_wndFw},
        {IDC_MS_SN_LABEL, &m_wndSn},
        {IDC_MS_BLE_LABEL, &m_wndBle},
        {IDC_MS_SECS, &m_wndSecs},
        {IDC_MS_METER, &m_wndMeter},
        {IDC_MS_KMH, &m_wndKmh},
        {IDC_MS_ZONE_LABEL, &m_wndZoneLabel},
        {IDC_MS_AFTER, &m_wndAfter},
        {IDC_MS_MINS, &m_wndMins},
        {IDC_MS_SLIDER_MIN, &m_wndSliderMin},
        {IDC_MS_SLIDER_MAX, &m_wndSliderMax},
        {IDC_MS_MEMORY, &m_wndMemory},
        {IDC_MS_SPEED, &m_wndSpeed},
        {IDC_MS_DISTANCE, &m_wndDistance},
        {IDC_MS_MINUTES, &m_wndMinutes},
        {IDC_MS_LOG_GROUP, &m_wndLogGroup},
        {IDC_MS_ZONE_GROUP, &m_wndZoneGroup},
        {IDC_MS_POWER_GROUP, &m_wndPowerGroup},
        {IDC_MS_NMEA_GROUP, &m_wndNmeaGroup},
        {IDC_MS_MEMORY_GROUP, &m_wndMemoryGroup},
        {IDC_MS_PERIOD_CHECK, &m_chkPeriod},
        {IDC_MS_DISTANCE_CHECK, &m_chkDistance},
        {IDC_MS_SPEED_CHECK, &m_chkSpeed},
        {IDC_MS_GSENSOR, &m_chkGSensor},
        {IDC_MS_BUZZER, &m_chkBuzzer},
        {IDC_MS_POWER_SAVING, &m_chkPowerSaving},
        {IDC_MS_GLL, &m_chkGll},
        {IDC_MS_VTG, &m_chkVtg},
        {IDC_MS_GGA, &m_chkGga},
        {IDC_MS_GSA, &m_chkGsa},
        {IDC_MS_GSV, &m_chkGsv},
        {IDC_MS_RMC, &m_chkRmc},
        {IDC_MS_SEN, &m_chkSen},
        {IDC_MS_BLUETOOTH, &m_chkBluetooth},
        {IDC_MS_PERIOD, &m_wndPeriod},
        {IDC_MS_ZONE, &m_wndZone},
        {IDC_MS_SLIDER, &m_wndSlider},
        {IDC_MS_MEMORY_BAR, &m_wndMemoryBar},
        {IDC_MS_UPDATE_FIRMWARE, &m_btnUpdateFirmware},
        {IDC_MS_REVIEW, &m_btnReview},
        {IDC_MS_UPDATE_AGPS, &m_btnUpdateAgps},
        {IDC_MS_FACTORY_RESET, &m_btnFactoryReset},
        {IDOK, &m_btnOK},
        {IDCANCEL, &m_btnCancel},
    };
    // The entries point at members of different control classes through their common base CWnd,
    // which is all DDX_Control needs.
    for (const Bind& b : binds)
        DDX_Control(pDX, static_cast<int>(b.id), *b.wnd);
}

BOOL Dlg5200SRConfig::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    SetDeviceText(&m_btnOK, IDS_DEV_OK);
    SetDeviceText(&m_btnCancel, IDS_DEV_CANCEL);
    SetDeviceText(&m_btnFactoryReset, IDS_MS_FACTORY_RESET);
    SetDeviceText(&m_btnUpdateAgps, IDS_MS_UPDATE_AGPS);
    SetDeviceText(&m_btnUpdateFirmware, IDS_MS_UPDATE_FIRMWARE);
    if (!m_pCfg)
    {
        EndDialog(IDCANCEL); // no record: nothing to show or save
        return TRUE;
    }
    // Fills the version members, so they are set by the time the firmware check runs.
    ShowDeviceSys();
    CheckFirmwareAtOpening();
    FillPeriodList();
    const SystemCfg_S& cfg = *m_pCfg;
    // "5" and "10" are shown while the criterion is off. They are not mere decoration: if the user
    // ticks the box without entering a number, SaveSettings reads them from the label.
    ShowValueLabel(m_wndSpeed, IDC_MS_SPEED_CHECK, cfg.GetLogSpeed(), L"5");
    ShowValueLabel(m_wndDistance, IDC_MS_DISTANCE_CHECK, cfg.GetLogDistance(), L"10");

    struct Bit
    {
        UINT id;
        SystemCfg_S::ENmeaBit bit;
    } const bits[] = {{IDC_MS_GLL, SystemCfg_S::kGll}, {IDC_MS_VTG, SystemCfg_S::kVtg}, {IDC_MS_GGA, SystemCfg_S::kGga},
                      {IDC_MS_GSA, SystemCfg_S::kGsa}, {IDC_MS_GSV, SystemCfg_S::kGsv}, {IDC_MS_RMC, SystemCfg_S::kRmc},
                      {IDC_MS_SEN, SystemCfg_S::kSen}};
    for (const Bit& b : bits)
        Check(b.id, cfg.GetNmeaBit(b.bit) != 0);
    // Only these controls follow the GMouse setting; GGA, GSA, GSV and RMC are left as they are.
    for (UINT id : {IDC_MS_NMEA_GROUP, IDC_MS_GLL, IDC_MS_VTG, IDC_MS_SEN})
        GetDlgItem(id)->EnableWindow(cfg.GetGMouseOutput());

    Check(IDC_MS_BLUETOOTH, cfg.GetBluetooth());
    Check(IDC_MS_GSENSOR, cfg.GetGSensor());
    Check(IDC_MS_POWER_SAVING, cfg.GetPowerSaving());
    CString minutes;
    // Whole minutes: 600 s shows 10, and so does 630 s.
    minutes.Format(L"%d", static_cast<int>(cfg.GetPowerSavingDelay() / 60));
    m_wndMinutes.SetWindowText(minutes);
    m_wndMinutes.SetBkColor(RGB(255, 255, 255));
    m_wndSliderMin.EnableWindow(FALSE);
    m_wndSliderMax.EnableWindow(FALSE);
    m_wndSlider.SetRange(5, 15);
    // SaveSettings takes the delay from the slider, not from the minutes label, so both are set
    // here and OnMinutesClicked and OnHScroll keep them in step.
    m_wndSlider.SetPos(static_cast<int>(cfg.GetPowerSavingDelay() / 60));
    // Called by hand because checking a box from code sends no click message; it enables or greys
    // the delay controls.
    OnPowerSavingCheck();
    Check(IDC_MS_BUZZER, cfg.GetBuzzer());
    ShowMemory();
    FillTimeZones();
    return TRUE;
}

// Fills the labels and version members from the logger's text file. Without the file both stay as
// they were.
void Dlg5200SRConfig::ShowDeviceSys()
{
    DeviceSysInfo_S info;
    if (!info.Read(m_strDrive + L"CONFIG\\DEVICE.SYS"))
        return; // the labels keep their template texts
    struct Label
    {
        bool has;
        CExtLabel& wnd;
        const wchar_t* format;
        const CString& text;
    } const labels[] = {{info.hasBl, m_wndBl, L"Bootloader Version:%s", info.blText},
                        {info.hasFw, m_wndFw, L"FW Version:%s", info.fwText},
                        {info.hasBle, m_wndBle, L"BLE Version:%s", info.bleText},
                        {info.hasSn, m_wndSn, L"BLE SN:%s", info.snText}};
    // A label whose line was absent keeps its template text.
    for (const Label& l : labels)
    {
        if (!l.has)
            continue;
        CString text;
        text.Format(l.format, l.text.GetString());
        l.wnd.SetWindowText(text);
    }
    // Taken over without testing the flags, so a missing line leaves an empty version here.
    m_strBlVersion = info.blVersion;
    m_strFwVersion = info.fwVersion;
    m_strBleVersion = info.bleVersion;
    m_strSerial = info.serial;
}

// The item data holds the period in tenths of a second and is what gets saved; the text is for
// display only. The order is "1", the stored period if it differs, then "Other..", which
// OnPeriodChanged expects to be last.
void Dlg5200SRConfig::FillPeriodList()
{
    m_wndPeriod.ResetContent();
    m_wndPeriod.InsertString(0, L"1");
    m_wndPeriod.SetItemData(0, 10);
    uint32_t period = m_pCfg->GetLogPeriod();
    // A period of 0 means the criterion is off: no selection, box unticked, list greyed.
    int sel = -1;
    if (period == 10)
        sel = 0;
    else if (period != 0)
    {
        // Periods that are not whole seconds (a tenth, a fifth) keep an
        // entry of their own, so an untouched list writes them back.
        CString text;
        // 50 shows "5" and 2 shows "0.2"; the item data keeps the exact 50 or 2.
        if (period % 10 == 0)
            text.Format(L"%d", static_cast<int>(period / 10));
        else
            text.Format(L"%.1f", period / 10.0);
        sel = m_wndPeriod.AddString(text);
        m_wndPeriod.SetItemData(sel, period);
    }
    int other = m_wndPeriod.AddString(L"Other..");
    m_wndPeriod.SetItemData(other, 0);
    m_wndPeriod.SetCurSel(sel);
    Check(IDC_MS_PERIOD_CHECK, period != 0);
    m_wndPeriod.EnableWindow(period != 0);
}

// A value of 0 means off: offText is shown, greyed, with the box unticked. Otherwise whole units
// are shown, so 120 gives "12".
void Dlg5200SRConfig::ShowValueLabel(CExtLabel& label, UINT check, uint32_t tenths, const wchar_t* offText)
{
    label.SetBkColor(RGB(255, 255, 255));
    CString text(offText);
    if (tenths != 0)
        text.Format(L"%d", static_cast<int>(tenths / 10));
    label.SetWindowText(text);
    label.EnableWindow(tenths != 0);
    Check(check, tenths != 0);
}

void Dlg5200SRConfig::ShowMemory()
{
    ULARGE_INTEGER freeToCaller = {}, total = {};
    double percent = 0.0;
    // Unknown free space shows 0 %, never a division by zero.
    if (GetDiskFreeSpaceExW(m_strDrive, &freeToCaller, &total, nullptr) && total.QuadPart != 0)
        percent =
            static_cast<double>(total.QuadPart - freeToCaller.QuadPart) / static_cast<double>(total.QuadPart) * 100.0;
    CString text;
    text.Format(L"%3.0f %% Memory Used", percent);
    m_wndMemory.SetWindowText(text);
    // The bar counts tenths of a percent: 40.25 % used sets it to 402, while the text shows 40.
    m_wndMemoryBar.SetRange32(0, 1000);
    m_wndMemoryBar.SetPos(static_cast<int>(percent * 10));
}

// Hour h sits at index h + 12: -12 at 0, 0 at 12, +14 at 26. The selection below relies on this.
void Dlg5200SRConfig::FillTimeZones()
{
    m_wndZone.ResetContent();
    for (int h = -12; h <= 14; ++h)
    {
        CString text;
        text.Format(L"%+2d", h);
        int at = m_wndZone.InsertString(h + 12, text);
        // Goes through INT_PTR to keep the sign of negative hours; SaveSettings casts back the
        // same way.
        m_wndZone.SetItemData(at, static_cast<DWORD_PTR>(static_cast<INT_PTR>(h)));
    }
    int zone = m_pCfg->GetTimeZone();
    int sel = zone + 12;
    if (zone < -12 || zone > 14)
    {
        // A stored zone outside the list keeps an entry of its own.
        CString text;
        text.Format(L"%+d", zone);
        // Index -1 appends, so the positions of the regular hours do not shift.
        sel = m_wndZone.InsertString(-1, text);
        m_wndZone.SetItemData(sel, static_cast<DWORD_PTR>(static_cast<INT_PTR>(zone)));
    }
    m_wndZone.SetCurSel(sel);
}

// Asks for a whole number, as the decimal point is off. On Cancel it returns false and leaves
// value alone.
bool Dlg5200SRConfig::AskNumber(float minimum, float maximum, float& value)
{
    CDlgNumPad pad;
    pad.SetValue(0);
    pad.EnableDecimalPoint(false);
    pad.SetRange(minimum, maximum);
    if (pad.DoModal() != IDOK)
        return false;
    value = pad.GetValue();
    return true;
}

// Ticking selects the first entry, one second, not the period chosen before; that one stays in the
// list. Unticking clears the selection.
void Dlg5200SRConfig::OnPeriodCheck()
{
    bool on = Checked(IDC_MS_PERIOD_CHECK);
    m_wndPeriod.EnableWindow(on);
    m_wndPeriod.SetCurSel(on ? 0 : -1);
}

void Dlg5200SRConfig::OnSpeedCheck()
{
    m_wndSpeed.EnableWindow(Checked(IDC_MS_SPEED_CHECK));
}

void Dlg5200SRConfig::OnDistanceCheck()
{
    m_wndDistance.EnableWindow(Checked(IDC_MS_DISTANCE_CHECK));
}

// Also called from OnInitDialog to set the opening state.
void Dlg5200SRConfig::OnPowerSavingCheck()
{
    bool on = Checked(IDC_MS_POWER_SAVING);
    m_wndMinutes.EnableWindow(on);
    m_wndMins.EnableWindow(on);
    m_wndSlider.EnableWindow(on);
}

void Dlg5200SRConfig::OnPeriodChanged()
{
    // Relies on "Other.." being the last entry.
    int other = m_wndPeriod.GetCount() - 1;
    if (m_wndPeriod.GetCurSel() != other)
        return;
    float value = 0;
    // Cancelled, "Other.." stays chosen: it stands for a period of 0.
    if (!AskNumber(0, 999, value))
        return;
    int seconds = static_cast<int>(value);
    CString text;
    text.Format(L"%d", seconds);
    // Inserting at the index of "Other.." pushes it one down, so it stays last. With "1" and
    // "Other..", entering 30 puts "30" at index 1 with data 300 and "Other.." at 2.
    int at = m_wndPeriod.InsertString(other, text);
    m_wndPeriod.SetItemData(at, static_cast<DWORD_PTR>(seconds * 10));
    m_wndPeriod.SetCurSel(at);
}

// The number lives only in the label until SaveSettings reads it back, hence the plain digits
// without a unit.
void Dlg5200SRConfig::OnSpeedClicked()
{
    float value = 0;
    if (!AskNumber(0, 999, value))
        return;
    CString text;
    text.Format(L"%.0f", value);
    m_wndSpeed.SetWindowText(text);
}

// Works like the speed entry, with an upper limit of 9999.
void Dlg5200SRConfig::OnDistanceClicked()
{
    float value = 0;
    if (!AskNumber(0, 9999, value))
        return;
    CString text;
    text.Format(L"%.0f", value);
    m_wndDistance.SetWindowText(text);
}

// The limits match the slider's range of 5 to 15, so label and slider can show the same value.
void Dlg5200SRConfig::OnMinutesClicked()
{
    float value = 0;
    if (!AskNumber(5, 15, value))
        return;
    m_wndSlider.SetPos(static_cast<int>(value));
    CString text;
    text.Format(L"%.0f", value);
    m_wndMinutes.SetWindowText(text);
}

void Dlg5200SRConfig::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CString text;
    // Asks the slider instead of using pos, which carries a position only for the thumb codes and
    // not for arrow keys or clicks on the track.
    text.Format(L"%d", m_wndSlider.GetPos());
    m_wndMinutes.SetWindowText(text);
    CExtNCW<CExtResizableDialog>::OnHScroll(code, pos, bar);
}

// Both members must be set before DoModal, as the dialog's OnInitDialog chooses between drive and
// serial link by them.
void Dlg5200SRConfig::OnUpdateAgps()
{
    CAGPSDlg dlg;
    dlg.m_bMassStorage = true;
    dlg.m_strDrive = m_strDrive;
    dlg.DoModal();
}

// Overwrites the logger's settings file with the default file from the program's folder, after the
// user has confirmed.
void Dlg5200SRConfig::OnFactoryReset()
{
    CDlgDoubleCinfirm confirm;
    if (confirm.DoModal() != IDOK)
        return;
    const wchar_t* folder = utGetModuleFolder();
    CString source = CString(folder ? folder : L"");
    // Adds the separator only where it is missing. With an unknown folder the path stays relative
    // to the current directory.
    if (!source.IsEmpty() && source.Right(1) != L"\\")
        source += L"\\";
    source += L"DevDefaultConfig\\5200SR-Default.CFG";
    CString target = SystemCfgPath();
    // FALSE lets the copy replace the existing file.
    if (!CopyFileW(source, target, FALSE))
    {
        // Saved before GetFileAttributesW, which may overwrite the last error. The box names the
        // source if that is missing, otherwise the target.
        DWORD error = GetLastError();
        ReportFileError(GetFileAttributesW(source) == INVALID_FILE_ATTRIBUTES ? source : target, error);
        return; // nothing restored: the user may try again or cancel
    }
    // Closes without SaveSettings, which would write the old control values over the restored
    // defaults.
    EndDialog(IDOK);
}

// After a failed save the dialog stays open, so the entries are not lost and OK can be pressed
// again.
void Dlg5200SRConfig::OnClickedOk()
{
    if (SaveSettings())
        EndDialog(IDOK);
}

// Moves the controls' values into the record, then writes it whole. The record keeps the new
// values even if writing fails. It needs a loaded record, which OnInitDialog ensures by closing
// the dialog otherwise.
bool Dlg5200SRConfig::SaveSettings()
{
    SystemCfg_S& cfg = *m_pCfg;
    int sel = m_wndPeriod.GetCurSel();
    // Three cases: ticked with a selection stores the period in all three fields; unticked sets
    // only the main one to 0; ticked without a selection changes nothing.
    if (Checked(IDC_MS_PERIOD_CHECK) && sel >= 0)
    {
        uint32_t period = static_cast<uint32_t>(m_wndPeriod.GetItemData(sel));
        cfg.SetLogPeriod(period);
        cfg.SetLogPeriodAux1(period);
        cfg.SetLogPeriodAux2(period);
    }
    else if (!Checked(IDC_MS_PERIOD_CHECK))
        cfg.SetLogPeriod(0);
    // Back to tenths: a label "12" is stored as 120, and an unticked box as 0.
    cfg.SetLogSpeed(Checked(IDC_MS_SPEED_CHECK) ? static_cast<uint32_t>(LabelNumber(m_wndSpeed) * 10) : 0);
    cfg.SetLogDistance(Checked(IDC_MS_DISTANCE_CHECK) ? static_cast<uint32_t>(LabelNumber(m_wndDistance) * 10) : 0);
    struct Bit
    {
        UINT id;
        SystemCfg_S::ENmeaBit bit;
    } const bits[] = {{IDC_MS_SEN, SystemCfg_S::kSen}, {IDC_MS_GLL, SystemCfg_S::kGll}, {IDC_MS_VTG, SystemCfg_S::kVtg},
                      {IDC_MS_GGA, SystemCfg_S::kGga}, {IDC_MS_GSA, SystemCfg_S::kGsa}, {IDC_MS_GSV, SystemCfg_S::kGsv},
                      {IDC_MS_RMC, SystemCfg_S::kRmc}};
    for (const Bit& b : bits)
        cfg.SetNmeaBit(b.bit, Checked(b.id) ? 1 : 0);
    cfg.SetGSensor(Checked(IDC_MS_GSENSOR));
    cfg.SetPowerSaving(Checked(IDC_MS_POWER_SAVING));
    cfg.SetBluetooth(Checked(IDC_MS_BLUETOOTH));
    cfg.SetBuzzer(Checked(IDC_MS_BUZZER));
    int zone = m_wndZone.GetCurSel();
    // With no selection the stored zone is kept.
    if (zone >= 0)
        cfg.SetTimeZone(static_cast<int16_t>(static_cast<INT_PTR>(m_wndZone.GetItemData(zone))));
    // Minutes to seconds: position 10 is stored as 600. This happens even when power saving is
    // off, so the delay is remembered.
    cfg.SetPowerSavingDelay(static_cast<uint32_t>(m_wndSlider.GetPos() * 60));

    CString path = SystemCfgPath();
    FILE* f = _wfopen(path, L"wb");
    // The error code is fetched right after each failing step, before another call can change it.
    DWORD error = f ? 0 : GetLastError();
    bool written = f && SystemCfg_S::Write(&cfg, f);
    if (f && !written)
        error = GetLastError();
    // Closing flushes buffered data, so a full or removed drive may show up only here; that counts
    // as a failed write too.
    if (f && fclose(f) != 0)
        written = false;
    if (!written)
    {
        // A failed close leaves error at 0, and the general write fault is reported instead.
        ReportFileError(path, error ? error : ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}
