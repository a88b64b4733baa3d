// The Report page, its work area and the report grid as windows under
// Xvfb: the period radios against the work area's date fields, the default
// period, the radio boxes' pixels, the layout, clicks, cells, the rate
// dialog, the deletion of records and the place-name timer.
#include "ReportPageFixture.h"

#include "CustomerRes.h"
#include "ExtDatePickerWnd.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "StatLabels.h"
#include "UnitFormatter.h"
#include "kivDB.h"

// Each case sets today, clicks one radio and reads both date fields. The days are chosen for the
// rules they show: a step back by months stops at the last day of a shorter month, a week runs
// from Sunday to Saturday, and a span of N days starts N days before today, so 30 days before
// 2024-02-29 is 2024-01-30.
TEST_F(ReportPageTest, PeriodRadiosSetTheWorkAreaDates)
{
    const struct
    {
        // SYSTEMTIME holds year, month, day of the week and then day of the month, so the third
        // number of a case is the weekday, 0 for Sunday. It has to agree with the date, because
        // the week periods hang on it.
        SYSTEMTIME today;
        UINT id;
        Ymd from, to;
    } cases[] = {
        // 2024-03-31 is a Sunday of a leap year.
        {{2024, 3, 0, 31}, IDC_RADIO_PAST_MONTH, {2024, 2, 29}, {2024, 3, 31}},
        {{2024, 3, 0, 31}, IDC_RADIO_PAST_3_MONTHS, {2023, 12, 31}, {2024, 3, 31}},
        {{2024, 3, 0, 31}, IDC_RADIO_THIS_WEEK, {2024, 3, 31}, {2024, 4, 6}},
        {{2024, 3, 0, 31}, IDC_RADIO_THIS_MONTH, {2024, 3, 1}, {2024, 3, 31}},
        {{2023, 3, 5, 31}, IDC_RADIO_PAST_MONTH, {2023, 2, 28}, {2023, 3, 31}},
        {{2025, 1, 3, 15}, IDC_RADIO_LAST_MONTH, {2024, 12, 1}, {2024, 12, 31}},
        {{2025, 1, 3, 15}, IDC_RADIO_PAST_6_MONTHS, {2024, 7, 15}, {2025, 1, 15}},
        {{2025, 1, 3, 15}, IDC_RADIO_LAST_WEEK, {2025, 1, 5}, {2025, 1, 11}},
        {{2024, 2, 4, 29}, IDC_RADIO_PAST_YEAR, {2023, 2, 28}, {2024, 2, 29}},
        {{2024, 2, 4, 29}, IDC_RADIO_PAST_30_DAYS, {2024, 1, 30}, {2024, 2, 29}},
        {{2024, 2, 4, 29}, IDC_RADIO_PAST_60_DAYS, {2023, 12, 31}, {2024, 2, 29}},
        {{2024, 2, 4, 29}, IDC_RADIO_PAST_90_DAYS, {2023, 12, 1}, {2024, 2, 29}},
        // 2024-08-31 is a Saturday.
        {{2024, 8, 6, 31}, IDC_RADIO_THIS_WEEK, {2024, 8, 25}, {2024, 8, 31}},
        {{2024, 8, 6, 31}, IDC_RADIO_THIS_YEAR, {2024, 1, 1}, {2024, 12, 31}},
        {{2024, 8, 6, 31}, IDC_RADIO_LAST_YEAR, {2023, 1, 1}, {2023, 12, 31}},
        {{2024, 12, 2, 31}, IDC_RADIO_THIS_MONTH, {2024, 12, 1}, {2024, 12, 31}},
    };
    SetTodayClock(&FixedClock);
    for (const auto& c : cases)
    {
        // Today must be in place before the click, since the click is what turns the radio into
        // two dates.
        g_today = c.today;
        Click(c.id);
        EXPECT_EQ(Field(IDC_WA_FROM), c.from)
            << c.id << " on " << c.today.wYear << "-" << c.today.wMonth << "-" << c.today.wDay;
        EXPECT_EQ(Field(IDC_WA_TO), c.to) << c.id;
    }
}

// Three months before 2024-03-31 would be 2023-12-31, the start that tells the default period from
// any other. The test sends WM_SETFOCUS by hand, so the window need not hold the real focus.
TEST_F(ReportPageTest, FirstFocusAppliesPastThreeMonthsOnceAndCaptionsReloadKeepTheCheck)
{
    SetTodayClock(&FixedClock);
    g_today = SYSTEMTIME{2024, 3, 0, 31};
    m_page.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(Checked(IDC_RADIO_PAST_3_MONTHS), BST_CHECKED);
    EXPECT_EQ(Field(IDC_WA_FROM), (Ymd{2023, 12, 31}));

    // Last year gives 2023-01-01, a start that differs from the default's 2023-12-31. If the
    // second focus applied the default again, the field would show it.
    Click(IDC_RADIO_LAST_YEAR);
    m_page.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(Field(IDC_WA_FROM), (Ymd{2023, 1, 1})) << "a later focus changes nothing";

    // The wrong caption is planted so that the reload can be seen; otherwise the text would match
    // whether or not the notice was handled.
    m_page.GetDlgItem(IDC_RADIO_THIS_WEEK)->SetWindowText(L"stale");
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_DISPLAY_OPTIONS_CHANGED, nullptr);
    EXPECT_EQ(Text(m_page.GetDlgItem(IDC_RADIO_THIS_WEEK)), L"This Week");
    // The check still stands on the radio of the first focus although the dates have moved to last
    // year: Click in this fixture drives the dates and leaves the check where it was.
    EXPECT_EQ(Checked(IDC_RADIO_PAST_3_MONTHS), BST_CHECKED);

    m_page.ClearRangeRadios();
    for (const ReportPeriod_S& p : g_ReportPeriods)
        EXPECT_EQ(Checked(p.id), BST_UNCHECKED) << p.id;
}

// Showing the page is not focusing it: the report keeps its first span,
// today, until the page's first focus.
TEST_F(ReportPageTest, ShownWithoutFocusTheReportKeepsTodayUntilThePageIsFocused)
{
    // The trip lies in March 2024, outside the span of today that the report opens with and inside
    // the default period. The total line therefore goes from 0 to 1 trips exactly when the default
    // is applied.
    ASSERT_NE(Trip(L"March", 9, 3), nullptr);
    SetTodayClock(&FixedClock);
    g_today = SYSTEMTIME{2024, 3, 0, 31};
    ::SetFocus(m_host);
    m_page.ShowWindow(SW_SHOW);
    m_page.GetContainer().ShowWindow(SW_SHOW);
    PumpPending();
    // Had showing the page moved the focus to it, the default would already be applied and the
    // checks below would test something else, so the test stops here.
    ASSERT_NE(::GetFocus(), m_page.m_hWnd);
    for (const ReportPeriod_S& p : g_ReportPeriods)
        EXPECT_EQ(Checked(p.id), BST_UNCHECKED) << p.id;
    // The real clock is asked here, not g_today, because the fields were filled before this test
    // put its own clock in.
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const COleDateTime today(now.wYear, now.wMonth, now.wDay, 0, 0, 0);
    const Ymd from = Field(IDC_WA_FROM);
    EXPECT_EQ(from, Field(IDC_WA_TO));
    // The fields took the date as the work area opened, maybe before midnight.
    const double age = (today - COleDateTime(from.y, from.m, from.d, 0, 0, 0)).GetTotalDays();
    // An age of 1 covers a run across midnight: fields filled at 23:59 on the 9th and compared at
    // 00:00 on the 10th are one day behind.
    EXPECT_TRUE(age == 0 || age == 1) << from;
    // The eight characters include the space before the number, so a line ending in "10 Trips"
    // does not pass for 0.
    EXPECT_EQ(Text(Area().GetDlgItem(IDC_WA_TOTAL)).Right(8), L" 0 Trips");

    // This is a real focus change, unlike the WM_SETFOCUS sent by hand in the other tests, so it
    // also shows that the page gets the message from Windows.
    m_page.SetFocus();
    EXPECT_EQ(Checked(IDC_RADIO_PAST_3_MONTHS), BST_CHECKED);
    EXPECT_EQ(Field(IDC_WA_FROM), (Ymd{2023, 12, 31}));
    EXPECT_EQ(Field(IDC_WA_TO), (Ymd{2024, 3, 31}));
    EXPECT_EQ(Text(Area().GetDlgItem(IDC_WA_TOTAL)).Right(8), L" 1 Trips");

    // A period other than the default is chosen first, so that a default applied again on the
    // second showing would move the start from 2023-01-01 to 2023-12-31.
    Click(IDC_RADIO_LAST_YEAR);
    ::SetFocus(m_host);
    m_page.ShowWindow(SW_HIDE);
    m_page.ShowWindow(SW_SHOW);
    m_page.SetFocus();
    EXPECT_EQ(Field(IDC_WA_FROM), (Ymd{2023, 1, 1})) << "showing and focusing again change nothing";
}

// A focus that comes before the work area leaves the default for the next one.
TEST_F(ReportPageTest, FocusBeforeTheWorkAreaExistsWaitsForTheNextFocus)
{
    ASSERT_NE(Trip(L"March", 9, 3), nullptr);
    SetTodayClock(&FixedClock);
    g_today = SYSTEMTIME{2024, 3, 0, 31};
    // The fixture's page already has its work area, so a second page is built here step by step,
    // with the focus put between its creation and that of the work area.
    CReportPageDlg page;
    ASSERT_TRUE(page.Create(IDD_REPORT_PAGE, CWnd::FromHandle(m_host)));
    // At this moment there are no date fields to set. The page must neither fail nor count its
    // default as applied, or the focus after CreateWorkArea would do nothing.
    page.SendMessage(WM_SETFOCUS);
    ASSERT_TRUE(page.CreateWorkArea(CWnd::FromHandle(m_host)));
    page.GetContainer().MoveWindow(0, 0, 1000, 600);
    page.ShowWindow(SW_SHOW);
    PumpPending();
    // The fixture's helpers take no page, so the fields of this one are read directly. The pointer
    // belongs to the work area and is good only until the page is destroyed.
    CExtDateTimeWnd* from = static_cast<CExtDateTimeWnd*>(page.GetWorkArea().GetDlgItem(IDC_WA_FROM));
    EXPECT_EQ(page.GetDlgItem(IDC_RADIO_PAST_3_MONTHS)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
    // Only the default's start is ruled out, because the date the fields open with is not what
    // this test is about.
    EXPECT_FALSE((Ymd{from->GetYear(), from->GetMonth(), from->GetDay()}) == (Ymd{2023, 12, 31}));

    page.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(page.GetDlgItem(IDC_RADIO_PAST_3_MONTHS)->SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ((Ymd{from->GetYear(), from->GetMonth(), from->GetDay()}), (Ymd{2023, 12, 31}));
    EXPECT_EQ(Text(page.GetWorkArea().GetDlgItem(IDC_WA_TOTAL)).Right(8), L" 1 Trips");
    // The window goes while the page object is still whole. Left to a base class destructor, it
    // would be destroyed after the derived members were gone.
    page.DestroyWindow();
}

// Columns wider than the work area are reached with the horizontal bar's
// track and with the arrow keys.
TEST_F(ReportPageTest, WideReportScrollsSidewaysWithTheTrackAndTheArrowKeys)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    ASSERT_NE(trip, nullptr);
    // At 700 pixels the columns do not fit, which is what brings up the horizontal bar that the
    // test asks for below.
    m_page.GetContainer().MoveWindow(0, 0, 700, 500);
    ShowMarch();
    PumpPending();
    CMilReportListWnd& grid = Area().GetGrid();
    grid.SelectTrack(trip); // a row clicked before the keys
    CScrollBar* bar = grid.GetScrollBarCtrl(SB_HORZ);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    grid.SetFocus();
    grid.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    const LONG stepped = grid.GetScrollPosPoint().x;
    EXPECT_GT(stepped, 0) << "the right arrow key";
    // The grid's own scroll position and the bar's must move together; a grid that scrolled
    // without telling the bar would show a thumb in the wrong place.
    EXPECT_EQ(bar->GetScrollPos(), stepped);
    // A scroll bar control names itself in the last parameter of WM_HSCROLL, so the handle is
    // passed as a real click on the track would pass it. SB_PAGEDOWN has the same value as
    // SB_PAGERIGHT.
    grid.SendMessage(WM_HSCROLL, SB_PAGEDOWN, (LPARAM)bar->m_hWnd);
    EXPECT_GT(grid.GetScrollPosPoint().x, stepped) << "a click on the track";
    grid.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_LT(grid.GetScrollPosPoint().x, bar->GetScrollLimit()) << "the left arrow key";
}

namespace
{
// Pixels of a row of a window as the window's surface holds them that have
// the colour.
int CountInRow(CWnd* wnd, int y, COLORREF colour)
{
    // Reading through a client DC asks for no repaint, so whatever was drawn over the window is
    // still there to be counted.
    CClientDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    int n = 0;
    for (int x = client.left; x < client.right; ++x)
        n += dc.GetPixel(x, y) == colour;
    return n;
}

// Dark (text) pixels in a rectangle of a 32-bit top-down DIB.
int DarkPixels(const DWORD* bits, int width, const CRect& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const DWORD p = bits[y * width + x];
            // A pixel is dark when its three channels add up to less than 300, an average below
            // 100. Black gives 0 and counts; a middle grey of 128 gives 384 and does not. The
            // order of the channels makes no difference to the sum.
            n += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 100;
        }
    return n;
}
} // namespace

// A download sets the dates while the frame shows the page: the fields are
// painted at once, before the group box around them, which must not cover
// them afterwards.
TEST_F(ReportPageTest, DateFieldsSetAsThePageShowsAreNotPaintedOver)
{
    // Hiding the container and emptying the queue first makes the next show a fresh one, with its
    // paint messages still to come.
    m_page.GetContainer().ShowWindow(SW_HIDE);
    PumpPending();
    m_page.GetContainer().ShowWindow(SW_SHOW);
    // The dates are set before the queue is pumped. Pumping between the show and this call would
    // paint the group box first, and the order under test would not occur.
    ShowMarch();
    PumpPending();
    for (UINT id : {IDC_WA_FROM, IDC_WA_TO})
    {
        CWnd* field = Area().GetDlgItem(id);
        CRect client;
        field->GetClientRect(&client);
        const COLORREF window = g_PaintManagerHolder->GetColor(COLOR_WINDOW, field);
        ASSERT_NE(window, g_PaintManagerHolder->GetColor(1000, field)) << "the test tells the two apart";
        // The row through the middle also crosses the digits, so more than half of it in the
        // field's colour is asked for, not all of it.
        EXPECT_GT(CountInRow(field, client.CenterPoint().y, window), client.Width() / 2) << id;
    }
}

// "None" would leave the report without a start or an end day.
TEST_F(ReportPageTest, TheDateFieldsDropDownsOfferNoNone)
{
    // The whole style is compared with the default, so an extra flag of any kind fails, not just
    // one that adds the None button.
    for (UINT id : {IDC_WA_FROM, IDC_WA_TO})
        EXPECT_EQ(DWORD(CExtDatePickerWnd::DPS_DEFAULT),
                  static_cast<CExtDateTimeWnd*>(Area().GetDlgItem(id))->GetDropDownPickerStyle())
            << id;
}

// The field dialog belongs to the window that holds the work area, which it
// disables while it runs, even when another window is the main one.
TEST_F(ReportPageTest, ConfigureFieldsIsOwnedByTheWindowHoldingTheWorkArea)
{
    // A second top-level window is made the application's main one, so that the two possible
    // owners differ. With the host as main window, a dialog owned by the wrong one could not be
    // told apart.
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), NULL, 0));
    CWnd* before = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &main;
    HWND owner = NULL;
    bool fieldDialog = false, hostEnabled = true;
    {
        CDialogAnswer answer(
            [&](HWND dlg)
            {
                // The owner and the enabled state exist only while the dialog runs, so they are
                // noted here and checked after it has closed. The cancel is posted, not sent, so
                // the dialog ends from its own message loop.
                owner = ::GetWindow(dlg, GW_OWNER);
                // A control found only by its id tells that the dialog that came up is the one for
                // the fields.
                fieldDialog = ::GetDlgItem(dlg, IDC_FIELD_SHOWN) != NULL;
                hostEnabled = ::IsWindowEnabled(m_host) != FALSE;
                ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            });
        // The call returns only when the modal dialog has ended, so the three notes are filled in
        // by the time the block is left.
        Area().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WA_FIELDS, BN_CLICKED), 0);
    }
    // The old main window is put back before this one is destroyed. MFC can post a quit message
    // when the application's main window goes, and the pointer would also outlive the local
    // object.
    AfxGetApp()->m_pMainWnd = before;
    main.DestroyWindow();
    EXPECT_TRUE(fieldDialog);
    EXPECT_EQ(owner, m_host);
    EXPECT_FALSE(hostEnabled);
    EXPECT_TRUE(::IsWindowEnabled(m_host)) << "enabled again after the dialog";
}

// Before the first trip the report still names its columns.
TEST_F(ReportPageTest, EmptyReportShowsTheColumnCaptions)
{
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 0);
    CRect client;
    grid.GetClientRect(&client);
    // The negative height makes the bitmap top-down, the row order DarkPixels counts on. Its width
    // is the grid's client width, so the caption's coordinates are the same as on the screen.
    BITMAPINFO bi = {{sizeof(BITMAPINFOHEADER), client.Width(), -client.Height(), 1, 32}};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    // The grid draws itself into the memory DC on this message, so the test does not depend on
    // what the screen shows at the moment.
    grid.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    const int header = grid.GetOuterRowHeight(true, 0);
    // A header of more than 8 pixels leaves rows to look at once 3 are cut off at the top and at
    // the bottom: 9 pixels give rows 3 to 5.
    ASSERT_GT(header, 8);
    // "Trip Name" follows the button column (100 pixels) and "User Name" (70).
    const CRect caption(174, 3, 326, header - 3);
    EXPECT_GT(DarkPixels(static_cast<const DWORD*>(bits), client.Width(), caption), 10);
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
}

TEST_F(ReportPageTest, RadioBoxIsTheStripImageOfItsState)
{
    CBitmap strip;
    // LR_CREATEDIBSECTION keeps the strip's own colours instead of converting them to the
    // display's, so the comparison pixel by pixel is exact. The two zeros load it at its real
    // size.
    ASSERT_TRUE(strip.Attach(::LoadImageW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDB_REPORT_RADIOS), IMAGE_BITMAP,
                                          0, 0, LR_CREATEDIBSECTION)));
    CDC stripDc;
    stripDc.CreateCompatibleDC(NULL);
    CBitmap* oldStrip = stripDc.SelectObject(&strip);

    BITMAPINFO bi = {{sizeof(BITMAPINFOHEADER), 20, -20, 1, 32}};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    CPNRadioButton* radio = static_cast<CPNRadioButton*>(m_page.GetDlgItem(IDC_RADIO_THIS_WEEK));
    // The box is 13 by 13 pixels, with its right and bottom edges exclusive, and leaves a margin
    // in the 20 by 20 bitmap to catch drawing outside it.
    const RECT box = {3, 4, 16, 17};
    // Each pair is a button state and the strip image it must show. States 3k and 3k+1 take images
    // 2k and 2k+1, so state 7 (k = 2) shows image 5. The two other states tried, 2 and 11, fall
    // back to image 0.
    const int states[][2] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {10, 7}, {2, 0}, {11, 0}};
    for (const auto& s : states)
    {
        // The background is refilled for each state with a colour unlike the white and magenta of
        // the check, so pixels that were not drawn stand out and nothing is left from the state
        // before.
        dc.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
        EXPECT_TRUE(radio->OnPaintBox(dc, box, s[0]));
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
            {
                // The images lie side by side, 13 pixels each, so image 5 starts at column 65.
                // Magenta marks the transparent pixels, through which the white background of the
                // radio must show.
                COLORREF art = stripDc.GetPixel(s[1] * 13 + x, y);
                COLORREF want = art == RGB(255, 0, 255) ? RGB(255, 255, 255) : art;
                ASSERT_EQ(dc.GetPixel(box.left + x, box.top + y), want) << "state " << s[0] << " at " << x << "," << y;
            }
        // Column 2 is the one just left of the box and column 16 the one just right of it, because
        // the right edge of 16 is exclusive.
        EXPECT_EQ(dc.GetPixel(2, 4), RGB(1, 2, 3)) << "nothing outside the box";
        EXPECT_EQ(dc.GetPixel(16, 16), RGB(1, 2, 3));
    }
    // Without a colour the box takes the theme's colour where the art is
    // transparent.
    radio->SetBkColor((COLORREF)-1);
    dc.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
    radio->OnPaintBox(dc, box, 0);
    // The test looks at the top left corner of image 0, which is transparent in the art and so
    // shows the background colour.
    EXPECT_EQ(dc.GetPixel(box.left, box.top), g_PaintManagerHolder->GetColor(1000, radio));
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
    stripDc.SelectObject(oldStrip);
}

TEST_F(ReportPageTest, LayoutFollowsTheClientSizeAndTheExpenseSwitch)
{
    struct Rect
    {
        UINT id;
        CRect want;
    };
    // The window rectangles are turned into client coordinates of the work area, so the expected
    // numbers do not depend on where the host stands. The edit control must stay hidden in both
    // layouts, so it is checked on every call.
    auto check = [this](const std::vector<Rect>& rects)
    {
        for (const Rect& r : rects)
        {
            CRect rc;
            Area().GetDlgItem(r.id)->GetWindowRect(&rc);
            Area().ScreenToClient(&rc);
            EXPECT_EQ(rc, r.want) << r.id;
        }
        EXPECT_FALSE(Area().GetDlgItem(IDC_WA_EDIT)->IsWindowVisible());
    };
    CRect client;
    for (CSize size : {CSize(1000, 600), CSize(801, 451)})
    {
        m_page.GetContainer().MoveWindow(0, 0, size.cx, size.cy);
        Area().GetClientRect(&client);
        // The expected numbers are built from the client size read back, not from the size asked
        // for, so any border of the work area is already taken off.
        const int w = client.Width(), h = client.Height();
        // With expenses off, the hint, grid and total line stretch with the client size while the
        // label and the setting button keep their places. The expense list is squeezed to an empty
        // rectangle.
        check({{IDC_WA_USER_LABEL, CRect(25, 26, 135, 44)},
               {IDC_WA_SETTING, CRect(588, 76, 718, 102)},
               {IDC_WA_HINT, CRect(25, 105, w, 123)},
               {IDC_WA_GRID, CRect(3, 123, w - 3, h - 24)},
               {IDC_WA_EXPENSES, CRect(0, 0, 0, 0)},
               {IDC_WA_TOTAL, CRect(129, h - 21, w - 3, h - 1)}});
        // BM_SETCHECK changes the box without sending a click notice, so the handler has to be
        // called by hand afterwards.
        Area().GetDlgItem(IDC_WA_SHOW_EXPENSES)->SendMessage(BM_SETCHECK, BST_CHECKED);
        Area().OnShowExpenseItems();
        // The division rounds down. For a client height of 600 it gives (600 - 147) / 2 = 226: the
        // grid then runs from 123 to 349 and the expense list from 367 to 569.
        const int half = (h - 147) / 2;
        check({{IDC_WA_GRID, CRect(3, 123, w - 3, 123 + half)},
               {IDC_WA_EXPENSES, CRect(3, half + 141, w - 3, half + 141 + half - 24)}});
        // The expense list itself, made when first shown, stands there.
        EXPECT_EQ(Area().GetExpenseList().m_hWnd, Area().GetDlgItem(IDC_WA_EXPENSES)->m_hWnd);
        EXPECT_TRUE(Area().GetExpenseList().IsWindowVisible());
        // The switch goes back so that the next size starts from the layout without expenses,
        // which the first check of the loop expects.
        Area().GetDlgItem(IDC_WA_SHOW_EXPENSES)->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        Area().OnShowExpenseItems();
    }
}

TEST_F(ReportPageTest, FiltersRowsAndTotalLine)
{
    CSportUser* first = m_user;
    // A2 is created before A1, and the rows must still come out as A1, A2, so the order shown is
    // not that of creation.
    ASSERT_NE(Trip(L"A2", 2, 3, CSportObj::Business), nullptr);
    ASSERT_NE(Trip(L"A1", 1, 3, CSportObj::Public), nullptr);
    m_user = m_dm->AddNewUser(L"Second");
    ASSERT_NE(Trip(L"B1", 0, 3, CSportObj::Commute), nullptr);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    // The qualified call takes the base class's row count, whatever the grid overrides. A row
    // without a track gives "?", which makes the comparison fail instead of passing over it.
    auto rows = [&grid]()
    {
        std::vector<CString> names;
        for (LONG r = 0; r < grid.CExtTreeGridWnd::GetRowCount(); ++r)
            names.push_back(grid.GetRowTrack(r) ? grid.GetRowTrack(r)->GetName() : CString(L"?"));
        return names;
    };
    EXPECT_EQ(rows(), (std::vector<CString>{L"A1", L"A2", L"B1"}));
    for (LONG r = 0; r < grid.CExtTreeGridWnd::GetRowCount(); ++r)
    {
        INT before = 0, after = 0;
        EXPECT_EQ(grid.CExtTreeGridWnd::GetRowExtent(r, before, after), 20) << "row " << r;
    }
    CString total = Text(Area().GetDlgItem(IDC_WA_TOTAL));
    EXPECT_EQ(total.Right(8), L" 3 Trips");

    CComboBox* types = static_cast<CComboBox*>(Area().GetDlgItem(IDC_WA_TYPE));
    EXPECT_EQ(types->GetCount(), 7) << "All and six purposes, never Public or Private";
    // SetCurSel sends no CBN_SELCHANGE, so the notice that makes the report filter again is sent
    // by hand.
    types->SetCurSel(1); // Business
    Area().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WA_TYPE, CBN_SELCHANGE), (LPARAM)types->m_hWnd);
    EXPECT_EQ(rows(), (std::vector<CString>{L"A2"}));
    // This change is not announced. The user notice below makes the report read both boxes, and
    // B1, a commute trip, could not appear if Business still held.
    types->SetCurSel(0);

    CComboBox* users = static_cast<CComboBox*>(Area().GetDlgItem(IDC_WA_USER));
    // The three entries are "All" and the two users, so index 2 is the second user and index 0
    // lifts the filter.
    ASSERT_EQ(users->GetCount(), 3);
    users->SetCurSel(2);
    Area().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WA_USER, CBN_SELCHANGE), (LPARAM)users->m_hWnd);
    EXPECT_EQ(rows(), (std::vector<CString>{L"B1"}));
    // The selected user removed elsewhere: "All" again.
    ASSERT_TRUE(m_dm->m_Users.Remove(m_user));
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, nullptr);
    EXPECT_EQ(users->GetCount(), 2);
    EXPECT_EQ(users->GetCurSel(), 0);
    (void)first;
}

TEST_F(ReportPageTest, UnitChangeByTheOptionsCommandRewritesRowsAndTotalLine)
{
    ASSERT_NE(Trip(L"A", 1, 8), nullptr);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    // The column is looked up by its field, since its index depends on the stored field list.
    const LONG column = ColumnOf(kFieldMileage);
    ASSERT_GE(column, 0);
    auto shown = [&]()
    {
        CString cell;
        grid.GetCell(column, 0)->GetText(cell);
        return std::make_pair(cell, Text(Area().GetDlgItem(IDC_WA_TOTAL)));
    };
    const int saved = CUnitFormatter::Instance().m_distanceUnit;
    // The options command sets the unit, then tells every listener.
    for (int unit : {CUnitFormatter::Miles, CUnitFormatter::Kilometres})
    {
        CUnitFormatter::Instance().m_distanceUnit = unit;
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_OPTIONS_CHANGED_BY_COMMAND, &unit);
        // The trip is 8 km long, and 8 / 1.609 is 4.97, which is shown as 5.0 mi.
        const CString want = unit == CUnitFormatter::Miles ? L"5.0 mi" : L"8.0 km";
        const auto [cell, total] = shown();
        EXPECT_EQ(cell, want) << "unit " << unit;
        // The mileage is the part of the line before the first run of five spaces. What follows it
        // does not take part in the comparison.
        EXPECT_EQ(total.Left(total.Find(L"     ")), L"Mileage: " + want) << (LPCWSTR)total;
    }
    // The formatter is one shared object, so a unit left changed would alter the distances in
    // later tests.
    CUnitFormatter::Instance().m_distanceUnit = saved;
}

// The -1 at each end of the expected columns stands for the two columns that are no stored fields.
// An empty list gives fields 0 to 13, a number outside that range is dropped, and a repeated one
// is kept: 9, 14, -1, 6, 6 becomes 9, 6, 6.
TEST_F(ReportPageTest, ColumnsComeFromTheStoredFieldList)
{
    ASSERT_NE(Trip(L"A", 1, 3), nullptr);
    const struct
    {
        std::vector<int> fields;
        std::vector<int> columns;
    } cases[] = {
        {{}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}},
        {{9, 6}, {-1, 9, 6, -1}},
        {{9, 14, -1, 6, 6}, {-1, 9, 6, 6, -1}},
    };
    for (const auto& c : cases)
    {
        CArray<int, int> fields;
        for (int f : c.fields)
            fields.Add(f);
        // The list must be stored before ShowMarch, because that fill is what builds the columns
        // from it.
        SaveReportGridFields(fields);
        ShowMarch();
        EXPECT_EQ(Area().GetGrid().GetColumnFields(), c.columns);
    }
    // Storing an empty list brings the default columns back, so later tests do not inherit the
    // last case.
    CArray<int, int> none;
    SaveReportGridFields(none);
}

TEST_F(ReportPageTest, LeftReleaseSelectsTheTripAndRightClickSendsNothing)
{
    CSportTrack* a = Trip(L"A", 1, 3);
    CSportTrack* b = Trip(L"B", 2, 3);
    ASSERT_TRUE(a && b);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    Listener selected(NC_TRACK_SELECTED);
    // The notice carries the address of an array of track pointers, not the track itself, so even
    // a single trip is wrapped in an array.
    CSportTrack* record[1] = {b};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, record);
    EXPECT_EQ(grid.GetFocusedItemData(), b) << "a selection from elsewhere focuses the row";

    // The listener has counted the notice sent above as well, so it starts again from zero for the
    // clicks.
    selected.count = 0;
    // The first argument is the button, 1 for left and 2 for right, and the second is 0 on
    // release. A right click is taken as handled in both phases yet announces nothing.
    EXPECT_TRUE(grid.OnCellMouseClick(2, 1, 0, 5, 30));
    EXPECT_TRUE(grid.OnCellMouseClick(2, 0, 0, 5, 30));
    EXPECT_EQ(selected.count, 0);
    grid.OnCellMouseClick(1, 0, 0, 5, 30);
    EXPECT_EQ(selected.count, 1);
    EXPECT_EQ(selected.last, grid.GetFocusedItemData());
}

TEST_F(ReportPageTest, CommentOkStoresTheNoteAfterTheClickUnwindsAndCancelSendsNothing)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    ASSERT_NE(trip, nullptr);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    const LONG column = ColumnOf(kFieldComments);
    ASSERT_GE(column, 0);
    // The cell comes back as the base class; the cast checks that the comment column really holds
    // an edit cell before its mode and trip are read.
    CEditGridCell* cell = dynamic_cast<CEditGridCell*>(grid.GetCell((LONG)column, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_nMode, CEditGridCell::ModeComment);
    EXPECT_EQ(cell->m_pTrack, trip);

    // Cancel goes first, while the note is still empty, so a dialog that stored its text
    // regardless would be caught.
    for (bool ok : {false, true})
    {
        Listener changed(NC_TRACKS_CHANGED);
        CDialogAnswer answer(
            [ok](HWND dlg)
            {
                ::SetDlgItemTextW(dlg, IDC_COMMENT_EDIT, L"first\r\nsecond");
                ::PostMessageW(dlg, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
            });
        CRect rc(0, 0, 10, 10);
        // The dialog runs inside this call, and the cell is still executing its own method when it
        // closes. Freeing the cell at that point would pull it away from under its caller, hence
        // the delayed refill.
        cell->OnButtonPressed(grid, 0, rc, rc, (LONG)column, 0, 0, 0);
        // The refill that frees the cell waits for the message loop.
        EXPECT_EQ(changed.count, 0);
        PumpPending();
        EXPECT_EQ(changed.count, ok ? 1 : 0);
        EXPECT_EQ(trip->GetNote(), ok ? L"first\r\nsecond" : L"");
        // After a refill the old pointer may refer to a deleted cell, so the cell is fetched again
        // before the next pass uses it.
        cell = dynamic_cast<CEditGridCell*>(grid.GetCell((LONG)column, 0));
        ASSERT_NE(cell, nullptr);
    }
    CString shown;
    cell->GetText(shown);
    EXPECT_EQ(shown, L"first\r\nsecond") << "the refilled report shows the note";
}

TEST_F(ReportPageTest, CellClonesKeepTheirTripWithModeZero)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    CEditGridCell cell;
    cell.m_pTrack = trip;
    cell.m_nMode = CEditGridCell::ModeExpense;
    cell.SetText(L"x");
    CExtGridCell* clone = cell.Clone();
    ASSERT_NE(dynamic_cast<CEditGridCell*>(clone), nullptr);
    EXPECT_EQ(static_cast<CEditGridCell*>(clone)->m_pTrack, trip);
    // The mode is not carried over to the clone, though the trip is. Code that needs the mode has
    // to set it on the copy.
    EXPECT_EQ(static_cast<CEditGridCell*>(clone)->m_nMode, 0);
    // Both bits of the mask have to be set; comparing with the mask itself, not with zero, makes a
    // single one fail.
    EXPECT_EQ(clone->GetStyle() & 0x88000000, 0x88000000u);
    // Clone hands over a new cell that belongs to the caller, who deletes it through the base
    // class.
    delete clone;
    CButtonGridCell button;
    button.m_pTrack = trip;
    CExtGridCell* buttonClone = button.Clone();
    EXPECT_NE(dynamic_cast<CButtonGridCell*>(buttonClone), nullptr);
    delete buttonClone;
}

TEST_F(ReportPageTest, ViewDetailSendsTheTripOnlyWhenItHasOne)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    CButtonGridCell cell;
    cell.m_nMode = CButtonGridCell::ModeViewDetail;
    CRect rc(0, 0, 10, 10);
    // Without a trip the press must pass quietly. With one, the notice is looked for only after
    // the queue has been pumped.
    for (CSportTrack* t : {(CSportTrack*)nullptr, trip})
    {
        Listener selected(NC_TRACK_SELECTED);
        cell.m_pTrack = t;
        cell.OnButtonPressed(Area().GetGrid(), 0, rc, rc, 0, 0, 0, 0);
        PumpPending();
        EXPECT_EQ(selected.count, t ? 1 : 0);
        EXPECT_EQ(selected.last, t);
    }
}

TEST_F(ReportPageTest, RateDialogShowsAndStoresSixRates)
{
    CSportReimbursement* rates = m_dm->m_pReimbursement;
    ASSERT_NE(rates, nullptr);
    // The array holds eight rates, of which the dialog edits the first six. The last two have
    // values of their own so that a write past the sixth would show.
    const double before[8] = {0.5, 0, 1.25, -1, 2, 3, 7, 8};
    for (int i = 0; i < 8; ++i)
        rates->m_dRates[i] = before[i];
    // Rates are shown with three decimals, and a rate of zero or below gives an empty field: 0.5
    // becomes 0.500, while 0 and -1 show nothing.
    const LPCWSTR shown[6] = {L"0.500", L"", L"1.250", L"", L"2.000", L"3.000"};
    // The number at the start of the text counts and the rest is ignored: "1.5km" stores 1.5 and "
    // 4" stores 4. Empty text and "abc" store 0, and a minus sign is kept, so "-2" stores -2.
    const LPCWSTR typed[6] = {L"0.75", L"", L"abc", L"1.5km", L"-2", L" 4"};
    const double stored[6] = {0.75, 0, 0, 1.5, -2, 4};
    const UINT edits[6] = {IDC_RATE_EDIT_BUSINESS, IDC_RATE_EDIT_CHARITY,  IDC_RATE_EDIT_COMMUTE,
                           IDC_RATE_EDIT_MEDICAL,  IDC_RATE_EDIT_PERSONAL, IDC_RATE_EDIT_OTHER};
    for (bool ok : {false, true})
    {
        std::vector<CString> seen;
        CString currency;
        CDialogAnswer answer(
            [&](HWND dlg)
            {
                wchar_t text[64];
                ::GetDlgItemTextW(dlg, 1306, text, 64);
                currency = text;
                for (int i = 0; i < 6; ++i)
                {
                    ::GetDlgItemTextW(dlg, edits[i], text, 64);
                    seen.push_back(text);
                    ::SetDlgItemTextW(dlg, edits[i], typed[i]);
                }
                ::PostMessageW(dlg, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
            });
        CReimbersementRateSettingDlg dlg;
        dlg.DoModal();
        ASSERT_EQ(seen.size(), 6u);
        // The texts seen are compared in the Cancel pass, which runs first, while the rates still
        // have the values set above.
        if (!ok)
        {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(seen[i], shown[i]) << i;
            EXPECT_EQ(currency, CReimbersementRateSettingDlg::GetCurrencySymbol());
            EXPECT_EQ(currency, L"$");
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(rates->m_dRates[i], before[i]) << "Cancel stores nothing " << i;
        }
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(rates->m_dRates[i], stored[i]) << i;
    EXPECT_EQ(rates->m_dRates[6], 7);
    EXPECT_EQ(rates->m_dRates[7], 8);
}

TEST_F(ReportPageTest, RateDialogShowsACurrencySymbolTooLongForSevenCharacters)
{
    // The user's currency symbol is a setting outside the test, so it is saved on entry and put
    // back by the destructor, which also runs when an ASSERT leaves the test early.
    struct Symbol
    {
        wchar_t saved[16] = {};
        Symbol()
        {
            ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, saved, 16);
            ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, L"Euro (EUR)");
        }
        ~Symbol() { ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, saved); }
    } symbol;
    // A buffer of seven characters gets nothing at all for this symbol: the
    // labels would stay empty.
    wchar_t small[7] = {};
    // The symbol has ten characters and needs eleven with its end mark. GetLocaleInfoW returns 0
    // for a buffer that is too small, which proves that the symbol set above really is the long
    // one.
    ASSERT_EQ(0, ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, small, 7));
    std::vector<std::wstring> labels;
    CDialogAnswer answer(
        [&](HWND dlg)
        {
            for (int id = 1306; id <= 1311; ++id)
            {
                wchar_t text[64] = {};
                ::GetDlgItemTextW(dlg, id, text, 64);
                labels.push_back(text);
            }
            ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
    CReimbersementRateSettingDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(std::vector<std::wstring>(6, L"Euro (EUR)"), labels);
}

namespace
{
// Counts the project saves while installed.
struct SaveCounter : IProjectSaveObserver
{
    // The observer is a bare pointer in the project manager, so the counter has to clear it before
    // it goes out of scope. Only one counter can be installed at a time.
    SaveCounter() { CProjectMgr::g_PrjMgr()->m_pSaveObserver = this; }
    ~SaveCounter() override { CProjectMgr::g_PrjMgr()->m_pSaveObserver = nullptr; }
    bool MaySave() override
    {
        ++saves;
        // Returning true lets the save go ahead. The test needs that, because it reads the
        // workspace back from disk after SaveAll.
        return true;
    }
    void Saved(int) override {}
    int saves = 0;
};
} // namespace

TEST_F(ReportPageTest, DeleteRecordsDropsTheSelectedTripsUntilTheNextSave)
{
    CSportTrack* a = Trip(L"A", 1, 3);
    CSportTrack* b = Trip(L"B", 2, 3);
    CSportTrack* c = Trip(L"C", 3, 3);
    ASSERT_TRUE(a && b && c);
    // The expense hangs on a trip that will be deleted. It must outlive the trip and lose its
    // link, ending with EXPENSE_NO_TRIP.
    CTripExpense* expense = a->AddExpense(2024, 3, 8, L"Toll", L"", 2);
    ASSERT_NE(expense, nullptr);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    LONG columns = grid.CExtGridWnd::GetColumnCount();

    SaveCounter saves;
    for (bool yes : {false, true})
    {
        // The range covers all columns and the rows 0 and 1, both ends included, so trips A and B
        // are selected and C stays. It is set anew in each pass.
        grid.SelectRange(CRect(0, 0, columns - 1, 1), true, false, false);
        Listener selected(NC_TRACK_SELECTED), changed(NC_TRACKS_CHANGED);
        CDialogAnswer answer([yes](HWND box) { ::PostMessageW(box, WM_COMMAND, yes ? IDYES : IDNO, 0); });
        Area().OnDeleteRecords();
        PumpPending();
        // Answering No sends nothing at all. Answering Yes sends one selection notice with no
        // trip, so that other windows let go of a deleted one, and two change notices.
        EXPECT_EQ(selected.count, yes ? 1 : 0);
        EXPECT_EQ(selected.last, nullptr);
        EXPECT_EQ(changed.count, yes ? 2 : 0);
        EXPECT_EQ(grid.CExtTreeGridWnd::GetRowCount(), yes ? 1 : 3);
    }
    EXPECT_EQ(grid.GetRowTrack(0), c);
    EXPECT_EQ(expense->GetTrackID(), EXPENSE_NO_TRIP);
    // Nothing is written at the deletion; the next save keeps it.
    EXPECT_EQ(0, saves.saves);
    ASSERT_TRUE(m_dm->SaveAll());
    CString dir = m_dir.Path();
    // Closing and opening the workspace again makes the count below come from the files, not from
    // objects in memory. The trip pointers taken above must not be used after this point.
    m_dm->CloseWorkspace();
    ASSERT_EQ(m_dm->SetWorkspace(dir), 0);
    utList_C<CSportUser> users;
    m_dm->FindUser(nullptr, users);
    ASSERT_EQ(users.GetCount(), 1);
    EXPECT_EQ(users.GetHead()->GetTrackCount(), 1);
}

namespace
{

int g_geoRequests = 0;
// The hook counts the request and gives no answer, so a name that was asked for stays open, which
// is what the countdown needs.
void CountGeoRequest(double, double, void*)
{
    ++g_geoRequests;
}

// The place lies on the line the trips follow, so its distance from a point of the trip is the
// difference of their kilometres north.
void AddKnownLocation(LPCWSTR name, double kmNorth)
{
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    kivType_C* type = pm->CreateType(9, L"TypeLocation");
    kivPOI_C::CreatePOI(pm->m_pProject, name, type, kivPoint_C(-1, -1), kivGeoPoint_C(LonOf(0), LatOf(kmNorth), 0),
                        nullptr, false);
}

} // namespace

TEST_F(ReportPageTest, PlaceNameTimerNamesNearPlacesFirstAndEndsWithTheWideFinalPass)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    ASSERT_NE(trip, nullptr);
    AddKnownLocation(L"Home", 0.05);
    g_geoRequests = 0;
    m_dm->m_pfnGeoCode = &CountGeoRequest;
    SetPlaceRequestBudget(1000);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    ASSERT_NE(grid.GetPlaceTimer(), 0u) << "a fill starts the timer";
    // The timer message is sent directly, so the test decides when a tick happens and does not
    // wait for real time.
    auto tick = [&grid]() { grid.SendMessage(WM_TIMER, CMilReportListWnd::kPlaceTimerId); };
    auto shownEnd = [this, &grid]()
    {
        // The column is looked up on each call, and a text no address could have stands in when it
        // is not shown, so the comparison fails readably.
        const LONG column = ColumnOf(kFieldEndAddress);
        CString shown = L"<no column>";
        if (column >= 0)
            grid.GetCell(column, 0)->GetText(shown);
        return shown;
    };

    // First tick: the start is 50 m from a known place; nothing is within
    // 0.1 km of the end, so its name is asked for and waited for.
    tick();
    EXPECT_EQ(trip->GetStartPlace(), L"Home");
    EXPECT_EQ(trip->GetEndPlace(), L"");
    // Only the end is asked for, since the start got its name from the known place and needs no
    // request.
    EXPECT_EQ(g_geoRequests, 1);
    EXPECT_NE(grid.GetPlaceTimer(), 0u);
    // No answer at the second tick: the countdown ends the timer, and the
    // final pass finds nothing within 2 km either.
    tick();
    EXPECT_EQ(grid.GetPlaceTimer(), 0u);
    EXPECT_EQ(trip->GetEndPlace(), L"");

    // A later fill starts it again; this time the final pass takes a place
    // 1.5 km away and shows it.
    AddKnownLocation(L"Office", 3 + 1.5);
    Area().RefreshReport();
    EXPECT_NE(grid.GetPlaceTimer(), 0u);
    tick();
    EXPECT_EQ(trip->GetEndPlace(), L"") << "farther than 0.1 km";
    tick();
    EXPECT_EQ(trip->GetEndPlace(), L"Office");
    EXPECT_EQ(shownEnd(), L"Office");
    EXPECT_NE(grid.GetPlaceTimer(), 0u) << "the final pass's fill starts the timer again";
    // The hook is taken out so that later tests do not count into this one's variable.
    m_dm->m_pfnGeoCode = nullptr;
}

TEST_F(ReportPageTest, ExpenseAndEditCellsOpenTheTripDialogAndRefillOnlyAfterTheClick)
{
    CSportTrack* trip = Trip(L"A", 1, 3);
    ASSERT_NE(trip, nullptr);
    ShowMarch();
    CMilReportListWnd& grid = Area().GetGrid();
    const LONG expenseColumn = ColumnOf(kFieldExpense);
    // The edit column is the last one and no stored field, so it is found by its position and not
    // by ColumnOf.
    const LONG editColumn = LONG(grid.GetColumnFields().size()) - 1;
    ASSERT_GE(expenseColumn, 0);
    ASSERT_LT(expenseColumn, editColumn);
    for (LONG column : {expenseColumn, editColumn})
        for (bool ok : {false, true})
        {
            Listener changed(NC_TRACKS_CHANGED);
            HWND seen = NULL;
            CDialogAnswer answer(
                [&](HWND dlg)
                {
                    seen = dlg;
                    ::PostMessageW(seen, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
                });
            CExtGridCell* cell = grid.GetCell(column, 0);
            ASSERT_NE(cell, nullptr);
            // A refill would put new cells with their own texts in place.
            cell->SetText(L"pressed");
            CRect rc(0, 0, 10, 10);
            cell->OnButtonPressed(grid, 0, rc, rc, column, 0, 0, 0);
            EXPECT_NE(seen, (HWND)NULL) << "column " << column << ": no dialog was shown";
            EXPECT_NE(seen, m_host);
            // The trip dialog announces its own change on OK; the pressed
            // cell must outlive its click all the same.
            EXPECT_EQ(changed.count, ok ? 1 : 0) << "column " << column;
            CString text;
            grid.GetCell(column, 0)->GetText(text);
            // The planted text is the sign that the cell is still the same one: a refill during
            // the click would have replaced it with the cell's usual text.
            EXPECT_EQ(text, L"pressed") << "the grid was refilled under the click";
            PumpPending();
            // On OK the second notice comes from the message queue, once the click has returned.
            // On Cancel neither is sent.
            EXPECT_EQ(changed.count, ok ? 2 : 0) << "column " << column << (ok ? " OK" : " Cancel");
            EXPECT_EQ(grid.GetRowTrack(0), trip);
        }
}
