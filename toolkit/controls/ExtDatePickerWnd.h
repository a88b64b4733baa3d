// CExtDatePickerWnd: the toolkit's month calendar. A grid of whole months,
// each with a caption, scroll arrows on the outer months, the day-of-week
// letters and six weeks of days, and an optional footer with "Today" and
// "None" buttons. Every change of the selection goes to the notification
// window through the registered selection message.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExtAnimationSite.h"

// Keeps the current date, the selection, the grid limits and the measured sizes as fields that
// layout, painting, hit testing and input share. Each month object holds its own rectangles and
// day cells and points back to the picker. Mouse and key handlers work on the same window state,
// with the tracking state carrying a gesture from one message to the next, and the notification
// record says whether a choice is final and whether the host should close. Sizes, fonts, texts and
// painting are virtual, so a derived picker can replace them one at a time. CWnd must stay the
// first base, because MFC expects the CObject branch first under multiple inheritance.
class CExtDatePickerWnd : public CWnd, public CExtAnimationSingleton
{
    // Creation through the runtime class needs a constructor without arguments, so the parent,
    // rectangle and styles are passed to Create instead.
    DECLARE_DYNCREATE(CExtDatePickerWnd)
public:
    // Each value except DPS_DEFAULT is a single bit. Combining two with | gives a DWORD rather
    // than a PickerStyle, which is why the style functions take DWORD.
    enum PickerStyle : DWORD
    {
        DPS_BORDER = 0x0001,
        DPS_THEMED_BORDER = 0x0002,
        DPS_TODAY_BUTTON = 0x0004,
        DPS_NONE_BUTTON = 0x0008,
        DPS_BUTTON_SEPARATOR = 0x0010,
        DPS_BOLD_CAPTION = 0x0020,
        DPS_BOLD_MONTH_NAMES = 0x0040,
        DPS_BOLD_DAYS_OF_WEEK = 0x0080,
        DPS_BOLD_DAY_CELLS = 0x0100,
        DPS_SHOW_OTHER_MONTH_DAYS = 0x0200,
        DPS_OTHER_DAYS_AT_EDGES_ONLY = 0x0400,
        DPS_TODAY_FRAME = 0x0800,
        DPS_POPUP_SHADOW = 0x1000,
        DPS_RANGE_SELECTION = 0x2000,
        DPS_AUTO_GRID = 0x4000,
        DPS_NO_HEADER_BACKGROUND = 0x8000,
        DPS_CENTER_HORZ = 0x10000,
        DPS_CENTER_VERT = 0x20000,
        // 0x1E17 is 0x1000 + 0x0800 + 0x0400 + 0x0200 + 0x0010 + 0x0004 + 0x0002 + 0x0001: shadow,
        // today frame, other-month days at the edges only, separator, Today button and both border
        // bits. The None button (0x0008), range selection and the bold styles must be asked for.
        DPS_DEFAULT = 0x1E17,
    };
    // One value describes the whole interaction, so two gestures cannot be tracked at once. The
    // footer buttons have separate pressed and hover states, while the arrows have only a pressed
    // one.
    enum TrackingState
    {
        TS_IDLE = 0,
        TS_PREV_PRESSED = 1,
        TS_NEXT_PRESSED = 2,
        TS_NONE_PRESSED = 3,
        TS_NONE_HOVER = 4,
        TS_TODAY_PRESSED = 5,
        TS_TODAY_HOVER = 6,
        TS_SELECTING = 7,
    };
    // These codes are the picker's own and must not be returned for WM_NCHITTEST: 2 is the Today
    // button here, but HTCAPTION in Windows.
    enum HitTestCode
    {
        HT_NOWHERE = 0,
        HT_NONE_BUTTON = 1,
        HT_TODAY_BUTTON = 2,
        HT_MONTHS_AREA = 3,
        HT_PREV_ARROW = 4,
        HT_NEXT_ARROW = 5,
        HT_CAPTION = 6,
        HT_DAYS_OF_WEEK = 7,
        HT_DAYS_AREA = 8,
    };
    enum ButtonKind
    {
        // This is the button labelled "None", not the absence of a button; no kind has the value
        // 0.
        BUTTON_NONE = 1,
        BUTTON_TODAY = 2,
    };

    class MONTH_INFO : public CObject
    {
    public:
        class DATE_INFO : public CObject
        {
        public:
            DATE_INFO() : m_rcCell(0, 0, 0, 0), m_pPicker(NULL), m_pMonth(NULL)
            {
                // A default COleDateTime is a valid date with the value 0 (30 December 1899), so
                // the null status has to be set explicitly for an unfilled cell to count as having
                // no date.
                m_date.SetStatus(COleDateTime::null);
            }
            CRect m_rcCell;
            COleDateTime m_date;
            CExtDatePickerWnd* m_pPicker;
            MONTH_INFO* m_pMonth;
        };

        MONTH_INFO(int row, int column, int month, int year, const CRect& rect, CExtDatePickerWnd* picker);
        ~MONTH_INFO() override;
        // Places header, arrows, caption, day-of-week row and cells in the month's rectangle.
        void RecalcLayout();
        void Paint(CDC& dc);
        DATE_INFO* HitTestDay(CPoint point) const;

        // Six rows of seven are needed because a 31-day month that starts in the last column
        // reaches cell 6 + 31 = 37, beyond the 35 cells of five rows.
        DATE_INFO* m_pDays[42];
        // MonthIndex expects the month as 1 to 12 and subtracts one: December 2023 gives 2023 * 12
        // + 11 = 24287 and January 2024 gives 24288, so neighbouring months differ by one across a
        // year end too.
        int m_nMonth, m_nYear;
        CRect m_rcPrevArrow, m_rcNextArrow, m_rcCaption, m_rcHeader, m_rcHeaderInner, m_rcDaysArea, m_rcDaysOfWeek;
        CExtDatePickerWnd* m_pPicker;
        int m_nRow, m_nColumn;
        CRect m_rcMonth;
    };

    struct SELECTION_NOTIFY_DATA
    {
        COleDateTime m_dtBegin, m_dtEnd;
        HWND m_hWndPicker;
        LPARAM m_lParamCookie;
        // The bits are independent: 1 is final only, 2 asks for closing without being final, and 3
        // makes both IsFinal and ShouldClose true.
        BYTE m_nFlags; // bit 0 final, bit 1 close the host
        COleDateTime* m_pExternalSelection;
        bool IsFinal() const { return (m_nFlags & 0x01) != 0; }
        bool ShouldClose() const { return (m_nFlags & 0x02) != 0; }
    };

    // A registered message gets its number at run time, so receivers compare against this variable
    // or use ON_REGISTERED_MESSAGE; it cannot be a case label.
    static UINT g_nMsgSelectionNotification;

    // Virtual calls made while this constructor runs do not reach a derived class, so overridden
    // metrics or fonts cannot take effect here.
    CExtDatePickerWnd();
    ~CExtDatePickerWnd() override;

    virtual bool InitPicker();
    virtual void RecalcLayout();
    virtual void RecalcMonths();
    virtual void CancelTracking();
    // With the default limits the minimum and maximum are both one month each way, which leaves
    // the grid no room to grow. This declaration also hides CWnd::Create, which then needs
    // explicit qualification.
    virtual bool Create(CWnd* parent, const RECT& rect, UINT id, int minAcross = 1, int minDown = 1, int maxAcross = 1,
                        int maxDown = 1, DWORD windowStyle = WS_CHILD | WS_VISIBLE, DWORD pickerStyle = DPS_DEFAULT,
                        CCreateContext* context = NULL);
    virtual DWORD GetPickerStyle() const;
    virtual DWORD ModifyPickerStyle(DWORD remove, DWORD add, bool redraw = true);
    virtual void UpdatePicker(bool layout, bool months, bool redraw);
    virtual bool IsDateSelected(const COleDateTime& date) const;
    virtual bool EnsureVisible(const COleDateTime& date, bool redraw = true);
    virtual void SetSelection(const COleDateTime& begin, const COleDateTime& end, bool normalize = false,
                              bool redraw = true);
    virtual void GetSelection(COleDateTime& begin, COleDateTime& end) const;
    virtual void GetDisplayedRange(COleDateTime& first, COleDateTime& last) const;
    // Overriding this in a derived class hides the year, month, day overload there unless a using
    // declaration brings it back.
    virtual void SetCurrentDate(const COleDateTime& date, bool redraw = true);
    virtual COleDateTime GetCurrentDate() const;
    virtual void SetMonthGridDimensions(int minAcross, int minDown, int maxAcross, int maxDown, bool redraw = true);
    virtual void GetMonthGridDimensions(CSize* minimum, CSize* maximum = NULL, CSize* current = NULL) const;
    virtual CString GetMonthName(int month, bool upper = false) const;
    // BuildMonthDates counts from 0 for Monday, while COleDateTime::GetDayOfWeek returns 1 for
    // Sunday to 7 for Saturday. (d + 5) % 7 converts: Sunday 1 becomes 6 and Monday 2 becomes 0.
    // With weeks starting on Sunday, a Wednesday (2) falls in column (2 - 6 + 7) % 7 = 3.
    virtual int GetFirstDayOfWeek() const;
    virtual CString GetDayOfWeekName(int day, bool upper = false) const;
    virtual COleDateTime GetTodayDate() const;
    virtual HWND GetNotifyWindow() const;
    virtual void PaintDayCellMark(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today,
                                  const CRect& rect, const COleDateTime& date, bool selected);
    virtual void PaintDayCell(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today,
                              const CRect& rect, const COleDateTime& date, bool selected);
    virtual void PaintButtonsSeparator(CDC& dc, const CRect& rect);
    virtual CString GetButtonText(int kind) const;
    virtual void PaintPushButton(CDC& dc, const CRect& rect, int kind, const CString& text, bool pressed, bool hovered,
                                 HFONT font);
    virtual void PaintHeaderBackground(int column, int row, CDC& dc, int year, int month, const CRect& header,
                                       const CRect& innerHeader, const CRect& caption, const CRect& prevArrow,
                                       const CRect& nextArrow);
    virtual void PaintMonthHeader(int column, int row, CDC& dc, int year, int month, const CRect& header,
                                  const CRect& innerHeader, const CRect& caption, const CRect& prevArrow,
                                  const CRect& nextArrow);
    virtual void PaintDaysOfWeek(int year, int month, CDC& dc, const CRect& rect);
    virtual void PaintPicker(CDC& dc, const CRect& rect);
    virtual void PaintClientArea(CDC& dc, const CRect& client);
    virtual void PaintBorder(CDC& dc, const CRect& rect);
    virtual CRect GetBorderSizes() const;
    // A raw HFONT is not freed when it goes out of scope, and it must be selected out of the
    // device context before it is deleted. An override has to keep the ownership its callers
    // expect.
    virtual HFONT CreateMonthNameFont() const;
    virtual HFONT CreateDayCellFont(const COleDateTime& date) const;
    virtual HFONT CreateCaptionFont(int year, int month) const;
    virtual HFONT CreateDaysOfWeekFont(int year, int month) const;
    // This and the size getters below are virtual, so code that reads the fields directly bypasses
    // a derived class's values.
    virtual int GetMonthIndent() const { return m_nMonthIndent; }
    virtual CSize GetDayCellSize() const { return m_sizeDayCell; }
    virtual CSize GetButtonSize() const { return m_sizeButton; }
    virtual CSize GetScrollButtonSize() const { return m_sizeScrollButton; }
    virtual int GetHeaderHeight() const { return m_nHeaderHeight; }
    virtual int GetDaysOfWeekHeight() const { return m_nDaysOfWeekHeight; }
    virtual int GetFooterHeight() const { return m_nFooterHeight; }
    virtual CSize GetMonthSize() const { return m_sizeMonth; }
    virtual void CalcMetrics();
    virtual CSize CalcSizeForMonths(int across, int down);
    virtual HFONT GetPickerFont() const;
    virtual void ScrollMonths(int count, bool startTimer);

    void SetCurrentDate(int year, int month, int day, bool redraw = true);
    void ClearSelection(bool redraw = true);
    int HitTest(CPoint point, COleDateTime* date = NULL) const;
    // Returns the picker's own array, not a copy, so the contents change under the caller when the
    // months are rebuilt; do not keep month pointers across a rebuild.
    const CTypedPtrArray<CObArray, MONTH_INFO*>& GetMonths() const { return m_arrMonths; }

    // The 42 dates a month grid shows, row by row: null for cells that show
    // nothing. firstDayOfWeek: 0 Monday .. 6 Sunday. Years 100..9999 only.
    static void BuildMonthDates(int year, int month, int firstDayOfWeek, bool firstOfGrid, bool lastOfGrid,
                                bool edgesOnly, COleDateTime dates[42]);
    // Months counted from January of year 0, and back.
    static int MonthIndex(int year, int month) { return year * 12 + month - 1; }

    // The handle is NULL before the window is created and after it is destroyed, so the animation
    // side gets a usable window only in between.
    HWND GetSiteWindow() const override { return m_hWnd; }
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;

    int m_nTrackingState;
    DWORD m_dwPickerStyle;
    int m_nMinAcross, m_nMinDown, m_nMaxAcross, m_nMaxDown, m_nCurAcross, m_nCurDown;
    CRect m_rcPickerArea, m_rcMonthsArea, m_rcNoneButton, m_rcTodayButton;
    // CObArray stores pointers and does not delete the objects, so emptying the array alone would
    // leak the months.
    CTypedPtrArray<CObArray, MONTH_INFO*> m_arrMonths;
    COleDateTime m_dtCurrent, m_dtSelBegin, m_dtSelEnd, m_dtDisplayedFirst, m_dtDisplayedLast;
    // These masks are 1, 2 and 4 and have nothing to do with the field of the same name in
    // SELECTION_NOTIFY_DATA, where 1 means final.
    BYTE m_nFlags; // bit 0 created here, bit 1 cancelling, bit 2 in layout
    CSize m_sizeMonth, m_sizeDayCell, m_sizeButton, m_sizeScrollButton;
    int m_nHeaderHeight, m_nFooterHeight, m_nDaysOfWeekHeight, m_nMonthIndent;
    LPARAM m_lParamCookie;
    HWND m_hWndNotification;
    // Refers to two consecutive values, and as a plain pointer it does not keep them alive; the
    // storage must last as long as the picker may use it.
    COleDateTime* m_pExternalSelection; // begin, end
    HFONT m_hFont;
    bool m_bAutoDeleteWindow;

protected:
    // MFC calls this both while creating a window and when attaching to an existing one, such as a
    // dialog control, so setup placed here covers both routes.
    void PreSubclassWindow() override;
    // Runs before the message map is consulted; messages not passed on to the base class never
    // reach the mapped handlers.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The last call MFC makes for the window, after its handle is detached. An object that deletes
    // itself does so here, and no member may be touched afterwards.
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    static bool RegisterPickerClass();
    void DeleteMonths();
    int SendSelectionNotification(BYTE flags);
    void OnButtonDown(CPoint point);
    void OnButtonUp(CPoint point);
    void OnMouseMoveTo(CPoint point);
    bool OnKey(UINT key);
    // Keys a hosting popup menu passes on (its input record); other input is left alone.
    LRESULT OnRetranslatedInput(WPARAM wParam);
    // The picker embedded in a popup menu keeps the menu open while arrows select.
    bool IsInPopupMenu() const;
    void SelectDay(const COleDateTime& date, bool extend);
    // A cell of a neighbouring month can be clicked only when those days are shown.
    bool DayCellCounts(CPoint point, const COleDateTime& date) const;
    // The rectangle is taken by value, so a size computed with DT_CALCRECT would not get back to
    // the caller.
    void DrawText(CDC& dc, const CString& text, CRect rect, UINT format, HFONT font, COLORREF color);
    // The month list over a caption, with its own modal loop; true when a month was chosen.
    bool TrackMonthList(const MONTH_INFO& month);
    // Whether the month list's loop lets this message through (false ends it).
    bool MonthListContinues(const MSG& msg, HWND popup, bool& apply) const;
};
