/*
 * Talks to a GPS logger over a serial port, turns its log image into places and tracks in a
 * project, and keeps a two-field settings file. The driver makes a session for one operation
 * through FindLogger and deletes it afterwards. Within a session the calling thread sends a
 * command in Exchange and polls commandState, while a reader thread assembles the reply and sets
 * that state back to 0. Open has to succeed before Download, because it obtains the memory use
 * that Download works from. ReadLog closes the port before ParseLog goes through the downloaded
 * image.
 */
#include "XmLogger.h"

#include <afx.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "DevClock.h"
#include "GPSCtrl.h"
#include "SerialDiscovery.h"
#include "SerialPort.h"
#include "icSys/sys.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

const int64_t kUnitsPerSecond = 10000000; // utTime_C counts 100 ns

// Building the integer by shifts makes the result independent of the host's byte order, and memcpy
// moves the bits into a float without aliasing or alignment trouble.
float FloatLE(const unsigned char* p)
{
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    memcpy(&f, &v, 4);
    return f;
}

// The callback's result is ignored here, so a cancel request goes unnoticed at these calls.
// Download and ParseLog test the result themselves where they can stop.
void Report(GPSProgress_S& p, int percent, int status)
{
    if (p.callback)
        p.callback(percent, p.userData, status);
}

} // namespace

bool XmDecodeRecord(const unsigned char r[XM_RECORD_SIZE], XmRecord_S& out)
{
    if (r[0] == 0xFF)
        return false;
    // The first four bytes are big-endian, unlike the floats. From the top they hold year since
    // 2006 (6 bits), month (4), day (5), hour (5), minute (6) and second (6). For example 11 62 DB
    // 5E gives 2010-05-17 13:45:30.
    uint32_t packed = uint32_t(r[0]) << 24 | uint32_t(r[1]) << 16 | uint32_t(r[2]) << 8 | r[3];
    out.year = 2006 + int(packed >> 26);
    out.month = int((packed >> 22) & 0xF);
    out.day = int((packed >> 17) & 0x1F);
    out.hour = int((packed >> 12) & 0x1F);
    out.minute = int((packed >> 6) & 0x3F);
    out.second = int(packed & 0x3F);
    out.lon = FloatLE(r + 4);
    out.lat = FloatLE(r + 8);
    // Byte 13 is shared: bit 7 is the lowest speed bit, bit 6 the altitude sign, and the low six
    // bits the top of a 14-bit altitude magnitude. Bytes 1E 81 2C give speed 61 and altitude 300;
    // with C1 in the middle the altitude is -300.
    out.speed = (int(r[12]) << 1) | (r[13] >> 7);
    int magnitude = (int(r[13] & 0x3F) << 8) | r[14];
    out.altitude = (r[13] & 0x40) ? -magnitude : magnitude;
    return true;
}

bool XmRecordTime(const XmRecord_S& r, int64_t& t)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Hour, minute and second need only an upper limit, as the decoder's masks cannot produce
    // negative values. An all-zero record fails here because its month is 0.
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > kDays[r.month - 1] || r.hour > 23 || r.minute > 59 ||
        r.second > 59)
        return false;
    t = DevDaysFromCivil(r.year, r.month, r.day) * 86400 + r.hour * 3600 + r.minute * 60 + r.second;
    return true;
}

// ---- session ----

CXmLoggerSession::CXmLoggerSession(int fam, int portNo, int rate, bool trace)
    : family(fam), portNumber(portNo), baud(rate), port(nullptr), lineState(0), inCount(0), inPos(0), assemblyPos(0),
      commandState(0), lastQueuedSend(0), stop(false), traceFile(nullptr)
{
    memset(sendBuffer, 0, sizeof sendBuffer);
    // If the file cannot be opened, traceFile stays null and the session runs without a trace.
    if (trace)
        traceFile = _wfopen(L"C:\\Temp\\Kestrin_COM_LOG.txt", L"wb");
}

CXmLoggerSession::~CXmLoggerSession()
{
    // The reader thread writes to the trace file, so it must have ended before that file is
    // closed.
    Close();
    sendQueue.clear();
    if (traceFile)
        fclose(traceFile);
}

void CXmLoggerSession::Close()
{
    // The reader uses port without a lock, so it is stopped and joined before the port is closed.
    // The flag is cleared afterwards, since WritePort may also have set it.
    stop = true;
    m_thread.Join();
    stop = false;
    DevClosePort(port);
}

int CXmLoggerSession::Open(GPSProgress_S&)
{
    if (port)
        Close();
    port = new CSerialPort;
    port->Open(portNumber, DWORD(baud), CSerialPort::NoParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl,
               FALSE);
    if (!port->IsOpen())
    {
        delete port;
        port = nullptr;
        return GPS_ERR_CONNECT;
    }
    // All state shared with the reader is reset before the thread starts; after that, both threads
    // work on it.
    info.Reset();
    commandState = 0;
    lineState = 0;
    inCount = inPos = assemblyPos = 0;
    sendQueue.clear();
    replyLines.clear();
    blockBuffer.clear();
    stop = false;
    m_thread.Start(XmReaderThread, this);
    DevSleep(int(DevScaled(500)));
    // The memory query also serves as the detection test: a port that opens but gives no proper
    // answer yields GPS_NO_DEVICE, while one that does not open yields GPS_ERR_CONNECT. On success
    // info holds the used size.
    if (QueryMemory())
        return 0;
    Close();
    return GPS_NO_DEVICE;
}

DWORD WINAPI CXmLoggerSession::XmReaderThread(void* arg)
{
    CXmLoggerSession* s = static_cast<CXmLoggerSession*>(arg);
    // A failed write also sets stop, so the loop can end before Close is called.
    while (!s->stop)
    {
        s->ReadReplies();
        DevSleep(5);
    }
    return 0;
}

bool CXmLoggerSession::WritePort(const void* bytes, int count)
{
    try
    {
        if (!port)
            return false;
        port->Write(bytes, DWORD(count));
        return true;
    }
    catch (CException* e)
    {
        // MFC exceptions caught by pointer have to be released with Delete. Setting stop ends the
        // reader, so the session receives nothing more until it is opened again.
        e->Delete();
        sendQueue.clear();
        stop = true;
        return false;
    }
}

bool CXmLoggerSession::SendCommand(const unsigned char* bytes, int count, bool raw)
{
    memset(sendBuffer, 0, sizeof sendBuffer);
    int n = 0;
    if (!raw)
        sendBuffer[n++] = '$';
    // Three bytes are kept free for '$', CR and LF, so at most 509 command bytes go out and a
    // longer command is cut. The command '3' is sent as the four bytes "$3", CR, LF; a raw command
    // gets no framing.
    if (count > int(sizeof sendBuffer) - 3)
        count = int(sizeof sendBuffer) - 3;
    memcpy(sendBuffer + n, bytes, size_t(count));
    n += count;
    if (!raw)
    {
        sendBuffer[n++] = '\r';
        sendBuffer[n++] = '\n';
    }
    return WritePort(sendBuffer, n);
}

// Sends at most one queued command per call and leaves the queue alone until the 80 ms interval
// since the last one has passed. Entries go out exactly as queued, so they must already carry any
// framing they need.
void CXmLoggerSession::PumpSendQueue()
{
    if (sendQueue.empty() || !DevExpired(lastQueuedSend, 80))
        return;
    std::vector<unsigned char> cmd = sendQueue.front();
    sendQueue.pop_front();
    if (traceFile)
    {
        fputs("OUT->", traceFile);
        fwrite(cmd.data(), 1, cmd.size(), traceFile);
    }
    WritePort(cmd.data(), int(cmd.size()));
    lastQueuedSend = DevNowMs();
}

// Stores the finished line, then moves to the next stage of the reply. State 1 expects one line,
// state 3 two lines (3, 1, 0), and state 4 a line followed by four binary bytes (4, 2, 0). The
// line is stored before the state changes because Exchange reads replyLines as soon as it sees 0.
void CXmLoggerSession::CompleteLine()
{
    replyLines.push_back(std::vector<unsigned char>(assembly, assembly + assemblyPos));
    assemblyPos = 0;
    lineState = 3;
    int st = commandState;
    if (st == 1)
        commandState = 0;
    else if (st == 3)
        commandState = 1;
    else if (st == 4)
        commandState = 2;
}

// Runs on the reader thread. It works through bytes left in input, then refills it once and
// handles those too; partial lines and blocks stay in assembly for the next call.
bool CXmLoggerSession::ReadReplies()
{
    if (!port)
        return false;
    if (lineState == 3)
        lineState = 0;
    // Only one refill is made per call, so the thread gets back to its stop test even when bytes
    // keep arriving.
    bool refilled = false;
    for (;;)
    {
        while (inPos < inCount)
        {
            unsigned char b = input[inPos++];
            // The state is read again for each byte because one read can span two stages, such as
            // "$OK!" with its CR LF directly followed by the four size bytes.
            int st = commandState;
            if (st == 2)
            {
                assembly[assemblyPos++] = b;
                if (assemblyPos == 4)
                {
                    // The bytes are copied out before the state becomes 0, because the waiting
                    // thread uses blockBuffer from that moment.
                    blockBuffer.assign(assembly, assembly + 4);
                    assemblyPos = 0;
                    commandState = 0;
                }
            }
            else if (st == 5)
            {
                assembly[assemblyPos++] = b;
                // A reply starting with 0x04 is complete at 10 bytes; anything else is collected
                // up to a full 132-byte block. Download tells the two apart by their size.
                if ((assemblyPos == 10 && assembly[0] == 0x04) || assemblyPos == XM_BLOCK_SIZE)
                {
                    blockBuffer.assign(assembly, assembly + assemblyPos);
                    assemblyPos = 0;
                    commandState = 0;
                }
            }
            else if (st == 1 || st == 3 || st == 4)
            {
                // Bytes before a '$' are skipped. State 3 counts as idle too, so a second line can
                // follow the first within the same read.
                if (lineState == 0 || lineState == 3)
                {
                    if (b == '$')
                    {
                        lineState = 1;
                        assemblyPos = 0;
                    }
                }
                else if (lineState == 1)
                {
                    if (b == '\r')
                        lineState = 2;
                    else
                        assembly[assemblyPos++] = b;
                }
                else if (lineState == 2)
                {
                    if (b == '\n')
                    {
                        CompleteLine();
                    }
                    else if (assemblyPos > 10)
                    {
                        lineState = 0;
                        assemblyPos = 0;
                    }
                    else
                    {
                        assembly[assemblyPos++] = '\r';
                        if (assemblyPos < XM_IO_BUFFER)
                            assembly[assemblyPos++] = b;
                        lineState = 1;
                    }
                }
                // An overlong line is dropped at 4351 bytes, so the next byte stored still fits in
                // the 4352-byte array.
                if (assemblyPos >= XM_IO_BUFFER - 1)
                {
                    lineState = 0;
                    assemblyPos = 0;
                }
            }
            // Bytes outside a command are dropped.
        }
        inPos = inCount = 0;
        if (refilled)
            return false;
        refilled = true;
        inCount = port->ReadWaiting(input, XM_IO_BUFFER, 10);
        if (traceFile && inCount > 0)
            fwrite(input, 1, size_t(inCount), traceFile);
        if (inCount <= 0)
            return false;
    }
}

bool CXmLoggerSession::Exchange(const unsigned char* bytes, int count, bool raw, int state, int limitMs, int pollMs)
{
    // Old results are cleared before the state is set, and the state is set before the command is
    // sent. With state 0 the reader drops incoming bytes, so a quick reply would be lost if the
    // command went first.
    replyLines.clear();
    blockBuffer.clear();
    assemblyPos = 0;
    lineState = 0;
    commandState = state;
    if (!SendCommand(bytes, count, raw))
    {
        commandState = 0;
        return false; // a serial error is a failed exchange
    }
    int64_t t0 = DevNowMs();
    while (commandState != 0 && !DevExpired(t0, limitMs))
        DevSleep(pollMs);
    // After a timeout, state 0 makes the reader drop bytes that arrive late instead of adding them
    // to a later reply.
    if (commandState != 0)
    {
        commandState = 0;
        return false;
    }
    return true;
}

// The line has no terminating zero, so its length is checked before the compare. Text after the
// prefix is ignored.
static bool LineStarts(const std::vector<unsigned char>& line, const char* text)
{
    size_t n = strlen(text);
    return line.size() >= n && memcmp(line.data(), text, n) == 0;
}

// Makes two attempts. State 4 collects an "OK!" line and then four bytes, the used size in
// big-endian order.
bool CXmLoggerSession::QueryMemory()
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const unsigned char cmd = '3';
        if (!Exchange(&cmd, 1, false, 4, 1000, 50))
            continue;
        if (replyLines.size() != 1 || !LineStarts(replyLines.front(), "OK!") || blockBuffer.size() != 4)
            continue;
        uint32_t size = uint32_t(blockBuffer[0]) << 24 | uint32_t(blockBuffer[1]) << 16 |
                        uint32_t(blockBuffer[2]) << 8 | blockBuffer[3];
        info.memUsedBytes = int(size);
        // For example 00 20 00 00 is 2097152 bytes, which is 50 percent of the 4194304-byte flash.
        // The product is taken in 64 bits so that a large reported size cannot overflow it.
        info.memUsedPercent = int(int64_t(size) * 100 / XM_FLASH_SIZE);
        return true;
    }
    return false;
}

// After the start command is answered with "OK!", NAK requests the first block and each ACK the
// next, until a reply shorter than a block ends the transfer. The used size serves only to skip an
// empty log and to work out progress; it does not limit the number of blocks.
int CXmLoggerSession::Download(CFile& image, GPSProgress_S& progress)
{
    int low0 = progress.low;
    Report(progress, progress.low, GPS_ST_READ_LOG);
    int total = info.memUsedBytes;
    int result = 0;
    if (total > 0)
    {
        int blocks = total / XM_BLOCK_DATA;
        // A used size below one block gives no per-block step.
        int step = blocks ? (progress.high - progress.low) / blocks : 0;
        const unsigned char start = family == 5 ? '9' : '1';
        if (!Exchange(&start, 1, false, 1, 1000, 5) || replyLines.size() != 1 || !LineStarts(replyLines.front(), "OK!"))
            return GPS_ERR_WRITE;
        const unsigned char nak = 0x15, ack = 0x06;
        bool first = true;
        int bytes = 0, acked = 0;
        for (;;)
        {
            // The ACK goes out only on the next pass, after the block has been written to the
            // image. If that write fails, the loop ends without acknowledging the block.
            if (!Exchange(first ? &nak : &ack, 1, true, 5, 1000, 5))
            {
                result = GPS_ERR_WRITE;
                break;
            }
            if (blockBuffer.size() != XM_BLOCK_SIZE)
                break; // the end reply
            try
            {
                // The 128 data bytes start after a three-byte lead; the one byte behind them is
                // not stored either.
                image.Write(blockBuffer.data() + 3, XM_BLOCK_DATA);
            }
            catch (CException* e)
            {
                e->Delete();
                result = GPS_ERR_WRITE;
                break;
            }
            if (!first)
            {
                bytes += XM_BLOCK_DATA;
                progress.low += step;
                // The callback runs for counted blocks 1, 102, 203 and so on, which keeps its cost
                // low. These calls are also where the user can cancel the transfer.
                if (acked++ % 101 == 0 && progress.callback)
                {
                    // In a range of 10 to 90, half of the total gives 50. Whole blocks can add up
                    // to more than total, hence the limit below.
                    int pct = int(int64_t(bytes) * (progress.high - low0) / total) + low0;
                    if (pct > progress.high)
                        pct = progress.high;
                    if (!progress.callback(pct, progress.userData, GPS_ST_LOG_BYTES, bytes, total))
                    {
                        result = GPS_CANCELLED;
                        break;
                    }
                }
            }
            first = false;
        }
        // Sent however the loop ended: end reply, error or cancel. The pause gives the bytes time
        // to go out before the caller closes the port.
        const unsigned char end[2] = {0x15, 0x06};
        SendCommand(end, 2, true);
        DevSleep(50);
    }
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_READ_LOG);
    return result;
}

int CXmLoggerSession::Erase(GPSProgress_S& progress)
{
    Report(progress, progress.low, GPS_ST_CLEAR_LOG);
    const unsigned char cmd = '2';
    // State 3 waits for two lines, and the 5000 ms cover both of them. The size test comes first,
    // so front and back are only used on a list that has entries.
    bool ok = Exchange(&cmd, 1, false, 3, 5000, 50) && replyLines.size() == 2 &&
              LineStarts(replyLines.front(), "OK!") && LineStarts(replyLines.back(), "FINISH");
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CLEAR_LOG);
    return ok ? 0 : GPS_ERR_WRITE;
}

// Sends nothing: the values are those stored by the memory query in Open.
int CXmLoggerSession::GetDeviceInfo(GPSDeviceInfo_S& out, GPSProgress_S&)
{
    out.memUsedBytes = info.memUsedBytes;
    out.memUsedPercent = info.memUsedPercent;
    out.comPort = portNumber;
    return 0;
}

// ---- driver ----

CXmLoggerDriver::CXmLoggerDriver()
    : family(0), autoScan(0), progress{0, 100, nullptr, 0}, comPort(0), baudRate(115200), session(nullptr)
{
}

CXmLoggerDriver::~CXmLoggerDriver()
{
    CloseSession();
}

void CXmLoggerDriver::CloseSession()
{
    // The session's destructor stops its reader and closes the port, so deleting it is enough. A
    // null session is fine.
    delete session;
    session = nullptr;
}

void CXmLoggerDriver::Init(int fam, unsigned char scan, int port, GPSProgressFn callback, INT_PTR userData)
{
    CloseSession();
    family = fam;
    autoScan = scan;
    comPort = port;
    baudRate = 115200;
    progress.Set(callback, userData, 0, 100);
}

void CXmLoggerDriver::SetPort(unsigned char scan, int port)
{
    autoScan = scan;
    comPort = port;
}

// Returns an open session, which the caller must end with CloseSession, or null with the reason in
// result. Any earlier session is closed first, so the port is free to be opened again.
CXmLoggerSession* CXmLoggerDriver::FindLogger(int& result)
{
    CloseSession();
    result = 0;
    if (progress.callback)
        progress.callback(1, progress.userData, GPS_ST_SCAN_PORT, comPort);
    if (autoScan)
    {
        result = ScanForLogger(
            {"CP210x USB to UART Bridge"}, progress,
            [&](int port)
            {
                // The scan calls this for a candidate port. A session that fails to open is
                // deleted at once, so only a working one stays in the member.
                session = new CXmLoggerSession(family, port, baudRate, false);
                int r = session->Open(progress);
                if (r != 0)
                    CloseSession();
                return r;
            },
            comPort);
    }
    else if (comPort < 1 || comPort > 254)
    {
        result = GPS_ERR_CONNECT;
    }
    else
    {
        if (progress.callback)
            progress.callback(5, progress.userData, GPS_ST_SCAN_PORT, comPort);
        session = new CXmLoggerSession(family, comPort, baudRate, false);
        // With a fixed port, both failures of Open, no port and no logger, are reported as
        // GPS_ERR_CONNECT.
        if (session->Open(progress) != 0)
        {
            CloseSession();
            result = GPS_ERR_CONNECT;
        }
    }
    if (progress.callback)
        progress.callback(10, progress.userData, GPS_ST_SCAN_PORT, comPort);
    return session;
}

bool CXmLoggerDriver::GetPort(int& port, int& baud, bool searchAgain)
{
    bool ok = true;
    if (searchAgain)
    {
        int r = 0;
        ok = FindLogger(r) != nullptr;
        // The search only tests for a logger; the port is not kept open.
        CloseSession();
    }
    port = comPort;
    baud = baudRate;
    return ok;
}

int CXmLoggerDriver::ReadDeviceInfo(GPSDeviceInfo_S& info)
{
    int r = 0;
    if (!FindLogger(r))
        return r;
    r = session->GetDeviceInfo(info, progress);
    CloseSession();
    return r;
}

int CXmLoggerDriver::ClearLog()
{
    int r = 0;
    if (!FindLogger(r))
        return r;
    progress.SetRange(10, 100);
    r = session->Erase(progress);
    CloseSession();
    return r;
}

// Downloads into memory in the range 10 to 90 and parses in the range 90 to 100. If no logger is
// found, info is left untouched; once one is found, info is filled even when the download fails.
int CXmLoggerDriver::ReadLog(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines, int gap,
                             GPSDeviceInfo_S* info, int)
{
    progress.Reset();
    CMemFile file(1024);
    int r = 0;
    if (!FindLogger(r))
        return r;
    progress.low = 10;
    progress.high = 90;
    GPSDeviceInfo_S local;
    // The values are copied because CloseSession deletes the session that holds them.
    local.CopyFrom(session->info);
    r = session->Download(file, progress);
    if (info)
        info->CopyFrom(local);
    CloseSession();
    if (r == 0)
    {
        progress.low = 90;
        progress.high = 100;
        file.SeekToBegin();
        r = ParseLog(project, lineType, file, lines, gap);
    }
    if (progress.low != 100 && progress.callback)
        progress.callback(100, progress.userData, GPS_ST_READ_LOG);
    return r;
}

// The image has three parts: the first 4096 bytes are skipped, records from there to 8191 become
// places, and records from 8192 on become track points. An image shorter than 8192 bytes counts as
// having no data.
int CXmLoggerDriver::ParseLog(kivProject_C* project, kivType_C* lineType, CFile& file, utList_C<kivLine_C>& lines,
                              int gap)
{
    utList_C<kivLine_C> existing;
    int lineCount = project ? project->GetLineList(existing, nullptr, true) : 0;
    existing.RemoveAll();
    ULONGLONG length = file.GetLength();
    if (length <= XM_TRACK_START - 1)
        return GPS_NO_DATA;
    unsigned char header[XM_HEADER_SIZE];
    if (file.Read(header, XM_HEADER_SIZE) != XM_HEADER_SIZE)
        return GPS_NO_DATA;
    int64_t records = int64_t(length - XM_TRACK_START) / XM_RECORD_SIZE;
    int low0 = progress.low;
    int64_t done = 0;
    ULONGLONG offset = XM_HEADER_SIZE;
    kivLine_C* line = nullptr;
    int64_t prevCount = -1;
    float prevLat = 0, prevLon = 0;
    bool any = false;
    int result = 0;
    unsigned char rec[XM_RECORD_SIZE];
    for (;;)
    {
        // Clearing the buffer keeps bytes of the previous record out of a short last read.
        memset(rec, 0, sizeof rec);
        UINT got = file.Read(rec, XM_RECORD_SIZE);
        if (got == 0)
            break;
        // The record's own start offset is kept, since it decides between place and track point.
        // It advances for skipped records as well.
        ULONGLONG at = offset;
        offset += got;
        XmRecord_S r;
        if (!XmDecodeRecord(rec, r))
            continue;
        int64_t secs = 0;
        // A record with an impossible date is passed over.
        if (!XmRecordTime(r, secs))
            continue;
        any = true;
        utTime_C t;
        t.SetUnixTime(secs, 0);
        kivGeoPoint_C geo(r.lon, r.lat, r.altitude);
        if (at < XM_TRACK_START)
        {
            wchar_t name[128];
            swprintf(name, 128, L"Lat:%f, Lon:%f, Ele:%f", double(r.lat), double(r.lon), double(r.altitude));
            AddLogPOI(project, name, nullptr, geo, &t);
            continue;
        }
        if (records > 0 && progress.high > low0)
        {
            // With a range of 90 to 100 and 65536 record slots, 32768 points give 95. The value is
            // held one below the top, so ReadLog still makes the final call with 100.
            int pct = low0 + int(++done * (progress.high - low0) / records);
            progress.low = pct > progress.high - 1 ? progress.high - 1 : pct;
        }
        int64_t count = int64_t(t.GetCount());
        bool start = !line;
        // A record that is not later than the one before never starts a track; it joins the
        // current one.
        if (!start && count > prevCount)
        {
            int64_t diff = count - prevCount;
            if (gap >= 1)
            {
                // 600000000 units of 100 ns are one minute, so a gap of 5 starts a new track after
                // a pause of more than 5 minutes.
                start = diff > int64_t(gap) * 600000000LL;
            }
            else
            {
                // Without a given gap, a new track starts after more than 5 hours, or after more
                // than 20 minutes if kivGeoDistance also gives at least 1.0 between the two
                // points.
                start = diff > 18000 * kUnitsPerSecond ||
                        (diff > 1200 * kUnitsPerSecond && kivGeoDistance(prevLon, prevLat, r.lon, r.lat) >= 1.0);
            }
        }
        if (start)
        {
            // The previous track has all its points by now. The last track gets the same call
            // after the loop.
            if (line)
                kivLine_C::ComputeWPLevels(line, 0);
            wchar_t name[64];
            swprintf(name, 64, L"Track%d/%02d/%02d_%02d:%02d", r.year, r.month, r.day, r.hour, r.minute);
            line = AddLogTrack(project, lineType, name, t, lineCount);
            if (!line)
            {
                result = GPS_ERR_PROJECT;
                break;
            }
            // The track joins the list before the callback can cancel, so it is among the lines
            // handed to RemoveLogLines.
            lines.AddTail(line);
            if (progress.callback && !progress.callback(progress.low, progress.userData, GPS_ST_CREATE_LINE, lineCount))
            {
                result = GPS_CANCELLED;
                break;
            }
        }
        AddLogTrackPoint(project, line, geo, t, r.speed, 0, 0, 0, 0, 0, 0, 0, 0);
        prevCount = count;
        prevLat = r.lat;
        prevLon = r.lon;
    }
    if (result == GPS_ERR_PROJECT || result == GPS_CANCELLED)
    {
        RemoveLogLines(lines);
        return result;
    }
    // Places count as data too, so a log with places but no track points returns 0 and adds no
    // lines.
    if (!any)
        return GPS_NO_DATA;
    if (line)
        kivLine_C::ComputeWPLevels(line, 0);
    return 0;
}

// ---- settings file ----

namespace
{

// Writing and reading both depend on these bytes; after a change, existing settings files would no
// longer give back their texts.
const unsigned char kSettingsKey[XM_SETTINGS_FIELD] = {0x5A, 0x3C, 0x96, 0x1F, 0xE2, 0x47, 0xB8, 0x0D, 0x73, 0xC9, 0x2E,
                                                       0x81, 0x64, 0xDB, 0x15, 0xA7, 0x39, 0xF0, 0x4B, 0x8E, 0x22, 0xD5,
                                                       0x6C, 0x93, 0x07, 0xBE, 0x58, 0xE1, 0x7A, 0x2D, 0xC4, 0x96};

bool PutField(unsigned char* field, const char* text)
{
    // A null text is stored as an empty field. 31 characters fit, 32 do not.
    size_t n = text ? strlen(text) : 0;
    if (n >= XM_SETTINGS_FIELD)
        return false; // the field keeps its terminating zero
    memset(field, 0, XM_SETTINGS_FIELD);
    if (n)
        memcpy(field, text, n);
    return true;
}

std::string GetField(const unsigned char* field)
{
    size_t n = 0;
    while (n < XM_SETTINGS_FIELD && field[n])
        ++n;
    return std::string((const char*)field, n);
}

} // namespace

// XOR with the same value twice restores the byte. The value depends on the position, so bytes
// must point to the start of the record: byte 33 uses key entry 1 and field number 1.
void XmScrambleSettings(unsigned char* bytes, size_t count)
{
    // The field number enters too, so equal texts in the two fields differ.
    for (size_t i = 0; i < count; ++i)
        bytes[i] ^= kSettingsKey[i % XM_SETTINGS_FIELD] ^ (unsigned char)(i / XM_SETTINGS_FIELD);
}

bool XmWriteSettingsFile(const wchar_t* path, const char* first, const char* second)
{
    if (!path || !*path)
        return false;
    unsigned char data[XM_SETTINGS_SIZE];
    // Both texts are checked before a file is touched.
    if (!PutField(data, first) || !PutField(data + XM_SETTINGS_FIELD, second))
        return false;
    XmScrambleSettings(data, sizeof data);
    // Written beside the file and then moved over it, so a failed write keeps the old one.
    std::wstring temp = std::wstring(path) + L".new";
    FILE* f = _wfopen(temp.c_str(), L"wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, sizeof data, f) == sizeof data;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered data may only reach the disk then, and the file must be closed before it is
    // moved.
    ok = fclose(f) == 0 && ok;
    if (ok)
        ok = MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok)
        DeleteFileW(temp.c_str());
    return ok;
}

bool XmReadSettingsFile(const wchar_t* path, std::string& first, std::string& second)
{
    if (!path || !*path)
        return false;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return false;
    // The extra byte reveals a file that is too long: it reads as 65 bytes and is refused, just
    // like a short one.
    unsigned char data[XM_SETTINGS_SIZE + 1];
    size_t got = fread(data, 1, sizeof data, f);
    fclose(f);
    if (got != XM_SETTINGS_SIZE)
        return false;
    XmScrambleSettings(data, XM_SETTINGS_SIZE);
    first = GetField(data);
    second = GetField(data + XM_SETTINGS_FIELD);
    return true;
}
