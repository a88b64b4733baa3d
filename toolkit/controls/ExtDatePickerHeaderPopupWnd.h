// CExtDatePickerHeaderPopupWnd: the month list that drops over a month
// caption of the date picker while the button is held. Seven rows, the
// middle one the clicked month; holding the pointer above or below scrolls
// the list, faster the farther away. It lives for one modal loop
// (CExtDatePickerWnd::TrackMonthList).
#pragma once

#include <afxwin.h>

#include "WndShadow.h"

class CExtDatePickerWnd;

class CExtDatePickerHeaderPopupWnd : public CWnd
{
public:
    enum
    {
        ROW_COUNT = 7,
        SHADOW_SIZE = 3,
        TIMER_SCROLL_UP = 2,
        TIMER_SCROLL_DOWN = 3,
    };

    CExtDatePickerHeaderPopupWnd(CExtDatePickerWnd* picker, bool shadow);
    ~CExtDatePickerHeaderPopupWnd() override;

    // Creates the popup hidden, owned by the picker, centred (without the
    // shadow) on the screen rectangle of a caption.
    bool Create(const CRect& rcCaptionScreen);
    bool SetMonthYear(int month, int year);
    void GetMonthYear(int& month, int& year) const
    {
        month = m_nMonth;
        year = m_nYear;
    }
    // false when no month is hovered.
    bool GetHoveredMonth(int& month, int& year) const;
    // Hover and scroll timers for a pointer at this screen point.
    void TrackPointer(CPoint screen);
    // The period in ms of the scroll timer at this distance outside the list.
    static UINT GetScrollDelay(int distance);
    // Period of a running scroll timer, 0 when it is stopped.
    UINT GetTimerPeriod(UINT id) const;
    // Month and year of row k (the middle row shows the current month);
    // false outside years 100..9999.
    bool GetRowMonth(int row, int& month, int& year) const;
    bool PaintsOwnShadow() const;
    CSize GetWindowSize() const { return CSize(m_nWidth, m_nHeight); }
    int GetRowHeight() const { return m_nRowHeight; }

    // The open popup of the process, NULL when none.
    static CExtDatePickerHeaderPopupWnd* g_pOpen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Measure();
    void Paint(CDC& dc, const CRect& client);
    void PaintNonClient();
    void SetScrollTimer(UINT id, UINT period);
    void StopScrollTimer(UINT id);
    void Step(int delta);

    int m_nWidth, m_nHeight, m_nRowWidth, m_nRowHeight;
    int m_nMonth, m_nYear, m_nHoverMonth, m_nHoverYear;
    int m_nRows;
    CExtDatePickerWnd* m_pPicker;
    CExtShadowCtrl m_ctrlShadow;
    CExtWndShadow m_shadow;
    BYTE m_nFlags; // bit 0 up timer, bit 1 down timer, bit 2 shadow wanted
    UINT m_nPeriodUp, m_nPeriodDown;
};
