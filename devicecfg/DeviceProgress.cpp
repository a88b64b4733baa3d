#include "DeviceProgress.h"

#include <stdarg.h>

#include "DeviceCfgText.h"
#include "GPSCmdObj.h"
#include "PDlg.h"

namespace
{

struct StatusText_S
{
    int status;
    UINT text;
};

// 110 carries its own 8-bit text and has no row.
const StatusText_S kStatusTexts[] = {
    {101, 97},  {102, 98},  {103, 99},  {104, 109}, {105, 110}, {106, 111}, {107, 112},
    {108, 113}, {109, 114}, {111, 115}, {112, 116}, {113, 117}, {114, 118},
};

// The template in the interface language, or the device layer's English one.
bool FormatStatus(int status, va_list args, CString& out)
{
    for (const StatusText_S& row : kStatusTexts)
    {
        if (row.status != status)
            continue;
        CString format = LoadDeviceText(row.text);
        if (format.IsEmpty())
            break;
        out.FormatV(format, args);
        return true;
    }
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

unsigned char DeviceProgressProc(int percent, INT_PTR target, int status, ...)
{
    va_list args;
    va_start(args, status);
    unsigned char go = DeviceProgressProcV(percent, target, status, args);
    va_end(args);
    return go;
}

unsigned char DeviceProgressProcV(int percent, INT_PTR target, int status, va_list args)
{
    CDeviceProgressTarget* t = (CDeviceProgressTarget*)target;
    if (t && t->IsCancelled())
        return 0;
    CString text;
    if (!FormatStatus(status, args, text))
        return 0;
    if (t)
    {
        t->SetText2(text);
        t->SetPos(percent);
    }
    return 1;
}
