// The gallery window and the gallery button.
#include "ExtRibbonGallery.h"

#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "paint/PaintManager.h"

#include <algorithm>

// Shows a scrolling list of items either as a strip inside the ribbon or in a drop-down popup, and
// runs the button behind both. A gallery window reports item events to its owner button, which
// passes them to the ribbon page; a window without a button reports to the page that owns its
// popup. The button tries to create its strip once, when its bar has a window, and each later
// layout shows, places or hides it. A popup opens through OnTrackPopup, CanTrackGalleryPopup and
// TrackGalleryPopup, which rely on the bar's tracking index and the global g_bMenuTracking.
IMPLEMENT_DYNCREATE(CExtRibbonGalleryWnd, CExtToolBoxWnd)
IMPLEMENT_DYNCREATE(CExtRibbonButtonGallery, CExtRibbonButton)

namespace
{
const DWORD kInplaceWindowStyle = 0x46000000;
const UINT kPopupTrackFlags = 0x108900;
const UINT kTrackFromKeyboard = 0x40;
// A marker, not a position: OnTrackPopup and PreparePopup treat a point as a keyboard opening when
// both coordinates hold this value, so one matching coordinate is not enough.
const int kFromKeyboard = -32767;

// Selects the callback in SendEvent, so that the button and the gallery window share one null
// check and one dispatch.
enum GalleryEvent
{
    evCreated,
    evClicked,
    evInserted,
    evRemoved,
    evExpanded,
    evSelection,
    evHover,
};

// Can be null, so callers test the result and fall back to the base class or to unscaled sizes.
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// For the expanded, selection and hover events a is the old item and b the new one. The clicked,
// inserted and removed events use a alone, and the created event uses neither. A null receiver
// drops the event, so callers may pass a page that was not found.
void SendEvent(IExtRibbonGalleryEvents* to, int event, CExtRibbonGalleryWnd* gallery,
               CExtRibbonGalleryPopupMenuWnd* popup, CExtToolBoxWnd::Item* a, CExtToolBoxWnd::Item* b)
{
    if (to == NULL)
        return;
    switch (event)
    {
    case evCreated:
        to->OnGalleryCreated(gallery, popup);
        break;
    case evClicked:
        to->OnGalleryItemClicked(gallery, popup, a);
        break;
    case evInserted:
        to->OnGalleryItemInserted(gallery, popup, a);
        break;
    case evRemoved:
        to->OnGalleryItemRemoved(gallery, popup, a);
        break;
    case evExpanded:
        to->OnGalleryExpandedChanged(gallery, popup, a, b);
        break;
    case evSelection:
        to->OnGallerySelectionChanged(gallery, popup, a, b);
        break;
    case evHover:
        to->OnGalleryHoverChanged(gallery, popup, a, b);
        break;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Gallery window

CExtRibbonGalleryWnd::CExtRibbonGalleryWnd() : m_pOwnerButton(NULL), m_nMode(modeNoWheel)
{
    m_nIconMarginX = 3;
    m_nIconMarginY = 3;
}

// Touches one bit, so the no-wheel bit set by the constructor survives a change in either
// direction.
void CExtRibbonGalleryWnd::SetInRibbon(bool on)
{
    m_nMode = (BYTE)(on ? (m_nMode | modeInRibbon) : (m_nMode & ~modeInRibbon));
}

// Null for the strip and before the window exists. FromHandlePermanent finds just windows already
// attached to a C++ object, so a foreign parent also gives null instead of a temporary wrapper.
CExtRibbonGalleryPopupMenuWnd* CExtRibbonGalleryWnd::GetPopup() const
{
    if (IsInplace() || GetSafeHwnd() == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CExtRibbonGalleryPopupMenuWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// A strip has no popup and so gets null here; its events reach a page through the owner button
// instead.
CExtRibbonPage* CExtRibbonGalleryWnd::GetEventPage() const
{
    CExtRibbonGalleryPopupMenuWnd* popup = GetPopup();
    return popup != NULL ? popup->GetOwnerPage() : NULL;
}

bool CExtRibbonGalleryWnd::IsOwnerMenuOpen() const
{
    if (!IsInplace() || m_pOwnerButton == NULL)
        return false;
    CExtToolControlBar* bar = m_pOwnerButton->GetBar();
    // The test for zero or above keeps a bar that tracks nothing from matching a negative button
    // index.
    return bar != NULL && bar->GetMenuTrackingButton() >= 0 &&
           bar->GetMenuTrackingButton() == bar->FindButtonIndex(m_pOwnerButton);
}

// Handles the expand part alone and leaves the others to the caller by returning false. The press
// also returns false; the popup opens on release.
bool CExtRibbonGalleryWnd::OnScrollBarButton(int part, bool released)
{
    if (part != CExtRibbonGalleryInplaceScrollBar::partExpand)
        return false;
    // The keyboard marker is passed even for a mouse release, because it makes PreparePopup lay
    // the popup over the strip instead of below it.
    if (released && m_pOwnerButton != NULL)
        m_pOwnerButton->OnTrackPopup(CPoint(kFromKeyboard, kFromKeyboard), true, false);
    return released;
}

// The strip gets its own scroll bar with the expand part; a gallery in a popup keeps the base
// class's bar. Repeated calls are harmless, since an existing bar counts as success.
bool CExtRibbonGalleryWnd::CreateScrollBar()
{
    if (!IsInplace())
        return CExtToolBoxWnd::CreateScrollBar();
    if (m_wndInplaceScrollBar.GetSafeHwnd() != NULL)
        return true;
    CRect client;
    GetClientRect(&client);
    const int width = CExtRibbonGalleryInplaceScrollBar::GetBarWidth();
    // Docks the bar to the right edge. In a client area narrower than the bar the left edge is
    // held at client.left: with a client from 0 to 10 and a bar 15 wide, max(0, -5) gives 0.
    const CRect rect(std::max(client.left, client.right - width), client.top, client.right, client.bottom);
    return m_wndInplaceScrollBar.Create(0x50000005, rect, this, 1) != FALSE;
}

// MFC's scroll functions ask here which control to act on, so returning the strip's own bar makes
// them drive it. Until that bar has a window, and for the horizontal direction, the base class
// decides.
CScrollBar* CExtRibbonGalleryWnd::GetScrollBarCtrl(int nBar) const
{
    if (IsInplace() && nBar == SB_VERT && GetSafeHwnd() != NULL && m_wndInplaceScrollBar.GetSafeHwnd() != NULL)
        return const_cast<CExtRibbonGalleryInplaceScrollBar*>(&m_wndInplaceScrollBar);
    return CExtToolBoxWnd::GetScrollBarCtrl(nBar);
}

bool CExtRibbonGalleryWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    // Returning false reports the wheel as not handled. The constructor sets this bit, and both
    // overloads must test it or the wheel would still scroll through the other one.
    if (m_nMode & modeNoWheel)
        return false;
    return CExtToolBoxWnd::HandleMouseWheel(flags, delta, x, y);
}

bool CExtRibbonGalleryWnd::HandleMouseWheel(UINT keys, short delta, bool fromMessage)
{
    if (m_nMode & modeNoWheel)
        return false;
    return CExtToolBoxWnd::HandleMouseWheel(keys, delta, fromMessage);
}

void CExtRibbonGalleryWnd::SetScrollPos(int position, bool update)
{
    // The base moves the position first, so that the bar is refreshed for the new one.
    CExtToolBoxWnd::SetScrollPos(position, update);
    RefreshInplaceScrollBar();
}

void CExtRibbonGalleryWnd::RecalcLayout(bool bringSelectionIntoView, int pass)
{
    // Runs first so that the code below has the last word on whether the strip's bar is enabled
    // and visible.
    CExtToolBoxWnd::RecalcLayout(bringSelectionIntoView, pass);
    // The strip always shows its three parts; the position disables up and down.
    if (IsInplace() && m_wndInplaceScrollBar.GetSafeHwnd() != NULL)
    {
        if (!m_wndInplaceScrollBar.IsWindowEnabled())
            m_wndInplaceScrollBar.EnableWindow(TRUE);
        // SW_SHOWNA shows the bar without activating it, so a layout pass does not move the
        // activation.
        if (!m_wndInplaceScrollBar.IsWindowVisible())
            m_wndInplaceScrollBar.ShowWindow(SW_SHOWNA);
    }
    RefreshInplaceScrollBar();
}

void CExtRibbonGalleryWnd::RefreshInplaceScrollBar()
{
    if (IsInplace() && m_wndInplaceScrollBar.GetSafeHwnd() != NULL)
        m_wndInplaceScrollBar.PostMessage(CExtRibbonGalleryInplaceScrollBar::kMsgRefresh);
}

void CExtRibbonGalleryWnd::OnPaintBackground(CDC& dc, const RECT& rect)
{
    CExtPaintManager* pm = Pm();
    // The paint manager may decline by returning false, and then the base class paints.
    // OnPaintItem follows the same rule.
    if (pm == NULL || !pm->PaintRibbonGalleryBackground(dc, rect, 0, 0, this))
        CExtToolBoxWnd::OnPaintBackground(dc, rect);
}

SIZE CExtRibbonGalleryWnd::OnMeasureItem(Item* item, CDC& dc)
{
    // Negative values mean "not measured", which is how a paint manager that leaves the size alone
    // is recognised.
    SIZE size = {-1, -1};
    if (CExtPaintManager* pm = Pm())
        pm->MeasureRibbonGalleryItem(size, dc, this, item, item != NULL ? OnQueryItemText(item) : NULL);
    // One negative side discards both: a result of 40 by -1 is replaced as a whole by the base
    // class's size.
    if (size.cx < 0 || size.cy < 0)
        size = CExtToolBoxWnd::OnMeasureItem(item, dc);
    // The minimum height applies to real items only; group headers and a null item keep the
    // measured height.
    if (item != NULL && !item->IsGroup() && size.cy < kMinItemHeight)
        size.cy = kMinItemHeight;
    return size;
}

CFont* CExtRibbonGalleryWnd::OnQueryItemFont(Item* item)
{
    CExtPaintManager* pm = Pm();
    CFont* font = pm != NULL ? pm->GetRibbonGalleryItemFont(this, item) : NULL;
    return font != NULL ? font : CExtToolBoxWnd::OnQueryItemFont(item);
}

void CExtRibbonGalleryWnd::OnPaintItem(Item* item, const RECT& rect, CDC& dc)
{
    CExtPaintManager* pm = Pm();
    if (pm == NULL || !pm->PaintRibbonGalleryItem(dc, this, rect, item))
        CExtToolBoxWnd::OnPaintItem(item, rect, dc);
}

void CExtRibbonGalleryWnd::OnItemClick(Item* item)
{
    // The owner button comes first, and the popup's page is used just when there is no button, so
    // an event is never reported twice. The other item notifications take the same route.
    if (m_pOwnerButton != NULL)
        m_pOwnerButton->OnGalleryItemClicked(this, GetPopup(), item);
    else
        SendEvent(GetEventPage(), evClicked, this, GetPopup(), item, NULL);
}

void CExtRibbonGalleryWnd::OnItemInserted(Item* item)
{
    if (m_pOwnerButton != NULL)
        m_pOwnerButton->OnGalleryItemInserted(this, GetPopup(), item);
    else
        SendEvent(GetEventPage(), evInserted, this, GetPopup(), item, NULL);
}

void CExtRibbonGalleryWnd::OnItemRemoved(Item* item)
{
    if (m_pOwnerButton != NULL)
        m_pOwnerButton->OnGalleryItemRemoved(this, GetPopup(), item);
    else
        SendEvent(GetEventPage(), evRemoved, this, GetPopup(), item, NULL);
}

void CExtRibbonGalleryWnd::OnActiveGroupChanged(Item* oldGroup, Item* newGroup)
{
    if (m_pOwnerButton != NULL)
        m_pOwnerButton->OnGalleryExpandedChanged(this, GetPopup(), oldGroup, newGroup);
    else
        SendEvent(GetEventPage(), evExpanded, this, GetPopup(), oldGroup, newGroup);
}

void CExtRibbonGalleryWnd::OnSelectionChanged(Item* oldItem, Item* newItem)
{
    if (m_pOwnerButton != NULL)
        m_pOwnerButton->OnGallerySelectionChanged(this, GetPopup(), oldItem, newItem);
    else
        SendEvent(GetEventPage(), evSelection, this, GetPopup(), oldItem, newItem);
}

void CExtRibbonGalleryWnd::OnHoverItemChanged(Item* oldItem, Item* newItem)
{
    // The base class handles the hover change before the ownership test below, so the early return
    // holds back only the report to the button.
    CExtToolBoxWnd::OnHoverItemChanged(oldItem, newItem);
    CExtRibbonGalleryPopupMenuWnd* popup = GetPopup();
    if (m_pOwnerButton != NULL)
    {
        // Only while the popup's button still belongs to the popup's owner page.
        if (popup != NULL && !popup->IsButtonStillOwned())
            return;
        m_pOwnerButton->OnGalleryHoverChanged(this, popup, oldItem, newItem);
    }
    else
        SendEvent(GetEventPage(), evHover, this, popup, oldItem, newItem);
}

LRESULT CExtRibbonGalleryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps a click from activating the window, while the mouse message itself is still delivered.
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message == WM_RBUTTONDOWN)
    {
        // The coordinates are read as signed shorts because client coordinates can be negative.
        // The message ends here and does not reach the base class, whatever the menu call returns.
        TrackGalleryContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    }
    const LRESULT result = CExtToolBoxWnd::WindowProc(message, wParam, lParam);
    // Comes after the base class has handled the scroll or the new size, so that the bar refreshes
    // against the updated state.
    if (message == WM_VSCROLL || message == WM_SIZE)
        RefreshInplaceScrollBar();
    return result;
}

// ---------------------------------------------------------------------------
// Gallery button

CExtRibbonButtonGallery::CExtRibbonButtonGallery(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtRibbonButton(bar, cmdId, style), m_nGalleryState(0), m_bGalleryCreationTried(false)
{
    m_wndGallery.SetInRibbon(true);
    // Set before the strip has a window, so events raised during its creation already have a
    // receiver.
    m_wndGallery.SetOwnerButton(this);
}

CExtRibbonButtonGallery::~CExtRibbonButtonGallery()
{
    // Destroyed here while m_wndGallery is still a whole object; left to its base destructors, the
    // window would go away with the derived overrides no longer in effect.
    if (m_wndGallery.GetSafeHwnd() != NULL)
        m_wndGallery.DestroyWindow();
}

// Null when the button has no command node or one of another kind, so callers must test it before
// use.
CExtRibbonNodeGallery* CExtRibbonButtonGallery::GetGalleryNode() const
{
    return DYNAMIC_DOWNCAST(CExtRibbonNodeGallery, GetCmdNode());
}

void CExtRibbonButtonGallery::ForwardToPage(int event, CExtRibbonGalleryWnd* gallery,
                                            CExtRibbonGalleryPopupMenuWnd* popup, CExtToolBoxWnd::Item* a,
                                            CExtToolBoxWnd::Item* b)
{
    // The button may have no ribbon page; SendEvent then drops the event.
    SendEvent(GetRibbonPage(), event, gallery, popup, a, b);
}

void CExtRibbonButtonGallery::OnGalleryCreated(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup)
{
    // CreateInplaceGallery calls this with a null popup, which is how a receiver can tell the
    // strip from a gallery in a popup.
    ForwardToPage(evCreated, gallery, popup, NULL, NULL);
}

void CExtRibbonButtonGallery::OnGalleryItemClicked(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                                   CExtToolBoxWnd::Item* item)
{
    ForwardToPage(evClicked, gallery, popup, item, NULL);
}

void CExtRibbonButtonGallery::OnGalleryItemInserted(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                                    CExtToolBoxWnd::Item* item)
{
    ForwardToPage(evInserted, gallery, popup, item, NULL);
}

void CExtRibbonButtonGallery::OnGalleryItemRemoved(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                                   CExtToolBoxWnd::Item* item)
{
    ForwardToPage(evRemoved, gallery, popup, item, NULL);
}

void CExtRibbonButtonGallery::OnGalleryExpandedChanged(CExtRibbonGalleryWnd* gallery,
                                                       CExtRibbonGalleryPopupMenuWnd* popup,
                                                       CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    ForwardToPage(evExpanded, gallery, popup, oldItem, newItem);
}

void CExtRibbonButtonGallery::OnGallerySelectionChanged(CExtRibbonGalleryWnd* gallery,
                                                        CExtRibbonGalleryPopupMenuWnd* popup,
                                                        CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    ForwardToPage(evSelection, gallery, popup, oldItem, newItem);
}

void CExtRibbonButtonGallery::OnGalleryHoverChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                                    CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    ForwardToPage(evHover, gallery, popup, oldItem, newItem);
}

void CExtRibbonButtonGallery::SetPopupOpen(bool open)
{
    // IsPressed reads this bit, so the button looks pressed for as long as the popup is marked
    // open. The other state bits are kept.
    m_nGalleryState = (BYTE)(open ? (m_nGalleryState | statePopupOpen) : (m_nGalleryState & ~statePopupOpen));
    RedrawButton(false);
}

// The one test for strip or plain button; measuring, painting, layout, redraw and key tips all ask
// it, so that they agree.
bool CExtRibbonButtonGallery::IsInplaceGalleryShown() const
{
    CExtRibbonPage* page = GetRibbonPage();
    // While the page shows a collapsed group, neither the visibility of the parents nor the size
    // mode counts: the strip shows if it has a window.
    if (page != NULL && page->IsShowingCollapsedGroup())
        return m_wndGallery.GetSafeHwnd() != NULL;
    const CExtBarButton* outer = this;
    // Walks from the button up through its parents. A single hidden one hides the strip, and on a
    // full walk outer ends as the topmost button.
    for (const CExtBarButton* b = this; b != NULL; b = b->GetParentButton())
    {
        if (!b->IsVisible() || (b->GetStyle() & CExtBarButton::kStyleHidden) != 0)
            return false;
        outer = b;
    }
    if (const CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, const_cast<CExtBarButton*>(outer)))
        if (outer != this && group->IsGroupCollapsed())
            return false;
    // Modes of 3 and above are strip widths, which MeasureRibbonButton scales to pixels; 0 to 2
    // are drawn as an ordinary button.
    return GetRibbonSizeMode() >= 3;
}

void CExtRibbonButtonGallery::CreateInplaceGallery()
{
    CExtRibbonNodeGallery* node = GetGalleryNode();
    CExtToolControlBar* bar = GetBar();
    // Leaves the tried flag unset while the node or the bar's window is absent, so that a later
    // SetBar or layout can try again.
    if (node == NULL || bar == NULL || bar->GetSafeHwnd() == NULL || m_bGalleryCreationTried)
        return;
    // Set before the attempt, so a node without a wide mode or a failed Create is not tried again
    // on each layout.
    m_bGalleryCreationTried = true;
    bool wide = false;
    const CArray<DWORD, DWORD>& rules = node->GetSizeRulesReadOnly();
    for (INT_PTR i = 0; i < rules.GetSize(); ++i)
        wide = wide || CExtRibbonNode::RuleMode(rules[i]) >= 3;
    if (!wide)
        return;
    // The bar would stretch its first child over its client area.
    bar->m_nTrackFlags &= ~CExtControlBar::kTrackFitChild;
    // Created with an empty rectangle; OnRibbonLayoutDone gives it its place once the button has
    // one.
    if (!m_wndGallery.Create(bar, CRect(0, 0, 0, 0), GetCmdID(), kInplaceWindowStyle,
                             CExtRibbonGalleryWnd::kToolBoxStyle))
        return;
    // Not the button's hosted control: the bar would lay it out as one.
    OnGalleryCreated(&m_wndGallery, NULL);
}

void CExtRibbonButtonGallery::SetBar(CExtToolControlBar* bar)
{
    CExtRibbonButton::SetBar(bar);
    // A button with id 0 gets no strip here and waits for its first layout. The base call comes
    // first because CreateInplaceGallery reads the bar through GetBar.
    if (GetCmdID() != 0)
        CreateInplaceGallery();
}

CSize CExtRibbonButtonGallery::MeasureRibbonButton(CDC& dc, int mode)
{
    // A negative mode means the current one.
    const int m = mode < 0 ? GetRibbonSizeMode() : mode;
    if (m > 2 && IsInplaceGalleryShown())
    {
        CExtPaintManager* pm = Pm();
        const int cx = pm != NULL ? pm->ScaleByDpi(m, 0) : m;
        const int cy = pm != NULL ? pm->ScaleByDpi(52, 1) : 52;
        // For a shown strip the mode is its width. Without a paint manager, mode 200 gives 200 by
        // 60, from 52 plus 8; with one, the 200 and the 52 are scaled but the 8 is added as it
        // stands.
        return CSize(cx, cy + 8);
    }
    return CExtRibbonButton::MeasureRibbonButton(dc, mode);
}

CSize CExtRibbonButtonGallery::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    return CExtRibbonButton::CalculateLayout(dc, sizePreCalc, bHorz);
}

bool CExtRibbonButtonGallery::IsPressed() const
{
    return IsPopupOpen() || CExtRibbonButton::IsPressed();
}

void CExtRibbonButtonGallery::RedrawButton(bool bUpdateNow)
{
    // A visible strip stands in for the button's own drawing, so its window is invalidated instead
    // of the button's area on the bar.
    if (IsInplaceGalleryShown() && m_wndGallery.GetSafeHwnd() != NULL && m_wndGallery.IsWindowVisible())
    {
        m_wndGallery.Invalidate(FALSE);
        if (bUpdateNow)
            m_wndGallery.UpdateWindow();
        return;
    }
    CExtRibbonButton::RedrawButton(bUpdateNow);
}

void CExtRibbonButtonGallery::Paint(CDC& dc)
{
    // The strip paints itself.
    if (!IsInplaceGalleryShown())
        CExtRibbonButton::Paint(dc);
}

void CExtRibbonButtonGallery::SetRect(const RECT& rc)
{
    CExtRibbonButton::SetRect(rc);
    // Keeps the strip's window in step with the button each time the bar moves or resizes it.
    OnRibbonLayoutDone();
}

void CExtRibbonButtonGallery::OnRibbonLayoutDone()
{
    // Repeated here for buttons whose strip could not be made in SetBar; it returns at once after
    // the first real attempt.
    CreateInplaceGallery();
    if (m_wndGallery.GetSafeHwnd() == NULL)
        return;
    const bool show = IsInplaceGalleryShown();
    // ShowWindow is called only when the wanted state differs from the visible one.
    if (show != (m_wndGallery.IsWindowVisible() != FALSE))
        m_wndGallery.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (!show)
        return;
    const CRect r = Rect();
    // The strip is a child of the bar, so the button's rectangle can be used without conversion.
    // The flags leave the stacking order and the activation alone.
    m_wndGallery.SetWindowPos(NULL, r.left, r.top, r.Width(), r.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Needs the new window size, so it follows SetWindowPos; false asks it not to bring the
    // selection into view.
    m_wndGallery.RecalcLayout(false);
    m_wndGallery.Invalidate(FALSE);
}

// With a visible strip the key tip is anchored at the bottom right corner of the expand part, in
// screen coordinates. If the strip, its bar or that part is not available, the base class's
// position is used.
CPoint CExtRibbonButtonGallery::KeyTipGetGuideLines() const
{
    CExtRibbonButtonGallery* self = const_cast<CExtRibbonButtonGallery*>(this);
    CExtRibbonGalleryInplaceScrollBar& bar = self->m_wndGallery.GetInplaceScrollBar();
    if (IsInplaceGalleryShown() && m_wndGallery.GetSafeHwnd() != NULL && m_wndGallery.IsWindowVisible() &&
        bar.GetSafeHwnd() != NULL && bar.IsWindowVisible())
    {
        CRect part = bar.GetPartRect(CExtRibbonGalleryInplaceScrollBar::partExpand);
        if (!part.IsRectEmpty())
        {
            CPoint corner = part.BottomRight();
            bar.ClientToScreen(&corner);
            return corner;
        }
    }
    return CExtRibbonButton::KeyTipGetGuideLines();
}

void CExtRibbonButtonGallery::KeyTipInvokeAction(bool& bContinue)
{
    bContinue = false;
    CExtToolControlBar::CancelAllTracking();
    CExtToolControlBar* bar = GetBar();
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return;
    if (CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonBar, bar))
        page->ShowKeyTips(false, false);
    bar->Invalidate();
    // The popup opens as from the keyboard, its items with key tips.
    const HWND hBar = bar->m_hWnd;
    // Switched on just around the opening, so that the popup is built while the bar is in key tip
    // mode.
    bar->SetKeyTipMode(true);
    OnTrackPopup(CPoint(kFromKeyboard, kFromKeyboard), true, false);
    // Opening the popup can end with the bar destroyed, so the saved handle is tested before bar
    // is used. The comparison with the permanent map also rejects a handle that now belongs to
    // another window.
    if (::IsWindow(hBar) && CWnd::FromHandlePermanent(hBar) == bar)
        bar->SetKeyTipMode(false);
}

// Besides refusing a popup, this guarantees the bar and node that TrackGalleryPopup and
// PreparePopup use without testing them, so it has to run first.
bool CExtRibbonButtonGallery::CanTrackGalleryPopup() const
{
    CExtToolControlBar* bar = GetBar();
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode())
        return false;
    if ((GetStyle() & CExtBarButton::kStyleDisabled) != 0 && !IsHoverAllowedWhenDisabled())
        return false;
    CExtRibbonNodeGallery* node = GetGalleryNode();
    // A node without children has nothing to show, so no popup opens.
    if (node == NULL || node->GetNodeCount() == 0)
        return false;
    // Refuses a second popup while this button's menu is already being tracked; another button's
    // menu does not block it.
    return !(CExtToolControlBar::g_bMenuTracking &&
             bar->GetMenuTrackingButton() == bar->FindButtonIndex(const_cast<CExtRibbonButtonGallery*>(this)));
}

int CExtRibbonButtonGallery::OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation)
{
    (void)bSelectAny;
    if (!CanTrackGalleryPopup())
        return -1;
    // The keyboard case is taken from the point alone. The result is the button's index on success
    // and -1 on refusal or failure.
    return TrackGalleryPopup(point, point.x == kFromKeyboard && point.y == kFromKeyboard, bForceNoAnimation);
}

// The caller owns the new popup until tracking has started.
CExtRibbonGalleryPopupMenuWnd* CExtRibbonButtonGallery::NewGalleryPopup()
{
    return new CExtRibbonGalleryPopupMenuWnd(GetBar()->GetSafeHwnd(), this);
}

// Chooses the popup's position and width. exclude is the button's screen rectangle, and
// excludeValid tells the caller whether the popup must keep clear of it.
bool CExtRibbonButtonGallery::PreparePopup(CExtRibbonGalleryPopupMenuWnd* popup, CPoint& point, UINT& flags,
                                           CRect& exclude, bool& excludeValid)
{
    (void)flags;
    CExtToolControlBar* bar = GetBar();
    CExtRibbonNodeGallery* node = GetGalleryNode();
    RECT b = {0, 0, 0, 0};
    if (CExtPaintManager* pm = Pm())
        pm->GetMenuBorderMetrics(b, popup);
    const bool keyboard = point.x == kFromKeyboard && point.y == kFromKeyboard;
    const bool overGallery =
        keyboard && GetRibbonSizeMode() > 2 && m_wndGallery.GetSafeHwnd() != NULL && m_wndGallery.IsWindowVisible();
    exclude = Rect();
    bar->ClientToScreen(&exclude);
    if (overGallery)
    {
        // Shifts by the borders so that the popup's contents cover the strip exactly. With a strip
        // 200 wide at (100, 50) and borders of 3, the popup starts at (97, 47) and its width
        // becomes 200 + 3 + 3 = 206.
        point = exclude.TopLeft();
        point.Offset(-b.left, -b.top);
        popup->m_sizeControl.cx = exclude.Width();
        // The popup is meant to lie over the button here, so the button's area must not be kept
        // free.
        excludeValid = false;
    }
    else
    {
        point = CPoint(exclude.left, exclude.bottom);
        // Leaves room for a vertical scroll bar beside the node's width: 150 with a scroll bar of
        // 17 and borders of 3 comes to 173 after the borders are added below.
        popup->m_sizeControl.cx = node->m_sizeControl.cx + ::GetSystemMetrics(SM_CXVSCROLL);
        excludeValid = true;
    }
    popup->m_sizeControl.cx += b.left + b.right;
    popup->m_hWndCmdReceiver = bar->GetSafeHwnd();
    return true;
}

int CExtRibbonButtonGallery::TrackGalleryPopup(CPoint point, bool keyboard, bool noAnimation)
{
    CExtToolControlBar* bar = GetBar();
    CExtRibbonNodeGallery* node = GetGalleryNode();
    // Ends running menus before the bar records this button as the tracking one.
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    UINT flags = GetTrackPopupFlags() | kPopupTrackFlags | (keyboard ? kTrackFromKeyboard : 0) |
                 (noAnimation ? (UINT)(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackNoFadeOut) : 0);
    const int index = bar->FindButtonIndex(this);
    bar->SetMenuTrackingButton(index);
    CExtRibbonGalleryPopupMenuWnd* popup = NewGalleryPopup();
    // Comes before PreparePopup, so that the width chosen there is not replaced by a size from the
    // node.
    popup->TakeNodeSizes(node);
    CRect exclude;
    bool excludeValid = true;
    CWnd* target = GetCmdTargetWnd();
    // Without a command target window the bar itself takes that part.
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : bar->GetSafeHwnd();
    // The steps run in this order and stop at the first failure, so the menu is loaded only into a
    // popup that was placed and created.
    bool ok = PreparePopup(popup, point, flags, exclude, excludeValid) && popup->CreatePopupMenu(hTarget) &&
              popup->LoadFromMenu(hTarget, node, true);
    if (ok)
    {
        // Set again after creation, because CreatePopupMenu was given hTarget, which may be a
        // window other than the bar.
        popup->m_hWndCmdReceiver = bar->GetSafeHwnd();
        popup->ApplyControlSizeLimits();
        if (IsSeparatedDropDown())
            SetDropDownPartActive(true);
        popup->m_hWndNotify = bar->GetSafeHwnd();
        // A null rectangle lets the popup cover the strip; otherwise the button's area is passed
        // to be avoided.
        ok = popup->TrackPopupMenu(flags, point.x, point.y, excludeValid ? &exclude : NULL, bar);
    }
    if (!ok)
    {
        // The popup is still owned here when a step fails, and the pressed drop-down part and the
        // tracking state are undone with it. After successful tracking it must not be deleted
        // here.
        delete popup;
        SetDropDownPartActive(false);
        CExtToolControlBar::CancelAllTracking();
        return -1;
    }
    CExtToolControlBar::g_bMenuTracking = true;
    // Together with g_bMenuTracking this is what CanTrackGalleryPopup reads to refuse a second
    // opening.
    bar->SetMenuTrackingButton(index);
    return index;
}
