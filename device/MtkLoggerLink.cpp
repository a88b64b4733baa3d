/*
 * Runs a logger's commands as pairs of a sent sentence and an awaited answer. The two sides meet
 * in awaited: a command sets it to an odd code, and the reader side, driven by PumpSentences,
 * raises it by one when a sentence fits that code. Where the answer carries data, the handler
 * takes the reply before raising the code, and the command reads its fields before it ends the
 * wait. A new command therefore needs both a code of its own and a handler case that accepts it.
 * Most commands return 0 for success and 2 for a missing or unfit answer; those that check the
 * port return 1 without one.
 */
#include "MtkLoggerLink.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "DevClock.h"
#include "utDM/uniFile.h"

namespace
{

bool StartsWith(const char* s, const char* prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

typedef DevAwaitEnd AwaitEnd;

bool Given(const char* s)
{
    return s && *s;
}

} // namespace

// ---- reader side ----

void CMtkLoggerLink::PumpSentences()
{
    // Drains the sentences that are ready and returns when NextSentence gives 0.
    if (stopReader || !port)
        return;
    while (int n = NextSentence())
    {
        TraceSentence(n);
        m_inHandler = 1;
        // Every sentence goes to its handler; a handler takes only what is awaited.
        const char* tag = m_parser.fields[0].GetText();
        if (StartsWith(tag, "PVNXV5400B"))
        {
            // The handler reads field 1 without a check of its own, so a bare tag must be kept
            // from it.
            if (n >= 2)
                OnModelSentence();
        }
        else if (StartsWith(tag, "ZERI"))
        {
            OnVnxSentence();
        }
        else if (StartsWith(tag, "PMTK"))
        {
            OnMtkSentence();
        }
        m_inHandler = 0;
    }
}

// The reply is taken first because the waiting command may go on, and read it, as soon as the code
// changes. The exchange succeeds only while awaited is still p: if the command has given up or
// another wait has begun, the late answer leaves that state alone.
void CMtkLoggerLink::Accept(int p, bool withReply)
{
    if (withReply)
        TakeReply();
    int expected = p;
    awaited.compare_exchange_strong(expected, p + 1);
}

// The number is read after the four-letter tag, so "ZERI011" gives 11 and "PMTK182" gives 182.
// awaited is read once here, so a handler's tests and its Accept work with the same code. A
// missing field 1 reads as 0.
CMtkLoggerLink::SentenceHead CMtkLoggerLink::Head()
{
    const DevFieldList& f = m_parser.fields;
    int n = int(f.size());
    return {n, atoi(f[0].GetText() + 4), awaited, n > 1 ? f[1].ToInt() : 0};
}

// Maps the sentence number to the codes it may answer. Where one number serves several commands,
// the field count or field 1 tells them apart; a sentence that fits no pair is dropped and the
// wait goes on.
void CMtkLoggerLink::OnVnxSentence()
{
    auto [n, num, P, f1] = Head();
    bool ok = false;
    switch (num)
    {
    case 1:
        ok = (P == 23 && n == 3) || (P == 25 && n == 8);
        break;
    case 2:
        ok = n >= 2 && ((f1 == 0 && P == 63) || (f1 == 3 && P == 65));
        break;
    case 3:
        ok = P == 67 || P == 69;
        break;
    case 4:
        ok = P == 71 || P == 73;
        break;
    case 5:
        ok = P == 95 || P == 97;
        break;
    case 11:
        ok = n >= 2 && ((f1 == 1 && P == 79) || (f1 == 2 && P == 81) || (f1 == 3 && P == 83));
        break;
    case 12:
        ok = P == 87;
        break;
    case 13:
        ok = P == 91;
        break;
    case 14:
        ok = P == 85;
        break;
    case 15:
        ok = P == 89;
        break;
    case 20:
        ok = P == 75 || P == 77;
        break;
    case 182:
        // Answers to these commands are told apart by the awaited code alone, so the login and
        // password methods check field 3 themselves.
        ok = P == 27 || P == 29 || P == 31 || P == 33 || P == 35 || P == 37 || P == 39 || P == 41 || P == 93;
        break;
    case 390:
        ok = P == 99 || P == 101;
        break;
    case 395:
        ok = P == 51 || P == 53 || P == 55 || P == 57;
        break;
    case 411:
        ok = P == 43 || P == 45;
        break;
    case 999:
        ok = P == 103;
        break;
    default:
        break;
    }
    if (ok)
        Accept(P, true);
}

// Number 1 acknowledges a command that is named in its field 1; the other numbers bring data.
// Acknowledgements pass no reply on, so the commands waiting for them must not ask Exchange to
// check field counts.
void CMtkLoggerLink::OnMtkSentence()
{
    DevFieldList& f = m_parser.fields;
    auto [n, num, P, f1] = Head();
    if (num == 1)
    {
        if (f1 == 127 && P == 121)
        {
            // Log commands count as acknowledged only with a 3 in field 3. With another value the
            // wait simply continues until it times out.
            Accept(P, false);
        }
        else if (f1 == 182 && n >= 4 && f[3].ToInt() == 3)
        {
            int f2 = f[2].ToInt();
            if (f2 == 1 && (P == 125 || P == 127 || P == 129 || P == 131 || P == 133))
                Accept(P, false);
            else if (f2 == 6 && P == 155)
                Accept(P, false);
            else if (f2 == 9 && P == 157)
                Accept(P, false);
            else if (f2 == 7 && P == 159)
            {
                // The acknowledgement closes a block transfer. It gives 160 when chunkNext has
                // reached chunkLast and 161 when data is still owed: with chunkNext 4096 and
                // chunkLast 8192 the result is 161.
                int next = int(chunkNext.load()), last = int(chunkLast.load());
                int expected = 159;
                awaited.compare_exchange_strong(expected, next >= last ? 160 : 161);
            }
        }
        else if (f1 == 300 && P == 109)
        {
            Accept(P, false);
        }
    }
    else if (num == 182)
    {
        if (f1 == 3 && n == 4)
        {
            // Pairs of the item number in field 2 and the code that asks for it: item 2 answers
            // 143, the log format query, and item 9 answers 149, the flash query.
            static const int kCodes[][2] = {{2, 143}, {3, 135}, {4, 137}, {5, 139},
                                            {6, 141}, {8, 145}, {9, 149}, {10, 147}};
            int f2 = f[2].ToInt();
            for (const auto& c : kCodes)
                if (c[0] == f2 && c[1] == P)
                    Accept(P, true);
        }
        else if (f1 == 8 && n == 4 && P == 159)
        {
            // Log data; a corrupted sentence counts as not received and is re-requested.
            if (!m_parser.ChecksumOk())
                return;
            // Only the block at the expected offset is taken, so a repeated or skipped block
            // cannot be appended in the wrong place.
            if (unsigned(HexToInt(f[2].GetText())) != chunkNext)
                return;
            // 4096 hex digits are 2048 bytes. One extra character is tolerated and not decoded.
            // awaited stays at 159, since the acknowledgement, not the data, ends the transfer.
            int len = f[3].GetLength();
            if ((len != 4096 && len != 4097) || !chunkData)
                return;
            AppendChunkHex(f[3].GetText(), 2048);
        }
    }
    else if (num == 500)
    {
        if (P == 107 && n > 5)
            Accept(P, true);
    }
    else if (num == 705)
    {
        if (P == 105 && n > 1)
            Accept(P, true);
    }
    else if (num == 707)
    {
        // The length is left to QueryEpoStatusAs, so a short answer fails there at once and is not
        // waited out.
        if (P == 119)
            Accept(P, true);
    }
}

// Up to item 8 the code is twice the item plus 1, so item 4 answers code 9. Item 8 serves both 17
// and 19, which moves item 9 to 21. The field minimums keep a cut-off sentence from completing a
// wait.
void CMtkLoggerLink::OnModelSentence()
{
    DevFieldList& f = m_parser.fields;
    int n = int(f.size());
    int P = awaited;
    bool ok = false;
    switch (f[1].ToInt())
    {
    case 0:
        ok = P == 1 && n > 12;
        break;
    case 1:
        ok = P == 3 && n >= 3;
        break;
    case 2:
        ok = P == 5 && n >= 3;
        break;
    case 3:
        ok = P == 7 && n >= 3;
        break;
    case 4:
        ok = P == 9 && n >= 4;
        break;
    case 5:
        ok = P == 11 && n >= 4;
        break;
    case 6:
        ok = P == 13 && n >= 4;
        break;
    case 7:
        ok = P == 15 && n >= 4;
        break;
    case 8:
        ok = P == 17 || P == 19;
        break;
    case 9:
        ok = P == 21;
        break;
    default:
        break;
    }
    if (ok)
        Accept(P, true);
}

// ---- command side ----

bool CMtkLoggerLink::Exchange(int code, int timeoutMs, int resends, int sleepMs, int minFields, int maxFields,
                              const char* format, ...)
{
    // Formats the body, sends it and waits for code + 1, then checks the number of reply fields; a
    // negative limit switches that check off. A wrong count fails at once, without another send.
    // The wait is left open on return so that the caller can still read the reply, and the caller
    // must end it.
    char body[1024];
    va_list args;
    va_start(args, format);
    int len = vsnprintf(body, sizeof(body), format, args);
    va_end(args);
    // The buffer holds 1023 characters and the terminator. A longer body would be cut, and a cut
    // command could mean something else to the device.
    if (len < 0 || len >= int(sizeof(body)))
    {
        awaited = code;
        return false; // over-long bodies are not sent
    }
    if (!SendAndWait(body, code, timeoutMs, resends, sleepMs))
        return false;
    int n = ReplyCount();
    if (minFields >= 0 && n < minFields)
        return false;
    if (maxFields >= 0 && n > maxFields)
        return false;
    return true;
}

// The smaller size is set before asking, so it also stands when no answer comes and 2 is returned.
// Characters 5 and 6 of the id decide: one that begins "C22017" gives 8388608, while "C22016"
// leaves 4194304.
int CMtkLoggerLink::QueryFlashSize()
{
    // Declared first, so its scope covers every return path and the reading of the reply.
    AwaitEnd end(*this);
    flashSize = 4194304;
    if (!Exchange(149, 1000, 2, 5, 4, 4, "PMTK182,2,9"))
        return 2;
    const utStringA_C& id = ReplyField(3);
    if (id.GetLength() >= 6 && id.GetText()[4] == '1' && id.GetText()[5] == '7')
        flashSize = 8388608;
    return 0;
}

// The code handed on must be one that OnVnxSentence accepts for number 182, or the answer is
// ignored and the call times out. The same holds for Login and SetPassword.
int CMtkLoggerLink::LoginEx(const char* user, const char* password, unsigned char flag, GPSProgress_S& progress)
{
    return LoginExAs(33, user, password, flag, progress);
}

int CMtkLoggerLink::Login(const char* user, const char* password, GPSProgress_S& progress)
{
    return LoginAs(37, user, password, progress);
}

int CMtkLoggerLink::SetPassword(const char* user, const char* password, const char* newUser, const char* newPassword,
                                GPSProgress_S& progress)
{
    return SetPasswordAs(39, user, password, newUser, newPassword, progress);
}

// Returns 1 for a missing port or an empty name or password, before anything is sent and without
// finishing the progress.
int CMtkLoggerLink::LoginExAs(int code, const char* user, const char* password, unsigned char flag,
                              GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CONFIGURE);
    if (!port || !Given(user) || !Given(password))
        return 1;
    // The device answers with a state that must match the request: a positive field 3 for a
    // nonzero flag, otherwise zero or less. The reply is read only after Exchange has proved its
    // four fields.
    bool ok = Exchange(code, 4000, 2, 5, 4, 4, "ZERI182,10,5,%s,%s,%d", user, password, int(flag)) &&
              (ReplyInt(3) > 0) == (flag != 0);
    EndAwait();
    progress.Finish(GPS_ST_CONFIGURE);
    return ok ? 0 : 2;
}

// Unlike LoginExAs, success here is exactly 1 in field 3, not any positive number.
int CMtkLoggerLink::LoginAs(int code, const char* user, const char* password, GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CONFIGURE);
    if (!port || !Given(user) || !Given(password))
        return 1;
    bool ok = Exchange(code, 3000, 2, 5, 4, 4, "ZERI182,10,1,%s,%s", user, password) && ReplyInt(3) == 1;
    EndAwait();
    progress.Finish(GPS_ST_CONFIGURE);
    return ok ? 0 : 2;
}

// The current name and password go out ahead of the new pair, and all four must be non-empty.
// Field 3 must be 1, as in LoginAs.
int CMtkLoggerLink::SetPasswordAs(int code, const char* user, const char* password, const char* newUser,
                                  const char* newPassword, GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CONFIGURE);
    if (!port || !Given(user) || !Given(password) || !Given(newUser) || !Given(newPassword))
        return 1;
    bool ok = Exchange(code, 3000, 2, 5, 4, 4, "ZERI182,10,2,%s,%s,%s,%s", user, password, newUser, newPassword) &&
              ReplyInt(3) == 1;
    EndAwait();
    progress.Finish(GPS_ST_CONFIGURE);
    return ok ? 0 : 2;
}

int CMtkLoggerLink::EraseLog(GPSProgress_S& progress)
{
    return EraseLogAs("PMTK182,6,1", 155, 100000, 800, progress);
}

// The command is sent once and never repeated, however long the wait. The progress steps follow
// the clock, not the device: one per pause, held at high once it gets there. With the values of
// EraseLog, 100000 / 800 allows about 125 steps if pauses are not scaled.
int CMtkLoggerLink::EraseLogAs(const char* body, int code, int timeoutMs, int pauseMs, GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CLEAR_LOG);
    if (!port)
        return 1;
    // Set before sending, or a quick answer would find nobody waiting and be dropped.
    awaited = code;
    SendFrame(FrameSentence(body), 0);
    int64_t t0 = DevNowMs();
    while (awaited != code + 1 && !DevExpired(t0, timeoutMs))
    {
        if (progress.low < progress.high)
            progress.low++;
        progress.Report(progress.low, GPS_ST_CLEAR_LOG);
        DevSleep(int(DevScaled(pauseMs)));
    }
    // Tested again after the loop, so an answer that came during the last pause still counts.
    int result = awaited == code + 1 ? 0 : 2;
    EndAwait();
    progress.Finish(GPS_ST_CLEAR_LOG);
    return result;
}

int CMtkLoggerLink::RestoreDefaults()
{
    AwaitEnd end(*this);
    return Exchange(103, 5000, 2, 6, -1, -1, "ZERI999") ? 0 : 2;
}

// Erases nothing by itself: it sends one reset command, waits up to 100 seconds, and then restores
// settings in the way the model needs. The settings step is skipped when the reset is not
// acknowledged, and the result is then 2.
int CMtkLoggerLink::ResetLogger(GPSProgress_S& progress)
{
    progress.Report(progress.low, GPS_ST_CLEAR_LOG);
    int result = 1;
    if (port)
    {
        const GPSModelEntry_S* row = FindGPSModel(family, modelId);
        awaited = 157;
        SendFrame(FrameSentence("PMTK182,9"), 0);
        int64_t t0 = DevNowMs();
        while (awaited != 158 && !DevExpired(t0, 100000))
            DevSleep(20);
        // Kept in a local because the wait is closed before the follow-up commands, each of which
        // opens its own.
        bool acked = awaited == 158;
        EndAwait();
        if (!acked)
        {
            result = 2;
        }
        else if (family == 5 && modelId >= 10 && modelId <= 12)
        {
            AwaitEnd end(*this);
            result = Exchange(21, 3000, 2, 5, -1, -1, "PVNXV5400B,9") ? 0 : 2;
        }
        else if (HasFlag(row, 0))
        {
            result = RestoreDefaults();
        }
        else if (family == 5)
        {
            if (modelId == 4)
            {
                result = RestoreDefaults();
            }
            else
            {
                // Only the last of these commands decides the result; failures of the earlier ones
                // are not reported.
                SetLogTime(99999);
                SetLogDistance(99999);
                result = SetLogSpeed(99999);
            }
        }
        else if (family == 3 && (modelId == 7 || modelId == 8 || modelId == 9))
        {
            // These models need no settings after the reset, so the acknowledgement alone is
            // success.
            result = 0;
        }
        else if (family == 3 && modelId == 20)
        {
            result = RestoreDefaults();
        }
        else
        {
            SetLogFormat(0);
            SetLogTime(99999);
            SetLogDistance(99999);
            result = SetLogSpeed(99999);
        }
        // Restart the module whatever the acknowledgement said.
        SendFrame(FrameSentence("PMTK103"), 0);
    }
    progress.Finish(GPS_ST_CLEAR_LOG);
    return result;
}

int CMtkLoggerLink::QueryEpoStatus(DevTimeRange_S& range)
{
    return QueryEpoStatusAs(119, range);
}

// The minimum of six fields covers the highest index read. Field 1 is divided by 4 in whole
// numbers, so 28 and 30 both give 7. Fields 2 and 3 form the start of the range, 4 and 5 its end;
// on failure the range is left as it was.
int CMtkLoggerLink::QueryEpoStatusAs(int code, DevTimeRange_S& range)
{
    AwaitEnd end(*this);
    if (!Exchange(code, 1000, 2, 5, 6, -1, "PMTK607"))
        return 2;
    range.Set(ReplyInt(1) / 4, DevGpsWeekToUnix(ReplyInt(2), ReplyInt(3)), DevGpsWeekToUnix(ReplyInt(4), ReplyInt(5)));
    return 0;
}

// Fields 2 to 4 are the switches, then come four pairs: the last, k = 3, uses fields 11 and 12,
// hence the minimum of 13. Neither array is touched on failure.
int CMtkLoggerLink::QueryModelSettings(unsigned char switches[3], GPSReading_S pairs[4])
{
    AwaitEnd end(*this);
    if (!Exchange(1, 3000, 2, 5, 13, -1, "PVNXV5400B,0"))
        return 2;
    for (int i = 0; i < 3; ++i)
        switches[i] = ReplyInt(2 + i) > 0 ? 1 : 0;
    for (int k = 0; k < 4; ++k)
    {
        pairs[k].number = atof(ReplyField(5 + 2 * k).GetText());
        pairs[k].integer = ReplyInt(6 + 2 * k);
    }
    return 0;
}

// A flag that is not wanted is left out altogether, which is different from sending it as 0. Any
// value but 1 is sent as 0.
void CMtkLoggerLink::AppendModeFlags(std::string& body, const DevLogMode_S& e, unsigned char wantB, unsigned char wantV)
{
    if (wantB)
        body += e.B == 1 ? "B1" : "B0";
    if (wantV)
        body += e.V == 1 ? "V1" : "V0";
}

// Each list entry becomes one comma-separated group in fixed letter order, and -1 leaves a value
// out. T = 5, A = 1, L = 100 and B = 0, with the rest -1 and only B wanted, give ",T5A1L10B0". An
// empty list sends just the command head.
int CMtkLoggerLink::WriteLogModes(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV)
{
    std::string body = "ZERI390,1";
    char part[64];
    for (DevLogMode_S* e = modes.first; e; e = e->next)
    {
        body += ",";
        if (e->T != -1)
        {
            snprintf(part, sizeof(part), "T%d", e->T);
            body += part;
        }
        if (e->D != -1)
        {
            snprintf(part, sizeof(part), "D%d", e->D);
            body += part;
        }
        if (e->S != -1)
        {
            snprintf(part, sizeof(part), "S%d", e->S);
            body += part;
        }
        snprintf(part, sizeof(part), "A%d", e->A == 1 ? 1 : 0);
        body += part;
        // The test for -1 must come before the division, since -1 / 10 is 0 and would be sent as a
        // real value. Whole division drops the last digit: 105 is sent as 10.
        if (e->L != -1)
        {
            snprintf(part, sizeof(part), "L%d", e->L / 10);
            body += part;
        }
        if (e->H != -1)
        {
            snprintf(part, sizeof(part), "H%d", e->H / 10);
            body += part;
        }
        if (e->LT != -1)
        {
            snprintf(part, sizeof(part), "LT%d", e->LT);
            body += part;
        }
        if (e->MT != -1)
        {
            snprintf(part, sizeof(part), "MT%d", e->MT);
            body += part;
        }
        if (e->HT != -1)
        {
            snprintf(part, sizeof(part), "HT%d", e->HT);
            body += part;
        }
        AppendModeFlags(body, *e, wantB, wantV);
    }
    AwaitEnd end(*this);
    // A list too long for Exchange's buffer is not sent and returns 2.
    return Exchange(101, 3000, 2, 5, -1, -1, "%s", body.c_str()) ? 0 : 2;
}

// The exact count of eight matters on both sides: OnVnxSentence tells this answer from the
// three-field one for code 23 by it.
int CMtkLoggerLink::QueryIntervals(int& time, int& distance, int& speed)
{
    AwaitEnd end(*this);
    if (!Exchange(25, 2000, 2, 100, 8, 8, "ZERI000,V5200EY"))
        return 2;
    time = ReplyInt(2);
    distance = ReplyInt(3);
    speed = ReplyInt(4);
    return 0;
}

// Defines a setter that sends one number and returns 0 once the code is acknowledged, otherwise 2.
// The codes used below must stay in the list for number 182 in OnVnxSentence.
#define SIMPLE_SET(fn, code, fmt)                                                                                      \
    int CMtkLoggerLink::fn(int value)                                                                                  \
    {                                                                                                                  \
        AwaitEnd end(*this);                                                                                           \
        return Exchange(code, 2000, 2, 5, -1, -1, fmt, value) ? 0 : 2;                                                 \
    }

SIMPLE_SET(SetIntervalTime, 27, "ZERI182,SEC,%d")
SIMPLE_SET(SetIntervalDistance, 29, "ZERI182,DIS,%d")
SIMPLE_SET(SetIntervalSpeed, 31, "ZERI182,SPD,%d")
SIMPLE_SET(SetLogging, 93, "ZERI182,LOG,1,%d")

int CMtkLoggerLink::SetFastRate(int value)
{
    // Only the low byte is sent: 261 goes out as 5 and -1 as 255.
    AwaitEnd end(*this);
    return Exchange(53, 2000, 2, 5, -1, -1, "ZERI395,7,%d", value & 0xFF) ? 0 : 2;
}

int CMtkLoggerLink::WriteAuxValues(int a, int b)
{
    return WriteAuxValuesAs(77, a, b);
}

int CMtkLoggerLink::WriteAuxValuesAs(int code, int a, int b)
{
    AwaitEnd end(*this);
    return Exchange(code, 2000, 2, 5, -1, -1, "ZERI020,1,%d,%d", a, b) ? 0 : 2;
}

// OnVnxSentence matches this answer by the 1 in its field 1. Fields 3 to 5 are not used, but must
// be present for the limits to stand at 6 and 7.
int CMtkLoggerLink::QuerySpeedLogging(unsigned char& on, int& low, int& high)
{
    AwaitEnd end(*this);
    if (!Exchange(79, 2000, 2, 5, 8, -1, "ZERI011,1"))
        return 2;
    on = ReplyInt(2) != 0 ? 1 : 0;
    low = ReplyInt(6);
    high = ReplyInt(7);
    return 0;
}

// Puts the reply back together without its tag: fields PMTK705, A, B give "A,B". The comma depends
// on the position, so an empty first field is kept and gives ",B".
static void JoinFrom1(const DevFieldList& reply, utStringA_C& text)
{
    text.Empty();
    for (size_t i = 1; i < reply.size(); ++i)
    {
        if (i > 1)
            text.Append(",");
        text.Append(reply[i]);
    }
}

int CMtkLoggerLink::QueryDatedEntries(utStringA_C& text)
{
    AwaitEnd end(*this);
    // More than 11 fields count as a failure here, while QueryDayEntries sets no upper limit.
    if (!Exchange(85, 4000, 2, 5, 2, 11, "ZERI014"))
        return 2;
    JoinFrom1(reply, text);
    return 0;
}

int CMtkLoggerLink::QueryDayEntries(utStringA_C& text)
{
    AwaitEnd end(*this);
    if (!Exchange(89, 4000, 2, 5, 2, -1, "ZERI015"))
        return 2;
    JoinFrom1(reply, text);
    return 0;
}

int CMtkLoggerLink::QueryFirmware(utStringA_C& text)
{
    AwaitEnd end(*this);
    if (!Exchange(105, 5000, 2, 5, 2, -1, "PMTK605"))
        return 2;
    JoinFrom1(reply, text);
    return 0;
}

// Only field 1 is used, but six fields are required, in line with what OnMtkSentence accepts for
// code 107.
int CMtkLoggerLink::QueryFixInterval(int& ms)
{
    AwaitEnd end(*this);
    if (!Exchange(107, 1000, 2, 5, 6, -1, "PMTK400"))
        return 2;
    ms = ReplyInt(1);
    return 0;
}

int CMtkLoggerLink::SetFixInterval(int ms)
{
    AwaitEnd end(*this);
    return Exchange(109, 1000, 2, 5, -1, -1, "PMTK300,%d,0,0,0,0", ms) ? 0 : 2;
}

// Like SIMPLE_SET with a shorter timeout, but completed by an acknowledgement that must carry 1 in
// field 2 and 3 in field 3. No reply is taken, hence the open field limits.
#define MTK_SET(fn, code, fmt)                                                                                         \
    int CMtkLoggerLink::fn(int value)                                                                                  \
    {                                                                                                                  \
        AwaitEnd end(*this);                                                                                           \
        return Exchange(code, 1000, 2, 5, -1, -1, fmt, value) ? 0 : 2;                                                 \
    }

MTK_SET(SetLogTime, 125, "PMTK182,1,3,%d")
MTK_SET(SetLogDistance, 127, "PMTK182,1,4,%d")
MTK_SET(SetLogSpeed, 129, "PMTK182,1,5,%d")

int CMtkLoggerLink::QueryLogFormat(int& word)
{
    AwaitEnd end(*this);
    if (!Exchange(143, 1000, 2, 5, 4, 4, "PMTK182,2,2"))
        return 2;
    // The word travels as hex text, as SetLogFormat sends it: "003F" reads as 63.
    word = HexToInt(ReplyField(3).GetText());
    return 0;
}

// Zero goes out as five digits, other words as at least four: 0x3F becomes "003F", and 0x8003F
// keeps all five of its digits.
int CMtkLoggerLink::SetLogFormat(int word)
{
    AwaitEnd end(*this);
    bool ok = word == 0 ? Exchange(133, 1000, 2, 5, -1, -1, "PMTK182,1,2,00000")
                        : Exchange(133, 1000, 2, 5, -1, -1, "PMTK182,1,2,%04X", unsigned(word));
    return ok ? 0 : 2;
}

// No handler completes code 153, so this sits out the full scaled 3000 ms and cannot tell the
// caller whether the device took the rate.
void CMtkLoggerLink::SetDownloadBaud(int baud)
{
    char body[64];
    snprintf(body, sizeof(body), "PMTK182,14,%d", baud);
    awaited = 153;
    SendFrame(FrameSentence(body), 0);
    DevSleep(int(DevScaled(3000)));
    EndAwait();
}
