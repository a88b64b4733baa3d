// The main frame, its parts, the thin frame and the tab page container in
// this process, with the program's own resources: pages, captions and
// language, page switching, the splitter band and work area in the theme's
// colours, and the tab-page helpers.
#include <afxdisp.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AppPages.h"
#include "FileOp.h"
#include "controls/ExtDatePickerWnd.h"
#include "MainFrame.h"
#include "NotifyCenter.h"
#include "CustomerCmdObj.h"
#include "CustomerInfoDlg.h"
#include "Customer.h"
#include "ProfileUserInfoDlg.h"
#include "SportDataMgr.h"
#include "toolbars/ExtBarButton.h"
#include "RegOptions.h"
#include "ResString.h"
#include "ResourceManager.h"
#include "TabPageWnds.h"
#include "ThinFrame.h"
#include "TripDetailTabWnd.h"
#include "TripTestUtil.h"
#include "ToolkitLifetime.h"
#include "ZentrovaApp.h"
#include "paint/PaintManager.h"

namespace
{

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvFrameTests")) {}
};
CTestApp theApp;

void Pump()
{
    MSG msg;
    for (int i = 0; i < 4; ++i)
    {
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(10);
    }
}

// A 32-bit top-down bitmap to draw into and read pixels back.
struct Dib
{
    Dib(int w, int h) : width(w)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
        dc.CreateCompatibleDC(NULL);
        old = ::SelectObject(dc.m_hDC, bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
    }
    ~Dib()
    {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const DWORD p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int width;
    DWORD* bits = nullptr;
    HBITMAP bitmap;
    HGDIOBJ old;
    CDC dc;
};

class FrameTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // As start-up does: the profile page hosts a browser control.
        ::CoInitialize(NULL);
        AfxEnableControlContainer();
        s_lastPanel = GetLastPanelSetting();
        s_language = GetDisplayLanguageSetting();
        SetDisplayLanguageSetting(0x0409);
        SetupUiAdvancedOptions();
    }
    static void TearDownTestSuite()
    {
        SetLastPanelSetting(s_lastPanel);
        SetDisplayLanguageSetting(s_language);
    }
    void SetUp() override
    {
        SetLastPanelSetting(2);
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        Pump();
    }

    // The work-area windows that are visible.
    std::vector<int> VisiblePages()
    {
        std::vector<int> out;
        for (int page = 0; page < kPageCount; ++page)
        {
            HWND wnd = reinterpret_cast<HWND>(m_frame->GetNavigator().GetItemByIndex(page)->GetOwnerWnd());
            if (::IsWindowVisible(wnd))
                out.push_back(page);
        }
        return out;
    }

    // Each tool-bar button is drawn with a picture of its own: the shading of
    // a pictogram inside its rectangle, and no two buttons alike.
    void ExpectAPictureOnEveryToolBarButton()
    {
        CMyToolControlBar& bar = m_frame->GetToolBar();
        CRect client;
        bar.GetClientRect(&client);
        Dib dib(client.Width(), client.Height());
        bar.DoPaint(&dib.dc);
        std::set<std::vector<COLORREF>> seen;
        for (UINT id : {32778, 32779, 32781, 32780, 32795, 32783, 32777, 32774})
        {
            // The button's rectangle may reach past the bar's client area.
            const CRect button = bar.GetButton(bar.CommandToIndex(id))->Rect() & client;
            ASSERT_GE(button.Width(), 48) << id;
            ASSERT_GE(button.Height(), 48) << id;
            std::vector<COLORREF> pixels;
            for (int y = button.top; y < button.bottom; ++y)
                for (int x = button.left; x < button.right; ++x)
                    pixels.push_back(dib.At(x, y));
            EXPECT_GE(std::set<COLORREF>(pixels.begin(), pixels.end()).size(), 100u) << id;
            EXPECT_TRUE(seen.insert(pixels).second) << id;
        }
    }

    CMainFrame* m_frame = nullptr;
    static int s_lastPanel;
    static LANGID s_language;
};
int FrameTest::s_lastPanel = 0;
LANGID FrameTest::s_language = 0;

TEST_F(FrameTest, TheFrameCarriesItsTitleBarsAndFourPagesWithTheCaptionsOfTheAppliedLanguage)
{
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(CString(L"Morvex - Zentrova 1.28.000"), title);
    // What another process reads (the frame's hooks must answer its length).
    wchar_t buf[64] = {};
    EXPECT_EQ(title.GetLength(), (int)m_frame->SendMessage(WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buf)));
    CExtPageNavigatorWnd& nav = m_frame->GetNavigator();
    ASSERT_EQ(4, nav.ItemGetCount());
    const wchar_t* captions[] = {L"Report", L"Trip Details", L"Customer Management", L"User Profile"};
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(CString(captions[page]), nav.GetItemByIndex(page)->GetText()) << page;
    EXPECT_GE(m_frame->GetStatusBar().CommandToIndex(125), 0);
    EXPECT_EQ(1, m_frame->GetToolBar().CommandToIndex(32779));
    EXPECT_EQ(8, m_frame->GetToolBar().CommandToIndex(32777));
    // The stored page is the one selected, and only its work area shows.
    EXPECT_EQ(2, nav.GetSelectedItemIndex());
    EXPECT_EQ(std::vector<int>{2}, VisiblePages());
}

// Menu bar, tool bar, navigation pane with the work area, status bar: top
// to bottom, each visible and not empty; the frame keeps no platform menu;
// the tool bar's buttons show their pictures.
TEST_F(FrameTest, TheBarsAndTheNavigationPaneAreLaidOutTopToBottomAndTheButtonsShowPictures)
{
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    EXPECT_EQ(NULL, ::GetMenu(m_frame->m_hWnd));
    CExtMenuControlBar& menuBar = m_frame->GetMenuBar();
    EXPECT_EQ(23366, menuBar.GetDlgCtrlID());
    EXPECT_GT(menuBar.GetButtonsCount(), 2);
    auto rectOf = [](CWnd& wnd)
    {
        EXPECT_TRUE(wnd.IsWindowVisible());
        CRect rect;
        wnd.GetWindowRect(&rect);
        EXPECT_FALSE(rect.IsRectEmpty());
        return rect;
    };
    const CRect menu = rectOf(menuBar), tools = rectOf(m_frame->GetToolBar()), nav = rectOf(m_frame->GetNavigator()),
                work = rectOf(m_frame->GetWorkArea()), status = rectOf(m_frame->GetStatusBar());
    EXPECT_LE(menu.bottom, tools.top);
    EXPECT_LE(tools.bottom, nav.top);
    EXPECT_LE(nav.bottom, status.top);
    EXPECT_LE(nav.right, work.left);
    EXPECT_EQ(nav.top, work.top);
    CRect client;
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    EXPECT_EQ(client.bottom, status.bottom);
    EXPECT_EQ(client.top, menu.top);
    ExpectAPictureOnEveryToolBarButton();
}

// The tool bar has no chevron, also after a language change rebuilt the
// bars. On a narrow window the buttons that do not fit are left out from the
// end, and the bar's right end shows its plain background.
TEST_F(FrameTest, TheToolBarHasNoChevronAndANarrowWindowLeavesOutItsLastButtons)
{
    CMyToolControlBar& bar = m_frame->GetToolBar();
    const UINT order[] = {32778, 32779, 32781, 32780, 32795, 32783, 32777, 32774};
    auto expectNoChevron = [&]()
    {
        EXPECT_EQ(nullptr, bar.GetContentExpandButton());
        // The eight commands and three separators, nothing more.
        EXPECT_EQ(11, bar.GetButtonsCount());
        EXPECT_EQ(10, bar.CommandToIndex(32774));
    };
    expectNoChevron();
    auto shown = [&]()
    {
        std::vector<UINT> ids;
        for (UINT id : order)
            if (bar.GetButton(bar.CommandToIndex(id))->IsVisible())
                ids.push_back(id);
        return ids;
    };
    m_frame->ShowWindow(SW_SHOWNORMAL);
    m_frame->SetWindowPos(NULL, 0, 0, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(std::vector<UINT>(std::begin(order), std::end(order)), shown());

    m_frame->SetWindowPos(NULL, 0, 0, 300, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    // The first buttons, in bar order; the last ones are left out.
    const std::vector<UINT> narrow = shown();
    ASSERT_GE(narrow.size(), 1u);
    ASSERT_LE(narrow.size(), 6u);
    EXPECT_EQ(std::vector<UINT>(std::begin(order), std::begin(order) + narrow.size()), narrow);
    CRect client;
    bar.GetClientRect(&client);
    const CRect last = bar.GetButton(bar.CommandToIndex(narrow.back()))->Rect();
    EXPECT_LE(last.right, client.right);
    // Where a chevron would stand: no button, and each row of pixels is
    // one colour, the bar's background.
    EXPECT_LT(bar.HitTestButton(client.right - 6, client.CenterPoint().y), 0);
    Dib dib(client.Width(), client.Height());
    bar.DoPaint(&dib.dc);
    const int from = last.right + 2;
    ASSERT_LT(from, client.right - 4);
    // Inside the bar's rounded edge.
    for (int y = client.top + 2; y < client.bottom - 3; ++y)
        for (int x = from; x < client.right - 2; ++x)
            ASSERT_EQ(dib.At(from, y), dib.At(x, y)) << x << "," << y;

    m_frame->ReloadUiLanguage();
    Pump();
    expectNoChevron();
}

// Each status pane wears its skin evenly across its width: the message pane
// stays light up to the separator, and the "Location Info" pane behind its
// whole text (a skin's side line stretched along would be a dark band).
TEST_F(FrameTest, TheStatusPanesAreEvenlyLightFromEdgeToEdge)
{
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    CMyStatusBar& bar = m_frame->GetStatusBar();
    CRect client;
    bar.GetClientRect(&client);
    Dib dib(client.Width(), client.Height());
    bar.DoPaint(&dib.dc);
    ASSERT_EQ(2, bar.GetCount());
    const int row = 3; // above the text, below the skin's top line
    for (int pane = 0; pane < 2; ++pane)
    {
        CRect rc;
        bar.GetItemRect(pane, &rc);
        const COLORREF middle = dib.At(rc.CenterPoint().x, row);
        for (int x = rc.left + 1; x < rc.right - 1; ++x)
            ASSERT_EQ(middle, dib.At(x, row))
                << "pane " << pane << " at x " << x << " of " << rc.left << ".." << rc.right;
    }
}

// A lone Alt puts the menu bar into its keyboard mode and a second one ends
// it, with the focus in the work area (where the frame puts it) or in the
// navigator: a child's keys pass the frame's message filter, not its hook.
TEST_F(FrameTest, ALoneAltReachesTheMenuBarOnceWhereverTheFocusIs)
{
    m_frame->SetForegroundWindow();
    Pump();
    CExtMenuControlBar& menuBar = m_frame->GetMenuBar();
    CWnd* focusTargets[] = {&m_frame->GetWorkArea(), &m_frame->GetNavigator()};
    for (CWnd* target : focusTargets)
    {
        target->SetFocus();
        Pump();
        ASSERT_EQ(target->m_hWnd, ::GetFocus());
        for (bool tracking : {true, false})
        {
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = VK_MENU;
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            ::SendInput(2, in, sizeof(INPUT));
            // The program's message loop: the frame filters first.
            for (int i = 0; i < 20; ++i)
            {
                MSG msg;
                while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                {
                    if (CWnd::WalkPreTranslateTree(m_frame->m_hWnd, &msg))
                        continue;
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
                ::Sleep(10);
            }
            EXPECT_EQ(tracking, menuBar.IsTrackingMode()) << (target == focusTargets[0] ? "work area" : "navigator");
        }
    }
}

TEST_F(FrameTest, SelectPageShowsExactlyOneWorkAreaAndLeavesTheCurrentPageAlone)
{
    EXPECT_EQ(2, m_frame->SelectPage(0));
    EXPECT_EQ(std::vector<int>{0}, VisiblePages());
    EXPECT_EQ(0, m_frame->SelectPage(3));
    EXPECT_EQ(std::vector<int>{3}, VisiblePages());
    EXPECT_EQ(3, m_frame->SelectPage(3));
    EXPECT_EQ(std::vector<int>{3}, VisiblePages());
    // The View commands go the same way.
    m_frame->SendMessage(WM_COMMAND, 32780);
    EXPECT_EQ(std::vector<int>{1}, VisiblePages());
}

// A record asking to show a day waits while its sender is busy; from a
// sender that is not busy, or without one, it opens Trip Details with that
// one day current and selected in the calendar.
TEST_F(FrameTest, ADayToShowOpensTripDetailsUnlessItsSenderIsBusy)
{
    CExtDatePickerWnd* calendar = m_frame->GetPage(kPageTripDetails)->GetDatePicker();
    ASSERT_NE(nullptr, calendar);
    auto record = [](int day, const NotifyBusySender_S* sender)
    {
        SYSTEMTIME st = {2023, 5, 0, (WORD)day, 14, 30, 0, 0};
        FILETIME ft = {};
        ::SystemTimeToFileTime(&st, &ft);
        return NotifyFrameState_S{sender, (int64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 0};
    };
    auto expectDay = [&](int day)
    {
        const COleDateTime want(2023, 5, day, 0, 0, 0);
        COleDateTime begin, end;
        calendar->GetSelection(begin, end);
        EXPECT_EQ(want, calendar->GetCurrentDate()) << day;
        EXPECT_EQ(want, begin) << day;
        EXPECT_EQ(want, end) << day;
    };
    NotifyBusySender_S sender;
    sender.bBusy = true;
    NotifyFrameState_S busy = record(17, &sender);
    CNotifyCenter::GetInstance()->Notify(-1, NC_FRAME_STATE, &busy);
    Pump();
    EXPECT_EQ(2, m_frame->GetNavigator().GetSelectedItemIndex());
    EXPECT_NE(COleDateTime(2023, 5, 17, 0, 0, 0), calendar->GetCurrentDate());

    sender.bBusy = false;
    CNotifyCenter::GetInstance()->Notify(-1, NC_FRAME_STATE, &busy);
    Pump();
    EXPECT_EQ(1, m_frame->GetNavigator().GetSelectedItemIndex());
    EXPECT_EQ(std::vector<int>{1}, VisiblePages());
    expectDay(17);

    NotifyFrameState_S none = record(3, nullptr);
    CNotifyCenter::GetInstance()->Notify(-1, NC_FRAME_STATE, &none);
    Pump();
    expectDay(3);
}

// What the information page of a work area shows: the object and the text
// of its page file, found among the area's windows.
struct InfoShown_S
{
    const void* object = nullptr;
    std::string page;
};
template <class T> BOOL CALLBACK FindChildOf(HWND wnd, LPARAM found)
{
    auto* obj = dynamic_cast<T*>(CWnd::FromHandlePermanent(wnd));
    if (obj != nullptr)
        *reinterpret_cast<T**>(found) = obj;
    return obj == nullptr;
}
template <class T> T* ChildOf(HWND area)
{
    T* found = nullptr;
    if (area != NULL)
        ::EnumChildWindows(area, &FindChildOf<T>, reinterpret_cast<LPARAM>(&found));
    return found;
}
std::string FileBytes(CString path)
{
    path.Replace(L"file:///", L"");
    std::string bytes;
    CFile file;
    if (!path.IsEmpty() && file.Open(path, CFile::modeRead | CFile::shareDenyNone))
    {
        bytes.resize((size_t)file.GetLength());
        file.Read(&bytes[0], (UINT)bytes.size());
    }
    return bytes;
}
InfoShown_S ProfileShown(HWND area)
{
    CProfileUserInfoDlg* dlg = ChildOf<CProfileUserInfoDlg>(area);
    return dlg == nullptr ? InfoShown_S() : InfoShown_S{dlg->GetUser(), FileBytes(dlg->GetView().GetCurrentAddress())};
}
InfoShown_S CustomerShown(HWND area)
{
    CCustomerInfoDlg* dlg = ChildOf<CCustomerInfoDlg>(area);
    return dlg == nullptr ? InfoShown_S()
                          : InfoShown_S{dlg->GetCustomer(), FileBytes(dlg->GetInfoView().GetPagePath())};
}
// The trip information page's trip and text, when the waypoint list and the
// play dialog beside it hold the same trip.
InfoShown_S TripShown(HWND area)
{
    CTripDetailTabWnd* tabs = ChildOf<CTripDetailTabWnd>(area);
    if (tabs == nullptr)
        return InfoShown_S();
    CSportTrack* trip = tabs->GetInfoPage().GetTrack();
    const bool same = tabs->GetWaypointList().GetGrid().GetTrack() == trip && tabs->GetPlayDlg().GetTrack() == trip;
    return InfoShown_S{same ? trip : nullptr, FileBytes(tabs->GetInfoPage().GetPagePath())};
}
// Trips of the workspace's users, made as the trip tests make them.
struct TripMaker : WorkspaceTest
{
    void TestBody() override {}
    CSportTrack* Make(CSportUser* user, const wchar_t* name)
    {
        m_user = user;
        return MakeTrip(name, Straight(11, 0.2, 100, 7.2));
    }
};
// The name in the page's text, as UTF-16 or as UTF-8.
bool PageNames(const std::string& page, const wchar_t* name)
{
    const std::wstring wide(name);
    const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return page.find(utf16) != std::string::npos || page.find(std::string(CStringA(name))) != std::string::npos;
}

// Every page's work area is built with the frame, whichever page is stored:
// shown later, the Customers, User Profile and Trip Details areas fill the
// work area and show the selected customer, the active user or the selected
// trip with the same page text as when their page is the one shown first.
TEST_F(FrameTest, EveryWorkAreaIsBuiltWithTheFrameAndShowsWhatItShowsAsTheFirstPage)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    CString folder;
    folder.Format(L"%szvframe-pages-%lu", temp, ::GetCurrentProcessId());
    CSportDataMgr* data = CSportDataMgr::GetInstance();
    // The pages write their files into the data manager's folder.
    const CString before = data->m_strWorkspace;
    ASSERT_EQ(0, data->SetWorkspace(folder));
    CSportUser* user = data->AddNewUser(L"Ann Lee");
    ASSERT_NE(nullptr, user);
    CCustomer* customer = new CCustomer(L"Acme Tools", kivGeoPoint_C(8.5, 47.4, -5000.0));
    data->m_Customers.AddTail(customer);
    ASSERT_EQ(CString(L"Acme Tools"), customer->GetName());
    CSportTrack* trip = TripMaker().Make(user, L"Harbour run");
    ASSERT_NE(nullptr, trip);

    auto startOn = [&](int stored)
    {
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        Pump();
        SetLastPanelSetting(stored);
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_frame->ShowWindow(SW_SHOW);
        Pump();
    };
    auto areaOf = [&](int page)
    { return reinterpret_cast<HWND>(m_frame->GetNavigator().GetItemByIndex(page)->GetOwnerWnd()); };
    auto shownOnPage = [&](int page, InfoShown_S (*shown)(HWND))
    {
        // As start-up ends: the active user is announced once the frame is
        // up; then a customer is picked in the tree.
        NotifyKindObj_S active = {3, user};
        CNotifyCenter::GetInstance()->Notify(-1, NC_USERS_CHANGED, &active);
        CustomerChange picked = {CustomerChange::kChanged, customer};
        CNotifyCenter::GetInstance()->Notify(-1, NC_CUSTOMERS_CHANGED, &picked);
        m_frame->SelectPage(page);
        Pump();
        HWND area = areaOf(page);
        EXPECT_TRUE(::IsWindowVisible(area)) << page;
        CRect rect, view;
        ::GetWindowRect(area, &rect);
        m_frame->GetWorkArea().GetClientRect(&view);
        m_frame->GetWorkArea().ClientToScreen(&view);
        EXPECT_EQ(view, rect) << page;
        return shown(area);
    };

    const struct
    {
        int page;
        InfoShown_S (*shown)(HWND);
        const void* object;
        const wchar_t* name;
    } cases[] = {
        {kPageCustomers, &CustomerShown, customer, L"Acme Tools"},
        {kPageUserProfile, &ProfileShown, user, L"Ann Lee"},
        {kPageTripDetails, &TripShown, trip, L"Harbour run"},
    };
    for (const auto& c : cases)
    {
        startOn(kPageReport);
        ASSERT_NE(HWND(NULL), areaOf(c.page)) << c.page;
        EXPECT_FALSE(::IsWindowVisible(areaOf(c.page))) << c.page;
        // Other pages ask for place names before Trip Details is shown.
        EXPECT_NE(nullptr, data->m_pfnGeoCode);
        if (c.page == kPageTripDetails)
        {
            // Its detail tabs, holding the splitter 0xE900, are there from
            // the start.
            bool tabs = false;
            ::EnumChildWindows(
                areaOf(c.page),
                [](HWND w, LPARAM found) -> BOOL
                {
                    *(bool*)found = *(bool*)found || ::GetDlgCtrlID(w) == 0xE900;
                    return TRUE;
                },
                (LPARAM)&tabs);
            EXPECT_TRUE(tabs);
        }
        const InfoShown_S late = shownOnPage(c.page, c.shown);
        startOn(c.page);
        EXPECT_NE(HWND(NULL), areaOf(c.page)) << c.page;
        const InfoShown_S atStart = shownOnPage(c.page, c.shown);

        EXPECT_EQ(c.object, late.object) << c.page;
        EXPECT_EQ(c.object, atStart.object) << c.page;
        EXPECT_TRUE(PageNames(late.page, c.name)) << c.page << ": " << late.page.size();
        EXPECT_EQ(atStart.page, late.page) << c.page;
    }
    m_frame->DestroyWindow();
    Pump();
    data->CloseWorkspace();
    data->m_strWorkspace = before;
    FileOpDeleteFolder(folder, TRUE);
}

TEST_F(FrameTest, ClosingStoresTheCurrentPage)
{
    m_frame->SelectPage(3);
    m_frame->DestroyWindow();
    EXPECT_EQ(3, GetLastPanelSetting());
}

TEST_F(FrameTest, ALanguageChangeReloadsMenusCaptionsAndStrings)
{
    SetDisplayLanguageSetting(0x0407);
    ApplyUiLanguageSetting();
    m_frame->SetResetBar(&m_frame->GetMenuBar());
    ASSERT_EQ(&m_frame->GetMenuBar(), m_frame->GetResetBar());
    m_frame->ReloadUiLanguage();
    EXPECT_EQ(nullptr, m_frame->GetResetBar()); // the customization state starts afresh
    CString text;
    LoadResString(539, text);
    EXPECT_EQ(CString(L"Fahrtdetails"), text);
    EXPECT_EQ(CString(L"Kundenverwaltung"), m_frame->GetNavigator().GetItemByIndex(2)->GetText());
    CExtMenuControlBar& menuBar = m_frame->GetMenuBar();
    ASSERT_GT(menuBar.GetButtonsCount(), 0);
    EXPECT_EQ(CString(L"&Datei"), menuBar.GetButtonPtr(0)->GetText());
    SetDisplayLanguageSetting(0x0409);
    ApplyUiLanguageSetting();
    m_frame->ReloadUiLanguage();
    ASSERT_GT(menuBar.GetButtonsCount(), 0);
    EXPECT_EQ(CString(L"&File"), menuBar.GetButtonPtr(0)->GetText());
}

TEST(ProgramStrings, CommandTextsAreCutAtTheLineFeed)
{
    g_ResourceManagerHolder->SetLanguageSelection(true);
    g_ResourceManagerHolder->SetPreferredLanguage(0x0409);
    CString text;
    LoadResString(32775, text);
    EXPECT_EQ(CString(L"Read device log..."), text);
    LoadResString(125, text);
    EXPECT_EQ(CString(L"    Location Info     "), text);
}

TEST(FrameParts, SplitterBandsAndTheWorkAreaTakeTheThemesColours)
{
    const COLORREF face = g_PaintManagerHolder->GetColor(1000);
    Dib dib(40, 30);
    // A bar: a 4-pixel band from the rectangle's left edge.
    DrawSplitterPart(dib.dc, CRect(0, 0, 40, 30), CSplitterWnd::splitBar, CRect(10, 0, 30, 30), 4, face);
    EXPECT_EQ(face, dib.At(10, 5));
    EXPECT_EQ(face, dib.At(13, 29));
    EXPECT_EQ(RGB(1, 2, 3), dib.At(14, 5));
    EXPECT_EQ(RGB(1, 2, 3), dib.At(9, 5));
    // The border: a 2-pixel frame, the inside untouched.
    Dib border(40, 30);
    DrawSplitterPart(border.dc, CRect(0, 0, 40, 30), CSplitterWnd::splitBorder, CRect(0, 0, 40, 30), 4, face);
    EXPECT_EQ(face, border.At(1, 1));
    EXPECT_EQ(face, border.At(38, 28));
    EXPECT_EQ(RGB(1, 2, 3), border.At(2, 2));

    const ChildViewLook_S look = {RGB(250, 250, 250), RGB(90, 100, 110), RGB(240, 241, 242), 24};
    Dib view(100, 60);
    CChildView::Draw(view.dc, CRect(0, 0, 100, 60), look);
    EXPECT_EQ(look.shadow, view.At(0, 0));      // the 3D frame's top-left
    EXPECT_EQ(look.highlight, view.At(99, 59)); // and bottom-right
    EXPECT_EQ(look.shadow, view.At(98, 24));    // the caption strip's last row
    EXPECT_EQ(look.window, view.At(50, 26));    // below it, the window colour
}

TEST(ThinFrame, KeepsItsChildAtItsClientSizeInsideATwoPixelBorderAndIgnoresMinimising)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 300, 200), NULL, 0));
    CWnd* child = new CWnd;
    ASSERT_TRUE(child->Create(L"STATIC", L"page", WS_CHILD | WS_VISIBLE, CRect(5, 5, 20, 20), &parent, 77));
    CThinFrame* frame = new CThinFrame;
    ASSERT_TRUE(frame->Attach(child));
    EXPECT_EQ(frame->m_hWnd, ::GetParent(child->m_hWnd));
    EXPECT_EQ(77, frame->GetDlgCtrlID());
    frame->MoveWindow(10, 10, 120, 80);
    Pump();
    CRect rc;
    child->GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    EXPECT_EQ(CRect(0, 0, 116, 76), rc);
    CRect outer;
    frame->GetWindowRect(&outer);
    CRect inner(0, 0, 116, 76);
    frame->ClientToScreen(&inner);
    EXPECT_EQ(outer.left + 2, inner.left);
    EXPECT_EQ(outer.bottom - 2, inner.bottom);
    frame->SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    child->GetWindowRect(&rc);
    EXPECT_EQ(116, rc.Width());
    parent.DestroyWindow(); // the frame deletes itself
    delete child;
}

TEST(TabPageWnds, GivesTheFocusToThePagesWindowsInListOrder)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 300, 200), NULL, 0));
    CTabPageWnds tabs;
    ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 300, 200)));
    CWnd page0, page1, a, b;
    page0.Create(L"STATIC", L"0", WS_CHILD, CRect(0, 0, 10, 10), &tabs, 1);
    page1.Create(L"STATIC", L"1", WS_CHILD | SS_NOTIFY, CRect(0, 0, 10, 10), &tabs, 2);
    a.Create(L"EDIT", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &page1, 3);
    b.Create(L"EDIT", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &page1, 4);
    ASSERT_TRUE(tabs.PageInsert(&page0, L"zero"));
    ASSERT_TRUE(tabs.PageInsert(&page1, L"one"));
    tabs.FocusList(1).AddTail(&b);
    tabs.FocusList(1).AddTail(&a);
    tabs.SelectPage(1);
    Pump();
    EXPECT_EQ(a.m_hWnd, ::GetFocus());
    parent.DestroyWindow();
}

TEST(EmptyPages, HaveRuntimeClassesAndTheirTemplates)
{
    CComparisonPageDlg comparison;
    CRoutePlanPageDlg routePlan;
    CWorkoutPageDlg workout;
    EXPECT_TRUE(comparison.IsKindOf(RUNTIME_CLASS(CComparisonPageDlg)));
    EXPECT_FALSE(workout.IsKindOf(RUNTIME_CLASS(CRoutePlanPageDlg)));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 300, 200), NULL, 0));
    // Created as a child, one shows an empty dialog: no visible control, no
    // size gripper.
    ASSERT_TRUE(routePlan.Create(143, &parent));
    for (HWND child = ::GetWindow(routePlan.m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        EXPECT_FALSE(::IsWindowVisible(child));
    parent.DestroyWindow();
}

TEST(Restart, ASecondRestartInOneProcessStartsNothing)
{
    // The first call would start a copy of this test program: own the mutex
    // as that call leaves it, then ask again on the same thread (which must
    // not wait for itself).
    HANDLE held = ::CreateMutexW(NULL, TRUE, L"YOUR_RESTART-MUTEX_NAME");
    ASSERT_NE(HANDLE(NULL), held);
    EXPECT_EQ(0, RestartApplication());
    ::ReleaseMutex(held);
    ::CloseHandle(held);
}

} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    ExtToolkitTearDown();
    return rc;
}
