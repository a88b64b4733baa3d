/*
 * Keeps the values of one registry key in memory as named entries and writes assignments through
 * to the registry. CRegistry owns the key handle and the entries; Open sets path and root, and
 * Refresh loads the values by assigning to the entries. The Loading flag is set meanwhile, so that
 * those same assignments do not write back. Entries reach the key through AcquireKey and
 * ReleaseKey, a pair that with OnDemand opens the key for one operation and closes it again. With
 * AutoReload a getter refreshes the whole key first.
 */
#include "Registry.h"

#include <cstring>
#include <cwchar>

namespace
{

const DWORD kNameUnits = 260;  // value and sub-key names up to 259 units
const DWORD kDataBytes = 2048; // larger values are not loaded
// One unit of the text buffer is kept for the terminator.
const size_t kMaxCopy = CRegEntry::TextUnits - 1;

// Returns a new[] copy that the caller must delete[], cut to maxUnits.
wchar_t* DupText(const wchar_t* s, size_t maxUnits)
{
    size_t n = wcslen(s);
    if (n > maxUnits)
        n = maxUnits;
    wchar_t* p = new wchar_t[n + 1];
    wmemcpy(p, s, n);
    p[n] = 0;
    return p;
}

// Removes a key depth first, because RegDeleteKeyW refuses a key that still has sub-keys. A
// failure further down stops the work, and what was deleted before it stays deleted.
bool DeleteTree(HKEY parent, const wchar_t* sub)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, sub, 0, KEY_WRITE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return false;
    for (;;)
    {
        wchar_t name[kNameUnits];
        DWORD len = kNameUnits;
        // The index stays 0 because each pass deletes the first sub-key and the next one moves up.
        // For the same reason a failed delete must return: the loop would meet the same name
        // again.
        LONG r = RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || !DeleteTree(key, name))
        {
            RegCloseKey(key);
            return false;
        }
    }
    RegCloseKey(key);
    return RegDeleteKeyW(parent, sub) == ERROR_SUCCESS;
}

} // namespace

// ---------------------------------------------------------------- CRegEntry

CRegEntry::CRegEntry(CRegistry* owner) : m_name(nullptr), m_type(0), m_owner(owner), m_number(0), m_text(nullptr) {}

CRegEntry::~CRegEntry()
{
    delete[] m_name;
    delete[] m_text;
}

// The buffer is made on first use, zeroed, and then kept until the entry is destroyed, so m_text
// does not move once it is set.
void CRegEntry::InitBuffer()
{
    if (!m_text)
        m_text = new wchar_t[TextUnits]();
}

void CRegEntry::SetName(const wchar_t* name)
{
    delete[] m_name;
    m_name = DupText(name ? name : L"", kMaxCopy);
}

// Reloads the whole key, not just this value. The test of Loading keeps a refresh from starting
// another one.
void CRegEntry::BeforeRead()
{
    if (m_owner && (m_owner->m_flags & CRegistry::AutoReload) && !(m_owner->m_flags & CRegistry::Loading) && m_name)
        m_owner->Refresh();
}

// Stores data under the entry's name. While Loading is set nothing is written, which lets Refresh
// use the ordinary assignments. The assignments ignore the result, so the entry holds its new
// value in memory even when the write fails.
bool CRegEntry::Write(DWORD type, const void* data, DWORD bytes)
{
    if (!m_owner || (m_owner->m_flags & CRegistry::Loading) || !m_name)
        return false;
    HKEY key = m_owner->AcquireKey(true);
    if (!key)
        return false;
    LONG r = RegSetValueExW(key, m_name, 0, type, static_cast<const BYTE*>(data), bytes);
    m_owner->ReleaseKey();
    return r == ERROR_SUCCESS;
}

CRegEntry& CRegEntry::operator=(const wchar_t* text)
{
    if (!text)
        text = L"";
    InitBuffer();
    // The text may be m_text itself, when a result of GetString is assigned back; it is in place
    // then.
    if (text != m_text)
    {
        size_t n = wcslen(text);
        if (n > kMaxCopy)
            n = kMaxCopy;
        wmemmove(m_text, text, n);
        m_text[n] = 0;
    }
    m_type = REG_SZ;
    m_bytes.clear();
    m_strings.clear();
    // The size includes the terminator: "abc" gives (3 + 1) * 2 = 8 bytes. The full text is
    // written even when the copy in m_text was cut.
    Write(REG_SZ, text, (DWORD)((wcslen(text) + 1) * sizeof(wchar_t)));
    return *this;
}

CRegEntry& CRegEntry::operator=(DWORD value)
{
    m_type = REG_DWORD;
    m_number = value;
    m_bytes.clear();
    m_strings.clear();
    Write(REG_DWORD, &value, sizeof value);
    return *this;
}

// Copies the value and, for the types handled by name, writes it under this entry's own name and
// owner. The other entry's name is taken only if this one has none. The source is copied as it
// stands in memory, without a refresh.
CRegEntry& CRegEntry::operator=(const CRegEntry& other)
{
    if (this == &other)
        return *this;
    if (!m_name && other.m_name)
        SetName(other.m_name);
    switch (other.m_type)
    {
    case REG_SZ:
        *this = other.m_text ? other.m_text : L"";
        break;
    case REG_DWORD:
        *this = other.m_number;
        break;
    case REG_BINARY:
        SetBinary(other.m_bytes.data(), (UINT)other.m_bytes.size());
        break;
    case REG_MULTI_SZ:
        m_type = REG_MULTI_SZ;
        m_bytes.clear();
        // The list is split already, so it is copied directly and WriteMulti builds the block from
        // it.
        m_strings = other.m_strings;
        WriteMulti();
        break;
    default:
        m_type = other.m_type;
        break;
    }
    return *this;
}

void CRegEntry::SetBinary(const BYTE* bytes, UINT n)
{
    // Empty input is ignored and leaves the old value and type in place.
    if (n == 0 || !bytes)
        return;
    m_type = REG_BINARY;
    // The bytes may lie inside m_bytes, so they are copied before the old data is released.
    std::vector<BYTE> copy(bytes, bytes + n);
    m_bytes.swap(copy);
    m_strings.clear();
    Write(REG_BINARY, m_bytes.data(), n);
}

// Splits a block of n units, terminators included. For "ab", 0, "c", 0, 0 with n = 6 the last 0 is
// dropped, leaving m = 5; the loop takes "ab" at i = 2 and "c" at i = 4, and stops at i = 5 on the
// empty string. A last string without a terminator is taken too, through i == m.
void CRegEntry::SetMulti(const wchar_t* units, UINT n)
{
    if (!units)
        n = 0;
    std::vector<std::wstring> strings;
    if (n > 2)
    {
        UINT m = n;
        if (units[m - 1] == 0)
            --m;
        UINT start = 0;
        for (UINT i = 0; i <= m; ++i)
        {
            if (i == m || units[i] == 0)
            {
                // An empty string ends a multi-string block.
                if (i == start)
                    break;
                strings.emplace_back(units + start, i - start);
                start = i + 1;
            }
        }
    }
    m_type = REG_MULTI_SZ;
    m_bytes.clear();
    m_strings.swap(strings);
    static const wchar_t kEmpty[2] = {0, 0};
    Write(REG_MULTI_SZ, n ? units : kEmpty, n * sizeof(wchar_t));
}

// Writes the strings, each with its 0, then a final 0, and returns the units used. {"ab", "c"}
// needs 3 + 2 + 1 = 6; with n = 5 only "ab" fits and the result is 4. An empty list gives 1.
UINT CRegEntry::JoinMulti(wchar_t* buffer, UINT n) const
{
    if (!buffer || n == 0)
        return 0;
    UINT pos = 0;
    for (const std::wstring& s : m_strings)
    {
        // Whole strings only, leaving room for the final 0 unit.
        if ((size_t)pos + s.size() + 2 > n)
            break;
        wmemcpy(buffer + pos, s.c_str(), s.size());
        pos += (UINT)s.size();
        buffer[pos++] = 0;
    }
    buffer[pos] = 0;
    return pos + 1;
}

void CRegEntry::WriteMulti()
{
    std::vector<wchar_t> block(TextUnits, 0);
    DWORD saved = m_owner ? m_owner->m_flags : 0;
    if (m_owner)
        m_owner->m_flags |= CRegistry::Loading;
    UINT units = JoinMulti(block.data(), TextUnits);
    if (m_owner)
        m_owner->m_flags = saved;
    if (m_strings.empty())
        units = 2; // an empty list is two 0 units
    Write(REG_MULTI_SZ, block.data(), units * sizeof(wchar_t));
}

// Replaces a string, or appends when index equals the count; a larger index adds nothing. An entry
// of another type starts with an empty list, so only index 0 takes effect there.
void CRegEntry::SetMultiAt(UINT index, const wchar_t* text)
{
    if (m_type != REG_MULTI_SZ)
    {
        m_type = REG_MULTI_SZ;
        m_strings.clear();
        m_bytes.clear();
    }
    if (index > m_strings.size())
        return;
    if (index == m_strings.size())
        m_strings.emplace_back(text ? text : L"");
    else
        m_strings[index] = text ? text : L"";
    WriteMulti();
}

// The strings behind the removed one move down by one index.
void CRegEntry::RemoveMultiAt(UINT index)
{
    if (m_type != REG_MULTI_SZ || index >= m_strings.size())
        return;
    m_strings.erase(m_strings.begin() + index);
    WriteMulti();
}

// The result points to the entry's own buffer, which later assignments and conversions overwrite;
// a caller that needs the text longer must copy it.
const wchar_t* CRegEntry::GetString()
{
    BeforeRead();
    return TextForm();
}

// Converts without a refresh, so that GetDword, which has refreshed already, does not reload
// twice. Text values need no work, as assignment has filled m_text.
const wchar_t* CRegEntry::TextForm()
{
    InitBuffer();
    switch (m_type)
    {
    case REG_SZ:
        break;
    case REG_DWORD:
        _ultow(m_number, m_text, 10);
        break;
    case REG_MULTI_SZ:
        // Read as an ordinary string, the joined block ends at the first 0 and so shows the first
        // string only.
        JoinMulti(m_text, TextUnits);
        break;
    case REG_BINARY:
    {
        // Whole UTF-16 units up to the first 0 unit; an odd last byte is dropped.
        size_t units = m_bytes.size() / 2;
        if (units > kMaxCopy)
            units = kMaxCopy;
        size_t i = 0;
        for (; i < units; ++i)
        {
            // The low byte comes first: 0x34, 0x12 gives 0x1234.
            wchar_t ch = (wchar_t)(m_bytes[2 * i] | (m_bytes[2 * i + 1] << 8));
            if (ch == 0)
                break;
            m_text[i] = ch;
        }
        m_text[i] = 0;
        break;
    }
    default:
        m_text[0] = 0;
        break;
    }
    return m_text;
}

DWORD CRegEntry::GetDword()
{
    BeforeRead();
    // Base 0 lets the text choose its radix: "0x10" gives 16, "010" gives 8 and "12" gives 12.
    // Text that is no number gives 0.
    if (m_type == REG_SZ || m_type == REG_BINARY)
        return wcstoul(TextForm(), nullptr, 0);
    return m_number;
}

// Fills the buffer with as many whole strings as fit in n units; GetMultiLength tells the size
// needed for the full list. Other types give an empty string.
const wchar_t* CRegEntry::GetMulti(wchar_t* buffer, UINT n)
{
    BeforeRead();
    if (!buffer || n == 0)
        return buffer;
    if (m_type != REG_MULTI_SZ)
    {
        buffer[0] = 0;
        return buffer;
    }
    JoinMulti(buffer, n);
    return buffer;
}

// The pointer goes into m_strings and lasts only until the list changes. With AutoReload the next
// getter on any named entry of the same owner can replace it.
const wchar_t* CRegEntry::GetMultiAt(UINT index)
{
    BeforeRead();
    if (m_type != REG_MULTI_SZ || index >= m_strings.size())
        return L"";
    return m_strings[index].c_str();
}

UINT CRegEntry::GetMultiCount()
{
    BeforeRead();
    return m_type == REG_MULTI_SZ ? (UINT)m_strings.size() : 0;
}

UINT CRegEntry::GetMultiLength()
{
    BeforeRead();
    if (m_type != REG_MULTI_SZ || m_strings.empty())
        return 0;
    // The 1 is the final 0 of the block: {"ab", "c"} gives 1 + 3 + 2 = 6, the size JoinMulti
    // needs.
    size_t n = 1;
    for (const std::wstring& s : m_strings)
        n += s.size() + 1;
    return (UINT)n;
}

// Copies at most n bytes and returns how many. Text and number assignments clear m_bytes, so such
// entries give 0.
UINT CRegEntry::GetBinary(BYTE* buffer, UINT n)
{
    BeforeRead();
    if (!buffer)
        return 0;
    UINT count = (UINT)m_bytes.size() < n ? (UINT)m_bytes.size() : n;
    if (count)
        memcpy(buffer, m_bytes.data(), count);
    return count;
}

UINT CRegEntry::GetBinaryLength()
{
    BeforeRead();
    return (UINT)m_bytes.size();
}

// Removes the value from the registry and resets the entry only if that worked. The entry itself
// stays in the owner's list, so references to it remain valid.
bool CRegEntry::Delete()
{
    if (!m_owner || !m_name)
        return false;
    HKEY key = m_owner->AcquireKey(true);
    if (!key)
        return false;
    LONG r = RegDeleteValueW(key, m_name);
    m_owner->ReleaseKey();
    if (r != ERROR_SUCCESS)
        return false;
    // The value is gone: the entry reads as a missing value again.
    m_type = 0;
    m_number = 0;
    m_bytes.clear();
    m_strings.clear();
    if (m_text)
        m_text[0] = 0;
    return true;
}

// ---------------------------------------------------------------- CRegistry

CRegistry::CRegistry(DWORD flags) : m_key(nullptr), m_flags(flags & ~(DWORD)Loading), m_root(nullptr), m_path(nullptr)
{
}

CRegistry::~CRegistry()
{
    Close();
    DeleteEntries();
    delete[] m_path;
}

// References obtained through operator[] are invalid after this.
void CRegistry::DeleteEntries()
{
    for (CRegEntry* e : m_entries)
        delete e;
    m_entries.clear();
}

void CRegistry::Close()
{
    if (m_key)
    {
        RegCloseKey(m_key);
        m_key = nullptr;
    }
}

bool CRegistry::Open(const wchar_t* path, HKEY root, REGSAM access)
{
    if (!path)
        return false;
    // Opening the same path again, compared without regard to case, keeps the entries and
    // references to them; another path drops them.
    if (!m_path || _wcsicmp(m_path, path) != 0)
    {
        DeleteEntries();
        delete[] m_path;
        m_path = DupText(path, wcslen(path));
    }
    // Root and path are stored before the key is opened, because AcquireKey needs them to open it
    // later.
    m_root = root;
    Close();

    // With OnDemand the caller's access is replaced: this handle only serves the first load, and a
    // later write gets its own through AcquireKey.
    if (m_flags & OnDemand)
        access = KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY;
    else if (m_flags & CreateKey)
        access |= KEY_CREATE_SUB_KEY;

    HKEY key = nullptr;
    LONG r;
    if (m_flags & CreateKey)
        r = RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    else
        r = RegOpenKeyExW(root, path, 0, access, &key);
    if (r != ERROR_SUCCESS)
        return false;
    m_key = key;
    return Refresh();
}

// Returns a key that is already open whatever its access rights, and opens one only with OnDemand.
// Each successful call is to be followed by ReleaseKey, which closes the key with OnDemand and
// otherwise leaves it open.
HKEY CRegistry::AcquireKey(bool forWrite)
{
    if (m_key)
        return m_key;
    if (!(m_flags & OnDemand) || !m_path)
        return nullptr;
    REGSAM access = forWrite ? KEY_SET_VALUE : KEY_QUERY_VALUE;
    HKEY key = nullptr;
    LONG r;
    if (m_flags & CreateKey)
        r = RegCreateKeyExW(m_root, m_path, 0, nullptr, REG_OPTION_NON_VOLATILE, access | KEY_CREATE_SUB_KEY, nullptr,
                            &key, nullptr);
    else
        r = RegOpenKeyExW(m_root, m_path, 0, access, &key);
    if (r != ERROR_SUCCESS)
        return nullptr;
    m_key = key;
    return m_key;
}

void CRegistry::ReleaseKey()
{
    if (m_flags & OnDemand)
        Close();
}

// Finds an entry without regard to case, as the registry compares names, or adds an empty one.
// Adding writes nothing to the registry until a value is assigned. Entries are allocated one by
// one, so a reference survives growth of the list.
CRegEntry& CRegistry::operator[](const wchar_t* name)
{
    if (!name)
        name = L"";
    for (size_t i = m_entries.size(); i-- > 0;)
    {
        if (_wcsicmp(m_entries[i]->GetName(), name) == 0)
            return *m_entries[i];
    }
    CRegEntry* e = new CRegEntry(this);
    e->SetName(name);
    m_entries.push_back(e);
    return *e;
}

// Adds and updates entries from the stored values but removes none. Values that are skipped do not
// make the result false.
bool CRegistry::Refresh()
{
    if (m_flags & OnDemand)
        AcquireKey(false);
    if (!m_key)
        return false;
    DWORD values = 0;
    if (RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
    {
        ReleaseKey();
        return false;
    }

    const DWORD saved = m_flags;
    // Loading stops the assignments below from writing back, and with OnDemand off a ReleaseKey
    // during the loop would leave m_key open.
    m_flags = (m_flags | Loading) & ~(DWORD)OnDemand;
    for (DWORD i = 0; i < values; ++i)
    {
        wchar_t name[kNameUnits];
        DWORD nameLen = kNameUnits;
        // Room for a terminator the stored data may lack.
        BYTE data[kDataBytes + 4];
        DWORD bytes = kDataBytes;
        DWORD type = 0;
        LONG r = RegEnumValueW(m_key, i, name, &nameLen, nullptr, &type, data, &bytes);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || bytes > kDataBytes)
            continue; // too long a name or too much data: skipped
        // Four zero bytes end the text even after an odd byte count, where one of them completes
        // the last unit.
        memset(data + bytes, 0, 4);
        name[kNameUnits - 1] = 0;
        switch (type)
        {
        case REG_SZ:
            (*this)[name] = reinterpret_cast<const wchar_t*>(data);
            break;
        case REG_BINARY:
            (*this)[name].SetBinary(data, bytes);
            break;
        case REG_DWORD:
        {
            DWORD v = 0;
            // Shorter data fills the low bytes only: 0x34, 0x12 gives 0x1234.
            memcpy(&v, data, bytes < sizeof v ? bytes : sizeof v);
            (*this)[name] = v;
            break;
        }
        case REG_MULTI_SZ:
            (*this)[name].SetMulti(reinterpret_cast<const wchar_t*>(data), bytes / 2);
            break;
        // Other types, such as REG_EXPAND_SZ, create no entry.
        default:
            break;
        }
    }
    // The flags must be back before ReleaseKey, which closes the key only if it sees OnDemand.
    m_flags = saved;
    ReleaseKey();
    return true;
}

// A key that exists but cannot be opened for querying also gives false.
bool CRegistry::KeyExists(const wchar_t* path, HKEY root)
{
    if (!path)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool CRegistry::SubKeyExists(const wchar_t* name)
{
    if (!name)
        return false;
    HKEY parent = AcquireKey(false);
    if (!parent)
        return false;
    HKEY key = nullptr;
    LONG r = RegOpenKeyExW(parent, name, 0, KEY_QUERY_VALUE, &key);
    if (r == ERROR_SUCCESS)
        RegCloseKey(key);
    ReleaseKey();
    return r == ERROR_SUCCESS;
}

// The handle is closed first, then the key goes with everything below it. Path and entries stay in
// memory, so with OnDemand and CreateKey a later assignment creates the key again.
bool CRegistry::DeleteKey()
{
    if (!m_path)
        return false;
    Close();
    return DeleteTree(m_root, m_path);
}
