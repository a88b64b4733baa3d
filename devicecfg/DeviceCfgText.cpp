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
