/*
 * Turns the device layer's progress calls into window updates and a go-on or stop answer.
 * DeviceProgressProc gathers its arguments for DeviceProgressProcV, which asks the target about
 * Cancel, formats the status and then writes text and bar. The target wraps one of two window
 * kinds and forwards to whichever pointer is set.
 */
#include "DeviceProgress.h"

#include <stdarg.h>

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "GPSCmdObj.h"
#include "PDlg.h"

namespace
{

// The device layer's text, in the interface language through the loader
// that ZvInstallDeviceDialogs installs.
bool FormatStatus(int status, va_list args, CString& out)
{
    utString_C text;
    if (!FormatGPSStatus(status, args, text))
        return false;
    out = text.GetText();
    return true;
}

} // namespace

bool CDeviceProgressTarget::IsCancelled() const
{
    if (m_pThread)
        return m_pThread->IsCancelled();
    // Without any window the answer is "not cancelled".
    return m_pModeless && m_pModeless->GetDialog()->m_bCancelled.load();
}

void CDeviceProgressTarget::SetText2(const wchar_t* text)
{
    if (m_pThread)
        m_pThread->SetText(2, text);
    else if (m_pModeless)
        m_pModeless->SetText(2, text);
}

void CDeviceProgressTarget::SetPos(int percent)
{
    if (m_pThread)
        m_pThread->SetPos(percent);
    else if (m_pModeless)
        m_pModeless->SetPos(percent);
}

void PrepareConnectingWindow(CPDlgThread& window)
{
    const CString title = LoadDeviceText(IDS_DEV_CONNECTING);
    window.SetTitle(title);
    window.SetCancelText(LoadDeviceText(IDS_DEV_CANCEL));
    window.SetText(1, title);
    window.SetProgress(0, 100);
}

unsigned char DeviceProgressProc(int percent, INT_PTR target, int status, ...)
{
    va_list args;
    va_start(args, status);
    unsigned char go = DeviceProgressProcV(percent, target, status, args);
    va_end(args);
    return go;
}

// Cancel is tested first, so nothing is written to the window after it was pressed. The call uses
// up args: the caller may only end them, not read them again.
unsigned char DeviceProgressProcV(int percent, INT_PTR target, int status, va_list args)
{
    CDeviceProgressTarget* t = (CDeviceProgressTarget*)target;
    if (t && t->IsCancelled())
        return 0;
    CString text;
    // Formatted even without a target, so an unknown status stops the operation in that case too.
    if (!FormatStatus(status, args, text))
        return 0;
    if (t)
    {
        t->SetText2(text);
        t->SetPos(percent);
    }
    return 1;
}
