// The dialogs' tests: the simulated logger, the device command object's
// seams as the program installs them (options in the test prefix's
// registry, the command log recorded), boxes found and answered on screen.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include "DeviceDialogSeam.h"
#include "ModalDriver.h"
#include "PDlg.h"
#include "RegOptions.h"
#include "SimFixture.h"

// The options the device command object stores, in the registry.
struct RegistryShell : IGPSShellSeam
{
    int GetOption(const wchar_t* name, int def) override { return GetDeviceOptionSetting(name, def); }
    void SetOption(const wchar_t* name, int value) override { SetDeviceOptionSetting(name, value); }
    void SaveLogOptionRows(const GPSLogOptionRow_S* rows) override { SaveGPSLogOptionRows(rows); }
    void RefreshDisplayTimeZone() override {}
    bool HasCurrentUser() override { return true; }
    int ReadUserLog(void*, utString_C&, unsigned char, int, unsigned char (*)(int, const wchar_t*, void*), void*, int,
                    int&) override
    {
        return 0;
    }
};

struct RecordingManager : IGPSCmdManagerSeam
{
    std::vector<std::wstring> commands;
    void LogCommand(const wchar_t* name, const std::string&) override { commands.push_back(name); }
    void SetResult(const CCmdResult&) override {}
    void RegisterCommand(const wchar_t*, CCmdResult* (*)(const std::string&)) override {}
};

// Text of a box or dialog window and its children, joined by '|'.
inline std::wstring WindowTexts(HWND h)
{
    std::wstring all;
    wchar_t t[1024];
    ::GetWindowTextW(h, t, 1024);
    all = t;
    for (HWND c = ::GetWindow(h, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
    {
        ::GetWindowTextW(c, t, 1024);
        all += L"|";
        all += t;
    }
    return all;
}

inline void Click(HWND dlg, UINT id)
{
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
}

// A check box or radio button set, then its click handler run.
inline void SetCheckAndClick(HWND dlg, UINT id, bool on)
{
    ::SendDlgItemMessage(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
}

class DeviceCfgTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ZvInstallDeviceDialogs(&m_shell, &m_manager);
        CPDlg::SetTimeScale(0.02);
        SetGPSAutoScanSetting(false);
        SetGPSComPortSetting(ZV_SIM_COM);
        SetGPSLogModeSetting(0);
    }
    void TearDown() override
    {
        ZvRemoveDeviceDialogs();
        CPDlg::SetTimeScale(1.0);
        SimTest::TearDown();
    }
    // The messages of every box answered by AnswerBoxes, in order.
    std::vector<std::wstring> m_boxes;
    RegistryShell m_shell;
    RecordingManager m_manager;
};

// The visible box (a dialog without the given one) holding text; answered
// with button and its texts recorded.
inline bool AnswerBox(std::vector<std::wstring>& seen, const wchar_t* text, UINT button, HWND except = NULL)
{
    HWND box = FindThreadDialog(text, except);
    if (box == NULL)
        return false;
    seen.push_back(WindowTexts(box));
    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)::GetDlgItem(box, button));
    return true;
}

// Runs steps one after another inside modal loops; each answers true when
// it is done.
class CStepScript
{
public:
    explicit CStepScript(std::vector<std::function<bool()>> steps)
        : m_steps(std::move(steps)), m_driver([this] { return Tick(); })
    {
    }
    bool Finished() const { return m_next == m_steps.size(); }
    size_t Reached() const { return m_next; }

private:
    bool Tick()
    {
        if (m_next < m_steps.size() && m_steps[m_next]())
        {
            ++m_next;
            m_driver.Progress();
        }
        return Finished();
    }
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    CModalDriver m_driver;
};
