// The configuration dialog of the logger that mounts as a drive: versions
// and serial from "CONFIG\DEVICE.SYS", the settings record
// "CONFIG\SYSTEM.CFG" (SystemCfg_S) in its controls, how full the drive is,
// Factory Reset, and the firmware update with its check at opening
// (Dlg5200SRFirmware.cpp).
#pragma once

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtProgressWnd.h"
#include "ExtResizableDialog.h"
#include "MyExtSliderWnd.h"
#include "SystemCfg.h"

#include <memory>

// What DEVICE.SYS publishes; the first rule that matches a line wins:
// "BL:" (at 1 or later), "AP:", "BLE:", then "SN:" anywhere.
struct DeviceSysInfo_S
{
    // Texts after the line's first colon, for the labels; empty when absent.
    CString blText, fwText, bleText, snText;
    bool hasBl = false, hasFw = false, hasBle = false, hasSn = false;
    // Versions from the fourth (BL, AP) or second (BLE) character after the colon.
    CString blVersion, fwVersion, bleVersion, serial;

    void ReadLine(const CString& line);
    // False when the file cannot be opened (8-bit or UTF-16 with its mark).
    bool Read(const CString& path);
};

// The maker's newest versions and image digests, all six as texts.
struct ServerFirmware_S
{
    CString fwVer, fwChk, blVer, blChk, beVer, beChk;

    // False for a reply the parser rejects or that lacks a member or holds
    // something other than text there.
    bool Parse(const CString& reply);
};

class Dlg5200SRConfig : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(Dlg5200SRConfig)
public:
    explicit Dlg5200SRConfig(CWnd* parent = NULL);
    ~Dlg5200SRConfig() override;

    // Reads the record from the drive root (with its trailing backslash);
    // false after the standard file-error message when it cannot be read.
    bool ReadSystemCfg(const CString& driveRoot);

    static int VersionToNumber(const CString& version);
    // MD5 of the file's bytes against 32 hexadecimal digits, either case;
    // false for a file that cannot be read.
    static bool FileMatchesMd5(const CString& path, const CString& digest);
    void FirmwareUpdate();

    std::unique_ptr<SystemCfg_S> m_pCfg;
    CString m_strDrive;
    CString m_strBlVersion;
    CString m_strBleVersion;
    CString m_strFwVersion;
    CString m_strSerial;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnClickedOk();
    afx_msg void OnFactoryReset();
    afx_msg void OnUpdateAgps();
    afx_msg void OnNothing() {}
    afx_msg void OnPeriodCheck();
    afx_msg void OnSpeedCheck();
    afx_msg void OnDistanceCheck();
    afx_msg void OnPowerSavingCheck();
    afx_msg void OnPeriodChanged();
    afx_msg void OnSpeedClicked();
    afx_msg void OnDistanceClicked();
    afx_msg void OnMinutesClicked();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void ShowDeviceSys();
    void CheckFirmwareAtOpening();
    void FillPeriodList();
    void ShowValueLabel(CExtLabel& label, UINT check, uint32_t tenths, const wchar_t* offText);
    void ShowMemory();
    void FillTimeZones();
    // False after the file-error message; the dialog then stays open.
    bool SaveSettings();
    bool AskNumber(float minimum, float maximum, float& value);
    bool Checked(UINT id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
    void Check(UINT id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
    CString SystemCfgPath() const { return m_strDrive + SystemCfg_S::RelativePath(); }

    CExtLabel m_wndBl, m_wndFw, m_wndSn, m_wndBle, m_wndSecs, m_wndMeter, m_wndKmh, m_wndZoneLabel, m_wndAfter,
        m_wndMins, m_wndSliderMin, m_wndSliderMax, m_wndMemory;
    CExtLabel m_wndSpeed, m_wndDistance, m_wndMinutes;
    CExtGroupBox m_wndLogGroup, m_wndZoneGroup, m_wndPowerGroup, m_wndNmeaGroup, m_wndMemoryGroup;
    CExtCheckBox m_chkPeriod, m_chkDistance, m_chkSpeed, m_chkGSensor, m_chkBuzzer, m_chkPowerSaving, m_chkGll,
        m_chkVtg, m_chkGga, m_chkGsa, m_chkGsv, m_chkRmc, m_chkSen, m_chkBluetooth;
    CExtComboBox m_wndPeriod, m_wndZone;
    CMyExtSliderWnd m_wndSlider;
    CExtProgressWnd m_wndMemoryBar;
    CExtButton m_btnUpdateFirmware, m_btnReview, m_btnUpdateAgps, m_btnFactoryReset, m_btnOK, m_btnCancel;
};
