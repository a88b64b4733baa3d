// What the tests that host controls share: the identifiers of the tests' own
// control (TestControl.cpp), its registration for the length of a run, a
// writer of in-memory dialog templates and a template that places the
// control by its class identifier.
#pragma once

#include <afxdisp.h>
#include <gtest/gtest.h>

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

// Writes an in-memory dialog template, either form, item by item.
class DlgTemplateWriter
{
public:
    DlgTemplateWriter(bool bEx, DWORD style, WORD nItems, short cx, short cy, const wchar_t* title) : m_bEx(bEx)
    {
        if (bEx)
        {
            m_t.push_back(1);
            m_t.push_back(0xFFFF);
        }
        Styles(style);
        for (WORD w : {nItems, (WORD)0, (WORD)0, (WORD)cx, (WORD)cy, (WORD)0, (WORD)0})
            m_t.push_back(w);
        Text(title);
        if (style & DS_SETFONT)
        {
            m_t.push_back(8);
            if (bEx)
            {
                m_t.push_back(400);
                m_t.push_back(0);
            }
            Text(L"MS Shell Dlg");
        }
    }
    // cls: a class name, a "{...}" class identifier, or "#n" for a predefined class.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* cls, const wchar_t* title)
    {
        if (m_t.size() % 2)
            m_t.push_back(0);
        Styles(style);
        for (short v : {x, y, cx, cy})
            m_t.push_back((WORD)v);
        if (m_bEx)
            Dword(id);
        else
            m_t.push_back(id);
        if (cls[0] == L'#')
        {
            m_t.push_back(0xFFFF);
            m_t.push_back((WORD)_wtoi(cls + 1));
        }
        else
            Text(cls);
        Text(title);
        m_t.push_back(0);
    }
    const std::vector<WORD>& Words() const { return m_t; }

private:
    // Help id and extended style zero, in the order of the template's form.
    void Styles(DWORD style)
    {
        if (m_bEx)
        {
            Dword(0);
            Dword(0);
            Dword(style);
        }
        else
        {
            Dword(style);
            Dword(0);
        }
    }
    void Dword(DWORD v)
    {
        m_t.push_back(LOWORD(v));
        m_t.push_back(HIWORD(v));
    }
    void Text(const wchar_t* s)
    {
        for (; *s; s++)
            m_t.push_back(*s);
        m_t.push_back(0);
    }
    bool m_bEx;
    std::vector<WORD> m_t;
};

// A resizable dialog (either template form) of a static (100), the test
// control (kCtlId) and an OK button.
inline std::vector<WORD> Template(bool bEx)
{
    DlgTemplateWriter t(bEx, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, 3, 200, 150, L"controls");
    t.Item(WS_CHILD | WS_VISIBLE, 5, 5, 60, 12, 100, L"#130", L"label"); // static
    t.Item(WS_CHILD | WS_VISIBLE, 5, 20, 100, 50, kCtlId, L"{5A56C7E1-0B1A-4D6E-9F21-7E3C6A0B5D11}", L"");
    t.Item(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 130, 50, 14, IDOK, L"#128", L"OK");
    return t.Words();
}

// The test program's entry: the class library, OLE and control hosting set
// up, the control registered for the run.
inline int RunTests(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    AfxEnableControlContainer();
    Registration registration;
    if (!registration.Ok())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace zvtestctl
