#include "TimeZoneList.h"

#include <cstring>
#include <cwchar>

namespace
{

const wchar_t kZonesKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

// Reads a text value of at most maxBytes into the field; the field stays
// empty when the value is missing, not text or too long.
void ReadText(HKEY key, const wchar_t* name, wchar_t* field, size_t fieldUnits, DWORD maxBytes)
{
    field[0] = 0;
    DWORD type = 0;
    DWORD bytes = maxBytes;
    BYTE data[512];
    if (maxBytes > sizeof data)
        bytes = maxBytes = sizeof data;
    if (RegQueryValueExW(key, name, nullptr, &type, data, &bytes) != ERROR_SUCCESS)
        return;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return;
    size_t units = bytes / sizeof(wchar_t);
    if (units >= fieldUnits)
        units = fieldUnits - 1;
    memcpy(field, data, units * sizeof(wchar_t));
    field[units] = 0;
    // The stored text may carry its terminator or not; cut at the first one.
    field[wcsnlen(field, units)] = 0;
}

} // namespace

bool LoadTimeZoneList(std::vector<TimeZoneInfo_S>& zones)
{
    zones.clear();
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kZonesKey, 0, KEY_ENUMERATE_SUB_KEYS, &root) != ERROR_SUCCESS)
        return false;

    for (DWORD index = 0;; ++index)
    {
        TimeZoneInfo_S zone;
        memset(&zone, 0, sizeof zone);
        DWORD nameUnits = sizeof zone.szKeyName / sizeof zone.szKeyName[0];
        // Any error ends the list, also a name longer than the field.
        if (RegEnumKeyExW(root, index, zone.szKeyName, &nameUnits, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;

        HKEY key = nullptr;
        if (RegOpenKeyExW(root, zone.szKeyName, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
        {
            ReadText(key, L"Display", zone.szDisplayName, 255, 255);
            ReadText(key, L"Std", zone.szStdName, 256, 255);
            REG_TZI_FORMAT tzi;
            DWORD type = 0;
            DWORD bytes = sizeof tzi;
            if (RegQueryValueExW(key, L"TZI", nullptr, &type, reinterpret_cast<BYTE*>(&tzi), &bytes) == ERROR_SUCCESS &&
                type == REG_BINARY && bytes == sizeof tzi)
                zone.tzi = tzi;
            RegCloseKey(key);
        }
        zones.push_back(zone);
    }
    RegCloseKey(root);
    return true;
}

bool FindTimeZoneByStdName(const std::vector<TimeZoneInfo_S>& zones, const wchar_t* stdName, const REG_TZI_FORMAT** tzi)
{
    if (tzi)
        *tzi = nullptr;
    if (!stdName)
        return false;
    for (const TimeZoneInfo_S& zone : zones)
    {
        if (wcscmp(zone.szStdName, stdName) == 0)
        {
            if (tzi)
                *tzi = &zone.tzi;
            return true;
        }
    }
    return false;
}
