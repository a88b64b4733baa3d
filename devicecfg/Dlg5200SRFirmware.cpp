// The firmware update of the logger that mounts as a drive: the check when
// the configuration dialog opens and the Update Firmware button.
#include "AGPSDlg.h"
#include "DeviceCfgText.h"
#include "Dlg5200SRConfig.h"
#include "JSONReader.h"
#include "MassStorageRes.h"
#include "UrlDownload.h"
#include "WebServiceCalls.h"
#include "WebServiceConfig.h"

// Crypto++ declares MD5 under CryptoPP::Weak only when this is set to 1 or more, so it has to
// stand before the md5.h include.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <memory>
#include <vector>

namespace
{
const wchar_t kModel[] = L"FR-5200SR";

// The English text when the string table lacks it (tests load no table).
int FirmwareBox(CWnd* owner, UINT id, UINT flags)
{
    // The owner may be null; the box then belongs to no window and does not block the dialog.
    CString text = LoadDeviceText(id);
    return ::MessageBoxW(owner ? owner->GetSafeHwnd() : NULL, text, AfxGetAppName(), flags);
}

// Ties one image to the members holding its server version, its digest and the version on the
// device. Pointers to members let the check at opening and the update walk the same table.
struct Image_S
{
    const wchar_t* path;      // on the download host
    const wchar_t* localName; // in the drive root
    CString ServerFirmware_S::*version;
    CString ServerFirmware_S::*digest;
    CString Dlg5200SRConfig::*deviceVersion;
};
// The row order is the order of comparison and download. A row must name the version and digest of
// the same image, or a good download would fail its check.
const Image_S kImages[] = {
    {L"/public/FR-5200SR/firmware/FW.MVX", L"FW.mvx", &ServerFirmware_S::fwVer, &ServerFirmware_S::fwChk,
     &Dlg5200SRConfig::m_strFwVersion},
    {L"/public/FR-5200SR/firmware/BL.MVX", L"BL.mvx", &ServerFirmware_S::blVer, &ServerFirmware_S::blChk,
     &Dlg5200SRConfig::m_strBlVersion},
    {L"/public/FR-5200SR/firmware/BE.MVX", L"BE.mvx", &ServerFirmware_S::beVer, &ServerFirmware_S::beChk,
     &Dlg5200SRConfig::m_strBleVersion},
};

// Sends the serial and the three device versions, so DEVICE.SYS must have been read into the
// dialog before. False means the reply gave no complete set.
bool QueryServer(const Dlg5200SRConfig& dlg, ServerFirmware_S& server)
{
    CString reply;
    QueryDeviceFirmwareVersion(reply, kModel, dlg.m_strSerial, dlg.m_strBlVersion, dlg.m_strBleVersion,
                               dlg.m_strFwVersion); // only the reply counts
    return server.Parse(reply);
}
} // namespace

// Fields are filled one after another, so a false return can leave some of them set. Callers use
// the versions only after true.
bool ServerFirmware_S::Parse(const CString& reply)
{
    JSONReader_C reader;
    std::unique_ptr<JSONValue_C> root(reader.Parse(reply.GetString(), reply.GetLength()));
    if (!root || reader.GetErrorCount() != 0 || !root->GetObject())
        return false;
    const JSONObject_T& members = *root->GetObject();
    struct Member
    {
        const wchar_t* name;
        CString ServerFirmware_S::*field;
    } const wanted[] = {{L"FW_Ver", &ServerFirmware_S::fwVer}, {L"FW_Chk", &ServerFirmware_S::fwChk},
                        {L"BL_Ver", &ServerFirmware_S::blVer}, {L"BL_Chk", &ServerFirmware_S::blChk},
                        {L"BE_Ver", &ServerFirmware_S::beVer}, {L"BE_Chk", &ServerFirmware_S::beChk}};
    for (const Member& m : wanted)
    {
        auto it = members.find(m.name);
        // One absent member rejects the whole reply, so a version is not used without its digest.
        if (it == members.end() || it->second->GetString() == nullptr)
            return false;
        this->*m.field = it->second->GetString();
    }
    return true;
}

int Dlg5200SRConfig::VersionToNumber(const CString& version)
{
    // The leading :: reaches the global function; without it the method would call itself without
    // end.
    return ::VersionToNumber(version);
}

bool Dlg5200SRConfig::FileMatchesMd5(const CString& path, const CString& digest)
{
    // The encoder below writes capital digits, so the expected text is raised to match. The whole
    // strings are compared: a blank or a missing digit in the digest counts as a mismatch.
    CString expected = digest;
    expected.MakeUpper();
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return false; // never the digest of bytes that were not read
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and before fclose ends the stream.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool readFailed = ferror(f) != 0;
    fclose(f);
    if (readFailed)
        return false;
    CryptoPP::Weak::MD5 md5;
    unsigned char sum[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(sum, bytes.data(), bytes.size());
    std::string hex;
    // The encoder owns the sink and deletes it; the sink writes into hex, which therefore has to
    // be declared first.
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex), true);
    encoder.Put(sum, sizeof sum);
    encoder.MessageEnd();
    return expected == CString(hex.c_str());
}

void Dlg5200SRConfig::CheckFirmwareAtOpening()
{
    ServerFirmware_S server;
    if (!QueryServer(*this, server))
    {
        // Without a usable reply there is nothing to compare, so the button is greyed while the
        // dialog stays usable.
        m_btnUpdateFirmware.EnableWindow(FALSE);
        return;
    }
    for (const Image_S& image : kImages)
    {
        // Equal versions do not count as newer. The first newer image ends the loop, so at most
        // one box appears however many images are out of date.
        if (VersionToNumber(server.*image.version) > VersionToNumber(this->*image.deviceVersion))
        {
            FirmwareBox(this, IDS_MS_NEWER_FIRMWARE, MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
}

// Saves the newer images in the drive root and reports once at the end. A failed image does not
// stop the next: with one saved and one failed, saved is 1 and the saved message wins.
void Dlg5200SRConfig::FirmwareUpdate()
{
    HCURSOR cursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    ServerFirmware_S server;
    bool answered = QueryServer(*this, server);
    bool failed = !answered; // a reply without the versions is reported, never "up to date"
    int saved = 0;
    CString host = GetWebServiceUrl(EWebService::DeviceDownload);
    for (const Image_S& image : kImages)
    {
        if (!answered || VersionToNumber(server.*image.version) <= VersionToNumber(this->*image.deviceVersion))
            continue;
        CString target = m_strDrive + image.localName;
        CString url = host + image.path;
        if (host.IsEmpty() || !DownloadUrlToFile(url, target, UrlDownloadOptions()))
        {
            failed = true;
            continue;
        }
        const CString& digest = server.*image.digest;
        // Repeats until the digest matches or the user cancels. A file that does not match is
        // deleted before the question, so cancelling leaves no bad image on the drive.
        while (!FileMatchesMd5(target, digest))
        {
            DeleteFileW(target);
            if (FirmwareBox(this, IDS_MS_RETRY_DOWNLOAD, MB_RETRYCANCEL | MB_ICONQUESTION) != IDRETRY)
            {
                DeleteFileW(target);
                failed = true;
                break;
            }
            DownloadUrlToFile(url, target, UrlDownloadOptions()); // judged by the digest
        }
        // After a cancel the file is gone and is not counted; a failed first download has already
        // skipped this line.
        if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES)
            ++saved;
    }
    ::SetCursor(cursor);
    // A saved image must still be installed by unplugging, whatever else failed;
    // with nothing saved a failure is never reported as "up to date".
    UINT message = saved > 0 ? IDS_MS_FIRMWARE_SAVED : failed ? IDS_MS_FIRMWARE_NOT_DOWNLOADED : IDS_MS_UP_TO_DATE;
    FirmwareBox(this, message, MB_OK | MB_ICONINFORMATION);
}
