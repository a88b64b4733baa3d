#include "GuiDriver.h"

#include <algorithm>

namespace zvdrive
{

namespace
{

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
    return TRUE;
}

BOOL CALLBACK CollectText(HWND wnd, LPARAM param)
{
    std::wstring* out = reinterpret_cast<std::wstring*>(param);
    *out += Text(wnd);
    *out += L'\n';
    return TRUE;
}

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

std::wstring Text(HWND wnd)
{
    // WM_GETTEXT is marshalled for windows of other processes.
    wchar_t buf[1024] = {};
    DWORD_PTR got = 0;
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

HWND WaitForWindow(DWORD pid, const std::wstring& titlePart, DWORD timeoutMs, const wchar_t* className, DWORD styleBits)
{
    return Poll(timeoutMs,
                [&]() -> HWND
                {
                    for (HWND wnd : TopWindows(pid))
                    {
                        if (className != nullptr && ClassName(wnd) != className)
                            continue;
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
                        if (ClassName(wnd) == L"#32770" && ChildTexts(wnd).find(textPart) != std::wstring::npos)
                            return wnd;
                    }
                    return NULL;
                });
}

bool WaitUntilGone(HWND wnd, DWORD timeoutMs)
{
    return Poll(timeoutMs, [&]() -> HWND { return ::IsWindow(wnd) ? NULL : wnd; }) != NULL;
}

bool IsEnabled(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    return button != NULL && ::IsWindowEnabled(button);
}

bool Press(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    if (button == NULL || !::IsWindowEnabled(button))
        return false;
    return ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

bool Type(HWND dialog, int id, const std::wstring& text)
{
    HWND control = ::GetDlgItem(dialog, id);
    if (control == NULL)
        return false;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                                 &result) != 0;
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
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, input, sizeof(INPUT)) == 2;
}

bool ClickControl(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    RECT r = {};
    if (control == NULL || !::IsWindowVisible(control) || !::GetClientRect(control, &r))
        return false;
    return Click(control, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool PressKeys(HWND wnd, const std::wstring& combo)
{
    std::vector<WORD> keys;
    size_t start = 0;
    while (start <= combo.size())
    {
        size_t plus = combo.find(L'+', start);
        const std::wstring part = combo.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start);
        if (part == L"ctrl")
            keys.push_back(VK_CONTROL);
        else if (part == L"alt")
            keys.push_back(VK_MENU);
        else if (part == L"shift")
            keys.push_back(VK_SHIFT);
        else if (part.size() == 1)
            keys.push_back(LOBYTE(::VkKeyScanW(part[0])));
        else
            return false;
        if (plus == std::wstring::npos)
            break;
        start = plus + 1;
    }
    ::SetForegroundWindow(wnd);
    std::vector<INPUT> input(keys.size() * 2);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Pressed in order, released in reverse.
        input[i].type = input[input.size() - 1 - i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = input[input.size() - 1 - i].ki.wVk = keys[i];
        input[input.size() - 1 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    return !keys.empty() && ::SendInput((UINT)input.size(), input.data(), sizeof(INPUT)) == input.size();
}

namespace
{
struct Find_S
{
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
    m_thread = ::CreateThread(NULL, 0, &Watcher::Run, this, 0, NULL);
}

Watcher::~Watcher()
{
    Stop();
}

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
    std::vector<HWND> done;
    while (!self->m_stop)
    {
        for (HWND wnd : TopWindows(self->m_pid))
        {
            if (ClassName(wnd) != L"#32770" || std::find(done.begin(), done.end(), wnd) != done.end())
                continue;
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
