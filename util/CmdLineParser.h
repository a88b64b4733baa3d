// Splits a command line into switches ("-name" or "/name") and their values.
#pragma once

#include <afx.h>

#include <map>

class CCmdLineParser
{
public:
    // Compares by character code; ignoring case depends on Key lowering names before they reach
    // the map.
    struct Less
    {
        bool operator()(const CString& a, const CString& b) const { return wcscmp(a, b) < 0; }
    };
    typedef std::map<CString, CString, Less> Switches;
    // Parse clears the map, so a position taken before it must not be used afterwards.
    typedef Switches::const_iterator Position;

    explicit CCmdLineParser(LPCTSTR cmdLine = NULL, BOOL caseSensitive = FALSE);
    virtual ~CCmdLineParser();

    void Parse(LPCTSTR cmdLine);
    LPCTSTR GetCmdLine() const { return m_cmdLine; }

    bool HasKey(LPCTSTR name) const;
    bool HasVal(LPCTSTR name) const;
    LPCTSTR GetVal(LPCTSTR name) const;
    bool GetVal(LPCTSTR name, CString& value) const;

    Position Begin() const { return m_switches.begin(); }
    Position GetNext(Position pos, CString& name, CString& value) const;
    bool IsEnd(Position pos) const { return pos == m_switches.end(); }

private:
    CString Key(LPCTSTR name) const;
    void Store(const CString& name, const CString& value);

    CString m_cmdLine;
    Switches m_switches;
    // Key reads this for each switch stored, so the constructor sets it before it calls Parse.
    BOOL m_caseSensitive;
};
