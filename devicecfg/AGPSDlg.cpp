// The assisted-GPS dialog: the validity of the logger's orbit data, read
// from the drive or asked over the serial link, and the download and clear.
#include "AGPSDlg.h"

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "GPSCmdObj.h"
#include "MassStorageRes.h"
#include "StdioFileEx.h"
#include "UrlDownload.h"
#include "WebServiceConfig.h"

#include <ctime>
#include <cwchar>

namespace
{
// One FILETIME unit is 100 ns: 86,400 s x 10,000,000 units.
const long long kDay = 864000000000LL; // in FILETIME units
const long long kHour = 36000000000LL;

// The local calendar fields of t put into a FILETIME without zone conversion.
bool LocalFields(time_t t, FILETIME& out)
{
    // Keeping the wall-clock fields unconverted lets StampText print them back as they are.
    // localtime_s refuses times it cannot represent, such as negative ones, and the caller then
    // gets false.
    struct tm local;
    if (localtime_s(&local, &t) != 0)
        return false;
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(local.tm_sec);
    return SystemTimeToFileTime(&st, &out) != FALSE;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
long long Ticks(const FILETIME& ft)
{
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// A null ft gives "label: --". Otherwise the date is unpadded and the time has two digits each, as
// in "label: 2022/3/10 09:05".
CString StampText(UINT labelId, const FILETIME* ft)
{
    CString text;
    CString label = LoadDeviceText(labelId);
    if (ft == nullptr)
    {
        text.Format(L"%s: --", label.GetString());
        return text;
    }
    SYSTEMTIME st;
    FileTimeToSystemTime(ft, &st);
    text.Format(L"%s: %d/%d/%d %.2d:%.2d", label.GetString(), st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return text;
}

// A null owner is allowed because the static ReadEpoStatusFromDrive has no window to offer; the
// box then has no owner.
int AgpsBox(CWnd* owner, UINT id, UINT flags)
{
    return ::MessageBoxW(owner ? owner->GetSafeHwnd() : NULL, LoadDeviceText(id), AfxGetAppName(), flags);
}
} // namespace

// IDOK is the download button. OnDownload never calls the base OnOK, so the dialog stays open
// after a download.
BEGIN_MESSAGE_MAP(CAGPSDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnDownload)
    ON_BN_CLICKED(IDC_AGPS_CLEAR, OnClearAgps)
END_MESSAGE_MAP()

CAGPSDlg::CAGPSDlg(CWnd*) : CExtNCW<CExtResizableDialog>(IDD_AGPS, NULL) {}

// Runs inside the base OnInitDialog and attaches the members to their windows; before that they
// have no window to act on.
void CAGPSDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AGPS_START, m_wndStart);
    DDX_Control(pDX, IDC_AGPS_END, m_wndEnd);
    DDX_Control(pDX, IDC_AGPS_STATUS, m_wndStatus);
    DDX_Control(pDX, IDC_AGPS_CLEAR, m_btnClear);
    DDX_Control(pDX, IDOK, m_btnDownload);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// Picks the source by m_bMassStorage, which the creator must therefore set before DoModal. The
// base call comes first because it attaches the controls used below.
BOOL CAGPSDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    SetDeviceText(this, IDS_MS_AGPS_TITLE);
    AgpsValidity_S validity;
    bool ok;
    if (m_bMassStorage)
    {
        ok = ReadEpoStatusFromDrive(m_strDrive, validity);
        // Clearing exists only as a serial command, so a drive logger cannot use the button.
        m_btnClear.EnableWindow(FALSE);
    }
    else
        ok = QueryEpoStatusSerial(validity);
    if (!ok)
    {
        // Both readers have already shown their message when they return false, so the dialog just
        // closes.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ShowEpoValidity(validity);
    SetDeviceText(&m_btnDownload, IDS_MS_DOWNLOAD);
    SetDeviceText(&m_btnClear, IDS_MS_CLEAR_AGPS);
    return TRUE;
}

bool CAGPSDlg::ReadEpoStatusFromDrive(const CString& driveRoot, AgpsValidity_S& validity)
{
    validity = AgpsValidity_S();
    CStdioFileEx file;
    if (!file.Open(driveRoot + L"CONFIG\\Device.sys", CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return true; // no file: no data
    CString line;
    bool found = false;
    // The loop stops at the first match, so line still holds that line afterwards.
    while (!found && file.ReadString(line))
        found = line.Find(L"AGPS:") >= 0;
    file.Close();
    if (!found)
    {
        AgpsBox(nullptr, IDS_MS_NO_AGPS_SUPPORT, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CString value = line.Mid(5);
    // All zeros means the logger holds no data: a success with valid left false.
    if (value == L"0000,000000")
        return true;
    int comma = value.Find(L',');
    // "2200,345600" is 2,200 weeks and 4 days after 6 January 1980, thus 10 March 2022, and the
    // end is 17 March. Without a comma the seconds count as 0.
    long week = wcstol(comma < 0 ? value.GetString() : value.Left(comma).GetString(), nullptr, 10);
    long seconds = comma < 0 ? 0 : wcstol(value.Mid(comma + 1).GetString(), nullptr, 10);
    struct tm epoch = {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 6 January 1980.
    epoch.tm_year = 80;
    epoch.tm_mon = 0;
    epoch.tm_mday = 6;
    epoch.tm_isdst = -1; // as the device link reads its epoch: local time
    time_t t0 = mktime(&epoch);
    // The week is widened to time_t before the multiplication; in a 32-bit long the product would
    // overflow from week 3551 on.
    time_t t = t0 + static_cast<time_t>(week) * 604800 + seconds;
    // The data is taken to last exactly one week (604,800 s). If either conversion fails, valid
    // stays false and the dialog shows "no data".
    validity.valid = LocalFields(t, validity.start) && LocalFields(t + 604800, validity.end);
    return true;
}

// Touches no control and reads no clock, so the texts depend only on the arguments.
void CAGPSDlg::FormatValidity(const AgpsValidity_S& validity, const FILETIME& now, CString& start, CString& end,
                              CString& status)
{
    if (!validity.valid)
    {
        start = StampText(IDS_MS_START_TIME, nullptr);
        end = StampText(IDS_MS_END_TIME, nullptr);
        status = LoadDeviceText(IDS_MS_NO_AGPS_DATA);
        return;
    }
    start = StampText(IDS_MS_START_TIME, &validity.start);
    end = StampText(IDS_MS_END_TIME, &validity.end);
    long long left = Ticks(validity.end) - Ticks(now);
    // Reaching the end time exactly already counts as expired.
    if (left <= 0)
    {
        status = LoadDeviceText(IDS_MS_EXPIRED);
        return;
    }
    // Rounds down: 1,926,000,000,000 units (2 days 5.5 hours) give 2 days and 5 hours, and the
    // last hour shows 0 and 0. The casts match the int arguments the format takes.
    long long days = left / kDay;
    long long hours = (left - days * kDay) / kHour;
    status.Format(LoadDeviceText(IDS_MS_EXPIRES_IN), static_cast<int>(days), static_cast<int>(hours));
}

// Used at opening, after an upload and after a clear, so the three labels always change together.
void CAGPSDlg::ShowEpoValidity(const AgpsValidity_S& validity)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    CString start, end, status;
    FormatValidity(validity, now, start, end, status);
    m_wndStart.SetWindowText(start);
    m_wndEnd.SetWindowText(end);
    m_wndStatus.SetWindowText(status);
}

// False means a message was shown and there is nothing to display. True with valid false means the
// logger answered but its range gave no usable times.
bool CAGPSDlg::QueryEpoStatusSerial(AgpsValidity_S& validity)
{
    validity = AgpsValidity_S();
    DevTimeRange_S range;
    int result = RunSerialAgps(EAgpsOp::Status, range);
    // Tested before the general error so that a logger without this feature gets an information
    // box instead of an error box.
    if (result == GPS_UNSUPPORTED)
    {
        AgpsBox(this, IDS_MS_NO_AGPS_SUPPORT, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (result != 0)
    {
        ShowDeviceError(result);
        return false;
    }
    validity.valid = range.GetStartFileTime(validity.start) && range.GetEndFileTime(validity.end);
    return true;
}

// A drive logger gets the file copied to its root and the labels keep what was read at opening; a
// serial logger gets an upload, after which the labels are refreshed.
void CAGPSDlg::OnDownload()
{
    if (m_bMassStorage)
    {
        HCURSOR cursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        CString host = GetWebServiceUrl(EWebService::DeviceDownload);
        UrlDownloadOptions options;
        options.check = EpoFileLooksValid;
        // With no host configured the download is not attempted, and the user sees the same
        // message as for a failed one.
        bool ok = !host.IsEmpty() && DownloadUrlToFile(host + kEpoPath, m_strDrive + kEpoFileName, options);
        ::SetCursor(cursor);
        CString text = LoadDeviceText(ok ? IDS_MS_AGPS_SAVED : IDS_MS_NO_DOWNLOAD);
        HWND box = NULL; // top-most, in front: the drive copy may take a while
        ::SetForegroundWindow(GetSafeHwnd());
        ::MessageBoxW(box, text, AfxGetAppName(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
        return;
    }
    DevTimeRange_S range;
    int result = RunSerialAgps(EAgpsOp::Update, range);
    if (result != 0)
    {
        ShowDeviceError(result);
        return;
    }
    AgpsBox(this, IDS_MS_DOWNLOADED, MB_OK | MB_ICONINFORMATION);
    AgpsValidity_S validity;
    // The upload has filled range, so the new validity is shown without asking the logger again.
    validity.valid = range.GetStartFileTime(validity.start) && range.GetEndFileTime(validity.end);
    ShowEpoValidity(validity);
}

// The range is only there because RunSerialAgps takes one; a clear does not fill it.
void CAGPSDlg::OnClearAgps()
{
    DevTimeRange_S range;
    int result = RunSerialAgps(EAgpsOp::Clear, range);
    if (result != 0)
    {
        ShowDeviceError(result);
        return;
    }
    AgpsBox(this, IDS_MS_CLEARED, MB_OK | MB_ICONINFORMATION);
    // A default record is the "no data" state, shown without another query.
    ShowEpoValidity(AgpsValidity_S());
}
