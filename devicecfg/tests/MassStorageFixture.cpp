#include "MassStorageFixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace msfix
{
// folder must end in a backslash, because the wildcard and the child names are appended to it
// directly. The folder itself stays; a missing one is a no-op.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + name;
        // DeleteFileW refuses read-only files, so the attributes are reset first. fd still holds
        // the ones found, which the directory test below relies on.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            RemoveTree(path + L"\\");
            RemoveDirectoryW(path.c_str());
        }
        else
            DeleteFileW(path.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void ClearDrive()
{
    RemoveTree(kRoot);
}

std::wstring DrivePath(const std::wstring& relative)
{
    return std::wstring(kRoot) + relative;
}

void WriteFile(const std::wstring& path, const std::string& bytes)
{
    size_t slash = path.rfind(L'\\');
    // The search starts at 3 to step over "R:\". For R:\CONFIG\Device.sys it stops at index 9 and
    // creates R:\CONFIG; failure because a folder exists is ignored.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos && at <= slash; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool ReadFile(const std::wstring& path, std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes as they were.
    bytes.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return true;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> RootNames()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((std::wstring(kRoot) + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        std::wstring name = fd.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteDeviceSys(const std::vector<std::string>& lines, bool utf16)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    if (utf16)
    {
        std::string wide("\xFF\xFE", 2);
        // A zero high byte makes correct UTF-16LE for ASCII text only: "A" becomes 41 00.
        for (char c : text)
        {
            wide += c;
            wide += '\0';
        }
        text = wide;
    }
    WriteFile(DrivePath(L"CONFIG\\Device.sys"), text);
}

std::string EpoBytes(int records, char seed)
{
    std::string b(static_cast<size_t>(records) * 60, '\0');
    // The bytes count on across records and wrap after 256 values: with seed 1 the second record
    // starts at 61.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>(seed + i);
    return b;
}

CStubSite::CStubSite() : m_tag(webstub::NewTag())
{
    CString url = webstub::GetStub().HttpUrl(m_tag);
    m_config.Set(L"DeviceServiceHost", url);
    m_config.Set(L"DeviceDownloadHost", url);
    m_config.Set(L"TotalTimeoutMs", L"3000");
}

std::wstring CStubSite::ServedFile(const std::string& path) const
{
    std::string store = webstub::GetStub().info.at("store_win");
    std::wstring file(store.begin(), store.end());
    file += L"\\serve\\" + std::wstring(m_tag.begin(), m_tag.end());
    // The path's leading slash becomes the separator after the tag.
    for (char c : path)
        file += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return file;
}

void CStubSite::Serve(const std::string& path, const std::string& bytes)
{
    WriteFile(ServedFile(path), bytes);
}

void CStubSite::Fault(const std::string& path, const std::string& fault)
{
    WriteFile(ServedFile(path) + L".fault", fault);
}

void CStubSite::ClearFault(const std::string& path)
{
    DeleteFileW((ServedFile(path) + L".fault").c_str());
}

std::vector<std::string> CStubSite::Requests() const
{
    std::vector<std::string> out;
    for (const webstub::Json& r : webstub::GetStub().Requests(m_tag))
        out.push_back(r["method"].str + " " + r["path"].str);
    return out;
}

size_t TranscriptLines()
{
    std::string path = webstub::GetStub().info.at("transcript_win");
    std::ifstream in(path);
    size_t n = 0;
    std::string line;
    while (std::getline(in, line))
        ++n;
    return n;
}
} // namespace msfix
