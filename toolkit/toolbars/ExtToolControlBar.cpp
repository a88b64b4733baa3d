// CExtToolControlBar: construction, the button list, loading from a tool-bar
// resource and the shared options.
#include "ExtToolControlBar.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtDockBar.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "ThrowBoundary.h"

// Owns the buttons of a tool bar and keeps the structures that point to them in step: the
// m_buttons array, the client list of the base class, the hidden list of the content expand button
// and the global menu tracking pointer. Buttons come from id arrays, resources or customize nodes,
// or are inserted singly, and they are deleted through DeleteButton. The expand button, when there
// is one, is kept at the end of the array. Changes to content end in RequestRecalc where the
// caller asks for it, while the bulk setters leave layout to their caller.
IMPLEMENT_DYNCREATE(CExtToolControlBar, CExtControlBar)

bool CExtToolControlBar::g_bMenuTracking = false;
bool CExtToolControlBar::g_bMenuTrackingExpanded = false;
CExtBarButton* CExtToolControlBar::g_pBtnPaintedUnderMenu = NULL;
bool CExtToolControlBar::g_bLargeIcons = false;
bool CExtToolControlBar::g_bShowScreenTips = true;
bool CExtToolControlBar::g_bShowShortcutKeysInTips = false;
UINT CExtToolControlBar::g_nMsgTrackButtonMenu = 0;
UINT CExtToolControlBar::g_nMsgContinueTrackMenu = 0;

CExtToolControlBar::CExtToolControlBar()
    : m_pContentExpand(NULL), m_nOptions(kOptShowHidePanels), m_ptHover(0, 0), m_nLayoutFlags(0),
      m_nBtnIdxMenuTracking(-1), m_nBtnIdxCapture(-1), m_nBtnIdxHover(-1), m_nUpdateLock(0), m_pBarSite(NULL),
      m_pDragSourceButton(NULL), m_pDropTargetButton(NULL), m_nDropPos(0), m_nCustomizeFlags(0x02), m_nStateFlags(0),
      m_pScreenTipWnd(NULL)
{
    m_cxLeftBorder = m_cxRightBorder = 1;
    m_cyTopBorder = m_cyBottomBorder = 0;
    m_nGripperSize = 8;
    m_nGripperIndent = 10;
    m_dwBarFlags |= kFixedMode | kInPanelsMenu;
    m_dwBarFlags &= ~kGripperAtTop;
    // The (0,0) from the initialiser is a real client point, so the hover position starts far
    // outside the bar instead.
    m_ptHover = CPoint(-32767, -32767);
}

CExtToolControlBar::~CExtToolControlBar()
{
    // The site may already be gone when the bar dies, so it is looked up among the live ones
    // before the pointer is used.
    if (CExtCustomizeSite::IsLiveSite(m_pBarSite))
        m_pBarSite->ForgetBar(this);
    RemoveAllButtons();
    if (m_pScreenTipWnd != NULL && m_pScreenTipWnd->GetSafeHwnd() != NULL)
        m_pScreenTipWnd->DestroyWindow();
    delete m_pScreenTipWnd;
    // Leave the list of live bars before the members go, so that walks of
    // it never meet a half-destroyed tool bar.
    ExtControlBarArray_t& all = g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
        if (all[i] == this)
        {
            all.RemoveAt(i);
            break;
        }
}

// Clears the global tracking pointer and the client entry before the delete, so neither is left
// dangling. The array entry is not touched: RemoveButton takes it out beforehand, RemoveAllButtons
// clears the array afterwards.
void CExtToolControlBar::DeleteButton(CExtBarButton* button)
{
    if (button == CExtBarButton::g_pTrackingMenuButton)
        CExtBarButton::g_pTrackingMenuButton = NULL;
    RemoveClient(button);
    delete button;
}

void CExtToolControlBar::RemoveAllButtons()
{
    while (GetClientCount() > 0)
        RemoveClients(0, 1, false);
    // Only close menus when one of our own buttons (or a child) has one open:
    // that button is about to be deleted. Other bars' menus stay open.
    CExtBarButton* tracked = CExtBarButton::g_pTrackingMenuButton;
    bool ours = m_nBtnIdxMenuTracking >= 0;
    for (INT_PTR i = 0; !ours && tracked != NULL && i < m_buttons.GetSize(); i++)
        ours = m_buttons[i] == tracked || m_buttons[i]->IsParentOf(tracked);
    if (ours)
    {
        CancelAllTracking();
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // The hidden list holds plain pointers to buttons that the loop below deletes, so it is
    // emptied first.
    if (m_pContentExpand != NULL)
        m_pContentExpand->m_arrHidden.RemoveAll();
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
        DeleteButton(m_buttons[i]);
    m_buttons.RemoveAll();
    // The expand button was an element of the array and has been deleted with the rest, so only
    // the pointer is reset.
    m_pContentExpand = NULL;
    ClearIndices();
}

void CExtToolControlBar::RedrawToolBar()
{
    if (GetSafeHwnd() == NULL)
        return;
    Invalidate(TRUE);
    UpdateWindow();
}

bool CExtToolControlBar::LoadToolBar(UINT nResourceID, COLORREF clrTransparent)
{
    // The commands go into the profile tied to this window. Without one the load fails and the
    // present buttons stay as they are.
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(GetSafeHwnd());
    if (profile == NULL)
        return false;
    UINT* ids = NULL;
    INT count = 0;
    if (!g_CmdManagerHolder->LoadCommandsFromToolBarResource(profile, MAKEINTRESOURCE(nResourceID), &ids, &count, false,
                                                             true, clrTransparent))
        return false;
    // The id array was allocated for this call and is freed here whether or not the buttons could
    // be built.
    const bool ok = SetButtonsFromArray(ids, count);
    delete[] ids;
    return ok;
}

bool CExtToolControlBar::InsertAt(int nPos, CExtBarButton* button, bool bRecalc)
{
    const int count = GetButtonsCount();
    // A negative position appends, one past the end is refused, and a refused button remains the
    // caller's to delete.
    if (nPos < 0)
        nPos = count;
    if (nPos > count)
        return false;
    // Nothing may be appended behind the expand button. With five entries and the expand button at
    // index 4, a request for 5 or -1 becomes 4 and the expand button moves to 5.
    if (count > 0 && nPos == count && m_pContentExpand != NULL && m_buttons[count - 1] == m_pContentExpand)
        nPos--;
    m_buttons.InsertAt(nPos, button);
    // The button may already be registered as a client, and a second entry would outlive the
    // single RemoveClient in DeleteButton.
    if (FindClient(button) < 0)
        AddClient(button);
    if (bRecalc)
        RequestRecalc();
    return true;
}

bool CExtToolControlBar::SetButtonsFromArray(const UINT* ids, int count)
{
    RemoveAllButtons();
    // No ids counts as success and leaves the bar empty, even without an expand button. SetButtons
    // uses this to clear the bar.
    if (ids == NULL || count <= 0)
        return true;
    return RunCatchingAll(
        [&]()
        {
            for (int i = 0; i < count; i++)
            {
                CExtBarButton* button = CreateButtonObject(ids[i], 0);
                // Inserting at the front reverses the order: ids 10, 20, 30 are stored as 30, 20,
                // 10. The expand button is added afterwards and so comes last either way.
                if (IsReversedOrder())
                    m_buttons.InsertAt(0, button);
                else
                    m_buttons.Add(button);
            }
            EnsureContentExpandButton();
        });
}

bool CExtToolControlBar::SetButtons(CExtCustomizeCmdTreeNode* node)
{
    SetButtonsFromArray(NULL, 0);
    if (node == NULL)
        return true;
    CExtCustomizeSite* site = GetBarCustomizeSite();
    if (site == NULL)
        return false;
    const int n = node->GetNodeCount();
    for (int i = 0; i < n; i++)
    {
        CExtCustomizeCmdTreeNode* child = node->GetNodeAt(i);
        const int at = IsReversedOrder() ? 0 : -1;
        // Flag 0x10 puts a button with command 0 between this child and the one before it, hence
        // the test for the first child. For A and a flagged B the result is A, 0, B, or B, 0, A in
        // reversed order.
        if ((child->GetFlags() & 0x10) != 0 && i > 0)
            InsertButton(at, 0, false);
        CExtBarButton* button = site->CreateButtonFromNode(this, child, child);
        // A node that yields no button ends the load, and the buttons added so far stay on the
        // bar.
        if (button == NULL)
            return false;
        InsertAt(IsReversedOrder() ? 0 : GetButtonsCount(), button, false);
    }
    EnsureContentExpandButton();
    return true;
}

bool CExtToolControlBar::InsertButton(int nPos, UINT nCmdID, bool bDoRecalcLayout)
{
    // Checked before the button is created, because InsertAt would refuse the position and nobody
    // would then own the new object.
    if (nPos > GetButtonsCount())
        return false;
    try
    {
        return InsertAt(nPos, CreateButtonObject(nCmdID, 0), bDoRecalcLayout);
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and must be released by the handler. Other
        // exception types pass through to the caller.
        e->Delete();
        return false;
    }
}

bool CExtToolControlBar::InsertSpecButton(int nPos, CExtBarButton* pButton, bool bDoRecalcLayout)
{
    // A button listed twice would be deleted twice, so duplicates are refused. On success the bar
    // owns the button, and on failure it comes back unchanged.
    if (pButton == NULL || FindButtonIndex(pButton) >= 0 || nPos > GetButtonsCount())
        return false;
    pButton->SetBar(this);
    if (pButton->m_pSite == NULL)
        pButton->SetSite(this);
    return InsertAt(nPos, pButton, bDoRecalcLayout);
}

bool CExtToolControlBar::RemoveButton(int nPos, bool bDoRecalcLayout)
{
    CExtBarButton* button = GetButtonPtr(nPos);
    // GetButtonPtr gives NULL for a bad index. The expand button cannot be removed singly, it goes
    // only with RemoveAllButtons.
    if (button == NULL || button == m_pContentExpand)
        return false;
    // The button leaves the array and the hidden list before its children are handled and before
    // it is deleted, so no list still points to it by then. The hidden list is walked backwards
    // because RemoveAt shifts the later entries down.
    m_buttons.RemoveAt(nPos);
    if (m_pContentExpand != NULL)
        for (INT_PTR i = m_pContentExpand->m_arrHidden.GetSize() - 1; i >= 0; i--)
            if (m_pContentExpand->m_arrHidden[i] == button)
                m_pContentExpand->m_arrHidden.RemoveAt(i);
    // Children that are buttons of this bar go with their parent.
    for (int c = button->ChildButtonGetCount() - 1; c >= 0; c--)
    {
        // The index is looked up afresh for each child because every removal shifts the array. The
        // recursive call takes grandchildren along, and children that are not in this array are
        // left alone.
        const int idx = FindButtonIndex(button->ChildButtonGetAt(c));
        if (idx >= 0)
            RemoveButton(idx, false);
    }
    DeleteButton(button);
    ClearIndices();
    if (bDoRecalcLayout)
        RequestRecalc();
    return true;
}

CExtBarButton* CExtToolControlBar::GetButtonPtr(int nIndex) const
{
    // Any index outside the array gives NULL, which the index based methods here rely on instead
    // of checking the range themselves.
    return nIndex >= 0 && nIndex < GetButtonsCount() ? m_buttons[nIndex] : NULL;
}

void CExtToolControlBar::GetButtonRect(int nIndex, LPRECT rect) const
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    *rect = button != NULL ? button->Rect() : CRect(0, 0, 0, 0);
}

void CExtToolControlBar::SetKeyTipMode(bool on)
{
    m_nOptions = on ? BYTE(m_nOptions | kOptKeyTips) : BYTE(m_nOptions & ~kOptKeyTips);
}

CExtBarButton* CExtToolControlBar::CreateButtonObject(UINT nCmdID, UINT nStyle)
{
    return new CExtBarButton(this, nCmdID, nStyle);
}

CExtBarContentExpandButton* CExtToolControlBar::CreateContentExpandButton()
{
    // A panel layout has no expand button. EnsureContentExpandButton then returns false, which the
    // button setters ignore.
    return IsPanelLayout() ? NULL : new CExtBarContentExpandButton(this);
}

bool CExtToolControlBar::EnsureContentExpandButton()
{
    // Safe to call repeatedly, as an existing button is kept. A new one goes to the end, where
    // InsertAt keeps it.
    if (m_pContentExpand != NULL)
        return true;
    m_pContentExpand = CreateContentExpandButton();
    if (m_pContentExpand == NULL)
        return false;
    m_buttons.Add(m_pContentExpand);
    return true;
}

int CExtToolControlBar::CommandToIndex(UINT nCmdID) const
{
    // The first match wins, so a command present twice resolves to the lower index.
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i]->GetCmdID(false) == nCmdID)
            return i;
    return -1;
}

int CExtToolControlBar::FindButtonIndex(const CExtBarButton* button) const
{
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i] == button)
            return i;
    return -1;
}

UINT CExtToolControlBar::GetButtonID(int nIndex) const
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    // A bad index also gives 0, so the result alone cannot tell it from a button whose command is
    // 0.
    return button != NULL ? button->GetCmdID() : 0;
}

UINT CExtToolControlBar::GetButtonStyle(int nIndex) const
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    return button != NULL ? button->GetStyle() : 0;
}

void CExtToolControlBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    if (button == NULL || button->GetStyle() == nStyle)
        return;
    button->SetStyle(nStyle);
    RedrawButton(nIndex);
}

bool CExtToolControlBar::IsContentExpandButton(int nIndex) const
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    // The NULL test matters: on a bar without an expand button, a bad index would otherwise
    // compare NULL with NULL and return true.
    return button != NULL && button == m_pContentExpand;
}

void CExtToolControlBar::UpdateHostedControls()
{
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->UpdateCtrlWindow();
}

bool CExtToolControlBar::SetButtonCtrl(int nIndex, CWnd* wnd, bool bSelfDeleting)
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    if (button == NULL)
        return false;
    // The window must exist, be a direct child of this bar and carry the button's command as its
    // control ID: a button with command 1001 takes only a control created with ID 1001. NULL skips
    // these checks and is passed on to the button.
    if (wnd != NULL && (wnd->GetSafeHwnd() == NULL || (wnd->GetStyle() & WS_CHILD) == 0 || wnd->GetParent() != this ||
                        (UINT)wnd->GetDlgCtrlID() != button->GetCmdID()))
        return false;
    button->CtrlSet(wnd, bSelfDeleting);
    RequestRecalc();
    return true;
}

bool CExtToolControlBar::SetButtonMenu(int nIndex, HMENU hMenu, bool bMenuBarPopup, bool bDestroy, bool bRecalc)
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    if (button == NULL)
        return false;
    button->SetMenu(hMenu, bMenuBarPopup, bDestroy);
    if (bRecalc)
        RequestRecalc();
    return true;
}

bool CExtToolControlBar::SetButtonAppendMdiWindowsMenu(int nIndex, bool on)
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    if (button == NULL)
        return false;
    button->SetAppendMdiWindowsMenu(on);
    return true;
}

int CExtToolControlBar::GetWrapKind() const
{
    // Gives 2 for a bar that has no window, floats or has no dock site, 1 when docked vertically
    // and 0 when docked horizontally.
    if (GetSafeHwnd() == NULL || IsFloating() || m_pDockSite == NULL)
        return 2;
    return IsDockedVertically() ? 1 : 0;
}

bool CExtToolControlBar::IsMultiRowLayout() const
{
    if (GetSafeHwnd() == NULL || IsFloating() || IsPanelLayout() || m_pDockSite == NULL)
        return false;
    // Only a docked bar that is not a panel gets this far, and it uses several rows just while
    // customizing. The cast is there to call IsCustomizeMode from a const method.
    return const_cast<CExtToolControlBar*>(this)->IsCustomizeMode();
}

bool CExtToolControlBar::IsFullRowMode() const
{
    return (m_nLayoutFlags & kLayoutFullRow) != 0 || CExtControlBar::IsFullRowMode();
}

void CExtToolControlBar::RequestRecalc()
{
    if (GetSafeHwnd() == NULL)
        return;
    CFrameWnd* frame = GetParentFrame();
    // A docked bar affects its neighbours, so the frame is asked for a layout, which MFC delays
    // until idle time. Button positions are still recomputed at once.
    if (frame != NULL && m_pDockSite != NULL)
        frame->DelayRecalcLayout();
    RecalcButtonPositions();
    Invalidate();
    // Without a dock site no frame layout was requested, so the bar repaints right away.
    if (m_pDockSite == NULL)
        UpdateWindow();
}

CFont* CExtToolControlBar::GetBarFont(bool bHorz) const
{
    CExtPaintManager* pm = const_cast<CExtToolControlBar*>(this)->GetPaintManager();
    HFONT hFont = pm->GetToolBarFont(bHorz, const_cast<CExtToolControlBar*>(this));
    // FromHandle may return a temporary object that MFC discards at idle time, so callers must
    // neither store nor delete the result.
    if (hFont != NULL)
        return CFont::FromHandle(hFont);
    return bHorz ? &pm->m_fontNormal : &pm->m_fontNormalVertTop;
}
