// Thread hook spies: registration, the seven hook procedures and the
// default entries that turn hook events into message records.
#include "HookSpy.h"

// Watches one thread's input and messages through Windows hooks and hands them to registered
// spies, which may swallow them. Registering or unregistering a spy changes the shared list and
// sets the thread hooks to the union of the spies' masks. A hook procedure walks that list and
// calls the matching entry of each listening spy; most default entries build a MSG and pass it
// through up to four handlers until one returns true. Handlers may register and unregister spies
// while a walk runs, so a shared flag tells the walk that its list position can no longer be used.
CExtExplicitGlobal<CExtHookSpy::HookSpyList_t> CExtHookSpy::g_listSpies;
// Set by Register and Unregister whenever the list really changes; WalkSpies reads it after an
// offer that was not swallowed.
bool CExtHookSpy::g_bListChanged = false;
// In these seven handles null means not installed. SyncHooks and InstallHooks rely on that to
// avoid hooking twice or unhooking twice.
HHOOK CExtHookSpy::g_hHookMouse = NULL;
HHOOK CExtHookSpy::g_hHookKeyboard = NULL;
HHOOK CExtHookSpy::g_hHookCBT = NULL;
HHOOK CExtHookSpy::g_hHookGetMessage = NULL;
HHOOK CExtHookSpy::g_hHookMsgFilter = NULL;
HHOOK CExtHookSpy::g_hHookCallWndProc = NULL;
HHOOK CExtHookSpy::g_hHookCallWndProcRet = NULL;

namespace
{

bool ReadWin2000OrLater()
{
    OSVERSIONINFOEXW v = {};
    v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed query counts as a modern system, so the wheel entry stays enabled.
    if (!::GetVersionExW((OSVERSIONINFOW*)&v))
        return true;
#pragma GCC diagnostic pop
    // Platform NT with major version 4 gives false, 5 and above give true.
    return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 5;
}

// HookMouseWheel asks through this pointer, so SetOsQuery can replace the answer; it is never
// null.
CExtHookSpy::IsWin2000OrLater_F g_pfnIsWin2000OrLater = &ReadWin2000OrLater;

// Offers one event of a hook to the spies listening through it, newest
// first. The next node is taken before the call; when a spy that did not
// swallow changed the list, the walk starts again from the head. True: a
// spy swallowed the event.
template <class F> bool WalkSpies(UINT nHook, F&& fnOffer)
{
    CExtHookSpy::g_bListChanged = false;
    CExtHookSpy::HookSpyList_t* pList = CExtHookSpy::g_listSpies.Peek();
    POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL;
    while (pos != NULL)
    {
        // GetNext moves pos on before the spy runs, so a spy that removes itself does not pull the
        // node from under the walk.
        CExtHookSpy* pSpy = pList->GetNext(pos);
        // A swallowed event returns at once without touching pSpy or the list again, so the spy
        // may have deleted itself in the call.
        if ((pSpy->GetHookMask() & nHook) != 0 && fnOffer(pSpy))
            return true;
        if (CExtHookSpy::g_bListChanged)
        {
            // The node taken before the call may be gone.
            CExtHookSpy::g_bListChanged = false;
            // The restart offers the event again to spies that already declined it. With the list
            // A, B, C, when B unregisters itself during its call, A is offered the event a second
            // time and then C gets it.
            pList = CExtHookSpy::g_listSpies.Peek();
            pos = pList != NULL ? pList->GetHeadPosition() : NULL;
        }
    }
    return false;
}

LRESULT NextHook(HHOOK hHook, int nCode, WPARAM wParam, LPARAM lParam)
{
    CExtHookSpy::g_bListChanged = false;
    // The handle can be null or stale when a spy's departure removed the hook during the walk;
    // CallNextHookEx ignores this parameter.
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

bool IsClickMessage(UINT nMessage)
{
    switch (nMessage)
    {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false; // double clicks reach no spy
    }
}

LRESULT CALLBACK MouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at arrives as HC_NOREMOVE and goes straight on, so spies are
    // not offered it again when it is really removed.
    if (nCode != HC_ACTION)
        return NextHook(CExtHookSpy::g_hHookMouse, nCode, wParam, lParam);
    const UINT nMessage = (UINT)wParam;
    MOUSEHOOKSTRUCTEX* pMHS = (MOUSEHOOKSTRUCTEX*)lParam;
    bool bSwallowed = false;
    if (nMessage == WM_MOUSEWHEEL)
        bSwallowed =
            WalkSpies(CExtHookSpy::hookMouse, [&](CExtHookSpy* p) { return p->HookMouseWheel(nMessage, pMHS); });
    else if (nMessage == WM_MOUSEMOVE)
        bSwallowed = WalkSpies(CExtHookSpy::hookMouse,
                               [&](CExtHookSpy* p) { return p->HookMouseMove(pMHS->hwnd, 0, pMHS->pt); });
    else if (IsClickMessage(nMessage))
        bSwallowed = WalkSpies(CExtHookSpy::hookMouse,
                               [&](CExtHookSpy* p) { return p->HookMouseClick(pMHS->hwnd, nMessage, 0, pMHS->pt); });
    // A nonzero result makes Windows discard the mouse message; the next hook is not called
    // either.
    if (bSwallowed)
        return 1;
    return NextHook(CExtHookSpy::g_hHookMouse, nCode, wParam, lParam);
}

LRESULT CALLBACK KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The low word of lParam is the repeat count and the high word holds the scan code and state
    // bits; HookKeyboard joins the two again.
    if (nCode == HC_ACTION && WalkSpies(CExtHookSpy::hookKeyboard, [&](CExtHookSpy* p)
                                        { return p->HookKeyboard((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); }))
        return 1;
    return NextHook(CExtHookSpy::g_hHookKeyboard, nCode, wParam, lParam);
}

LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Every code is offered, without a test for HC_ACTION, because CBT codes name different
    // events. The swallowing spy chooses the result through lResult, which is 0 if left alone; for
    // many CBT codes a nonzero result prevents the operation.
    if (WalkSpies(CExtHookSpy::hookCBT, [&](CExtHookSpy* p) { return p->HookCBT(lResult, nCode, wParam, lParam); }))
        return lResult;
    return NextHook(CExtHookSpy::g_hHookCBT, nCode, wParam, lParam);
}

// The four hooks whose spies decide whether the next hook runs.
template <class F>
LRESULT OfferWithNextHook(UINT nHook, HHOOK hHook, int nCode, WPARAM wParam, LPARAM lParam, F&& fnEntry)
{
    bool bCallNextHook = true;
    LRESULT lResult = 0;
    // Two conditions must hold to stop the chain: a spy returned true and it also cleared
    // bCallNextHook. A spy that returns true alone ends the walk over the spies, but the next hook
    // still runs. The entries get nCode untested and must check it themselves.
    if (WalkSpies(nHook, [&](CExtHookSpy* p) { return fnEntry(p, bCallNextHook, lResult); }) && !bCallNextHook)
        return lResult;
    return NextHook(hHook, nCode, wParam, lParam);
}

LRESULT CALLBACK GetMessageProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return OfferWithNextHook(CExtHookSpy::hookGetMessage, CExtHookSpy::g_hHookGetMessage, nCode, wParam, lParam,
                             [&](CExtHookSpy* p, bool& bCallNextHook, LRESULT& lResult)
                             { return p->HookGetMessage(bCallNextHook, lResult, nCode, wParam, lParam); });
}

LRESULT CALLBACK MsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return OfferWithNextHook(CExtHookSpy::hookMsgFilter, CExtHookSpy::g_hHookMsgFilter, nCode, wParam, lParam,
                             [&](CExtHookSpy* p, bool& bCallNextHook, LRESULT& lResult)
                             { return p->HookMsgFilter(bCallNextHook, lResult, nCode, wParam, lParam); });
}

LRESULT CALLBACK CallWndProcProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return OfferWithNextHook(
        CExtHookSpy::hookCallWndProc, CExtHookSpy::g_hHookCallWndProc, nCode, wParam, lParam,
        [&](CExtHookSpy* p, bool& bCallNextHook, LRESULT& lResult)
        { return p->HookCallWndProc(bCallNextHook, lResult, nCode, wParam != 0, (CWPSTRUCT*)lParam); });
}

LRESULT CALLBACK CallWndProcRetProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return OfferWithNextHook(
        CExtHookSpy::hookCallWndProcRet, CExtHookSpy::g_hHookCallWndProcRet, nCode, wParam, lParam,
        [&](CExtHookSpy* p, bool& bCallNextHook, LRESULT& lResult)
        { return p->HookCallWndProcRet(bCallNextHook, lResult, nCode, wParam != 0, (CWPRETSTRUCT*)lParam); });
}

// Ties a hook type to its procedure and to the static handle that records whether it is installed,
// so that one loop can serve all seven hooks.
struct HookSlot
{
    int nType;
    HOOKPROC pfnProc;
    HHOOK* phHook;
};

// Installation and removal order; slot i is the mask's bit i.
const HookSlot g_hookSlots[] = {
    {WH_MOUSE, &MouseProc, &CExtHookSpy::g_hHookMouse},
    {WH_KEYBOARD, &KeyboardProc, &CExtHookSpy::g_hHookKeyboard},
    {WH_CBT, &CbtProc, &CExtHookSpy::g_hHookCBT},
    {WH_GETMESSAGE, &GetMessageProc, &CExtHookSpy::g_hHookGetMessage},
    {WH_MSGFILTER, &MsgFilterProc, &CExtHookSpy::g_hHookMsgFilter},
    {WH_CALLWNDPROC, &CallWndProcProc, &CExtHookSpy::g_hHookCallWndProc},
    {WH_CALLWNDPROCRET, &CallWndProcRetProc, &CExtHookSpy::g_hHookCallWndProcRet},
};

// Steps of OfferMsg after which the spy's registration is tested again.
enum : UINT
{
    // Bit i is tested before step i: 0x4 is bit 2, so the registration is checked just before
    // steps[2], the event handler. Step 0 has no bit, since the walk has just taken the spy from
    // the list.
    retestProcess = 0x2,
    retestEvent = 0x4,
    retestPost = 0x8,
    retestNone = 0,
    retestAll = retestProcess | retestEvent | retestPost,
};

} // namespace

// ---------------------------------------------------------------------------
// Registration

CExtHookSpy::CExtHookSpy(bool bRegister)
{
    // During this constructor the virtual GetHookMask still resolves to the base version, so the
    // sync inside Register counts this spy as hookAll. A narrower mask in a derived class takes
    // effect at the next sync.
    if (bRegister)
        Register(this);
}

CExtHookSpy::~CExtHookSpy()
{
    // Does nothing for a spy that already left the list. Otherwise the node goes before the masks
    // are read, so GetHookMask is not called on the dying object.
    Unregister(this);
}

bool CExtHookSpy::IsRegistered(const CExtHookSpy* pSpy)
{
    HookSpyList_t* pList = g_listSpies.Peek();
    // Compares pointers only and never dereferences pSpy, so OfferMsg can ask about a spy that a
    // handler may have deleted.
    return pSpy != NULL && pList != NULL && pList->Find(const_cast<CExtHookSpy*>(pSpy)) != NULL;
}

void CExtHookSpy::Register(CExtHookSpy* pSpy)
{
    if (pSpy == NULL || IsRegistered(pSpy))
        return;
    // New spies go to the head and so see events before older ones.
    g_listSpies.Get().AddHead(pSpy);
    g_bListChanged = true;
    SyncHooks();
}

void CExtHookSpy::Unregister(CExtHookSpy* pSpy)
{
    HookSpyList_t* pList = g_listSpies.Peek();
    if (pSpy == NULL || pList == NULL)
        return;
    POSITION pos = pList->Find(pSpy);
    if (pos == NULL)
        return;
    pList->RemoveAt(pos);
    g_bListChanged = true;
    // Must follow the removal, or the leaving spy's mask would keep its hooks installed.
    SyncHooks();
}

UINT CExtHookSpy::GetRegisteredHookMask()
{
    UINT nMask = 0;
    HookSpyList_t* pList = g_listSpies.Peek();
    for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;)
        nMask |= pList->GetNext(pos)->GetHookMask();
    return nMask;
}

// Compares the wanted mask with the handles and changes just the slots that differ, so repeated
// calls are harmless. A hook that failed to install leaves a null handle and is tried again at the
// next sync.
void CExtHookSpy::SyncHooks()
{
    const UINT nWanted = GetRegisteredHookMask();
    for (UINT i = 0; i < _countof(g_hookSlots); i++)
    {
        const HookSlot& slot = g_hookSlots[i];
        const bool bWanted = (nWanted & (1u << i)) != 0;
        // The hook covers the calling thread only. While the handle is set, a call from another
        // thread installs nothing there.
        if (bWanted && *slot.phHook == NULL)
            *slot.phHook = ::SetWindowsHookEx(slot.nType, slot.pfnProc, NULL, ::GetCurrentThreadId());
        else if (!bWanted && *slot.phHook != NULL)
        {
            ::UnhookWindowsHookEx(*slot.phHook);
            *slot.phHook = NULL;
        }
    }
}

// Works on all seven slots whatever the spies' masks say and leaves the list alone. The next
// Register or Unregister that changes the list brings the hooks back in line with the masks.
void CExtHookSpy::InstallHooks(bool bInstall)
{
    for (const HookSlot& slot : g_hookSlots)
    {
        if (bInstall && *slot.phHook == NULL)
            *slot.phHook = ::SetWindowsHookEx(slot.nType, slot.pfnProc, NULL, ::GetCurrentThreadId());
        else if (!bInstall && *slot.phHook != NULL)
        {
            ::UnhookWindowsHookEx(*slot.phHook);
            *slot.phHook = NULL;
        }
    }
}

void CExtHookSpy::SetOsQuery(IsWin2000OrLater_F pfn)
{
    // Null restores the built-in query, which keeps the pointer callable.
    g_pfnIsWin2000OrLater = pfn != NULL ? pfn : &ReadWin2000OrLater;
}

// ---------------------------------------------------------------------------
// Default entries

bool CExtHookSpy::OfferMsg(MSG& msg, bool (CExtHookSpy::*pfnEvent)(MSG*), UINT nRetestMask)
{
    // The order is fixed: pre-process, process, the handler for this kind of event, post-process.
    // The first one to return true swallows the event and the later ones are skipped.
    bool (CExtHookSpy::*const steps[4])(MSG*) = {&CExtHookSpy::OnHookSpyPreProcessMessage,
                                                 &CExtHookSpy::OnHookSpyProcessMessage, pfnEvent,
                                                 &CExtHookSpy::OnHookSpyPostProcessMessage};
    for (UINT i = 0; i < 4; i++)
    {
        // A spy that left the list in a handler gets no further call.
        if ((nRetestMask & (1u << i)) != 0 && !IsRegistered(this))
            return false;
        if ((this->*steps[i])(&msg))
            return true;
    }
    return false;
}

bool CExtHookSpy::HookMouseWheel(UINT, MOUSEHOOKSTRUCTEX* pMHS)
{
    // Older systems pass the shorter MOUSEHOOKSTRUCT, which has no mouseData to read.
    if (pMHS == NULL || !g_pfnIsWin2000OrLater())
        return false;
    MSG msg = {};
    msg.hwnd = pMHS->hwnd;
    msg.message = WM_MOUSEWHEEL;
    // Keeps the signed wheel delta in the high word and clears the key-state word: mouseData
    // 0x00780000 is one notch forward, a delta of 120.
    msg.wParam = pMHS->mouseData & 0xFFFF0000u;
    msg.lParam = MAKELPARAM(pMHS->pt.x, pMHS->pt.y);
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyMouseWheelMsg, retestNone);
}

bool CExtHookSpy::HookMouseMove(HWND hWnd, UINT nKeyFlags, POINT)
{
    POINT pt;
    // The position is read from the cursor now; the point handed in by the hook is not used. A
    // dead window or a failed cursor query leaves the event unswallowed.
    if (hWnd == NULL || !::IsWindow(hWnd) || !::GetCursorPos(&pt))
        return false;
    ::ScreenToClient(hWnd, &pt);
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.wParam = nKeyFlags;
    msg.lParam = MAKELPARAM(pt.x, pt.y);
    msg.pt = pt;
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyMouseMoveMsg, retestAll);
}

bool CExtHookSpy::HookMouseClick(HWND hWnd, UINT nMessage, UINT nKeyFlags, POINT ptScreen)
{
    POINT ptClient = ptScreen;
    ::ScreenToClient(hWnd, &ptClient);
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = nMessage;
    msg.wParam = nKeyFlags;
    msg.lParam = MAKELPARAM(ptScreen.x, ptScreen.y);
    msg.pt = ptClient;
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyMouseClickMsg, retestAll);
}

bool CExtHookSpy::HookKeyboard(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags)
{
    MSG msg = {};
    // Null when no window of this thread has the focus, so key handlers must allow for a null
    // hwnd.
    msg.hwnd = ::GetFocus();
    // 0x8000 in the high word is bit 31 of the hook's lParam, set on release. An lParam of
    // 0xC01E0001 arrives as count 1 and flags 0xC01E, which gives WM_KEYUP.
    msg.message = (nKeyFlags & 0x8000) != 0 ? WM_KEYUP : WM_KEYDOWN;
    msg.wParam = nVirtualKey;
    msg.lParam = MAKELPARAM(nRepeatCount, nKeyFlags);
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyKeyMsg, retestAll);
}

UINT CExtHookSpy::GetHookMask() const
{
    // A derived class narrows this to avoid installing hooks it does not need; the answer is read
    // at each sync and again for each event.
    return hookAll;
}

bool CExtHookSpy::HookCBT(LRESULT&, int, WPARAM, LPARAM)
{
    return false;
}

bool CExtHookSpy::HookGetMessage(bool& bCallNextHook, LRESULT&, int nCode, WPARAM wParam, LPARAM lParam)
{
    // Messages peeked at without removal are skipped, so one message is not offered twice.
    if (nCode != HC_ACTION || wParam != PM_REMOVE || lParam == 0)
        return false;
    // Handlers get the caller's own MSG, not a copy, so their changes reach the code that
    // retrieved the message.
    if (!OfferMsg(*(MSG*)lParam, &CExtHookSpy::OnHookSpyGetMsgProc, retestAll))
        return false;
    // Stops the next hook only; the retrieved message still reaches the caller unless a handler
    // altered it.
    bCallNextHook = false;
    return true;
}

bool CExtHookSpy::HookMsgFilter(bool&, LRESULT&, int, WPARAM, LPARAM)
{
    return false;
}

bool CExtHookSpy::HookCallWndProc(bool&, LRESULT&, int nCode, bool, CWPSTRUCT* pCWPS)
{
    if (nCode != HC_ACTION || pCWPS == NULL)
        return false;
    // Handlers work on a local copy, so their changes do not reach the window procedure. A true
    // result ends the walk, but bCallNextHook stays true and the next hook still runs.
    MSG msg = {};
    msg.hwnd = pCWPS->hwnd;
    msg.message = pCWPS->message;
    msg.wParam = pCWPS->wParam;
    msg.lParam = pCWPS->lParam;
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyCallWndProc, retestEvent | retestPost);
}

bool CExtHookSpy::HookCallWndProcRet(bool&, LRESULT&, int nCode, bool, CWPRETSTRUCT* pCWPRS)
{
    if (nCode != HC_ACTION || pCWPRS == NULL)
        return false;
    // The window procedure's result is not carried into the record; a spy that needs it must
    // override this entry and read pCWPRS.
    MSG msg = {};
    msg.hwnd = pCWPRS->hwnd;
    msg.message = pCWPRS->message;
    msg.wParam = pCWPRS->wParam;
    msg.lParam = pCWPRS->lParam;
    return OfferMsg(msg, &CExtHookSpy::OnHookSpyCallWndProcRet, retestEvent | retestPost);
}

bool CExtHookSpy::OnHookSpyPreProcessMessage(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyProcessMessage(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyPostProcessMessage(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyMouseWheelMsg(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyMouseMoveMsg(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyMouseClickMsg(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyKeyMsg(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyGetMsgProc(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyCallWndProc(MSG*)
{
    return false;
}

bool CExtHookSpy::OnHookSpyCallWndProcRet(MSG*)
{
    return false;
}
