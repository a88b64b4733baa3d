// Helpers of the web view tests: a parent window, pumping until a condition
// holds, page files, and the stand-ins' record.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>
#include <zvwebview.h>

#include <functional>
#include <string>
#include <vector>

// Pumps this thread's messages until pred holds or ms pass.
inline bool PumpUntil(const std::function<bool()>& pred, DWORD ms = 5000)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (pred())
            return true;
        if (::GetTickCount() - start > ms)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// A visible top-level window with a permanent CWnd, to host controls.
class CTestHost : public CWnd
{
public:
    CTestHost(int cx = 500, int cy = 400)
    {
        CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), L"web test host",
                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, cx, cy, NULL, NULL);
    }
    ~CTestHost()
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
};

// Writes a page file in the test's scratch folder and returns its address.
std::wstring WritePage(const wchar_t* name, const std::wstring& html, bool bUtf16);
std::wstring ScratchPath(const wchar_t* name);

inline std::vector<zvweb::RecordEntry> RecordOf(zvweb::RecordKind kind)
{
    std::vector<zvweb::RecordEntry> out;
    for (const zvweb::RecordEntry& e : zvweb::GetRecord())
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

inline bool HasLoad(const std::wstring& address)
{
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recLoad))
        if (e.address == address)
            return true;
    return false;
}
