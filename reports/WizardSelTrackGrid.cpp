/*
 * Lists trips with their local start and mirrors the check boxes into the caller's vector. The
 * trip vector is read only during FillGrid, but the pointer to the check vector is kept for later
 * clicks, so that vector must outlive them.
 */
#include "WizardSelTrackGrid.h"

#include "ReportsRes.h"
#include "SportDate.h"
#include "SportTrack.h"

void FormatTrackStart(CSportTrack* track, CString& date, CString& time)
{
    FILETIME start = {}, end = {};
    track->GetTimeSpan(start, end, true);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    FileTimeToLocalParts(start, year, month, day, hour, minute, second, 0, false);
    // Dates are not zero-padded but times are: 2024/5/1 and 08:05.
    date.Format(L"%d/%d/%d", year, month, day);
    time.Format(L"%.2d:%.2d", hour, minute);
}

void CWizardSelTrackGridListWnd::FillGrid(const std::vector<CSportTrack*>* tracks, std::vector<bool>* checked)
{
    BeginFill();
    m_pChecked = checked;
    AddCheckColumn(false);
    AddTextColumn(IDS_RPT_TRIP_NAME, 150);
    AddTextColumn(IDS_RPT_DATE, 140);
    AddTextColumn(IDS_RPT_START_TIME, 140);
    AddTextColumn(IDS_RPT_TOTAL_DISTANCE, 100);
    int count = tracks ? (int)tracks->size() : 0;
    AddRows(count);
    for (int i = 0; i < count; ++i)
    {
        CSportTrack* track = (*tracks)[i];
        CString date, time;
        FormatTrackStart(track, date, time);
        SetRowCheck(i, false);
        SetRowText(i, 1, track->GetName());
        SetRowText(i, 2, date);
        SetRowText(i, 3, time);
        SetRowText(i, 4, FormatSelDistance(track->GetTotalDistance()));
    }
    EndFill();
    // Gives the caller's vector one false entry per row before the first click.
    StoreRows();
}

void CWizardSelTrackGridListWnd::StoreRows()
{
    if (!m_pChecked)
        return;
    // Sizes the vector first, since writing through [] does not grow it.
    m_pChecked->assign(GetListRowCount(), false);
    for (int i = 0; i < GetListRowCount(); ++i)
        (*m_pChecked)[i] = IsRowChecked(i);
}
