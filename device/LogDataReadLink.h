// The block log protocol of the one logger that sends its log as raw
// 65536-byte blocks on a plain text request, and the parser of that image.
#pragma once

#include <atomic>

#include "GPSTypes.h"
#include "DevThread.h"

class CSerialPort;
class CFile;
class utFileBuf_C;
class CGPSLogPointArray;

// Record layout inside a block: the fields reach byte 45, so records follow
// each other every 46 bytes.
enum
{
    BLOCK_LOG_RECORD_SIZE = 46,
    BLOCK_LOG_BLOCK_SIZE = 65536,
    BLOCK_LOG_ANSWER_SIZE = 65540,
    BLOCK_LOG_BLOCKS = 32
};

class CLogDataReadLink
{
public:
    CLogDataReadLink();
    ~CLogDataReadLink();
    CLogDataReadLink(const CLogDataReadLink&) = delete;
    CLogDataReadLink& operator=(const CLogDataReadLink&) = delete;

    int Open(CSerialPort* port, int modelId);
    void ClosePort();
    void Close();
    int ReadLog(CFile& image, GPSProgress_S& progress);
    void SendText(const char* text, int length);

    int family;
    int portNumber;
    int baseBaud;
    CSerialPort* port;
    int modelId;
    CFile* traceFile;
    std::atomic<int> rxState;
    std::atomic<int> expectedBytes;
    utFileBuf_C* blockData;
    std::atomic<bool> stopReader;
    int rxCount, rxPos;
    unsigned char rxBuffer[BLOCK_LOG_ANSWER_SIZE];

private:
    static DWORD WINAPI ReaderThreadProc(void* link);
    void ReadInput();
    CDevThread readerThread;
};

// Points of a block log image; returns the number of records decoded.
int ParseBlockLog(CFile& image, CGPSLogPointArray& points);
