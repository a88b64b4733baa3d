/*
 * Fetches the device dialogs' texts through LoadDeviceText, on which both the window setter and
 * the printf-style formatter build.
 */
#include "DeviceCfgText.h"

#include "ResString.h"

CString LoadDeviceText(UINT id)
{
    CString text;
    LoadResString(id, text);
    return text;
}

void SetDeviceText(CWnd* wnd, UINT id)
{
    CString text = LoadDeviceText(id);
    if (wnd != nullptr && wnd->GetSafeHwnd() != NULL && !text.IsEmpty())
        wnd->SetWindowText(text);
}

CString FormatDeviceText(UINT id, ...)
{
    CString format = LoadDeviceText(id);
    va_list args;
    va_start(args, id);
    CString text;
    // The arguments must match the loaded string's placeholders in type and order.
    text.FormatV(format, args);
    va_end(args);
    return text;
}
