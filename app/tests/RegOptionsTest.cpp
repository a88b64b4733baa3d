/*
 * Exercises the option getters and setters, the list loaders and savers and the display time zone
 * bias through real registry calls. The fixture redirects the user's key once for the suite and
 * empties the options before each test. Tests then either store raw values with the Put helpers
 * and read them through the getters, or call a setter and look at the raw result with Stored. Some
 * state lies outside the redirected key: the unit record, the locale, the system zone source and
 * the machine's zone list, so tests that change it have to put it back themselves.
 */
#include "RegOptions.h"
#include "TimeZoneList.h"
#include "UnitOptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

const wchar_t kKey[] = L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting";

// Every test of this file runs against a scratch key standing in for
// HKEY_CURRENT_USER, so nothing of the real account is touched.
class OptionsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id in the path keeps two runs at the same time from sharing, and emptying,
        // one key.
        wchar_t path[128];
        swprintf(path, 128, L"Software\\ZentrovaTests\\shell-%lu", GetCurrentProcessId());
        s_path = path;
        // Made before the override, while HKEY_CURRENT_USER still means the account's own key;
        // afterwards the same path would be looked up below the scratch key itself.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &s_scratch, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CURRENT_USER, s_scratch));
    }

    static void TearDownTestSuite()
    {
        // The override has to go first: s_path is relative to the account's own key, and the
        // delete below would otherwise search for it inside the scratch key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(s_scratch);
        RegDeleteTreeW(HKEY_CURRENT_USER, s_path.c_str());
    }

    // Leaves each test with no stored option. In between it creates the options key through
    // HKEY_CURRENT_USER and opens it again through s_scratch, which succeeds only when both names
    // lead to the same place.
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
        // The override really is in place: the real key is not reached.
        HKEY real = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &real, nullptr);
        ASSERT_NE(nullptr, real);
        RegCloseKey(real);
        HKEY viaScratch = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(s_scratch, kKey, 0, KEY_READ, &viaScratch));
        RegCloseKey(viaScratch);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
    }

    // Opens the options key, or a subkey of it, and creates whatever part of the path is missing,
    // so tests can store a value right after a delete. The result is null on failure, and the
    // caller closes it.
    static HKEY OpenKey(const wchar_t* sub = nullptr)
    {
        std::wstring path = kKey;
        if (sub)
            path += std::wstring(L"\\") + sub;
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }

    // Stores raw bytes under any type, which lets tests set up values that the setters do not
    // write. A failed ASSERT leaves only this helper; the calling test is marked as failed but
    // runs on.
    static void Put(const wchar_t* name, DWORD type, const void* data, DWORD bytes, const wchar_t* sub = nullptr)
    {
        HKEY key = OpenKey(sub);
        ASSERT_NE(nullptr, key);
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes));
        RegCloseKey(key);
    }

    static void PutText(const wchar_t* name, const std::wstring& text, const wchar_t* sub = nullptr)
    {
        // The size is in bytes and includes the terminating zero: "7" is stored as (1 + 1) * 2 = 4
        // bytes.
        Put(name, REG_SZ, text.c_str(), (DWORD)((text.size() + 1) * 2), sub);
    }

    static void PutDword(const wchar_t* name, DWORD v) { Put(name, REG_DWORD, &v, 4); }

    // Type and text of a stored value; type 0 when it is missing.
    static std::wstring Stored(const wchar_t* name, DWORD* type, const wchar_t* sub = nullptr)
    {
        std::wstring path = kKey;
        if (sub)
            path += std::wstring(L"\\") + sub;
        *type = 0;
        HKEY key = nullptr;
        // Opened and not created, unlike OpenKey, so that looking at a value never brings its key
        // into being.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return L"";
        BYTE data[4096] = {};
        // Two bytes less than the zeroed buffer, so the data ends in a zero character even if the
        // value was stored without one.
        DWORD bytes = sizeof data - 2;
        LONG r = RegQueryValueExW(key, name, nullptr, type, data, &bytes);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS)
        {
            *type = 0;
            return L"";
        }
        // A REG_SZ value holds its text and exactly one terminating zero.
        if (*type == REG_SZ)
        {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
            // The stored size must match the text up to its first zero, so a missing terminator, a
            // second one or bytes after it fail here: "80.000000" has to take (9 + 1) * 2 = 20
            // bytes.
            EXPECT_EQ((wcslen(text) + 1) * 2, bytes) << name;
        }
        return reinterpret_cast<const wchar_t*>(data);
    }

    static std::wstring s_path;
    static HKEY s_scratch;
};

std::wstring OptionsTest::s_path;
HKEY OptionsTest::s_scratch = nullptr;

// ---------------------------------------------------------------- readers

struct NumberOption
{
    // One row for each numeric option. The test combines the rows with every stored form, so an
    // option added here is checked against all of them.
    const wchar_t* name;
    std::function<int()> read;
    int def;
    // Gives the expected result for an option whose getter narrows the number: a stored 70000
    // reads as 70000 through AsInt, 1 through AsFlag and 4464 through AsLanguage.
    std::function<int(int)> convert; // what a stored number reads as
};

int AsInt(int v)
{
    return v;
}
int AsFlag(int v)
{
    return v != 0;
}
int AsLanguage(int v)
{
    // Keeps the low 16 bits, so a stored -7 is expected as 65529.
    return v & 0xFFFF;
}

const std::vector<NumberOption>& NumberOptions()
{
    // The lambdas cast getters whose result is not a plain int, so that all fit one signature. For
    // SpeedLimit the cast drops decimals, which have a test of their own.
    static const std::vector<NumberOption> options = {
        {L"LastPanel", GetLastPanelSetting, 0, AsInt},
        {L"DistanceUnit", GetDistanceUnitSetting, 1, AsInt},
        {L"WeightUnit", GetWeightUnitSetting, 0, AsInt},
        {L"HeightUnit", GetHeightUnitSetting, 0, AsInt},
        {L"LatLongUnit", GetLatLongUnitSetting, 0, AsInt},
        {L"DaylightSaving", GetDaylightSavingSetting, 0, AsInt},
        {L"GPSComPort", GetGPSComPortSetting, 2, AsInt},
        {L"GPSBaudRate", GetGPSBaudRateSetting, 9600, AsInt},
        {L"SeparateTrackMinute", GetSeparateTrackMinuteSetting, 60, AsInt},
        {L"DefaultSportType", GetDefaultSportTypeSetting, 0, AsInt},
        {L"GPSLogMode", GetGPSLogModeSetting, 0, AsInt},
        {L"GoogleMapEngine", GetGoogleMapEngineSetting, 0, AsInt},
        {L"FilterOutNoSpeed", [] { return (int)GetFilterOutNoSpeedSetting(); }, 1, AsFlag},
        {L"GPSAutoScan", [] { return (int)GetGPSAutoScanSetting(); }, 1, AsFlag},
        {L"UseChinaGoogleMap", [] { return (int)GetUseChinaGoogleMapSetting(); }, 0, AsFlag},
        {L"DisplayLanguage", [] { return (int)GetDisplayLanguageSetting(); }, 0, AsLanguage},
        {L"SpeedLimit", [] { return (int)GetSpeedLimitSetting(); }, 1000, AsInt},
    };
    return options;
}

TEST_F(OptionsTest, NumbersReadWhatIsStoredOrTheirDefault)
{
    // How each stored form reads: a number, or -1 for "the option's default".
    const BYTE binary15[] = {'1', 0, '5', 0, 0, 0};
    // The literal's own terminator makes this four characters, the 8 bytes stored below. Although
    // it starts with "5", a value of this type is expected to read as 0.
    const wchar_t multi5[] = L"5\0\0";
    struct Form
    {
        const char* what;
        std::function<void(const wchar_t*)> store;
        // -1 is a marker here, so no form may store a text that really reads as -1; the minus case
        // uses -7 for that reason.
        int reads;
    };
    const Form forms[] = {
        {"key missing", [](const wchar_t*) {}, -1},
        {"value missing", [](const wchar_t*) { PutText(L"Other", L"5"); }, -1},
        {"plain", [](const wchar_t* n) { PutText(n, L"7"); }, 7},
        {"blanks and garbage", [](const wchar_t* n) { PutText(n, L" \t 42abc"); }, 42},
        {"minus", [](const wchar_t* n) { PutText(n, L"-7"); }, -7},
        {"plus", [](const wchar_t* n) { PutText(n, L"+13"); }, 13},
        {"sign alone", [](const wchar_t* n) { PutText(n, L"-x"); }, 0},
        {"empty text", [](const wchar_t* n) { PutText(n, L""); }, 0},
        {"letters", [](const wchar_t* n) { PutText(n, L"abc"); }, 0},
        {"above 16 bits", [](const wchar_t* n) { PutText(n, L"70000"); }, 70000},
        {"REG_DWORD", [](const wchar_t* n) { PutDword(n, 77); }, 77},
        {"REG_BINARY", [&](const wchar_t* n) { Put(n, REG_BINARY, binary15, 6); }, 15},
        {"REG_MULTI_SZ", [&](const wchar_t* n) { Put(n, REG_MULTI_SZ, multi5, 8); }, 0},
    };
    for (const Form& form : forms)
    {
        for (const NumberOption& o : NumberOptions())
        {
            SCOPED_TRACE(testing::Message() << form.what << ": " << CStringA(o.name).GetString());
            // Cleared for every pair, because the missing-key and missing-value forms would
            // otherwise find what the previous form stored.
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
            form.store(o.name);
            // The default is compared as it stands and does not pass through convert; only a
            // number that was really stored does.
            const int expected = form.reads == -1 ? o.def : o.convert(form.reads);
            EXPECT_EQ(expected, o.read());
        }
    }
}

TEST_F(OptionsTest, SpeedLimitReadsDecimals)
{
    // Parsing stops at the first character that cannot belong to a number: "3,5" gives 3 because a
    // comma is no decimal point, and text without a leading number gives 0.
    const struct
    {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"80.000000", 80.0}, {L"  12.5 km/h", 12.5}, {L"-1.000000", -1.0}, {L"1e2", 100.0}, {L".5", 0.5}, {L"7.", 7.0},
        {L"", 0.0},           {L"fast", 0.0},         {L"3,5", 3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(CStringA(c.text).GetString());
        PutText(L"SpeedLimit", c.text);
        EXPECT_DOUBLE_EQ(c.value, GetSpeedLimitSetting());
    }
    PutDword(L"SpeedLimit", 90);
    EXPECT_DOUBLE_EQ(90.0, GetSpeedLimitSetting());
}

TEST_F(OptionsTest, TextsReadAsStored)
{
    EXPECT_STREQ(L"", GetWorkspaceLocationSetting());
    PutText(L"Zentrolog_Workspace_Location", L"  D:\\Trips\\Zentrova_Workspace ");
    EXPECT_STREQ(L"  D:\\Trips\\Zentrova_Workspace ", GetWorkspaceLocationSetting());

    // No stored zone, or an empty one: the system's zone, not written back.
    TIME_ZONE_INFORMATION tz;
    GetTimeZoneInformation(&tz);
    // The expected name comes from the running system, so the test holds in whatever zone the
    // machine is set to.
    EXPECT_STREQ(tz.StandardName, GetPresetDispTimeZoneSetting());
    PutText(L"PresetDispTimeZone", L"");
    EXPECT_STREQ(tz.StandardName, GetPresetDispTimeZoneSetting());
    DWORD type;
    // The getter has just answered with the system's zone; the stored text must still be empty, so
    // reading has no side effect on the key.
    EXPECT_EQ(L"", Stored(L"PresetDispTimeZone", &type));
    PutText(L"PresetDispTimeZone", L"Tokyo Standard Time");
    EXPECT_STREQ(L"Tokyo Standard Time", GetPresetDispTimeZoneSetting());
}

// ---------------------------------------------------------------- writers

TEST_F(OptionsTest, WritersStoreExactText)
{
    // Numbers are stored as decimal text and flags as 0 or 1. The language is written as an
    // unsigned number, so 0xFFFF becomes 65535 and not -1, and the speed limit has six decimals,
    // which rounds 112.6543217 to 112.654322.
    const struct
    {
        std::function<void()> write;
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {
        {[] { SetWorkspaceLocationSetting(L"C:\\My Trips\\W"); }, L"Zentrolog_Workspace_Location", L"C:\\My Trips\\W"},
        {[] { SetLastPanelSetting(3); }, L"LastPanel", L"3"},
        {[] { SetDistanceUnitSetting(2); }, L"DistanceUnit", L"2"},
        {[] { SetWeightUnitSetting(1); }, L"WeightUnit", L"1"},
        {[] { SetHeightUnitSetting(1); }, L"HeightUnit", L"1"},
        {[] { SetLatLongUnitSetting(1); }, L"LatLongUnit", L"1"},
        {[] { SetFilterOutNoSpeedSetting(false); }, L"FilterOutNoSpeed", L"0"},
        {[] { SetPresetDispTimeZoneSetting(L"Pacific Standard Time"); }, L"PresetDispTimeZone",
         L"Pacific Standard Time"},
        {[] { SetDaylightSavingSetting(1); }, L"DaylightSaving", L"1"},
        {[] { SetGPSAutoScanSetting(true); }, L"GPSAutoScan", L"1"},
        {[] { SetGPSComPortSetting(-5); }, L"GPSComPort", L"-5"},
        {[] { SetDisplayLanguageSetting(0x0407); }, L"DisplayLanguage", L"1031"},
        {[] { SetDisplayLanguageSetting(0xFFFF); }, L"DisplayLanguage", L"65535"},
        {[] { SetSeparateTrackMinuteSetting(90); }, L"SeparateTrackMinute", L"90"},
        {[] { SetDefaultSportTypeSetting(4); }, L"DefaultSportType", L"4"},
        {[] { SetGPSLogModeSetting(2); }, L"GPSLogMode", L"2"},
        {[] { SetGoogleMapEngineSetting(1); }, L"GoogleMapEngine", L"1"},
        {[] { SetSpeedLimitSetting(80); }, L"SpeedLimit", L"80.000000"},
        {[] { SetSpeedLimitSetting(-1.0); }, L"SpeedLimit", L"-1.000000"},
        {[] { SetSpeedLimitSetting(112.6543217); }, L"SpeedLimit", L"112.654322"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(CStringA(c.name).GetString());
        // The key is created when missing.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
        c.write();
        DWORD type = 0;
        EXPECT_EQ(c.text, Stored(c.name, &type));
        EXPECT_EQ((DWORD)REG_SZ, type);
    }
    SetSpeedLimitSetting(80);
    EXPECT_DOUBLE_EQ(80.0, GetSpeedLimitSetting());
}

TEST_F(OptionsTest, DecimalPointIsAPointInEveryLocale)
{
    // The locale goes by different names in different C runtimes, so the second is tried only when
    // the first is refused.
    if (!setlocale(LC_ALL, "German_Germany.1252") && !setlocale(LC_ALL, "de-DE"))
        GTEST_SKIP() << "no German locale";
    SetSpeedLimitSetting(80.5);
    // Read while the German locale is still set, so parsing is put to the test as well as writing;
    // the locale goes back to "C" before anything is compared.
    const double read = GetSpeedLimitSetting();
    setlocale(LC_ALL, "C");
    DWORD type;
    EXPECT_EQ(L"80.500000", Stored(L"SpeedLimit", &type));
    EXPECT_DOUBLE_EQ(80.5, read);
}

TEST_F(OptionsTest, UnitWritersUpdateTheUnitRecordAtOnce)
{
    const struct
    {
        void (*write)(int);
        // A pointer to member ties each setter to the field it must change, so a setter that
        // updates its neighbour's field is caught.
        int UnitOptions_S::*field;
    } cases[] = {
        {SetDistanceUnitSetting, &UnitOptions_S::nDistanceUnit},
        {SetWeightUnitSetting, &UnitOptions_S::nWeightUnit},
        {SetHeightUnitSetting, &UnitOptions_S::nHeightUnit},
        {SetLatLongUnitSetting, &UnitOptions_S::nLatLongUnit},
    };
    for (const auto& c : cases)
    {
        // Each value differs from the one before it, so a record that is not updated cannot match
        // by chance.
        for (int v : {1, 0, 2})
        {
            c.write(v);
            EXPECT_EQ(v, GetUnitOptions().*c.field);
        }
    }
    // Readers do not validate: a stored 7 reads as 7.
    SetDistanceUnitSetting(7);
    EXPECT_EQ(7, GetDistanceUnitSetting());
    // SetUp clears the registry but not the unit record in memory, so the unit is put back to its
    // default of 1.
    SetDistanceUnitSetting(1);
}

// ---------------------------------------------------------------- lists

std::vector<int> Fields()
{
    // The array starts with a stray 99, so the loader has to replace the contents and not append
    // to them.
    CArray<int, int> fields;
    fields.Add(99);
    LoadReportGridFields(fields);
    return std::vector<int>(fields.GetData(), fields.GetData() + fields.GetSize());
}

std::vector<std::wstring> Categories()
{
    CStringArray list;
    // Must be gone after loading, even when no category is stored.
    list.Add(L"stale");
    LoadTripExpenseCategories(list);
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back((LPCTSTR)list[i]);
    return out;
}

TEST_F(OptionsTest, ReportGridFields)
{
    // These fourteen ids are the default. A count of 0 gives them as well, just like a missing
    // count, while a negative count stands for an empty list.
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(all, Fields());
    PutText(L"ReportGridFieldNum", L"0");
    EXPECT_EQ(all, Fields());
    PutText(L"ReportGridFieldNum", L"-1");
    EXPECT_EQ(std::vector<int>(), Fields());

    CArray<int, int> list;
    // Neither sorted nor unique on purpose: order and duplicates have to survive the round trip.
    for (int id : {13, 2, 7, 7, 0, 5})
        list.Add(id);
    SaveReportGridFields(list);
    EXPECT_EQ(std::vector<int>({13, 2, 7, 7, 0, 5}), Fields());
    DWORD type;
    EXPECT_EQ(L"6", Stored(L"ReportGridFieldNum", &type));
    EXPECT_EQ(L"13", Stored(L"ReportGridField_0", &type));
    EXPECT_EQ((DWORD)REG_SZ, type);

    // A shorter list leaves the higher values behind; they are not read.
    list.RemoveAll();
    list.Add(4);
    list.Add(1);
    SaveReportGridFields(list);
    EXPECT_EQ(std::vector<int>({4, 1}), Fields());
    EXPECT_EQ(L"0", Stored(L"ReportGridField_4", &type));
    EXPECT_EQ(L"5", Stored(L"ReportGridField_5", &type));

    // A missing numbered value reads 0.
    PutText(L"ReportGridFieldNum", L"3");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"ReportGridField_1");
    // Entry 0 is the 4 of the short list, entry 1 was just deleted, and entry 2 is the 7 left over
    // from the first list, which the raised count brings back into view.
    EXPECT_EQ(std::vector<int>({4, 0, 7}), Fields());
}

TEST_F(OptionsTest, ExpenseCategories)
{
    EXPECT_TRUE(Categories().empty());
    CStringArray list;
    for (const wchar_t* name : {L"Parking", L"Dining", L"Toll", L" Caf\u00e9 & Co "})
        list.Add(name);
    SaveTripExpenseCategories(list);
    EXPECT_EQ(std::vector<std::wstring>({L"Parking", L"Dining", L"Toll", L" Caf\u00e9 & Co "}), Categories());
    DWORD type;
    EXPECT_EQ(L"4", Stored(L"TripExpenseCategoryNum", &type));

    list.RemoveAll();
    list.Add(L"Fuel");
    SaveTripExpenseCategories(list);
    // Only the count decides how much is read; "Toll" from the longer list is still stored under
    // number 2.
    EXPECT_EQ(std::vector<std::wstring>({L"Fuel"}), Categories());
    EXPECT_EQ(L"Toll", Stored(L"TripExpenseCategory_2", &type));

    PutText(L"TripExpenseCategoryNum", L"-3");
    EXPECT_TRUE(Categories().empty());
    PutText(L"TripExpenseCategoryNum", L"2");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"TripExpenseCategory_1");
    // Unlike a missing grid field, which reads as 0, a missing category stays in the list as an
    // empty name, so the length still equals the count.
    EXPECT_EQ(std::vector<std::wstring>({L"Fuel", L""}), Categories());
}

TEST_F(OptionsTest, StoredCountsAreBoundedByAFixedMaximum)
{
    // Only the count and the first entry stored: the missing ones read as
    // the defaults, however many other values the key holds.
    PutText(L"ReportGridFieldNum", L"3");
    PutText(L"ReportGridField_0", L"9");
    EXPECT_EQ(std::vector<int>({9, 0, 0}), Fields());
    PutText(L"TripExpenseCategoryNum", L"6");
    PutText(L"TripExpenseCategory_0", L"Parking");
    EXPECT_EQ(std::vector<std::wstring>({L"Parking", L"", L"", L"", L"", L""}), Categories());

    // Counts written by another tool: the lists stop at the maximum.
    PutText(L"ReportGridFieldNum", L"2147483647");
    PutText(L"ReportGridField_1", L"5");
    PutText(L"TripExpenseCategoryNum", L"999999999");
    std::vector<int> fields = Fields();
    // The huge count is cut to the maximum and not refused: the stored entries 0 and 1 are kept,
    // and the rest up to the maximum are filled with 0.
    ASSERT_EQ((size_t)kReportGridFieldCount, fields.size());
    EXPECT_EQ(9, fields[0]);
    EXPECT_EQ(5, fields[1]);
    EXPECT_EQ(0, fields[13]);
    const std::vector<std::wstring> names = Categories();
    ASSERT_EQ((size_t)kMaxExpenseCategories, names.size());
    EXPECT_EQ(L"Parking", names[0]);
    EXPECT_EQ(L"", names.back());

    // As a signed 32-bit number this is -16, so it takes the path of a negative count and gives an
    // empty list, not the maximum.
    PutDword(L"ReportGridFieldNum", 0xFFFFFFF0u); // negative as a number
    EXPECT_TRUE(Fields().empty());
}

TEST_F(OptionsTest, GPSLogOptions)
{
    DataLogOptionArray* options = LoadGPSLogOptions();
    ASSERT_NE(nullptr, options);
    // There are nine sets even with nothing stored, each with its checks off and its numbers at
    // zero.
    ASSERT_EQ(9, options->GetSize());
    for (INT_PTR i = 0; i < 9; ++i)
    {
        const DataLogOption_S& o = (*options)[i];
        EXPECT_FALSE(o.bPeriodChecked || o.bDistanceChecked || o.bSpeedChecked);
        EXPECT_EQ(0, o.nPeriod + o.nDistance + o.nSpeed);
    }

    DataLogOptionArray saved;
    saved.SetSize(9);
    for (int i = 0; i < 9; ++i)
    {
        // The patterns differ by field and by set, so swapped fields or sets show up. Set 4 has
        // period on, distance off, speed off, period 5, distance 40 and speed -4.
        saved[i].bPeriodChecked = i % 2 == 0;
        saved[i].bDistanceChecked = i % 3 == 0;
        saved[i].bSpeedChecked = i == 8;
        saved[i].nPeriod = i + 1;
        saved[i].nDistance = 10 * i;
        saved[i].nSpeed = -i;
    }
    SaveGPSLogOptions(saved);
    DWORD type;
    EXPECT_EQ(L"1", Stored(L"GPSLogPeriodChecked", &type, L"GPSLogOptions\\4"));
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ(L"0", Stored(L"GPSLogSpeedChecked", &type, L"GPSLogOptions\\4"));
    EXPECT_EQ(L"-8", Stored(L"GPSLogSpeed", &type, L"GPSLogOptions\\8"));

    // Reloaded into the same array.
    PutText(L"GPSLogDistance", L"250", L"GPSLogOptions\\2");
    // The loader hands out the same array on every call, so a pointer from an earlier load sees
    // the new contents.
    EXPECT_EQ(options, LoadGPSLogOptions());
    ASSERT_EQ(9, options->GetSize());
    for (int i = 0; i < 9; ++i)
    {
        const DataLogOption_S& o = (*options)[i];
        EXPECT_EQ(saved[i].bPeriodChecked, o.bPeriodChecked);
        EXPECT_EQ(saved[i].bDistanceChecked, o.bDistanceChecked);
        EXPECT_EQ(saved[i].bSpeedChecked, o.bSpeedChecked);
        EXPECT_EQ(saved[i].nPeriod, o.nPeriod);
        EXPECT_EQ(i == 2 ? 250 : saved[i].nDistance, o.nDistance);
        EXPECT_EQ(saved[i].nSpeed, o.nSpeed);
    }

    // A shorter array writes only the sets it holds.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
    DataLogOptionArray three;
    three.SetSize(3);
    three[2].nPeriod = 5;
    SaveGPSLogOptions(three);
    EXPECT_EQ(L"5", Stored(L"GPSLogPeriod", &type, L"GPSLogOptions\\2"));
    // Only the type matters here: 0 means that the fourth set was not written.
    Stored(L"GPSLogPeriod", &type, L"GPSLogOptions\\3");
    EXPECT_EQ(0u, type);
    // Saving no sets at all has to return normally; nothing is compared afterwards.
    SaveGPSLogOptions(DataLogOptionArray());
}

// ---------------------------------------------------------------- time zone

TEST_F(OptionsTest, DisplayTimeZoneBias)
{
    std::vector<TimeZoneInfo_S> zones;
    ASSERT_TRUE(LoadTimeZoneList(zones));
    // A few zones with a daylight bias and one without.
    std::vector<const TimeZoneInfo_S*> picked;
    for (const TimeZoneInfo_S& z : zones)
    {
        const REG_TZI_FORMAT* first = nullptr;
        FindTimeZoneByStdName(zones, z.szStdName, &first);
        // The lookup reports the entry it found through first. Comparing addresses tells whether
        // it is this entry or an earlier one of the same name, whose bias could differ from the
        // one expected here.
        if (first != &z.tzi)
            continue; // a later twin of a name is never found
        if (z.tzi.DaylightBias != 0 && z.tzi.Bias != 0 && picked.size() < 3)
            picked.push_back(&z);
    }
    for (const TimeZoneInfo_S& z : zones)
    {
        if (z.tzi.DaylightBias == 0 && z.tzi.Bias != 0)
        {
            picked.push_back(&z);
            break;
        }
    }
    // Three zones with a daylight bias and one without; a system list that cannot supply them
    // stops the test here.
    ASSERT_EQ(4u, picked.size());
    for (const TimeZoneInfo_S* z : picked)
    {
        SCOPED_TRACE(CStringA(z->szStdName).GetString());
        SetPresetDispTimeZoneSetting(z->szStdName);
        // For a zone with Bias -60 and DaylightBias -60 the expected values are -60 for the
        // options 0, 2 and -1, and -120 for 1.
        const struct
        {
            int daylight;
            int bias;
        } cases[] = {
            {0, z->tzi.Bias},
            {1, z->tzi.Bias + z->tzi.DaylightBias},
            {2, z->tzi.Bias}, // only exactly 1 adds the daylight bias
            {-1, z->tzi.Bias},
        };
        // Asked after every change: the bias follows each option.
        for (const auto& c : cases)
        {
            SetDaylightSavingSetting(c.daylight);
            EXPECT_EQ(c.bias, GetDisplayTimeZoneBias());
        }
    }

    // A zone this system does not know: the system's own zone.
    TIME_ZONE_INFORMATION tz;
    ASSERT_NE(TIME_ZONE_ID_INVALID, GetTimeZoneInformation(&tz));
    SetPresetDispTimeZoneSetting(L"Standard Time of Another Installation");
    SetDaylightSavingSetting(0);
    EXPECT_EQ(tz.Bias, GetDisplayTimeZoneBias());
    SetDaylightSavingSetting(1);
    // The daylight option applies to the fallback zone too, with the system zone's own daylight
    // bias.
    EXPECT_EQ(tz.Bias + tz.DaylightBias, GetDisplayTimeZoneBias());
}

// A zone of the test's own in the system's list, removed again at the end.
struct ScratchZone
{
    static constexpr const wchar_t* kPath =
        L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Zv Test Zone";
    ScratchZone() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPath); }
    ~ScratchZone() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPath); }
    // Creates the zone or overwrites its values in place, so a second call changes the bias of a
    // zone already in use. A failed ASSERT returns from here only, not from the test.
    static void Set(LONG bias, LONG daylightBias)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        const wchar_t std[] = L"Zv Test Standard Time";
        RegSetValueExW(key, L"Std", 0, REG_SZ, (const BYTE*)std, sizeof std);
        RegSetValueExW(key, L"Display", 0, REG_SZ, (const BYTE*)std, sizeof std);
        // The zeroed record leaves the standard bias and both changeover dates at zero, so only
        // the two numbers passed in matter.
        REG_TZI_FORMAT tzi = {};
        tzi.Bias = bias;
        tzi.DaylightBias = daylightBias;
        RegSetValueExW(key, L"TZI", 0, REG_BINARY, (const BYTE*)&tzi, sizeof tzi);
        RegCloseKey(key);
    }
};

// A plain function pointer carries no state, so the zone that the fake reports is kept in a
// global, which the test changes between calls.
TIME_ZONE_INFORMATION g_fakeSystemZone;
DWORD WINAPI FakeSystemZone(LPTIME_ZONE_INFORMATION tz)
{
    *tz = g_fakeSystemZone;
    return TIME_ZONE_ID_STANDARD;
}

// The bias is never stale: options written by another program (or the key
// deleted and made again), a zone of the system's list changed and a new
// system zone all count at the next call.
TEST_F(OptionsTest, DisplayTimeZoneBiasFollowsChangesMadeOutsideTheSetters)
{
    ScratchZone zone;
    zone.Set(-330, -60);
    SetPresetDispTimeZoneSetting(L"Zv Test Standard Time");
    SetDaylightSavingSetting(0);
    EXPECT_EQ(-330, GetDisplayTimeZoneBias());

    // Writes straight to the registry, past the setters, as another program would. OpenKey makes
    // the key again after the delete further down.
    auto writeRaw = [](const wchar_t* name, const wchar_t* text)
    {
        HKEY key = OpenKey();
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    writeRaw(L"DaylightSaving", L"1");
    // Daylight saving is now on: -330 + -60 = -390.
    EXPECT_EQ(-390, GetDisplayTimeZoneBias());

    zone.Set(120, -30);
    // The zone itself changed while both options stayed as they were: 120 + -30 = 90.
    EXPECT_EQ(90, GetDisplayTimeZoneBias());

    g_fakeSystemZone = {};
    g_fakeSystemZone.Bias = 480;
    SetSystemTimeZoneSource(&FakeSystemZone);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Morvex Applications");
    EXPECT_EQ(480, GetDisplayTimeZoneBias()); // no options: the system's zone, unknown to the list
    writeRaw(L"PresetDispTimeZone", L"Zv Test Standard Time");
    // Deleting the key also dropped the daylight option, so its default of 0 applies and the
    // result is 120, not 90.
    EXPECT_EQ(120, GetDisplayTimeZoneBias());

    // The system's zone changes without a word in the registry (as under
    // Wine).
    writeRaw(L"PresetDispTimeZone", L"Standard Time of Another Installation");
    EXPECT_EQ(480, GetDisplayTimeZoneBias());
    g_fakeSystemZone.Bias = -60;
    EXPECT_EQ(-60, GetDisplayTimeZoneBias());
    SetSystemTimeZoneSource(nullptr);
}

TEST_F(OptionsTest, ReadersRunOnTwoThreadsAtOnce)
{
    // All values are stored before the threads start; from then on both only read.
    SetDistanceUnitSetting(2);
    SetPresetDispTimeZoneSetting(L"Tokyo Standard Time");
    CArray<int, int> list;
    list.Add(3);
    list.Add(1);
    SaveReportGridFields(list);

    // Failures are counted and not asserted inside the thread. Each thread has a counter of its
    // own, so no lock is needed, and the counters are read only after both joins.
    auto reader = [](int* failures)
    {
        for (int i = 0; i < 150; ++i)
        {
            CArray<int, int> fields;
            LoadReportGridFields(fields);
            // The COM port is never stored in this test, so its default of 2 covers the path of a
            // missing value under two threads as well.
            if (GetDistanceUnitSetting() != 2 || GetPresetDispTimeZoneSetting() != L"Tokyo Standard Time" ||
                fields.GetSize() != 2 || fields[0] != 3 || fields[1] != 1 || GetGPSComPortSetting() != 2)
                ++*failures;
        }
    };
    int failures[2] = {0, 0};
    std::thread a(reader, &failures[0]), b(reader, &failures[1]);
    a.join();
    b.join();
    EXPECT_EQ(0, failures[0]);
    EXPECT_EQ(0, failures[1]);
}

} // namespace
