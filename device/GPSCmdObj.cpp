/*
 * Turns user commands into operations on a GPS device: a command typically takes the port
 * settings, sets up a CGPSCtrl with a progress callback, runs it and turns the result code into a
 * message box and a CCmdResult. The shell, command manager and dialogs are shared pointers that
 * SetSeams installs and that may be null, so the code tests them before use. While an operation
 * runs, it calls back into the progress adapters, which format a status number and its variadic
 * arguments into text and answer 0 to stop. Results live in function statics, so a returned
 * pointer shows the latest call of that command.
 */
#include "GPSCmdObj.h"

#include <stdarg.h>
#include <string>
#include <wchar.h>
#include <windows.h>

namespace
{

IGPSShellSeam* g_shell = nullptr;
IGPSCmdManagerSeam* g_manager = nullptr;
IGPSDialogSeam* g_dialogs = nullptr;

// The ignored last parameter is the string-table id: this box shows the English text as given and
// leaves translation to a function installed in its place.
int DefaultMessageBox(const wchar_t* text, UINT flags, int)
{
    return MessageBoxW(nullptr, text, L"", flags);
}
// Must not be null, as ShowDeviceError calls it without a test; SetDeviceMessageBox puts the
// default back when it is given null.
GPSMessageBoxFn g_messageBox = DefaultMessageBox;

// The command names are ASCII; the arguments are JSON text.
void LogCommand(const wchar_t* name, const std::string& args = "{}")
{
    if (g_manager)
        g_manager->LogCommand(name, args);
}

void StoreResult(const CCmdResult& r)
{
    if (g_manager)
        g_manager->SetResult(r);
}

CCmdResult* ScriptReadDeviceLog(const std::string&)
{
    static CCmdResult r;
    return &r;
}

CCmdResult* ScriptConfigDevice(const std::string&)
{
    static CCmdResult r;
    return &r;
}

CCmdResult* ScriptClearDeviceLog(const std::string&)
{
    return CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
}

// The statuses with their string-table ids and English texts; 110 carries
// its own text and has no row.
struct StatusText_S
{
    int status;
    int textId;
    const wchar_t* english;
};

// The id is stored per row because it has no fixed distance from the status: 103 maps to 99, but
// 104 to 109. The English text also fixes the arguments a caller must pass: two ints for 112, none
// for 106.
const StatusText_S kStatusTexts[] = {
    {101, 97, L"Please contact with your distributor for update firmware."},
    {102, 98, L"Retrieve Log data #%d entry ..."},
    {103, 99, L"Retrieve log data from %dth sector ..."},
    {104, 109, L"Creating %dth line ... "},
    {105, 110, L"Scan %dth comport ... "},
    {106, 111, L"Read log ... "},
    {107, 112, L"Read status ... "},
    {108, 113, L"Clear log ... "},
    {109, 114, L"Configure log ..."},
    {111, 115, L"Initialize data logger ..."},
    {112, 116, L"Retrieve log data (%d bytes read / total: %d bytes) ..."},
    {113, 117, L"Always Hot Start..."},
    {114, 118, L"Upload destination file to device ..."},
};

const StatusText_S* FindStatus(int status)
{
    for (const StatusText_S& row : kStatusTexts)
        if (row.status == status)
            return &row;
    return nullptr;
}

GPSTextLoaderFn g_textLoader = nullptr;

// The conversion letters of a format, "%%" left out.
std::wstring Conversions(const wchar_t* format)
{
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p)
    {
        if (*p != L'%')
            continue;
        ++p;
        // Steps over flags, width, precision and length letters, so "%5d" and "%d" both yield "d".
        while (*p && wcschr(L"-+ #0123456789.hlLI", *p))
            ++p;
        // A lone percent sign at the end has no letter; stopping here keeps the loop's ++p from
        // stepping past the terminator.
        if (!*p)
            break;
        if (*p != L'%')
            out += *p;
    }
    return out;
}

} // namespace

CGPSCmdObj& CGPSCmdObj::g_GetCmdObj()
{
    static CGPSCmdObj instance;
    return instance;
}

void CGPSCmdObj::SetSeams(IGPSShellSeam* shell, IGPSCmdManagerSeam* manager, IGPSDialogSeam* dialogs)
{
    g_shell = shell;
    g_manager = manager;
    g_dialogs = dialogs;
}

void CGPSCmdObj::RegisterCmdTable()
{
    // Set only once a manager is present, so a call made before SetSeams does nothing and a later
    // one can still register. Further calls add no duplicates.
    static bool registered = false;
    if (registered || !g_manager)
        return;
    registered = true;
    g_manager->RegisterCommand(L"gpsReadDeviceLog", ScriptReadDeviceLog);
    g_manager->RegisterCommand(L"gpsClearDeviceLog", ScriptClearDeviceLog);
    g_manager->RegisterCommand(L"gpsConfigDevice", ScriptConfigDevice);
}

// Starts with the full 0 to 100 range and no callback, which makes the controller silent until the
// caller fills in progress.callback and progress.userData.
CGPSCtrl CGPSCmdObj::MakeCtrl(unsigned char autoScan, int comPort)
{
    CGPSCtrl c;
    c.family = 5;
    c.autoScan = autoScan;
    c.comPort = comPort;
    c.baudRate = 115200;
    c.progress = {0, 100, nullptr, 0};
    return c;
}

// Asks the device whether a password is set and, if so, runs the login dialog. A failed query, for
// instance on a model without the password feature, counts as accepted, and the command's own
// operation then reports its error. When the login is refused or there is no dialog seam, r is
// already filled in for the caller to return.
bool CGPSCmdObj::PasswordAccepted(CCmdResult& r)
{
    int autoScan = g_shell ? g_shell->GetOption(L"GPSAutoScan", 1) : 1;
    int port = g_shell ? g_shell->GetOption(L"GPSComPort", 1) : 1;
    CGPSCtrl ctrl = MakeCtrl((unsigned char)autoScan, port);
    unsigned char has = 0;
    if (ctrl.GetPasswordState(has) == 0 && has)
    {
        // After an automatic scan ctrl.comPort holds the port that answered, so the dialog works
        // on the same port.
        CGPSCtrl copy = ctrl;
        if (!g_dialogs || !g_dialogs->CheckPassword(copy))
        {
            r.SetReturn(2, false);
            return false;
        }
    }
    return true;
}

CCmdResult* CGPSCmdObj::ReadDeviceLog(void* lines, utString_C& fileName,
                                      unsigned char (*fn)(int, const wchar_t*, void*), void* data, int& result)
{
    static CCmdResult r;
    r.Reset();
    // Holds a failure code from the start, so the early returns below do not leave the caller with
    // a stale or successful value.
    result = 1;
    if (!PasswordAccepted(r))
        return &r;
    LogCommand(L"gpsReadDeviceLog");
    if (!g_shell || !g_shell->HasCurrentUser())
    {
        r.SetReturn(2, false);
        StoreResult(r);
        return &r;
    }
    // The old cursor is kept and put back before a message box can appear.
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    g_shell->RefreshDisplayTimeZone();
    int deviceError = 0;
    result = g_shell->ReadUserLog(lines, fileName, (unsigned char)g_shell->GetOption(L"GPSAutoScan", 1),
                                  g_shell->GetOption(L"GPSComPort", 1), fn, data,
                                  g_shell->GetOption(L"SeparateTrackMinute", 0), deviceError);
    SetCursor(old);
    r.SetReturn(1, result == 0);
    // 26 is the one import result that carries a device error code; other failures show no box
    // here and reach the caller through result.
    if (result == 26)
        ShowDeviceError(deviceError);
    StoreResult(r);
    return &r;
}

CCmdResult* CGPSCmdObj::ClearDeviceLog()
{
    static CCmdResult r;
    r.Reset();
    LogCommand(L"gpsClearDeviceLog");
    if (!PasswordAccepted(r))
        return &r;
    if (g_shell && g_shell->HasCurrentUser())
    {
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // The window must exist before the operation starts, because its handle travels as
        // userData to GPSProgressDlgCallback. Without dialogs it is 0 and the callback merely
        // formats the text.
        INT_PTR window = g_dialogs ? g_dialogs->OpenProgress(398, 91, true) : 0;
        CGPSCtrl ctrl =
            MakeCtrl((unsigned char)g_shell->GetOption(L"GPSAutoScan", 1), g_shell->GetOption(L"GPSComPort", 1));
        ctrl.progress.callback = (GPSProgressFn)GPSProgressDlgCallback;
        ctrl.progress.userData = window;
        int rc = ctrl.ClearLog();
        // Closed before the error or success box, so that the progress window is gone when the
        // user has to answer.
        if (g_dialogs)
            g_dialogs->CloseProgress(window);
        SetCursor(old);
        if (rc)
        {
            ShowDeviceError(rc);
            r.SetReturn(2, false);
        }
        else
        {
            if (g_dialogs)
                g_dialogs->ShowInfo(L"Device storage is empty now!");
            // A successful erase is a success.
            r.SetReturn(1, true);
        }
    }
    else
    {
        r.SetReturn(2, false);
    }
    StoreResult(r);
    return &r;
}

// Works in two stages: the settings go into criteria and options first, then the two log mode
// entries are derived from those same fields. The order matters, since the second stage reads
// criteria[5] to criteria[11] and options[6], [11], [12] and [15] back from info.
void CGPSCmdObj::ApplySettings(const GPSConfigSettings_S& s, GPSDeviceInfo_S& info)
{
    if (s.rows)
    {
        const GPSLogOptionRow_S& row = s.rows[s.activity];
        for (int c = 0; c < 3; ++c)
        {
            // Each criterion takes a pair of slots: c = 0 fills 4 and 5, c = 1 fills 6 and 7, c =
            // 2 fills 8 and 9. An unused criterion is stored as 0 and its value in the row is
            // ignored.
            info.criteria[4 + 2 * c] = row.companion[c];
            info.criteria[5 + 2 * c] = row.used[c] ? row.value[c] : 0;
        }
    }
    info.options[1] = s.fullMode == 0 ? 1 : 0;
    if (s.nameSupported)
    {
        info.deviceName = utStringA_C(utFoldAccentsW(s.deviceName.GetText()));
        info.options[5] = 1;
    }
    // Otherwise criteria[10] and [11] keep what info already held, and the log mode code below may
    // still read them.
    if (s.speedFeature && s.speedSwitch == 1)
    {
        info.criteria[10] = s.lowSpeed;
        info.criteria[11] = s.highSpeed;
    }
    // Maps the activity index to the device's code: 0 to 1, 1 to 3, 2 to 0 and 3 to 2. An index
    // outside that range falls back to 1.
    static const unsigned char kActivityCode[] = {1, 3, 0, 2};
    info.options[9] = (s.activity >= 0 && s.activity < 4) ? kActivityCode[s.activity] : 1;
    info.options[15] = s.option15;
    info.options[11] = s.option11;
    info.options[12] = s.option12;
    info.options[6] = (unsigned char)(s.speedSwitch & 0xFF);
    info.options[14] = s.option14;
    info.options[13] = s.option13;

    // Without a known model or both log mode entries there is nothing more to derive; criteria and
    // options are already complete.
    if (info.modelId == -1 || info.logModes.count < 2)
        return;
    DevLogMode_S* e1 = info.logModes.GetAt(0);
    DevLogMode_S* e2 = info.logModes.GetAt(1);
    if (!e1 || !e2)
        return;
    // The entries hold ten times the criteria. With only the first criterion used and set to 5, T
    // becomes 50 while D and S become 0.
    auto fromCriteria = [&]()
    {
        e1->T = info.criteria[5] * 10;
        e1->D = info.criteria[7] * 10;
        e1->S = info.criteria[9] * 10;
    };
    // Raises T to at least 10 and leaves D and S as they were, unlike fromCriteria, which replaces
    // all three.
    auto raiseT = [&]()
    {
        if (e1->T < 10)
            e1->T = 10;
    };
    int id = info.modelId;
    if (id == 1)
    {
        // With the switch on, the first entry is left untouched for this model; the branch for 13,
        // 14 and 18 raises its T instead.
        if (info.options[6] == 1)
        {
            e2->A = 1;
        }
        else
        {
            e2->A = 0;
            if (info.options[15] == 1)
                raiseT();
            else
                fromCriteria();
        }
        // Written for this model whether the switch is on or off; models 13, 14 and 18 get L and H
        // only when it is on.
        e2->L = info.criteria[10] * 10;
        e2->H = info.criteria[11] * 10;
    }
    else if (id == 13 || id == 14 || id == 18)
    {
        if (info.options[6] == 1)
        {
            e2->A = 1;
            e2->L = info.criteria[10] * 10;
            e2->H = info.criteria[11] * 10;
            raiseT();
        }
        else
        {
            e2->A = 0;
            // Model 13 does not look at options[15] and takes its values from the criteria
            // whenever the switch is off.
            if ((id == 14 || id == 18) && info.options[15] == 1)
                raiseT();
            else
                fromCriteria();
        }
        const GPSModelEntry_S* row = FindGPSModel(5, id);
        if (row)
        {
            // Both entries must agree on B, and likewise on V, so each flag is written to the two
            // together, and only on models whose row has the feature.
            if (HasFlag(row, 5))
                e1->B = e2->B = info.options[11] == 1;
            if (HasFlag(row, 4))
                e1->V = e2->V = info.options[12] == 1;
        }
    }
}

// Saves the preferences first, so they are kept even when the device cannot be reached. A null or
// empty user skips the login; a null password is sent as an empty one. Login and WriteConfig each
// make their own connection.
CCmdResult* CGPSCmdObj::ConfigDevice(const GPSConfigSettings_S& s, GPSDeviceInfo_S& info, const wchar_t* user,
                                     const wchar_t* password)
{
    static CCmdResult r;
    r.Reset();
    if (g_shell)
    {
        g_shell->SetOption(L"GPSAutoScan", s.autoScan);
        // Under automatic scan the stored port is left alone, so the last manual choice survives.
        if (!s.autoScan)
            g_shell->SetOption(L"GPSComPort", s.comPort);
        g_shell->SetOption(L"GPSLogMode", s.activity);
        if (s.rows)
            g_shell->SaveLogOptionRows(s.rows);
    }
    // Preferences only: no port is opened and info stays unchanged.
    if (!s.applyToDevice)
    {
        r.SetReturn(1, true);
        return &r;
    }
    INT_PTR window = g_dialogs ? g_dialogs->OpenProgress(119, 91, true) : 0;
    CGPSCtrl ctrl = MakeCtrl(s.autoScan, s.comPort);
    ctrl.progress.callback = g_dialogs ? g_dialogs->SettingsProgressCallback() : nullptr;
    ctrl.progress.userData = window;
    if (user && *user)
        ctrl.Login(user, password ? password : L"");
    ApplySettings(s, info);
    int rc = ctrl.WriteConfig(info);
    if (rc)
    {
        // Hidden first so that the window does not cover the error box; it is closed further down
        // on both paths.
        if (g_dialogs)
            g_dialogs->HideProgress(window);
        ShowDeviceError(rc);
    }
    if (g_dialogs)
        g_dialogs->CloseProgress(window);
    // A failed write is reported as such.
    r.SetReturn(rc ? 2 : 1, rc == 0);
    return &r;
}

// Contacts no device. Operations on the controller connect afresh each time, so there is no
// lasting connection to renew.
CCmdResult* CGPSCmdObj::Reconnect()
{
    static CCmdResult r;
    r.Reset();
    LogCommand(L"gpsReconnect");
    r.SetReturn(1, true);
    StoreResult(r);
    return &r;
}

CCmdResult* CGPSCmdObj::ResetDevice(unsigned char autoScan, int comPort, unsigned char& ok)
{
    static CCmdResult r;
    r.Reset();
    // The values are logged as JSON strings. Port 4 without scanning gives {"autoScan": "false",
    // "comPort": "4"}; with scanning the port is left out.
    std::string args = std::string("{\"autoScan\": \"") + (autoScan ? "true" : "false") + "\"";
    if (!autoScan)
        args += ", \"comPort\": \"" + std::to_string(comPort) + "\"";
    args += "}";
    LogCommand(L"gpsResetDevice", args);
    if (g_shell)
    {
        g_shell->SetOption(L"GPSAutoScan", autoScan);
        if (!autoScan)
            g_shell->SetOption(L"GPSComPort", comPort);
    }
    INT_PTR window = g_dialogs ? g_dialogs->OpenProgress(387, 397, true) : 0;
    CGPSCtrl ctrl = MakeCtrl(autoScan, comPort);
    ctrl.progress.callback = g_dialogs ? g_dialogs->SettingsProgressCallback() : nullptr;
    ctrl.progress.userData = window;
    int rc = ctrl.ResetDevice();
    if (rc)
    {
        if (g_dialogs)
            g_dialogs->HideProgress(window);
        ok = 0;
        ShowDeviceError(rc);
        r.SetReturn(2, false);
    }
    else
    {
        ok = 1;
        r.SetReturn(1, true);
    }
    StoreResult(r);
    if (g_dialogs)
        g_dialogs->CloseProgress(window);
    return &r;
}

const wchar_t* GetDeviceErrorText(int code)
{
    switch (code)
    {
    case 1:
        return L"Failed to connect GPS module!";
    case 2:
        return L"Failed to write data into GPS module!";
    case 3:
        return L"Failed to read data from GPS module!";
    case 10:
        return L"Failed to write data into current project!";
    case 11:
        return L"Failed to open temp file!";
    case 13:
        return L"No data in device.";
    case 14:
        return L"Switch is not turned on or incompatible GPS device!";
    case 15:
        return L"Can not download data from hot start server!";
    case 16:
        return L"Can not upload hot start data to GPS device!";
    case 17:
        return L"Failed to write destination list into device!";
    default:
        return nullptr;
    }
}

int GetDeviceErrorTextId(int code)
{
    // The position in this list gives the id, so the order must follow the string table: 13 stands
    // at index 5 and yields 134. A code added to GetDeviceErrorText needs its place here too.
    static const int kCodes[] = {1, 2, 3, 10, 11, 13, 14, 15, 16, 17};
    for (int i = 0; i < 10; ++i)
        if (kCodes[i] == code)
            return 129 + i;
    return 0;
}

void SetDeviceMessageBox(GPSMessageBoxFn fn)
{
    g_messageBox = fn ? fn : DefaultMessageBox;
}

void ShowDeviceError(int code)
{
    const wchar_t* text = GetDeviceErrorText(code);
    if (text)
        g_messageBox(text, MB_OK | MB_ICONSTOP, GetDeviceErrorTextId(code));
}

void SetDeviceTextLoader(GPSTextLoaderFn fn)
{
    g_textLoader = fn;
}

int GetGPSStatusTextId(int status)
{
    const StatusText_S* row = FindStatus(status);
    return row ? row->textId : 0;
}

// Consumes args, so a caller needs a fresh va_start for another call. Status 110 takes its text
// straight from a narrow string argument, with null shown as empty; the others are formatted from
// the table row. out is left untouched when the result is false.
bool FormatGPSStatus(int status, va_list args, utString_C& out)
{
    if (status == GPS_ST_TEXT)
    {
        const char* text = va_arg(args, const char*);
        out = utString_C(text ? text : "");
        return true;
    }
    const StatusText_S* row = FindStatus(status);
    if (!row)
        return false;
    const wchar_t* format = row->english;
    // Declared outside the test because format may point into it until the text has been built.
    utString_C loaded;
    // A translation that asks for other arguments than the status brings
    // would read past them: the English text is used then.
    if (g_textLoader && g_textLoader(row->textId, loaded) && loaded.GetLength() &&
        Conversions(loaded.GetText()) == Conversions(row->english))
        format = loaded.GetText();
    wchar_t buf[512];
    // _vsnwprintf writes no terminator when the text fills the limit, so the last element is set
    // by hand; longer texts are cut at 511 characters.
    _vsnwprintf(buf, 511, format, args);
    buf[511] = 0;
    out = buf;
    return true;
}

// Hands the finished text to a plain callback and passes its answer on. An unknown status answers
// 0, which stops the operation, while a missing receiver answers 1 and lets it go on.
unsigned char GPSProgressTextCallback(int percent, INT_PTR pair, int status, ...)
{
    va_list args;
    va_start(args, status);
    utString_C text;
    bool known = FormatGPSStatus(status, args, text);
    va_end(args);
    if (!known)
        return 0;
    const GPSTextProgress_S* p = (const GPSTextProgress_S*)pair;
    if (!p || !p->fn)
        return 1;
    return p->fn(percent, text.GetText(), p->data);
}

unsigned char GPSProgressDlgCallback(int percent, INT_PTR window, int status, ...)
{
    // Cancel is tested before any formatting, so a stop takes effect at the next report, whatever
    // its status.
    if (g_dialogs && g_dialogs->ProgressCancelled(window))
        return 0;
    va_list args;
    va_start(args, status);
    utString_C text;
    bool known = FormatGPSStatus(status, args, text);
    va_end(args);
    if (known && g_dialogs)
        g_dialogs->SetProgress(window, percent, text.GetText());
    return known ? 1 : 0;
}
