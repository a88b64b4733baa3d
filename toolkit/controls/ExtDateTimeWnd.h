// CExtDateTimeWnd: the field editor for a calendar date and a time of day.
// Year, month, day, hour, minute, second and the AM/PM designator stand in
// the user's locale order; values are kept within a range (by default
// 1 January 100 to 31 December 9999, 00:00) and impossible dates are never
// stored. The drop-down button (or F4) opens a month calendar in a
// CExtPopupDatePickerMenuWnd. A new editor is null and shows no fields.
#pragma once

#include "ExtDurationWnd.h"

class CExtDatePickerWnd;

class CExtDateTimeWnd : public CExtDurationWnd
{
    DECLARE_DYNCREATE(CExtDateTimeWnd)
public:
    enum DisplayMode
    {
        MODE_DATE_TIME = 0,
        MODE_TIME = 1,
        MODE_DATE = 2,
    };
    enum TimeFormatMode
    {
        FORMAT_12_HOUR = 0,
        FORMAT_24_HOUR = 1,
        FORMAT_LOCALE = 2,
    };
    enum
    {
        // Blank-part flags: bit (kind - 1) for year .. designator.
        BLANK_YEAR = 0x01,
        BLANK_MONTH = 0x02,
        BLANK_DAY = 0x04,
        BLANK_HOUR = 0x08,
        BLANK_MINUTE = 0x10,
        BLANK_SECOND = 0x20,
        BLANK_DESIGNATOR = 0x40,
        // A complete typed entry moves the focus to the next field.
        BLANK_AUTO_ADVANCE = 0x80,
    };

    struct CHANGING_NOTIFICATION
    {
        int m_bChanged; // 0 before the change (negative result vetoes), 1 after
        LPARAM m_lParamCookie;
        COleDateTime m_dtOld, m_dtNew;
    };

    static UINT g_nMsgChangingNotification;
    // Sent by the drop-down's picker when it is ready; WPARAM = the picker.
    static UINT g_nMsgPopupDatePickerInitContent;

    CExtDateTimeWnd();

    using CExtDurationWnd::OnValueChanged;
    using CExtDurationWnd::OnValueChanging;

    virtual DWORD GetDropDownPickerStyle() const { return m_dwDropDownPickerStyle; }
    virtual void SyncItemsFromValue(bool redraw);
    virtual bool Is24HourFormat() const;
    virtual bool OnValueChanging(const COleDateTime& oldValue, const COleDateTime& newValue);
    virtual void OnValueChanged(const COleDateTime& oldValue, const COleDateTime& newValue);
    virtual void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;

    bool HasDropDownButton() const override { return (m_nFlags & 0x40) != 0; }
    ITEM_INFO* AddYearItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL) override;
    ITEM_INFO* AddMonthItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL) override;
    ITEM_INFO* AddDesignatorItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL) override;
    void StepFocusedItem(int delta) override;
    void SetStatus(int status) override;
    int GetStatus() const override { return (int)m_dtValue.GetStatus(); }
    bool InitEditor() override;
    void PrepareItems() override;
    void CreateItems() override;
    CString GetItemText(const ITEM_INFO* item) const override;
    void OnItemSelected() override;
    void CommitTypedYear() override;
    void OnDigit(int digit) override;
    void DropDown() override;

    // The value; invalid while the year, month or day shows as blanks.
    COleDateTime GetDateTime() const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    bool SetDateTime(const COleDateTime& value, bool clearBlanks = true, bool redraw = true);
    bool SetDateTimeParts(int year, int month, int day, int hour, int minute, int second, bool clearBlanks = true,
                          bool redraw = true);
    bool SetDate(int year, int month, int day, bool clearBlanks = true, bool redraw = true);
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetTimeFormatMode(int mode);
    int GetTimeFormatMode() const { return m_nTimeFormatMode; }
    DWORD ModifyDropDownPickerStyle(DWORD remove, DWORD add);
    BYTE GetBlankFlags() const { return m_nBlankFlags; }
    void SetBlankFlags(BYTE flags) { m_nBlankFlags = flags; }
    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKey(UINT key) override;
    void PasteToFocusedItem() override;
    // Applies new parts, clearing the blank flags of the parts that changed.
    bool ApplyParts(int year, int month, int day, int hour, int minute, int second, int steppedKind, bool redraw);
    // Asks the notification window about `requested`, then stores `stored` (the clamped value).
    bool StoreValue(const COleDateTime& requested, const COleDateTime& stored, bool clearBlanks, bool redraw);
    void SetToEnd(bool end);
    void OnPickerInit(CExtDatePickerWnd* picker);
    void OnPickerSelection(const COleDateTime& begin);
    void RangeYears(int& minYear, int& maxYear) const;

    int m_nDisplayMode;
    int m_nTimeFormatMode;
    COleDateTime m_dtValue, m_dtMin, m_dtMax;
    BYTE m_nBlankFlags;
    DWORD m_dwDropDownPickerStyle;
    int m_nTypedDigits; // digits typed into the typing field
};
