// The date-time cell (a COleDateTime: valid, invalid or null, shown through
// the user's locale by display and clock mode, with a month-calendar
// drop-down) and the duration cell (a COleDateTimeSpan in days, shown as
// days and hh:mm:ss). Both step by one day and are edited by the field
// editors. Every value change asks OnValueChanging first.
#pragma once

#include "ExtGridCellText.h"

class CExtPopupInplaceDatePicker;

namespace zvgrid
{
// Whole seconds of a length in days, half a second away from zero; the
// product is snapped to a microsecond first so that a half second given in
// days (inexact in binary) still counts as a half.
LONGLONG DurationSeconds(double days);
} // namespace zvgrid

class CExtGridCellDateTime : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellDateTime)
public:
    enum
    {
        DISPLAY_DATE_TIME = 0,
        DISPLAY_TIME = 1,
        DISPLAY_DATE = 2,
    };
    enum
    {
        CLOCK_12_HOUR = 0,
        CLOCK_24_HOUR = 1,
        CLOCK_LOCALE = 2,
    };
    // Parts of IsPartVisible.
    enum
    {
        PART_YEAR = 0,
        PART_MONTH,
        PART_DAY,
        PART_HOUR,
        PART_MINUTE,
        PART_SECOND,
        PART_DESIGNATOR,
    };
    static constexpr DWORD kPickerStyle = 0x1E1F;

    explicit CExtGridCellDateTime(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual bool IsPartVisible(int nPart) const;
    virtual bool InitPicker(CExtPopupInplaceDatePicker& picker);
    // The picker's selection record (CExtDatePickerWnd::SELECTION_NOTIFY_DATA).
    virtual bool OnPickerSelection(const void* pSelection);
    virtual DWORD GetPickerStyle() const;
    virtual bool OnValueChanging(const COleDateTime& oldValue, const COleDateTime& newValue);
    virtual void OnValueChanged(const COleDateTime& oldValue, const COleDateTime& newValue);

    // The popup's callbacks: the cookie is the cell.
    static bool DatePickerInitProc(CExtPopupInplaceDatePicker& picker, void* cookie);
    static bool DatePickerSelectProc(WPARAM selection, void* cookie);

    const COleDateTime& GetDateTime() const { return m_value; }
    // False when OnValueChanging refused.
    bool SetDateTime(const COleDateTime& value);
    // 0 only when a valid value was stored; 1 when the parts form no date
    // (the value becomes invalid) or OnValueChanging refused (no change).
    int SetDateTimeParts(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int nMode) { m_nDisplayMode = nMode; }
    int GetClockMode() const { return m_nClockMode; }
    void SetClockMode(int nMode) { m_nClockMode = nMode; }

    // Deletes the first run of the letter (either case) and the separator
    // next to it: the one before the run, else the first one after it.
    static void RemoveFormatItem(CString& strPattern, TCHAR chLetter, LPCTSTR sSeparator);
    // The date text when the system formatter fails: dd, d, MM, M, yyyy, yy
    // and y of the pattern replaced by the date's numbers.
    static CString FormatDateFallback(LPCTSTR sPattern, const SYSTEMTIME& st);

    EXT_GRID_CELL_DECLARE_VALUE()
    EXT_GRID_CELL_DECLARE_STEPS()
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceDateTime(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                               LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const VARIANT& varNew,
                               bool bSave) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    using CExtGridCell::TrackDropDownList;
    bool TrackDropDownList(DropDownTrackInfo& info) override;
    void Serialize(CArchive& ar) override;

protected:
    bool Step(double lfDays);
    bool IsHiddenCell() const;

    int m_nDisplayMode;
    int m_nClockMode;
    COleDateTime m_value;
};

class CExtGridCellDuration : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellDuration)
public:
    // Parts of IsPartVisible.
    enum
    {
        PART_DAYS = 1,
        PART_HOURS,
        PART_MINUTES,
        PART_SECONDS,
    };
    // Valid lengths lie within plus and minus this many days.
    static constexpr LONG kMaxDays = 3615897;
    // Flag bit: the editor carries a step into the neighbouring field.
    static constexpr BYTE kStepCarry = 0x01;

    explicit CExtGridCellDuration(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual bool IsPartVisible(int nPart) const;
    virtual bool OnValueChanging(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue);
    virtual void OnValueChanged(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue);

    const COleDateTimeSpan& GetDuration() const { return m_value; }
    // A negative length becomes 0 days, valid. False when refused.
    bool SetDuration(const COleDateTimeSpan& value);
    BYTE GetFlags() const { return m_nFlags; }
    void SetStepCarry(bool bCarry) { m_nFlags = bCarry ? kStepCarry : 0; }

    EXT_GRID_CELL_DECLARE_VALUE()
    EXT_GRID_CELL_DECLARE_STEPS()
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceDuration(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                               LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const VARIANT& varNew,
                               bool bSave) override;
    void Serialize(CArchive& ar) override;

protected:
    bool IsStepTarget(double lfDays) const;
    bool Step(double lfDays);

    COleDateTimeSpan m_value;
    BYTE m_nFlags;
};
