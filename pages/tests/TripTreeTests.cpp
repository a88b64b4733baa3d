// The trip tree, the calendar and the page together, on the fixture
// workspace: what the tree lists and selects, how it answers removals and
// renames, what the calendar marks and follows, and how a day click reaches
// the tree.
#include "TripPageFixture.h"

#include <algorithm>
#include <string>

namespace
{
struct ItemInfo
{
    std::wstring text;
    int image;
    CSportTrack* track;
};

std::vector<ItemInfo> Children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<ItemInfo> items;
    for (HTREEITEM i = tree.GetChildItem(parent); i != NULL; i = tree.GetNextSiblingItem(i))
    {
        TVITEMW item = {};
        item.mask = TVIF_IMAGE | TVIF_HANDLE;
        item.hItem = i;
        tree.SendMessage(TVM_GETITEMW, 0, (LPARAM)&item);
        items.push_back({(LPCWSTR)tree.GetItemText(i), item.iImage, (CSportTrack*)tree.GetItemData(i)});
    }
    return items;
}

HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const wchar_t* text)
{
    for (HTREEITEM i = tree.GetChildItem(parent ? parent : TVI_ROOT); i != NULL; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == text)
            return i;
    return NULL;
}

// The window's client area as WM_PRINTCLIENT paints it, 0xRRGGBB per pixel.
std::vector<DWORD> PrintClient(CWnd& wnd, CRect& client, DWORD what = PRF_CLIENT | PRF_ERASEBKGND)
{
    wnd.GetClientRect(&client);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.Width(), -client.Height(), 1, 32, BI_RGB};
    DWORD* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    wnd.SendMessage(WM_PRINTCLIENT, (WPARAM)dc, what);
    ::GdiFlush();
    std::vector<DWORD> pixels(bits, bits + client.Width() * client.Height());
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    return pixels;
}

DWORD Rgb(COLORREF c)
{
    return (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
}

class TripTree : public TripWorkspace
{
};
} // namespace

TEST_F(TripTree, ListsUsersPurposesMonthsAndTripsAndSelectsTheLatestTrip)
{
    TripEvents events;
    MountPage();
    CTreeCtrl& tree = Tree();
    std::vector<ItemInfo> users = Children(tree, TVI_ROOT);
    ASSERT_EQ(2u, users.size());
    EXPECT_EQ(L"Driver", users[0].text);
    EXPECT_EQ(L"Second", users[1].text);
    EXPECT_EQ(0, users[0].image);
    EXPECT_EQ(nullptr, users[0].track);

    HTREEITEM driver = Child(tree, NULL, L"Driver");
    std::vector<ItemInfo> purposes = Children(tree, driver);
    ASSERT_EQ(2u, purposes.size());
    EXPECT_EQ(L"Business", purposes[0].text);
    EXPECT_EQ(L"Personal", purposes[1].text);
    EXPECT_EQ(2, purposes[0].image);

    HTREEITEM business = tree.GetChildItem(driver);
    std::vector<ItemInfo> months = Children(tree, business);
    ASSERT_EQ(2u, months.size());
    EXPECT_EQ(L"2024/3", months[0].text);
    EXPECT_EQ(L"2024/4", months[1].text);
    EXPECT_EQ(2, months[0].image);
    std::vector<ItemInfo> march = Children(tree, tree.GetChildItem(business));
    ASSERT_EQ(2u, march.size());
    EXPECT_EQ(L"Mar 7 business", march[0].text);
    EXPECT_EQ(marBusiness, march[0].track);
    EXPECT_EQ(mar20, march[1].track);
    EXPECT_EQ(9, march[1].image);

    // The latest trip is the second user's, on its local day 2024-05-07.
    EXPECT_EQ(late, Selected());
    EXPECT_EQ(late, events.LastSelected());
    HTREEITEM month = tree.GetParentItem(Tree().FindTrackItem(late));
    EXPECT_TRUE(tree.SendMessage(TVM_GETITEMSTATE, (WPARAM)month, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The calendar followed: the trip's user is active, its local date shown.
    EXPECT_EQ(m_second, m_dm->m_pActiveUser);
    EXPECT_EQ(L"1", m_second->GetField(L"ActiveUser"));
    EXPECT_EQ(L"0", m_first->GetField(L"ActiveUser"));
    EXPECT_EQ(0, events.Count(NC_USERS_CHANGED));
    COleDateTime begin, end;
    m_page->GetCalendar().GetSelection(begin, end);
    EXPECT_EQ(COleDateTime(2024, 5, 7, 0, 0, 0), begin);

    // Selecting a month item announces no trip.
    tree.SelectItem(tree.GetChildItem(business));
    EXPECT_EQ(nullptr, events.LastSelected());
}

TEST_F(TripTree, TheSelectedTripStaysMarkedWhileTheTreeHasNoFocus)
{
    MountPage();
    CTreeCtrl& tree = Tree();
    ASSERT_EQ(late, Selected());
    CRect text;
    *(HTREEITEM*)&text = tree.GetSelectedItem();
    ASSERT_TRUE(tree.SendMessage(TVM_GETITEMRECT, TRUE, (LPARAM)&text));

    m_host.SetFocus();
    ASSERT_NE(tree.m_hWnd, ::GetFocus());
    CRect client;
    std::vector<DWORD> pixels = PrintClient(tree, client);
    auto at = [&](int x, int y) { return pixels[y * client.Width() + x]; };
    // The control's own inactive band: the system's button face under the
    // button text colour.
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_BTNFACE)), at(text.left + 1, text.top + 1));
    int textPixels = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            textPixels += at(x, y) == Rgb(::GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(textPixels, 10);

    // The buffered paint answers 1, as the tree's own paint would not.
    EXPECT_EQ(1, tree.SendMessage(WM_PAINT));

    // With the focus the control's own highlight marks it.
    tree.SetFocus();
    pixels = PrintClient(tree, client);
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_HIGHLIGHT)), at(text.left + 1, text.top + 1));
}

TEST_F(TripTree, ARemovalSelectsTheNextElseThePreviousSiblingAndPrunesOnlyAnEmptyMonth)
{
    MountPage();
    HTREEITEM driver = Child(Tree(), NULL, L"Driver");
    HTREEITEM business = Child(Tree(), driver, GetTripTypeText(0));

    Tree().SelectTrack(marBusiness);
    {
        TripEvents events;
        Tree().RemoveSelectedItem();
        EXPECT_EQ(mar20, Selected());
        EXPECT_EQ(mar20, events.LastSelected());
        // A day click on the removed trip's day finds no item in the tree
        // until the next rebuild: the selection stays, nothing is announced.
        events.events.clear();
        Tree().SelectDate(COleDateTime(2024, 3, 7, 0, 0, 0));
        EXPECT_EQ(mar20, Selected());
        EXPECT_EQ(0u, events.events.size());
    }

    // mar20 is now alone in March: its month goes, April is selected.
    Tree().RemoveSelectedItem();
    EXPECT_EQ(NULL, Child(Tree(), business, L"2024/3"));
    EXPECT_STREQ(L"2024/4", Tree().GetItemText(Tree().GetSelectedItem()));

    // The purpose item stays when its only month goes.
    Tree().SelectTrack(marPersonal);
    Tree().RemoveSelectedItem();
    HTREEITEM personal = Child(Tree(), driver, GetTripTypeText(4));
    ASSERT_NE(nullptr, personal);
    EXPECT_EQ(NULL, Tree().GetChildItem(personal));
}

TEST_F(TripTree, RenamingThroughTheLabelEditorStoresAndAnnouncesOnlyARealChange)
{
    MountPage();
    CTreeCtrl& tree = Tree();
    // User, purpose and month items cannot be edited.
    HTREEITEM driver = Child(tree, NULL, L"Driver");
    tree.SelectItem(driver);
    EXPECT_EQ(NULL, (HWND)tree.SendMessage(TVM_EDITLABEL, 0, (LPARAM)driver));
    // The end of an edit renames the selected trip, so the selection decides
    // whether a label may be edited: not a trip's while its month is selected.
    HTREEITEM month = tree.GetParentItem(Tree().FindTrackItem(mar20));
    tree.SelectItem(month);
    EXPECT_EQ(NULL, (HWND)tree.SendMessage(TVM_EDITLABEL, 0, (LPARAM)Tree().FindTrackItem(mar20)));

    struct Case
    {
        const wchar_t* typed;
        const wchar_t* stored;
        int changes;
        bool reopened;
    };
    const Case cases[] = {
        {L"Client visit", L"Client visit", 1, false},
        {L"Client visit", L"Client visit", 0, false},
        {L"", L"Client visit", 0, true},
    };
    for (const Case& c : cases)
    {
        Tree().SelectTrack(mar20);
        TripEvents events;
        HWND edit = (HWND)tree.SendMessage(TVM_EDITLABEL, 0, (LPARAM)Tree().FindTrackItem(mar20));
        ASSERT_NE(nullptr, edit) << c.typed;
        ::SetWindowTextW(edit, c.typed);
        tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
        PumpUntil([&] { return !c.reopened || tree.SendMessage(TVM_GETEDITCONTROL, 0, 0) != 0; }, 3000);
        EXPECT_EQ(CString(c.stored), mar20->GetName()) << c.typed;
        EXPECT_EQ(c.changes, events.Count(NC_TRACKS_CHANGED)) << c.typed;
        if (c.changes)
        {
            EXPECT_EQ(0, events.events[0].kind);
            EXPECT_EQ(mar20->GetTrackLine(), events.events[0].object);
            EXPECT_EQ(CString(c.stored), tree.GetItemText(Tree().FindTrackItem(mar20)));
        }
        EXPECT_EQ(c.reopened, tree.SendMessage(TVM_GETEDITCONTROL, 0, 0) != 0) << c.typed;
        tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    }
}

TEST_F(TripTree, TheCalendarMarksTheActiveUsersTripDaysAndFollowsTheSelection)
{
    MountPage();
    CActivityCalendar& calendar = m_page->GetCalendar();
    // The second user's trip was selected last: only its day is marked.
    EXPECT_EQ(1, calendar.GetMarkedCount());
    EXPECT_TRUE(calendar.IsMarked(2024, 5, 7));

    Tree().SelectTrack(marBusiness);
    EXPECT_EQ(m_first, m_dm->m_pActiveUser);
    EXPECT_EQ(3, calendar.GetMarkedCount()); // two trips on 03-07 mark it once

    // Imported trips on a Saturday and the Sunday after, in two weeks, are
    // marked once the import is announced.
    Trip(L"Saturday", 0, 2 * kDay);
    Trip(L"Sunday", 0, 3 * kDay);
    EXPECT_EQ(3, calendar.GetMarkedCount());
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_IMPORTED, nullptr);
    EXPECT_EQ(5, calendar.GetMarkedCount());
    EXPECT_TRUE(calendar.IsMarked(2024, 3, 9));
    EXPECT_TRUE(calendar.IsMarked(2024, 3, 10));

    // Painted through WM_PRINTCLIENT: 03-20 is marked, 03-21 is not, and the
    // month header has no themed background.
    CRect client;
    const std::vector<DWORD> bits = PrintClient(calendar, client, PRF_CLIENT);
    auto pixelOfDay = [&](int day) -> DWORD
    {
        for (int i = 0; i < 42; ++i)
        {
            const auto* info = calendar.GetMonths()[0]->m_pDays[i];
            if (info->m_date.GetStatus() == COleDateTime::valid && info->m_date.GetMonth() == 3 &&
                info->m_date.GetDay() == day)
                return bits[(info->m_rcCell.top + 2) * client.Width() + info->m_rcCell.left + 2];
        }
        return 0xDEAD;
    };
    EXPECT_EQ((DWORD)CActivityCalendar::kMarkColor, pixelOfDay(20));
    EXPECT_EQ(0xFFFFFFu, pixelOfDay(21));
    const auto* month = calendar.GetMonths()[0];
    EXPECT_EQ(0xFFFFFFu, bits[(month->m_rcHeader.top + 1) * client.Width() + month->m_rcHeader.left + 1]);

    // Nothing selected shows today.
    calendar.ShowTrackDate(nullptr);
    COleDateTime begin, end;
    calendar.GetSelection(begin, end);
    COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0), begin);
}

TEST_F(TripTree, AUsersDayClickSelectsTheFirstTripOfTheDayAndTheProgramsOwnSelectionDoesNot)
{
    MountPage();
    CActivityCalendar& calendar = m_page->GetCalendar();
    auto click = [&](int month, int day, BYTE flags)
    {
        COleDateTime date(2024, month, day, 0, 0, 0);
        calendar.SetSelection(date, date, false, false);
        CExtDatePickerWnd::SELECTION_NOTIFY_DATA record = {};
        record.m_dtBegin = record.m_dtEnd = date;
        record.m_hWndPicker = calendar.GetSafeHwnd();
        record.m_nFlags = flags;
        m_page->SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&record, 0);
    };
    ASSERT_EQ(late, Selected());
    click(3, 7, 0x02); // set by the program: no effect
    EXPECT_EQ(late, Selected());
    click(3, 8, 0x01); // no trip that day
    EXPECT_EQ(late, Selected());
    click(3, 7, 0x01); // two trips: the one listed first (Business)
    EXPECT_EQ(marBusiness, Selected());
    EXPECT_TRUE(Tree().SendMessage(TVM_GETITEMSTATE, (WPARAM)Tree().GetParentItem(Tree().FindTrackItem(marBusiness)),
                                   TVIS_EXPANDED) &
                TVIS_EXPANDED);
    // The command panel follows the tree.
    EXPECT_EQ(marBusiness, m_page->GetCmdPanel().GetTrack());
}

namespace
{
// Each item as "level text", trips with their trip, depth first.
void Outline(CTreeCtrl& tree, HTREEITEM parent, int level, std::vector<std::wstring>& lines)
{
    for (HTREEITEM i = tree.GetChildItem(parent); i != NULL; i = tree.GetNextSiblingItem(i))
    {
        std::wstring line = std::to_wstring(level) + L" " + (LPCWSTR)tree.GetItemText(i);
        if (DWORD_PTR data = tree.GetItemData(i))
            line += L" @" + std::to_wstring(data);
        lines.push_back(line);
        Outline(tree, i, level + 1, lines);
    }
}

// The same outline from the user's own queries: purposes in trip-list
// order, their months, and each day's trips of the purpose in start order.
std::vector<std::wstring> QueriedOutline(CSportDataMgr* dm)
{
    std::vector<std::wstring> lines;
    utList_C<CSportUser> users;
    dm->FindUser(nullptr, users);
    utListNode_S* pos = users.GetHeadPosition();
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        lines.push_back(L"0 " + std::wstring((LPCWSTR)user->GetName()));
        std::vector<int> purposes;
        utListNode_S* tpos = user->GetTracks().GetHeadPosition();
        while (CSportTrack* t = utList_C<CSportTrack>::GetNext(tpos))
            if (std::find(purposes.begin(), purposes.end(), (int)t->GetSportType()) == purposes.end())
                purposes.push_back((int)t->GetSportType());
        for (int purpose : purposes)
        {
            lines.push_back(L"1 " + std::wstring((LPCWSTR)GetTripTypeText(purpose)));
            std::vector<CSportDate> dates;
            user->CollectTrackDates(dates, purpose, true, 0, 1, 1, 3000, 1, 1);
            for (size_t d = 0; d < dates.size(); ++d)
            {
                if (d == 0 || dates[d].nYear != dates[d - 1].nYear || dates[d].nMonth != dates[d - 1].nMonth)
                    lines.push_back(L"2 " + std::to_wstring(dates[d].nYear) + L"/" + std::to_wstring(dates[d].nMonth));
                struTrackFilter day = {};
                day.bByDay = 1;
                day.nYear = dates[d].nYear;
                day.nMonth = dates[d].nMonth;
                day.nDay = dates[d].nDay;
                day.bByPurpose = 1;
                day.bPurpose[purpose] = 1;
                utList_C<CSportTrack> trips;
                user->FilterTracks(day, trips, true);
                utListNode_S* dpos = trips.GetHeadPosition();
                while (CSportTrack* t = utList_C<CSportTrack>::GetNext(dpos))
                    lines.push_back(L"3 " + std::wstring((LPCWSTR)t->GetName()) + L" @" +
                                    std::to_wstring((DWORD_PTR)t));
            }
        }
    }
    return lines;
}
} // namespace

TEST_F(TripTree, ManyTripsAreListedAsTheDaysQueriesListThemAndTheLatestIsSelected)
{
    // Three purposes over three months, made out of start order, several a
    // day: each lands under its own purpose and month, in start order.
    CSportTrack* latest = nullptr;
    for (int i = 0; i < 60; ++i)
    {
        const int day = (i * 7) % 75;
        const double start = 40 * kDay + day * kDay + ((i * 5) % 9) * 3600.0;
        CSportTrack* t = Trip((L"Many " + std::to_wstring(i)).c_str(), (i * 3) % 7 == 0 ? 6 : i % 3, start);
        if (day == 74)
            latest = t;
    }
    ASSERT_NE(nullptr, latest);
    MountPage();
    std::vector<std::wstring> shown;
    Outline(Tree(), TVI_ROOT, 0, shown);
    EXPECT_EQ(QueriedOutline(m_dm), shown);
    EXPECT_EQ(latest, Selected());
    // A day's first listed trip is what a day click selects.
    Tree().SelectDate(COleDateTime(2024, 3, 20, 0, 0, 0));
    EXPECT_EQ(mar20, Selected());
}
