/*
 * Keeps a debug trace in one file that stays open from construction to destruction. The
 * constructors choose a path and pass it to OpenTraceLog, which writes the start line; after a
 * failed open m_file stays null and later writes do nothing. WriteTraceLine and the closing step
 * take the same lock, so texts from several threads do not mix. WriteTraceText is the
 * free-function way in and creates the process-wide log on its first call.
 */
#include "TraceLog.h"

#include "StdioFileEx.h"

#include <shlwapi.h>

namespace
{

const wchar_t kStartLine[] = L">> Start debug dumping\n";
const wchar_t kEndLine[] = L">> End of debug dumping\n";

// Exclusive: a second process of the same minute finds the file held.
// Written through: the texts before a crash are on the disk.
const UINT kOpenFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CStdioFileEx::modeWriteUnicode |
                        CFile::osWriteThrough;

TraceLogClockFn g_clock = nullptr;

} // namespace

void SetTraceLogClock(TraceLogClockFn clock)
{
    // The clock is read when the path is built, so it has to be set before the first GetTraceLog
    // call to affect that file's name.
    g_clock = clock;
}

CString GetTempFolder()
{
    wchar_t buffer[4096];
    DWORD n = GetTempPathW(4096, buffer);
    // A result above the buffer size is the length needed, and the buffer then holds no path.
    if (n == 0 || n > 4096)
        return CString();
    return CString(buffer, (int)n);
}

CString GetTraceLogPath()
{
    CString folder;
    folder.Format(L"%sMorvex\\", (LPCTSTR)GetTempFolder());
    if (!PathFileExistsW(folder))
        CreateDirectoryW(folder, nullptr); // a missing parent is not created
    SYSTEMTIME now;
    if (g_clock)
        g_clock(&now);
    else
        GetLocalTime(&now);
    CString path;
    // 5 March 2024, 09:07 gives "ZV202403050907.log"; seconds are left out, so starts within one
    // minute share a name.
    path.Format(L"%sZV%04d%02d%02d%02d%02d.log", (LPCTSTR)folder, (int)now.wYear, (int)now.wMonth, (int)now.wDay,
                (int)now.wHour, (int)now.wMinute);
    return path;
}

CTraceLog::CTraceLog() : m_file(nullptr)
{
    // The lock must be ready before the open, which ends by writing the start line under it.
    InitializeSRWLock(&m_lock);
    OpenTraceLog(GetTraceLogPath());
}

CTraceLog::CTraceLog(LPCTSTR path) : m_file(nullptr)
{
    InitializeSRWLock(&m_lock);
    OpenTraceLog(path ? CString(path) : CString());
}

CTraceLog::~CTraceLog()
{
    CloseTraceLog();
}

void CTraceLog::OpenTraceLog(const CString& path)
{
    m_file = new CStdioFileEx;
    if (path.IsEmpty() || !m_file->Open(path, kOpenFlags, nullptr))
    {
        // The trace log stays closed for the rest of the run.
        delete m_file;
        m_file = nullptr;
        return;
    }
    m_stamped = GetEnvironmentVariableW(L"ZV_TRACE_TIMES", nullptr, 0) > 0;
    if (m_stamped)
    {
        FILETIME created, exited, kernel, user, now;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&now);
        QueryPerformanceFrequency(&m_frequency);
        QueryPerformanceCounter(&m_openedAt);
        ULARGE_INTEGER from, to;
        from.LowPart = created.dwLowDateTime;
        from.HighPart = created.dwHighDateTime;
        to.LowPart = now.dwLowDateTime;
        to.HighPart = now.dwHighDateTime;
        // FILETIME counts 100 ns units, 10000 to the millisecond: a difference of 2500000 is 250.0
        // ms. A creation time not before now gives 0 instead of wrapping around.
        m_createdMs = to.QuadPart > from.QuadPart ? (to.QuadPart - from.QuadPart) / 10000.0 : 0;
    }
    WriteTraceLine(kStartLine);
}

void CTraceLog::CloseTraceLog()
{
    // Written before the lock is taken: WriteTraceLine takes it itself, and an SRW lock cannot be
    // acquired twice by one thread.
    WriteTraceLine(kEndLine);
    AcquireSRWLockExclusive(&m_lock);
    if (m_file)
    {
        try
        {
            m_file->Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        delete m_file;
        m_file = nullptr;
    }
    ReleaseSRWLockExclusive(&m_lock);
}

bool CTraceLog::IsOpen() const
{
    return m_file != nullptr;
}

void CTraceLog::WriteTraceLine(const CString& text)
{
    AcquireSRWLockExclusive(&m_lock);
    if (m_file)
    {
        try
        {
            // One system call a text: a large workspace's open writes four
            // texts for each trip.
            if (m_stamped)
            {
                LARGE_INTEGER now;
                QueryPerformanceCounter(&now);
                CString stamped;
                // With an age of 250 ms at opening and 5000000 ticks since at 10 MHz, the text is
                // preceded by "750.0 ".
                stamped.Format(L"%.1f %s",
                               m_createdMs + (now.QuadPart - m_openedAt.QuadPart) * 1000.0 / m_frequency.QuadPart,
                               (LPCTSTR)text);
                m_file->WriteStringFlushed(stamped);
            }
            else
            {
                m_file->WriteStringFlushed(text);
            }
        }
        catch (CException* e)
        {
            // A trace must never stop the program; later texts are tried again.
            e->Delete();
        }
    }
    ReleaseSRWLockExclusive(&m_lock);
}

CTraceLog& GetTraceLog()
{
    static CTraceLog log;
    return log;
}

void WriteTraceText(CString text)
{
    GetTraceLog().WriteTraceLine(text);
}
