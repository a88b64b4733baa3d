#include "SerialPort.h"

#include <stdio.h>

#include <algorithm>

#include "DevClock.h"

IMPLEMENT_DYNAMIC(CSerialException, CException)

BOOL CSerialException::GetErrorMessage(LPTSTR text, UINT size, PUINT helpContext) const
{
    if (!text || size == 0)
        return FALSE;
    if (helpContext)
        *helpContext = 0;
    LPTSTR msg = NULL;
    DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            NULL, m_dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPTSTR)&msg, 0, NULL);
    if (!n || !msg)
    {
        text[0] = 0;
        return FALSE;
    }
    lstrcpyn(text, msg, int(size));
    LocalFree(msg);
    return TRUE;
}

CString CSerialException::GetErrorMessage() const
{
    TCHAR buf[4096];
    CString s;
    if (GetErrorMessage(buf, 4096))
        s = buf;
    return s;
}

void AfxThrowSerialException(DWORD error)
{
    if (error == 0)
        error = ::GetLastError();
    throw new CSerialException(error);
}

CSerialPort::CSerialPort()
    : m_hComm(INVALID_HANDLE_VALUE), m_hEvent(NULL), m_hKernel(NULL), m_pCancelIo(NULL), m_overlapped(FALSE)
{
    m_hKernel = GetModuleHandle(_T("KERNEL32.DLL"));
    if (m_hKernel)
        m_pCancelIo = (CancelIoFn)(void*)GetProcAddress(m_hKernel, "CancelIo");
}

CSerialPort::~CSerialPort()
{
    Close();
}

void CSerialPort::Open(int port, DWORD baud, int parity, BYTE dataBits, int stopBits, int flow, BOOL overlapped)
{
    Close();
    TCHAR name[32];
    _stprintf(name, _T("\\\\.\\COM%d"), port);
    m_hComm = CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         overlapped ? FILE_FLAG_OVERLAPPED : 0, NULL);
    if (m_hComm == INVALID_HANDLE_VALUE)
        return;
    m_overlapped = overlapped ? TRUE : FALSE;
    m_hEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
    if (!m_hEvent)
    {
        CloseHandle(m_hComm);
        m_hComm = INVALID_HANDLE_VALUE;
        return;
    }
    DCB dcb;
    dcb.DCBlength = sizeof(DCB);
    GetState(dcb);
    dcb.BaudRate = baud;
    dcb.ByteSize = dataBits;
    switch (parity)
    {
    case EvenParity:
        dcb.Parity = EVENPARITY;
        break;
    case MarkParity:
        dcb.Parity = MARKPARITY;
        break;
    case NoParity:
        dcb.Parity = NOPARITY;
        break;
    case OddParity:
        dcb.Parity = ODDPARITY;
        break;
    case SpaceParity:
        dcb.Parity = SPACEPARITY;
        break;
    default:
        break; // unknown values keep the current parity
    }
    switch (stopBits)
    {
    case OneStopBit:
        dcb.StopBits = ONESTOPBIT;
        break;
    case OnePointFiveStopBits:
        dcb.StopBits = ONE5STOPBITS;
        break;
    case TwoStopBits:
        dcb.StopBits = TWOSTOPBITS;
        break;
    default:
        break;
    }
    dcb.fDsrSensitivity = FALSE;
    switch (flow)
    {
    case NoFlowControl:
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        break;
    case CtsRtsFlowControl:
        dcb.fOutxCtsFlow = TRUE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        break;
    case CtsDtrFlowControl:
        dcb.fOutxCtsFlow = TRUE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        break;
    case DsrRtsFlowControl:
        dcb.fOutxDsrFlow = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        break;
    case DsrDtrFlowControl:
        dcb.fOutxDsrFlow = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        break;
    case XonXoffFlowControl:
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.XoffLim = 100;
        dcb.XonLim = 100;
        break;
    default:
        break;
    }
    SetState(dcb);
}

void CSerialPort::Close()
{
    NoteSettled();
    if (m_hComm != INVALID_HANDLE_VALUE)
    {
        EndWait();
        CloseHandle(m_hComm);
        m_hComm = INVALID_HANDLE_VALUE;
    }
    if (m_hEvent)
    {
        CloseHandle(m_hEvent);
        m_hEvent = NULL;
    }
    m_overlapped = FALSE;
}

void CSerialPort::Attach(HANDLE comm)
{
    Close();
    m_hComm = comm;
    m_hEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
    if (!m_hEvent)
    {
        DWORD e = GetLastError();
        Close();
        AfxThrowSerialException(e);
    }
}

HANDLE CSerialPort::Detach()
{
    EndWait();
    HANDLE h = m_hComm;
    m_hComm = INVALID_HANDLE_VALUE;
    m_overlapped = FALSE;
    if (m_hEvent)
    {
        CloseHandle(m_hEvent);
        m_hEvent = NULL;
    }
    return h;
}

// On a port opened for overlapped I/O the plain calls wait for their own
// operation, each on its own event: a reader thread waiting on the port
// (DataWaiting) then never holds up a writer on another thread.
static DWORD WaitedIo(HANDLE comm, bool write, void* buf, DWORD count)
{
    OVERLAPPED o = {};
    o.hEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
    if (!o.hEvent)
        AfxThrowSerialException();
    DWORD n = 0;
    BOOL ok = write ? WriteFile(comm, buf, count, NULL, &o) : ReadFile(comm, buf, count, NULL, &o);
    if (ok || GetLastError() == ERROR_IO_PENDING)
        ok = ::GetOverlappedResult(comm, &o, &n, TRUE);
    DWORD e = ok ? 0 : GetLastError();
    CloseHandle(o.hEvent);
    if (!ok)
        AfxThrowSerialException(e);
    return n;
}

void CSerialPort::NoteRead(DWORD n)
{
    if (n == 0)
        return;
    if (m_unsettled.exchange(true))
        DevNoteActivity();
    else
        DevNoteUnsettled(1);
}

void CSerialPort::NoteSettled()
{
    if (m_unsettled.exchange(false))
        DevNoteUnsettled(-1);
}

// Bytes seen waiting are unsettled already: once the read takes them off the
// line, they are on their way to the reader before Read returns.
void CSerialPort::NoteQueue(DWORD waiting)
{
    if (waiting)
        NoteRead(waiting);
    else
        NoteSettled();
}

DWORD CSerialPort::Read(void* buf, DWORD count)
{
    DWORD n = 0;
    if (m_overlapped)
        n = WaitedIo(m_hComm, false, buf, count);
    else if (!ReadFile(m_hComm, buf, count, &n, NULL))
        AfxThrowSerialException();
    DevNoteBytes(0, n);
    NoteRead(n);
    return n;
}

DWORD CSerialPort::Write(const void* buf, DWORD count)
{
    DevNoteActivity();
    DWORD n = 0;
    if (m_overlapped)
        n = WaitedIo(m_hComm, true, const_cast<void*>(buf), count);
    else if (!WriteFile(m_hComm, buf, count, &n, NULL))
        AfxThrowSerialException();
    DevNoteBytes(n, 0);
    DevNoteActivity();
    return n;
}

BOOL CSerialPort::Read(void* buf, DWORD count, OVERLAPPED& overlapped, DWORD* bytesRead)
{
    DWORD n = 0;
    BOOL ok = ReadFile(m_hComm, buf, count, &n, &overlapped);
    NoteRead(n);
    if (!ok && GetLastError() != ERROR_IO_PENDING)
        AfxThrowSerialException();
    if (bytesRead)
        *bytesRead = n;
    return ok;
}

BOOL CSerialPort::Write(const void* buf, DWORD count, OVERLAPPED& overlapped, DWORD* bytesWritten)
{
    DevNoteActivity();
    DWORD n = 0;
    BOOL ok = WriteFile(m_hComm, buf, count, &n, &overlapped);
    if (!ok && GetLastError() != ERROR_IO_PENDING)
        AfxThrowSerialException();
    if (bytesWritten)
        *bytesWritten = n;
    return ok;
}

void WINAPI CSerialPort::CompletionRoutine(DWORD errorCode, DWORD count, OVERLAPPED* overlapped)
{
    CSerialPort* port = (CSerialPort*)overlapped->hEvent;
    port->OnCompletion(errorCode, count, overlapped);
}

void CSerialPort::OnCompletion(DWORD, DWORD, OVERLAPPED* overlapped)
{
    delete overlapped;
}

void CSerialPort::ReadEx(void* buf, DWORD count)
{
    DevNoteActivity();
    OVERLAPPED* o = new OVERLAPPED();
    o->hEvent = (HANDLE)this;
    if (!ReadFileEx(m_hComm, buf, count, o, (LPOVERLAPPED_COMPLETION_ROUTINE)CompletionRoutine))
    {
        DWORD e = GetLastError();
        delete o;
        AfxThrowSerialException(e);
    }
}

void CSerialPort::WriteEx(const void* buf, DWORD count)
{
    DevNoteActivity();
    OVERLAPPED* o = new OVERLAPPED();
    o->hEvent = (HANDLE)this;
    if (!WriteFileEx(m_hComm, buf, count, o, (LPOVERLAPPED_COMPLETION_ROUTINE)CompletionRoutine))
    {
        DWORD e = GetLastError();
        delete o;
        AfxThrowSerialException(e);
    }
}

void CSerialPort::TransmitChar(char c)
{
    if (!TransmitCommChar(m_hComm, c))
        AfxThrowSerialException();
}

BOOL CSerialPort::GetOverlappedResult(OVERLAPPED& overlapped, DWORD& bytes, BOOL wait)
{
    BOOL ok = ::GetOverlappedResult(m_hComm, &overlapped, &bytes, wait);
    if (!ok && GetLastError() != ERROR_IO_INCOMPLETE)
        AfxThrowSerialException();
    return ok;
}

void CSerialPort::CancelIo()
{
    if (!m_pCancelIo)
        AfxThrowSerialException(ERROR_CALL_NOT_IMPLEMENTED);
    if (!m_pCancelIo(m_hComm))
        AfxThrowSerialException();
}

DWORD CSerialPort::BytesWaiting()
{
    COMSTAT stat;
    GetStatus(stat);
    NoteQueue(stat.cbInQue);
    return stat.cbInQue;
}

int CSerialPort::ReadWaiting(void* buf, DWORD most, int retryMs)
{
    try
    {
        DWORD waiting = BytesWaiting();
        if (!waiting && retryMs > 0)
        {
            DevSleep(retryMs);
            waiting = BytesWaiting();
        }
        if (!waiting)
            return 0;
        return int(Read(buf, waiting > most ? most : waiting));
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}

// The input queue's count without raising (0 when it cannot be read).
DWORD CSerialPort::PeekWaiting()
{
    COMSTAT stat = {};
    DWORD errors = 0;
    DWORD n = ClearCommError(m_hComm, &errors, &stat) ? stat.cbInQue : 0;
    NoteQueue(n);
    return n;
}

BOOL CSerialPort::DataWaiting(DWORD timeoutMs)
{
    if (!m_overlapped)
    {
        // A wait on a synchronous handle would block every other call on the
        // port until a byte came: look, sleep, look again.
        if (BytesWaiting())
            return TRUE;
        Sleep(timeoutMs);
        return BytesWaiting() != 0;
    }
    DWORD oldMask = 0;
    GetMask(oldMask);
    SetMask(EV_RXCHAR);
    BOOL arrived = FALSE;
    const DWORD t0 = GetTickCount();
    // Wine ends a wait now and then with no event: wait again for the rest.
    for (;;)
    {
        DWORD spent = GetTickCount() - t0;
        if (!WaitOnce(spent < timeoutMs ? timeoutMs - spent : 0, arrived) || arrived)
            break;
        if (GetTickCount() - t0 >= timeoutMs)
            break;
    }
    SetMask(oldMask);
    return arrived;
}

// One armed wait for a received character; false when the wait could not be
// had or timed out (arrived then tells whether bytes wait anyway). The wait's
// mask and OVERLAPPED live in the port, and the call returns only once the
// wait has ended: Wine completes a wait from a thread of its own, whose late
// writes into a stack frame already gone broke the reader thread's stack.
bool CSerialPort::WaitOnce(DWORD timeoutMs, BOOL& arrived)
{
    const DWORD t0 = GetTickCount();
    for (;;)
    {
        Wait& w = CurWait();
        w.ov = OVERLAPPED();
        w.ov.hEvent = m_hEvent;
        w.mask = 0;
        ResetEvent(m_hEvent);
        if (WaitCommEvent(m_hComm, &w.mask, &w.ov))
        {
            arrived = (w.mask & EV_RXCHAR) != 0 || PeekWaiting() != 0;
            return true;
        }
        const DWORD e = GetLastError();
        if (e == ERROR_IO_PENDING)
            break;
        // Wine retires an ended wait a moment after its status is written and
        // refuses a new one until then: try again within the time given.
        if (e != ERROR_INVALID_PARAMETER)
            AfxThrowSerialException(e);
        if (GetTickCount() - t0 >= timeoutMs)
        {
            arrived = PeekWaiting() != 0;
            return false;
        }
        Sleep(1);
    }
    const DWORD spent = GetTickCount() - t0;
    timeoutMs = spent < timeoutMs ? timeoutMs - spent : 0;
    // Bytes that came before the wait was armed raise no event, hence the look
    // at the queue once it is armed; and Wine can lose the end of a wait for
    // good, so the queue is looked at again after each slice of the wait.
    const DWORD armed = GetTickCount();
    while (PeekWaiting() == 0)
    {
        const DWORD waited = GetTickCount() - armed;
        if (waited >= timeoutMs)
            break;
        if (AwaitWaitEnd((std::min)(timeoutMs - waited, kWaitSliceMs)))
        {
            arrived = (CurWait().mask & EV_RXCHAR) != 0 || PeekWaiting() != 0;
            return true;
        }
    }
    EndWait();
    arrived = PeekWaiting() != 0;
    return false;
}

// True once the pending wait has ended. The event may also be set late by an
// earlier wait's completion, so only the wait's own status counts.
bool CSerialPort::AwaitWaitEnd(DWORD timeoutMs)
{
    const DWORD t0 = GetTickCount();
    for (;;)
    {
        if (!WaitPending())
            return true;
        const DWORD spent = GetTickCount() - t0;
        if (spent >= timeoutMs)
            return false;
        // Set before its status was written, or by a wait already over: look
        // again. The event a completion sets can also be the one just reset,
        // so the status is looked at again after a short slice whatever comes.
        WaitForSingleObject(m_hEvent, (std::min)(timeoutMs - spent, kWaitSliceMs));
        ResetEvent(m_hEvent);
    }
}

// Ends a pending wait (no exception here: it must be over before the port
// changes or goes). A changed mask ends a wait everywhere; cancelling alone does
// not end Wine's.
//
// Wine can lose an ended wait's status: its waiting thread may write the end
// before the arming thread writes "pending" over it, and the wait then reads
// pending for good. The port refuses a new wait while one is registered, so
// one that still reads pending is asked about by arming the other record:
// refused, the old wait is alive; taken, the old one is over and the new one
// is ended in turn.
void CSerialPort::EndWait()
{
    if (!WaitPending() || m_hComm == INVALID_HANDLE_VALUE)
        return;
    const DWORD t0 = GetTickCount();
    for (;;)
    {
        SetCommMask(m_hComm, 0);
        if (m_pCancelIo)
            m_pCancelIo(m_hComm);
        if (AwaitWaitEnd(kWaitRetireMs) || GetTickCount() - t0 >= kWaitEndMs)
            return;
        Wait& probe = m_waits[m_curWait ^ 1];
        probe.ov = OVERLAPPED();
        probe.ov.hEvent = m_hEvent;
        probe.mask = 0;
        SetCommMask(m_hComm, EV_RXCHAR);
        const BOOL done = WaitCommEvent(m_hComm, &probe.mask, &probe.ov);
        if (done || GetLastError() == ERROR_IO_PENDING)
            m_curWait ^= 1;
        if (done)
            break;
    }
    SetCommMask(m_hComm, 0);
}

void CSerialPort::GetConfig(COMMCONFIG& config)
{
    DWORD size = sizeof(COMMCONFIG);
    if (!GetCommConfig(m_hComm, &config, &size))
        AfxThrowSerialException();
}

void CSerialPort::SetConfig(COMMCONFIG& config)
{
    if (!SetCommConfig(m_hComm, &config, sizeof(COMMCONFIG)))
        AfxThrowSerialException();
}

void CSerialPort::GetDefaultConfig(int port, COMMCONFIG& config)
{
    TCHAR name[16];
    _stprintf(name, _T("COM%d"), port);
    DWORD size = sizeof(COMMCONFIG);
    if (!GetDefaultCommConfig(name, &config, &size))
        AfxThrowSerialException();
}

void CSerialPort::SetDefaultConfig(int port, COMMCONFIG& config)
{
    TCHAR name[16];
    _stprintf(name, _T("COM%d"), port);
    if (!SetDefaultCommConfig(name, &config, sizeof(COMMCONFIG)))
        AfxThrowSerialException();
}

void CSerialPort::SetBreak()
{
    if (!SetCommBreak(m_hComm))
        AfxThrowSerialException();
}
void CSerialPort::ClearBreak()
{
    if (!ClearCommBreak(m_hComm))
        AfxThrowSerialException();
}

void CSerialPort::ClearError(DWORD& errors)
{
    if (!ClearCommError(m_hComm, &errors, NULL))
        AfxThrowSerialException();
}

void CSerialPort::GetStatus(COMSTAT& stat)
{
    DWORD errors = 0;
    if (!ClearCommError(m_hComm, &errors, &stat))
        AfxThrowSerialException();
}

void CSerialPort::GetState(DCB& dcb)
{
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(m_hComm, &dcb))
        AfxThrowSerialException();
}

void CSerialPort::SetState(DCB& dcb)
{
    if (!SetCommState(m_hComm, &dcb))
        AfxThrowSerialException();
}

void CSerialPort::Escape(DWORD func)
{
    if (!EscapeCommFunction(m_hComm, func))
        AfxThrowSerialException();
}

void CSerialPort::GetProperties(COMMPROP& properties)
{
    if (!GetCommProperties(m_hComm, &properties))
        AfxThrowSerialException();
}

void CSerialPort::GetModemStatus(DWORD& status)
{
    if (!GetCommModemStatus(m_hComm, &status))
        AfxThrowSerialException();
}

void CSerialPort::SetTimeouts(COMMTIMEOUTS& timeouts)
{
    if (!SetCommTimeouts(m_hComm, &timeouts))
        AfxThrowSerialException();
}

void CSerialPort::GetTimeouts(COMMTIMEOUTS& timeouts)
{
    if (!GetCommTimeouts(m_hComm, &timeouts))
        AfxThrowSerialException();
}

void CSerialPort::Set0Timeout()
{
    COMMTIMEOUTS t = {};
    t.ReadIntervalTimeout = MAXDWORD;
    SetTimeouts(t);
}

void CSerialPort::Set0WriteTimeout()
{
    COMMTIMEOUTS t;
    GetTimeouts(t);
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 0;
    SetTimeouts(t);
}

void CSerialPort::Set0ReadTimeout()
{
    COMMTIMEOUTS t;
    GetTimeouts(t);
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 0;
    SetTimeouts(t);
}

void CSerialPort::SetMask(DWORD mask)
{
    if (!SetCommMask(m_hComm, mask))
        AfxThrowSerialException();
}
void CSerialPort::GetMask(DWORD& mask)
{
    if (!GetCommMask(m_hComm, &mask))
        AfxThrowSerialException();
}

void CSerialPort::WaitEvent(DWORD& mask)
{
    if (!WaitCommEvent(m_hComm, &mask, NULL))
        AfxThrowSerialException();
}

BOOL CSerialPort::WaitEvent(DWORD& mask, OVERLAPPED& overlapped)
{
    BOOL ok = WaitCommEvent(m_hComm, &mask, &overlapped);
    if (!ok && GetLastError() != ERROR_IO_PENDING)
        AfxThrowSerialException();
    return ok;
}

void CSerialPort::Flush()
{
    if (!FlushFileBuffers(m_hComm))
        AfxThrowSerialException();
}
void CSerialPort::Purge(DWORD flags)
{
    if (!PurgeComm(m_hComm, flags))
        AfxThrowSerialException();
}

void CSerialPort::Setup(DWORD inQueue, DWORD outQueue)
{
    if (!SetupComm(m_hComm, inQueue, outQueue))
        AfxThrowSerialException();
}

void DevClosePort(CSerialPort*& port)
{
    if (!port)
        return;
    port->Close();
    delete port;
    port = nullptr;
}
