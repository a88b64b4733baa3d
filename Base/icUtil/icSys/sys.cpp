/*
 * Ends the process on a broken invariant and reports facts about the running executable. The
 * icSys_C constructor and utGetModuleFolder both split the executable's path with ModulePath: one
 * keeps heap copies that its object frees, the other fills a static buffer. A failed assertion
 * runs through utFatal to utAbort, so its text reaches stdout before the process ends with code 3.
 */
#include "icSys/sys.h"
#include "utFormatImpl.h"
#include "utString.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

namespace
{

int g_sysInstances = 0; // counted up by every construction, never down

wchar_t* HeapCopy(const wchar_t* text, int n)
{
    if (!text || n <= 0)
        return nullptr;
    wchar_t* copy = static_cast<wchar_t*>(utMalloc((size_t(n) + 1) * sizeof(wchar_t), false));
    if (!copy)
        return nullptr;
    memcpy(copy, text, size_t(n) * sizeof(wchar_t));
    copy[n] = 0;
    return copy;
}

// Full path of the running executable, or "" when it is not an existing file.
bool ModulePath(wchar_t (&path)[MAX_PATH + 1], int& nameIndex)
{
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path too long for the buffer is cut and reported as n == MAX_PATH, so equality has to fail
    // too.
    if (n == 0 || n >= MAX_PATH)
        return false;
    path[n] = 0;
    utFileName_C file(path, L'\\');
    if (!file.IsFile())
        return false;
    nameIndex = file.GetNameIndex(true);
    return nameIndex >= 0;
}

} // namespace

[[noreturn]] void utAbort()
{
    TerminateProcess(GetCurrentProcess(), 3);
    _exit(3); // not reached
}

[[noreturn]] void utFatal(const char* format, ...)
{
    std::string message;
    va_list args;
    va_start(args, format);
    utFormatToA(message, format, args);
    va_end(args);
    fputs(message.c_str(), stdout);
    fputc('\n', stdout);
    // TerminateProcess skips the C runtime's own flush at exit, so without this the message could
    // be lost.
    fflush(stdout);
    utAbort();
}

[[noreturn]] void utAssertFail(const char* sourcePath, int line)
{
    if (!sourcePath)
        utFatal("Assertion failed.\n");
    utFatal("Assertion failed in file %s, line %d.\n", sourcePath, line);
}

icSys_C::icSys_C()
    : m_date(nullptr), m_notice(nullptr), m_moduleName(nullptr), m_moduleFolder(nullptr), m_spare(nullptr)
{
    // Since the count never drops, a second object fails here even after the first was destroyed.
    if (g_sysInstances > 0)
        utAssertFail("Base\\icUtil\\icSys\\sys", 41);
    ++g_sysInstances;
    m_date = utStrDupW(L"2006/07/30");
    m_notice = utStrDupW(L"icUtil: utility library of the in-house components.\n");
    wchar_t path[MAX_PATH + 1];
    int nameIndex = 0;
    if (ModulePath(path, nameIndex))
    {
        m_moduleFolder = HeapCopy(path, nameIndex);
        m_moduleName = HeapCopy(path + nameIndex, utStrLenW(path + nameIndex));
    }
}

icSys_C::~icSys_C()
{
    utFree(m_date);
    utFree(m_notice);
    utFree(m_moduleName);
    utFree(m_moduleFolder);
    utFree(m_spare);
}

const wchar_t* utGetModuleFolder()
{
    static wchar_t folder[1024];
    wchar_t path[MAX_PATH + 1];
    int nameIndex = 0;
    // On failure the buffer keeps its earlier text, which is "" before the first success.
    if (ModulePath(path, nameIndex))
    {
        memcpy(folder, path, size_t(nameIndex) * sizeof(wchar_t));
        folder[nameIndex] = 0;
    }
    return folder;
}

int64_t utClock()
{
    return int64_t(clock());
}
