/*
 * Drives the windows of another process from outside: it finds them by process, class, style and
 * text, then acts on them by messages or by simulated input. The waiting functions share one
 * polling loop that looks afresh on each pass, so no handle is kept from an earlier look. Commands
 * sent as messages reach their window wherever it lies, while clicks, pointer moves and keys go
 * through the system's input and need the target in front. Posted commands return before the
 * program has handled them, so a caller waits for a window, acts on it, then waits for the effect.
 * A watcher does its looking on a thread of its own, so that dialogs are answered while the caller
 * is busy.
 */
#include "GuiDriver.h"

#include "PopupAppearing.h"

#include <commctrl.h>

#include <cwctype>
#include <string.h>
#include <sstream>

#include <algorithm>

namespace zvdrive
{

namespace
{

// Carries the filter into the EnumWindows callback and the matches back out; it lives on the
// caller's stack, which is enough because the enumeration is synchronous.
struct Enum_S
{
    DWORD pid;
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND wnd, LPARAM param)
{
    Enum_S* e = reinterpret_cast<Enum_S*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid == e->pid && (!e->visibleOnly || ::IsWindowVisible(wnd)))
        e->found.push_back(wnd);
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

// Ends each text with a line break, so that a search cannot match across two controls: "Yes" and
// "No" give "Yes\nNo\n", in which "sN" is not found.
BOOL CALLBACK CollectText(HWND wnd, LPARAM param)
{
    std::wstring* out = reinterpret_cast<std::wstring*>(param);
    *out += Text(wnd);
    *out += L'\n';
    return TRUE;
}

// How long a control may take to come up and take input; how long a window
// may take to come to the front (a window manager may refuse it).
const DWORD kReadyMs = 60000;
const DWORD kForegroundMs = 5000;

// Calls find until it gives a handle or the time is up. The clock is read after the look, so a
// timeout of 0 still looks once. A slow find can overrun the limit, because the time is not
// checked while it runs.
template <class F> HWND Poll(DWORD timeoutMs, F find)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        if (HWND wnd = find())
            return wnd;
        if (::GetTickCount64() >= end)
            return NULL;
        ::Sleep(50);
    }
}

} // namespace

std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly)
{
    Enum_S e = {pid, visibleOnly, {}};
    ::EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&e));
    return e.found;
}

// Gives at most 1023 characters, since the buffer's 1024 include the closing zero. One call can
// take up to about 2 seconds on a window that does not answer, which a polling caller pays for
// each such window.
std::wstring Text(HWND wnd)
{
    // WM_GETTEXT is marshalled for windows of other processes.
    wchar_t buf[1024] = {};
    DWORD_PTR got = 0;
    // A return of 0 means failure or timeout, not an empty text; the length of the text comes back
    // in got.
    if (!::SendMessageTimeoutW(wnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, &got))
    {
        // A window busy starting up does not answer; its stored caption is
        // read without a message.
        return std::wstring(buf, static_cast<size_t>(::InternalGetWindowText(wnd, buf, 1024)));
    }
    return std::wstring(buf, static_cast<size_t>(got));
}

std::wstring ClassName(HWND wnd)
{
    wchar_t cls[256] = {};
    ::GetClassNameW(wnd, cls, 256);
    return cls;
}

std::wstring ChildTexts(HWND wnd)
{
    std::wstring out;
    ::EnumChildWindows(wnd, &CollectText, reinterpret_cast<LPARAM>(&out));
    return out;
}

// The title may match anywhere in the text and an empty part matches any window, whereas the class
// must be equal to the letter. The text is compared last because reading it sends a message to the
// other process.
HWND WaitForWindow(DWORD pid, const std::wstring& titlePart, DWORD timeoutMs, const wchar_t* className, DWORD styleBits)
{
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    for (HWND wnd : TopWindows(pid))
                    {
                        if (className != nullptr && ClassName(wnd) != className)
                            continue;
                        // Every bit asked for must be set, not just one of them; styleBits of 0
                        // lets all windows pass.
                        if ((static_cast<DWORD>(::GetWindowLongW(wnd, GWL_STYLE)) & styleBits) != styleBits)
                            continue;
                        if (Text(wnd).find(titlePart) != std::wstring::npos)
                            return wnd;
                    }
                    return NULL;
                });
}

HWND WaitForDialogWithText(DWORD pid, const std::wstring& textPart, DWORD timeoutMs)
{
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    for (HWND wnd : TopWindows(pid))
                    {
                        // #32770 is the system's class for dialog boxes. The search covers the
                        // texts of the dialog's controls at any depth, but not its own caption.
                        if (ClassName(wnd) == L"#32770" && ChildTexts(wnd).find(textPart) != std::wstring::npos)
                            return wnd;
                    }
                    return NULL;
                });
}

bool WaitUntilGone(HWND wnd, DWORD timeoutMs)
{
    // Poll takes a non-null handle for success, so the old handle itself stands for "gone". For
    // that reason wnd must not be NULL: it would wait out the whole time and answer false.
    return Poll(timeoutMs, [&]() -> HWND { return ::IsWindow(wnd) ? NULL : wnd; }) != NULL;
}

namespace
{
// Recognises a menu by its traits rather than by a class name. Tooltips and shadow windows can
// share these traits and are ruled out by class, and a window must be more than 8 pixels both
// ways: 8 by 200 fails, 9 by 200 may pass.
bool IsMenuLike(HWND wnd)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(wnd, GWL_STYLE));
    const std::wstring cls = ClassName(wnd);
    RECT rc = {};
    ::GetWindowRect(wnd, &rc);
    // Menus are topmost popups of a class that saves the pixels below them.
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(wnd, GWL_EXSTYLE));
    const ULONG_PTR clsStyle = ::GetClassLongPtrW(wnd, GCL_STYLE);
    return (style & WS_POPUP) != 0 && (exStyle & WS_EX_TOPMOST) != 0 && (clsStyle & CS_SAVEBITS) != 0 &&
           cls != L"tooltips_class32" && cls.find(L"Shadow") == std::wstring::npos && rc.right - rc.left > 8 &&
           rc.bottom - rc.top > 8;
}

} // namespace

HWND WaitForReadyMenu(DWORD pid, DWORD timeoutMs)
{
    // A menu drops keys until its appearance is over; it says so by a mark.
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    // The first menu-like window decides alone: while it bears the mark, this pass
                    // gives NULL and the next pass looks again, rather than settling for another
                    // menu further down.
                    for (HWND wnd : TopWindows(pid))
                        if (IsMenuLike(wnd))
                            return ::GetPropW(wnd, kPopupAppearingProp) == NULL ? wnd : NULL;
                    return NULL;
                });
}

bool IsEnabled(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    return button != NULL && ::IsWindowEnabled(button);
}

// Posts the command a button click would send, so the call returns at once even when the handler
// opens a modal dialog. GetDlgItem sees direct children only; ClickItem reaches controls nested
// deeper.
bool Press(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    if (button == NULL || !::IsWindowEnabled(button))
        return false;
    return ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

// True means that the control took the message within 2 seconds; the answer to WM_SETTEXT itself,
// left in result, is not looked at.
bool Type(HWND dialog, int id, const std::wstring& text)
{
    HWND control = ::GetDlgItem(dialog, id);
    if (control == NULL)
        return false;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                                 &result) != 0;
}

// CB_SELECTSTRING picks the first item that begins with the text, whatever the case, searching
// from the top because of the -1: "Ger" selects "German".
bool Select(HWND dialog, int id, const std::wstring& text)
{
    HWND combo = ::GetDlgItem(dialog, id);
    if (combo == NULL || ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text.c_str())) == CB_ERR)
        return false;
    // A selection made by message does not notify the dialog, so the notice is posted here;
    // without it the dialog would not act on the new choice.
    return ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo)) != 0;
}

void Close(HWND wnd)
{
    ::PostMessageW(wnd, WM_CLOSE, 0, 0);
}

bool Click(HWND wnd, POINT client)
{
    POINT screen = client;
    if (!::ClientToScreen(wnd, &screen))
        return false;
    ::SetCursorPos(screen.x, screen.y);
    // Button events without a position act where the pointer is, hence SetCursorPos first. Both go
    // in one SendInput call, so no other input can fall between press and release.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, input, sizeof(INPUT)) == 2;
}

bool Hover(HWND wnd, POINT client)
{
    POINT screen = client;
    if (!::ClientToScreen(wnd, &screen))
        return false;
    // A move by input after the jump: the program sees the pointer arrive.
    ::SetCursorPos(screen.x - 1, screen.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // The move is relative, as MOUSEEVENTF_ABSOLUTE is not set: for a target at x = 300 the
    // pointer jumps to 299 and is then moved by 1.
    input.mi.dx = 1;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

HWND WaitForPopup(DWORD pid, DWORD timeoutMs)
{
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    for (HWND wnd : TopWindows(pid))
                    {
                        const DWORD style = static_cast<DWORD>(::GetWindowLongW(wnd, GWL_STYLE));
                        // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is
                        // compared: a popup with a plain border still counts as having no caption.
                        if ((style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION)
                            return wnd;
                    }
                    return NULL;
                });
}

// Gives the text of the selected item, or an empty text when nothing is selected, the process
// cannot be opened or a step of the exchange fails.
std::wstring TreeCaretText(HWND tree)
{
    const LRESULT item = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tree, &pid);
    HANDLE process = item ? ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid) : NULL;
    if (process == NULL)
        return L"";
    // TVM_GETITEMW carries pointers: the item and its text buffer must lie
    // in the tree's own process.
    wchar_t text[260] = {};
    // One block holds the item and, right behind it, the text. TVITEMW is copied byte for byte, so
    // both processes must lay it out alike.
    BYTE* remote =
        static_cast<BYTE*>(::VirtualAllocEx(process, NULL, sizeof(TVITEMW) + sizeof text, MEM_COMMIT, PAGE_READWRITE));
    if (remote != NULL)
    {
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = reinterpret_cast<HTREEITEM>(item);
        tv.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(TVITEMW));
        // The tree may write 259 characters including the zero, and as many are read back; the
        // 260th element of text keeps its initial zero, so the result is ended in any case.
        tv.cchTextMax = 259;
        if (!::WriteProcessMemory(process, remote, &tv, sizeof tv, NULL) ||
            !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) ||
            !::ReadProcessMemory(process, remote + sizeof(TVITEMW), text, sizeof text - sizeof(wchar_t), NULL))
            text[0] = 0;
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

// EnumChildWindows visits descendants at every depth. Hidden matches are passed over because the
// pages of a wizard may use the same id, and the first visible one ends the search.
HWND FindVisibleControl(HWND root, int id)
{
    struct Find_S
    {
        int id;
        HWND found;
    } find = {id, NULL};
    ::EnumChildWindows(
        root,
        [](HWND wnd, LPARAM param) -> BOOL
        {
            Find_S* f = reinterpret_cast<Find_S*>(param);
            if (::GetDlgCtrlID(wnd) != f->id || !::IsWindowVisible(wnd))
                return TRUE;
            f->found = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Clicks the middle of a control with real input, after up to a minute's wait for it to be visible
// and enabled. The dialog must be a top-level window, since it is compared with the foreground
// window.
bool ClickItem(HWND dialog, int id)
{
    // A wizard's page controls are the sheet's grandchildren. On a busy
    // machine a page can still be coming up: its button is enabled only once
    // the page is active, and a click on a disabled button is lost.
    HWND control = Poll(kReadyMs,
                        [&]() -> HWND
                        {
                            HWND found = FindVisibleControl(dialog, id);
                            return found != NULL && ::IsWindowVisible(found) && ::IsWindowEnabled(found) ? found : NULL;
                        });
    RECT rect = {};
    if (control == NULL || !::GetClientRect(control, &rect))
        return false;
    // A click on a window in the back only brings it forward under Wine.
    if (::GetForegroundWindow() != dialog)
    {
        ::SetForegroundWindow(dialog);
        // The result is not used: if the window has not come to the front after 5 seconds, the
        // click is tried all the same.
        Poll(kForegroundMs, [&] { return ::GetForegroundWindow() == dialog ? dialog : NULL; });
    }
    // Nothing the program still has queued (a move, a layout) comes after
    // the place of the click is taken.
    DWORD pid = 0;
    ::GetWindowThreadProcessId(dialog, &pid);
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid))
    {
        ::WaitForInputIdle(process, kReadyMs);
        ::CloseHandle(process);
    }
    // The middle is in client coordinates, which Click turns into screen ones: a button of 80 by
    // 24 is hit at (40, 12).
    return Click(control, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

namespace
{

// The virtual key of a token's key name; 0 when unknown.
WORD VirtualKey(const std::wstring& name)
{
    static const struct
    {
        const wchar_t* name;
        WORD key;
    } kNamed[] = {{L"alt", VK_MENU},   {L"ctrl", VK_CONTROL}, {L"shift", VK_SHIFT}, {L"down", VK_DOWN},
                  {L"up", VK_UP},      {L"left", VK_LEFT},    {L"right", VK_RIGHT}, {L"enter", VK_RETURN},
                  {L"esc", VK_ESCAPE}, {L"tab", VK_TAB},      {L"space", VK_SPACE}};
    for (const auto& row : kNamed)
    {
        if (name == row.name)
            return row.key;
    }
    // The virtual keys of letters and digits equal their capital ASCII codes, so "f" gives 0x46,
    // the code of "F". The names in the table are matched in lower case only.
    if (name.size() == 1 && iswalnum(name[0]))
        return static_cast<WORD>(towupper(name[0]));
    return 0;
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace

// Sends blank-separated tokens in turn: "alt+f x" gives alt down, f down, f up, alt up, then x
// down and up. False means that a key was unknown or input was refused; the tokens before it have
// been sent by then. An empty string sends nothing and gives true.
bool Keys(HWND wnd, const std::wstring& keys)
{
    // Only when needed: activating again would close an open menu.
    if (::GetForegroundWindow() != wnd)
        ::SetForegroundWindow(wnd);
    std::wstringstream tokens(keys);
    std::wstring token;
    while (tokens >> token)
    {
        // "alt+f": every key down in order, then up in reverse.
        std::vector<WORD> chord;
        std::wstringstream parts(token);
        std::wstring part;
        while (std::getline(parts, part, L'+'))
        {
            const WORD key = VirtualKey(part);
            // The whole chord is translated before any of it is sent, so an unknown name cannot
            // leave a key such as alt held down.
            if (key == 0)
                return false;
            chord.push_back(key);
        }
        std::vector<INPUT> input;
        for (WORD key : chord)
            input.push_back(KeyInput(key, false));
        for (auto key = chord.rbegin(); key != chord.rend(); ++key)
            input.push_back(KeyInput(*key, true));
        if (::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) != input.size())
            return false;
        // The menu tracking reacts to one key at a time.
        ::Sleep(300);
    }
    return true;
}

namespace
{
struct Find_S
{
    // Points to the caller's string, which has to outlive the enumeration.
    const std::wstring* part;
    HWND found;
};

BOOL CALLBACK FindVisibleText(HWND wnd, LPARAM param)
{
    Find_S* f = reinterpret_cast<Find_S*>(param);
    if (::IsWindowVisible(wnd) && Text(wnd).find(*f->part) != std::wstring::npos)
    {
        f->found = wnd;
        return FALSE;
    }
    return TRUE;
}
} // namespace

// Searches the descendants of wnd and not wnd itself, so a match in its own caption does not
// count.
HWND WaitForVisibleText(HWND wnd, const std::wstring& textPart, DWORD timeoutMs)
{
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    Find_S f = {&textPart, NULL};
                    ::EnumChildWindows(wnd, &FindVisibleText, reinterpret_cast<LPARAM>(&f));
                    return f.found;
                });
}

Watcher::Watcher(std::function<bool(HWND)> answer, DWORD pid)
    : m_answer(std::move(answer)), m_pid(pid), m_thread(NULL), m_stop(0), m_answered(0)
{
    // Started last, when every field has its value, because the thread reads this object at once.
    m_thread = ::CreateThread(NULL, 0, &Watcher::Run, this, 0, NULL);
}

Watcher::~Watcher()
{
    Stop();
}

// Can be called again, and does nothing if the thread was not created. It waits without limit for
// the pass in progress, so the answer function must return and must not call Stop itself, which
// would wait for its own thread.
void Watcher::Stop()
{
    if (m_thread == NULL)
        return;
    ::InterlockedExchange(&m_stop, 1);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = NULL;
}

DWORD WINAPI Watcher::Run(void* param)
{
    Watcher* self = static_cast<Watcher*>(param);
    // Dialogs already answered: one may stay up for a while after its answer and would otherwise
    // be answered again on the next pass.
    std::vector<HWND> done;
    while (!self->m_stop)
    {
        for (HWND wnd : TopWindows(self->m_pid))
        {
            if (ClassName(wnd) != L"#32770" || std::find(done.begin(), done.end(), wnd) != done.end())
                continue;
            // The answer function runs on this thread, not the caller's. When it gives false the
            // dialog is not recorded, so it is offered again about 50 ms later, for instance once
            // its texts are there.
            if (self->m_answer(wnd))
            {
                done.push_back(wnd);
                ::InterlockedIncrement(&self->m_answered);
            }
        }
        ::Sleep(50);
    }
    return 0;
}

} // namespace zvdrive
