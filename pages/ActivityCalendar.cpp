/*
 * Keeps a set of day keys for the active user's trips and paints those days with a coloured
 * background. Notifications drive it: a change of users or trips refills the set, and a selected
 * trip moves the calendar to its start day. A trip of another user first switches the active user
 * in the shared data manager, then refills the set. Painting only looks keys up, so a cell is as
 * fresh as the last refill.
 */
#include "ActivityCalendar.h"

#include <vector>

#include "NotifyCenter.h"
#include "SportDataMgr.h"
#include "SportDate.h"
#include "SportTrack.h"
#include "SportUser.h"

// Storing and looking up a day both use this format, so 5 March 2024 is "2024/3/5" on both sides;
// a padded "2024/03/05" would not be found.
CString MakeDayKey(int year, int month, int day)
{
    CString key;
    key.Format(L"%d/%d/%d", year, month, day);
    return key;
}

// Only the start of the span is used, so a trip that runs past midnight belongs to the day it
// began.
void GetTrackLocalDate(CSportTrack* track, int& year, int& month, int& day)
{
    FILETIME start, end;
    track->GetTimeSpan(start, end, true);
    int hour, minute, second;
    FileTimeToLocalParts(start, year, month, day, hour, minute, second, 0, false);
}

namespace
{
bool SameSpan(const CSportDateSpan& a, const CSportDateSpan& b)
{
    return a.m_nStartYear == b.m_nStartYear && a.m_nStartMonth == b.m_nStartMonth && a.m_nStartDay == b.m_nStartDay &&
           a.m_nEndYear == b.m_nEndYear && a.m_nEndMonth == b.m_nEndMonth && a.m_nEndDay == b.m_nEndDay;
}
} // namespace

CActivityCalendar::CActivityCalendar()
    : m_marked(10), m_nListener(CNotifyCenter::GetInstance()->Register(&CActivityCalendar::OnAppNotify, this))
{
}

CActivityCalendar::~CActivityCalendar()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
    m_marked.RemoveAll();
}

void CActivityCalendar::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityCalendar* self = static_cast<CActivityCalendar*>(user);
    if (sender == self->m_nListener)
        return;
    switch (code)
    {
    case NC_USERS_CHANGED:
    case NC_TRACKS_IMPORTED:
    case NC_TRACKS_CHANGED:
        self->RebuildMarkedDays();
        break;
    case NC_TRACK_SELECTED:
        self->ShowTrackDate(SelectedTrackOf(data));
        break;
    default:
        break;
    }
}

// Works in two passes: the first reduces all trip dates to weeks, the second queries each week and
// stores a key for each day returned. Without an active user the set stays empty.
void CActivityCalendar::RebuildMarkedDays()
{
    m_marked.RemoveAll();
    CSportUser* user = CSportDataMgr::GetInstance()->m_pActiveUser;
    if (user == nullptr)
        return;
    std::vector<CSportDate> dates;
    user->CollectTrackDates(dates, 8, true, 0, 1, 1, 3000, 1, 1);
    std::vector<CSportDateSpan> weeks;
    for (const CSportDate& d : dates)
    {
        CSportDateSpan week;
        week.SetWeek(d.nYear, d.nMonth, d.nDay);
        // Compares with the last week only, so 5 and 6 March 2024 give one span. A week that came
        // up again later would be queried twice, but equal keys overwrite each other in the map.
        if (weeks.empty() || !SameSpan(weeks.back(), week))
            weeks.push_back(week);
    }
    for (const CSportDateSpan& w : weeks)
    {
        std::vector<CSportDate> days;
        user->CollectTrackDates(days, 8, true, w.m_nStartYear, w.m_nStartMonth, w.m_nStartDay, w.m_nEndYear,
                                w.m_nEndMonth, w.m_nEndDay);
        for (const CSportDate& d : days)
        {
            CString key = MakeDayKey(d.nYear, d.nMonth, d.nDay);
            m_marked.SetAt(key, key);
        }
    }
}

bool CActivityCalendar::IsMarked(int year, int month, int day) const
{
    CString value;
    return m_marked.Lookup(MakeDayKey(year, month, day), value) != FALSE;
}

void CActivityCalendar::ShowTrackDate(CSportTrack* track)
{
    if (track == nullptr)
    {
        SetCurrentDate(COleDateTime::GetCurrentTime(), false);
    }
    else
    {
        CSportDataMgr* dm = CSportDataMgr::GetInstance();
        CSportUser* owner = track->GetUser();
        if (owner != nullptr && owner != dm->m_pActiveUser)
        {
            // No 1000 for this switch: the tree already lists every user.
            dm->m_pActiveUser = owner;
            utListNode_S* pos = dm->m_Users.GetHeadPosition();
            while (CSportUser* u = utList_C<CSportUser>::GetNext(pos))
                u->SetActive(u == owner);
            // Reads m_pActiveUser, so it must follow the switch above.
            RebuildMarkedDays();
        }
        int year, month, day;
        GetTrackLocalDate(track, year, month, day);
        SetCurrentDate(year, month, day, false);
    }
    COleDateTime current = GetCurrentDate();
    SetSelection(current, current, false, true);
    // The listener is registered in the constructor, so a selection can arrive before the window
    // exists.
    if (GetSafeHwnd() != NULL)
        EnsureVisible(current, true);
}

void CActivityCalendar::PaintDayCell(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today,
                                     const CRect& rect, const COleDateTime& date, bool selected)
{
    // The fill comes first, or it would cover what the base class draws.
    if (IsMarked(date.GetYear(), date.GetMonth(), date.GetDay()))
        dc.FillSolidRect(&rect, kMarkColor);
    CExtDatePickerWnd::PaintDayCell(dc, showOtherMonths, todayFrame, otherMonth, today, rect, date, selected);
}

void CActivityCalendar::PaintClientArea(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, RGB(255, 255, 255));
}

void CActivityCalendar::PaintHeaderBackground(int, int, CDC&, int, int, const CRect&, const CRect&, const CRect&,
                                              const CRect&, const CRect&)
{
}
