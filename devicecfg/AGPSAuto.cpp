// The automatic orbit-data update, the version rule and the serial steps
// shared with the assisted-GPS dialog.
#include "AGPSDlg.h"

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "DeviceProgress.h"
#include "EpoUpload.h"
#include "JSONReader.h"
#include "PDlg.h"
#include "RegOptions.h"
#include "UrlDownload.h"
#include "WebServiceCalls.h"
#include "WebServiceConfig.h"

#include <cstdarg>
#include <cwchar>
#include <memory>

const wchar_t kEpoPath[] = L"/public/AGPS/EPO/MTK7d.EPO";
const wchar_t kEpo2Path[] = L"/public/AGPS/EPO2/MTK7d.EPO";
const wchar_t kEpoFileName[] = L"MTK7d.EPO";

namespace
{
// Digits beyond the range clamp to LONG_MAX or LONG_MIN rather than wrap, and the cast to int
// loses nothing because long has 32 bits on Windows.
int PartNumber(const CString& part)
{
    long v = wcstol(part.GetString(), nullptr, 10);
    return static_cast<int>(v);
}

// Models that take the file on their drive. threshold: firmware numbers
// above it get the second data set whether or not the service has fresh
// data; 0 means the plain rule (only when fresh data exists).
struct DriveModel_S
{
    // Compared whole in UpdateEPOAuto, so "SP-V8200" does not catch "SP-V8200S" and the order of
    // the rows does not matter.
    const wchar_t* model;
    int threshold;
};
// Thresholds are on VersionToNumber's scale: 10507 stands for "1.5.7".
const DriveModel_S kDriveModels[] = {
    {L"FR-5200SR", 88}, {L"FR-5200HU", 86}, {L"FR-409HU", 10507},
    {L"SP-V8200S2", 0}, {L"SP-V8200S", 0},  {L"SP-V8200", 0},
};

// Any doubt counts as "no fresh data": a failed query, a reply that does not parse, a root that is
// not an object, a missing key or the value 0.
bool FreshEpoAvailable()
{
    CString reply;
    if (QueryEpoStatus(reply) != 0)
        return false;
    JSONReader_C reader;
    std::unique_ptr<JSONValue_C> root(reader.Parse(reply.GetString(), reply.GetLength()));
    // The error count is tested besides the pointer because a reader may hand back a tree from a
    // damaged reply. The object test must come before the find below.
    if (!root || reader.GetErrorCount() != 0 || !root->GetObject())
        return false;
    auto it = root->GetObject()->find(L"b7dEpoAlive");
    return it != root->GetObject()->end() && it->second->GetInt(0) != 0;
}

// False when no host is configured or the transfer fails; UpdateEPOAuto ignores the result.
bool DownloadEpo(const wchar_t* path, const CString& target)
{
    CString host = GetWebServiceUrl(EWebService::DeviceDownload);
    if (host.IsEmpty())
        return false;
    UrlDownloadOptions options;
    // The size check is handed to the downloader, so a wrong reply, such as an error page, is not
    // taken for orbit data.
    options.check = EpoFileLooksValid;
    options.replaceExisting = false;
    return DownloadUrlToFile(host + path, target, options);
}
} // namespace

// Each part has room for two digits, so 100 or more carries into the next one: "1.0.100" and "1.1"
// both give 10100.
int VersionToNumber(const CString& version)
{
    int first = version.Find(L'.');
    if (first < 0)
        return PartNumber(version) * 100;
    int second = version.Find(L'.', first + 1);
    CString major = version.Left(first);
    CString minor = second < 0 ? version.Mid(first + 1) : version.Mid(first + 1, second - first - 1);
    int patch = second < 0 ? 0 : PartNumber(version.Mid(second + 1));
    return PartNumber(major) * 10000 + PartNumber(minor) * 100 + patch;
}

// Has the signature UrlDownloadOptions::check expects. The file is opened in binary mode so that
// no byte is translated, and a file that cannot be opened counts as not valid.
bool EpoFileLooksValid(const wchar_t* path)
{
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return false;
    bool ok = EpoIsValidFile(f);
    fclose(f);
    return ok;
}

// A service without a configured address leaves its fields of the source at their defaults.
void ConfigureEpoSource()
{
    GPSEpoSource_S source;
    CString host = GetWebServiceUrl(EWebService::DeviceDownload);
    if (!host.IsEmpty())
        source.httpUrl = utString_C((host + kEpoPath).GetString());
    // "ftp://name[:port][/folder]": the server only; the file's name is fixed.
    CString ftp = GetWebServiceUrl(EWebService::DeviceFtp);
    if (!ftp.IsEmpty())
    {
        ftp = ftp.Mid(ftp.Find(L"://") + 3).SpanExcluding(L"/");
        int colon = ftp.Find(L':');
        source.ftpHost = utString_C((colon < 0 ? ftp : ftp.Left(colon)).GetString());
        source.ftpPort = colon < 0 ? 0 : _wtoi(ftp.Mid(colon + 1));
    }
    SetGPSEpoSource(source);
}

// Returns 0 to stop and 1 to go on. Status 113 is answered here without being formatted; the
// others go to DeviceProgressProcV, the va_list form, since variable arguments cannot be passed on
// to another "..." function.
unsigned char CAGPSDlg::AgpsProgressProc(int percent, INT_PTR target, int status, ...)
{
    CDeviceProgressTarget* t = (CDeviceProgressTarget*)target;
    if (status == 113)
    {
        if (t && t->IsCancelled())
            return 0;
        if (t)
        {
            t->SetText2(L"");
            t->SetPos(percent);
        }
        return 1;
    }
    va_list args;
    va_start(args, status);
    unsigned char go = DeviceProgressProcV(percent, target, status, args);
    va_end(args);
    return go;
}

// Blocks until the device layer is done. Window, target and control object live only for this
// call. Status and Update fill range; Clear leaves it as it came.
int RunSerialAgps(EAgpsOp op, DevTimeRange_S& range)
{
    CPDlgThread window;
    // Keeps a pointer to window, so it is declared after it and destroyed before it.
    CDeviceProgressTarget target(&window);
    PrepareConnectingWindow(window);
    CGPSCtrl ctrl = {};
    ctrl.family = 5;
    ctrl.autoScan = GetGPSAutoScanSetting() ? 1 : 0;
    ctrl.comPort = GetGPSComPortSetting();
    ctrl.baudRate = 115200;
    // The callback casts this number straight back to CDeviceProgressTarget*, so exactly that
    // pointer type must be passed.
    ctrl.progress.Set((GPSProgressFn)CAGPSDlg::AgpsProgressProc, (INT_PTR)&target, 0, 100);
    window.Show();
    int result = 0;
    switch (op)
    {
    case EAgpsOp::Status:
        result = ctrl.GetEPOStatus(range);
        break;
    case EAgpsOp::Update:
        result = ctrl.UpdateEPO(range);
        break;
    case EAgpsOp::Clear:
        result = ctrl.ClearEPO();
        break;
    }
    window.Hide();
    window.Close();
    return result;
}

void CAGPSDlg::UpdateEPOAuto(CString firmwareVersion, CString model, CString driveRoot)
{
    bool available = FreshEpoAvailable(); // asked first, whatever the model
    CString target = driveRoot + kEpoFileName;
    for (const DriveModel_S& row : kDriveModels)
    {
        if (model != row.model)
            continue;
        // A file already on the drive ends the update before any download, even if its data has
        // expired.
        if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES)
            return;
        // FR-409HU with 1.5.8 gives 10508, above 10507, and takes the second set without regard to
        // available; with 1.5.7 it falls through to the plain rule.
        if (row.threshold != 0 && VersionToNumber(firmwareVersion) > row.threshold)
            DownloadEpo(kEpo2Path, target);
        else if (available)
            DownloadEpo(kEpoPath, target);
        // A drive model stops here even when its download failed or was not tried, so it never
        // reaches the serial upload.
        return;
    }
    if (available)
    {
        DevTimeRange_S range;
        RunSerialAgps(EAgpsOp::Update, range); // not reported, as the update is silent
    }
}
