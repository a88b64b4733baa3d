// Serial port, port session, identification and the stand-alone protocol A
// commands, against the simulated logger through Wine's COM port.
#include "SimFixture.h"

#include "SerialPort.h"
#include "GPSPortSession.h"
#include "MtkLoggerLink.h"

#include <stdarg.h>
#include <string.h>

using Strings = std::vector<std::string>;

TEST(SerialPort, MissingPortStaysClosedWithoutException)
{
    CSerialPort p;
    p.Open(199, 115200);
    EXPECT_FALSE(p.IsOpen());
    p.Close();
    p.Close();
}

TEST(SerialPort, ErrorMessageNeedsBuffer)
{
    CSerialException e(2);
    TCHAR buf[8] = _T("keep");
    EXPECT_FALSE(e.GetErrorMessage(buf, 0));
    EXPECT_STREQ(buf, _T("keep"));
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 8));
    EXPECT_FALSE(e.GetErrorMessage().IsEmpty());
}

class SessionTest : public SimTest
{
};

TEST_F(SessionTest, OpenKeepsLineSettingsOutsideTheTables)
{
    CSerialPort p;
    p.Open(ZV_SIM_COM, 115200, CSerialPort::NoParity, 8, CSerialPort::OneStopBit);
    ASSERT_TRUE(p.IsOpen());
    DCB before;
    p.GetState(before);
    p.Open(ZV_SIM_COM, 115200, 7, 8, 5);
    ASSERT_TRUE(p.IsOpen());
    DCB after;
    p.GetState(after);
    EXPECT_EQ(after.Parity, before.Parity);
    EXPECT_EQ(after.StopBits, before.StopBits);
}

namespace
{

DWORD WINAPI SendLater(void* arg)
{
    Sleep(300);
    SimClient(ZV_SIM_CTL).Cmd(static_cast<const char*>(arg));
    return 0;
}

double MsSince(DWORD t0)
{
    return double(GetTickCount() - t0);
}

} // namespace

// The reader threads wait on the port: the wait must end when bytes come
// (also bytes that came before it began), last its time-out in silence, and
// leave reads and writes of the overlapped port working.
TEST_F(SessionTest, WaitOnThePortEndsWhenBytesArriveAndLastsItsTimeOut)
{
    CSerialPort p;
    p.Open(ZV_SIM_COM, 115200, CSerialPort::NoParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, TRUE);
    ASSERT_TRUE(p.IsOpen());
    ASSERT_TRUE(p.IsOverlapped());
    COMMTIMEOUTS t = {};
    t.ReadTotalTimeoutConstant = 500;
    t.WriteTotalTimeoutConstant = 50;
    p.SetTimeouts(t);

    DWORD t0 = GetTickCount();
    EXPECT_FALSE(p.DataWaiting(400));
    EXPECT_GE(MsSince(t0), 350.0);

    static char raw[] = "RAW 2447505a2a30300d0a"; // "$GPZ*00\r\n"
    HANDLE th = CreateThread(NULL, 0, SendLater, raw, 0, NULL);
    t0 = GetTickCount();
    EXPECT_TRUE(p.DataWaiting(20000));
    EXPECT_LT(MsSince(t0), 10000.0);
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);

    // All nine bytes in the queue before the next wait begins.
    for (t0 = GetTickCount(); p.BytesWaiting() < 9 && MsSince(t0) < 10000;)
        Sleep(1);
    t0 = GetTickCount();
    EXPECT_TRUE(p.DataWaiting(20000)); // waiting before the call
    EXPECT_LT(MsSince(t0), 5000.0);
    char buf[32] = {};
    ASSERT_EQ(p.Read(buf, p.BytesWaiting()), 9u);
    EXPECT_EQ(std::string(buf, 9), "$GPZ*00\r\n");

    // A plain write and read on the overlapped port: identification.
    const char* ask = "$ZERI000,VNX*58\r\n";
    ASSERT_EQ(p.Write(ask, DWORD(strlen(ask))), DWORD(strlen(ask)));
    std::string got;
    t0 = GetTickCount();
    while (got.find("ZERI001") == std::string::npos && MsSince(t0) < 10000)
    {
        if (p.DataWaiting(1000))
        {
            DWORD n = p.BytesWaiting();
            std::string more(n, '\0');
            more.resize(p.Read(&more[0], n));
            got += more;
        }
    }
    EXPECT_NE(got.find("ZERI001,"), std::string::npos) << got;
}

// The port's event may be set by a wait that is already over (Wine completes
// waits from a thread of its own): a wait must not end on it and leave itself
// pending, to write into a caller's stack that is gone.
namespace
{

class CWaitEventPort : public CSerialPort
{
public:
    using CSerialPort::EndWait;
    using CSerialPort::WaitOnce;
    HANDLE WaitEventHandle() const { return m_hEvent; }
    bool WaitEnded() const { return !WaitPending(); }
    // What Wine's arming thread does when the wait ended before it wrote
    // "pending".
    void LoseWaitStatus() { CurWait().ov.Internal = STATUS_PENDING; }
};

struct Poker
{
    HANDLE event;
    volatile LONG stop;
};

DWORD WINAPI PokeEvent(void* arg)
{
    Poker* p = static_cast<Poker*>(arg);
    while (!p->stop)
    {
        SetEvent(p->event);
        Sleep(1);
    }
    return 0;
}

} // namespace

TEST_F(SessionTest, AWaitSetOffByAnotherWaitsEventLastsItsTimeOut)
{
    CWaitEventPort p;
    p.Open(ZV_SIM_COM, 115200, CSerialPort::NoParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, TRUE);
    ASSERT_TRUE(p.IsOpen());
    Poker poker = {p.WaitEventHandle(), 0};
    HANDLE th = CreateThread(NULL, 0, PokeEvent, &poker, 0, NULL);
    // A single wait returns only once it has ended, whatever set the event.
    int pending = 0;
    for (int i = 0; i < 40; ++i)
    {
        BOOL arrived = FALSE;
        p.WaitOnce(100, arrived);
        pending += p.WaitEnded() ? 0 : 1;
    }
    EXPECT_EQ(0, pending) << "waits returned while still pending";
    // And a wait in silence lasts its time-out, refused re-arms included.
    bool threw = false;
    for (int i = 0; i < 3; ++i)
    {
        const DWORD t0 = GetTickCount();
        try
        {
            EXPECT_FALSE(p.DataWaiting(300));
        }
        catch (CSerialException* e)
        {
            e->Delete();
            threw = true;
        }
        EXPECT_GE(MsSince(t0), 250.0);
    }
    InterlockedExchange(&poker.stop, 1);
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    EXPECT_FALSE(threw);
}

// A wait over whose status still reads pending is found over by asking the
// port, instead of being waited for until the bound and reused while it seems
// alive; the port waits as before afterwards.
TEST_F(SessionTest, AWaitWhoseEndWasLostIsFoundOver)
{
    CWaitEventPort p;
    p.Open(ZV_SIM_COM, 115200, CSerialPort::NoParity, 8, CSerialPort::OneStopBit, CSerialPort::NoFlowControl, TRUE);
    ASSERT_TRUE(p.IsOpen());
    p.SetMask(EV_RXCHAR);
    BOOL arrived = FALSE;
    for (int i = 0; i < 5; ++i)
    {
        p.WaitOnce(100, arrived);
        ASSERT_TRUE(p.WaitEnded());
        p.LoseWaitStatus();
        p.EndWait();
        EXPECT_TRUE(p.WaitEnded()) << i;
        p.SetMask(EV_RXCHAR);
    }
    // The logger's answer is still seen.
    const char* ask = "$ZERI000,VNX*58\r\n";
    ASSERT_EQ(p.Write(ask, DWORD(strlen(ask))), DWORD(strlen(ask)));
    EXPECT_TRUE(p.DataWaiting(10000));
}

TEST_F(SessionTest, IdentifiesModelInAnyLetterCase)
{
    struct Case
    {
        const char* model;
        int family;
        int id;
        int result;
    } cases[] = {
        {"MVX5200X", 5, 1, 0},    {"mvx5200x", 5, 1, 0},  {"MVX9999", 5, 0, 0}, // only the family prefix matches
        {"VNX_312PROs", 3, 1, 0}, {"UNKNOWN", 5, -1, 14},
    };
    for (const Case& c : cases)
    {
        sim->Reset();
        sim->Set("model", c.model);
        CGPSPortSession s(c.family, ZV_SIM_COM, 115200);
        GPSProgress_S p = {0, 100, nullptr, 0};
        EXPECT_EQ(s.Open(p), c.result) << c.model;
        EXPECT_EQ(s.GetModelId(), c.id) << c.model;
        EXPECT_EQ(Sent(true), Strings({"ZERI000,VNX"})) << c.model;
    }
}

TEST_F(SessionTest, ThreeFieldReplyOrSilenceFails)
{
    sim->Reply("ZERI000,VNX", "ZERI001,MVX5200X,EXTRA");
    CGPSPortSession s(5, ZV_SIM_COM, 115200);
    GPSProgress_S p = {0, 100, nullptr, 0};
    EXPECT_EQ(s.Open(p), 14);
    EXPECT_EQ(Sent(true), Strings(1, "ZERI000,VNX")); // a reply came: no resend

    sim->Reset();
    sim->Fault("noanswer ZERI000");
    EXPECT_EQ(s.Open(p), 14);
    EXPECT_EQ(Sent(true), Strings(3, "ZERI000,VNX")); // three sends in all
}

TEST_F(SessionTest, ChatterAndLateAnswerStillIdentify)
{
    sim->Set("chatter", "1");
    sim->Fault("late ZERI000 30");
    CGPSPortSession s(5, ZV_SIM_COM, 115200);
    GPSProgress_S p = {0, 100, nullptr, 0};
    EXPECT_EQ(s.Open(p), 0);
    EXPECT_TRUE(s.IsTalking());
    CSerialPort* port = s.DetachPort();
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(s.DetachPort(), nullptr);
    delete port;
}

TEST_F(SessionTest, ReplyWhoseSecondChecksumDigitIsALowerCaseLetterIsDropped)
{
    sim->Set("model", "MVX_5200X"); // the reply's checksum is 5A, sent as 5a
    sim->Fault("lowersum ZERI000 3");
    CGPSPortSession s(5, ZV_SIM_COM, 115200);
    GPSProgress_S p = {0, 100, nullptr, 0};
    EXPECT_EQ(s.Open(p), 14);
    EXPECT_EQ(Sent(true).size(), 3u);
}

TEST_F(SessionTest, MissingPortGivesOne)
{
    CGPSPortSession s(5, 198, 115200);
    GPSProgress_S p = {0, 100, nullptr, 0};
    EXPECT_EQ(s.Open(p), 1);
}

// ---- the controller: connect, scan, stand-alone operations ----

namespace
{

struct ProgressCall
{
    int percent, status, arg;
};
std::vector<ProgressCall> g_calls;
int g_cancelAt = -1; // status whose first call returns 0

unsigned char Record(int percent, INT_PTR, int status, ...)
{
    va_list a;
    va_start(a, status);
    int arg =
        (status == GPS_ST_SCAN_PORT || status == GPS_ST_LOG_BYTES || status == GPS_ST_CREATE_LINE) ? va_arg(a, int) : 0;
    va_end(a);
    g_calls.push_back({percent, status, arg});
    if (status == g_cancelAt)
    {
        g_cancelAt = -1;
        return 0;
    }
    return 1;
}

// Stops the scan at its second candidate (the first call opens Connect).
unsigned char StopAtSecondCandidate(int percent, INT_PTR, int status, ...)
{
    g_calls.push_back({percent, status, 0});
    return status == GPS_ST_SCAN_PORT && g_calls.size() == 3 ? 0 : 1;
}

std::vector<unsigned> g_ports;
int FakeFinder(const char* description, std::vector<unsigned>& ports)
{
    // Every port is offered under the first description only.
    if (strcmp(description, "CP210x USB to UART Bridge") != 0)
        return 0;
    ports.insert(ports.end(), g_ports.begin(), g_ports.end());
    return int(g_ports.size());
}

} // namespace

class CtrlTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        g_calls.clear();
        g_cancelAt = -1;
        CGPSCtrl::SetPortFinder(FakeFinder);
    }
    void TearDown() override
    {
        CGPSCtrl::SetPortFinder(nullptr);
        SimTest::TearDown();
    }
};

TEST_F(CtrlTest, FixedPortOutOfRangeOpensNothing)
{
    for (int port : {0, 255})
    {
        CGPSCtrl c = Ctrl();
        c.comPort = port;
        c.progress.callback = Record;
        GPSDeviceInfo_S info;
        EXPECT_EQ(c.ReadConfig(info), 1);
    }
    EXPECT_TRUE(Sent(true).empty());
}

TEST_F(CtrlTest, ScanWithoutPortsReportsOneAndTen)
{
    g_ports.clear();
    CGPSCtrl c = Ctrl();
    c.autoScan = 1;
    c.progress.callback = Record;
    GPSDeviceInfo_S info;
    EXPECT_EQ(c.ReadConfig(info), 1);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].percent, 1);
    EXPECT_EQ(g_calls[1].percent, 10);
}

TEST_F(CtrlTest, ScanGoesPastSilentPortWithItsPercentStepOfTenByTheCandidatesLessOne)
{
    // Eleven ports that do not exist, then the logger's port silent once,
    // then the same port answering.
    g_ports.clear();
    for (unsigned p = 180; p < 191; ++p)
        g_ports.push_back(p);
    g_ports.push_back(ZV_SIM_COM);
    g_ports.push_back(ZV_SIM_COM);
    sim->Fault("noanswer ZERI000 3");
    CGPSCtrl c = Ctrl();
    c.autoScan = 1;
    c.comPort = 0;
    c.progress.callback = Record;
    unsigned char has = 7;
    EXPECT_EQ(c.GetPasswordState(has), 18); // found, but the model has no account
    EXPECT_EQ(c.comPort, ZV_SIM_COM);
    EXPECT_EQ(has, 7);
    // 1 and 10 around the scan; thirteen candidates step by 10 / 13 - 1 = -1.
    std::vector<int> percents;
    for (const ProgressCall& pc : g_calls)
        if (pc.status == GPS_ST_SCAN_PORT)
            percents.push_back(pc.percent);
    std::vector<int> expected = {1};
    for (int i = 1; i <= 13; ++i)
        expected.push_back(-i);
    expected.push_back(10);
    EXPECT_EQ(percents, expected);

    // One candidate reports 9.
    g_calls.clear();
    g_ports = {ZV_SIM_COM};
    CGPSCtrl one = Ctrl();
    one.autoScan = 1;
    one.progress.callback = Record;
    EXPECT_EQ(one.GetPasswordState(has), 18);
    percents.clear();
    for (const ProgressCall& pc : g_calls)
        if (pc.status == GPS_ST_SCAN_PORT)
            percents.push_back(pc.percent);
    EXPECT_EQ(percents, std::vector<int>({1, 9, 10}));
}

TEST_F(CtrlTest, ScanOfOnlySilentPortsGivesFourteenUnlessTheCallbackStopsIt)
{
    g_ports = {ZV_SIM_COM, 181};
    sim->Fault("noanswer ZERI000");
    CGPSCtrl c = Ctrl();
    c.autoScan = 1;
    EXPECT_EQ(c.ClearLog(), 14);
    // A stop asked for after the silent port is a stop, not a silent logger.
    g_calls.clear();
    c.progress.callback = StopAtSecondCandidate;
    EXPECT_EQ(c.ClearLog(), 1);
    ASSERT_EQ(4u, g_calls.size());
    EXPECT_EQ(10, g_calls.back().percent);
    // A fixed port reports every failure as 1.
    CGPSCtrl f = Ctrl();
    EXPECT_EQ(f.ClearLog(), 1);
}

TEST_F(CtrlTest, ClearLogSendsEraseAndReportsProgress)
{
    CGPSCtrl c = Ctrl();
    c.progress.callback = Record;
    EXPECT_EQ(c.ClearLog(), 0);
    EXPECT_EQ(Sent(), Strings({"PMTK182,6,1"}));
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().percent, 100);
    EXPECT_EQ(g_calls.back().status, GPS_ST_CLEAR_LOG);

    sim->Reset();
    sim->Fault("noanswer PMTK182,6");
    EXPECT_EQ(c.ClearLog(), 2);
}

TEST_F(CtrlTest, AccountOperations)
{
    sim->Set("model", "VNX_312PROs");
    sim->Set("user", "anna");
    sim->Set("password", "secret");
    CGPSCtrl c = Ctrl(3);
    unsigned char has = 0;
    EXPECT_EQ(c.GetPasswordState(has), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(c.Login(L"anna", L"secret"), 0);
    EXPECT_EQ(c.Login(L"anna", L"wrong"), 2);
    EXPECT_EQ(c.Login(L"", L"secret"), 1);
    EXPECT_EQ(c.LoginEx(L"anna", L"secret", 1), 0); // field 3 is 2: above 0 matches flag 1
    EXPECT_EQ(c.LoginEx(L"anna", L"secret", 0), 2);
    EXPECT_EQ(c.SetPassword(L"anna", L"secret", L"b\u00e9a", L"n3w"), 0);
    EXPECT_EQ(Sent(), Strings({"ZERI182,10,6", "ZERI182,10,1,anna,secret", "ZERI182,10,1,anna,wrong",
                               "ZERI182,10,5,anna,secret,1", "ZERI182,10,5,anna,secret,0",
                               "ZERI182,10,2,anna,secret,bea,n3w"}));
}

TEST_F(CtrlTest, ResetDeviceTranscript)
{
    CGPSCtrl c = Ctrl();
    EXPECT_EQ(c.ResetDevice(), 0);
    const Strings read = {"ZERI002,2",   "PMTK182,2,9", "PMTK182,2,2", "PMTK605",      "PMTK182,2,3",
                          "PMTK182,2,4", "PMTK182,2,5", "PMTK182,2,8", "PMTK182,2,10", "PMTK182,2,6"};
    Strings expected = {"PMTK182,6,1",       "PMTK182,9",         "PMTK182,1,3,99999",
                        "PMTK182,1,4,99999", "PMTK182,1,5,99999", "PMTK103"};
    expected.insert(expected.end(), read.begin(), read.end());
    // The device name is cleared: a write whose inner read comes first.
    expected.insert(expected.end(), read.begin(), read.end());
    expected.push_back("ZERI002,1, ");
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(sim->Get("name"), "");
}

TEST_F(CtrlTest, ResetDeviceWithAccountResetsAccount)
{
    sim->Set("model", "VNX_312PROs"); // flags 0 and 6: account reset, log modes
    sim->Set("user", "anna");
    sim->Set("password", "secret");
    CGPSCtrl c = Ctrl(3);
    EXPECT_EQ(c.ResetDevice(), 0);
    Strings t = Sent();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], "ZERI182,10,4");
    EXPECT_EQ(t[1], "PMTK182,9");
    EXPECT_EQ(t[2], "ZERI999"); // a flag-0 model restores its defaults
    EXPECT_EQ(t[3], "PMTK103");
    EXPECT_EQ(Count(t, "PMTK182,6,1"), 0);
}

TEST_F(CtrlTest, EpoStatusAndErase)
{
    sim->Set("epo", "27,2300,3600,2301,7200");
    CGPSCtrl c = Ctrl();
    DevTimeRange_S r;
    EXPECT_EQ(c.GetEPOStatus(r), 0);
    EXPECT_EQ(r.days, 6);
    EXPECT_EQ(r.end - r.start, 604800 + 3600);
    EXPECT_EQ(c.ClearEPO(), 0);
    EXPECT_EQ(Sent(), Strings({"PMTK607", "PMTK127"}));

    sim->Set("model", "MVX"); // prefix row: no assisted GPS
    EXPECT_EQ(c.GetEPOStatus(r), 18);
}

TEST_F(CtrlTest, LateRepliesAreDroppedAndTheLinkStaysUsable)
{
    sim->Fault("hold PMTK182,2,8"); // the replies come after every resend
    CGPSCtrl c = Ctrl();
    GPSDeviceInfo_S info;
    EXPECT_EQ(c.ReadConfig(info), 2);
    EXPECT_EQ(Count(Sent(), "PMTK182,2,8"), 3);
    EXPECT_EQ(Count(Sent(), "PMTK182,2,10"), 0);
    ASSERT_EQ(sim->Cmd("RELEASE"), "OK");
    sim->Clear();
    EXPECT_EQ(c.ReadConfig(info), 0);
    EXPECT_EQ(Count(Sent(), "PMTK182,2,8"), 1);
}

TEST_F(CtrlTest, LineClosingEarlyFailsCleanly)
{
    sim->Fault("close PMTK182,2,9");
    CGPSCtrl c = Ctrl();
    GPSDeviceInfo_S info;
    EXPECT_EQ(c.ReadConfig(info), 2);
    // The next operation gets a fresh line.
    sim->Cmd("SET model MVX5200X");
    EXPECT_EQ(c.ReadConfig(info), 0);
}
