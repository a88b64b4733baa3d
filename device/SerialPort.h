// One Win32 COM port: every communications call as a method that raises
// CSerialException (a heap object the catcher deletes) on failure.
#pragma once

#include <afx.h>
#include <windows.h>
#include <atomic>

class CSerialException : public CException
{
    DECLARE_DYNAMIC(CSerialException)
public:
    explicit CSerialException(DWORD error = 0) : m_dwError(error) {}
    BOOL GetErrorMessage(LPTSTR text, UINT size, PUINT helpContext = NULL) const override;
    CString GetErrorMessage() const;
    DWORD m_dwError;
};

// Raises a CSerialException; 0 takes the thread's last error.
[[noreturn]] void AfxThrowSerialException(DWORD error = 0);

class CSerialPort
{
public:
    enum Parity
    {
        EvenParity = 0,
        MarkParity = 1,
        NoParity = 2,
        OddParity = 3,
        SpaceParity = 4
    };
    enum StopBits
    {
        OneStopBit = 0,
        OnePointFiveStopBits = 1,
        TwoStopBits = 2
    };
    enum FlowControl
    {
        NoFlowControl = 0,
        CtsRtsFlowControl = 1,
        CtsDtrFlowControl = 2,
        DsrRtsFlowControl = 3,
        DsrDtrFlowControl = 4,
        XonXoffFlowControl = 5
    };

    CSerialPort();
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Leaves the port closed (no exception) when it cannot be opened.
    void Open(int port, DWORD baud = 9600, int parity = NoParity, BYTE dataBits = 8, int stopBits = OneStopBit,
              int flow = NoFlowControl, BOOL overlapped = FALSE);
    void Close();
    BOOL IsOpen() const { return m_hComm != INVALID_HANDLE_VALUE; }
    HANDLE GetHandle() const { return m_hComm; }

    void Attach(HANDLE comm);
    HANDLE Detach();

    // On a port opened for overlapped I/O these wait for their own operation.
    DWORD Read(void* buf, DWORD count);
    DWORD Write(const void* buf, DWORD count);
    BOOL Read(void* buf, DWORD count, OVERLAPPED& overlapped, DWORD* bytesRead = NULL);
    BOOL Write(const void* buf, DWORD count, OVERLAPPED& overlapped, DWORD* bytesWritten = NULL);
    void ReadEx(void* buf, DWORD count);
    void WriteEx(const void* buf, DWORD count);
    void TransmitChar(char c);
    BOOL GetOverlappedResult(OVERLAPPED& overlapped, DWORD& bytes, BOOL wait);
    void CancelIo();
    DWORD BytesWaiting();
    // Reads what waits, up to most bytes, looking once more after retryMs
    // when nothing does (0: no second look). 0 when nothing came or the read
    // raised; the exception is swallowed.
    int ReadWaiting(void* buf, DWORD most, int retryMs);
    // True as soon as received bytes wait, false after the time-out. Waits on
    // the port only when it was opened for overlapped I/O; a synchronous port
    // is looked at before and after sleeping the time-out. One thread at a time.
    BOOL DataWaiting(DWORD timeoutMs);
    BOOL IsOverlapped() const { return m_overlapped; }

    void GetConfig(COMMCONFIG& config);
    void SetConfig(COMMCONFIG& config);
    static void GetDefaultConfig(int port, COMMCONFIG& config);
    static void SetDefaultConfig(int port, COMMCONFIG& config);

    void SetBreak();
    void ClearBreak();
    void ClearError(DWORD& errors);
    void GetStatus(COMSTAT& stat);
    void GetState(DCB& dcb);
    void SetState(DCB& dcb);
    void Escape(DWORD func);
    void ClearDTR() { Escape(CLRDTR); }
    void ClearRTS() { Escape(CLRRTS); }
    void SetDTR() { Escape(SETDTR); }
    void SetRTS() { Escape(SETRTS); }
    void SetXOFF() { Escape(SETXOFF); }
    void SetXON() { Escape(SETXON); }
    void GetProperties(COMMPROP& properties);
    void GetModemStatus(DWORD& status);

    void SetTimeouts(COMMTIMEOUTS& timeouts);
    void GetTimeouts(COMMTIMEOUTS& timeouts);
    void Set0Timeout();
    void Set0WriteTimeout();
    void Set0ReadTimeout();

    void SetMask(DWORD mask);
    void GetMask(DWORD& mask);
    void WaitEvent(DWORD& mask);
    BOOL WaitEvent(DWORD& mask, OVERLAPPED& overlapped);

    void Flush();
    void Purge(DWORD flags);
    void TerminateOutstandingWrites() { Purge(PURGE_TXABORT); }
    void TerminateOutstandingReads() { Purge(PURGE_RXABORT); }
    void ClearWriteBuffer() { Purge(PURGE_TXCLEAR); }
    void ClearReadBuffer() { Purge(PURGE_RXCLEAR); }
    void Setup(DWORD inQueue, DWORD outQueue);

    virtual void OnCompletion(DWORD errorCode, DWORD count, OVERLAPPED* overlapped);

protected:
    static void WINAPI CompletionRoutine(DWORD errorCode, DWORD count, OVERLAPPED* overlapped);
    DWORD PeekWaiting();
    bool WaitOnce(DWORD timeoutMs, BOOL& arrived);
    bool AwaitWaitEnd(DWORD timeoutMs);
    void EndWait();
    // How long a wait being ended may take to end, and how long it may read
    // pending after being told to end before the port is asked.
    static const DWORD kWaitEndMs = 5000;
    static const DWORD kWaitRetireMs = 20;
    // Wine may set the wait's event before it writes the wait's end: the end is
    // looked for again at least this often.
    static const DWORD kWaitSliceMs = 50;

    typedef BOOL(WINAPI* CancelIoFn)(HANDLE);
    HANDLE m_hComm;
    HANDLE m_hEvent;
    HMODULE m_hKernel;
    CancelIoFn m_pCancelIo;
    BOOL m_overlapped;
    // The current wait for a received character: completed at rest. The other
    // record arms the wait that asks the port whether one reading pending is
    // over (EndWait).
    struct Wait
    {
        OVERLAPPED ov{};
        DWORD mask = 0;
    };
    Wait m_waits[2];
    int m_curWait = 0;
    Wait& CurWait() { return m_waits[m_curWait]; }
    bool WaitPending() const { return !HasOverlappedIoCompleted(&m_waits[m_curWait].ov); }
    // Bytes were read and the reader has not yet found the queue empty.
    std::atomic<bool> m_unsettled{false};
    void NoteRead(DWORD n);
    void NoteSettled();
    void NoteQueue(DWORD waiting);
};

// Closes and frees the port the pointer owns, if any, and clears the pointer.
void DevClosePort(CSerialPort*& port);
