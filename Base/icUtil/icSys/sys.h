// Time values, assertions and the system object of the utility library.
#pragma once

#include <stdint.h>

// A point in time: 100-ns units since 1601-01-01 00:00:00 UTC, kept as two
// 32-bit halves, high first (the order records store them in).
class utTime_C
{
public:
    uint32_t fHigh;
    uint32_t fLow;

    utTime_C() : fHigh(0), fLow(0) {}
    utTime_C(uint32_t high, uint32_t low) : fHigh(high), fLow(low) {}

    uint64_t GetCount() const { return (uint64_t(fHigh) << 32) | fLow; }
    void SetCount(uint64_t count)
    {
        fHigh = uint32_t(count >> 32);
        fLow = uint32_t(count);
    }

    void SetNow();
    void SetUnixTime(int64_t seconds, uint32_t milliseconds);
    bool GetUnixTime(int64_t& seconds, uint32_t* milliseconds = nullptr) const;
    // The splits are the platform's: false where its 64-bit breakdown
    // refuses the time (before 1970, after about the year 3000).
    bool GetUtcFields(int& year, int& month, int& day, int& hour, int& minute, int& second, int offsetSeconds,
                      int* milliseconds = nullptr) const;
    bool GetLocalFields(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
};

// 1 when a is later, -1 when earlier, 0 when equal.
int utCompareTime(uint32_t highA, uint32_t lowA, uint32_t highB, uint32_t lowB);

// Broken invariant: prints "Assertion failed in file %s, line %d.\n" and
// ends the process.
[[noreturn]] void utAssertFail(const char* sourcePath, int line);
[[noreturn]] void utFatal(const char* format, ...);
[[noreturn]] void utAbort();

// The one system object of a process run; a second one is a broken invariant.
class icSys_C
{
public:
    icSys_C();
    ~icSys_C();
    icSys_C(const icSys_C&) = delete;
    icSys_C& operator=(const icSys_C&) = delete;

    const wchar_t* GetDate() const { return m_date; }
    const wchar_t* GetNotice() const { return m_notice; }
    const wchar_t* GetModuleName() const { return m_moduleName; }     // may be null
    const wchar_t* GetModuleFolder() const { return m_moduleFolder; } // may be null

private:
    wchar_t* m_date;
    wchar_t* m_notice;
    wchar_t* m_moduleName;
    wchar_t* m_moduleFolder;
    wchar_t* m_spare;
};

// Folder of the running executable with its trailing backslash (one
// process-wide buffer keeping the last result).
const wchar_t* utGetModuleFolder();
int64_t utClock();
