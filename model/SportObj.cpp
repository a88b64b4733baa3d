/*
 * Turns attribute values into locale-independent text and back, and gives value objects named text
 * fields on a POI. The integer-based parsers share ScanInt and ClampInt, so malformed text gives 0
 * or false and oversized numbers give the int limits. CSportValueObj routes SetField and GetField
 * through GetFieldDef, which resolves the shared store type and keeps one definition per name.
 * That cache is process-wide and is emptied by the registered reset function.
 */
#include "SportObj.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "SportTypes.h"
#include "kivObj.h"

// SportTypeName stops at the Private row and has no other bound, so that row must stay last;
// SportTypeFromName does not compare it and falls back to its id.
const SportTypeName_S SportTypeNameTable[8] = {
    {CSportObj::Business, L"Business"}, {CSportObj::Charity, L"Charity"},   {CSportObj::Commute, L"Commute"},
    {CSportObj::Medical, L"Medical"},   {CSportObj::Personal, L"Personal"}, {CSportObj::Others, L"Others"},
    {CSportObj::Public, L"Public"},     {CSportObj::Private, L"Private"},
};

int SportTypeFromName(LPCWSTR name)
{
    if (name)
        for (int i = 0; i < 7; ++i)
            if (wcscmp(name, SportTypeNameTable[i].name) == 0)
                return SportTypeNameTable[i].id;
    return CSportObj::Private;
}

LPCWSTR SportTypeName(int id)
{
    int i = 0;
    while (SportTypeNameTable[i].id != id && SportTypeNameTable[i].id != CSportObj::Private)
        ++i;
    return SportTypeNameTable[i].name;
}

// ---------------------------------------------------------------------------
// Text forms

CString SportFormatInt(int value)
{
    CString s;
    s.Format(L"%d", value);
    return s;
}

CString SportFormatDouble(double value)
{
    // Room for the largest double: sign, 309 digits, separator and 6 decimals are 317 characters.
    char buf[400];
    int n = snprintf(buf, sizeof(buf), "%f", value);
    if (n <= 0 || n >= (int)sizeof(buf))
        return CString(L"0.000000");
    // The C library writes the locale's decimal separator before the six
    // decimals; the stored form always has '.'.
    std::string s(buf, n);
    if (n > 6)
    {
        size_t fracStart = s.size() - 6;
        bool digits = true;
        // Texts for infinity and NaN fail this digit test or the length test and pass through
        // unchanged.
        for (size_t i = fracStart; i < s.size(); ++i)
            digits = digits && s[i] >= '0' && s[i] <= '9';
        if (digits)
        {
            // Walks back to the integer digits, since a separator can take several bytes:
            // "1234,500000" has fracStart 5 and sepStart 4 and becomes "1234.500000".
            size_t sepStart = fracStart;
            while (sepStart > 0 && !(s[sepStart - 1] >= '0' && s[sepStart - 1] <= '9'))
                --sepStart;
            if (sepStart > 0 && sepStart < fracStart)
                s.replace(sepStart, fracStart - sepStart, ".");
        }
    }
    return CString(s.c_str());
}

CString SportFormatTime(uint64_t filetime)
{
    CString s;
    // The halves are written signed, so a low word of 0xFFFFFFFF appears as -1; SportParseTime
    // casts it back to the same bits.
    s.Format(L"%d %d", (int)(uint32_t)(filetime >> 32), (int)(uint32_t)filetime);
    return s;
}

CString SportFormatDuration(uint64_t count)
{
    return SportFormatInt((int)(count / 10000000ull));
}

CString SportFormatFlag(bool flag)
{
    return CString(flag ? L"1" : L"0");
}

CString SportFormatDate(int year, int month, int day)
{
    CString s;
    s.Format(L"%d %d %d", year, month, day);
    return s;
}

namespace
{

// Leading integer after blanks, as scanf's %d reads it; false when none.
bool ScanInt(const wchar_t*& p, long long& value)
{
    // Blanks are consumed even when no number follows. On success p ends behind the digits, so
    // successive calls read successive numbers.
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
        ++p;
    const wchar_t* q = p;
    bool neg = false;
    if (*q == L'+' || *q == L'-')
        neg = *q++ == L'-';
    if (*q < L'0' || *q > L'9')
        return false;
    long long v = 0;
    while (*q >= L'0' && *q <= L'9')
    {
        // Further digits are skipped once v reaches 10,000,000,000: long long cannot overflow, and
        // the value is still beyond the int range, so ClampInt returns the limit.
        if (v < 10000000000LL)
            v = v * 10 + (*q - L'0');
        ++q;
    }
    value = neg ? -v : v;
    p = q;
    return true;
}

int ClampInt(long long v)
{
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483648LL)
        return (int)-2147483648LL;
    return (int)v;
}

} // namespace

int SportParseInt(LPCWSTR text)
{
    long long v = 0;
    if (!text || !ScanInt(text, v))
        return 0;
    return ClampInt(v);
}

double SportParseDouble(LPCWSTR text)
{
    if (!text)
        return 0.0;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
        ++p;
    // Copy the longest number prefix, with the C library's own decimal
    // separator in place of '.', so strtod reads it in any locale.
    std::string num;
    const wchar_t* q = p;
    if (*q == L'+' || *q == L'-')
        num += (char)*q++;
    bool any = false;
    while (*q >= L'0' && *q <= L'9')
    {
        num += (char)*q++;
        any = true;
    }
    if (*q == L'.')
    {
        const char* dp = localeconv()->decimal_point;
        num += (dp && *dp) ? dp : ".";
        ++q;
        while (*q >= L'0' && *q <= L'9')
        {
            num += (char)*q++;
            any = true;
        }
    }
    // A text such as "-" or "." has no digit and counts as no number.
    if (!any)
        return 0.0;
    if (*q == L'e' || *q == L'E')
    {
        const wchar_t* e = q + 1;
        std::string exp = "e";
        if (*e == L'+' || *e == L'-')
            exp += (char)*e++;
        if (*e >= L'0' && *e <= L'9')
        {
            while (*e >= L'0' && *e <= L'9')
                exp += (char)*e++;
            // The exponent is added only when a digit follows the e, so "2e" reads as 2.
            num += exp;
        }
    }
    return strtod(num.c_str(), nullptr);
}

bool SportParseTime(LPCWSTR text, uint64_t& filetime)
{
    filetime = 0;
    long long high = 0, low = 0;
    if (!text || !ScanInt(text, high) || !ScanInt(text, low))
        return false;
    // Each half must be in signed form: 4294967295 would be clamped to 2147483647 instead of
    // becoming 0xFFFFFFFF.
    filetime = ((uint64_t)(uint32_t)ClampInt(high) << 32) | (uint32_t)ClampInt(low);
    return true;
}

uint64_t SportParseDuration(LPCWSTR text)
{
    return (uint64_t)((int64_t)SportParseInt(text) * 10000000LL);
}

bool SportParseFlag(LPCWSTR text)
{
    return SportParseInt(text) == 1;
}

bool SportParseDate(LPCWSTR text, int& year, int& month, int& day)
{
    long long y = 0, m = 0, d = 0;
    if (!text || !ScanInt(text, y) || !ScanInt(text, m) || !ScanInt(text, d))
        return false;
    // Assigned after the three numbers were found, so a partial text changes nothing. The values
    // are not checked against the calendar.
    year = ClampInt(y);
    month = ClampInt(m);
    day = ClampInt(d);
    return true;
}

// ---------------------------------------------------------------------------
// Value objects

namespace
{

// One store type for the definitions of every value object of the process:
// the first value object to resolve it decides its name.
struct ValueObjShared
{
    kivType_C* type = nullptr;
    std::map<std::wstring, kivValD_C*> defs;
};

void ResetValueObjShared();

ValueObjShared& Shared()
{
    static ValueObjShared s_shared;
    static bool s_registered = (RegisterModelReset(&ResetValueObjShared), true);
    (void)s_registered;
    return s_shared;
}

void ResetValueObjShared()
{
    ValueObjShared& s = Shared();
    // Just forgets the pointers; nothing is deleted here.
    s.type = nullptr;
    s.defs.clear();
}

kivType_C* ResolveSharedType(const CString& typeName)
{
    ValueObjShared& s = Shared();
    // A failed creation leaves the type null, so the next call tries again. Once it is set,
    // typeName is ignored.
    if (!s.type)
        s.type = CProjectMgr::g_PrjMgr()->CreateType(9, typeName);
    return s.type;
}

} // namespace

// The POI is borrowed: the destructor does not delete it. With a null POI, writes do nothing and
// reads give an empty text.
CSportValueObj::CSportValueObj(LPCWSTR typeName, kivPOI_C* poi) : m_strTypeName(typeName), m_pPOI(poi) {}

CSportValueObj::~CSportValueObj() {}

kivValD_C* CSportValueObj::GetFieldDef(LPCWSTR name)
{
    kivType_C* type = ResolveSharedType(m_strTypeName);
    if (!type || !name)
        return nullptr;
    ValueObjShared& s = Shared();
    auto it = s.defs.find(name);
    if (it != s.defs.end())
        return it->second;
    // Reached on the first use of a name, by a read as well as by a write; later calls take the
    // pointer from the map.
    kivValD_C* def = CProjectMgr::g_PrjMgr()->CreateValueDef(type, name, 1, false);
    s.defs[name] = def;
    return def;
}

void CSportValueObj::SetField(LPCWSTR name, LPCWSTR text)
{
    if (!m_pPOI)
        return;
    if (kivValD_C* def = GetFieldDef(name))
        WriteValueText(def, m_pPOI, text ? text : L"");
}

void CSportValueObj::SetDoubleField(double value, LPCWSTR name)
{
    SetField(name, SportFormatDouble(value));
}

CString CSportValueObj::GetField(LPCWSTR name)
{
    if (!m_pPOI)
        return CString();
    kivValD_C* def = GetFieldDef(name);
    return def ? ReadValueText(def, m_pPOI) : CString();
}
