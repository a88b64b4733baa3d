/*
 * Handles clicks on the report grid's button cells and sends the notifications that follow from
 * them. A click runs a modal dialog or switches the page, then posts a message to a hidden window,
 * whose procedure passes it to the notification centre. While a dialog is up, a counter makes
 * DeferReportRefill hold back refills and note that one is owed. The owed refill comes from the
 * cell's own notification after OK, or else from the scope object's destructor. Counter, flag and
 * window handle are shared without locks, so this code has to stay on the user-interface thread.
 */
#include "ReportCells.h"

#include "ActivityTrackPropDlg.h"
#include "ActivityWaitCursor.h"
#include "CommentEditDlg.h"
#include "ExtGridWnd.h"
#include "PopupTipWnd.h"
#include "NotifyCenter.h"
#include "ReportSeam.h"
#include "SportTrack.h"

namespace
{

int RunTrackPropDialog(CSportTrack* trip, CWnd* parent)
{
    CActivityTrackPropDlg dlg(trip, parent);
    return (int)dlg.DoModal();
}

const UINT kMsgDeferredNotify = WM_APP + 60;

LRESULT CALLBACK NotifyWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != kMsgDeferredNotify)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // A selection needs the trip from lParam; other codes go out with an empty record and their
    // lParam is ignored.
    if ((int)wParam == NC_TRACK_SELECTED)
    {
        NotifyTrackSelected(NC_NO_SENDER, reinterpret_cast<CSportTrack*>(lParam));
    }
    else
    {
        NotifyKindObj_S none = {0, nullptr};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, (int)wParam, &none);
    }
    return 0;
}

// A message-only window of the user-interface thread that sends posted
// notifications from the message loop.
HWND NotifyWindow()
{
    static HWND s_hwnd = NULL;
    // The window is made at first use and again if it was destroyed. Registering the class a
    // second time just fails, and the existing class serves.
    if (s_hwnd != NULL && ::IsWindow(s_hwnd))
        return s_hwnd;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NotifyWndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"ZvReportNotify";
    ::RegisterClassW(&wc);
    s_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    return s_hwnd;
}

// A count rather than a flag, so that with nested dialogs an owed refill waits for the outermost
// one to end.
int g_nCellDialogs = 0;
bool g_bRefillOwed = false;

// Marks a cell's dialog as open; at its end, a refill that was put off
// while nothing else will send one is posted.
class CCellDialogScope
{
public:
    CCellDialogScope() { ++g_nCellDialogs; }
    ~CCellDialogScope()
    {
        // Example: the trip dialog sends 1003 while the count is 1, so the refill is put off and
        // owed. If the dialog ended with OK, the cell has already posted its own 1003 and m_bDone
        // prevents a second one. If it was cancelled, the post made here brings the refill.
        if (--g_nCellDialogs == 0 && g_bRefillOwed)
        {
            g_bRefillOwed = false;
            if (!m_bDone)
                PostReportNotify(NC_TRACKS_CHANGED, nullptr);
        }
    }
    bool m_bDone = false;
};

} // namespace

bool DeferReportRefill()
{
    // With no dialog open nothing is recorded as owed, and the caller is free to refill at once.
    if (g_nCellDialogs == 0)
        return false;
    g_bRefillOwed = true;
    return true;
}

RunTripDialog_F g_pfnRunTripDialog = &RunTrackPropDialog;

void PostReportNotify(int code, CSportTrack* trip)
{
    ::PostMessageW(NotifyWindow(), kMsgDeferredNotify, (WPARAM)code, (LPARAM)trip);
}

// ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(CButtonGridCell, CExtGridCellButton, VERSIONABLE_SCHEMA | 1)

CButtonGridCell::CButtonGridCell(CExtGridDataProvider* pDataProvider)
    : CExtGridCellButton(pDataProvider), m_pTrack(nullptr), m_nMode(0)
{
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CButtonGridCell)

bool CButtonGridCell::OnButtonPressed(CExtGridWnd& wndGrid, INT, const RECT&, const RECT&, LONG, LONG, INT, INT)
{
    // The grid still touches this cell after the call: the notifications
    // that refill it are posted.
    if (m_nMode == ModeEdit && m_pTrack != nullptr)
    {
        // Lives to the end of this block, so the 1003 below is queued while the count is still up.
        // It is handled later from the message loop, when the count has dropped again and the
        // refill is no longer put off.
        CCellDialogScope scope;
        scope.m_bDone = g_pfnRunTripDialog(m_pTrack, &wndGrid) == IDOK;
        if (scope.m_bDone)
            PostReportNotify(NC_TRACKS_CHANGED, nullptr);
    }
    else if (m_nMode == ModeViewDetail)
    {
        CActivityWaitCursor wait;
        // The page changes at once but the trip's selection is posted, so listeners get it after
        // the change.
        ReportWindows().SelectPage(1);
        if (m_pTrack != nullptr)
            PostReportNotify(NC_TRACK_SELECTED, m_pTrack);
    }
    return true;
}

// ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(CEditGridCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)

CEditGridCell::CEditGridCell(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_pTrack(nullptr), m_nMode(0)
{
    ModifyStyle(0x88000000);
}

void CEditGridCell::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    // A source of another cell class gives a null trip. The pointer is shared, not owned: this
    // class has no destructor that frees the trip.
    const CEditGridCell* source = DYNAMIC_DOWNCAST(CEditGridCell, const_cast<CExtGridCell*>(&other));
    m_pTrack = source ? source->m_pTrack : nullptr;
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CEditGridCell)

bool CEditGridCell::OnButtonPressed(CExtGridWnd& wndGrid, INT, const RECT&, const RECT&, LONG, LONG, INT, INT)
{
    CCellDialogScope scope;
    bool& done = scope.m_bDone;
    if (m_nMode == ModeComment)
    {
        CString text;
        GetText(text);
        CActivityCommentEditDlg dlg(text, &wndGrid);
        if (dlg.DoModal() == IDOK)
        {
            // The note is stored if the cell has a trip; the cell's text changes either way.
            // Cancel leaves both as they were.
            if (m_pTrack != nullptr)
                m_pTrack->SetNote(dlg.m_strResult);
            SetText(dlg.m_strResult);
            done = true;
        }
    }
    else if (m_nMode == ModeExpense && m_pTrack != nullptr)
        done = g_pfnRunTripDialog(m_pTrack, &wndGrid) == IDOK;
    if (done)
        PostReportNotify(NC_TRACKS_CHANGED, nullptr);
    return true;
}

// ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(CEditTrackNameGridCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)

CEditTrackNameGridCell::CEditTrackNameGridCell(CExtGridDataProvider* pDataProvider) : CExtGridCellString(pDataProvider)
{
    ModifyStyle(0x88000000);
}

void CEditTrackNameGridCell::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CEditTrackNameGridCell)

bool CEditTrackNameGridCell::OnButtonPressed(CExtGridWnd&, INT, const RECT&, const RECT&, LONG, LONG, INT, INT)
{
    CString text;
    GetText(text);
    return true;
}

bool CEditTrackNameGridCell::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                          UINT nEvent, UINT nFlags)
{
    return CExtGridCellString::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags);
}

bool CEditTrackNameGridCell::OnShowTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    // The base goes first; the grid's tip window is fetched afterwards and may be absent. The
    // base's result is passed on unchanged.
    const bool shown = CExtGridCellString::OnShowTooltip(wndGrid, htInfo);
    if (CExtPopupMenuTipWnd* tip = wndGrid.GetTipWnd())
        tip->SetTipType(CExtPopupMenuTipWnd::kTypeBalloon);
    return shown;
}
