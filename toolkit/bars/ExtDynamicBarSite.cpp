// The dynamic bar site (finding it, its lists, taking bars off) and the
// bars' document state: a page of the site's tab page container, or an MDI
// child frame.
#include "ExtDynamicBarSite.h"

#include <afxext.h>

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynamicControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "ExtTabPageContainerWnd.h"
#include "ResourceManager.h"

using namespace ExtBars;

// Finds the site for a window by sending it a message, keeps the site's bar lists, and moves a
// bar's content window between the bar and a document holder, which is a tab page or an MDI child
// frame. The content's parent window tells where things stand: if it is the bar, the bar is not a
// document. EnterDocumentMode picks the holder from the site's detached mode, LeaveDocumentMode
// brings the content home, and both keep m_listDocBars in step. OnBarDestroy takes a bar off the
// site, whether its window is already going or still lives. Until the message id is set to a
// nonzero value, no site is found.
UINT CExtDynamicBarSite::g_nMsgFindDynamicBarSite = 0;

namespace
{

// The answer comes back through the address in WPARAM, so a window that does not know the message
// leaves pSite NULL.
CExtDynamicBarSite* AskForSite(HWND hWnd)
{
    CExtDynamicBarSite* pSite = NULL;
    if (hWnd != NULL && CExtDynamicBarSite::g_nMsgFindDynamicBarSite != 0)
        ::SendMessage(hWnd, CExtDynamicBarSite::g_nMsgFindDynamicBarSite, (WPARAM)&pSite, 0);
    return pSite;
}

// The frame a window's site is asked first.
CFrameWnd* SiteFrameOf(CWnd* pWnd)
{
    if (pWnd == NULL)
        return NULL;
    if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd))
        return pFrame;
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, pWnd);
    // A floating bar sits in a mini frame, but its m_pDockSite is the frame it docks to, so that
    // frame is preferred to the parent frame.
    if (pBar != NULL && pBar->m_pDockSite != NULL &&
        (pWnd->IsKindOf(RUNTIME_CLASS(CExtDynamicControlBar)) ||
         pWnd->IsKindOf(RUNTIME_CLASS(CExtDynamicTabbedControlBar))))
        return pBar->m_pDockSite;
    CFrameWnd* pFrame = pWnd->GetParentFrame();
    // Steps out of a floating mini frame to the frame that owns it.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

} // namespace

// Asks the likely frame first, then the window itself and its parents in turn. A window without a
// permanent MFC object in this thread has no likely frame, so it gets the walk alone. GetParent
// gives the owner of a popup, which lets the walk leave a floating frame.
CExtDynamicBarSite* CExtDynamicBarSite::FindBarSite(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    if (CFrameWnd* pFrame = SiteFrameOf(CWnd::FromHandlePermanent(hWnd)))
        if (CExtDynamicBarSite* pSite = AskForSite(pFrame->m_hWnd))
            return pSite;
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h))
        if (CExtDynamicBarSite* pSite = AskForSite(h))
            return pSite;
    return NULL;
}

bool CExtDynamicBarSite::AnswerFindMessage(UINT message, WPARAM wParam)
{
    // An unset id is 0, which is also WM_NULL. Without the test for 0, a WM_NULL with a nonzero
    // WPARAM would pass as the query and be written through.
    if (message != g_nMsgFindDynamicBarSite || message == 0 || wParam == 0)
        return false;
    // The record lives on the sender's stack: only this thread may ask.
    if ((::InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND)
        return false;
    *(CExtDynamicBarSite**)wParam = this;
    return true;
}

int CExtDynamicBarSite::GetDetachedMode()
{
    if (m_nDetachedMode == kUndecided)
    {
        const int nMode = OnQueryDetachedMode();
        // An answer outside 0 to 3 is stored as kNoDocuments. If the hook returns 4 (kUndecided),
        // 0 is stored, so the hook is not asked again on the next call.
        m_nDetachedMode = nMode >= kNoDocuments && nMode < kUndecided ? nMode : kNoDocuments;
    }
    return m_nDetachedMode;
}

HWND CExtDynamicBarSite::GetMdiClientWnd()
{
    CMDIFrameWnd* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pSiteFrame);
    return pMdi != NULL ? pMdi->m_hWndMDIClient : NULL;
}

CMDIChildWnd* CExtDynamicBarSite::CreateDocumentFrame(CExtDynamicControlBar*)
{
    // Just the object is made here; EnterMdiMode creates its window. An MFC frame deletes itself
    // once its window is gone, so nobody else may delete it after that.
    return new CMDIChildWnd;
}

bool CExtDynamicBarSite::OnTabWndClickedButton(int nHitCode, bool bPressed, int, UINT)
{
    if (nHitCode != -7 || bPressed)
        return true;
    CExtTabPageContainerWnd* pContainer = GetTabPageContainer();
    const int nSel = pContainer != NULL ? pContainer->GetSelectedPageIndex() : -1;
    // The page knows the content window and not the bar, so the bar is looked up by its content.
    CExtDynamicControlBar* pBar = nSel >= 0 ? FindBarByContent(pContainer->GetPageHwnd(nSel)) : NULL;
    // Hiding a document runs LeaveDocumentMode: the page is removed and the content goes back into
    // the bar. The state stays kDocument with the hidden flag set.
    if (pBar != NULL)
        pBar->SetBarState(CExtDynamicControlBar::kDocument, false);
    return true;
}

HWND CExtDynamicBarSite::GetActiveMdiChild(bool* pbMaximized, CMDIChildWnd** ppChildFrame)
{
    BOOL bMax = FALSE;
    HWND hClient = GetMdiClientWnd();
    // WM_MDIGETACTIVE returns the child's handle and writes its maximized state through LPARAM.
    // With no client window or no active child, the caller gets NULL and "not maximized".
    HWND hActive = hClient != NULL ? (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax) : NULL;
    if (pbMaximized != NULL)
        *pbMaximized = hActive != NULL && bMax;
    if (ppChildFrame != NULL)
    {
        CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hActive));
        *ppChildFrame = pChild != NULL && (!pChild->m_bPseudoInactive || pChild->IsWindowVisible()) ? pChild : NULL;
    }
    // The handle is returned unfiltered. For a hidden, pseudo-inactive child the caller gets a
    // handle here but NULL in ppChildFrame.
    return hActive;
}

// A cursor walk over m_listBars. The cursor moves on before a bar is returned, so the caller may
// remove that bar from the list, but not the one after it. With both filters false no bar matches.
CExtDynamicControlBar* CExtDynamicBarSite::EnumNextBar(POSITION& pos, bool bFlagged, bool bUnflagged) const
{
    // NULL starts the walk; past the last bar the cursor is kEnd, not NULL.
    static const POSITION kEnd = (POSITION)-1;
    if (pos == kEnd)
        return NULL;
    pos = pos == NULL ? m_listBars.GetHeadPosition() : pos;
    while (pos != NULL)
    {
        CExtDynamicControlBar* pBar = m_listBars.GetNext(pos);
        const bool bFlag = (pBar->m_nEnumFlags & 1) != 0;
        if ((bFlag && bFlagged) || (!bFlag && bUnflagged))
        {
            // GetNext leaves NULL after the last bar, and NULL would start the walk again. With
            // bars A and B, B is returned with the cursor at kEnd, and the next call returns NULL.
            if (pos == NULL)
                pos = kEnd;
            return pBar;
        }
    }
    pos = kEnd;
    return NULL;
}

CExtDynamicControlBar* CExtDynamicBarSite::FindBarByContent(HWND hWnd) const
{
    if (hWnd == NULL)
        return NULL;
    for (POSITION pos = m_listBars.GetHeadPosition(); pos != NULL;)
    {
        CExtDynamicControlBar* pBar = m_listBars.GetNext(pos);
        // GetContentWindow remembers its handle, so this also matches a content that now sits in a
        // page or an MDI child frame.
        if (pBar->GetContentWindow() == hWnd)
            return pBar;
    }
    return NULL;
}

// The map answers membership without a walk and the list keeps the order of adding. Both must
// change together, as here and in Forget. A NULL or already known bar is ignored.
void CExtDynamicBarSite::AddBar(CExtDynamicControlBar* pBar)
{
    if (pBar == NULL || HasBar(pBar))
        return;
    m_mapBars.SetAt(pBar, true);
    m_listBars.AddTail(pBar);
}

bool CExtDynamicBarSite::HasBar(CExtDynamicControlBar* pBar) const
{
    bool b = false;
    // Being in the map is what counts; the stored value is not looked at.
    return m_mapBars.Lookup(pBar, b) != FALSE;
}

void CExtDynamicBarSite::AddDocumentBar(CExtDynamicControlBar* pBar)
{
    if (m_listDocBars.Find(pBar) == NULL)
        m_listDocBars.AddTail(pBar);
}

void CExtDynamicBarSite::RemoveDocumentBar(CExtDynamicControlBar* pBar)
{
    if (POSITION pos = m_listDocBars.Find(pBar))
        m_listDocBars.RemoveAt(pos);
}

// Drops the bar from the map and both lists. A bar that is in none of them is fine, so calling it
// twice does no harm.
void CExtDynamicBarSite::Forget(CExtDynamicControlBar* pBar)
{
    m_mapBars.RemoveKey(pBar);
    if (POSITION pos = m_listBars.Find(pBar))
        m_listBars.RemoveAt(pos);
    RemoveDocumentBar(pBar);
}

// A document of the bar goes: an MDI child frame is destroyed after the
// content left it, a page is removed without destroying it.
void CExtDynamicBarSite::DetachDocument(CExtDynamicControlBar* pBar, HWND hContent)
{
    // A content still parented to the bar is no document, and one without a parent has no holder
    // to leave.
    HWND hHolder = hContent != NULL ? ::GetParent(hContent) : NULL;
    if (hHolder == NULL || hHolder == pBar->m_hWnd)
        return;
    const int nMode = GetDetachedMode();
    if (nMode == kTabPages)
    {
        CExtTabPageContainerWnd* pContainer = GetTabPageContainer();
        const int n = pContainer != NULL ? pContainer->PageFind(hContent) : -1;
        if (n >= 0)
            pContainer->PageRemove(n, 1, false);
    }
    else if (nMode == kMdiChildren || nMode == kTabbedMdiChildren)
    {
        if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hHolder)))
        {
            ::SetParent(hContent, pBar->m_hWnd);
            pChild->DestroyWindow();
        }
    }
}

// Has two paths. A bar whose window is going, or that has no dock bar, is just unhooked from lists
// and frame. A living docked bar is first taken out of auto-hide, tab group and dock bar, then its
// window is destroyed. In both cases the content leaves its document holder first.
void CExtDynamicBarSite::OnBarDestroy(CExtDynamicControlBar* pBar, bool bWindowDestroying, bool bNoCompress)
{
    if (pBar == NULL)
        return;
    // The id and the flag are read now because the bar may no longer exist when they are needed.
    const UINT nID = pBar->m_hWnd != NULL ? (UINT)pBar->GetDlgCtrlID() : 0;
    const bool bFlagged = (pBar->m_nEnumFlags & 1) != 0;
    if (pBar->m_pDockSite != NULL && pBar->m_pDockBar != NULL)
        DetachDocument(pBar, pBar->GetContentWindow());
    if (bWindowDestroying || pBar->m_pDockBar == NULL)
    {
        Forget(pBar);
        if (CDockBar* pDockBar = pBar->m_pDockBar)
        {
            // The dock bar checks its floating frame afterwards and destroys
            // it when it is left empty; the bar's own window is going already.
            pBar->m_pDockBar = NULL;
            pDockBar->ForgetBar(pBar);
            // The frame keeps its own list of control bars; without this it would hold a pointer
            // to a deleted bar.
            if (pBar->m_pDockSite != NULL)
                pBar->m_pDockSite->RemoveControlBar(pBar);
            pBar->m_pDockSite = NULL;
        }
        // DestroyWindow sends WM_DESTROY, which comes back here with bWindowDestroying true. The
        // bar is off the lists and has no dock bar by then, so the second pass changes nothing.
        if (!bWindowDestroying && pBar->m_hWnd != NULL)
            pBar->DestroyWindow();
        return;
    }
    if (!HasBar(pBar))
        return;
    // Saved here because TakeBarOut clears m_pDockSite.
    CFrameWnd* pFrame = pBar->m_pDockSite;
    HWND hBar = pBar->m_hWnd;
    TakeBarOut(pBar);
    Forget(pBar);
    // The hook runs after Forget, so it sees the lists without this bar. Bars with bit 0 of their
    // flags set are not reported.
    if (!bFlagged)
        OnBarRemoved(nID);
    // The steps above can end the bar's life, so it must not be touched before this check.
    if (!IsLive(hBar, pBar))
        return;
    // A bar that still sits in a mini frame goes down with it, since destroying a window destroys
    // its children. The site's own frame is excluded.
    CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pBar->GetParentFrame());
    if (pMini != NULL && pMini != pFrame)
        pMini->DestroyWindow();
    else
        pBar->DestroyWindow();
    // pBar has deleted itself in PostNcDestroy by now, so just the saved frame pointer may be used
    // here.
    if (!bNoCompress && pFrame != NULL && ::IsWindow(pFrame->m_hWnd))
        CExtDockBar::CompressCirclesInFrame(pFrame);
}

// A living bar leaves auto-hide, its tab group, its dock bar and the frame.
void CExtDynamicBarSite::TakeBarOut(CExtDynamicControlBar* pBar)
{
    HWND hBar = pBar->m_hWnd;
    // Auto-hide is left first, and this can change the bar's docking or destroy it. Both are
    // checked again before m_pDockBar is read.
    if (pBar->IsAutoHideMode())
        pBar->SetAutoHideMode(false, false, false, true);
    if (!IsLive(hBar, pBar) || pBar->m_pDockBar == NULL)
        return;
    CDockBar* pDockBar = pBar->m_pDockBar;
    if (CExtDockDynTabBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynTabBar, pDockBar))
    {
        if (CExtDynTabControlBar* pGroup = pInner->GetGroup())
        {
            // RemoveSelectedItem acts on whichever member is selected. The bar is therefore
            // selected first, and the selection is tested again, or a neighbour could be removed
            // in its place.
            if (pGroup->GetSelectedMember() != pBar)
            {
                const int n = pGroup->m_wndTabs.ItemFindByLParam((LPARAM)pBar, -1, true, true);
                if (n >= 0)
                    pGroup->SelectVisibleItem(n, false, false);
            }
            if (pGroup->GetSelectedMember() == pBar)
                pGroup->RemoveSelectedItem();
        }
    }
    if (CExtDockBar* pExt = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar))
        pExt->RemoveControlBar(pBar, -1, 0, false);
    else
        pDockBar->RemoveControlBar(pBar);
    if (pBar->m_pDockSite != NULL)
        pBar->m_pDockSite->RemoveControlBar(pBar);
    // The pointers are cleared last because the removals above still use them.
    pBar->m_pDockSite = NULL;
    pBar->m_pDockBar = NULL;
}

// ---------------------------------------------------------------------------
// The bar's document state

CMDIChildWnd* CExtDynamicControlBar::OnCreateDocumentFrame()
{
    CExtDynamicBarSite* pSite = GetBarSite();
    return pSite != NULL ? pSite->CreateDocumentFrame(this) : NULL;
}

// Returns false without content, without a site, or when the site shows no documents. Both MDI
// modes take the same path.
bool CExtDynamicControlBar::EnterDocumentMode()
{
    HWND hContent = GetContentWindow();
    CExtDynamicBarSite* pSite = GetBarSite();
    if (hContent == NULL || pSite == NULL || pSite->GetDetachedMode() == CExtDynamicBarSite::kNoDocuments)
        return false;
    if (::GetParent(hContent) != m_hWnd)
    {
        // Already a document: bring its frame forward.
        CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(::GetParent(hContent)));
        CMDIChildWnd* pActive = NULL;
        pSite->GetActiveMdiChild(NULL, &pActive);
        // pActive is NULL when the active child is hidden, so such a frame is activated again. In
        // page mode the parent is no MDI child and nothing happens here.
        if (pChild != NULL && pChild != pActive)
            pChild->MDIActivate();
        return true;
    }
    if (pSite->GetDetachedMode() == CExtDynamicBarSite::kTabPages)
        return EnterPageMode(pSite, hContent);
    return EnterMdiMode(pSite, hContent);
}

bool CExtDynamicControlBar::EnterPageMode(CExtDynamicBarSite* pSite, HWND hContent)
{
    CExtTabPageContainerWnd* pContainer = pSite->GetTabPageContainer();
    if (pContainer == NULL || pContainer->m_hWnd == NULL)
        return false;
    ::ShowWindow(hContent, SW_HIDE);
    ::SetParent(hContent, pContainer->m_hWnd);
    // The bar's own bars keep their share of the page: the content takes the rest.
    CRect rcClient, rc;
    pContainer->GetClientRect(&rcClient);
    // reposQuery moves nothing; it works out in rc what the bar's child bars would leave free of
    // the container's client area.
    RepositionBars(0, 0xFFFF, 0, CWnd::reposQuery, &rc, &rcClient);
    ::SetWindowPos(hContent, HWND_BOTTOM, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOCOPYBITS | SWP_NOACTIVATE);
    CString strCaption;
    GetBarCaption(strCaption);
    // The content already belongs to the container at this point. If the insert fails it must go
    // back to the bar, or it would stay there hidden and without a page.
    if (!pContainer->PageInsert(hContent, m_icon, strCaption, 0, true))
    {
        ReturnContent(hContent);
        return false;
    }
    CExtTabWnd* pTabs = pContainer->GetSafeTabWindow();
    if (pTabs != NULL && (pTabs->GetTabWndStyle() & 0x10) != 0)
        pContainer->SetTabStyleFlag(0x200, true);
    // The page went in at index 0, so item 0 is this bar's tab. It carries the bar as a CObject
    // pointer, the type GetForcedTabColors takes.
    if (pTabs != NULL && pTabs->ItemGet(0) != NULL)
        pTabs->ItemGet(0)->SetUserPtr(static_cast<CObject*>(this));
    pSite->AddDocumentBar(this);
    return true;
}

bool CExtDynamicControlBar::EnterMdiMode(CExtDynamicBarSite* pSite, HWND hContent)
{
    CMDIFrameWnd* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pDockSite);
    // Tested before the frame object is made, so an early return leaves nothing to free.
    if (pMdi == NULL || pSite->GetMdiClientWnd() == NULL)
        return false;
    bool bMaximized = false;
    // True when there is an active child and it is not maximized. The first document, having no
    // active child, takes the second style below, as does one opened over a maximized child.
    const bool bRestored = pSite->GetActiveMdiChild(&bMaximized) != NULL && !bMaximized;
    CMDIChildWnd* pChild = OnCreateDocumentFrame();
    if (pChild == NULL)
        return false;
    if (!m_icon.IsEmpty())
        pChild->SetIcon(m_icon.ExtractHICON(), FALSE);
    static const LPCTSTR kClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    CString strCaption;
    GetBarCaption(strCaption);
    const DWORD dwStyle = bRestored ? 0x50CF8000 : 0x51CF8000;
    if (!pChild->Create(kClass, strCaption, dwStyle, CFrameWnd::rectDefault, pMdi))
        return false; // the child deletes itself when its window fails
    pChild->SetTitle(strCaption);
    HMENU hMenu = NULL;
    CMenu menu;
    // The handle is detached because the CMenu destructor would otherwise destroy a menu the frame
    // still uses. Without a menu of its own, the document shares the main frame's default one.
    if (m_nDocMenuResourceID != 0 && ExtResourceManagerHolder()->LoadMenu(&menu, m_nDocMenuResourceID))
        hMenu = menu.Detach();
    pChild->m_hMenuShared = hMenu != NULL ? hMenu : pMdi->m_hMenuDefault;
    pChild->m_hAccelTable = m_bDocAccelerators != 0 && m_nDocMenuResourceID != 0
                                ? ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nDocMenuResourceID))
                                : pMdi->m_hAccelTable;
    ::SetParent(hContent, pChild->m_hWnd);
    CRect rc;
    pChild->GetClientRect(&rc);
    ::SetWindowPos(hContent, HWND_BOTTOM, 0, 0, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The content is in place and sized before the frame is activated. The menu is then set on the
    // MDI client and the menu bar redrawn, since WM_MDISETMENU does not redraw it.
    pChild->MDIActivate();
    ::SendMessage(pMdi->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pChild->m_hMenuShared, 0);
    ::DrawMenuBar(pMdi->m_hWnd);
    pSite->AddDocumentBar(this);
    return true;
}

void CExtDynamicControlBar::ReturnContent(HWND hContent)
{
    ::ShowWindow(hContent, SW_HIDE);
    ::SetParent(hContent, m_hWnd);
    // The content must be a child of the bar again before it is fitted. It stays hidden through
    // the move and is shown at the end without being activated.
    FitChildWindow(-1, -1, true);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->DelayRecalcLayout(TRUE);
    ::ShowWindow(hContent, SW_SHOWNA);
}

bool CExtDynamicControlBar::LeaveDocumentMode()
{
    HWND hContent = GetContentWindow();
    CExtDynamicBarSite* pSite = GetBarSite();
    // A content already in the bar gives false and changes nothing, so SetBarState can call this
    // without asking first.
    if (hContent == NULL || m_hWnd == NULL || ::GetParent(hContent) == m_hWnd || pSite == NULL ||
        pSite->GetDetachedMode() == CExtDynamicBarSite::kNoDocuments)
        return false;
    pSite->RemoveDocumentBar(this);
    if (pSite->GetDetachedMode() != CExtDynamicBarSite::kTabPages)
    {
        // The content comes back before its frame goes, or it would go too.
        HWND hHolder = ::GetParent(hContent);
        // hHolder was read before this call, which changes the content's parent.
        ReturnContent(hContent);
        if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hHolder)))
            pChild->DestroyWindow();
        return true;
    }
    CExtTabPageContainerWnd* pContainer = pSite->GetTabPageContainer();
    const int n = pContainer != NULL ? pContainer->PageFind(hContent) : -1;
    if (n < 0)
        return false;
    pContainer->PageRemove(n, 1, false);
    ReturnContent(hContent);
    // The tab strip is hidden when the last page has gone.
    pContainer->ShowTabWindow(pContainer->GetPageCount() > 0);
    pContainer->Invalidate();
    return true;
}
