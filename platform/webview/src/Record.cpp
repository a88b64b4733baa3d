// The test record of the browser stand-ins, its log file, and the probe
// that chooses the WebBrowser control's back end.
#include <zvwebview.h>

#include <mutex>

namespace zvweb
{

const CLSID CLSID_WebBrowserControl = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID DIID_WebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

namespace
{

struct RecordState
{
    std::mutex lock;
    bool bOn = false;
    bool bLogChecked = false;
    std::wstring logPath;
    std::vector<RecordEntry> entries;
};

RecordState& State()
{
    // Kept for the whole process: engine threads may record while it exits.
    static RecordState* s = new RecordState;
    return *s;
}

std::wstring EnvVar(const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD n = ::GetEnvironmentVariableW(name, buf, 1024);
    // On success the returned length leaves out the terminator, so 1 to 1023 characters are
    // accepted. An unset variable gives 0 and a longer value gives the size needed (1024 or more);
    // both read as an empty string.
    return (n > 0 && n < 1024) ? std::wstring(buf, n) : std::wstring();
}

// Tabs separate the fields of a log line and a newline ends it, so neither may appear raw inside a
// field. The backslash is doubled to keep the escapes reversible: the text C:\temp is written as
// C:\\temp and cannot be taken for a tab.
void EscapeInto(std::wstring& out, const std::wstring& text)
{
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'\t':
            out += L"\\t";
            break;
        case L'\n':
            out += L"\\n";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\\':
            out += L"\\\\";
            break;
        default:
            out += c;
        }
    }
}

// The file is opened and closed for one line, with append access and shared writing, so several
// processes can add to the same log. If it cannot be opened, the line is dropped silently.
void AppendToLog(const std::wstring& path, const std::wstring& line)
{
    std::wstring text = line + L"\n";
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &bytes[0], n, NULL, NULL);
    HANDLE h = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    ::CloseHandle(h);
}

} // namespace

// Switches the in-memory list only; the log file depends on the environment variable. Entries
// already collected stay until ClearRecord.
void EnableRecord(bool bOn)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().bOn = bOn;
}

bool IsRecording()
{
    RecordState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // The variable is read on the first call and kept, so a later change to the environment has no
    // effect.
    if (!s.bLogChecked)
    {
        s.bLogChecked = true;
        s.logPath = EnvVar(L"ZV_WEB_RECORD");
    }
    return s.bOn || !s.logPath.empty();
}

void ClearRecord()
{
    std::lock_guard<std::mutex> g(State().lock);
    State().entries.clear();
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<RecordEntry> GetRecord()
{
    std::lock_guard<std::mutex> g(State().lock);
    return State().entries;
}

void Record(const RecordEntry& entry)
{
    // This call must come before the lock below: IsRecording takes the same mutex, which is not
    // recursive. It also fills logPath on first use.
    if (!IsRecording())
        return;
    RecordState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.bOn)
        s.entries.push_back(entry);
    // Written while the lock is held, so lines from different threads reach the file in the order
    // of the entries.
    if (!s.logPath.empty())
        AppendToLog(s.logPath, RecordLine(entry));
}

std::wstring RecordLine(const RecordEntry& e)
{
    // Indexed by e.kind, so the order must match the values of the enumeration.
    static const wchar_t* kinds[] = {L"load", L"loaderror", L"navigate", L"call", L"script"};
    std::wstring out = kinds[e.kind];
    out += L"\t";
    switch (e.kind)
    {
    case recLoad:
        EscapeInto(out, e.address);
        out += L"\t" + std::to_wstring(e.nSize) + L"\t" + e.digest;
        break;
    case recLoadError:
        EscapeInto(out, e.address);
        out += L"\t" + std::to_wstring(e.nError);
        break;
    case recNavigation:
        EscapeInto(out, e.address);
        out += e.bCancelled ? L"\tcancelled" : L"\tproceeds";
        break;
    case recCall:
        EscapeInto(out, e.name);
        for (const std::wstring& a : e.args)
        {
            out += L"\t";
            EscapeInto(out, a);
        }
        break;
    case recScript:
        EscapeInto(out, e.name);
        break;
    }
    return out;
}

// Windows gives the same number for the same string throughout the session, so a sender in another
// process and the view agree on it.
UINT InjectMessage()
{
    static UINT msg = ::RegisterWindowMessageW(L"ZvWeb.InjectNavigation");
    return msg;
}

// ---------------------------------------------------------------------------
// Probe

ProbeInputs ReadProbeInputs()
{
    ProbeInputs in;
    HMODULE hNtdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the Windows one does not.
    in.bUnderWine = hNtdll != NULL && ::GetProcAddress(hNtdll, "wine_get_version") != NULL;
    in.force = EnvVar(L"ZV_WEB_BACKEND");
    in.bHtmlEngineDisabled = false;
    in.bRuntimeInstalled = false;
    if (!in.bUnderWine)
        return in;
    // "mshtml=" (or "=d") in the overrides switches Wine's engine off.
    std::wstring overrides = EnvVar(L"WINEDLLOVERRIDES");
    for (wchar_t& c : overrides)
        c = (wchar_t)towlower(c);
    size_t pos = overrides.find(L"mshtml");
    if (pos != std::wstring::npos)
    {
        // For "mshtml=d;x=n", pos is 0, eq 6 and end 8, so mode is "d". For "mshtml;x=n" the
        // equals sign lies beyond the semicolon and belongs to the next entry, so mode is empty.
        size_t eq = overrides.find(L'=', pos);
        size_t end = overrides.find(L';', pos);
        std::wstring mode =
            eq == std::wstring::npos || (end != std::wstring::npos && eq > end)
                ? L""
                : overrides.substr(eq + 1, end == std::wstring::npos ? std::wstring::npos : end - eq - 1);
        in.bHtmlEngineDisabled = mode.empty() || mode == L"d";
    }
    wchar_t value[64];
    DWORD cb = sizeof(value);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"mshtml", RRF_RT_REG_SZ, NULL, value,
                       &cb) == ERROR_SUCCESS)
        in.bHtmlEngineDisabled = in.bHtmlEngineDisabled || value[0] == 0 || lstrcmpiW(value, L"disabled") == 0;
    // The runtime lives in the prefix or in Wine's shared folder.
    wchar_t windir[MAX_PATH];
    ::GetWindowsDirectoryW(windir, MAX_PATH);
    const std::wstring places[] = {std::wstring(windir) + L"\\system32\\gecko", L"Z:\\usr\\share\\wine\\gecko",
                                   L"Z:\\opt\\wine\\share\\wine\\gecko", L"Z:\\usr\\local\\share\\wine\\gecko"};
    for (const std::wstring& p : places)
    {
        DWORD attr = ::GetFileAttributesW(p.c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
            in.bRuntimeInstalled = true;
    }
    return in;
}

// A forced choice wins, in either letter case; an unknown or empty value falls through to
// detection. Under Wine the platform control needs both an enabled engine and an installed
// runtime.
BackEnd ProbeBackEnd(const ProbeInputs& in)
{
    if (lstrcmpiW(in.force.c_str(), L"text") == 0)
        return backEndText;
    if (lstrcmpiW(in.force.c_str(), L"platform") == 0)
        return backEndPlatform;
    if (lstrcmpiW(in.force.c_str(), L"html") == 0)
        return backEndHtml;
    if (!in.bUnderWine)
        return backEndPlatform;
    return (!in.bHtmlEngineDisabled && in.bRuntimeInstalled) ? backEndPlatform : backEndHtml;
}

} // namespace zvweb
