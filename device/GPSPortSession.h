// First stage of every device operation: opens a COM port, reads sentences
// on a thread of its own and asks the logger who it is ("ZERI000,VNX").
#pragma once

#include <atomic>
#include <stdint.h>

#include "GPSTypes.h"
#include "NmeaParser.h"
#include "DevThread.h"

class CSerialPort;
class CFile;

class CGPSPortSession
{
public:
    CGPSPortSession(int family, int portNumber, int baudRate);
    ~CGPSPortSession();
    CGPSPortSession(const CGPSPortSession&) = delete;
    CGPSPortSession& operator=(const CGPSPortSession&) = delete;

    // 0 identified, 1 port not opened, 14 port opened but nothing identified.
    int Open(GPSProgress_S& progress);
    CSerialPort* DetachPort();
    void Close();

    int GetModelId() const { return m_modelId; }
    int GetFamily() const { return m_family; }
    int GetPortNumber() const { return m_portNumber; }
    int GetBaudRate() const { return m_baudRate; }
    bool IsTalking() const { return m_talking != 0; }

    // "$" body "*" checksum CR LF into the send buffer; null for a body over 505 characters.
    const char* FrameSentence(const char* body);
    void SendText(const char* text);

    // True when the text holds the marker of the family ("VNX" for family 3).
    static bool HasFamilyMarker(int family, const char* text);
    // Model id for a model text in the family's table, or -1.
    static int MatchModel(int family, const char* modelText);

private:
    static DWORD WINAPI ReaderThreadProc(void* session);
    int ParseInput();
    void OnSentence();
    bool Identify();
    void StopThread();

    CFile* m_traceFile;
    int m_family;
    int m_portNumber;
    int m_baudRate;
    CSerialPort* m_port;
    int m_modelId;
    std::atomic<bool> m_stop;
    std::atomic<unsigned char> m_talking;
    volatile unsigned char m_data;
    std::atomic<int> m_identifyState;
    CNmeaParser m_parser;
    std::atomic<int64_t> m_lastSentenceTime;
    DevFieldList m_reply;
    char m_sendBuffer[1024];
    CDevThread m_thread;
};
