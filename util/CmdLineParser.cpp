/*
 * Scans a command line from left to right and keeps each named switch in a map, with an empty
 * value when none was given. Parse does the scan and hands names to Store; lookups go through the
 * same Key, so both sides agree on letter case. Text outside a switch is skipped up to the next
 * dash or slash.
 */
#include "CmdLineParser.h"

CCmdLineParser::CCmdLineParser(LPCTSTR cmdLine, BOOL caseSensitive) : m_caseSensitive(caseSensitive)
{
    if (cmdLine)
        Parse(cmdLine);
}

CCmdLineParser::~CCmdLineParser() {}

CString CCmdLineParser::Key(LPCTSTR name) const
{
    CString key(name ? name : L"");
    if (!m_caseSensitive)
        key.MakeLower();
    return key;
}

void CCmdLineParser::Store(const CString& name, const CString& value)
{
    if (name.IsEmpty())
        return;
    // A repeated switch keeps its first value.
    m_switches.emplace(Key(name), value);
}

void CCmdLineParser::Parse(LPCTSTR cmdLine)
{
    if (!cmdLine)
        return;
    // A null line returns before this point and so keeps the earlier results; any other line
    // replaces them.
    m_cmdLine = cmdLine;
    m_switches.clear();

    const CString& s = m_cmdLine;
    const int len = s.GetLength();
    int pos = 0;
    while (pos < len)
    {
        int dash = -1;
        for (int i = pos; i < len; ++i)
        {
            if (s[i] == L'-' || s[i] == L'/')
            {
                dash = i;
                break;
            }
        }
        if (dash < 0)
            break;
        int nameStart = dash + 1;
        if (nameStart >= len)
            break;
        int stop = -1;
        // Only a space or a colon ends a name, so "--help" is stored under "-help".
        for (int i = nameStart; i < len; ++i)
        {
            if (s[i] == L' ' || s[i] == L':')
            {
                stop = i;
                break;
            }
        }
        if (stop < 0)
        {
            Store(s.Mid(nameStart), CString());
            break;
        }
        CString name = s.Mid(nameStart, stop - nameStart);
        // A colon at the very end has nothing after it, so "-a:" is stored with an empty value.
        if (s[stop] == L':' && stop != len - 1)
        {
            int valueStart = stop + 1;
            wchar_t endChar = L' ';
            if (s[valueStart] == L'"')
            {
                ++valueStart;
                endChar = L'"';
            }
            // For -out:"a b" -q the search starts at the a and stops at the closing quote, giving
            // a b; an unclosed quote takes the rest of the line.
            int valueEnd = valueStart < len ? s.Find(endChar, valueStart) : -1;
            if (valueEnd < 0)
            {
                Store(name, valueStart < len ? s.Mid(valueStart) : CString());
                break;
            }
            Store(name, s.Mid(valueStart, valueEnd - valueStart));
            pos = valueEnd + 1;
        }
        else
        {
            Store(name, CString());
            pos = stop + 1;
        }
    }
}

bool CCmdLineParser::HasKey(LPCTSTR name) const
{
    return m_switches.find(Key(name)) != m_switches.end();
}

bool CCmdLineParser::HasVal(LPCTSTR name) const
{
    Position it = m_switches.find(Key(name));
    return it != m_switches.end() && !it->second.IsEmpty();
}

// NULL means the switch is absent, an empty string that it has no value. The pointer refers to the
// map's own string, so the next Parse ends its life.
LPCTSTR CCmdLineParser::GetVal(LPCTSTR name) const
{
    Position it = m_switches.find(Key(name));
    return it == m_switches.end() ? NULL : (LPCTSTR)it->second;
}

bool CCmdLineParser::GetVal(LPCTSTR name, CString& value) const
{
    Position it = m_switches.find(Key(name));
    if (it == m_switches.end())
        return false;
    value = it->second;
    return true;
}

CCmdLineParser::Position CCmdLineParser::GetNext(Position pos, CString& name, CString& value) const
{
    if (pos == m_switches.end())
    {
        // At the end position name is cleared but value keeps what it held.
        name.Empty();
        return pos;
    }
    name = pos->first;
    value = pos->second;
    return ++pos;
}
