// The user's options: one named value each under
// HKEY_CURRENT_USER "Software\Morvex Applications\Zentrolog\OptionsSetting".
// Every reader opens the key and reads afresh (no cache); every writer stores
// REG_SZ text ("%d", "%f" or the text itself) at once.
#pragma once

#include <afx.h>
#include <afxtempl.h>

struct GPSLogOptionRow_S;

// One GPS logging option set, stored below "GPSLogOptions\<index>".
struct DataLogOption_S
{
    bool bPeriodChecked = false;   // "GPSLogPeriodChecked"
    bool bDistanceChecked = false; // "GPSLogDistanceChecked"
    bool bSpeedChecked = false;    // "GPSLogSpeedChecked"
    int nPeriod = 0;               // "GPSLogPeriod"
    int nDistance = 0;             // "GPSLogDistance"
    int nSpeed = 0;                // "GPSLogSpeed"
};
typedef CArray<DataLogOption_S, DataLogOption_S&> DataLogOptionArray;

// Number of stored logging option sets (subkeys 0 to 8).
const int kGPSLogOptionCount = 9;
// Stored list counts are bounded by these, so a count written by another
// tool cannot make a huge list; entries missing below the bound read as 0
// and "". The report grid has fourteen fields, but a hand-edited list may
// repeat them (past column Z of a workbook); the expense category list has
// no limit of its own, so it gets a generous one.
const int kReportGridFieldCount = 64;
const int kMaxExpenseCategories = 1024;

CString GetWorkspaceLocationSetting();
void SetWorkspaceLocationSetting(const CString& folder);

int GetLastPanelSetting();
void SetLastPanelSetting(int page);

// The four unit writers also update the in-memory unit record (UnitOptions.h).
int GetDistanceUnitSetting();
void SetDistanceUnitSetting(int unit);
int GetWeightUnitSetting();
void SetWeightUnitSetting(int unit);
int GetHeightUnitSetting();
void SetHeightUnitSetting(int unit);
int GetLatLongUnitSetting();
void SetLatLongUnitSetting(int unit);

bool GetFilterOutNoSpeedSetting();
void SetFilterOutNoSpeedSetting(bool filter);

// The standard name of the system's current zone when none is stored.
CString GetPresetDispTimeZoneSetting();
void SetPresetDispTimeZoneSetting(const CString& stdName);
int GetDaylightSavingSetting();
void SetDaylightSavingSetting(int daylight);

// Bias in minutes (UTC = local + bias) of the stored display zone, plus its
// daylight bias when "DaylightSaving" is exactly 1. A zone name this system
// does not know falls back to the system's current zone. Read afresh from
// the options and the system's zones at every call, so that a change by any
// program counts at once; safe on any thread.
int GetDisplayTimeZoneBias();
// Where the system's current zone is read (GetTimeZoneInformation); a test
// stands in a zone that changes, which Wine's never does while a program
// runs. Null puts the system's back.
typedef DWORD(WINAPI* SystemTimeZone_F)(LPTIME_ZONE_INFORMATION);
void SetSystemTimeZoneSource(SystemTimeZone_F source);

bool GetGPSAutoScanSetting();
void SetGPSAutoScanSetting(bool autoScan);
int GetGPSComPortSetting();
void SetGPSComPortSetting(int port);
int GetGPSBaudRateSetting();

LANGID GetDisplayLanguageSetting();
void SetDisplayLanguageSetting(LANGID language);

bool GetUseChinaGoogleMapSetting();

int GetSeparateTrackMinuteSetting();
void SetSeparateTrackMinuteSetting(int minutes);

int GetDefaultSportTypeSetting();
void SetDefaultSportTypeSetting(int sportType);

int GetGPSLogModeSetting();
void SetGPSLogModeSetting(int mode);

int GetGoogleMapEngineSetting();
void SetGoogleMapEngineSetting(int engine);

double GetSpeedLimitSetting();
void SetSpeedLimitSetting(double kmh);

// The process-wide array of the nine logging option sets, reloaded on every
// call; sets whose subkey is missing are all zero.
DataLogOptionArray* LoadGPSLogOptions();
// Writes the sets the array holds, at most nine.
void SaveGPSLogOptions(const DataLogOptionArray& options);
// The same from the device dialog's rows (kGPSLogOptionCount of them).
void SaveGPSLogOptionRows(const GPSLogOptionRow_S* rows);

// The settings the device command object reads and writes by name:
// GPSAutoScan, GPSComPort, GPSLogMode and SeparateTrackMinute. Another name
// reads as def and stores nothing.
int GetDeviceOptionSetting(const wchar_t* name, int def);
void SetDeviceOptionSetting(const wchar_t* name, int value);

// Report grid column identifiers in display order; 0 to 13 when none are
// stored, empty for a negative count.
void LoadReportGridFields(CArray<int, int>& fields);
void SaveReportGridFields(const CArray<int, int>& fields);

void LoadTripExpenseCategories(CStringArray& categories);
void SaveTripExpenseCategories(const CStringArray& categories);
