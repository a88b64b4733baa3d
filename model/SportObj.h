// Roots of the sport objects (users, trips, customers, expenses, rates,
// track styles), the trip purpose with its name table, and the text forms in
// which every attribute of a sport object is written and read back.
#pragma once

#include <afx.h>
#include <stdint.h>

class kivPOI_C;
class kivValD_C;
class kivVStyle_C;

class CSportObj
{
public:
    // Trip purpose; stored by name in "SportType".
    enum eSportType
    {
        Business = 0,
        Charity = 1,
        Commute = 2,
        Medical = 3,
        Personal = 4,
        Others = 5,
        Public = 6,
        Private = 7,
    };
    // Class codes of GetObjType.
    enum
    {
        ObjStyle = 0,
        ObjTrack = 6,
        ObjUser = 7,
        ObjCustomer = 8,
        ObjReimbursement = 15,
        ObjExpense = 16,
    };

    virtual ~CSportObj() {}
    virtual int GetObjType() const = 0;
};

class CSportDoc
{
};

struct SportTypeName_S
{
    int id;
    const wchar_t* name;
};
// Rows 0..7: Business ... Private; id 7 ends every search.
extern const SportTypeName_S SportTypeNameTable[8];

// Exact, case-sensitive match of rows 0..6; anything else is Private (7).
int SportTypeFromName(LPCWSTR name);
// Name of the id; ids outside 0..6 give "Private".
LPCWSTR SportTypeName(int id);

// ---------------------------------------------------------------------------
// Text forms of attributes. Numbers always use '.' whatever the locale.

CString SportFormatInt(int value);                     // "%d"
CString SportFormatDouble(double value);               // "%f", six decimals
CString SportFormatTime(uint64_t filetime);            // "%d %d": high word, low word
CString SportFormatDuration(uint64_t count);           // whole seconds of a 100-ns count
CString SportFormatFlag(bool flag);                    // "1" / "0"
CString SportFormatDate(int year, int month, int day); // "%d %d %d"

// Leading decimal integer; 0 for an empty or non-numeric text.
int SportParseInt(LPCWSTR text);
// Leading decimal number; 0 for an empty or non-numeric text.
double SportParseDouble(LPCWSTR text);
// Two integers, high word first; false (and 0) when the text has not both.
bool SportParseTime(LPCWSTR text, uint64_t& filetime);
// Integer seconds times 10,000,000.
uint64_t SportParseDuration(LPCWSTR text);
// The integer 1 is true.
bool SportParseFlag(LPCWSTR text);
// Three integers; false (and the outputs unchanged) unless all three are there.
bool SportParseDate(LPCWSTR text, int& year, int& month, int& day);

inline uint64_t FileTimeToU64(const FILETIME& t)
{
    return ((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime;
}
inline FILETIME U64ToFileTime(uint64_t v)
{
    FILETIME t;
    t.dwLowDateTime = (DWORD)v;
    t.dwHighDateTime = (DWORD)(v >> 32);
    return t;
}

// ---------------------------------------------------------------------------
// Value objects: a POI of the main project whose data are value rows under
// one store type shared by every value object of the process.

class CSportValueObj : public CSportObj
{
public:
    CSportValueObj(LPCWSTR typeName, kivPOI_C* poi);
    virtual ~CSportValueObj();

    kivValD_C* GetFieldDef(LPCWSTR name);
    void SetField(LPCWSTR name, LPCWSTR text);
    void SetDoubleField(double value, LPCWSTR name);
    CString GetField(LPCWSTR name);

    kivPOI_C* GetPOI() const { return m_pPOI; }
    const CString& GetTypeName() const { return m_strTypeName; }

protected:
    CString m_strTypeName;
    kivPOI_C* m_pPOI;
};

// The visual style of a trip's index line, handed to the pages that draw it.
class CSportStyle : public CSportObj
{
public:
    explicit CSportStyle(kivVStyle_C* style) : m_pStyle(style) {}
    int GetObjType() const override { return ObjStyle; }
    kivVStyle_C* GetVStyle() const { return m_pStyle; }

private:
    kivVStyle_C* m_pStyle;
};
