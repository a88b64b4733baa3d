// Private messages and layout records of the window layer that frames,
// bars and their clients exchange.
#pragma once

#include <afxwin.h>

#define WM_QUERYAFXWNDPROC 0x0360  // lResult = 1 if processed by AfxWndProc
#define WM_SIZEPARENT 0x0361       // lParam = &AFX_SIZEPARENTPARAMS
#define WM_SETMESSAGESTRING 0x0362 // wParam = nIDS (or 0), lParam = lpszOther (or NULL)
#define WM_IDLEUPDATECMDUI 0x0363  // wParam == bDisableIfNoHandler
#define WM_INITIALUPDATE 0x0364    // (params unused) - sent to children
#define WM_COMMANDHELP 0x0365      // lResult = TRUE/FALSE, lParam = dwContext
#define WM_HELPHITTEST 0x0366      // lResult = dwContext, lParam = MAKELONG(x,y)
#define WM_EXITHELPMODE 0x0367     // (params unused)
#define WM_RECALCPARENT 0x0368     // force RecalcLayout on frame window
#define WM_SIZECHILD 0x0369        // size notification of an in-place frame
#define WM_KICKIDLE 0x036A         // (params unused) causes idles to kick in
#define WM_QUERYCENTERWND 0x036B   // lParam = HWND to use as centering parent
#define WM_DISABLEMODAL 0x036C     // lResult = 0, disable during modal state
#define WM_FLOATSTATUS 0x036D      // wParam combination of FS_* flags below
#define WM_ACTIVATETOPLEVEL 0x036E // wParam = nState (like WM_ACTIVATE)
#define WM_RESERVED_036F 0x036F
#define WM_RESERVED_0370 0x0370
#define WM_RESERVED_0371 0x0371
#define WM_RESERVED_0372 0x0372
#define WM_SOCKET_NOTIFY 0x0373
#define WM_SOCKET_DEAD 0x0374
#define WM_POPMESSAGESTRING 0x0375 // wParam = nIDS (or 0), lParam = lpszOther
#define WM_HELPPROMPTADDR 0x0376
#define WM_OCC_LOADFROMSTREAM 0x0376
#define WM_QUEUE_SENTINEL 0x0379

// Floating status flags of WM_FLOATSTATUS
#define FS_SHOW 0x01
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40

// What a bar receives with WM_SIZEPARENT: it takes its share of rect (and
// moves itself through hDWP when there is one).
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;      // NULL: only the size is asked for
    RECT rect;      // parent client area left for the bars after this one
    SIZE sizeTotal; // total size of the bars so far
    BOOL bStretch;  // bars stretch to the whole side
};

// Moves a window within a deferred batch (or at once when hDWP is NULL),
// leaving it alone when its rectangle is unchanged.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// Keeps the frame that routes commands while a modal state holds.
class CPushRoutingFrame
{
public:
    explicit CPushRoutingFrame(CFrameWnd* pNewFrame);
    ~CPushRoutingFrame();

protected:
    CFrameWnd* pOldRoutingFrame;
    _AFX_THREAD_STATE* pThreadState;
};

// Executes DLGINIT resource data (control initialisation of a dialog).
BOOL AFXAPI AfxExecuteDlgInit(HWND hWnd, LPVOID lpResource);
