// Named commands with JSON arguments: the name-to-handler table, the command
// log and dump file, the last result and the replay of a logged script.
// Every command body writes its own log line before it works, so whatever
// the user runs from the menus, the map view or the export wizard is logged.
#pragma once

#include <cstdint>
#include <cstdio>

#include "CmdResult.h"
#include "JSONValue.h"

class icSys_C;
class kivHashTable_C;
class kivStringPool_C;
class utFixedAlloc_C;

// The script side of a command: the argument object in, the address of the
// command's own result out.
typedef const CCmdResult* (*CmdHandler)(JSONValue_C* args);

struct CmdTableEntry_S
{
    const wchar_t* name;
    CmdHandler handler;
};

struct CCmdEntry
{
    const wchar_t* name; // interned: one text, one pointer
    CmdHandler handler;
    CCmdEntry* next; // next entry of the same bucket
};

// A UTF-16LE text file as the run-time library's "ccs=UTF-16LE" text mode
// has it: a byte-order mark first, every LF written as CR LF, and on reading
// every CR LF pair handed out as LF. Each write goes to the file at once, so
// the log survives a crash.
class CCmdTextFile
{
public:
    CCmdTextFile() : m_hFile(nullptr), m_nPending(-1) {}
    ~CCmdTextFile() { Close(); }
    CCmdTextFile(const CCmdTextFile&) = delete;
    CCmdTextFile& operator=(const CCmdTextFile&) = delete;

    // Creates or truncates the file and writes the byte-order mark.
    bool OpenWrite(const wchar_t* path);
    // Opens an existing file; a leading byte-order mark is skipped.
    bool OpenRead(const wchar_t* path);
    void Close();
    bool IsOpen() const { return m_hFile != nullptr; }

    bool Write(const wchar_t* text, int length = -1);
    // The next character, or -1 at the end of the file.
    int ReadChar();

private:
    int ReadUnit();

    void* m_hFile;
    int m_nPending; // a unit read ahead while looking for LF after CR
    unsigned char m_Buf[4096];
    unsigned m_nBufLen = 0;
    unsigned m_nBufPos = 0;
};

class CCmdMgr
{
public:
    enum
    {
        kScriptLineMax = 8192
    };

    static CCmdMgr* GetInstance();
    CCmdMgr();
    ~CCmdMgr();
    CCmdMgr(const CCmdMgr&) = delete;
    CCmdMgr& operator=(const CCmdMgr&) = delete;

    // Opens (truncating) the command log and the dump file; a null path
    // leaves that stream alone, one that cannot be opened leaves it closed.
    // The system object is made on the first call.
    void SetLogFiles(const wchar_t* logPath, const wchar_t* dumpPath, int a, int b);

    bool RegisterCmd(const wchar_t* name, CmdHandler handler);
    void RegisterCmds(int count, const CmdTableEntry_S* table);
    // Runs the handler of the name; false when the name is not registered.
    bool ExecuteCmd(const wchar_t* name, JSONValue_C* args);
    // The handler registered for the name, or null.
    CmdHandler FindCmd(const wchar_t* name);

    // "name(args);" and the line end to the command log when it is open.
    void LogCommand(const wchar_t* name, const JSONValue_C* args);
    void SetResult(int code, const JSONValue_C* value);
    const CCmdResult& GetResult() const { return m_Result; }
    // "text\n" to the dump file, else to the command log.
    void PrintText(const wchar_t* text);

    // Replays the script; false when it cannot be opened.
    bool PlayScript(const wchar_t* path);
    // One script line into the shared line buffer: name and arguments point
    // into it until the next call. False when the line ends the replay.
    static bool ReadScriptLine(CCmdTextFile& stream, wchar_t*& name, wchar_t*& args);

    bool IsLogOpen() const { return m_Log.IsOpen(); }

    // The program's shutdown: closes the command log and the dump file and
    // drops the system object; commands may be registered and run again.
    void Shutdown();
    icSys_C* GetSystem() const { return m_pSys; }

private:
    icSys_C* m_pSys;
    CCmdResult m_Result;
    CCmdTextFile m_Log;
    CCmdTextFile m_Dump;
    kivHashTable_C* m_pTable;
    kivStringPool_C* m_pNames;
    utFixedAlloc_C* m_pEntries;
};

// Base of the command objects: each is a process-wide singleton with a table
// it registers at most once.
class cmdObj_V
{
public:
    virtual ~cmdObj_V() {}
    virtual void RegisterCmds() = 0;
};

// Registers a command object's table unless its flag says it is done.
template <int N> void RegisterCmdTableOnce(bool& registered, const CmdTableEntry_S (&table)[N])
{
    if (registered)
        return;
    CCmdMgr::GetInstance()->RegisterCmds(N, table);
    registered = true;
}

// Start-up's registration of the command tables that exist.
void RegisterCmdTable();

// The argument text of a key: its value written without quotes, so a
// missing key gives an empty text.
utString_C CmdArgText(JSONValue_C* args, const wchar_t* key);
int CmdArgInt(JSONValue_C* args, const wchar_t* key);
