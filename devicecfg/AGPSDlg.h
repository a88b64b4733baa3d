// Assisted-GPS orbit data ("MTK7d.EPO"): the automatic update that the
// Config Device command runs before it configures a logger, the version
// numbers the update and the firmware check compare, and the dialog that
// shows how long the logger's data stays valid (its buttons are hidden in
// both configuration dialogs, so the program never opens it).
#pragma once

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "GPSCtrl.h"

#include <basetsd.h>

// "major.minor.patch" as major x 10000 + minor x 100 + patch. Each part is
// read as a decimal integer (leading blanks, a sign, digits up to the first
// other character; none give 0). Without a dot the whole text is the minor
// part; with one dot the patch is 0. 1.5.7 gives 10507, 86 gives 8600.
int VersionToNumber(const CString& version);

// Paths on the maker's download host.
extern const wchar_t kEpoPath[];  // "/public/AGPS/EPO/MTK7d.EPO"
extern const wchar_t kEpo2Path[]; // "/public/AGPS/EPO2/MTK7d.EPO"
extern const wchar_t kEpoFileName[];

// Start-up: points the device layer's serial orbit-data upload at the
// configured download host, so both paths use one host.
void ConfigureEpoSource();

// True when a file of the EPO format's size lies at path.
bool EpoFileLooksValid(const wchar_t* path);

// One serial orbit-data operation (status, upload, clear) on the logger
// named by the options, under the progress window of the serial steps;
// the device layer's result code.
enum class EAgpsOp
{
    Status,
    Update,
    Clear,
};
int RunSerialAgps(EAgpsOp op, DevTimeRange_S& range);

// Start and end of the logger's orbit data; valid false: the logger has none.
struct AgpsValidity_S
{
    bool valid = false;
    FILETIME start = {};
    FILETIME end = {};
};

class CAGPSDlg : public CExtNCW<CExtResizableDialog>
{
public:
    explicit CAGPSDlg(CWnd* parent = NULL);

    // Set by the creator for a logger mounted as a drive (root with its
    // trailing backslash); a serial logger leaves them unset.
    bool m_bMassStorage = false;
    CString m_strDrive;

    // Asks the maker's service whether fresh data exists and copies it onto
    // the drive or uploads it over the serial link, as the model needs.
    // Reports nothing; an existing "MTK7d.EPO" is never replaced.
    static void UpdateEPOAuto(CString firmwareVersion, CString model, CString driveRoot);

    // DeviceProgressProc, with an empty text for status 113.
    static unsigned char AgpsProgressProc(int percent, INT_PTR target, int status, ...);

    // The validity from the drive's "CONFIG\Device.sys" line "AGPS:" (GPS
    // week and seconds, read as local time); false after message 676 when
    // the file has no such line. A file that cannot be opened means no data.
    static bool ReadEpoStatusFromDrive(const CString& driveRoot, AgpsValidity_S& validity);
    // Label texts of a validity; now is the UTC time of the comparison.
    static void FormatValidity(const AgpsValidity_S& validity, const FILETIME& now, CString& start, CString& end,
                               CString& status);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDownload();
    afx_msg void OnClearAgps();
    DECLARE_MESSAGE_MAP()

private:
    bool QueryEpoStatusSerial(AgpsValidity_S& validity);
    void ShowEpoValidity(const AgpsValidity_S& validity);
    CGPSCtrl MakeCtrl(INT_PTR target) const;

    CExtLabel m_wndStart;
    CExtLabel m_wndEnd;
    CExtLabel m_wndStatus;
    CExtButton m_btnClear;
    CExtButton m_btnDownload;
    CExtButton m_btnCancel;
};
