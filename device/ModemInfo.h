// What Windows stores about the installed modems (names, ports, stored baud
// rate, driver command strings) and the registry key wrapper it reads with.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <windows.h>
#include <vector>

#include "utString.h"

class CRegistryEx : public CObject
{
public:
    explicit CRegistryEx(HKEY root = HKEY_LOCAL_MACHINE);
    ~CRegistryEx() override;

    BOOL Open(HKEY root, const wchar_t* subKey);
    BOOL OpenKey(HKEY root, const wchar_t* subKey);
    BOOL OpenSubKey(const wchar_t* subKey);
    BOOL CreateKey(HKEY root, const wchar_t* subKey);
    void Close();
    BOOL HasValue(const wchar_t* name);
    BOOL DeleteValue(const wchar_t* name);
    BOOL DeleteKey(HKEY root, const wchar_t* subKey);

    BOOL WriteDWORD(const wchar_t* name, DWORD value);
    LONG WriteDWORDResult(const wchar_t* name, DWORD value);
    BOOL WriteString(const wchar_t* name, const wchar_t* text);
    // The list and the arrays go through the class library's archive; values
    // larger than ReadObject takes back (4096 bytes) are refused.
    BOOL WriteObject(const wchar_t* name, const CStringList& list);
    BOOL WriteObject(const wchar_t* name, const CStringArray& array);
    BOOL WriteObject(const wchar_t* name, const CByteArray& array);
    BOOL WriteObject(const wchar_t* name, const CWordArray& array);
    BOOL WriteObject(const wchar_t* name, const CDWordArray& array);
    BOOL WriteRect(const wchar_t* name, const RECT& rect);
    BOOL WritePoint(const wchar_t* name, const POINT& point);

    // A 4-byte value into out; out is left alone otherwise.
    BOOL ReadDWORD(const wchar_t* name, DWORD& out);
    BOOL ReadDWORD(const wchar_t* name, int& out);
    BOOL ReadBinary(const wchar_t* name, void* out, DWORD size);
    BOOL ReadString(const wchar_t* name, utString_C& out);
    // The list or array is replaced only by a value that reads back whole.
    BOOL ReadObject(const wchar_t* name, CStringList& list);
    BOOL ReadObject(const wchar_t* name, CStringArray& array);
    BOOL ReadObject(const wchar_t* name, CByteArray& array);
    BOOL ReadObject(const wchar_t* name, CWordArray& array);
    BOOL ReadObject(const wchar_t* name, CDWordArray& array);
    BOOL ReadPoint(const wchar_t* name, POINT& point);
    BOOL ReadRect(const wchar_t* name, RECT& rect);

    BOOL EnumSubKeys(const wchar_t* subKey, std::vector<utString_C>& names);
    BOOL EnumValues(const wchar_t* subKey, std::vector<utString_C>& names);
    // Depth-first: the first key at or below start whose value name reads
    // wanted (case ignored); empty when none.
    utString_C FindKeyWithValue(const wchar_t* start, const wchar_t* valueName, const wchar_t* wanted);

    LONG lastResult;
    DWORD lastType;
    DWORD lastSize;
    HKEY key;
    utString_C keyPath;

private:
    template <class T> BOOL WriteArchived(const wchar_t* name, const T& object);
    template <class T> BOOL ReadArchived(const wchar_t* name, T& object);
    BOOL WriteNumbers(const wchar_t* name, const int32_t (&n)[5]);
    BOOL ReadNumbers(const wchar_t* name, int32_t (&n)[5]);
    bool IsRoot() const;
};

class CModemInfo
{
public:
    virtual ~CModemInfo() {}

    static utString_C FormatModemIndex(int index);
    static utString_C GetModemClassGuid();
    static utString_C GetModemKey(int index);
    static utString_C ReadValue(const wchar_t* key, const wchar_t* name, const wchar_t* def,
                                HKEY root = HKEY_LOCAL_MACHINE);

    utString_C GetModemName(int index);
    int GetModemCount();
    void FillComboBox(HWND combo);
    void FillListBox(HWND list);
    utString_C GetFirstModemName();
    int FindModem(const wchar_t* name);
    bool IsModemInstalled(const wchar_t* name) { return FindModem(name) != -1; }
    int GetModemPort(int index);
    int GetModemPortByName(const wchar_t* name);
    int GetModemBaudRate(const wchar_t* name);
    utString_C GetResetString(const wchar_t* name);
    bool HasSpeakerMode(const wchar_t* name);
    int CountSpeakerVolumes(const wchar_t* name);
    utString_C BuildInitString(const wchar_t* name, int speaker);
    static utString_C GetKeyFirstSubKey(HKEY root, const wchar_t* key);

private:
    bool Counts(const utString_C& name) const;
    utString_C SettingsKey(const wchar_t* name);
};
