// CExtCustomizeSite: customize mode (the form's wait loop, entering and
// leaving), the popups customize mode opens, the command clipboard format,
// command drag and drop through OLE, and inserting a dropped command into
// a tool bar.
#include "ExtCustomizeSite.h"
#include "ExtCustomizeForm.h"

#include <afxext.h>
#include <afxole.h>

#include "ExtBarButton.h"
#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include <zvwin_loop.h>

// Runs customize mode as a nested message loop: DoCustomize marks the state, prepares the bars,
// waits while the form is open and then leaves the mode again, while EndCustomize merely clears
// the bit that keeps the loop going. The site tracks one open popup and one parked, hidden popup,
// and SetCustomizePopupState moves them between these places. A drag carries node pointers in a
// clipboard format private to the frame; relay objects unpack them for the drop targets. That
// format must be registered before drag data is written or read.
typedef CExtCustomizeSite Site;

namespace
{
const BYTE kStateEnabled = 0x01;
const BYTE kStateCustomizing = 0x02;
const BYTE kBarTakesPart = 0x02;
const BYTE kBarShowOnEnter = 0x04;
const BYTE kBarHideOnLeave = 0x08;
const DWORD kNodeGroupStart = 0x10;
const UINT kTrackCustomize = 0x4000;
const UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
const UINT kMdiClientId = 0xE900;

// The popup still behind the handle, or NULL once it has gone.
CExtPopupMenuWnd* LivePopup(CExtPopupMenuWnd* popup, HWND hWnd)
{
    if (popup == NULL || hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    return CWnd::FromHandlePermanent(hWnd) == (CWnd*)popup ? popup : NULL;
}

void DestroyPopup(CExtPopupMenuWnd* popup, HWND hWnd)
{
    if (LivePopup(popup, hWnd) != NULL)
        popup->DestroyWindow();
}

// A cursor of our own (not shared), so the drop source may destroy it.
HCURSOR LoadDragCursor(UINT id)
{
    return (HCURSOR)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
}

void ShowPopup(CExtPopupMenuWnd* popup, HWND hWnd, int show)
{
    if (LivePopup(popup, hWnd) != NULL)
        ::ShowWindow(hWnd, show);
}
} // namespace

// ---- the command clipboard format --------------------------------------------------

bool Site::RegisterCommandFormat()
{
    // Registering happens once; later calls keep the first format, whatever the frame handle is by
    // then.
    if (m_nCmdClipboardFormat != 0)
        return true;
    CString name;
    // The payload holds raw pointers, which mean something only in this process. Process, thread
    // and frame handle in the name keep other programs and other frames from sharing the format.
    name.Format(_T("Calvadi-Command-%lX-%lX-%lX-%lX"), 0x208ul, (unsigned long)::GetCurrentProcessId(),
                (unsigned long)::GetCurrentThreadId(),
                (unsigned long)(DWORD_PTR)(m_pWndFrame != NULL ? m_pWndFrame->GetSafeHwnd() : NULL));
    // Registered formats lie between 0xC000 and 0xFFFF, so the value fits a WORD; 0 means that
    // registration failed.
    m_nCmdClipboardFormat = (WORD)::RegisterClipboardFormat(name);
    return m_nCmdClipboardFormat != 0;
}

WORD Site::GetCommandFormat() const
{
    return m_nCmdClipboardFormat;
}

// ---- customize mode ---------------------------------------------------------------------

bool Site::DoCustomize(bool post)
{
    if ((m_nState & kStateEnabled) == 0 || IsCustomizeMode())
        return false;
    if (post)
    {
        m_pWndFrame->PostMessage(g_nMsgDelayCustomization);
        return true;
    }
    if (!RegisterCommandFormat())
        return false;
    // Kept in a local, as is the form's handle below, because the members may no longer exist
    // after the loop.
    const HWND hWndFrame = m_pWndFrame->GetSafeHwnd();
    // The bit is set before the bars are told, so that IsCustomizeMode is already true in whatever
    // they call.
    m_nState |= kStateCustomizing;
    CustomizeModeEnter();
    m_hWndCustomizeForm = CreateCustomizeForm();
    const HWND hWndForm = m_hWndCustomizeForm;
    if (hWndForm != NULL && ::IsWindow(hWndForm))
        RunCustomizeLoop(hWndForm, hWndFrame);
    // The frame may have gone in the loop, and the site with its members.
    if (!::IsWindow(hWndFrame))
        return true;
    if (hWndForm != NULL && ::IsWindow(hWndForm))
        ::DestroyWindow(hWndForm);
    m_hWndCustomizeForm = NULL;
    SetCustomizePopupState(-3);
    // Cleared before the bars are told to leave, the mirror of entering. After EndCustomize the
    // bit is already clear and this changes nothing.
    m_nState &= ~kStateCustomizing;
    CustomizeModeLeave();
    return true;
}

// Waits while the form is open; locals only after each message, because a
// handler may destroy the frame and the site with it.
void Site::RunCustomizeLoop(HWND hWndForm, HWND hWndFrame)
{
    for (;;)
    {
        // IsCustomizeMode reads a member, so it must come last: the window tests stop the
        // evaluation first when the frame, and the site with it, has gone.
        if (!::IsWindow(hWndForm) || !::IsWindow(hWndFrame) || !IsCustomizeMode())
            return;
        MSG msg;
        // Peeks without removing, so the message stays queued for the pump below; with an empty
        // queue the thread sleeps until something arrives.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
        while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            // A false answer from the pump ends the wait at once, and DoCustomize goes on with its
            // clean-up.
            if (!AfxPumpNestedMessage())
                return;
            if (!::IsWindow(hWndForm) || !::IsWindow(hWndFrame))
                return;
            if (!IsCustomizeMode())
                return;
        }
    }
}

// Does no clean-up itself: the loop notices the cleared bit, and DoCustomize then destroys the
// form and restores the bars.
void Site::EndCustomize()
{
    if ((m_nState & kStateEnabled) == 0)
        return;
    m_nState &= ~kStateCustomizing;
    // The loop may be asleep in WaitMessage; an empty message wakes it so that it tests the state
    // again.
    if (m_pWndFrame != NULL && ::IsWindow(m_pWndFrame->GetSafeHwnd()))
        m_pWndFrame->PostMessage(WM_NULL);
}

HWND Site::CreateCustomizeForm()
{
    return CExtCustomizeForm::CreateForSite(this, m_pWndFrame);
}

void Site::NotifyCustomizeForm(int code)
{
    (void)code;
    // Does nothing when no form is open or the handle belongs to another class, since the cast
    // then gives NULL.
    CExtCustomizeForm* form = DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(m_hWndCustomizeForm));
    if (form != NULL)
        form->RefreshToolbarChecks();
}

void Site::CustomizeModeEnter()
{
    CategoryRefreshNames();
    // Emptied first because BarCustomizeMode appends to it for each bar that takes part; leftovers
    // would appear twice.
    m_listCustomizeModeBars.RemoveAll();
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (frame != NULL && frame->GetSafeHwnd() != NULL)
    {
        ForEachFrameBar(frame, true);
        // The MDI client stays disabled until CustomizeModeLeave, so document windows take no
        // input during customizing.
        if (HWND mdiClient = ::GetDlgItem(frame->m_hWnd, kMdiClientId))
            ::EnableWindow(mdiClient, FALSE);
        RefreshFrame(frame);
    }
    else
        ForEachRegisteredBar(true);
    // Stays NULL when the site has no menu bar, which also skips the extra layout at the end.
    MENU_INFO* variant = NULL;
    if (m_pMenuBarBar != NULL)
    {
        variant = GetMenuBarVariant();
        if (variant == NULL)
            variant = MenuInfoGetDefault();
        MenuInfoActiveSet(variant);
    }
    if (frame == NULL || frame->GetSafeHwnd() == NULL)
        return;
    ShowFlaggedBars(frame, kBarShowOnEnter, true);
    if (variant != NULL)
        frame->RecalcLayout();
}

void Site::CustomizeModeLeave()
{
    // Drops the active menu variant and the active item first, before bars are hidden and told
    // that the mode is over.
    MenuInfoActiveSet(NULL);
    SetActiveItem(NULL, NULL);
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (frame != NULL && frame->GetSafeHwnd() != NULL)
    {
        ShowFlaggedBars(frame, kBarHideOnLeave, false);
        frame->RecalcLayout();
        if (HWND mdiClient = ::GetDlgItem(frame->m_hWnd, kMdiClientId))
            ::EnableWindow(mdiClient, TRUE);
        // Comes after the flagged bars are hidden and the MDI client is enabled again; the full
        // refresh follows, once the bars have their normal state back.
        ForEachFrameBar(frame, false);
        RefreshFrame(frame);
    }
    else
        ForEachRegisteredBar(false);
    m_listCustomizeModeBars.RemoveAll();
    if ((m_dwCustomizeFlags & 0x08) != 0)
        SyncAccelTable(true);
}

void Site::ForEachFrameBar(CFrameWnd* frame, bool enter)
{
    // GetNext moves the position on before the bar is used, so the loop does not need the current
    // list entry afterwards.
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* bar = (CControlBar*)frame->m_listControlBars.GetNext(pos);
        if (CExtDockBar* dockBar = DYNAMIC_DOWNCAST(CExtDockBar, bar))
        {
            (void)dockBar; // dock bars keep no customize-mode state of their own
            continue;
        }
        if (CExtControlBar* extBar = DYNAMIC_DOWNCAST(CExtControlBar, bar))
            BarCustomizeMode(extBar, enter);
    }
}

// Stands in for ForEachFrameBar when the site's window is not a live CFrameWnd and so offers no
// list of control bars.
void Site::ForEachRegisteredBar(bool enter)
{
    for (POSITION pos = m_mapToolbars.GetStartPosition(); pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        BarCustomizeMode(bar, enter);
    }
}

// Bars that are not CExtToolControlBar are passed over. A tool bar with a panel layout is told of
// the mode but does not join the list of taking part.
void Site::BarCustomizeMode(CExtControlBar* bar, bool enter)
{
    CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar);
    if (toolBar == NULL)
        return;
    if (enter)
        toolBar->OnCustomizeModeEnter();
    else
        toolBar->OnCustomizeModeLeave();
    if (enter && (toolBar->m_nCustomizeFlags & kBarTakesPart) != 0 && !toolBar->IsPanelLayout())
        m_listCustomizeModeBars.AddTail(bar);
}

void Site::ShowFlaggedBars(CFrameWnd* frame, BYTE flag, bool show)
{
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, (CObject*)frame->m_listControlBars.GetNext(pos));
        if (bar == NULL || bar->GetSafeHwnd() == NULL || (bar->m_nCustomizeFlags & flag) == 0)
            continue;
        // Tests the bar's own WS_VISIBLE style, so a hidden parent does not count, and bars
        // already in the wanted state are left alone. The last argument delays the change for
        // docked bars and applies it at once to floating ones.
        if (((bar->GetStyle() & WS_VISIBLE) != 0) != show)
            frame->ShowControlBar(bar, show, !bar->IsFloating());
    }
}

void Site::RefreshFrame(CFrameWnd* frame)
{
    // Layout comes before painting, because RDW_UPDATENOW repaints at once and would otherwise
    // show the old positions. Floating frames are recalculated last.
    CExtControlBar::UpdateFrameBars(frame);
    frame->RecalcLayout();
    frame->RedrawWindow(NULL, NULL, kRedrawAll);
    CExtControlBar::RecalcFloatingFrames(frame);
}

// ---- customize popups ------------------------------------------------------------------

void Site::SetCustomizePopupState(int code)
{
    if ((m_nState & kStateEnabled) == 0)
        return;
    if (code == -3)
    {
        DestroyPopup(m_pPopupParked, m_hWndPopupParked);
        ForgetParked();
        ShowPopup(m_pPopupCustomize, m_hWndPopupCustomize, SW_SHOWNA);
    }
    else if (code == -2)
    {
        DestroyPopup(m_pPopupParked, m_hWndPopupParked);
        DestroyPopup(m_pPopupCustomize, m_hWndPopupCustomize);
        ForgetParked();
        ForgetOpen();
    }
    else if (code <= -1)
    {
        DestroyPopup(m_pPopupCustomize, m_hWndPopupCustomize);
        // LivePopup turns a popup that has gone meanwhile into NULL, and handle and node then
        // follow it. The parked fields are read here, so they may be cleared only afterwards.
        m_pPopupCustomize = LivePopup(m_pPopupParked, m_hWndPopupParked);
        m_hWndPopupCustomize = m_pPopupCustomize != NULL ? m_hWndPopupParked : NULL;
        m_pNodeCustomizePopup = m_pPopupCustomize != NULL ? m_pNodeParkedPopup : NULL;
        ForgetParked();
        ShowPopup(m_pPopupCustomize, m_hWndPopupCustomize, SW_SHOWNA);
    }
    else if (code == 0)
    {
        ShowPopup(m_pPopupParked, m_hWndPopupParked, SW_HIDE);
        DestroyPopup(m_pPopupCustomize, m_hWndPopupCustomize);
        ForgetOpen();
    }
    else
    {
        DestroyPopup(m_pPopupParked, m_hWndPopupParked);
        // There is one parking place, so the former occupant was destroyed first. Pointer, handle
        // and node move together; clearing the open fields earlier would lose them.
        m_pPopupParked = LivePopup(m_pPopupCustomize, m_hWndPopupCustomize);
        m_hWndPopupParked = m_pPopupParked != NULL ? m_hWndPopupCustomize : NULL;
        m_pNodeParkedPopup = m_pPopupParked != NULL ? m_pNodeCustomizePopup : NULL;
        ForgetOpen();
        ShowPopup(m_pPopupParked, m_hWndPopupParked, SW_HIDE);
    }
    InvalidateVisibleBars();
}

void Site::ForgetOpen()
{
    m_pPopupCustomize = NULL;
    m_hWndPopupCustomize = NULL;
    m_pNodeCustomizePopup = NULL;
}

void Site::ForgetParked()
{
    m_pPopupParked = NULL;
    m_hWndPopupParked = NULL;
    m_pNodeParkedPopup = NULL;
}

void Site::InvalidateVisibleBars()
{
    for (POSITION pos = m_mapToolbars.GetStartPosition(); pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        if (bar != NULL && bar->GetSafeHwnd() != NULL && bar->IsWindowVisible())
            bar->Invalidate();
    }
}

void Site::ParkCustomizePopup()
{
    if ((m_nState & kStateEnabled) == 0 || GetCustomizePopup() == NULL)
        return;
    // With the parking place free the open popup moves into it (1); with one already parked, the
    // open popup is destroyed instead (0).
    SetCustomizePopupState(GetParkedPopup() == NULL ? 1 : 0);
}

CExtCustomizeCmdTreeNode* Site::GetCustomizePopupNode()
{
    return GetCustomizePopup() != NULL ? m_pNodeCustomizePopup : NULL;
}

CExtPopupMenuWnd* Site::GetCustomizePopup()
{
    return LivePopup(m_pPopupCustomize, m_hWndPopupCustomize);
}

CExtPopupMenuWnd* Site::GetParkedPopup()
{
    return LivePopup(m_pPopupParked, m_hWndPopupParked);
}

namespace
{
bool IsSameOrInside(CExtCustomizeCmdTreeNode* node, CExtCustomizeCmdTreeNode* container)
{
    // A NULL container holds nothing, so without a dragged node this test never blocks a popup.
    return container != NULL && (node == container || container->IsAncestorOf(node));
}
} // namespace

// Returns the popup now open for the node, or NULL when none was opened, which includes a node
// that lies in the open popup's node or in the command being dragged.
CExtPopupMenuWnd* Site::TrackCustomizePopup(CExtCustomizeCmdTreeNode* node, const RECT* exclude, int x, int y,
                                            UINT flags)
{
    if ((m_nState & kStateEnabled) == 0 || node == NULL)
        return NULL;
    CExtPopupMenuWnd* open = GetCustomizePopup();
    if ((open != NULL && IsSameOrInside(node, m_pNodeCustomizePopup)) || IsSameOrInside(node, m_pDraggedNode))
        return NULL;
    // A node whose popup is parked gets that same popup back instead of a newly built one.
    if (GetParkedPopup() != NULL && node == m_pNodeParkedPopup)
    {
        SetCustomizePopupState(-1);
        return GetCustomizePopup();
    }
    // Makes room for the new popup. An open one is parked if the place is free; if one is parked
    // already, that one stays and the open one is destroyed.
    SetCustomizePopupState(open != NULL && GetParkedPopup() == NULL ? 1 : 0);
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    const HWND receiver = m_pWndFrame->GetSafeHwnd();
    // The steps run in order and stop at the first failure. A popup that has a window is ended
    // through the window, one without is deleted directly.
    if (!popup->CreatePopupMenu(receiver) || !popup->LoadFromMenu(receiver, node, true) ||
        !popup->TrackPopupMenu(flags | kTrackCustomize, x, y, exclude))
    {
        if (popup->GetSafeHwnd() != NULL)
            popup->DestroyWindow();
        else
            delete popup;
        return NULL;
    }
    // Recorded only after tracking has succeeded, so a failed attempt leaves the open fields
    // empty.
    m_pPopupCustomize = popup;
    m_hWndPopupCustomize = popup->GetSafeHwnd();
    m_pNodeCustomizePopup = node;
    return popup;
}

// ---- drop targets ------------------------------------------------------------------------

namespace
{
DROPEFFECT EffectOf(int answer)
{
    // Answers other than 1 and 2 become no effect, which shows the user that a drop is not
    // possible here.
    return answer == 1 ? DROPEFFECT_COPY : answer == 2 ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}
} // namespace

Site::CCmdDropTarget::CCmdDropTarget(ICustomizeDropTarget* target, CExtCustomizeSite* site)
    : m_pTarget(target), m_pSite(site)
{
}

// The payload is read afresh in each callback. Data without the private format, such as text from
// another program, gives an empty info and never reaches the target.
DROPEFFECT Site::CCmdDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    CCmdDragInfo info = m_pSite->ReadDragData(data);
    return info.IsEmpty() ? DROPEFFECT_NONE : EffectOf(m_pTarget->OnCustomizeDragEnter(info, point, keyState));
}

DROPEFFECT Site::CCmdDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    CCmdDragInfo info = m_pSite->ReadDragData(data);
    return info.IsEmpty() ? DROPEFFECT_NONE : EffectOf(m_pTarget->OnCustomizeDragOver(info, point, keyState));
}

void Site::CCmdDropTarget::OnDragLeave(CWnd*)
{
    m_pTarget->OnCustomizeDragLeave();
}

BOOL Site::CCmdDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    CCmdDragInfo info = m_pSite->ReadDragData(data);
    if (info.IsEmpty())
        return FALSE;
    // The tool bar reads 1 copy, 2 move.
    const DWORD kind = effect == DROPEFFECT_MOVE ? 2 : effect == DROPEFFECT_COPY ? 1 : 0;
    const bool dropped = m_pTarget->OnCustomizeDrop(info, point, kind);
    // Remembered on the site so that WasDropRefused can tell a drop the target turned down from
    // one that never took place.
    if (!dropped)
        m_pSite->m_bDropRefused = true;
    return dropped;
}

bool Site::RegisterDropTarget(ICustomizeDropTarget* target, CWnd* wnd)
{
    CCmdDropTarget* existing = NULL;
    // A target may be registered once only; a second relay would replace the first in the map, and
    // nobody would delete it.
    if (target == NULL || wnd == NULL || !::IsWindow(wnd->GetSafeHwnd()) || m_mapDropTargets.Lookup(target, existing))
        return false;
    CCmdDropTarget* relay = new CCmdDropTarget(target, this);
    // The relay enters the map only after registration succeeds, so the map holds no relay that
    // was never registered.
    if (!relay->Register(wnd))
    {
        delete relay;
        return false;
    }
    m_mapDropTargets.SetAt(target, relay);
    return true;
}

bool Site::UnregisterDropTarget(ICustomizeDropTarget* target)
{
    CCmdDropTarget* relay = NULL;
    if (!m_mapDropTargets.Lookup(target, relay))
        return false;
    m_mapDropTargets.RemoveKey(target);
    // Revoked before it is deleted, because OLE calls the relay for as long as the window is
    // registered.
    relay->Revoke();
    delete relay;
    return true;
}

void Site::UnregisterAllDropTargets()
{
    for (POSITION pos = m_mapDropTargets.GetStartPosition(); pos != NULL;)
    {
        ICustomizeDropTarget* target = NULL;
        CCmdDropTarget* relay = NULL;
        m_mapDropTargets.GetNextAssoc(pos, target, relay);
        relay->Revoke();
        delete relay;
    }
    // The relays are gone by now; the map is emptied so that no later lookup finds their pointers.
    m_mapDropTargets.RemoveAll();
}

// ---- the payload -------------------------------------------------------------------------

// Two pointer-sized little-endian words: 32-bit words would cut 64-bit addresses.
HGLOBAL Site::WriteDragData(const CCmdDragInfo& info)
{
    CSharedFile file(GMEM_MOVEABLE, 4096);
    BYTE bytes[3 * sizeof(ULONG_PTR)];
    const ULONG_PTR words[3] = {(ULONG_PTR)info.m_pNodeI, (ULONG_PTR)info.m_pNodeC, info.m_nSourceCmdID};
    // Lowest byte first: a word 0x1234 gives 34 12 and then zeros. The block takes 24 bytes in a
    // 64-bit build and 12 in a 32-bit one.
    for (size_t w = 0; w < 3; w++)
        for (size_t b = 0; b < sizeof(ULONG_PTR); b++)
            bytes[w * sizeof(ULONG_PTR) + b] = (BYTE)(words[w] >> (8 * b));
    file.Write(bytes, sizeof(bytes));
    // Detach takes the block out of the file object, which would otherwise free it on return; it
    // then belongs to the caller.
    return file.Detach();
}

Site::CCmdDragInfo Site::ReadDragData(COleDataObject* data)
{
    CCmdDragInfo info;
    if (data == NULL || m_nCmdClipboardFormat == 0)
        return info;
    HGLOBAL block = data->GetGlobalData(m_nCmdClipboardFormat);
    if (block == NULL)
        return info;
    const BYTE* bytes = (const BYTE*)::GlobalLock(block);
    // GlobalSize may round up, so a larger block is accepted; a shorter one leaves the info empty.
    if (bytes != NULL && ::GlobalSize(block) >= 3 * sizeof(ULONG_PTR))
    {
        ULONG_PTR words[3] = {0, 0, 0};
        for (size_t w = 0; w < 3; w++)
            for (size_t b = 0; b < sizeof(ULONG_PTR); b++)
                words[w] |= (ULONG_PTR)bytes[w * sizeof(ULONG_PTR) + b] << (8 * b);
        info.m_pNodeI = (CExtCustomizeCmdTreeNode*)words[0];
        info.m_pNodeC = (CExtCustomizeCmdTreeNode*)words[1];
        info.m_nSourceCmdID = (UINT)words[2];
    }
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return info;
}

// ---- dragging a command ------------------------------------------------------------------

Site::CCmdDropSource::CCmdDropSource(ICustomizeDropSource* source, CExtCustomizeSite* site)
    : m_pSource(source), m_pSite(site), m_dwLastEffect(DROPEFFECT_NONE), m_nFlags(0)
{
    m_hCursorNoDrop = LoadDragCursor(30212);
    m_hCursorMove = LoadDragCursor(30211);
    m_hCursorCopy = LoadDragCursor(30209);
}

Site::CCmdDropSource::~CCmdDropSource()
{
    HCURSOR cursors[] = {m_hCursorNoDrop, m_hCursorMove, m_hCursorCopy};
    for (HCURSOR cursor : cursors)
        if (cursor != NULL)
            ::DestroyCursor(cursor);
}

BOOL Site::CCmdDropSource::OnBeginDrag(CWnd* wnd)
{
    return COleDropSource::OnBeginDrag(wnd);
}

SCODE Site::CCmdDropSource::QueryContinueDrag(BOOL escape, DWORD keyState)
{
    const SCODE answer = COleDropSource::QueryContinueDrag(escape, keyState);
    // While the last feedback was no effect, the no-drop cursor is set again on each query, even
    // if GiveFeedback was not called in between.
    if (answer == S_OK && m_dwLastEffect == DROPEFFECT_NONE && m_hCursorNoDrop != NULL)
        ::SetCursor(m_hCursorNoDrop);
    // The base class also cancels for mouse buttons; only a cancel by Escape sets the bit that
    // DoDragCommandWith reads.
    if (escape && answer == DRAGDROP_S_CANCEL)
        m_nFlags |= 0x01;
    return answer;
}

SCODE Site::CCmdDropSource::GiveFeedback(DROPEFFECT effect)
{
    m_dwLastEffect = effect;
    // Bits are tested rather than equality, because a scroll bit may be added to the effect. Move
    // wins if both bits are set.
    HCURSOR cursor = (effect & DROPEFFECT_MOVE) != 0   ? m_hCursorMove
                     : (effect & DROPEFFECT_COPY) != 0 ? m_hCursorCopy
                                                       : m_hCursorNoDrop;
    if (cursor == NULL)
        return COleDropSource::GiveFeedback(effect);
    ::SetCursor(cursor);
    // S_OK tells OLE that the cursor has been set; the base class would ask for the default
    // cursors.
    return S_OK;
}

bool Site::DoDragCommand(ICustomizeDropSource* source, DWORD_PTR initialNode, CExtCustomizeCmdTreeNode* node,
                         const RECT* startRect)
{
    CCmdDropSource dropSource(source, this);
    return DoDragCommandWith(source, initialNode, node, startRect, dropSource);
}

// Does not return until the drag is over. True means that the drag ended with an effect, not
// merely that it was started.
bool Site::DoDragCommandWith(ICustomizeDropSource* source, DWORD_PTR initialNode, CExtCustomizeCmdTreeNode* node,
                             const RECT* startRect, CCmdDropSource& dropSource)
{
    if ((m_nState & kStateEnabled) == 0 || source == NULL || node == NULL || (m_dwCustomizeFlags & 0x02) == 0)
        return false;
    CExtCmdProfile* profile = GetFrameProfile();
    CExtCmdItem* item = profile != NULL ? profile->GetCommand(node->GetCmdID()) : NULL;
    if (item == NULL || !IsCmdCustomizable(item) || !RegisterCommandFormat())
        return false;
    const HWND hWndFrame = m_pWndFrame->GetSafeHwnd();
    m_pDragSource = source;
    // Set for the length of the drag, so that TrackCustomizePopup refuses popups for this node and
    // its descendants.
    m_pDraggedNode = node;
    m_bDropRefused = false;
    DROPEFFECT effect = DROPEFFECT_NONE;
    {
        COleDataSource data;
        // The data source takes over the memory block and frees it when this inner block ends.
        data.CacheGlobalData(m_nCmdClipboardFormat,
                             WriteDragData(CCmdDragInfo((CExtCustomizeCmdTreeNode*)initialNode, node)));
        // A source that cannot move its command offers copy alone, so no target can end the drag
        // as a move.
        const DWORD allowed = source->CanMoveCommand() ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
        effect = data.DoDragDrop(allowed, startRect, &dropSource);
    }
    if (!::IsWindow(hWndFrame))
        return effect != DROPEFFECT_NONE;
    const bool cancelled = (dropSource.m_nFlags & 0x01) != 0;
    // The drag's own result: feedback may have shown an effect the drop then refused.
    bool keepActive = false;
    // The drag fields are cleared only after this call, so the source still finds them set during
    // it.
    source->OnCustomizeDragComplete(effect, cancelled, &keepActive);
    m_pDragSource = NULL;
    m_pDraggedNode = NULL;
    if (!IsCustomizeMode() || cancelled || GetParkedPopup() != NULL)
        SetCustomizePopupState(GetParkedPopup() != NULL && IsCustomizeMode() ? -3 : -2);
    // The source can keep its item selected by setting the flag; otherwise the selection is
    // dropped.
    if (!keepActive)
        SetActiveItem(NULL, NULL);
    return effect != DROPEFFECT_NONE;
}

bool Site::WasDropRefused() const
{
    return m_bDropRefused;
}

// ---- inserting a dropped command ----------------------------------------------------------

void Site::InsertNodeButton(CCmdDragInfo& data, CExtToolControlBar* bar, int index, bool recalc)
{
    if (bar == NULL || data.m_pNodeC == NULL)
        return;
    bool separatorBefore = false;
    // Turns the button index, which counts separators, into a position among the nodes, which have
    // none.
    const int nodePos = bar->CountNodeButtonsBefore(index, &separatorBefore);
    CExtCustomizeCmdTreeNode* root = GetToolbarNode(bar, false);
    if (root == NULL)
        return;
    // A separator before the drop position means the new button begins a group.
    const bool groupStart = separatorBefore && nodePos > 0;
    // The new button takes over the start of the group. With A, separator, B and a drop at index
    // 2, the node position is 1, so B loses the flag and the new node gets it.
    if (groupStart && nodePos < root->GetNodeCount())
        root->GetNodeAt(nodePos)->ModifyFlags(0, kNodeGroupStart);
    // Works on a clone, so the dragged node keeps its own flags and place.
    CExtCustomizeCmdTreeNode* child = data.m_pNodeC->CloneNode(this, true);
    child->ModifyFlags(0, kNodeGroupStart);
    root->InsertNode(this, child, nodePos);
    const int at = root->GetNodeIndex(child);
    if (groupStart && at > 0)
        child->ModifyFlags(kNodeGroupStart);
    // The first node of a bar never starts a group, since there is nothing to separate it from.
    if (at == 0)
        child->ModifyFlags(0, kNodeGroupStart);
    CExtBarButton* button = CreateButtonFromNode(bar, data.m_pNodeI, child);
    // A button that was not inserted still belongs to this method, so it is deleted, and the clone
    // leaves the tree to keep nodes and buttons in step.
    if (button == NULL || !bar->InsertSpecButton(index, button, false))
    {
        delete button;
        child->RemoveFromParent(this);
        return;
    }
    if ((child->GetFlags() & kNodeGroupStart) != 0 && index > 0)
    {
        // In the example above index 1 already holds the separator, so none is added. Otherwise
        // one goes in at the index and pushes the new button one place on.
        CExtBarButton* before = bar->GetButtonPtr(index - 1);
        if (before != NULL && !before->IsSeparator())
            bar->InsertButton(index, ID_SEPARATOR, false);
    }
    if (recalc)
        bar->RequestRecalc();
}
