// The GUI test driver: finds the top-level windows of a process (on any of
// its threads, so message boxes of worker threads too), reads their text and
// state, types into controls, presses buttons, answers message boxes and
// clicks with real input (SendInput, which reaches hooks). It works inside a
// test program (the process's own id, calls from a watcher thread while the
// test thread sits in a modal loop) and from outside against a running
// program (zvdrive.exe, see README.md). Plain Win32: no class library.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zvdrive
{

// Top-level windows of the process (visible ones only unless told), in
// z-order.
std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly = true);
// The window's text (a control's caption, an edit's content).
std::wstring Text(HWND wnd);
std::wstring ClassName(HWND wnd);
// The texts of the window's children, joined by line feeds (a message box's
// message is among them).
std::wstring ChildTexts(HWND wnd);

// Waits up to timeoutMs for a visible top-level window of the process whose
// title contains titlePart (whose class is className and whose style has all
// of styleBits, when given); NULL on time-out.
HWND WaitForWindow(DWORD pid, const std::wstring& titlePart, DWORD timeoutMs, const wchar_t* className = nullptr,
                   DWORD styleBits = 0);
// Waits for a dialog (class #32770) of the process with a child text
// containing textPart; NULL on time-out.
HWND WaitForDialogWithText(DWORD pid, const std::wstring& textPart, DWORD timeoutMs);
// Waits until the window is gone; false on time-out.
bool WaitUntilGone(HWND wnd, DWORD timeoutMs);
// Waits for a visible menu of the process (not a tip or a shadow) whose
// appearance is over: it takes no keys before, and carries the appearing mark
// until then. NULL on time-out.
HWND WaitForReadyMenu(DWORD pid, DWORD timeoutMs);

// The first visible control with the id among the window's descendants
// (pages of a frame reuse ids; only the shown one is visible).
HWND FindVisibleControl(HWND root, int id);

// The text of the tree view's caret item (its selection), read through
// memory lent in the tree's process; empty when nothing is selected.
std::wstring TreeCaretText(HWND tree);
// Presses the dialog's button id as a click does (BN_CLICKED to the dialog);
// false when there is no such enabled button.
bool Press(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
// Replaces the text of the dialog's control id.
bool Type(HWND dialog, int id, const std::wstring& text);
// Selects the item of the dialog's combo box id that starts with text and
// tells the dialog as a user's choice does (CBN_SELCHANGE).
bool Select(HWND dialog, int id, const std::wstring& text);
// Closes a window as its close box does.
void Close(HWND wnd);
// A left click at a client point of the window, through SendInput.
bool Click(HWND wnd, POINT client);
// Moves the pointer to the window's client point by real input (tool tips).
bool Hover(HWND wnd, POINT client);
// A visible top-level popup of the process without a caption (a menu, a tip).
HWND WaitForPopup(DWORD pid, DWORD timeoutMs);
// A left click at the centre of the dialog's visible descendant control id
// (a wizard page's too), through SendInput;
// false when there is no such visible control.
bool ClickItem(HWND dialog, int id);
// Brings the window to the front and types keys through SendInput (menu
// keys pass the menu bar's hooks): blank-separated tokens such as "alt+f",
// "down", "enter", "esc", "tab", "space" or one letter or digit.
bool Keys(HWND wnd, const std::wstring& keys);
// Waits for a visible descendant of the window whose text contains textPart;
// NULL on time-out.
HWND WaitForVisibleText(HWND wnd, const std::wstring& textPart, DWORD timeoutMs);

// Calls answer for every dialog of this process that appears until Stop:
// the watcher thread for tests whose own thread waits in a modal loop.
// answer returns true once it dealt with the dialog (it is not offered
// again).
class Watcher
{
public:
    explicit Watcher(std::function<bool(HWND)> answer, DWORD pid = ::GetCurrentProcessId());
    ~Watcher();
    void Stop();
    // Dialogs answered so far.
    int Answered() const { return m_answered; }

private:
    static DWORD WINAPI Run(void* self);
    std::function<bool(HWND)> m_answer;
    DWORD m_pid;
    HANDLE m_thread;
    volatile LONG m_stop;
    volatile LONG m_answered;
};

} // namespace zvdrive
