// Seam between the window layer and the ActiveX control-hosting layer
// (platform/ole). The window layer knows no OLE; the hosting layer installs
// these hooks when a program first hosts a control. With none installed
// windows, dialogs and templates behave as plain Win32 ones.
#pragma once

#include <windows.h>

class CWnd;

struct ZvOccHooks
{
    // Closes the control hosted in pWnd's window (its site destroys the
    // window); FALSE when pWnd's window hosts no control.
    BOOL (*pfnDestroyControl)(CWnd* pWnd);
    // Returns a copy of the template without the controls named by a class
    // identifier and remembers them for pfnCreateDlgControls; NULL when the
    // template has none (then it is used as it is).
    LPCDLGTEMPLATE (*pfnStripDlgTemplate)(LPCDLGTEMPLATE lpTemplate, CWnd* pDlg);
    // Creates the controls remembered for pDlg in its window, before its
    // initialisation (called for every WM_INITDIALOG).
    void (*pfnCreateDlgControls)(CWnd* pDlg);
    // Frees the copy once the dialog's creation returned, and forgets its
    // controls when the dialog never initialised.
    void (*pfnEndDlgTemplate)(LPCDLGTEMPLATE lpStripped);
};

void AFXAPI ZvSetOccHooks(const ZvOccHooks* pHooks);
const ZvOccHooks* AFXAPI ZvGetOccHooks();
