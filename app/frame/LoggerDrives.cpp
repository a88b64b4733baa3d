/*
 * Finds loggers mounted as removable drives and deletes their log files. FindMassStorageLogger
 * walks the roots from the replaceable lister, reads each drive's identity file into one shared
 * scan and turns the model into a flag bit. Flags accumulate over the drives while model, firmware
 * and root are overwritten, so one refused model rules out MassStorage() whatever the other drives
 * hold. ClearMassStorageLog works separately, on a root its caller passes.
 */
#include "LoggerDrives.h"

#include "FileInfo.h"
#include "StdioFileEx.h"

namespace
{

// The position is the flag bit: indexes 0 to 5 fill kLoggerRefusedMask (0x3F) and index 6 gives 1
// << 6 = 0x40, kLoggerMassStorage. Reordering or inserting names breaks the enum.
const wchar_t* const kModels[] = {L"SP-V8200S", L"SP-V8200S2", L"SP-V8200", L"FR-5200HU",
                                  L"FR-409HU",  L"PL-5400S",   L"FR-5200SR"};

// The text after the line's first colon, skipping skip characters more.
CString AfterColon(const CString& line, int skip)
{
    const int colon = line.Find(L':');
    return colon < 0 ? CString() : line.Mid(colon + 1 + skip);
}

} // namespace

LoggerDriveLister_F g_pfnListLoggerDrives = &ListRemovableDrives;

unsigned LoggerModelFlag(const CString& model)
{
    for (int i = 0; i < (int)_countof(kModels); ++i)
    {
        if (model == kModels[i])
            return 1u << i;
    }
    return 0;
}

bool ReadLoggerIdentity(const CString& root, CString& model, CString& firmware)
{
    const CString path = root + L"CONFIG\\Device.sys";
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    CString line;
    while (file.ReadString(line))
    {
        // Above 0, not at 0: the model is the text before the phrase, up to the line's first
        // space.
        if (line.Find(L"for identification") > 0)
        {
            const int space = line.Find(L' ');
            model = space < 0 ? line : line.Left(space);
        }
        else if (line.Find(L"Version:") >= 0)
            firmware = AfterColon(line, 0);
        else if (line.Find(L"VersionAP:") >= 0)
            firmware = AfterColon(line, 3);
    }
    return true;
}

std::vector<CString> ListRemovableDrives()
{
    std::vector<CString> roots;
    wchar_t buffer[256] = {};
    const DWORD length = ::GetLogicalDriveStringsW(_countof(buffer), buffer);
    // On a buffer too small the call returns the size needed, not 0, so both results mean no
    // usable list.
    if (length == 0 || length >= _countof(buffer))
        return roots;
    for (const wchar_t* drive = buffer; *drive != 0; drive += wcslen(drive) + 1)
    {
        if (::GetDriveTypeW(drive) == DRIVE_REMOVABLE)
            roots.push_back(drive);
    }
    return roots;
}

LoggerScan_S FindMassStorageLogger()
{
    LoggerScan_S scan;
    for (const CString& root : g_pfnListLoggerDrives())
    {
        // Model and firmware carry over from drive to drive: a file without
        // those lines leaves the logger already found named, so that its
        // orbit update stays a drive's and never turns to the serial link.
        const bool read = ReadLoggerIdentity(root, scan.model, scan.firmware);
        // A file that exists but cannot be opened still counts: its drive becomes the root, with
        // the model carried over.
        if (!read && ::GetFileAttributesW(root + L"CONFIG\\Device.sys") == INVALID_FILE_ATTRIBUTES)
            continue;
        scan.flags |= LoggerModelFlag(scan.model);
        scan.root = root;
    }
    return scan;
}

std::vector<CString> ClearMassStorageLog(const CString& root)
{
    std::vector<CString> failed;
    CFileInfoArray entries;
    entries.AddDir(root + L"SESSION\\GPSLog\\", L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    for (int i = 0; i < entries.GetSize(); ++i)
    {
        const CFileInfo& entry = entries[i];
        if (entry.IsDirectory())
            continue;
        if (!::DeleteFileW(entry.GetFilePath()))
            failed.push_back(entry.GetFilePath());
    }
    return failed;
}
