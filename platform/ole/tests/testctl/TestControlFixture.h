// What the tests that host the tests' own control (TestControl.cpp) share:
// its identifiers, its registration for the length of a run, and a dialog
// template that places it by class identifier.
#pragma once

#include <afxdisp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zvtestctl
{

const CLSID kClsid = {0x5A56C7E1, 0x0B1A, 0x4D6E, {0x9F, 0x21, 0x7E, 0x3C, 0x6A, 0x0B, 0x5D, 0x11}};
const UINT kCtlId = 3001;

// Registers the control in the test prefix until the object goes.
class Registration
{
public:
    Registration()
    {
        m_hCtl = ::LoadLibraryW(L"zvtestctl.dll");
        RegFn reg = Fn("DllRegisterServer");
        m_bOk = reg != NULL && SUCCEEDED(reg());
        if (!m_bOk)
            fprintf(stderr, "the test control could not be registered\n");
    }
    ~Registration()
    {
        RegFn unreg = m_bOk ? Fn("DllUnregisterServer") : NULL;
        if (unreg != NULL)
            unreg();
    }
    bool Ok() const { return m_bOk; }

private:
    typedef HRESULT(__stdcall* RegFn)();
    RegFn Fn(const char* name) const { return m_hCtl != NULL ? (RegFn)::GetProcAddress(m_hCtl, name) : NULL; }
    HMODULE m_hCtl;
    bool m_bOk;
};

// A resizable dialog (either template form) of a static (100), the test
// control (kCtlId) and an OK button.
inline std::vector<WORD> Template(bool bEx)
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v)
    {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s)
    {
        for (; *s; s++)
            t.push_back(*s);
        t.push_back(0);
    };
    auto align = [&]
    {
        if (t.size() % 2)
            t.push_back(0);
    };
    auto item =
        [&](DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* cls, const wchar_t* title)
    {
        align();
        if (bEx)
        {
            dword(0);
            dword(0);
            dword(style);
        }
        else
        {
            dword(style);
            dword(0);
        }
        t.push_back(x);
        t.push_back(y);
        t.push_back(cx);
        t.push_back(cy);
        if (bEx)
            dword(id);
        else
            t.push_back(id);
        if (cls[0] == L'#')
        {
            t.push_back(0xFFFF);
            t.push_back((WORD)_wtoi(cls + 1));
        }
        else
            text(cls);
        text(title);
        t.push_back(0);
    };
    if (bEx)
    {
        t.push_back(1);
        t.push_back(0xFFFF);
        dword(0);
        dword(0);
        dword(WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT);
    }
    else
    {
        dword(WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT);
        dword(0);
    }
    t.push_back(3);
    t.push_back(0);
    t.push_back(0);
    t.push_back(200);
    t.push_back(150);
    t.push_back(0);
    t.push_back(0);
    text(L"controls");
    t.push_back(8);
    if (bEx)
    {
        t.push_back(400);
        t.push_back(0);
    }
    text(L"MS Shell Dlg");
    item(WS_CHILD | WS_VISIBLE, 5, 5, 60, 12, 100, L"#130", L"label"); // static
    item(WS_CHILD | WS_VISIBLE, 5, 20, 100, 50, kCtlId, L"{5A56C7E1-0B1A-4D6E-9F21-7E3C6A0B5D11}", L"");
    item(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 130, 50, 14, IDOK, L"#128", L"OK");
    return t;
}

} // namespace zvtestctl
