/*
 * Wraps the Windows registry and uses it to answer questions about installed modems. Most modem
 * queries take a model name: FindModem turns it into an index from 0 to 9, GetModemKey turns the
 * index into a registry path, and ReadValue opens that path, reads one string and closes it again.
 * Nothing is cached, so a query sees the registry as it is at that moment. CRegistryEx instead
 * holds one open key for its value methods, so a key must be open before they are called. Its
 * lastResult keeps a Windows result code, but a read can also return FALSE with a success code
 * there when the value has the wrong type, size or count.
 */
#include "ModemInfo.h"

#include <string.h>
#include <wchar.h>
#include <stdint.h>

namespace
{

bool SameNoCase(const wchar_t* a, const wchar_t* b)
{
    return _wcsicmp(a, b) == 0;
}

// The number written after the first three characters ("COM12" gives 12).
int PortFromName(const utString_C& name)
{
    // _wtoi stops at the first character that is not a digit. A name of three characters or fewer
    // gives 0, which the callers take as no port.
    return name.GetLength() > 3 ? _wtoi(name.GetText() + 3) : 0;
}

// Chooses between the two registry layouts in GetModemKey. A failed version query counts as NT.
bool IsNt()
{
    OSVERSIONINFOW v;
    memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&v))
        return true;
#pragma GCC diagnostic pop
    // Platform id 1 is VER_PLATFORM_WIN32_WINDOWS, the Windows 95 and 98 line.
    return v.dwPlatformId != 1;
}

// Scans once from left to right into a new string, so inserted text is not searched again and a
// replacement that contains the pattern cannot loop. An empty pattern leaves the text as it was.
// For example, "S7=<#>" with "<#>" replaced by "60" gives "S7=60".
void ReplaceAll(utString_C& text, const wchar_t* what, const wchar_t* with)
{
    utString_C out;
    const wchar_t* s = text.GetText();
    size_t n = wcslen(what);
    while (*s)
    {
        if (n && wcsncmp(s, what, n) == 0)
        {
            out.Append(with);
            s += n;
        }
        else
        {
            out.AppendChar(*s++);
        }
    }
    // Assigned only now because s walks through the buffer of text during the loop.
    text = out;
}

} // namespace

// ---- CRegistryEx ----

CRegistryEx::CRegistryEx(HKEY root) : lastResult(0), lastType(0), lastSize(0), key(root) {}

CRegistryEx::~CRegistryEx()
{
    Close();
}

bool CRegistryEx::IsRoot() const
{
    return ((ULONG_PTR)key & 0x80000000u) != 0 && (ULONG_PTR)key >= 0x80000000u && (ULONG_PTR)key <= 0x80000006u;
}

// Asks for full access, so it succeeds only for a caller who is granted that, even if the key is
// just read afterwards. On failure the key held before stays open and in use.
BOOL CRegistryEx::Open(HKEY root, const wchar_t* subKey)
{
    HKEY k = nullptr;
    LONG r = RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &k);
    if (r != ERROR_SUCCESS)
    {
        lastResult = r;
        return FALSE;
    }
    // Not through Close(): a successful open leaves the last result alone.
    if (key && !IsRoot())
        RegCloseKey(key);
    key = k;
    return TRUE;
}

BOOL CRegistryEx::OpenKey(HKEY root, const wchar_t* subKey)
{
    // Stored before the open, so after a failure keyPath names the key that was asked for, not the
    // one still held. Open, OpenSubKey and CreateKey do not update it.
    keyPath = subKey;
    return Open(root, subKey);
}

BOOL CRegistryEx::OpenSubKey(const wchar_t* subKey)
{
    HKEY k = nullptr;
    lastResult = RegOpenKeyExW(key, subKey, 0, KEY_ALL_ACCESS, &k);
    if (lastResult != ERROR_SUCCESS)
        return FALSE;
    key = k; // the parent stays open, as callers expect
    return TRUE;
}

BOOL CRegistryEx::CreateKey(HKEY root, const wchar_t* subKey)
{
    HKEY k = nullptr;
    DWORD disp = 0;
    // REG_OPTION_VOLATILE keeps a newly created key in memory only: it and its values are gone
    // after the system restarts. An existing key is opened and keeps its own kind.
    lastResult = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, &disp);
    if (lastResult != ERROR_SUCCESS)
        return FALSE;
    // The old key is given up only once the new one exists, so a failed create leaves the object
    // as it was.
    Close();
    key = k;
    return TRUE;
}

// Clears key in either case, so a second call, or the destructor after an explicit call, does
// nothing. lastResult changes only when a handle is really closed.
void CRegistryEx::Close()
{
    if (key && !IsRoot())
        lastResult = RegCloseKey(key);
    key = nullptr;
}

BOOL CRegistryEx::HasValue(const wchar_t* name)
{
    // With no data buffer the query returns just the type and the size in bytes, so a successful
    // check also fills lastType and lastSize.
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, nullptr, &lastSize);
    return lastResult == ERROR_SUCCESS;
}

BOOL CRegistryEx::DeleteValue(const wchar_t* name)
{
    lastResult = RegDeleteValueW(key, name);
    return lastResult == ERROR_SUCCESS;
}

BOOL CRegistryEx::DeleteKey(HKEY root, const wchar_t* subKey)
{
    // Works on root and subKey alone and leaves the held key untouched. Windows refuses to delete
    // a key that still has subkeys.
    lastResult = RegDeleteKeyW(root, subKey);
    return lastResult == ERROR_SUCCESS;
}

// Hands the code straight back and leaves lastResult alone; WriteDWORD is the variant that records
// it.
LONG CRegistryEx::WriteDWORDResult(const wchar_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, 4);
}

BOOL CRegistryEx::WriteDWORD(const wchar_t* name, DWORD value)
{
    lastResult = WriteDWORDResult(name, value);
    return lastResult == ERROR_SUCCESS;
}

BOOL CRegistryEx::WriteString(const wchar_t* name, const wchar_t* text)
{
    if (!text)
        text = L"";
    // The size is in bytes and includes the terminator: "COM" is stored as (3 + 1) * 2 = 8 bytes.
    // Null text was turned into an empty string above, because wcslen needs a real pointer.
    lastResult = RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
    return lastResult == ERROR_SUCCESS;
}

namespace
{

// Shared by WriteArchived and ReadArchived, so that whatever is accepted for writing fits the read
// buffer. The archive's element count is part of it: 1023 DWORDs take 2 + 4092 = 4094 bytes and
// fit, while 1024 take 4098 and are refused.
const DWORD kMaxObjectBytes = 4096;

// A collection takes over what was read: arrays copy, the list is refilled.
template <class T> void TakeOver(T& object, const T& loaded)
{
    object.Copy(loaded);
}
// CStringList has no Copy, so this overload is chosen over the template for lists. The old entries
// must go first, since AddTail only appends.
void TakeOver(CStringList& list, CStringList& loaded)
{
    list.RemoveAll();
    list.AddTail(&loaded);
}

} // namespace

// Serializes into a memory file, copies the bytes out and stores them as one REG_BINARY value. The
// registry is not touched if serializing throws or the result is too large; lastResult then
// carries a code set here rather than one from Windows.
template <class T> BOOL CRegistryEx::WriteArchived(const wchar_t* name, const T& object)
{
    std::vector<BYTE> data;
    try
    {
        CMemFile file(16);
        {
            CArchive ar(&file, CArchive::store);
            // Serialize is not a const method, but with a storing archive it only reads the
            // collection.
            const_cast<T&>(object).Serialize(ar);
            // Closing flushes the archive's own buffer into the file. Before that, GetLength could
            // miss the last bytes.
            ar.Close();
        }
        data.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        if (!data.empty())
            file.Read(data.data(), UINT(data.size()));
    }
    catch (CException* e)
    {
        e->Delete();
        lastResult = ERROR_OUTOFMEMORY;
        return FALSE;
    }
    if (data.size() > kMaxObjectBytes)
    {
        lastResult = ERROR_INVALID_DATA;
        return FALSE;
    }
    lastResult = RegSetValueExW(key, name, 0, REG_BINARY, data.data(), DWORD(data.size()));
    return lastResult == ERROR_SUCCESS;
}

// Loads into a local collection and hands it over only after Serialize has finished, so damaged or
// truncated data leaves the caller's object unchanged. A value above 4096 bytes already fails in
// the query, since it does not fit the buffer.
template <class T> BOOL CRegistryEx::ReadArchived(const wchar_t* name, T& object)
{
    BYTE data[kMaxObjectBytes];
    DWORD size = sizeof data;
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, data, &size);
    if (lastResult != ERROR_SUCCESS)
        return FALSE;
    lastSize = size;
    if (lastType != REG_BINARY)
        return FALSE;
    T loaded;
    try
    {
        // Every element takes at least one byte: a larger count is damage, and
        // must not size the array.
        {
            // The memory file works directly on the stack buffer and does not own it. A count of
            // 500 in an 8-byte value, for instance, throws here and ends in the catch below.
            CMemFile file(data, UINT(size));
            CArchive ar(&file, CArchive::load);
            if (ar.ReadCount() > size)
                AfxThrowArchiveException(CArchiveException::badIndex);
        }
        // A fresh file and archive are needed because the check above has already consumed the
        // count, which Serialize must read again from the start.
        CMemFile file(data, UINT(size));
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    catch (CException* e)
    {
        e->Delete();
        lastResult = ERROR_INVALID_DATA;
        return FALSE;
    }
    TakeOver(object, loaded);
    return TRUE;
}

BOOL CRegistryEx::WriteObject(const wchar_t* name, const CStringList& list)
{
    return WriteArchived(name, list);
}
BOOL CRegistryEx::ReadObject(const wchar_t* name, CStringList& list)
{
    return ReadArchived(name, list);
}

BOOL CRegistryEx::WriteObject(const wchar_t* name, const CStringArray& a)
{
    return WriteArchived(name, a);
}
BOOL CRegistryEx::WriteObject(const wchar_t* name, const CByteArray& a)
{
    return WriteArchived(name, a);
}
BOOL CRegistryEx::WriteObject(const wchar_t* name, const CWordArray& a)
{
    return WriteArchived(name, a);
}
BOOL CRegistryEx::WriteObject(const wchar_t* name, const CDWordArray& a)
{
    return WriteArchived(name, a);
}
BOOL CRegistryEx::ReadObject(const wchar_t* name, CStringArray& a)
{
    return ReadArchived(name, a);
}
BOOL CRegistryEx::ReadObject(const wchar_t* name, CByteArray& a)
{
    return ReadArchived(name, a);
}
BOOL CRegistryEx::ReadObject(const wchar_t* name, CWordArray& a)
{
    return ReadArchived(name, a);
}
BOOL CRegistryEx::ReadObject(const wchar_t* name, CDWordArray& a)
{
    return ReadArchived(name, a);
}

// Own layout: 16-bit count (5), then five 32-bit numbers; 22 bytes.
BOOL CRegistryEx::WriteNumbers(const wchar_t* name, const int32_t (&n)[5])
{
    // The numbers start at offset 2, which is not aligned for 32-bit access, hence memcpy into a
    // byte array rather than a struct that the compiler might pad.
    BYTE data[22];
    uint16_t count = 5;
    memcpy(data, &count, 2);
    memcpy(data + 2, n, 20);
    lastResult = RegSetValueExW(key, name, 0, REG_BINARY, data, sizeof data);
    return lastResult == ERROR_SUCCESS;
}

BOOL CRegistryEx::ReadNumbers(const wchar_t* name, int32_t (&n)[5])
{
    // The buffer is larger than the layout, so values of 22 to 30 bytes are accepted and anything
    // after byte 22 is ignored. Longer ones fail in the query.
    BYTE data[30];
    DWORD size = sizeof data;
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, data, &size);
    if (lastResult != ERROR_SUCCESS || lastType != REG_BINARY || size < 22)
        return FALSE;
    uint16_t count = 0;
    memcpy(&count, data, 2);
    if (count != 5)
        return FALSE;
    memcpy(n, data + 2, 20);
    return TRUE;
}

BOOL CRegistryEx::WriteRect(const wchar_t* name, const RECT& rect)
{
    // The order is top, bottom, left, right, not that of RECT itself, and ReadRect has to use the
    // same one. The fifth number is only filler.
    const int32_t n[5] = {rect.top, rect.bottom, rect.left, rect.right, 0};
    return WriteNumbers(name, n);
}

BOOL CRegistryEx::WritePoint(const wchar_t* name, const POINT& point)
{
    // Points use the same five-number layout as rectangles, so the stored value does not tell
    // which it is. ReadPoint on a stored rectangle succeeds and returns top as x and bottom as y.
    const int32_t n[5] = {point.x, point.y, 0, 0, 0};
    return WriteNumbers(name, n);
}

BOOL CRegistryEx::ReadRect(const wchar_t* name, RECT& rect)
{
    int32_t n[5];
    if (!ReadNumbers(name, n))
        return FALSE;
    rect.top = n[0];
    rect.bottom = n[1];
    rect.left = n[2];
    rect.right = n[3];
    return TRUE;
}

BOOL CRegistryEx::ReadPoint(const wchar_t* name, POINT& point)
{
    int32_t n[5];
    if (!ReadNumbers(name, n))
        return FALSE;
    point.x = n[0];
    point.y = n[1];
    return TRUE;
}

// Checks the size but not the type, so any 4-byte value is accepted. lastSize is not updated here.
BOOL CRegistryEx::ReadDWORD(const wchar_t* name, DWORD& out)
{
    DWORD v = 0, size = 4;
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, (BYTE*)&v, &size);
    if (lastResult != ERROR_SUCCESS || size != 4)
        return FALSE;
    out = v;
    return TRUE;
}

BOOL CRegistryEx::ReadDWORD(const wchar_t* name, int& out)
{
    DWORD v = 0;
    if (!ReadDWORD(name, v))
        return FALSE;
    out = (int)v;
    return TRUE;
}

// Copies the smaller of the stored and the requested size; the rest of out keeps its content, and
// lastSize tells how much was stored. For example, a 28-byte value read with size 255 fills 28
// bytes and sets lastSize to 28. A stored value above 256 bytes fails whatever size is asked for.
BOOL CRegistryEx::ReadBinary(const wchar_t* name, void* out, DWORD size)
{
    BYTE data[256];
    if (size > 256)
        size = 256;
    DWORD got = sizeof data;
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, data, &got);
    if (lastResult != ERROR_SUCCESS)
        return FALSE;
    lastSize = got;
    memcpy(out, data, got < size ? got : size);
    return TRUE;
}

BOOL CRegistryEx::ReadString(const wchar_t* name, utString_C& out)
{
    wchar_t text[101] = {0};
    // 200 bytes are 100 characters, which leaves text[100] for a terminator, because registry
    // strings may be stored without one. Longer values fail and out is left alone.
    DWORD size = 200;
    lastResult = RegQueryValueExW(key, name, nullptr, &lastType, (BYTE*)text, &size);
    if (lastResult != ERROR_SUCCESS || (lastType != REG_SZ && lastType != REG_EXPAND_SZ))
        return FALSE;
    text[100] = 0;
    out = text;
    return TRUE;
}

// Lists the subkeys or the value names of subKey, which is taken relative to the key reg holds. A
// failure partway through leaves the names gathered so far in the list, so use it only after TRUE.
static BOOL EnumNames(CRegistryEx& reg, const wchar_t* subKey, std::vector<utString_C>& names, bool values)
{
    HKEY k = nullptr;
    reg.lastResult = RegOpenKeyExW(reg.key, subKey, 0, KEY_READ, &k);
    if (reg.lastResult != ERROR_SUCCESS)
        return FALSE;
    names.clear();
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[201];
        // Set again on each pass, because the call replaces it with the length of the name it
        // returned. Names over 200 characters do not fit and end the listing with an error.
        DWORD len = 201;
        LONG r = values ? RegEnumValueW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr)
                        : RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS)
        {
            reg.lastResult = r;
            RegCloseKey(k);
            return FALSE;
        }
        names.push_back(utString_C(name));
    }
    RegCloseKey(k);
    reg.lastResult = 0;
    return TRUE;
}

BOOL CRegistryEx::EnumSubKeys(const wchar_t* subKey, std::vector<utString_C>& names)
{
    return EnumNames(*this, subKey, names, false);
}

BOOL CRegistryEx::EnumValues(const wchar_t* subKey, std::vector<utString_C>& names)
{
    return EnumNames(*this, subKey, names, true);
}

// The value is read below HKEY_LOCAL_MACHINE, while the subkeys are listed below this object's own
// key. The two agree only when the object holds HKEY_LOCAL_MACHINE, as it does in GetModemPort.
// The result is a path relative to that root.
utString_C CRegistryEx::FindKeyWithValue(const wchar_t* start, const wchar_t* valueName, const wchar_t* wanted)
{
    {
        // The inner block closes this key before the search goes deeper, so the recursion does not
        // keep a handle open for every level.
        CRegistryEx probe(HKEY_LOCAL_MACHINE);
        utString_C value;
        if (probe.Open(HKEY_LOCAL_MACHINE, start) && probe.ReadString(valueName, value) &&
            SameNoCase(value.GetText(), wanted))
            return utString_C(start);
    }
    std::vector<utString_C> subs;
    if (!EnumSubKeys(start, subs))
        return utString_C();
    for (const utString_C& sub : subs)
    {
        utString_C path(start);
        path.Append(L"\\");
        path.Append(sub);
        std::vector<utString_C> probe;
        // The list itself is not used. The call tests whether the key can be listed, and one that
        // cannot is skipped with everything below it.
        if (!EnumSubKeys(path.GetText(), probe))
            continue;
        utString_C found = FindKeyWithValue(path.GetText(), valueName, wanted);
        if (found.GetLength())
            return found;
    }
    return utString_C();
}

// ---- CModemInfo ----

utString_C CModemInfo::FormatModemIndex(int index)
{
    utString_C s;
    s.Format(L"%04d", index);
    return s;
}

utString_C CModemInfo::GetModemClassGuid()
{
    return utString_C(L"{4D36E96D-E325-11CE-BFC1-08002BE10318}");
}

// Index 3 ends in "\0003" on both layouts. On NT the modem class GUID comes before the number;
// otherwise the class is named "Modem" under Services.
utString_C CModemInfo::GetModemKey(int index)
{
    utString_C key(IsNt() ? L"SYSTEM\\CurrentControlSet\\Control\\Class\\"
                          : L"SYSTEM\\CurrentControlSet\\Services\\Class\\Modem\\");
    if (IsNt())
    {
        key.Append(GetModemClassGuid());
        key.Append(L"\\");
    }
    key.Append(FormatModemIndex(index));
    return key;
}

// Returns def, or empty text for a null def, when the key or value is missing, the value is not a
// string, or it is longer than 1024 characters. A value that exists but is empty comes back empty,
// not as def. It opens its own handle for reading only, so it needs no write rights.
utString_C CModemInfo::ReadValue(const wchar_t* key, const wchar_t* name, const wchar_t* def, HKEY root)
{
    HKEY k = nullptr;
    utString_C out(def ? def : L"");
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return out;
    wchar_t text[1025] = {0};
    DWORD size = 2048, type = 0;
    if (RegQueryValueExW(k, name, nullptr, &type, (BYTE*)text, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
    {
        text[1024] = 0;
        out = text;
    }
    RegCloseKey(k);
    return out;
}

utString_C CModemInfo::GetModemName(int index)
{
    return ReadValue(GetModemKey(index).GetText(), L"Model", L"");
}

// The one test for what is listed as a modem, shared by the count, both fill methods and the
// searches so that they agree. An empty name means there is no model text under that index.
bool CModemInfo::Counts(const utString_C& name) const
{
    return name.GetLength() > 0 && !wcsstr(name.GetText(), L"IP Virtual Modem");
}

int CModemInfo::GetModemCount()
{
    int n = 0;
    // Only indexes 0 to 9 are looked at, here and in the other loops. All ten are tried because
    // the numbering can have gaps.
    for (int i = 0; i < 10; ++i)
        if (Counts(GetModemName(i)))
            ++n;
    return n;
}

// A row number is not a modem index: if 0000 is missing, modem 0001 is added first. Go back from
// an entry to its modem by its text, through FindModem.
void CModemInfo::FillComboBox(HWND combo)
{
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 10; ++i)
    {
        utString_C name = GetModemName(i);
        if (Counts(name))
            SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name.GetText());
    }
}

void CModemInfo::FillListBox(HWND list)
{
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 10; ++i)
    {
        utString_C name = GetModemName(i);
        if (Counts(name))
            SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)name.GetText());
    }
}

utString_C CModemInfo::GetFirstModemName()
{
    for (int i = 0; i < 10; ++i)
    {
        utString_C name = GetModemName(i);
        if (Counts(name))
            return name;
    }
    return utString_C();
}

// Returns the first index whose model matches without regard to case and which has a port, or -1.
// A modem without a port therefore counts as not installed, and of two with the same model the
// lower index that has a port wins.
int CModemInfo::FindModem(const wchar_t* name)
{
    if (!name || !*name)
        return -1;
    for (int i = 0; i < 10; ++i)
    {
        utString_C model = GetModemName(i);
        // The port test comes last because it may search the whole Enum tree; it runs only for a
        // matching name.
        if (Counts(model) && SameNoCase(model.GetText(), name) && GetModemPort(i) > 0)
            return i;
    }
    return -1;
}

// Takes the port from AttachedTo in the modem's own key. Only when that is empty does it look for
// the device under Enum whose Driver is, for index 3, "Modem\0003", and read PORTNAME there.
// Returns 0 when neither gives a number.
int CModemInfo::GetModemPort(int index)
{
    utString_C attached = ReadValue(GetModemKey(index).GetText(), L"AttachedTo", L"");
    if (attached.GetLength())
        return PortFromName(attached);
    CRegistryEx reg(HKEY_LOCAL_MACHINE);
    utString_C driver(L"Modem\\");
    driver.Append(FormatModemIndex(index));
    utString_C found = reg.FindKeyWithValue(L"Enum", L"Driver", driver.GetText());
    if (!found.GetLength())
        return 0;
    return PortFromName(ReadValue(found.GetText(), L"PORTNAME", L""));
}

int CModemInfo::GetModemPortByName(const wchar_t* name)
{
    int i = FindModem(name);
    return i < 0 ? 0 : GetModemPort(i);
}

int CModemInfo::GetModemBaudRate(const wchar_t* name)
{
    int i = FindModem(name);
    if (i < 0)
        return 0;
    CRegistryEx reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(HKEY_LOCAL_MACHINE, GetModemKey(i).GetText()))
        return 0;
    BYTE dcb[255] = {0};
    // The rate occupies bytes 4 to 7, so a stored value shorter than 8 bytes does not contain it.
    if (!reg.ReadBinary(L"DCB", dcb, 255) || reg.lastSize < 8)
        return 0;
    uint32_t baud;
    // In a Windows DCB the 4-byte length comes first and BaudRate follows. The bytes 00 C2 01 00
    // at this offset read as 0x1C200, which is 115200.
    memcpy(&baud, dcb + 4, 4);
    // A stored rate outside this list is reported as 0, the same result as for an unknown modem.
    static const uint32_t kRates[] = {230400, 115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200, 300, 110};
    for (uint32_t r : kRates)
        if (r == baud)
            return int(baud);
    return 0;
}

utString_C CModemInfo::GetResetString(const wchar_t* name)
{
    int i = FindModem(name);
    if (i < 0)
        return utString_C();
    utString_C reset = ReadValue(GetModemKey(i).GetText(), L"Reset", L"");
    // A modem whose reset entry is the word NONE, in any case, is treated like one with no reset
    // string.
    if (SameNoCase(reset.GetText(), L"NONE"))
        return utString_C();
    return reset;
}

// Empty when FindModem does not find the name; callers must test for that before they read below
// the key.
utString_C CModemInfo::SettingsKey(const wchar_t* name)
{
    int i = FindModem(name);
    if (i < 0)
        return utString_C();
    utString_C key = GetModemKey(i);
    key.Append(L"\\Settings");
    return key;
}

bool CModemInfo::HasSpeakerMode(const wchar_t* name)
{
    utString_C key = SettingsKey(name);
    if (!key.GetLength())
        return false;
    // Both the dial and the off command must be present, since BuildInitString may need either
    // one.
    return ReadValue(key.GetText(), L"SpeakerMode_Dial", L"").GetLength() > 0 &&
           ReadValue(key.GetText(), L"SpeakerMode_OFF", L"").GetLength() > 0;
}

int CModemInfo::CountSpeakerVolumes(const wchar_t* name)
{
    utString_C key = SettingsKey(name);
    if (!key.GetLength())
        return 0;
    int n = 0;
    for (const wchar_t* v : {L"SpeakerVolume_Low", L"SpeakerVolume_Med", L"SpeakerVolume_High"})
        if (ReadValue(key.GetText(), v, L"").GetLength())
            ++n;
    return n;
}

// Joins the modem's own command fragments from its Settings key behind "AT". Missing entries add
// nothing, so an unknown modem gives just "AT<cr>". A speaker of -1 leaves the speaker commands
// out, 0 switches it off, and 1 to 3 choose low, medium or high volume.
utString_C CModemInfo::BuildInitString(const wchar_t* name, int speaker)
{
    utString_C key = SettingsKey(name);
    // Points into key, so key must stay unchanged for as long as the lambda below is used.
    const wchar_t* k = key.GetText();
    auto value = [&](const wchar_t* v) { return key.GetLength() ? ReadValue(k, v, L"") : utString_C(); };
    utString_C out(L"AT");
    utString_C t = value(L"CallSetupFailTimer");
    // The driver entry holds "<#>" where the number belongs: 60 goes in here and 0 in the
    // inactivity entry below.
    ReplaceAll(t, L"<#>", L"60");
    out.Append(t);
    t = value(L"InactivityTimeout");
    ReplaceAll(t, L"<#>", L"0");
    out.Append(t);
    if (speaker != -1 && HasSpeakerMode(name))
    {
        int n = CountSpeakerVolumes(name);
        static const wchar_t* const kVolumes[] = {L"SpeakerVolume_Low", L"SpeakerVolume_Med", L"SpeakerVolume_High"};
        if (speaker == 0)
        {
            out.Append(value(L"SpeakerMode_OFF"));
        }
        else if (speaker >= 1 && speaker <= 3)
        {
            // n says only that some volume entry exists. If the chosen one is missing it adds
            // nothing, but the dial command still follows.
            if (n > 0)
            {
                out.Append(value(kVolumes[speaker - 1]));
                out.Append(value(L"SpeakerMode_Dial"));
            }
            else if (speaker == 1)
            {
                // With no volume entries there are no levels to choose from, so only setting 1
                // turns the speaker on; 2 and 3 add nothing.
                out.Append(value(L"SpeakerMode_Dial"));
            }
        }
    }
    for (const wchar_t* v :
         {L"ErrorControl_On", L"Compression_On", L"FlowControl_Hard", L"Modulation_CCITT", L"Blind_Off"})
        out.Append(value(v));
    // Appended as the four characters "<cr>", not as a carriage return, and returned to the caller
    // in that form.
    out.Append(L"<cr>");
    return out;
}

utString_C CModemInfo::GetKeyFirstSubKey(HKEY root, const wchar_t* key)
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return utString_C();
    // Room for the longest key name Windows allows, 255 characters, and its terminator. The result
    // is empty when the key cannot be opened or has no subkeys.
    wchar_t name[256];
    DWORD len = 256;
    utString_C out;
    if (RegEnumKeyExW(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        out = name;
    RegCloseKey(k);
    return out;
}
