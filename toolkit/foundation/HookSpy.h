// CExtHookSpy: a process-wide list of objects that watch the thread's input
// and message events. Each spy names the hooks it listens through (all
// seven unless it says otherwise); while a registered spy asks for a hook,
// that Windows hook of the thread that installed it is in place. Each event
// is offered to the spies that listen through its hook, newest first, and a
// spy may swallow it.
// User-interface thread only; the list and the hook handles are unlocked.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"

class CExtHookSpy
{
public:
    typedef CTypedPtrList<CPtrList, CExtHookSpy*> HookSpyList_t;

    // Newest first.
    static CExtExplicitGlobal<HookSpyList_t> g_listSpies;
    // Set by every change of the list; a hook walk that sees it starts again.
    static bool g_bListChanged;
    static HHOOK g_hHookMouse;
    static HHOOK g_hHookKeyboard;
    static HHOOK g_hHookCBT;
    static HHOOK g_hHookGetMessage;
    static HHOOK g_hHookMsgFilter;
    static HHOOK g_hHookCallWndProc;
    static HHOOK g_hHookCallWndProcRet;

    // The hooks a spy listens through, in installation order. Under Wine an
    // installed message hook slows every message of the thread (a 10,000-item
    // tree fills six times slower).
    enum : UINT
    {
        hookMouse = 0x01,
        hookKeyboard = 0x02,
        hookCBT = 0x04,
        hookGetMessage = 0x08,
        hookMsgFilter = 0x10,
        hookCallWndProc = 0x20,
        hookCallWndProcRet = 0x40,
        hookNone = 0,
        hookAll = 0x7F,
    };

    explicit CExtHookSpy(bool bRegister = false);
    virtual ~CExtHookSpy();

    // Entries called by the hook procedures; true swallows the event.
    virtual bool HookMouseWheel(UINT nMessage, MOUSEHOOKSTRUCTEX* pMHS);
    virtual bool HookMouseMove(HWND hWnd, UINT nKeyFlags, POINT ptScreen);
    virtual bool HookMouseClick(HWND hWnd, UINT nMessage, UINT nKeyFlags, POINT ptScreen);
    virtual bool HookKeyboard(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags);
    virtual bool HookCBT(LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool HookGetMessage(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool HookMsgFilter(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool HookCallWndProc(bool& bCallNextHook, LRESULT& lResult, int nCode, bool bSentByThisThread,
                                 CWPSTRUCT* pCWPS);
    virtual bool HookCallWndProcRet(bool& bCallNextHook, LRESULT& lResult, int nCode, bool bSentByThisThread,
                                    CWPRETSTRUCT* pCWPRS);

    // Handlers of the message records the entries build; true swallows.
    virtual bool OnHookSpyPreProcessMessage(MSG* pMSG);
    virtual bool OnHookSpyProcessMessage(MSG* pMSG);
    virtual bool OnHookSpyPostProcessMessage(MSG* pMSG);
    virtual bool OnHookSpyMouseWheelMsg(MSG* pMSG);
    virtual bool OnHookSpyMouseMoveMsg(MSG* pMSG);
    virtual bool OnHookSpyMouseClickMsg(MSG* pMSG);
    virtual bool OnHookSpyKeyMsg(MSG* pMSG);
    virtual bool OnHookSpyGetMsgProc(MSG* pMSG);
    virtual bool OnHookSpyCallWndProc(MSG* pMSG);
    virtual bool OnHookSpyCallWndProcRet(MSG* pMSG);

    // The hooks the spy listens through; events of other hooks never reach
    // it. A spy whose answer changes while registered calls SyncHooks.
    virtual UINT GetHookMask() const;

    // Adds the spy at the head (once; null is ignored) and installs, for
    // the calling thread, the hooks it asks for that are not yet in place.
    static void Register(CExtHookSpy* pSpy);
    // Removes the spy, and the hooks no registered spy asks for any more.
    static void Unregister(CExtHookSpy* pSpy);
    static bool IsRegistered(const CExtHookSpy* pSpy);
    static void InstallHooks(bool bInstall);
    // The hooks the registered spies ask for together.
    static UINT GetRegisteredHookMask();
    // Installs the hooks the registered spies ask for that are missing and
    // removes those no spy asks for any more.
    static void SyncHooks();

    // Seam to the paint-manager holder's operating-system flag "Windows
    // 2000 or later", which gates the mouse-wheel entry. Without an
    // installed query the system's version is read.
    typedef bool (*IsWin2000OrLater_F)();
    static void SetOsQuery(IsWin2000OrLater_F pfn);

private:
    CExtHookSpy(const CExtHookSpy&) = delete;
    CExtHookSpy& operator=(const CExtHookSpy&) = delete;

    // Offers a built record to the four handlers in order.
    bool OfferMsg(MSG& msg, bool (CExtHookSpy::*pfnEvent)(MSG*), UINT nRetestMask);
};
