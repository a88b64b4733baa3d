// Services of control bars that act on a whole frame: re-framing its bars,
// re-laying its floating frames, the status prompt of a command, the mode
// queries (context help, print preview, in-place OLE) and the window
// placement forwarders.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtCmdManager.h"
#include "ExtDockBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "ExtNcFrame.h"
#include "PaintManager.h"

using namespace ExtBars;

namespace
{
const UINT kIdleMessage = 0xE001; // AFX_IDS_IDLEMESSAGE

// The bars of a frame's list, copied: walking may re-frame and lay out.
void CopyBarList(CFrameWnd* pFrame, CArray<CControlBar*, CControlBar*>& arr)
{
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        arr.Add((CControlBar*)pFrame->m_listControlBars.GetNext(pos));
}

// Asks by pointer value only, so it may be put about a bar that has since been destroyed. In the
// walk it has to come before anything that reads through the copied pointer.
bool StillListed(CFrameWnd* pFrame, CControlBar* pBar)
{
    return pFrame->m_listControlBars.Find(pBar) != NULL;
}
} // namespace

void CExtControlBar::UpdateFrameBars(CFrameWnd* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    HWND hFrame = pFrame->m_hWnd;
    CArray<CControlBar*, CControlBar*> bars;
    CopyBarList(pFrame, bars);
    // SetWindowPos runs window procedures, which may close the frame, so the frame is tested again
    // before each step and not just once at the start.
    for (INT_PTR i = 0; i < bars.GetSize() && IsLive(hFrame, pFrame); i++)
    {
        CControlBar* pBar = bars[i];
        if (!StillListed(pFrame, pBar) || pBar->m_hWnd == NULL || pBar->m_pDockSite == NULL || pBar->IsDockBar())
            continue;
        CExtControlBar* pExt = AsExtBar(pBar);
        // Only toolkit bars can opt out by this flag. For a plain MFC bar pExt is NULL and the bar
        // is always re-framed.
        if (pExt != NULL && (pExt->m_dwBarFlags & kNotInUpdateFrameBars))
            continue;
        // Nothing is moved, sized or reordered. SWP_FRAMECHANGED alone makes Windows send
        // WM_NCCALCSIZE, so the bar works out its borders again although its size is unchanged.
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE |
                               SWP_FRAMECHANGED);
        if (pBar->m_hWnd != NULL)
            pBar->Invalidate();
    }
}

// Works in two passes: first it gathers the window handles of the mini frames that hold bars of
// this frame, then it lays them out. Handles are kept instead of pointers because laying out one
// frame may destroy another.
void CExtControlBar::RecalcFloatingFrames(CFrameWnd* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    CArray<CControlBar*, CControlBar*> bars;
    CopyBarList(pFrame, bars);
    CArray<HWND, HWND> frames;
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        CControlBar* pBar = bars[i];
        if (pBar->m_hWnd == NULL || pBar->m_pDockSite == NULL || pBar->IsDockBar())
            continue;
        CFrameWnd* pParent = pBar->GetParentFrame();
        if (pParent == NULL || pParent == pFrame || !pParent->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            continue;
        bool bKnown = false;
        // Several bars can float in one frame. Three bars in two mini frames give two entries, so
        // each frame is laid out once.
        for (INT_PTR j = 0; j < frames.GetSize() && !bKnown; j++)
            bKnown = frames[j] == pParent->m_hWnd;
        if (!bKnown)
            frames.Add(pParent->m_hWnd);
    }
    for (INT_PTR i = 0; i < frames.GetSize(); i++)
    {
        // The permanent map yields NULL for a handle whose frame object has gone, so a frame
        // closed by an earlier layout is skipped.
        CFrameWnd* pMini = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(frames[i]));
        if (pMini == NULL)
            continue;
        pMini->RecalcLayout();
        // RecalcLayout may itself close the frame, so the handle is tested again before the
        // immediate repaint.
        if (::IsWindow(frames[i]))
            ::RedrawWindow(frames[i], NULL, NULL,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

LRESULT CExtControlBar::ShowCommandStatusText(CWnd* pWnd, UINT nCmdID)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL || !::IsWindow(pWnd->m_hWnd))
        return -1;
    CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(pWnd->m_hWnd);
    // While customizing, commands are edited and not run, so the idle prompt replaces theirs. The
    // changed ID also bypasses the command lookup below and goes out as WM_SETMESSAGESTRING.
    if (pSite != NULL && pSite->IsCustomizeMode())
        nCmdID = kIdleMessage;
    CFrameWnd* pTarget = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    // A floating bar finds its mini frame first. One more step up leads to the frame that owns it,
    // where the status bar is looked for.
    if (pTarget != NULL && pTarget->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
        pTarget = pTarget->GetParentFrame();
    if (pTarget == NULL)
        return -1;
    if (g_bStatusTipsFromCommands && nCmdID != kIdleMessage)
    {
        LPCTSTR strProfile = g_CmdManagerHolder->GetProfileNameForWnd(pWnd->m_hWnd);
        CExtCmdItem* pCmd = strProfile != NULL ? g_CmdManagerHolder->GetCommand(strProfile, nCmdID) : NULL;
        CStatusBar* pStatus = DYNAMIC_DOWNCAST(CStatusBar, pTarget->GetDlgItem(AFX_IDW_STATUS_BAR));
        if (pStatus != NULL)
        {
            // Pane ID 0 is the separator pane that MFC uses for messages. A status bar without one
            // shows no prompt, and the caller gets -1.
            int nPane = pStatus->CommandToIndex(0);
            if (nPane < 0)
                return -1;
            // A command missing from the profile blanks the pane, so the prompt of the previous
            // command does not linger.
            return pStatus->SetPaneText(nPane, pCmd != NULL ? (LPCTSTR)pCmd->m_sTipStatus : _T(""));
        }
    }
    // Reached for the idle prompt, when tips from commands are switched off, or when the target
    // has no CStatusBar under the standard ID. The frame then loads the string for the ID itself.
    return pTarget->SendMessage(WM_SETMESSAGESTRING, nCmdID);
}

// Climbs from the window through its parent frames until one is in help mode. Mini frames are
// passed over without reading their flag, so a floating bar answers for the frames above it.
bool CExtControlBar::IsContextHelpMode(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return false;
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    for (; pFrame != NULL; pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            continue;
        if (pFrame->m_bHelpMode)
            return true;
    }
    return false;
}

bool CExtControlBar::IsPrintPreviewActive(CFrameWnd* pFrame)
{
    if (pFrame == NULL)
        return false;
    CWnd* pView = pFrame->GetActiveViewWnd();
    return pView != NULL && IsKindOfClassNamed(pView, "CPreviewView");
}

bool CExtControlBar::IsOleInPlaceActive(CFrameWnd* pFrame)
{
    if (pFrame != NULL && IsPrintPreviewActive(pFrame))
        return false;
    // This program hosts no OLE documents, so no item can be active in place.
    return false;
}

bool CExtControlBar::IsDockSiteOleInPlaceActive()
{
    return IsOleInPlaceActive(FindDockingFrame());
}

// Climbs only while the window has WS_CHILD. GetParent returns the owner of a popup, so without
// the style test the walk would run on from a floating frame to the main frame.
CWnd* CExtControlBar::FindTopLevelParent(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return pWnd;
    HWND h = pWnd->m_hWnd;
    while (h != NULL && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD))
    {
        HWND hParent = ::GetParent(h);
        if (hParent == NULL)
            break;
        h = hParent;
    }
    // FromHandle may hand out a temporary object, which MFC deletes in idle time, so a caller must
    // not store the result.
    return CWnd::FromHandle(h);
}

// This function and the three after it pass arguments and result through unchanged. A change of
// placement behaviour belongs in CExtNcFrameImpl.
bool CExtControlBar::QueryWindowPlacement(HWND hWnd, WINDOWPLACEMENT& wp)
{
    return CExtNcFrameImpl::QueryWindowPlacement(hWnd, wp);
}

bool CExtControlBar::LoadWindowPlacementProfile(HWND hWnd, LPCTSTR strSection, LPCTSTR strEntry, bool bForceHidden)
{
    return CExtNcFrameImpl::LoadWindowPlacementFromProfile(hWnd, strSection, strEntry, bForceHidden);
}

bool CExtControlBar::SaveWindowPlacementProfile(HWND hWnd, LPCTSTR strSection, LPCTSTR strEntry)
{
    return CExtNcFrameImpl::SaveWindowPlacementToProfile(hWnd, strSection, strEntry);
}

bool CExtControlBar::ApplyWindowPlacement(HWND hWnd, const WINDOWPLACEMENT& wp)
{
    return CExtNcFrameImpl::ApplyWindowPlacement(hWnd, wp);
}
