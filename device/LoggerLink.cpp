/*
 * Runs the conversation with a logger over a serial port: sentences go out on the caller's thread
 * while a reader thread parses what comes in. The two meet in awaited, which SendAndWait sets to a
 * code and watches until it becomes code + 1. Open and Reopen start the reader last, and it is
 * stopped before the port is closed or reconfigured, since the parser and reply have no lock. Log
 * data is gathered in chunkData between BeginChunk and FreeChunk.
 */
#include "LoggerLink.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <afx.h>

#include "SerialPort.h"
#include "DevClock.h"
#include "utDM/uniFile.h"

CLoggerLink::CLoggerLink()
    : family(0), portNumber(0), baseBaud(0), port(nullptr), modelId(-1), flashSize(4194304), traceFile(nullptr),
      pacedSend(0), awaited(0), chunkStart(0), chunkLast(0), chunkNext(0), chunkData(nullptr), stopReader(false),
      m_inHandler(0)
{
    memset(frame, 0, sizeof(frame));
}

CLoggerLink::~CLoggerLink()
{
    // Derived links close before their handlers go away; this is the last guard.
    StopReader();
    DevClosePort(port);
    delete chunkData;
    if (traceFile)
    {
        traceFile->Close();
        delete traceFile;
    }
}

void CLoggerLink::Init(int fam, int portNum, int baud)
{
    family = fam;
    portNumber = portNum;
    baseBaud = baud;
    port = nullptr;
    modelId = -1;
    flashSize = 4194304;
    traceFile = nullptr;
    pacedSend = 0;
    awaited = 0;
    chunkStart = chunkLast = chunkNext = 0;
    m_parser.Reset();
    reply.clear();
}

bool CLoggerLink::StartReader()
{
    // Cleared first, or the new thread would leave at its first check.
    stopReader = false;
    return readerThread.Start(ReaderThreadProc, this);
}

void CLoggerLink::StopReader()
{
    // With no thread running there is nothing to do, so repeated calls do no harm.
    if (!readerThread.IsRunning())
        return;
    stopReader = true;
    readerThread.Join();
    stopReader = false;
}

int CLoggerLink::Open(CSerialPort* p, int id)
{
    if (!p || !p->IsOpen() || id < 0)
        return 1;
    if (port)
        ClosePort();
    port = p;
    modelId = id;
    pacedSend = 0;
    awaited = 0;
    chunkStart = chunkLast = chunkNext = 0;
    // Done while no reader runs, because the parser and the reply belong to that thread
    // afterwards.
    m_parser.Reset();
    reply.clear();
    StartReader();
    return 0;
}

void CLoggerLink::ClosePort()
{
    StopReader();
    DevClosePort(port);
}

void CLoggerLink::Close()
{
    if (port)
        ClosePort();
    m_parser.fields.clear();
    reply.clear();
    if (traceFile)
    {
        traceFile->Close();
        delete traceFile;
        traceFile = nullptr;
    }
}

const char* CLoggerLink::FrameSentence(const char* body)
{
    // There is one buffer per link: the text returned lasts until the next call.
    DevFrameSentence(frame, body);
    return frame;
}

void CLoggerLink::TraceSentence(int n)
{
    if (!traceFile)
        return;
    std::string line;
    for (int i = 0; i < n; ++i)
    {
        if (i)
            line += ",";
        line += m_parser.fields[size_t(i)].GetText();
    }
    TraceLine("IN->", line.c_str());
}

void CLoggerLink::TraceLine(const char* prefix, const char* text)
{
    if (!traceFile)
        return;
    std::string line = prefix;
    line += text ? text : "";
    line += "\r\n";
    try
    {
        // A trace that can't be written is ignored, so that it doesn't stop the work with the
        // device.
        traceFile->Write(line.data(), UINT(line.size()));
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void CLoggerLink::SendFrame(const char* text, int trace)
{
    if (traceFile && trace == 1)
        TraceLine("OUT->", text);
    int n = text ? int(strlen(text)) : 0;
    if (!port)
        return;
    try
    {
        if (pacedSend == 1 && n > 6)
        {
            // The logger's fast-rate receiver takes short pieces only.
            for (int i = 0; i < n; i += 6)
            {
                // 15 bytes go out as 6, 6 and 3, with a pause after each piece. Up to 6 bytes are
                // sent in one write.
                int k = n - i < 6 ? n - i : 6;
                port->Write(text + i, DWORD(k));
                DevSleep(int(DevScaled(100)));
            }
        }
        else if (n > 0)
        {
            port->Write(text, DWORD(n));
        }
    }
    catch (CSerialException* e)
    {
        // Failure isn't returned; a caller in SendAndWait sees it as a timeout.
        e->Delete();
    }
}

int CLoggerLink::ParseInput()
{
    return m_parser.Parse(port);
}

void CLoggerLink::TakeReply()
{
    reply.clear();
    // The swap moves the fields without copying them and leaves the parser an empty list.
    reply.swap(m_parser.fields);
}

const utStringA_C& CLoggerLink::ReplyField(int i) const
{
    // An index outside the reply gives an empty text, so a short sentence can be read without
    // checking its length first.
    if (i < 0 || i >= int(reply.size()))
        return m_empty;
    return reply[size_t(i)];
}

bool CLoggerLink::SendAndWait(const char* body, int code, int timeoutMs, int resends, int sleepMs)
{
    // Set before sending, so that a very quick answer isn't overwritten.
    awaited = code;
    const char* f = FrameSentence(body);
    if (!*f)
        return false; // body too long to frame: nothing sent
    SendFrame(f, 0);
    int64_t t0 = DevNowMs();
    while (awaited != code + 1)
    {
        if (DevExpired(t0, timeoutMs))
        {
            // With 2 resends and a timeout of 1000 ms the sentence goes out three times and the
            // wait lasts about 3 seconds.
            if (resends-- <= 0)
                break;
            SendFrame(f, 0);
            t0 = DevNowMs();
        }
        DevSleep(sleepMs);
    }
    // Looked at once more, so an answer that came just as the last timeout ran out still counts.
    return awaited == code + 1;
}

void CLoggerLink::EndAwait()
{
    // Cleared before the wait: a handler that starts later finds nothing awaited, and one already
    // running is waited for.
    awaited = 0;
    while (m_inHandler)
        Sleep(0);
}

int CLoggerLink::Reopen(int baud)
{
    // The reader must not use the port while its settings change. After a failure it stays
    // stopped.
    StopReader();
    if (!port)
        return 1;
    try
    {
        DCB dcb;
        memset(&dcb, 0, sizeof(dcb));
        dcb.DCBlength = sizeof(DCB);
        // The current settings are read first, so those not named below keep their values.
        port->GetState(dcb);
        dcb.BaudRate = DWORD(baud);
        // This rate uses the RTS and CTS lines for flow control; the other rates use the XON and
        // XOFF characters.
        if (baud == 921600)
        {
            dcb.fOutxCtsFlow = TRUE;
            dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
            dcb.fOutxDsrFlow = FALSE;
            dcb.fDsrSensitivity = FALSE;
            dcb.fDtrControl = DTR_CONTROL_DISABLE;
            dcb.fOutX = FALSE;
            dcb.fInX = FALSE;
            dcb.XonLim = 0;
            dcb.XoffLim = 0;
            dcb.XonChar = 0;
            dcb.XoffChar = 0;
        }
        else
        {
            dcb.fOutX = TRUE;
            dcb.fInX = TRUE;
            dcb.fOutxCtsFlow = FALSE;
            dcb.fOutxDsrFlow = FALSE;
            dcb.fDsrSensitivity = FALSE;
            dcb.fDtrControl = DTR_CONTROL_DISABLE;
            dcb.fRtsControl = RTS_CONTROL_DISABLE;
            dcb.XonLim = 32768;
            dcb.XoffLim = 8192;
            dcb.XonChar = 0x11;
            dcb.XoffChar = 0x13;
        }
        port->SetState(dcb);
        COMMTIMEOUTS t = {};
        t.ReadTotalTimeoutConstant = 500;
        t.WriteTotalTimeoutConstant = 50;
        port->SetTimeouts(t);
        port->Setup(8194, 1024);
    }
    catch (CSerialException* e)
    {
        e->Delete();
        return 1;
    }
    // Drops the rest of a sentence begun at the old rate.
    m_parser.Reset();
    StartReader();
    return 0;
}

DWORD WINAPI CLoggerLink::ReaderThreadProc(void* arg)
{
    CLoggerLink* link = static_cast<CLoggerLink*>(arg);
    if (!link)
        return 0;
    while (!link->stopReader)
    {
        link->PumpSentences();
        // Bytes are handled as they arrive; the pass bounds how long a stop waits.
        DevAwaitInput(link->port, 50);
    }
    return 0;
}

static int HexVal(char c)
{
    int v = HexDigitValue(c);
    // A character that is no hex digit counts as 0, so "1G" reads as 16.
    return v < 0 ? 0 : v;
}

int HexToInt(const char* text)
{
    // Unsigned, so long texts wrap instead of overflowing: the last eight digits remain, and
    // "FFFFFFFF" returns -1.
    unsigned v = 0;
    if (!text)
        return 0;
    for (const char* p = text; *p; ++p)
        v = v * 16u + unsigned(HexVal(*p));
    return int(v);
}

int HexToBytes(const char* text, unsigned char* out)
{
    if (!text)
        return 0;
    // An odd last digit is ignored: "A1B" writes the one byte A1. The result counts the digits
    // used, two for each byte written.
    int n = int(strlen(text)) & ~1;
    for (int i = 0; i < n; i += 2)
        out[i / 2] = (unsigned char)(HexVal(text[i]) * 16 + HexVal(text[i + 1]));
    return n;
}

int CLoggerLink::NextSentence()
{
    for (;;)
    {
        int n = ParseInput();
        if (n != 0)
            return n;
        // A sentence still arriving: keep reading while the port delivers
        // rather than waiting out a whole pass.
        if (m_parser.lastRead > 0 && !stopReader)
            continue;
        return 0;
    }
}

void CLoggerLink::BeginChunk(unsigned address, unsigned last)
{
    // The pointer is simply replaced, so the previous chunk must have been released with
    // FreeChunk.
    chunkData = new utFileBuf_C(2);
    chunkStart = address;
    chunkNext = address;
    chunkLast = last;
}

void CLoggerLink::RequestChunk(const char* head, unsigned from, unsigned end, int trace)
{
    char body[64];
    // The end is exclusive and the last number is a length: 10000 to 10800 in hex asks for 800.
    snprintf(body, sizeof(body), "%s,7,%X,%X", head, from, end - from);
    SendFrame(FrameSentence(body), trace);
}

int CLoggerLink::SaveChunk(CFile& image, unsigned bytes)
{
    // A chunk of the wrong length is not written at all; the result is 2, as for a failed write.
    if (unsigned(chunkData->GetLength()) != bytes)
        return 2;
    try
    {
        image.Write(chunkData->GetData(), bytes);
        return 0;
    }
    catch (CException* e)
    {
        e->Delete();
        return 2;
    }
}

void CLoggerLink::FreeChunk()
{
    chunkStart = chunkLast = chunkNext = 0;
    delete chunkData;
    chunkData = nullptr;
}

void CLoggerLink::AppendChunkHex(const char* hex, int bytes)
{
    // HexToBytes stops at a terminator, which the digits inside a longer text lack, hence the
    // copy. The caller must keep bytes within the size of hexScratch and supply two digits for
    // each.
    char pairs[2 * sizeof(hexScratch) + 1];
    memcpy(pairs, hex, size_t(2 * bytes));
    pairs[2 * bytes] = 0;
    HexToBytes(pairs, hexScratch);
    chunkData->Append(bytes, hexScratch);
    // Moves on to the address after the data just stored: 100 hex plus 16 bytes gives 110 hex.
    chunkNext += bytes;
}
