// The dynamic bar: its four states, window procedure, caption, tab rules
// and state serialization. The state menu and the caption buttons are in
// ExtDynamicBarMenu.cpp, the document states in ExtDynamicBarDocument.cpp.
#include "ExtDynamicControlBar.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynamicBarSite.h"
#include "ExtMiniDockFrameWnd.h"

using namespace ExtBars;

// Moves a bar between floating, docked, auto-hidden and document, and keeps its state and hidden
// flag in step with its window. Menu commands and the caption's close button end in SetBarState,
// which leaves the old state, enters the new one and then records it. Many calls on that way can
// destroy the bar, and the bar deletes itself, so the window handle is saved first and IsLive is
// asked before members are used again. The bar joins its site on WM_CREATE and is taken off it on
// WM_DESTROY.
IMPLEMENT_SERIAL(CExtDynamicControlBar, CExtControlBar, VERSIONABLE_SCHEMA | 1)

CExtDynamicControlBar::CExtDynamicControlBar()
    : m_pSite(NULL), m_nEnumFlags(0), m_nDocMenuResourceID(0), m_bDocAccelerators(0), m_dwStateFlags(0),
      m_nState(kDocked), m_hWndContent(NULL), m_nRequestedState(kDocked), m_bShowRequested(0),
      m_clrTabText(COLORREF(-1)), m_clrTabBack(COLORREF(-1))
{
}

CExtDynamicBarSite* CExtDynamicControlBar::GetBarSite()
{
    // A found site is kept, while a failed search is not remembered: the next call asks again.
    if (m_pSite == NULL && m_hWnd != NULL)
        m_pSite = CExtDynamicBarSite::FindBarSite(m_hWnd);
    return m_pSite;
}

int CExtDynamicControlBar::StateOf(const CExtControlBar* pBar)
{
    const CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, const_cast<CExtControlBar*>(pBar));
    // -1 stands for a bar that is not dynamic, and also for NULL.
    return p != NULL ? p->m_nState : -1;
}

// Visible means that the user sees the content. An auto-hidden bar needs a visible slider that
// shows it and no child left in the bar itself. The other states go by the hidden flag, so an open
// document counts as visible although its bar window is hidden.
int CExtDynamicControlBar::GetBarState(bool* pbVisible) const
{
    if (pbVisible == NULL)
        return m_nState;
    if (m_nState == kAutoHide)
    {
        // Auto-hidden, the content lives in the slider while it shows.
        CExtDynAutoHideSlider* pSlider = m_hWnd != NULL ? CExtDynAutoHideSlider::FindSliderShowing(this) : NULL;
        *pbVisible = pSlider != NULL && ::GetWindow(m_hWnd, GW_CHILD) == NULL && pSlider->IsWindowVisible();
    }
    else
        *pbVisible = (m_dwStateFlags & kStateHidden) == 0;
    return m_nState;
}

void CExtDynamicControlBar::MatchVisibility(bool bShow)
{
    if (m_hWnd == NULL)
        return;
    const bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bVisible == bShow)
        return;
    HWND hWnd = m_hWnd;
    // bShow is not passed on, so this must run just when the window differs from what is wanted.
    OnShowCommand(true);
    if (!IsLive(hWnd, this))
        return;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout(TRUE);
}

bool CExtDynamicControlBar::SetBarState(int nState, bool bShow)
{
    if (m_hWnd == NULL)
        return false;
    // A document is the content window in another parent, so without content there is nothing to
    // show.
    if (nState == kDocument && GetContentWindow() == NULL)
        return false;
    // The request is recorded before the change and m_nState after it. While the steps below run,
    // IsDockLayoutMember and CanTabWithEx still see the old state.
    m_nRequestedState = nState;
    m_bShowRequested = bShow ? 1 : 0;
    HWND hWnd = m_hWnd;
    if (nState < kFloating || nState > kAutoHide)
    {
        // Another state is only stored: the bar stays where it is.
    }
    else if (nState == kFloating)
    {
        m_dwBarFlags |= kInPanelsMenu;
        // Auto-hide and document mode are both left before floating, so that the content is back
        // in the bar when the bar gets its floating frame.
        SetAutoHideMode(false, false, false, !bShow);
        if (IsLive(hWnd, this))
            LeaveDocumentMode();
        if (IsLive(hWnd, this) && !IsFloating())
            FloatControlBarAtLastPos(CBRS_SIZE_DYNAMIC);
        if (IsLive(hWnd, this))
            MatchVisibility(bShow);
    }
    else if (nState == kDocument)
    {
        m_dwBarFlags &= ~kInPanelsMenu;
        // The bar's own window is hidden in document state, whether bShow is set or not; the
        // content shows in its page or child frame.
        if (IsAutoHideMode())
            SetAutoHideMode(false, false, false, true);
        else if ((GetStyle() & WS_VISIBLE) != 0)
            MatchVisibility(false);
        if (IsLive(hWnd, this))
            bShow ? EnterDocumentMode() : LeaveDocumentMode();
    }
    else if (nState == kAutoHide && bShow)
    {
        m_dwBarFlags |= kInPanelsMenu;
        if (!IsAutoHideMode())
        {
            LeaveDocumentMode();
            // A bar that floats, or whose parent frame is not its dock site, is first docked at
            // the left side of that site, and then auto-hidden.
            if (IsLive(hWnd, this) && (IsFloating() || GetParentFrame() != m_pDockSite))
                DockControlBarInnerOuter(AFX_IDW_DOCKBAR_LEFT, false, m_pDockSite, false);
            if (IsLive(hWnd, this))
                SetAutoHideMode(true, false, true, false);
        }
    }
    else
    {
        // Reached for kDocked, and also for kAutoHide with bShow false. Hiding an auto-hidden bar
        // thus takes it out of auto-hide, while m_nState still ends as kAutoHide.
        m_dwBarFlags |= kInPanelsMenu;
        LeaveDocumentMode();
        if (IsLive(hWnd, this) && IsAutoHideMode())
        {
            SetAutoHideMode(false, false, true, !bShow);
            if (bShow && IsLive(hWnd, this))
                OnShowCommand(false);
        }
        else if (IsLive(hWnd, this))
            MatchVisibility(bShow); // "Hide" must hide a docked bar too
    }
    // Nothing may be written to a bar that died on the way.
    if (!IsLive(hWnd, this))
        return false;
    m_nState = nState;
    m_dwStateFlags = bShow ? (m_dwStateFlags & ~kStateHidden) : (m_dwStateFlags | kStateHidden);
    if (nState == kDocked || nState == kAutoHide)
        SpreadStateToGroup();
    return true;
}

// Members of one tab group dock and auto-hide together, so they take over this bar's state. Their
// hidden flags and requested states are left alone.
void CExtDynamicControlBar::SpreadStateToGroup()
{
    CExtDockDynTabBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynTabBar, m_pDockBar);
    if (pInner == NULL || pInner->GetGroup() == NULL)
        return;
    ExtControlBarArray_t arr;
    pInner->GetBarsInTabOrder(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, arr[i]))
            p->m_nState = m_nState;
}

void CExtDynamicControlBar::FollowAutoHideLeave(CExtControlBar* pBar, bool bKeepHidden)
{
    // pBar is expected to be the group bar; for one without an inner tab dock bar nothing is done.
    CExtDynControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    CExtDockDynTabBar* pInner = pGroup != NULL ? DYNAMIC_DOWNCAST(CExtDockDynTabBar, pGroup->GetInnerDockBar()) : NULL;
    if (pInner == NULL)
        return;
    ExtControlBarArray_t arr;
    pInner->GetBarsInTabOrder(arr);
    // The group shows its selected member itself: only the states change,
    // a member shown here would stand beside the selected one.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, arr[i]))
        {
            p->m_nState = p->m_nRequestedState = kDocked;
            p->m_bShowRequested = bKeepHidden ? 0 : 1;
            p->m_dwStateFlags = bKeepHidden ? (p->m_dwStateFlags | kStateHidden) : (p->m_dwStateFlags & ~kStateHidden);
        }
}

HWND CExtDynamicControlBar::GetContentWindow() const
{
    // The remembered handle is used as long as its window exists. It has to be, because a content
    // shown as a document is no longer a child of the bar and the search below would miss it.
    if (m_hWndContent != NULL && ::IsWindow(m_hWndContent))
        return m_hWndContent;
    m_hWndContent = m_hWnd != NULL ? ::GetWindow(m_hWnd, GW_CHILD) : NULL;
    return m_hWndContent;
}

void CExtDynamicControlBar::OnContentWindowUpdate(bool bDestroyed)
{
    // Nothing to clear: GetContentWindow tests the handle with IsWindow and drops a dead one.
    if (bDestroyed)
        return;
    m_hWndContent = NULL;
    GetContentWindow();
    // Content may arrive after the state was set or loaded. EnterDocumentMode failed then for lack
    // of content, and is tried again now.
    if (m_nState == kDocument && (m_dwStateFlags & kStateHidden) == 0)
        EnterDocumentMode();
}

void CExtDynamicControlBar::GetBarCaption(CString& strCaption) const
{
    if (!m_strCaption.IsEmpty())
        strCaption = m_strCaption;
    else
        CExtControlBar::GetBarCaption(strCaption);
}

bool CExtDynamicControlBar::IsDockLayoutMember() const
{
    // A document's content is not in the bar, so the bar takes no part in the dock layout.
    return m_nState != kDocument && CExtControlBar::IsDockLayoutMember();
}

bool CExtDynamicControlBar::CanTabWithEx(CExtControlBar* pBar) const
{
    if (m_nState != kDocked)
        return false;
    // Both bars must be docked. One that is not dynamic gives -1 and is left to the base class
    // rule.
    const int nOther = StateOf(pBar);
    if (nOther >= 0 && nOther != kDocked)
        return false;
    return CExtControlBar::CanTabWith(pBar);
}

bool CExtDynamicControlBar::GetTabColors(bool& bUse) const
{
    bUse = false;
    return false;
}

bool CExtDynamicControlBar::GetForcedTabColors(CObject* pObject, COLORREF& clrText, COLORREF& clrBack)
{
    CExtDynamicControlBar* pBar = DYNAMIC_DOWNCAST(CExtDynamicControlBar, pObject);
    bool bUse = false;
    // Colours count when GetTabColors returns true and also sets bUse. Otherwise false is returned
    // and the caller's two colours stay as they were.
    if (pBar == NULL || !pBar->GetTabColors(bUse) || !bUse)
        return false;
    clrText = pBar->m_clrTabText;
    clrBack = pBar->m_clrTabBack;
    return true;
}

void CExtDynamicControlBar::TrackDrag(CPoint ptScreen, bool bNoDock)
{
    // A bar in the floating state is dragged with docking switched off, whatever the caller asked.
    CExtControlBar::TrackDrag(ptScreen, bNoDock || m_nState == kFloating);
}

void CExtDynamicControlBar::OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint point)
{
    CExtControlBar::OnNcAreaButtonClickDone(pBtn, point);
    if (pBtn == NULL || !pBtn->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonClose)))
        return;
    bool bVisible = false;
    const int nState = GetBarState(&bVisible);
    // The state is passed on unchanged, so a floating bar becomes a hidden floating bar.
    // Auto-hidden bars and documents are left to the base class.
    if (bVisible && (nState == kFloating || nState == kDocked))
        SetBarState(nState, false);
}

LRESULT CExtDynamicControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        LRESULT lResult = CExtControlBar::WindowProc(message, wParam, lParam);
        // The base class runs first because the site is searched from the finished window. A
        // failed creation (-1) is not registered.
        if (lResult != -1)
            if (CExtDynamicBarSite* pSite = GetBarSite())
                pSite->AddBar(this);
        return lResult;
    }
    case WM_DESTROY:
        // The site takes the bar off its lists, its dock bar and the frame.
        if (CExtDynamicBarSite* pSite = GetBarSite())
        {
            // The true says that the window is already going, so the site does not call
            // DestroyWindow on it again.
            pSite->OnBarDestroy(this, true, false);
            return 0;
        }
        break;
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
        // A visible window clears the hidden flag in any state. The reverse holds for floating and
        // docked bars alone: an auto-hidden bar or a document has a hidden window while its
        // content may be showing elsewhere.
        if ((GetStyle() & WS_VISIBLE) != 0)
            m_dwStateFlags &= ~kStateHidden;
        else if (m_nState == kFloating || m_nState == kDocked)
            m_dwStateFlags |= kStateHidden;
        break;
    case WM_COMMAND:
    {
        static const struct
        {
            UINT nCmd;
            int nState; // -1: the current state
            bool bShow;
        } kCommands[] = {
            {kCmdDockable, kDocked, true},      {kCmdFloating, kFloating, true}, {kCmdTabbedDocument, kDocument, true},
            {kCmdMdiDocument, kDocument, true}, {kCmdAutoHide, kAutoHide, true}, {kCmdHide, -1, false},
        };
        // An LPARAM of 0 means a menu or accelerator; notifications from child controls carry a
        // window handle and go to the base class. The hide command has state -1, so a floating bar
        // gets SetBarState(kFloating, false).
        for (const auto& c : kCommands)
            if (LOWORD(wParam) == c.nCmd && lParam == 0)
            {
                SetBarState(c.nState < 0 ? m_nState : c.nState, c.bShow);
                // SetBarState may have deleted the bar, so no member is used after it.
                return 0;
            }
        break;
    }
    }
    return CExtControlBar::WindowProc(message, wParam, lParam);
}

void CExtDynamicControlBar::PostNcDestroy()
{
    // Bars must be made with new, and pointers to one are dead once its window is destroyed.
    delete this;
}

// Loads check every value before anything is stored.
void CExtDynamicControlBar::SerializeState(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Four DWORDs, in the order in which the load below reads them.
        ar << (DWORD)m_nState << m_dwStateFlags << (DWORD)m_nDocMenuResourceID << (DWORD)m_bDocAccelerators;
        return;
    }
    DWORD dwState = 0, dwFlags = 0, dwMenu = 0, dwAccel = 0;
    // kStateHidden is the one flag accepted, and the menu id must fit 16 bits: 0xFFFF loads,
    // 0x10000 throws. A refused load leaves the bar's members as they were.
    ar >> dwState >> dwFlags >> dwMenu >> dwAccel;
    // Any state loads back: SetBarState stores states beyond the four too.
    if ((dwFlags & ~kStateHidden) != 0 || dwMenu > 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badSchema);
    m_nState = (int)dwState;
    m_dwStateFlags = dwFlags;
    m_nDocMenuResourceID = (UINT)dwMenu;
    m_bDocAccelerators = (int)dwAccel;
    // The panels menu flag is not stored here but follows from the state, by the same rule as in
    // SetBarState.
    m_dwBarFlags = m_nState != kDocument ? (m_dwBarFlags | kInPanelsMenu) : (m_dwBarFlags & ~kInPanelsMenu);
    // Without a window the values are just kept; a document is then entered when its content
    // arrives.
    if (m_hWnd == NULL)
        return;
    HWND hWnd = m_hWnd;
    if ((m_dwStateFlags & kStateHidden) != 0)
        if (CFrameWnd* pFrame = FindDockingFrame())
            pFrame->ShowControlBar(this, FALSE, FALSE);
    if (!IsLive(hWnd, this))
        return;
    // Brings the content in line with the loaded state. For the other states this does nothing if
    // the content is already in the bar.
    m_nState == kDocument ? EnterDocumentMode() : LeaveDocumentMode();
}
