/*
 * Checks orbit files, cuts them into framed binary packets and uploads them over a serial port.
 * Upload switches the logger to binary mode, sends the file packet by packet and switches back.
 * SendPacket writes on the caller's thread and polls the acknowledged flag, which the reader
 * thread sets when TakeBytes completes a matching reply frame. Open starts that reader and Close
 * stops it, so packets can be acknowledged only between the two. The file helpers share the
 * position of the FILE, and EpoFileSize rewinds it.
 */
#include "EpoUpload.h"

#include <windows.h>
#include <afx.h>
#include <string.h>

#include "DevClock.h"
#include "NmeaParser.h"
#include "SerialPort.h"
#include "UniqueTempFolder.h"

namespace
{

// Low byte first: 722 is 0x02D2 and is written as D2 02.
void Put16(unsigned char* p, unsigned v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}

// Both ends of the range are included.
unsigned char Xor(const unsigned char* p, int from, int to)
{
    unsigned char x = 0;
    for (int i = from; i <= to; ++i)
        x ^= p[i];
    return x;
}

bool ReadAt(FILE* f, long offset, unsigned char* out, size_t n)
{
    return fseek(f, offset, SEEK_SET) == 0 && fread(out, 1, n, f) == n;
}

} // namespace

// Leaves the file at its start, which EpoCopyDays and Upload rely on. A null file or a failed seek
// gives 0, which EpoIsValidFile refuses.
long EpoFileSize(FILE* f)
{
    if (!f || fseek(f, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    return size < 0 ? 0 : size;
}

bool EpoIsValidFile(long size)
{
    // Whole 60-byte records only, but not necessarily whole days or whole packets.
    return size > 0 && size % EPO_RECORD_SIZE == 0 && size <= EPO_MAX_SIZE;
}
bool EpoIsValidFile(FILE* f)
{
    return EpoIsValidFile(EpoFileSize(f));
}
int EpoDayCount(long size)
{
    return int(size / EPO_DAY_SIZE);
}
int EpoDayCountRoundUp(long size)
{
    return int((size + EPO_DAY_SIZE - 1) / EPO_DAY_SIZE);
}
int EpoQuarterDayCount(long size)
{
    return int(size / EPO_QUARTER_DAY_SIZE);
}
int EpoPacketCount(long size)
{
    // Rounds up so that a partly filled last packet counts: 7680 bytes make 43 packets, the last
    // with 120 bytes of data.
    return int((size + EPO_PACKET_DATA - 1) / EPO_PACKET_DATA);
}
int EpoPacketCount(FILE* f)
{
    return EpoPacketCount(EpoFileSize(f));
}

// Layout: 2 fixed bytes, length, the number 722, sequence (2 bytes each), 180 data bytes, checksum
// and CR LF, 191 in all. The length field covers the whole packet.
void EpoBuildPacket(int sequence, const unsigned char records[EPO_PACKET_DATA], unsigned char packet[EPO_PACKET_SIZE])
{
    packet[0] = 0x04;
    packet[1] = 0x24;
    Put16(packet + 2, EPO_PACKET_SIZE);
    Put16(packet + 4, 722);
    Put16(packet + 6, unsigned(sequence) & 0xFFFF);
    memcpy(packet + 8, records, EPO_PACKET_DATA);
    // The checksum runs from the length field to the last data byte and leaves out the two leading
    // bytes.
    packet[188] = Xor(packet, 2, 187);
    packet[189] = 0x0D;
    packet[190] = 0x0A;
}

// Reads three records from the current position, so calls must follow the file in order. Only a
// missing first record fails.
bool EpoReadPacket(int sequence, FILE* f, unsigned char packet[EPO_PACKET_SIZE])
{
    unsigned char records[EPO_PACKET_DATA];
    memset(records, 0, sizeof records);
    if (fread(records, 1, EPO_RECORD_SIZE, f) != EPO_RECORD_SIZE)
        return false;
    for (int i = 1; i < 3; ++i)
    {
        unsigned char* r = records + i * EPO_RECORD_SIZE;
        // A partial read may have left bytes behind, so the whole record is zeroed.
        if (fread(r, 1, EPO_RECORD_SIZE, f) != EPO_RECORD_SIZE)
            memset(r, 0, EPO_RECORD_SIZE);
    }
    EpoBuildPacket(sequence, records, packet);
    return true;
}

// The first three bytes give whole hours, and bytes 10 and 11 add only the seconds within the
// hour. Hours 169 and v 1 give 608400 + 496 = 608896 seconds, which is week 1, time of week 4096.
void EpoRecordTime(const unsigned char* r, uint16_t& week, int32_t& tow)
{
    uint32_t hours = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16;
    uint32_t v = uint32_t(r[10]) | uint32_t(r[11]) << 8;
    // 64 bits are needed: a 24-bit hour count times 3600 exceeds 32 bits.
    int64_t seconds = int64_t(hours) * 3600 + (int64_t(v) * 4096) % 3600;
    week = uint16_t(seconds / 604800);
    tow = int32_t(seconds % 604800);
}

bool EpoFirstRecordTime(FILE* f, uint16_t& week, int32_t& tow)
{
    unsigned char r[EPO_RECORD_SIZE];
    if (!ReadAt(f, 0, r, sizeof r))
        return false;
    EpoRecordTime(r, week, tow);
    return true;
}

bool EpoLastRecordTime(FILE* f, uint16_t& week, int32_t& tow)
{
    long size = EpoFileSize(f);
    unsigned char r[EPO_RECORD_SIZE];
    if (size < EPO_RECORD_SIZE || !ReadAt(f, size - EPO_RECORD_SIZE, r, sizeof r))
        return false;
    EpoRecordTime(r, week, tow);
    return true;
}

// Cuts packet n out of a file image in memory, in any order. With 7680 bytes, packet 42 starts at
// 7560, takes the remaining 120 bytes and leaves the last record zero; packet 43 is refused.
bool EpoMakePacket(int n, const unsigned char* image, long size, unsigned char packet[EPO_PACKET_SIZE])
{
    if (n < 0 || n >= EpoPacketCount(size))
        return false;
    unsigned char records[EPO_PACKET_DATA];
    memset(records, 0, sizeof records);
    long at = long(n) * EPO_PACKET_DATA;
    long left = size - at;
    memcpy(records, image + at, size_t(left < EPO_PACKET_DATA ? left : EPO_PACKET_DATA));
    EpoBuildPacket(n, records, packet);
    return true;
}

void EpoMakeEndPacket(unsigned char packet[EPO_PACKET_SIZE])
{
    unsigned char records[EPO_PACKET_DATA];
    memset(records, 0, sizeof records);
    // Sequence 0xFFFF with zero data marks the end packet.
    EpoBuildPacket(0xFFFF, records, packet);
}

bool EpoCopyDays(FILE* source, std::vector<unsigned char>& target, int days)
{
    long n = long(days) * EPO_DAY_SIZE;
    // The size query also rewinds the source, so the days are taken from the start of the file. A
    // refused call leaves the target as it was.
    if (days < 0 || EpoFileSize(source) < n)
        return false;
    target.resize(size_t(n));
    return n == 0 || fread(target.data(), 1, size_t(n), source) == size_t(n);
}

bool EpoCopyDays(FILE* source, FILE* target, int days)
{
    std::vector<unsigned char> data;
    if (!EpoCopyDays(source, data, days))
        return false;
    return data.empty() || fwrite(data.data(), 1, data.size(), target) == data.size();
}

// The rate goes out as four bytes, low byte first: 115200 is 0x0001C200, sent as 00 C2 01 00. A
// rate outside the table, such as 921600, is sent as 0.
void EpoBuildLeaveBinary(int baud, unsigned char out[EPO_LEAVE_BINARY_SIZE])
{
    static const int kRates[] = {4800, 9600, 14400, 19200, 38400, 57600, 115200};
    uint32_t rate = 0;
    for (int r : kRates)
        if (r == baud)
            rate = uint32_t(baud);
    out[0] = 0x04;
    out[1] = 0x24;
    Put16(out + 2, EPO_LEAVE_BINARY_SIZE);
    Put16(out + 4, 253);
    out[6] = 0;
    out[7] = (unsigned char)(rate & 0xFF);
    out[8] = (unsigned char)((rate >> 8) & 0xFF);
    out[9] = (unsigned char)((rate >> 16) & 0xFF);
    out[10] = (unsigned char)((rate >> 24) & 0xFF);
    out[11] = Xor(out, 2, 10);
    out[12] = 0x0D;
    out[13] = 0x0A;
}

utString_C CreateTempFolder()
{
    return utString_C((LPCWSTR)CreateNumberedTempFolder(L"TMP"));
}

// ---- CEpoUploadLink ----

CEpoUploadLink::CEpoUploadLink()
    : family(0), portNumber(0), baud(0), port(nullptr), modelId(0), state(0), acknowledged(0), replyLength(0),
      stop(false), inCount(0), inPos(0), bodyCount(0)
{
    sentence[0] = 0;
}

// Close must set the stop flag first: the thread member's own destructor only joins and would wait
// for a reader that was never told to end.
CEpoUploadLink::~CEpoUploadLink()
{
    if (port)
        Close();
}

void CEpoUploadLink::ResetExchange()
{
    state = 0;
    acknowledged = 0;
    reply.clear();
    replyLength = 0;
    stop = false;
    inCount = inPos = bodyCount = 0;
}

// Call this only while no link is open: the port pointer is dropped without stopping the reader or
// closing the port.
void CEpoUploadLink::Init(int fam, int portNo, int rate)
{
    family = fam;
    portNumber = portNo;
    baud = rate;
    port = nullptr;
    modelId = 0;
    ResetExchange();
}

int CEpoUploadLink::Open(CSerialPort* p, int id)
{
    if (!p || !p->IsOpen())
        return 1;
    // The old reader must end before port is replaced and the exchange state reset, because it
    // uses both.
    if (port)
        Close();
    port = p;
    modelId = id;
    ResetExchange();
    m_thread.Start(EpoReaderThread, this);
    return 0;
}

void CEpoUploadLink::Close()
{
    stop = true;
    // The reader still reads from the port, so it has to end before the port is closed.
    m_thread.Join();
    stop = false;
    DevClosePort(port);
}

DWORD WINAPI CEpoUploadLink::EpoReaderThread(void* arg)
{
    CEpoUploadLink* link = static_cast<CEpoUploadLink*>(arg);
    while (!link->stop)
    {
        // Keeps going while frames complete and pauses once a pass ends without one, so a reply
        // may be noticed about 50 ms late.
        while (!link->stop && link->ReadReplies())
        {
        }
        DevSleep(50);
    }
    return 0;
}

// The result points into the link's own buffer and is overwritten by the next call.
const char* CEpoUploadLink::FrameSentence(const char* text)
{
    DevFrameSentence(sentence, text);
    return sentence;
}

void CEpoUploadLink::SendText(const char* text)
{
    if (!port || !text)
        return;
    try
    {
        port->Write(text, DWORD(strlen(text)));
    }
    catch (CException* e)
    {
        // MFC throws exceptions by pointer, so the handler must delete them. The failed write is
        // not reported to the caller.
        e->Delete();
    }
}

void CEpoUploadLink::EnterBinaryMode(int rate)
{
    char body[64];
    snprintf(body, sizeof body, "PMTK253,1,%d", rate);
    SendText(FrameSentence(body));
    replyLength = 0;
    DevSleep(int(DevScaled(200)));
}

// Returns 1 only when the write throws; without a port nothing is sent and the result is 0. The
// pause is kept in each case.
int CEpoUploadLink::LeaveBinaryMode(int rate)
{
    unsigned char cmd[EPO_LEAVE_BINARY_SIZE];
    EpoBuildLeaveBinary(rate, cmd);
    int r = 0;
    try
    {
        if (port)
            port->Write(cmd, sizeof cmd);
    }
    catch (CException* e)
    {
        e->Delete();
        r = 1;
    }
    DevSleep(int(DevScaled(500)));
    return r;
}

// Returns 0 once acknowledged, or 2 for no port, a failed write or a time-out; the packet is not
// sent again.
int CEpoUploadLink::SendPacket(const unsigned char packet[EPO_PACKET_SIZE])
{
    // Cleared before the write, since a quick reply could otherwise be wiped out after the reader
    // had noted it.
    acknowledged = 0;
    try
    {
        if (!port)
            return 2;
        port->Write(packet, EPO_PACKET_SIZE);
    }
    catch (CException* e)
    {
        e->Delete();
        return 2;
    }
    int64_t t0 = DevNowMs();
    while (!acknowledged && !DevExpired(t0, 3000))
        DevSleep(5);
    return acknowledged ? 0 : 2;
}

// States 0, 1 and 3 look for 04, 4 expects 24, 5 and 6 take the length, 7 the body, and 7 and 8
// the closing CR LF. Stops right after a complete frame; used tells the caller where the remaining
// bytes begin.
bool CEpoUploadLink::TakeBytes(const unsigned char* bytes, int count, int& used)
{
    used = 0;
    while (used < count)
    {
        unsigned char b = bytes[used++];
        int st = state;
        switch (st)
        {
        case 0:
        case 1:
        case 3:
            state = b == 0x04 ? 4 : 1;
            break;
        case 4:
            if (b == 0x24)
            {
                state = 5;
                replyLength = 0;
            }
            else
            {
                state = 1;
            }
            break;
        case 5:
            replyLength = b;
            state = 6;
            break;
        case 6:
            replyLength |= int(b) << 8;
            state = 7;
            bodyCount = 0;
            break;
        case 7:
            // The length counts the whole frame, so taking off 6 leaves the body with its checksum
            // byte. In 04 24 09 00 02 00 0B 0D 0A the length 9 gives a body of 3 bytes, 02 00 0B.
            if (bodyCount < replyLength - 6)
                body[bodyCount++] = b;
            else
                state = b == 0x0D ? 8 : 1;
            break;
        case 8:
            if (b == 0x0A)
            {
                state = 3;
                reply.assign(body, body + bodyCount);
                // The first two body bytes hold the frame's number, low byte first; 2 releases
                // SendPacket from its wait.
                if (reply.size() >= 2 && (reply[0] | reply[1] << 8) == 2)
                    acknowledged = 1;
                return true;
            }
            state = 1;
            break;
        default:
            state = 1;
            break;
        }
        // A body that would not fit the buffer is dropped.
        if (bodyCount >= EPO_IO_BUFFER)
        {
            state = 1;
            bodyCount = 0;
        }
    }
    return false;
}

bool CEpoUploadLink::ReadReplies()
{
    // State 3 means the previous pass completed a frame, so its reply stays readable until this
    // call.
    if (state == 3)
    {
        reply.clear();
        state = 1;
    }
    bool refilled = false;
    for (;;)
    {
        if (inPos < inCount)
        {
            int used = 0;
            bool done = TakeBytes(input + inPos, inCount - inPos, used);
            inPos += used;
            if (done)
                return true;
            continue;
        }
        inPos = inCount = 0;
        // The port is read at most once per call, so a steady stream cannot hold the reader here
        // and keep it from seeing the stop flag.
        if (refilled || !port)
            return false;
        refilled = true;
        inCount = port->ReadWaiting(input, EPO_IO_BUFFER, 0);
        if (inCount <= 0)
            return false;
    }
}

int CEpoUploadLink::Upload(FILE* file, DevTimeRange_S& range, GPSProgress_S& progress)
{
    int low = progress.low, high = progress.high;
    if (progress.callback)
        progress.callback(low, progress.userData, GPS_ST_HOT_START);
    // For a link at 921600 the command names 115200 instead of the link's own rate.
    if (baud == 921600)
    {
        SendText(FrameSentence("PMTK253,1,115200"));
        replyLength = 0;
        DevSleep(int(DevScaled(200)));
    }
    else
    {
        EnterBinaryMode(baud);
    }
    int result = 0;
    if (!file || !EpoIsValidFile(file))
    {
        result = GPS_ERR_EPO_FETCH;
    }
    else
    {
        long size = EpoFileSize(file);
        uint16_t w1 = 0, w2 = 0;
        int32_t t1 = 0, t2 = 0;
        EpoFirstRecordTime(file, w1, t1);
        EpoLastRecordTime(file, w2, t2);
        // The range is set before anything is sent, so it also stands after a failed or cancelled
        // upload. A file shorter than 7680 bytes gives 0 days, which the range getters treat as
        // empty.
        range.Set(EpoDayCount(size), DevGpsWeekToUnix(w1, t1), DevGpsWeekToUnix(w2, t2));
        // This call also rewinds the file; the last-record read left it at the end, where the
        // first EpoReadPacket would fail.
        int packets = EpoPacketCount(file);
        for (int i = 0; i < packets && result == 0; ++i)
        {
            if (progress.callback)
            {
                // With low 0, high 100 and 43 packets the first step reports 2; the last would be
                // 100 and is held at 99, leaving high for the final report.
                int p = low + ((i + 1) * (high - low)) / packets;
                if (p > high - 1)
                    p = high - 1;
                progress.low = p;
                // A false answer cancels before the packet is sent; the answers to the opening and
                // closing reports are ignored.
                if (!progress.callback(p, progress.userData, GPS_ST_HOT_START))
                {
                    result = GPS_CANCELLED;
                    break;
                }
            }
            unsigned char packet[EPO_PACKET_SIZE];
            if (!EpoReadPacket(i, file, packet))
            {
                result = GPS_ERR_EPO_UPLOAD;
                break;
            }
            result = SendPacket(packet);
        }
    }
    // Runs after errors and cancellation too, because binary mode was requested before the file
    // was checked.
    LeaveBinaryMode(baud);
    progress.low = high;
    if (progress.callback)
        progress.callback(high, progress.userData, GPS_ST_HOT_START);
    return result;
}
