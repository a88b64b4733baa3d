// JSON values: the in-memory document of the command objects, the map pages
// and the web-service replies, with the writer that turns a value into wide
// text in the program's fixed, blank-padded layout.
#pragma once

#include <windows.h> // GetObject is a macro there; keep every user consistent

#include <cstdint>
#include <map>
#include <string>

#include "utList.h"
#include "utString.h"

class JSONValue_C;

// Kinds; 2 is not used.
enum JSONKind_E : int
{
    JSONNone = 0,
    JSONString = 1,
    JSONLiteral = 3,
    JSONDouble = 4,
    JSONInt64 = 5,
    JSONArray = 6,
    JSONObject = 7
};

// Literal codes.
enum : int
{
    JSONTrue = 0,
    JSONFalse = 1,
    JSONNull = 2
};

// Member names in plain UTF-16 code-unit order.
struct JSONNameLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

typedef utList_C<JSONValue_C> JSONArray_T;
typedef std::map<std::wstring, JSONValue_C*, JSONNameLess> JSONObject_T;

class JSONValue_C
{
public:
    JSONValue_C();
    explicit JSONValue_C(const wchar_t* text);
    explicit JSONValue_C(const utString_C& text);
    explicit JSONValue_C(const char* text);
    explicit JSONValue_C(int value);
    JSONValue_C(uint32_t low, uint32_t high);
    explicit JSONValue_C(float value);
    explicit JSONValue_C(double value);
    // An empty value of the kind; unknown kinds give kind 0.
    explicit JSONValue_C(JSONKind_E kind);
    ~JSONValue_C();
    JSONValue_C(const JSONValue_C&) = delete;
    JSONValue_C& operator=(const JSONValue_C&) = delete;

    JSONValue_C& operator=(int value);
    JSONValue_C& operator=(float value);
    JSONValue_C& operator=(double value);
    JSONValue_C& operator=(const char* text);
    JSONValue_C& operator=(const wchar_t* text);
    JSONValue_C& operator=(const utString_C& text);

    bool SetString(const wchar_t* text);
    bool SetString(const utString_C& text);
    bool SetString(const char* text);
    bool SetInt64(uint32_t low, uint32_t high);
    bool SetInt64(int value);
    bool SetDouble(double value);
    bool SetLiteral(int code);
    // 1 true, 0 false, anything else null.
    bool SetBool(uint8_t b);
    bool SetArray();
    bool SetObject();

    int GetType() const { return m_kind; }
    const wchar_t* GetString() const;
    JSONArray_T* GetArray() const;
    JSONObject_T* GetObject() const;
    int64_t GetInt(int64_t def) const;
    double GetDouble(double def) const;
    // Objects only; a missing name is added as an empty (kind 0) member.
    JSONValue_C* GetMember(const wchar_t* name);
    JSONValue_C* GetMemberA(const char* name);

    // Containers take ownership of what they accept.
    bool Append(JSONValue_C* value);
    bool AppendCopy(const JSONValue_C* value);
    bool AddMember(const wchar_t* name, JSONValue_C* value);
    bool AddMember(const utString_C& name, JSONValue_C* value);
    bool AddMemberCopy(const wchar_t* name, const JSONValue_C* value);
    bool AddMemberCopy(const utString_C& name, const JSONValue_C* value);
    bool RemoveMember(const wchar_t* name);

    bool Clear();
    bool ClearContent();
    bool CopyFrom(const JSONValue_C* source);

    // A new string owned by the caller.
    utString_C* ToString(const wchar_t* def, bool quote) const;
    // The same text appended to out.
    void WriteTo(std::wstring& out, const wchar_t* def, bool quote) const;

    // Line feed after every item separator of this container.
    bool GetLineBreak() const { return m_lineBreak != 0; }
    void SetLineBreak(bool on) { m_lineBreak = on ? 1 : 0; }

private:
    void Free();

    int m_kind;
    union
    {
        std::wstring* m_string;
        int m_literal;
        double m_double;
        int64_t m_int;
        JSONArray_T* m_array;
        JSONObject_T* m_object;
    };
    uint8_t m_lineBreak;
};

// Escapes backslash, double quote, LF and CR (in that order) and wraps the
// text in double quotes.
void JSONEscapeString(std::wstring& text);
void JSONEscapeString(utString_C& text);
// Replaces every occurrence; a replacement is never scanned again.
int JSONReplaceAll(std::wstring& text, const wchar_t* from, const wchar_t* to);
void JSONWriteArray(const JSONValue_C& value, std::wstring& out, bool quote);
void JSONWriteObject(const JSONValue_C& value, std::wstring& out, bool quote);
int JSONCompareNames(const wchar_t* a, const wchar_t* b);
// Bytes 0-127 map to themselves, 128-255 to U+0080-U+00FF.
wchar_t JSONWidenChar(char c);
std::wstring JSONWidenText(const char* text);
// "%.16f" of any double ("null" for a value that is not a number).
void JSONFormatDouble(double value, std::wstring& out);
