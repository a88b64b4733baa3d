// The sentence link to a logger over a port taken from the port session:
// framing and sending, a reader thread that parses and dispatches replies,
// the awaited-reply handshake and the baud switch. Protocol links derive.
#pragma once

#include <atomic>
#include <stdint.h>

#include "NmeaParser.h"
#include "DevThread.h"

class CSerialPort;
class CFile;
class utFileBuf_C;

class CLoggerLink
{
public:
    CLoggerLink();
    virtual ~CLoggerLink();
    CLoggerLink(const CLoggerLink&) = delete;
    CLoggerLink& operator=(const CLoggerLink&) = delete;

    void Init(int family, int portNumber, int baudRate);
    int Open(CSerialPort* port, int modelId);
    void ClosePort();
    void Close();
    int Reopen(int baud);

    const char* FrameSentence(const char* body);
    void SendFrame(const char* text, int trace);
    int ParseInput();
    void TakeReply();
    void ClearFields() { m_parser.fields.clear(); }
    void ClearReply() { reply.clear(); }

    // Send-and-wait: sets awaited to code, sends the framed body and polls
    // every sleepMs until the reader stores code + 1, resending after
    // timeoutMs (scaled) up to resends times. True when the reply came;
    // awaited is left at code + 1 (or code) for the caller to read the reply,
    // which ends with EndAwait.
    bool SendAndWait(const char* body, int code, int timeoutMs, int resends, int sleepMs);
    // Resets awaited to 0 once the reader thread is outside its handlers.
    void EndAwait();

    // Reply field i (empty past the end), as text, integer or hexadecimal.
    const utStringA_C& ReplyField(int i) const;
    int ReplyInt(int i) const { return ReplyField(i).ToInt(); }
    int ReplyCount() const { return int(reply.size()); }

    bool HasPort() const { return port != nullptr; }
    CSerialPort* GetPort() const { return port; }

    int family;
    int portNumber;
    int baseBaud;
    CSerialPort* port;
    int modelId;
    int flashSize;
    CFile* traceFile;
    std::atomic<unsigned char> pacedSend;
    std::atomic<int> awaited;
    std::atomic<unsigned> chunkStart;
    std::atomic<unsigned> chunkLast;
    std::atomic<unsigned> chunkNext;
    utFileBuf_C* chunkData;
    std::atomic<bool> stopReader;
    DevFieldList reply;
    char frame[DEV_FRAME_SIZE];
    unsigned char hexScratch[2048];

protected:
    // One pass of the reader thread: parse and dispatch what has arrived.
    virtual void PumpSentences() = 0;
    static DWORD WINAPI ReaderThreadProc(void* link);
    bool StartReader();
    void StopReader();
    void TraceLine(const char* prefix, const char* text);
    // "IN->" and the parsed sentence's n fields joined with ",".
    void TraceSentence(int n);
    // The next whole sentence's field count; 0 once nothing more is waiting.
    int NextSentence();

    // One chunk of the log memory: the buffer the reader fills from address
    // up to last, its request under the protocol's head ("PMTK182"), and
    // the image write once the buffer holds all of bytes.
    void BeginChunk(unsigned address, unsigned last);
    void RequestChunk(const char* head, unsigned from, unsigned end, int trace);
    int SaveChunk(CFile& image, unsigned bytes);
    void FreeChunk();
    // Appends bytes decoded from their hex pairs (at least 2 * bytes
    // characters, at most 2048 bytes) to the chunk and moves chunkNext on.
    void AppendChunkHex(const char* hex, int bytes);

    CNmeaParser m_parser;
    std::atomic<int> m_inHandler;
    CDevThread readerThread;
    const utStringA_C m_empty;
};

// Ends a command's await when it goes out of scope.
struct DevAwaitEnd
{
    CLoggerLink& link;
    explicit DevAwaitEnd(CLoggerLink& l) : link(l) {}
    ~DevAwaitEnd() { link.EndAwait(); }
};

// Counts the re-requests of a chunk that brought no new byte: Moved is false
// once ten in a row have not.
struct DevChunkStall
{
    unsigned last;
    int left = 10;
    explicit DevChunkStall(unsigned start) : last(start) {}
    bool Moved(unsigned next)
    {
        if (next != last)
        {
            last = next;
            left = 10;
            return true;
        }
        if (left == 0)
            return false;
        --left;
        return true;
    }
};

// A switch option as a device takes it: 1 when on, 0 otherwise (also for
// 255, an option that could not be read).
inline int OptionBit(unsigned char option)
{
    return option == 1 ? 1 : 0;
}

// Hexadecimal text to int (other characters count as 0; wraps).
int HexToInt(const char* text);
// Pairs of hex digits to bytes; returns the characters used (even).
int HexToBytes(const char* text, unsigned char* out);
