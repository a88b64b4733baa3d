/*
 * Downloads a log as raw blocks over a serial port and decodes the saved image into points. Open
 * starts a reader thread; ReadLog, on the caller's thread, then arms rxState and expectedBytes,
 * sends one text request per block and waits. The reader appends arriving bytes to blockData and
 * advances rxState when the count runs out, so these fields are the whole handshake between the
 * two threads. ParseBlockLog needs no link, just an image made of whole blocks.
 */
#include "LogDataReadLink.h"

#include <afx.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "DevClock.h"
#include "GPSLogPoint.h"
#include "SerialPort.h"
#include "utDM/uniFile.h"

namespace
{

bool ValidDate(int y, int m, int d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table. The leap-year test adds one day in
    // February, so 29 February passes in 2024 and fails in 2023.
    if (m < 1 || m > 12 || d < 1)
        return false;
    int n = kDays[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
    return d <= n;
}

// A decimal text at p (at most n bytes) read up to the first byte that
// cannot continue the number.
double ReadNumber(const unsigned char* p, int n)
{
    // The fields of a record have no terminator, so the text is copied and ended here; strtod on
    // the block itself could run on into the next field.
    char text[32];
    int len = n < 31 ? n : 31;
    memcpy(text, p, size_t(len));
    text[len] = 0;
    return strtod(text, nullptr);
}

// Built byte by byte, so neither the alignment of p nor the byte order of the host matters: 00 00
// 80 3F gives 1.0.
float ReadFloatLE(const unsigned char* p)
{
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    memcpy(&f, &v, 4);
    return f;
}

} // namespace

CLogDataReadLink::CLogDataReadLink()
    : family(5), portNumber(0), baseBaud(0), port(nullptr), modelId(0), traceFile(nullptr), rxState(0),
      expectedBytes(0), blockData(nullptr), stopReader(false), rxCount(0), rxPos(0)
{
}

CLogDataReadLink::~CLogDataReadLink()
{
    // Close joins the reader thread, which appends to blockData, so it has to come before the
    // delete.
    Close();
    delete blockData;
}

int CLogDataReadLink::Open(CSerialPort* p, int id)
{
    // A refused port is left untouched and any session already open goes on.
    if (!p || !p->IsOpen() || id != 13)
        return 1;
    // The earlier session's reader is joined first, because the fields reset below are the ones it
    // works on.
    if (port)
        ClosePort();
    port = p;
    modelId = 13;
    rxState = 0;
    expectedBytes = 0;
    stopReader = false;
    rxCount = rxPos = 0;
    delete blockData;
    blockData = nullptr;
    // Started last: the thread reads the port and the receive state from its first pass.
    readerThread.Start(ReaderThreadProc, this);
    return 0;
}

void CLogDataReadLink::ClosePort()
{
    // The reader may be inside a port read, so it is joined before the port is closed.
    stopReader = true;
    readerThread.Join();
    stopReader = false;
    DevClosePort(port);
}

void CLogDataReadLink::Close()
{
    if (port)
        ClosePort();
    if (traceFile)
    {
        try
        {
            traceFile->Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        // The file object goes even when closing it threw.
        delete traceFile;
        traceFile = nullptr;
    }
}

void CLogDataReadLink::SendText(const char* text, int length)
{
    if (!text || length <= 0 || !port)
        return;
    try
    {
        port->Write(text, DWORD(length));
    }
    catch (CException* e)
    {
        // A failed write is not reported here; ReadLog notices it as an answer that does not
        // arrive in time.
        e->Delete();
    }
}

DWORD WINAPI CLogDataReadLink::ReaderThreadProc(void* arg)
{
    CLogDataReadLink* link = static_cast<CLogDataReadLink*>(arg);
    while (!link->stopReader)
    {
        link->ReadInput();
        DevSleep(50);
    }
    return 0;
}

void CLogDataReadLink::ReadInput()
{
    // One pass drains the buffer, refills it at most once and drains it again. The limit lets the
    // thread get back to its stop flag even while data keeps coming.
    bool refilled = false;
    for (;;)
    {
        while (rxPos < rxCount)
        {
            unsigned char b = rxBuffer[rxPos++];
            int st = rxState;
            // Odd states collect bytes and the next even state means complete; ReadLog uses 5 and
            // 6. In other states bytes are dropped, which discards stray input between two blocks.
            if ((st == 1 || st == 3 || st == 5 || st == 7) && blockData)
            {
                if (expectedBytes > 0)
                {
                    // The byte is stored before the state moves on, so whoever sees state 6 finds
                    // the full block.
                    blockData->AppendByte(b);
                    if (--expectedBytes == 0)
                        rxState = st + 1;
                }
                else
                {
                    rxState = st + 1;
                }
            }
        }
        rxPos = rxCount = 0;
        if (refilled || !port)
            return;
        refilled = true;
        rxCount = port->ReadWaiting(rxBuffer, BLOCK_LOG_ANSWER_SIZE, 10);
        try
        {
            if (traceFile && rxCount > 0)
                traceFile->Write(rxBuffer, UINT(rxCount));
        }
        catch (CException* e)
        {
            e->Delete();
            rxCount = 0;
            return;
        }
    }
}

int CLogDataReadLink::ReadLog(CFile& image, GPSProgress_S& progress)
{
    int low0 = progress.low;
    int range = 0;
    if (progress.callback)
    {
        range = progress.high - progress.low;
        progress.callback(progress.low, progress.userData, GPS_ST_READ_LOG);
    }
    int result = 0;
    for (int i = 0; i < BLOCK_LOG_BLOCKS; ++i)
    {
        if (range != 0)
        {
            // With a range of 10 to 90 the first of 32 blocks gives 12 and the last gives 90, held
            // at 89 until the closing report. Without a callback, or with an empty range, this
            // step is skipped, the question about cancelling included.
            int percent = int((i + 1) * (1.0 / BLOCK_LOG_BLOCKS) * range) + low0;
            if (percent > progress.high - 1)
                percent = progress.high - 1;
            progress.low = percent;
            if (progress.callback &&
                !progress.callback(percent, progress.userData, GPS_ST_LOG_BYTES, i + 1, BLOCK_LOG_BLOCKS))
            {
                result = GPS_CANCELLED;
                break;
            }
        }
        if (!blockData)
            blockData = new utFileBuf_C(2);
        else
            blockData->Clear();
        // The count is set before the state: a reader that saw state 5 with a count of zero would
        // call the block complete. Both are set before the request goes out, so that the first
        // bytes of the answer are not dropped.
        expectedBytes = BLOCK_LOG_ANSWER_SIZE;
        rxState = 5;
        char request[64];
        int len = snprintf(request, sizeof request, "$LOG_DATA_READ,%d,%d\r\n", i, i);
        SendText(request, len);
        int64_t t0 = DevNowMs();
        while (rxState != 6 && !DevExpired(t0, 8000))
            DevSleep(5);
        bool complete = rxState == 6 && blockData->GetLength() == BLOCK_LOG_ANSWER_SIZE;
        // Back to state 0, where the reader ignores bytes that arrive late.
        rxState = 0;
        expectedBytes = 0;
        if (!complete)
        {
            result = GPS_ERR_WRITE;
            break;
        }
        try
        {
            // Of the 65540 bytes received the first 65536 go into the image, which keeps its
            // length a multiple of the block size, as ParseBlockLog requires.
            image.Write(blockData->GetData(), BLOCK_LOG_BLOCK_SIZE);
        }
        catch (CException* e)
        {
            e->Delete();
            result = GPS_ERR_WRITE;
            break;
        }
    }
    // The range is closed after an error or a cancel too.
    progress.low = progress.high;
    if (progress.callback)
        progress.callback(progress.high, progress.userData, GPS_ST_READ_LOG);
    return result;
}

int ParseBlockLog(CFile& image, CGPSLogPointArray& points)
{
    ULONGLONG length = image.GetLength();
    if (length == 0 || length % BLOCK_LOG_BLOCK_SIZE != 0)
        return 0;
    image.SeekToBegin();
    int count = 0;
    // Per call: two parses on two threads must not share the work buffer.
    std::vector<unsigned char> buffer(BLOCK_LOG_BLOCK_SIZE);
    unsigned char* block = buffer.data();
    while (image.Read(block, BLOCK_LOG_BLOCK_SIZE) == BLOCK_LOG_BLOCK_SIZE)
    {
        // The block opens with two little-endian offsets, the start and the end of its records.
        // Bytes 04 00 60 00 mean 4 and 96, which holds two records, at 4 and at 50. An erased or
        // empty range skips the block.
        unsigned start = block[0] | block[1] << 8;
        unsigned end = block[2] | block[3] << 8;
        if (start == 0xFFFF || start >= end)
            continue;
        bool newTrack = false;
        for (unsigned p = start; p < end; p += BLOCK_LOG_RECORD_SIZE)
        {
            const unsigned char* r = block + p;
            if (p + 4 <= BLOCK_LOG_BLOCK_SIZE && memcmp(r, "\xFF\xFF\xFF\xFF", 4) == 0)
                break;
            // A marker fills a whole record slot and yields no point; the flag waits for the next
            // decoded record.
            if (p + 4 <= BLOCK_LOG_BLOCK_SIZE && memcmp(r, "\xAA\xAA\xAA\xAA", 4) == 0)
            {
                newTrack = true;
                continue;
            }
            // The end offset comes from the image, so a record that would cross the end of the
            // block stops the loop.
            if (p + BLOCK_LOG_RECORD_SIZE > BLOCK_LOG_BLOCK_SIZE)
                break;
            ++count;
            long date = long(ReadNumber(r, 7));
            long time = long(ReadNumber(r + 7, 8));
            // 150324 splits into day 15, month 3 and year 2024; a time of 134501 is 13:45:01.
            int day = int(date / 10000), month = int(date / 100 % 100), year = 2000 + int(date % 100);
            int hour = int(time / 10000), minute = int(time / 100 % 100), second = int(time % 100);
            GPSLogPoint_S pt;
            pt.fix = 1;
            // An impossible date or time leaves the point without time.
            if (ValidDate(year, month, day) && hour < 24 && minute < 60 && second < 60)
                pt.utcTime = DevDaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
            pt.ele = ReadFloatLE(r + 15);
            pt.speed = ReadFloatLE(r + 19);
            pt.lat = ReadNumber(r + 23, 10) / 100.0;
            if (r[33] == 'S')
                pt.lat = -pt.lat;
            pt.lon = ReadNumber(r + 34, 11) / 100.0;
            if (r[45] == 'W')
                pt.lon = -pt.lon;
            points.AddPoint(pt, false, false, newTrack);
            newTrack = false;
        }
    }
    return count;
}
