/*
 * Applies the display and trip options given by a script or by a typed structure.
 * ToolOptionsHandler turns JSON text into the structure, and ToolOptionsCmd logs it, stores the
 * settings, updates the shared unit formatter and tells the listeners. The language is switched
 * only when it differs from the stored one.
 */
#include "CmdSeams.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResourceManager.h"
#include "TrackCmds.h"
#include "UnitFormatter.h"

namespace
{

const CCmdResult* ToolOptionsHandler(JSONValue_C* args)
{
    ToolOptions_S options = {};
    utString_C unit = CmdArgText(args, L"unit");
    utString_C latlng = CmdArgText(args, L"latlng");
    utString_C china = CmdArgText(args, L"chinaGoogleMap");
    // Only the exact text selects 1. A missing or misspelt unit reads as 0, so a script that
    // leaves both units out sets metric and dms.
    options.nDistanceUnit = wcscmp(unit.GetText(), L"imperial") == 0 ? 1 : 0;
    options.nLatLongUnit = wcscmp(latlng.GetText(), L"deg") == 0 ? 1 : 0;
    options.bChinaMap = wcscmp(china.GetText(), L"true") == 0 ? 1 : 0;
    // The language is logged as text ("%d"); a number is read as well.
    JSONValue_C* language = args ? args->GetMember(L"displayLanguage") : nullptr;
    // _wtoi gives 0 for text that is no number, and ToolOptionsCmd takes 0 as the user's default
    // language.
    if (language && language->GetString())
        options.nLanguage = (LANGID)_wtoi(language->GetString());
    else
        options.nLanguage = (LANGID)CmdArgInt(args, L"displayLanguage");
    // The script carries neither of these: keep what is stored rather than
    // write zero minutes (every gap would split trips).
    options.nSeparateMinutes = GetSeparateTrackMinuteSetting();
    options.bFilterNoSpeed = GetFilterOutNoSpeedSetting() ? 1 : 0;
    return ToolOptionsCmd(options);
}

const CmdTableEntry_S s_toolTable[] = {
    {L"toolOptions", &ToolOptionsHandler},
};

} // namespace

bool toolCmdObj_C::s_bRegistered = false;

toolCmdObj_C* toolCmdObj_C::GetInstance()
{
    static toolCmdObj_C s_instance;
    return &s_instance;
}

void toolCmdObj_C::RegisterCmds()
{
    RegisterCmdTableOnce(s_bRegistered, s_toolTable);
}

const CCmdResult* ToolOptionsCmd(const ToolOptions_S& options)
{
    static CCmdResult s_result;
    s_result.Reset();

    JSONValue_C args;
    args.SetObject();
    // A value other than 0 or 1 adds no member to the log.
    if (options.nDistanceUnit == 0)
        args.AddMember(L"unit", new JSONValue_C(L"metric"));
    else if (options.nDistanceUnit == 1)
        args.AddMember(L"unit", new JSONValue_C(L"imperial"));
    if (options.nLatLongUnit == 0)
        args.AddMember(L"latlng", new JSONValue_C(L"dms"));
    else if (options.nLatLongUnit == 1)
        args.AddMember(L"latlng", new JSONValue_C(L"deg"));
    wchar_t language[16];
    // A LANGID has 16 bits, at most five digits, so the buffer is large enough; 1033 is logged as
    // "1033".
    swprintf(language, 16, L"%d", (int)options.nLanguage);
    args.AddMember(L"displayLanguage", new JSONValue_C(language));
    CCmdMgr::GetInstance()->LogCommand(L"toolOptions", &args);

    SetDistanceUnitSetting(options.nDistanceUnit);
    SetLatLongUnitSetting(options.nLatLongUnit);
    CUnitFormatter::Instance().m_distanceUnit = options.nDistanceUnit;

    // Read back after the setters above, so listeners are told the stored unit. They get the
    // address of a local, which is valid only until this function returns.
    int unit = GetDistanceUnitSetting();
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_OPTIONS_CHANGED_BY_COMMAND, &unit);

    if (options.nLanguage != GetDisplayLanguageSetting())
    {
        // The resource manager holds the one language state; 0 means the user's default.
        g_ResourceManagerHolder->SetLanguageSelection(true);
        g_ResourceManagerHolder->SetPreferredLanguage(options.nLanguage != 0 ? options.nLanguage
                                                                             : ::GetUserDefaultUILanguage());
        // Zero is stored as zero although the manager was given a real language, so the setting
        // keeps meaning the user's default. It is stored before the notification, so a listener
        // that reads it finds the new value.
        SetDisplayLanguageSetting(options.nLanguage);
        int32_t language32 = options.nLanguage;
        CNotifyCenter::GetInstance()->Notify(0, NC_DISPLAY_OPTIONS_CHANGED, &language32);
    }

    SetSeparateTrackMinuteSetting(options.nSeparateMinutes);
    SetFilterOutNoSpeedSetting(options.bFilterNoSpeed != 0);

    s_result.SetReturn(CCmdResult::eDone, true);
    CCmdMgr::GetInstance()->SetResult(s_result.m_nCode, &s_result.m_Value);
    return &s_result;
}
