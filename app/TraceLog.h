// The debug trace file: one UTF-16LE file per run, "Morvex\ZV<yyyymmddhhmm>.log"
// under the temporary folder, opened at the first text written and closed
// when the process ends. Every text is written as it is (it carries its own
// line end), flushed at once and written through; write errors are
// swallowed.
#pragma once

#include <afx.h>

class CStdioFileEx;

class CTraceLog
{
public:
    // Opens the process's trace file and writes the start line.
    CTraceLog();
    // Opens the given file instead (tests); writes the start line.
    explicit CTraceLog(LPCTSTR path);
    // Writes the end line and closes the file; later texts are dropped.
    ~CTraceLog();

    // Appends the text and flushes; nothing when the file is not open.
    void WriteTraceLine(const CString& text);
    bool IsOpen() const;

private:
    CTraceLog(const CTraceLog&) = delete;
    CTraceLog& operator=(const CTraceLog&) = delete;

    void OpenTraceLog(const CString& path);
    void CloseTraceLog();

    CStdioFileEx* m_file;
    SRWLOCK m_lock;
    // With ZV_TRACE_TIMES set in the environment, each text is preceded by
    // the milliseconds since the process was created and a space: where a
    // start spends its time, step by step (the start-up benchmark reads it).
    bool m_stamped = false;
    double m_createdMs = 0; // process age when the file was opened
    LARGE_INTEGER m_openedAt = {};
    LARGE_INTEGER m_frequency = {};
};

// The platform's temporary folder (with its trailing backslash); empty when
// there is none or it is longer than 4096 characters.
CString GetTempFolder();

// The trace file this process opens: "<temp>Morvex\ZV%Y%m%d%H%M.log" for the
// current local time. The folder is created when missing.
CString GetTraceLogPath();

// The clock that local time is read from (GetLocalTime when null); tests
// put two processes into one minute with it.
typedef void (*TraceLogClockFn)(SYSTEMTIME* now);
void SetTraceLogClock(TraceLogClockFn clock);

// The process-wide trace log, opened on first use (thread-safe) and closed
// at process end after every singleton first used later, so that their
// destructors' texts are kept. Nobody closes it earlier.
CTraceLog& GetTraceLog();

// The writer that g_TraceLogHook points to.
void WriteTraceText(CString text);
