// One registry key with a cache of its values; assigning to an entry writes
// the value at once.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CRegistry;

class CRegEntry
{
    friend class CRegistry;

public:
    enum
    {
        TextUnits = 2048
    };

    explicit CRegEntry(CRegistry* owner = nullptr);
    virtual ~CRegEntry();

    CRegEntry& operator=(const wchar_t* text);
    CRegEntry& operator=(DWORD value);
    CRegEntry& operator=(const CRegEntry& other);
    void SetBinary(const BYTE* bytes, UINT n);
    void SetMulti(const wchar_t* units, UINT n);
    void SetMultiAt(UINT index, const wchar_t* text);
    void RemoveMultiAt(UINT index);

    const wchar_t* GetString();
    DWORD GetDword();
    const wchar_t* GetMulti(wchar_t* buffer, UINT n);
    const wchar_t* GetMultiAt(UINT index);
    UINT GetMultiCount();
    UINT GetMultiLength();
    UINT GetBinary(BYTE* buffer, UINT n);
    UINT GetBinaryLength();
    bool IsMultiString() const { return m_type == REG_MULTI_SZ; }
    bool Delete();

    const wchar_t* GetName() const { return m_name ? m_name : L""; }
    int GetType() const { return m_type; }
    void InitBuffer();

private:
    CRegEntry(const CRegEntry&) = delete;

    void SetName(const wchar_t* name);
    void BeforeRead();
    const wchar_t* TextForm();
    bool Write(DWORD type, const void* data, DWORD bytes);
    UINT JoinMulti(wchar_t* buffer, UINT n) const;
    void WriteMulti();

    wchar_t* m_name;
    int m_type;
    CRegistry* m_owner;
    DWORD m_number;
    wchar_t* m_text;
    std::vector<BYTE> m_bytes;
    std::vector<std::wstring> m_strings;
};

class CRegistry
{
    friend class CRegEntry;

public:
    enum
    {
        CreateKey = 1,  // create the key when missing
        OnDemand = 2,   // keep the key closed between accesses
        AutoReload = 4, // re-read all values before every read
        Loading = 8,    // internal: values are being loaded
    };

    explicit CRegistry(DWORD flags = 0);
    virtual ~CRegistry();

    bool Open(const wchar_t* path, HKEY root, REGSAM access);
    void Close();
    CRegEntry& operator[](const wchar_t* name);
    bool Refresh();
    static bool KeyExists(const wchar_t* path, HKEY root);
    bool SubKeyExists(const wchar_t* name);
    bool DeleteKey();

    HKEY GetKey() const { return m_key; }
    DWORD GetFlags() const { return m_flags; }
    int GetCount() const { return (int)m_entries.size(); }

private:
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // The open key, reopened on demand with flag 2; null when unavailable.
    HKEY AcquireKey(bool forWrite);
    // Closes the key again after an access when flag 2 is set.
    void ReleaseKey();
    void DeleteEntries();

    HKEY m_key;
    DWORD m_flags;
    HKEY m_root;
    wchar_t* m_path;
    std::vector<CRegEntry*> m_entries;
};
