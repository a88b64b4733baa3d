// The date-time and duration cells: values, comparison, stepping, stored
// forms, the field editors and the date-time cell's month-calendar popup.
// Their texts are in ExtGridCellDateTimeText.cpp.
#include "ExtGridCellDateTime.h"

#include <cmath>

#include "ExtGridCellPopup.h"
#include "ExtGridEditorButton.h"
#include "ExtGridInplaceControls.h"
#include "ExtGridValueEditor.h"
#include "ExtGridWnd.h"
#include "menus/PopupControlMenuWnd.h"

// Implements two grid cells, one holding a point in time and one a length of time, each as an OLE
// value whose status keeps valid, null and invalid apart. Setters, steps, editor commits and
// picked dates offer the new value to OnValueChanging, which may refuse it, before it is stored;
// OnValueChanged then clears the empty flag. Emptying, copying and loading write the value
// directly and call neither. An in-place editor starts from the stored value and returns a VARIANT
// to the commit method, which stores it and then tells the grid. The calendar popup reaches the
// date-time cell through two static callbacks that get the cell as their cookie.
IMPLEMENT_SERIAL(CExtGridCellDateTime, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellDuration, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellDateTime)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellDuration)

typedef CExtDatePickerWnd::SELECTION_NOTIFY_DATA SelectionData;

// Rounds to a millionth of a second first, then to a whole second, with halves going away from
// zero. A span of 1.5 seconds kept as a fraction of a day may come back as 1.4999999999; the first
// rounding restores 1.5 and the second gives 2, where a single rounding would give 1.
LONGLONG zvgrid::DurationSeconds(double days)
{
    const double seconds = std::round(days * 86400.0 * 1e6) / 1e6;
    return (LONGLONG)std::round(seconds);
}

namespace
{
// SetStatus changes only the status, so the current time stays underneath the null. Code reading
// m_dt has to test the status first.
COleDateTime NullNow()
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    now.SetStatus(COleDateTime::null);
    return now;
}

bool IsUndefinedOrEmpty(const CExtGridCell& cell)
{
    return (cell.GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || cell.IsEmpty();
}

// Expects a cleared variant: a null value is left as VT_EMPTY, and only an invalid one becomes
// VT_ERROR.
void SetErrorOrEmpty(VARIANT& var, bool invalid)
{
    if (invalid)
    {
        var.vt = VT_ERROR;
        var.scode = 0;
    }
}

// A stored status outside the three known ones counts as invalid.
template <class S> S LoadedStatus(S status, S invalid)
{
    // Both value classes number their statuses 0 to 2, so a stored 7, for example, loads as
    // invalid.
    return (int)status < 0 || (int)status > 2 ? invalid : status;
}

// Offers the change to the cell; stores it and reports it when accepted.
template <class Cell, class Value> bool ChangeValue(Cell& cell, Value& stored, const Value& next)
{
    // Copied because stored is overwritten before OnValueChanged gets to see the old value.
    const Value old = stored;
    if (!cell.OnValueChanging(old, next))
        return false;
    stored = next;
    cell.OnValueChanged(old, stored);
    return true;
}

// Both ends are in range. A NaN fails both comparisons and so counts as outside.
bool InSpanRange(double days)
{
    return days >= -CExtGridCellDuration::kMaxDays && days <= CExtGridCellDuration::kMaxDays;
}
} // namespace

// ---------------------------------------------------------------------------
// Date-time

CExtGridCellDateTime::CExtGridCellDateTime(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_nDisplayMode(DISPLAY_DATE_TIME), m_nClockMode(CLOCK_LOCALE), m_value(NullNow())
{
    ModifyStyle(__EGCS_BUTTON_DROPDOWN, 0);
}

// CreateInplaceControl asks this for each part; an override returns false to keep a part out of
// the editor.
bool CExtGridCellDateTime::IsPartVisible(int) const
{
    return true;
}

// A null or invalid value opens the calendar with nothing selected.
bool CExtGridCellDateTime::InitPicker(CExtPopupInplaceDatePicker& picker)
{
    if (m_value.GetStatus() == COleDateTime::valid)
    {
        picker.SetSelection(m_value, m_value, false, false);
        picker.EnsureVisible(m_value, false);
    }
    else
        picker.ClearSelection(false);
    return true;
}

bool CExtGridCellDateTime::OnPickerSelection(const void* pSelection)
{
    const SelectionData* data = static_cast<const SelectionData*>(pSelection);
    if (data == NULL)
        return false;
    // Selections still in progress are accepted but not stored; only the final one changes the
    // cell.
    if (!data->IsFinal())
        return true;
    const COleDateTime& picked = data->m_dtBegin;
    SYSTEMTIME day = {}, time = {};
    // Both dates must be valid for the time to be kept. A cell at 5 March 14:30 becomes 9 March
    // 14:30 when the 9th is picked, while a null cell has no time to keep and takes the picked
    // value whole.
    if (picked.GetStatus() == COleDateTime::valid && picked.GetAsSystemTime(day) && day.wDay > 0 &&
        m_value.GetStatus() == COleDateTime::valid && m_value.GetAsSystemTime(time))
    {
        // Picking a day keeps the time of day.
        SetDateTimeParts(day.wYear, day.wMonth, day.wDay, time.wHour, time.wMinute, time.wSecond);
        return true;
    }
    // The whole value with its status: the None button makes it null.
    SetDateTime(picked);
    return true;
}

DWORD CExtGridCellDateTime::GetPickerStyle() const
{
    return kPickerStyle;
}

bool CExtGridCellDateTime::OnValueChanging(const COleDateTime&, const COleDateTime&)
{
    return true;
}

void CExtGridCellDateTime::OnValueChanged(const COleDateTime&, const COleDateTime&)
{
    // A null value stored through SetDateTime clears the flag too, so a cell can be non-empty and
    // still have no date; IsHiddenCell therefore tests both.
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

bool CExtGridCellDateTime::DatePickerInitProc(CExtPopupInplaceDatePicker& picker, void* cookie)
{
    // The cookie must be the CExtGridCellDateTime pointer that TrackDropDownList stored, because a
    // cast from void* does no checking or adjusting.
    return cookie != NULL && static_cast<CExtGridCellDateTime*>(cookie)->InitPicker(picker);
}

bool CExtGridCellDateTime::DatePickerSelectProc(WPARAM selection, void* cookie)
{
    return cookie != NULL && static_cast<CExtGridCellDateTime*>(cookie)->OnPickerSelection((const void*)selection);
}

// Takes a value of any status, null and invalid included; false means that OnValueChanging refused
// it.
bool CExtGridCellDateTime::SetDateTime(const COleDateTime& value)
{
    return ChangeValue(*this, m_value, value);
}

// Returns a COleDateTime status. The result is invalid in two cases: a refused change, which
// leaves the old value, and impossible parts such as month 13, which are stored as an invalid
// value without a call to OnValueChanged.
int CExtGridCellDateTime::SetDateTimeParts(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    COleDateTime candidate;
    candidate.SetDateTime(nYear, nMonth, nDay, nHour, nMinute, nSecond);
    const COleDateTime old = m_value;
    // A refused change is no success: nothing was stored.
    if (!OnValueChanging(old, candidate))
        return COleDateTime::invalid;
    m_value = candidate;
    if (m_value.GetStatus() != COleDateTime::valid)
        return COleDateTime::invalid;
    OnValueChanged(old, m_value);
    return COleDateTime::valid;
}

bool CExtGridCellDateTime::IsHiddenCell() const
{
    return IsUndefinedOrEmpty(*this) || m_value.GetStatus() != COleDateTime::valid;
}

void CExtGridCellDateTime::SetEmpty(bool bEmpty)
{
    // Only emptying resets the value; SetEmpty(false) leaves it as it is.
    if (bEmpty)
        m_value = NullNow();
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellDateTime::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    // NULL when the other cell is of another class; this cell then falls back to a null value and
    // the default modes. The macro takes no const pointer, hence the cast.
    const CExtGridCellDateTime* p = DYNAMIC_DOWNCAST(CExtGridCellDateTime, const_cast<CExtGridCell*>(&other));
    m_value = p != NULL ? p->m_value : NullNow();
    m_nDisplayMode = p != NULL ? p->m_nDisplayMode : DISPLAY_DATE_TIME;
    m_nClockMode = p != NULL ? p->m_nClockMode : CLOCK_LOCALE;
}

// A valid date sorts after a null or invalid one. Equal dates, two cells without a valid date, and
// cells of another class are left to the base comparison with its style masks.
int CExtGridCellDateTime::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellDateTime* p = DYNAMIC_DOWNCAST(CExtGridCellDateTime, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        const bool valid = m_value.GetStatus() == COleDateTime::valid;
        const bool otherValid = p->m_value.GetStatus() == COleDateTime::valid;
        if (valid != otherValid)
            return valid ? 1 : -1;
        // COleDateTime compares on the ascending scale.
        if (valid && m_value < p->m_value)
            return -1;
        if (valid && m_value > p->m_value)
            return 1;
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellDateTime::SetText(LPCTSTR str, bool)
{
    DATE date = 0;
    BSTR text = ::SysAllocString(str != NULL ? str : L"");
    // Reads the text by the user's locale settings. Text that is no date leaves the old value in
    // place, unlike the duration cell, which stores a value for whatever text it gets.
    const HRESULT hr = ::VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &date);
    ::SysFreeString(text);
    if (SUCCEEDED(hr))
        SetDateTime(COleDateTime(date));
}

void CExtGridCellDateTime::GetVariant(VARIANT& varCopy) const
{
    ::VariantClear(&varCopy);
    // A valid date gives VT_DATE, an invalid one VT_ERROR and a null one VT_EMPTY.
    if (m_value.GetStatus() == COleDateTime::valid)
    {
        varCopy.vt = VT_DATE;
        varCopy.date = m_value.m_dt;
    }
    else
        SetErrorOrEmpty(varCopy, m_value.GetStatus() == COleDateTime::invalid);
}

bool CExtGridCellDateTime::CanStepUp() const
{
    if (IsUndefinedOrEmpty(*this))
        return false;
    // Tries the step without storing it, so the last day of the calendar offers no step up.
    return (m_value + COleDateTimeSpan(1.0)).GetStatus() == COleDateTime::valid;
}

bool CExtGridCellDateTime::CanStepDown() const
{
    return !IsUndefinedOrEmpty(*this) && m_value.GetStatus() == COleDateTime::valid;
}

// Tests the value itself, so it does not depend on CanStepUp or CanStepDown having been called. A
// refusal by OnValueChanging also gives false.
bool CExtGridCellDateTime::Step(double lfDays)
{
    if (m_value.GetStatus() != COleDateTime::valid)
        return false;
    const COleDateTime next = m_value + COleDateTimeSpan(lfDays);
    // A step past the calendar's ends would store an invalid value.
    return next.GetStatus() == COleDateTime::valid && ChangeValue(*this, m_value, next);
}

bool CExtGridCellDateTime::StepUp()
{
    return Step(1.0);
}

bool CExtGridCellDateTime::StepDown()
{
    return Step(-1.0);
}

HWND CExtGridCellDateTime::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                                LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                                const RECT& rcCellExtra, const RECT& rcCell,
                                                const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                LONG nLastEditedRowNo)
{
    DWORD parts = 0;
    for (int part = PART_YEAR; part <= PART_DESIGNATOR; ++part)
        if (IsPartVisible(part))
            parts |= 1u << part;
    return CreateValueEditor<CExtGridInplaceDateTime>(
        *this, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra, rcCell,
        rcInplaceControl, nLastEditedColNo, nLastEditedRowNo, m_value, m_nDisplayMode, m_nClockMode, parts);
}

void CExtGridCellDateTime::CommitInplaceDateTime(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                                 LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                 INT nRowType, const VARIANT& varNew, bool bSave)
{
    if (bSave)
    {
        // Whatever the editor returns other than VT_DATE is stored as null.
        COleDateTime value = NullNow();
        if (varNew.vt == VT_DATE)
            value = COleDateTime(varNew.date);
        SetDateTime(value);
    }
    // The grid is told whether or not the value was saved. It gets the editor's value, which
    // differs from the stored one when OnValueChanging refused the change.
    wndGrid.OnCommitInplaceDateTime(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                    varNew, bSave);
}

bool CExtGridCellDateTime::FilterInplaceKey(HWND hWnd, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                                            bool bKeyDownEvent)
{
    // F4 acts as a press of the drop-down button, but not in a cell that takes no input. When the
    // press is not carried out, the key goes on to the base.
    if (bKeyDownEvent && nChar == VK_F4 && (GetStyle() & __EGCS_NO_INPUT) == 0 &&
        PressButtonFromEditor<CExtGridInplaceDateTime>(*this, hWnd, wndGrid, __EBTT_DROPDOWN))
        return true;
    return CExtGridCellEx::FilterInplaceKey(hWnd, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellDateTime::TrackDropDownList(DropDownTrackInfo& info)
{
    // This cell has a popup only for the drop-down button; other kinds belong to the base.
    if (info.m_nKind != __EBTT_DROPDOWN)
        return CExtGridCellEx::TrackDropDownList(info);
    FocusCellForPopup(info);
    CExtPopupDatePickerMenuWnd* popup =
        new CExtPopupDatePickerMenuWnd(0, CSize(1, 1), 0x52000000, CExtDatePickerWnd::DPS_DEFAULT);
    popup->m_dwDatePickerStyles = GetPickerStyle();
    popup->m_pCbInitContent = &DatePickerInitProc;
    // The popup holds a plain pointer to this cell, so the cell has to stay alive while the
    // callbacks can still run.
    popup->m_pInitContentCookie = this;
    popup->m_pCbSelection = &DatePickerSelectProc;
    popup->m_pSelectionCookie = this;
    if (!popup->CreatePopupMenu(info.m_wndGrid.GetSafeHwnd()))
    {
        // The popup was not created and is not tracked yet, so it is deleted here. The result is
        // still true, since the button kind was this cell's to handle.
        delete popup;
        return true;
    }
    // The picker's callbacks have set the value by now.
    if (!TrackCellPopup(popup, *this, info))
        return true;
    return CompleteCellPopup(*this, info);
}

void CExtGridCellDateTime::Serialize(CArchive& ar)
{
    // The base part comes first, then value, display mode and clock mode. Loading must read in the
    // same order and the same widths, or everything stored after this cell shifts.
    CExtGridCellEx::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_value;
        ar << (LONG)m_nDisplayMode << (LONG)m_nClockMode;
        return;
    }
    // The modes are stored as LONG whatever type the members have, so they are read into LONGs and
    // then assigned.
    LONG display = 0, clock = 0;
    ar >> m_value >> display >> clock;
    m_value.SetStatus(LoadedStatus(m_value.GetStatus(), COleDateTime::invalid));
    m_nDisplayMode = display;
    m_nClockMode = clock;
}

// ---------------------------------------------------------------------------
// Duration

CExtGridCellDuration::CExtGridCellDuration(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_value(0.0), m_nFlags(0)
{
    ModifyStyle(__EGCS_BUTTON_DROPDOWN, 0);
}

// An override returning false drops that part, from days to seconds, out of the editor's mask.
bool CExtGridCellDuration::IsPartVisible(int) const
{
    return true;
}

bool CExtGridCellDuration::OnValueChanging(const COleDateTimeSpan&, const COleDateTimeSpan&)
{
    return true;
}

void CExtGridCellDuration::OnValueChanged(const COleDateTimeSpan&, const COleDateTimeSpan&)
{
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

bool CExtGridCellDuration::SetDuration(const COleDateTimeSpan& value)
{
    // A negative span becomes zero before OnValueChanging sees it: minus half a day is offered as
    // 0.
    return ChangeValue(*this, m_value, value.GetTotalDays() < 0.0 ? COleDateTimeSpan(0.0) : value);
}

void CExtGridCellDuration::SetEmpty(bool bEmpty)
{
    // An empty duration is a valid zero, not a null as in the date-time cell, so only the empty
    // flag tells it from a real length of zero.
    if (bEmpty)
        m_value = COleDateTimeSpan(0.0);
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellDuration::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    const CExtGridCellDuration* p = DYNAMIC_DOWNCAST(CExtGridCellDuration, const_cast<CExtGridCell*>(&other));
    // A cell of another class gives a zero length and no flags.
    m_value = p != NULL ? p->m_value : COleDateTimeSpan(0.0);
    m_nFlags = p != NULL ? p->m_nFlags : 0;
}

int CExtGridCellDuration::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellDuration* p = DYNAMIC_DOWNCAST(CExtGridCellDuration, const_cast<CExtGridCell*>(&other));
    // Only two valid lengths are ordered here. If either is null or invalid the base decides, so
    // unlike dates, valid lengths are not placed after the others.
    if (p != NULL && m_value.GetStatus() == COleDateTimeSpan::valid &&
        p->m_value.GetStatus() == COleDateTimeSpan::valid && m_value != p->m_value)
        return m_value < p->m_value ? -1 : 1;
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellDuration::SetText(LPCTSTR str, bool)
{
    // The number is read as the thread's ANSI text: digits, '.' and exponent.
    const CStringA ansi(str != NULL ? str : L"");
    // The number counts days: "1.5" is a day and a half. atof gives 0 for text that does not start
    // with a number, so such text sets the length to zero.
    COleDateTimeSpan value(atof(ansi));
    if (!InSpanRange(value.GetTotalDays()))
        value.SetStatus(COleDateTimeSpan::invalid);
    SetDuration(value);
}

void CExtGridCellDuration::GetVariant(VARIANT& varCopy) const
{
    ::VariantClear(&varCopy);
    if (m_value.GetStatus() == COleDateTimeSpan::valid)
    {
        varCopy.vt = VT_R8;
        // Whole seconds in a double, although SetText reads days: 1.5 days comes out as 129600.
        varCopy.dblVal = (double)zvgrid::DurationSeconds(m_value.GetTotalDays());
    }
    else
        SetErrorOrEmpty(varCopy, m_value.GetStatus() == COleDateTimeSpan::invalid);
}

// Tells whether the length stays within zero and kMaxDays after the step: from 1 day a step down
// reaches 0 and is allowed, from half a day it is not.
bool CExtGridCellDuration::IsStepTarget(double lfDays) const
{
    if (IsUndefinedOrEmpty(*this) || m_value.GetStatus() != COleDateTimeSpan::valid)
        return false;
    const double next = m_value.GetTotalDays() + lfDays;
    return InSpanRange(next) && next >= 0.0;
}

bool CExtGridCellDuration::CanStepUp() const
{
    return IsStepTarget(1.0);
}

bool CExtGridCellDuration::CanStepDown() const
{
    return IsStepTarget(-1.0);
}

bool CExtGridCellDuration::Step(double lfDays)
{
    // The range is tested on the sum, so a step beyond kMaxDays is refused and the old length
    // stays.
    if (m_value.GetStatus() != COleDateTimeSpan::valid || !InSpanRange(m_value.GetTotalDays() + lfDays))
        return false;
    return ChangeValue(*this, m_value, COleDateTimeSpan(m_value.GetTotalDays() + lfDays));
}

bool CExtGridCellDuration::StepUp()
{
    return Step(1.0);
}

bool CExtGridCellDuration::StepDown()
{
    return Step(-1.0);
}

HWND CExtGridCellDuration::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                                LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                                const RECT& rcCellExtra, const RECT& rcCell,
                                                const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                LONG nLastEditedRowNo)
{
    DWORD parts = 0;
    for (int part = PART_DAYS; part <= PART_SECONDS; ++part)
        if (IsPartVisible(part))
            parts |= 1u << (part - PART_DAYS);
    return CreateValueEditor<CExtGridInplaceDuration>(
        *this, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra, rcCell,
        rcInplaceControl, nLastEditedColNo, nLastEditedRowNo, m_value, parts, (m_nFlags & kStepCarry) != 0);
}

void CExtGridCellDuration::CommitInplaceDuration(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                                 LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                 INT nRowType, const VARIANT& varNew, bool bSave)
{
    if (bSave)
    {
        // A VT_R8 is taken as days, not as the seconds GetVariant gives. Another type becomes a
        // zero with null status, which SetDuration passes on unchanged because zero is not
        // negative.
        COleDateTimeSpan value(varNew.vt == VT_R8 ? varNew.dblVal : 0.0);
        if (varNew.vt != VT_R8)
            value.SetStatus(COleDateTimeSpan::null);
        SetDuration(value);
    }
    wndGrid.OnCommitInplaceDuration(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                    varNew, bSave);
}

void CExtGridCellDuration::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_value;
        // Only the carry flag is stored, as one byte. Loading takes a nonzero byte as set and
        // clears the other flags.
        ar << (BYTE)(m_nFlags & kStepCarry);
        return;
    }
    BYTE carry = 0;
    ar >> m_value >> carry;
    // The status comes from the archive as a bare number, so it is checked before Compare,
    // GetVariant and the steps rely on it.
    m_value.SetStatus(LoadedStatus(m_value.GetStatus(), COleDateTimeSpan::invalid));
    m_nFlags = carry != 0 ? kStepCarry : 0;
}
