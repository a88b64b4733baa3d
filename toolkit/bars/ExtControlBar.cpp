// The control bar object: its defaults, creation and window class, the
// window procedure, command-UI update, delayed show and focus permission.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynDockMarkerWnd.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupSeams.h"
#include "PopupTipWnd.h"
#include "ResourceManager.h"

#include <algorithm>

using namespace ExtBars;

#define ZV_CONTROL_BAR_CLASS _T("Calvadi-ControlBar")

IMPLEMENT_DYNCREATE(CExtControlBar, CControlBar)

CExtExplicitGlobal<ExtControlBarArray_t> CExtControlBar::g_AllBars;
CExtExplicitGlobal<ExtDockBarStyleMap_t> CExtControlBar::g_mapDockBarIdToStyle;
CExtExplicitGlobal<ExtDockBarStyleMap_t> CExtControlBar::g_mapDockBarIdToAlignment;
CExtExplicitGlobal<ExtFrameLayoutLockMap_t> CExtControlBar::g_mapFrameLayoutLocks;
ExtControlBarCursors CExtControlBar::g_cursors = {NULL, NULL, NULL, NULL};

UINT CExtControlBar::g_nMsgQueryFocusChangingEnabled = 0;
UINT CExtControlBar::g_nMsgQueryRepositionCalcEffect = 0;
UINT CExtControlBar::g_nMsgQueryIcon = 0;
UINT CExtControlBar::g_nMsgPutToPopupMenu = 0;
UINT CExtControlBar::g_nMsgConstructPopupMenu = 0;
UINT CExtControlBar::g_nMsgCreateTabbedBar = 0;
UINT CExtControlBar::g_nMsgDrawTrackedArea = 0;
UINT CExtControlBar::g_nMsgCustomNcAreaQuery = 0;

bool CExtControlBar::g_bLockAllBars = false;
bool CExtControlBar::g_bUseBarTips = true;
bool CExtControlBar::g_bFloatingFrameHoverToTop = false;
bool CExtControlBar::g_bCloseActiveTabOnly = false;
bool CExtControlBar::g_bGlobalFlagA = false;
int CExtControlBar::g_nDragOverActivationDelay = 500;
bool CExtControlBar::g_bStatusTipsFromCommands = true;
double CExtControlBar::g_dFlashTimeScale = 1.0;
CExtControlBar* CExtControlBar::g_pBarBeingFloated = NULL;

namespace
{
bool g_bControlBarClassRegistered = false;
const UINT kRedrawTimer = 4101;
} // namespace

const UINT ExtBars::g_arrSideIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                       AFX_IDW_DOCKBAR_RIGHT};

DWORD ExtBars::SideAlignment(UINT nID)
{
    DWORD dw = 0;
    return CExtControlBar::g_mapDockBarIdToAlignment->Lookup(nID, dw) ? dw & CBRS_ALIGN_ANY : 0;
}

DWORD ExtBars::DockedLayoutMode(DWORD dwBarStyle)
{
    if ((dwBarStyle & CBRS_SIZE_DYNAMIC) && (dwBarStyle & CBRS_FLOATING))
        return LM_HORZ | LM_MRUWIDTH;
    if (dwBarStyle & CBRS_ORIENT_HORZ)
        return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK;
}

void ExtBars::RelaySystemChange(CWnd* pWnd, const MSG* pMsg)
{
    if (pMsg == NULL)
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    switch (pMsg->message)
    {
    case WM_SYSCOLORCHANGE:
        g_PaintManagerHolder.OnSysColorChange(pWnd);
        g_CmdManagerHolder.OnSysColorChange(pm, pWnd);
        break;
    case WM_SETTINGCHANGE:
        g_PaintManagerHolder.OnSettingChange(pWnd, (UINT)pMsg->wParam, (LPCTSTR)pMsg->lParam);
        g_CmdManagerHolder.OnSettingChange(pm, pWnd, (UINT)pMsg->wParam, (LPCTSTR)pMsg->lParam);
        break;
    case WM_DISPLAYCHANGE:
        g_PaintManagerHolder.OnDisplayChange(pWnd, (INT)pMsg->wParam, LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
        g_CmdManagerHolder.OnDisplayChange(pm, pWnd, (INT)pMsg->wParam, LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
        break;
    case WM_THEMECHANGED:
        g_PaintManagerHolder.OnThemeChanged(pWnd, pMsg->wParam, pMsg->lParam);
        g_CmdManagerHolder.OnThemeChanged(pm, pWnd, pMsg->wParam, pMsg->lParam);
        break;
    default:
        break;
    }
}

void ExtBars::NcRects(const CWnd* pWnd, CRect& rcWnd, CRect& rcClient)
{
    pWnd->GetWindowRect(&rcWnd);
    pWnd->GetClientRect(&rcClient);
    pWnd->ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWnd.TopLeft());
    rcWnd.OffsetRect(-rcWnd.TopLeft());
}

void ExtBars::PaintNcBuffered(CWnd* pWnd, void (*pfnPaint)(CWnd*, CDC&))
{
    CWindowDC dcWnd(pWnd);
    CRect rcWnd, rcClient;
    NcRects(pWnd, rcWnd, rcClient);
    dcWnd.ExcludeClipRect(&rcClient);
    {
        CExtMemoryDC dc(&dcWnd, &rcWnd, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        pfnPaint(pWnd, dc);
    }
    g_PaintManagerHolder->NotifyChange(pWnd, 0);
}

void ExtBars::PrintChildren(CDC& dc, CWnd* pWnd, LPARAM lFlags)
{
    CRect rcParent;
    pWnd->GetWindowRect(&rcParent);
    for (HWND hChild = ::GetWindow(pWnd->m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        if (!(::GetWindowLong(hChild, GWL_STYLE) & WS_VISIBLE))
            continue;
        CRect rc;
        ::GetWindowRect(hChild, &rc);
        POINT ptOld;
        ::OffsetViewportOrgEx(dc.m_hDC, rc.left - rcParent.left, rc.top - rcParent.top, &ptOld);
        ::SendMessage(hChild, WM_PRINT, (WPARAM)dc.m_hDC, lFlags | PRF_NONCLIENT | PRF_CLIENT);
        ::SetViewportOrgEx(dc.m_hDC, ptOld.x, ptOld.y, NULL);
    }
}

CRect ExtBars::WindowRectIn(const CWnd* pChild, const CWnd* pWnd)
{
    CRect rc;
    ::GetWindowRect(pChild->m_hWnd, &rc);
    ::MapWindowPoints(NULL, pWnd->m_hWnd, (LPPOINT)&rc, 2);
    return rc;
}

ExtDockBarStyleMap_t::ExtDockBarStyleMap_t(DWORD dwMask)
{
    InitHashTable(10);
    SetAt(AFX_IDW_DOCKBAR_TOP, CBRS_TOP & dwMask);
    SetAt(AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM & dwMask);
    SetAt(AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT & dwMask);
    SetAt(AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT & dwMask);
}

void CExtControlBar::BuildProcessData()
{
    g_mapDockBarIdToStyle.Construct();
    g_mapDockBarIdToAlignment.Construct((DWORD)CBRS_ALIGN_ANY);
    g_AllBars.Construct();
    g_mapFrameLayoutLocks.Construct();
    g_cursors.m_hArrow = ::LoadCursor(NULL, IDC_ARROW);
    g_cursors.m_hSizeAll = ::LoadCursor(NULL, IDC_SIZEALL);
    g_cursors.m_hSizeWE = ::LoadCursor(NULL, IDC_SIZEWE);
    g_cursors.m_hSizeNS = ::LoadCursor(NULL, IDC_SIZENS);
    g_DragStateApplied.Construct();
    g_DragStateCandidate.Construct();
    CExtDynDockMarkerWnd::g_arrOuterMarkers.Construct();
    CExtDynDockMarkerWnd::g_arrInnerMarkers.Construct();
}

void CExtControlBar::FreeProcessData()
{
    // Marker windows of an unfinished drag go with their lists; the host last.
    DestroyDockMarkers();
    CExtDynDockMarkerWnd::DestroyHostWnd();
    CExtDynDockMarkerWnd::g_arrInnerMarkers.Destroy();
    CExtDynDockMarkerWnd::g_arrOuterMarkers.Destroy();
    g_DragStateCandidate.Destroy();
    g_DragStateApplied.Destroy();
    g_cursors = ExtControlBarCursors{NULL, NULL, NULL, NULL};
    g_mapFrameLayoutLocks.Destroy();
    g_mapDockBarIdToAlignment.Destroy();
    g_mapDockBarIdToStyle.Destroy();
    g_AllBars.Destroy();
}

// ---------------------------------------------------------------------------
// Object

CExtControlBar::CExtControlBar()
    : m_ptDragOffsetFloating(0, 0), m_ptDragOffsetHorz(0, 0), m_ptDragOffsetVert(0, 0), m_ptLastTracked(-1, -1),
      m_pDragBroadcastMark(0), m_dwBarFlags(kGripperAtTop | kLayoutOnSizeParent | kInPanelsMenu),
      m_nGripperSize(::GetSystemMetrics(SM_CYSMCAPTION) + 1), m_nGripperIndent(::GetSystemMetrics(SM_CYSMCAPTION) + 1),
      m_nSeparatorHeight(std::min(4, ::GetSystemMetrics(SM_CYFRAME))),
      m_nSeparatorWidth(std::min(4, ::GetSystemMetrics(SM_CXFRAME))), m_nTrackPos(0), m_nTrackValue(0),
      m_nAutoHideWidth(-1), m_nAutoHideHeight(-1), m_nDockedHorzLength(200), m_nDockedHorzThickness(150),
      m_nDockedVertThickness(150), m_nDockedVertLength(200), m_sizeFloated(200, 200), m_rcGrip(0, 0, 0, 0),
      m_rcRowResize(0, 0, 0, 0), m_rcRowRecalcTrailing(0, 0, 0, 0), m_rcRowRecalcLeading(0, 0, 0, 0),
      m_nTrackFlags(kTrackFitChild), m_bTipsOff(0), m_nNcFlags(0), m_bNoAutoDelete(false), m_nFlashCount(0),
      m_nFlashPeriod(0), m_nFlashTimerId(99), m_clrFlashText((COLORREF)-1), m_clrFlashBack((COLORREF)-1),
      m_nFlashFlags(0), m_pCustomizeSite(NULL), m_ptFloatPos(-1, -1), m_nHiddenRowExtent(0), m_nRowSizeFrozen(0),
      m_bInCmdUIGuarded(false), m_pOpaque(NULL), m_bHookPending(false)
{
    m_nMinHorzBase = ::GetSystemMetrics(SM_CYSMCAPTION) + m_nSeparatorWidth + 1;
    m_nMinVertBase = ::GetSystemMetrics(SM_CYSMCAPTION) + m_nSeparatorHeight + 1;
    RegisterControlBarClass();
    g_AllBars->Add(this);
}

CExtControlBar::~CExtControlBar()
{
    RemoveClients(0, -1, false);
    ExtControlBarArray_t* pAll = g_AllBars.Peek();
    for (INT_PTR i = 0; pAll != NULL && i < pAll->GetSize(); i++)
    {
        if (pAll->GetAt(i) == this)
        {
            pAll->RemoveAt(i);
            break;
        }
    }
    RemoveAllNcButtons();
    if (g_pBarBeingFloated == this)
        g_pBarBeingFloated = NULL;
    // A bar deleted in the middle of its drag leaves no drag state behind.
    if (g_DragStateApplied.IsBuilt() && (g_DragStateApplied->m_pBar == this || g_DragStateCandidate->m_pBar == this))
    {
        g_DragStateApplied->Reset();
        g_DragStateCandidate->Reset();
    }
}

bool CExtControlBar::RegisterControlBarClass()
{
    if (g_bControlBarClassRegistered)
        return true;
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (!::GetClassInfo(hInst, ZV_CONTROL_BAR_CLASS, &wc))
    {
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = ZV_CONTROL_BAR_CLASS;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    g_bControlBarClassRegistered = true;
    return true;
}

BOOL CExtControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!RegisterControlBarClass())
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;

    CString strCaption = lpszWindowName != NULL ? CString(lpszWindowName) : CString();
    if (lpszWindowName == NULL && nID != 0 && nID != (UINT)-1)
    {
        LPCTSTR strProfile =
            pParentWnd != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(pParentWnd->GetSafeHwnd()) : NULL;
        CExtCmdItem* pCmd = strProfile != NULL ? g_CmdManagerHolder->GetCommand(strProfile, nID) : NULL;
        if (pCmd != NULL && !pCmd->m_sMenuText.IsEmpty())
        {
            strCaption = pCmd->m_sMenuText;
            strCaption.Replace(_T("&"), _T(""));
        }
        else if (!g_ResourceManagerHolder->LoadString(strCaption, nID))
            strCaption.Empty();
    }
    int nLineFeed = strCaption.Find(_T('\n'));
    if (nLineFeed >= 0)
        strCaption = strCaption.Left(nLineFeed);

    DWORD dwWndStyle = (dwStyle & 0xFFBF0000) | WS_CLIPCHILDREN;
    if (!CWnd::Create(ZV_CONTROL_BAR_CLASS, strCaption, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    return TRUE;
}

BOOL CExtControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterControlBarClass() || !CControlBar::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = ZV_CONTROL_BAR_CLASS;
    return TRUE;
}

void CExtControlBar::PreSubclassWindow()
{
    CControlBar::PreSubclassWindow();
    m_dwBarFlags &= ~kClosing;
    if (!(m_dwBarFlags & kNonFrameParent))
    {
        HWND hParent = ::GetParent(m_hWnd);
        CWnd* pParent = CWnd::FromHandlePermanent(hParent);
        if (pParent != NULL && !pParent->IsKindOf(RUNTIME_CLASS(CControlBar)) &&
            !pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        {
            m_dwBarFlags |= kNonFrameParent;
            // A bar made by Create keeps the bar style it was given (its
            // window style no longer carries it); a subclassed one reads it.
            if (m_dwStyle == 0)
                m_dwStyle = GetStyle() & CBRS_ALL;
        }
    }
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(TRUE);
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    // The animation hook goes in with the first message: here the window
    // procedure is about to be replaced, which would cut the hook out.
    m_bHookPending = true;
}

BOOL CExtControlBar::DestroyWindow()
{
    m_bHookPending = false;
    RemoveHook();
    if (m_hWnd == NULL)
        return TRUE;
    return CControlBar::DestroyWindow();
}

void CExtControlBar::PostNcDestroy()
{
    if (m_bNoAutoDelete)
        return;
    CControlBar::PostNcDestroy();
}

void CExtControlBar::RemoveAllNcButtons()
{
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
        m_arrNcButtons[i]->OnNcDestroy();
    m_arrNcButtons.RemoveAll();
}

// ---------------------------------------------------------------------------
// Window procedure

LRESULT CExtControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bHookPending && message != WM_NCDESTROY && message != WM_DESTROY)
    {
        m_bHookPending = false;
        InstallHook(false);
    }
    switch (message)
    {
    case WM_CREATE:
        if (!(m_dwBarFlags & kNonFrameParent) && !IsFixedMode())
        {
            CWnd* pWnd = GetParent();
            while (pWnd != NULL && !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                pWnd = pWnd->GetParent();
            CFrameWnd* pFrame = (CFrameWnd*)pWnd;
            if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
                pFrame = pFrame->GetParentFrame();
            if (pFrame != NULL)
                FrameEnableDocking(pFrame, CBRS_ALIGN_ANY, true);
        }
        break;
    case WM_DESTROY:
        RemoveClients(0, -1, false);
        m_dwBarFlags |= kClosing;
        break;
    case WM_SIZE:
    case WM_SHOWWINDOW:
        m_dwBarFlags |= kNcRepaintPending;
        // Containers override the broadcast to follow their members' size and visibility.
        OnDragBroadcast(this, 5, true, true);
        break;
    case WM_CLOSE:
        m_dwBarFlags |= kClosing;
        return 0; // a bar is hidden, never closed
    case WM_ERASEBKGND:
        if (!(m_dwBarFlags & kEraseBackground))
            return 1;
        g_PaintManagerHolder->PaintInheritedBackground(true, *CDC::FromHandle((HDC)wParam), this);
        break;
    case WM_WINDOWPOSCHANGING:
        m_dwBarFlags |= kNcRepaintPending;
        if (IsDocked() || (m_dwBarFlags & kNonFrameParent))
            ((WINDOWPOS*)lParam)->flags |= SWP_FRAMECHANGED;
        break;
    case WM_WINDOWPOSCHANGED:
    {
        LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
        if (m_hWnd == NULL)
            return lResult;
        // However the bar was moved, shown or hidden, the customize form follows.
        TellCustomizeSite();
        CWnd* pTip = GetToolTipWnd();
        if (pTip != NULL)
            ((CExtPopupMenuTipWnd*)pTip)->Hide();
        if (IsDocked() || (m_dwBarFlags & kNonFrameParent))
        {
            if (!IsFixedMode())
                OnVisibilityChanged();
            // A tab group draws its members' captions: the group repaints, not the member.
            CExtControlBar* pFramed = GetTabContainer() != NULL ? GetTabContainer() : this;
            pFramed->m_dwBarFlags |= kNcRepaintPending;
            UINT nFlags = ((WINDOWPOS*)lParam)->flags;
            // A visible frame change is repainted by the system: a posted paint would draw it twice.
            if (m_hWnd != NULL && pFramed->m_hWnd != NULL && (!(nFlags & SWP_FRAMECHANGED) || (nFlags & SWP_NOREDRAW)))
                pFramed->PostMessage(WM_NCPAINT);
            if (m_hWnd != NULL && !(nFlags & SWP_FRAMECHANGED))
                RefreshNonClient();
        }
        return lResult;
    }
    case WM_NCDESTROY:
        RemoveClients(0, -1, false);
        m_pDockBar = NULL;
        delete m_pDockContext;
        m_pDockContext = NULL;
        m_dwBarFlags |= kClosing;
        RemoveAllNcButtons();
        break;
    case WM_NCMOUSEMOVE:
        if (!IsInActiveWindow() || GetToolTipWnd() == NULL)
            return 0;
        OnNcMouseMoveTip();
        break;
    case WM_TIMER:
        if (wParam == kRedrawTimer)
        {
            KillTimer(kRedrawTimer);
            RedrawWindow(NULL, NULL,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
            return 0;
        }
        if (wParam != m_nFlashTimerId && OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return DoPrint((HDC)wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    {
        HWND hWnd = m_hWnd;
        ActivateHostFrame();
        if (!IsLive(hWnd, this))
            return 0;
        break;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

LRESULT CExtControlBar::DoPrint(HDC hDC, LPARAM lFlags)
{
    CDC* pDC = CDC::FromHandle(hDC);
    CRect rcWnd, rcClient;
    NcRects(this, rcWnd, rcClient);
    if (lFlags & PRF_NONCLIENT)
    {
        int nSaved = pDC->SaveDC();
        pDC->ExcludeClipRect(&rcClient);
        PaintNonClientArea(*pDC);
        pDC->RestoreDC(nSaved);
    }
    if (lFlags & (PRF_CLIENT | PRF_ERASEBKGND))
    {
        CSize size = rcClient.Size();
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
        if (IsFloating() && pMini != NULL)
        {
            CRect rcFrame;
            pMini->GetClientRect(&rcFrame);
            size.cx = std::min((int)size.cx, rcFrame.Width());
            size.cy = std::min((int)size.cy, rcFrame.Height());
        }
        if (size.cx > 0 && size.cy > 0)
        {
            CDC dcMem;
            dcMem.CreateCompatibleDC(pDC);
            CBitmap bmp;
            bmp.CreateCompatibleBitmap(pDC, size.cx, size.cy);
            CBitmap* pOld = dcMem.SelectObject(&bmp);
            PaintBackground(dcMem);
            DoPaint(&dcMem);
            CPoint ptOrg = (lFlags & PRF_NONCLIENT) ? rcClient.TopLeft() : CPoint(0, 0);
            pDC->BitBlt(ptOrg.x, ptOrg.y, size.cx, size.cy, &dcMem, 0, 0, SRCCOPY);
            dcMem.SelectObject(pOld);
        }
    }
    if (lFlags & PRF_CHILDREN)
        PrintChildren(*pDC, this, lFlags);
    return 1;
}

BEGIN_MESSAGE_MAP(CExtControlBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_MOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONUP()
    ON_WM_NCRBUTTONUP()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DISPLAYCHANGE()
    ON_WM_THEMECHANGED()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LRESULT CExtControlBar::OnSetText(WPARAM, LPARAM lParam)
{
    LRESULT lResult = Default();
    LPCTSTR text = (LPCTSTR)lParam;
    // A floating bar's title is its mini frame's caption.
    CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL && IsFloating())
    {
        pMini->m_wndDockBar.SetWindowText(text);
        pMini->SetWindowText(text);
        pMini->DelayRecalcLayout();
        pMini->SendMessage(WM_NCPAINT);
    }
    bool bTextOnGripper = false;
    if (IsBarWithGripper(NULL, &bTextOnGripper) && bTextOnGripper)
        SendMessage(WM_NCPAINT);
    m_dwBarFlags |= kNcRepaintPending;
    if (m_hWnd != NULL && !IsFixedMode() && !IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
        ShowNewText();
    return lResult;
}

void CExtControlBar::ShowNewText()
{
    // The name also shows on the bar's auto-hide tab or its group's tab and caption.
    if (IsAutoHideMode())
    {
        CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(this);
        if (pArea == NULL)
            return;
        pArea->UpdateTabWnd(true);
        CExtDynAutoHideSlider* pSlider = pArea->GetSlider();
        if (pSlider != NULL && pSlider->GetSafeHwnd() != NULL && pSlider->IsWindowVisible())
            pSlider->SendMessage(WM_NCPAINT);
        return;
    }
    CWnd* pParent = GetParent();
    CExtDynTabControlBar* pGroup = pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtDockDynTabBar))
                                       ? DYNAMIC_DOWNCAST(CExtDynTabControlBar, pParent->GetParent())
                                       : NULL;
    if (pGroup == NULL || !IsVisible())
    {
        RefreshNonClient();
        return;
    }
    pGroup->Invalidate();
    if (CFrameWnd* pFrame = pGroup->GetParentFrame())
    {
        pFrame->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
        pFrame->PostMessage(WM_NULL);
    }
    pGroup->m_wndTabs.UpdateTabWnd(true);
    if (pGroup->GetSelectedMember() == this)
    {
        CString strText;
        GetWindowText(strText);
        pGroup->SetWindowText(strText);
    }
    pGroup->RefreshNonClient();
}

void CExtControlBar::OnCancelMode()
{
    HWND hWnd = m_hWnd;
    StopDrag(true);
    if (!IsLive(hWnd, this))
        return;
    EndRowResize(true);
    EndRowRecalc(true);
    m_nTrackFlags &= ~(kTrackRowResize | kTrackRowRecalc | kTrackDragging | kTrackDragWait);
    CancelToolTips();
    if (m_nNcFlags & 4)
    {
        m_nNcFlags &= ~4;
        for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
            m_arrNcButtons[i]->SetHoverPushed(false, false);
        PostMessage(WM_NCPAINT);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    CControlBar::OnCancelMode();
}

void CExtControlBar::OnCaptureChanged(CWnd* pWnd)
{
    EndRowResize(true);
    EndRowRecalc(true);
    CControlBar::OnCaptureChanged(pWnd);
}

void CExtControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((CExtPopupMenuWnd::IsMenuTracking() || IsInActiveWindow()) && !OnTrackingMouseMove(nFlags, point.x, point.y))
        CControlBar::OnMouseMove(nFlags, point);
}

void CExtControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsDocked() || CExtPopupMenuWnd::IsMenuTracking())
    {
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
        if (IsFloating() && pMini != NULL && !CExtPopupMenuWnd::IsMenuTracking())
        {
            // A press in a floating bar moves its frame, as on the caption.
            CPoint ptScreen = point;
            ClientToScreen(&ptScreen);
            pMini->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
            return;
        }
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    HWND hWnd = m_hWnd;
    ActivateHostFrame();
    if (!IsLive(hWnd, this))
        return;
    if (IsFixedMode() && !IsShowContentWhenDragging())
    {
        if (m_pDockContext != NULL)
            m_pDockContext->StartDrag(point);
        return;
    }
    if (!IsFixedMode() && IsFocusChangeAllowed(m_hWnd))
        SetFocus();
    if (!IsLive(hWnd, this))
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    StartDrag(ptScreen, ptScreen - rcWnd.TopLeft(), 1, 1);
}

void CExtControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nTrackFlags & kTrackDragging)
    {
        StopDrag(false);
        return;
    }
    if (m_nTrackFlags & (kTrackRowResize | kTrackRowRecalc))
    {
        m_nTrackFlags &= ~kTrackDragWait;
        EndRowResize(false);
        EndRowRecalc(false);
        return;
    }
    if (!(m_nNcFlags & 4))
    {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CExtBarNcAreaButton* pBtn = NULL;
    if (HitTestNcButtons(ptScreen.x, ptScreen.y, &pBtn) == HTCLIENT || pBtn == NULL)
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    HWND hWnd = m_hWnd;
    for (INT_PTR i = 0; IsLive(hWnd, this) && i < m_arrNcButtons.GetSize(); i++)
    {
        CExtBarNcAreaButton* p = m_arrNcButtons[i];
        if (p->OnQueryVisibility() && p->OnNcAreaClicked(ptScreen - rcWnd.TopLeft()))
            break;
    }
}

void CExtControlBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && IsDocked() && IsDockingChangeAllowed())
    {
        ToggleDocking();
        return;
    }
    CControlBar::OnNcLButtonDblClk(nHitTest, point);
}

void CExtControlBar::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (m_nTrackFlags & (kTrackRowResize | kTrackRowRecalc))
    {
        EndRowResize(false);
        EndRowRecalc(false);
        return;
    }
    if (!(m_nTrackFlags & kTrackDragging))
        CControlBar::OnNcLButtonUp(nHitTest, point);
}

void CExtControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    if (m_nTrackFlags & kTrackDocking)
        return;
    FitChildWindow(cx, cy, true);
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL && IsFloating())
    {
        RepositionNcButtons();
        pMini->SendMessage(WM_NCPAINT);
    }
}

void CExtControlBar::TellCustomizeSite()
{
    if (CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(m_hWnd))
        pSite->OnBarStateChanged(this);
}

void CExtControlBar::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CControlBar::OnShowWindow(bShow, nStatus);
    CWnd* pTip = GetToolTipWnd();
    if (pTip != NULL)
        ((CExtPopupMenuTipWnd*)pTip)->Hide();
    TellCustomizeSite();
    if (nStatus == 0)
        OnVisibilityChanged();
}

void CExtControlBar::OnSetFocus(CWnd* pOldWnd)
{
    CControlBar::OnSetFocus(pOldWnd);
    if (IsMinimizedOnRow())
        ExpandOnRow();
    if (IsFixedMode())
        return;
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    if (hChild != NULL && IsFocusChangeAllowed(hChild))
        ::SetFocus(hChild);
}

void CExtControlBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nFlashTimerId)
    {
        OnFlashCaptionTimer();
        return;
    }
    CControlBar::OnTimer(nIDEvent);
}

void CExtControlBar::OnSysColorChange()
{
    CControlBar::OnSysColorChange();
    RelaySystemChange(this, GetCurrentMessage());
    OnSettingsRecalcLayout();
}

void CExtControlBar::OnDisplayChange(UINT, int, int)
{
    Default();
    RelaySystemChange(this, GetCurrentMessage());
}

LRESULT CExtControlBar::OnThemeChanged()
{
    LRESULT lResult = Default();
    RelaySystemChange(this, GetCurrentMessage());
    return lResult;
}

void CExtControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CControlBar::OnSettingChange(uFlags, lpszSection);
    RelaySystemChange(this, GetCurrentMessage());
    OnSettingsRecalcLayout();
}

// ---------------------------------------------------------------------------
// Command-UI update, delayed show, visibility

CFrameWnd* CExtControlBar::CommandTargetFrame()
{
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    if (pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return (CFrameWnd*)pOwner;
    return GetParentFrame();
}

LRESULT CExtControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    UINT nShowFlag = 0;
    if ((m_nStateFlags & delayHide) && bVisible)
        nShowFlag = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !bVisible)
        nShowFlag = SWP_SHOWWINDOW;
    m_nStateFlags &= ~(delayHide | delayShow);
    HWND hWnd = m_hWnd;
    if (nShowFlag != 0)
        SetWindowPos(NULL, 0, 0, 0, 0, nShowFlag | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsLive(hWnd, this))
        return 0;
    if (!(m_nFlashFlags & 4))
    {
        if (!(GetStyle() & WS_VISIBLE))
            return 0;
        if (m_pDockBar != NULL && !(m_pDockBar->GetStyle() & WS_VISIBLE))
            return 0;
    }
    CFrameWnd* pTarget = CommandTargetFrame();
    if (pTarget != NULL)
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

LRESULT CExtControlBar::OnInitialUpdate(WPARAM, LPARAM)
{
    return OnIdleUpdateCmdUI(TRUE, 0);
}

void CExtControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if ((m_dwBarFlags & kNonFrameParent) || (m_nTrackFlags & (kTrackRowResize | kTrackRowRecalc | kTrackDragging)) ||
        GetDraggedBar() != NULL)
        return;
    if (!(m_nFlashFlags & 4) && !IsVisible())
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    BYTE nOld = m_nNcFlags;
    CExtBarNcAreaButton* pBtn = NULL;
    if (HitTestNcButtons(pt.x, pt.y, &pBtn) == HTCLIENT || pBtn == NULL)
    {
        m_nNcFlags &= ~4;
        if (::GetCapture() == m_hWnd && !(::GetKeyState(VK_LBUTTON) & 0x8000))
            ::ReleaseCapture();
    }
    else
        m_nNcFlags |= 4;
    HWND hFocus = ::GetFocus();
    bool bActive = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    m_nNcFlags = (BYTE)((m_nNcFlags & ~1) | (bActive ? 1 : 0));
    if (nOld != m_nNcFlags)
    {
        SendMessage(WM_NCPAINT);
        HWND hParent = ::GetParent(m_hWnd);
        if (hParent != NULL)
            ::SendMessage(hParent, WM_NCPAINT, 0, 0);
    }
}

bool CExtControlBar::UpdateCmdUIGuarded(bool bDisableIfNoHandler)
{
    if (m_bInCmdUIGuarded)
        return true;
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    m_bInCmdUIGuarded = true;
    CFrameWnd* pTarget = (m_dwBarFlags & kNonFrameParent) ? NULL : FindDockingFrame();
    HWND hWnd = m_hWnd;
    OnUpdateCmdUI(pTarget, bDisableIfNoHandler);
    // The handler may have destroyed the bar and its object.
    if (IsLive(hWnd, this))
        m_bInCmdUIGuarded = false;
    return true;
}

// Every bar is in the list of all bars from its construction, and a window's
// parent is known without a server call, unlike each sibling of a walk: most
// windows that walk their children for bars (every resizable dialog, after
// each message) have none.
bool CExtControlBar::HasChildBar(HWND hParent)
{
    ExtControlBarArray_t* pAll = g_AllBars.Peek();
    for (INT_PTR i = 0; hParent != NULL && pAll != NULL && i < pAll->GetSize(); i++)
    {
        HWND hBar = pAll->GetAt(i)->GetSafeHwnd();
        if (hBar != NULL && ::GetAncestor(hBar, GA_PARENT) == hParent)
            return true;
    }
    return false;
}

void CExtControlBar::UpdateChildBarsCmdUI(CWnd* pParent, bool bDisableIfNoHandler)
{
    if (pParent == NULL)
        return;
    HWND hParent = pParent->GetSafeHwnd();
    if (!HasChildBar(hParent))
        return;
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild != NULL && ::IsWindow(hParent);)
    {
        HWND hNext = ::GetWindow(hChild, GW_HWNDNEXT);
        CExtControlBar* pBar = AsExtBar(CWnd::FromHandlePermanent(hChild));
        // Only a bar's handler can change the siblings; past any other child
        // the sibling taken above is still the next one. Under Wine each
        // sibling asked is a server call, and every resizable dialog walks
        // its children after each message.
        if (pBar != NULL)
        {
            pBar->UpdateCmdUIGuarded(bDisableIfNoHandler);
            if (::IsWindow(hChild))
                hNext = ::GetWindow(hChild, GW_HWNDNEXT);
        }
        hChild = hNext;
    }
}

void CExtControlBar::DelayShow(BOOL bShow)
{
    CFrameWnd* pParentFrame = GetParentFrame();
    CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pParentFrame);
    if (IsFloating() && !IsVisible() && !IsFixedMode())
    {
        if (pMini == NULL)
        {
            CControlBar::DelayShow(bShow);
            return;
        }
        pMini->ModifyStyle(0, FWS_SNAPTOBARS);
    }
    else
    {
        if (m_nNcFlags & 0x10)
            bShow = FALSE;
        if (pMini == NULL)
        {
            CControlBar::DelayShow(bShow);
            return;
        }
    }
    if (bShow && m_pDockBar != NULL && m_pDockBar->m_hWnd != NULL)
    {
        CControlBar::DelayShow(bShow);
        CControlBar* pOuter = DYNAMIC_DOWNCAST(CControlBar, m_pDockBar->GetParent());
        if (pOuter != NULL)
            pOuter->DelayShow(bShow);
        else
        {
            pMini->RecalcLayout();
            pMini->ShowWindow(SW_SHOWNA);
        }
        return;
    }
    CControlBar::DelayShow(bShow);
}

bool CExtControlBar::EnsureBarVisible()
{
    if (m_dwBarFlags & kNonFrameParent)
        return (GetStyle() & WS_VISIBLE) != 0;
    if (IsVisible() && !(m_nStateFlags & delayShow))
        return true;
    if (m_nStateFlags & tempHide)
        return false;
    if ((m_dwStyle & CBRS_HIDE_INPLACE) && IsDockSiteOleInPlaceActive())
        return false;
    CFrameWnd* pFrame = FindDockingFrame();
    if (pFrame == NULL)
        return false;
    HWND hWnd = m_hWnd;
    OnShowCommand(false);
    CExtPopupMenuWnd::PumpPendingMessages();
    if (!IsLive(hWnd, this))
        return false;
    return (GetStyle() & WS_VISIBLE) != 0;
}

bool CExtControlBar::IsFocusChangeAllowed(HWND hWndNewFocus)
{
    HWND hReceiver = m_pDockSite != NULL ? m_pDockSite->GetSafeHwnd() : ::GetParent(m_hWnd);
    return QueryFocusChangingEnabled(hReceiver, this, hWndNewFocus);
}

bool CExtControlBar::QueryFocusChangingEnabled(HWND hWndParent, CWnd* pWndSender, HWND hWndNewFocus)
{
    QUERY_FOCUS_CHANGING_DATA data = {true, pWndSender, hWndNewFocus};
    // The record lives on this thread's stack: only this thread may read it.
    if (hWndParent != NULL && g_nMsgQueryFocusChangingEnabled != 0 && ::IsWindow(hWndParent) &&
        ::GetWindowThreadProcessId(hWndParent, NULL) == ::GetCurrentThreadId())
        ::SendMessage(hWndParent, g_nMsgQueryFocusChangingEnabled, (WPARAM)&data, 0);
    return data.m_bCanChangeFocus;
}

void CExtControlBar::EnableContentImpl(bool bEnable)
{
    // Containers hold bars, not content of their own.
    if (m_hWnd == NULL || IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
        return;
    // While the auto-hide slider shows the bar, the content is the slider's child.
    CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(this);
    HWND hChild = ::GetWindow(pSlider != NULL ? pSlider->m_hWnd : m_hWnd, GW_CHILD);
    if (hChild != NULL)
        ::EnableWindow(hChild, bEnable);
}

void CExtControlBar::ShowBar(bool bShow, bool bDelay, bool)
{
    CFrameWnd* pFrame = FindDockingFrame();
    if (pFrame != NULL)
        pFrame->ShowControlBar(this, bShow, bDelay);
}

bool CExtControlBar::IsDockSiteInPrintPreview()
{
    if (m_pDockSite == NULL || (m_dwBarFlags & kNonFrameParent))
        return false;
    return IsPrintPreviewActive(m_pDockSite);
}

CExtCustomizeSite* CExtControlBar::GetCustomizeSite()
{
    if (m_pCustomizeSite == (CExtCustomizeSite*)1)
        return NULL;
    if (m_pCustomizeSite != NULL)
        return m_pCustomizeSite;
    CExtCustomizeSite* pSite = m_hWnd != NULL ? CExtCustomizeSite::FindCustomizeSite(m_hWnd) : NULL;
    m_pCustomizeSite = pSite != NULL ? pSite : (CExtCustomizeSite*)1;
    return pSite;
}

bool CExtControlBar::IsCustomizeMode()
{
    CExtCustomizeSite* pSite = GetCustomizeSite();
    return pSite != NULL && pSite->IsCustomizeMode();
}

BOOL CExtControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CWnd* pParent = GetParent();
    if (pParent != NULL && IsKindOfClassNamed(pParent, "CExtDockDynBar") && pParent->PreTranslateMessage(pMsg))
        return TRUE;
    if (m_dwBarFlags & kNonFrameParent)
        return FALSE;
    CWnd* pTop = FindTopLevelParent(this);
    if (pTop != NULL && IsContextHelpMode(pTop))
        return FALSE;
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    HWND hWnd = m_hWnd;
    if (pOwner != NULL && pOwner->PreTranslateMessage(pMsg))
        return TRUE;
    for (CFrameWnd* pFrame = pOwner != NULL ? pOwner->GetParentFrame() : NULL; pFrame != NULL && IsLive(hWnd, this);
         pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

INT_PTR CExtControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CExtControlBar* pThis = const_cast<CExtControlBar*>(this);
    if (CExtPopupToolbarTracking::Get().IsMenuTracking() || CExtPopupMenuWnd::IsMenuTracking() ||
        pThis->GetToolTipWnd() != NULL || m_bTipsOff)
        return -1;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CExtBarNcAreaButton* pBtn = NULL;
    if (pThis->HitTestNcButtons(ptScreen.x, ptScreen.y, &pBtn) == HTCLIENT || pBtn == NULL)
        return -1;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    return pBtn->OnToolHitTest(ptScreen - rcWnd.TopLeft(), pTI);
}

void CExtControlBar::DoPaint(CDC* pDC)
{
    if ((m_nTrackFlags & kTrackFitChild) && !IsFixedMode())
    {
        HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
        if (hChild != NULL && (::GetWindowLong(hChild, GWL_STYLE) & WS_VISIBLE))
        {
            CRect rcClient, rcChild;
            GetClientRect(&rcClient);
            ::GetWindowRect(hChild, &rcChild);
            ScreenToClient(&rcChild);
            if (rcChild == rcClient)
                return;
        }
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty() || !pDC->RectVisible(&rcClient))
        return;
    g_PaintManagerHolder->PaintInheritedBackground(true, *pDC, this);
    CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    PaintBackground(dc);
    g_PaintManagerHolder->NotifyChange(this, 0);
}

void CExtControlBar::PaintBackground(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    g_PaintManagerHolder->PaintControlBarClientArea(dc, rcClient, this);
}

void CExtControlBar::OnPaintManagerChanged(CExtPaintManager* pm)
{
    if (m_hWnd != NULL)
        QueryCustomNcArea(NULL);
    CExtAnimationSite::OnPaintManagerChanged(pm);
}
