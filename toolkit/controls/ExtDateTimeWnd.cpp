/*
 * Turns typing, stepping, pasting and calendar picks into one COleDateTime, shown as fields in
 * locale order. An edit typically splits m_dtValue into Parts, changes one, cuts the day to the
 * month's length and goes through SetDateTimeParts and SetDateTime to StoreValue, which asks the
 * notification window, stores and refreshes the fields. m_dtValue is the real value; the numbers
 * in the items are a display copy that SyncItemsFromValue rewrites, except while digits are being
 * typed. Blank flags hide a part's text without changing the value. Editing a part needs a valid
 * status, which a null editor first gets from Enter, the calendar or a setter.
 */
#include "ExtDateTimeWnd.h"

#include "PopupControlMenuWnd.h"
#include "ExtDatePickerWnd.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two values closer than this are the same moment.
const double kHalfSecond = 5.787037037037037e-6;

// A value taken apart so that one part can change alone. h is the 24-hour hour; the twelve-hour
// number exists only in the hour item.
struct Parts
{
    int y, mo, d, h, mi, s;
};

Parts PartsOf(const COleDateTime& v)
{
    return {v.GetYear(), v.GetMonth(), v.GetDay(), v.GetHour(), v.GetMinute(), v.GetSecond()};
}

// Month lengths follow the value class's calendar: a calendar shifted by 28
// years would give February 100 a 29th day that can never be stored, and a
// step or End onto it would then change nothing.
int ClampDay(const Parts& p)
{
    // Day 31 moved into April becomes 30, while a day that fits comes back unchanged. The month
    // must already be 1 to 12 here.
    return std::min(p.d, COleDateTime::DaysInMonth(p.y, p.mo));
}

// The kinds YEAR to DESIGNATOR run from 1 to 7, so MONTH gives 1 << 1 = 0x02, which is
// BLANK_MONTH. Other kinds give 0, which neither matches nor clears a flag; 0x80 is left to
// BLANK_AUTO_ADVANCE.
BYTE BlankBit(int kind)
{
    return kind >= CExtDurationWnd::YEAR && kind <= CExtDurationWnd::DESIGNATOR ? (BYTE)(1 << (kind - 1)) : 0;
}
} // namespace

// A separate message from the base class's one of the same name, because the structure behind
// WPARAM differs: it carries COleDateTime here and COleDateTimeSpan there.
UINT CExtDateTimeWnd::g_nMsgChangingNotification =
    ::RegisterWindowMessage(L"CExtDateTimeWnd::g_nMsgChangingNotification");
// Windows derives the number from this text, so a sender must register exactly the same string for
// WindowProc to recognise its message.
UINT CExtDateTimeWnd::g_nMsgPopupDatePickerInitContent =
    ::RegisterWindowMessage(L"CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent");

IMPLEMENT_DYNCREATE(CExtDateTimeWnd, CExtDurationWnd)

CExtDateTimeWnd::CExtDateTimeWnd()
    : m_nDisplayMode(MODE_DATE_TIME), m_nTimeFormatMode(FORMAT_LOCALE), m_nBlankFlags(0),
      m_dwDropDownPickerStyle(0x1E1F), m_nTypedDigits(0)
{
    // The clock time is loaded but marked null, so the step, digit and paste handlers, which test
    // the status first, leave it alone.
    m_dtValue = COleDateTime::GetCurrentTime();
    m_dtValue.SetStatus(COleDateTime::null);
    m_dtMin.SetStatus(COleDateTime::null);
    m_dtMax.SetStatus(COleDateTime::null);
    m_nStatus = STATUS_NULL;
}

// ---------------------------------------------------------------------------
// Items and text

CExtDurationWnd::ITEM_INFO* CExtDateTimeWnd::AddYearItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(YEAR, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDateTimeWnd::AddMonthItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(MONTH, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDateTimeWnd::AddDesignatorItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(DESIGNATOR, prefix, suffix);
}

// LOCALE_IDATE gives "1" for day-month-year and "2" for year-month-day; the rest is treated as
// month-day-year. Separators are added as prefixes, so UpdateLabelVisibility can drop the one
// before whichever field turns out to be the first visible.
void CExtDateTimeWnd::CreateItems()
{
    const CString order = ReadLocale(LOCALE_IDATE), date = GetDateSeparator(), time = GetTimeSeparator();
    if (order == L"1")
    {
        AddDayItem();
        AddMonthItem(date);
        AddYearItem(date);
    }
    else if (order == L"2")
    {
        AddYearItem();
        AddMonthItem(date);
        AddDayItem(date);
    }
    else
    {
        AddMonthItem();
        AddDayItem(date);
        AddYearItem(date);
    }
    // LOCALE_ITIMEMARKPOSN is "1" where AM/PM is written before the time.
    const bool markFirst = GetDesignatorPosition() == L"1";
    if (markFirst)
        AddDesignatorItem(L" ");
    AddHourItem(L" ");
    AddMinuteItem(time);
    AddSecondItem(time);
    if (!markFirst)
        AddDesignatorItem(L" ");
}

CString CExtDateTimeWnd::GetItemText(const ITEM_INFO* item) const
{
    if (item->IsLabel())
        return item->m_strText;
    CString text;
    const int v = item->m_nValue;
    switch (item->m_nKind)
    {
    case YEAR:
        // A two-digit century format shows 2024 as 24. Only the text is shortened; the item keeps
        // the full year.
        if (GetCenturyFormat() == L"0")
            text.Format(L"%02d", v % 100);
        else
            text.Format(L"%04d", v);
        break;
    case MONTH:
        text.Format(GetMonthLeadingZero() == L"1" ? L"%02d" : L"%d", v);
        break;
    case DAY:
        text.Format(GetDayLeadingZero() == L"1" ? L"%02d" : L"%d", v);
        break;
    case HOUR:
        text.Format(GetTimeLeadingZero() == L"1" ? L"%02d" : L"%d", v);
        break;
    case MINUTE:
    case SECOND:
        text.Format(L"%02d", v);
        break;
    case DESIGNATOR:
        // The designator item holds the 24-hour hour, so 11 shows AM and 12 shows PM. With a
        // 24-hour clock the text stays empty.
        if (!Is24HourFormat())
            text = v > 11 ? GetPmDesignator() : GetAmDesignator();
        break;
    default:
        break;
    }
    // A blank part keeps as many characters as its text had, so the field still has a width and
    // can be drawn as selected.
    if ((m_nBlankFlags & BlankBit(item->m_nKind)) != 0)
        text = CString(L' ', text.GetLength());
    return text;
}

bool CExtDateTimeWnd::Is24HourFormat() const
{
    // LOCALE_ITIME is "0" for a twelve-hour clock.
    if (m_nTimeFormatMode == FORMAT_LOCALE)
        return ReadLocale(LOCALE_ITIME) != L"0";
    return m_nTimeFormatMode == FORMAT_24_HOUR;
}

// UpdateLayout calls this before each layout. The base version would refill the items from
// m_spanValue, which this class does not use, and would overwrite a number still being typed.
void CExtDateTimeWnd::PrepareItems()
{
    // The fields take the value in SyncItemsFromValue; here only the designator.
    if (ITEM_INFO* mark = FindItem(DESIGNATOR))
        mark->SetVisible(!Is24HourFormat() && m_nDisplayMode != MODE_DATE);
}

// Copies m_dtValue into the items and lays them out again. With a null or invalid value the items
// keep their old numbers, and the status alone stops them from being shown.
void CExtDateTimeWnd::SyncItemsFromValue(bool redraw)
{
    if (m_dtValue.GetStatus() == COleDateTime::valid)
    {
        const Parts p = PartsOf(m_dtValue);
        int hour = p.h;
        // On a twelve-hour clock 0 becomes 12, 12 stays 12 and 15 becomes 3.
        if (!Is24HourFormat())
            hour = hour > 12 ? hour - 12 : hour == 0 ? 12 : hour;
        // Indexed by item kind, so the order must follow the kind constants. The last slot, for
        // the designator, is the unconverted hour that GetItemText compares with 11.
        const int values[8] = {0, p.y, p.mo, p.d, hour, p.mi, p.s, p.h};
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
            if (!m_arrItems[i]->IsLabel())
                m_arrItems[i]->m_nValue = values[m_arrItems[i]->m_nKind];
    }
    // RecalcLayout reads m_nStatus, not m_dtValue, so the two must be brought into line before the
    // layout below.
    m_nStatus = (int)m_dtValue.GetStatus();
    UpdateLayout(true, redraw);
}

bool CExtDateTimeWnd::InitEditor()
{
    if (!CExtDurationWnd::InitEditor())
        return false;
    const BYTE flags = m_nFlags;
    m_nFlags |= 0x02; // lets the first layout run before Create marks the editor initialised
    SyncItemsFromValue(false);
    // Puts the whole flag byte back, so the initialised bit is again left for Create or
    // PreSubclassWindow to set.
    m_nFlags = flags;
    return true;
}

// A newly selected field starts a new digit count, and the refresh drops a number that was typed
// but never stored, such as month 0.
void CExtDateTimeWnd::OnItemSelected()
{
    m_nTypedDigits = 0;
    SyncItemsFromValue(true);
}

// Only the fields are switched here. Their labels follow in RecalcLayout, and PrepareItems decides
// again about the designator, which also depends on the clock format.
void CExtDateTimeWnd::SetDisplayMode(int mode)
{
    m_nDisplayMode = mode;
    const bool date = mode == MODE_DATE_TIME || mode == MODE_DATE, time = mode == MODE_DATE_TIME || mode == MODE_TIME;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        ITEM_INFO* item = m_arrItems[i];
        if (item->m_nKind >= YEAR && item->m_nKind <= DAY)
            item->SetVisible(date);
        else if (item->m_nKind >= HOUR)
            item->SetVisible(time);
    }
    UpdateLayout(true, true);
}

void CExtDateTimeWnd::SetTimeFormatMode(int mode)
{
    m_nTimeFormatMode = mode;
    // A plain layout would not do: the hour item itself must change, for example from 15 to 3.
    SyncItemsFromValue(true);
}

DWORD CExtDateTimeWnd::ModifyDropDownPickerStyle(DWORD remove, DWORD add)
{
    const DWORD old = m_dwDropDownPickerStyle;
    // Removal comes first, so a bit given in both arguments ends up set. The new styles reach the
    // next popup that DropDown creates.
    m_dwDropDownPickerStyle = (old & ~remove) | add;
    return old;
}

// ---------------------------------------------------------------------------
// Value, range, notifications

void CExtDateTimeWnd::GetRange(COleDateTime* minimum, COleDateTime* maximum) const
{
    // A null bound means the default limit. A bound with invalid status is passed on as it is, and
    // SetDateTime then does not limit that side.
    if (minimum != NULL)
        *minimum = m_dtMin.GetStatus() == COleDateTime::null ? COleDateTime(100, 1, 1, 0, 0, 0) : m_dtMin;
    if (maximum != NULL)
        *maximum = m_dtMax.GetStatus() == COleDateTime::null ? COleDateTime(9999, 12, 31, 0, 0, 0) : m_dtMax;
}

// Stores the bounds only; the current value is not compared with them until the next SetDateTime.
void CExtDateTimeWnd::SetRange(const COleDateTime& minimum, const COleDateTime& maximum)
{
    m_dtMin = minimum;
    m_dtMax = maximum;
}

// Gives typing and stepping a usable pair of years even when a bound is invalid. Only years are
// compared there; the exact moment is limited later in SetDateTime.
void CExtDateTimeWnd::RangeYears(int& minYear, int& maxYear) const
{
    COleDateTime lo, hi;
    GetRange(&lo, &hi);
    minYear = lo.GetStatus() == COleDateTime::valid ? lo.GetYear() : 100;
    maxYear = hi.GetStatus() == COleDateTime::valid ? hi.GetYear() : 9999;
}

bool CExtDateTimeWnd::OnValueChanging(const COleDateTime& oldValue, const COleDateTime& newValue)
{
    const HWND target = GetNotifyWindow();
    if (target == NULL)
        return true;
    // The structure lives on this stack frame. SendMessage returns only after the receiver is
    // done, so the receiver must copy what it wants to keep.
    CHANGING_NOTIFICATION data = {0, m_lParamCookie, oldValue, newValue};
    return (LONG_PTR)::SendMessage(target, g_nMsgChangingNotification, (WPARAM)&data, m_lParamCookie) >= 0;
}

void CExtDateTimeWnd::OnValueChanged(const COleDateTime& oldValue, const COleDateTime& newValue)
{
    const HWND target = GetNotifyWindow();
    if (target == NULL)
        return;
    CHANGING_NOTIFICATION data = {1, m_lParamCookie, oldValue, newValue};
    ::SendMessage(target, g_nMsgChangingNotification, (WPARAM)&data, m_lParamCookie);
}

// Works on a copy, so the status of the stored value stays valid while date parts are blank. Blank
// time parts do not make the result invalid.
COleDateTime CExtDateTimeWnd::GetDateTime() const
{
    COleDateTime value = m_dtValue;
    if ((m_nBlankFlags & (BLANK_YEAR | BLANK_MONTH | BLANK_DAY)) != 0)
        value.SetStatus(COleDateTime::invalid);
    return value;
}

int CExtDateTimeWnd::GetYear() const
{
    // -1 tells the caller that the part is blank, although m_dtValue still holds a year.
    return (m_nBlankFlags & BLANK_YEAR) != 0 ? -1 : m_dtValue.GetYear();
}

int CExtDateTimeWnd::GetMonth() const
{
    return (m_nBlankFlags & BLANK_MONTH) != 0 ? -1 : m_dtValue.GetMonth();
}

int CExtDateTimeWnd::GetDay() const
{
    return (m_nBlankFlags & BLANK_DAY) != 0 ? -1 : m_dtValue.GetDay();
}

int CExtDateTimeWnd::GetHour() const
{
    return m_dtValue.GetHour();
}

int CExtDateTimeWnd::GetMinute() const
{
    return m_dtValue.GetMinute();
}

int CExtDateTimeWnd::GetSecond() const
{
    return m_dtValue.GetSecond();
}

void CExtDateTimeWnd::SetStatus(int status)
{
    // GetStatus reads m_dtValue and the layout reads m_nStatus, so both copies are set.
    m_dtValue.SetStatus((COleDateTime::DateTimeStatus)status);
    CExtDurationWnd::SetStatus(status);
}

// Limits a valid value to the range and passes both the wish and the result to StoreValue. A null
// or invalid value skips the limits and is stored with its status.
bool CExtDateTimeWnd::SetDateTime(const COleDateTime& value, bool clearBlanks, bool redraw)
{
    COleDateTime stored = value;
    if (value.GetStatus() == COleDateTime::valid)
    {
        COleDateTime lo, hi;
        GetRange(&lo, &hi);
        if (lo.GetStatus() == COleDateTime::valid && stored < lo)
            stored = lo;
        if (hi.GetStatus() == COleDateTime::valid && stored > hi)
            stored = hi;
        // When the limit pulls the value back to where the editor already stands, nothing is sent
        // or stored. With a maximum of 31 December 2020 already shown, stepping to 1 January 2021
        // ends here. The tolerance is half a second in days, 0.5 / 86400. A value that needed no
        // limiting goes on even if it equals the old one.
        if (stored != value && m_dtValue.GetStatus() == COleDateTime::valid &&
            std::fabs((stored - m_dtValue).GetTotalDays()) < kHalfSecond)
            return false;
    }
    return StoreValue(value, stored, clearBlanks, redraw);
}

bool CExtDateTimeWnd::StoreValue(const COleDateTime& requested, const COleDateTime& stored, bool clearBlanks,
                                 bool redraw)
{
    const COleDateTime old = m_dtValue;
    // The receiver judges the value as requested, before limiting, and a veto leaves value, flags
    // and fields untouched.
    if (!OnValueChanging(old, requested))
        return false;
    m_dtValue = stored;
    // Drops the seven part flags but keeps auto-advance, which is a setting and not a blank part.
    if (clearBlanks)
        m_nBlankFlags &= BLANK_AUTO_ADVANCE;
    // The fields are refreshed before the second notification, so a handler that looks at the
    // editor finds the new value.
    SyncItemsFromValue(redraw);
    OnValueChanged(old, stored);
    return true;
}

bool CExtDateTimeWnd::SetDateTimeParts(int year, int month, int day, int hour, int minute, int second, bool clearBlanks,
                                       bool redraw)
{
    const COleDateTime value(year, month, day, hour, minute, second);
    // The constructor marks a date such as 31 April invalid, so it is refused before anyone is
    // notified.
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    return SetDateTime(value, clearBlanks, redraw);
}

bool CExtDateTimeWnd::SetDate(int year, int month, int day, bool clearBlanks, bool redraw)
{
    // The time of day becomes midnight; SetDateTimeParts is the call that takes a time as well.
    const COleDateTime value(year, month, day, 0, 0, 0);
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    return StoreValue(value, value, clearBlanks, redraw);
}

// Common end of stepping, Home/End, pasting and the AM/PM keys. It unblanks the part that was
// worked on, even if its number stays the same, and each part that changed with it: a step from
// December to January with carry clears both the month and the year flag.
bool CExtDateTimeWnd::ApplyParts(int year, int month, int day, int hour, int minute, int second, int steppedKind,
                                 bool redraw)
{
    const Parts was = PartsOf(m_dtValue);
    const int now[6] = {year, month, day, hour, minute, second},
              before[6] = {was.y, was.mo, was.d, was.h, was.mi, was.s};
    BYTE cleared = BlankBit(steppedKind);
    for (int k = 0; k < 6; ++k)
        if (now[k] != before[k])
            cleared |= BlankBit(YEAR + k);
    m_nBlankFlags &= ~cleared;
    if (!SetDateTimeParts(year, month, day, hour, minute, second, false, redraw))
    {
        // The flags were cleared before the value was refused, so the field must be redrawn to
        // show its text again.
        Invalidate();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stepping, typing, keys

void CExtDateTimeWnd::StepFocusedItem(int delta)
{
    ITEM_INFO* item = m_pFocusedItem;
    if (item == NULL || item->IsLabel() || m_dtValue.GetStatus() != COleDateTime::valid)
        return;
    Parts p = PartsOf(m_dtValue);
    const bool carry = GetStepCarry();
    int minYear, maxYear;
    RangeYears(minYear, maxYear);
    switch (item->m_nKind)
    {
    case YEAR:
        p.y = std::min(std::max(p.y + delta, minYear), maxYear);
        break;
    case MONTH:
        p.mo += delta;
        if (p.mo > 12 || p.mo < 1)
        {
            // With carry, December plus one becomes January of the next year; without it the year
            // stays. Leaving the range lands on 1 or 12 whatever the size of delta.
            if (carry)
                p.y += p.mo > 12 ? 1 : -1;
            p.mo = p.mo > 12 ? 1 : 12;
        }
        break;
    case DAY:
    case HOUR:
    case MINUTE:
    case SECOND:
        if (carry)
        {
            // Moving the whole value carries into every larger part.
            p = PartsOf(m_dtValue + COleDateTimeSpan(delta * UnitSeconds(item->m_nKind) / 86400.0));
            break;
        }
        // Without carry a part wraps inside its own limits: in a 30-day month 30 plus one gives 1,
        // and 1 minus one gives 30.
        if (item->m_nKind == DAY)
        {
            const int last = COleDateTime::DaysInMonth(p.y, p.mo);
            p.d = p.d + delta > last ? 1 : p.d + delta < 1 ? last : p.d + delta;
        }
        else
        {
            int& v = item->m_nKind == HOUR ? p.h : item->m_nKind == MINUTE ? p.mi : p.s;
            const int top = item->m_nKind == HOUR ? 23 : 59;
            v = v + delta > top ? 0 : v + delta < 0 ? top : v + delta;
        }
        break;
    case DESIGNATOR:
        // Either direction swaps the halves of the day: 9 becomes 21 and 21 becomes 9.
        if (!Is24HourFormat())
            p.h = p.h < 12 ? p.h + 12 : p.h - 12;
        break;
    default:
        return;
    }
    // A carry can leave the supported years. The step then ends before the value or a flag
    // changes.
    if (p.y < 100 || p.y > 9999)
        return;
    // Needed after a month or year step: 31 January plus one month must become the last day of
    // February.
    p.d = ClampDay(p);
    ApplyParts(p.y, p.mo, p.d, p.h, p.mi, p.s, item->m_nKind, true);
}

// Builds a number digit by digit in the focused item and stores the value whenever the number is
// possible. A number that grows too large starts again with the last digit: 1 then 3 in the month
// gives 3, not 13.
void CExtDateTimeWnd::OnDigit(int digit)
{
    ITEM_INFO* item = m_pFocusedItem;
    if (IsReadOnly() || item == NULL || item->IsLabel() || m_dtValue.GetStatus() != COleDateTime::valid)
        return;
    // m_pTypingItem marks the field that already received a digit; in another field the digit
    // starts a new number.
    const bool more = item == m_pTypingItem;
    int number = more ? item->m_nValue * 10 + digit : digit;
    m_nTypedDigits = more ? m_nTypedDigits + 1 : 1;
    Parts p = PartsOf(m_dtValue);
    int minYear, maxYear;
    RangeYears(minYear, maxYear);
    switch (item->m_nKind)
    {
    case YEAR:
        if (number > maxYear)
            number = digit;
        // Typing 2024 passes through 2, 20 and 202. With the default range the first two are only
        // displayed, because years start at 100.
        if (number >= minYear && number <= maxYear)
            p.y = number;
        break;
    case MONTH:
        if (number > 12)
            number = digit;
        if (number >= 1)
            p.mo = number;
        break;
    case DAY:
    {
        const int last = COleDateTime::DaysInMonth(p.y, p.mo);
        if (number > last)
            number = std::min(digit, last);
        if (number >= 1)
            p.d = number;
        break;
    }
    case HOUR:
        if (number > 23)
            number = digit;
        // A typed morning hour keeps the afternoon of a twelve-hour clock.
        p.h = !Is24HourFormat() && number < 12 && p.h >= 12 ? number + 12 : number;
        break;
    case MINUTE:
    case SECOND:
        if (number > 59)
            number = digit;
        (item->m_nKind == MINUTE ? p.mi : p.s) = number;
        break;
    default:
        return;
    }
    p.d = ClampDay(p);
    m_nBlankFlags &= ~BlankBit(item->m_nKind);
    m_pTypingItem = item;
    item->m_nValue = number;
    // Digits that leave the value as it is, such as a leading 0, cause no notification.
    const Parts was = PartsOf(m_dtValue);
    if (p.y != was.y || p.mo != was.mo || p.d != was.d || p.h != was.h || p.mi != was.mi || p.s != was.s)
        SetDateTimeParts(p.y, p.mo, p.d, p.h, p.mi, p.s, false, false);
    // The field shows what was typed (a year may not be in range yet), so the next digit appends to it.
    item->m_nValue = item->m_nKind == HOUR && !Is24HourFormat() && number > 12 ? number - 12 : number;
    UpdateLayout(true, true);
    if ((m_nBlankFlags & BLANK_AUTO_ADVANCE) != 0 && more)
    {
        // Keystrokes are counted, not the digits of the number, so 1 then 3 in the month also
        // counts as complete. The first digit in a field never advances.
        const int needed = item->m_nKind != YEAR ? 2 : GetCenturyFormat() == L"0" ? 2 : 4;
        if (m_nTypedDigits >= needed)
            SelectNextItem(true);
    }
}

// Completes a short year while the year is still the typing field: 29 becomes 2029, 30 becomes
// 1930. Years of three or four digits are left alone.
void CExtDateTimeWnd::CommitTypedYear()
{
    ITEM_INFO* item = m_pTypingItem;
    if (item == NULL || item->m_nKind != YEAR || m_dtValue.GetStatus() != COleDateTime::valid)
        return;
    const int typed = item->m_nValue;
    if (typed < 0 || typed > 99)
        return;
    Parts p = PartsOf(m_dtValue);
    p.y = typed < 30 ? 2000 + typed : 1900 + typed;
    // If the day does not exist in that year, as with 29 February 2023, the stored value stays.
    if (COleDateTime(p.y, p.mo, p.d, p.h, p.mi, p.s).GetStatus() == COleDateTime::valid)
        ApplyParts(p.y, p.mo, p.d, p.h, p.mi, p.s, YEAR, true);
}

// Carries out Home and End for the focused field. OnKey has already made sure that there is a
// focused field, not a label, and a valid value.
void CExtDateTimeWnd::SetToEnd(bool end)
{
    ITEM_INFO* item = m_pFocusedItem;
    Parts p = PartsOf(m_dtValue);
    int minYear, maxYear;
    RangeYears(minYear, maxYear);
    switch (item->m_nKind)
    {
    case YEAR:
        p.y = end ? maxYear : minYear;
        break;
    case MONTH:
        p.mo = end ? 12 : 1;
        break;
    case DAY:
        p.d = end ? COleDateTime::DaysInMonth(p.y, p.mo) : 1;
        break;
    case HOUR:
        p.h = end ? 23 : 0;
        break;
    case MINUTE:
        p.mi = end ? 59 : 0;
        break;
    case SECOND:
        p.s = end ? 59 : 0;
        break;
    case DESIGNATOR:
        if (Is24HourFormat())
            return;
        if (end && p.h < 12)
            p.h += 12;
        else if (!end && p.h >= 12)
            p.h -= 12;
        break;
    default:
        return;
    }
    p.d = ClampDay(p);
    ApplyParts(p.y, p.mo, p.d, p.h, p.mi, p.s, item->m_nKind, true);
}

bool CExtDateTimeWnd::OnKey(UINT key)
{
    const bool valid = m_dtValue.GetStatus() == COleDateTime::valid;
    if (key == VK_RETURN)
    {
        // Enter fills an empty editor with the current moment; on a valid value it is consumed
        // without effect.
        if (!IsReadOnly() && !valid)
            SetDateTime(COleDateTime::GetCurrentTime(), true, true);
        return true;
    }
    if ((key == VK_HOME || key == VK_END) && m_pFocusedItem != NULL && !m_pFocusedItem->IsLabel())
    {
        if (!IsReadOnly() && valid)
            SetToEnd(key == VK_END);
        return true;
    }
    const CString am = GetAmDesignator(), pm = GetPmDesignator();
    // Key codes of letters equal their upper-case characters, so only the first character of each
    // designator is compared.
    const bool amKey = !am.IsEmpty() && (UINT)towupper(am[0]) == key;
    const bool pmKey = !pm.IsEmpty() && (UINT)towupper(pm[0]) == key;
    // Combinations with Ctrl go on to the base class instead of being taken as a designator
    // letter.
    if ((amKey || pmKey) && !Is24HourFormat() && (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
    {
        if (IsReadOnly() || !valid)
            return true;
        Parts p = PartsOf(m_dtValue);
        // If both designators start with the same letter, this order makes the key switch: 15 goes
        // to 3, and the next press back to 15.
        if (amKey && p.h >= 12)
            p.h -= 12;
        else if (pmKey && p.h < 12)
            p.h += 12;
        else
            return true;
        ApplyParts(p.y, p.mo, p.d, p.h, p.mi, p.s, HOUR, true);
        return true;
    }
    return CExtDurationWnd::OnKey(key);
}

void CExtDateTimeWnd::PasteToFocusedItem()
{
    ITEM_INFO* item = m_pFocusedItem;
    if (item == NULL || item->IsLabel() || m_dtValue.GetStatus() != COleDateTime::valid)
        return;
    const CString text = ClipboardText();
    // Text that holds no number changes no part (it used to zero it).
    wchar_t* end = NULL;
    const int n = (int)wcstol(text, &end, 10);
    // wcstol leaves end at the start when it found no digits. The designator is exempt, since its
    // text is a word.
    if (item->m_nKind != DESIGNATOR && end == (LPCTSTR)text)
        return;
    Parts p = PartsOf(m_dtValue);
    int minYear, maxYear;
    RangeYears(minYear, maxYear);
    // Pasted numbers are limited, not refused: 75 in the minutes becomes 59.
    auto clamp = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
    switch (item->m_nKind)
    {
    case YEAR:
        p.y = clamp(n, minYear, maxYear);
        break;
    case MONTH:
        p.mo = clamp(n, 1, 12);
        break;
    case DAY:
        p.d = clamp(n, 1, COleDateTime::DaysInMonth(p.y, p.mo));
        break;
    case HOUR:
        p.h = clamp(n, 0, 23);
        break;
    case MINUTE:
        p.mi = clamp(n, 0, 59);
        break;
    case SECOND:
        p.s = clamp(n, 0, 59);
        break;
    case DESIGNATOR:
    {
        CString t = text;
        t.Trim();
        if (t.CompareNoCase(GetAmDesignator()) == 0 && p.h >= 12)
            p.h -= 12;
        else if (t.CompareNoCase(GetPmDesignator()) == 0 && p.h < 12)
            p.h += 12;
        break;
    }
    default:
        return;
    }
    p.d = ClampDay(p);
    const Parts was = PartsOf(m_dtValue);
    // Pasting what is already there sends no notification.
    if (p.y == was.y && p.mo == was.mo && p.d == was.d && p.h == was.h && p.mi == was.mi && p.s == was.s)
        return;
    ApplyParts(p.y, p.mo, p.d, p.h, p.mi, p.s, item->m_nKind, true);
}

// ---------------------------------------------------------------------------
// Drop-down

// A read-only editor still shows its calendar; only the choice is ignored
// (OnPickerSelection). The button and F4 of a read-only editor never get here.
void CExtDateTimeWnd::DropDown()
{
    if (GetSafeHwnd() == NULL)
        return;
    SyncItemsFromValue(true);
    CRect rc;
    GetWindowRect(&rc);
    // Deleted here only if it cannot be created or shown; after success this method no longer
    // touches it.
    CExtPopupDatePickerMenuWnd* popup = new CExtPopupDatePickerMenuWnd(
        0, CSize(1, 1), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CExtDatePickerWnd::DPS_DEFAULT);
    popup->m_dwDatePickerStyles = m_dwDropDownPickerStyle;
    // The picker reports to this window: the init message and its selections.
    if (!popup->CreatePopupMenu(m_hWnd) || !popup->TrackPopupMenu(3, rc.right, rc.bottom))
        delete popup;
}

void CExtDateTimeWnd::OnPickerInit(CExtDatePickerWnd* picker)
{
    // A null editor leaves the picker's own selection as it is.
    if (picker == NULL || m_dtValue.GetStatus() != COleDateTime::valid)
        return;
    picker->SetSelection(m_dtValue, m_dtValue, false, false);
    picker->EnsureVisible(m_dtValue, true);
}

void CExtDateTimeWnd::OnPickerSelection(const COleDateTime& begin)
{
    if (IsReadOnly())
        return;
    if (m_dtValue.GetStatus() == COleDateTime::valid && begin.GetStatus() == COleDateTime::valid)
    {
        const Parts p = PartsOf(m_dtValue);
        // The calendar supplies only the date; the time of day is carried over and blank parts are
        // shown again.
        SetDateTimeParts(begin.GetYear(), begin.GetMonth(), begin.GetDay(), p.h, p.mi, p.s, true, true);
        return;
    }
    // "None" gives a null selection: the editor becomes null.
    SetDateTime(begin, true, true);
    m_pFocusedItem = NULL;
    Invalidate();
}

LRESULT CExtDateTimeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_nMsgPopupDatePickerInitContent)
    {
        OnPickerInit(reinterpret_cast<CExtDatePickerWnd*>(wParam));
        return 0;
    }
    if (message == CExtDatePickerWnd::g_nMsgSelectionNotification)
    {
        const auto* data = reinterpret_cast<const CExtDatePickerWnd::SELECTION_NOTIFY_DATA*>(wParam);
        // Selections reported while the user is still choosing are ignored.
        if (data != NULL && data->IsFinal())
            OnPickerSelection(data->m_dtBegin);
        return 0;
    }
    if (message == WM_KILLFOCUS)
    {
        // The base class handles the message while m_pTypingItem is still set. Afterwards the
        // typing state ends and the fields show the stored value again.
        const LRESULT r = CExtDurationWnd::WindowProc(message, wParam, lParam);
        m_pTypingItem = NULL;
        SyncItemsFromValue(true);
        return r;
    }
    return CExtDurationWnd::WindowProc(message, wParam, lParam);
}
