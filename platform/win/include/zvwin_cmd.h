// Command targets, command-UI updates and the per-thread and per-module
// state of the window layer.
#pragma once

#include "zvwin_msgmap.h"

class CMenu;
class CWinThread;
class CWinApp;
class CToolTipCtrl;
class CFrameWnd;
struct AFX_EVENTSINKMAP;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() {}
    virtual ~CCmdTarget() {}

    // Routes a command (nCode CN_COMMAND or a control code in the low word,
    // the message in the high word), a command-UI update (CN_UPDATE_COMMAND_UI,
    // pExtra = CCmdUI*) or a notification (pExtra = AFX_NOTIFY*). With
    // pHandlerInfo set it only reports whether and where a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry for nMsg in the maps from this object's class up to,
    // not including, pStopAt (NULL: all maps). Lets a base class ask whether
    // a derived class has its own handler, e.g. for WM_PAINT.
    const AFX_MSGMAP_ENTRY* FindOwnMessageEntry(UINT nMsg, const AFX_MSGMAP* pStopAt) const;

    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Event sink maps of hosted ActiveX controls (<afxdisp.h>); none here.
    static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap() { return NULL; }
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const { return NULL; }

    // Calls a command or notification entry found by the routing.
    static BOOL PASCAL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                                      UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);
};

// Extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Asks a command target how a command looks (enabled, checked, text) and
// applies the answer to a menu item or a control.
class CCmdUI
{
public:
    UINT m_nID;
    UINT m_nIndex;         // menu item or control index
    CMenu* m_pMenu;        // menu being updated, or NULL
    CMenu* m_pSubMenu;     // submenu of the item, or NULL
    CWnd* m_pOther;        // control being updated, or NULL
    BOOL m_bEnableChanged; // set by Enable: an update handler answered
    BOOL m_bContinueRouting;
    UINT m_nIndexMax; // last index + 1 when iterating
    CMenu* m_pParentMenu;

    CCmdUI();
    virtual ~CCmdUI() {}

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks pTarget; with bDisableIfNoHndler a command with no update handler
    // is enabled exactly when some target handles the command itself.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// ---------------------------------------------------------------------------
// Thread and module state

// Per-thread state: the message being processed, the last message sent to a
// window procedure, the window awaiting creation and the tooltip state.
struct _AFX_THREAD_STATE
{
    MSG m_msgCur;          // message being pumped
    MSG m_lastSentMsg;     // message in the window procedure now
    CPoint m_ptCursorLast; // for IsIdleMessage
    UINT m_nMsgLast;
    CWnd* m_pWndInit; // window whose creation is being hooked
    HHOOK m_hHookOldCbtFilter;
    HHOOK m_hHookOldMsgFilter;
    int m_nDisablePumpCount;
    CToolTipCtrl* m_pToolTip; // tooltip control of EnableToolTips
    CWnd* m_pLastHit;
    INT_PTR m_nLastHit;
    TOOLINFO* m_pLastInfo;
    INT_PTR m_nLastStatus;
    CFrameWnd* m_pRoutingFrame;
    BOOL m_bInMsgFilter;
    UINT m_nTempMapLock; // temporary objects are kept while > 0
};
typedef _AFX_THREAD_STATE AFX_THREAD_STATE;
_AFX_THREAD_STATE* AFXAPI AfxGetThreadState();

// One module (the program) has one state; kept for code that switches state.
struct AFX_MODULE_STATE
{
    CWinApp* m_pCurrentWinApp;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCTSTR m_lpszCurrentAppName;
    BOOL m_bDLL;
    void(PASCAL* m_pfnFilterToolTipMessage)(MSG*, CWnd*);
};
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) { (void)pModuleState; }
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p);

// Temporary wrappers made by FromHandle live until the thread's next idle
// time; a lock keeps them across a loop that must not lose them.
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
