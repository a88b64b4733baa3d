/*
 * Lends the device layer the application's windows and texts. ZvInstallDeviceDialogs registers the
 * one g_seam object, the message box, the text loader and the orbit-data source, and
 * ZvRemoveDeviceDialogs resets all four. A progress window travels through the layer as a plain
 * number: OpenProgress allocates it, the other methods turn it back with FromHandle, and
 * CloseProgress deletes it, so each opened handle needs one close.
 */
#include "DeviceDialogSeam.h"

#include "AGPSDlg.h"

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "DeviceProgress.h"
#include "PDlg.h"
#include "PasswordDlgs.h"

namespace
{

// A threaded progress window and the target that DeviceProgressProc drives.
struct SeamProgress_S : CDeviceProgressTarget
{
    // The base is constructed before this member, so it may store the window's address but must
    // not use it yet.
    CPDlgThread window;
    SeamProgress_S() : CDeviceProgressTarget(&window) {}
};

// Undoes the cast of OpenProgress step by step: the number holds the base pointer, which
// DeviceProgressProc expects as its target.
SeamProgress_S* FromHandle(INT_PTR handle)
{
    return static_cast<SeamProgress_S*>((CDeviceProgressTarget*)handle);
}

LPCTSTR ProgramTitle()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : _T("");
}

class CDeviceDialogSeam : public IGPSDialogSeam
{
public:
    bool CheckPassword(const CGPSCtrl& settings) override
    {
        // On the download worker this runs modally on that thread.
        CCheckPasswordDlg dlg(settings, CCheckPasswordDlg::MODE_LOGIN, 0);
        return dlg.DoModal() == IDOK;
    }

    // Texts, range and button are set before Show, so the window appears complete. The title also
    // serves as the first line.
    INT_PTR OpenProgress(int titleId, int cancelId, bool withCancel) override
    {
        SeamProgress_S* p = new SeamProgress_S;
        CString title = LoadDeviceText(titleId);
        p->window.SetTitle(title);
        p->window.SetCancelText(LoadDeviceText(cancelId));
        p->window.SetText(1, title);
        p->window.SetProgress(0, 100);
        if (!withCancel)
            p->window.HideCancelButton();
        p->window.Show();
        return (INT_PTR) static_cast<CDeviceProgressTarget*>(p);
    }

    void HideProgress(INT_PTR handle) override
    {
        if (handle)
            FromHandle(handle)->window.Hide();
    }

    // Closes the window before freeing it; the handle is dead afterwards. A zero handle is
    // ignored, as in the other methods.
    void CloseProgress(INT_PTR handle) override
    {
        if (!handle)
            return;
        SeamProgress_S* p = FromHandle(handle);
        p->window.Close();
        delete p;
    }

    bool ProgressCancelled(INT_PTR handle) override { return handle && FromHandle(handle)->IsCancelled(); }

    void SetProgress(INT_PTR handle, int percent, const wchar_t* text) override
    {
        if (!handle)
            return;
        FromHandle(handle)->SetText2(text);
        FromHandle(handle)->SetPos(percent);
    }

    void ShowInfo(const wchar_t* text) override
    {
        // The string table's text wins; the caller's text appears only when the table lacks it.
        CString shown = LoadDeviceText(IDS_DEV_STORAGE_EMPTY);
        if (shown.IsEmpty())
            shown = text;
        ::MessageBoxW(::GetActiveWindow(), shown, ProgramTitle(), MB_OK | MB_ICONINFORMATION);
    }

    GPSProgressFn SettingsProgressCallback() override { return (GPSProgressFn)DeviceProgressProc; }
};

CDeviceDialogSeam g_seam;

} // namespace

IGPSDialogSeam* GetDeviceDialogSeam()
{
    return &g_seam;
}

// A textId of 0 or less means there is no string to look up.
int DeviceMessageBox(const wchar_t* text, UINT flags, int textId)
{
    CString shown = textId > 0 ? LoadDeviceText(textId) : CString();
    if (shown.IsEmpty())
        shown = text;
    return ::MessageBoxW(::GetActiveWindow(), shown, ProgramTitle(), flags);
}

// text is overwritten even when the string is missing; only the return value tells the two apart.
static bool LoadDeviceTextInto(int textId, utString_C& text)
{
    CString loaded = LoadDeviceText(UINT(textId));
    text = utString_C((LPCWSTR)loaded);
    return !loaded.IsEmpty();
}

void ZvInstallDeviceDialogs(IGPSShellSeam* shell, IGPSCmdManagerSeam* manager)
{
    CGPSCmdObj::SetSeams(shell, manager, &g_seam);
    SetDeviceMessageBox(DeviceMessageBox);
    SetDeviceTextLoader(LoadDeviceTextInto);
    ConfigureEpoSource(); // the serial upload fetches from the download host too
}

void ZvRemoveDeviceDialogs()
{
    CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
    SetDeviceMessageBox(nullptr);
    SetDeviceTextLoader(nullptr);
    SetGPSEpoSource(GPSEpoSource_S());
}
