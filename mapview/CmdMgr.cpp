/*
 * Keeps a table from command names to handlers, writes commands as text lines to a log and runs
 * such a log again. Names are interned before they reach the table, so a lookup compares pointers
 * instead of text. LogCommand and ReadScriptLine form a pair: the second looks for exactly the
 * line end that the first produces, so a change to either must be matched in the other. PlayScript
 * parses the arguments of a line as JSON and passes them to the handler through ExecuteCmd.
 */
#include "CmdMgr.h"

#include <windows.h>

#include <cstddef>
#include <new>
#include <string>

#include "JSONReader.h"
#include "icSys/sys.h"
#include "kivHashTable.h"
#include "kivStringPool.h"
#include "utList.h"

// ---- text files

bool CCmdTextFile::OpenWrite(const wchar_t* path)
{
    Close();
    HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_hFile = h;
    static const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    if (!WriteFile(h, bom, 2, &written, nullptr) || written != 2)
    {
        Close();
        return false;
    }
    return true;
}

bool CCmdTextFile::OpenRead(const wchar_t* path)
{
    Close();
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_hFile = h;
    m_nBufLen = m_nBufPos = 0;
    m_nPending = -1;
    // An empty file gives -1 here, which also means nothing is pending, so the next read reports
    // the end. A first unit other than the mark is kept as text: a file starting with "A" hands
    // out 0x41 first.
    int first = ReadUnit();
    if (first != 0xFEFF)
        m_nPending = first;
    return true;
}

void CCmdTextFile::Close()
{
    if (m_hFile)
        CloseHandle((HANDLE)m_hFile);
    m_hFile = nullptr;
    m_nPending = -1;
    m_nBufLen = m_nBufPos = 0;
}

bool CCmdTextFile::Write(const wchar_t* text, int length)
{
    if (!m_hFile || !text)
        return false;
    if (length < 0)
        length = (int)wcslen(text);
    std::wstring out;
    out.reserve(size_t(length) + 8);
    // The CR goes in without a look at what precedes the LF, so "\r\n" in the text becomes CR CR
    // LF in the file.
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == L'\n')
            out += L'\r';
        out += text[i];
    }
    const DWORD bytes = DWORD(out.size() * sizeof(wchar_t));
    DWORD written = 0;
    return WriteFile((HANDLE)m_hFile, out.data(), bytes, &written, nullptr) && written == bytes;
}

int CCmdTextFile::ReadUnit()
{
    if (!m_hFile)
        return -1;
    if (m_nBufLen - m_nBufPos < 2)
    {
        // Keep an odd byte left over from the previous read.
        unsigned keep = m_nBufLen - m_nBufPos;
        if (keep)
            m_Buf[0] = m_Buf[m_nBufPos];
        DWORD got = 0;
        if (!ReadFile((HANDLE)m_hFile, m_Buf + keep, DWORD(sizeof(m_Buf) - keep), &got, nullptr))
            got = 0;
        m_nBufLen = keep + got;
        m_nBufPos = 0;
        if (m_nBufLen < 2)
            return -1;
    }
    int unit = m_Buf[m_nBufPos] | (m_Buf[m_nBufPos + 1] << 8);
    m_nBufPos += 2;
    return unit;
}

int CCmdTextFile::ReadChar()
{
    int c;
    if (m_nPending >= 0)
    {
        c = m_nPending;
        m_nPending = -1;
    }
    else
    {
        c = ReadUnit();
    }
    if (c == L'\r')
    {
        // Text mode: a CR LF pair of the file arrives as one LF.
        int next = ReadUnit();
        if (next == L'\n')
            return L'\n';
        // The unit after a lone CR may itself be a CR, so it is kept for the next call to examine.
        // CR CR LF therefore arrives as CR, then LF.
        m_nPending = next;
    }
    return c;
}

// ---- the command table

namespace
{

// The key is the address of the interned text, cut to 32 bits. Two names may share those bits on a
// 64-bit build, which is why CmdEntryMatches compares the full pointers.
uint32_t CmdEntryKey(void* entry)
{
    return (uint32_t)(uintptr_t) static_cast<CCmdEntry*>(entry)->name;
}
uint32_t CmdKeyHash(const void* key)
{
    return (uint32_t)(uintptr_t)key;
}
bool CmdEntryMatches(void* entry, const void* key)
{
    return static_cast<CCmdEntry*>(entry)->name == key;
}
void* CmdEntryNext(void* entry)
{
    return static_cast<CCmdEntry*>(entry)->next;
}
// Stores a pointer into the third pointer-sized field of an entry (the
// bucket link of a command entry) and returns the entry.
void* SetEntryData(void* entry, void* data)
{
    static_assert(offsetof(CCmdEntry, next) == 2 * sizeof(void*), "the link is the third field");
    static_cast<void**>(entry)[2] = data;
    return entry;
}
void* CmdEntrySetNext(void* entry, void* next)
{
    return SetEntryData(entry, next);
}

} // namespace

CCmdMgr* CCmdMgr::GetInstance()
{
    static CCmdMgr s_instance;
    return &s_instance;
}

CCmdMgr::CCmdMgr() : m_pSys(nullptr)
{
    m_pTable = new kivHashTable_C(CmdEntryKey, CmdKeyHash, CmdEntryMatches, CmdEntryNext, CmdEntrySetNext, 512, 1);
    m_pNames = new kivStringPool_C(4096);
    m_pEntries = new utFixedAlloc_C(sizeof(CCmdEntry), 64);
}

CCmdMgr::~CCmdMgr()
{
    m_Log.Close();
    m_Dump.Close();
    delete m_pSys;
    delete m_pTable;
    delete m_pNames;
    delete m_pEntries;
}

void CCmdMgr::Shutdown()
{
    m_Log.Close();
    m_Dump.Close();
    delete m_pSys;
    // Null keeps the destructor from deleting the object twice and lets a later SetLogFiles make a
    // new one.
    m_pSys = nullptr;
}

void CCmdMgr::SetLogFiles(const wchar_t* logPath, const wchar_t* dumpPath, int, int)
{
    if (logPath)
    {
        m_Log.Close();
        if (*logPath)
            m_Log.OpenWrite(logPath);
    }
    if (dumpPath)
    {
        m_Dump.Close();
        if (*dumpPath)
            m_Dump.OpenWrite(dumpPath);
    }
    // The system object allows one instance per process.
    if (!m_pSys)
        m_pSys = new icSys_C;
}

bool CCmdMgr::RegisterCmd(const wchar_t* name, CmdHandler handler)
{
    if (!name)
        return false;
    const wchar_t* key = m_pNames->Intern(name);
    // The first registration of a name stays. A second is refused, and RegisterCmds carries on
    // with its next row.
    if (m_pTable->Find(key))
        return false;
    CCmdEntry* entry = static_cast<CCmdEntry*>(m_pEntries->Alloc());
    if (!entry)
        return false;
    entry->name = key;
    entry->handler = handler;
    entry->next = nullptr;
    return m_pTable->Add(entry);
}

void CCmdMgr::RegisterCmds(int count, const CmdTableEntry_S* table)
{
    for (int i = 0; i < count; ++i)
        RegisterCmd(table[i].name, table[i].handler);
}

CmdHandler CCmdMgr::FindCmd(const wchar_t* name)
{
    if (!name)
        return nullptr;
    // Entries are matched by address, so the caller's own pointer would miss; Intern turns it into
    // the one used at registration.
    CCmdEntry* entry = static_cast<CCmdEntry*>(m_pTable->Find(m_pNames->Intern(name)));
    return entry ? entry->handler : nullptr;
}

bool CCmdMgr::ExecuteCmd(const wchar_t* name, JSONValue_C* args)
{
    CmdHandler handler = FindCmd(name);
    if (!handler)
        return false;
    // The result address that the handler returns is dropped, so true means that it ran, not that
    // the command succeeded.
    handler(args);
    return true;
}

void CCmdMgr::LogCommand(const wchar_t* name, const JSONValue_C* args)
{
    if (!m_Log.IsOpen())
        return;
    std::wstring line(name ? name : L"");
    line += L'(';
    if (args)
        args->WriteTo(line, L"", true);
    // Write puts another CR before the LF, so the line ends in CR CR LF in the file.
    // ReadScriptLine gets this as CR, then LF, and needs both; with a plain "\n" here it would run
    // the lines together.
    line += L");\r\n";
    m_Log.Write(line.c_str(), int(line.size()));
}

void CCmdMgr::SetResult(int code, const JSONValue_C* value)
{
    m_Result.m_nCode = code;
    if (value && value->GetType() != JSONNone)
        m_Result.m_Value.CopyFrom(value);
    else
        m_Result.m_Value.Clear();
}

void CCmdMgr::PrintText(const wchar_t* text)
{
    std::wstring line(text ? text : L"");
    line += L'\n';
    if (m_Dump.IsOpen())
        m_Dump.Write(line.c_str(), int(line.size()));
    else if (m_Log.IsOpen())
        m_Log.Write(line.c_str(), int(line.size()));
}

bool CCmdMgr::ReadScriptLine(CCmdTextFile& stream, wchar_t*& name, wchar_t*& args)
{
    static wchar_t s_line[kScriptLineMax];
    name = args = nullptr;
    int count = 0;     // characters stored or counted
    int argStart = -1; // position after the first "("
    bool afterCR = false;
    for (;;)
    {
        int c = stream.ReadChar();
        if (c < 0)
            break;
        if (c == L'\n')
        {
            // Only an LF straight after a CR ends the line. An LF on its own is dropped and not
            // counted.
            if (afterCR)
                break;
            continue;
        }
        if (c == L'\r')
        {
            afterCR = true;
            continue;
        }
        afterCR = false;
        // Characters past the buffer are counted but not stored, so an overlong line is read to
        // its end and then refused below.
        if (count < kScriptLineMax)
        {
            // The first "(" becomes a terminator that splits the buffer in two. For "Open({});"
            // the name ends at index 4, argStart is 5 and count is 9, so the arguments read
            // "{});", with the closing characters still on them.
            if (c == L'(' && argStart < 0)
            {
                s_line[count] = 0;
                argStart = count + 1;
            }
            else
            {
                s_line[count] = (wchar_t)c;
            }
        }
        ++count;
    }
    // A line without "(", with nothing after it, or of 8192 characters or more ends the replay,
    // not just that line. A last line that lacks its line end is still accepted.
    if (argStart < 0 || argStart >= count || count >= kScriptLineMax)
        return false;
    s_line[count] = 0;
    name = s_line;
    args = s_line + argStart;
    return true;
}

bool CCmdMgr::PlayScript(const wchar_t* path)
{
    CCmdTextFile file;
    if (!path || !file.OpenRead(path))
        return false;
    wchar_t* name = nullptr;
    wchar_t* args = nullptr;
    while (ReadScriptLine(file, name, args))
    {
        JSONReader_C reader;
        JSONValue_C* value = reader.Parse(args, (int)wcslen(args));
        // The handlers read members of an object; anything else runs with
        // an empty object, so missing members read as empty.
        if (value && value->GetType() != JSONObject)
        {
            value->Clear();
            value->SetObject();
        }
        // The return value is ignored, so an unknown name is passed over and the replay goes on.
        // The value is deleted right after the call, so a handler must not keep a pointer to it.
        ExecuteCmd(name, value);
        delete value;
    }
    return true;
}

// ---- argument helpers

utString_C CmdArgText(JSONValue_C* args, const wchar_t* key)
{
    utString_C text;
    JSONValue_C* member = args ? args->GetMember(key) : nullptr;
    if (member)
    {
        std::wstring out;
        member->WriteTo(out, L"", false);
        text.Assign(out.c_str(), int(out.size()));
    }
    return text;
}

int CmdArgInt(JSONValue_C* args, const wchar_t* key)
{
    JSONValue_C* member = args ? args->GetMember(key) : nullptr;
    // A missing key gives 0 and cannot be told from a stored 0.
    return member ? (int)member->GetInt(0) : 0;
}
