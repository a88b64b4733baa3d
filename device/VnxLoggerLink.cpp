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

bool StartsWith(const char* s, const char* prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

struct AwaitEnd
{
    CLoggerLink& link;
    explicit AwaitEnd(CLoggerLink& l) : link(l) {}
    ~AwaitEnd() { link.EndAwait(); }
};

void Report(GPSProgress_S& p, int percent, int status)
{
    if (p.callback)
        p.callback(percent, p.userData, status);
}

const int kChunkBytes = 32768;

} // namespace

// ---- reader side ----

void CVnxLoggerLink::PumpSentences()
{
    if (stopReader || !port)
        return;
    for (;;)
    {
        int n = ParseInput();
        if (n == 0)
        {
            if (m_parser.lastRead > 0 && !stopReader)
                continue;
            break;
        }
        m_inHandler = 1;
        if (awaited != 0)
        {
            const char* tag = m_parser.fields[0].GetText();
            if (StartsWith(tag, "ZERI"))
                OnVnxSentence();
            else if (StartsWith(tag, "PMTK"))
                OnMtkSentence();
            // The model-specific family completes nothing in protocol B.
        }
        m_inHandler = 0;
    }
}

void CVnxLoggerLink::OnVnxSentence()
{
    DevFieldList& f = m_parser.fields;
    int n = int(f.size());
    int num = atoi(f[0].GetText() + 4);
    int P = awaited;
    int f1 = n > 1 ? f[1].ToInt() : 0;
    bool ok = false;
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
                int expected = 139;
                awaited.compare_exchange_strong(expected, 140);
            }
            return;
        }
        break;
    case 2:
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
            if (unsigned(HexToInt(f[2].GetText())) != chunkNext)
                return;
            if (f[3].GetLength() < 256)
                return;
            char pairs[257];
            memcpy(pairs, f[3].GetText(), 256);
            pairs[256] = 0;
            HexToBytes(pairs, hexScratch);
            chunkData->Append(128, hexScratch);
            chunkNext += 128;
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

void CVnxLoggerLink::OnMtkSentence()
{
    DevFieldList& f = m_parser.fields;
    int n = int(f.size());
    int num = atoi(f[0].GetText() + 4);
    int P = awaited;
    if (num == 1)
    {
        int f1 = n > 1 ? f[1].ToInt() : 0;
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
                awaited.compare_exchange_strong(expected, chunkNext >= chunkLast ? 144 : 145);
            }
        }
    }
    else if (num == 182)
    {
        // 2048-byte data sentences as in protocol A; they do not complete the chunk.
        if (n == 4 && f[1].ToInt() == 8 && P == 143 && chunkData && m_parser.ChecksumOk() &&
            unsigned(HexToInt(f[2].GetText())) == chunkNext && f[3].GetLength() >= 4096)
        {
            char pairs[4097];
            memcpy(pairs, f[3].GetText(), 4096);
            pairs[4096] = 0;
            HexToBytes(pairs, hexScratch);
            chunkData->Append(2048, hexScratch);
            chunkNext += 2048;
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
    Report(progress, progress.low, GPS_ST_CONFIGURE);
    if (!port || !user || !*user || !password || !*password)
        return 1;
    int result = 2;
    {
        AwaitEnd end(*this);
        if (Exchange(29, 4000, 2, 5, 4, 4, "ZERI182,10,5,%s,%s,%d", user, password, int(flag)) &&
            (ReplyInt(3) > 0) == (flag != 0))
            result = 0;
    }
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CONFIGURE);
    return result;
}

int CVnxLoggerLink::Login(const char* user, const char* password, GPSProgress_S& progress)
{
    Report(progress, progress.low, GPS_ST_CONFIGURE);
    if (!port || !user || !*user || !password || !*password)
        return 1;
    int result = 2;
    {
        AwaitEnd end(*this);
        if (Exchange(33, 3000, 2, 5, 4, 4, "ZERI182,10,1,%s,%s", user, password) && ReplyInt(3) == 1)
            result = 0;
    }
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CONFIGURE);
    return result;
}

int CVnxLoggerLink::SetPassword(const char* user, const char* password, const char* newUser, const char* newPassword,
                                GPSProgress_S& progress)
{
    Report(progress, progress.low, GPS_ST_CONFIGURE);
    if (!port || !user || !*user || !password || !*password || !newUser || !*newUser || !newPassword || !*newPassword)
        return 1;
    int result = 2;
    {
        AwaitEnd end(*this);
        if (Exchange(35, 3000, 2, 5, 4, 4, "ZERI182,10,2,%s,%s,%s,%s", user, password, newUser, newPassword) &&
            ReplyInt(3) == 1)
            result = 0;
    }
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CONFIGURE);
    return result;
}

int CVnxLoggerLink::EraseLog(GPSProgress_S& progress)
{
    Report(progress, progress.low, GPS_ST_CLEAR_LOG);
    if (!port)
        return 1;
    awaited = 139;
    SendFrame(FrameSentence("ZERI182,6,1"), 0);
    int64_t t0 = DevNowMs();
    while (awaited != 140 && !DevExpired(t0, 80000))
    {
        if (progress.low < progress.high)
            progress.low++;
        Report(progress, progress.low, GPS_ST_CLEAR_LOG);
        DevSleep(int(DevScaled(400)));
    }
    int result = awaited == 140 ? 0 : 2;
    EndAwait();
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CLEAR_LOG);
    return result;
}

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
        if (wantB)
        {
            snprintf(part, sizeof(part), "B%d", e->B == 1 ? 1 : 0);
            body += part;
        }
        if (wantV)
        {
            snprintf(part, sizeof(part), "V%d", e->V == 1 ? 1 : 0);
            body += part;
        }
    }
    return body;
}

int CVnxLoggerLink::WriteLogModes(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV)
{
    std::string body = LogModesBody(modes, wantB, wantV);
    AwaitEnd end(*this);
    return Exchange(85, 3000, 2, 5, -1, -1, "%s", body.c_str()) ? 0 : 2;
}

int CVnxLoggerLink::WriteAuxValues(int a, int b)
{
    AwaitEnd end(*this);
    return Exchange(61, 2000, 2, 5, -1, -1, "ZERI020,1,%d,%d", a, b) ? 0 : 2;
}

int CVnxLoggerLink::QueryEpoStatus(DevTimeRange_S& range)
{
    return QueryEpoStatusAs(103, range);
}

int CVnxLoggerLink::FlashSizeFromId(const char* id)
{
    return id && (strstr(id, "1C2017") || strstr(id, "20201710")) ? 8388608 : 4194304;
}

int CVnxLoggerLink::ReadConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    int low0 = progress.low;
    Report(progress, progress.low, GPS_ST_READ_STATUS);
    if (!port)
        return 1;
    info.comPort = portNumber;
    const GPSModelEntry_S* row = FindGPSModel(family, modelId);
    unsigned char* o = info.options;
    int result = 0;

    if (HasFlag(row, 7))
    {
        AwaitEnd end(*this);
        if (Exchange(47, 2000, 2, 5, 3, 3, "ZERI002,2"))
        {
            utStringA_C name = ReplyField(2);
            name.Trim();
            if (strcmp(name.GetText(), "0") == 0)
                name.Empty();
            info.deviceName = name;
            o[5] = 1;
        }
        else
        {
            o[5] = 255;
        }
    }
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
    Report(progress, progress.low, GPS_ST_READ_STATUS);

    {
        AwaitEnd end(*this);
        bool ok = Exchange(87, 3000, 2, 5, 4, 4, "ZERI182,2,9");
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
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_READ_STATUS);
    return result;
}

int CVnxLoggerLink::WriteConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress)
{
    Report(progress, progress.low, GPS_ST_CONFIGURE);
    GPSDeviceInfo_S cur;
    GPSProgress_S quiet = {0, 100, nullptr, 0};
    int result = port ? ReadConfig(cur, quiet) : 1;
    const GPSModelEntry_S* row = FindGPSModel(family, modelId);
    if (result == 0 && HasFlag(row, 0))
        result = WriteLogModes(info.logModes, HasFlag(row, 5) ? 1 : 0, HasFlag(row, 4) ? 1 : 0);
    if (result == 0 && !HasFlag(row, 0))
    {
        if (HasFlag(row, 5) && info.options[11] != cur.options[11])
        {
            AwaitEnd end(*this);
            Exchange(53, 2000, 2, 5, -1, -1, "ZERI003,2,%d", int(info.options[11]));
        }
        if (HasFlag(row, 4) && info.options[12] != cur.options[12])
        {
            AwaitEnd end(*this);
            Exchange(57, 2000, 2, 5, -1, -1, "ZERI004,2,%d", int(info.options[12]));
        }
    }
    if (result == 0 && HasFlag(row, 9) && info.options[18] != 255)
        result = info.options[18] == 1 ? WriteAuxValues(info.auxValue1, info.auxValue2) : WriteAuxValues(0, 0);
    if (result == 0 && HasFlag(row, 12) && info.options[14] != 255)
    {
        AwaitEnd end(*this);
        Exchange(81, 2000, 2, 5, -1, -1, "ZERI005,2,%d", int(info.options[14]));
    }
    if (result == 0 && HasFlag(row, 7) && strcmp(info.deviceName.GetText(), cur.deviceName.GetText()) != 0)
    {
        if (info.deviceName.GetLength() > 31)
            info.deviceName = info.deviceName.Mid(0, 31);
        const char* name = info.deviceName.GetLength() ? info.deviceName.GetText() : " ";
        AwaitEnd end(*this);
        Exchange(49, 2000, 2, 5, -1, -1, "ZERI002,1,%s", name);
    }
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_CONFIGURE);
    return result;
}

int CVnxLoggerLink::ReadChunk(unsigned address, CFile& image)
{
    chunkData = new utFileBuf_C(2);
    chunkStart = address;
    chunkNext = address;
    chunkLast = address + kChunkBytes;
    unsigned last = address;
    int stalls = 10;
    awaited = 143;
    char body[64];
    snprintf(body, sizeof(body), "ZERI182,7,%X,%X", address, unsigned(kChunkBytes));
    SendFrame(FrameSentence(body), 0);
    int64_t t0 = DevNowMs();
    bool failed = false;
    auto rerequest = [&]()
    {
        unsigned next = chunkNext;
        snprintf(body, sizeof(body), "ZERI182,7,%X,%X", next, address + kChunkBytes - next);
        SendFrame(FrameSentence(body), 1);
        t0 = DevNowMs();
    };
    while (awaited != 144)
    {
        bool incomplete = awaited == 145;
        if (incomplete || DevExpired(t0, 12000))
        {
            unsigned next = chunkNext;
            if (next == last)
            {
                if (stalls == 0)
                {
                    failed = true;
                    break;
                }
                --stalls;
            }
            else
            {
                last = next;
                stalls = 10;
            }
            if (incomplete)
                awaited = 143;
            rerequest();
        }
        DevSleep(5);
    }
    int result = 2;
    if (!failed)
    {
        EndAwait();
        if (chunkData->GetLength() == kChunkBytes)
        {
            try
            {
                image.Write(chunkData->GetData(), kChunkBytes);
                result = 0;
            }
            catch (CException* e)
            {
                e->Delete();
            }
        }
    }
    awaited = 0;
    EndAwait();
    chunkStart = chunkLast = chunkNext = 0;
    delete chunkData;
    chunkData = nullptr;
    return result;
}

int CVnxLoggerLink::DownloadLog(CFile& image, GPSDeviceInfo_S& info, GPSProgress_S& progress, utStringA_C& deviceName)
{
    Report(progress, progress.low, GPS_ST_READ_LOG);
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
        long long last = (((long long)info.memUsedBytes + 65534) & ~0xFFFFLL) - 1;
        if (last > 65536)
        {
            for (long long a = 65536; a < last; a += kChunkBytes)
            {
                int percent = int(double(a) / double(last) * range) + low0;
                if (percent > progress.high - 1)
                    percent = progress.high - 1;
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
    progress.low = progress.high;
    Report(progress, progress.high, GPS_ST_READ_LOG);
    return result;
}
