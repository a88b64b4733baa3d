// The trip map view's window: buttons, notifications, mouse, commands and
// status text. Drawing, hit testing and selection are in
// MainAreaMapWndDraw.cpp.
#include "MainAreaMapWnd.h"

#include <math.h>

#include "ExtButton.h"
#include "LocationPane.h"
#include "MapEditUndo.h"
#include "MapObjHdl.h"
#include "MapScale.h"
#include "ModelGlobals.h"
#include "NotifyCenter.h"
#include "ResString.h"
#include "SportTrack.h"
#include "TrackCmds.h"
#include "UndoMgr.h"
#include "kivObj.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"
#include "paint/PaintManager.h"

namespace
{
// One row of the button table. Row i of kButtons belongs to m_buttons[i], and GetButton relies on
// that shared index.
struct ButtonRow
{
    // Serves as the child window's id, the command it sends and the icon resource that
    // CreateToolButtons loads.
    UINT id;
    UINT tip;
    bool right; // placed from the right edge
    // Offset of the button's top left corner. From the right edge a larger dx lies further left:
    // in a client area 400 wide, Undo (130) starts at x = 270 and Redo (109) at 291, one pixel
    // after Undo's 20 pixel button ends.
    int dx, dy;
};

// Command, tooltip string and place relative to the client rectangle.
const ButtonRow kButtons[8] = {
    {ID_MAP_ZOOM_IN, 149, false, 20, 20}, {ID_MAP_ZOOM_OUT, 150, false, 20, 45},  {ID_MAP_UNDO, 151, true, 130, 5},
    {ID_MAP_REDO, 152, true, 109, 5},     {ID_MAP_AREA_SELECT, 153, true, 88, 5}, {ID_MAP_SPLIT, 33021, true, 67, 5},
    {ID_MAP_REMOVE, 154, true, 46, 5},    {ID_MAP_PROPERTY, 155, true, 0, 0},
};
const int kButtonSize = 20;
// Cursor resources in the order of m_cursors.
const UINT kCursorIds[7] = {131, 133, 132, 135, 142, 237, 222};
// Indexes into m_cursors, so the order must match kCursorIds: eCurHover is 3 and picks resource
// 135.
enum
{
    eCurBox,
    eCurAfterClick,
    eCurDrag,
    eCurHover,
    eCurKind1,
    eCurKind2,
    eCurKind3
};
const UINT kConfirmDelete = 156;
const UINT kConfirmWholeTrip = 2002;
} // namespace

IMPLEMENT_DYNCREATE(CMainAreaMapWnd, AreaMapWnd_V)

BEGIN_MESSAGE_MAP(CMainAreaMapWnd, AreaMapWnd_V)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_MAP_UNDO, OnUndo)
    ON_COMMAND(ID_MAP_REDO, OnRedo)
    ON_COMMAND(ID_MAP_REMOVE, OnRemove)
    ON_COMMAND(ID_MAP_SPLIT, OnSplit)
    ON_COMMAND(ID_MAP_SPLIT_TRACK, OnSplit)
    ON_COMMAND(ID_MAP_PROPERTY, OnProperty)
    ON_COMMAND(ID_MAP_DELETE_POINT, OnDeletePoint)
    ON_UPDATE_COMMAND_UI(ID_MAP_SPLIT_TRACK, OnUpdateSplit)
    ON_UPDATE_COMMAND_UI(ID_MAP_DELETE_POINT, OnUpdateSplit)
END_MESSAGE_MAP()

CMainAreaMapWnd::CMainAreaMapWnd()
    : m_pTrack(nullptr), m_pHovered(nullptr), m_bBusy(false), m_bHoverPass(false), m_ptContext(0, 0), m_nCursorKind(0),
      m_pTip(new CExtPopupMenuTipWnd), m_nNotifyId(0), m_nAreaIcon(ID_MAP_AREA_SELECT)
{
    // Only the objects are made here; their windows follow in CreateToolButtons. Until then
    // GetSafeHwnd is null, which is why the methods below test it before they touch a button.
    for (CExtButton*& b : m_buttons)
        b = new CExtButton;
    // Makes the first paint call UpdateViewRect.
    m_bSizeChanged = true;
    for (int i = 0; i < 7; ++i)
        m_cursors[i] = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kCursorIds[i]));
    CreateLabelFonts();
    // Passes this object as the callback's user pointer. It comes last, so a notification finds
    // the fonts, cursors and buttons already set up. The id returned also marks what this view
    // sends itself.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CMainAreaMapWnd::OnNotify, this);
}

CMainAreaMapWnd::~CMainAreaMapWnd()
{
    // The cursors come shared from LoadCursor: they are not destroyed.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
    // The edit project is shared by the whole program, so it is cleared only while it is still
    // this trip's. Another view may have set its own since.
    if (m_pTrack && GetEditProject() && GetEditProject() == m_pTrack->GetTrackProject())
        SetEditProject(nullptr);
    for (CExtButton* b : m_buttons)
    {
        if (b->GetSafeHwnd())
            b->DestroyWindow();
        delete b;
    }
    if (m_pTip->GetSafeHwnd())
        m_pTip->DestroyWindow();
    delete m_pTip;
    m_selection.RemoveAll();
}

CMainAreaMapWnd* CMainAreaMapWnd::Create()
{
    return new CMainAreaMapWnd;
}

void CMainAreaMapWnd::PostNcDestroy()
{
    // The dialog owns the view: no self-deletion.
    m_rcBand.SetRectEmpty();
    if (m_pTip->GetSafeHwnd())
        m_pTip->Hide();
}

// Builds four label fonts, each larger than the one before. The drawing code uses fonts 2 and 3.
void CMainAreaMapWnd::CreateLabelFonts()
{
    LOGFONT lf = {};
    CFont& normal = g_PaintManagerHolder->m_fontNormal;
    // Falls back to the system's GUI font when the paint manager has no usable font.
    if (!normal.GetSafeHandle() || !normal.GetLogFont(&lf))
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    m_fonts[0].CreateFontIndirect(&lf);
    static const int kWeights[4] = {0, 300, 500, 900};
    for (int i = 1; i < 4; ++i)
    {
        // Each step scales the previous size, not the first one, in whole numbers: a height of -11
        // becomes -13 (6/5), then -15 (7/6), then -17 (8/7). A width of 0 stays 0, which leaves
        // the choice of width to Windows.
        lf.lfWidth = lf.lfWidth * (i + 5) / (i + 4);
        lf.lfHeight = lf.lfHeight * (i + 5) / (i + 4);
        lf.lfWeight = kWeights[i];
        m_fonts[i].CreateFontIndirect(&lf);
    }
}

kivProject_C* CMainAreaMapWnd::GetProject()
{
    if (!m_pTrack)
        return nullptr;
    // Called for its effect only: fetching the line opens the trip's project, which the return
    // below then finds.
    if (!m_pTrack->GetTrackProject())
        m_pTrack->GetTrackLine();
    return m_pTrack->GetTrackProject();
}

kivObj_C* CMainAreaMapWnd::GetFirstSelected() const
{
    return m_selection.GetHead();
}

// ---------------------------------------------------------------------------
// Trip and reset.

void CMainAreaMapWnd::ResetView()
{
    AreaMapWnd_V::ResetView();
    // Tests the trip still in m_pTrack, so this has to run before another trip is stored there.
    if (m_pTrack && GetEditProject() && GetEditProject() == m_pTrack->GetTrackProject())
        SetEditProject(nullptr);
    m_selection.RemoveAll();
    // The hovered object belongs to the trip being left, so the pointer must not outlive the
    // reset.
    m_pHovered = nullptr;
    if (CExtButton* property = GetButton(ID_MAP_PROPERTY))
        if (property->GetSafeHwnd())
            property->ShowWindow(SW_HIDE);
    LayoutButtons();
}

void CMainAreaMapWnd::SetCurrentTrack(CSportTrack* track)
{
    // Comes before the assignment because ResetView compares the edit project with the old trip's
    // project. In the other order the old project would stay set.
    ResetView();
    m_pTrack = track;
    // The line is fetched before GetTrackProject is asked below, since fetching it opens the
    // project. A trip without a line is still remembered in m_pTrack, but the view stays in its
    // reset state.
    kivLine_C* line = track ? track->GetTrackLine() : nullptr;
    if (line)
    {
        SetEditProject(track->GetTrackProject());
        UpdateViewRect();
        SetMap(line);
        CreateBackground();
    }
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Buttons.

CExtButton* CMainAreaMapWnd::GetButton(UINT id) const
{
    for (int i = 0; i < 8; ++i)
        if (kButtons[i].id == id)
            return m_buttons[i];
    return nullptr;
}

void CMainAreaMapWnd::CreateToolButtons()
{
    for (int i = 0; i < 8; ++i)
    {
        CExtButton* b = m_buttons[i];
        const UINT id = kButtons[i].id;
        // Created with an empty rectangle; LayoutButtons gives the size and place afterwards.
        b->Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id);
        b->LoadIcons(id, id, id, id, 16, 16);
        b->SetCursorResource(kCursorIds[eCurHover]);
        b->SetDrawFocusRect(false);
    }
    GetButton(ID_MAP_PROPERTY)->ShowWindow(SW_HIDE);
    UpdateButtonTips();
    LayoutButtons();
    UpdateZoomButtons();
    // From here on the button states are polled: OnTimer calls RefreshButtons about twice a
    // second, so the edit methods need not update the buttons themselves.
    SetTimer(kMapButtonTimer, 500, NULL);
}

// Also runs when the display options change, so that the texts are loaded again from the
// resources.
void CMainAreaMapWnd::UpdateButtonTips()
{
    for (int i = 0; i < 8; ++i)
        if (m_buttons[i]->GetSafeHwnd())
            m_buttons[i]->SetTooltipText(LoadResString(kButtons[i].tip));
}

void CMainAreaMapWnd::LayoutButtons()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < 8; ++i)
    {
        const ButtonRow& row = kButtons[i];
        // The Property button is not placed and keeps the empty rectangle it was created with.
        if (!m_buttons[i]->GetSafeHwnd() || row.id == ID_MAP_PROPERTY)
            continue;
        const int x = row.right ? client.right - row.dx : client.left + row.dx;
        m_buttons[i]->MoveWindow(x, client.top + row.dy, kButtonSize, kButtonSize);
    }
}

// Zooming depends only on a loaded background, not on a trip or a selection.
void CMainAreaMapWnd::UpdateZoomButtons()
{
    const BOOL loaded = HasBackground();
    for (UINT id : {ID_MAP_ZOOM_IN, ID_MAP_ZOOM_OUT})
        if (CExtButton* b = GetButton(id))
            if (b->GetSafeHwnd())
                b->EnableWindow(loaded);
}

// Splitting needs exactly one selected object, and it must be a waypoint. The head is read first
// but used only after the count is known to be 1, so an empty selection is no problem. The menu's
// Delete Point item follows the same rule.
bool CMainAreaMapWnd::CanSplit()
{
    kivObj_C* head = GetFirstSelected();
    return m_pTrack && m_selection.GetCount() == 1 && head->GetType() == kivTypeWP;
}

// Brings every button in line with the trip, the selection and the undo history. Called from the
// timer, so it has to be cheap when nothing changed.
void CMainAreaMapWnd::RefreshButtons()
{
    UpdateZoomButtons();
    const bool open = m_pTrack && m_pTrack->GetTrackProject();
    kivObj_C* head = GetFirstSelected();
    const struct
    {
        UINT id;
        bool on;
    } states[] = {
        {ID_MAP_UNDO, CanUndo()},      {ID_MAP_REDO, CanRedo()},
        {ID_MAP_AREA_SELECT, open},    {ID_MAP_SPLIT, CanSplit()},
        {ID_MAP_REMOVE, open && head}, {ID_MAP_PROPERTY, open && head && head->GetType() == kivTypePOI},
    };
    for (const auto& s : states)
        if (CExtButton* b = GetButton(s.id))
            if (b->GetSafeHwnd() && (b->IsWindowEnabled() != 0) != s.on)
                b->EnableWindow(s.on);
    CExtButton* area = GetButton(ID_MAP_AREA_SELECT);
    const UINT icon = m_bAreaSelect ? UINT(ID_MAP_AREA_SELECT_ON) : UINT(ID_MAP_AREA_SELECT);
    // m_nAreaIcon remembers the icon loaded last, so the icons are loaded only when area selection
    // is switched on or off.
    if (area->GetSafeHwnd() && m_nAreaIcon != icon)
    {
        area->LoadIcons(icon, icon, icon, icon, 16, 16);
        m_nAreaIcon = icon;
    }
}

// ---------------------------------------------------------------------------
// Window messages.

int CMainAreaMapWnd::OnCreate(LPCREATESTRUCT cs)
{
    return AreaMapWnd_V::OnCreate(cs);
}

void CMainAreaMapWnd::OnDestroy()
{
    KillTimer(kMapButtonTimer);
    if (m_pTip->GetSafeHwnd())
        m_pTip->Hide();
    if (m_pTrack && GetEditProject() && GetEditProject() == m_pTrack->GetTrackProject())
        SetEditProject(nullptr);
    AreaMapWnd_V::OnDestroy();
}

void CMainAreaMapWnd::OnSize(UINT type, int cx, int cy)
{
    AreaMapWnd_V::OnSize(type, cx, cy);
    // The view rectangle is not recomputed here but in the next OnPaint; only the buttons move at
    // once.
    m_bSizeChanged = true;
    LayoutButtons();
}

void CMainAreaMapWnd::OnTimer(UINT_PTR id)
{
    if (id != kMapButtonTimer)
    {
        AreaMapWnd_V::OnTimer(id);
        return;
    }
    // Stopped during the refresh and started again after it, so the next 500 ms count from the end
    // of the work.
    KillTimer(kMapButtonTimer);
    RefreshButtons();
    SetTimer(kMapButtonTimer, 500, NULL);
}

void CMainAreaMapWnd::OnSetFocus(CWnd* old)
{
    AreaMapWnd_V::OnSetFocus(old);
    InvalidateView();
}

BOOL CMainAreaMapWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Without a map, or over the window's frame, the base class chooses the cursor.
    if (!HasBackground() || hitTest != HTCLIENT)
        return AreaMapWnd_V::OnSetCursor(wnd, hitTest, message);
    HCURSOR cursor = NULL;
    switch (m_nMode)
    {
    case eIdle:
        cursor = ::LoadCursor(NULL, IDC_ARROW);
        break;
    case ePan:
    case eObjectDrag:
        cursor = m_cursors[eCurDrag];
        break;
    case eZoomBox:
    case eAreaSelect:
        cursor = m_cursors[eCurBox];
        break;
    case eClick:
        cursor = m_nCursorKind == 1   ? m_cursors[eCurKind1]
                 : m_nCursorKind == 3 ? m_cursors[eCurKind3]
                                      : ::LoadCursor(NULL, IDC_CROSS);
        break;
    case eLineDraw:
        // For other cursor kinds the handle stays null, and the cursor shown now is left as it is.
        if (m_nCursorKind == 2)
            cursor = m_cursors[eCurKind2];
        break;
    case eHover:
        cursor = m_cursors[eCurHover];
        break;
    default:
        break;
    }
    if (cursor)
        ::SetCursor(cursor);
    // TRUE tells Windows that the cursor is settled, so the class cursor does not replace it.
    return TRUE;
}

void CMainAreaMapWnd::OnPaint()
{
    // Constructed before the busy test on purpose: it validates the update region. If the method
    // returned without it, Windows would send WM_PAINT again and again while a command runs.
    CPaintDC paint(this);
    // The model is changing under a running command, so nothing is drawn from it. The commands
    // call InvalidateView once m_bBusy is false again, which brings the skipped paint back.
    if (m_bBusy)
        return;
    if (m_bSizeChanged)
        UpdateViewRect();
    // Takes the buttons out of the clipping region, so the map is not copied over them.
    CExtPaintManager::ExcludeChildAreas(paint.GetSafeHdc(), m_hWnd);
    {
        // Drawing goes to a memory bitmap, which is copied to the window when dc is destroyed at
        // the end of this block, before the position is sent below.
        CExtMemoryDC dc(&paint);
        if (HasBackground())
            Paint(&dc);
        else
            g_PaintManagerHolder->PaintClientAreaBackground(dc, this);
    }
    // During panning the flag stays set, so followers get one position at the first paint after
    // the pan instead of one per step.
    if (m_bScaleChanged && !m_bPanning)
    {
        SendMapPosition();
        m_bScaleChanged = false;
    }
    m_bSizeChanged = false;
}

// Sent under this view's own id, by which OnNotify recognises and skips it.
void CMainAreaMapWnd::SendMapPosition()
{
    if (!HasBackground())
        return;
    NotifyMapPos_S pos = {m_pScale->m_nZoomLevel, m_pScale->m_dCentreLat, m_pScale->m_dCentreLon};
    CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_MAP_POSITION, &pos);
}

void CMainAreaMapWnd::OnLButtonDown(UINT flags, CPoint pt)
{
    // Goes first because it sets the mode that is tested next and may be replaced further down.
    AreaMapWnd_V::OnLButtonDown(flags, pt);
    if (HasBackground() && (m_nMode == ePan || m_nMode == eObjectDrag))
        ::SetCursor(m_cursors[eCurDrag]);
    // The rest starts a drag, which needs an object under the pointer and no modifier key.
    if (!m_pHovered || (flags & (MK_CONTROL | MK_SHIFT)))
        return;
    // Selecting repeats the hit test, which sets m_pPendingWP when a vertex was hit. That decides
    // between a rubber band drag and an object drag. Selecting also sets m_nMode, so the drag mode
    // must be assigned after it.
    SelectAt(pt, false, false, false, true);
    if (m_pPendingWP)
    {
        m_nMode = eBandDrag;
        m_bBandDrag = true;
        kivObj_C* head = GetFirstSelected();
        if (head && head->GetType() == kivTypeWP)
        {
            kivWayPoint_C* wp = reinterpret_cast<kivWayPoint_C*>(head);
            m_band.BeginEdit(wp->GetLine(), wp, CWayPointBand::eAroundPoint);
        }
        // Resets the last band position, which BandMoveTo checks with IsValid before it erases an
        // old band.
        m_ptLastBand = kivPoint_C();
        InvalidateView();
    }
    else
        m_nMode = eObjectDrag;
}

void CMainAreaMapWnd::OnLButtonUp(UINT flags, CPoint pt)
{
    // True when this window held the mouse capture. Read before the base class handles the button,
    // since the capture may be gone afterwards.
    const bool idleBefore = GetCapture() == this;
    AreaMapWnd_V::OnLButtonUp(flags, pt);
    if (idleBefore && m_nMode == eIdle && HasBackground())
        ::SetCursor(m_cursors[eCurAfterClick]);
}

// ---------------------------------------------------------------------------
// Hover, band and drops.

void CMainAreaMapWnd::HoverAt(int x, int y)
{
    const bool flagged = m_bPendingClick || m_bLineDraw || m_bDragStarted;
    const bool busyMouse = GetCapture() == this || m_bZoomBox || m_bAreaSelect || m_bPanning;
    // During a drag or another mouse action the hovered object stays as it was. Only a pending
    // click, line drawing or a started drag still updates the position text.
    if (busyMouse || flagged)
    {
        if (flagged)
            UpdateStatusText(x, y);
        return;
    }
    kivObj_C* before = m_pHovered;
    m_pHovered = HitTestAt(x, y, false);
    if (m_pHovered)
    {
        PaintHoverPass();
        m_nMode = eHover;
    }
    else
    {
        m_nMode = eIdle;
        // The hover drawing can only be removed by a repaint, and that is needed only if something
        // was highlighted before.
        if (before)
            InvalidateView();
    }
    UpdateStatusText(x, y);
}

// Paints at once, outside WM_PAINT, with m_bHoverPass set. The flag makes CanDraw leave out the
// hovered object and DrawObjects draw it last, with its label in the hover colour. It must be
// false again afterwards, or ordinary paints would show the highlight too.
void CMainAreaMapWnd::PaintHoverPass()
{
    if (!GetSafeHwnd() || m_bBusy)
        return;
    CClientDC dc(this);
    m_bHoverPass = true;
    CRect client;
    GetClientRect(&client);
    client.OffsetRect(0, ToolBarHeight());
    Paint(&dc, &client);
    m_bHoverPass = false;
}

void CMainAreaMapWnd::BandMoveTo(int x, int y)
{
    const kivPoint_C pt(x, y);
    // Drawing the band a second time at the same point would erase it, so a move to the same pixel
    // does nothing.
    if (pt == m_ptLastBand)
        return;
    kivObj_C* before = m_pHovered;
    // ObjectAt returns null in this class, so the first band move clears the hovered object and
    // repaints once.
    m_pHovered = ObjectAt(x, y);
    if (m_pHovered != before)
        PaintHoverPass();
    CDC* xorDC = GetXorDC();
    if (xorDC)
    {
        // XOR drawing undoes itself: drawing at the old point removes the old band, and drawing at
        // the new point then shows the new one.
        if (m_bBandDrawn && m_ptLastBand.IsValid())
            m_band.DrawRubber(xorDC, m_ptLastBand);
        m_band.DrawRubber(xorDC, pt);
    }
    AfterBandMove();
    m_bBandDrawn = true;
    m_ptLastBand = pt;
}

// Does one of two jobs. With a point it moves the pending vertex there; with null it commits the
// line held by the band. It returns false when there is no vertex or no band line for the job.
bool CMainAreaMapWnd::MoveBandPointTo(const CPoint* pt)
{
    HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    bool done = false;
    if (pt && m_pPendingWP)
    {
        kivGeoPoint_C pos = PixelToGeoPoint(*pt);
        kivObj_C* snapped = ObjectAt(pt->x, pt->y);
        if (snapped && snapped->GetType() == kivTypePOI)
            pos = static_cast<kivPOI_C*>(snapped)->GetGeoPoint();
        // Set after the possible snap, so it also replaces the Z taken over from a place.
        pos.SetZ(-5000);
        trackCmdObj_C::GetInstance();
        // Keeps OnPaint and PaintHoverPass from reading the model while the command changes it.
        // The flag is cleared before InvalidateView, so the repaint that follows is not skipped.
        m_bBusy = true;
        MoveObjectCmd((kivObj_C*)m_pPendingWP, pos, GetProject());
        m_bBusy = false;
        InvalidateView();
        done = true;
    }
    else if (!pt && m_band.GetLine())
        done = m_band.Commit();
    ::SetCursor(old);
    return done;
}

// Moves the head of the selection only; other selected objects stay where they are. Returns false
// for an empty selection.
bool CMainAreaMapWnd::MoveSelectionTo(CPoint pt)
{
    kivObj_C* head = GetFirstSelected();
    if (!head)
        return false;
    trackCmdObj_C::GetInstance();
    m_bBusy = true;
    MoveObjectCmd(head, PixelToGeoPoint(pt), GetProject());
    m_bBusy = false;
    InvalidateView();
    return true;
}

// ---------------------------------------------------------------------------
// Delete, split, undo.

// Removing these waypoints leaves at most one shown waypoint of a line: the
// track commands then delete the whole trip and its undo history.
static bool RemovesWholeTrip(utList_C<kivObj_C>& selection, int level)
{
    for (utListNode_S* pos = selection.GetHeadPosition(); pos;)
    {
        kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
        if (obj->GetType() != kivTypeWP)
            continue;
        kivLine_C* line = reinterpret_cast<kivWayPoint_C*>(obj)->GetLine();
        if (!line)
            continue;
        utList_C<kivWayPoint_C> shown;
        line->GetWPList(shown, false, level);
        // Starts from all waypoints of the line shown at this level and takes off the selected
        // ones among them. With 3 shown and 2 of them selected, 1 is left and the answer is true;
        // with 5 shown and 2 selected, 3 are left and the line does not count as removed.
        int left = shown.GetCount();
        for (utListNode_S* s = selection.GetHeadPosition(); s;)
        {
            kivObj_C* other = utList_C<kivObj_C>::GetNext(s);
            if (other->GetType() == kivTypeWP && shown.Find(reinterpret_cast<kivWayPoint_C*>(other)))
                --left;
        }
        if (left <= 1)
            return true;
    }
    return false;
}

// Needs a non-empty selection, which RemoveSelection checks first. Waypoints go without a question
// unless the whole trip would go with them; any other object is confirmed.
bool CMainAreaMapWnd::ConfirmRemoval()
{
    kivObj_C* head = GetFirstSelected();
    if (head->GetType() != kivTypeWP &&
        ModelMessageBox(LoadResString(kConfirmDelete), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (RemovesWholeTrip(m_selection, GetEditMapLevel()) &&
        ModelMessageBox(LoadResString(kConfirmWholeTrip), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    return true;
}

void CMainAreaMapWnd::RemoveSelection(bool ask)
{
    if (m_selection.IsEmpty() || (ask && !ConfirmRemoval()))
        return;
    trackCmdObj_C::GetInstance();
    m_bBusy = true;
    RemoveObjectCmd(m_selection, GetProject());
    m_bBusy = false;
    // The hovered object may be one of those just removed, so the pointer is dropped before the
    // next paint or mouse move uses it.
    m_pHovered = nullptr;
    InvalidateView();
}

void CMainAreaMapWnd::DeleteSelection()
{
    // The first Delete after a vertex pick only forgets the vertex.
    if (m_pPendingWP)
    {
        m_pPendingWP = nullptr;
        return;
    }
    RemoveSelection(true);
}

void CMainAreaMapWnd::OnRemove()
{
    RemoveSelection(true);
}

// Serves the context menu. OnContextMenu has already selected the object at the stored point, and
// the removal asks no question.
void CMainAreaMapWnd::OnDeletePoint()
{
    HoverAt(m_ptContext.x, m_ptContext.y);
    RemoveSelection(false);
    // HoverAt has just set this to the vertex under the point, which is now removed. Left in
    // place, it would also make the next Delete key only forget the vertex.
    m_pPendingWP = nullptr;
}

void CMainAreaMapWnd::OnSplit()
{
    // Checked again because the button's state can be up to half a second old.
    if (!CanSplit())
        return;
    trackCmdObj_C::GetInstance();
    m_bBusy = true;
    // The cast relies on CanSplit, which has found the head to be a waypoint.
    SplitTrackCmd(reinterpret_cast<kivWayPoint_C*>(GetFirstSelected()), GetProject());
    m_bBusy = false;
    InvalidateView();
}

void CMainAreaMapWnd::OnUpdateSplit(CCmdUI* ui)
{
    ui->Enable(CanSplit());
}

void CMainAreaMapWnd::OnUndo()
{
    // Undo and redo run with m_bBusy set like the other edits, since they change the same objects
    // that painting reads.
    trackCmdObj_C::GetInstance();
    m_bBusy = true;
    DoUndo();
    m_bBusy = false;
    InvalidateView();
}

void CMainAreaMapWnd::OnRedo()
{
    trackCmdObj_C::GetInstance();
    m_bBusy = true;
    DoRedo();
    m_bBusy = false;
    InvalidateView();
}

void CMainAreaMapWnd::OnContextMenu(CWnd*, CPoint pt)
{
    // Kept in client coordinates for OnDeletePoint: by the time a command is chosen, the pointer
    // has moved onto the menu.
    m_ptContext = pt;
    ScreenToClient(&m_ptContext);
    // Selects before the menu opens, so that OnUpdateSplit judges the object under the pointer and
    // not an earlier selection.
    SelectAt(m_ptContext, false, false, false, false);
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    if (!menu->LoadMenuResource(m_hWnd, kMapContextMenu) || !menu->TrackPopupMenu(0x800, pt.x, pt.y))
        if (CExtPopupMenuWnd::IsLiveMenu(menu))
            delete menu;
}

// ---------------------------------------------------------------------------
// Notifications and status.

void CMainAreaMapWnd::OnNotify(int sender, int code, void* data, void* user)
{
    CMainAreaMapWnd* view = static_cast<CMainAreaMapWnd*>(user);
    if (!view || sender == view->m_nNotifyId)
        return;
    switch (code)
    {
    case NC_TRACKS_CHANGED:
        if (const NotifyKindObj_S* change = static_cast<const NotifyKindObj_S*>(data))
            view->OnNotifyChange(change->nKind, (uint32_t)(uintptr_t)change->pObject);
        else
            view->OnNotifyChange(-1, 0);
        break;
    case NC_TRACK_EDITED_ON_MAP:
        if (const MapEditChange_S* change = static_cast<const MapEditChange_S*>(data))
            view->OnNotifyChange(change->nKind, change->GetId());
        else
            view->OnNotifyChange(-1, 0);
        break;
    case NC_DISPLAY_OPTIONS_CHANGED:
        view->UpdateButtonTips();
        break;
    case NC_MAP_POSITION:
        if (data)
            view->SetCentreAndLevel(*static_cast<const NotifyMapPos_S*>(data));
        break;
    default:
        break;
    }
}

void CMainAreaMapWnd::OnNotifyChange(int kind, uint32_t detail)
{
    // The line is gone, so the view lets go of the trip, the selection and the hovered object
    // together.
    if (kind == MapEditChange_S::eLineRemoved)
    {
        SetCurrentTrack(nullptr);
        return;
    }
    // Kind 0 without an object names nothing in particular, so any selected object may be outdated
    // and the whole selection is dropped.
    if (kind == 0 && detail == 0)
        m_selection.RemoveAll();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CMainAreaMapWnd::SetCentreAndLevel(const NotifyMapPos_S& pos)
{
    // A page that follows this view answers each of its positions with the
    // same one (to the page's eight decimals); taking it again would send it
    // back after the paint, and the two would bounce it for ever.
    const double kSamePlace = 1e-7;
    // Rounding to eight decimals changes a value by at most 5e-9 degrees, well below 1e-7, so an
    // echoed position counts as the same. A different zoom level is always taken.
    if (pos.nZoom == m_pScale->m_nZoomLevel && fabs(pos.dLatitude - m_pScale->m_dCentreLat) < kSamePlace &&
        fabs(pos.dLongitude - m_pScale->m_dCentreLon) < kSamePlace)
        return;
    m_pScale->SetView(pos.dLongitude, pos.dLatitude, pos.nZoom, m_rcView.Width(), m_rcView.Height());
    m_bScaleChanged = true;
    InvalidateView();
}

// Without a background the text stays empty, which blanks the pane.
void CMainAreaMapWnd::UpdateStatusText(int x, int y)
{
    if (!GetSafeHwnd() || !HasLocationPane())
        return;
    CString text;
    kivGeoPoint_C geo;
    if (HasBackground())
    {
        geo = PixelToGeoPoint(CPoint(x, y));
        text = FormatLocationPaneText(geo.y, geo.x);
        // The picked location is sent only while the pointer is over the head of the selection.
        if (m_pHovered && m_pHovered == GetFirstSelected())
        {
            NotifyLatLon_S at = {geo.y, geo.x};
            CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_LOCATION_PICKED, &at);
        }
    }
    SetLocationPaneText(text);
}
