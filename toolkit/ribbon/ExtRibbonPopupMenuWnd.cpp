// The ribbon popup window: its hosted page, the opener it tells about
// opening and closing, and the hook spy's closing rules.
#include "ExtRibbonPopupMenuWnd.h"

#include <memory>

#include "foundation/ExtCmdManager.h"
#include "paint/PaintManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"

// The runtime class is what lets EnclosingPagePopup recognise this window through
// DYNAMIC_DOWNCAST.
IMPLEMENT_DYNCREATE(CExtRibbonPopupMenuWnd, CExtPopupControlMenuWnd)

namespace
{
// The window or one of its ancestors is a popup window of the toolkit.
bool IsInPopupBase(HWND hWnd)
{
    // The walk starts with the window itself. Handles without a permanent MFC object are passed
    // over, and no temporary objects are created for them.
    for (; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
        if (wnd != NULL && wnd->IsKindOf(RUNTIME_CLASS(CExtPopupBaseWnd)))
            return true;
    }
    return false;
}

// While a popup menu is open, input for its windows is the menu's.
bool IsForTrackedMenu(HWND hWnd)
{
    return CExtPopupMenuWnd::IsMenuTracking() && IsInPopupBase(hWnd);
}

// The casts to short keep the sign: on a monitor left of the primary one a low word of 0xFFF6
// means -10, not 65526. The message must carry screen coordinates.
POINT MsgScreenPoint(const MSG* pMSG)
{
    POINT pt = {(short)LOWORD(pMSG->lParam), (short)HIWORD(pMSG->lParam)};
    return pt;
}
} // namespace

// Copies a node by serialising it into memory and reading it back into a new object. The result is
// NULL for anything but a ribbon node and on failure; otherwise the caller owns it.
CExtRibbonNode* ExtRibbonCopyNode(CExtCustomizeCmdTreeNode* node)
{
    if (DYNAMIC_DOWNCAST(CExtRibbonNode, node) == NULL)
        return NULL;
    CMemFile file;
    std::unique_ptr<CObject> copy;
    try
    {
        CArchive store(&file, CArchive::store);
        node->Serialize(store);
        // Closing flushes the archive's buffer into the file, so it has to come before the rewind.
        store.Close();
        file.SeekToBegin();
        // Created from the node's own runtime class, so a derived node keeps its type, and the
        // static_cast at the end holds.
        copy.reset(node->GetRuntimeClass()->CreateObject());
        if (copy == NULL)
            return NULL;
        CArchive load(&file, CArchive::load);
        copy->Serialize(load);
        load.Close();
    }
    catch (CException* e)
    {
        // MFC throws exceptions by pointer, and the handler must delete them. A half-read copy is
        // freed by the unique_ptr.
        e->Delete();
        return NULL;
    }
    return static_cast<CExtRibbonNode*>(copy.release());
}

CExtRibbonPopupMenuWnd::CExtRibbonPopupMenuWnd(HWND owner, CExtBarButton* opener, LPARAM value)
    : m_hWndRibbonOwner(NULL), m_pOpener(NULL), m_pTabPageButton(NULL), m_nOpenerIndex(-1), m_nInUse(0)
{
    (void)value;
    SetOpener(owner, opener);
}

CExtRibbonPopupMenuWnd::~CExtRibbonPopupMenuWnd()
{
    // DestroyWindow and OnPopupDestroyed unregister too, so Unregister has to bear repeated calls
    // for the same window.
    Unregister(this);
}

// The opener is kept both as a pointer and as its index on the owner page; LiveOpener needs the
// two to agree. Without an owner page the index is -1.
void CExtRibbonPopupMenuWnd::SetOpener(HWND owner, CExtBarButton* opener)
{
    m_hWndRibbonOwner = owner;
    m_pOpener = opener;
    CExtRibbonPage* page = GetOwnerPage();
    m_nOpenerIndex = page != NULL ? page->FindButtonIndex(opener) : -1;
}

// The owner is kept as a window handle and looked up on each call, so a page destroyed in the
// meantime yields NULL instead of a stale pointer.
CExtRibbonPage* CExtRibbonPopupMenuWnd::GetOwnerPage() const
{
    if (m_hWndRibbonOwner == NULL || !::IsWindow(m_hWndRibbonOwner))
        return NULL;
    return DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(m_hWndRibbonOwner));
}

CExtBarButton* CExtRibbonPopupMenuWnd::LiveOpener() const
{
    CExtRibbonPage* page = GetOwnerPage();
    if (page == NULL || m_pOpener == NULL)
        return NULL;
    // Compared, never dereferenced: a rebuilt page may have freed it.
    return page->GetButtonPtr(m_nOpenerIndex) == m_pOpener ? m_pOpener : NULL;
}

void CExtRibbonPopupMenuWnd::TellOpener(bool open)
{
    // The downcast of NULL is NULL, so a vanished opener is skipped just like one that is not a
    // group.
    if (CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, LiveOpener()))
        group->SetPopupOpen(open);
}

// ---------------------------------------------------------------------------
// Window

HWND CExtRibbonPopupMenuWnd::OnCreateChildControl(const RECT& rect)
{
    if (!m_wndPage.Create(NULL, this, kPageId, kPageStyle))
        return NULL;
    CWnd* owner = GetOwnerPage();
    if (owner != NULL)
    {
        // The page's commands go where the owner page's go.
        m_wndPage.SetOwner(owner->GetOwner());
        if ((owner->GetExStyle() & WS_EX_LAYOUTRTL) != 0)
            m_wndPage.ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    }
    m_wndPage.SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    // The layout needs the final size, hence after SetWindowPos. The command update then gives the
    // buttons their states without waiting for the next idle update.
    m_wndPage.RecalcButtonPositions();
    CFrameWnd* frame = owner != NULL ? owner->GetParentFrame() : NULL;
    if (frame != NULL)
        m_wndPage.OnUpdateCmdUI(frame, TRUE);
    return m_wndPage.GetSafeHwnd();
}

bool CExtRibbonPopupMenuWnd::CreatePopupWindow(CWnd* parent)
{
    if (!CExtPopupControlMenuWnd::CreatePopupWindow(parent))
        return false;
    // The base class can succeed although the hosted page could not be created; the empty window
    // is then taken down again.
    if (m_wndPage.GetSafeHwnd() != NULL)
        return true;
    DestroyWindow();
    return false;
}

RECT& CExtRibbonPopupMenuWnd::GetMenuMargins(RECT& margins) const
{
    ::SetRect(&margins, 2, 2, 2, 2);
    // The theme may change the margins of 2 set above; without a paint manager they stand.
    if (CExtPaintManager* pm = GetMenuPaintManager())
        pm->GetRibbonPopupMenuMargins(margins, const_cast<CExtRibbonPage*>(&m_wndPage));
    return margins;
}

LRESULT CExtRibbonPopupMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both handlers run before the base class. During WM_DESTROY the window handle is still valid,
    // and OnPopupDestroyed needs it to leave the command profile.
    if (message == WM_CREATE)
        OnPopupCreated();
    else if (message == WM_DESTROY)
        OnPopupDestroyed();
    return CExtPopupControlMenuWnd::WindowProc(message, wParam, lParam);
}

void CExtRibbonPopupMenuWnd::OnPopupCreated()
{
    if (LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWndRibbonOwner))
        g_CmdManagerHolder->AttachWndToProfile(profile, m_hWnd);
    Register(this);
    if (!IsMinimizedPagePopup())
        TellOpener(true);
}

void CExtRibbonPopupMenuWnd::OnPopupDestroyed()
{
    // A minimised-page popup leaves the owner NULL, which skips the whole reset of its state
    // below.
    CExtRibbonPage* owner = IsMinimizedPagePopup() ? NULL : GetOwnerPage();
    if (owner != NULL)
    {
        CExtBarButton* opener = LiveOpener();
        if (opener != NULL)
        {
            opener->SetHover(false);
            opener->ModifyStyle(0, CExtBarButton::kStylePressed);
            // A live opener is redrawn alone. Without one its place is no longer known, so the
            // whole page is redrawn instead.
            owner->InvalidateRect(opener->Rect());
        }
        else
            owner->Invalidate();
        owner->ExitTrackingMode(true);
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllTracking();
        owner->SendMessage(WM_CANCELMODE);
    }
    // LiveOpener is null once the owner is gone: nothing is touched then.
    if (!IsMinimizedPagePopup())
        TellOpener(false);
    Unregister(this);
    g_CmdManagerHolder->DetachWndFromProfile(m_hWnd);
}

BOOL CExtRibbonPopupMenuWnd::DestroyWindow()
{
    // The order matters: the opener is told while it can still be found, then forgotten.
    // OnPopupDestroyed, coming later, finds no live opener and redraws the whole owner page.
    Unregister(this);
    TellOpener(false);
    m_pOpener = NULL;
    return CExtPopupControlMenuWnd::DestroyWindow();
}

// ---------------------------------------------------------------------------
// Closing rules of the hook spy

bool CExtRibbonPopupMenuWnd::IsInside(HWND hWnd) const
{
    return HasWindow() && hWnd != NULL && (hWnd == m_hWnd || ::IsChild(m_hWnd, hWnd));
}

// Looks one level down, from a minimised-page popup to the group popup opened on its page;
// EnclosingPagePopup looks the other way.
CExtRibbonPopupMenuWnd* CExtRibbonPopupMenuWnd::OpenGroupPopup() const
{
    if (!IsMinimizedPagePopup())
        return NULL;
    CExtRibbonPopupMenuWnd* group = m_wndPage.GetGroupPopup();
    return group != NULL && group->HasWindow() ? group : NULL;
}

CExtRibbonPopupMenuWnd* CExtRibbonPopupMenuWnd::EnclosingPagePopup() const
{
    CExtRibbonPage* owner = GetOwnerPage();
    if (IsMinimizedPagePopup() || owner == NULL || !owner->IsShowingMinimizedPage())
        return NULL;
    CExtRibbonPopupMenuWnd* popup = DYNAMIC_DOWNCAST(CExtRibbonPopupMenuWnd, owner->GetParent());
    return popup != NULL && popup->HasWindow() ? popup : NULL;
}

bool CExtRibbonPopupMenuWnd::IsInsideChain(HWND hWnd) const
{
    if (IsInside(hWnd))
        return true;
    // At most one of the two lookups can succeed, as the first needs a minimised-page popup and
    // the second refuses one.
    const CExtRibbonPopupMenuWnd* other = OpenGroupPopup();
    if (other == NULL)
        other = EnclosingPagePopup();
    return other != NULL && other->IsInside(hWnd);
}

bool CExtRibbonPopupMenuWnd::IsOnOpener(POINT ptScreen) const
{
    CExtRibbonPage* owner = GetOwnerPage();
    if (owner == NULL)
        return false;
    CPoint pt(ptScreen);
    owner->ScreenToClient(&pt);
    const int index = owner->HitTestButton(pt.x, pt.y);
    CExtBarButton* button = owner->GetButtonPtr(index);
    // Three buttons count as the opener: the one whose menu is being tracked, the tab of a
    // minimised page and the live opener. The NULL test comes first so that a missing button does
    // not match a missing opener.
    return button != NULL &&
           (index == owner->GetMenuTrackingButton() || button == m_pTabPageButton || button == LiveOpener());
}

void CExtRibbonPopupMenuWnd::CloseFromSpy()
{
    // Posted: windows destroyed inside a hook procedure let Wine hand the
    // same input to the hooks again, nested.
    if (HasWindow())
        PostMessage(WM_CLOSE);
}

bool CExtRibbonPopupMenuWnd::OnHookSpyKeyMsg(MSG* pMSG)
{
    // Keys aimed at a child window of the popup are left to that window.
    if (!HasWindow() || (pMSG->hwnd != NULL && ::IsChild(m_hWnd, pMSG->hwnd)))
        return false;
    if (pMSG->message == WM_KEYDOWN && pMSG->wParam == VK_ESCAPE)
    {
        m_wndPage.OnRibbonMenuClosedMsg(0xFFFF, 0);
        CloseFromSpy();
        return true;
    }
    // A key other than Escape goes to the page of the open group popup, the innermost one. That
    // popup's own spy declines it below, so the key is not handled twice.
    if (CExtRibbonPopupMenuWnd* group = OpenGroupPopup())
    {
        CExtRibbonPage& page = group->GetRibbonPage();
        if (page.GetSafeHwnd() == NULL)
            return false;
        page.PreTranslateMessage(pMSG);
        return true;
    }
    // The minimised-page popup above this one takes the keys.
    if (EnclosingPagePopup() != NULL || IsForTrackedMenu(pMSG->hwnd))
        return false;
    if (m_wndPage.GetSafeHwnd() != NULL)
    {
        // Typing in a popup opened by the mouse is keyboard mode, as Alt gives it.
        if (!m_wndPage.IsTrackingMode())
        {
            m_wndPage.SetTrackingMode(true);
            m_wndPage.OnKeyboardAccessStart();
        }
        m_wndPage.PreTranslateMessage(pMSG);
    }
    // The key is reported as handled whether or not the page had a use for it.
    return true;
}

bool CExtRibbonPopupMenuWnd::OnHookSpyMouseClickMsg(MSG* pMSG)
{
    if (!HasWindow())
        return false;
    const POINT pt = MsgScreenPoint(pMSG);
    // Both the message's target and the window under the pointer are tested, since with mouse
    // capture they can differ.
    const HWND under = ::WindowFromPoint(pt);
    if (IsInsideChain(pMSG->hwnd) || IsInsideChain(under))
        return false;
    if (IsOnOpener(pt) && (pMSG->message == WM_LBUTTONDOWN || pMSG->message == WM_LBUTTONUP))
    {
        // The press on the opener closes; its release must not open again.
        if (pMSG->message == WM_LBUTTONDOWN)
            CloseFromSpy();
        return pMSG->message == WM_LBUTTONDOWN;
    }
    if (IsForTrackedMenu(under))
        return false;
    // On glass the frame's caption clicks come back to the bar as its own.
    if (pMSG->message == WM_NCLBUTTONUP)
        if (CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, GetOwnerPage()))
            if (bar->IsCaptionComposited())
                return false;
    // A click elsewhere closes the popup but is reported as not handled, so it still goes on to
    // its target.
    CloseFromSpy();
    CExtToolControlBar::CancelAllTracking();
    return false;
}

bool CExtRibbonPopupMenuWnd::OnHookSpyMouseWheelMsg(MSG* pMSG)
{
    if (!HasWindow())
        return false;
    const HWND under = ::WindowFromPoint(MsgScreenPoint(pMSG));
    const CExtRibbonPopupMenuWnd* group = OpenGroupPopup();
    // Narrower than the rule for clicks: the page popup enclosing a group popup is not looked up
    // here, and neither is the opener.
    if (IsInside(under) || (group != NULL && group->IsInside(under)) || IsForTrackedMenu(under))
        return false;
    CloseFromSpy();
    CExtToolControlBar::CancelAllTracking();
    return false;
}
