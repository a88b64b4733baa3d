// Log memory download of protocol A loggers: 32 KiB chunks of 2048-byte
// data sentences, re-requests from the first missing byte, wrap detection.
#include "MtkLoggerLink.h"

#include <stdlib.h>
#include <string.h>
#include <afx.h>

#include "DevClock.h"
#include "utDM/uniFile.h"

double DevParseDouble(const char* s);

// Decides by the firmware name. The version is read at a fixed offset, the length of the tag, so
// the tag has to open the string: "B-core_1.10" gives 1.1 and passes, "B-core_1.02" does not.
bool SupportsFastDownload(const char* f)
{
    if (!f || !*f)
        return false;
    if (strstr(f, "B-core_"))
        return strlen(f) > 7 && DevParseDouble(f + 7) >= 1.1;
    if (strstr(f, "M-core_"))
        return strlen(f) > 7 && DevParseDouble(f + 7) >= 2.0;
    if (strstr(f, "Mcore_"))
        return strlen(f) > 6 && DevParseDouble(f + 6) >= 2.0;
    return strstr(f, "FJ-395") != nullptr;
}

// Polls awaited while the reader fills the chunk: 159 is still receiving, 161 acknowledged with
// bytes missing, 160 complete. Returns the result of SaveChunk, or 2 when it gives up on the
// chunk.
int CMtkLoggerLink::ReadChunk(unsigned address, CFile& image)
{
    BeginChunk(address, address + 32767);
    DevChunkStall stall(address);
    awaited = 159; // after the chunk fields: the reader only looks at them while 159

    RequestChunk("PMTK182", address, address + 0x8000u, 0);
    int64_t t0 = DevNowMs();
    bool failed = false;

    auto rerequest = [&]()
    {
        // Asks from the first missing byte to the unchanged end of the chunk. t0 restarts, so each
        // request gets its own 12 seconds.
        RequestChunk("PMTK182", chunkNext, address + 32768u, 1);
        t0 = DevNowMs();
    };

    while (awaited != 160)
    {
        if (awaited == 161)
        {
            // Acknowledged but incomplete: ask again from the first missing byte.
            if (!stall.Moved(chunkNext))
            {
                failed = true;
                break;
            }
            // Set back before asking again; left at 161, the loop would take the same
            // acknowledgement for a new one.
            awaited = 159;
            rerequest();
        }
        else if (DevExpired(t0, 12000))
        {
            if (stall.left == 0)
            {
                failed = true;
                break;
            }
            // Copied before the request goes out, because the reader may move chunkNext on
            // meanwhile and stall has to see where this request began.
            unsigned next = chunkNext;
            rerequest();
            stall.Moved(next);
        }
        DevSleep(5);
    }

    int result = 2;
    if (failed)
    {
        awaited = 161;
    }
    else
    {
        // Keep the reader out of the chunk before it is read and freed.
        awaited = 160;
        EndAwait();
        result = SaveChunk(image, 32768);
    }
    EndAwait();
    FreeChunk();
    return result;
}

int CMtkLoggerLink::DownloadLog(CFile& image, GPSDeviceInfo_S& info, GPSProgress_S& progress, utStringA_C& deviceName)
{
    int low0 = progress.low;
    int range = progress.callback ? progress.high - progress.low : 0;
    if (progress.callback)
        progress.callback(progress.low, progress.userData, GPS_ST_READ_LOG);
    int result = 0;
    bool paused = false;
    unsigned end = 0, total = 0;
    const unsigned flash = unsigned(flashSize);

    if (!port)
    {
        result = 1;
        goto done;
    }
    {
        GPSProgress_S silent = {0, 100, nullptr, 0};
        result = ReadConfig(info, silent);
    }
    if (result != 0)
        goto done;
    if (info.options[5] == 1 && info.deviceName.GetLength() > 0)
        deviceName = info.deviceName;
    // With nothing logged the result is 0, the image is untouched and logging has not been paused.
    if (info.recordCount == 0)
        goto done;

    // Logging stops so that the memory does not change during the download; paused tells the
    // resume part to switch it on again.
    SetLogging(0);
    paused = true;
    {
        // Rounds the used bytes up to 64 KiB sectors and adds one more where the flash has room,
        // which the wrap check below looks at. 100000 used bytes give b = 131072, end = 196607 and
        // total = 196608, three sectors.
        unsigned b = (unsigned(info.memUsedBytes) + 65534u) & ~0xFFFFu;
        unsigned fsize = unsigned(flashSize);
        end = (b + 65535u < fsize) ? b + 65535u : b - 1u;
        total = end + 1;
    }

    pacedSend = SupportsFastDownload(info.firmware.GetText()) ? 1 : 0;
    if (pacedSend == 1)
    {
        int rate = strstr(info.firmware.GetText(), "FJ-395") ? 921600 : 460800;
        SetDownloadBaud(rate);
        if (Reopen(rate) != 0)
        {
            pacedSend = 0;
            result = 1;
            goto resume;
        }
    }

    for (unsigned a = 0; a < end && result == 0; a += 32768)
    {
        if (range)
        {
            int pct = int(double(a) / double(end) * range) + low0;
            if (pct >= progress.high)
                pct = progress.high - 1;
            progress.low = pct;
            if (!progress.callback(pct, progress.userData, GPS_ST_LOG_BYTES, int(a), int(total)))
            {
                result = 12;
                break;
            }
        }
        result = ReadChunk(a, image);
    }

    if (result == 0 && total < unsigned(flashSize))
    {
        bool wrapped = false;
        ULONGLONG len = image.GetLength();
        if (len > 65536)
        {
            unsigned char two[2] = {0, 0};
            try
            {
                image.Seek(LONGLONG(len - 65536), CFile::begin);
                // The last 64 KiB read lie beyond the used sectors. Erased flash reads as 0xFF, so
                // anything else here means that the log has wrapped and the rest of the memory is
                // worth reading too.
                wrapped = image.Read(two, 2) == 2 && !(two[0] == 0xFF && two[1] == 0xFF);
            }
            catch (CException* e)
            {
                e->Delete();
                wrapped = false;
            }
        }
        if (wrapped)
        {
            int pct = int(double(progress.high - low0) * double(end) / double(flashSize)) + low0;
            pct = pct < 0 ? 0 : pct > 100 ? 100 : pct;
            progress.low = pct;
            progress.high = progress.high > pct ? progress.high : pct;
            if (progress.high > 100)
                progress.high = 100;
            // The wrap check moved the file position, and the next chunks have to follow those
            // already saved.
            image.SeekToEnd();
            int low1 = progress.low;
            int range1 = 0;
            if (progress.callback)
            {
                range1 = progress.high - progress.low;
                progress.callback(progress.low, progress.userData, GPS_ST_READ_LOG);
            }
            for (unsigned a = total; a < unsigned(flashSize) - 1 && result == 0; a += 32768)
            {
                if (range1)
                {
                    int p = int(double(a) / double(flash - 1) * range1) + low1;
                    if (p >= progress.high)
                        p = progress.high - 1;
                    progress.low = p;
                    if (!progress.callback(p, progress.userData, GPS_ST_LOG_BYTES, int(a), flashSize))
                    {
                        result = 12;
                        break;
                    }
                }
                result = ReadChunk(a, image);
            }
        }
        else
        {
            image.SeekToEnd();
        }
    }

    // Also reached after a cancel or a failed chunk, since the loops end through result and not by
    // goto. The normal rate has to be back before SetLogging(1) is sent.
    if (pacedSend == 1)
    {
        int rate = strstr(info.firmware.GetText(), "FJ-395") ? 115200 : baseBaud;
        SetDownloadBaud(rate);
        Reopen(rate);
        pacedSend = 0;
    }
resume:
    if (paused)
        SetLogging(1);

done:
    progress.low = progress.high;
    if (progress.callback)
        progress.callback(progress.high, progress.userData, GPS_ST_READ_LOG);
    return result;
}
