// zvdrive SCRIPT -- PROGRAM [ARGUMENTS...]: starts the program, runs the
// script's steps against its windows and checks its exit code. See
// README.md for the steps.
#include "GuiDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>

namespace
{

const DWORD kWaitMs = 60000;

std::wstring Trim(const std::wstring& s)
{
    const size_t b = s.find_first_not_of(L" \t\r");
    const size_t e = s.find_last_not_of(L" \t\r");
    return b == std::wstring::npos ? std::wstring() : s.substr(b, e - b + 1);
}

std::vector<std::wstring> Split(const std::wstring& line)
{
    std::vector<std::wstring> out;
    std::wstringstream in(line);
    std::wstring part;
    while (std::getline(in, part, L'|'))
        out.push_back(Trim(part));
    return out;
}

using zvdrive::FindVisibleControl;

// The text with %NAME% replaced by the environment's values: a caller's
// folders reach the script.
std::wstring Expanded(const std::wstring& text)
{
    std::vector<wchar_t> out(::ExpandEnvironmentStringsW(text.c_str(), NULL, 0) + 1);
    ::ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
    return out.data();
}

// Waits until the visible control's state holds; what it was otherwise.
std::wstring WaitForControl(HWND root, int id, const std::function<bool(HWND, std::wstring&)>& holds)
{
    std::wstring seen = L"no visible control " + std::to_wstring(id);
    for (DWORD waited = 0; waited < 10000; waited += 50)
    {
        HWND control = FindVisibleControl(root, id);
        if (control != NULL && holds(control, seen))
            return L"";
        ::Sleep(50);
    }
    return seen;
}

// Asks the program running the driver for a screenshot: creates FILE and
// waits until it removed it (the shot is taken from outside Wine).
std::wstring Snap(const std::wstring& file)
{
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return L"cannot write " + file;
    ::CloseHandle(h);
    for (DWORD waited = 0; waited < kWaitMs; waited += 50)
    {
        if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
            return L"";
        ::Sleep(50);
    }
    ::DeleteFileW(file.c_str());
    return L"nobody took the screenshot " + file;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    ::CloseHandle(h);
    return ok && written == bytes.size();
}

std::string Utf8(const std::wstring& text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, NULL, NULL);
    return out;
}

// Writes what the program painted into the window (its window surface) as
// a 24-bit BMP file: a hook in the program's window thread (zvpainted.dll,
// beside this program) reads it there, whatever reached the X screen.
bool SavePaintedPixels(HWND wnd, const std::wstring& path)
{
    static HMODULE dll = ::LoadLibraryW(L"zvpainted.dll");
    HOOKPROC hook = dll ? reinterpret_cast<HOOKPROC>(::GetProcAddress(dll, "PaintedPixelsHook")) : NULL;
    if (hook == NULL)
        return false;
    wchar_t full[MAX_PATH] = L"";
    if (::GetFullPathNameW(path.c_str(), MAX_PATH, full, NULL) == 0)
        return false;
    ::DeleteFileW(full);
    HHOOK set = ::SetWindowsHookExW(WH_CALLWNDPROC, hook, dll, ::GetWindowThreadProcessId(wnd, NULL));
    const ATOM name = ::GlobalAddAtomW(full);
    DWORD_PTR result = 0;
    if (set != NULL && name != 0)
        ::SendMessageTimeoutW(wnd, ::RegisterWindowMessageW(L"ZvDrivePaintedPixels"), name, 0, SMTO_NORMAL, 10000,
                              &result);
    if (name != 0)
        ::GlobalDeleteAtom(name);
    if (set != NULL)
        ::UnhookWindowsHookEx(set);
    return ::GetFileAttributesW(full) != INVALID_FILE_ATTRIBUTES;
}

// Every visible top-level window of the program, front to back: NAME.txt
// lists index, window and client rectangles, whether it has a system
// caption, class and title; NAME-INDEX.bmp holds what the program painted
// into it, and NAME-INDEX.rgn, for a window shaped by a region, the
// region's rectangles in window coordinates (what lies outside is never
// shown); then the caller compares them with the X screen (snap NAME.want).
BOOL CALLBACK HasUpdate(HWND wnd, LPARAM param)
{
    if (::IsWindowVisible(wnd) && ::GetUpdateRect(wnd, NULL, FALSE))
        *reinterpret_cast<bool*>(param) = true;
    return TRUE;
}

// True once no visible window of the program waits for a paint.
bool Painted(DWORD pid)
{
    bool pending = false;
    for (HWND wnd : zvdrive::TopWindows(pid))
    {
        HasUpdate(wnd, reinterpret_cast<LPARAM>(&pending));
        ::EnumChildWindows(wnd, &HasUpdate, reinterpret_cast<LPARAM>(&pending));
    }
    return !pending;
}

// The rectangles of the window's region, "left top right bottom" a line;
// empty when the window has none.
std::string RegionText(HWND wnd)
{
    std::string text;
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(wnd, rgn) != ERROR)
    {
        std::vector<char> data(::GetRegionData(rgn, 0, NULL));
        RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
        if (!data.empty() && ::GetRegionData(rgn, (DWORD)data.size(), region))
        {
            const RECT* rects = reinterpret_cast<const RECT*>(region->Buffer);
            for (DWORD i = 0; i < region->rdh.nCount; ++i)
                text += std::to_string(rects[i].left) + " " + std::to_string(rects[i].top) + " " +
                        std::to_string(rects[i].right) + " " + std::to_string(rects[i].bottom) + "\n";
        }
    }
    ::DeleteObject(rgn);
    return text;
}

std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One look at the program's visible windows: their list (NAME.txt's lines)
// and what they painted (NAME-INDEX.bmp); all of it in seen.
std::wstring Look(DWORD pid, const std::wstring& name, std::wstring& list, std::string& seen)
{
    list.clear();
    seen.clear();
    int index = 0;
    for (HWND wnd : zvdrive::TopWindows(pid))
    {
        RECT r = {}, c = {};
        ::GetWindowRect(wnd, &r);
        ::GetClientRect(wnd, &c);
        ::MapWindowPoints(wnd, NULL, reinterpret_cast<POINT*>(&c), 2);
        const std::wstring bmp = name + L"-" + std::to_wstring(index) + L".bmp";
        if (!SavePaintedPixels(wnd, bmp))
            return L"cannot read what the program painted into " + zvdrive::ClassName(wnd);
        seen += ReadBytes(bmp);
        const std::wstring rgnPath = name + L"-" + std::to_wstring(index) + L".rgn";
        const std::string region = RegionText(wnd);
        if (region.empty())
            ::DeleteFileW(rgnPath.c_str());
        else
            std::ofstream(rgnPath.c_str(), std::ios::binary) << region;
        seen += region;
        const bool caption = (::GetWindowLong(wnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
        for (const std::wstring& field :
             {std::to_wstring(index), std::to_wstring(r.left), std::to_wstring(r.top), std::to_wstring(r.right),
              std::to_wstring(r.bottom), std::to_wstring(c.left), std::to_wstring(c.top), std::to_wstring(c.right),
              std::to_wstring(c.bottom), std::wstring(caption ? L"1" : L"0"), zvdrive::ClassName(wnd)})
            list += field + L'\t';
        list += zvdrive::Text(wnd) + L'\n';
        ++index;
    }
    seen += Utf8(list);
    return L"";
}

std::wstring Shots(DWORD pid, const std::wstring& name)
{
    for (DWORD waited = 0; waited < 10000 && !Painted(pid); waited += 50)
        ::Sleep(50);
    // A page finishes some of its painting after its paint messages (idle
    // updates, timers): the shot is taken once two looks agree.
    std::wstring list;
    std::string seen, before;
    for (int look = 0; look < 40; ++look)
    {
        const std::wstring failed = Look(pid, name, list, seen);
        if (!failed.empty())
            return failed;
        if (seen == before)
            break;
        before.swap(seen);
        ::Sleep(100);
    }
    if (!WriteBytes(name + L".txt", Utf8(list)))
        return L"cannot write " + name + L".txt";
    return Snap(name + L".want");
}

// Waits (10 s at most) until the program shows exactly count top-level
// windows with an area (a progress window left behind is one too many).
std::wstring ExpectWindows(DWORD pid, int count)
{
    std::wstring seen;
    for (DWORD waited = 0; waited < 10000; waited += 100)
    {
        seen.clear();
        int shown = 0;
        for (HWND wnd : zvdrive::TopWindows(pid))
        {
            RECT rect = {};
            ::GetWindowRect(wnd, &rect);
            if (::IsRectEmpty(&rect))
                continue;
            ++shown;
            seen += L" " + zvdrive::ClassName(wnd) + L" \"" + zvdrive::Text(wnd) + L"\"";
        }
        if (shown == count)
            return L"";
        ::Sleep(100);
    }
    return L"other windows are shown:" + seen;
}

// Waits for a menu of the program that takes keys with its left edge at
// the client x of the window (within 3 pixels): the menu of the menu bar's
// button there. The menu open before may still stand while a click or key
// moves to the next, so the place is waited for, not read once.
std::wstring MenuAt(DWORD pid, HWND wnd, int x)
{
    std::wstring seen = L"no menu took keys";
    for (DWORD waited = 0; waited < kWaitMs; waited += 50)
    {
        if (HWND menu = zvdrive::WaitForReadyMenu(pid, 0))
        {
            RECT rc = {};
            ::GetWindowRect(menu, &rc);
            POINT at = {rc.left, rc.top};
            ::ScreenToClient(wnd, &at);
            if (at.x >= x - 3 && at.x <= x + 3)
                return L"";
            seen = L"the open menu stands at client x " + std::to_wstring(at.x) + L", not " + std::to_wstring(x);
        }
        ::Sleep(50);
    }
    return seen;
}

// The window belongs to another window of the program and stands over its
// middle (the part of the owner on the monitor: a maximised owner reaches
// past the screen's edges), not in a corner of the screen.
std::wstring OverOwner(HWND wnd)
{
    HWND owner = ::GetWindow(wnd, GW_OWNER);
    if (owner == NULL)
        return L"the window has no owner";
    RECT r = {}, o = {}, shown = {};
    MONITORINFO mi = {sizeof mi};
    ::GetWindowRect(wnd, &r);
    ::GetWindowRect(owner, &o);
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi);
    ::IntersectRect(&shown, &o, &mi.rcWork);
    const int kTolerance = 16;
    const int dx = (r.left + r.right) - (shown.left + shown.right);
    const int dy = (r.top + r.bottom) - (shown.top + shown.bottom);
    if (std::abs(dx) <= 2 * kTolerance && std::abs(dy) <= 2 * kTolerance)
        return L"";
    auto text = [](const RECT& x)
    {
        return std::to_wstring(x.left) + L"," + std::to_wstring(x.top) + L"," + std::to_wstring(x.right) + L"," +
               std::to_wstring(x.bottom);
    };
    return L"the window at " + text(r) + L" is not over the middle of its owner " + zvdrive::ClassName(owner) +
           L" at " + text(shown);
}

struct Run_S
{
    PROCESS_INFORMATION pi = {};
    HWND current = NULL;
    bool exited = false;
    std::wstring commandLog; // the program's "-log:" file
};

// Waits until the file holds the text (a UTF-16 file with its byte-order
// mark, as the program's command log).
bool WaitForFileText(const std::wstring& path, const std::wstring& text)
{
    for (DWORD waited = 0; waited < kWaitMs; waited += 50)
    {
        // Shared for writing: the program keeps the file open.
        std::string bytes;
        HANDLE h =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        if (h != INVALID_HANDLE_VALUE)
        {
            char chunk[4096];
            DWORD got = 0;
            while (::ReadFile(h, chunk, sizeof chunk, &got, NULL) && got > 0)
                bytes.append(chunk, got);
            ::CloseHandle(h);
        }
        std::wstring content;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            content += wchar_t(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (content.find(text) != std::wstring::npos)
            return true;
        ::Sleep(50);
    }
    return false;
}

// A visible top-level window of another process whose title contains the
// text: a copy the program started of itself.
HWND WaitForOtherProcessWindow(DWORD pid, const std::wstring& titlePart)
{
    struct Search_S
    {
        DWORD pid;
        const std::wstring* title;
        HWND found;
    } search = {pid, &titlePart, NULL};
    for (DWORD waited = 0; waited < kWaitMs && search.found == NULL; waited += 100)
    {
        ::EnumWindows(
            [](HWND wnd, LPARAM param) -> BOOL
            {
                auto* s = reinterpret_cast<Search_S*>(param);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(wnd, &owner);
                if (owner != s->pid && ::IsWindowVisible(wnd) &&
                    zvdrive::Text(wnd).find(*s->title) != std::wstring::npos)
                    s->found = wnd;
                return s->found == NULL;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == NULL)
            ::Sleep(100);
    }
    return search.found;
}

// The script goes on with the process that owns the window.
std::wstring Adopt(Run_S& run, HWND wnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (process == NULL)
        return L"cannot open the window's process";
    ::CloseHandle(run.pi.hProcess);
    run.pi.hProcess = process;
    run.pi.dwProcessId = pid;
    run.exited = false;
    run.current = wnd;
    return L"";
}

// Why a window did not come: the program ended (with its code) or still
// runs, and the windows it shows instead.
std::wstring WhatTheProgramShows(const Run_S& run)
{
    DWORD code = 0;
    if (::GetExitCodeProcess(run.pi.hProcess, &code) && code != STILL_ACTIVE)
        return L" (the program ended with exit code " + std::to_wstring(code) + L")";
    std::wstring shown;
    for (HWND wnd : zvdrive::TopWindows(run.pi.dwProcessId))
        shown += L" " + zvdrive::ClassName(wnd) + L" \"" + zvdrive::Text(wnd) + L"\"";
    return L" (the program runs; its visible windows:" + (shown.empty() ? L" none" : shown) + L")";
}

// One step; an empty text when it passed, else what went wrong.
std::wstring Step(Run_S& run, const std::vector<std::wstring>& a)
{
    const std::wstring& cmd = a[0];
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::wstring(); };
    const DWORD pid = run.pi.dwProcessId;
    if (cmd == L"window" || cmd == L"dialog")
    {
        run.current = cmd == L"window" ? zvdrive::WaitForWindow(pid, arg(1), kWaitMs)
                                       : zvdrive::WaitForDialogWithText(pid, arg(1), kWaitMs);
        return run.current ? L"" : L"no window with " + arg(1);
    }
    if (cmd == L"main")
    {
        run.current = zvdrive::WaitForWindow(pid, L"", kWaitMs, nullptr, WS_CAPTION | WS_THICKFRAME);
        return run.current ? L"" : L"no main window" + WhatTheProgramShows(run);
    }
    if (cmd == L"box")
    {
        HWND box = zvdrive::WaitForDialogWithText(pid, arg(1), kWaitMs);
        if (box == NULL)
            return L"no message box with " + arg(1);
        if (!zvdrive::Press(box, _wtoi(arg(2).c_str())))
            return L"the box has no button " + arg(2);
        return zvdrive::WaitUntilGone(box, kWaitMs) ? L"" : L"the box stayed";
    }
    if (cmd == L"adopt")
    {
        if (!run.exited)
            return L"the program is still running";
        HWND wnd = WaitForOtherProcessWindow(pid, arg(1));
        return wnd != NULL ? Adopt(run, wnd) : L"no other program's window with " + arg(1);
    }
    if (cmd == L"list")
    {
        for (HWND wnd : zvdrive::TopWindows(pid, false))
        {
            std::wstring texts = zvdrive::ClassName(wnd) == L"#32770" ? zvdrive::ChildTexts(wnd) : L"";
            std::replace(texts.begin(), texts.end(), L'\n', L'|');
            std::fprintf(stderr, "%p %ls \"%ls\"%s %ls\n", (void*)wnd, zvdrive::ClassName(wnd).c_str(),
                         zvdrive::Text(wnd).c_str(), ::IsWindowVisible(wnd) ? "" : " (hidden)", texts.c_str());
        }
        return L"";
    }
    if (cmd == L"shots")
        return Shots(pid, arg(1));
    if (run.current == NULL && cmd != L"exit")
        return L"no current window";
    if (cmd == L"expect-check")
        return WaitForControl(run.current, _wtoi(arg(1).c_str()),
                              [&](HWND control, std::wstring& seen)
                              {
                                  const LRESULT state = ::SendMessageW(control, BM_GETCHECK, 0, 0);
                                  seen = L"control " + arg(1) + L" has check state " + std::to_wstring(state);
                                  return state == _wtoi(arg(2).c_str());
                              });
    if (cmd == L"expect-hidden")
    {
        const int id = _wtoi(arg(1).c_str());
        for (DWORD waited = 0; waited < kWaitMs; waited += 50)
        {
            if (FindVisibleControl(run.current, id) == NULL)
                return L"";
            ::Sleep(50);
        }
        return L"control " + arg(1) + L" stayed visible";
    }
    if (cmd == L"wait-log")
    {
        if (run.commandLog.empty())
            return L"the program has no -log: file";
        return WaitForFileText(run.commandLog, arg(1)) ? L"" : L"the command log never held " + arg(1);
    }
    if (cmd == L"expect-text-end")
        return WaitForControl(run.current, _wtoi(arg(1).c_str()),
                              [&](HWND control, std::wstring& seen)
                              {
                                  const std::wstring text = zvdrive::Text(control);
                                  seen = L"control " + arg(1) + L" reads \"" + text + L"\"";
                                  return text.size() >= arg(2).size() &&
                                         text.compare(text.size() - arg(2).size(), arg(2).size(), arg(2)) == 0;
                              });
    if (cmd == L"expect-text-part")
        return WaitForControl(run.current, _wtoi(arg(1).c_str()),
                              [&](HWND control, std::wstring& seen)
                              {
                                  const std::wstring text = zvdrive::Text(control);
                                  seen = L"control " + arg(1) + L" reads \"" + text + L"\"";
                                  return text.find(arg(2)) != std::wstring::npos;
                              });
    if (cmd == L"expect-tree-caret")
        return WaitForControl(run.current, _wtoi(arg(1).c_str()),
                              [&](HWND control, std::wstring& seen)
                              {
                                  const std::wstring text = zvdrive::TreeCaretText(control);
                                  seen = L"tree " + arg(1) + L" has \"" + text + L"\" selected";
                                  return text == arg(2);
                              });
    if (cmd == L"expect-on-screen")
        return WaitForControl(run.current, _wtoi(arg(1).c_str()),
                              [&](HWND control, std::wstring& seen)
                              {
                                  RECT rect = {}, inside = {};
                                  MONITORINFO mi = {sizeof mi};
                                  ::GetWindowRect(control, &rect);
                                  ::GetMonitorInfoW(::MonitorFromWindow(control, MONITOR_DEFAULTTONEAREST), &mi);
                                  ::IntersectRect(&inside, &rect, &mi.rcMonitor);
                                  seen = L"control " + arg(1) + L" at " + std::to_wstring(rect.left) + L"," +
                                         std::to_wstring(rect.top) + L"," + std::to_wstring(rect.right) + L"," +
                                         std::to_wstring(rect.bottom) + L" runs off the screen";
                                  return ::EqualRect(&inside, &rect) != FALSE;
                              });
    if (cmd == L"expect-over-owner")
        return OverOwner(run.current);
    if (cmd == L"expect-maximized")
        return ::IsZoomed(run.current) ? L"" : L"not maximised";
    if (cmd == L"expect-title")
    {
        // The frame may set its title again once it shows.
        for (DWORD waited = 0; waited < 10000 && zvdrive::Text(run.current) != arg(1); waited += 50)
            ::Sleep(50);
        const std::wstring title = zvdrive::Text(run.current);
        return title == arg(1) ? L"" : L"title is " + title;
    }
    if (cmd == L"expect-windows")
        return ExpectWindows(pid, _wtoi(arg(1).c_str()));
    if (cmd == L"expect-no-dialog")
    {
        // Windows of other threads (a progress window's closer) may take a
        // moment; one shrunk to nothing is not seen.
        std::wstring open;
        for (DWORD waited = 0; waited == 0 || (!open.empty() && waited < 10000); waited += 100)
        {
            if (!open.empty())
                ::Sleep(100);
            open.clear();
            for (HWND wnd : zvdrive::TopWindows(pid))
            {
                RECT rect = {};
                ::GetWindowRect(wnd, &rect);
                if (zvdrive::ClassName(wnd) == L"#32770" && !::IsRectEmpty(&rect))
                    open = L"a dialog is open: " + zvdrive::Text(wnd);
            }
        }
        return open;
    }
    if (cmd == L"expect-text")
    {
        const std::wstring texts = zvdrive::ChildTexts(run.current);
        return texts.find(arg(1)) != std::wstring::npos ? L"" : L"no text " + arg(1) + L" among: " + texts;
    }
    if (cmd == L"expect-disabled")
        return zvdrive::IsEnabled(run.current, _wtoi(arg(1).c_str())) ? L"control is enabled" : L"";
    if (cmd == L"expect-checked")
    {
        const LRESULT state = ::SendDlgItemMessageW(run.current, _wtoi(arg(1).c_str()), BM_GETCHECK, 0, 0);
        return state == _wtoi(arg(2).c_str()) ? L"" : L"check state is " + std::to_wstring(state);
    }
    if (cmd == L"type")
        return zvdrive::Type(run.current, _wtoi(arg(1).c_str()), Expanded(arg(2))) ? L"" : L"no control " + arg(1);
    if (cmd == L"press")
        return zvdrive::Press(run.current, _wtoi(arg(1).c_str())) ? L"" : L"cannot press " + arg(1);
    // A menu or tool-bar command, as the frame receives it from its menu.
    if (cmd == L"command")
        return ::PostMessageW(run.current, WM_COMMAND, MAKEWPARAM(_wtoi(arg(1).c_str()), 0), 0) ? L"" : L"not posted";
    if (cmd == L"click")
        return zvdrive::Click(run.current, {_wtoi(arg(1).c_str()), _wtoi(arg(2).c_str())}) ? L"" : L"click failed";
    if (cmd == L"click-in")
    {
        // Negative X counts from the control's right edge (a bar's end).
        HWND control = FindVisibleControl(run.current, _wtoi(arg(1).c_str()));
        RECT rect = {};
        if (control == NULL || !::GetClientRect(control, &rect))
            return L"no visible control " + arg(1);
        POINT pt = {_wtoi(arg(2).c_str()), _wtoi(arg(3).c_str())};
        if (pt.x < 0)
            pt.x += rect.right;
        return zvdrive::Click(control, pt) ? L"" : L"click failed";
    }
    if (cmd == L"size")
    {
        const int cx = _wtoi(arg(1).c_str()), cy = _wtoi(arg(2).c_str());
        ::ShowWindow(run.current, SW_RESTORE);
        ::SetWindowPos(run.current, NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT rect = {};
        for (DWORD waited = 0; waited < 10000; waited += 50)
        {
            ::GetWindowRect(run.current, &rect);
            if (!::IsZoomed(run.current) && rect.right - rect.left == cx && rect.bottom - rect.top == cy)
                return L"";
            ::Sleep(50);
        }
        return L"the window is " + std::to_wstring(rect.right - rect.left) + L" x " +
               std::to_wstring(rect.bottom - rect.top);
    }
    if (cmd == L"hover")
        return zvdrive::Hover(run.current, {_wtoi(arg(1).c_str()), _wtoi(arg(2).c_str())}) ? L"" : L"hover failed";
    if (cmd == L"popup")
        return zvdrive::WaitForPopup(pid, kWaitMs) ? L"" : L"no popup";
    if (cmd == L"select")
        return zvdrive::Select(run.current, _wtoi(arg(1).c_str()), arg(2)) ? L"" : L"cannot select " + arg(2);
    if (cmd == L"click-item")
        return zvdrive::ClickItem(run.current, _wtoi(arg(1).c_str())) ? L"" : L"cannot click " + arg(1);
    if (cmd == L"keys")
        return zvdrive::Keys(run.current, arg(1)) ? L"" : L"cannot type keys " + arg(1);
    if (cmd == L"gone")
        return zvdrive::WaitUntilGone(run.current, kWaitMs) ? L"" : L"the window stayed";
    if (cmd == L"click-control")
        return zvdrive::ClickItem(run.current, _wtoi(arg(1).c_str())) ? L"" : L"cannot click " + arg(1);
    if (cmd == L"wait-text")
        return zvdrive::WaitForVisibleText(run.current, arg(1), kWaitMs) ? L"" : L"no visible text " + arg(1);
    if (cmd == L"snap")
        return Snap(arg(1));
    if (cmd == L"close")
    {
        zvdrive::Close(run.current);
        return zvdrive::WaitUntilGone(run.current, kWaitMs) ? L"" : L"the window stayed";
    }
    if (cmd == L"menu")
        return zvdrive::WaitForReadyMenu(pid, kWaitMs) ? L"" : L"no menu took keys";
    if (cmd == L"expect-menu-at")
        return MenuAt(pid, run.current, _wtoi(arg(1).c_str()));
    if (cmd == L"exit")
    {
        if (::WaitForSingleObject(run.pi.hProcess, kWaitMs) != WAIT_OBJECT_0)
            return L"the program did not end";
        run.exited = true;
        DWORD code = 0;
        ::GetExitCodeProcess(run.pi.hProcess, &code);
        return code == static_cast<DWORD>(_wtoi(arg(1).c_str())) ? L"" : L"exit code " + std::to_wstring(code);
    }
    return L"unknown step " + cmd;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    int sep = 1;
    while (sep < argc && wcscmp(argv[sep], L"--") != 0)
        ++sep;
    if (argc < 4 || sep != 2 || sep + 1 >= argc)
    {
        std::fwprintf(stderr, L"usage: zvdrive SCRIPT -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::wifstream script(argv[1]);
    if (!script)
    {
        std::fwprintf(stderr, L"zvdrive: cannot read %ls\n", argv[1]);
        return 2;
    }
    std::wstring line = L"\"" + std::wstring(argv[sep + 1]) + L"\"";
    // Quotes only where needed: the program's switch parser keeps them.
    for (int i = sep + 2; i < argc; ++i)
        line += wcschr(argv[i], L' ') ? L" \"" + std::wstring(argv[i]) + L"\"" : L" " + std::wstring(argv[i]);
    Run_S run;
    for (int i = sep + 2; i < argc; ++i)
        if (_wcsnicmp(argv[i], L"-log:", 5) == 0)
            run.commandLog = argv[i] + 5;
    // Only this run's log may answer wait-log.
    if (!run.commandLog.empty())
        ::DeleteFileW(run.commandLog.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!::CreateProcessW(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &run.pi))
    {
        std::fwprintf(stderr, L"zvdrive: cannot start %ls\n", argv[sep + 1]);
        return 2;
    }
    std::wstring text;
    int n = 0, rc = 0;
    while (std::getline(script, text))
    {
        ++n;
        text = Trim(text);
        if (text.empty() || text[0] == L'#')
            continue;
        const std::wstring failure = Step(run, Split(text));
        if (!failure.empty())
        {
            std::fwprintf(stderr, L"zvdrive: line %d (%ls): %ls\n", n, text.c_str(), failure.c_str());
            Step(run, {L"list"}); // what was open, for the log
            rc = 1;
            break;
        }
    }
    // A program the script did not end is not left running.
    if (!run.exited && ::WaitForSingleObject(run.pi.hProcess, rc ? 0 : kWaitMs) != WAIT_OBJECT_0)
    {
        ::TerminateProcess(run.pi.hProcess, 99);
        if (rc == 0)
            std::fwprintf(stderr, L"zvdrive: the program did not end\n");
        rc = 1;
    }
    ::CloseHandle(run.pi.hThread);
    ::CloseHandle(run.pi.hProcess);
    return rc;
}
