/*
 * Opens a serial port, finds out which logger model answers on it and can then hand the open port
 * over to other code. Open starts a reader thread that parses incoming sentences, while the
 * calling thread sends the query and polls for the reply. The two meet in m_talking,
 * m_identifyState and m_reply. The reader must be stopped before the port is closed or detached,
 * because it keeps using m_port until it ends.
 */
#include "GPSPortSession.h"

#include <string.h>
#include <string>
#include <afx.h>

#include "SerialPort.h"
#include "DevClock.h"

CGPSPortSession::CGPSPortSession(int family, int portNumber, int baudRate)
    : m_traceFile(nullptr), m_family(family), m_portNumber(portNumber), m_baudRate(baudRate), m_port(nullptr),
      m_modelId(-1), m_stop(false), m_talking(0), m_data(0), m_identifyState(0), m_lastSentenceTime(0)
{
    memset(m_sendBuffer, 0, sizeof(m_sendBuffer));
}

CGPSPortSession::~CGPSPortSession()
{
    // Closing comes first: it ends the reader thread, which writes to the trace file deleted
    // below.
    Close();
    m_reply.clear();
    if (m_traceFile)
    {
        m_traceFile->Close();
        delete m_traceFile;
        m_traceFile = nullptr;
    }
}

// Returns 0 with the port open and the model known, 1 when the port cannot be opened or set up,
// and 14 when it opened but Identify failed. After a failure the port is closed again.
int CGPSPortSession::Open(GPSProgress_S& progress)
{
    if (m_port)
        Close();
    if (progress.callback)
        progress.callback(progress.low, progress.userData, GPS_ST_SCAN_PORT, m_portNumber);

    int result = 0;
    m_port = new CSerialPort;
    m_port->Open(m_portNumber, DWORD(m_baudRate), CSerialPort::NoParity, 8, CSerialPort::OneStopBit,
                 CSerialPort::NoFlowControl, TRUE); // overlapped: the reader waits on the port
    if (!m_port->IsOpen())
    {
        Close();
        result = 1;
    }
    else
    {
        try
        {
            COMMTIMEOUTS t = {};
            t.ReadIntervalTimeout = 0;
            t.ReadTotalTimeoutMultiplier = 0;
            // With the interval and multiplier at 0, a read may take 500 ms in total whatever its
            // length; a write gets 50 ms.
            t.ReadTotalTimeoutConstant = 500;
            t.WriteTotalTimeoutMultiplier = 0;
            t.WriteTotalTimeoutConstant = 50;
            m_port->SetTimeouts(t);
            m_port->Setup(8194, 1024);
        }
        catch (CSerialException* e)
        {
            // A port that refuses its settings is no usable port.
            e->Delete();
            Close();
            result = 1;
        }
    }

    if (result == 0)
    {
        // All state shared with the reader is reset before the thread starts, so nothing from an
        // earlier connection can pass for a reply.
        m_stop = false;
        m_talking = 0;
        m_data = 0;
        m_identifyState = 0;
        m_parser.Reset();
        m_lastSentenceTime = 0;
        m_reply.clear();
        m_thread.Start(ReaderThreadProc, this);

        int64_t t0 = DevNowMs();
        // Gives the logger up to a second to send something unasked. Silence is no failure yet,
        // since the query follows either way.
        while (!m_talking && !DevExpired(t0, 1000))
            DevSleep(50);

        if (!Identify())
        {
            Close();
            result = 14;
        }
    }

    // Done on failure too, so that the range counts as used up whatever the outcome.
    progress.low = progress.high;
    if (progress.callback)
        progress.callback(progress.high, progress.userData, GPS_ST_SCAN_PORT, m_portNumber);
    return result;
}

int CGPSPortSession::MatchModel(int family, const char* modelText)
{
    const GPSModelEntry_S* table = GetGPSModelTable(family);
    if (!table || !modelText)
        return -1;
    int id = -1;
    // Full names are compared without regard to case, from the second row on. The first row serves
    // only as a case-sensitive prefix afterwards: in family 3 "vnx_427" gives 11, "VNX_999" gives
    // 0 and "vnx_999" gives -1.
    for (const GPSModelEntry_S* row = table + 1; row->id >= 0; ++row)
        if (_stricmp(row->name, modelText) == 0)
            id = row->id; // the last match wins
    if (id == -1 && strncmp(modelText, table->name, strlen(table->name)) == 0)
        id = table->id;
    return id;
}

bool CGPSPortSession::Identify()
{
    // States: 0 idle, 1 waiting, 2 reply stored. It must be 1 before the query goes out, or
    // OnSentence would ignore a quick answer.
    m_identifyState = 1;
    const char* frame = FrameSentence("ZERI000,VNX");
    SendText(frame);
    int64_t t0 = DevNowMs();
    // Three sends in all, each given 3000 ms, so a port without an answer costs about nine seconds
    // here.
    int resends = 2;
    while (m_identifyState != 2)
    {
        if (DevExpired(t0, 3000))
        {
            if (resends-- <= 0)
                break;
            SendText(frame);
            t0 = DevNowMs();
        }
        DevSleep(5);
    }
    // The loop ends at the first ZERI001 sentence, but only one with exactly two fields counts;
    // the second is the model text. Another field count fails without a resend.
    bool ok = m_identifyState == 2 && m_reply.size() == 2;
    std::string model = ok ? m_reply[1].GetText() : "";
    m_identifyState = 0;
    if (!ok)
        return false;
    int id = MatchModel(m_family, model.c_str());
    if (id < 0)
        return false;
    m_modelId = id;
    return true;
}

// The result points into m_sendBuffer, so the next call overwrites it. Identify relies on it
// staying unchanged between resends.
const char* CGPSPortSession::FrameSentence(const char* body)
{
    memset(m_sendBuffer, 0, 512);
    DevFrameSentence(m_sendBuffer, body);
    return m_sendBuffer;
}

void CGPSPortSession::SendText(const char* text)
{
    if (!m_port || !text)
        return;
    try
    {
        m_port->Write(text, DWORD(strlen(text)));
    }
    catch (CSerialException* e)
    {
        // A failed write is dropped without notice; the caller sees it only as a missing answer.
        e->Delete();
    }
}

DWORD WINAPI CGPSPortSession::ReaderThreadProc(void* arg)
{
    CGPSPortSession* s = static_cast<CGPSPortSession*>(arg);
    if (!s)
        return 0;
    while (!s->m_stop)
    {
        if (s->ParseInput() > 0)
        {
            s->OnSentence();
            // Goes straight back to parsing, so sentences already received are handled before the
            // thread waits again.
            continue;
        }
        DevAwaitInput(s->m_port, 50);
    }
    return 0;
}

int CGPSPortSession::ParseInput()
{
    return m_parser.Parse(m_port, &m_data);
}

// Runs on the reader thread. The trace is written before the fields are swapped away, as in
// "IN->ZERI001,VNX_427".
void CGPSPortSession::OnSentence()
{
    DevFieldList& f = m_parser.fields;
    if (f.empty())
        return;
    if (m_traceFile)
    {
        std::string line = "IN->";
        for (size_t i = 0; i < f.size(); ++i)
        {
            if (i)
                line += ",";
            line += f[i].GetText();
        }
        line += "\r\n";
        m_traceFile->Write(line.data(), UINT(line.size()));
    }
    m_lastSentenceTime = DevNowMs();
    m_talking = 1;
    if (m_identifyState == 1 && strncmp(f[0].GetText(), "ZERI001", 7) == 0)
    {
        // The swap hands the fields over without copying, and clearing drops what the old reply
        // list held.
        m_reply.swap(f);
        f.clear();
        m_identifyState = 2; // after the reply list is filled
    }
}

void CGPSPortSession::StopThread()
{
    m_stop = true;
    m_thread.Join();
}

void CGPSPortSession::Close()
{
    if (m_thread.IsRunning())
        StopThread();
    // Reset only after the thread has been joined; earlier, the reader could miss the request to
    // stop.
    m_stop = false;
    DevClosePort(m_port);
}

// The caller takes over the open port and must close it. The reader is stopped first so that it
// cannot take bytes meant for the new owner.
CSerialPort* CGPSPortSession::DetachPort()
{
    if (!m_port)
        return nullptr;
    if (m_thread.IsRunning())
        StopThread();
    CSerialPort* p = m_port;
    m_port = nullptr;
    return p;
}

bool CGPSPortSession::HasFamilyMarker(int family, const char* text)
{
    if (!text)
        return false;
    if (family == 3)
        return strstr(text, "VNX") != nullptr;
    return false;
}
