/*
 * Shows the trips computed by CMilReport as grid rows and keeps looking up their missing place
 * names. SetFilter and option changes lead to Fill, which collects the trips, rebuilds columns and
 * rows and takes the new total line. Rows and cells carry their trip as LPARAM, and selection,
 * clicks and row lookups read it back from the row items. A timer started by Fill makes lookup
 * passes and refills the grid when a name was set, until nothing is pending or the shared
 * countdown runs out.
 */
#include "MilReportListWnd.h"

#include "ActivityWaitCursor.h"
#include "ExportExcel.h"
#include "ExtGridCellHeader.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ReportGridHelpers.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "ReportCells.h"
#include "SportTrack.h"
#include "StatLabels.h"
#include "UnitFormatter.h"
#include "kivObj.h"

namespace
{

// Lies outside MilReportField_E, so it can't be taken for a field. Both button columns use it, and
// only their position tells them apart.
const int kButtonColumn = -1;

// Start or end place of a trip from its line's end point; true when set.
bool ResolvePlace(CSportTrack* trip, kivWayPoint_C* wp, bool start, double radius, bool& pending)
{
    // A missing end point does not set pending, so the timer never waits for a place that can't be
    // looked up.
    if (wp == nullptr)
        return false;
    kivGeoPoint_C p = wp->GetGeoPoint();
    // Y, the latitude, is passed before X.
    CString name = FindLocationName(p.GetY(), p.GetX(), radius);
    if (name.IsEmpty())
    {
        // Nothing within radius, so nothing within 0.1 km when radius is wider.
        if (radius >= 0.1)
            RequestLocationName(p.GetY(), p.GetX());
        else
            GetLocationName(p.GetY(), p.GetX(), 0.1);
        // The place stays empty and the caller learns that a later pass may find the name.
        pending = true;
        return false;
    }
    if (start)
        trip->SetStartPlace(name);
    else
        trip->SetEndPlace(name);
    return true;
}

} // namespace

int& PlaceNameCountdown()
{
    // One count for the whole process: grids that are open together share it. The reference lets
    // callers change it.
    static int s_countdown = 2;
    return s_countdown;
}

BEGIN_MESSAGE_MAP(CMilReportListWnd, CExtReportGridWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CMilReportListWnd::CMilReportListWnd() : m_bShowExpense(0), m_nPlaceTimer(0)
{
    // The id serves twice: OnNotify compares it with the sender, and the destructor unregisters
    // with it. The this pointer comes back as the user argument of the static callback.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CMilReportListWnd::OnNotify, this);
    CUnitFormatter::Instance().m_distanceUnit = GetDistanceUnitSetting();
}

CMilReportListWnd::~CMilReportListWnd()
{
    // Without this the center would keep a pointer to a destroyed grid.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

void CMilReportListWnd::OnNotify(int sender, int code, void* data, void* user)
{
    CMilReportListWnd* self = static_cast<CMilReportListWnd*>(user);
    if (sender == self->m_nNotifyId)
        return;
    if (code == NC_TRACK_SELECTED && data != nullptr)
        self->SelectTrack(SelectedTrackOf(data));
    else if (code == NC_OPTIONS_CHANGED_BY_COMMAND)
        self->Fill();
}

void CMilReportListWnd::SetColumnCaptions(const CString captions[kCaptionCount])
{
    for (int i = 0; i < kCaptionCount; ++i)
        m_report.m_Captions[i] = captions[i];
}

void CMilReportListWnd::SetFilter(CSportUser* user, int purpose, CString& total, const CSportDateSpan& span)
{
    m_report.SetFilter(user, purpose, span);
    Fill();
    // Must follow Fill, which is where m_strTotal is recomputed.
    total = m_strTotal;
}

void CMilReportListWnd::ClearGrid()
{
    if (GetRowCount() > 0 || CExtTreeGridWnd::GetColumnCount() > 0)
        ClearReportGrid(*this);
    // The pointers refer to columns of the grid just cleared, so both lists are emptied with it
    // and rebuilt by AddColumns.
    m_columns.clear();
    m_fields.clear();
}

void CMilReportListWnd::AddColumns()
{
    CArray<int, int> fields;
    LoadReportGridFields(fields);
    m_fields.push_back(kButtonColumn);
    // Stored numbers outside the known fields are dropped. A stored list of 2, 6, 99 gives the
    // columns -1, 2, 6, -1.
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
        if (fields[i] >= 0 && fields[i] < kReportFieldCount)
            m_fields.push_back(fields[i]);
    m_fields.push_back(kButtonColumn);
    for (size_t i = 0; i < m_fields.size(); ++i)
    {
        int field = m_fields[i];
        CString caption = field == kButtonColumn ? CString() : m_report.GetFieldCaption(field);
        CExtReportGridColumn* column = RegisterColumn(caption, L"", true, false);
        if (column == nullptr)
            continue;
        // The leading button column is 100 wide and the closing one 60.
        int width = field != kButtonColumn ? CMilReport::GetFieldWidth(field) : i == 0 ? 100 : 60;
        column->SetExtent(width);
        m_columns.push_back(column);
    }
}

void CMilReportListWnd::FillRow(CExtReportGridItem* item, CSportTrack* trip)
{
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        int field = m_fields[i];
        CExtGridCell* cell = nullptr;
        if (field == kButtonColumn)
        {
            CButtonGridCell* button =
                static_cast<CButtonGridCell*>(GetItemCell(m_columns[i], item, RUNTIME_CLASS(CButtonGridCell)));
            if (button == nullptr)
                continue;
            bool first = i == 0;
            button->m_nMode = first ? CButtonGridCell::ModeViewDetail : CButtonGridCell::ModeEdit;
            button->m_pTrack = trip;
            button->ModifyStyle(0x3);
            button->SetText(m_report.m_Captions[first ? kCapViewDetail : kCapEdit]);
            cell = button;
        }
        else if (field == kFieldComments || field == kFieldExpense)
        {
            CEditGridCell* edit =
                static_cast<CEditGridCell*>(GetItemCell(m_columns[i], item, RUNTIME_CLASS(CEditGridCell)));
            if (edit == nullptr)
                continue;
            edit->m_nMode = field == kFieldComments ? CEditGridCell::ModeComment : CEditGridCell::ModeExpense;
            edit->m_pTrack = trip;
            cell = edit;
        }
        else
            cell = GetItemCell(m_columns[i], item, RUNTIME_CLASS(CExtGridCellString));
        if (cell == nullptr)
            continue;
        // Button cells got their caption above. The other cells take the report's text, whatever
        // their cell class.
        if (field != kButtonColumn)
            cell->SetText(m_report.GetCellText(trip, field));
        cell->SetLParam((LPARAM)trip);
    }
}

void CMilReportListWnd::Fill()
{
    CActivityWaitCursor wait;
    // Needs a window to own the timer. A running timer is left alone, so the refill after a tick
    // doesn't restart the wait.
    if (m_nPlaceTimer == 0 && GetSafeHwnd() != NULL)
    {
        // A new timer waits the whole count: a grid closed while waiting
        // must not shorten the next one's wait.
        PlaceNameCountdown() = 2;
        m_nPlaceTimer = SetTimer(kPlaceTimerId, s_nPlaceTimerMs, NULL);
    }
    std::vector<CSportTrack*> selected;
    GetSelectedTracks(selected);
    // Read before ClearGrid removes the rows. The pointer is only compared by address afterwards,
    // so a trip that has left the report is simply not selected again.
    CSportTrack* keep = selected.empty() ? GetFocusedItemData() : selected.front();
    int count = m_report.Collect();
    BeginColumnBatch();
    ClearGrid();
    // Without a window there are no rows to build, but the total line is still wanted. The column
    // batch has to be closed on this way out too.
    if (GetSafeHwnd() == NULL)
    {
        EndColumnBatch();
        m_strTotal = m_report.GetTotalLine();
        return;
    }
    ModifyScrollItemStyle(0x0C140009, 0, false);
    ModifyGridStyle(0x1000, 0x140, false);
    AddColumns();
    EndColumnBatch();
    if (count > 0)
    {
        CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
        items.SetSize(count);
        if (RegisterItems(items, false, false))
        {
            utListNode_S* pos = m_report.GetTrips().GetHeadPosition();
            for (int i = 0; i < count && pos; ++i)
            {
                CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
                items[i]->SetLParam((LPARAM)trip);
                FillRow(items[i], trip);
            }
        }
    }
    RegroupItems(true);
    // With the grid's uniform rows the height is the left header cell's.
    for (LONG r = 0; r < GetRowCount(); ++r)
        if (CExtGridCell* header = GetLeftHeaderCell(0, r, RUNTIME_CLASS(CExtGridCellHeader)))
            header->SetExtent(kRowHeight);
    m_strTotal = m_report.GetTotalLine();
    // Comes last because it searches the new rows.
    if (keep != nullptr)
        SelectTrack(keep);
}

CSportTrack* CMilReportListWnd::GetRowTrack(LONG row)
{
    if (GetSafeHwnd() == NULL || row < 0 || row >= GetRowCount())
        return nullptr;
    CExtReportGridItem* item = GetItemAtRow(row);
    return item != nullptr ? reinterpret_cast<CSportTrack*>(item->GetLParam()) : nullptr;
}

CSportTrack* CMilReportListWnd::GetFocusedItemData()
{
    if (GetSafeHwnd() == NULL)
        return nullptr;
    CExtReportGridItem* focused = GetItemOfNode(CExtTreeGridWnd::GetFocusedItem());
    return focused != nullptr ? reinterpret_cast<CSportTrack*>(focused->GetLParam()) : nullptr;
}

void CMilReportListWnd::GetSelectedTracks(std::vector<CSportTrack*>& trips)
{
    CPtrList items;
    if (GetSafeHwnd() != NULL)
        GetSelectedItems(*this, items);
    // Appends to trips without clearing it, and skips rows that carry no trip.
    for (POSITION pos = items.GetHeadPosition(); pos != NULL;)
        if (CSportTrack* trip = static_cast<CSportTrack*>(items.GetNext(pos)))
            trips.push_back(trip);
}

void CMilReportListWnd::SelectTrack(CSportTrack* trip)
{
    if (trip == nullptr || GetSafeHwnd() == NULL)
        return;
    for (LONG r = 0; r < GetRowCount(); ++r)
        if (GetRowTrack(r) == trip)
            SetFocusedItem(GetItemAtRow(r), true);
}

bool CMilReportListWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    // The base class goes first, so the focused item read below is the one left after its handling
    // of the click.
    bool handled = CExtReportGridWnd::OnCellMouseClick(button, event, keyFlags, x, y);
    if (button != 1)
        return true;
    if (event == 0)
        if (CSportTrack* trip = GetFocusedItemData())
            NotifyTrackSelected(NC_NO_SENDER, trip);
    return handled;
}

bool CMilReportListWnd::ResolvePlaceNames(double radius)
{
    bool changed = false, pending = false;
    utListNode_S* pos = m_report.GetTrips().GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        bool needStart = trip->GetStartPlace().IsEmpty(), needEnd = trip->GetEndPlace().IsEmpty();
        // The line is fetched only when a name is missing. A trip without a line is passed over
        // and does not count as pending.
        kivLine_C* line = needStart || needEnd ? trip->GetTrackLine() : nullptr;
        if (line == nullptr)
            continue;
        // The |= always calls ResolvePlace, so an end place is still tried after a start place was
        // set.
        if (needStart)
            changed |= ResolvePlace(trip, line->GetFirstWP(), true, radius, pending);
        if (needEnd)
            changed |= ResolvePlace(trip, line->GetLastWP(), false, radius, pending);
    }
    // Replaced on each pass, so OnTimer sees the state of the latest pass only.
    m_bPending = pending;
    return changed;
}

void CMilReportListWnd::ResolvePlaceNamesFinal()
{
    // Last resort: accepts a known place up to 2 km away where the timer passes accept 0.1 km.
    if (ResolvePlaceNames(2.0))
        Fill();
}

void CMilReportListWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlaceTimerId)
    {
        CExtReportGridWnd::OnTimer(nIDEvent);
        return;
    }
    if (ResolvePlaceNames(0.1))
        Fill();
    int& countdown = PlaceNameCountdown();
    // With names pending, the count goes from 2 to 1 on the first tick and to 0 on the second,
    // which ends the wait. With nothing pending the first tick ends it.
    if (m_bPending)
        --countdown;
    else
        countdown = 0;
    if (countdown > 0)
        return;
    KillTimer(kPlaceTimerId);
    // Cleared before the final pass: if that pass sets a name, its Fill sees 0 and starts a new
    // timer with a full count. The rounds stop once a final pass sets nothing.
    m_nPlaceTimer = 0;
    countdown = 2;
    ResolvePlaceNamesFinal();
}

void CMilReportListWnd::WriteCsv(const CString& path)
{
    CActivityWaitCursor wait;
    CString error;
    if (!m_report.WriteCsv(path, error))
        AfxMessageBox(error, MB_OK);
}

void CMilReportListWnd::ExportExcel()
{
    // Columns exist only after a Fill with a window, so before that there is nothing to export.
    if (m_columns.empty())
        return;
    CActivityWaitCursor wait;
    const UINT labels[5] = {IDS_RPT_DRIVER_NAME, IDS_RPT_MAKE_OF_CAR, IDS_RPT_MODEL_OF_CAR, IDS_RPT_REG_NUM,
                            IDS_RPT_CAR_PERIOD};
    for (int i = 0; i < 5; ++i)
        m_report.m_Labels[i] = LoadResString(labels[i]);
    CArray<int, int> fields;
    // The workbook gets the grid's fields in the grid's order, without the button columns.
    for (int field : m_fields)
        if (field != kButtonColumn)
            fields.Add(field);
    CExportExcelData data;
    m_report.BuildWorkbook(fields, m_bShowExpense != 0, data);
    ExportToExcel(data);
    // Releases the cells only after the export has read them.
    data.DeleteCells();
}
