// Assisted-GPS orbit files (EPO): checks, validity range, 191-byte binary
// packets, and the link that uploads them in the logger's binary mode.
#pragma once

#include <atomic>
#include <stdint.h>
#include <stdio.h>
#include <vector>

#include "GPSTypes.h"
#include "DevThread.h"
#include "NmeaParser.h"
#include "utString.h"

class CSerialPort;

enum
{
    EPO_RECORD_SIZE = 60,
    EPO_DAY_SIZE = 7680,
    EPO_QUARTER_DAY_SIZE = 1920,
    EPO_PACKET_SIZE = 191,
    EPO_PACKET_DATA = 180,
    EPO_MAX_SIZE = 268800, // 35 days
    EPO_LEAVE_BINARY_SIZE = 14,
    EPO_IO_BUFFER = 4352,
};

long EpoFileSize(FILE* f);
bool EpoIsValidFile(long size);
bool EpoIsValidFile(FILE* f);
int EpoDayCount(long size);
int EpoDayCountRoundUp(long size);
int EpoQuarterDayCount(long size);
int EpoPacketCount(long size);
int EpoPacketCount(FILE* f); // also rewinds the file
void EpoBuildPacket(int sequence, const unsigned char records[EPO_PACKET_DATA], unsigned char packet[EPO_PACKET_SIZE]);
bool EpoReadPacket(int sequence, FILE* f, unsigned char packet[EPO_PACKET_SIZE]);
// GPS week and time of week of a 60-byte record.
void EpoRecordTime(const unsigned char* record, uint16_t& week, int32_t& tow);
bool EpoFirstRecordTime(FILE* f, uint16_t& week, int32_t& tow);
bool EpoLastRecordTime(FILE* f, uint16_t& week, int32_t& tow);
bool EpoMakePacket(int n, const unsigned char* image, long size, unsigned char packet[EPO_PACKET_SIZE]);
void EpoMakeEndPacket(unsigned char packet[EPO_PACKET_SIZE]);
bool EpoCopyDays(FILE* source, FILE* target, int days);
bool EpoCopyDays(FILE* source, std::vector<unsigned char>& target, int days);
// The leave-binary command for a rate (0 for rates it does not know).
void EpoBuildLeaveBinary(int baud, unsigned char out[EPO_LEAVE_BINARY_SIZE]);

// A fresh folder below the temporary path ("TMP", "TMP1", ...); empty on failure.
utString_C CreateTempFolder();

class CEpoUploadLink
{
public:
    CEpoUploadLink();
    ~CEpoUploadLink();
    CEpoUploadLink(const CEpoUploadLink&) = delete;
    CEpoUploadLink& operator=(const CEpoUploadLink&) = delete;

    void Init(int family, int portNumber, int baud);
    int Open(CSerialPort* port, int modelId);
    void Close();
    int Upload(FILE* file, DevTimeRange_S& range, GPSProgress_S& progress);
    void EnterBinaryMode(int rate);
    int LeaveBinaryMode(int rate);
    int SendPacket(const unsigned char packet[EPO_PACKET_SIZE]);
    const char* FrameSentence(const char* body);
    void SendText(const char* text);
    // One pass of the reply machine over what has arrived; true when a frame completed.
    bool ReadReplies();
    // Feeds bytes to the reply machine as if read from the port (also used by ReadReplies).
    bool TakeBytes(const unsigned char* bytes, int count, int& used);

    int family;
    int portNumber;
    int baud;
    CSerialPort* port;
    int modelId;
    std::atomic<int> state;
    std::atomic<unsigned char> acknowledged;
    std::vector<unsigned char> reply;
    int replyLength;
    std::atomic<bool> stop;
    int inCount, inPos, bodyCount;
    char sentence[DEV_FRAME_SIZE];
    unsigned char input[EPO_IO_BUFFER];
    unsigned char body[EPO_IO_BUFFER];

private:
    static DWORD WINAPI EpoReaderThread(void* link);
    // No exchange under way and no input kept.
    void ResetExchange();
    CDevThread m_thread;
};
