// The waypoint list's grid: filling, compass texts, clicks and notifications.
#include "WaypointListGridWnd.h"

#include "Coordinate.h"
#include "ExtGridCellText.h"
#include "InfoPageHtml.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "SportTrack.h"
#include "TrackPoints.h"
#include "TripDetailFormat.h"
#include "TripDetailRes.h"
#include "UnitFormatter.h"
#include "kivGeo.h"

#include <cmath>

namespace
{
// A label of 0 means the English text is used as it stands; a null English text marks the caption
// that is put together from two strings.
struct ColumnDef_S
{
    UINT label;
    const wchar_t* english;
    int width;
};

// Column 2's caption is made of two strings.
const ColumnDef_S kColumns[] = {
    {0, L"#", 40},
    {0, nullptr, 150},
    {IDS_TD_LATITUDE, L"Latitude:", 80},
    {IDS_TD_LONGITUDE, L"Longitude:", 80},
    {IDS_TD_SPEED, L"Speed", 80},
    {IDS_TD_COURSE, L"Course", 80},
};

CString ColumnCaption(const ColumnDef_S& def)
{
    // The null test comes first because the date/time column also has label 0.
    if (def.english != nullptr)
        return def.label == 0 ? CString(def.english) : InfoPageLabel(def.label, def.english);
    return InfoPageLabel(IDS_TD_DATE, L"Date") + L"/" + InfoPageLabel(IDS_TD_TIME, L"Time");
}

// A unit of 0 builds the text from the %D, %M, %S and %H pieces; any other value uses the single
// %c piece. The degree sign is added outside the format strings.
CString CoordinateText(double value, int axis, int latLongUnit)
{
    CCoordinate c(value, axis, "");
    std::string text;
    if (latLongUnit != 0)
        text = c.Format("%c") + "\xB0";
    else
        text = c.Format("%D") + "\xB0" + c.Format("%M'%S\"%H");
    return CString(text.c_str());
}

CString SpeedText(double kmh)
{
    CString value, unit, text;
    CUnitFormatter::Instance().FormatSpeed(kmh, value, unit, 1);
    text.Format(L"%s %s", (LPCTSTR)value, (LPCTSTR)unit);
    return text;
}
} // namespace

// The 10s are the collections' allocation block sizes, not limits. The fill starts out pending, so
// the first paint sets up the columns even when no trip was given.
CWaypointListGridWnd::CWaypointListGridWnd()
    : m_mapPointToItem(10), m_columns(10), m_pTrack(nullptr), m_bFillPending(true), m_nBias(0), m_nLatLongUnit(0)
{
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CWaypointListGridWnd::OnAppNotify, this);
}

CWaypointListGridWnd::~CWaypointListGridWnd()
{
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

CString CWaypointListGridWnd::CompassText(double d)
{
    static const wchar_t* const kNames[] = {L"N", L"NE", L"E", L"SE", L"S", L"SW", L"W", L"NW"};
    // Written as a negated range test so that a NaN, which fails every comparison, also gives
    // "--".
    if (!(d >= 0.0 && d <= 360.0))
        return L"--";
    int sector = (int)(d / 45.0);
    // 44.9 gives sector 0 (N) and 45 gives sector 1 (NE). Exactly 360 gives 8, which is held at 7
    // to stay inside the array.
    return kNames[sector > 7 ? 7 : sector];
}

// The map and the column list hold bare pointers to grid objects, so they are emptied together
// with the grid. The trip pointer stays, as a refill calls this after storing the new trip.
void CWaypointListGridWnd::Clear()
{
    m_mapPointToItem.RemoveAll();
    ClearReportGrid(*this);
    m_columns.RemoveAll();
}

// Creates the columns in table order and remembers them, because FillRow walks this list to find
// each text's cell.
void CWaypointListGridWnd::RegisterListColumns()
{
    m_columns.RemoveAll();
    for (const ColumnDef_S& def : kColumns)
    {
        CExtReportGridColumn* column = RegisterColumn(ColumnCaption(def), NULL, true, false);
        if (column == nullptr)
            continue;
        column->SetExtent(def.width);
        m_columns.AddTail(column);
    }
}

void CWaypointListGridWnd::FillRow(CExtReportGridItem* item, int index, double limit, double& bearing)
{
    // The point's index travels with the row, so a click can find the point again without
    // searching.
    item->SetLParam(index);
    TrackPointInfo info = {}, next = {};
    m_pTrack->GetPointInfo(info, index);
    // For the last row this asks for a point past the end and relies on the record then keeping
    // its null waypoint.
    m_pTrack->GetPointInfo(next, index + 1);
    bool speeding = limit > 0 && info.speed > limit;
    // Lets SelectPointRow get from a waypoint object to its row.
    m_mapPointToItem.SetAt(info.waypoint, item);
    CString course = L"--";
    // The last point has no next point: its course stays "--".
    if (next.waypoint != nullptr)
    {
        // The course is the direction towards the following point, not a recorded value.
        bearing = kivGeoBearing(info.longitude, info.latitude, next.longitude, next.latitude);
        course = CompassText(bearing);
    }
    CString number;
    number.Format(L"%d", index + 1);
    // The order must match kColumns, and the 6 in the loop below is the length of both.
    const CString texts[] = {number,
                             FormatDisplayTime(info.time, m_nBias, true),
                             CoordinateText(info.latitude, CCoordinate::AxisLatitude, m_nLatLongUnit),
                             CoordinateText(info.longitude, CCoordinate::AxisLongitude, m_nLatLongUnit),
                             SpeedText(info.speed),
                             course};
    int i = 0;
    for (POSITION pos = m_columns.GetHeadPosition(); pos != NULL && i < 6; ++i)
    {
        CExtGridCell* cell = GetItemCell(m_columns.GetNext(pos), item, RUNTIME_CLASS(CExtGridCellString));
        if (cell == nullptr)
            continue;
        cell->SetText(texts[i]);
        // The colour is set cell by cell, so the whole row is marked.
        if (speeding)
            cell->SetStateBkColor(1, kSpeedingColor);
    }
}

// Rebuilds the whole grid: old rows and columns go, columns are registered, one item per point is
// created, and the rows are filled. A null trip leaves the columns with no rows.
void CWaypointListGridWnd::FillWaypoints(CSportTrack* trip, bool force)
{
    CTripWaitCursor wait;
    // Stored before the early return, because the deferred fill at the next paint takes the trip
    // from here.
    m_pTrack = trip;
    if (!force && (GetSafeHwnd() == NULL || !IsWindowVisible()))
    {
        m_bFillPending = true;
        return;
    }
    // Cleared before the work starts, so a paint handled during the fill does not begin another
    // one.
    m_bFillPending = false;
    if (GetSafeHwnd() == NULL)
        return;
    if (GetColumnCount(true, true) > 0 || CExtGridWnd::GetRowCount() > 0)
        Clear();
    ModifyScrollItemStyle(0x0C000009, 0, false);
    ModifyGridStyle(0x1000, 0, false);
    RegisterListColumns();
    int n = trip != nullptr ? trip->GetPointCount() : 0;
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    items.SetSize(n);
    // Creates the items for the whole array in one call; FillRow then only has to write to them.
    RegisterItems(items, false, false);
    double limit = GetSpeedLimitSetting();
    // Read once per fill: the bias scans the system's zone list.
    m_nBias = GetDisplayTimeZoneBias();
    m_nLatLongUnit = GetLatLongUnitSetting();
    double bearing = 0.0;
    for (int i = 0; i < n; ++i)
        if (items[i] != nullptr)
            FillRow(items[i], i, limit, bearing);
    // Done once after all rows have their texts, rather than per row.
    RegroupItems(true);
}

// The point serves only as a map key and is not dereferenced, so an unknown or null point simply
// changes nothing.
void CWaypointListGridWnd::SelectPointRow(void* point)
{
    void* item = nullptr;
    if (m_pTrack == nullptr || !m_mapPointToItem.Lookup(point, item))
        return;
    SetFocusedItem((CExtTreeGridCellNode*)item, true);
}

// The base class handles the click first, and the focused row is read afterwards. Two messages
// then go out: the point's record and its position.
bool CWaypointListGridWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    bool result = CExtPPVW<CExtReportGridWnd>::OnCellMouseClick(button, event, keyFlags, x, y);
    // Release (0) and double-click (2) announce; a press (1, and 3 while the
    // selection moves) does not.
    if (m_pTrack == nullptr || (event != 0 && event != 2))
        return result;
    CExtReportGridItem* focused = GetFocusedItem();
    // With no focused row the first point is used.
    int index = focused != nullptr ? (int)focused->GetLParam() : 0;
    TrackPointInfo info = {};
    m_pTrack->GetPointInfo(info, index);
    // A trip without points has no point to announce.
    if (info.waypoint == nullptr)
        return result;
    // Receivers get the address of a pointer to the record, the form OnAppNotify unpacks. The
    // record is a local variable, so it must not be kept after the call.
    TrackPointInfo* record = &info;
    CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_WAYPOINT_SELECTED, &record);
    NotifyLatLon_S where = {info.latitude, info.longitude};
    CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_LOCATION_PICKED, &where);
    return result;
}

// The pending fill runs before the base class paints, so this same paint already shows the new
// rows.
LRESULT CWaypointListGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && m_bFillPending)
        FillWaypoints(m_pTrack, true);
    return CExtPPVW<CExtReportGridWnd>::WindowProc(message, wParam, lParam);
}

void CWaypointListGridWnd::OnAppNotify(int sender, int code, void* data, void* user)
{
    CWaypointListGridWnd* self = (CWaypointListGridWnd*)user;
    // Skipping its own messages keeps a click from coming back as a request to focus the row. The
    // null test protects both branches, which read through data.
    if (sender == self->m_nNotifyId || data == nullptr)
        return;
    if (code == NC_TRACK_SELECTED)
        self->FillWaypoints(SelectedTrackOf(data), false);
    else if (code == NC_WAYPOINT_SELECTED)
    {
        TrackPointInfo* record = *(TrackPointInfo**)data;
        if (record != nullptr)
            self->SelectPointRow(record->waypoint);
    }
}
