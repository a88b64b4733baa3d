// Keyboard access with letter tips: while a bar's key-tip mode is on, every
// button with a key tip in its command node shows it in a small window under
// the button; typed characters narrow the tips and a complete sequence runs
// the button (command, hosted control or drop-down menu). The bar keeps the
// characters typed so far in its own key tip (the chain).
#include "ExtToolControlBar.h"

#include "ExtCustomizeCmdTreeNode.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"

namespace
{
// CharUpperW treats a pointer whose high part is zero as a single character, so the key is cut to
// a WORD: 0x61 ('a') becomes 0x41 ('A').
DWORD UpperKey(DWORD nKey)
{
    return (DWORD)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)(WORD)nKey);
}
} // namespace

// ---------------------------------------------------------------------------
// Button

CExtCustomizeCmdKeyTip* CExtBarButton::KeyTipGetInfo() const
{
    CExtCustomizeCmdTreeNode* pNode = GetCmdNode();
    return pNode != NULL ? pNode->GetKeyTip() : NULL;
}

// No tip gives an empty string, which KeyTipDisplay takes as nothing to show.
CString CExtBarButton::KeyTipGetText(int nIndex) const
{
    CExtCustomizeCmdKeyTip* pTip = KeyTipGetInfo();
    return pTip != NULL ? pTip->GetKeyText(nIndex) : CString();
}

CWnd* CExtBarButton::KeyTipGetParentWnd() const
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return NULL;
    if (m_pBar->IsFloating())
        return m_pBar->GetParentFrame();
    // Climbs from the docked bar to the first window without WS_CHILD.
    HWND h = m_pBar->m_hWnd;
    while (h != NULL && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    // FromHandle may return a temporary object that MFC deletes in idle time, so the result must
    // not be stored.
    return h != NULL ? CWnd::FromHandle(h) : NULL;
}

// The middle of the button's lower edge: left 10, right 34 and bottom 30 give (22, 30) before the
// change to screen coordinates.
CPoint CExtBarButton::KeyTipGetGuideLines() const
{
    CPoint pt(m_rc.CenterPoint().x, m_rc.bottom);
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->ClientToScreen(&pt);
    return pt;
}

// Shows the tip, or removes it if any condition fails. The button owns the tip window: it is made
// on first use, used again while the tip stays up, and deleted when it goes.
bool CExtBarButton::KeyTipDisplay(bool bShow, const CExtCustomizeCmdKeyTip& chain, HDWP* pDefer)
{
    const CString strText = bShow ? KeyTipGetText(0) : CString();
    if (!bShow || strText.IsEmpty() || !IsVisible() || IsHidden() || m_pBar == NULL || !m_pBar->IsWindowVisible() ||
        !KeyTipMatches(chain))
    {
        if (m_pKeyTipWnd != NULL)
        {
            if (m_pKeyTipWnd->m_hWnd != NULL)
                m_pKeyTipWnd->DestroyWindow();
            delete m_pKeyTipWnd;
            m_pKeyTipWnd = NULL;
        }
        return false;
    }
    if (m_pKeyTipWnd == NULL)
        m_pKeyTipWnd = new CExtPopupKeyTipWnd;
    const CPoint pt = KeyTipGetGuideLines();
    return m_pKeyTipWnd->ShowKeyTip(KeyTipGetParentWnd(), pt.x, pt.y, strText, IsEnabled(), pDefer);
}

// bShowOwn concerns this button only; the children below it are shown in any case.
void CExtBarButton::KeyTipDisplayTree(bool bShowOwn, const CExtCustomizeCmdKeyTip& chain, HDWP* pDefer)
{
    if (bShowOwn)
        KeyTipDisplay(true, chain, pDefer);
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->KeyTipDisplayTree(true, chain, pDefer);
}

// The typed chain must be a beginning of the tip: for a tip "FS", the chains "F" and "FS" fit,
// "FSX" is too long. An empty chain leaves all tips in play.
bool CExtBarButton::KeyTipMatches(const CExtCustomizeCmdKeyTip& chain) const
{
    CExtCustomizeCmdKeyTip* pTip = KeyTipGetInfo();
    return pTip != NULL && pTip->GetKeyCount() >= chain.GetKeyCount() && pTip->StartsWith(chain);
}

// True means that the key was used and added to the chain, even if the tip is not complete yet.
// Only a button whose tip window is up takes part.
bool CExtBarButton::KeyTipTranslate(DWORD nChar, CExtCustomizeCmdKeyTip& chain, bool bComplete, bool& bContinue)
{
    bContinue = false;
    CExtCustomizeCmdKeyTip* pTip = KeyTipGetInfo();
    if (pTip == NULL || m_pKeyTipWnd == NULL || !IsVisible() || IsHidden() || IsDisabled() || !KeyTipMatches(chain))
        return false;
    const int n = chain.GetKeyCount();
    // The chain's length is the position of the next key: with tip "FS" and chain "F", n is 1 and
    // the typed key is compared with "S", ignoring case.
    if (n >= pTip->GetKeyCount() || UpperKey(pTip->GetKeyAt(n)) != UpperKey(nChar))
        return false;
    // The tip's own key is stored, not the typed one, so the chain has the same case as the tip.
    chain.InsertKeyAt(-1, pTip->GetKeyAt(n));
    if (bComplete && chain.GetKeyCount() == pTip->GetKeyCount())
        KeyTipInvokeAction(bContinue);
    return true;
}

void CExtBarButton::KeyTipHideMismatched(const CExtCustomizeCmdKeyTip& chain)
{
    if (m_pKeyTipWnd != NULL && !KeyTipMatches(chain))
        KeyTipHide();
}

// bContinue becomes true only on the menu path, where keyboard handling goes on in the opened
// menu. A command or a focused control ends it.
void CExtBarButton::KeyTipInvokeAction(bool& bContinue)
{
    bContinue = false;
    CExtToolControlBar* pBar = m_pBar;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    if (!IsAbleToTrackMenu())
    {
        if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible())
        {
            if (CWnd::GetCapture() == pBar)
                pBar->SendMessage(WM_CANCELMODE);
            m_pCtrl->SetFocus();
        }
        else
            OnDeliverCmd();
        return;
    }
    bContinue = true;
    CExtToolControlBar::g_bMenuTrackingExpanded = false;
    HWND hBar = pBar->m_hWnd;
    // This removes the tip windows and clears the chain, but also ends key-tip mode. The mode is
    // turned on again below because GetTrackPopupFlags reads it for the menu.
    pBar->OnKeyboardAccessEnd();
    pBar->UpdateWindow();
    pBar->SetKeyTipMode(true);
    // Right and bottom lie just outside a rectangle, so 1 is taken off each to stay inside the
    // button.
    OnTrackPopup(CPoint(m_rc.right - 1, m_rc.bottom - 1), true, true);
    // The bar may be gone by now, and its handle may even belong to a new window; the mode is
    // reset only if the handle still maps to the same bar object.
    if (::IsWindow(hBar) && CWnd::FromHandlePermanent(hBar) == pBar)
        pBar->SetKeyTipMode(false);
}

void CExtBarButton::KeyTipShow(HDWP* pDefer)
{
    if (m_pBar != NULL)
        KeyTipDisplay(true, m_pBar->GetKeyTip(), pDefer);
}

void CExtBarButton::KeyTipHide()
{
    KeyTipDisplay(false, CExtCustomizeCmdKeyTip());
}

// ---------------------------------------------------------------------------
// Bar

int CExtToolControlBar::FindButtonByKeyTip(DWORD nChar, CExtCustomizeCmdKeyTip& chain, bool bComplete, bool& bContinue)
{
    bContinue = false;
    HWND hBar = m_hWnd;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* pButton = m_buttons[i];
        // The first button that accepts the key ends the search. Its action may have destroyed the
        // bar, in which case -1 is returned although the key was used.
        if (pButton->KeyTipTranslate(nChar, chain, bComplete, bContinue))
            return ::IsWindow(hBar) ? i : -1;
    }
    return -1;
}

void CExtToolControlBar::FilterKeyTips(const CExtCustomizeCmdKeyTip& chain)
{
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->KeyTipHideMismatched(chain);
}

bool CExtToolControlBar::OnKeyboardAccessStart(HDWP* pDefer)
{
    MSG msg;
    if (::PeekMessage(&msg, NULL, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_NOREMOVE) && msg.wParam == 0)
        return true; // the application is losing activation
    if (m_hWnd == NULL || !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return false;
    SetKeyTipMode(true);
    ClearKeyTip();
    HDWP hOwn = NULL;
    // Without a batch from the caller one is opened here, so that the tip windows appear together.
    // Its address is passed on because DeferWindowPos may return a different handle for each
    // window.
    if (pDefer == NULL || *pDefer == NULL)
    {
        hOwn = ::BeginDeferWindowPos(64);
        pDefer = &hOwn;
    }
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->KeyTipShow(pDefer);
    if (hOwn != NULL)
    {
        ::EndDeferWindowPos(hOwn);
        CExtPaintManager::PumpPaintMessagesAll();
    }
    return CExtPopupMenuTipWnd::ApplyLayeredAlphaToAll(RUNTIME_CLASS(CExtPopupKeyTipWnd));
}

// The tips are hidden before the mode and the chain are reset, leaving the next start with an
// empty chain.
void CExtToolControlBar::OnKeyboardAccessEnd()
{
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->KeyTipHide();
    SetKeyTipMode(false);
    ClearKeyTip();
}
