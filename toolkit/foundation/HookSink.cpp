// Window hook chains: attach, detach, the shared window procedure and the
// dispatch of one message along a window's sinks.
#include "HookSink.h"

#include <afxpriv.h>

CExtExplicitGlobal<CExtHookSink::HookChainsMap_t> CExtHookSink::g_mapHookChains;

namespace
{

INT_PTR FindSink(const CExtHookSink::HookSinkArray_t& arr, const CExtHookSink* pSink)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i] == pSink)
            return i;
    return -1;
}

// Calls f(hWnd, chains) for each subclassed window while f returns true.
// The record of a window exists only while it is subclassed: no map means
// no record (before start-up builds it, or after teardown destroyed it).
template <typename F> void ForEachChains(F f)
{
    CExtHookSink::HookChainsMap_t* pMap = CExtHookSink::g_mapHookChains.Peek();
    if (pMap == NULL)
        return;
    for (POSITION pos = pMap->GetStartPosition(); pos != NULL;)
    {
        HWND hWnd;
        CExtHookSink::HookChains_t* pChains;
        pMap->GetNextAssoc(pos, hWnd, pChains);
        if (!f(hWnd, pChains))
            return;
    }
}

void RemoveMapEntryFor(const CExtHookSink::HookChains_t* pChains)
{
    ForEachChains(
        [&](HWND hWnd, CExtHookSink::HookChains_t* pValue)
        {
            if (pValue != pChains)
                return true;
            CExtHookSink::g_mapHookChains.Peek()->RemoveKey(hWnd); // the walk stops here
            return false;
        });
}

// Compares pointers only: the record may have been freed.
bool StillChainOf(HWND hWnd, const CExtHookSink::HookChains_t* pChains)
{
    return CExtHookSink::LookupChains(hWnd) == pChains;
}

// The walk before the saved procedure; true when a sink swallowed the
// message. The count is taken once; a sink that left during the walk must
// not make it read past the array or call a deleted sink.
bool OfferBefore(CExtHookSink::HookChains_t* pChains, UINT nMessage, WPARAM& wParam, LPARAM& lParam, bool& bSwallow,
                 LRESULT& lResult)
{
    const HWND hWnd = pChains->m_hWndHooked;
    const INT_PTR nCount = pChains->m_arrHookSinks.GetSize();
    for (INT_PTR i = 0; i < nCount; i++)
    {
        if (!StillChainOf(hWnd, pChains) || i >= pChains->m_arrHookSinks.GetSize())
            break;
        CExtHookSink* pSink = pChains->m_arrHookSinks[i];
        if (pSink == NULL)
            continue;
        if (nMessage != WM_NCDESTROY)
        {
            lResult = 0;
            if (pSink->OnHookWndMsg(lResult, hWnd, nMessage, wParam, lParam))
                return true;
            continue;
        }
        if (bSwallow)
            break;
        if ((pSink->m_nHookSinkFlags & CExtHookSink::flagSwallowNcDestroy) != 0)
            bSwallow = true;
        else
            pSink->OnHookWndNcDestroy();
    }
    return false;
}

// The walk after the saved procedure; it stops once the window died or its
// chain is no longer this record.
void OfferAfter(CExtHookSink::HookChains_t* pChains, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam,
                LRESULT lResult)
{
    if (!::IsWindow(hWnd) || !StillChainOf(hWnd, pChains))
        return;
    const INT_PTR nCount = pChains->m_arrHookSinks.GetSize();
    for (INT_PTR i = 0; i < nCount; i++)
    {
        if (!::IsWindow(hWnd) || !StillChainOf(hWnd, pChains) || i >= pChains->m_arrHookSinks.GetSize())
            break;
        CExtHookSink* pSink = pChains->m_arrHookSinks[i];
        if (pSink != NULL)
            pSink->OnPostHookWndMsg(lResult, hWnd, nMessage, wParam, lParam);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// HookChains_t

void CExtHookSink::HookChains_t::DestroyChains(bool bDelete)
{
    // Each sink is re-found before it is asked: deleting one sink may
    // remove others from the array.
    HookSinkArray_t arrSnapshot;
    arrSnapshot.Copy(m_arrHookSinks);
    for (INT_PTR i = 0; i < arrSnapshot.GetSize(); i++)
    {
        CExtHookSink* pSink = arrSnapshot[i];
        INT_PTR nIndex = FindSink(m_arrHookSinks, pSink);
        if (nIndex < 0 || pSink == NULL)
            continue;
        if (pSink->IsAutoDeleteHookWndSink())
            delete pSink; // its destructor takes it out of every array
    }
    m_arrHookSinks.RemoveAll();
    if (m_pWNDPROC != NULL && ::IsWindow(m_hWndHooked))
        ::SetWindowLongPtr(m_hWndHooked, GWLP_WNDPROC, (LONG_PTR)m_pWNDPROC);
    RemoveMapEntryFor(this);
    if (bDelete)
    {
        DestroyChains(false);
        delete this;
    }
}

LRESULT CExtHookSink::HookChains_t::Dispatch(UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    // Kept aside: a sink may destroy the window or empty the chain, which
    // frees this record.
    const HWND hWnd = m_hWndHooked;
    const WNDPROC pWndProc = m_pWNDPROC;
    bool bSwallow = (m_nFlags & 0x01) != 0;
    LRESULT lResult = 0;
    if (OfferBefore(this, nMessage, wParam, lParam, bSwallow, lResult))
        return lResult;
    if (!StillChainOf(hWnd, this))
    {
        // The chain went away during the walk: the window still gets the
        // message when it lives.
        if (nMessage == WM_NCDESTROY && bSwallow)
            return 0;
        return ::IsWindow(hWnd) ? ::CallWindowProc(pWndProc, hWnd, nMessage, wParam, lParam) : 0;
    }
    if (nMessage == WM_NCDESTROY)
    {
        DestroyChains(true);
        if (bSwallow)
            return 0;
    }
    lResult = ::CallWindowProc(pWndProc, hWnd, nMessage, wParam, lParam);
    if (nMessage != WM_NCDESTROY) // the record is gone
        OfferAfter(this, hWnd, nMessage, wParam, lParam, lResult);
    return lResult;
}

// ---------------------------------------------------------------------------
// The shared window procedure

CExtHookSink::HookChains_t* CExtHookSink::LookupChains(HWND hWnd)
{
    HookChainsMap_t* pMap = g_mapHookChains.Peek();
    HookChains_t* pChains = NULL;
    if (hWnd == NULL || pMap == NULL || !pMap->Lookup(hWnd, pChains))
        return NULL;
    return pChains;
}

LRESULT CALLBACK CExtHookSink::HookChainsWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // The CallOriginalWndProc overloads read the message from the thread's
    // last-sent record (kept per thread by the window layer).
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    const MSG msgSaved = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMessage;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    if (HookChains_t* pChains = LookupChains(hWnd))
    {
        lResult = pChains->Dispatch(nMessage, wParam, lParam);
        if (nMessage == WM_NCDESTROY || !::IsWindow(hWnd))
        {
            if (HookChainsMap_t* pMap = g_mapHookChains.Peek())
                pMap->RemoveKey(hWnd);
        }
    }
    pState->m_lastSentMsg = msgSaved;
    return lResult;
}

// ---------------------------------------------------------------------------
// CExtHookSink

CExtHookSink::CExtHookSink(bool bEnableDetailedWndHooks)
    : m_nHookSinkFlags(bEnableDetailedWndHooks ? flagDetailedHooks : 0)
{
}

CExtHookSink::~CExtHookSink()
{
    ForEachChains(
        [this](HWND, HookChains_t* pChains)
        {
            INT_PTR nIndex = FindSink(pChains->m_arrHookSinks, this);
            if (nIndex >= 0)
                pChains->m_arrHookSinks.RemoveAt(nIndex);
            return true;
        });
}

bool CExtHookSink::IsAutoDeleteHookWndSink()
{
    return false;
}

LRESULT CExtHookSink::CallOriginalWndProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = AfxGetThreadState()->m_lastSentMsg.hwnd;
    HookChains_t* pChains = LookupChains(hWnd);
    if (pChains == NULL || pChains->m_pWNDPROC == NULL)
        return 0;
    return ::CallWindowProc(pChains->m_pWNDPROC, hWnd, nMessage, wParam, lParam);
}

LRESULT CExtHookSink::CallOriginalWndProc(WPARAM wParam, LPARAM lParam)
{
    return CallOriginalWndProc(AfxGetThreadState()->m_lastSentMsg.message, wParam, lParam);
}

LRESULT CExtHookSink::CallOriginalWndProc()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return CallOriginalWndProc(msg.message, msg.wParam, msg.lParam);
}

bool CExtHookSink::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    if ((m_nHookSinkFlags & flagDetailedHooks) == 0)
        return false;
    switch (nMessage)
    {
    case WM_PAINT:
        return OnHookPaintMsg(lResult, hWndHooked, (HDC)wParam);
    case WM_ERASEBKGND:
        return OnHookEraseBackgroundMsg(lResult, hWndHooked, (HDC)wParam);
    case WM_NOTIFY:
        return OnHookNotifyMsg(lResult, hWndHooked, (INT)wParam, (LPNMHDR)lParam);
    case WM_NCPAINT:
        return OnHookNcPaintMsg(lResult, hWndHooked, (HRGN)wParam);
    case WM_COMMAND:
        return OnHookCmdMsg(lResult, hWndHooked, HIWORD(wParam), LOWORD(wParam), (HWND)lParam);
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return OnHookPrintMsg(lResult, hWndHooked, (HDC)wParam);
    default:
        return false;
    }
}

void CExtHookSink::OnPostHookWndMsg(LRESULT, HWND, UINT, WPARAM, LPARAM) {}

bool CExtHookSink::OnHookCmdMsg(LRESULT&, HWND, WORD, WORD, HWND)
{
    return false;
}

bool CExtHookSink::OnHookNotifyMsg(LRESULT&, HWND, INT, LPNMHDR)
{
    return false;
}

bool CExtHookSink::OnHookPaintMsg(LRESULT&, HWND, HDC)
{
    return false;
}

bool CExtHookSink::OnHookEraseBackgroundMsg(LRESULT&, HWND, HDC)
{
    return false;
}

bool CExtHookSink::OnHookPrintMsg(LRESULT&, HWND, HDC)
{
    return false;
}

bool CExtHookSink::OnHookNcPaintMsg(LRESULT&, HWND, HRGN)
{
    return false;
}

void CExtHookSink::OnHookWndNcDestroy() {}

void CExtHookSink::OnHookWndAttach(HWND) {}

void CExtHookSink::OnHookWndDetach(HWND) {}

bool CExtHookSink::HookWindow(HWND hWnd, bool bRemove, bool bAddToHead)
{
    if (hWnd == NULL)
        return false;
    HookChains_t* pChains = LookupChains(hWnd);
    if (bRemove)
    {
        if (pChains == NULL)
            return true;
        INT_PTR nIndex = FindSink(pChains->m_arrHookSinks, this);
        if (nIndex < 0)
            return true;
        OnHookWndDetach(hWnd);
        // The detach handler may have changed the chain: find the sink again.
        if (!StillChainOf(hWnd, pChains))
            return true;
        nIndex = FindSink(pChains->m_arrHookSinks, this);
        if (nIndex >= 0)
            pChains->m_arrHookSinks.RemoveAt(nIndex);
        if (IsAutoDeleteHookWndSink())
            delete this;
        if (StillChainOf(hWnd, pChains) && pChains->m_arrHookSinks.GetSize() == 0)
            pChains->DestroyChains(true);
        return true;
    }
    if (!::IsWindow(hWnd))
        return false;
    if (pChains == NULL)
    {
        pChains = new HookChains_t;
        pChains->m_nFlags = 0;
        pChains->m_hWndHooked = hWnd;
        pChains->m_pWNDPROC = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)&HookChainsWndProc);
        g_mapHookChains->SetAt(hWnd, pChains);
    }
    else if (FindSink(pChains->m_arrHookSinks, this) >= 0)
        return true;
    if (bAddToHead)
        pChains->m_arrHookSinks.InsertAt(0, this);
    else
        pChains->m_arrHookSinks.Add(this);
    OnHookWndAttach(hWnd);
    return true;
}

void CExtHookSink::RemoveAllWindowHooks()
{
    HookedWndList_t listHookedWindows;
    GetHookedWindows(listHookedWindows);
    // An auto-delete sink is deleted by its first detach, and its
    // destructor has then left every other chain.
    const bool bAutoDelete = IsAutoDeleteHookWndSink();
    for (POSITION pos = listHookedWindows.GetHeadPosition(); pos != NULL;)
    {
        HookWindow(listHookedWindows.GetNext(pos), true, false);
        if (bAutoDelete)
            break;
    }
}

bool CExtHookSink::IsWindowHooked(HWND hWnd) const
{
    HookChains_t* pChains = LookupChains(hWnd);
    return pChains != NULL && FindSink(pChains->m_arrHookSinks, this) >= 0;
}

void CExtHookSink::GetHookedWindows(HookedWndList_t& listHookedWindows) const
{
    ForEachChains(
        [&](HWND hWnd, HookChains_t* pChains)
        {
            if (FindSink(pChains->m_arrHookSinks, this) >= 0)
                listHookedWindows.AddTail(hWnd);
            return true;
        });
}
