// The logger that mounts as a drive, as the tests fake it: Wine's R: is a
// floppy (removable) mapped to a folder of the prefix (tools/wine-prefix.sh),
// emptied before and after each test; the stand-in web service serves the
// maker's status, orbit data and firmware images per test tag, with faults
// chosen per path.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "WebStub.h"

namespace msfix
{
const wchar_t kRoot[] = L"R:\\";

void RemoveTree(const std::wstring& folder);
// Empties R:\ (files and folders).
void ClearDrive();
std::wstring DrivePath(const std::wstring& relative);
void WriteFile(const std::wstring& path, const std::string& bytes);
bool ReadFile(const std::wstring& path, std::string& bytes);
bool Exists(const std::wstring& path);
// Names in R:\ (not recursive), sorted.
std::vector<std::wstring> RootNames();

// "CONFIG\Device.sys" with these lines, 8-bit or UTF-16LE with its mark.
void WriteDeviceSys(const std::vector<std::string>& lines, bool utf16);

// n 60-byte EPO records whose bytes start with seed.
std::string EpoBytes(int records, char seed);

// A test's own view of the stand-in: its tag, both hosts pointed at it,
// the files it serves and the requests it saw.
class CStubSite
{
public:
    CStubSite();
    // Serves bytes at path ("/public/...", "/API/EpoStatus.php").
    void Serve(const std::string& path, const std::string& bytes);
    // Fault for one path: "html404", "truncate", "stall 10000", "wrong".
    void Fault(const std::string& path, const std::string& fault);
    void ClearFault(const std::string& path);
    // "POST /API/EpoStatus.php" and the like, in order.
    std::vector<std::string> Requests() const;
    const std::string& Tag() const { return m_tag; }
    webstub::ScopedWebConfig& Config() { return m_config; }

private:
    std::wstring ServedFile(const std::string& path) const;
    std::string m_tag;
    webstub::ScopedWebConfig m_config;
};

// Lines recorded in the whole transcript so far.
size_t TranscriptLines();
} // namespace msfix
