// CActivityCalendar: the month calendar at the top of the Trip Details
// navigation pane. Days with a trip of the active user are painted light
// green, and the calendar follows the trip selected anywhere in the program.
// The user's own clicks go to the page (its notification receiver).
#pragma once

#include <afxcoll.h>

#include "controls/ExtDatePickerWnd.h"

class CSportTrack;

class CActivityCalendar : public CExtDatePickerWnd
{
public:
    // Marked-day fill (red 180, green 255, blue 180).
    static const COLORREF kMarkColor = 0xB4FFB4;

    CActivityCalendar();
    ~CActivityCalendar() override;

    // Refills the marked days from the active user's trips; no repaint.
    void RebuildMarkedDays();
    // Makes the trip's user active (silently) and selects the trip's local
    // start date; null selects today.
    void ShowTrackDate(CSportTrack* track);
    bool IsMarked(int year, int month, int day) const;
    int GetMarkedCount() const { return (int)m_marked.GetCount(); }

    void PaintDayCell(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today, const CRect& rect,
                      const COleDateTime& date, bool selected) override;
    void PaintClientArea(CDC& dc, const CRect& client) override;
    void PaintHeaderBackground(int column, int row, CDC& dc, int year, int month, const CRect& header,
                               const CRect& innerHeader, const CRect& caption, const CRect& prevArrow,
                               const CRect& nextArrow) override;

private:
    static void OnAppNotify(int sender, int code, void* data, void* user);

    CMapStringToString m_marked;
    int m_nListener;
};

// The "%d/%d/%d" key of a day (no leading zeros), shared by the tree.
CString MakeDayKey(int year, int month, int day);
// The trip's start date in its own local time.
void GetTrackLocalDate(CSportTrack* track, int& year, int& month, int& day);
