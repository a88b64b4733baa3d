// The loggers that mount as a removable drive: the scan of the drives'
// "CONFIG\Device.sys" files that decides what the three device commands do,
// and the removal of the mass-storage logger's log files. No window here.
#pragma once

#include <afx.h>

#include <vector>

// The models a removable drive may name, as flag bits of the scan.
enum LoggerModel_E
{
    kLoggerRefusedMask = 0x3F, // the six models the program cannot use
    kLoggerMassStorage = 0x40  // "FR-5200SR"
};

struct LoggerScan_S
{
    CString model;    // the last one any drive named
    CString firmware; // the last one any drive named
    CString root;     // drive root of the last drive with a "Device.sys"
    unsigned flags = 0;

    bool Refused() const { return (flags & kLoggerRefusedMask) != 0; }
    bool MassStorage() const { return !Refused() && (flags & kLoggerMassStorage) != 0; }
};

// The model flag of an exact (case-sensitive) model name; 0 for any other.
unsigned LoggerModelFlag(const CString& model);

// Reads one drive's "CONFIG\Device.sys" (UTF-16LE with its mark, or 8-bit
// text) into model and firmware: a line that names one replaces it, and
// what the file does not name keeps its value; false when the file is
// missing or cannot be opened.
bool ReadLoggerIdentity(const CString& root, CString& model, CString& firmware);

// The removable drives' roots ("E:\"). Tests replace the lister.
typedef std::vector<CString> (*LoggerDriveLister_F)();
extern LoggerDriveLister_F g_pfnListLoggerDrives;
std::vector<CString> ListRemovableDrives();

// Scans every removable drive; the scan finds nothing when there is none.
LoggerScan_S FindMassStorageLogger();

// Removes the plain files of the drive's "SESSION\GPSLog" folder (folders
// stay), going on past a file that cannot be removed; returns the paths
// that stayed.
std::vector<CString> ClearMassStorageLog(const CString& root);
