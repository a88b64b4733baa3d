/*
 * Talks to a GPS logger in numbered sentences, to log in, read and write its settings, erase its
 * log and download it. A command sends a sentence under a numeric code; the two sentence handlers
 * on the reader side check an incoming reply against the code being awaited and ignore one that
 * does not fit. The log travels in chunks, for which the awaited code doubles as a small state
 * machine: 143 receiving, 144 complete, 145 ended short. DownloadLog starts with ReadConfig,
 * because the memory use and record count found there decide how much is fetched.
 */
#include "VnxLoggerLink.h"

#include <afx.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "DevClock.h"
#include "utDM/uniFile.h"

namespace
{

// Scope object around one exchange. Reply fields are read inside the same block, while it is still
// alive.
typedef DevAwaitEnd AwaitEnd;

// One chunk arrives as 256 data sentences of 128 bytes or 16 of 2048, so both sizes end exactly on
// the chunk's last byte.
const int kChunkBytes = 32768;

} // namespace

// ---- reader side ----

void CVnxLoggerLink::OnVnxSentence()
{
    DevFieldList& f = m_parser.fields;
    auto [n, num, P, f1] = Head();
    bool ok = false;
    // The sentence number alone does not identify a reply: a read and its matching write share it,
    // as 51 and 53 do under number 3. P tells which of them is outstanding.
    switch (num)
    {
    case 1:
        if (P == 19 && n == 3)
        {
            ok = true;
        }
        else if (P == 139 && n == 3 && f1 == 182)
        {
            if (f[2].ToInt() == 3)
            {
                // The exchange succeeds only if 139 is still awaited, so a late reply cannot
                // overwrite a code the command side has set since.
                int expected = 139;
                awaited.compare_exchange_strong(expected, 140);
            }
            return;
        }
        break;
    case 2:
        // Both name replies carry number 2; f1 is 0 for the read (47) and 3 for the write (49).
        ok = n >= 2 && ((f1 == 0 && P == 47) || (f1 == 3 && P == 49));
        break;
    case 3:
        ok = P == 51 || P == 53;
        break;
    case 4:
        ok = P == 55 || P == 57;
        break;
    case 5:
        ok = P == 79 || P == 81;
        break;
    case 20:
        ok = P == 59 || P == 61;
        break;
    case 182:
        if (f1 == 8)
        {
            if (P != 143 || n != 4 || !chunkData || !m_parser.ChecksumOk())
                return;
            // Data must continue exactly where the buffer ends. A repeated sentence, or one that
            // follows a lost one, is dropped, and ReadChunk later asks again from chunkNext.
            if (unsigned(HexToInt(f[2].GetText())) != chunkNext)
                return;
            int len = f[3].GetLength(); // 128 bytes, perhaps a stray odd digit
            if (len != 256 && len != 257)
                return;
            AppendChunkHex(f[3].GetText(), 128);
            // Here the last data sentence itself completes the chunk; no closing acknowledgement
            // is needed.
            if (chunkNext >= chunkLast)
            {
                int expected = 143;
                awaited.compare_exchange_strong(expected, 144);
            }
            return;
        }
        ok = P == 29 || P == 31 || P == 33 || P == 35 || P == 37 || P == 87 || P == 129 || P == 131;
        break;
    case 390:
        ok = P == 83 || P == 85;
        break;
    default:
        break;
    }
    if (ok)
        Accept(P, true);
}

// Handles the same awaited codes for replies in the other sentence family. The main difference is
// the download: data sentences only fill the buffer, and a separate acknowledgement ends the
// transfer.
void CVnxLoggerLink::OnMtkSentence()
{
    DevFieldList& f = m_parser.fields;
    auto [n, num, P, f1] = Head();
    if (num == 1)
    {
        if (f1 == 127 && P == 105)
        {
            Accept(P, false);
        }
        else if (f1 == 182 && n >= 4 && f[3].ToInt() == 3)
        {
            int f2 = f[2].ToInt();
            if (f2 == 6 && P == 139)
            {
                Accept(P, false);
            }
            else if (f2 == 7 && P == 143)
            {
                int expected = 143;
                // The device has finished sending, but sentences may have been lost on the way.
                // 145 makes ReadChunk request the remainder at once instead of waiting out its 12
                // seconds.
                awaited.compare_exchange_strong(expected, chunkNext >= chunkLast ? 144 : 145);
            }
        }
    }
    else if (num == 182)
    {
        // 2048-byte data sentences as in protocol A; they do not complete the chunk.
        if (n == 4 && f1 == 8 && P == 143 && chunkData && m_parser.ChecksumOk() &&
            unsigned(HexToInt(f[2].GetText())) == chunkNext && (f[3].GetLength() == 4096 || f[3].GetLength() == 4097))
        {
            AppendChunkHex(f[3].GetText(), 2048);
        }
    }
    else if (num == 707)
    {
        if (P == 103)
            Accept(P, true);
    }
}

// ---- commands ----

int CVnxLoggerLink::LoginEx(const char* user, const char* password, unsigned char flag, GPSProgress_S& progress)
{
    return LoginExAs(29, user, password, flag, progress);
}

int CVnxLoggerLink::Login(const char* user, const char* password, GPSProgress_S& progress)
{
    return LoginAs(33, user, password, progress);
}

int CVnxLoggerLink::SetPassword(const char* user, const char* password, const char* newUser, const char* newPassword,
                                GPSProgress_S& progress)
{
    return SetPasswordAs(35, user, password, newUser, newPassword, progress);
}

int CVnxLoggerLink::EraseLog(GPSProgress_S& progress)
{
    // Code 139 is the one both handlers test for the erase reply; changing it here means changing
    // it there.
    return EraseLogAs("ZERI182,6,1", 139, 80000, 400, progress);
}

// Builds one sentence body from the whole list, appending a group for each entry. An entry with A
// zero and T=5, D=0, S=0 gives ",T5D0S0A0" before its flags. In the other form L and H are sent in
// tens, rounded toward zero: 125 goes out as 12.
std::string CVnxLoggerLink::LogModesBody(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV)
{
    std::string body = "ZERI390,1";
    char part[128];
    for (DevLogMode_S* e = modes.first; e; e = e->next)
    {
        if (e->A)
            snprintf(part, sizeof(part), ",A1L%dH%dLT%dMT%dHT%d", e->L / 10, e->H / 10, e->LT, e->MT, e->HT);
        else
            snprintf(part, sizeof(part), ",T%dD%dS%dA0", e->T, e->D, e->S);
        body += part;
        AppendModeFlags(body, *e, wantB, wantV);
    }
    return body;
}

int CVnxLoggerLink::WriteLogModes(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV)
{
    std::string body = LogModesBody(modes, wantB, wantV);
    AwaitEnd end(*this);
    // The body is passed as an argument to "%s", not as the format, so a percent sign in it would
    // be sent literally.
    return Exchange(85, 3000, 2, 5, -1, -1, "%s", body.c_str()) ? 0 : 2;
}

int CVnxLoggerLink::WriteAuxValues(int a, int b)
{
    return WriteAuxValuesAs(61, a, b);
}

int CVnxLoggerLink::QueryEpoStatus(DevTimeRange_S& range)
{
    return QueryEpoStatusAs(103, range);
}

// Returns a size in bytes. A null or unrecognized id yields the smaller size, so ReadConfig still
// leaves flashSize set when the id query fails.
int CVnxLoggerLink::FlashSizeFromId(const char* id)
{
    return id && (strstr(id, "1C2017") || strstr(id, "20201710")) ? 8388608 : 4194304;
}

// Returns 0, 1 without a port, or 2 when the flash id, log modes, memory use or record count
// cannot be read. A failed option query does not end the read: it stores 255 for "unknown", which
// WriteConfig relies on. After the first result of 2 the remaining queries are skipped.
int CVnxLoggerLink::ReadConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    int low0 = progress.low;
    progress.Report(progress.low, GPS_ST_READ_STATUS);
    if (!port)
        return 1;
    info.comPort = portNumber;
    const GPSModelEntry_S* row = FindGPSModel(family, modelId);
    unsigned char* o = info.options;
    int result = 0;

    if (HasFlag(row, 7))
        ReadDeviceName(47, info);
    // Models with flag 0 keep these two settings in their log modes; WriteConfig passes flags 5
    // and 4 to WriteLogModes for them instead.
    if (!HasFlag(row, 0))
    {
        if (HasFlag(row, 5))
        {
            AwaitEnd end(*this);
            o[11] = Exchange(51, 2000, 2, 5, 3, 3, "ZERI003,0") ? (unsigned char)ReplyInt(2) : 255;
        }
        if (HasFlag(row, 4))
        {
            AwaitEnd end(*this);
            o[12] = Exchange(55, 2000, 2, 5, 3, 3, "ZERI004,0") ? (unsigned char)ReplyInt(2) : 255;
        }
    }
    if (HasFlag(row, 9))
    {
        AwaitEnd end(*this);
        if (Exchange(59, 2000, 2, 5, 4, 4, "ZERI020,0"))
        {
            info.auxValue1 = ReplyInt(2);
            info.auxValue2 = ReplyInt(3);
            // One positive value is enough to count as on: 0 and 300 give 1, 0 and 0 give 0.
            o[18] = (info.auxValue1 > 0 || info.auxValue2 > 0) ? 1 : 0;
        }
        else
        {
            o[18] = 255;
        }
    }
    if (HasFlag(row, 11))
    {
        AwaitEnd end(*this);
        o[17] = Exchange(19, 2000, 2, 5, 3, 3, "ZERI000,MODE") ? (unsigned char)ReplyInt(2) : 255;
    }
    if (HasFlag(row, 12))
    {
        AwaitEnd end(*this);
        o[14] = Exchange(79, 2000, 2, 5, 3, 3, "ZERI005,1") ? (unsigned char)ReplyInt(2) : 255;
    }
    progress.low = (progress.low + progress.high) / 2;
    progress.Report(progress.low, GPS_ST_READ_STATUS);

    {
        AwaitEnd end(*this);
        bool ok = Exchange(87, 3000, 2, 5, 4, 4, "ZERI182,2,9");
        // Must come before the memory query below, whose percentage is computed from flashSize.
        flashSize = FlashSizeFromId(ok ? ReplyField(3).GetText() : nullptr);
        if (!ok)
            result = 2;
    }
    if (result == 0 && HasFlag(row, 0))
    {
        AwaitEnd end(*this);
        if (Exchange(83, 3000, 2, 5, 3, -1, "ZERI390,0"))
        {
            info.logModes.Clear();
            // Mode texts start at field 2. The old list is cleared first so that its entries do
            // not mix with the device's.
            for (int i = 2; i < ReplyCount(); ++i)
                info.logModes.ParseModeText(ReplyField(i).GetText());
            info.logModes.valid = 1;
        }
        else
        {
            result = 2;
        }
    }
    if (result == 0)
    {
        AwaitEnd end(*this);
        if (Exchange(129, 1000, 2, 5, 4, 4, "ZERI182,2,8"))
        {
            info.memUsedBytes = HexToInt(ReplyField(3).GetText());
            info.memUsedPercent = GPSMemUsedPercent(info.memUsedBytes, flashSize);
        }
        else
        {
            result = 2;
        }
    }
    if (result == 0)
    {
        AwaitEnd end(*this);
        if (Exchange(131, 1000, 2, 5, 4, 4, "ZERI182,2,10"))
            info.recordCount = HexToInt(ReplyField(3).GetText());
        else
            result = 2;
    }
    (void)low0;
    progress.Finish(GPS_ST_READ_STATUS);
    return result;
}

// Reads the device's present settings first and uses them to skip options and a name that have not
// changed. A failed read stops the write before anything is sent.
int CVnxLoggerLink::WriteConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CONFIGURE);
    GPSDeviceInfo_S cur;
    // No callback, so the inner read does not move the caller's progress.
    GPSProgress_S quiet = {0, 100, nullptr, 0};
    int result = port ? ReadConfig(cur, quiet) : 1;
    const GPSModelEntry_S* row = FindGPSModel(family, modelId);
    if (result == 0 && HasFlag(row, 0))
        result = WriteLogModes(info.logModes, HasFlag(row, 5) ? 1 : 0, HasFlag(row, 4) ? 1 : 0);
    if (result == 0 && !HasFlag(row, 0))
    {
        // An option whose current value could not be read is 255 in cur, so a wanted 0 or 1
        // differs from it and is sent.
        if (HasFlag(row, 5) && info.options[11] != cur.options[11])
        {
            AwaitEnd end(*this);
            Exchange(53, 2000, 2, 5, -1, -1, "ZERI003,2,%d", OptionBit(info.options[11]));
        }
        if (HasFlag(row, 4) && info.options[12] != cur.options[12])
        {
            AwaitEnd end(*this);
            Exchange(57, 2000, 2, 5, -1, -1, "ZERI004,2,%d", OptionBit(info.options[12]));
        }
    }
    // 255 means unknown and leaves the device's values alone; anything else but 1 switches them
    // off by writing two zeros.
    if (result == 0 && HasFlag(row, 9) && info.options[18] != 255)
        result = info.options[18] == 1 ? WriteAuxValues(info.auxValue1, info.auxValue2) : WriteAuxValues(0, 0);
    if (result == 0 && HasFlag(row, 12) && info.options[14] != 255)
    {
        AwaitEnd end(*this);
        Exchange(81, 2000, 2, 5, -1, -1, "ZERI005,2,%d", OptionBit(info.options[14]));
    }
    if (result == 0 && HasFlag(row, 7) && strcmp(info.deviceName.GetText(), cur.deviceName.GetText()) != 0)
    {
        // Shortens the name in the caller's structure too, not just in the sentence.
        if (info.deviceName.GetLength() > 31)
            info.deviceName = info.deviceName.Mid(0, 31);
        const char* name = info.deviceName.GetLength() ? info.deviceName.GetText() : " ";
        AwaitEnd end(*this);
        Exchange(49, 2000, 2, 5, -1, -1, "ZERI002,1,%s", name);
    }
    progress.Finish(GPS_ST_CONFIGURE);
    return result;
}

// Fetches one chunk into the buffer and appends it to the image through SaveChunk; 2 means the
// transfer stalled. Received bytes survive a retry: if a chunk at 65536 stops after 20 sentences
// of 128 bytes, the next request starts at 68096.
int CVnxLoggerLink::ReadChunk(unsigned address, CFile& image)
{
    BeginChunk(address, address + kChunkBytes);
    DevChunkStall stall(address);
    // Set before the request goes out, since the handlers take data only while 143 is awaited.
    awaited = 143;
    RequestChunk("ZERI182", address, address + kChunkBytes, 0);
    int64_t t0 = DevNowMs();
    bool failed = false;
    while (awaited != 144)
    {
        bool incomplete = awaited == 145;
        // The 12 seconds run from the latest request, not from the latest data.
        if (incomplete || DevExpired(t0, 12000))
        {
            if (!stall.Moved(chunkNext))
            {
                failed = true;
                break;
            }
            if (incomplete)
                awaited = 143;
            RequestChunk("ZERI182", chunkNext, address + kChunkBytes, 1);
            t0 = DevNowMs();
        }
        DevSleep(5);
    }
    int result = 2;
    if (!failed)
    {
        EndAwait();
        result = SaveChunk(image, kChunkBytes);
    }
    // The code is cleared before the buffer is freed, because the handlers append to it under 143.
    awaited = 0;
    EndAwait();
    FreeChunk();
    return result;
}

int CVnxLoggerLink::DownloadLog(CFile& image, GPSDeviceInfo_S& info, GPSProgress_S& progress, utStringA_C& deviceName)
{
    progress.Report(progress.low, GPS_ST_READ_LOG);
    if (!port)
        return 1;
    GPSProgress_S quiet = {0, 100, nullptr, 0};
    int result = ReadConfig(info, quiet);
    if (result)
        return result;
    deviceName = info.deviceName;
    int low0 = progress.low;
    int range = progress.high - progress.low;
    if (info.recordCount > 0)
    {
        // Address of the last byte to fetch, on a 64 KB boundary less one. With 200000 bytes used:
        // 265534, masked to 262144, gives 262143, so six chunks from 65536 on. Up to 65537 used
        // bytes give at most 65535 and nothing is fetched.
        long long last = (((long long)info.memUsedBytes + 65534) & ~0xFFFFLL) - 1;
        if (last > 65536)
        {
            for (long long a = 65536; a < last; a += kChunkBytes)
            {
                int percent = int(double(a) / double(last) * range) + low0;
                if (percent > progress.high - 1)
                    percent = progress.high - 1;
                // A false return cancels between chunks, leaving those already saved in the image.
                // The total adds one because last is inclusive: 262143 - 65535 is 196608, six
                // whole chunks.
                if (progress.callback &&
                    !progress.callback(percent, progress.userData, GPS_ST_LOG_BYTES, int(a - 65536), int(last - 65535)))
                {
                    result = GPS_CANCELLED;
                    break;
                }
                result = ReadChunk(unsigned(a), image);
                if (result)
                    break;
            }
        }
    }
    progress.Finish(GPS_ST_READ_LOG);
    return result;
}
