/*
 * Turns a stream of serial bytes into NMEA sentences split at commas, and builds outgoing frames
 * with their checksum. Parse and ParseBytes feed single bytes to the state machine in Step, whose
 * state stays in the object, so a sentence may be spread over several calls. Both stop at the
 * first completed sentence, and its fields last only until the next byte is stepped, so a caller
 * must use them before calling again. A wrong checksum does not reject a sentence here; ChecksumOk
 * lets the caller decide.
 */
#include "NmeaParser.h"
#include "SerialPort.h"
#include "DevClock.h"

#include <string.h>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void CNmeaParser::Reset()
{
    fields.clear();
    parserState = HUNT;
    rxCount = rxPos = fieldLen = 0;
    rxChecksum = bodyXor = 0;
    hasChecksum = false;
    lastRead = 0;
}

void CNmeaParser::PushField()
{
    // The text has no terminating zero, so its length goes along. Empty fields are kept and
    // positions hold: "A,,B*" gives three fields.
    fields.emplace_back(fieldText, 0, fieldLen, true);
    fieldLen = 0;
}

bool CNmeaParser::Step(unsigned char c)
{
    if (parserState == HUNT || parserState == AFTER || parserState == DONE)
        fields.clear();
    switch (parserState)
    {
    case HUNT:
    case AFTER:
    case DONE:
        if (c == '$')
        {
            fieldLen = 0;
            bodyXor = 0;
            rxChecksum = 0;
            hasChecksum = false;
            parserState = BODY;
        }
        else if (parserState != HUNT && c != '\r' && c != '\n')
        {
            parserState = ERR;
        }
        break;
    // A "$" in the body is plain text, not a restart; the recovery code below sees one only from
    // the checksum and line-end states or after an overlong field.
    case BODY:
        if (c == '\r' || c == '\n')
        {
            parserState = EOL; // no checksum; the text since the last comma is dropped
        }
        else if (c == '*')
        {
            PushField();
            parserState = SUM1;
        }
        else if (c == ',')
        {
            // Commas count towards the XOR; "$" and "*" do not.
            bodyXor ^= c;
            PushField();
        }
        else
        {
            if (fieldLen < RX_SIZE)
                fieldText[fieldLen] = char(c);
            ++fieldLen;
            bodyXor ^= c;
        }
        break;
    case SUM1:
    {
        int v = HexDigitValue(char(c));
        if (v < 0)
        {
            parserState = ERR;
            break;
        }
        // For "5A" this gives 5 * 16 = 80, and the next state adds 10 to make 90 (0x5A).
        rxChecksum = (unsigned char)(v * 16);
        parserState = SUM2;
        break;
    }
    case SUM2:
    {
        // The second digit is taken in upper case only.
        int v = c >= 'a' && c <= 'f' ? -1 : HexDigitValue(char(c));
        if (v < 0)
        {
            parserState = ERR;
            break;
        }
        rxChecksum = (unsigned char)(rxChecksum + v);
        hasChecksum = true;
        parserState = EOL;
        break;
    }
    case EOL:
        // After a checksum a single CR completes the sentence and the LF is skipped on the next
        // call; without one, the first CR or LF led here and a second is needed.
        if (c == '\r' || c == '\n')
        {
            parserState = DONE;
            return true;
        }
        parserState = ERR;
        break;
    default:
        parserState = ERR;
        break;
    }
    // The 4352nd character of a field drops the whole sentence.
    if (fieldLen > MAX_FIELD)
        parserState = ERR;
    if (parserState == ERR)
    {
        fields.clear();
        fieldLen = 0;
        // A "$" that broke a sentence starts the next one instead of being lost.
        parserState = HUNT;
        if (c == '$')
        {
            bodyXor = 0;
            rxChecksum = 0;
            hasChecksum = false;
            parserState = BODY;
        }
    }
    return false;
}

int CNmeaParser::Parse(CSerialPort* port, volatile unsigned char* dataFlag)
{
    if (parserState == DONE)
        parserState = AFTER;
    bool refilled = false;
    lastRead = 0;
    for (;;)
    {
        if (rxPos >= rxCount)
        {
            rxPos = rxCount = 0;
            // Once the refilled bytes are used up the call ends, even in mid-sentence; the next
            // call goes on from the same state.
            if (refilled || !port)
                return 0;
            refilled = true;
            try
            {
                DWORD waiting = port->BytesWaiting();
                if (waiting)
                {
                    if (waiting > DWORD(RX_SIZE))
                        waiting = RX_SIZE;
                    rxCount = int(port->Read(rxBuffer, waiting));
                    lastRead = rxCount;
                    if (rxCount > 0 && dataFlag)
                        *dataFlag = 1;
                }
            }
            catch (CSerialException* e)
            {
                // The exception was made with new and must be deleted; to the caller a port error
                // looks like no data.
                e->Delete();
                rxCount = 0;
            }
            if (rxCount <= 0)
            {
                rxCount = 0;
                return 0;
            }
        }
        unsigned char c = (unsigned char)rxBuffer[rxPos++];
        if (Step(c))
            return int(fields.size());
    }
}

void DevAwaitInput(CSerialPort* port, int ms)
{
    if (!port || !port->IsOpen())
    {
        DevSleep(ms);
        return;
    }
    try
    {
        port->DataWaiting(DWORD(ms < 0 ? 0 : ms));
    }
    catch (CSerialException* e)
    {
        e->Delete();
        // Keeps a reader loop from spinning when the port fails at once.
        DevSleep(ms);
    }
}

int CNmeaParser::ParseBytes(const char* bytes, int count, int& used)
{
    if (parserState == DONE)
        parserState = AFTER;
    // Tells the caller where to resume: bytes after a completed sentence are left unread.
    used = 0;
    while (used < count)
    {
        unsigned char c = (unsigned char)bytes[used++];
        if (Step(c))
            return int(fields.size());
    }
    return 0;
}

bool DevFrameSentence(char* out, const char* body)
{
    memset(out, 0, DEV_FRAME_SIZE);
    if (!body)
        return false;
    // "$", 505 characters, "*", two digits, CR, LF and the zero fill the 512 bytes exactly.
    size_t n = strlen(body);
    if (n > DEV_MAX_BODY)
        return false;
    static const char hex[] = "0123456789ABCDEF";
    unsigned char x = 0;
    out[0] = '$';
    for (size_t i = 0; i < n; ++i)
    {
        out[1 + i] = body[i];
        // "AB" gives 0x41 ^ 0x42 = 0x03, so the frame is "$AB*03" with CR LF.
        x ^= (unsigned char)body[i];
    }
    char* p = out + 1 + n;
    *p++ = '*';
    *p++ = hex[x >> 4];
    *p++ = hex[x & 15];
    *p++ = '\r';
    *p++ = '\n';
    *p = 0;
    return true;
}
