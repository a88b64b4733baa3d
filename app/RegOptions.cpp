/*
 * Reads and writes the user's options as single named registry values. A getter builds a
 * short-lived OptionReader, which opens the key, converts the value or falls back to a default,
 * and closes the key again; a setter does the same with OptionWriter, which stores text. Numbers
 * pass through parsers and formatters that ignore the user's locale, so a value reads back the
 * same under any regional setting. Lists are kept as a count plus numbered names, and each logging
 * option set has a subkey of its own. The display time zone combines two stored options with the
 * system's zone data.
 */
#include "RegOptions.h"

#include "GPSCmdObj.h"
#include "Registry.h"
#include "TimeZoneList.h"
#include "UnitOptions.h"

#include <climits>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const wchar_t kOptionsKey[] = L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting";

// Leading white space, an optional sign and decimal digits; 0 without digits.
int TextToInt(const wchar_t* s)
{
    while (*s && iswspace(*s))
        ++s;
    bool negative = false;
    if (*s == L'+' || *s == L'-')
        negative = *s++ == L'-';
    long long v = 0;
    for (; *s >= L'0' && *s <= L'9'; ++s)
    {
        // Stops adding digits once v is past 2147483648, so v stays below about 2.2e10 and cannot
        // overflow, yet is already beyond the int range. The clamps below then settle it:
        // "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN. The remaining digits are
        // still skipped.
        if (v <= (long long)INT_MAX + 1)
            v = v * 10 + (*s - L'0');
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

// The longest leading decimal number (sign, digits, point, exponent), read
// with '.' as the decimal point whatever the locale; 0 when there is none.
double TextToDouble(const wchar_t* s)
{
    while (*s && iswspace(*s))
        ++s;
    std::string num;
    if (*s == L'+' || *s == L'-')
        num += (char)*s++;
    size_t digits = 0;
    for (; *s >= L'0' && *s <= L'9'; ++s, ++digits)
        num += (char)*s;
    if (*s == L'.')
    {
        num += '.';
        for (++s; *s >= L'0' && *s <= L'9'; ++s, ++digits)
            num += (char)*s;
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers, while "-" and "."
    // give 0.
    if (digits == 0)
        return 0.0;
    if (*s == L'e' || *s == L'E')
    {
        // The exponent is collected apart and added only when a digit follows, so "3 east" and
        // "3east" both read as 3. A bare "e" in the text could make the stream reject the whole
        // number.
        const wchar_t* e = s + 1;
        std::string exp = "e";
        if (*e == L'+' || *e == L'-')
            exp += (char)*e++;
        if (*e >= L'0' && *e <= L'9')
        {
            for (; *e >= L'0' && *e <= L'9'; ++e)
                exp += (char)*e;
            num += exp;
        }
    }
    std::istringstream in(num);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    // A number out of range, such as "1e999", fails the extraction and reads as 0, not as the
    // largest double.
    return in.fail() ? 0.0 : v;
}

CString FormatInt(int v)
{
    CString s;
    s.Format(L"%d", v);
    return s;
}

CString FormatDouble(double v)
{
    // The classic locale writes a point and no digit grouping, which is the form TextToDouble
    // expects: 1000.0 becomes "1000.000000". Anything finer than six decimals is lost on the way.
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(6) << v;
    return CString(out.str().c_str());
}

CString NumberedName(const wchar_t* prefix, int n)
{
    CString s;
    s.Format(L"%s%d", prefix, n);
    return s;
}

CString LogOptionKey(int n)
{
    CString s;
    s.Format(L"%s\\GPSLogOptions\\%d", kOptionsKey, n);
    return s;
}

// The values of one key, loaded once when constructed.
class OptionReader
{
public:
    explicit OptionReader(const wchar_t* path = kOptionsKey) : m_reg(0)
    {
        // With set access, as a reader of these options always opened the
        // key; a key the user may only read still reads.
        m_open = m_reg.Open(path, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE) ||
                 m_reg.Open(path, HKEY_CURRENT_USER, KEY_QUERY_VALUE);
        m_loaded = m_open ? m_reg.GetCount() : 0;
    }
    ~OptionReader() { m_reg.Close(); }

    // Number of values the key held when it was opened.
    int LoadedCount() const { return m_loaded; }

    // The parser passed along decides how text is read, and its result type must match that of
    // def, because both fix T.
    int Int(const wchar_t* name, int def) { return Number(name, def, TextToInt); }
    double Double(const wchar_t* name, double def) { return Number(name, def, TextToDouble); }

    CString Text(const wchar_t* name, const wchar_t* def)
    {
        CRegEntry* e = Find(name);
        return e ? CString(e->GetString()) : CString(def);
    }

private:
    // A number kept as text or as a DWORD; def when absent, 0 for another type.
    template <class T> T Number(const wchar_t* name, T def, T (*fromText)(const wchar_t*))
    {
        CRegEntry* e = Find(name);
        if (!e)
            return def;
        switch (e->GetType())
        {
        case REG_SZ:
        case REG_BINARY:
            return fromText(e->GetString());
        case REG_DWORD:
            // Goes through int first, so the DWORD 0xFFFFFFFF reads as -1, also for a double, and
            // not as 4294967295.
            return T(int(e->GetDword()));
        default:
            return T(0);
        }
    }

    CRegEntry* Find(const wchar_t* name)
    {
        // With no open key every option counts as absent, so each read yields the caller's
        // default.
        if (!m_open)
            return nullptr;
        // The lookup gives a reference for a missing name too, so absence shows only as type 0.
        // That is also REG_NONE, so a value stored with that type reads as absent.
        CRegEntry& e = m_reg[name];
        return e.GetType() != 0 ? &e : nullptr;
    }

    CRegistry m_reg;
    bool m_open;
    int m_loaded;
};

// The key opened (created when missing) for writing; writes nothing when
// that fails.
class OptionWriter
{
public:
    explicit OptionWriter(const wchar_t* path = kOptionsKey) : m_reg(CRegistry::CreateKey)
    {
        m_open = m_reg.Open(path, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
    }
    ~OptionWriter() { m_reg.Close(); }

    // Skips silently when the key did not open; the setters return nothing, so their callers do
    // not learn of it.
    void Text(const wchar_t* name, const wchar_t* text)
    {
        if (m_open)
            m_reg[name] = text;
    }
    void Int(const wchar_t* name, int v) { Text(name, FormatInt(v)); }

private:
    CRegistry m_reg;
    bool m_open;
};

int ReadInt(const wchar_t* name, int def)
{
    OptionReader r;
    return r.Int(name, def);
}

void WriteInt(const wchar_t* name, int v)
{
    OptionWriter w;
    w.Int(name, v);
}

// Shared by the zone name lookup and the bias calculation. SetSystemTimeZoneSource swaps null for
// the real function, so calls through it need no check.
SystemTimeZone_F g_pfnSystemZone = &GetTimeZoneInformation;

CString SystemZoneStdName()
{
    TIME_ZONE_INFORMATION tz;
    if (g_pfnSystemZone(&tz) == TIME_ZONE_ID_INVALID)
        return CString();
    // StandardName has 32 units; ending it in the last one keeps the CString constructor from
    // reading past the array.
    tz.StandardName[31] = 0;
    return CString(tz.StandardName);
}

} // namespace

CString GetWorkspaceLocationSetting()
{
    OptionReader r;
    return r.Text(L"Zentrolog_Workspace_Location", L"");
}

void SetWorkspaceLocationSetting(const CString& folder)
{
    OptionWriter w;
    w.Text(L"Zentrolog_Workspace_Location", folder);
}

int GetLastPanelSetting()
{
    return ReadInt(L"LastPanel", 0);
}
void SetLastPanelSetting(int page)
{
    WriteInt(L"LastPanel", page);
}

int GetDistanceUnitSetting()
{
    return ReadInt(L"DistanceUnit", 1);
}
void SetDistanceUnitSetting(int unit)
{
    WriteInt(L"DistanceUnit", unit);
    // The record in memory changes even when the registry write did nothing, so the running
    // program follows the new unit either way. The other three unit setters work alike.
    GetUnitOptions().nDistanceUnit = unit;
}

int GetWeightUnitSetting()
{
    return ReadInt(L"WeightUnit", 0);
}
void SetWeightUnitSetting(int unit)
{
    WriteInt(L"WeightUnit", unit);
    GetUnitOptions().nWeightUnit = unit;
}

int GetHeightUnitSetting()
{
    return ReadInt(L"HeightUnit", 0);
}
void SetHeightUnitSetting(int unit)
{
    WriteInt(L"HeightUnit", unit);
    GetUnitOptions().nHeightUnit = unit;
}

int GetLatLongUnitSetting()
{
    return ReadInt(L"LatLongUnit", 0);
}
void SetLatLongUnitSetting(int unit)
{
    WriteInt(L"LatLongUnit", unit);
    GetUnitOptions().nLatLongUnit = unit;
}

bool GetFilterOutNoSpeedSetting()
{
    // Any number but 0 means on, and so does a missing value. Text without leading digits, such as
    // "yes", parses as 0 and means off.
    return ReadInt(L"FilterOutNoSpeed", 1) != 0;
}
void SetFilterOutNoSpeedSetting(bool filter)
{
    WriteInt(L"FilterOutNoSpeed", filter ? 1 : 0);
}

void SetSystemTimeZoneSource(SystemTimeZone_F source)
{
    g_pfnSystemZone = source ? source : &GetTimeZoneInformation;
}

CString GetPresetDispTimeZoneSetting()
{
    CString name;
    {
        OptionReader r;
        name = r.Text(L"PresetDispTimeZone", L"");
    }
    // A stored empty name counts as no choice, so storing an empty string makes the display follow
    // the system's zone again.
    if (name.IsEmpty())
        name = SystemZoneStdName();
    return name;
}

void SetPresetDispTimeZoneSetting(const CString& stdName)
{
    {
        OptionWriter w;
        w.Text(L"PresetDispTimeZone", stdName);
    }
}

int GetDaylightSavingSetting()
{
    return ReadInt(L"DaylightSaving", 0);
}
void SetDaylightSavingSetting(int daylight)
{
    WriteInt(L"DaylightSaving", daylight);
}

int GetDisplayTimeZoneBias()
{
    // Daylight time depends on this option alone; no date is looked at, so the offset applies all
    // year while it is 1.
    const bool daylight = GetDaylightSavingSetting() == 1;
    const CString name = GetPresetDispTimeZoneSetting();

    std::vector<TimeZoneInfo_S> zones;
    LoadTimeZoneList(zones);
    const REG_TZI_FORMAT* tzi = nullptr;
    // For a zone one hour ahead of UTC, Bias is -60 and DaylightBias usually -60, which gives -60,
    // or -120 with daylight saving on.
    if (FindTimeZoneByStdName(zones, name, &tzi))
        return (int)tzi->Bias + (daylight ? (int)tzi->DaylightBias : 0);

    // A zone of another installation: the system's own zone stands in.
    TIME_ZONE_INFORMATION tz;
    // When the system's zone cannot be read either, 0 makes local time equal to UTC.
    if (g_pfnSystemZone(&tz) == TIME_ZONE_ID_INVALID)
        return 0;
    return (int)tz.Bias + (daylight ? (int)tz.DaylightBias : 0);
}

bool GetGPSAutoScanSetting()
{
    return ReadInt(L"GPSAutoScan", 1) != 0;
}
void SetGPSAutoScanSetting(bool autoScan)
{
    WriteInt(L"GPSAutoScan", autoScan ? 1 : 0);
}

int GetGPSComPortSetting()
{
    return ReadInt(L"GPSComPort", 2);
}
void SetGPSComPortSetting(int port)
{
    WriteInt(L"GPSComPort", port);
}

int GetGPSBaudRateSetting()
{
    return ReadInt(L"GPSBaudRate", 9600);
}

LANGID GetDisplayLanguageSetting()
{
    // A LANGID has 16 bits, so higher bits of a stored number are dropped: 66569 (65536 + 1033)
    // reads as 1033.
    return (LANGID)(ReadInt(L"DisplayLanguage", 0) & 0xFFFF);
}
void SetDisplayLanguageSetting(LANGID language)
{
    WriteInt(L"DisplayLanguage", (int)language);
}

bool GetUseChinaGoogleMapSetting()
{
    return ReadInt(L"UseChinaGoogleMap", 0) != 0;
}

int GetSeparateTrackMinuteSetting()
{
    return ReadInt(L"SeparateTrackMinute", 60);
}
void SetSeparateTrackMinuteSetting(int minutes)
{
    WriteInt(L"SeparateTrackMinute", minutes);
}

int GetDefaultSportTypeSetting()
{
    return ReadInt(L"DefaultSportType", 0);
}
void SetDefaultSportTypeSetting(int sportType)
{
    WriteInt(L"DefaultSportType", sportType);
}

int GetGPSLogModeSetting()
{
    return ReadInt(L"GPSLogMode", 0);
}
void SetGPSLogModeSetting(int mode)
{
    WriteInt(L"GPSLogMode", mode);
}

int GetGoogleMapEngineSetting()
{
    return ReadInt(L"GoogleMapEngine", 0);
}
void SetGoogleMapEngineSetting(int engine)
{
    WriteInt(L"GoogleMapEngine", engine);
}

double GetSpeedLimitSetting()
{
    OptionReader r;
    return r.Double(L"SpeedLimit", 1000.0);
}

void SetSpeedLimitSetting(double kmh)
{
    OptionWriter w;
    w.Text(L"SpeedLimit", FormatDouble(kmh));
}

DataLogOptionArray* LoadGPSLogOptions()
{
    // The one array is owned here and refilled in place, so the caller must not delete it, and a
    // later call overwrites what an earlier caller still reads. Copy the sets to keep them.
    static DataLogOptionArray options;
    options.SetSize(0);
    options.SetSize(kGPSLogOptionCount);
    for (int n = 0; n < kGPSLogOptionCount; ++n)
    {
        DataLogOption_S& o = options[n];
        o = DataLogOption_S();
        OptionReader r(LogOptionKey(n));
        o.bPeriodChecked = r.Int(L"GPSLogPeriodChecked", 0) != 0;
        o.bDistanceChecked = r.Int(L"GPSLogDistanceChecked", 0) != 0;
        o.bSpeedChecked = r.Int(L"GPSLogSpeedChecked", 0) != 0;
        o.nPeriod = r.Int(L"GPSLogPeriod", 0);
        o.nDistance = r.Int(L"GPSLogDistance", 0);
        o.nSpeed = r.Int(L"GPSLogSpeed", 0);
    }
    return &options;
}

void SaveGPSLogOptions(const DataLogOptionArray& options)
{
    INT_PTR count = options.GetSize();
    if (count > kGPSLogOptionCount)
        count = kGPSLogOptionCount;
    // Sets beyond the array's size keep their stored values: an array of three rewrites subkeys 0
    // to 2 and leaves 3 to 8 alone.
    for (int n = 0; n < (int)count; ++n)
    {
        const DataLogOption_S& o = options[n];
        OptionWriter w(LogOptionKey(n));
        w.Int(L"GPSLogPeriodChecked", o.bPeriodChecked ? 1 : 0);
        w.Int(L"GPSLogDistanceChecked", o.bDistanceChecked ? 1 : 0);
        w.Int(L"GPSLogSpeedChecked", o.bSpeedChecked ? 1 : 0);
        w.Int(L"GPSLogPeriod", o.nPeriod);
        w.Int(L"GPSLogDistance", o.nDistance);
        w.Int(L"GPSLogSpeed", o.nSpeed);
    }
}

void LoadReportGridFields(CArray<int, int>& fields)
{
    fields.RemoveAll();
    OptionReader r;
    int count = r.Int(L"ReportGridFieldNum", 0);
    // A missing count, a stored 0 and text that is no number all end here. A negative count passes
    // this test and the cap below, then runs no loop, so the list stays empty.
    if (count == 0)
    {
        for (int id = 0; id < 14; ++id)
            fields.Add(id);
        return;
    }
    if (count > kReportGridFieldCount)
        count = kReportGridFieldCount;
    for (int n = 0; n < count; ++n)
        fields.Add(r.Int(NumberedName(L"ReportGridField_", n), 0));
}

void SaveReportGridFields(const CArray<int, int>& fields)
{
    OptionWriter w;
    const int count = (int)fields.GetSize();
    w.Int(L"ReportGridFieldNum", count);
    // A shorter list leaves the higher-numbered values of a longer one in the key. They do no
    // harm, because the loader reads no further than the count, which therefore has to be written
    // with every save.
    for (int n = 0; n < count; ++n)
        w.Int(NumberedName(L"ReportGridField_", n), fields[n]);
}

void LoadTripExpenseCategories(CStringArray& categories)
{
    categories.RemoveAll();
    OptionReader r;
    // Unlike the report grid there is no built-in list: a missing, zero or negative count leaves
    // the categories empty.
    int count = r.Int(L"TripExpenseCategoryNum", 0);
    if (count > kMaxExpenseCategories)
        count = kMaxExpenseCategories;
    // A missing entry is added as an empty string instead of being skipped, so the later
    // categories keep their positions.
    for (int n = 0; n < count; ++n)
        categories.Add(r.Text(NumberedName(L"TripExpenseCategory_", n), L""));
}

void SaveTripExpenseCategories(const CStringArray& categories)
{
    OptionWriter w;
    const int count = (int)categories.GetSize();
    w.Int(L"TripExpenseCategoryNum", count);
    for (int n = 0; n < count; ++n)
        w.Text(NumberedName(L"TripExpenseCategory_", n), categories[n]);
}

// Reads rows[0] to rows[8] unchecked, so the caller must supply all nine. In both used and value,
// column 0 is the period, 1 the distance and 2 the speed.
void SaveGPSLogOptionRows(const GPSLogOptionRow_S* rows)
{
    DataLogOptionArray sets;
    for (int i = 0; i < kGPSLogOptionCount; ++i)
    {
        DataLogOption_S o;
        o.bPeriodChecked = rows[i].used[0] != 0;
        o.bDistanceChecked = rows[i].used[1] != 0;
        o.bSpeedChecked = rows[i].used[2] != 0;
        o.nPeriod = rows[i].value[0];
        o.nDistance = rows[i].value[1];
        o.nSpeed = rows[i].value[2];
        sets.Add(o);
    }
    SaveGPSLogOptions(sets);
}

int GetDeviceOptionSetting(const wchar_t* name, int def)
{
    // Names are compared exactly, including case. def serves unknown names only: a known option
    // that is not stored gives its own getter's default, so "GPSComPort" yields 2 whatever def is.
    if (wcscmp(name, L"GPSAutoScan") == 0)
        return GetGPSAutoScanSetting() ? 1 : 0;
    if (wcscmp(name, L"GPSComPort") == 0)
        return GetGPSComPortSetting();
    if (wcscmp(name, L"GPSLogMode") == 0)
        return GetGPSLogModeSetting();
    if (wcscmp(name, L"SeparateTrackMinute") == 0)
        return GetSeparateTrackMinuteSetting();
    return def;
}

void SetDeviceOptionSetting(const wchar_t* name, int value)
{
    // Any value but 0 is stored as 1 here, while the other three options store the number as
    // given.
    if (wcscmp(name, L"GPSAutoScan") == 0)
        SetGPSAutoScanSetting(value != 0);
    else if (wcscmp(name, L"GPSComPort") == 0)
        SetGPSComPortSetting(value);
    else if (wcscmp(name, L"GPSLogMode") == 0)
        SetGPSLogModeSetting(value);
    else if (wcscmp(name, L"SeparateTrackMinute") == 0)
        SetSeparateTrackMinuteSetting(value);
}
