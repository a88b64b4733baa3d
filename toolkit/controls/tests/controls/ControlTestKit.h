// Shared pieces of the control tests: the base theme and en-US for the
// length of a test, a plain top-level host, clipboard text, and modifier
// keys held in the thread's key state.
#pragma once

#include "PaintManager.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

class ThemeAndEnUsScope
{
public:
    ThemeAndEnUsScope()
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        g_ResourceManagerHolder->SetLanguageSelection(true);
        g_ResourceManagerHolder->SetPreferredLanguage(0x0409);
    }
    ~ThemeAndEnUsScope()
    {
        g_ResourceManagerHolder->SetPreferredLanguage(0x0409);
        g_ResourceManagerHolder->SetLanguageSelection(false);
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
};

inline bool CreateTestHost(CWnd& host, int width, int height)
{
    return host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, width, height, NULL,
                         NULL) != FALSE;
}

// The 300 x 100 host with a client-edged edit child (id 20) near its corner.
inline bool CreateHostedEdit(CWnd& host, CWnd& edit)
{
    return CreateTestHost(host, 300, 100) &&
           edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 27), &host, 20);
}

inline void PutClipboardText(HWND owner, const wchar_t* text)
{
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(mem), text, bytes);
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
}

// Holds the given keys down in the thread's key state until destroyed.
class HeldKeys
{
public:
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE held[256];
        memcpy(held, m_saved, sizeof held);
        for (int k : keys)
            held[k] = 0x80;
        ::SetKeyboardState(held);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};
