// The user-level device commands (read, clear, configure, reset), the device
// error message box and the progress adapters. The shell, command manager,
// trip pages and device dialogs live in higher layers; each is reached
// through one narrow seam that the application installs at start-up.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CmdResult.h"
#include "GPSTypes.h"
#include "GPSCtrl.h"

// One row of the log options per activity (time, distance, speed criteria).
struct GPSLogOptionRow_S
{
    unsigned char used[3];
    int companion[3];
    int value[3];
};

struct GPSConfigSettings_S
{
    unsigned char autoScan = 0;
    int comPort = 0;
    int activity = 0;
    int fullMode = 0;
    const GPSLogOptionRow_S* rows = nullptr;
    unsigned char applyToDevice = 0;
    unsigned char autoHotStart = 0;
    unsigned char nameSupported = 0;
    utString_C deviceName;
    unsigned char speedFeature = 0;
    int lowSpeed = 0, highSpeed = 0;
    unsigned char option15 = 0, option12 = 0, option11 = 0;
    int speedSwitch = 0;
    unsigned char option14 = 0, option13 = 0;
};

// Seam to the application shell (options and the current user).
struct IGPSShellSeam
{
    virtual ~IGPSShellSeam() {}
    virtual int GetOption(const wchar_t* name, int def) = 0;
    virtual void SetOption(const wchar_t* name, int value) = 0;
    virtual void SaveLogOptionRows(const GPSLogOptionRow_S* rows) = 0;
    virtual void RefreshDisplayTimeZone() = 0; // from "PresetDispTimeZone" and "DaylightSaving"
    virtual bool HasCurrentUser() = 0;
    // The current user's log import; 0, 26 with deviceError set, or another failure.
    virtual int ReadUserLog(void* lines, utString_C& fileName, unsigned char autoScan, int comPort,
                            unsigned char (*fn)(int, const wchar_t*, void*), void* data, int splitMinutes,
                            int& deviceError) = 0;
};

// Seam to the command manager.
struct IGPSCmdManagerSeam
{
    virtual ~IGPSCmdManagerSeam() {}
    virtual void LogCommand(const wchar_t* name, const std::string& argumentsJson) = 0;
    virtual void SetResult(const CCmdResult& result) = 0;
    virtual void RegisterCommand(const wchar_t* name, CCmdResult* (*handler)(const std::string& args)) = 0;
};

// Seam to the device dialogs and the threaded progress window.
struct IGPSDialogSeam
{
    virtual ~IGPSDialogSeam() {}
    virtual bool CheckPassword(const CGPSCtrl& settings) = 0; // modal login, true on OK
    virtual INT_PTR OpenProgress(int titleId, int cancelId, bool withCancel) = 0;
    virtual void HideProgress(INT_PTR window) = 0;
    virtual void CloseProgress(INT_PTR window) = 0;
    virtual bool ProgressCancelled(INT_PTR window) = 0;
    virtual void SetProgress(INT_PTR window, int percent, const wchar_t* text) = 0;
    virtual void ShowInfo(const wchar_t* text) = 0;
    virtual GPSProgressFn SettingsProgressCallback() = 0; // the settings dialog's callback
};

class CGPSCmdObj
{
public:
    static CGPSCmdObj& g_GetCmdObj();
    virtual ~CGPSCmdObj() {}

    static void SetSeams(IGPSShellSeam* shell, IGPSCmdManagerSeam* manager, IGPSDialogSeam* dialogs);
    virtual void RegisterCmdTable();

    CCmdResult* ReadDeviceLog(void* lines, utString_C& fileName, unsigned char (*fn)(int, const wchar_t*, void*),
                              void* data, int& result);
    CCmdResult* ClearDeviceLog();
    CCmdResult* ConfigDevice(const GPSConfigSettings_S& settings, GPSDeviceInfo_S& info, const wchar_t* user,
                             const wchar_t* password);
    CCmdResult* Reconnect();
    CCmdResult* ResetDevice(unsigned char autoScan, int comPort, unsigned char& ok);

    // Fills the device record from the settings (criteria, options, log modes).
    static void ApplySettings(const GPSConfigSettings_S& settings, GPSDeviceInfo_S& info);

private:
    CGPSCmdObj() {}
    bool PasswordAccepted(CCmdResult& r);
    CGPSCtrl MakeCtrl(unsigned char autoScan, int comPort);
};

// The English text of a result code, or null for codes that show nothing.
const wchar_t* GetDeviceErrorText(int code);
// The string-table id of that text (129..138), or 0.
int GetDeviceErrorTextId(int code);
// The message box with the stop icon; nothing for 0, 12, 18 and unknown codes.
void ShowDeviceError(int code);
// textId: the string-table id of the text, so the application can show it
// in the interface language.
typedef int (*GPSMessageBoxFn)(const wchar_t* text, UINT flags, int textId);
void SetDeviceMessageBox(GPSMessageBoxFn fn); // tests record instead of showing

// Loads a string-table text in the interface language into text; false, or
// an empty text, when there is none. The application installs it; without
// one the progress texts stay English.
typedef bool (*GPSTextLoaderFn)(int textId, utString_C& text);
void SetDeviceTextLoader(GPSTextLoaderFn fn);
// The string-table id of a progress status's text (97..118), or 0.
int GetGPSStatusTextId(int status);

// Text of a progress status with its arguments, in the interface language
// when a loader gives it; false for an unknown status.
bool FormatGPSStatus(int status, va_list args, utString_C& out);

// userData: a GPSTextProgress_S*.
struct GPSTextProgress_S
{
    unsigned char (*fn)(int percent, const wchar_t* text, void* data);
    void* data;
};
unsigned char GPSProgressTextCallback(int percent, INT_PTR pair, int status, ...);
// userData: the progress window of the dialog seam.
unsigned char GPSProgressDlgCallback(int percent, INT_PTR window, int status, ...);
