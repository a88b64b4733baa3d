/*
 * Shows a grid of month calendars in one window and turns mouse and key input into a selected day
 * or range of days. WindowProc takes in the messages: sizes, fonts and system changes lead to
 * CalcMetrics and UpdatePicker, which places the rectangles and then builds one MONTH_INFO with 42
 * day cells per visible month. Painting and HitTest both read those rectangles, so metrics, layout
 * and months have to be brought up to date in that order. m_dtCurrent decides the first month
 * shown, and m_nTrackingState carries a press or hover from one mouse message to the next.
 * Selection changes leave through SendSelectionNotification.
 */
#include "ExtDatePickerWnd.h"

#include "ExtDatePickerHeaderPopupWnd.h"
#include "ExtCmdManager.h"
#include "ExtControlHelpers.h"
#include "PopupControlMenuWnd.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include "paint/PaintManager.h"

#include <algorithm>

namespace
{
const wchar_t kPickerClass[] = L"Calvadi-DatePickerWnd";
const UINT kScrollTimer = 1;
// The repeat starts after a pause, then steps at its own period.
const UINT kScrollPause = 300, kScrollPeriod = 150;
// 1 January 100 and December 9999 as month indexes.
const int kFirstMonth = 100 * 12, kLastMonth = 9999 * 12 + 11;

// The null status stands for "no date" in selections, blank cells and hit tests, so the code tests
// the status and not the value.
COleDateTime NullDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::null);
    return d;
}

// Drops the time of day so that dates compare by day. A null or invalid date comes back unchanged,
// which lets callers pass an empty selection through.
COleDateTime DatePart(const COleDateTime& d)
{
    if (d.GetStatus() != COleDateTime::valid)
        return d;
    return COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0);
}

// The inverse of the index year * 12 + month - 1. Index 24290 gives year 24290 / 12 = 2024 and
// month 24290 % 12 + 1 = 3, so 1 March 2024.
COleDateTime FirstOfMonthIndex(int index)
{
    return COleDateTime(index / 12, index % 12 + 1, 1, 0, 0, 0);
}

// Reads year and month without looking at the status, so the date must be valid.
int MonthIndexOf(const COleDateTime& d)
{
    return CExtDatePickerWnd::MonthIndex(d.GetYear(), d.GetMonth());
}

// Two dates that share a status other than valid count as the same day. SetSelection relies on
// this to see that clearing an empty selection changes nothing.
bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() != COleDateTime::valid)
        return true;
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// Makes a new font even when bold is false, so a caller can delete the result without asking
// whether it was a copy. The base font stays untouched and still belongs to its owner.
HFONT BoldVariant(HFONT base, bool bold)
{
    LOGFONT lf = {};
    ::GetObject(base, sizeof lf, &lf);
    if (bold)
        lf.lfWeight = FW_BOLD;
    return ::CreateFontIndirect(&lf);
}

// The casts to short keep the sign: while the mouse is captured, a pointer left of or above the
// window has negative coordinates, and 0xFFFB has to become -5 and not 65531.
CPoint PointOf(LPARAM lParam)
{
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}

// Measures with whatever font is selected into the DC at the time; DT_CALCRECT computes the
// rectangle and draws nothing.
CSize MeasureText(CDC& dc, const CString& text)
{
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
    return r.Size();
}
} // namespace

UINT CExtDatePickerWnd::g_nMsgSelectionNotification =
    ::RegisterWindowMessage(L"CExtDatePickerWnd::g_nMsgSelectionNotification");

// The message map below stays empty because WindowProc dispatches the messages itself.
IMPLEMENT_DYNCREATE(CExtDatePickerWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtDatePickerWnd, CWnd)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Months

CExtDatePickerWnd::MONTH_INFO::MONTH_INFO(int row, int column, int month, int year, const CRect& rect,
                                          CExtDatePickerWnd* picker)
    : m_nMonth(month), m_nYear(year), m_pPicker(picker), m_nRow(row), m_nColumn(column), m_rcMonth(rect)
{
    // Both counts must be final before a month is built, since they decide which month is the last
    // of the grid.
    const int across = picker->m_nCurAcross, down = picker->m_nCurDown;
    COleDateTime dates[42];
    // The month at row 0, column 0 counts as first in the grid and the one at the bottom right as
    // last. In a 1 by 1 grid the same month is both, so it shows leading and trailing days.
    BuildMonthDates(year, month, picker->GetFirstDayOfWeek(), row == 0 && column == 0,
                    row == down - 1 && column == across - 1,
                    (picker->m_dwPickerStyle & DPS_OTHER_DAYS_AT_EDGES_ONLY) != 0, dates);
    for (int i = 0; i < 42; ++i)
    {
        m_pDays[i] = new DATE_INFO;
        m_pDays[i]->m_date = dates[i];
        m_pDays[i]->m_pPicker = picker;
        m_pDays[i]->m_pMonth = this;
    }
    // Has to follow the loop, because it writes a rectangle into each of the 42 cells.
    RecalcLayout();
}

// The month owns its cells, so a DATE_INFO pointer from HitTestDay is valid no longer than its
// month.
CExtDatePickerWnd::MONTH_INFO::~MONTH_INFO()
{
    for (DATE_INFO* d : m_pDays)
        delete d;
}

// Cuts the month rectangle into header, weekday strip and day cells, using the sizes CalcMetrics
// left in the picker. Anything that changes those sizes must be followed by new months or another
// call here.
void CExtDatePickerWnd::MONTH_INFO::RecalcLayout()
{
    const CSize arrow = m_pPicker->GetScrollButtonSize(), cell = m_pPicker->GetDayCellSize();
    const int indent = m_pPicker->GetMonthIndent();
    m_rcHeader = CRect(m_rcMonth.left, m_rcMonth.top, m_rcMonth.right, m_rcMonth.top + m_pPicker->GetHeaderHeight());
    m_rcHeaderInner = m_rcHeader;
    m_rcHeaderInner.DeflateRect(1, 1);
    m_rcPrevArrow = CRect(m_rcHeaderInner.TopLeft(), arrow);
    // The right arrow is 4 pixels narrower than the left one. With an arrow width of 16 and an
    // inner right edge of 142 it covers 130 to 142, and the caption ends at the same 130, so the
    // two neither overlap nor leave a gap.
    m_rcNextArrow = CRect(m_rcHeaderInner.right - arrow.cx + 4, m_rcHeaderInner.top, m_rcHeaderInner.right,
                          m_rcHeaderInner.top + arrow.cy);
    m_rcCaption = CRect(m_rcHeaderInner.left + arrow.cx, m_rcHeaderInner.top, m_rcHeaderInner.right - arrow.cx + 4,
                        m_rcHeaderInner.bottom);
    m_rcDaysArea = CRect(m_rcMonth.left + indent, m_rcHeader.bottom, m_rcMonth.right - indent - 2, m_rcMonth.bottom);
    m_rcDaysOfWeek = m_rcDaysArea;
    // The weekday strip takes the top of the days area, which then begins at the strip's lower
    // edge.
    m_rcDaysOfWeek.bottom = m_rcDaysOfWeek.top + m_pPicker->GetDaysOfWeekHeight();
    m_rcDaysArea.top = m_rcDaysOfWeek.bottom;
    // Cells run row by row from the left: cell 9 lies in row 9 / 7 = 1 and column 9 % 7 = 2.
    for (int i = 0; i < 42; ++i)
        m_pDays[i]->m_rcCell =
            CRect(CPoint(m_rcDaysArea.left + (i % 7) * cell.cx, m_rcDaysArea.top + (i / 7) * cell.cy), cell);
}

// Draws the header, then the weekday strip, then the cells. Cells without a date stay blank, and
// the selection is asked for at paint time, so a changed selection needs a repaint but no new
// months.
void CExtDatePickerWnd::MONTH_INFO::Paint(CDC& dc)
{
    m_pPicker->PaintMonthHeader(m_nColumn, m_nRow, dc, m_nYear, m_nMonth, m_rcHeader, m_rcHeaderInner, m_rcCaption,
                                m_rcPrevArrow, m_rcNextArrow);
    m_pPicker->PaintDaysOfWeek(m_nYear, m_nMonth, dc, m_rcDaysOfWeek);
    const COleDateTime today = m_pPicker->GetTodayDate();
    const DWORD style = m_pPicker->m_dwPickerStyle;
    for (DATE_INFO* d : m_pDays)
    {
        if (d->m_date.GetStatus() != COleDateTime::valid)
            continue;
        // Comparing the month number is enough, since 42 consecutive days cannot reach the same
        // month of another year.
        const bool other = d->m_date.GetMonth() != m_nMonth;
        m_pPicker->PaintDayCell(dc, (style & DPS_SHOW_OTHER_MONTH_DAYS) != 0, (style & DPS_TODAY_FRAME) != 0, other,
                                SameDay(DatePart(today), d->m_date), d->m_rcCell, d->m_date,
                                m_pPicker->IsDateSelected(d->m_date));
    }
}

// May return a cell whose date is null, so callers check the status as well as the pointer. NULL
// means that the point lies in no cell.
CExtDatePickerWnd::MONTH_INFO::DATE_INFO* CExtDatePickerWnd::MONTH_INFO::HitTestDay(CPoint point) const
{
    for (DATE_INFO* d : m_pDays)
        if (d->m_rcCell.PtInRect(point))
            return d;
    return NULL;
}

// Fills six weeks of seven cells, beginning 1 to 7 days before the first of the month. At most 7 +
// 31 = 38 cells are needed, so a month fits whatever weekday it starts on. Cells that should stay
// blank get a null date.
void CExtDatePickerWnd::BuildMonthDates(int year, int month, int firstDayOfWeek, bool firstOfGrid, bool lastOfGrid,
                                        bool edgesOnly, COleDateTime dates[42])
{
    // Weekday numbering of the date class: 1 Sunday .. 7 Saturday.
    const int target = (firstDayOfWeek + 1) % 7 + 1;
    const LONG first = COleDateTime::DayNumber(year, month, 1);
    // 30 December 1899 (day 0) was a Saturday.
    const int weekdayOfFirst = (int)(((first % 7) + 7 + 6) % 7) + 1;
    // The added 7 keeps the remainder from going negative. 1 September 2024 is day 45536, a Sunday
    // (1); with weeks starting on Monday (target 2) this gives (1 - 2 + 7) % 7 = 6, so the first
    // cell is Monday 26 August.
    int back = (weekdayOfFirst - target + 7) % 7;
    // A month that begins on the first day of the week gets a full week of the previous month
    // above it, so the first row is never without earlier days.
    if (back == 0)
        back = 7;
    // Cells before 1 January 100 or after 31 December 9999 keep the null date set in the loop.
    const LONG minDay = COleDateTime::DayNumber(100, 1, 1), maxDay = COleDateTime::DayNumber(9999, 12, 31);
    const int thisMonth = MonthIndex(year, month);
    for (int i = 0; i < 42; ++i)
    {
        const LONG day = first - back + i;
        dates[i] = NullDate();
        if (day < minDay || day > maxDay)
            continue;
        const COleDateTime date((DATE)day);
        const int m = MonthIndexOf(date);
        // Days of the month itself are kept in any case. With edgesOnly, earlier days appear in
        // the first month of the grid and later days in the last one, so two neighbouring months
        // do not show the same day twice.
        if (m == thisMonth || !edgesOnly || (lastOfGrid && m > thisMonth) || (firstOfGrid && m < thisMonth))
            dates[i] = date;
    }
}

// ---------------------------------------------------------------------------
// Construction and window

CExtDatePickerWnd::CExtDatePickerWnd()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_nTrackingState(TS_IDLE), m_dwPickerStyle(DPS_DEFAULT),
      m_nMinAcross(1), m_nMinDown(1), m_nMaxAcross(1), m_nMaxDown(1), m_nCurAcross(1), m_nCurDown(1),
      m_rcPickerArea(0, 0, 0, 0), m_rcMonthsArea(0, 0, 0, 0), m_rcNoneButton(0, 0, 0, 0), m_rcTodayButton(0, 0, 0, 0),
      m_nFlags(0), m_sizeMonth(0, 0), m_sizeDayCell(0, 0), m_sizeButton(0, 0), m_sizeScrollButton(0, 0),
      m_nHeaderHeight(0), m_nFooterHeight(0), m_nDaysOfWeekHeight(0), m_nMonthIndent(0), m_lParamCookie(0),
      m_hWndNotification(NULL), m_pExternalSelection(NULL), m_hFont(NULL), m_bAutoDeleteWindow(false)
{
    RegisterPickerClass();
    // A null range tells EnsureVisible that no months have been built yet.
    m_dtSelBegin = m_dtSelEnd = m_dtDisplayedFirst = m_dtDisplayedLast = NullDate();
    // The current date must be valid from the start, because RecalcMonths takes its year and month
    // without checking the status. SetCurrentDate keeps this true by ignoring dates that are not
    // valid.
    m_dtCurrent = DatePart(GetTodayDate());
}

CExtDatePickerWnd::~CExtDatePickerWnd()
{
    // The animation is stopped and the client removed while the months still exist, since painting
    // a frame walks through them.
    StopClientAnimation(this);
    RemoveClient(this);
    DeleteMonths();
}

// Success is remembered for the whole process; a failed registration is tried again at the next
// call.
bool CExtDatePickerWnd::RegisterPickerClass()
{
    static bool registered = false;
    return registered || (registered = ExtRegisterControlClass(kPickerClass));
}

bool CExtDatePickerWnd::Create(CWnd* parent, const RECT& rect, UINT id, int minAcross, int minDown, int maxAcross,
                               int maxDown, DWORD windowStyle, DWORD pickerStyle, CCreateContext* context)
{
    if (!RegisterPickerClass())
        return false;
    // Must be set before CWnd::Create. PreSubclassWindow runs during window creation, and this bit
    // tells it to leave the setup to this method, which still has to store the grid limits.
    m_nFlags |= 0x01;
    m_dwPickerStyle = pickerStyle;
    if (!CWnd::Create(kPickerClass, L"", windowStyle, rect, parent, id, context))
        return false;
    SetMonthGridDimensions(minAcross, minDown, maxAcross, maxDown, false);
    // Runs once the window exists, because the font lookup asks the window and its parent. Until
    // then the month size is zero and RecalcLayout returns with empty rectangles.
    CalcMetrics();
    if (!InitPicker())
        return false;
    ApplyExternalSelection();
    return true;
}

// Takes the starting selection from the host's two dates, element 0 the beginning and element 1
// the end. The months then open at the beginning or, when that is not valid, at the end. The
// notification sent on the way lacks bit 0x01, so the host's array is not written back here.
void CExtDatePickerWnd::ApplyExternalSelection()
{
    if (m_pExternalSelection == NULL)
        return;
    SetSelection(m_pExternalSelection[0], m_pExternalSelection[1], false, false);
    SetCurrentDate(m_pExternalSelection[0].GetStatus() == COleDateTime::valid ? m_pExternalSelection[0]
                                                                              : m_pExternalSelection[1],
                   false);
}

// Runs for a window made by Create and for an existing one that gets subclassed. In the second
// case nothing else prepares the picker, so the metrics, the layout and the host's selection are
// handled here.
void CExtDatePickerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if ((m_nFlags & 0x01) != 0)
        return;
    ModifyStyle(0, WS_CLIPCHILDREN);
    CalcMetrics();
    if (!InitPicker())
        AfxThrowNotSupportedException();
    ApplyExternalSelection();
}

bool CExtDatePickerWnd::InitPicker()
{
    UpdatePicker(true, true, false);
    ResetFrames();
    CRect client;
    GetClientRect(&client);
    SetRect(client);
    return true;
}

// The last call the window makes on the object. With m_bAutoDeleteWindow set the picker must have
// been allocated with new, and no member may be touched after this.
void CExtDatePickerWnd::PostNcDestroy()
{
    if (m_bAutoDeleteWindow)
        delete this;
}

// The array owns its months. Pointers to a month or a day cell dangle after this, and RecalcMonths
// calls it on each rebuild, so none may be kept across a layout or scroll.
void CExtDatePickerWnd::DeleteMonths()
{
    for (INT_PTR i = 0; i < m_arrMonths.GetSize(); ++i)
        delete m_arrMonths[i];
    m_arrMonths.RemoveAll();
}

// ---------------------------------------------------------------------------
// Style, grid, dates

DWORD CExtDatePickerWnd::GetPickerStyle() const
{
    return m_dwPickerStyle;
}

// Clears the bits in remove first and then sets those in add, so a bit named in both ends up set.
// Without a window the style is just stored, and Create replaces it with its own argument. Returns
// the previous style.
DWORD CExtDatePickerWnd::ModifyPickerStyle(DWORD remove, DWORD add, bool redraw)
{
    const DWORD old = m_dwPickerStyle;
    m_dwPickerStyle = (old & ~remove) | add;
    if (GetSafeHwnd() == NULL)
        return old;
    // Without range selection the selection is one day, so the end is pulled back to the
    // beginning. No notification is sent for this.
    if ((remove & DPS_RANGE_SELECTION) != 0)
        m_dtSelEnd = m_dtSelBegin;
    bool months = false;
    if ((remove & DPS_AUTO_GRID) != 0)
    {
        m_nCurAcross = m_nMinAcross;
        m_nCurDown = m_nMinDown;
        months = true;
    }
    // Styles in this mask call for new metrics and rebuilt months; for other bits a new layout and
    // a repaint are enough.
    if (((remove | add) & 0x5E1) != 0)
        months = true;
    if (months)
        CalcMetrics();
    UpdatePicker(true, months, redraw);
    return old;
}

// A pair given as 0, 0 keeps its present values, while a single 0 or a negative number becomes 1.
// The maximum is then raised to the minimum where needed: with limits of 1 by 1, passing 2, 1, 0,
// 0 gives a minimum and a maximum of 2 by 1.
void CExtDatePickerWnd::SetMonthGridDimensions(int minAcross, int minDown, int maxAcross, int maxDown, bool redraw)
{
    if (minAcross != 0 || minDown != 0)
    {
        m_nMinAcross = std::max(1, minAcross);
        m_nMinDown = std::max(1, minDown);
    }
    if (maxAcross != 0 || maxDown != 0)
    {
        m_nMaxAcross = std::max(1, maxAcross);
        m_nMaxDown = std::max(1, maxDown);
    }
    m_nMaxAcross = std::max(m_nMaxAcross, m_nMinAcross);
    m_nMaxDown = std::max(m_nMaxDown, m_nMinDown);
    if (GetSafeHwnd() != NULL)
        UpdatePicker(true, true, redraw);
}

// Each pointer may be NULL when the caller does not want that value.
void CExtDatePickerWnd::GetMonthGridDimensions(CSize* minimum, CSize* maximum, CSize* current) const
{
    if (minimum != NULL)
        *minimum = CSize(m_nMinAcross, m_nMinDown);
    if (maximum != NULL)
        *maximum = CSize(m_nMaxAcross, m_nMaxDown);
    if (current != NULL)
        *current = CSize(m_nCurAcross, m_nCurDown);
}

// Makes the month of this date the first one shown, unless the grid would then run past December
// 9999; RecalcMonths moves it back in that case. A date that is not valid leaves the view as it
// is.
void CExtDatePickerWnd::SetCurrentDate(const COleDateTime& date, bool redraw)
{
    if (date.GetStatus() != COleDateTime::valid)
        return;
    m_dtCurrent = DatePart(date);
    UpdatePicker(true, true, redraw);
}

// Parts that form no real date give an invalid COleDateTime, which the other overload ignores.
void CExtDatePickerWnd::SetCurrentDate(int year, int month, int day, bool redraw)
{
    SetCurrentDate(COleDateTime(year, month, day, 0, 0, 0), redraw);
}

COleDateTime CExtDatePickerWnd::GetCurrentDate() const
{
    return m_dtCurrent;
}

// The range runs from the first day of the first month to the last day of the last one.
// Neighbouring days shown in the edge cells are not part of it, and both ends are null until
// months are built.
void CExtDatePickerWnd::GetDisplayedRange(COleDateTime& first, COleDateTime& last) const
{
    first = m_dtDisplayedFirst;
    last = m_dtDisplayedLast;
}

// Moves the view just when the day is outside the displayed range, and its month then becomes the
// first one. The result says whether the date was valid, not whether anything moved.
bool CExtDatePickerWnd::EnsureVisible(const COleDateTime& date, bool redraw)
{
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    const COleDateTime day = DatePart(date);
    if (m_dtDisplayedFirst.GetStatus() != COleDateTime::valid || m_dtDisplayedLast.GetStatus() != COleDateTime::valid ||
        day < m_dtDisplayedFirst || day > m_dtDisplayedLast)
        SetCurrentDate(day, redraw);
    return true;
}

void CExtDatePickerWnd::UpdatePicker(bool layout, bool months, bool redraw)
{
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd))
        return;
    // Bit 0x04 marks a layout in progress, so a nested call skips this step and does not start
    // over.
    if (layout && (m_nFlags & 0x04) == 0)
    {
        m_nFlags |= 0x04;
        RecalcLayout();
        m_nFlags &= ~0x04;
    }
    // Comes after the layout, because the months are built from the grid counts and the months
    // area set there.
    if (months)
        RecalcMonths();
    // UpdateWindow paints at once, so each step of a held scroll arrow is seen without waiting for
    // the queue to empty.
    if (redraw && (GetStyle() & WS_VISIBLE) != 0)
    {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// Throws away the old months and builds one for each grid place, counting on from the month of
// m_dtCurrent.
void CExtDatePickerWnd::RecalcMonths()
{
    DeleteMonths();
    m_dtDisplayedFirst = m_dtDisplayedLast = NullDate();
    const int count = m_nCurAcross * m_nCurDown;
    int first = MonthIndexOf(m_dtCurrent);
    // Near the end of the range the grid slides back so that it stays full. Six months with
    // December 9999 (index 119999) as current start at 119994, which is July 9999. m_dtCurrent
    // moves too, so the next scroll counts from the month really shown.
    if (first + count - 1 > kLastMonth)
    {
        first = std::max(kFirstMonth, kLastMonth - count + 1);
        m_dtCurrent = FirstOfMonthIndex(first);
    }
    for (int i = 0; i < count; ++i)
    {
        // Months fill the grid row by row: with 3 across, month 4 lands in row 1, column 1.
        const int row = i / m_nCurAcross, column = i % m_nCurAcross;
        CRect rect(CPoint(column * m_sizeMonth.cx, row * m_sizeMonth.cy), m_sizeMonth);
        rect.OffsetRect(m_rcMonthsArea.TopLeft());
        const int m = first + i;
        m_arrMonths.Add(new MONTH_INFO(row, column, m % 12 + 1, m / 12, rect, this));
    }
    m_dtDisplayedFirst = FirstOfMonthIndex(first);
    const int last = std::min(kLastMonth, first + count - 1);
    m_dtDisplayedLast =
        COleDateTime(last / 12, last % 12 + 1, COleDateTime::DaysInMonth(last / 12, last % 12 + 1), 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Locale

CString CExtDatePickerWnd::GetMonthName(int month, bool upper) const
{
    wchar_t buffer[128] = {};
    // The locale constants for the twelve names follow one another. A month outside 1 to 12 leaves
    // the zeroed buffer alone and gives an empty name.
    if (month >= 1 && month <= 12)
        g_ResourceManagerHolder->GetLocaleInfo(LOCALE_SMONTHNAME1 + month - 1, buffer, 128);
    CString name(buffer);
    if (upper)
        name.MakeUpper();
    return name;
}

// Returns the locale's own numbering, 0 for Monday to 6 for Sunday, which differs from the 1 to 7
// numbering in BuildMonthDates. An unreadable or out-of-range answer falls back to Monday.
int CExtDatePickerWnd::GetFirstDayOfWeek() const
{
    wchar_t buffer[16] = {};
    g_ResourceManagerHolder->GetLocaleInfo(LOCALE_IFIRSTDAYOFWEEK, buffer, 16);
    const int day = _wtoi(buffer);
    return (day >= 0 && day <= 6) ? day : 0;
}

// Here 1 is Monday and 7 is Sunday. The result is a single character, as the narrow columns need,
// or an empty string for another day number.
CString CExtDatePickerWnd::GetDayOfWeekName(int day, bool upper) const
{
    wchar_t buffer[64] = {};
    if (day >= 1 && day <= 7)
        g_ResourceManagerHolder->GetLocaleInfo(LOCALE_SABBREVDAYNAME1 + day - 1, buffer, 64);
    CString name(buffer);
    if (upper)
        name.MakeUpper();
    if (name.IsEmpty())
        return name;
    // Chinese abbreviations end in the distinguishing character.
    const WORD language = g_ResourceManagerHolder->GetPreferredLanguage();
    return (language == 1028 || language == 2052) ? name.Right(1) : name.Left(1);
}

// The result still carries the time of day; code that compares or stores it cuts that off with
// DatePart or SameDay.
COleDateTime CExtDatePickerWnd::GetTodayDate() const
{
    return COleDateTime::GetCurrentTime();
}

// A notification window that has been destroyed is passed over in favour of the parent, so
// messages still arrive somewhere.
HWND CExtDatePickerWnd::GetNotifyWindow() const
{
    if (m_hWndNotification != NULL && ::IsWindow(m_hWndNotification))
        return m_hWndNotification;
    if (m_hWnd != NULL)
        return ::GetParent(m_hWnd);
    return NULL;
}

// A missing or empty string resource falls back to the English word, so neither button is left
// without text. An unknown kind gives an empty string.
CString CExtDatePickerWnd::GetButtonText(int kind) const
{
    CString text;
    if (kind == BUTTON_NONE)
    {
        if (!g_ResourceManagerHolder->LoadString(text, 30369) || text.IsEmpty())
            text = L"None";
    }
    else if (kind == BUTTON_TODAY)
    {
        if (!g_ResourceManagerHolder->LoadString(text, 30370) || text.IsEmpty())
            text = L"Today";
    }
    return text;
}

// ---------------------------------------------------------------------------
// Metrics and layout

HFONT CExtDatePickerWnd::GetPickerFont() const
{
    // Asks the picker itself, then its parent, and in the end uses the paint manager's normal
    // font. The handle is borrowed in each case, so callers must not delete it; the methods below
    // copy it through BoldVariant.
    if (m_hWnd != NULL)
    {
        HFONT font = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
        if (font != NULL)
            return font;
        HWND parent = ::GetParent(m_hWnd);
        if (parent != NULL && (font = (HFONT)::SendMessage(parent, WM_GETFONT, 0, 0)) != NULL)
            return font;
    }
    return (HFONT)Pm()->m_fontNormal.GetSafeHandle();
}

// Like the three methods after it, this returns a new font that the caller has to delete.
HFONT CExtDatePickerWnd::CreateMonthNameFont() const
{
    return BoldVariant(GetPickerFont(), (m_dwPickerStyle & DPS_BOLD_MONTH_NAMES) != 0);
}

HFONT CExtDatePickerWnd::CreateDayCellFont(const COleDateTime& date) const
{
    (void)date;
    return BoldVariant(GetPickerFont(), (m_dwPickerStyle & DPS_BOLD_DAY_CELLS) != 0);
}

HFONT CExtDatePickerWnd::CreateCaptionFont(int year, int month) const
{
    (void)year, (void)month;
    return BoldVariant(GetPickerFont(), (m_dwPickerStyle & DPS_BOLD_CAPTION) != 0);
}

HFONT CExtDatePickerWnd::CreateDaysOfWeekFont(int year, int month) const
{
    (void)year, (void)month;
    return BoldVariant(GetPickerFont(), (m_dwPickerStyle & DPS_BOLD_DAYS_OF_WEEK) != 0);
}

// The four fields are the thickness of each edge, not a position. The width of 4 is in plain
// pixels and is reserved even when no frame gets painted.
CRect CExtDatePickerWnd::GetBorderSizes() const
{
    const int b = (m_dwPickerStyle & DPS_BORDER) != 0 ? 4 : 0;
    return CRect(b, b, b, b);
}

// Works out the cell, button, header and month sizes from the current font, texts and DPI. It must
// run again whenever one of them changes, and before the layout that uses the results.
void CExtDatePickerWnd::CalcMetrics()
{
    CExtPaintManager* pm = Pm();
    auto sx = [pm](int v) { return pm->ScaleByDpi(v, 0); };
    auto sy = [pm](int v) { return pm->ScaleByDpi(v, 1); };
    CWindowDC screen(NULL);
    CDC& dc = screen;
    // Any style in this mask makes the measuring font bold, so that the wider bold text still fits
    // its cell.
    HFONT measureFont = BoldVariant(GetPickerFont(), (m_dwPickerStyle & 0x1E0) != 0);
    // The old font is kept to be selected back at the end: GDI does not delete a font properly
    // while a DC still has it selected.
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), measureFont);

    m_nMonthIndent = sx(11);
    CSize dow(sx(10), sy(10));
    for (int day = 1; day <= 7; ++day)
    {
        const CSize s = MeasureText(dc, GetDayOfWeekName(day, true));
        dow.cx = std::max<LONG>(dow.cx, s.cx + sx(2));
        dow.cy = std::max<LONG>(dow.cy, s.cy + sy(2));
    }
    m_sizeDayCell = CSize(sx(17), sy(15));
    // Days are measured with two digits, so the column is wide enough for any of them and does not
    // change from month to month.
    for (int n = 1; n <= 31; ++n)
    {
        CString text;
        text.Format(L"%02d", n);
        const CSize s = MeasureText(dc, text);
        m_sizeDayCell.cx = std::max<LONG>(m_sizeDayCell.cx, s.cx + sx(2));
        m_sizeDayCell.cy = std::max<LONG>(m_sizeDayCell.cy, s.cy + sy(2));
    }
    // Weekday names and day numbers share one width, otherwise the names would drift away from
    // their columns.
    m_sizeDayCell.cx = dow.cx = std::max(m_sizeDayCell.cx, dow.cx);
    m_sizeButton = CSize(sx(47), sy(18));
    for (int kind : {BUTTON_TODAY, BUTTON_NONE})
    {
        const CSize s = MeasureText(dc, GetButtonText(kind));
        m_sizeButton.cx = std::max<LONG>(m_sizeButton.cx, s.cx + sx(10));
        m_sizeButton.cy = std::max<LONG>(m_sizeButton.cy, s.cy + sy(6));
    }
    m_sizeScrollButton = CSize(sx(16), sy(16));
    ::SelectObject(dc.GetSafeHdc(), pm->m_fontMarlett.GetSafeHandle());
    // These two characters are the left and right arrows of the Marlett font, the same ones
    // PaintMonthHeader draws.
    for (const wchar_t* glyph : {L"3", L"4"})
    {
        const CSize s = MeasureText(dc, glyph);
        m_sizeScrollButton.cx = std::max(m_sizeScrollButton.cx, s.cx);
        m_sizeScrollButton.cy = std::max(m_sizeScrollButton.cy, s.cy);
    }
    HFONT monthFont = CreateMonthNameFont();
    ::SelectObject(dc.GetSafeHdc(), monthFont);
    CSize caption(sx(10), sy(10));
    for (int month = 1; month <= 12; ++month)
    {
        // The four zeros keep room for the year, since years run up to 9999.
        const CSize s = MeasureText(dc, GetMonthName(month) + L" 0000");
        caption.cx = std::max(caption.cx, s.cx);
        caption.cy = std::max(caption.cy, s.cy);
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    ::DeleteObject(monthFont);
    ::DeleteObject(measureFont);

    const int headerWidth = sx(4) + caption.cx + 2 * m_sizeScrollButton.cx;
    // The 2 added to the arrow height makes up for the one-pixel inset of the inner header at top
    // and bottom.
    m_nHeaderHeight = std::max(std::max<int>(m_sizeScrollButton.cy + 2, caption.cy), sy(18));
    m_nDaysOfWeekHeight = std::max<int>(dow.cy + sy(2), sy(16));
    m_nFooterHeight = std::max<int>(sy(10) + m_sizeButton.cy, sy(30));
    // The wider of the day columns and the header decides. With cells of 17, an indent of 11 and a
    // narrow header, 7 * 17 + 2 * 11 = 141, so the minimum of 143 applies.
    m_sizeMonth.cx = std::max<int>(std::max<int>(7 * m_sizeDayCell.cx, headerWidth) + 2 * m_nMonthIndent, 143);
    // With a strip of 16, cells of 15 and a header of 18 the sum is 16 + 90 + 18 = 124, so the
    // minimum of 125 applies.
    m_sizeMonth.cy = std::max<int>(m_nDaysOfWeekHeight + 6 * m_sizeDayCell.cy + m_nHeaderHeight, 125);
}

// Gives the client size a host needs for this grid, including the border and, once either button
// is shown, the footer. It can be called before the window exists; the metrics are then measured
// first, with a font that does not depend on a window.
CSize CExtDatePickerWnd::CalcSizeForMonths(int across, int down)
{
    if (GetSafeHwnd() == NULL)
        CalcMetrics();
    const CRect border = GetBorderSizes();
    CSize size(across * m_sizeMonth.cx + border.left + border.right,
               down * m_sizeMonth.cy + border.top + border.bottom);
    if ((m_dwPickerStyle & (DPS_TODAY_BUTTON | DPS_NONE_BUTTON)) != 0)
        size.cy += m_nFooterHeight;
    return size;
}

// Chooses the number of months shown and places the months area, the frame and the footer buttons.
// The rectangles are emptied first, so a part that is not shown cannot be hit or painted.
void CExtDatePickerWnd::RecalcLayout()
{
    m_rcPickerArea.SetRectEmpty();
    m_rcMonthsArea.SetRectEmpty();
    m_rcNoneButton.SetRectEmpty();
    m_rcTodayButton.SetRectEmpty();
    CRect client;
    GetClientRect(&client);
    const CRect border = GetBorderSizes();
    const bool buttons = (m_dwPickerStyle & (DPS_TODAY_BUTTON | DPS_NONE_BUTTON)) != 0;
    const int footer = buttons ? m_nFooterHeight : 0;
    // Before CalcMetrics has run the month size is zero; returning here leaves the rectangles
    // empty and avoids a division by zero below.
    if (m_sizeMonth.cx <= 0 || m_sizeMonth.cy <= 0)
        return;
    if ((m_dwPickerStyle & DPS_AUTO_GRID) != 0)
    {
        const int across = (client.Width() - border.left - border.right) / m_sizeMonth.cx;
        const int down = (client.Height() - border.top - border.bottom - footer) / m_sizeMonth.cy;
        // Whole months that fit are counted and then held between the limits. A client width of
        // 450 with borders of 4 and months of 143 gives 442 / 143 = 3, and a maximum of 2 brings
        // that down to 2.
        m_nCurAcross = std::min(std::max(across, m_nMinAcross), m_nMaxAcross);
        m_nCurDown = std::min(std::max(down, m_nMinDown), m_nMaxDown);
    }
    else
    {
        m_nCurAcross = m_nMinAcross;
        m_nCurDown = m_nMinDown;
    }
    CRect area(client.TopLeft(), CSize(m_nCurAcross * m_sizeMonth.cx + border.left + border.right,
                                       m_nCurDown * m_sizeMonth.cy + border.top + border.bottom));
    if ((m_dwPickerStyle & DPS_CENTER_HORZ) != 0)
    {
        const int shift = (client.Width() - area.Width()) / 2;
        // Moves the grid only when there is room to spare; a grid larger than the client stays at
        // the top left, so its first month and left arrow remain in reach.
        if (shift >= 1)
            area.OffsetRect(shift, 0);
    }
    if ((m_dwPickerStyle & DPS_CENTER_VERT) != 0)
    {
        // The footer counts towards the height, so months and buttons are centred as one block.
        const int shift = (client.Height() - area.Height() - footer) / 2;
        if (shift >= 1)
            area.OffsetRect(0, shift);
    }
    // From here m_rcMonthsArea lies inside the border, while m_rcPickerArea is the outer frame
    // with the footer included.
    m_rcMonthsArea = area;
    m_rcMonthsArea.DeflateRect(border.left, border.top, border.right, border.bottom);
    area.bottom += footer;
    m_rcPickerArea = area;
    if (!buttons)
        return;
    // The band between the last row of months and the lower border is exactly as high as the
    // footer.
    const CRect band(m_rcMonthsArea.left, m_rcMonthsArea.bottom, m_rcMonthsArea.right, area.bottom - border.bottom);
    const int top = band.top + (band.Height() - m_sizeButton.cy) / 2, centre = band.CenterPoint().x;
    const bool today = (m_dwPickerStyle & DPS_TODAY_BUTTON) != 0, none = (m_dwPickerStyle & DPS_NONE_BUTTON) != 0;
    if (today && none)
    {
        // Left edges half a button and 5 pixels either side of the centre: a 10-pixel gap.
        m_rcTodayButton = CRect(CPoint(centre - m_sizeButton.cx / 2 - 5, top), m_sizeButton);
        m_rcNoneButton = CRect(CPoint(centre + m_sizeButton.cx / 2 + 5, top), m_sizeButton);
    }
    else
        (today ? m_rcTodayButton : m_rcNoneButton) = CRect(CPoint(centre - m_sizeButton.cx / 2, top), m_sizeButton);
}

// ---------------------------------------------------------------------------
// Painting

void CExtDatePickerWnd::DrawText(CDC& dc, const CString& text, CRect rect, UINT format, HFONT font, COLORREF color)
{
    // Leaves the DC as it found it, so callers can delete the font straight after the call.
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(color);
    dc.DrawText(text, &rect, format);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CExtDatePickerWnd::PaintPicker(CDC& dc, const CRect& rect)
{
    // When PaintAnimationFrame reports that it has drawn the picker, the normal painting is
    // skipped.
    if (!dc.RectVisible(&rect) || PaintAnimationFrame(dc))
        return;
    CRect client;
    GetClientRect(&client);
    PaintClientArea(dc, client);
    const DWORD style = m_dwPickerStyle;
    // The frame needs both styles. DPS_BORDER alone reserves the space through GetBorderSizes but
    // draws no frame here.
    if ((style & (DPS_BORDER | DPS_THEMED_BORDER)) == (DPS_BORDER | DPS_THEMED_BORDER))
        PaintBorder(dc, m_rcPickerArea);
    for (INT_PTR i = 0; i < m_arrMonths.GetSize(); ++i)
        m_arrMonths[i]->Paint(dc);
    // Asks the rectangles and not the style, so painting follows what the last layout really
    // placed.
    const bool buttons = !m_rcTodayButton.IsRectEmpty() || !m_rcNoneButton.IsRectEmpty();
    if ((style & DPS_BUTTON_SEPARATOR) != 0 && buttons)
    {
        const CRect line(m_rcMonthsArea.left + m_nMonthIndent, m_rcMonthsArea.bottom + 1,
                         m_rcMonthsArea.right - m_nMonthIndent, m_rcMonthsArea.bottom + 2);
        PaintButtonsSeparator(dc, line);
    }
    HFONT font = GetPickerFont();
    // The pressed look follows the tracking state and not the pointer, so a button stays down
    // while the pointer is dragged off it.
    if (!m_rcTodayButton.IsRectEmpty())
        PaintPushButton(dc, m_rcTodayButton, BUTTON_TODAY, GetButtonText(BUTTON_TODAY),
                        m_nTrackingState == TS_TODAY_PRESSED, m_nTrackingState == TS_TODAY_HOVER, font);
    if (!m_rcNoneButton.IsRectEmpty())
        PaintPushButton(dc, m_rcNoneButton, BUTTON_NONE, GetButtonText(BUTTON_NONE),
                        m_nTrackingState == TS_NONE_PRESSED, m_nTrackingState == TS_NONE_HOVER, font);
}

void CExtDatePickerWnd::PaintClientArea(CDC& dc, const CRect& client)
{
    Pm()->PaintDatePickerClientArea(dc, client, m_rcPickerArea, this);
}

void CExtDatePickerWnd::PaintBorder(CDC& dc, const CRect& rect)
{
    Pm()->PaintDatePickerFrame(dc, rect, this);
}

void CExtDatePickerWnd::PaintButtonsSeparator(CDC& dc, const CRect& rect)
{
    Pm()->PaintDatePickerButtonRowSeparator(dc, rect, this);
}

void CExtDatePickerWnd::PaintPushButton(CDC& dc, const CRect& rect, int kind, const CString& text, bool pressed,
                                        bool hovered, HFONT font)
{
    Pm()->PaintDatePickerPushButton(dc, rect, kind, text, false, true, pressed, hovered, font, this);
}

void CExtDatePickerWnd::PaintHeaderBackground(int column, int row, CDC& dc, int year, int month, const CRect& header,
                                              const CRect& innerHeader, const CRect& caption, const CRect& prevArrow,
                                              const CRect& nextArrow)
{
    Pm()->PaintDatePickerMonthHeader(column, row, dc, year, month, header, innerHeader, caption, prevArrow, nextArrow,
                                     this);
}

void CExtDatePickerWnd::PaintMonthHeader(int column, int row, CDC& dc, int year, int month, const CRect& header,
                                         const CRect& innerHeader, const CRect& caption, const CRect& prevArrow,
                                         const CRect& nextArrow)
{
    if ((m_dwPickerStyle & DPS_NO_HEADER_BACKGROUND) == 0)
        PaintHeaderBackground(column, row, dc, year, month, header, innerHeader, caption, prevArrow, nextArrow);
    CExtPaintManager* pm = Pm();
    CString text;
    text.Format(L"%s %d", (LPCTSTR)GetMonthName(month), year);
    HFONT captionFont = CreateCaptionFont(year, month);
    DrawText(dc, text, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE, captionFont, pm->GetColor(COLOR_BTNTEXT, this));
    ::DeleteObject(captionFont);
    const bool rtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    HFONT marlett = (HFONT)pm->m_fontMarlett.GetSafeHandle();
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The left arrow belongs to the top left month and the right arrow to the top right one.
    // HitTest uses the same conditions, and the two must change together or a visible arrow would
    // not react.
    if (row == 0 && column == 0 && !prevArrow.IsRectEmpty())
    {
        const bool atStart = MonthIndex(year, month) <= kFirstMonth;
        // A right-to-left window swaps the glyphs, while the previous arrow keeps its place in
        // layout coordinates.
        DrawText(dc, rtl ? L"4" : L"3", prevArrow, format, marlett,
                 pm->GetColor(atStart ? COLOR_BTNSHADOW : COLOR_BTNTEXT, this));
    }
    if (row == 0 && column == m_nCurAcross - 1 && !nextArrow.IsRectEmpty())
    {
        // This runs for the top right month, so the rows below are added to find the last month
        // shown. In a grid 2 across and 3 down that month is the second, and (3 - 1) * 2 = 4 more
        // lead to the sixth.
        const int lastShown = MonthIndex(year, month) + (m_nCurDown - 1) * m_nCurAcross;
        DrawText(dc, rtl ? L"3" : L"4", nextArrow, format, marlett,
                 pm->GetColor(lastShown < kLastMonth ? COLOR_BTNTEXT : COLOR_BTNSHADOW, this));
    }
}

void CExtDatePickerWnd::PaintDaysOfWeek(int year, int month, CDC& dc, const CRect& rect)
{
    HFONT font = CreateDaysOfWeekFont(year, month);
    const COLORREF color = Pm()->GetColor(COLOR_BTNTEXT, this);
    const int first = GetFirstDayOfWeek();
    for (int column = 1; column <= 7; ++column)
    {
        // Turns a column into the 1 to 7 numbering of GetDayOfWeekName. With Sunday first (6),
        // column 1 gives (0 + 6) % 7 + 1 = 7, which is Sunday.
        const int day = (column - 1 + first) % 7 + 1;
        CRect cell(CPoint(rect.left + (column - 1) * m_sizeDayCell.cx, rect.top), m_sizeDayCell);
        // The same 2 pixels are taken off in PaintDayCell, so the right-aligned letters stand
        // directly above the numbers.
        cell.right -= 2;
        cell.OffsetRect(0, -1);
        DrawText(dc, GetDayOfWeekName(day, true), cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, font, color);
    }
    ::DeleteObject(font);
    const CRect line(rect.left, rect.bottom - 2, rect.right, rect.bottom - 1);
    dc.FillSolidRect(&line, Pm()->GetColor(COLOR_BTNSHADOW, this));
}

void CExtDatePickerWnd::PaintDayCell(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today,
                                     const CRect& rect, const COleDateTime& date, bool selected)
{
    if (otherMonth && !showOtherMonths)
        return;
    COLORREF color = Pm()->GetColor(COLOR_BTNTEXT, this);
    // Days of neighbouring months are dimmed, but a selected one keeps the normal text colour on
    // the selection fill.
    if (otherMonth && !selected)
        color = ::GetSysColor(COLOR_BTNSHADOW);
    // The fill has to come before the text, which is drawn with a transparent background.
    if (selected)
        dc.FillSolidRect(&rect, Pm()->GetColor(1001, this));
    CString text;
    text.Format(L"%d", date.GetDay());
    CRect textRect = rect;
    textRect.right -= 2;
    HFONT font = CreateDayCellFont(date);
    DrawText(dc, text, textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, font, color);
    ::DeleteObject(font);
    // Drawn last, so that the mark lies on top of the fill and the number.
    PaintDayCellMark(dc, showOtherMonths, todayFrame, otherMonth, today, rect, date, selected);
}

void CExtDatePickerWnd::PaintDayCellMark(CDC& dc, bool showOtherMonths, bool todayFrame, bool otherMonth, bool today,
                                         const CRect& rect, const COleDateTime& date, bool selected)
{
    (void)showOtherMonths, (void)otherMonth, (void)date, (void)selected;
    if (!todayFrame || !today)
        return;
    CBrush brush(dc.GetNearestColor(RGB(128, 0, 0)));
    dc.FrameRect(&rect, &brush);
}

// Start and type are not needed: the picture follows from m_nTrackingState at the time of the
// call. That is why look changes hand ExtAnimateLookChange a callback that sets the state.
void CExtDatePickerWnd::OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type)
{
    (void)start, (void)type;
    PaintPicker(dc, CRect(rect));
}

// ---------------------------------------------------------------------------
// Selection and notification

void CExtDatePickerWnd::SetSelection(const COleDateTime& begin, const COleDateTime& end, bool normalize, bool redraw)
{
    // An unchanged selection returns without a message, so moving the mouse within one day does
    // not send the host a stream of notifications.
    if (SameDay(begin, m_dtSelBegin) && SameDay(end, m_dtSelEnd))
        return;
    // A selection has two ends or none: when one date is null, both are cleared.
    if (begin.GetStatus() == COleDateTime::null || end.GetStatus() == COleDateTime::null)
        m_dtSelBegin = m_dtSelEnd = NullDate();
    else
    {
        m_dtSelBegin = DatePart(begin);
        m_dtSelEnd = DatePart(end);
        // Without normalize the order is kept, and the end may lie before the beginning. A drag
        // depends on this, because the beginning is its fixed point; IsDateSelected sorts the two
        // itself.
        if (normalize && m_dtSelBegin > m_dtSelEnd)
            std::swap(m_dtSelBegin, m_dtSelEnd);
    }
    if (GetSafeHwnd() == NULL)
        return;
    UpdatePicker(true, false, redraw);
    // Reports an interim change. Bit 0x01, which marks the final choice, is added by the callers
    // that finish a selection.
    SendSelectionNotification(0x02);
}

void CExtDatePickerWnd::ClearSelection(bool redraw)
{
    SetSelection(NullDate(), NullDate(), false, redraw);
}

void CExtDatePickerWnd::GetSelection(COleDateTime& begin, COleDateTime& end) const
{
    begin = m_dtSelBegin;
    end = m_dtSelEnd;
}

// Both ends are included, and they may be stored in either order. False when nothing is selected
// or the date is null, as in a blank cell.
bool CExtDatePickerWnd::IsDateSelected(const COleDateTime& date) const
{
    if (m_dtSelBegin.GetStatus() != COleDateTime::valid || m_dtSelEnd.GetStatus() != COleDateTime::valid ||
        date.GetStatus() != COleDateTime::valid)
        return false;
    const COleDateTime lo = std::min(m_dtSelBegin, m_dtSelEnd), hi = std::max(m_dtSelBegin, m_dtSelEnd);
    const COleDateTime day = DatePart(date);
    return day >= lo && day <= hi;
}

// Bit 0x01 means that the choice is final and copies it to the host's two dates before the message
// goes out, so the receiver already finds them there. With bit 0x02 set as well the parent also
// gets WM_CANCELMODE, which ends a menu or similar mode around the picker.
int CExtDatePickerWnd::SendSelectionNotification(BYTE flags)
{
    // The record lives on this stack frame; a receiver that needs it after the message returns has
    // to copy it.
    SELECTION_NOTIFY_DATA data;
    data.m_dtBegin = m_dtSelBegin;
    data.m_dtEnd = m_dtSelEnd;
    data.m_hWndPicker = m_hWnd;
    data.m_lParamCookie = m_lParamCookie;
    data.m_nFlags = flags;
    data.m_pExternalSelection = m_pExternalSelection;
    if ((flags & 0x01) != 0 && m_pExternalSelection != NULL)
    {
        m_pExternalSelection[0] = m_dtSelBegin;
        m_pExternalSelection[1] = m_dtSelEnd;
    }
    // Both handles are saved before the message, because the receiver may destroy the picker and
    // with m_bAutoDeleteWindow the object goes too. After the send no member may be read.
    const HWND self = m_hWnd;
    const HWND parent = ::GetParent(self);
    HWND target = GetNotifyWindow();
    if (target != NULL)
        ::SendMessage(target, g_nMsgSelectionNotification, (WPARAM)&data, m_lParamCookie);
    if ((flags & 0x03) == 0x03 && parent != NULL && ::IsWindow(parent))
        ::SendMessage(parent, WM_CANCELMODE, 0, 0);
    // 0 when the receiver destroyed the picker.
    return ::IsWindow(self) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Input

int CExtDatePickerWnd::HitTest(CPoint point, COleDateTime* date) const
{
    // The date is reset first, so on a miss, an arrow or a button the caller finds a null date and
    // not an old value.
    if (date != NULL)
        *date = NullDate();
    if (GetSafeHwnd() == NULL)
        return HT_NOWHERE;
    // A button that is not shown has an empty rectangle, which contains no point, so no style test
    // is needed.
    if (m_rcNoneButton.PtInRect(point))
        return HT_NONE_BUTTON;
    if (m_rcTodayButton.PtInRect(point))
        return HT_TODAY_BUTTON;
    if (!m_rcMonthsArea.PtInRect(point))
        return HT_NOWHERE;
    for (INT_PTR i = 0; i < m_arrMonths.GetSize(); ++i)
    {
        const MONTH_INFO* m = m_arrMonths[i];
        if (!m->m_rcMonth.PtInRect(point))
            continue;
        const COleDateTime first(m->m_nYear, m->m_nMonth, 1, 0, 0, 0);
        if (m->m_nRow == 0 && m->m_nColumn == 0 && m->m_rcPrevArrow.PtInRect(point))
            return HT_PREV_ARROW;
        if (m->m_nRow == 0 && m->m_nColumn == m_nCurAcross - 1 && m->m_rcNextArrow.PtInRect(point))
            return HT_NEXT_ARROW;
        // The caption and the weekday strip both report the first day of their month.
        if (m->m_rcCaption.PtInRect(point) || m->m_rcDaysOfWeek.PtInRect(point))
        {
            if (date != NULL)
                *date = first;
            return m->m_rcCaption.PtInRect(point) ? HT_CAPTION : HT_DAYS_OF_WEEK;
        }
        if (m->m_rcDaysArea.PtInRect(point))
        {
            if (date != NULL)
            {
                // Over a blank cell this passes on a null date, which the mouse handlers reject by
                // its status.
                const MONTH_INFO::DATE_INFO* d = m->HitTestDay(point);
                *date = d != NULL ? d->m_date : first;
            }
            return HT_DAYS_AREA;
        }
    }
    // Inside the grid but on no active part, such as the indent beside the days.
    return HT_MONTHS_AREA;
}

// Takes the direction from m_nTrackingState, so the state must be set before the call; in any
// other state nothing happens. While an arrow is held the second step comes after 300 + 150 = 450
// ms and the following ones every 150 ms.
void CExtDatePickerWnd::ScrollMonths(int count, bool startTimer)
{
    int first = MonthIndexOf(m_dtCurrent);
    const int shown = m_nCurAcross * m_nCurDown;
    if (m_nTrackingState == TS_PREV_PRESSED)
        first = std::max(kFirstMonth, first - count);
    else if (m_nTrackingState == TS_NEXT_PRESSED)
    {
        // A step forward is taken only if the last month of the grid stays within December 9999;
        // the step back is cut off at January 100.
        if (first + count + shown - 1 <= kLastMonth)
            first += count;
    }
    else
        return;
    SetCurrentDate(FirstOfMonthIndex(first), true);
    // The pause runs on the timer instead of blocking the thread; the first
    // repeat comes one period after it, as after a blocking pause.
    if (startTimer && GetSafeHwnd() != NULL)
        SetTimer(kScrollTimer, kScrollPause + kScrollPeriod, NULL);
}

void CExtDatePickerWnd::CancelTracking()
{
    // Bit 0x02 stops re-entry: ReleaseCapture below sends WM_CAPTURECHANGED straight back to this
    // window, and WindowProc may then ask for another cancel.
    if ((m_nFlags & 0x02) != 0)
        return;
    m_nFlags |= 0x02;
    if (GetSafeHwnd() != NULL)
    {
        KillTimer(1);
        KillTimer(2);
        KillTimer(3);
        if (m_nTrackingState != TS_IDLE)
        {
            // Read before the callback sets the state to idle, since it selects the kind of fade.
            const bool pressed = IsPressedState(m_nTrackingState);
            ExtAnimateLookChange(this, this, pressed ? 3 : 1, [this]() { m_nTrackingState = TS_IDLE; });
        }
        // Releases the capture only if this window holds it, so another window's capture is not
        // taken away.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    m_nFlags &= ~0x02;
}

// Says whether the day under the point reacts to the mouse. When days of other months are hidden,
// their cells still hold dates, and without this test a click on an empty-looking cell would
// select one.
bool CExtDatePickerWnd::DayCellCounts(CPoint point, const COleDateTime& date) const
{
    if ((m_dwPickerStyle & DPS_SHOW_OTHER_MONTH_DAYS) != 0)
        return true;
    for (INT_PTR i = 0; i < m_arrMonths.GetSize(); ++i)
        if (m_arrMonths[i]->m_rcMonth.PtInRect(point))
            return m_arrMonths[i]->m_nMonth == date.GetMonth();
    return false;
}

// When extending, the beginning stays where the button went down and the end follows the pointer;
// otherwise the selection is the one day.
void CExtDatePickerWnd::SelectDay(const COleDateTime& date, bool extend)
{
    SetSelection(extend ? m_dtSelBegin : date, date, false, true);
}

void CExtDatePickerWnd::OnButtonDown(CPoint point)
{
    if ((GetStyle() & WS_TABSTOP) != 0)
        SetFocus();
    COleDateTime date;
    const int hit = HitTest(point, &date);
    int state = TS_IDLE;
    bool captured = false;
    switch (hit)
    {
    case HT_NONE_BUTTON:
        state = TS_NONE_PRESSED;
        break;
    case HT_TODAY_BUTTON:
        state = TS_TODAY_PRESSED;
        break;
    case HT_PREV_ARROW:
        state = TS_PREV_PRESSED;
        break;
    case HT_NEXT_ARROW:
        state = TS_NEXT_PRESSED;
        break;
    case HT_CAPTION:
        for (INT_PTR i = 0; i < m_arrMonths.GetSize(); ++i)
            if (m_arrMonths[i]->m_rcCaption.PtInRect(point))
            {
                // The list runs its own modal loop, during which the months may be rebuilt or the
                // window destroyed. The loop is left at once for that reason, and the window
                // handle is checked before going on.
                TrackMonthList(*m_arrMonths[i]);
                break;
            }
        if (GetSafeHwnd() == NULL)
            return;
        break;
    case HT_DAYS_AREA:
        if (date.GetStatus() == COleDateTime::valid && DayCellCounts(point, date))
        {
            state = TS_SELECTING;
            // Set ahead of SetSelection, because the notification is sent from inside it and the
            // receiver should find the picker already selecting. The state comparison further down
            // then sees no change.
            m_nTrackingState = state;
            // Both ends start on the pressed day; in range mode the beginning stays there as the
            // fixed point of the drag.
            SetSelection(date, date, false, true);
        }
        break;
    default:
        break;
    }
    if (state != TS_IDLE)
    {
        // With the capture held, the release arrives here even when the pointer has left the
        // window.
        SetCapture();
        captured = true;
    }
    if (!captured && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (state != m_nTrackingState)
    {
        // Arrows and day selection change at once; the buttons fade in.
        if (state == TS_PREV_PRESSED || state == TS_NEXT_PRESSED || state == TS_SELECTING)
        {
            m_nTrackingState = state;
            Invalidate();
        }
        else
        {
            // A footer button just pressed fades with 2; a hover left for idle fades back with 3.
            const int kind = (state == TS_NONE_PRESSED || state == TS_TODAY_PRESSED) ? 2 : 3;
            ExtAnimateLookChange(this, this, kind, [this, state]() { m_nTrackingState = state; });
        }
    }
    // Takes the first step at once and starts the repeat timer. It has to come last, since
    // ScrollMonths reads the state stored just above.
    if (state == TS_PREV_PRESSED || state == TS_NEXT_PRESSED)
        ScrollMonths(1, true);
}

// An action follows only when the button is released on the part it was pressed on. A day drag
// that ends elsewhere keeps its last selection but sends no final notification.
void CExtDatePickerWnd::OnButtonUp(CPoint point)
{
    COleDateTime date;
    const int hit = HitTest(point, &date);
    // Copied because releasing the capture and the fade below both may set the member to idle
    // before it is compared.
    const int state = m_nTrackingState;
    KillTimer(kScrollTimer);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (state == TS_IDLE)
        Invalidate();
    else
        ExtAnimateLookChange(this, this, 3, [this]() { m_nTrackingState = TS_IDLE; });
    if (hit == HT_NONE_BUTTON && state == TS_NONE_PRESSED)
    {
        // A change here sends an interim notification, and the next line sends the final one,
        // which goes out even if the selection was already empty.
        ClearSelection(true);
        SendSelectionNotification(0x03);
    }
    else if (hit == HT_TODAY_BUTTON && state == TS_TODAY_PRESSED)
    {
        // Brings the month of today to the front of the grid even if today was visible already.
        SetCurrentDate(GetTodayDate(), false);
        if (EnsureVisible(m_dtCurrent, true))
            SetSelection(m_dtCurrent, m_dtCurrent, false, true);
        SendSelectionNotification(0x03);
    }
    else if (hit == HT_DAYS_AREA && state == TS_SELECTING && date.GetStatus() == COleDateTime::valid &&
             DayCellCounts(point, date))
    {
        // A release on a day of a neighbouring month brings that month into view.
        EnsureVisible(date, true);
        SetSelection(m_dtSelBegin, date, false, true);
        Invalidate();
        SendSelectionNotification(0x03);
    }
}

void CExtDatePickerWnd::OnMouseMoveTo(CPoint point)
{
    if (!CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, false))
        return;
    COleDateTime date;
    const int hit = HitTest(point, &date);
    const int state = m_nTrackingState;
    // During a drag only real days count; over other parts the selection stays at the last day
    // reached.
    if (state == TS_SELECTING)
    {
        if (hit == HT_DAYS_AREA && date.GetStatus() == COleDateTime::valid && DayCellCounts(point, date))
            SelectDay(date, (m_dwPickerStyle & DPS_RANGE_SELECTION) != 0);
        return;
    }
    // A pressed arrow or button keeps its state until release, so moving the pointer starts no
    // hover.
    if (state == TS_PREV_PRESSED || state == TS_NEXT_PRESSED || state == TS_NONE_PRESSED || state == TS_TODAY_PRESSED)
        return;
    const int hover = hit == HT_NONE_BUTTON ? TS_NONE_HOVER : hit == HT_TODAY_BUTTON ? TS_TODAY_HOVER : TS_IDLE;
    if (hover != state)
        ExtAnimateLookChange(this, this, hover != TS_IDLE ? 0 : 1, [this, hover]() { m_nTrackingState = hover; });
    // The capture tells us when the pointer leaves a hovered button.
    if (hover != TS_IDLE && ::GetCapture() != m_hWnd)
        SetCapture();
    else if (hover == TS_IDLE && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

bool CExtDatePickerWnd::IsPressedState(int state)
{
    return state == TS_PREV_PRESSED || state == TS_NEXT_PRESSED || state == TS_NONE_PRESSED ||
           state == TS_TODAY_PRESSED;
}

// True also for classes derived from the popup menu.
bool CExtDatePickerWnd::IsInPopupMenu() const
{
    CWnd* parent = GetParent();
    return parent != NULL && parent->IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd));
}

LRESULT CExtDatePickerWnd::OnRetranslatedInput(WPARAM wParam)
{
    typedef CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO Info;
    // The record lives on the menu's stack: only this thread's menu sends it.
    const Info* info = reinterpret_cast<const Info*>(wParam);
    if (info == NULL || ::InSendMessage() || info->m_nKind != Info::kKeyboard)
        return 0;
    info->SetPass(false);
    // Goes through WindowProc so that the key takes the same path as one typed into a focused
    // picker. The repeat count goes into the low word and the flags into the high word, as in a
    // real WM_KEYDOWN.
    WindowProc(WM_KEYDOWN, (WPARAM)info->m_nChar, MAKELPARAM(info->m_nRepCnt, info->m_nMessageOrFlags));
    return 1;
}

// Returns true when the key is used up. The new selection is worked out in local copies and
// applied once at the end, so a key that is refused leaves the members unchanged.
bool CExtDatePickerWnd::OnKey(UINT key)
{
    const bool inMenu = IsInPopupMenu();
    const bool extend = (m_dwPickerStyle & DPS_RANGE_SELECTION) != 0 && (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0 &&
                        (::GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0 && (::GetAsyncKeyState(VK_MENU) & 0x8000) == 0;
    COleDateTime begin = m_dtSelBegin, end = m_dtSelEnd;
    const COleDateTime now = GetTodayDate();
    if (inMenu)
    {
        if (begin.GetStatus() == COleDateTime::null)
            begin = now;
        if (end.GetStatus() == COleDateTime::null)
            end = now;
    }
    // With nothing selected the arrows count from today, so Right selects tomorrow.
    if (begin.GetStatus() == COleDateTime::null && end.GetStatus() == COleDateTime::null)
        begin = end = now;
    // Final (bit 0) outside a menu; a menu host stays open while the arrows select.
    BYTE flags = inMenu ? 0x02 : 0x03;
    CWnd* parent = GetParent();
    switch (key)
    {
    case VK_TAB:
        // WindowProc claims all keys in a dialog, so Tab has to be handed back here; 1 asks for
        // the previous control and 0 for the next.
        if ((GetStyle() & WS_TABSTOP) != 0 && parent != NULL)
            parent->PostMessage(WM_NEXTDLGCTL, (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0, 0);
        return true;
    case VK_RETURN:
        // With host dates the result is stored directly, whichever flags are sent later; without
        // them the notification itself is made final.
        if (m_pExternalSelection != NULL)
        {
            m_pExternalSelection[0] = begin;
            m_pExternalSelection[1] = end;
        }
        else
            flags = 0x03;
        if (parent != NULL)
            parent->PostMessage(WM_CANCELMODE);
        break;
    case VK_ESCAPE:
        // Outside a menu Escape is used up without effect. Inside one the menu is asked to close,
        // and the notification lacks bit 0x01, so the host's dates are not overwritten.
        if (!inMenu)
            return true;
        if (parent != NULL)
            parent->PostMessage(WM_CANCELMODE);
        flags = 0x02;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    {
        if (end.GetStatus() != COleDateTime::valid)
            return true;
        // Left and Right move by one day, Up and Down by one row of seven: from the 10th, Up leads
        // to the 3rd.
        const double step = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : key == VK_UP ? -7 : 7;
        end = end + COleDateTimeSpan(step);
        if (!extend)
            begin = end;
        break;
    }
    default:
        return false;
    }
    // A step beyond the range of COleDateTime gives a date that is not valid; the key is then used
    // up and the selection stays.
    if (end.GetStatus() != COleDateTime::valid)
        return true;
    // Both calls run without a redraw, so the one Invalidate after them paints selection and
    // scroll together.
    SetSelection(begin, end, false, false);
    EnsureVisible(end, false);
    Invalidate(TRUE);
    SendSelectionNotification(flags);
    return true;
}

// Painting comes first, then the check for messages that end a press or hover, so the handlers
// below already see the idle state. Messages that are not finished here go on to CWnd.
LRESULT CExtDatePickerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ExtPaintClientMessage(this, message, wParam, [this](CDC& dc, const CRect& client) { PaintPicker(dc, client); }))
        return 0;
    if (ExtMessageEndsTracking(m_hWnd, message, wParam, lParam, m_nTrackingState != TS_IDLE))
        CancelTracking();
    // The test against 0 matters if the registered id was never set, since WM_NULL would otherwise
    // be taken for menu input.
    if (message == CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate && message != 0)
        return OnRetranslatedInput(wParam);
    switch (message)
    {
    case WM_ERASEBKGND:
        // PaintPicker covers the client area itself; erasing it first would make it flicker.
        return TRUE;
    case WM_SIZE:
    {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        CRect client;
        GetClientRect(&client);
        SetRect(client);
        UpdatePicker(true, true, true);
        return r;
    }
    case WM_SETFONT:
        // Just the handle is stored, so the sender keeps ownership and must keep the font alive
        // while the picker uses it. The text sizes change with it, hence the new metrics.
        m_hFont = (HFONT)wParam;
        CalcMetrics();
        UpdatePicker(true, true, LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_TIMECHANGE:
        UpdatePicker(true, true, true);
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
    {
        ExtRelaySystemChange(this, message, wParam, lParam);
        // New colours leave the sizes alone; the other changes can alter the font, the texts or
        // the DPI.
        if (message != WM_SYSCOLORCHANGE)
            CalcMetrics();
        UpdatePicker(true, true, true);
        break;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and is treated as a press, so
    // fast clicks on an arrow each count.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMoveTo(PointOf(lParam));
        return 0;
    case WM_KEYDOWN:
        if (OnKey((UINT)wParam))
            return 0;
        break;
    case WM_GETDLGCODE:
        // Keeps the dialog from using Tab, Enter and the arrows itself, so that they reach OnKey.
        if ((GetStyle() & WS_TABSTOP) != 0)
            return DLGC_WANTALLKEYS;
        break;
    case WM_MOUSEACTIVATE:
        // A picker that takes no focus also leaves the active window alone when clicked.
        if ((GetStyle() & WS_TABSTOP) == 0)
            return MA_NOACTIVATE;
        break;
    case WM_TIMER:
        if (wParam == kScrollTimer)
        {
            // A timer message can still arrive after tracking has ended; it stops the timer and
            // scrolls nothing.
            if (m_nTrackingState == TS_IDLE)
            {
                KillTimer(kScrollTimer);
                return 0;
            }
            // After the pause the same timer runs at the repeat period.
            SetTimer(kScrollTimer, kScrollPeriod, NULL);
            // Passes false because the line above has just set the timer, and true would bring
            // back the long pause.
            ScrollMonths(1, false);
            return 0;
        }
        // Other timer ids are offered to the animation before CWnd gets them.
        if (OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    case WM_KILLFOCUS:
        // A picker that takes the focus drops a press or hover when it loses it, so no arrow goes
        // on scrolling in the background.
        if ((GetStyle() & WS_TABSTOP) != 0)
            CancelTracking();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
