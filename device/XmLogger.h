// The second logger family: short "$c" text commands, the whole log memory
// in 132-byte blocks acknowledged one by one, and 16-byte records that
// become store lines and places.
#pragma once

#include <atomic>
#include <list>
#include <string>
#include <stdint.h>
#include <vector>

#include "GPSTypes.h"
#include "DevThread.h"
#include "utList.h"

class CSerialPort;
class CFile;
class kivProject_C;
class kivType_C;
class kivLine_C;

enum
{
    XM_BLOCK_SIZE = 132,
    XM_BLOCK_DATA = 128,
    XM_RECORD_SIZE = 16,
    XM_HEADER_SIZE = 4096,
    XM_TRACK_START = 8192,
    XM_IO_BUFFER = 4352,
    XM_FLASH_SIZE = 4194304
};

// One decoded 16-byte record.
struct XmRecord_S
{
    int year, month, day, hour, minute, second;
    float lon, lat;
    int speed;    // 9 bits
    int altitude; // metres, signed
};

// False for an empty record (first byte 0xFF). Floats are little-endian.
bool XmDecodeRecord(const unsigned char rec[XM_RECORD_SIZE], XmRecord_S& out);
// The record's date and time as a time value; false when out of range.
bool XmRecordTime(const XmRecord_S& r, int64_t& unixSeconds);

// The driver's settings file: two 32-byte text fields (zero-padded, at most
// 31 characters each), scrambled against a key table.
enum
{
    XM_SETTINGS_FIELD = 32,
    XM_SETTINGS_SIZE = 2 * XM_SETTINGS_FIELD
};
// Scrambles or unscrambles (the same operation) bytes at their file offsets.
void XmScrambleSettings(unsigned char* bytes, size_t count);
// False for a text too long for its field or a file that cannot be written;
// an existing file is then left as it was.
bool XmWriteSettingsFile(const wchar_t* path, const char* first, const char* second);
// False when the file is missing or not exactly one settings record; the
// outputs are then unchanged.
bool XmReadSettingsFile(const wchar_t* path, std::string& first, std::string& second);

class CXmLoggerSession
{
public:
    CXmLoggerSession(int family, int port, int baud, bool trace);
    ~CXmLoggerSession();
    CXmLoggerSession(const CXmLoggerSession&) = delete;
    CXmLoggerSession& operator=(const CXmLoggerSession&) = delete;

    int Open(GPSProgress_S& progress);
    void Close();
    int Download(CFile& image, GPSProgress_S& progress);
    int Erase(GPSProgress_S& progress);
    int GetDeviceInfo(GPSDeviceInfo_S& info, GPSProgress_S& progress);
    bool QueryMemory();
    // "$", the bytes, CR LF unless raw; false on a serial error.
    bool SendCommand(const unsigned char* bytes, int count, bool raw);
    void PumpSendQueue();
    bool ReadReplies();

    int family;
    int portNumber;
    int baud;
    CSerialPort* port;
    GPSDeviceInfo_S info;
    int lineState;
    int inCount, inPos, assemblyPos;
    unsigned char input[XM_IO_BUFFER];
    unsigned char assembly[XM_IO_BUFFER];
    std::atomic<int> commandState;
    int64_t lastQueuedSend;
    std::list<std::vector<unsigned char>> sendQueue;
    std::list<std::vector<unsigned char>> replyLines;
    unsigned char sendBuffer[512];
    std::vector<unsigned char> blockBuffer;
    std::atomic<bool> stop;
    FILE* traceFile;

private:
    // Sets the state, sends and polls until the reader is back at 0.
    bool Exchange(const unsigned char* bytes, int count, bool raw, int state, int limitMs, int pollMs);
    bool WritePort(const void* bytes, int count);
    void CompleteLine();
    static DWORD WINAPI XmReaderThread(void* session);
    CDevThread m_thread;
};

class CXmLoggerDriver
{
public:
    CXmLoggerDriver();
    ~CXmLoggerDriver();
    CXmLoggerDriver(const CXmLoggerDriver&) = delete;
    CXmLoggerDriver& operator=(const CXmLoggerDriver&) = delete;

    void Init(int family, unsigned char autoScan, int port, GPSProgressFn callback, INT_PTR userData);
    int ReadLog(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines, int gapMinutes,
                GPSDeviceInfo_S* info, int reserved);
    int ReadDeviceInfo(GPSDeviceInfo_S& info);
    int ClearLog();
    void SetPort(unsigned char autoScan, int port);
    bool GetPort(int& port, int& baud, bool searchAgain);
    int NotSupported() { return GPS_UNSUPPORTED; }
    int ParseLog(kivProject_C* project, kivType_C* lineType, CFile& file, utList_C<kivLine_C>& lines, int gap);

    int family;
    unsigned char autoScan;
    GPSProgress_S progress;
    int comPort;
    int baudRate;
    CXmLoggerSession* session;

private:
    CXmLoggerSession* FindLogger(int& result);
    void CloseSession();
};
