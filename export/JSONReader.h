// Lenient JSON reader: comments, single-quoted and unquoted member names,
// trailing commas in objects and a few escapes beyond JSON are accepted.
// Errors never stop the parse; they are recorded and the reader builds what
// it can.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "JSONValue.h"

class JSONReader_C
{
public:
    enum
    {
        eBadUnicodeEscape = 0,
        eReadPastEnd = 1,
        eArrayEnd = 2,
        eUnquotedName = 3,
        eObjectColon = 4,
        eObjectEnd = 5,
        eNoValue = 6,
        eBadLiteral = 7,
        eDuplicateName = 8
    };
    // Deepest nesting of arrays and objects that is read; a deeper container
    // is reported as a missing value.
    static constexpr int kMaxDepth = 512;

    struct Error_S
    {
        int line;
        int column;
        int code;
    };

    JSONReader_C();
    ~JSONReader_C();
    JSONReader_C(const JSONReader_C&) = delete;
    JSONReader_C& operator=(const JSONReader_C&) = delete;

    // Each returns a new value owned by the caller, never null.
    JSONValue_C* Parse(const wchar_t* text, int length);
    JSONValue_C* Parse(const char* text, int length);
    JSONValue_C* Parse(const char* text);
    JSONValue_C* Parse(std::istream& stream);
    JSONValue_C* Parse(std::wistream& stream);

    int GetErrorCount() const { return int(m_errors.size()); }
    const Error_S& GetError(int i) const { return m_errors[size_t(i)]; }
    // A new string owned by the caller; records separated by LF.
    utString_C* GetErrorText() const;
    static const wchar_t* GetErrorMessage(int code);

    void SetAllowUnquotedNames(bool on) { m_allowUnquoted = on ? 1 : 0; }
    void SetStrictEscapes(bool on) { m_strictEscapes = on ? 1 : 0; }

private:
    enum SourceKind_E
    {
        eWideText,
        eNarrowText,
        eNarrowStream,
        eWideStream
    };

    JSONValue_C* Run();
    void Reset(SourceKind_E kind);
    wchar_t NextUnit();
    void StepBack(int n);
    wchar_t UnitAt(int pos) const;

    void AddError(int code);
    void ReadRaw();
    void Advance(bool blanks, bool escapes, bool comments, bool keepCurrent);
    bool SkipComment();
    wchar_t ParseEscape();
    int ParseHex4();
    int PeekKind();
    JSONValue_C* ParseValue();
    void ParseString(JSONValue_C* value);
    void ParseNumber(JSONValue_C* value);
    void ParseLiteral(JSONValue_C* value);
    void ParseArray(JSONValue_C* value);
    void ParseObject(JSONValue_C* value);
    void ParseName(std::wstring& name);

    int m_column;
    int m_line;
    uint8_t m_end;
    SourceKind_E m_kind;
    const wchar_t* m_wide;
    const char* m_narrow;
    std::istream* m_narrowStream;
    std::wistream* m_wideStream;
    int m_length;
    int m_pos; // index of the last unit delivered; -1 before the first read
    uint8_t m_escaped;
    wchar_t m_raw;
    wchar_t m_current;
    wchar_t m_lastStreamUnit;
    uint8_t m_allowUnquoted;
    uint8_t m_strictEscapes;
    int m_depth;
    std::vector<Error_S> m_errors;
};

bool JSONIsSpace(wchar_t c);
bool JSONIsLineBreak(wchar_t c);
bool JSONIsNumberStart(wchar_t c);
bool JSONIsNumberChar(wchar_t c);
int JSONHexDigitValue(wchar_t c);
