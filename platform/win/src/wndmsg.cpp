// CWnd message dispatch: message-map lookup, handler calls by signature,
// commands, notifications, reflection to child controls, default handlers.
#include "zvwin_impl.h"

// Routes a window message to C++ handlers and reports through a BOOL whether one took it. OnWndMsg
// sends commands and notifications on to OnCmdMsg through OnCommand and OnNotify, offers
// owner-draw, scroll and colour messages to the control concerned, and otherwise looks the message
// up in the class's map and lets InvokeMessageEntry unpack the parameters. Reflection reads the
// message from the thread state's m_lastSentMsg instead of taking it as arguments, so that record
// must still describe the message being dispatched. The default handlers at the end all fall back
// on Default().
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// Finds the handler of a window message in the class's map chain.
static const AFX_MSGMAP_ENTRY* FindWindowMessageEntry(const AFX_MSGMAP* pMap, UINT message)
{
    // Walks from the most derived map towards the base, so an entry in a derived class hides one
    // for the same message further down. A map without a pfnGetBaseMap ends the walk.
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        // Numbers from 0xC000 up come from RegisterWindowMessage and are known only at run time,
        // so a map cannot hold them as constants.
        if (message >= 0xC000)
        {
            for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; e++)
            {
                // A registered-message entry has nMessage 0xC000 and keeps in nSig the address of
                // the variable holding the real number. The test against 0xFFFF keeps small
                // signature codes from being dereferenced as pointers.
                if (e->nMessage == 0xC000 && e->nSig > 0xFFFF && *(const UINT*)e->nSig == message)
                    return e;
            }
        }
        else if (const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap->lpEntries, message, 0, 0))
        {
            return e;
        }
    }
    return NULL;
}

// Returns TRUE when a handler took the message, and only then writes the result through pResult,
// which may be null. On FALSE the caller's result is untouched, because handlers fill the local
// lResult first.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    const AFX_MSGMAP_ENTRY* pEntry = NULL;

    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        // A handled command answers 1, whatever its handler did, since OnCmdMsg gives back only
        // handled or not handled.
        lResult = 1;
        goto done;
    }
    if (message == WM_NOTIFY)
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // OnNotify dereferences the header at once, so a null one has to be turned away here.
        if (pNMHDR == NULL || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        goto done;
    }

    // Owner-draw, scroll and colour messages go to the control first.
    {
        HWND hWndCtrl = NULL;
        switch (message)
        {
        case WM_DRAWITEM:
            // For a menu item hwndItem holds a menu handle, not a window, so menu drawing stays
            // with this window.
            if (lParam != 0 && ((LPDRAWITEMSTRUCT)lParam)->CtlType != ODT_MENU)
                hWndCtrl = ((LPDRAWITEMSTRUCT)lParam)->hwndItem;
            break;
        case WM_MEASUREITEM:
            // MEASUREITEMSTRUCT carries no window handle, so the control is found by its ID among
            // this window's children.
            if (lParam != 0 && ((LPMEASUREITEMSTRUCT)lParam)->CtlType != ODT_MENU)
                hWndCtrl = ::GetDlgItem(m_hWnd, ((LPMEASUREITEMSTRUCT)lParam)->CtlID);
            break;
        case WM_COMPAREITEM:
            if (lParam != 0)
                hWndCtrl = ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem;
            break;
        case WM_DELETEITEM:
            if (lParam != 0)
                hWndCtrl = ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // These messages carry the control's handle in lParam. It is null when the window's
            // own standard scroll bar sends the message, and then nothing is reflected.
            hWndCtrl = (HWND)lParam;
            break;
        default:
            break;
        }
        // WM_CTLCOLORDLG names the dialog itself, so the comparison with m_hWnd stops a window
        // reflecting a message to itself. If the control declines, the search goes on in this
        // window's own map.
        if (hWndCtrl != NULL && hWndCtrl != m_hWnd && ReflectLastMsg(hWndCtrl, &lResult))
            goto done;
    }

    pEntry = FindWindowMessageEntry(GetMessageMap(), message);
    // The seven WM_CTLCOLOR* messages are numbered consecutively, and one WM_CTLCOLOR entry can
    // serve them all. An entry for the specific message wins, as this lookup runs only when the
    // first found nothing.
    if (pEntry == NULL && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        pEntry = FindWindowMessageEntry(GetMessageMap(), WM_CTLCOLOR);
    if (pEntry == NULL)
        return FALSE;
    // The handler may destroy and delete this object: nothing below uses it.
    if (!InvokeMessageEntry(pEntry, message, wParam, lParam, &lResult))
        return FALSE;

done:
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

// Casts the entry's untyped member pointer back to the signature named by nSig and unpacks wParam
// and lParam to suit. The compiler cannot check that cast, so the signature code must match the
// handler's real parameters and return type exactly. A new signature needs a case here, or its
// messages count as unhandled.
BOOL CWnd::InvokeMessageEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* pResult)
{
    if (pEntry == NULL)
        return FALSE;
    AFX_PMSGW pfn = static_cast<AFX_PMSGW>(pEntry->pfn);
    LRESULT r = 0;
    // For a registered message nSig is an address, not a code, so the signature is fixed as
    // (WPARAM, LPARAM) returning LRESULT.
    UINT_PTR nSig = pEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : pEntry->nSig;
    // The casts to short keep the sign, which matters for points left of or above the origin: a
    // low word of 0xFFF6 becomes -10, not 65526.
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));

#define ZV_CALL(R, ARGS) (this->*reinterpret_cast<R(CWnd::*) ARGS>(pfn))
    switch (nSig)
    {
    case AfxSig_vv:
        // Cases with a void handler leave r at 0, so the message answers 0 unless the case sets r
        // itself.
        ZV_CALL(void, ())();
        break;
    case AfxSig_bv:
        r = ZV_CALL(BOOL, ())();
        break;
    case AfxSig_iv:
        r = ZV_CALL(int, ())();
        break;
    case AfxSig_lv:
        r = ZV_CALL(LRESULT, ())();
        break;
    case AfxSig_uv:
        r = ZV_CALL(UINT, ())();
        break;
    case AfxSig_lwl:
        r = ZV_CALL(LRESULT, (WPARAM, LPARAM))(wParam, lParam);
        break;
    case AfxSig_is:
        r = ZV_CALL(int, (LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
        break;
    case AfxSig_bD:
        r = ZV_CALL(BOOL, (CDC*))(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_vwii:
        // Unlike pt, these two words stay unsigned, so 0x9C40 arrives as 40000 and not as a
        // negative number.
        ZV_CALL(void, (UINT, int, int))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vii:
        ZV_CALL(void, (int, int))(pt.x, pt.y);
        break;
    case AfxSig_vt:
        ZV_CALL(void, (UINT_PTR))((UINT_PTR)wParam);
        break;
    case AfxSig_vwp:
        ZV_CALL(void, (UINT, CPoint))((UINT)wParam, pt);
        break;
    case AfxSig_bwsp:
        // The high word is a signed wheel distance: 0xFF88 gives -120, one notch towards the user.
        // The low word holds the key flags.
        r = ZV_CALL(BOOL, (UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), pt);
        break;
    case AfxSig_lp:
        r = ZV_CALL(LRESULT, (CPoint))(pt);
        break;
    case AfxSig_vbNCC:
        ZV_CALL(void, (BOOL, NCCALCSIZE_PARAMS*))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        break;
    case AfxSig_vwww:
        ZV_CALL(void, (UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vW:
        // WM_CAPTURECHANGED names the window in lParam, the others in wParam.
        ZV_CALL(void, (CWnd*))(CWnd::FromHandle((HWND)(message == WM_CAPTURECHANGED ? lParam : (LPARAM)wParam)));
        break;
    case AfxSig_bWww:
        r = ZV_CALL(BOOL, (CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vWp:
        ZV_CALL(void, (CWnd*, CPoint))(CWnd::FromHandle((HWND)wParam), pt);
        break;
    case AfxSig_vbh:
        ZV_CALL(void, (BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        break;
    case AfxSig_vwWb:
        // The low word of wParam is the activation state and the high word is nonzero for a
        // minimized window, so the two must be split before the call.
        ZV_CALL(void, (UINT, CWnd*, BOOL))(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_iWww:
        r = ZV_CALL(int, (CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vPOS:
        ZV_CALL(void, (WINDOWPOS*))((WINDOWPOS*)lParam);
        break;
    case AfxSig_vMMI:
        ZV_CALL(void, (MINMAXINFO*))((MINMAXINFO*)lParam);
        break;
    case AfxSig_vwl:
        ZV_CALL(void, (UINT, LPARAM))((UINT)wParam, lParam);
        break;
    case AfxSig_vws:
        ZV_CALL(void, (UINT, LPCTSTR))((UINT)wParam, (LPCTSTR)lParam);
        break;
    case AfxSig_vbw:
        ZV_CALL(void, (BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vb:
        ZV_CALL(void, (BOOL))((BOOL)wParam);
        break;
    case AfxSig_vwwx:
        ZV_CALL(void, (UINT, UINT, CScrollBar*))
        (LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_hDWw:
    {
        // Turns the message number back into the CTLCOLOR_* type: WM_CTLCOLORSTATIC (0x0138) less
        // WM_CTLCOLORMSGBOX (0x0132) gives 6, CTLCOLOR_STATIC. This needs the original message
        // number, not a reflected one; outside the range the type is 0.
        UINT nCtlType =
            (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? message - WM_CTLCOLORMSGBOX : 0;
        r = (LRESULT)ZV_CALL(HBRUSH, (CDC*, CWnd*, UINT))(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam),
                                                          nCtlType);
        break;
    }
    // The shorter form leaves out the CWnd*, which suits a control colouring itself, as it is then
    // the object being called.
    case AfxSig_hDw:
    {
        UINT nCtlType =
            (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? message - WM_CTLCOLORMSGBOX : 0;
        r = (LRESULT)ZV_CALL(HBRUSH, (CDC*, UINT))(CDC::FromHandle((HDC)wParam), nCtlType);
        break;
    }
    case AfxSig_vOWNER:
        ZV_CALL(void, (int, void*))((int)wParam, (void*)lParam);
        // The handler returns nothing, but an owner-draw message that was processed should answer
        // TRUE.
        r = TRUE;
        break;
    case AfxSig_bb:
        r = ZV_CALL(BOOL, (BOOL))((BOOL)wParam);
        break;
    case AfxSig_viSS:
        ZV_CALL(void, (int, LPSTYLESTRUCT))((int)wParam, (LPSTYLESTRUCT)lParam);
        break;
    case AfxSig_vHDROP:
        ZV_CALL(void, (HDROP))((HDROP)wParam);
        break;
    case AfxSig_vMwb:
        ZV_CALL(void, (CMenu*, UINT, BOOL))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vwwh:
        ZV_CALL(void, (UINT, UINT, HMENU))(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        break;
    case AfxSig_vbWW:
        // WM_MDIACTIVATE goes to both the child losing activation (wParam) and the one gaining it
        // (lParam). Comparing lParam with m_hWnd tells the handler which of the two it is.
        ZV_CALL(void, (BOOL, CWnd*, CWnd*))
        ((HWND)lParam == m_hWnd, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_bHELPINFO:
        r = ZV_CALL(BOOL, (HELPINFO*))((HELPINFO*)lParam);
        break;
    case AfxSig_bWCDS:
        r = ZV_CALL(BOOL, (CWnd*, COPYDATASTRUCT*))(CWnd::FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
        break;
    case AfxSig_vwSIZING:
        ZV_CALL(void, (UINT, LPRECT))((UINT)wParam, (LPRECT)lParam);
        // WM_SIZING and WM_MOVING should answer TRUE when processed; the handler adjusts the
        // rectangle in place through the pointer.
        r = TRUE;
        break;
    case AfxSig_vDw:
        ZV_CALL(void, (CDC*, UINT))(CDC::FromHandle((HDC)wParam), (UINT)lParam);
        break;
    case AfxSig_vwW:
        ZV_CALL(void, (UINT, CWnd*))((UINT)wParam, CWnd::FromHandle((HWND)lParam));
        break;
    default:
        // An unknown signature calls nothing and leaves pResult alone, so OnWndMsg reports the
        // message as unhandled.
        return FALSE;
    }
#undef ZV_CALL
    if (pResult != NULL)
        *pResult = r;
    return TRUE;
}

// A command that is disabled when it arrives (through an accelerator,
// say) is not run.
namespace
{
// Stands in for a menu item or button while OnCommand asks whether a command is enabled. It
// records Enable and ignores check marks, radio marks and text, so an ordinary update handler can
// run with no visible item behind it.
class CTestCmdUI : public CCmdUI
{
public:
    // Starts as TRUE so that a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
} // namespace

// Splits a WM_COMMAND by its source. A null lParam means a menu or accelerator, whose command is
// tested for being enabled and then sent as CN_COMMAND; otherwise it is a control's notification,
// which the control may take first.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL)
    {
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // The return value is ignored on purpose: with no update handler, state keeps its enabled
        // default.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // Returning TRUE marks the disabled command as handled, so OnWndMsg answers 1 and does not
        // pass it on.
        if (!state.m_bEnabled)
            return TRUE; // swallowed
        // Replaces the high word of wParam, which is 0 for a menu and 1 for an accelerator, so
        // both reach the same handler.
        nCode = CN_COMMAND;
    }
    else
    {
        // Reflection comes before the test for ID 0, so a control without an ID can still handle
        // its own notifications.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE; // the control handled it itself
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification to the control that sent it, then to this window's command routing.
// lParam must point to a valid NMHDR; OnWndMsg rejects null beforehand.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)wParam;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = (UINT)pNMHDR->idFrom;
    int nCode = (int)pNMHDR->code;
    if (hWndCtrl != NULL && hWndCtrl != m_hWnd && ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // Packs the notification code into the low word and WM_NOTIFY into the high word, which keeps
    // it apart from a plain command code. NM_CLICK (-2) becomes 0x004EFFFE. The handler sets its
    // result through notify.pResult.
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Looks only for a permanently attached object. A control known just by its handle has no map
    // of its own to search, so its parent handles the message.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
    if (pWnd == NULL)
        return FALSE;
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return pWnd->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// Does for this object what ReflectLastMsg does for a handle, skipping the lookup of the window.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// Both reflection routes pass through here on the control's object before the search of its
// message map begins.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control and translates its parent's message into a reflected one. FALSE hands the
// message back to the parent's own handling.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // Adding WM_REFLECT_BASE keeps a reflected message apart from one sent to the control
        // directly. The shifted number also matches no case in OnWndMsg's switch, so it goes
        // straight to the map and is not reflected again. Naming CWnd:: bypasses any override of
        // OnWndMsg.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
    {
        int nCode = HIWORD(wParam);
        // The ID is 0 because the control is itself the receiver, so only the code and the
        // reflected message in the high word select the handler.
        if (CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL))
        {
            if (pResult != NULL)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY:
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        AFX_NOTIFY notify;
        notify.pResult = pResult;
        notify.pNMHDR = pNMHDR;
        // No result is written here: the handler does that through notify.pResult, which is the
        // caller's own pointer.
        return CWnd::OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    default:
        break;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        // One reflected WM_CTLCOLOR entry covers all seven colour messages. GetMessageMap gives
        // the map of the control's class.
        const AFX_MSGMAP_ENTRY* e = FindWindowMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR);
        if (e == NULL)
            return FALSE;
        LRESULT r = 0;
        // The original message goes along, not the reflected number, because InvokeMessageEntry
        // derives the control type from it. The local r keeps a null brush from overwriting the
        // caller's result.
        if (!InvokeMessageEntry(e, message, wParam, lParam, &r))
            return FALSE;
        // A NULL brush means the control leaves the colours to its parent.
        if (r == 0)
            return FALSE;
        if (pResult != NULL)
            *pResult = r;
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Default() takes no arguments, here and in the handlers below, so altered values that an
    // override passes up to its base are dropped. For WM_CREATE a result of -1 stops the window
    // being created.
    return (int)Default();
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT)
{
    // FALSE from WM_NCCREATE makes window creation fail, so an override should pass this result
    // on.
    return (BOOL)Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}
void CWnd::OnPrintClient(CDC*, UINT)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnSizing(UINT, LPRECT)
{
    Default();
}
void CWnd::OnMoving(UINT, LPRECT)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnNcMouseLeave()
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return (BOOL)Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMButtonDblClk(UINT, CPoint)
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    // The hit-test code goes back whole, since the system uses it to choose the cursor and to
    // decide whether the following mouse messages are client or non-client ones.
    return Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}
BOOL CWnd::OnNcActivate(BOOL)
{
    return (BOOL)Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnDeadChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysDeadChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnPaletteChanged(CWnd*)
{
    Default();
}
BOOL CWnd::OnQueryNewPalette()
{
    return (BOOL)Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return (BOOL)Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return (int)Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM)
{
    Default();
}
void CWnd::OnSysColorChange()
{
    Default();
}
void CWnd::OnSettingChange(UINT, LPCTSTR)
{
    Default();
}
void CWnd::OnDisplayChange(UINT, int, int)
{
    Default();
}
LRESULT CWnd::OnThemeChanged()
{
    return Default();
}
void CWnd::OnTimeChange()
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    // The result is a set of DLGC_* flags telling a dialog which keys the control wants for
    // itself.
    return (UINT)Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The brush returned here becomes the answer to the message. Unlike in ReflectChildNotify, a
    // null one is not taken as a refusal when OnWndMsg calls the handler.
    return (HBRUSH)Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT)
{
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT)
{
    Default();
}
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT)
{
    Default();
}
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT)
{
    Default();
}
void CWnd::OnDropFiles(HDROP)
{
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    Default();
}
void CWnd::OnEnterIdle(UINT, CWnd*)
{
    Default();
}
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*)
{
    Default();
}
BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return (BOOL)Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*)
{
    return (BOOL)Default();
}
BOOL CWnd::OnQueryEndSession()
{
    // FALSE here asks the system not to end the session, so the default answer has to reach the
    // caller.
    return (BOOL)Default();
}
void CWnd::OnEndSession(BOOL)
{
    Default();
}
void CWnd::OnEnterSizeMove()
{
    Default();
}
void CWnd::OnExitSizeMove()
{
    Default();
}
