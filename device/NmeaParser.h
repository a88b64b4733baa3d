// Cuts the bytes of a serial port into NMEA-framed sentences ("$" body "*"
// two hex digits CR LF) and their comma-separated fields. Shared by the
// port session and the protocol links; used by one reader thread only.
#pragma once

#include <vector>
#include "utStringA.h"

class CSerialPort;

typedef std::vector<utStringA_C> DevFieldList;

class CNmeaParser
{
public:
    enum
    {
        RX_SIZE = 4352,
        MAX_FIELD = 4351
    };
    enum State
    {
        HUNT = 0,
        AFTER = 1,
        BODY = 2,
        SUM1 = 3,
        SUM2 = 4,
        EOL = 6,
        ERR = 7,
        DONE = 8
    };

    CNmeaParser() { Reset(); }
    void Reset();

    // Parses from the buffer, refilling it from the port at most once;
    // returns the field count of a completed sentence, or 0. dataFlag (may be
    // null) is set when bytes were read.
    int Parse(CSerialPort* port, volatile unsigned char* dataFlag = nullptr);
    // Parses only the given bytes (no port); for callers that read themselves.
    int ParseBytes(const char* bytes, int count, int& used);

    DevFieldList fields;
    int parserState;
    int rxCount;
    int rxPos;
    int fieldLen;
    unsigned char rxChecksum;
    unsigned char bodyXor;
    bool hasChecksum; // the last completed sentence carried "*" and two digits
    int lastRead;     // bytes the last Parse call read from the port
    char rxBuffer[RX_SIZE];
    char fieldText[RX_SIZE];

    // True when the completed sentence had a checksum equal to its body XOR.
    bool ChecksumOk() const { return hasChecksum && rxChecksum == bodyXor; }

private:
    bool Step(unsigned char c); // true when a sentence completed
    void PushField();
};

// The pause of a reader thread between passes: returns as soon as bytes wait
// on the port (a port opened for overlapped I/O is waited on), else after ms.
void DevAwaitInput(CSerialPort* port, int ms);

int HexDigitValue(char c); // 0-9, A-F, a-f; -1 for anything else

// Writes "$" body "*" XOR-of-body (two upper-case hex digits) CR LF and a
// zero into out, whose first 512 bytes are cleared first; false (and an
// empty frame) for a null body or one over 505 characters.
enum
{
    DEV_FRAME_SIZE = 512,
    DEV_MAX_BODY = 505
};
bool DevFrameSentence(char* out, const char* body);
