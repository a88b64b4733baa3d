// The operating system's time zones, read from the registry, and the lookup
// of a zone by its standard name.
#pragma once

#include <windows.h>

#include <vector>

// The registry's binary time-zone record ("TZI", 44 bytes); biases in
// minutes, UTC = local time + bias.
struct REG_TZI_FORMAT
{
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
    SYSTEMTIME StandardDate;
    SYSTEMTIME DaylightDate;
};
static_assert(sizeof(REG_TZI_FORMAT) == 44, "the registry record has 44 bytes");

struct TimeZoneInfo_S
{
    wchar_t szDisplayName[255]; // "Display"
    wchar_t szKeyName[255];     // the zone's subkey name
    wchar_t szStdName[256];     // "Std"
    REG_TZI_FORMAT tzi;         // "TZI"
};

// Fills the list in the registry's enumeration order; false (and an empty
// list) when the time-zone key cannot be opened. A value that is missing, of
// another type or longer than its field leaves that field empty (zeroed).
bool LoadTimeZoneList(std::vector<TimeZoneInfo_S>& zones);

// The zone record of the first entry whose standard name equals the text
// exactly (case-sensitive); false with a null pointer when none does.
bool FindTimeZoneByStdName(const std::vector<TimeZoneInfo_S>& zones, const wchar_t* stdName,
                           const REG_TZI_FORMAT** tzi);
