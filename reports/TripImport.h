// What Finish of the import wizard does, without any window: the checked
// rows become trips of the active user (log files are decoded first), the
// trips get places and statistics, the workspace is saved and the views are
// told. Also the span of the new trips' start dates, the logger-drive scan
// of the download worker and the clearing of a logger's log afterwards.
#pragma once

#include <afx.h>

#include <afxcoll.h>

#include <vector>

#include "SportDate.h"

class CImportRows;
class CSportTrack;
class CSportUser;

struct CImportSettings
{
    bool bFilterNoSpeed = false;
    BYTE bAutoScan = 0;
    int nComPort = 0;
    int nBaudRate = 0;
    int nGapMinutes = 0;

    // The options as stored in the registry.
    static CImportSettings FromOptions();
};

struct CImportOutcome
{
    bool bRan = false; // an active user received the import
    bool bSaved = false;
    std::vector<CSportTrack*> tracks; // created trips in creation order
    CSportTrack* pLast = nullptr;
};

// The import proper. Without a user nothing happens (bRan stays false).
// trackFile names the per-import store project of serial lines. A line of
// 1.0 km or less is skipped silently. The odometer of the imported days is
// worked out as the report does. Sends 1002, 1003 and 1005 after the save,
// whatever it returned.
void ImportSelectedRows(CSportUser* user, const CImportRows& rows, const CString& trackFile,
                        const CImportSettings& settings, CImportOutcome& out);

struct CImportedSpan
{
    CSportDate first; // earliest local start date
    CSportDate last;  // latest local start date (end times are not used)
};
// False for an empty list.
bool ComputeImportedSpan(const std::vector<CSportTrack*>& tracks, CImportedSpan& span);

// The model named by a "CONFIG\Device.sys" (8-bit text, or UTF-16LE with a
// byte-order mark): the text before the first blank of the last line that
// holds "for identification" after its first character; empty when none.
CString ParseDeviceSysModel(const BYTE* data, size_t size);

// The model whose log files the wizard reads from the drive.
extern const wchar_t kMassStorageModel[];

// The root ("X:\") of the drive whose Device.sys names the mass-storage
// model, among roots in drive order; empty when none does (the serial link
// is used then). Each drive's model is read afresh.
CString FindMassStorageRoot(const std::vector<CString>& roots);
// The removable drives' roots in drive order.
std::vector<CString> GetRemovableRoots();
// Full paths of "SESSION\GPSLog\*.BIN" under root, in listing order.
void ListLogFiles(const CString& root, CStringList& files);
// Deletes the files (only files) of root's "SESSION\GPSLog", going on past
// a failure; returns the number that could not be deleted.
int DeleteLoggerLogFiles(const CString& root);

// Where the download worker looks for a logger drive: the removable drives
// unless a test gave other roots (null puts the drives back).
typedef std::vector<CString> (*LoggerRootSource_F)();
void SetLoggerRootSource(LoggerRootSource_F source);
std::vector<CString> GetLoggerRootCandidates();
