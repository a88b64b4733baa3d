/*
 * Holds one JSON value of changeable kind and writes trees of such values as text. m_kind tells
 * which member of JSONValue_C is in use; the setters release the old content through Free, store
 * the new and set the kind last. Arrays and objects own their children through raw pointers, so
 * Free deletes a whole tree and CopyFrom builds a deep copy by way of AppendCopy and
 * AddMemberCopy. For output, ToString calls WriteTo, which recurses through JSONWriteArray and
 * JSONWriteObject and appends to a single string.
 */
#include "JSONValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

bool JSONNameLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    return JSONCompareNames(a.c_str(), b.c_str()) < 0;
}

// Orders by unsigned 16-bit unit, so case matters: "Z" (90) comes before "a" (97). Null counts as
// an empty name.
int JSONCompareNames(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b)
    {
        unsigned ca = uint16_t(*a), cb = uint16_t(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

// The step through uint8_t prevents sign extension: byte 0xE9 becomes 0x00E9. Bytes are not
// decoded, so a two-byte UTF-8 character becomes two units.
wchar_t JSONWidenChar(char c)
{
    return wchar_t(uint8_t(c));
}

std::wstring JSONWidenText(const char* text)
{
    std::wstring out;
    if (text)
        for (; *text; ++text)
            out += JSONWidenChar(*text);
    return out;
}

// Writes 16 decimals whatever the locale: 0.5 gives 0.5000000000000000. The point is present even
// for whole numbers, so JSONReader_C reads the text back as a double. JSON has no infinity or NaN,
// hence null.
void JSONFormatDouble(double value, std::wstring& out)
{
    if (!std::isfinite(value))
    {
        out += L"null";
        return;
    }
    // 309 integer digits, sign, point and 16 decimals fit.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 16);
    for (const char* p = buffer; p < result.ptr; ++p)
        out += wchar_t(*p);
}

int JSONReplaceAll(std::wstring& text, const wchar_t* from, const wchar_t* to)
{
    if (!from || !*from)
        return 0;
    if (!to)
        to = L"";
    size_t fromLen = wcslen(from), toLen = wcslen(to);
    int count = 0;
    for (size_t pos = text.find(from); pos != std::wstring::npos; pos = text.find(from, pos))
    {
        text.replace(pos, fromLen, to);
        // Continues behind the replacement. When a backslash is replaced by two, searching from
        // the old position would match again without end.
        pos += toLen;
        ++count;
    }
    return count;
}

void JSONEscapeString(std::wstring& text)
{
    // Backslashes go first; later they would also double the ones added for quotes and line
    // breaks. The enclosing quotes come last so that they stay unescaped.
    JSONReplaceAll(text, L"\\", L"\\\\");
    JSONReplaceAll(text, L"\"", L"\\\"");
    JSONReplaceAll(text, L"\n", L"\\n");
    JSONReplaceAll(text, L"\r", L"\\r");
    text.insert(text.begin(), L'"');
    text += L'"';
}

void JSONEscapeString(utString_C& text)
{
    std::wstring work(text.GetText(), size_t(text.GetLength()));
    JSONEscapeString(work);
    text.Assign(work.c_str(), int(work.size()));
}

// ---- JSONValue_C ----

JSONValue_C::JSONValue_C() : m_kind(JSONNone), m_int(0), m_lineBreak(0) {}
// Delegates to the default constructor, as the other converting constructors do, because the
// setter calls Free, which needs a valid m_kind.
JSONValue_C::JSONValue_C(const wchar_t* text) : JSONValue_C()
{
    SetString(text);
}
JSONValue_C::JSONValue_C(const utString_C& text) : JSONValue_C()
{
    SetString(text);
}
JSONValue_C::JSONValue_C(const char* text) : JSONValue_C()
{
    SetString(text);
}
JSONValue_C::JSONValue_C(int value) : JSONValue_C()
{
    SetInt64(value);
}
JSONValue_C::JSONValue_C(uint32_t low, uint32_t high) : JSONValue_C()
{
    SetInt64(low, high);
}
JSONValue_C::JSONValue_C(float value) : JSONValue_C()
{
    SetDouble(value);
}
JSONValue_C::JSONValue_C(double value) : JSONValue_C()
{
    SetDouble(value);
}

JSONValue_C::JSONValue_C(JSONKind_E kind) : JSONValue_C()
{
    switch (kind)
    {
    case JSONString:
        SetString(L"");
        break;
    case JSONLiteral:
        SetLiteral(JSONNull);
        break;
    case JSONDouble:
        SetDouble(0.0);
        break;
    case JSONInt64:
        SetInt64(0);
        break;
    case JSONArray:
        SetArray();
        break;
    case JSONObject:
        SetObject();
        break;
    default:
        break;
    }
}

JSONValue_C::~JSONValue_C()
{
    Clear();
}

JSONValue_C& JSONValue_C::operator=(int value)
{
    SetInt64(value);
    return *this;
}
JSONValue_C& JSONValue_C::operator=(float value)
{
    SetDouble(value);
    return *this;
}
JSONValue_C& JSONValue_C::operator=(double value)
{
    SetDouble(value);
    return *this;
}
JSONValue_C& JSONValue_C::operator=(const char* text)
{
    SetString(text);
    return *this;
}
JSONValue_C& JSONValue_C::operator=(const wchar_t* text)
{
    SetString(text);
    return *this;
}
JSONValue_C& JSONValue_C::operator=(const utString_C& text)
{
    SetString(text);
    return *this;
}

void JSONValue_C::Free()
{
    switch (m_kind)
    {
    case JSONString:
        delete m_string;
        break;
    case JSONArray:
    {
        utListNode_S* pos = m_array->GetHeadPosition();
        // The walk ends at the first null pointer, so a null item would hide the ones after it.
        // Append and AppendCopy refuse null for that matter.
        while (JSONValue_C* item = JSONArray_T::GetNext(pos))
            delete item;
        delete m_array;
        break;
    }
    case JSONObject:
        for (auto& member : *m_object)
            delete member.second;
        delete m_object;
        break;
    default:
        break;
    }
    m_kind = JSONNone;
    m_int = 0;
}

bool JSONValue_C::Clear()
{
    Free();
    return true;
}

// The text must not point into this value's own string, which Free deletes before the copy is
// made. Null is stored as an empty string.
bool JSONValue_C::SetString(const wchar_t* text)
{
    Free();
    m_string = new std::wstring(text ? text : L"");
    m_kind = JSONString;
    return true;
}

bool JSONValue_C::SetString(const utString_C& text)
{
    Free();
    m_string = new std::wstring(text.GetText(), size_t(text.GetLength()));
    m_kind = JSONString;
    return true;
}

bool JSONValue_C::SetString(const char* text)
{
    std::wstring wide = JSONWidenText(text);
    return SetString(wide.c_str());
}

bool JSONValue_C::SetInt64(uint32_t low, uint32_t high)
{
    Free();
    // The high half is widened before the shift, as shifting 32 bits by 32 is undefined. Low 1 and
    // high 1 give 4294967297.
    m_int = int64_t((uint64_t(high) << 32) | low);
    m_kind = JSONInt64;
    return true;
}

bool JSONValue_C::SetInt64(int value)
{
    Free();
    m_int = value;
    m_kind = JSONInt64;
    return true;
}

bool JSONValue_C::SetDouble(double value)
{
    Free();
    m_double = value;
    m_kind = JSONDouble;
    return true;
}

bool JSONValue_C::SetLiteral(int code)
{
    Free();
    m_literal = code;
    m_kind = JSONLiteral;
    return true;
}

// Values other than 0 and 1 become null.
bool JSONValue_C::SetBool(uint8_t b)
{
    return SetLiteral(b == 1 ? JSONTrue : b == 0 ? JSONFalse : JSONNull);
}

bool JSONValue_C::SetArray()
{
    Free();
    m_array = new JSONArray_T;
    m_kind = JSONArray;
    return true;
}

bool JSONValue_C::SetObject()
{
    Free();
    m_object = new JSONObject_T;
    m_kind = JSONObject;
    return true;
}

// The pointer belongs to the value and is good until the value is changed or deleted.
const wchar_t* JSONValue_C::GetString() const
{
    return m_kind == JSONString ? m_string->c_str() : nullptr;
}

JSONArray_T* JSONValue_C::GetArray() const
{
    return m_kind == JSONArray ? m_array : nullptr;
}

JSONObject_T* JSONValue_C::GetObject() const
{
    return m_kind == JSONObject ? m_object : nullptr;
}

// True counts as 1, false and null as 0, and a double loses its fraction, so -2.9 gives -2.
// Strings are not parsed and give def. The negated range test also sends NaN to def, since
// comparisons with NaN are false.
int64_t JSONValue_C::GetInt(int64_t def) const
{
    switch (m_kind)
    {
    case JSONLiteral:
        if (m_literal == JSONTrue)
            return 1;
        if (m_literal == JSONFalse || m_literal == JSONNull)
            return 0;
        return def;
    case JSONDouble:
        // Out-of-range doubles would be undefined to convert.
        if (!(std::fabs(m_double) < 9.2233720368547758e18))
            return def;
        return int64_t(m_double);
    case JSONInt64:
        return m_int;
    default:
        return def;
    }
}

// Unlike GetInt, literals give def here. Integers beyond 2^53 may be rounded.
double JSONValue_C::GetDouble(double def) const
{
    if (m_kind == JSONDouble)
        return m_double;
    if (m_kind == JSONInt64)
        return double(m_int);
    return def;
}

// A lookup that adds: a missing name gets a new JSONNone value, which the caller can then set
// through the pointer. The object keeps ownership. To test for a name without adding it, search
// the map from GetObject.
JSONValue_C* JSONValue_C::GetMember(const wchar_t* name)
{
    if (m_kind != JSONObject)
        return nullptr;
    std::wstring key(name ? name : L"");
    auto it = m_object->find(key);
    if (it != m_object->end())
        return it->second;
    JSONValue_C* added = new JSONValue_C;
    m_object->emplace(std::move(key), added);
    return added;
}

JSONValue_C* JSONValue_C::GetMemberA(const char* name)
{
    std::wstring wide = JSONWidenText(name);
    return GetMember(wide.c_str());
}

// Takes ownership only when it returns true; on false the caller still has to delete the value.
bool JSONValue_C::Append(JSONValue_C* value)
{
    if (m_kind != JSONArray || !value)
        return false;
    m_array->AddTail(value);
    return true;
}

bool JSONValue_C::AppendCopy(const JSONValue_C* value)
{
    if (m_kind != JSONArray || !value)
        return false;
    JSONValue_C* copy = new JSONValue_C;
    copy->CopyFrom(value);
    m_array->AddTail(copy);
    return true;
}

// emplace leaves an existing entry alone, so the first value of a name wins and false leaves the
// new one with the caller.
bool JSONValue_C::AddMember(const wchar_t* name, JSONValue_C* value)
{
    if (m_kind != JSONObject || !value)
        return false;
    return m_object->emplace(std::wstring(name ? name : L""), value).second;
}

bool JSONValue_C::AddMember(const utString_C& name, JSONValue_C* value)
{
    return AddMember(name.GetText(), value);
}

bool JSONValue_C::AddMemberCopy(const wchar_t* name, const JSONValue_C* value)
{
    if (m_kind != JSONObject || !value)
        return false;
    std::wstring key(name ? name : L"");
    // Checked before copying, since a copy refused by emplace would have no owner.
    if (m_object->count(key))
        return false;
    JSONValue_C* copy = new JSONValue_C;
    copy->CopyFrom(value);
    m_object->emplace(std::move(key), copy);
    return true;
}

bool JSONValue_C::AddMemberCopy(const utString_C& name, const JSONValue_C* value)
{
    return AddMemberCopy(name.GetText(), value);
}

bool JSONValue_C::RemoveMember(const wchar_t* name)
{
    if (m_kind != JSONObject)
        return false;
    auto it = m_object->find(std::wstring(name ? name : L""));
    if (it == m_object->end())
        return false;
    // The map holds plain pointers, so erase alone would not delete the value.
    delete it->second;
    m_object->erase(it);
    return true;
}

// Resets the content but keeps the kind, where Clear goes back to JSONNone. A literal becomes
// null, even if it was true.
bool JSONValue_C::ClearContent()
{
    switch (m_kind)
    {
    case JSONNone:
        return false;
    case JSONString:
        return SetString(L"");
    case JSONLiteral:
        return SetLiteral(JSONNull);
    case JSONDouble:
        return SetDouble(0.0);
    case JSONInt64:
        return SetInt64(0);
    case JSONArray:
        return SetArray();
    case JSONObject:
        return SetObject();
    default:
        return false;
    }
}

// A null or JSONNone source gives false and leaves this value as it was. The source must not be a
// descendant of this value, because the setters free the old tree before reading from it. The line
// break flag is not copied.
bool JSONValue_C::CopyFrom(const JSONValue_C* source)
{
    if (!source || source->m_kind == JSONNone)
        return false;
    if (source == this)
        return true;
    switch (source->m_kind)
    {
    case JSONString:
        return SetString(source->m_string->c_str());
    case JSONLiteral:
        return SetLiteral(source->m_literal);
    case JSONDouble:
        return SetDouble(source->m_double);
    case JSONInt64:
        // Passed as two halves, because the overload with one argument takes an int and would lose
        // the upper 32 bits.
        return SetInt64(uint32_t(uint64_t(source->m_int)), uint32_t(uint64_t(source->m_int) >> 32));
    case JSONArray:
    {
        SetArray();
        utListNode_S* pos = source->m_array->GetHeadPosition();
        while (JSONValue_C* item = JSONArray_T::GetNext(pos))
            AppendCopy(item);
        return true;
    }
    case JSONObject:
        SetObject();
        for (auto& member : *source->m_object)
            AddMemberCopy(member.first.c_str(), member.second);
        return true;
    default:
        return false;
    }
}

// The caller owns the result. def is written for a JSONNone value or an unknown literal code.
// quote affects string values; member names are quoted regardless.
utString_C* JSONValue_C::ToString(const wchar_t* def, bool quote) const
{
    std::wstring out;
    WriteTo(out, def, quote);
    utString_C* text = new utString_C;
    text->Assign(out.c_str(), int(out.size()));
    return text;
}

void JSONValue_C::WriteTo(std::wstring& out, const wchar_t* def, bool quote) const
{
    switch (m_kind)
    {
    case JSONString:
        if (quote)
        {
            // JSONEscapeString works in place, so it gets a copy and the stored text stays
            // unescaped.
            std::wstring text(*m_string);
            JSONEscapeString(text);
            out += text;
        }
        else
        {
            out += *m_string;
        }
        return;
    case JSONLiteral:
        if (m_literal == JSONTrue)
            out += L"true";
        else if (m_literal == JSONFalse)
            out += L"false";
        else if (m_literal == JSONNull)
            out += L"null";
        else if (def)
            out += def;
        return;
    case JSONDouble:
        JSONFormatDouble(m_double, out);
        return;
    case JSONInt64:
    {
        // The longest result, -9223372036854775808, takes 20 characters.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, (long long)m_int);
        for (const char* p = buffer; p < result.ptr; ++p)
            out += wchar_t(*p);
        return;
    }
    case JSONArray:
        JSONWriteArray(*this, out, quote);
        return;
    case JSONObject:
        JSONWriteObject(*this, out, quote);
        return;
    default:
        if (def)
            out += def;
        return;
    }
}

// The elements 1 and 2 give " [ 1 , 2 ] ", with the outer blanks included. The flag read by
// GetLineBreak adds a line feed after each comma of this array; nested containers go by their own
// flag.
void JSONWriteArray(const JSONValue_C& value, std::wstring& out, bool quote)
{
    const JSONArray_T* items = value.GetArray();
    if (!items)
        return;
    out += L" [ ";
    bool first = true;
    utListNode_S* pos = items->GetHeadPosition();
    while (JSONValue_C* item = JSONArray_T::GetNext(pos))
    {
        if (!first)
        {
            out += L" , ";
            if (value.GetLineBreak())
                out += L'\n';
        }
        first = false;
        // Children get an empty default, so the def given to ToString applies to the top value
        // alone.
        item->WriteTo(out, L"", quote);
    }
    out += L" ] ";
}

void JSONWriteObject(const JSONValue_C& value, std::wstring& out, bool quote)
{
    const JSONObject_T* members = value.GetObject();
    if (!members)
        return;
    out += L" { ";
    bool first = true;
    for (auto& member : *members)
    {
        if (!first)
        {
            out += L" , ";
            if (value.GetLineBreak())
                out += L'\n';
        }
        first = false;
        // Escaped in a copy, as the name is the key of the map and must not change.
        std::wstring name(member.first);
        JSONEscapeString(name);
        out += name;
        out += L" : ";
        member.second->WriteTo(out, L"", quote);
    }
    out += L" } ";
}
