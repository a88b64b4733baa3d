// The trip information page: building the page, the page file, the
// notifications and the page commands.
#include "TrackInfoWeb.h"

#include "Customer.h"
#include "CustomerVisitEdit.h"
#include "InfoPageHtml.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "SportDate.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TrackPoints.h"
#include "TripDetailRes.h"
#include "TripExpense.h"
#include "TripPropDlgSeam.h"
#include "UnitFormatter.h"
#include "kivObj.h"

#include <climits>

namespace
{
// A Format pattern: its single %s takes the bottom margin, and the doubled percent signs are
// needed so that one comes out in the width.
const wchar_t kTableStart[] = L"<table style=\"MARGIN-BOTTOM: %s\" cellSpacing=\"0\" cellPadding=\"0\" "
                              L"width=\"100%%\" border=\"0\">\n";
// AppendVisitRow completes this with the customer id and the closing quote and bracket, so
// customer 12 gives editCustomerVisit('12'). ParseVisitLink relies on exactly this shape, so the
// two have to change together.
const wchar_t kVisitLinkHead[] = L"javascript:OnClick=editCustomerVisit('";

CString TableStart(const wchar_t* margin)
{
    CString text;
    text.Format(kTableStart, margin);
    return text;
}

// The text goes in as it stands, because some cells carry links or entities; callers must escape
// data texts first. The extra attributes follow the closing quote of the class directly, so they
// have to begin with a space.
CString Cell(const wchar_t* cls, const CString& text, const wchar_t* extra = L"")
{
    return CString(L"<td class=\"") + cls + L"\"" + extra + L">" + text + L"</td>\n";
}

CString Hms(ULONGLONG duration)
{
    int h, m, s;
    SplitDuration(duration, h, m, s);
    CString text;
    text.Format(L"%02d:%02d:%02d", h, m, s);
    return text;
}

// Takes the zone name kept with the trip and falls back to the computer's standard zone name when
// the trip has none. The result is not escaped; TripValues does that.
CString ZoneText(CSportTrack* trip)
{
    int bias = 0;
    bool dst = false;
    CString name;
    trip->GetTimeZone(bias, dst, name);
    if (name.IsEmpty())
    {
        // Zeroed, so that a failed call leaves the name empty and the daylight saving suffix is
        // left out too.
        TIME_ZONE_INFORMATION tz = {};
        ::GetTimeZoneInformation(&tz);
        name = tz.StandardName;
    }
    // The trip's own flag counts, also beside the computer's zone name.
    if (!name.IsEmpty() && dst)
        name += L" (with daylight saving time)";
    return name;
}

CString MileageText(double km)
{
    CString value, unit, text;
    CUnitFormatter::Instance().FormatDistance(km, value, unit, false);
    text.Format(L"%s %s", (LPCTSTR)value, (LPCTSTR)unit);
    return text;
}

// The nine value texts of the trip table, escaped.
void TripValues(CSportTrack* trip, CString (&values)[9])
{
    // The placeholders go in first, so they stay in all nine places when there is no trip, and in
    // the user's place when the trip has no user.
    for (CString& v : values)
        v = L"--";
    if (trip == nullptr)
        return;
    values[0] = EscapeInfoText(trip->GetName());
    if (trip->GetUser() != nullptr)
        values[1] = EscapeInfoText(trip->GetUser()->GetName());
    values[2] = EscapeInfoText(GetTripTypeText(trip->GetSportType()));
    values[3] = EscapeInfoText(ZoneText(trip));
    values[4] = EscapeInfoText(trip->GetStartPlace());
    values[5] = EscapeInfoText(trip->GetEndPlace());
    // The shared formatter keeps this unit for everyone after the page.
    CUnitFormatter::Instance().m_distanceUnit = GetDistanceUnitSetting();
    values[6] = MileageText(trip->GetBeginMileageAuto());
    values[7] = MileageText(trip->GetEndMileageAuto());
    values[8] = EscapeInfoText(trip->GetNote());
}

// The functions turn a click into a navigation, which is how the page reaches the program:
// OnBeforeNavigate2 receives the address and OnCommandUrl hands it to the handlers. The two cmd:
// addresses are compared as whole strings there, so a change here needs the same change in the
// handler.
void AppendScript(CString& page)
{
    page += L"<script type=\"text/javascript\">\n<!--\n";
    page += L"function editInfo()\n{\nwindow.location = 'cmd:editInfo';\n}\n";
    page += L"function generateReport()\n{\nwindow.location = 'cmd:generateReport';\n}\n";
    page += L"function editCustomerVisit(customerId)\n{\nalert(customerId);\n"
            L"window.location = 'editCustomerVisit:' + customerId;\n}\n";
    page += L"-->\n</script>\n";
}

void AppendTripTable(CString& page, CSportTrack* trip)
{
    struct Label_S
    {
        UINT id;
        const wchar_t* english;
    };
    // Row i pairs this label with values[i] from TripValues, so both must keep the same order and
    // the same count of nine.
    static const Label_S kLabels[9] = {
        {IDS_TD_TRIP_NAME, L"Trip Name"},
        {IDS_TD_USER, L"User"},
        {IDS_TD_TYPE, L"Type"},
        {IDS_TD_TIME_ZONE, L"Time Zone"},
        {IDS_TD_START_PLACE, L"Start Place"},
        {IDS_TD_END_PLACE, L"End Place"},
        {IDS_TD_BEGIN_MILEAGE, L"Begin Mileage"},
        {IDS_TD_END_MILEAGE, L"End Mileage"},
        {IDS_TD_COMMENTS, L"Comments"},
    };
    CString values[9];
    TripValues(trip, values);
    CString title = InfoPageLabel(IDS_TD_TRIP_INFO_TITLE, L"Trip Information");
    page += TableStart(L"10px");
    page += L"<tr class=\"data_row\">\n";
    // Only a trip makes the heading a link, since OnCmdEditInfo does not take the address without
    // one.
    if (trip != nullptr)
        title = L"<a href=\"javascript:OnClick=editInfo()\" title='Edit Trip...'>" + title + L"</a>";
    page += Cell(L"data_header", title, L" colSpan=\"3\"");
    page += L"</tr>\n";
    for (int i = 0; i < 9; ++i)
    {
        page += L"<tr>\n" + Cell(L"data_var", InfoPageLabel(kLabels[i].id, kLabels[i].english));
        page += Cell(L"data_wrap", values[i], L" colSpan=\"2\"") + L"</tr>\n";
    }
    page += L"</TABLE>\n";
}

// Needs a trip. BuildTrackInfoPage calls it after AppendTripTable, which has by then put the
// user's distance unit into the shared formatter; keep that order.
void AppendStatistics(CString& page, CSportTrack* trip)
{
    CUnitFormatter& units = CUnitFormatter::Instance();
    CString dist, distUnit, maxV, maxU, avgV, avgU, line;
    units.FormatDistance(trip->GetTotalDistance(), dist, distUnit, false);
    units.FormatSpeed(trip->GetMaxSpeed(), maxV, maxU, 2);
    units.FormatSpeed(trip->GetAverageMovingSpeed(), avgV, avgU, 2);
    page += TableStart(L"10px");
    int h, m, s;
    SplitDuration(trip->GetTotalTime(), h, m, s);
    line.Format(L"%s %02d:%02d:%02d %s %s%s", (LPCTSTR)InfoPageLabel(IDS_TD_TIME, L"Time"), h, m, s,
                (LPCTSTR)InfoPageLabel(IDS_TD_DISTANCE, L"Distance"), (LPCTSTR)dist, (LPCTSTR)distUnit);
    page += L"<tr>\n" + Cell(L"data_wrap", line) + L"</tr>\n";
    line.Format(L"%s: %s %s:%s", (LPCTSTR)InfoPageLabel(IDS_TD_STOPPED_TIME, L"Stopped Time"),
                (LPCTSTR)Hms(trip->GetTotalStoppedTime()), (LPCTSTR)InfoPageLabel(IDS_TD_MOVING_TIME, L"Moving Time"),
                (LPCTSTR)Hms(trip->GetTotalMovingTime()));
    page += L"<tr>\n" + Cell(L"data_wrap", line) + L"</tr>\n";
    line.Format(L"%s: %s%s %s: %s%s", (LPCTSTR)InfoPageLabel(IDS_TD_MAX_SPEED, L"Maximum Speed"), (LPCTSTR)maxV,
                (LPCTSTR)maxU, (LPCTSTR)InfoPageLabel(IDS_TD_AVERAGE_SPEED, L"Average Speed"), (LPCTSTR)avgV,
                (LPCTSTR)avgU);
    page += L"<tr>\n" + Cell(L"data_wrap", line) + L"</tr>\n";
    page += L"</TABLE>\n";
}

// Both ends are shifted by the same bias and daylight flag, so they read in the trip's zone. Parts
// 2009, 3, 5, 8, 7, 9 come out as 2009/03/05_08:07:09.
CString TimeRange(const FILETIME& start, const FILETIME& end, int bias, bool dst)
{
    int y1, mo1, d1, h1, mi1, s1, y2, mo2, d2, h2, mi2, s2;
    FileTimeToLocalParts(start, y1, mo1, d1, h1, mi1, s1, bias, dst);
    FileTimeToLocalParts(end, y2, mo2, d2, h2, mi2, s2, bias, dst);
    CString text;
    text.Format(L"%02d/%02d/%02d_%02d:%02d:%02d ~ %02d/%02d/%02d_%02d:%02d:%02d", y1, mo1, d1, h1, mi1, s1, y2, mo2, d2,
                h2, mi2, s2);
    return text;
}

void AppendVisitRow(CString& page, const CCustomerVisitEdit::customer_visit_list_t& v, int bias, bool dst)
{
    // These defaults stand for a customer without a visit, whose start and end times are not read
    // at all.
    CString stay = L"00:00", range = InfoPageLabel(IDS_TD_NEVER_VISITED, L"Never Visited");
    if (v.bVisit)
    {
        int h, m, s;
        SplitTimeSpan(v.start, v.end, h, m, s);
        // The seconds are cut off, not rounded: a stay of 1:05:59 shows as 01:05, matching the
        // HH:MM heading.
        stay.Format(L"%02d:%02d", h, m);
        range = TimeRange(v.start, v.end, bias, dst);
    }
    CString edit = InfoPageLabel(IDS_TD_EDIT, L"Edit..."), link;
    link.Format(L"<a class=\"squarebutton\" href=\"%s%d')\" title=\"%s\"><span>%s</span></a>", kVisitLinkHead, v.id,
                (LPCTSTR)edit, (LPCTSTR)edit);
    // The cells span 2 + 1 + 1 + 2 columns, the same six as the heading row in AppendVisits.
    page += L"<tr align=\"left\">\n" + Cell(L"data_wrap", EscapeInfoText(v.name), L" colSpan=\"2\"");
    page += Cell(L"data_wrap", stay) + Cell(L"data_wrap", range);
    page += Cell(L"data_header", link, L" noWrap colSpan=\"2\" align=\"right\"") + L"</tr>\n";
}

// Rows come from the visit file when it can be read, otherwise from the visits found along the
// track. A trip without a track file gets no table, and neither source is asked.
void AppendVisits(CString& page, CSportTrack* trip)
{
    if (trip->GetTrackFile().IsEmpty())
        return;
    CCustomerVisitEdit::VisitList rows;
    bool hasFile = CCustomerVisitEdit::ReadVisitFile(CCustomerVisitEdit::VisitFilePath(trip), rows);
    utList_C<CCustomerVisit>& visits = trip->FindCustomerVisits();
    // The found visits decide whether there is a table, even when the file has supplied rows.
    if (visits.GetCount() == 0)
        return;
    int bias = 0;
    bool dst = false;
    CString zone;
    trip->GetTimeZone(bias, dst, zone);
    page += TableStart(L"30px");
    page += L"<tr class=\"data_row\" align=\"left\">\n";
    page += Cell(L"data_header", InfoPageLabel(IDS_TD_VISITED_CUSTOMER, L"Visited Customer"),
                 L" colSpan=\"2\" width=\"150\"");
    page += Cell(L"data_header", InfoPageLabel(IDS_TD_STAY_TIME, L"Stay Time (HH:MM)"), L" width=\"100\"");
    page += Cell(L"data_header", InfoPageLabel(IDS_TD_START_END_TIME, L"Start ~ End Time"), L" width=\"150\"");
    page += Cell(L"data_header", L"&nbsp;", L" colSpan=\"2\" width=\"50\"") + L"</tr>\n";
    // Only the fallback fills rows from the found visits; doing it after a successful read would
    // list customers from both sources.
    if (!hasFile)
        CCustomerVisitEdit::AppendFoundVisits(visits, rows);
    for (const CCustomerVisitEdit::customer_visit_list_t& v : rows)
        AppendVisitRow(page, v, bias, dst);
    page += L"</TABLE>\n";
}

void AppendExpenses(CString& page, CSportTrack* trip)
{
    utList_C<CTripExpense>& expenses = trip->GetExpenses();
    if (expenses.GetCount() == 0)
        return;
    page += TableStart(L"10px");
    // The title spans seven columns, the sum of the row below: four for the date and one each for
    // category, amount and description.
    page += L"<tr class=\"data_row\">\n" +
            Cell(L"data_header", InfoPageLabel(IDS_TD_TRIP_EXPENSE, L"Trip Expense"), L" colSpan=\"7\"") + L"</tr>\n";
    page += L"<tr class=\"data_row\">\n" + Cell(L"data_var1", InfoPageLabel(IDS_TD_DATE, L"Date"), L" colSpan=\"4\"");
    page += Cell(L"data_var1", InfoPageLabel(IDS_TD_CATEGORY, L"Category"));
    page += Cell(L"data_var1", InfoPageLabel(IDS_TD_AMOUNT, L"Amount"));
    page += Cell(L"data_var1", InfoPageLabel(IDS_TD_DESCRIPTION, L"Description")) + L"</tr>\n";
    utListNode_S* pos = expenses.GetHeadPosition();
    // GetNext moves pos on by itself, and the loop ends when it returns null.
    while (CTripExpense* e = utList_C<CTripExpense>::GetNext(pos))
    {
        CString date, amount;
        date.Format(L"%d/%d/%d", e->m_nYear, e->m_nMonth, e->m_nDay);
        amount.Format(L"%.2f", e->m_dAmount);
        page += L"<tr>\n" + Cell(L"data_wrap", date, L" colSpan=\"4\"");
        // Category and description are free text and need escaping; the date and the amount come
        // from numeric formats.
        page += Cell(L"data_wrap", EscapeInfoText(e->m_strCategory)) + Cell(L"data_wrap", amount);
        page += Cell(L"data_wrap", EscapeInfoText(e->m_strDescription)) + L"</tr>\n";
    }
    page += L"</TABLE>\n";
}

// Uses the counter first and advances it afterwards, so the numbers run 0, 1, 2, 3, 4 and then 0
// again. The sixth call thus returns the first name, and writing under it replaces the oldest file
// instead of adding one.
CString NextName(const wchar_t* format, int& counter)
{
    CString name;
    name.Format(format, counter);
    counter = (counter + 1) % 5;
    return name;
}
} // namespace

// The statistics, visits and expenses read the trip without a null test of their own, so they are
// called only when there is one. Without a trip the page still has its style, its script and the
// table of placeholders.
CString BuildTrackInfoPage(CSportTrack* trip)
{
    CString page = L"<html>\n<head>\n";
    AppendInfoPageStyle(page);
    AppendScript(page);
    page += L"</head>\n<body>\n";
    AppendTripTable(page, trip);
    if (trip != nullptr)
    {
        AppendStatistics(page, trip);
        AppendVisits(page, trip);
        AppendExpenses(page, trip);
    }
    page += L"</body>\n</html>\n";
    return page;
}

// The counter is shared by all views of the process. Successive calls give different names, so a
// page written under a new name does not touch the one written just before.
CString NextTrackInfoPageName()
{
    static int s_next = 0;
    return NextName(L"TrackInfoTempFile%d.htm", s_next);
}

// Has a counter of its own, so reports do not use up the numbers of the information pages.
CString NextTripReportName()
{
    static int s_next = 0;
    return NextName(L"TripReportTempFile%d.htm", s_next);
}

bool ParseVisitLink(const CString& address, int& id)
{
    id = 0;
    if (address.Find(L"editCustomerVisit") < 0)
        return false;
    // The text between "('" and "')"; missing or misplaced brackets leave
    // it empty, which reads as customer 0 (an editor with no visit).
    const int open = address.Find(L'('), close = address.Find(L')');
    // A missing closing bracket gives -1 and so a negative length, and empty quotes give 0; both
    // end here with id 0, still as a visit link.
    if (open < 0 || close - open - 3 <= 0)
        return true;
    // Skips the bracket and quote in front and drops the quote behind. In editCustomerVisit('12')
    // the brackets are at 17 and 22, so two characters are taken from 19, which is 12.
    const CString text = address.Mid(open + 2, close - open - 3);
    // Stops at the first character that is not a digit: 12a reads as 12, and -5 as 0.
    for (int i = 0; i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        const int digit = text[i] - L'0';
        // Tested before multiplying, because signed overflow is undefined. With id 214748364 a
        // digit 7 still fits and gives 2147483647, while a digit 8 lowers the limit to 214748363
        // and ends the loop.
        if (id > (INT_MAX - digit) / 10)
        {
            id = INT_MAX; // no customer has it: the editor shows nothing
            break;
        }
        id = id * 10 + digit;
    }
    return true;
}

// Events are matched by control id and event number, so the control must be created with
// IDC_TRIP_INFO_BROWSER, as CTripDetailTabWnd::CreateTabs does. MFC passes the arguments by the
// VTS list without checking it against the handler, so list and signature must agree.
BEGIN_EVENTSINK_MAP(CTrackInfoWeb, CWebBrowser2)
    ON_EVENT(CTrackInfoWeb, IDC_TRIP_INFO_BROWSER, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CTrackInfoWeb, IDC_TRIP_INFO_BROWSER, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CTrackInfoWeb, IDC_TRIP_INFO_BROWSER, 105, OnCommandStateChange, VTS_I4 VTS_BOOL)
    ON_EVENT(CTrackInfoWeb, IDC_TRIP_INFO_BROWSER, 102, OnStatusTextChange, VTS_BSTR)
END_EVENTSINK_MAP()

BEGIN_MESSAGE_MAP(CTrackInfoWeb, CWebBrowser2)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTrackInfoWeb::CTrackInfoWeb() : m_pTrack(nullptr), m_dMaxSpeed(-1.0), m_nTimeAboveLimit(0)
{
    // The object's own address is the user pointer that OnAppNotify casts back. The returned id
    // serves to end the registration and to recognise the view's own announcements.
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CTrackInfoWeb::OnAppNotify, this);
}

CTrackInfoWeb::~CTrackInfoWeb()
{
    // The centre holds a plain pointer to this view, so the registration must end before the
    // object does.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

// The trip is kept as a plain pointer and is not owned. Each call builds the page anew from the
// trip's present data, which is why the handlers call it again after a change to the same trip.
void CTrackInfoWeb::ShowTrack(CSportTrack* trip)
{
    // Without a window not even the trip is kept: a trip deleted before the
    // window is made must not be shown by it.
    if (GetSafeHwnd() == NULL)
        return;
    m_pTrack = trip;
    CString page = BuildTrackInfoPage(trip);
    m_strPagePath = InfoPageWorkspacePath(NextTrackInfoPageName());
    // The file has to be written before the navigation, as the browser loads it from disk.
    WriteInfoPageFile(m_strPagePath, page);
    // The current address is the browser's to report, through its events.
    NavigateUrl(L"file:///" + m_strPagePath);
}

void CTrackInfoWeb::OnAppNotify(int sender, int code, void* data, void* user)
{
    CTrackInfoWeb* self = (CTrackInfoWeb*)user;
    if (sender == self->m_nNotifyId)
        return;
    switch (code)
    {
    // The trip is the same, but its data or the display settings may have changed, so the page is
    // rebuilt without comparing.
    case NC_TRACKS_CHANGED:
    case NC_DISPLAY_OPTIONS_CHANGED:
    case NC_OPTIONS_CHANGED_BY_COMMAND:
        self->ShowTrack(self->m_pTrack);
        break;
    case NC_TRACK_SELECTED:
    {
        CSportTrack* trip = SelectedTrackOf(data);
        // Selecting the trip already on show causes no new page. A null selection replaces the
        // trip with the placeholder page.
        if (trip != self->m_pTrack)
            self->ShowTrack(trip);
        break;
    }
    default:
        break;
    }
}

// Each handler is offered the address and tests it itself. Their conditions exclude one another,
// so at most one acts; an address that none takes leaves the flag alone and the navigation goes
// on.
void CTrackInfoWeb::OnCommandUrl(const CString& address, BOOL* cancel)
{
    OnCmdEditInfo(address, cancel);
    OnCmdGenerateReport(address, cancel);
    OnCmdEditCustomerVisit(address, cancel);
}

void CTrackInfoWeb::OnCmdEditInfo(const CString& address, BOOL* cancel)
{
    if (address != L"cmd:editInfo" || m_pTrack == nullptr)
        return;
    // Only OK rewrites the page. The link's navigation is cancelled in either case, since its
    // address is a command and not a page to load.
    if (RunTrackPropDlg(m_pTrack, this) == IDOK)
        ShowTrack(m_pTrack);
    *cancel = TRUE;
}

void CTrackInfoWeb::OnCmdGenerateReport(const CString& address, BOOL* cancel)
{
    if (address != L"cmd:generateReport" || m_pTrack == nullptr)
        return;
    // The report itself is written later, by the tick handled in OnTimer.
    GenerateReport();
    *cancel = TRUE;
}

void CTrackInfoWeb::OnCmdEditCustomerVisit(const CString& address, BOOL* cancel)
{
    int id = 0;
    // The trip is tested first, so without one the address is not even parsed. An id of 0 is let
    // through and opens the editor without a visit.
    if (m_pTrack == nullptr || !ParseVisitLink(address, id))
        return;
    CCustomerVisitEdit editor(m_pTrack, id, this);
    if (editor.DoModal() == IDOK)
        ShowTrack(m_pTrack);
    *cancel = TRUE;
}

void CTrackInfoWeb::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    m_strAddress = InfoPageVariantText(URL);
}

void CTrackInfoWeb::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT* PostData, VARIANT*,
                                      BOOL* Cancel)
{
    // Whatever a dialog throws ends here; the event ends normally.
    try
    {
        // Recorded before the handlers run, so a cancelled command address also stays as the
        // current address until the next navigation event replaces it.
        m_strAddress = InfoPageVariantText(URL);
        DropInfoPagePostData(PostData);
        OnCommandUrl(m_strAddress, Cancel);
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and must be released through Delete.
        e->Delete();
    }
    catch (...)
    {
    }
}

void CTrackInfoWeb::OnCommandStateChange(long, BOOL) {}

void CTrackInfoWeb::OnStatusTextChange(LPCTSTR Text)
{
    // A null text keeps the last status.
    if (Text != NULL)
        m_strStatus = Text;
}

void CTrackInfoWeb::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kReportTimer)
    {
        // Windows timers repeat, so this one is stopped before the report is written; one request
        // then gives one report, even if the writing lasts longer than the interval.
        KillTimer(kReportTimer);
        WriteTripReport();
    }
    CWebBrowser2::OnTimer(nIDEvent);
}
