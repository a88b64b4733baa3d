/*
 * Carries out one device operation per call: an Operation object connects, finds the model's row
 * and checks a needed feature flag, and the work then runs on a protocol link that is given the
 * session's port. RunOnEitherLink picks the link type from the model. Progress is state shared by
 * the whole chain: low and high bound the share of the bar for the next step, and a low of 100
 * also means that no closing report is due. Begin must have succeeded before the protocol tests or
 * a link are used, since they read its session and row.
 */
#include "GPSCtrl.h"

#include <algorithm>
#include <afx.h>

#include "GPSPortSession.h"
#include "MtkLoggerLink.h"
#include "VnxLoggerLink.h"
#include "LogDataReadLink.h"
#include "MtkLogDecoder.h"
#include "GPSLogPoint.h"
#include "DevClock.h"
#include "SerialDiscovery.h"
#include "EpoUpload.h"

#include <stdio.h>
#include <wininet.h>

namespace
{

// Replaceable through SetPortFinder; with null a scan has no candidates and ends in
// GPS_ERR_CONNECT.
GPSPortFinderFn g_portFinder = &FindSerialPortsByDescription;

const char* const kScanDescriptions[] = {
    "CP210x USB to UART Bridge",       "GPS USB Serial Interface Driver",        "STM Virtual COM Port",
    "LOCOSYS Technology GPS Receiver", "Silicon Labs CP210x USB to UART Bridge",
};

// Passes no arguments after the status, so it suits only statuses whose text has no conversion;
// the port scan calls the callback directly for that reason. The callback's answer is dropped, so
// a stop has no effect at this point.
void Report(GPSProgress_S& p, int percent, int status)
{
    if (p.callback)
        p.callback(percent, p.userData, status);
}

// The frame around every operation: session, model row, flag check.
struct Operation
{
    CGPSCtrl& ctrl;
    int status;
    CGPSPortSession* session = nullptr;
    const GPSModelEntry_S* row = nullptr;

    // Marks the bar as finished until Range opens a share of it, so an operation that fails in
    // Begin sends no closing report.
    Operation(CGPSCtrl& c, int st) : ctrl(c), status(st) { ctrl.progress.low = 100; }
    ~Operation()
    {
        delete session;
        // Skipped when a step has already moved low up to 100. After a range of 10 to 20, for
        // example, low ends at 20 and the bar still has to be completed here.
        if (ctrl.progress.low != 100)
            Report(ctrl.progress, 100, status);
    }

    // Connects and looks the model up; 0 or a result code.
    int Begin(int needFlag)
    {
        int code = 0;
        session = ctrl.Connect(code);
        if (!session)
            return code;
        row = FindGPSModel(session->GetFamily(), session->GetModelId());
        if (!row || (needFlag >= 0 && !HasFlag(row, needFlag)))
        {
            delete session;
            // Cleared because the destructor deletes the same pointer.
            session = nullptr;
            return GPS_UNSUPPORTED;
        }
        return 0;
    }
    bool ProtocolA() const { return HasFlag(row, 13); }
    bool ProtocolB() const { return session->GetFamily() == 3 && session->GetModelId() == 19; }
    void Range(int low, int high)
    {
        ctrl.progress.low = low;
        ctrl.progress.high = high;
    }
    int OpenLink(CMtkLoggerLink& link)
    {
        link.Init(session->GetFamily(), session->GetPortNumber(), session->GetBaudRate());
        return link.Open(session->DetachPort(), session->GetModelId());
    }
};

} // namespace

void CGPSCtrl::SetPortFinder(GPSPortFinderFn finder)
{
    g_portFinder = finder;
}
GPSPortFinderFn CGPSCtrl::GetPortFinder()
{
    return g_portFinder;
}

// Tries the candidates in order and stops at the first one where open returns 0; found is written
// only then. A callback answer of 0 ends the scan with GPS_ERR_CONNECT. If at least one port
// opened without a logger, the result is GPS_NO_DEVICE, which tells the user more than a plain
// connection failure.
int ScanForLogger(const std::vector<const char*>& descriptions, GPSProgress_S& progress,
                  const std::function<int(int port)>& open, int& found)
{
    std::vector<unsigned> ports;
    if (g_portFinder)
        for (const char* text : descriptions)
            g_portFinder(text, ports);
    int n = int(ports.size());
    // With six candidates or more the step is 0 or below: the percents do not
    // grow, and the progress window holds them at its lower end.
    int step = n ? 10 / n - 1 : 0;
    int percent = step;
    bool silentDevice = false;
    for (unsigned port : ports)
    {
        // A stop is reported as such, even after a port that opened silent.
        if (progress.callback && !progress.callback(percent, progress.userData, GPS_ST_SCAN_PORT, int(port)))
            return GPS_ERR_CONNECT;
        percent += step;
        if (int(port) <= 0)
            continue;
        int r = open(int(port));
        if (r == 0)
        {
            found = int(port);
            return 0;
        }
        // A port that opens without an answering logger does not end the
        // scan: the logger may sit on a later port.
        if (r == GPS_NO_DEVICE)
            silentDevice = true;
    }
    return silentDevice ? GPS_NO_DEVICE : GPS_ERR_CONNECT;
}

// Returns a session the caller must delete, or null with a nonzero code. In scan mode the port
// that answered is stored in comPort, so the controller remembers it afterwards.
CGPSPortSession* CGPSCtrl::Connect(int& code)
{
    // The session gets its own silent progress, so opening a port does not disturb the scan's
    // percentages.
    GPSProgress_S quiet = {0, 100, nullptr, 0};
    CGPSPortSession* session = nullptr;
    // Stands as the result for a manual port outside 1 to 254, where nothing is tried.
    code = GPS_ERR_CONNECT;
    if (progress.callback)
        progress.callback(1, progress.userData, GPS_ST_SCAN_PORT, comPort);

    // Leaves its result in the outer session variable. Since a failed attempt deletes the session
    // and resets it to null, the scan can call this repeatedly without leaking one.
    auto open = [&](int port)
    {
        session = new CGPSPortSession(family, port, baudRate);
        int r = session->Open(quiet);
        if (r != 0)
        {
            delete session;
            session = nullptr;
        }
        return r;
    };
    if (!autoScan)
    {
        if (comPort >= 1 && comPort <= 254)
        {
            if (progress.callback)
                progress.callback(5, progress.userData, GPS_ST_SCAN_PORT, comPort);
            // Any failure on a manual port is reported as a connection error, including a port
            // that opens but stays silent.
            code = open(comPort) == 0 ? 0 : GPS_ERR_CONNECT;
        }
    }
    else
    {
        code = ScanForLogger(std::vector<const char*>(std::begin(kScanDescriptions), std::end(kScanDescriptions)),
                             progress, open, comPort);
    }
    // Sent on failure as well. Ten percent is also where the main range of most operations begins.
    if (progress.callback)
        progress.callback(10, progress.userData, GPS_ST_SCAN_PORT, comPort);
    return session;
}

namespace
{

// Runs one step on the protocol link of the session's model.
template <class Link, class Step> int RunOnLink(Operation& op, Step step)
{
    Link link;
    link.Init(op.session->GetFamily(), op.session->GetPortNumber(), op.session->GetBaudRate());
    link.Open(op.session->DetachPort(), op.session->GetModelId());
    int r = step(link);
    link.Close();
    return r;
}

// The step is compiled for both link types, so it must be a generic lambda or take a base both
// convert to. Without accountOp, a model that matches neither protocol gives GPS_UNSUPPORTED and
// the step is not run.
template <class Step> int RunOnEitherLink(Operation& op, bool accountOp, Step step)
{
    if (op.ProtocolA())
        return RunOnLink<CMtkLoggerLink>(op, step);
    // The account operations take every other row to be protocol B.
    if (accountOp || op.ProtocolB())
        return RunOnLink<CVnxLoggerLink>(op, step);
    return GPS_UNSUPPORTED;
}

} // namespace

// Needs feature flag 6. hasPassword is written only after an answered query, so the caller must
// set it beforehand and test the result code first.
int CGPSCtrl::GetPasswordState(unsigned char& hasPassword)
{
    Operation op(*this, GPS_ST_CONFIGURE);
    int r = op.Begin(6);
    if (r)
        return r;
    // The reply code to wait for differs between the protocols, while the command text is the
    // same.
    int code = op.ProtocolA() ? 35 : 31;
    return RunOnEitherLink(op, true,
                           [&](CMtkLoggerLink& link)
                           {
                               int rc;
                               Report(progress, progress.low, GPS_ST_READ_STATUS);
                               if (!link.HasPort())
                               {
                                   rc = GPS_ERR_CONNECT;
                               }
                               else if (link.Exchange(code, 3000, 2, 5, 4, 4, "ZERI182,10,6"))
                               {
                                   // Any positive number in reply field 3 counts as a password
                                   // being set.
                                   hasPassword = link.ReplyInt(3) > 0 ? 1 : 0;
                                   rc = 0;
                               }
                               else
                               {
                                   rc = GPS_ERR_WRITE;
                               }
                               // Runs on every path, so the wait for a reply is ended even after a
                               // failed exchange.
                               link.EndAwait();
                               progress.low = progress.high;
                               Report(progress, progress.high, GPS_ST_READ_STATUS);
                               return rc;
                           });
}

int CGPSCtrl::LoginEx(const wchar_t* user, const wchar_t* password, int mode)
{
    Operation op(*this, GPS_ST_CONFIGURE);
    int r = op.Begin(6);
    if (r)
        return r;
    // These narrow copies must outlive the step, because the link receives bare pointers into
    // them. Login and SetPassword depend on the same thing.
    utStringA_C u(user), p(password);
    return RunOnEitherLink(
        op, true, [&](auto& link) { return link.LoginEx(u.GetText(), p.GetText(), (unsigned char)mode, progress); });
}

int CGPSCtrl::Login(const wchar_t* user, const wchar_t* password)
{
    Operation op(*this, GPS_ST_CONFIGURE);
    int r = op.Begin(6);
    if (r)
        return r;
    utStringA_C u(user), p(password);
    return RunOnEitherLink(op, true, [&](auto& link) { return link.Login(u.GetText(), p.GetText(), progress); });
}

int CGPSCtrl::SetPassword(const wchar_t* user, const wchar_t* password, const wchar_t* newUser,
                          const wchar_t* newPassword)
{
    Operation op(*this, GPS_ST_CONFIGURE);
    int r = op.Begin(6);
    if (r)
        return r;
    utStringA_C u(user), p(password), nu(newUser), np(newPassword);
    return RunOnEitherLink(
        op, true,
        [&](auto& link) { return link.SetPassword(u.GetText(), p.GetText(), nu.GetText(), np.GetText(), progress); });
}

int CGPSCtrl::WriteConfig(GPSDeviceInfo_S& info)
{
    Operation op(*this, GPS_ST_CONFIGURE);
    int r = op.Begin(-1);
    if (r)
        return r;
    // Connect has used the first 10 percent, and the rest goes to the link's step.
    op.Range(10, 100);
    return RunOnEitherLink(op, false, [&](auto& link) { return link.WriteConfig(info, progress); });
}

int CGPSCtrl::ReadConfig(GPSDeviceInfo_S& info)
{
    Operation op(*this, GPS_ST_READ_STATUS);
    int r = op.Begin(-1);
    if (r)
        return r;
    op.Range(10, 100);
    // Set before the read, so the link already finds the model in the record; the name is filled
    // in afterwards even when the read fails.
    info.modelId = op.row->id;
    r = RunOnEitherLink(op, false, [&](auto& link) { return link.ReadConfig(info, progress); });
    info.modelName = utString_C(op.row->name);
    return r;
}

int CGPSCtrl::ClearLog()
{
    Operation op(*this, GPS_ST_CLEAR_LOG);
    int r = op.Begin(-1);
    if (r)
        return r;
    op.Range(10, 100);
    return RunOnEitherLink(op, false, [&](auto& link) { return link.EraseLog(progress); });
}

// Clears the log and brings the settings back to a base state. Protocol B needs a single step;
// protocol A runs through erase (20 to 70 percent), logger reset and read back (70 to 80) and, if
// something differs, a write (80 to 100).
int CGPSCtrl::ResetDevice()
{
    Operation op(*this, GPS_ST_CLEAR_LOG);
    int r = op.Begin(-1);
    if (r)
        return r;
    op.Range(10, 20);
    if (!op.ProtocolA())
    {
        if (!op.ProtocolB())
            return GPS_UNSUPPORTED;
        const GPSModelEntry_S* rowB = op.row;
        return RunOnLink<CVnxLoggerLink>(
            op,
            [&](CVnxLoggerLink& link)
            {
                // Models without flag 6 have no reset command in this path, so the log is erased
                // instead.
                if (!HasFlag(rowB, 6))
                    return link.EraseLog(progress);
                Report(progress, 10, GPS_ST_INIT);
                int rc = link.HasPort() && link.Exchange(37, 50000, 2, 5, -1, -1, "ZERI182,10,4") ? 0 : GPS_ERR_WRITE;
                link.EndAwait();
                progress.low = progress.high;
                Report(progress, 20, GPS_ST_INIT);
                return rc;
            });
    }
    const GPSModelEntry_S* row = op.row;
    // Taken now because the session's port is about to be handed to the link, while the model
    // numbers are needed again near the end.
    int fam = op.session->GetFamily();
    int id = op.session->GetModelId();
    op.Range(20, 70);
    CMtkLoggerLink link;
    op.OpenLink(link);
    if (HasFlag(row, 6))
    {
        Report(progress, 20, GPS_ST_INIT);
        if (link.HasPort())
            link.Exchange(41, 60000, 2, 6, -1, -1, "ZERI182,10,4");
        link.EndAwait();
        progress.low = progress.high;
        Report(progress, 70, GPS_ST_INIT);
    }
    else
    {
        link.EraseLog(progress);
    }

    GPSDeviceInfo_S info;
    op.Range(70, 80);
    r = link.ResetLogger(progress);
    // The settings are read only after a successful logger reset, and are adjusted only after a
    // successful read, so a half-filled record is not written back.
    if (r == 0)
        r = link.ReadConfig(info, progress);
    if (r == 0)
    {
        // Collects whether any field was altered, so a device that already has the wanted settings
        // is spared the write.
        bool change = false;
        LogFormat_S fmt;
        fmt.FromWord(uint32_t(info.logFormat));
        fmt.AddTrackFields();
        // Compares the whole format word before and after adding the track fields; a format that
        // already had them causes no change.
        if (int(fmt.ToWord()) != info.logFormat)
        {
            info.logFormat = int(fmt.ToWord());
            change = true;
        }
        if (HasFlag(row, 7) && info.deviceName.GetLength())
        {
            info.deviceName.Empty();
            change = true;
        }
        if (!HasFlag(row, 0))
        {
            if (HasFlag(row, 2) && info.options[15] == 1)
            {
                info.options[15] = 0;
                change = true;
            }
            // Models 10 to 12 of family 5 keep their remaining options as read; the format, name
            // and options[15] rules above still apply to them.
            if (!(fam == 5 && id >= 10 && id <= 12))
            {
                if (HasFlag(row, 4))
                {
                    // Models 2 and 3 of family 5 get 0, all others that reach this line get 1. The
                    // value is set without a comparison, so a model with flag 4 is written back
                    // each time.
                    info.options[12] = (fam == 5 && (id == 2 || id == 3)) ? 0 : 1;
                    change = true;
                }
                if (HasFlag(row, 5) && info.options[11] == 0)
                {
                    info.options[11] = 1;
                    change = true;
                }
                if (HasFlag(row, 9) && info.options[18] == 1 && info.auxValue1 > 0)
                {
                    info.auxValue1 = info.auxValue2 = 0;
                    change = true;
                }
                if (HasFlag(row, 8) && (info.datedCount || info.dayCount))
                {
                    // Done only when one of the counts is nonzero, so empty lists do not cause a
                    // write.
                    info.ClearEntryLists();
                    change = true;
                }
            }
        }
        if (change)
        {
            op.Range(80, 100);
            link.WriteConfig(info, progress);
        }
    }
    link.Close();
    return r;
}

// Needs feature flag 3, as do ClearEPO and UpdateEPO. range is filled by the link's query, so it
// means something only when the result is 0.
int CGPSCtrl::GetEPOStatus(DevTimeRange_S& range)
{
    Operation op(*this, GPS_ST_CLEAR_LOG);
    int r = op.Begin(3);
    if (r)
        return r;
    op.Range(10, 100);
    return RunOnEitherLink(op, false,
                           [&](auto& link)
                           {
                               Report(progress, progress.low, GPS_ST_READ_LOG);
                               int rc = link.HasPort() ? link.QueryEpoStatus(range) : GPS_ERR_CONNECT;
                               progress.low = progress.high;
                               Report(progress, progress.high, GPS_ST_READ_LOG);
                               return rc;
                           });
}

int CGPSCtrl::ClearEPO()
{
    Operation op(*this, GPS_ST_CLEAR_LOG);
    int r = op.Begin(3);
    if (r)
        return r;
    op.Range(10, 100);
    // As with the password query, the protocols share the command text but answer under different
    // codes.
    int code = op.ProtocolA() ? 121 : 105;
    return RunOnEitherLink(op, false,
                           [&](CMtkLoggerLink& link)
                           {
                               int rc;
                               Report(progress, progress.low, GPS_ST_CLEAR_LOG);
                               if (!link.HasPort())
                                   rc = GPS_ERR_CONNECT;
                               else
                                   rc = link.Exchange(code, 10000, 0, 400, -1, -1, "PMTK127") ? 0 : GPS_ERR_WRITE;
                               link.EndAwait();
                               progress.low = progress.high;
                               Report(progress, progress.high, GPS_ST_CLEAR_LOG);
                               return rc;
                           });
}

// Downloads the raw log into memory, decodes it into points and turns those into tracks. The
// device is released before decoding, so the port is not held while the data is processed. An
// empty log gives GPS_NO_DATA, and lines is then not touched.
int CGPSCtrl::ReadLog2KIVPro(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines, int gapSeconds)
{
    Operation op(*this, GPS_ST_READ_LOG);
    CMemFile image(1024);
    int r = op.Begin(-1);
    if (r)
        return r;
    op.Range(10, 90);
    utStringA_C deviceName;
    GPSDeviceInfo_S info;
    // Family 5 model 13 has a log layout of its own, so it bypasses the protocol choice and is
    // later decoded by ParseBlockLog. Its path leaves deviceName empty.
    bool blockLog = op.session->GetFamily() == 5 && op.session->GetModelId() == 13;
    if (blockLog)
    {
        CLogDataReadLink link;
        link.family = 5;
        link.portNumber = op.session->GetPortNumber();
        link.baseBaud = op.session->GetBaudRate();
        link.Open(op.session->DetachPort(), 13);
        r = link.ReadLog(image, progress);
        if (link.port)
            link.Close(); // the destructor closes the trace file either way
    }
    else
    {
        r = RunOnEitherLink(op, false, [&](auto& link) { return link.DownloadLog(image, info, progress, deviceName); });
    }
    delete op.session;
    // Cleared so that the Operation destructor does not delete the session a second time.
    op.session = nullptr;
    if (r != 0)
        return r;

    op.Range(90, 100);
    CGPSLogPointArray points(false);
    // The download leaves the file position behind the written data; decoding has to start at the
    // first byte.
    image.SeekToBegin();
    if (blockLog)
    {
        if (ParseBlockLog(image, points) <= 0)
            return GPS_NO_DATA;
    }
    else
    {
        CMtkLogDecoder decoder(&image, -1);
        decoder.Decode(points);
    }
    if (points.GetCount() == 0)
        return GPS_NO_DATA;
    return LogToTracks(project, lineType, points, deviceName, lines, gapSeconds, -1);
}

// ---- EPO update ----

namespace
{

// Held in a function static, so it is constructed on first use. SetGPSEpoSource changes it for all
// controllers, and it takes effect at the next UpdateEPO.
GPSEpoSource_S& EpoSource()
{
    static GPSEpoSource_S source;
    return source;
}

// The file comes over WinINet rather than URLDownloadToFileW, which reports
// success when the server closes early: a transfer cut at a record boundary
// would otherwise upload a shortened file. Anything but a 200 answer whose
// body is as long as announced leaves no file.
bool FetchHttp(HINTERNET session, const wchar_t* url, const wchar_t* path)
{
    if (!session || !url || !*url)
        return false;
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    HINTERNET req = InternetOpenUrlW(session, url, nullptr, 0, flags, 0);
    if (!req)
        return false;
    DWORD status = 0, announced = 0, size = sizeof status;
    bool ok =
        HttpQueryInfoW(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) && status == 200;
    // The previous query used size as an output as well, so it is set again before the next one.
    size = sizeof announced;
    // A server may send no length, as with chunked transfers. The size test is then skipped and
    // the end of the data decides.
    bool hasLength =
        HttpQueryInfoW(req, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size, nullptr) != FALSE;
    FILE* f = ok ? _wfopen(path, L"wb") : nullptr;
    ok = f != nullptr;
    unsigned long long received = 0;
    char buf[8192];
    // n is added after each stored block, and the break at the end of the data skips that. A body
    // of 10000 bytes may arrive as 8192 and 1808, followed by a read of 0 that ends the loop.
    for (DWORD n = 0; ok; received += n)
    {
        ok = InternetReadFile(req, buf, sizeof buf, &n) != FALSE;
        if (!ok || n == 0)
            break;
        ok = fwrite(buf, 1, n, f) == n;
    }
    if (f)
        ok = fclose(f) == 0 && ok;
    ok = ok && (!hasLength || received == announced);
    InternetCloseHandle(req);
    if (!ok)
        DeleteFileW(path);
    return ok;
}

bool FetchFtp(HINTERNET session, const GPSEpoSource_S& s, const wchar_t* path)
{
    if (!session || !s.ftpHost.GetLength())
        return false;
    // Active mode: no INTERNET_FLAG_PASSIVE.
    HINTERNET ftp = InternetConnectW(session, s.ftpHost.GetText(), INTERNET_PORT(s.ftpPort), L"qab7352", L"fodrak",
                                     INTERNET_SERVICE_FTP, 0, 0);
    if (!ftp)
        return false;
    // TRUE makes the call fail if the file already exists, so path must be new; the fresh
    // temporary folder ensures that. Binary transfer keeps the bytes unchanged.
    bool ok = FtpGetFileW(ftp, L"MTK7d.EPO", path, TRUE, FILE_ATTRIBUTE_NORMAL, FTP_TRANSFER_TYPE_BINARY, 0) != FALSE;
    InternetCloseHandle(ftp);
    return ok;
}

} // namespace

void SetGPSEpoSource(const GPSEpoSource_S& source)
{
    GPSEpoSource_S& s = EpoSource();
    s.httpUrl = source.httpUrl;
    s.ftpHost = source.ftpHost;
    s.ftpPort = source.ftpPort;
}

// Fetches the file for the device's family and uploads it, working in a temporary folder that is
// removed again on success and failure alike. Without a folder nothing is contacted. range is
// handed to the upload to be filled.
int CGPSCtrl::UpdateEPO(DevTimeRange_S& range)
{
    progress.low = 100;
    utString_C folder = CreateTempFolder();
    if (!folder.GetLength())
        return GPS_ERR_EPO_FETCH;
    utString_C path = folder;
    path.Append(L"\\MTK7d.EPO");
    HINTERNET inet = InternetOpenW(L"Zentrova", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // The inner block ends the Operation, and with it the session and closing report, before the
    // clean-up below.
    int r = 0;
    {
        Operation op(*this, GPS_ST_CLEAR_LOG);
        // The device is connected and checked first, so nothing is downloaded for a missing or
        // unsupported one.
        r = op.Begin(3);
        if (r == 0 && !op.ProtocolA() && !op.ProtocolB())
            r = GPS_UNSUPPORTED;
        if (r == 0)
        {
            int fam = op.session->GetFamily();
            // The source depends on the family: 3 uses FTP, 5 uses HTTP, and any other ends as
            // GPS_ERR_EPO_FETCH.
            bool fetched = fam == 3   ? FetchFtp(inet, EpoSource(), path.GetText())
                           : fam == 5 ? FetchHttp(inet, EpoSource().httpUrl.GetText(), path.GetText())
                                      : false;
            FILE* f = fetched ? _wfopen(path.GetText(), L"rb") : nullptr;
            if (!f)
            {
                r = GPS_ERR_EPO_FETCH;
            }
            else
            {
                // Opened only after the fetch, so a failed download leaves low at 100 and sends no
                // closing report.
                op.Range(40, 100);
                CEpoUploadLink link;
                link.Init(fam, op.session->GetPortNumber(), op.session->GetBaudRate());
                link.Open(op.session->DetachPort(), op.session->GetModelId());
                r = link.Upload(f, range, progress);
                // Must be closed before the clean-up, since Windows refuses to delete a file that
                // is still open this way.
                fclose(f);
                if (link.port)
                    link.Close();
            }
        }
    }
    // The file goes first because RemoveDirectoryW removes only an empty folder. After a failed
    // fetch there may be no file, and the call then simply fails.
    DeleteFileW(path.GetText());
    RemoveDirectoryW(folder.GetText());
    if (inet)
        InternetCloseHandle(inet);
    return r;
}
