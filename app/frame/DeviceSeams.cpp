/*
 * Answers the device layer's requests from the program's own settings, data manager and command
 * manager. The shell object passes options on to the stored settings and a log download to the
 * active user, while the manager object parses JSON text into values for the command manager.
 * Script commands run the other way: RegisterCommand puts a handler into a slot, and that slot's
 * RunScriptSlot instance turns the command manager's value back into JSON text for it.
 * InstallAppDeviceSeams hands out the addresses of both objects, which is why they are static.
 */
#include "DeviceSeams.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CmdMgr.h"
#include "DeviceDialogSeam.h"
#include "JSONReader.h"
#include "JSONValue.h"
#include "ModelGlobals.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "TimeZoneList.h"

namespace
{

class CAppDeviceShell : public IGPSShellSeam
{
public:
    int GetOption(const wchar_t* name, int def) override { return GetDeviceOptionSetting(name, def); }
    void SetOption(const wchar_t* name, int value) override { SetDeviceOptionSetting(name, value); }
    void SaveLogOptionRows(const GPSLogOptionRow_S* rows) override { SaveGPSLogOptionRows(rows); }
    // The zone's own bias and the option's flag: a trip adds the daylight
    // hour itself. A zone this system does not list changes nothing.
    void RefreshDisplayTimeZone() override
    {
        const CString name = GetPresetDispTimeZoneSetting();
        std::vector<TimeZoneInfo_S> zones;
        const REG_TZI_FORMAT* tzi = nullptr;
        if (!LoadTimeZoneList(zones) || !FindTimeZoneByStdName(zones, name, &tzi))
            return;
        // Set only after both look-ups succeed, so a failure leaves the three globals as they
        // were. The bias is in minutes from local time to UTC: a zone one hour east of Greenwich
        // gives -60.
        g_nDispTimeZoneBias = (int)tzi->Bias;
        g_bDispTimeZoneDST = GetDaylightSavingSetting() != 0;
        g_strDispTimeZone = name;
    }
    bool HasCurrentUser() override { return CSportDataMgr::GetInstance()->m_pActiveUser != nullptr; }
    int ReadUserLog(void* lines, utString_C& fileName, unsigned char autoScan, int comPort,
                    unsigned char (*fn)(int, const wchar_t*, void*), void* data, int splitMinutes,
                    int& deviceError) override
    {
        // Without an active user or a list to fill, the call ends here and leaves fileName and
        // deviceError as the caller set them.
        CSportUser* user = CSportDataMgr::GetInstance()->m_pActiveUser;
        if (user == nullptr || lines == nullptr)
            return READLOG_NO_PROJECT;
        // Callback and data travel as one integer holding the address of this local, which is
        // valid only until ReadLog returns.
        GPSTextProgress_S progress = {fn, data};
        CString file;
        const int rc = user->ReadLog(*static_cast<utList_C<kivLine_C>*>(lines), file, autoScan, comPort, deviceError,
                                     reinterpret_cast<INT_PTR>(&progress), splitMinutes);
        // Copied whatever the result code is, so a failed download also overwrites the caller's
        // name.
        fileName = file.GetString();
        return rc;
    }
};

// A script command of the device layer: its handler takes the arguments as
// JSON text, the command manager's takes a value and knows no name, so each
// registered command gets a slot of its own.
typedef CCmdResult* (*DeviceScriptFn)(const std::string& args);
// Must match the entries of kSlotHandlers: a larger value would leave null handlers at the end of
// that table.
const int kScriptSlots = 8;
DeviceScriptFn g_scriptSlots[kScriptSlots] = {};

// The slot number is part of the function's type, so a plain function pointer without any context
// still finds its own handler. Null arguments reach the handler as empty text, and an empty slot
// answers null.
template <int N> const CCmdResult* RunScriptSlot(JSONValue_C* args)
{
    std::string text;
    if (args != nullptr)
    {
        std::wstring wide;
        args->WriteTo(wide, L"", true);
        // The first call only measures. With an explicit length no terminator is counted, so a
        // single "é" gives a size of 2 bytes.
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
        text.resize(size);
        ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), (int)wide.size(), &text[0], size, nullptr, nullptr);
    }
    return g_scriptSlots[N] != nullptr ? g_scriptSlots[N](text) : nullptr;
}

const CmdHandler kSlotHandlers[kScriptSlots] = {RunScriptSlot<0>, RunScriptSlot<1>, RunScriptSlot<2>, RunScriptSlot<3>,
                                                RunScriptSlot<4>, RunScriptSlot<5>, RunScriptSlot<6>, RunScriptSlot<7>};

class CAppDeviceCmdManager : public IGPSCmdManagerSeam
{
public:
    void LogCommand(const wchar_t* name, const std::string& argumentsJson) override
    {
        // Owns the parsed value until the command manager has logged it; empty text is logged with
        // null arguments.
        std::unique_ptr<JSONValue_C> args;
        if (!argumentsJson.empty())
        {
            JSONReader_C reader;
            args.reset(reader.Parse(argumentsJson.c_str(), (int)argumentsJson.size()));
        }
        CCmdMgr::GetInstance()->LogCommand(name, args.get());
    }
    void SetResult(const CCmdResult& result) override
    {
        CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
    }
    void RegisterCommand(const wchar_t* name, CCmdResult* (*handler)(const std::string& args)) override
    {
        for (int i = 0; i < kScriptSlots; ++i)
        {
            // A handler that already has a slot keeps it, also under another name: registering A,
            // B and A again uses slots 0, 1 and 0.
            if (g_scriptSlots[i] == nullptr || g_scriptSlots[i] == handler)
            {
                g_scriptSlots[i] = handler;
                CCmdMgr::GetInstance()->RegisterCmd(name, kSlotHandlers[i]);
                return;
            }
        }
    }
};

CAppDeviceShell g_shell;
CAppDeviceCmdManager g_manager;

} // namespace

IGPSShellSeam& AppDeviceShellSeam()
{
    return g_shell;
}

IGPSCmdManagerSeam& AppDeviceCmdManagerSeam()
{
    return g_manager;
}

void InstallAppDeviceSeams()
{
    ZvInstallDeviceDialogs(&g_shell, &g_manager);
}

void RemoveAppDeviceSeams()
{
    ZvRemoveDeviceDialogs();
}
